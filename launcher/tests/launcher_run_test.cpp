// launcher.exe run end to end: started from fixture folders, its message boxes
// found, read and answered here, its copies in "c:\_install" compared byte for
// byte, and the command line that the stand-in engine received checked.
//
// "c:\_install" is that of the Wine prefix the tests run in. On a real Windows
// the tests would replace the machine's own, so there they run only when
// DISKLOOM_LAUNCHER_TESTS_USE_C=1 is set.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "launcher/splash_geometry.h"
#include "launcher/splash_text.h"
#include "launcher/splash_window.h"
#include "tests/support/test_support.h"

namespace {

const char kStaging[] = "c:\\_install";
const char kEngineRecord[] = "c:\\_install\\engine-command-line.txt";
const char kFixtureRoot[] = "C:\\launcher run test";
const char kFixture[] = "C:\\launcher run test\\disk 1";
const char* const kFiveNames[] = {"_install.ovr", "setup.ini", "setup.inf",
                                  "lzexpand.dll", "lz32.dll"};
constexpr DWORD kBoxTimeoutMs = 30000;
constexpr DWORD kExitTimeoutMs = 30000;

bool RunningUnderWine() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

std::string BinDirectory() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string dir(path);
  dir.erase(dir.rfind('\\'));  // the program's name
  dir.erase(dir.rfind('\\'));  // and tests, beside bin in the build folder
  return dir + "\\bin";
}

// The stand-in engine, built beside the tests.
std::string StandInEngine() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string dir(path);
  dir.erase(dir.rfind('\\'));
  return dir + "\\stand_in\\_install.ovr";
}

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void RemoveTree(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    DeleteFileA(path.c_str());
    return;
  }
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string name = found.cFileName;
      if (name != "." && name != "..") RemoveTree(path + "\\" + name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(path.c_str());
}

void MakeDirectories(const std::string& path) {
  for (size_t i = 3; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\') {
      CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
    }
  }
}

// The file's bytes, or "<missing>" when there is no such file.
std::string ReadBytes(const std::string& path) {
  bool exists = false;
  std::string data = ReadFileBytes(path, &exists);
  return exists ? data : "<missing>";
}

struct EngineFiles {
  std::string content[5];
};

// The five files of a disk 1: the stand-in engine, and companions with bytes
// that a text-mode copy would spoil. lz32.dll is empty.
EngineFiles StandardFiles(const char* variant) {
  EngineFiles files;
  files.content[0] = ReadBytes(StandInEngine());
  files.content[1] = std::string("[Setup]\r\nProduct=") + variant + "\r\n";
  files.content[2] = "1 README.TXT 1234 root\r\n1 APP.EXE 56789 root\\bin\r\n";
  files.content[3] = std::string("MZ\x1a\0\r\n\xff\n", 8) + variant;
  files.content[4] = "";
  return files;
}

// A folder holding launcher.exe (under exeName) and the files given; a file
// with the content "<none>" is left out.
void MakeFixture(const std::string& dir, const EngineFiles& files,
                 const char* exeName = "launcher.exe") {
  MakeDirectories(dir);
  std::string exe = dir + "\\" + exeName;
  ASSERT_TRUE(CopyFileA((BinDirectory() + "\\launcher.exe").c_str(),
                        exe.c_str(), FALSE))
      << exe;
  for (int i = 0; i < 5; ++i) {
    if (files.content[i] == "<none>") continue;
    WriteFileBytes(dir + "\\" + kFiveNames[i], files.content[i]);
  }
}

