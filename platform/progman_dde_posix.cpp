/*
 * Each call reports failure at once, leaving count untouched.
 */
#include "platform/progman_dde.h"

int ProgmanExecute(const char*) { return 0; }
int ProgmanGroupItemCount(const char*, uint32_t*) { return 0; }
int ProgmanForced() { return 0; }
