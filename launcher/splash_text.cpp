#include "launcher/splash_text.h"

#include <windows.h>

#include "launcher/handover_paths.h"

// Bytes rather than a literal, so that the text stays CP949 whatever the
// source file's or the compiler's character set.
const char kSplashText[] =
    "\xbc\xb3\xc4\xa1\x20\xc7\xc1\xb7\xce\xb1\xd7\xb7\xa5\xc0\xbb\x20"
    "\xc1\xd8\xba\xf1\xc1\xdf\xc0\xd4\xb4\xcf\xb4\xd9\x2e\x2e\x2e\x28"
    "\x53\x65\x74\x75\x70\x20\x33\x2e\x30\x29";
static_assert(sizeof(kSplashText) == kSplashTextLength + 1,
              "the splash text is 42 bytes in CP949");

namespace {

char ownText[kSplashTextMost + 2];
int ownLength = 0;  // 0: the built-in line

}  // namespace

const char* SplashText() { return ownLength ? ownText : kSplashText; }

int SplashTextLength() { return ownLength ? ownLength : kSplashTextLength; }

void ReadSplashText(const char* launcherDirectory) {
  ownLength = 0;
  char path[kLauncherPathRoom];
  if (!FormatSourcePath(path, sizeof path, launcherDirectory, "setup.ini"))
    return;
  DWORD got = GetPrivateProfileStringA("Setup", "Splash", "", ownText,
                                       sizeof ownText, path);
  // A value that filled the buffer may have been cut.
  if (got > 0 && got <= static_cast<DWORD>(kSplashTextMost))
    ownLength = static_cast<int>(got);
}