std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::string TextOf(HWND window) {
  char text[512] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

struct BoxSearch {
  DWORD processId;
  HWND found;
};

BOOL CALLBACK FindBoxOfProcess(HWND window, LPARAM data) {
  BoxSearch* search = reinterpret_cast<BoxSearch*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->processId && IsWindowVisible(window) &&
      ClassOf(window) == "#32770") {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

struct Box {
  HWND window = nullptr;
  std::string text;
  std::string caption;
};

// One launcher process that the test started; ended by the test if it is
// still there when the test is over, so that no run outlives its test.
class LauncherRun {
 public:
  explicit LauncherRun(const std::string& exe) {
    std::string commandLine = "\"" + exe + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // Started from elsewhere: the launcher must use its own directory.
    started_ = CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr,
                              FALSE, 0, nullptr, "C:\\", &startup, &process_);
  }
  ~LauncherRun() {
    if (!started_) return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_.hProcess, 99);
      WaitForSingleObject(process_.hProcess, 5000);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  LauncherRun(const LauncherRun&) = delete;
  LauncherRun& operator=(const LauncherRun&) = delete;

  bool started() const { return started_; }
  DWORD id() const { return process_.dwProcessId; }

  // The first message box the launcher shows; an empty Box when it ended
  // without one. A run that does neither in time fails the test.
  Box WaitForBoxOrEnd() {
    Box box;
    for (DWORD waited = 0; waited < kBoxTimeoutMs; waited += 50) {
      BoxSearch search = {id(), nullptr};
      EnumWindows(FindBoxOfProcess, reinterpret_cast<LPARAM>(&search));
      if (search.found) {
        box.window = search.found;
        char text[512] = {};
        GetDlgItemTextA(box.window, 0xFFFF, text, sizeof text);
        box.text = text;
        box.caption = TextOf(box.window);
        return box;
      }
      if (WaitForSingleObject(process_.hProcess, 50) == WAIT_OBJECT_0) {
        return box;
      }
    }
    ADD_FAILURE() << "the launcher neither showed a box nor ended";
    return box;
  }

  // The exit code, or -1 when the launcher did not end in time.
  long WaitForEnd() {
    if (WaitForSingleObject(process_.hProcess, kExitTimeoutMs) !=
        WAIT_OBJECT_0) {
      return -1;
    }
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return static_cast<long>(code);
  }

 private:
  bool started_ = false;
  PROCESS_INFORMATION process_ = {};
};

// Presses the box's one button, OK.
void Answer(const Box& box) {
  HWND ok = GetDlgItem(box.window, IDOK);
  EXPECT_NE(ok, nullptr) << "no OK button";
  EXPECT_TRUE(IsWindowVisible(ok));
  HWND cancel = GetDlgItem(box.window, IDCANCEL);
  EXPECT_TRUE(cancel == nullptr || !IsWindowVisible(cancel));
  PostMessageA(box.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(ok));
}

SplashSize ExpectedSplashSize(const std::string& line) {
  HDC dc = CreateCompatibleDC(nullptr);
  TEXTMETRICA metrics;
  GetTextMetricsA(dc, &metrics);
  SIZE extent;
  GetTextExtentPointA(dc, line.c_str(), static_cast<int>(line.size()), &extent);
  DeleteDC(dc);
  return SplashWindowSize(extent.cx,
                          metrics.tmHeight + metrics.tmExternalLeading);
}

// Every box belongs to the splash: a visible borderless "Setup" window of
// the launcher's class, sized to its line and centred.
void ExpectOwnedBySplash(const Box& box, DWORD processId,
                         const std::string& line = kSplashText) {
  HWND splash = GetWindow(box.window, GW_OWNER);
  ASSERT_NE(splash, nullptr) << "the box has no owner";
  DWORD owner = 0;
  GetWindowThreadProcessId(splash, &owner);
  EXPECT_EQ(owner, processId);
  EXPECT_EQ(ClassOf(splash), "VelkorInstallerSetup");
  EXPECT_EQ(TextOf(splash), "Setup");
  EXPECT_TRUE(IsWindowVisible(splash));
  LONG style = GetWindowLongA(splash, GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & (WS_CAPTION | WS_BORDER | WS_THICKFRAME | WS_SYSMENU));
  RECT rect = {};
  GetWindowRect(splash, &rect);
  SplashSize size = ExpectedSplashSize(line);
  SplashPoint place =
      CenteredPosition(GetSystemMetrics(SM_CXSCREEN),
                       GetSystemMetrics(SM_CYSCREEN), size.width, size.height);
  EXPECT_EQ(rect.right - rect.left, size.width);
  EXPECT_EQ(rect.bottom - rect.top, size.height);
  EXPECT_EQ(rect.left, place.x);
  EXPECT_EQ(rect.top, place.y);
}

// The command line the stand-in engine wrote, once it has; "" when it did
// not within the wait.
std::string WaitForEngineRecord(DWORD waitMs) {
  for (DWORD waited = 0; waited <= waitMs; waited += 50) {
    if (Exists(kEngineRecord)) return ReadBytes(kEngineRecord);
    Sleep(50);
  }
  return "";
}

BOOL CALLBACK CountResource(HMODULE, LPCSTR, LPSTR, LONG_PTR count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

// The program's icon, group 102: one 32 by 32 image in 2 colours and one in
// 16, and no other icon group.
TEST(LauncherIconTest, ProgramHoldsIconGroup102WithTwoImages) {
  HMODULE program = LoadLibraryExA((BinDirectory() + "\\launcher.exe").c_str(),
                                   nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(program, nullptr);
  int groups = 0;
  EnumResourceNamesA(program, RT_GROUP_ICON, CountResource,
                     reinterpret_cast<LONG_PTR>(&groups));
  EXPECT_EQ(groups, 1);

  HRSRC found = FindResourceA(program, MAKEINTRESOURCEA(102), RT_GROUP_ICON);
  ASSERT_NE(found, nullptr);
  const BYTE* group =
      static_cast<const BYTE*>(LockResource(LoadResource(program, found)));
  ASSERT_NE(group, nullptr);
  // The group header (reserved, type 1, count) and 14-byte entries: width,
  // height, colours, reserved, planes, bit count, bytes, resource id.
  ASSERT_EQ(group[2] | group[3] << 8, 1);
  ASSERT_EQ(group[4] | group[5] << 8, 2);
  int colours[2], bits[2];
  for (int i = 0; i < 2; ++i) {
    const BYTE* entry = group + 6 + 14 * i;
    EXPECT_EQ(entry[0], 32);
    EXPECT_EQ(entry[1], 32);
    colours[i] = entry[2];
    WORD id = static_cast<WORD>(entry[12] | entry[13] << 8);
    HRSRC image = FindResourceA(program, MAKEINTRESOURCEA(id), RT_ICON);
    ASSERT_NE(image, nullptr);
    const BITMAPINFOHEADER* header = static_cast<const BITMAPINFOHEADER*>(
        LockResource(LoadResource(program, image)));
    EXPECT_EQ(header->biWidth, 32);
    EXPECT_EQ(header->biHeight, 64);  // the colours and the mask
    bits[i] = header->biBitCount;
  }
  EXPECT_EQ(colours[0], 2);
  EXPECT_EQ(bits[0], 1);
  EXPECT_EQ(colours[1], 16);
  EXPECT_EQ(bits[1], 4);
  FreeLibrary(program);
}

class LauncherRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* allowed = getenv("DISKLOOM_LAUNCHER_TESTS_USE_C");
    if (!RunningUnderWine() && !(allowed && std::string(allowed) == "1")) {
      GTEST_SKIP() << "would replace this machine's c:\\_install";
    }
    ASSERT_TRUE(Exists(BinDirectory() + "\\launcher.exe"));
    ASSERT_TRUE(Exists(StandInEngine()));
    RemoveTree(kStaging);
    RemoveTree(kFixtureRoot);
  }
  void TearDown() override {
    RemoveTree(kStaging);
    RemoveTree(kFixtureRoot);
  }

  // Runs the launcher to its first box, checks the box and its owner,
  // answers it and checks that the launcher ends with 0.
  void RunExpectingBox(const std::string& exe, const std::string& text,
                       const std::string& caption) {
    LauncherRun run(exe);
    ASSERT_TRUE(run.started()) << exe;
    Box box = run.WaitForBoxOrEnd();
    ASSERT_NE(box.window, nullptr) << "the launcher ended without a box";
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.caption, caption);
    ExpectOwnedBySplash(box, run.id());
    Answer(box);
    EXPECT_EQ(run.WaitForEnd(), 0);
  }

  // Runs the launcher that must finish without a box, then waits for the
  // engine it started; returns the engine's command line.
  std::string RunExpectingHandOver(const std::string& exe) {
    LauncherRun run(exe);
    EXPECT_TRUE(run.started()) << exe;
    if (!run.started()) return "";
    Box box = run.WaitForBoxOrEnd();
    if (box.window) {
      ADD_FAILURE() << "unexpected box \"" << box.text << "\", caption \""
                    << box.caption << "\"";
      Answer(box);
    }
    EXPECT_EQ(run.WaitForEnd(), 0);
    std::string record = WaitForEngineRecord(kExitTimeoutMs);
    EXPECT_NE(record, "") << "the engine did not run";
    return record;
  }

  // A launcher that failed has started nothing; the engine would have been
  // started just before the launcher ended, so a short wait shows it.
  void ExpectNoEngine() {
    EXPECT_EQ(WaitForEngineRecord(1500), "") << "the engine was started";
  }
};

