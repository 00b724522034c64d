/*
 * Removes an installed product from the folder the running program sits in and returns the result
 * as an exit status. RunUninstaller reads the options, finds the folder, takes the product's title
 * from the uninstall log, asks for consent unless silent, and hands the work to RunUninstall.
 * Meanwhile UninstallReport receives the log lines and the questions about shared files, and
 * remembers whether something was kept so that the closing message can say so. The running
 * program's own path gives the folder, the log's place and, in IsUninstaller, the answer whether
 * this mode applies.
 */
#include "engine/uninstaller.h"

#include <windows.h>

#include "diskloom_version.h"
#include "engine/engine_command_line.h"
#include "engine/install_log_file.h"
#include "engine/message_loader.h"
#include "engine/standard_streams.h"
#include "installer/install_text.h"
#include "installer/message_table.h"
#include "installer/uninstall_log.h"
#include "installer/uninstall_run.h"
#include "platform/shortcuts.h"

namespace {

struct UninstallerOptions {
  int silent;
  char logPath[kPathRoom];
};

// The words of the command line after the program's name: /S and /LOG=.
// 0 for anything else.
int ParseOptions(const char* arguments, UninstallerOptions* options) {
  // Defaults come first because the caller still reads silent after a 0: a /S placed before the
  // bad word keeps the error box away.
  options->silent = 0;
  options->logPath[0] = '\0';
  const char* p = arguments;
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) return 1;
    char word[kPathRoom + 8];
    uint32_t n = 0;
    int quoted = 0;
    for (; *p && (quoted || (*p != ' ' && *p != '\t')); ++p) {
      if (*p == '"') {
        quoted = !quoted;
      } else if (n + 1 < sizeof word) {
        word[n++] = *p;
      } else {
        // A word that does not fit is refused, since a shortened path would name another file.
        return 0;
      }
    }
    word[n] = '\0';
    if (SameTextNoCase(word, "/S")) {
      options->silent = 1;
    } else if (SamePrefixNoCase(word, "/LOG=", 5) && word[5]) {
      if (!CopyText(options->logPath, sizeof options->logPath, word + 5)) {
        return 0;
      }
    } else {
      return 0;
    }
  }
}

class UninstallReport final : public UninstallObserver {
 public:
  UninstallReport(InstallLog& log, int silent, const char* title)
      : log_(log), silent_(silent), title_(title), kept_(0) {}
  void LogLine(const char* text) override {
    // Lines starting with "kept the" are logged like the others but do not set the flag, so they
    // alone do not bring up the kept paragraph at the end.
    if (SamePrefixNoCase(text, "kept ", 5) &&
        !SamePrefixNoCase(text, "kept the", 8))
      kept_ = 1;
    log_.WriteLine(text);
  }
  int AskRemoveShared(const char* path) override {
    if (silent_) return kCannotAsk;
    char question[1024];
    ComposeMessage(question, sizeof question, kUninstallShared, path);
    // No is the default button, so a bare Enter answers 0.
    return MessageBoxA(nullptr, question, title_,
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
  }
  int Kept() const { return kept_; }

 private:
  InstallLog& log_;
  int silent_;
  const char* title_;
  int kept_;
};

// The folder of the running program, and the program's own path.
int OwnFolder(char* program, char* folder, uint32_t room) {
  DWORD n = GetModuleFileNameA(nullptr, program, room);
  // A result of room or more means the path was cut short, and a cut path could give the wrong
  // folder.
  if (n == 0 || n >= room || !CopyText(folder, room, program)) return 0;
  while (n > 0 && folder[n - 1] != '\\') --n;
  if (n == 0) return 0;
  // For C:\VELKOR\UNINSTAL.EXE, n stops at 10, just past the last backslash; the zero at index 9
  // leaves C:\VELKOR.
  folder[n - 1] = '\0';
  return 1;
}

const char kUsage[] =
    "UNINSTAL.EXE (" DISKLOOM_PRODUCT_NAME ") " DISKLOOM_VERSION
    "\r\n"
    "Removes the product that the install put in this folder.\r\n"
    "\r\n"
    "usage: UNINSTAL.EXE [/S] [/LOG=FILE]\r\n"
    "       UNINSTAL.EXE /? | --help\r\n"
    "\r\n"
    "  /S         silent: no question, no window\r\n"
    "  /LOG=FILE  write what was removed and kept to FILE\r\n"
    "\r\n"
    "example: C:\\VELKOR\\UNINSTAL.EXE /S /LOG=C:\\UNINST.LOG\r\n"
    "exit status: 0 removed, 1 failed, 2 cancelled, 3 removed, Windows must\r\n"
    "             restart\r\n";

}  // namespace

