// The splash's one line: the packager's own from setup.ini beside the
// launcher ("[Setup]" key Splash=, ANSI text), else the built-in Korean one.
#pragma once

// The built-in line: "설치 프로그램을 준비중입니다...(Setup 3.0)" in code page
// 949.
extern const char kSplashText[];
constexpr int kSplashTextLength = 42;

// The longest line setup.ini may give.
constexpr int kSplashTextMost = 254;

// The line the splash shows, and its length in bytes.
const char* SplashText();
int SplashTextLength();

// Reads Splash= from the setup.ini in launcherDirectory. Without the key, with
// an empty value or one too long for the launcher (over kSplashTextMost
// bytes), the built-in line stays: the launcher never shows a cut line.
void ReadSplashText(const char* launcherDirectory);
