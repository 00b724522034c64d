// Shared by both platform files: the bookkeeping of injected memory faults.
#pragma once

#include "platform/platform.h"

// 1 when a request from this source may go ahead, 0 when a fault set with
// SetMemoryFault says it must fail. Each call counts as one request.
int GrantMemoryRequest(MemorySource source);
