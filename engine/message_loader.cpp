/*
 * Overlays the message table with texts from ini files or from a program file's trailer, then puts
 * them on the controls of a window. LoadMessages applies the language file first and setup.ini
 * second, so a key found in both ends with setup.ini's text. A message that no source names keeps
 * the text it had. ApplyPageTexts and ApplySheetTexts read the table as it stands, so loading has
 * to come first.
 */
#include "engine/message_loader.h"

#include <windows.h>

#include "engine/ui_resource_ids.h"
#include "installer/install_text.h"
#include "installer/message_table.h"
#include "installer/message_trailer.h"
#include "platform/file_io.h"
#include "platform/memory_blocks.h"
#include "platform/path_room.h"

namespace {

// The two letters of a primary language, as the language files are named.
struct LanguageCode {
  WORD primary;
  const char* code;
};
// Sublanguages do not count: Austrian and Swiss German both give DE. A user language not listed
// leaves the code empty, and no language file is looked for.
const LanguageCode kLanguages[] = {
    {LANG_GERMAN, "DE"},     {LANG_FRENCH, "FR"},    {LANG_ENGLISH, "EN"},
    {LANG_SPANISH, "ES"},    {LANG_ITALIAN, "IT"},   {LANG_DUTCH, "NL"},
    {LANG_PORTUGUESE, "PT"}, {LANG_SWEDISH, "SV"},   {LANG_DANISH, "DA"},
    {LANG_NORWEGIAN, "NO"},  {LANG_FINNISH, "FI"},   {LANG_POLISH, "PL"},
    {LANG_CZECH, "CS"},      {LANG_HUNGARIAN, "HU"}, {LANG_RUSSIAN, "RU"},
};

// A value no message has: the key is missing.
const char kMissing[] = "\x01";

void ApplyFile(const char* path) {
  char text[2048];
  for (int id = 0; id < kMessageCount; ++id) {
    // The default marks a missing key, so a key present with an empty value still sets an empty
    // text.
    DWORD got = GetPrivateProfileStringA("Messages", MessageName(id), kMissing,
                                         text, sizeof text, path);
    // A cut value returns sizeof text - 1, here 2047, so a text that long is skipped rather than
    // shown cut. The longest one taken has 2046 characters.
    if (got + 1 >= sizeof text || lstrcmpA(text, kMissing) == 0) continue;
    SetMessageText(static_cast<MessageId>(id), text);
  }
}

int IsFile(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != 0xFFFFFFFF && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

void LoadMessages(const char* disk1Folder, const char* iniPath,
                  const char* language, char* chosen, unsigned room) {
  chosen[0] = '\0';
  char code[8] = "";
  if (language[0]) {
    // A language that does not fit is dropped. The user's own language is not tried in its place.
    if (!CopyText(code, sizeof code, language)) code[0] = '\0';
  } else {
    WORD primary = PRIMARYLANGID(GetUserDefaultLangID());
    for (const LanguageCode& known : kLanguages) {
      if (known.primary == primary) CopyText(code, sizeof code, known.code);
    }
  }
  // "de" and "DE" both lead to LANG-DE.INI.
  for (char* p = code; *p; ++p) *p = UpperAscii(*p);
  char name[32], path[kPathRoom];
  // A failure in this chain skips only the language file; setup.ini is applied all the same.
  if (code[0] && FormatText(name, sizeof name, "LANG-%s.INI", code) &&
      CopyText(path, sizeof path, disk1Folder) &&
      AppendPathPart(path, sizeof path, name) && IsFile(path)) {
    ApplyFile(path);
    CopyText(chosen, room, name);
  }
  ApplyFile(iniPath);
}

void LoadUninstallerMessages(const char* programPath) {
  BlockHandle block = nullptr;
  uint32_t size = 0;
  if (!ReadWholeFile(programPath, &block, &size)) return;
  if (block) {
    // The trailer is read while the block is locked, and the block is freed only after unlocking.
    ApplyMessageTrailer(static_cast<const char*>(LockBlock(block)), size);
    UnlockBlock(block);
    FreeBlock(block);
  }
}

void ApplyPageTexts(void* window) {
  HWND page = static_cast<HWND>(window);
  static const struct {
    int control;
    MessageId text;
  } kTexts[] = {
      {IDC_DESTINATION_TEXT, kDestinationText},
      {IDC_DESTINATION_GROUP, kDestinationGroup},
      {IDC_BROWSE, kButtonBrowse},
      {IDC_STATUS_TEXT, kProgressText},
      {IDC_ACCEPT, kLicenseAccept},
      {IDC_DECLINE, kLicenseDecline},
      {IDC_COMPONENTS_LABEL, kComponentsLabel},
      {IDC_DISK_BROWSE, kButtonBrowse},
      {IDOK, kButtonOK},
      {IDCANCEL, kButtonCancel},
  };
  for (const auto& t : kTexts) {
    // One table serves different pages: a control the page lacks is skipped.
    HWND control = GetDlgItem(page, t.control);
    if (control) SetWindowTextA(control, MessageText(t.text));
  }
}

void ApplySheetTexts(void* window) {
  HWND sheet = static_cast<HWND>(window);
  // The sheet's own buttons: Back, Next, Finish, Cancel.
  static const struct {
    int control;
    MessageId text;
  } kButtons[] = {{0x3023, kButtonBack},
                  {0x3024, kButtonNext},
                  {0x3025, kButtonFinish},
                  {IDCANCEL, kButtonCancel}};
  for (const auto& b : kButtons) {
    HWND control = GetDlgItem(sheet, b.control);
    if (control) SetWindowTextA(control, MessageText(b.text));
  }
}
