#include "engine/ui_placement.h"

namespace {

HHOOK boxHook = nullptr;
// The boxes centred already, so that one the user moved stays where it was
// put when it becomes active again. A box lives no longer than a few of its
// successors; the oldest place is reused.
const int kPlacedRoom = 32;
HWND placed[kPlacedRoom];
int nextPlace = 0;

int IsDialogBox(HWND window) {
  char name[16];
  return GetClassNameA(window, name, sizeof name) &&
         lstrcmpA(name, "#32770") == 0;
}

LRESULT CALLBACK BoxHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND window = reinterpret_cast<HWND>(wParam);
    int known = 0;
    for (HWND seen : placed) known |= seen == window;
    if (!known && IsDialogBox(window)) {
      placed[nextPlace] = window;
      nextPlace = (nextPlace + 1) % kPlacedRoom;
      CenterOnWorkArea(window);
    }
  }
  return CallNextHookEx(boxHook, code, wParam, lParam);
}

}  // namespace

RECT WorkArea() {
  RECT area;
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0) ||
      area.right <= area.left || area.bottom <= area.top) {
    area.left = area.top = 0;
    area.right = GetSystemMetrics(SM_CXSCREEN);
    area.bottom = GetSystemMetrics(SM_CYSCREEN);
  }
  return area;
}

void CenterOnWorkArea(HWND window) {
  if (!window) return;
  RECT area = WorkArea(), r;
  if (!GetWindowRect(window, &r)) return;
  int width = r.right - r.left, height = r.bottom - r.top;
  int x = area.left + (area.right - area.left - width) / 2;
  int y = area.top + (area.bottom - area.top - height) / 2;
  if (x < area.left) x = area.left;
  if (y < area.top) y = area.top;
  if (x == r.left && y == r.top) return;
  SetWindowPos(window, nullptr, x, y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CenterEveryBox() {
  if (boxHook) return;
  boxHook = SetWindowsHookExA(WH_CBT, BoxHook, nullptr, GetCurrentThreadId());
}
