#include "engine/silent_install.h"

#include "engine/engine_choices.h"
#include "engine/install_log.h"
#include "installer/install_text.h"

namespace {

// Answers every question with "no": a missing disk or a damaged file ends
// the install, which then rolls back.
class SilentObserver final : public InstallObserver {
 public:
  explicit SilentObserver(InstallLog& log) : log_(log) {}
  void LogLine(const char* text) override { log_.WriteLine(text); }
  void ShowProgress(const InstallProgress&) override {}
  int AskForDisk(int, char*, unsigned) override { return kCannotAsk; }
  int AskRetryDamaged(int, const char*) override { return kCannotAsk; }
  int CancelRequested() override { return 0; }

 private:
  InstallLog& log_;
};

}  // namespace

int RunSilentInstall(const EngineSetup& setup) {
  InstallLog log;
  // Without its log a silent install could not tell anyone what happened.
  if (!log.Open(setup.logPath)) return kInstallFailed;
  SilentObserver observer(log);
  const char* target = ChosenTarget(setup);
  if (!target[0]) {
    log.WriteLine(
        "no target folder: setup.ini gives no Target= and no /D= was given");
    log.WriteLine("exit status 1");
    return kInstallFailed;
  }
  if (!SilentMayInstall(setup, log)) {
    log.WriteLine("exit status 1");
    return kInstallFailed;
  }
  int status = InstallTo(setup, target, observer);
  char line[64];
  FormatText(line, sizeof line, "exit status %d", status);
  log.WriteLine(line);
  return status;
}

int ReportSilentFailure(const EngineSetup& setup, const char* message) {
  InstallLog log;
  if (log.Open(setup.logPath)) {
    log.WriteLine(message);
    log.WriteLine("exit status 1");
  }
  return kInstallFailed;
}