TEST_F(LauncherRunTest, CopiesTheFiveFilesAndHandsOverItsDirectory) {
  EngineFiles files = StandardFiles("sample");
  MakeFixture(kFixture, files);
  // Older, longer copies under the five names are replaced, not appended
  // to; other files in the staging directory stay.
  MakeDirectories(kStaging);
  for (const char* name : kFiveNames) {
    WriteFileBytes(std::string(kStaging) + "\\" + name, std::string(5000, 'o'));
  }
  WriteFileBytes(std::string(kStaging) + "\\other.txt", "left alone");

  std::string record =
      RunExpectingHandOver(std::string(kFixture) + "\\launcher.exe");
  EXPECT_EQ(record, std::string("c:\\_install\\_install.ovr ") + kFixture);
  for (int i = 0; i < 5; ++i) {
    std::string copy = ReadBytes(std::string(kStaging) + "\\" + kFiveNames[i]);
    EXPECT_TRUE(copy == files.content[i])
        << kFiveNames[i] << ": " << copy.size() << " bytes, expected "
        << files.content[i].size();
  }
  EXPECT_EQ(ReadBytes(std::string(kStaging) + "\\other.txt"), "left alone");
}

// Started from "c:\_install" itself, the launcher finds its files in place
// and must not empty them by copying each onto itself.
TEST_F(LauncherRunTest, LauncherInTheStagingDirectoryKeepsItsFiles) {
  EngineFiles files = StandardFiles("in place");
  MakeFixture(kStaging, files);
  std::string record =
      RunExpectingHandOver(std::string(kStaging) + "\\launcher.exe");
  EXPECT_EQ(record, std::string("c:\\_install\\_install.ovr ") + kStaging);
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(ReadBytes(std::string(kStaging) + "\\" + kFiveNames[i]) ==
                files.content[i])
        << kFiveNames[i];
  }
}

