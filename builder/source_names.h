// Checks that every name of the install library and the program tree can be
// stored on a Windows disk, before the build removes, copies or compresses
// anything.
#pragma once

// 1 when no name holds a character that a Windows file system cannot store,
// no two names of one directory differ only in case and no link leads back
// to a folder that holds it; otherwise the first offending name is reported
// and the result is 0.
int CheckSourceNames();
// 1 when name holds \ / : * ? " < > | or a control character.
int HasForbiddenCharacter(const char* name);
// 1 when the two names are equal after mapping a-z to A-Z.
int SameNameButCase(const char* first, const char* second);
