// For the platform files only: the memory faults that tests inject
// (SetMemoryFault), as each request for memory meets them.
#pragma once

#include "platform/memory_blocks.h"

// 1 when a request from this source may go ahead, 0 when a fault set with
// SetMemoryFault says it must fail. Each call counts as one request.
int GrantMemoryRequest(MemorySource source);