int IsUninstaller() {
  char program[kPathRoom], folder[kPathRoom];
  if (!OwnFolder(program, folder, kPathRoom)) return 0;
  // The folder's length plus one steps over the backslash that OwnFolder cut off, to the bare file
  // name.
  return SameTextNoCase(program + TextLength(folder) + 1, kUninstallProgram);
}

int RunUninstaller(const char* commandLine) {
  if (AsksForHelp(SkipProgramName(commandLine))) {
    ShowUsage(kUsage, "Uninstall");
    return 0;
  }
  char program[kPathRoom], folder[kPathRoom];
  UninstallerOptions options;
  int parsed = ParseOptions(SkipProgramName(commandLine), &options);
  if (!OwnFolder(program, folder, kPathRoom)) return kUninstallFailed;
  LoadUninstallerMessages(program);

  // The title of the install to undo, for every window.
  char title[kPathRoom] = "Uninstall";
  char logPath[kPathRoom], message[kPathRoom + 64];
  RecordArray entries(sizeof(UninstallEntry));
  // This reading serves only the title: if it fails, "Uninstall" stays and the run goes on, as
  // RunUninstall is given the folder and not these entries.
  if (CopyText(logPath, sizeof logPath, folder) &&
      AppendPathPart(logPath, sizeof logPath, kUninstallLogName) &&
      ReadUninstallLog(logPath, entries, message, sizeof message)) {
    UninstallEntry entry;
    for (uint32_t i = 0; i < entries.Count(); ++i) {
      entries.GetRecord(&entry, i);
      if (static_cast<UninstallKind>(entry.kind) == UninstallKind::kSection &&
          entry.note[0]) {
        // Later sections overwrite earlier ones, so the last one with a note gives the title.
        CopyText(title, sizeof title, entry.note);
      }
    }
  }
  // A parse failure is acted on only here, so that its box can carry the title found above.
  if (!parsed) {
    if (!options.silent) {
      MessageBoxA(nullptr,
                  "UNINSTAL.EXE (" DISKLOOM_PRODUCT_NAME ") " DISKLOOM_VERSION
                  "\nUsage: UNINSTAL.EXE [/S] [/LOG=FILE]",
                  title, MB_OK | MB_ICONSTOP);
    }
    return kUninstallFailed;
  }
  if (!options.silent) {
    char question[1024];
    ComposeMessage(question, sizeof question, kUninstallQuestion, title);
    if (MessageBoxA(nullptr, question, title, MB_YESNO | MB_ICONQUESTION) !=
        IDYES) {
      return kUninstallCancelled;
    }
  }
  InstallLog log;
  // Opened after the question, so a cancelled run never gets as far as the log file.
  if (options.logPath[0]) log.Open(options.logPath);
  UninstallReport report(log, options.silent, title);
  int left = 0;
  // Files may go only where an install puts them: the target (the
  // uninstaller's folder), the system folder, the Start menu; programs
  // start only from the target, the system or the Windows folder.
  char system[kPathRoom] = "", programs[kPathRoom] = "";
  UINT n = GetSystemDirectoryA(system, sizeof system);
  // 0 means the call failed, and the buffer's size or more means the path did not fit; in both
  // cases the buffer holds no usable path.
  if (n == 0 || n >= sizeof system) system[0] = '\0';
  if (!StartMenuProgramsFolder(programs, sizeof programs)) programs[0] = '\0';
  char windows[kPathRoom] = "";
  n = GetWindowsDirectoryA(windows, sizeof windows);
  if (n == 0 || n >= sizeof windows) windows[0] = '\0';
  UninstallPlaces places = {system, programs, windows};
  UninstallOutcome outcome =
      RunUninstall(folder, program, report, &left, &places);
  char line[64];
  FormatText(line, sizeof line, "exit status %d", static_cast<int>(outcome));
  log.WriteLine(line);
  if (!options.silent) {
    char done[3072];
    if (outcome == kUninstallFailed) {
      ComposeMessage(done, sizeof done, kUninstallIncomplete, title);
    } else {
      ComposeMessage(done, sizeof done, kUninstallDone, title);
      // Each further sentence as a paragraph of its own.
      if (report.Kept() && TextLength(done) + 1024 < sizeof done) {
        // Of the 3072 bytes, a further paragraph is tried only while the text is under 2048
        // characters, which leaves it more than 1024. The restart text repeats the test because
        // this one may have used up room.
        AppendText(done, sizeof done, "\n\n");
        AppendText(done, sizeof done, MessageText(kUninstallKept));
      }
      if (outcome == kUninstalledRestartNeeded &&
          TextLength(done) + 1024 < sizeof done) {
        AppendText(done, sizeof done, "\n\n");
        AppendText(done, sizeof done, MessageText(kUninstallRestart));
      }
    }
    MessageBoxA(nullptr, done, title,
                MB_OK | (outcome == kUninstallFailed ? MB_ICONSTOP
                                                     : MB_ICONINFORMATION));
  }
  return outcome;
}
