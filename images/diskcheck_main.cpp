// diskcheck: is the disk set in a base directory sound? Checks it without
// installing: every file that setup.inf lists is expanded and compared.
//
//   diskcheck [--size N] [--format F] BASE
//   diskcheck --version | --help
//
// Exit status 0 when the set is sound, 1 when a problem was found, 2 for a
// wrong command line.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "diskloom_version.h"
#include "images/disk_folders.h"
#include "images/disk_set_check.h"
#include "images/format_fit_check.h"
#include "images/set_manifest.h"
#include "images/setup_ini_check.h"

namespace {

const char kUsage[] =
    "usage: diskcheck [--size N] [--format F] BASE\n"
    "       diskcheck --version | --help\n";

const char kHelp[] =
    "Checks a disk set without installing it: every file setup.inf lists is\n"
    "expanded and compared with the product tree, disk 1 must hold what an\n"
    "install starts from, and with --size the disks are reckoned as the\n"
    "builder charges them.\n"
    "\n"
    "usage: diskcheck [--size N] [--format F] BASE\n"
    "       diskcheck --version | --help\n"
    "\n"
    "  --size N     the SIZE= diskloom was given (1200 to 100000): "
    "each disk's\n"
    "               charges against it, and whether it fits a 1.44 MB image\n"
    "  --format F   whether each disk fits floppy format F (1440, 1200, 720,\n"
    "               2880, dmf, dmf1024), and by how much\n"
    "\n"
    "examples: diskcheck --size 1400 PKG\n"
    "          diskcheck --format dmf PKG\n"
    "exit status: 0 sound, 1 a problem found (one line each), 2 usage\n";

// Returns the exit status, so main can print the message and leave in one statement.
int Usage(const std::string& problem) {
  fprintf(stderr, "diskcheck: %s\ndiskcheck (%s) %s\n%s", problem.c_str(),
          DISKLOOM_PRODUCT_NAME, DISKLOOM_VERSION, kUsage);
  return 2;
}

// --format F: the floppy format each disk is checked against.
int ParseFitFormat(int argc, char** argv, int* i, const FloppyFormat** format) {
  // Returns 0 both when the value is missing and when no format has that name; main gives one
  // message for either. On success *i is left on the value, so main's loop steps past it.
  if (*i + 1 == argc) return 0;
  *format = FindFloppyFormat(argv[++*i]);
  return *format != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // Counts only as the sole argument; beside others, --version is turned away as an unknown
  // option.
  if (argc == 2 && std::string(argv[1]) == "--version") {
    printf("diskcheck (%s) %s\n", DISKLOOM_PRODUCT_NAME, DISKLOOM_VERSION);
    return 0;
  }
  if (argc == 2 && std::string(argv[1]) == "--help") {
    printf("diskcheck (%s) %s\n%s", DISKLOOM_PRODUCT_NAME, DISKLOOM_VERSION,
           kHelp);
    return 0;
  }
  // A sizeSetting of 0 stands for no --size, and the capacity and image checks are then skipped.
  SetCheckOptions options = {0};
  const FloppyFormat* fitFormat = nullptr;
  std::vector<std::string> operands;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--size") {
      if (i + 1 == argc) return Usage("--size needs a value");
      std::string value = argv[++i];
      char* end = nullptr;
      unsigned long number = strtoul(value.c_str(), &end, 10);
      // strtoul alone would take leading blanks and a sign, so the first character must be a
      // digit. *end rejects a tail as in "1400k", and a number too large for it comes back as the
      // largest unsigned long, which the upper bound turns away.
      if (value.empty() || value[0] < '0' || value[0] > '9' || *end != '\0' ||
          number < 1200 || number > 100000) {
        return Usage("--size " + value +
                     ": give the SIZE that diskloom was given, 1200 to 100000");
      }
      options.sizeSetting = static_cast<uint32_t>(number);
    } else if (arg == "--format") {
      if (!ParseFitFormat(argc, argv, &i, &fitFormat)) {
        return Usage("--format: give one of " + FloppyFormatNames(", "));
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Usage("unknown option " + arg);
    } else {
      operands.push_back(arg);
    }
  }
  if (operands.size() != 1) return Usage("give one BASE");
  const std::string& base = operands[0];

  std::vector<DiskFolder> folders;
  std::string message;
  // The command line was right but the set cannot be judged, so this ends with 1 and not with 2.
  if (!FindDiskFolders(base, &folders, &message)) {
    printf("%s\ndiskcheck: the set cannot be checked\n", message.c_str());
    return 1;
  }
  std::vector<SetLine> lines;
  // The folders come in ascending order and at least one was found, so DISK1 can only be the first
  // entry.
  if (folders[0].number != 1) {
    printf(
        "%s: DISK1 is missing, and with it setup.inf\n"
        "diskcheck: the set cannot be checked\n",
        base.c_str());
    return 1;
  }
  // The lines are read once here and serve every disk, since the manifest is on disk 1 alone.
  if (!ReadSetLines(JoinDiskPath(folders[0].path, "setup.inf"), &lines,
                    &message)) {
    printf("DISK1: %s\ndiskcheck: the set cannot be checked\n",
           message.c_str());
    return 1;
  }
  SetReport report;
  // Must be the first check to use report, because it clears what is there; the checks after it
  // add their findings.
  CheckDiskSet(base, lines, options, &report);
  CheckSetupIniFiles(folders[0].path, &report);
  if (fitFormat != nullptr) {
    // The fit check fills its own report, which is then appended, so its lines come after the
    // others and the counts add up: 2 problems and 1 make 3.
    SetReport fit = {};
    CheckSetFitsFormat(base, *fitFormat, &fit);
    report.lines.insert(report.lines.end(), fit.lines.begin(), fit.lines.end());
    report.problems += fit.problems;
  }
  // Nothing is printed until all checks are done; the verdict then comes last.
  for (const std::string& line : report.lines) printf("%s\n", line.c_str());
  // Notes and summaries do not count, so a set with notes alone still ends with 0. The number of
  // files below is the number of setup.inf lines.
  if (report.problems == 0) {
    printf("diskcheck: sound: %u files on %u disks\n",
           static_cast<unsigned>(lines.size()),
           static_cast<unsigned>(folders.size()));
    return 0;
  }
  printf("diskcheck: %u %s\n", report.problems,
         report.problems == 1 ? "problem" : "problems");
  return 1;
}
