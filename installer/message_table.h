// Every text the engine and the uninstaller show, by name, with its English
// default. setup.ini's [Messages] and the language files (LANG-XX.INI on
// disk 1) override them by name; %1, %2, ... in a text stand for what the
// engine puts in (a title, a folder, a disk number), %n for a line break,
// %% for a percent sign.
#pragma once

#include <cstdint>

enum MessageId {
#define DISKLOOM_MESSAGE(id, name, text) id,
#include "installer/message_list.h"
#undef DISKLOOM_MESSAGE
  kMessageCount
};

// The name of a message ("ButtonNext") and its English default.
const char* MessageName(int id);
const char* DefaultMessage(int id);

// The message named (without regard to case), -1 for none.
int FindMessage(const char* name);

// The text of id: its override, else its default.
const char* MessageText(MessageId id);

// Makes text (copied) the override of id. 0 when memory runs out.
int SetMessageText(MessageId id, const char* text);

// Drops every override.
void ClearMessageTexts();

// text with %1..%9 replaced by args[0..8] ("" beyond count), %n by a line
// break and %% by %.
// 0 and "" when the result does not fit in room.
int ExpandMessage(char* out, uint32_t room, const char* text,
                  const char* const* args, int count);

// The message id expanded with up to three texts. A text that does not fit
// falls back to the English default, so that a long override never leaves a
// page blank.
void ComposeMessage(char* out, uint32_t room, MessageId id,
                    const char* a = nullptr, const char* b = nullptr,
                    const char* c = nullptr);
