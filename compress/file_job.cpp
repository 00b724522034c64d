#include "compress/file_job.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "diskloom_version.h"

namespace fs = std::filesystem;

namespace {

struct StreamState {
  FILE* file;
  int error;  // errno of the first failure
};

int ReadFromFile(void* context, uint8_t* buffer, uint32_t room, uint32_t* got) {
  StreamState* s = static_cast<StreamState*>(context);
  size_t n = fread(buffer, 1, room, s->file);
  *got = static_cast<uint32_t>(n);
  if (n < room && ferror(s->file)) {
    s->error = errno;
    return 0;
  }
  return 1;
}

int WriteToFile(void* context, const uint8_t* data, uint32_t size) {
  StreamState* s = static_cast<StreamState*>(context);
  if (fwrite(data, 1, size, s->file) == size) return 1;
  s->error = errno;
  return 0;
}

void Fail(const char* program, const char* path, const std::string& cause) {
  fprintf(stderr, "%s: %s: %s\n", program, path, cause.c_str());
}

std::string ErrnoText(int error, const char* fallback) {
  return error != 0 ? std::string(fallback) + ": " + strerror(error)
                    : std::string(fallback);
}

// A new, empty file beside target whose name no other file has.
FILE* CreateTemporaryBeside(const char* target, std::string* name, int* error) {
  fs::path t(target);
  fs::path directory = t.parent_path();
  std::string stem = "." + t.filename().string() + ".";
  std::random_device device;
  std::mt19937_64 random(
      device() ^
      static_cast<uint64_t>(
          std::chrono::steady_clock::now().time_since_epoch().count()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[32];
    snprintf(suffix, sizeof suffix, "%08x.tmp",
             static_cast<unsigned>(random() & 0xFFFFFFFFu));
    *name = (directory / (stem + suffix)).string();
    std::error_code ec;
    if (fs::exists(*name, ec)) continue;
    // "x": never open a file that someone else made in the meantime.
    FILE* f = fopen(name->c_str(), "wbx");
    if (f != nullptr) return f;
    *error = errno;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

uint8_t LastNameChar(const char* path) {
  size_t n = strlen(path);
  if (n == 0) return 0;
  unsigned char c = static_cast<unsigned char>(path[n - 1]);
  // Only a plain printable character says something to a reader.
  return c > 0x20 && c < 0x7F && c != '/' && c != '\\' ? c : 0;
}

}  // namespace

int RunFileJob(const char* program, int argc, char** argv, uint64_t sizeLimit,
               FileConversion convert) {
  if (argc == 2 && strcmp(argv[1], "--version") == 0) {
    printf("%s (%s) %s\n", program, DISKLOOM_PRODUCT_NAME, DISKLOOM_VERSION);
    return 0;
  }
  if (argc != 3) {
    fprintf(stderr, "%s (%s) %s\nusage: %s SOURCE TARGET\n       %s --version\n",
            program, DISKLOOM_PRODUCT_NAME, DISKLOOM_VERSION, program, program);
    return 2;
  }
  FileJob job = {program, argv[1], argv[2], 0, 0};
  std::error_code ec;
  fs::file_status status = fs::status(job.sourcePath, ec);
  if (!fs::exists(status)) {
    Fail(program, job.sourcePath, "no such file");
    return 1;
  }
  if (fs::is_directory(status)) {
    Fail(program, job.sourcePath, "is a directory");
    return 1;
  }
  if (!fs::is_regular_file(status)) {
    Fail(program, job.sourcePath, "not a regular file");
    return 1;
  }
  job.sourceSize = fs::file_size(job.sourcePath, ec);
  if (ec) {
    Fail(program, job.sourcePath, "cannot read its size: " + ec.message());
    return 1;
  }
  if (sizeLimit != 0 && job.sourceSize >= sizeLimit) {
    Fail(program, job.sourcePath,
         "4 GiB or larger; the format records lengths below 4 GiB only");
    return 1;
  }
  if (fs::exists(job.targetPath, ec) &&
      fs::equivalent(job.sourcePath, job.targetPath, ec)) {
    Fail(program, job.targetPath, "is the source file itself");
    return 1;
  }
  job.sourceNameChar = LastNameChar(job.sourcePath);

  StreamState in = {fopen(job.sourcePath, "rb"), 0};
  if (in.file == nullptr) {
    Fail(program, job.sourcePath, ErrnoText(errno, "cannot open"));
    return 1;
  }
  std::string temporary;
  int createError = 0;
  StreamState out = {
      CreateTemporaryBeside(job.targetPath, &temporary, &createError), 0};
  if (out.file == nullptr) {
    fclose(in.file);
    Fail(program, job.targetPath,
         ErrnoText(createError, "cannot create a file in its directory"));
    return 1;
  }

  SzddSource source = {&in, ReadFromFile};
  SzddSink sink = {&out, WriteToFile};
  SzddStatus result = convert(job, source, sink);
  fclose(in.file);
  bool closed = fclose(out.file) == 0;
  if (!closed && out.error == 0) out.error = errno;

  std::string cause;
  const char* blamed = job.targetPath;
  if (result == SzddStatus::kReadError) {
    blamed = job.sourcePath;
    cause = ErrnoText(in.error, "read error");
  } else if (result == SzddStatus::kWriteError || !closed) {
    cause = ErrnoText(out.error, "write error");
  } else if (result != SzddStatus::kOk) {
    blamed = result == SzddStatus::kNoMemory ? job.targetPath : job.sourcePath;
    cause = DescribeSzddStatus(result);
  } else {
    fs::rename(temporary, job.targetPath, ec);
    if (ec) cause = "cannot put the file in place: " + ec.message();
  }
  if (!cause.empty()) {
    fs::remove(temporary, ec);
    Fail(program, blamed, cause);
    return 1;
  }
  return 0;
}
