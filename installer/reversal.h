// What an uninstall made of one line of the uninstall log.
#pragma once

enum class Reversal {
  kDone,    // undone (or nothing was left to undo); the text is logged
  kKept,    // left as it is on purpose; the text is logged and kept in
            // the uninstall log as a note
  kFailed,  // could not be undone; the text is logged
};
