#include "builder/build_driver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "builder/build_context.h"
#include "builder/compression_ahead.h"
#include "builder/disk_ledger.h"
#include "builder/disk_workspace.h"
#include "builder/source_names.h"
#include "builder/tree_packing.h"
#include "platform/ascii_case.h"
#include "platform/console.h"
#include "platform/directories.h"
#include "platform/file_io.h"
#include "platform/instance_lock.h"
#include "platform/name_lookup.h"
#include "platform/programs.h"
#include "support/directory_path.h"
#include "support/file_search.h"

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
  // Control characters are shown as \xNN, so that none reaches the terminal.
  for (const unsigned char* c =
           reinterpret_cast<const unsigned char*>(argument);
       *c; ++c) {
    if (*c < 0x20 || *c == 0x7F)
      printf("\\x%02X", *c);
    else
      putchar(UpperAscii(static_cast<char>(*c)));
  }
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

// ".<name>.<8 hex digits>.tmp": where compress writes before it moves its
// output into place. One left behind belongs to a run that was ended.
static int IsCompressorLeftover(const char* name) {
  size_t length = strlen(name);
  const size_t kTail = 1 + 8 + 4;  // ".xxxxxxxx.tmp"
  if (name[0] != '.' || length < 2 + kTail ||
      strcmp(name + length - 4, ".tmp") != 0 || name[length - kTail] != '.')
    return 0;
  for (size_t i = length - kTail + 1; i < length - 4; ++i)
    if (!strchr("0123456789abcdefABCDEF", name[i])) return 0;
  return 1;
}

static void RemoveCompressorLeftovers() {
  char pattern[32];
  snprintf(pattern, sizeof pattern, "temp%c*.*", kPathSeparator);
  FileSearch search;
  FileEntry entry;
  for (int found = search.FindFirst(pattern, &entry); found == 0;
       found = search.FindNext(&entry)) {
    if ((entry.attributes & kDirectoryAttribute) ||
        !IsCompressorLeftover(entry.name))
      continue;
    char path[kPathRoom];
    snprintf(path, sizeof path, "temp%c%s", kPathSeparator, entry.name);
    DeleteOneFile(path);
  }
  // What compressions side by side of a build that was ended left.
  char ahead[32];
  snprintf(ahead, sizeof ahead, "temp%c%s", kPathSeparator, kAheadFolder);
  if (PathExists(ahead)) RemoveCompressionsAheadFolder(ahead);
}

static int PrepareWorkDirectory() {
  PathFacts temp;
  if (ReadPathFacts("temp", &temp) && temp.kind == PathKind::kFile) {
    char path[kPathRoom];
    if (!JoinPath(path, sizeof path, "work directory path",
                  {baseDirectory, "TEMP"}))
      return 0;
    ReportError(
        "%s is a file, not a directory: the work directory can't be made",
        path);
    return 0;
  }
  if (PathExists("temp")) {
    char staging[32];
    snprintf(staging, sizeof staging, "temp%cimsi.zip", kPathSeparator);
    DeleteOneFile(staging);
    RemoveCompressorLeftovers();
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

// Held for one build.
struct BuildLock {
  LockHandle handle = kNoLock;
  ~BuildLock() { UnlockDirectory(handle); }
};

int BuildDiskSet(int argc, char** argv) {
  if (!StartFramework()) {
    PrintText("MFC failed to initialize!");
    return 0;
  }
  PrintText("Make Install Disk & Make SETUP.INF file Utility 3.0");
  BuildOptions options;
  if (!ParseOptions(argc, argv, &options)) return 0;
  uint32_t compressionJobs = 1;
  if (!ReadCompressionJobs(&compressionJobs)) return 0;
  if (!FindBaseDirectory(argc > 0 ? argv[0] : nullptr)) return 0;
  ChangeDirectory(baseDirectory);
  printf("\nOne Disk Size = %lu\n",
         static_cast<unsigned long>(options.diskCapacity));

  // One build at a time here: a second one would share the staging file and
  // the disks. The system lets go of the lock when this process ends.
  BuildLock lock;
  if (LockDirectory(baseDirectory, &lock.handle) ==
      LockResult::kHeldElsewhere) {
    ReportError("Another diskloom is building in %s; wait until it has ended",
                baseDirectory);
    return 0;
  }
  // Names a Windows disk cannot hold, and an install library that no disk
  // can hold, end the build before anything of the old disk set is removed
  // and before anything is copied or compressed.
  if (!CheckSourceNames()) return 0;
  SetDiskCapacity(options.diskCapacity);
  if (!CheckInstallLibrarySize()) return 0;
  ClearOldDisks();
  if (!MakeOneDirectory("DISK1")) {
    ReportError("Can't make DISK1 directory");
    return 0;
  }
  if (!AddBackgroundPicture(0)) return 0;
  if (!PrepareWorkDirectory()) return 0;
  if (!CopyInstallLibrary()) return 0;
  if (!PackProgramTree(compressionJobs)) return 0;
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
