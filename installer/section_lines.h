// The line grammar every list section of setup.ini shares ([Registry] and
// the sections after it): fields separated by commas, blanks around a field
// dropped, a field in double quotes may hold commas (but no quote), a line
// starting with ";" is a comment, an empty line is nothing. Every field may
// hold placeholders, expanded once the install knows its folders:
//   {app}   the target folder          {sys}   the system folder
//   {win}   the Windows folder         {group} the Start-menu group folder
//   {src}   the folder of disk 1       {tmp}   a temporary folder
//   {{      a "{"
// A line may end with "; components: NAME[, NAME...]": it then belongs to
// those components (setup_sections.h decides whether it is done).
#pragma once

#include <cstdint>

#include "platform/path_room.h"

constexpr int kMaxSectionFields = 8;
constexpr uint32_t kSectionFieldRoom = kPathRoom;
constexpr uint32_t kSectionMessageRoom = kPathRoom + 120;

struct SectionFields {
  int count;
  char field[kMaxSectionFields][kSectionFieldRoom];
};

// Splits one line (without its line end) into fields. 1 when split; 0 and a
// message (without the line number) when a quote is not closed, text follows
// a closing quote, a field is too long, or there are too many fields.
int SplitSectionLine(const char* line, SectionFields* fields, char* message,
                     uint32_t room);

// The component suffix of a line: a ";" outside quotes followed by
// "components:" (any case, blanks allowed around the word). Cuts it off
// line, which keeps its fields, and returns the names after the ":"
// (within line); nullptr when the line has no suffix. A ";" in a quoted
// field is text, and so is one that "components:" does not follow.
char* CutComponentSuffix(char* line);

// 1 when every "{" of text starts a known placeholder or "{{"; else 0 and a
// message naming the field.
int CheckPlaceholders(const char* text, char* message, uint32_t room);

// 1 when text holds ".." as a component of a path (between "\" or "/").
int HasParentStep(const char* text);

// The folders the placeholders stand for, without a trailing backslash.
struct PlaceholderFolders {
  const char* app;
  const char* sys;
  const char* win;
  const char* group;
  const char* src;
  const char* tmp;
};

// text with its placeholders replaced, into out. 0 when it does not fit, or
// when a placeholder's folder is not known ("").
int ExpandPlaceholders(const char* text, const PlaceholderFolders& folders,
                       char* out, uint32_t room);
// The same, but {tmp} and "{{" kept as they are and each "{" of a folder
// doubled: text to expand again later, where only {tmp} is known.
int ExpandPlaceholdersButTmp(const char* text,
                             const PlaceholderFolders& folders, char* out,
                             uint32_t room);

// 1 when text holds the placeholder {tmp} (not "{{tmp}").
int HoldsTmpPlaceholder(const char* text);
