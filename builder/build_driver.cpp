#include "builder/build_driver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "builder/build_context.h"
#include "builder/disk_ledger.h"
#include "builder/disk_workspace.h"
#include "builder/source_names.h"
#include "builder/tree_packing.h"
#include "platform/ascii_case.h"
#include "support/directory_path.h"

// The longest argument the 80-byte work copy holds.
constexpr size_t kLongestArgument = 79;

void PrintUsage() {
  PrintText("\n\nUsage:DISKLOOM [SIZE=1400]");
  PrintText("\nOption");
  PrintText("\nSIZE: One disk size 1200~100000  default:1400");
}

static int RejectArgument(const char* argument, int tooLong) {
  ErrorBeep();
  PrintText("Error Argument: ");
  for (const char* c = argument; *c; ++c) putchar(UpperAscii(*c));
  if (tooLong)
    printf(" (longer than %u characters)",
           static_cast<unsigned>(kLongestArgument));
  PrintUsage();
  return 0;
}

int ParseOptions(int argc, char** argv, BuildOptions* options) {
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    // A longer argument would not fit the work copy: it is refused whole
    // rather than read cut short.
    if (strlen(argument) > kLongestArgument) return RejectArgument(argument, 1);
    char copy[kLongestArgument + 1];
    size_t length = 0;
    for (; argument[length]; ++length)
      copy[length] = UpperAscii(argument[length]);
    copy[length] = '\0';

    if (strncmp(copy, "SIZE=", 5) == 0) {
      long size = strtol(copy + 5, nullptr, 10);
      if (size < 1200 || size > 100000) return RejectArgument(copy, 0);
      options->diskCapacity = static_cast<uint32_t>(size);
    } else if (strncmp(copy, "COMP=", 5) == 0) {
      options->compressionSetting =
          static_cast<uint8_t>(strtol(copy + 5, nullptr, 10));
    } else {
      return RejectArgument(copy, 0);
    }
  }
  return 1;
}

// The base directory comes from the program's own path as the system
// reports it; the first argument is only the fallback, since a program
// started by a bare name from a shell carries no directory there.
static int FindBaseDirectory(const char* firstArgument) {
  if (!OwnProgramPath(baseDirectory, sizeof baseDirectory)) {
    if (firstArgument == nullptr) firstArgument = "";
    if (strlen(firstArgument) >= sizeof baseDirectory) {
      ReportError("The program's path is longer than %u characters: %s",
                  static_cast<unsigned>(kPathRoom - 1), firstArgument);
      return 0;
    }
    strcpy(baseDirectory, firstArgument);
  }
  // Cut at the last separator; the first character is never examined, so a
  // program in a drive's root keeps the bare drive ("C:").
  for (size_t i = strlen(baseDirectory); i-- > 1;) {
    if (baseDirectory[i] == kPathSeparator || baseDirectory[i] == '\\' ||
        baseDirectory[i] == '/') {
      baseDirectory[i] = '\0';
      break;
    }
  }
  return 1;
}

static int PrepareWorkDirectory() {
  if (PathExists("temp")) {
    char staging[32];
    snprintf(staging, sizeof staging, "temp%cimsi.zip", kPathSeparator);
    DeleteOneFile(staging);
    return 1;
  }
  if (!MakeOneDirectory("TEMP")) {
    ReportError("Can't make TEMP directory");
    return 0;
  }
  return 1;
}

static void PrintSummary() {
  // "maked" is kept letter for letter: scripts may match these texts.
  printf("\n\nO.K total %d disk maked.", diskUsage.lastDiskIndex + 1);
  PrintText("\nO.K SETUP.INF file maked.");
  for (int32_t i = 0; i <= diskUsage.lastDiskIndex; ++i)
    printf("\nDisk%d Size = %lu", i + 1,
           static_cast<unsigned long>(diskUsage.committedBytes[i]));
}

int BuildDiskSet(int argc, char** argv) {
  if (!StartFramework()) {
    PrintText("MFC failed to initialize!");
    return 0;
  }
  PrintText("Make Install Disk & Make SETUP.INF file Utility 3.0");
  BuildOptions options;
  if (!ParseOptions(argc, argv, &options)) return 0;
  if (!FindBaseDirectory(argc > 0 ? argv[0] : nullptr)) return 0;
  ChangeDirectory(baseDirectory);
  printf("\nOne Disk Size = %lu\n",
         static_cast<unsigned long>(options.diskCapacity));

  // Names a Windows disk cannot hold end the build before anything of the
  // old disk set is removed and before anything is copied or compressed.
  if (!CheckSourceNames()) return 0;
  ClearOldDisks();
  if (!MakeOneDirectory("DISK1")) {
    ReportError("Can't make DISK1 directory");
    return 0;
  }
  if (!AddBackgroundPicture(0)) return 0;
  if (!PrepareWorkDirectory()) return 0;
  if (!CopyInstallLibrary()) return 0;
  if (!PackProgramTree(DiskCapacityBytes(options.diskCapacity))) return 0;
  PrintSummary();
  return 1;
}

int DiskloomMain(int argc, char** argv) {
  int built = BuildDiskSet(argc, argv);
  PrintText("\nPress Any key...");
  fflush(stdout);
  int key = ReadOneKey();
  // With no key to read (a script, CI) the status tells how the build went.
  if (key == kNoKey) return built ? 0 : 1;
  return key;
}
