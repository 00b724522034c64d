// The install log: one line per event, each ended by CR LF, written through
// as it happens so that a log survives whatever ends the engine.
#pragma once

class InstallLog {
 public:
  InstallLog() : file_(nullptr) {}
  ~InstallLog() { Close(); }
  InstallLog(const InstallLog&) = delete;
  InstallLog& operator=(const InstallLog&) = delete;

  // Creates or empties the log at path. 1 when it is open.
  int Open(const char* path);
  // Nothing happens while no log is open.
  void WriteLine(const char* text);
  // The lines an install log begins with: the product's title, the local
  // date and time, the engine's version and its command line.
  void WriteHeader(const char* title);
  void Close();
  int IsOpen() const { return file_ != nullptr; }

 private:
  void* file_;  // the file's HANDLE
};
