// The launcher's start-up parts, called in the test's own process: the class
// registration (with the program's icon resource linked into this test),
// ModuleDirectory and CopyFileBytes.
#include "launcher/launcher.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "launcher/splash_window.h"
#include "tests/support/test_support.h"

namespace {

class CopyFileBytesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    ASSERT_GT(GetTempPathA(sizeof temp, temp), 0u);
    char name[MAX_PATH];
    ASSERT_NE(GetTempFileNameA(temp, "cfb", 0, name), 0u);
    // The unique name becomes a directory of our own.
    DeleteFileA(name);
    ASSERT_TRUE(CreateDirectoryA(name, nullptr));
    dir_ = name;
  }
  void TearDown() override {
    for (const char* f : {"\\source", "\\copy", "\\empty"}) {
      DeleteFileA((dir_ + f).c_str());
    }
    RemoveDirectoryA((dir_ + "\\folder").c_str());
    RemoveDirectoryA(dir_.c_str());
  }
  std::string Path(const char* name) const { return dir_ + "\\" + name; }

  std::string dir_;
};

// The reader of the pipe leaves as soon as the writer has connected.
DWORD WINAPI DropReader(void* pipe) {
  ConnectNamedPipe(pipe, nullptr);
  CloseHandle(pipe);
  return 0;
}

}  // namespace

TEST_F(CopyFileBytesTest, CopiesEveryByteAndTruncatesAnOlderCopy) {
  // Bytes that a text-mode copy would change or stop at.
  std::string data("MZ\r\n\n\x1a\0\xff text\r", 13);
  for (int i = 0; i < 70000; ++i) data.push_back(static_cast<char>(i * 7));
  WriteFileBytes(Path("source"), data);
  WriteFileBytes(Path("copy"), std::string(80000, 'o'));
  ASSERT_EQ(CopyFileBytes(Path("source").c_str(), Path("copy").c_str()), 1);
  EXPECT_TRUE(ReadFileBytes(Path("copy")) == data);
}

TEST_F(CopyFileBytesTest, FileOntoItselfIsLeftWhole) {
  WriteFileBytes(Path("source"), "the engine");
  ASSERT_TRUE(CreateDirectoryA(Path("folder").c_str(), nullptr));
  for (std::string same :
       {Path("source"), Path("folder\\..\\source"), Path("SOURCE")}) {
    EXPECT_EQ(CopyFileBytes(Path("source").c_str(), same.c_str()), 1) << same;
    EXPECT_EQ(ReadFileBytes(Path("source")), "the engine") << same;
  }
}

TEST_F(CopyFileBytesTest, EmptySourceGivesEmptyCopy) {
  WriteFileBytes(Path("empty"), "");
  WriteFileBytes(Path("copy"), "older");
  ASSERT_EQ(CopyFileBytes(Path("empty").c_str(), Path("copy").c_str()), 1);
  bool exists = false;
  EXPECT_EQ(ReadFileBytes(Path("copy"), &exists), "");
  EXPECT_TRUE(exists);
}

TEST_F(CopyFileBytesTest, UnopenableFilesFailWithoutTouchingTheOther) {
  ASSERT_TRUE(CreateDirectoryA(Path("folder").c_str(), nullptr));
  // A directory as source: the destination is never made.
  EXPECT_EQ(CopyFileBytes(Path("folder").c_str(), Path("copy").c_str()), 0);
  EXPECT_EQ(GetFileAttributesA(Path("copy").c_str()), INVALID_FILE_ATTRIBUTES);
  // A missing source.
  EXPECT_EQ(CopyFileBytes(Path("missing").c_str(), Path("copy").c_str()), 0);
  EXPECT_EQ(GetFileAttributesA(Path("copy").c_str()), INVALID_FILE_ATTRIBUTES);
  // A destination that cannot be opened for writing; the source stays.
  WriteFileBytes(Path("source"), "engine");
  EXPECT_EQ(CopyFileBytes(Path("source").c_str(), Path("folder").c_str()), 0);
  EXPECT_EQ(CopyFileBytes(Path("source").c_str(),
                          Path("no such folder\\copy").c_str()),
            0);
  EXPECT_EQ(ReadFileBytes(Path("source")), "engine");
}

// A destination whose writes fail after it was opened (a pipe whose reader
// has gone) must not count as copied.
TEST_F(CopyFileBytesTest, FailedWritesAreNotACopy) {
  WriteFileBytes(Path("source"), std::string(100000, 'e'));
  char pipeName[64];
  snprintf(pipeName, sizeof pipeName, "\\\\.\\pipe\\copy-file-bytes-%lu",
           GetCurrentProcessId());
  HANDLE reader = CreateNamedPipeA(pipeName, PIPE_ACCESS_INBOUND,
                                   PIPE_TYPE_BYTE, 1, 512, 512, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  HANDLE thread = CreateThread(nullptr, 0, DropReader, reader, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  int result = CopyFileBytes(Path("source").c_str(), pipeName);
  WaitForSingleObject(thread, 10000);
  CloseHandle(thread);
  EXPECT_EQ(result, 0);
}

TEST(ModuleDirectoryTest, GivesTheProgramsDirectoryOrNothing) {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  ASSERT_GT(length, 0u);
  std::string expected(path);
  expected.erase(expected.rfind('\\'));

  char buffer[260];
  ASSERT_EQ(ModuleDirectory(GetModuleHandleA(nullptr), buffer, sizeof buffer),
            1);
  EXPECT_EQ(std::string(buffer), expected);

  // Too small for the whole path: refused rather than cut.
  char small[12] = "untouched";
  EXPECT_EQ(ModuleDirectory(GetModuleHandleA(nullptr), small, sizeof small), 0);
  EXPECT_STREQ(small, "");
}

// Registered, not used: no window of the class is made, so a launcher that
// runs beside this test is not misled.
TEST(RegisterSplashClassTest, ClassHasTheIconArrowAndHollowBrush) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  ASSERT_EQ(RegisterSplashClass(instance), 1);
  WNDCLASSA registered = {};
  ASSERT_TRUE(GetClassInfoA(instance, kSplashClassName, &registered));
  EXPECT_STREQ(kSplashClassName, "VelkorInstallerSetup");
  EXPECT_EQ(registered.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
  EXPECT_EQ(registered.lpfnWndProc, SplashWindowProc);
  EXPECT_EQ(registered.cbClsExtra, 0);
  EXPECT_EQ(registered.cbWndExtra, 0);
  EXPECT_NE(registered.hIcon, nullptr);
  EXPECT_EQ(registered.hIcon,
            LoadIconA(instance, MAKEINTRESOURCEA(kIconResource)));
  EXPECT_EQ(registered.hCursor, LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_EQ(registered.hbrBackground, GetStockObject(NULL_BRUSH));
  EXPECT_EQ(registered.lpszMenuName, nullptr);
  UnregisterClassA(kSplashClassName, instance);
}

// The runs that are meant for the 9x family (DISKLOOM_EXPECT_WINDOWS_9X=1)
// must really get it: Wine set to Windows 98 reports the 9x bit of
// GetVersion, every other run the NT family.
TEST(WindowsFamilyTest, IsTheOneTheRunAskedFor) {
  char wanted[8] = "";
  bool want9x = GetEnvironmentVariableA("DISKLOOM_EXPECT_WINDOWS_9X", wanted,
                                        sizeof wanted) > 0 &&
                std::string(wanted) == "1";
  DWORD version = GetVersion();
  EXPECT_EQ((version & 0x80000000u) != 0, want9x) << std::hex << version;
}
