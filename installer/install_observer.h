// What an install reports while it runs, and the questions it asks. The
// silent front end answers from its command line and writes a log; the
// interactive one shows pages and dialogs. No Windows types: the core that
// calls it builds natively for its tests.
#pragma once

struct InstallProgress {
  unsigned long long bytesDone;   // expanded bytes written so far, all files
  unsigned long long bytesTotal;  // expanded bytes of the whole set (the sum
                                  // of the manifest's sizes of what installs)
  int disk;                       // disk being read (1-based)
  int diskCount;                  // disks in the set
  const char* diskFolder;         // folder where that disk was found
  const char* fileName;           // file being installed, as the manifest
                                  // names it
};

// What AskForDisk and AskRetryDamaged return when nobody can be asked.
constexpr int kCannotAsk = -1;

class InstallObserver {
 public:
  // One line of the install log, without a line end.
  virtual void LogLine(const char* text) = 0;
  // At the start of each file and at least every 64 KiB written.
  virtual void ShowProgress(const InstallProgress& progress) = 0;
  // Disk `disk` is not where it was looked for: put a folder to look in into
  // `folder` (capacity `size`, a zero-terminated text; it holds the folder
  // last looked in) and return 1, or return 0 to cancel the install, which
  // then rolls back. A front end that cannot ask anyone (silent) returns
  // kCannotAsk: the install then fails rather than counting as cancelled.
  virtual int AskForDisk(int disk, char* folder, unsigned size) = 0;
  // A file of disk `disk` is damaged or short: 1 = retry (the disk was
  // swapped or mended), 0 = cancel (roll back), kCannotAsk = fail (roll back).
  virtual int AskRetryDamaged(int disk, const char* fileName) = 0;
  // Polled between chunks; nonzero: roll back, the outcome is "cancelled".
  virtual int CancelRequested() = 0;

 protected:
  ~InstallObserver() {}
};
