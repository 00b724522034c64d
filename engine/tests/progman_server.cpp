// Answers as Program Manager over DDE (service and topic SERVICE: one of
// its own, as Wine answers "PROGMAN" itself) and writes each command string
// it is sent, one line each, to LOG:
//   progman_server SERVICE LOG READY
// Keeps its groups' item counts, so that a request for a group gets
// "\"group\",group.grp,count"; creates READY once it is registered and stops
// after a minute.
#include <windows.h>
#include <ddeml.h>

#include <cstdio>
#include <cstring>

namespace {

// Set by DdeInitializeA and needed by the later DDE calls, those in Answer included. The service
// string is made before the name is registered, so it is there when the first client connects.
DWORD instance = 0;
HSZ service = nullptr;
const char* logPath = nullptr;

struct Group {
  char name[260];
  int items;
};
// Entries 0 to groupCount - 1 are in use. The index in current names the group that AddItem and
// DeleteItem act on, and -1 means none.
Group groups[16];
int groupCount = 0;
int current = -1;

int FindGroup(const char* name) {
  for (int i = 0; i < groupCount; ++i) {
    // Case is ignored, so "Tools" and "TOOLS" are one group.
    if (lstrcmpiA(groups[i].name, name) == 0) return i;
  }
  return -1;
}

// The first quoted argument after "[Verb(" at command, into out.
const char* FirstArgument(const char* command, char* out, size_t room) {
  const char* open = strchr(command, '"');
  if (!open) return nullptr;
  const char* close = strchr(open + 1, '"');
  // The distance between the quotes counts the text and one more for the closing zero. With room
  // 260 the longest name taken has 258 characters; a longer one returns null and Obey skips the
  // command.
  if (!close || static_cast<size_t>(close - open) >= room) return nullptr;
  memcpy(out, open + 1, close - open - 1);
  out[close - open - 1] = 0;
  return close;
}

// Carries out the commands of one string in order, as one string may hold several:
// [CreateGroup("Tools")][AddItem("a.exe","A")] leaves Tools current with a count of 1.
void Obey(const char* commands) {
  for (const char* c = strchr(commands, '['); c; c = strchr(c + 1, '[')) {
    char name[260];
    if (!FirstArgument(c, name, sizeof name)) continue;
    int at = FindGroup(name);
    if (_strnicmp(c, "[CreateGroup(", 13) == 0) {
      // Creating a group that exists just makes it current and keeps its count. When all 16 places
      // are taken, at stays -1 and the items that follow are not counted.
      if (at < 0 && groupCount < 16) {
        lstrcpynA(groups[groupCount].name, name, 260);
        groups[groupCount].items = 0;
        at = groupCount++;
      }
      current = at;
    } else if (_strnicmp(c, "[ShowGroup(", 11) == 0) {
      current = at;
    } else if (_strnicmp(c, "[AddItem(", 9) == 0 && current >= 0) {
      ++groups[current].items;
    } else if (_strnicmp(c, "[DeleteItem(", 12) == 0 && current >= 0 &&
               groups[current].items > 0) {
      --groups[current].items;
    } else if (_strnicmp(c, "[DeleteGroup(", 13) == 0 && at >= 0) {
      // The last group moves into the gap: with three groups, deleting number 0 puts number 2
      // there. Indexes held from before may then name another group, so current is reset.
      groups[at] = groups[--groupCount];
      current = -1;
    }
  }
}

HDDEDATA CALLBACK Answer(UINT type, UINT, HCONV, HSZ topic, HSZ item,
                         HDDEDATA data, ULONG_PTR, ULONG_PTR) {
  switch (type) {
    case XTYP_CONNECT:
      // DdeCmpStringHandles gives 0 for equal strings, and a nonzero result accepts the
      // conversation.
      return reinterpret_cast<HDDEDATA>(
          static_cast<INT_PTR>(DdeCmpStringHandles(topic, service) == 0));
    case XTYP_EXECUTE: {
      char text[2048];
      // One byte is kept back for the zero, so got is at most 2047 and a longer command string is
      // cut.
      DWORD got = DdeGetData(data, reinterpret_cast<LPBYTE>(text),
                             sizeof text - 1, 0);
      text[got] = 0;
      // Opened and closed for each command string, so the line is written out before the client
      // gets its acknowledgement.
      FILE* log = fopen(logPath, "ab");
      if (log) {
        fprintf(log, "%s\n", text);
        fclose(log);
      }
      Obey(text);
      return reinterpret_cast<HDDEDATA>(DDE_FACK);
    }
    case XTYP_REQUEST: {
      char name[260], answer[400];
      DdeQueryStringA(instance, item, name, sizeof name, CP_WINANSI);
      int at = FindGroup(name);
      // A null answer refuses the request, which tells the client that there is no such group.
      if (at < 0) return nullptr;
      int length = wsprintfA(answer, "\"%s\",PROG%d.GRP,%d\r\n", name, at,
                             groups[at].items);
      // The extra byte sends the closing zero, which CF_TEXT data must have.
      return DdeCreateDataHandle(instance, reinterpret_cast<LPBYTE>(answer),
                                 length + 1, 0, item, CF_TEXT, 0);
    }
    default:
      return nullptr;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  // Must be set before DDE starts, since Answer opens this path.
  logPath = argv[2];
  if (DdeInitializeA(&instance, Answer,
                     APPCLASS_STANDARD | CBF_SKIP_REGISTRATIONS |
                         CBF_SKIP_UNREGISTRATIONS,
                     0) != DMLERR_NO_ERROR) {
    return 1;
  }
  service = DdeCreateStringHandleA(instance, argv[1], CP_WINANSI);
  if (!DdeNameService(instance, service, nullptr, DNS_REGISTER)) return 1;
  // Made only after the name is registered, so whoever waits for this file can connect at once.
  FILE* ready = fopen(argv[3], "wb");
  if (ready) fclose(ready);
  // Without a window the timer's WM_TIMER goes to this thread's queue, where the loop below sees
  // it and stops. The loop must run for DDE to work, as requests reach Answer through its
  // messages.
  SetTimer(nullptr, 1, 60000, nullptr);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER) break;
    DispatchMessageA(&message);
  }
  DdeNameService(instance, service, nullptr, DNS_UNREGISTER);
  DdeUninitialize(instance);
  return 0;
}
