#include "engine/setup_loader.h"

#include <windows.h>

#include "engine/engine_choices.h"
#include "engine/engine_command_line.h"
#include "engine/message_loader.h"
#include "installer/install_text.h"
#include "installer/path_safety.h"
#include "installer/setup_manifest_reader.h"
#include "support/directory_path.h"

namespace {

const char kDefaultLogFolder[] = "c:\\_install";
const char kDefaultLog[] = "c:\\_install\\install.log";
const char kDefaultTitle[] = "Setup";

int FileExists(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// path = folder\name; 0 when it does not fit.
int JoinPath(char* path, unsigned room, const char* folder, const char* name) {
  return CopyText(path, room, folder) && AppendPathPart(path, room, name);
}

// The engine's companion file `name`: beside the engine, where the launcher
// put it, else in disk 1's folder. 0 and a message when in neither.
int FindCompanion(const char* ownFolder, const char* disk1Folder,
                  const char* name, char* path, unsigned room, char* message,
                  unsigned messageRoom) {
  if (JoinPath(path, room, ownFolder, name) && FileExists(path)) return 1;
  if (JoinPath(path, room, disk1Folder, name) && FileExists(path)) return 1;
  FormatText(message, messageRoom,
             "%s is missing: it is neither in %s nor in %s", name, ownFolder,
             disk1Folder);
  return 0;
}

// One [Setup] key; 0 when the value does not fit in room bytes.
int ReadKey(const char* path, const char* key, const char* fallback,
            char* value, unsigned room) {
  // Read with a byte to spare: a value that fills the larger buffer may have
  // been cut, one of room - 1 characters fits exactly.
  char read[kPathRoom + 2];
  if (room + 1 > sizeof read) return 0;
  DWORD got =
      GetPrivateProfileStringA("Setup", key, fallback, read, room + 1, path);
  return got < room && CopyText(value, room, read);
}

}  // namespace

int ReadSetupIni(const char* path, EngineSetup* setup, char* message,
                 unsigned room) {
  // GetPrivateProfileString cannot tell an unreadable file from an empty
  // one, so open it first.
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    FormatText(message, room, "cannot read %s", path);
    return 0;
  }
  CloseHandle(file);
  struct Key {
    const char* name;
    const char* fallback;
    char* value;
    unsigned room;
  } keys[] = {
      {"Title", kDefaultTitle, setup->title, sizeof setup->title},
      {"Target", "", setup->defaultTarget, sizeof setup->defaultTarget},
      {"Group", "", setup->group, sizeof setup->group},
      {"Program", "", setup->program, sizeof setup->program},
      {"Readme", "", setup->readme, sizeof setup->readme},
      {"License", "", setup->license, sizeof setup->license},
      {"InfoBefore", "", setup->infoBefore, sizeof setup->infoBefore},
      {"InfoAfter", "", setup->infoAfter, sizeof setup->infoAfter},
  };
  for (const Key& key : keys) {
    if (!ReadKey(path, key.name, key.fallback, key.value, key.room)) {
      FormatText(message, room, "%s: the value of %s= is too long", path,
                 key.name);
      return 0;
    }
  }
  if (!setup->title[0])
    CopyText(setup->title, sizeof setup->title, kDefaultTitle);
  // The group is a folder below the Start menu's: it must stay there.
  if (setup->group[0] && !IsSafeRelativePath(setup->group)) {
    FormatText(message, room,
               "%s: Group= names an unsafe folder (no \"..\", \".\", device "
               "names, controls or separators at its ends): %s",
               path, setup->group);
    return 0;
  }
  return CopyText(setup->iniPath, sizeof setup->iniPath, path);
}

int LoadEngineSetup(const char* commandLine, EngineSetup* setup,
                    RecordArray& manifest, char* message, unsigned room) {
  FillBytes(setup, 0, sizeof *setup);
  CopyText(setup->title, sizeof setup->title, kDefaultTitle);
  CopyText(setup->logPath, sizeof setup->logPath, kDefaultLog);
  EngineOptions options;
  if (!ParseEngineArguments(SkipProgramName(commandLine), &options, message,
                            room)) {
    return 0;
  }
  CopyText(setup->disk1Folder, sizeof setup->disk1Folder, options.folder);
  CopyText(setup->commandTarget, sizeof setup->commandTarget, options.target);
  if (options.logPath[0]) {
    CopyText(setup->logPath, sizeof setup->logPath, options.logPath);
  } else {
    // The launcher has made it; an engine started some other way makes it
    // for its log and journal.
    MakeDirectoryPath(kDefaultLogFolder);
  }
  setup->silent = options.silent;
  setup->noIcons = options.noIcons;
  setup->accept = options.accept;
  CopyText(setup->typeName, sizeof setup->typeName, options.typeName);
  CopyText(setup->componentList, sizeof setup->componentList,
           options.componentList);
  CopyText(setup->language, sizeof setup->language, options.language);
  // The journal lives beside the log, where a silent install may write.
  unsigned folder = TextLength(setup->logPath);
  while (folder > 0 && setup->logPath[folder - 1] != '\\' &&
         setup->logPath[folder - 1] != ':') {
    --folder;
  }
  CopyText(setup->journalPath, sizeof setup->journalPath, setup->logPath);
  setup->journalPath[folder] = '\0';
  if (!AppendText(setup->journalPath, sizeof setup->journalPath,
                  "install.jnl")) {
    CopyText(message, room, "the /LOG= path is too long");
    return 0;
  }

  char ownFolder[kPathRoom];
  DWORD length = GetModuleFileNameA(nullptr, ownFolder, sizeof ownFolder);
  if (length == 0 || length >= sizeof ownFolder) {
    CopyText(message, room, "the engine cannot tell its own folder");
    return 0;
  }
  while (length > 0 && ownFolder[length - 1] != '\\') --length;
  ownFolder[length > 0 ? length - 1 : 0] = '\0';

  char path[kPathRoom];
  if (!FindCompanion(ownFolder, setup->disk1Folder, "setup.ini", path,
                     sizeof path, message, room) ||
      !ReadSetupIni(path, setup, message, room)) {
    return 0;
  }
  LoadMessages(setup->disk1Folder, setup->iniPath, setup->language,
               setup->languageFile, sizeof setup->languageFile);
  if (!FindCompanion(ownFolder, setup->disk1Folder, "setup.inf",
                     setup->manifestPath, sizeof setup->manifestPath, message,
                     room) ||
      !ReadSetupManifest(setup->manifestPath, manifest, message, room)) {
    return 0;
  }
  setup->manifest = &manifest;
  if (!LoadChoicesAndPages(setup, message, room)) return 0;

  UINT system =
      GetSystemDirectoryA(setup->systemFolder, sizeof setup->systemFolder);
  if (system == 0 || system >= sizeof setup->systemFolder) {
    CopyText(message, room, "the Windows system folder cannot be found");
    return 0;
  }
  // The high bit of GetVersion is clear on the NT family.
  setup->ntFamily = (GetVersion() & 0x80000000u) == 0;
  return 1;
}
