// Whole files read and written by the launcher's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// The file's bytes; empty, with *exists false, when it cannot be opened.
inline std::string ReadAll(const std::string& path, bool* exists = nullptr) {
  std::string data;
  FILE* f = fopen(path.c_str(), "rb");
  if (exists) *exists = f != nullptr;
  if (!f) return data;
  int c;
  while ((c = fgetc(f)) != EOF) data.push_back(static_cast<char>(c));
  fclose(f);
  return data;
}

inline void WriteAll(const std::string& path, const std::string& data) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  fwrite(data.data(), 1, data.size(), f);
  fclose(f);
}
