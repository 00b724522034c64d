#include "installer/icon_change.h"

#include "installer/formatted_log_line.h"
#include "installer/install_io.h"
#include "installer/install_text.h"
#include "installer/path_text.h"
#include "installer/progman_item.h"
#include "platform/file_copy.h"
#include "platform/file_io.h"
#include "platform/progman_dde.h"
#include "platform/shortcuts.h"

namespace {

// One shortcut: its file's name in the group, the item's title for Program
// Manager, and what it starts.
struct Shortcut {
  char fileName[kPathRoom];
  const char* title;
  ShortcutFields fields;
};

// A shell without shortcut files: Program Manager's item; its command line
// is the program and its arguments.
int MakeItem(const char* group, const Shortcut& shortcut,
             InstallJournal& journal, InstallObserver& observer) {
  char command[2 * kPathRoom];
  if (!FormatText(command, sizeof command,
                  shortcut.fields.arguments[0] ? "%s %s" : "%s",
                  shortcut.fields.program, shortcut.fields.arguments)) {
    LogFormatted(observer, "the command line of %s is too long",
                 shortcut.title);
    return 0;
  }
  return MakeProgmanItem(group, shortcut.title, command, journal, observer,
                         shortcut.fields.iconFile, shortcut.fields.iconIndex);
}

// The earlier shortcut at link, copied into the new file that replaces it.
struct ShortcutCopy {
  const char* link;
  InstallObserver* observer;
};

int FillShortcutCopy(void* context, FileHandle file, const char* path) {
  ShortcutCopy* copy = static_cast<ShortcutCopy*>(context);
  if (!InstallClose(file) || !CopyOneFile(copy->link, path)) {
    LogFormatted(*copy->observer, "cannot copy %s", copy->link);
    return 0;
  }
  return 1;
}

// Saved in its place, for the shell (and Wine's menu builder) learns of a
// shortcut as it is saved and reads it there. A shortcut there before is
// first replaced by a copy of itself through the journal, which keeps the
// original to bring back on a roll-back. One that fails to save anew gets
// Program Manager's item instead.
int MakeShortcut(const char* folder, const char* group,
                 const Shortcut& shortcut, InstallJournal& journal,
                 InstallObserver& observer) {
  char link[kPathRoom];
  if (!CopyText(link, sizeof link, folder) ||
      !AppendPathPart(link, sizeof link, shortcut.fileName) ||
      !AppendText(link, sizeof link, ".lnk") ||
      TextLength(link) + 16 >= kPathRoom) {
    LogFormatted(observer, "the shortcut's path is too long: %s\\%s", group,
                 shortcut.fileName);
    return 0;
  }
  if (!journal.MakeFolders(folder, observer)) return 0;
  PathFacts facts;
  if (!ReadPathFacts(link, &facts)) {
    LogFormatted(observer, "cannot tell what is at %s", link);
    return 0;
  }
  if (facts.kind == PathKind::kMissing) {
    if (!journal.NoteShortcut(link, observer)) return 0;
    if (!SaveShortcut(link, shortcut.fields)) {
      InstallTidyDelete(link);
      LogFormatted(observer,
                   "cannot save the shortcut %s: asking Program Manager", link);
      return MakeItem(group, shortcut, journal, observer);
    }
  } else {
    ShortcutCopy copy = {link, &observer};
    if (!journal.PlaceNewFile(link, FillShortcutCopy, &copy, observer)) {
      return 0;
    }
    // Undone, the roll-back brings the earlier shortcut back.
    if (!SaveShortcut(link, shortcut.fields)) {
      LogFormatted(observer, "cannot save the shortcut %s", link);
      return 0;
    }
  }
  LogFormatted(observer, "made the shortcut %s", link);
  return 1;
}

// The one shortcut of Group= and Program=, named by the title (or the
// group), its program starting in the target.
int DefaultShortcut(const UninstallSetup& setup, const char* target,
                    char* program, Shortcut* shortcut) {
  const char* title = setup.title[0] ? setup.title : setup.group;
  // A title may hold what a file name cannot.
  CopyText(shortcut->fileName, sizeof shortcut->fileName, title);
  for (char* c = shortcut->fileName; *c; ++c) {
    for (const char* bad = "\\/:*?\"<>|"; *bad; ++bad) {
      if (*c == *bad) *c = '_';
    }
  }
  shortcut->title = title;
  shortcut->fields = {program, "", target, setup.title, "", 0};
  return CopyText(program, kPathRoom, target) &&
         AppendPathPart(program, kPathRoom, setup.startProgram);
}

}  // namespace