TEST_F(LauncherRunTest, StagingDirectoryThatCannotBeMadeIsReported) {
  MakeFixture(kFixture, StandardFiles("sample"));
  WriteFileBytes(kStaging, "a plain file in the way");
  RunExpectingBox(std::string(kFixture) + "\\launcher.exe",
                  "Can't Make install temp directory", "Setup Error");
  EXPECT_EQ(ReadBytes(kStaging), "a plain file in the way");
  ExpectNoEngine();
}

TEST_F(LauncherRunTest, MissingThirdFileIsNamedAndStopsTheCopies) {
  EngineFiles files = StandardFiles("sample");
  files.content[2] = "<none>";
  MakeFixture(kFixture, files);
  RunExpectingBox(std::string(kFixture) + "\\launcher.exe",
                  std::string(kFixture) + "\\setup.inf",
                  "Install system file not found");
  EXPECT_TRUE(ReadBytes(std::string(kStaging) + "\\_install.ovr") ==
              files.content[0]);
  EXPECT_EQ(ReadBytes(std::string(kStaging) + "\\setup.ini"), files.content[1]);
  for (const char* later : {"setup.inf", "lzexpand.dll", "lz32.dll"}) {
    EXPECT_FALSE(Exists(std::string(kStaging) + "\\" + later)) << later;
  }
  ExpectNoEngine();
}

