/*
 * Turns setup.ini's pages, types and components, together with the command line's choices, into
 * the list of files to install. LoadChoicesAndPages runs first: it loads the texts, settles type
 * and components, and points setup->manifest at the chosen files. ChooseComponents can then select
 * again from allFiles, which keeps the full list. SilentMayInstall reads the state these leave
 * behind, where type -1 means that setup.ini has no types.
 */
#include "engine/engine_choices.h"

#include <windows.h>

#include "installer/info_text.h"
#include "installer/install_choices.h"
#include "installer/install_text.h"
#include "installer/setup_manifest_reader.h"

namespace {

// A section of setup.ini in the system's list form; 0 when it is longer
// than the buffer (the system then cuts it).
const DWORD kSectionRoom = 16384;

// When the section does not fit, the system returns the buffer size less 2: 16382 + 2 is not below
// 16384, so the result is 0. A missing section reads as an empty list and counts as success.
int ReadSection(const char* iniPath, const char* section, char* list) {
  DWORD got = GetPrivateProfileSectionA(section, list, kSectionRoom, iniPath);
  return got + 2 < kSectionRoom;
}

// Loads the page text of key (its value `name`) from disk 1; 1 with *text
// null when no file is named.
int LoadPageText(const EngineSetup& setup, const char* key, const char* name,
                 char** text, char* message, unsigned room) {
  *text = nullptr;
  if (!name[0]) return 1;
  for (const char* p = name; *p; ++p) {
    // The colon is refused as well as the separators, since "C:x" names a drive without any
    // backslash.
    if (*p == '\\' || *p == '/' || *p == ':') {
      FormatText(message, room,
                 "setup.ini: %s=%s must name a file on disk 1, without a "
                 "folder",
                 key, name);
      return 0;
    }
  }
  char path[kPathRoom];
  if (!CopyText(path, sizeof path, setup.disk1Folder) ||
      !AppendPathPart(path, sizeof path, name)) {
    FormatText(message, room, "setup.ini: the path of %s=%s is too long", key,
               name);
    return 0;
  }
  DWORD attributes = GetFileAttributesA(path);
  // 0xFFFFFFFF is the call's failure value. A name such as ".." passes the scan above and is
  // stopped here as a folder.
  if (attributes == 0xFFFFFFFF || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    FormatText(message, room, "setup.ini names %s=%s, but disk 1 has no %s",
               key, name, path);
    return 0;
  }
  return LoadInfoText(path, text, message, room);
}

}  // namespace

// Writes into *chosenFiles, so LoadChoicesAndPages must have created that array, which it does
// only when setup.ini has types. The type and components are stored even when the selection fails.
int ChooseComponents(EngineSetup* setup, int type, uint32_t components) {
  setup->type = type;
  setup->components = components;
  return SelectChosenFiles(*setup->allFiles, setup->choices, components,
                           *setup->chosenFiles);
}

int LoadChoicesAndPages(EngineSetup* setup, char* message, unsigned room) {
  if (!LoadPageText(*setup, "License", setup->license, &setup->licenseText,
                    message, room) ||
      !LoadPageText(*setup, "InfoBefore", setup->infoBefore,
                    &setup->infoBeforeText, message, room) ||
      !LoadPageText(*setup, "InfoAfter", setup->infoAfter,
                    &setup->infoAfterText, message, room)) {
    return 0;
  }
  // Saved before manifest is pointed at the chosen files below; otherwise the full list would be
  // lost to later selections.
  setup->allFiles = setup->manifest;
  setup->type = -1;
  // One block holds both lists: [Types] in the first 16384 bytes, [Components] in the second.
  char* types = static_cast<char*>(HeapAllocate(2 * kSectionRoom));
  if (!types) {
    CopyText(message, room, "not enough memory to read setup.ini");
    return 0;
  }
  char* components = types + kSectionRoom;
  int read = ReadSection(setup->iniPath, "Types", types) &&
             ReadSection(setup->iniPath, "Components", components);
  int good = read && ReadInstallChoices(types, components, &setup->choices,
                                        message, room);
  // Released before either result is tested, so no return below has to free it.
  HeapRelease(types);
  if (!read) {
    CopyText(message, room, "setup.ini: [Types] or [Components] is too long");
    return 0;
  }
  if (!good) return 0;
  const InstallChoices& choices = setup->choices;
  // Without types the manifest stays the full list and type stays -1. A choice given on the
  // command line is then an error, not silently ignored.
  if (choices.typeCount == 0) {
    if (setup->typeName[0] || setup->componentList[0]) {
      CopyText(message, room,
               "/TYPE= and /COMPONENTS= need a setup.ini with [Types]");
      return 0;
    }
    return 1;
  }
  // Type 0, the first in setup.ini, stands when /TYPE= is not given.
  int type = 0;
  if (setup->typeName[0]) {
    type = FindInstallType(choices, setup->typeName);
    if (type < 0) {
      FormatText(message, room, "/TYPE=: no type is named \"%s\"",
                 setup->typeName);
      return 0;
    }
  }
  uint32_t set = ComponentsOfType(choices, type);
  if (setup->componentList[0]) {
    if (!ParseComponentList(choices, setup->componentList, &set, message, room))
      return 0;
    // The components given make it the custom type's install.
    if (!setup->typeName[0]) {
      // With several custom types the last one wins; with none, type stays 0 while the components
      // still come from the list. A type named by /TYPE= is kept.
      for (int t = 0; t < choices.typeCount; ++t) {
        if (choices.types[t].custom) type = t;
      }
    }
  }
  setup->chosenFiles = new RecordArray(sizeof(ManifestEntry));
  if (!setup->chosenFiles || !ChooseComponents(setup, type, set)) {
    CopyText(message, room, "not enough memory for the chosen files");
    return 0;
  }
  // A later ChooseComponents refills the same array, so manifest follows the new choice without
  // being set again.
  setup->manifest = setup->chosenFiles;
  return 1;
}

int SilentMayInstall(const EngineSetup& setup, InstallLog& log) {
  if (setup.licenseText && !setup.accept) {
    char line[kPathRoom + 120];
    FormatText(line, sizeof line,
               "the product has a licence (%s): a silent install needs "
               "/ACCEPT to accept it",
               setup.license);
    log.WriteLine(line);
    return 0;
  }
  if (setup.languageFile[0]) {
    char line[64];
    FormatText(line, sizeof line, "messages from %s", setup.languageFile);
    log.WriteLine(line);
  }
  // Must come before the type's name is looked up, since -1 is no index into types.
  if (setup.type < 0) return 1;
  char line[kPathRoom + 400];
  FormatText(line, sizeof line,
             "type %s:", setup.choices.types[setup.type].name);
  int none = 1;
  for (int c = 0; c < setup.choices.componentCount; ++c) {
    // Bit c stands for component c: a value of 5 logs components 0 and 2.
    if (!(setup.components & (1u << c))) continue;
    AppendText(line, sizeof line, " ");
    AppendText(line, sizeof line, setup.choices.components[c].name);
    none = 0;
  }
  if (none) AppendText(line, sizeof line, " no components");
  log.WriteLine(line);
  return 1;
}
