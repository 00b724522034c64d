/*
 * Reads setup.ini line by line and turns each line of a list section into a typed record in the
 * array of its section. ReadSetupSections loads the file, ReadSetupSectionsText keeps the current
 * section and line number, and ReadLine cuts off the suffix, splits the fields and hands them to
 * the section's reader. The line number ties things together: it is stored in each entry and, for
 * a line with a suffix, beside its component bits in lineComponents. After reading,
 * SelectChosenEntries uses that link to pick out the entries that the chosen components take.
 */
#include "installer/setup_sections.h"

#include "installer/delete_section.h"
#include "installer/icons_section.h"
#include "installer/ini_section.h"
#include "installer/install_text.h"
#include "installer/register_section.h"
#include "installer/registry_section.h"
#include "installer/run_section.h"
#include "installer/section_lines.h"
#include "platform/file_io.h"

namespace {

// kNone holds until the first heading; kSetup stands for the four sections that ReadLine passes
// over.
enum class Section {
  kNone,
  kSetup,
  kRegistry,
  kIniFiles,
  kDelete,
  kUninstallDelete,
  kRegister,
  kRun,
  kUninstallRun,
  kIcons
};

struct NamedSection {
  const char* name;
  Section section;
};

// [Setup], [Types], [Components] and [Messages] are the engine's own,
// read by their own readers.
const NamedSection kSections[] = {
    {"Setup", Section::kSetup},
    {"Types", Section::kSetup},
    {"Components", Section::kSetup},
    {"Messages", Section::kSetup},
    {"Registry", Section::kRegistry},
    {"IniFiles", Section::kIniFiles},
    {"Delete", Section::kDelete},
    {"UninstallDelete", Section::kUninstallDelete},
    {"Register", Section::kRegister},
    {"Run", Section::kRun},
    {"UninstallRun", Section::kUninstallRun},
    {"Icons", Section::kIcons}};

// Counts the closing zero, so a line may have 1023 characters without its line end.
constexpr uint32_t kLineRoom = 1024;

int IsBlank(char c) { return c == ' ' || c == '\t'; }

// "[Name]" (blanks around allowed) into section; 0 when the name is unknown.
int ReadHeading(const char* line, Section* section, char* name, uint32_t room) {
  const char* p = line + 1;
  while (IsBlank(*p)) ++p;
  uint32_t n = 0;
  while (*p && *p != ']' && n + 1 < room) name[n++] = *p++;
  // The name is filled in even when the heading is refused, because the caller puts it in its
  // message.
  name[n] = '\0';
  while (n > 0 && IsBlank(name[n - 1])) name[--n] = '\0';
  if (*p != ']') return 0;
  for (++p; IsBlank(*p);) ++p;
  if (*p) return 0;
  for (const NamedSection& s : kSections) {
    if (SameTextNoCase(s.name, name)) {
      *section = s.section;
      return 1;
    }
  }
  return 0;
}

// The names of a suffix as a set of components; 0 and a message for an
// unknown name or none.
int ReadSuffixNames(const char* names, const InstallChoices* choices,
                    uint32_t* set, char* message, uint32_t room) {
  *set = 0;
  for (const char* p = names;;) {
    while (IsBlank(*p) || *p == ',') ++p;
    if (!*p) break;
    uint32_t n = 0;
    while (p[n] && !IsBlank(p[n]) && p[n] != ',') ++n;
    int found = -1;
    int count = choices ? choices->componentCount : 0;
    for (int c = 0; c < count && found < 0; ++c) {
      const char* known = choices->components[c].name;
      // Both lengths have to agree, or "doc" would also match a component named "docs".
      if (TextLength(known) == n && SamePrefixNoCase(known, p, n)) found = c;
    }
    if (found < 0) {
      char name[kChoiceNameRoom] = "";
      if (n < sizeof name) {
        CopyBytes(name, p, n);
        name[n] = '\0';
      }
      FormatText(message, room, "no component is named \"%s\"%s", name,
                 count ? "" : " (setup.ini has no [Components])");
      return 0;
    }
    *set |= 1u << found;
    p += n;
  }
  // Names such as " , " leave the set empty. SectionLineChosen would never take such a line, so it
  // is refused.
  if (!*set) {
    CopyText(message, room, "\"; components:\" names no component");
    return 0;
  }
  return 1;
}

// The entries of `all` (records of Entry, each with its line) that `chosen`
// takes, into `selected`.
template <typename Entry>
int SelectEntries(const SetupSections& sections, const RecordArray& all,
                  uint32_t chosen, RecordArray& selected) {
  // selected has to be another array than all, since it is emptied before all is read.
  selected.Clear();
  Entry entry;
  for (uint32_t i = 0; i < all.Count(); ++i) {
    all.GetRecord(&entry, i);
    if (!SectionLineChosen(sections, entry.line, chosen)) continue;
    if (!selected.AppendRecord(&entry)) return 0;
  }
  return 1;
}

int ReadLine(char* line, uint32_t number, Section section,
             SetupSections* sections, const InstallChoices* choices,
             char* message, uint32_t room) {
  // Lines of the engine's own sections, and those before the first heading, are accepted here
  // without being split or checked.
  if (section == Section::kNone || section == Section::kSetup) return 1;
  // The suffix comes off first, because the commas between its names would otherwise split into
  // fields. CutComponentSuffix shortens line itself, so the split and the {tmp} test below see
  // only the fields.
  if (const char* names = CutComponentSuffix(line)) {
    LineComponents belongs = {static_cast<int32_t>(number), 0};
    if (!ReadSuffixNames(names, choices, &belongs.components, message, room))
      return 0;
    if (!sections->lineComponents.AppendRecord(&belongs)) {
      CopyText(message, room, "out of memory");
      return 0;
    }
  }
  SectionFields fields;
  if (!SplitSectionLine(line, &fields, message, room)) return 0;
  int appended;
  // [UninstallRun] fills {tmp} in at uninstall, with a folder of its own.
  if (section != Section::kUninstallRun) {
    // Once set it stays set, whichever line held {tmp} and whether or not its components are
    // chosen later.
    sections->usesTmp |= HoldsTmpPlaceholder(line);
  }
  if (section == Section::kRun || section == Section::kUninstallRun) {
    RunEntry entry;
    int uninstall = section == Section::kUninstallRun;
    if (!ReadRunLine(fields, uninstall, &entry, message, room)) return 0;
    entry.line = static_cast<int32_t>(number);
    appended = uninstall ? sections->uninstallRuns.AppendRecord(&entry)
                         : sections->runs.AppendRecord(&entry);
  } else if (section == Section::kIcons) {
    IconEntry entry;
    if (!ReadIconLine(fields, &entry, message, room)) return 0;
    entry.line = static_cast<int32_t>(number);
    appended = sections->icons.AppendRecord(&entry);
  } else if (section == Section::kRegister) {
    RegisterEntry entry;
    if (!ReadRegisterLine(fields, &entry, message, room)) return 0;
    entry.line = static_cast<int32_t>(number);
    appended = sections->registrations.AppendRecord(&entry);
  } else if (section == Section::kRegistry) {
    RegistryEntry entry;
    if (!ReadRegistryLine(fields, &entry, message, room)) return 0;
    entry.line = static_cast<int32_t>(number);
    appended = sections->registry.AppendRecord(&entry);
  } else if (section == Section::kDelete ||
             section == Section::kUninstallDelete) {
    DeleteEntry entry;
    if (!ReadDeleteLine(fields, &entry, message, room)) return 0;
    entry.line = static_cast<int32_t>(number);
    appended = section == Section::kDelete
                   ? sections->deletes.AppendRecord(&entry)
                   : sections->uninstallDeletes.AppendRecord(&entry);
  } else {
    // Only [IniFiles] is left here; a new section needs a branch of its own above, or its lines
    // would be read as INI entries.
    IniEntry entry;
    if (!ReadIniLine(fields, &entry, message, room)) return 0;
    entry.line = static_cast<int32_t>(number);
    appended = sections->iniFiles.AppendRecord(&entry);
  }
  // A refused line has returned by now with its reader's message, so only the append can have
  // failed.
  if (!appended) CopyText(message, room, "out of memory");
  return appended;
}

}  // namespace

