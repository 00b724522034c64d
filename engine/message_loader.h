// The engine's messages for this install: the language file of the user's
// language (LANG-XX.INI on disk 1, XX from /LANG= or GetUserDefaultLangID),
// then setup.ini's [Messages], each overriding the English defaults by name.
#pragma once

// language: /LANG=, "" for the user's default. The file used goes into
// chosen ("" when none: English); room its size.
void LoadMessages(const char* disk1Folder, const char* iniPath,
                  const char* language, char* chosen, unsigned room);

// The uninstaller's texts as the install left them in its file.
void LoadUninstallerMessages(const char* programPath);

// Sets the sheet's own buttons and the texts of a page's fixed controls
// from the messages.
void ApplyPageTexts(void* page);
void ApplySheetTexts(void* sheet);