// The splash as the screen shows it, read while the launcher's box waits
// (moved off the splash first), against the splash painted here with the
// line that setup.ini gives, or the built-in one.
TEST_F(LauncherRunTest, SplashShowsTheLineOfSetupIniOrTheBuiltInOne) {
  const struct {
    const char* what;
    std::string ini;
    std::string shown;
  } cases[] = {
      {"Splash= given", "[Setup]\r\nSplash=Preparing Velkor 2.1...\r\n",
       "Preparing Velkor 2.1..."},
      {"no Splash=", "[Setup]\r\nProduct=sample\r\n", kSplashText},
      {"an empty Splash=", "[Setup]\r\nSplash=\r\n", kSplashText},
      {"a line too long to show whole",
       "[Setup]\r\nSplash=" + std::string(kSplashTextMost + 1, 'x') + "\r\n",
       kSplashText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveTree(kFixtureRoot);
    EngineFiles files = StandardFiles("sample");
    files.content[1] = c.ini;
    files.content[2] = "<none>";  // so that a box keeps the splash up
    MakeFixture(kFixture, files);

    LauncherRun run(std::string(kFixture) + "\\launcher.exe");
    ASSERT_TRUE(run.started());
    Box box = run.WaitForBoxOrEnd();
    ASSERT_NE(box.window, nullptr);
    ExpectOwnedBySplash(box, run.id(), c.shown);
    HWND splash = GetWindow(box.window, GW_OWNER);
    SetWindowPos(box.window, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Above every other window of the display, so that what the screen
    // shows there is the splash alone.
    SetWindowPos(splash, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Sleep(700);  // the splash repaints in the box's own loop
    RECT r = {};
    GetWindowRect(splash, &r);
    int width = r.right - r.left, height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC shownDc = CreateCompatibleDC(screen),
        paintedDc = CreateCompatibleDC(screen);
    HBITMAP shown = CreateCompatibleBitmap(screen, width, height);
    HBITMAP painted = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ oldShown = SelectObject(shownDc, shown);
    HGDIOBJ oldPainted = SelectObject(paintedDc, painted);
    BitBlt(shownDc, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    RECT client = {0, 0, width, height};
    PaintSplash(paintedDc, client, c.shown.c_str(),
                static_cast<int>(c.shown.size()));
    int differ = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        differ += GetPixel(shownDc, x, y) != GetPixel(paintedDc, x, y);
    EXPECT_EQ(differ, 0) << "pixels of the splash differ from its line";
    SelectObject(shownDc, oldShown);
    SelectObject(paintedDc, oldPainted);
    DeleteObject(shown);
    DeleteObject(painted);
    DeleteDC(shownDc);
    DeleteDC(paintedDc);
    ReleaseDC(nullptr, screen);
    Answer(box);
    EXPECT_EQ(run.WaitForEnd(), 0);
  }
}

TEST_F(LauncherRunTest, SourceThatCannotBeReadIsReported) {
  EngineFiles files = StandardFiles("sample");
  files.content[1] = "<none>";
  MakeFixture(kFixture, files);
  // A directory passes the existence test but cannot be opened as a file.
  MakeDirectories(std::string(kFixture) + "\\setup.ini");
  RunExpectingBox(std::string(kFixture) + "\\launcher.exe",
                  "can't copy install system file", "Setup Error");
  EXPECT_TRUE(ReadBytes(std::string(kStaging) + "\\_install.ovr") ==
              files.content[0]);
  EXPECT_FALSE(Exists(std::string(kStaging) + "\\setup.inf"));
  ExpectNoEngine();
}

// A directory of exactly length characters below C:.
std::string DirectoryOfLength(size_t length) {
  std::string dir = kFixtureRoot;
  while (dir.size() < length) {
    size_t room = length - dir.size() - 1;  // after the backslash
    size_t part = room > 200 ? 150 : room;
    dir += "\\" + std::string(part, 'd');
  }
  return dir;
}

TEST_F(LauncherRunTest, LongestDirectoryThatFitsIsHandedOver) {
  // "c:\_install\_install.ovr " and 234 characters make 259.
  std::string dir = DirectoryOfLength(234);
  ASSERT_EQ(dir.size(), 234u);
  MakeFixture(dir, StandardFiles("long"));
  std::string record = RunExpectingHandOver(dir + "\\launcher.exe");
  EXPECT_EQ(record, "c:\\_install\\_install.ovr " + dir);
}

TEST_F(LauncherRunTest, DirectoryTooLongForItsPathsIsRefused) {
  struct Case {
    size_t length;
    const char* exeName;
  } cases[] = {
      {235, "launcher.exe"},  // the hand-over command would be cut
      {250, "l.exe"},         // and the source paths too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " " << c.exeName);
    std::string dir = DirectoryOfLength(c.length);
    MakeFixture(dir, StandardFiles("long"), c.exeName);
    RunExpectingBox(dir + "\\" + c.exeName, "Setup directory path too long",
                    "Setup Error");
    EXPECT_FALSE(Exists(kStaging)) << "nothing is made or copied";
    ExpectNoEngine();
    RemoveTree(kFixtureRoot);
  }
}

TEST_F(LauncherRunTest, SecondLauncherDefersToTheRunningOne) {
  EngineFiles first = StandardFiles("first");
  first.content[2] = "<none>";
  MakeFixture(kFixture, first);
  const std::string second = std::string(kFixtureRoot) + "\\disk two";
  MakeFixture(second, StandardFiles("second"));

  LauncherRun running(std::string(kFixture) + "\\launcher.exe");
  ASSERT_TRUE(running.started());
  Box box = running.WaitForBoxOrEnd();
  ASSERT_NE(box.window, nullptr);
  ASSERT_EQ(box.caption, "Install system file not found");
  const std::string setupIniBefore =
      ReadBytes(std::string(kStaging) + "\\setup.ini");

  // Something else has the foreground when the second launcher starts.
  HWND other =
      CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                      nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(other, nullptr);
  SetForegroundWindow(other);
  ASSERT_EQ(GetForegroundWindow(), other);

  {
    LauncherRun late(second + "\\launcher.exe");
    ASSERT_TRUE(late.started());
    EXPECT_EQ(late.WaitForEnd(), 0);
  }
  // Under Wine the foreground moves through the X server a moment after the
  // call, and this thread's window hears of it only from its messages: wait
  // for it (a few seconds at most) instead of reading it once.
  DWORD foregroundProcess = 0;
  for (int i = 0; i < 100 && foregroundProcess != running.id(); ++i) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageA(&message);
    foregroundProcess = 0;
    GetWindowThreadProcessId(GetForegroundWindow(), &foregroundProcess);
    if (foregroundProcess != running.id()) Sleep(50);
  }
  EXPECT_EQ(foregroundProcess, running.id())
      << "the running launcher was not activated";
  EXPECT_EQ(ReadBytes(std::string(kStaging) + "\\setup.ini"), setupIniBefore);
  EXPECT_FALSE(Exists(std::string(kStaging) + "\\lz32.dll"));
  DestroyWindow(other);

  Answer(box);
  EXPECT_EQ(running.WaitForEnd(), 0);
  ExpectNoEngine();
}

}  // namespace
