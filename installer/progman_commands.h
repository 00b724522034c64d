// Program Manager's commands for a group and its item, built from setup.ini's
// Group=, Title= and Program=. Each name goes in double quotes; a name that
// holds a quote, a bracket or a control character is refused, so that no
// name can end the command or add another one.
#pragma once

#include <cstdint>

// "[verb(\"first\")]", or with second: "[verb(\"first\",\"second\")]".
// 0 when a name is empty or refused, or out has too little room.
int FormatProgmanCommand(char* out, uint32_t room, const char* verb,
                         const char* first, const char* second);

// "[AddItem(\"commandLine\",\"name\")]", with an icon file:
// "[AddItem(\"commandLine\",\"name\",\"iconFile\",iconIndex)]". 0 as above.
int FormatProgmanAddItem(char* out, uint32_t room, const char* commandLine,
                         const char* name, const char* iconFile,
                         int32_t iconIndex);

// Undoes one: the item title removed from group; the group removed when it
// holds no item. 1 when Program Manager acknowledged it.
int RemoveProgmanItem(const char* group, const char* title);
int RemoveProgmanGroupIfEmpty(const char* group);
