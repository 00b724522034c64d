#include <windows.h>

#include "platform/profile.h"

namespace {

int Same(const char* a, const char* b) {
  for (; *a && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}

// Writing NULLs flushes the 9x family's cache of the file to disk.
void Flush(const char* file) {
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file);
}

}  // namespace

int ReadProfileValue(const char* file, const char* section, const char* key,
                     char* value, int* exists) {
  // The call cannot tell a missing key from one with the default's text:
  // two defaults that no file holds tell it.
  char other[kProfileValueRoom];
  DWORD got = GetPrivateProfileStringA(section, key, "\x01missing", value,
                                       kProfileValueRoom, file);
  if (got + 1 >= kProfileValueRoom) return 0;
  GetPrivateProfileStringA(section, key, "\x02missing", other,
                           kProfileValueRoom, file);
  *exists = !(Same(value, "\x01missing") && Same(other, "\x02missing"));
  if (!*exists) value[0] = '\0';
  return 1;
}

int ProfileSectionHasKeys(const char* file, const char* section) {
  char keys[64];
  // A NULL key lists the section's keys.
  return GetPrivateProfileStringA(section, nullptr, "", keys, sizeof keys,
                                  file) != 0;
}

int WriteProfileValue(const char* file, const char* section, const char* key,
                      const char* value) {
  int done = WritePrivateProfileStringA(section, key, value, file) != 0;
  Flush(file);
  return done;
}

// Removing what is not there may be refused (NT's mapped sections): gone
// is gone.
int RemoveProfileKey(const char* file, const char* section, const char* key) {
  int done = WritePrivateProfileStringA(section, key, nullptr, file) != 0;
  Flush(file);
  char value[kProfileValueRoom];
  int exists = 1;
  return done ||
         (ReadProfileValue(file, section, key, value, &exists) && !exists);
}

int RemoveProfileSection(const char* file, const char* section) {
  int done = WritePrivateProfileStringA(section, nullptr, nullptr, file) != 0;
  Flush(file);
  return done || !ProfileSectionHasKeys(file, section);
}

int ProfileFileExists(const char* file) {
  DWORD attributes = GetFileAttributesA(file);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int DeleteProfileFile(const char* file) {
  return DeleteFileA(file) || !ProfileFileExists(file);
}

int ProfileFileHoldsKeys(const char* file) {
  HANDLE opened = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return 0;
  char buffer[4096];
  DWORD got = 0;
  int holds = 0, lineStart = 1;
  // Unreadable text counts as keys: the file then stays.
  while (!holds && ReadFile(opened, buffer, sizeof buffer, &got, nullptr) &&
         got) {
    for (DWORD i = 0; i < got && !holds; ++i) {
      char c = buffer[i];
      if (c == '\r' || c == '\n') {
        lineStart = 1;
      } else if (lineStart && c != ' ' && c != '\t') {
        holds = c != '[' && c != ';';
        lineStart = 0;
      }
    }
  }
  CloseHandle(opened);
  return holds;
}
