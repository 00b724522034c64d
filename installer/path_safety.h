// Which names and relative folders of a manifest may be installed: nothing
// that could leave its destination or that Windows cannot store.
#pragma once

// A file or folder name: not empty, not "." or "..", none of \ / : * ? " < >
// | or a control character, not ending in a dot or blank, not a device name
// (CON, PRN, AUX, NUL, COM1-9, LPT1-9, also with an extension).
int IsSafeName(const char* name);

// Safe names, each after one backslash: no drive, no leading or trailing
// separator, no empty component (a Start-menu group such as "Acme\Tools").
int IsSafeRelativePath(const char* path);

// A manifest's relative folder: a tree (system, ntsys32 or root, in any
// case), then safe names, each after one backslash; no drive, no leading or
// trailing separator, no empty component.
int IsSafeRelativeDirectory(const char* directory);