int PrepareIcons(const RecordArray& entries, const PlaceholderFolders& folders,
                 const UninstallSetup* setup, RecordArray& changes,
                 InstallObserver& observer) {
  if (!setup || setup->noIcons) return 1;
  IconEntry entry;
  IconChange change;
  for (uint32_t i = 0; i < entries.Count(); ++i) {
    entries.GetRecord(&entry, i);
    if (!setup->group[0]) {
      LogFormatted(observer,
                   "setup.ini line %d: an icon goes in the Start-menu folder "
                   "of Group=, and [Setup] names none",
                   entry.line);
      return 0;
    }
    change = entry;
    if (!ExpandPlaceholders(entry.target, folders, change.target,
                            sizeof change.target) ||
        !ExpandPlaceholders(entry.arguments, folders, change.arguments,
                            sizeof change.arguments) ||
        !ExpandPlaceholders(entry.workingFolder, folders, change.workingFolder,
                            sizeof change.workingFolder) ||
        !ExpandPlaceholders(entry.iconFile, folders, change.iconFile,
                            sizeof change.iconFile)) {
      LogFormatted(observer,
                   "setup.ini line %d: a field is too long once "
                   "its placeholders are filled in, or names a folder this "
                   "install has none of",
                   entry.line);
      return 0;
    }
    if (!change.workingFolder[0]) {
      // The folder that holds the target.
      CopyText(change.workingFolder, sizeof change.workingFolder,
               change.target);
      CutToParent(change.workingFolder);
    }
    const char* paths[] = {change.target, change.workingFolder,
                           change.iconFile};
    for (const char* path : paths) {
      if ((path == change.iconFile && !path[0]) || IsFullFieldPath(path))
        continue;
      LogFormatted(observer, "setup.ini line %d: %s is not a full path",
                   entry.line, path[0] ? path : "the working folder");
      return 0;
    }
    if (!changes.AppendRecord(&change)) {
      observer.LogLine("out of memory for the icons");
      return 0;
    }
  }
  return 1;
}

int MakeIcons(const RecordArray& changes, uint32_t declared,
              const UninstallSetup& setup, const char* target,
              InstallJournal& journal, InstallObserver& observer) {
  if (setup.noIcons || !setup.group[0]) return 1;
  if (declared ? changes.Count() == 0 : !setup.startProgram[0]) return 1;
  char folder[kPathRoom];
  int progman =
      ProgmanForced() || !StartMenuProgramsFolder(folder, sizeof folder);
  if (progman) {
    observer.LogLine(
        "this shell has no Start menu folder: "
        "asking Program Manager");
  } else if (!AppendPathPart(folder, sizeof folder, setup.group)) {
    LogFormatted(observer, "the shortcut's path is too long: %s", setup.group);
    return 0;
  }
  Shortcut shortcut;
  char program[kPathRoom];
  IconChange change;
  uint32_t count = changes.Count() ? changes.Count() : 1;
  for (uint32_t i = 0; i < count; ++i) {
    if (changes.Count() == 0) {
      if (!DefaultShortcut(setup, target, program, &shortcut)) {
        LogFormatted(observer, "the shortcut's path is too long: %s",
                     setup.group);
        return 0;
      }
    } else {
      changes.GetRecord(&change, i);
      CopyText(shortcut.fileName, sizeof shortcut.fileName, change.name);
      shortcut.title = change.name;
      shortcut.fields = {change.target, change.arguments, change.workingFolder,
                         change.name,   change.iconFile,  change.iconIndex};
    }
    if (progman
            ? !MakeItem(setup.group, shortcut, journal, observer)
            : !MakeShortcut(folder, setup.group, shortcut, journal, observer)) {
      return 0;
    }
  }
  return 1;
}
