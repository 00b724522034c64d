#include "engine/silent_install.h"

#include "engine/engine_choices.h"
#include "engine/install_from_setup.h"
#include "engine/install_log_file.h"
#include "engine/standard_streams.h"
#include "installer/install_text.h"

namespace {

// Answers every question with "no": a missing disk or a damaged file ends
// the install, which then rolls back.
class SilentObserver final : public InstallObserver {
 public:
  explicit SilentObserver(InstallLog& log) : log_(log), rollingBack_(0) {
    cause_[0] = '\0';
  }
  void LogLine(const char* text) override {
    log_.WriteLine(text);
    // What went wrong is the last line before the roll-back begins.
    if (SamePrefixNoCase(text, "failed: rolling back", 20)) rollingBack_ = 1;
    if (!rollingBack_) CopyText(cause_, sizeof cause_, text);
  }
  const char* Cause() const { return cause_; }
  void ShowProgress(const InstallProgress&) override {}
  int AskForDisk(int, char*, unsigned) override { return kCannotAsk; }
  int AskRetryDamaged(int, const char*) override { return kCannotAsk; }
  int CancelRequested() override { return 0; }

 private:
  InstallLog& log_;
  int rollingBack_;
  char cause_[kPathRoom * 2];
};

// A silent run's fatal error, for whoever started it; the log tells more.
void TellCaller(const char* cause, const char* logPath) {
  char line[kPathRoom * 4];
  FormatText(line, sizeof line, "_install.ovr: %s (the log: %s)\r\n", cause,
             logPath);
  WriteStandardText(1, line);
}

}  // namespace

int RunSilentInstall(const EngineSetup& setup) {
  InstallLog log;
  // Without its log a silent install could not tell anyone what happened.
  if (!log.Open(setup.logPath)) {
    TellCaller("the log cannot be written", setup.logPath);
    return kInstallFailed;
  }
  log.WriteHeader(setup.title);
  SilentObserver observer(log);
  const char* target = ChosenTarget(setup);
  if (!target[0]) {
    const char kNoTarget[] =
        "no target folder: setup.ini gives no Target= and no /D= was given";
    log.WriteLine(kNoTarget);
    log.WriteLine("exit status 1");
    TellCaller(kNoTarget, setup.logPath);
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
  if (status == kInstallFailed) TellCaller(observer.Cause(), setup.logPath);
  return status;
}

int ReportSilentFailure(const EngineSetup& setup, const char* message) {
  InstallLog log;
  if (log.Open(setup.logPath)) {
    log.WriteHeader(setup.title);
    log.WriteLine(message);
    log.WriteLine("exit status 1");
  }
  TellCaller(message, setup.logPath);
  return kInstallFailed;
}
