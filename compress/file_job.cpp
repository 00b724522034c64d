/*
 * Runs one conversion of a source file into a target file for a command-line program and returns
 * its exit status. RunFileJob checks the arguments and both paths, then hands the caller's
 * conversion a reader and a writer, each working on its own StreamState. The output goes to a
 * temporary file that takes the target's name only after the conversion and the closing have
 * succeeded, so a failure before that leaves an earlier target untouched.
 */
#include "compress/file_job.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "diskloom_version.h"
#include "platform/directories.h"
#include "platform/file_io.h"

namespace {

// Paths of the host's own length: the programs take any path the host does.
constexpr uint32_t kTemporaryRoom = 4096;

// The context behind the read and write callbacks. They can only return 1 or 0, so the system's
// code waits here until RunFileJob words the message.
struct StreamState {
  FileHandle file;
  int error;  // the system's code of the first failure
};

int ReadFromStream(void* context, uint8_t* buffer, uint32_t room,
                   uint32_t* got) {
  StreamState* s = static_cast<StreamState*>(context);
  if (ReadFromFile(s->file, buffer, room, got)) return 1;
  // Fetched at once, before another file call can replace it.
  s->error = LastFileError();
  return 0;
}

int WriteToStream(void* context, const uint8_t* data, uint32_t size) {
  StreamState* s = static_cast<StreamState*>(context);
  if (WriteToFile(s->file, data, size)) return 1;
  s->error = LastFileError();
  return 0;
}

void Fail(const char* program, const char* path, const std::string& cause) {
  fprintf(stderr, "%s: %s: %s\n", program, path, cause.c_str());
}

// Code 0 means the system gave no reason, and the fallback stands alone; otherwise the system's
// text follows it after a colon.
std::string ErrorText(int error, const char* fallback) {
  if (error == 0) return fallback;
  char text[256];
  DescribeFileError(error, text, sizeof text);
  return std::string(fallback) + ": " + text;
}

// For "README.TXT" this gives 'T'; 0 stands for no usable character.
uint8_t LastNameChar(const char* path) {
  size_t n = strlen(path);
  if (n == 0) return 0;
  unsigned char c = static_cast<unsigned char>(path[n - 1]);
  // Only a plain printable character says something to a reader.
  return c > 0x20 && c < 0x7F && c != '/' && c != '\\' ? c : 0;
}

}  // namespace

void PrintVersionLine(FILE* out, const char* program) {
  fprintf(out, "%s (%s) %s\n", program, DISKLOOM_PRODUCT_NAME,
          DISKLOOM_VERSION);
}

// Returns 0 when the target is written, 1 on a failure and 2 on wrong usage. The checks on both
// paths come before anything is created.
int RunFileJob(const char* program, int argc, char** argv, uint64_t sizeLimit,
               FileConversion convert) {
  if (argc == 2 && strcmp(argv[1], "--version") == 0) {
    PrintVersionLine(stdout, program);
    return 0;
  }
  if (argc != 3) {
    PrintVersionLine(stderr, program);
    fprintf(stderr, "usage: %s SOURCE TARGET\n       %s --version\n", program,
            program);
    return 2;
  }
  FileJob job = {program, argv[1], argv[2], 0, 0};
  PathFacts facts;
  if (!ReadPathFacts(job.sourcePath, &facts)) {
    Fail(program, job.sourcePath, ErrorText(LastFileError(), "cannot open"));
    return 1;
  }
  if (facts.kind == PathKind::kMissing) {
    Fail(program, job.sourcePath, "no such file");
    return 1;
  }
  if (facts.kind == PathKind::kDirectory) {
    Fail(program, job.sourcePath, "is a directory");
    return 1;
  }
  if (facts.kind != PathKind::kFile) {
    Fail(program, job.sourcePath, "not a regular file");
    return 1;
  }
  job.sourceSize = facts.size;
  // A limit of 0 means none. With compress's limit of 2^32, a source of 4294967295 bytes passes
  // and one byte more is refused, which keeps its cast to 32 bits exact.
  if (sizeLimit != 0 && job.sourceSize >= sizeLimit) {
    Fail(program, job.sourcePath,
         "4 GiB or larger; the format records lengths below 4 GiB only");
    return 1;
  }
  // A device or a pipe as the target is left as it is: writing through one
  // could wait for ever, and replacing it would take it from its owner.
  PathFacts target;
  // A target whose facts can't be read is no error yet; creating the file beside it decides.
  if (ReadPathFacts(job.targetPath, &target) &&
      target.kind == PathKind::kOther) {
    Fail(program, job.targetPath,
         "not a regular file (a device or a pipe); it is left as it is");
    return 1;
  }
  if (IsSameFile(job.sourcePath, job.targetPath)) {
    Fail(program, job.targetPath, "is the source file itself");
    return 1;
  }
  job.sourceNameChar = LastNameChar(job.sourcePath);

  StreamState in = {OpenFileForReading(job.sourcePath), 0};
  if (in.file == kNoFile) {
    Fail(program, job.sourcePath, ErrorText(LastFileError(), "cannot open"));
    return 1;
  }
  char temporary[kTemporaryRoom];
  StreamState out = {
      CreateFileBeside(job.targetPath, temporary, sizeof temporary), 0};
  if (out.file == kNoFile) {
    // Saved first, because closing the source could change the system's last error.
    int error = LastFileError();
    CloseFile(in.file);
    Fail(program, job.targetPath,
         ErrorText(error, "cannot create a file in its directory"));
    return 1;
  }

  SzddSource source = {&in, ReadFromStream};
  SzddSink sink = {&out, WriteToStream};
  SzddStatus result = convert(job, source, sink);
  CloseFile(in.file);
  // Closing can be the first call to report a failed write, so its result counts even after a
  // successful conversion. An error already noted by the writer is kept, as it came first.
  bool closed = CloseFile(out.file) != 0;
  if (!closed && out.error == 0) out.error = LastFileError();

  std::string cause;
  // Messages name the target unless the branches below find the source at fault; running out of
  // memory stays with the target.
  const char* blamed = job.targetPath;
  if (result == SzddStatus::kReadError) {
    blamed = job.sourcePath;
    cause = ErrorText(in.error, "read error");
  } else if (result == SzddStatus::kWriteError || !closed) {
    cause = ErrorText(out.error, "write error");
  } else if (result != SzddStatus::kOk) {
    blamed = result == SzddStatus::kNoMemory ? job.targetPath : job.sourcePath;
    cause = DescribeSzddStatus(result);
  } else if (!MoveFileIntoPlace(temporary, job.targetPath)) {
    cause = ErrorText(LastFileError(), "cannot put the file in place");
  }
  // The text doubles as the failure flag, so every failing branch above has to set one. Both files
  // are closed by now, and the temporary one is removed before the message.
  if (!cause.empty()) {
    DeleteOneFile(temporary);
    Fail(program, blamed, cause);
    return 1;
  }
  return 0;
}
