#include "builder/outside_command.h"

#include <cstdio>
#include <cstring>

#include "builder/build_context.h"
#include "platform/directories.h"
#include "platform/directory_search.h"
#include "platform/file_copy.h"
#include "platform/file_io.h"
#include "platform/name_lookup.h"
#include "platform/path_room.h"
#include "platform/programs.h"

// Characters that cmd.exe or a POSIX shell would read as more than a
// character of a name. The native path separator is left out: it is plain
// text to the host's own command processor.
static int NeedsQuotes(const char* argument) {
  static const char kSpecial[] = " \t\"&|<>^()%!;,=$'`*?[]{}~#\\";
  if (*argument == '\0') return 1;
  for (const unsigned char* c =
           reinterpret_cast<const unsigned char*>(argument);
       *c; ++c) {
    if (*c < 0x20 || *c == 0x7F) return 1;
    if (*c == static_cast<unsigned char>(kPathSeparator)) continue;
    if (strchr(kSpecial, *c) != nullptr) return 1;
  }
  return 0;
}

// Quoting after the C runtime's rules for splitting a command line: inside
// the quotes, a quote is written \" and the backslashes before a quote, or
// before the closing quote, are doubled.
int AppendCommandArgument(char* line, uint32_t room, const char* argument) {
  size_t length = strlen(line);
  auto put = [&](char c) {
    if (length + 1 >= room) return 0;
    line[length++] = c;
    line[length] = '\0';
    return 1;
  };
  if (!put(' ')) return 0;
  if (!NeedsQuotes(argument)) {
    for (const char* c = argument; *c; ++c)
      if (!put(*c)) return 0;
    return 1;
  }
  if (!put('"')) return 0;
  for (const char* c = argument;; ++c) {
    size_t backslashes = 0;
    while (*c == '\\') {
      ++backslashes;
      ++c;
    }
    if (*c == '\0' || *c == '"') {
      size_t count = backslashes * 2 + (*c == '"' ? 1 : 0);
      for (size_t i = 0; i < count; ++i)
        if (!put('\\')) return 0;
      if (*c == '\0') break;
      if (!put('"')) return 0;
    } else {
      for (size_t i = 0; i < backslashes; ++i)
        if (!put('\\')) return 0;
      if (!put(*c)) return 0;
    }
  }
  return put('"');
}

static int FormCommandLine(char* line, uint32_t room, const char* word,
                           const char* first, const char* second) {
  snprintf(line, room, "%s", word);
  if (strlen(word) < room && AppendCommandArgument(line, room, first) &&
      AppendCommandArgument(line, room, second))
    return 1;
  // Show what the line was for: the two paths, unquoted.
  ReportError("The command line is longer than %u characters: %s %s %s",
              static_cast<unsigned>(room - 1), word, first, second);
  return 0;
}

// The path as the file system spells it, so that an outside program using
// plain file calls finds "TEMP" made as "temp"; the path as given when it
// cannot be resolved.
static void Resolve(const char* path, char* resolved) {
  if (!ResolvePath(path, resolved, kPathRoom))
    snprintf(resolved, kPathRoom, "%s", path);
}

// compress is taken from beside diskloom, where the packager puts the kit,
// then from the search path; never from the directory being walked, which
// may ship a program of that name.
int FindCompressor(char* program) {
  char name[32];
  snprintf(name, sizeof name, "compress%s", kProgramSuffix);
  char beside[kPathRoom];
  int length = snprintf(beside, sizeof beside, "%s%c%s", baseDirectory,
                        kPathSeparator, name);
  if (length > 0 && static_cast<uint32_t>(length) < sizeof beside &&
      PathExists(beside)) {
    Resolve(beside, program);
    return 1;
  }
  return FindProgramOnSearchPath("compress", program, kPathRoom);
}

int EchoCompressor(const char* source, const char* target, uint32_t room) {
  char line[kPathRoom];
  if (room > sizeof line) room = sizeof line;
  if (!FormCommandLine(line, room, "compress", source, target)) return 0;
  PrintText("\nCommand:");
  PrintText(line);
  // The compressor writes to the same console; what we printed comes first.
  fflush(stdout);
  return 1;
}

int JudgeCompressor(const char* source, const char* target, uint32_t status,
                    int signal) {
  if (status == 0 && signal == 0) return 1;
  // Whatever a failed compressor left is no compressed file.
  DeleteOneFile(target);
  if (signal != 0)
    ReportError("compress failed for %s (ended by signal %d)", source, signal);
  else
    ReportError("compress failed for %s (exit status %lu)", source,
                static_cast<unsigned long>(status));
  return 0;
}