// Each array is told its record size here, which has to match the type that ReadLine appends and
// SelectEntries reads.
SetupSections::SetupSections()
    : registry(sizeof(RegistryEntry)),
      iniFiles(sizeof(IniEntry)),
      deletes(sizeof(DeleteEntry)),
      uninstallDeletes(sizeof(DeleteEntry)),
      registrations(sizeof(RegisterEntry)),
      runs(sizeof(RunEntry)),
      uninstallRuns(sizeof(RunEntry)),
      icons(sizeof(IconEntry)),
      lineComponents(sizeof(LineComponents)),
      usesTmp(0) {}

// Entries are added to what sections already holds, and those read before a bad line stay there,
// so the caller has to heed a result of 0.
int ReadSetupSectionsText(const char* text, uint32_t size,
                          SetupSections* sections, char* message, uint32_t room,
                          const InstallChoices* choices) {
  char line[kLineRoom];
  char reason[kSectionMessageRoom];
  Section section = Section::kNone;
  uint32_t number = 0;
  for (uint32_t at = 0; at < size;) {
    uint32_t end = at;
    while (end < size && text[end] != '\n') ++end;
    // Blank, comment and heading lines count too, so the number matches what an editor shows.
    ++number;
    uint32_t n = end - at;
    if (n > 0 && text[end - 1] == '\r') --n;
    if (n + 1 > sizeof line) {
      FormatText(message, room, "setup.ini line %u is too long", number);
      return 0;
    }
    CopyBytes(line, text + at, n);
    line[n] = '\0';
    // Steps over the LF; a last line without one puts at beyond size, which ends the loop.
    at = end + 1;
    char* p = line;
    while (IsBlank(*p)) ++p;
    if (!*p || *p == ';') continue;
    if (*p == '[') {
      char name[kLineRoom];
      if (!ReadHeading(p, &section, name, sizeof name)) {
        FormatText(message, room, "setup.ini line %u: unknown section [%s]",
                   number, name);
        return 0;
      }
      continue;
    }
    // The cause goes into a buffer of its own, since message gets it with the line number in
    // front.
    if (!ReadLine(p, number, section, sections, choices, reason,
                  sizeof reason)) {
      FormatText(message, room, "setup.ini line %u: %s", number, reason);
      return 0;
    }
  }
  return 1;
}

