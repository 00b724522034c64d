#include "tests/builder/builder_fixture.h"

#include <algorithm>
#include <filesystem>

#include "platform/platform.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

void CopyProgram(const std::string& from, const std::string& to) {
  std::string content = ReadFileBytes(from);
  // Leaves only this function when the program cannot be read, so no empty program is written.
  ASSERT_FALSE(content.empty()) << "cannot read " << from;
  WriteFileBytes(to, content);
  // The copy is made from bytes alone and carries no permissions over; on POSIX it could not be
  // started without this.
  fs::permissions(fs::path(to), fs::perms::owner_all, fs::perm_options::add);
}

std::string Native(const std::string& relative) {
  std::string native = relative;
  for (char& c : native)
    if (c == '/') c = kPathSeparator;
  return native;
}

// Byte strings as paths, without any conversion of the bytes.
fs::path AsPath(const std::string& native) { return fs::path(native); }

}  // namespace

// Ends each line with a newline, the last one too: {"a", "b"} gives "a\nb\n", and an empty list
// gives an empty text.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

bool BuilderTest::IsPosixHost() { return kPathSeparator == '/'; }

void BuilderTest::SetUp() {
  // The directories must exist first, because canonical fails on a missing path.
  fs::create_directories(scratch_.Root() / "base");
  top_ = fs::canonical(scratch_.Root()).string();
  base_ = top_ + kPathSeparator + "base";
  // The base directory's name as the system reports the program's own path.
  char resolved[kPathRoom];
  // If the path cannot be resolved, base_ keeps the plain form built above.
  if (ResolvePath(base_.c_str(), resolved, sizeof resolved)) base_ = resolved;
  // Comes last, since the copies are placed through Path, which needs the final base_.
  SetUpPrograms();
}

void BuilderTest::SetUpPrograms() {
  CopyProgram(DISKLOOM_PROGRAM, Path(std::string("diskloom") + kProgramSuffix));
  CopyProgram(FAKE_COMPRESS_PROGRAM,
              Path(std::string("compress") + kProgramSuffix));
}

std::string BuilderTest::Path(const std::string& relative) const {
  // An empty name means the base directory itself, without a trailing separator.
  return relative.empty() ? base_ : base_ + kPathSeparator + Native(relative);
}

void BuilderTest::MakeDirectory(const std::string& relative) {
  fs::create_directories(AsPath(Path(relative)));
}

void BuilderTest::WriteFile(const std::string& relative,
                            const std::string& content) {
  // Missing parent directories are made on the way: for "setup/a/b.txt" that is "setup/a". A name
  // without '/' goes straight into the base directory.
  size_t cut = relative.rfind('/');
  if (cut != std::string::npos) MakeDirectory(relative.substr(0, cut));
  WriteFileBytes(Path(relative), content);
}

void BuilderTest::WriteFileOfSize(const std::string& relative, size_t size) {
  std::string content(size, '\0');
  for (size_t i = 0; i < size; ++i)
    content[i] = static_cast<char>('a' + i % 26);
  WriteFile(relative, content);
}

bool BuilderTest::Exists(const std::string& relative) const {
  std::error_code error;
  // Looks at the entry itself without following links, so a link whose target is missing still
  // exists.
  return fs::symlink_status(AsPath(Path(relative)), error).type() !=
         fs::file_type::not_found;
}

std::string BuilderTest::ReadFile(const std::string& relative) const {
  return ReadFileBytes(Path(relative));
}

void BuilderTest::MakeReadOnly(const std::string& relative) {
  ::MakeReadOnly(Path(relative));
}

void BuilderTest::Compressed(const std::string& name,
                             const std::string& action) {
  // Actions add up over calls, and a second call for the same name replaces its action. The table
  // file is rewritten whole each time, one line per name with a tab before the action.
  table_[name] = action;
  std::string table;
  for (const auto& entry : table_)
    table += entry.first + "\t" + entry.second + "\n";
  WriteFileBytes(Path("compress.table"), table);
}

BuildRun BuilderTest::Run(const std::vector<std::string>& arguments,
                          const std::string& input) {
  return RunProgramAs(Path(std::string("diskloom") + kProgramSuffix), arguments,
                      input);
}

BuildRun BuilderTest::RunProgramAs(const std::string& programPath,
                                   const std::vector<std::string>& arguments,
                                   const std::string& input) {
  // These three files lie beside the base directory, not in it, so they do not appear among the
  // entries a test lists there.
  std::string inputPath = top_ + kPathSeparator + "input";
  std::string outputPath = top_ + kPathSeparator + "output";
  std::string errorPath = top_ + kPathSeparator + "errors";
  WriteFileBytes(inputPath, input);

  // The array only borrows the characters of programPath and arguments, which outlive the call;
  // the null pointer marks its end.
  std::vector<const char*> argv{programPath.c_str()};
  for (const std::string& argument : arguments)
    argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  // Whatever the build does, the product it reads stays as it was.
  const std::vector<std::string> sources{"setup", "system", "ntsys32", "root",
                                         "BACK"};
  // Must be taken before the program starts. Directories that are absent are left out, so one that
  // the build creates would also count as a change.
  auto before = Snapshot(sources);
  BuildRun run;
  EXPECT_EQ(RunProgram(argv.data(), inputPath.c_str(), outputPath.c_str(),
                       errorPath.c_str(), &run.status),
            1)
      << "diskloom did not start";
  std::string output = ReadFileBytes(outputPath);
  // Windows writes the console text with CR LF; the texts compare with "\n".
  for (size_t i = 0; i < output.size(); ++i) {
    // Drops a carriage return only in front of a newline: "a\r\n" becomes "a\n", while a lone one
    // stays.
    if (output[i] == '\r' && i + 1 < output.size() && output[i + 1] == '\n')
      continue;
    run.output += output[i];
  }
  EXPECT_EQ(ReadFileBytes(errorPath), "") << "diskloom wrote to standard error";
  EXPECT_EQ(Snapshot(sources), before) << "the build changed its sources";
  return run;
}

