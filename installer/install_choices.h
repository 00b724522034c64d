// What the chosen type or components install: each file of the manifest
// belongs to the first component with a pattern that matches it, a file
// that no pattern matches to every type. The install is then run on a
// manifest of the chosen files alone, so that only they are counted,
// installed and recorded, and a disk that holds none of them is never
// asked for.
#pragma once

#include <cstdint>

#include "installer/install_choices_reader.h"
#include "support/record_array.h"

// A set of components: bit c for component c.
typedef uint32_t ComponentSet;

// '*' (any run of bytes) and '?' (any one byte) over text, without regard
// to case.
int MatchWildcards(const char* pattern, uint32_t patternLength,
                   const char* text);

// 1 when one pattern ("root\HELP\*", "root\*.EXE") takes the file `name`
// in the manifest folder `directory` ("root\HELP\en").
int PatternTakes(const char* pattern, uint32_t length, const char* directory,
                 const char* name);

// The component a file belongs to, -1 for none.
int ComponentOfFile(const InstallChoices& choices, const char* directory,
                    const char* name);

// The type named (without regard to case), -1 for none.
int FindInstallType(const InstallChoices& choices, const char* name);

// The components of type t.
ComponentSet ComponentsOfType(const InstallChoices& choices, int type);

// "main,help" as a set. 0 and a message naming the first unknown name.
int ParseComponentList(const InstallChoices& choices, const char* list,
                       ComponentSet* chosen, char* message, uint32_t room);

// Replaces chosen's lines (ManifestEntry records) with those of manifest
// that the components `set` install, in order. 0 when memory runs out.
int SelectChosenFiles(const RecordArray& manifest,
                      const InstallChoices& choices, ComponentSet set,
                      RecordArray& chosen);

// The expanded bytes of each component's files (sizes[kMaxComponents]).
void MeasureComponents(const RecordArray& manifest,
                       const InstallChoices& choices,
                       unsigned long long* sizes);