int ReadSetupSections(const char* path, SetupSections* sections, char* message,
                      uint32_t room, const InstallChoices* choices) {
  BlockHandle block = nullptr;
  uint32_t size = 0;
  if (!ReadWholeFile(path, &block, &size)) {
    FormatText(message, room, "cannot read %s", path);
    return 0;
  }
  const char* text = static_cast<const char*>(LockBlock(block));
  int ok = ReadSetupSectionsText(text, size, sections, message, room, choices);
  UnlockBlock(block);
  FreeBlock(block);
  return ok;
}

int SectionLineChosen(const SetupSections& sections, int32_t line,
                      uint32_t chosen) {
  LineComponents belongs;
  for (uint32_t i = 0; i < sections.lineComponents.Count(); ++i) {
    sections.lineComponents.GetRecord(&belongs, i);
    // One shared bit is enough: a line of components 0 and 2 has the bits 5, so chosen 4 takes it
    // and chosen 2 does not.
    if (belongs.line == line) return (belongs.components & chosen) != 0;
  }
  // No record means the line had no suffix, so it is taken even when chosen is 0.
  return 1;
}

// The arrays are filled in turn and the first failure stops the chain, leaving the later arrays of
// selected untouched. Only the entry arrays are written; usesTmp of selected keeps its value.
int SelectChosenEntries(const SetupSections& sections, uint32_t chosen,
                        SetupSections* selected) {
  return SelectEntries<RegistryEntry>(sections, sections.registry, chosen,
                                      selected->registry) &&
         SelectEntries<IniEntry>(sections, sections.iniFiles, chosen,
                                 selected->iniFiles) &&
         SelectEntries<DeleteEntry>(sections, sections.deletes, chosen,
                                    selected->deletes) &&
         SelectEntries<DeleteEntry>(sections, sections.uninstallDeletes, chosen,
                                    selected->uninstallDeletes) &&
         SelectEntries<RegisterEntry>(sections, sections.registrations, chosen,
                                      selected->registrations) &&
         SelectEntries<RunEntry>(sections, sections.runs, chosen,
                                 selected->runs) &&
         SelectEntries<RunEntry>(sections, sections.uninstallRuns, chosen,
                                 selected->uninstallRuns) &&
         SelectEntries<IconEntry>(sections, sections.icons, chosen,
                                  selected->icons);
}