std::vector<std::string> BuilderTest::CompressorLog() const {
  std::vector<std::string> lines;
  std::string log = ReadFile("compress.log");
  size_t start = 0;
  // Only lines closed by a newline are returned: "a\nb\nc" gives "a" and "b".
  for (size_t end; (end = log.find('\n', start)) != std::string::npos;
       start = end + 1)
    lines.push_back(log.substr(start, end - start));
  return lines;
}

// Maps each path to its kind, content and write protection, so that comparing two maps reveals
// added, removed and altered entries.
std::map<std::string, std::string> BuilderTest::Snapshot(
    const std::vector<std::string>& relatives) const {
  std::map<std::string, std::string> snapshot;
  for (const std::string& relative : relatives) {
    fs::path top = AsPath(Path(relative));
    std::error_code error;
    if (!fs::exists(fs::symlink_status(top, error))) continue;
    snapshot[relative] = "directory";
    for (auto it = fs::recursive_directory_iterator(top, error);
         !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
      std::string key = relative + "/" + fs::relative(it->path(), top).string();
      std::string value;
      // Links are tested first because is_directory follows them and would hide a link to a
      // directory.
      if (it->is_symlink()) {
        value = "link to " + fs::read_symlink(it->path()).string();
      } else if (it->is_directory()) {
        value = "directory";
      } else {
        value = "file " + ReadFileBytes(it->path().string());
      }
      // status follows links, so for a link this is the permission of its target.
      bool writable = (fs::status(it->path(), error).permissions() &
                       fs::perms::owner_write) != fs::perms::none;
      snapshot[key] = value + (writable ? "" : " (read-only)");
    }
  }
  return snapshot;
}

std::vector<std::string> BuilderTest::Entries(
    const std::string& relative) const {
  std::vector<std::string> names;
  std::error_code error;
  // Lists one level only. A directory that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry :
       fs::directory_iterator(AsPath(Path(relative)), error))
    names.push_back(entry.path().filename().string());
  // Directory order is unspecified; sorting lets tests compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

std::string BuilderTest::Banner() const {
  return "Make Install Disk & Make SETUP.INF file Utility 3.0";
}

std::string BuilderTest::DiskSize(uint32_t size) const {
  return "\nOne Disk Size = " + std::to_string(size) + "\n";
}

std::string BuilderTest::CopyHeading() const {
  return "\n\nCopying system file to [DISK1] directory...\n";
}

std::string BuilderTest::CopyLine(const std::string& setupFile) const {
  return std::string(kCopyCommandWord) + " " + Path("setup/" + setupFile) +
         " " + Path("disk1");
}

std::string BuilderTest::CompressLine(const std::string& source) const {
  return "\nCommand:compress " + source + " " + Staging();
}

// One number picks both picture and disk: for 2, BACK/BACK2.PCX goes to DISK2/BACK/BACK2.PCX.
std::string BuilderTest::PictureLine(int disk) const {
  std::string n = std::to_string(disk);
  return "\nCommand:compress " + Path("BACK/BACK" + n + ".PCX") + " " +
         Path("DISK" + n + "/BACK/BACK" + n + ".PCX");
}

std::string BuilderTest::DiskMade(int disk) const {
  return "\nDISK " + std::to_string(disk) + " maked...\n";
}

// The vector's length is the disk total and disks count from 1: {1000, 500} gives a total of 2,
// then "Disk1 Size = 1000" and "Disk2 Size = 500". No newline follows the last size.
std::string BuilderTest::Summary(const std::vector<uint32_t>& diskSizes) const {
  std::string text = "\n\nO.K total " + std::to_string(diskSizes.size()) +
                     " disk maked.\nO.K SETUP.INF file maked.";
  for (size_t i = 0; i < diskSizes.size(); ++i)
    text += "\nDisk" + std::to_string(i + 1) +
            " Size = " + std::to_string(diskSizes[i]);
  return text;
}

std::string BuilderTest::Usage() const {
  return "\n\nUsage:DISKLOOM [SIZE=1400]\nOption\n"
         "SIZE: One disk size 1200~100000  default:1400";
}

// Writes the two files that InstallLibraryCopies expects to see copied; names must change in both
// places together.
void BuilderTest::WriteInstallLibrary() {
  WriteFileOfSize("setup/LAUNCHER.EXE", 1000);
  WriteFileOfSize("setup/setup.ini", 300);
}

std::string BuilderTest::InstallLibraryCopies() const {
  // The order is part of the expected text, and CopyLine adds no newline, so the second command
  // follows directly on the first.
  return CopyHeading() + CopyLine("LAUNCHER.EXE") + CopyLine("setup.ini");
}