int RunCompressor(const char* source, const char* target, uint32_t room) {
  return EchoCompressor(source, target, room) &&
         RunEchoedCompressor(source, target);
}

int RunEchoedCompressor(const char* source, const char* target) {
  char program[kPathRoom];
  if (!FindCompressor(program)) return 1;
  char resolvedTarget[kPathRoom];
  Resolve(target, resolvedTarget);
  // The source is a name in the working directory or a full path; it is
  // handed over unchanged unless it is a full path to respell.
  char resolvedSource[kPathRoom];
  if (strchr(source, kPathSeparator) != nullptr)
    Resolve(source, resolvedSource);
  else
    snprintf(resolvedSource, sizeof resolvedSource, "%s", source);
  const char* argv[] = {program, resolvedSource, resolvedTarget, nullptr};
  uint32_t status = 0;
  int signal = 0;
  // A compressor that could not be started leaves no output, and the caller
  // reports that.
  if (!RunProgram(argv, nullptr, nullptr, nullptr, &status, &signal)) return 1;
  return JudgeCompressor(source, target, status, signal);
}

// Copies source to target whole: written beside the target and moved into
// place only when complete, so that a failed copy leaves nothing under the
// target's name. 0 with the cause in cause (room bytes) on failure.
static int CopyWhole(const char* source, const char* target, char* cause,
                     uint32_t room) {
  PathFacts facts;
  if (ReadPathFacts(source, &facts) && facts.kind != PathKind::kFile) {
    snprintf(cause, room, "%s",
             facts.kind == PathKind::kMissing ? "it does not exist"
                                              : "it is not a plain file");
    return 0;
  }
  FileHandle from = OpenFileForReading(source);
  if (from == kNoFile) {
    DescribeFileError(LastFileError(), cause, room);
    return 0;
  }
  char temporary[kPathRoom + 32];
  FileHandle to = CreateFileBeside(target, temporary, sizeof temporary);
  if (to == kNoFile) {
    DescribeFileError(LastFileError(), cause, room);
    CloseFile(from);
    return 0;
  }
  static char chunk[65536];
  uint64_t copied = 0;
  int error = 0;
  for (;;) {
    uint32_t got = 0;
    if (!ReadFromFile(from, chunk, sizeof chunk, &got)) {
      error = LastFileError();
      break;
    }
    if (got == 0) break;
    if (!WriteToFile(to, chunk, got)) {
      error = LastFileError();
      break;
    }
    copied += got;
  }
  CloseFile(from);
  if (!CloseFile(to) && error == 0) error = LastFileError();
  if (error == 0 && !MoveFileIntoPlace(temporary, target))
    error = LastFileError();
  if (error != 0) {
    DescribeFileError(error, cause, room);
    DeleteOneFile(temporary);
    return 0;
  }
  // A source that changed while it was read: the copy is not the file.
  if (ReadPathFacts(source, &facts) && facts.size != copied) {
    snprintf(cause, room, "%llu of %llu bytes arrived",
             static_cast<unsigned long long>(copied),
             static_cast<unsigned long long>(facts.size));
    DeleteOneFile(target);
    return 0;
  }
  return 1;
}

int RunCopy(const char* source, const char* directory, uint32_t room) {
  char line[kPathRoom];
  if (room > sizeof line) room = sizeof line;
  if (!FormCommandLine(line, room, kCopyCommandWord, source, directory))
    return 0;
  PrintText(line);
  fflush(stdout);
  const char* name = strrchr(source, kPathSeparator);
  name = name ? name + 1 : source;
  char target[kPathRoom];
  if (!JoinPath(target, sizeof target, "copy's target path", {directory, name}))
    return 0;
  char cause[200];
  if (CopyWhole(source, target, cause, sizeof cause)) return 1;
  ReportError("Can't copy %s to %s: %s", source, directory, cause);
  return 0;
}

int JudgeCompressedFile(const char* source, const char* compressed) {
  // A link is looked at itself: through it a disk would carry a link, or
  // whatever it points to, rather than what compress wrote.
  FoundEntry found;
  SearchHandle search = FindFirstEntry(compressed, &found);
  int link = 0;
  if (search != kNoSearch) {
    link = (found.attributes & kFoundLink) != 0;
    CloseSearch(search);
  }
  PathFacts facts;
  if (!link && ReadPathFacts(compressed, &facts) &&
      facts.kind == PathKind::kFile)
    return 1;
  ReportError("compress failed for %s (it left %s as %s, not a file)", source,
              compressed, link ? "a link" : "a device or a folder");
  // Only a link goes (what it points to stays): a failed build leaves no
  // staging file behind.
  if (link) DeleteLink(compressed);
  return 0;
}
