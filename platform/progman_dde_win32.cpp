/*
 * Talks to Program Manager as a DDEML client. ProgmanExecute and ProgmanGroupItemCount each build
 * a Conversation, run one synchronous transaction on it and let its destructor take everything
 * down, so no DDE state outlives a call. A failed connection shows as a null handle(), which both
 * test first.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <ddeml.h>

#include "platform/progman_dde.h"

namespace {

// DDEML requires a callback, but results here come back from DdeClientTransaction itself.
HDDEDATA CALLBACK Ignore(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR,
                         ULONG_PTR) {
  return nullptr;
}

// The service and topic: "PROGMAN", or for the Wine tests the name
// DISKLOOM_TEST_PROGMAN gives when it is not "1" (a service no one offers).
void ServiceName(char* name, DWORD room) {
  DWORD got = GetEnvironmentVariableA("DISKLOOM_TEST_PROGMAN", name, room);
  // A result of 0 means unset or empty, and one of room or more means the name did not fit; both
  // fall back to the default.
  if (got == 0 || got >= room || (got == 1 && name[0] == '1')) {
    lstrcpynA(name, "PROGMAN", static_cast<int>(room));
  }
}

// One conversation with Program Manager for the call.
class Conversation {
 public:
  Conversation() {
    if (DdeInitializeA(&instance_, Ignore, APPCMD_CLIENTONLY, 0) !=
        DMLERR_NO_ERROR) {
      instance_ = 0;
      return;
    }
    char service[64];
    ServiceName(service, sizeof service);
    name_ = DdeCreateStringHandleA(instance_, service, CP_WINANSI);
    if (name_) conversation_ = DdeConnect(instance_, name_, name_, nullptr);
  }
  // The conversation and string handle belong to the instance, so they are released before it.
  ~Conversation() {
    if (conversation_) DdeDisconnect(conversation_);
    if (name_) DdeFreeStringHandle(instance_, name_);
    if (instance_) DdeUninitialize(instance_);
  }
  Conversation(const Conversation&) = delete;
  Conversation& operator=(const Conversation&) = delete;

  DWORD instance() const { return instance_; }
  HCONV handle() const { return conversation_; }

 private:
  DWORD instance_ = 0;
  HSZ name_ = nullptr;
  HCONV conversation_ = nullptr;
};

}  // namespace

int ProgmanExecute(const char* commands) {
  Conversation talk;
  if (!talk.handle()) return 0;
  // The terminating null is sent as part of the command string.
  DWORD length = static_cast<DWORD>(lstrlenA(commands)) + 1;
  DWORD result = 0;
  HDDEDATA done = DdeClientTransaction(
      reinterpret_cast<LPBYTE>(const_cast<char*>(commands)), length,
      talk.handle(), nullptr, CF_TEXT, XTYP_EXECUTE, kProgmanTimeoutMs,
      &result);
  return done != nullptr;
}

int ProgmanGroupItemCount(const char* group, uint32_t* count) {
  Conversation talk;
  if (!talk.handle()) return 0;
  HSZ item = DdeCreateStringHandleA(talk.instance(), group, CP_WINANSI);
  if (!item) return 0;
  DWORD result = 0;
  HDDEDATA data =
      DdeClientTransaction(nullptr, 0, talk.handle(), item, CF_TEXT,
                           XTYP_REQUEST, kProgmanTimeoutMs, &result);
  DdeFreeStringHandle(talk.instance(), item);
  if (!data) return 0;
  // The first line: "group name",group file,item count[,...].
  char text[512];
  DWORD got = DdeGetData(data, reinterpret_cast<LPBYTE>(text),
                         sizeof text - 1, 0);
  DdeFreeDataHandle(data);
  if (got == 0) return 0;
  text[got < sizeof text ? got : sizeof text - 1] = 0;
  const char* p = text;
  // The quoted name is skipped first, since a comma inside it would be counted: "Tools,
  // Disk",C:\\T.GRP,7 gives 7.
  if (*p == '"') {
    for (++p; *p && *p != '"'; ++p) {
    }
    if (*p) ++p;
  }
  int commas = 0;
  for (; *p && *p != '\r' && *p != '\n' && commas < 2; ++p) {
    if (*p == ',') ++commas;
  }
  if (commas < 2 || *p < '0' || *p > '9') return 0;
  uint32_t n = 0;
  // The bound keeps n from overflowing: it stops at six digits, so 1234567 is read as 123456.
  for (; *p >= '0' && *p <= '9' && n < 100000; ++p) {
    n = n * 10 + static_cast<uint32_t>(*p - '0');
  }
  *count = n;
  return 1;
}

int ProgmanForced() {
  char value[64];
  DWORD got = GetEnvironmentVariableA("DISKLOOM_TEST_PROGMAN", value,
                                      sizeof value);
  // An empty value, or one of 64 characters or more, counts as not set.
  return got > 0 && got < sizeof value;
}
