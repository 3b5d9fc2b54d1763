#include "platform/win/menu.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/sjis.h"
#include "platform/gdi/gdi.h"
#include "platform/thread/threads.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/host_input.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"
#include "platform/win/paint.h"
#include "platform/win/resource.h"
#include "platform/win/window.h"
#include "platform/win/window_display.h"
#include "platform/win/window_table.h"

namespace {

struct Item {
  UINT type = 0;   // MF_SEPARATOR, MF_POPUP, MF_MENUBREAK, MF_HELP, MFT_RADIOCHECK ...
  UINT state = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_DEFAULT
  UINT id = 0;
  HMENU sub = nullptr;
  std::string text;  // Shift-JIS; "label\taccelerator"
};

struct Menu {
  bool bar = false;
  std::vector<Item> items;
};

// Every live menu; handles are never reused.
std::mutex g_mutex;
std::map<HMENU, std::shared_ptr<Menu>> g_menus;
std::uintptr_t g_nextHandle = 0x4000;
std::map<HWND, HMENU> g_systemMenus;      // the program's copies
std::map<DWORD, HWND> g_keyWindows;       // threads in a menu loop

constexpr int kMaxDepth = 32;  // pop-ups within pop-ups (a menu may hold itself)
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT | MF_HILITE;
constexpr UINT kTypeBits =
    MF_SEPARATOR | MF_POPUP | MF_MENUBREAK | MF_MENUBARBREAK | MF_HELP | MF_BITMAP | MF_OWNERDRAW |
    MFT_RADIOCHECK;

std::shared_ptr<Menu> FindLocked(HMENU h) {
  auto it = g_menus.find(h);
  return it == g_menus.end() ? nullptr : it->second;
}

HMENU NewMenu(bool bar) {
  std::lock_guard<std::mutex> lock(g_mutex);
  HMENU h = reinterpret_cast<HMENU>(g_nextHandle);
  g_nextHandle += 4;
  auto m = std::make_shared<Menu>();
  m->bar = bar;
  g_menus[h] = m;
  return h;
}

// The menu and index of an item: by position in `menu`, or by command id
// searched depth first through the pop-ups.
bool LocateLocked(HMENU menu, UINT item, UINT flags, std::shared_ptr<Menu>* owner, size_t* index,
                  int depth = 0) {
  auto m = FindLocked(menu);
  if (!m || depth > kMaxDepth) return false;
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return false;
    *owner = m;
    *index = item;
    return true;
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    const Item& it = m->items[i];
    if (!(it.type & MF_POPUP) && !(it.type & MF_SEPARATOR) && it.id == item) {
      *owner = m;
      *index = i;
      return true;
    }
  }
  for (const Item& it : m->items)
    if ((it.type & MF_POPUP) && LocateLocked(it.sub, item, flags, owner, index, depth + 1))
      return true;
  return false;
}

// An item made from the flags and the id-or-pop-up of the menu functions.
// The text is read only for string items (bitmaps and owner-drawn items
// carry a value, not a string).
bool MakeItem(UINT flags, UINT_PTR idOrPopup, LPCSTR text, Item* out) {
  Item it;
  it.type = flags & kTypeBits;
  it.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
  if (flags & MF_POPUP) {
    it.sub = reinterpret_cast<HMENU>(idOrPopup);
    if (!FindLocked(it.sub)) {
      SetLastError(ERROR_INVALID_MENU_HANDLE);
      return false;
    }
  } else {
    it.id = static_cast<UINT>(idOrPopup & 0xFFFF);
  }
  if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text) it.text = text;
  *out = it;
  return true;
}

BOOL Insert(HMENU menu, UINT item, UINT flags, UINT_PTR idOrPopup, LPCSTR text, bool append) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto m = FindLocked(menu);
  if (!m) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  Item it;
  if (!MakeItem(flags, idOrPopup, text, &it)) return FALSE;
  if (append) {
    m->items.push_back(it);
    return TRUE;
  }
  std::shared_ptr<Menu> owner;
  size_t index = 0;
  if (flags & MF_BYPOSITION) {
    // A position past the end (such as (UINT)-1) appends.
    owner = m;
    index = std::min<size_t>(item, m->items.size());
  } else if (!LocateLocked(menu, item, flags, &owner, &index)) {
    // Windows appends when the command is not found.
    owner = m;
    index = m->items.size();
  }
  owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(index), it);
  return TRUE;
}

void DestroyLocked(HMENU h, int depth) {
  auto m = FindLocked(h);
  if (!m) return;
  g_menus.erase(h);
  if (depth > kMaxDepth) return;
  for (const Item& it : m->items)
    if (it.type & MF_POPUP) DestroyLocked(it.sub, depth + 1);
}

BOOL Remove(HMENU menu, UINT item, UINT flags, bool destroy) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::shared_ptr<Menu> owner;
  size_t index = 0;
  if (!FindLocked(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (!LocateLocked(menu, item, flags, &owner, &index)) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  const Item it = owner->items[index];
  owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
  if (destroy && (it.type & MF_POPUP)) DestroyLocked(it.sub, 0);
  return TRUE;
}

std::shared_ptr<Menu> Snapshot(HMENU h) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto m = FindLocked(h);
  return m ? std::make_shared<Menu>(*m) : nullptr;
}

bool Selectable(const Item& it) { return !(it.type & MF_SEPARATOR); }
bool Enabled(const Item& it) { return !(it.state & (MF_GRAYED | MF_DISABLED)); }

// The letter after a single "&" (upper case), or 0.
char Mnemonic(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsSjisLeadByte(c)) {
      ++i;
      continue;
    }
    if (c == '&') {
      if (text[i + 1] == '&') {
        ++i;
        continue;
      }
      return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    }
  }
  return 0;
}

// ---- the menu window ---------------------------------------------------------

constexpr const char* kMenuClass = "#32768";
constexpr int kEdge = 3;        // the raised frame drawn inside the window
constexpr int kItemHeight = 19;  // SM_CYMENU
constexpr int kSeparatorHeight = 9;
constexpr int kCheckColumn = 18;
constexpr int kArrowColumn = 18;
constexpr int kAccelGap = 16;

struct Layout {
  std::vector<RECT> rects;  // client coordinates
  int width = 0;
  int height = 0;
};

HGDIOBJ MenuFont() { return GetStockObject(DEFAULT_GUI_FONT); }

void SplitText(const std::string& text, std::string* label, std::string* accel) {
  const size_t tab = text.find('\t');
  *label = tab == std::string::npos ? text : text.substr(0, tab);
  *accel = tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

int TextWidth(HDC dc, const std::string& s) {
  if (s.empty()) return 0;
  RECT r{0, 0, 0, 0};
  DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &r, DT_SINGLELINE | DT_CALCRECT);
  return r.right - r.left;
}

Layout MakeLayout(const Menu& m) {
  Layout l;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = dc ? SelectObject(dc, MenuFont()) : nullptr;
  int labelW = 0, accelW = 0;
  for (const Item& it : m.items) {
    std::string label, accel;
    SplitText(it.text, &label, &accel);
    if (dc) {
      labelW = std::max(labelW, TextWidth(dc, label));
      accelW = std::max(accelW, TextWidth(dc, accel));
    }
  }
  if (dc) {
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  const int inner = kCheckColumn + labelW + (accelW ? kAccelGap + accelW : 0) + kArrowColumn;
  int y = kEdge;
  for (const Item& it : m.items) {
    const int h = (it.type & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
    l.rects.push_back(RECT{kEdge, y, kEdge + inner, y + h});
    y += h;
  }
  l.width = std::max(inner + 2 * kEdge, 40);
  l.height = y + kEdge;
  return l;
}

struct Level {
  HMENU menu = nullptr;
  HWND wnd = nullptr;
  int sel = -1;
  int parentPos = -1;  // the item of the level above that opened it
};

struct Tracker {
  HWND owner = nullptr;
  UINT flags = 0;
  bool system = false;
  bool done = false;
  bool mouseInMenu = false;  // the pointer moved or pressed inside a menu
  UINT chosen = 0;
  POINT chosenAt{};
  bool byMouse = false;
  std::vector<Level> levels;
  // A menu bar's loop: the window and its bar, the bar's hot item (its
  // drop-down is levels[0] when one is open) and a hidden window that takes
  // the keys and the pointer while no drop-down is open (and while one is).
  HWND barWnd = nullptr;
  HMENU bar = nullptr;
  int barSel = -1;
  HWND sink = nullptr;
  // The open drop-down came up because the pointer passed onto its item,
  // not by a press or a key: a press on that item keeps it open, as the
  // person pressing meant the item under the pointer, not the one opened
  // before.
  bool barOpenedByPassing = false;
  // Space while the bar's loop has no drop-down open (or the loop of a
  // window without a bar that a lone Alt started): the window's system menu
  // opens once the loop has ended.
  bool systemMenu = false;
  // The menus are closed and the owner told (at the loop's end, or earlier
  // when something else took the keyboard or the pointer).
  bool closed = false;
  // A press outside the bar's loop while no drop-down is open (the keyboard
  // mode of a lone Alt): it ends the loop and is passed on to the window
  // under it once the loop has let the pointer go.
  bool passOn = false;
  int passOnButton = 0;
  POINT passOnAt{};
};

thread_local Tracker* t_tracker = nullptr;
// Alt or F10 pressed with no other key or button since (VK_MENU, VK_F10 or
// 0), as the input layer saw the keys.
std::atomic<UINT> g_tapKey{0};

// The window that takes the keys of the loop.
HWND KeyWindowOfLoop(const Tracker& t) {
  if (t.sink) return t.sink;
  return t.levels.empty() ? nullptr : t.levels.back().wnd;
}

void Notify(Tracker& t, UINT message, WPARAM w, LPARAM l) {
  if (!(t.flags & TPM_NONOTIFY) && IsWindow(t.owner)) SendMessageA(t.owner, message, w, l);
}

void SetKeyWindow(HWND wnd) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (wnd)
    g_keyWindows[GetCurrentThreadId()] = wnd;
  else
    g_keyWindows.erase(GetCurrentThreadId());
}

// WM_MENUSELECT for the item at `pos` of `menu` (an id, or a pop-up's
// position).
void NotifySelect(Tracker& t, HMENU menu, int pos, bool mouse) {
  auto m = Snapshot(menu);
  if (!m || pos < 0 || pos >= static_cast<int>(m->items.size())) return;
  const Item& it = m->items[static_cast<size_t>(pos)];
  UINT flags = it.type | it.state | MF_HILITE;
  if (mouse) flags |= MF_MOUSESELECT;
  if (t.system) flags |= MF_SYSMENU;
  const UINT idOrPos = (it.type & MF_POPUP) ? static_cast<UINT>(pos) : it.id;
  Notify(t, WM_MENUSELECT, MAKELONG(static_cast<WORD>(idOrPos), static_cast<WORD>(flags)),
         reinterpret_cast<LPARAM>(menu));
}

void Select(Tracker& t, size_t level, int pos, bool mouse) {
  Level& lv = t.levels[level];
  if (lv.sel == pos) return;
  lv.sel = pos;
  InvalidateRect(lv.wnd, nullptr, TRUE);
  if (pos >= 0) NotifySelect(t, lv.menu, pos, mouse);
}

// Selects the first item that is no separator of the level.
void SelectFirst(Tracker& t, size_t level) {
  auto m = Snapshot(t.levels[level].menu);
  if (!m) return;
  for (size_t i = 0; i < m->items.size(); ++i)
    if (Selectable(m->items[i])) {
      Select(t, level, static_cast<int>(i), false);
      return;
    }
}

// The items of a menu whose mnemonic is the key, in order.
std::vector<int> MnemonicHits(const Menu& m, UINT vk) {
  std::vector<int> hits;
  if (!((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) return hits;
  for (size_t i = 0; i < m.items.size(); ++i)
    if (Selectable(m.items[i]) && Mnemonic(m.items[i].text) == static_cast<char>(vk))
      hits.push_back(static_cast<int>(i));
  return hits;
}

void CloseLevelsFrom(Tracker& t, size_t level) {
  while (t.levels.size() > level) {
    HWND w = t.levels.back().wnd;
    t.levels.pop_back();
    if (IsWindow(w)) DestroyWindow(w);
  }
  SetKeyWindow(KeyWindowOfLoop(t));
}

bool OpenLevel(Tracker& t, HMENU menu, int x, int y, UINT align, int parentPos,
               const RECT* parentItem);

void OpenSub(Tracker& t, size_t level, int pos, bool selectFirst) {
  CloseLevelsFrom(t, level + 1);
  auto m = Snapshot(t.levels[level].menu);
  if (!m || pos < 0 || pos >= static_cast<int>(m->items.size())) return;
  const Item& it = m->items[static_cast<size_t>(pos)];
  if (!(it.type & MF_POPUP) || !Enabled(it)) return;
  const Layout l = MakeLayout(*m);
  RECT item = l.rects[static_cast<size_t>(pos)];
  MapWindowPoints(t.levels[level].wnd, nullptr, reinterpret_cast<POINT*>(&item), 2);
  if (!OpenLevel(t, it.sub, item.right, item.top - kEdge, 0, pos, &item)) return;
  if (selectFirst) SelectFirst(t, t.levels.size() - 1);
}

void Choose(Tracker& t, const Item& it, bool mouse, POINT screen) {
  t.chosen = it.id;
  t.byMouse = mouse;
  t.chosenAt = screen;
  t.done = true;
}

// Enter on an item, or a click: a pop-up opens, an enabled command is chosen.
void Activate(Tracker& t, size_t level, int pos, bool mouse, POINT screen) {
  auto m = Snapshot(t.levels[level].menu);
  if (!m || pos < 0 || pos >= static_cast<int>(m->items.size())) return;
  const Item& it = m->items[static_cast<size_t>(pos)];
  if (it.type & MF_POPUP) {
    OpenSub(t, level, pos, !mouse);
  } else if (Selectable(it) && Enabled(it)) {
    Choose(t, it, mouse, screen);
  }
}

void Move(Tracker& t, int step) {
  const size_t level = t.levels.size() - 1;
  auto m = Snapshot(t.levels[level].menu);
  if (!m || m->items.empty()) return;
  const int n = static_cast<int>(m->items.size());
  int pos = t.levels[level].sel;
  for (int k = 0; k < n; ++k) {
    pos = pos < 0 ? (step > 0 ? 0 : n - 1) : (pos + step + n) % n;
    if (Selectable(m->items[static_cast<size_t>(pos)])) {
      Select(t, level, pos, false);
      return;
    }
  }
}

bool BarKey(Tracker& t, UINT vk);
bool BarMouse(Tracker& t, UINT message, POINT screen);

void Key(Tracker& t, UINT vk) {
  if (BarKey(t, vk)) return;
  if (t.levels.empty()) return;
  const size_t level = t.levels.size() - 1;
  const int sel = t.levels[level].sel;
  switch (vk) {
    case VK_DOWN:
      Move(t, 1);
      return;
    case VK_UP:
      Move(t, -1);
      return;
    case VK_RIGHT:
      if (sel >= 0) {
        auto m = Snapshot(t.levels[level].menu);
        if (m && (m->items[static_cast<size_t>(sel)].type & MF_POPUP)) OpenSub(t, level, sel, true);
      }
      return;
    case VK_LEFT:
      if (level > 0) CloseLevelsFrom(t, level);
      return;
    case VK_ESCAPE:
      if (level > 0)
        CloseLevelsFrom(t, level);
      else
        t.done = true;
      return;
    case VK_MENU:
    case VK_F10:
      t.done = true;
      return;
    case VK_RETURN:
      if (sel >= 0) Activate(t, level, sel, false, POINT{});
      return;
    default:
      break;
  }
  auto m = Snapshot(t.levels[level].menu);
  if (!m) return;
  const std::vector<int> hits = MnemonicHits(*m, vk);
  if (hits.empty()) return;
  if (hits.size() == 1) {
    Select(t, level, hits[0], false);
    Activate(t, level, hits[0], false, POINT{});
    return;
  }
  // Several items share the letter: move to the next of them.
  auto next = std::upper_bound(hits.begin(), hits.end(), sel);
  Select(t, level, next == hits.end() ? hits[0] : *next, false);
}

// The level and item under a point on the screen (level -1: no menu).
int HitItem(Tracker& t, POINT screen, int* pos) {
  *pos = -1;
  for (int li = static_cast<int>(t.levels.size()) - 1; li >= 0; --li) {
    Level& lv = t.levels[static_cast<size_t>(li)];
    RECT wr{};
    if (!GetWindowRect(lv.wnd, &wr) || !PtInRect(&wr, screen)) continue;
    POINT c = screen;
    ScreenToClient(lv.wnd, &c);
    auto m = Snapshot(lv.menu);
    if (!m) return li;
    const Layout l = MakeLayout(*m);
    for (size_t i = 0; i < l.rects.size(); ++i)
      if (PtInRect(&l.rects[i], c)) *pos = static_cast<int>(i);
    return li;
  }
  return -1;
}

void Mouse(Tracker& t, HWND wnd, UINT message, LPARAM lParam) {
  POINT screen{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  ClientToScreen(wnd, &screen);
  int pos = -1;
  const int level = HitItem(t, screen, &pos);
  const bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN ||
                    message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK;
  const bool up = message == WM_LBUTTONUP || message == WM_RBUTTONUP;
  const bool rightButton = message == WM_RBUTTONDOWN || message == WM_RBUTTONUP;
  if (level < 0) {
    if (BarMouse(t, message, screen)) return;
    if (down) {
      // A press outside every menu cancels.  With nothing dropped down (the
      // keyboard mode of Alt or F10) it also does what it would have done
      // without the menu mode: the window under it gets it.
      t.done = true;
      if (t.sink && t.levels.empty()) {
        t.passOn = true;
        t.passOnButton = message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK ? 2 : 1;
        t.passOnAt = screen;
      }
    }
    return;
  }
  if (message == WM_MOUSEMOVE || down) t.mouseInMenu = true;
  const size_t lv = static_cast<size_t>(level);
  if (pos < 0) return;
  auto m = Snapshot(t.levels[lv].menu);
  if (!m) return;
  const Item& it = m->items[static_cast<size_t>(pos)];
  if (!Selectable(it)) return;
  if (message == WM_MOUSEMOVE || down) {
    CloseLevelsFrom(t, lv + 1);
    Select(t, lv, pos, true);
    if (it.type & MF_POPUP) OpenSub(t, lv, pos, false);
    return;
  }
  if (up && t.mouseInMenu && (!rightButton || (t.flags & TPM_RIGHTBUTTON))) {
    Select(t, lv, pos, true);
    if (!(it.type & MF_POPUP)) Activate(t, lv, pos, true, screen);
  }
}

// Draws an item's background (highlighted when hot) and its text, with the
// accelerator text right-aligned, greyed and embossed when disabled: the
// same for pop-up menus and the menu bar.  Returns the text colour.
COLORREF DrawItem(HDC dc, const Item& it, const RECT& r, const RECT& tr, bool hot, UINT labelAlign) {
  const bool enabled = Enabled(it);
  if (hot) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
  COLORREF textColor = GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  if (!enabled) textColor = GetSysColor(COLOR_GRAYTEXT);
  std::string label, accel;
  SplitText(it.text, &label, &accel);
  if (!enabled && !hot) {
    // The classic embossed look: a white copy one pixel down and right.
    SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
    RECT sr = tr;
    OffsetRect(&sr, 1, 1);
    DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &sr,
              DT_SINGLELINE | DT_VCENTER | labelAlign);
    if (!accel.empty())
      DrawTextA(dc, accel.c_str(), static_cast<int>(accel.size()), &sr,
                DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  }
  SetTextColor(dc, textColor);
  RECT lr = tr;
  DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &lr,
            DT_SINGLELINE | DT_VCENTER | labelAlign);
  if (!accel.empty()) {
    RECT ar = tr;
    DrawTextA(dc, accel.c_str(), static_cast<int>(accel.size()), &ar,
              DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  }
  return textColor;
}

void Paint(HWND wnd) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(wnd, &ps);
  if (!dc) return;
  Tracker* t = t_tracker;
  const Level* lv = nullptr;
  if (t)
    for (const Level& l : t->levels)
      if (l.wnd == wnd) lv = &l;
  RECT client{};
  GetClientRect(wnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
  RECT edge = client;
  DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
  auto m = lv ? Snapshot(lv->menu) : nullptr;
  if (m) {
    const Layout l = MakeLayout(*m);
    HGDIOBJ oldFont = SelectObject(dc, MenuFont());
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < m->items.size(); ++i) {
      const Item& it = m->items[i];
      RECT r = l.rects[i];
      r.right = client.right - kEdge;
      if (it.type & MF_SEPARATOR) {
        RECT line{r.left + 1, r.top + kSeparatorHeight / 2 - 1, r.right - 1,
                  r.top + kSeparatorHeight / 2 + 1};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        continue;
      }
      const bool hot = lv->sel == static_cast<int>(i);
      const RECT tr{r.left + kCheckColumn, r.top, r.right - kArrowColumn, r.bottom};
      const COLORREF textColor = DrawItem(dc, it, r, tr, hot, DT_LEFT);
      HBRUSH mark = CreateSolidBrush(textColor);
      const int cy = (r.top + r.bottom) / 2;
      if (it.state & MF_CHECKED) {
        if (it.type & MFT_RADIOCHECK) {
          // A round bullet, seven pixels across.
          static const int kHalfWidths[] = {1, 2, 3, 3, 3, 2, 1};
          for (int k = 0; k < 7; ++k) {
            RECT row{r.left + 8 - kHalfWidths[k], cy - 3 + k, r.left + 9 + kHalfWidths[k], cy - 2 + k};
            FillRect(dc, &row, mark);
          }
        } else {
          // A tick of three strokes.
          for (int k = 0; k < 7; ++k) {
            const int x = r.left + 5 + k;
            const int y = k < 3 ? cy + k - 1 : cy + 1 - (k - 3);
            RECT px{x, y, x + 1, y + 3};
            FillRect(dc, &px, mark);
          }
        }
      }
      if (it.type & MF_POPUP) {
        // A small arrow pointing right.
        for (int k = 0; k < 4; ++k) {
          RECT col{r.right - 12 + k, cy - 3 + k, r.right - 11 + k, cy + 4 - k};
          FillRect(dc, &col, mark);
        }
      }
      DeleteObject(mark);
    }
    SelectObject(dc, oldFont);
  }
  EndPaint(wnd, &ps);
}

LRESULT MenuWndProc(HWND wnd, UINT message, WPARAM w, LPARAM l) {
  Tracker* t = t_tracker;
  switch (message) {
    case WM_PAINT:
      Paint(wnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // A key the loop takes is no tap of Alt or F10: the Alt that ends the
      // loop does not start it again when it comes up.
      g_tapKey = 0;
      if (t && !t->done) Key(*t, static_cast<UINT>(w));
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      if (t && !t->done) Mouse(*t, wnd, message, l);
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the pointer: the menu goes.
      if (t && !t->done && reinterpret_cast<HWND>(l) != wnd &&
          wnd == (t->sink ? t->sink : (t->levels.empty() ? nullptr : t->levels[0].wnd)))
        t->done = true;
      return 0;
    case WM_CANCELMODE:
      if (t) t->done = true;
      return 0;
    default:
      return DefWindowProcA(wnd, message, w, l);
  }
}

void RegisterMenuClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSA wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = &MenuWndProc;
    wc.lpszClassName = kMenuClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_MENU + 1));
    RegisterClassA(&wc);
  });
}

bool OpenLevel(Tracker& t, HMENU menu, int x, int y, UINT align, int parentPos,
               const RECT* parentItem) {
  auto m = Snapshot(menu);
  if (!m) return false;
  Notify(t, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
         MAKELONG(static_cast<WORD>(parentPos < 0 ? 0 : parentPos), t.system ? 1 : 0));
  m = Snapshot(menu);  // the owner may have changed it
  if (!m || m->items.empty()) return false;
  const Layout l = MakeLayout(*m);
  if (align & TPM_CENTERALIGN) x -= l.width / 2;
  else if (align & TPM_RIGHTALIGN) x -= l.width;
  if (align & TPM_VCENTERALIGN) y -= l.height / 2;
  else if (align & TPM_BOTTOMALIGN) y -= l.height;
  // Keep the menu on the screen; a pop-up that does not fit right of its
  // item opens to the left of it.
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  if (x + l.width > sw) x = parentItem ? parentItem->left - l.width : sw - l.width;
  if (y + l.height > sh) y = sh - l.height;
  x = std::max(x, 0);
  y = std::max(y, 0);
  RegisterMenuClass();
  HWND owner = t.owner ? GetAncestor(t.owner, GA_ROOT) : nullptr;
  HWND wnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kMenuClass, "", WS_POPUP, x, y,
                             l.width, l.height, owner, nullptr, nullptr, nullptr);
  if (!wnd) return false;
  Level lv;
  lv.menu = menu;
  lv.wnd = wnd;
  lv.parentPos = parentPos;
  t.levels.push_back(lv);
  SetWindowPos(wnd, HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  SetKeyWindow(KeyWindowOfLoop(t));
  return true;
}

// Closes every menu of the loop, lets the pointer and the keys go and tells
// the owner the loop ended; once only.
void CloseLoop(Tracker& t) {
  if (t.closed) return;
  t.closed = true;
  t.done = true;
  HWND capture = GetCapture();
  bool ours = capture && capture == t.sink;
  for (const Level& lv : t.levels) ours = ours || capture == lv.wnd;
  if (ours) ReleaseCapture();
  CloseLevelsFrom(t, 0);
  if (t.sink) {
    HWND sink = t.sink;
    t.sink = nullptr;
    DestroyWindow(sink);
  }
  if (t_tracker == &t) t_tracker = nullptr;
  SetKeyWindow(nullptr);
  if (t.barWnd && IsWindow(t.barWnd)) winmenu::DrawBar(t.barWnd);  // no hot item now
  Notify(t, WM_MENUSELECT, MAKELONG(0, 0xFFFF), 0);
  Notify(t, WM_EXITMENULOOP, t.barWnd ? FALSE : TRUE, 0);
}

// Runs the loop once the first menu (or the bar) is up, then closes every
// menu and tells the owner the loop ended.  The held window has the capture.
void RunAndClose(Tracker& t, HWND held) {
  if (held && !t.done) {
    SetCapture(held);
    const bool ended = RunModalLoop([&] { return t.done || !IsWindow(t.owner); });
    if (!ended) t.chosen = 0;  // WM_QUIT cancels
  }
  CloseLoop(t);
}

// The press that ended a bar's keyboard mode, given to the window under it
// as the desktop would have (with its release when the button is up again).
void PassOnPress(const Tracker& t) {
  if (!t.passOn) return;
  HWND under = WindowFromPoint(t.passOnAt);
  HWND top = under ? GetAncestor(under, GA_ROOT) : nullptr;
  RECT shown{};
  if (!top || !wingeometry::DesktopRect(top, &shown)) return;
  const int vk = t.passOnButton == 2 ? VK_RBUTTON : VK_LBUTTON;
  const bool held = (GetAsyncKeyState(vk) & 0x8000) != 0;
  const int x = t.passOnAt.x - shown.left, y = t.passOnAt.y - shown.top;
  HostMouseButton(top, t.passOnButton, true, x, y);
  if (!held) HostMouseButton(top, t.passOnButton, false, x, y);
}

// Posts the chosen item to the owner: WM_SYSCOMMAND for the system menu
// (with the point of a click), WM_COMMAND for the others.
void PostChosen(const Tracker& t) {
  if (!t.chosen || !IsWindow(t.owner)) return;
  const LPARAM at = t.byMouse ? static_cast<LPARAM>(MAKELONG(static_cast<WORD>(t.chosenAt.x),
                                                             static_cast<WORD>(t.chosenAt.y)))
                              : 0;
  if (t.system)
    PostMessageA(t.owner, WM_SYSCOMMAND, t.chosen, at);
  else
    PostMessageA(t.owner, WM_COMMAND, t.chosen, 0);
}

BOOL Track(HMENU menu, UINT flags, int x, int y, HWND owner, bool system) {
  if (!IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (!IsMenu(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (t_tracker) {
    SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
    return FALSE;
  }
  // The menu's loop waits for the desktop's next events; started from inside
  // the pump that brings them (a procedure answering a hit test), it would
  // wait for ever with the program frozen.
  if (msgqueue::InEventPump()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  Tracker t;
  t.owner = owner;
  t.flags = flags;
  t.system = system;
  t_tracker = &t;
  Notify(t, WM_ENTERMENULOOP, TRUE, 0);
  Notify(t, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  const bool open = OpenLevel(t, menu, x, y, flags, -1, nullptr);
  RunAndClose(t, open ? t.levels[0].wnd : nullptr);
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(t.chosen);
  if (!t.chosen) return FALSE;
  PostChosen(t);
  return TRUE;
}

// ---- the menu bar -------------------------------------------------------------

constexpr int kBarPad = 6;           // either side of a bar item's text
constexpr int kBarSeparatorWidth = 6;

// The items of a bar, laid out left to right in the band (band coordinates);
// from the first item marked MF_HELP (right-justified) on, the items sit at
// the right end.
std::vector<RECT> BarLayout(const Menu& m, int bandWidth) {
  std::vector<RECT> rects;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = dc ? SelectObject(dc, MenuFont()) : nullptr;
  const int h = GetSystemMetrics(SM_CYMENU);
  int x = 0;
  size_t right = m.items.size();
  for (size_t i = 0; i < m.items.size(); ++i) {
    const Item& it = m.items[i];
    if ((it.type & MF_HELP) && right == m.items.size()) right = i;
    std::string label, accel;
    SplitText(it.text, &label, &accel);
    const int w = (it.type & MF_SEPARATOR) ? kBarSeparatorWidth
                                            : (dc ? TextWidth(dc, label) : 0) + 2 * kBarPad;
    rects.push_back(RECT{x, 0, x + w, h});
    x += w;
  }
  if (dc) {
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  if (right < rects.size() && x < bandWidth)
    for (size_t i = right; i < rects.size(); ++i) OffsetRect(&rects[i], bandWidth - x, 0);
  return rects;
}

// The bar's items on the screen; false when the window shows no bar.
bool BarRectsOnScreen(HWND top, const Menu& m, std::vector<RECT>* rects, RECT* band) {
  if (!wingeometry::MenuBarRect(top, band)) return false;
  *rects = BarLayout(m, band->right - band->left);
  for (RECT& r : *rects) OffsetRect(&r, band->left, band->top);
  return true;
}

// The bar item under a point on the screen (-1 when none).
int BarItemAt(HWND top, HMENU bar, POINT screen) {
  auto m = Snapshot(bar);
  std::vector<RECT> rects;
  RECT band{};
  if (!m || !BarRectsOnScreen(top, *m, &rects, &band)) return -1;
  for (size_t i = 0; i < rects.size(); ++i)
    if (PtInRect(&rects[i], screen) && PtInRect(&band, screen)) return static_cast<int>(i);
  return -1;
}

void BarSelect(Tracker& t, int pos, bool mouse) {
  if (t.barSel == pos) return;
  t.barSel = pos;
  winmenu::DrawBar(t.barWnd);
  NotifySelect(t, t.bar, pos, mouse);
}

// Makes a bar item hot and opens its drop-down (a greyed one stays shut),
// with its first item selected when opened from the keyboard.
void OpenBarItem(Tracker& t, int pos, bool selectFirst, bool mouse) {
  CloseLevelsFrom(t, 0);
  t.barOpenedByPassing = false;
  BarSelect(t, pos, mouse);
  auto m = Snapshot(t.bar);
  std::vector<RECT> rects;
  RECT band{};
  if (!m || pos < 0 || pos >= static_cast<int>(m->items.size()) ||
      !BarRectsOnScreen(t.barWnd, *m, &rects, &band))
    return;
  const Item& it = m->items[static_cast<size_t>(pos)];
  if (!(it.type & MF_POPUP) || !Enabled(it)) return;
  const RECT& r = rects[static_cast<size_t>(pos)];
  if (OpenLevel(t, it.sub, r.left, r.bottom, 0, pos, nullptr) && selectFirst) SelectFirst(t, 0);
}

// A bar item chosen by a key or a click: a drop-down opens; an enabled
// command item on the bar itself is chosen.
void ActivateBarItem(Tracker& t, int pos, bool mouse) {
  auto m = Snapshot(t.bar);
  if (!m || pos < 0 || pos >= static_cast<int>(m->items.size())) return;
  const Item& it = m->items[static_cast<size_t>(pos)];
  if (it.type & MF_POPUP) {
    OpenBarItem(t, pos, !mouse, mouse);
  } else if (Selectable(it) && Enabled(it)) {
    BarSelect(t, pos, mouse);
    Choose(t, it, mouse, POINT{});
  }
}

// Left and Right along the bar; an open drop-down moves with the hot item.
void BarMove(Tracker& t, int step) {
  auto m = Snapshot(t.bar);
  if (!m || m->items.empty()) return;
  const int n = static_cast<int>(m->items.size());
  int pos = t.barSel;
  for (int k = 0; k < n; ++k) {
    pos = pos < 0 ? (step > 0 ? 0 : n - 1) : (pos + step + n) % n;
    if (Selectable(m->items[static_cast<size_t>(pos)])) break;
  }
  if (!t.levels.empty())
    OpenBarItem(t, pos, true, false);
  else
    BarSelect(t, pos, false);
}

// The keys the bar takes: all of them while no drop-down is open; Left and
// Right at the ends of a drop-down, and Escape on the first one, which
// leaves the bar item hot.
bool BarKey(Tracker& t, UINT vk) {
  if (!t.bar) {
    if (!t.sink || !t.levels.empty()) return false;
    // A window without a bar: Space opens its system menu, any other key
    // ends the loop.
    t.systemMenu = vk == VK_SPACE;
    t.done = true;
    return true;
  }
  if (t.levels.empty()) {
    switch (vk) {
      case VK_SPACE:
        t.systemMenu = true;
        t.done = true;
        break;
      case VK_LEFT: BarMove(t, -1); break;
      case VK_RIGHT: BarMove(t, 1); break;
      case VK_DOWN:
      case VK_UP:
      case VK_RETURN: ActivateBarItem(t, t.barSel, false); break;
      case VK_ESCAPE:
      case VK_MENU:
      case VK_F10: t.done = true; break;
      default: {
        auto m = Snapshot(t.bar);
        const std::vector<int> hits = m ? MnemonicHits(*m, vk) : std::vector<int>();
        if (!hits.empty()) ActivateBarItem(t, hits[0], false);
        break;
      }
    }
    return true;
  }
  const size_t level = t.levels.size() - 1;
  switch (vk) {
    case VK_LEFT:
      if (level != 0) return false;
      BarMove(t, -1);
      return true;
    case VK_RIGHT: {
      const int sel = t.levels[level].sel;
      auto m = Snapshot(t.levels[level].menu);
      if (m && sel >= 0 && sel < static_cast<int>(m->items.size()) &&
          (m->items[static_cast<size_t>(sel)].type & MF_POPUP) && Enabled(m->items[static_cast<size_t>(sel)]))
        return false;  // the pop-up under the selection opens
      BarMove(t, 1);
      return true;
    }
    case VK_ESCAPE:
      if (level != 0) return false;
      CloseLevelsFrom(t, 0);
      winmenu::DrawBar(t.barWnd);
      return true;
    default:
      return false;
  }
}

// The pointer on the bar (false when it is elsewhere): moving over another
// item moves an open drop-down with it, a press opens an item's drop-down or
// shuts the one a press or a key opened (the drop-down that followed the
// pointer onto the item pressed stays), a release on a command item of the
// bar chooses it.
bool BarMouse(Tracker& t, UINT message, POINT screen) {
  RECT band{};
  if (!t.bar || !wingeometry::MenuBarRect(t.barWnd, &band) || !PtInRect(&band, screen)) return false;
  const bool down = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK;
  const bool up = message == WM_LBUTTONUP;
  const int pos = BarItemAt(t.barWnd, t.bar, screen);
  auto m = Snapshot(t.bar);
  if (!m || pos < 0 || !Selectable(m->items[static_cast<size_t>(pos)])) {
    if (down) t.done = true;
    return true;
  }
  const Item& it = m->items[static_cast<size_t>(pos)];
  if (message == WM_MOUSEMOVE) {
    if (pos == t.barSel) return true;
    if (!t.levels.empty()) {
      OpenBarItem(t, pos, false, true);
      t.barOpenedByPassing = true;
    } else {
      BarSelect(t, pos, true);
    }
  } else if (down) {
    if (!t.levels.empty() && pos == t.barSel && t.barOpenedByPassing)
      t.barOpenedByPassing = false;  // it stays open; the next press shuts it
    else if (!t.levels.empty() && pos == t.barSel)
      t.done = true;  // a press on the open item shuts it
    else if (it.type & MF_POPUP)
      OpenBarItem(t, pos, false, true);
    else
      BarSelect(t, pos, true);
  } else if (up && pos == t.barSel && !(it.type & MF_POPUP) && Enabled(it)) {
    Choose(t, it, true, screen);
  }
  return true;
}

// Runs the menu bar of a window with the item at `pos` hot, its drop-down
// open (or a command item chosen) when `open`.  A window without a bar (pos
// -1) waits in the loop for the key that opens its system menu.
void RunBar(HWND top, int pos, bool open, bool mouse) {
  HMENU bar = GetMenu(top);
  auto m = Snapshot(bar);
  const bool barless = !m && pos < 0 && (GetWindowLongPtrA(top, GWL_STYLE) & WS_SYSMENU);
  if ((!barless && (!m || pos < 0 || pos >= static_cast<int>(m->items.size()))) || t_tracker || !IsWindowEnabled(top))
    return;
  g_tapKey = 0;
  Tracker t;
  t.owner = top;
  t.barWnd = top;
  t.bar = bar;
  t_tracker = &t;
  Notify(t, WM_ENTERMENULOOP, FALSE, 0);
  Notify(t, WM_INITMENU, reinterpret_cast<WPARAM>(barless ? GetSystemMenu(top, FALSE) : bar), 0);
  RegisterMenuClass();
  // A hidden window holds the keys and the pointer for the whole loop.
  t.sink = CreateWindowExA(WS_EX_TOOLWINDOW, kMenuClass, "", WS_POPUP, 0, 0, 0, 0, top, nullptr,
                           nullptr, nullptr);
  if (t.sink) {
    SetKeyWindow(t.sink);
    if (m) {  // without a bar nothing is hot
      const Item& it = m->items[static_cast<size_t>(pos)];
      if (!open)
        BarSelect(t, pos, false);
      else if (mouse && !(it.type & MF_POPUP))
        BarSelect(t, pos, true);  // chosen when the button comes up on it
      else
        ActivateBarItem(t, pos, mouse);
    }
  }
  RunAndClose(t, t.sink);
  PostChosen(t);
  if (t.systemMenu && IsWindow(top)) SendMessageA(top, WM_SYSCOMMAND, SC_KEYMENU, ' ');
  PassOnPress(t);
}

// The system menu a window starts with.
HMENU DefaultSystemMenu() {
  HMENU m = CreatePopupMenu();
  AppendMenuA(m, MF_STRING, SC_RESTORE, "元のサイズに戻す(&R)");
  AppendMenuA(m, MF_STRING, SC_MOVE, "移動(&M)");
  AppendMenuA(m, MF_STRING, SC_SIZE, "サイズ変更(&S)");
  AppendMenuA(m, MF_STRING, SC_MINIMIZE, "最小化(&N)");
  AppendMenuA(m, MF_STRING, SC_MAXIMIZE, "最大化(&X)");
  AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(m, MF_STRING, SC_CLOSE, "閉じる(&C)\tAlt+F4");
  return m;
}

// Greys what the window cannot do now, as the system does before showing it.
void UpdateSystemMenu(HWND hwnd, HMENU m) {
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
  const bool min = (style & WS_MINIMIZE) != 0, max = (style & WS_MAXIMIZE) != 0;
  auto set = [&](UINT id, bool on) { EnableMenuItem(m, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  set(SC_RESTORE, min || max);
  set(SC_MOVE, !max);
  set(SC_SIZE, (style & WS_THICKFRAME) && !min && !max);
  set(SC_MINIMIZE, (style & WS_MINIMIZEBOX) && !min && GetWindowDisplay().CanRestoreMinimized());
  set(SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) && !max);
}

void BuildItems(HMENU parent, const std::vector<MenuTemplateItem>& items, bool extended) {
  for (const MenuTemplateItem& it : items) {
    const std::string text = it.Sjis();
    UINT flags = 0;
    if (extended) {
      flags = (it.type & (MFT_SEPARATOR | MFT_MENUBREAK | MFT_MENUBARBREAK | MFT_RADIOCHECK |
                          MFT_RIGHTJUSTIFY)) |
              (it.state & (MFS_GRAYED | MFS_CHECKED));
    } else {
      flags = it.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBREAK | MF_MENUBARBREAK |
                          MF_HELP | MF_SEPARATOR);
    }
    if (it.separator) flags |= MF_SEPARATOR;
    if (it.popup) {
      HMENU sub = CreatePopupMenu();
      BuildItems(sub, it.children, extended);
      AppendMenuA(parent, (flags & ~MF_SEPARATOR) | MF_POPUP, reinterpret_cast<UINT_PTR>(sub),
                  text.c_str());
      if (extended) {
        // The pop-up of an extended menu keeps its id as well.
        std::lock_guard<std::mutex> lock(g_mutex);
        auto m = FindLocked(parent);
        if (m && !m->items.empty()) m->items.back().id = it.id;
      }
    } else {
      AppendMenuA(parent, flags, it.id, (flags & MF_SEPARATOR) ? nullptr : text.c_str());
    }
  }
}

}  // namespace

HMENU CreateMenu() { return NewMenu(true); }
HMENU CreatePopupMenu() { return NewMenu(false); }

BOOL DestroyMenu(HMENU menu) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!FindLocked(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  DestroyLocked(menu, 0);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return FindLocked(menu) ? TRUE : FALSE;
}

HMENU LoadMenuA(HINSTANCE module, LPCSTR name) {
  MenuTemplate tpl;
  if (!LoadMenuTemplate(module, name, tpl)) {
    if (GetLastError() == 0) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  HMENU m = CreateMenu();
  BuildItems(m, tpl.items, tpl.extended);
  return m;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  return Insert(menu, 0, flags, idOrPopup, text, true);
}

BOOL InsertMenuA(HMENU menu, UINT item, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  return Insert(menu, item, flags, idOrPopup, text, false);
}

BOOL ModifyMenuA(HMENU menu, UINT item, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::shared_ptr<Menu> owner;
  size_t index = 0;
  if (!LocateLocked(menu, item, flags, &owner, &index)) {
    SetLastError(FindLocked(menu) ? ERROR_MENU_ITEM_NOT_FOUND : ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  Item it;
  if (!MakeItem(flags, idOrPopup, text, &it)) return FALSE;
  // A pop-up replaced by something else is destroyed, as the system does.
  const Item old = owner->items[index];
  owner->items[index] = it;
  if ((old.type & MF_POPUP) && old.sub != it.sub) DestroyLocked(old.sub, 0);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) { return Remove(menu, item, flags, true); }
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) { return Remove(menu, item, flags, false); }

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::shared_ptr<Menu> owner;
  size_t index = 0;
  if (!LocateLocked(menu, item, check, &owner, &index)) return static_cast<DWORD>(-1);
  Item& it = owner->items[index];
  const DWORD before = it.state & MF_CHECKED;
  it.state = (it.state & ~MF_CHECKED) | (check & MF_CHECKED);
  return before;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::shared_ptr<Menu> owner;
  size_t index = 0;
  if (!LocateLocked(menu, item, enable, &owner, &index)) return static_cast<UINT>(-1);
  Item& it = owner->items[index];
  const UINT before = it.state & (MF_GRAYED | MF_DISABLED);
  it.state = (it.state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return before;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::shared_ptr<Menu> owner;
  size_t a = 0, b = 0, c = 0;
  if (!LocateLocked(menu, first, flags, &owner, &a)) return FALSE;
  std::shared_ptr<Menu> o2, o3;
  if (!LocateLocked(menu, last, flags, &o2, &b) || o2 != owner) return FALSE;
  if (!LocateLocked(menu, check, flags, &o3, &c) || o3 != owner) return FALSE;
  if (a > b) std::swap(a, b);
  if (c < a || c > b) return FALSE;
  // The chosen item gets the bullet; the others of the range lose both the
  // check and the bullet.
  for (size_t i = a; i <= b; ++i) {
    Item& it = owner->items[i];
    if (it.type & MF_SEPARATOR) continue;
    if (i == c) {
      it.state |= MF_CHECKED;
      it.type |= MFT_RADIOCHECK;
    } else {
      it.state &= ~MF_CHECKED;
      it.type &= ~MFT_RADIOCHECK;
    }
  }
  return TRUE;
}

int GetMenuItemCount(HMENU menu) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto m = FindLocked(menu);
  if (!m) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return -1;
  }
  return static_cast<int>(m->items.size());
}

UINT GetMenuItemID(HMENU menu, int pos) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto m = FindLocked(menu);
  if (!m || pos < 0 || pos >= static_cast<int>(m->items.size())) return static_cast<UINT>(-1);
  const Item& it = m->items[static_cast<size_t>(pos)];
  return (it.type & MF_POPUP) ? static_cast<UINT>(-1) : it.id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::shared_ptr<Menu> owner;
  size_t index = 0;
  if (!LocateLocked(menu, item, flags, &owner, &index)) return static_cast<UINT>(-1);
  const Item& it = owner->items[index];
  UINT result = (it.type & ~MFT_RADIOCHECK) | it.state;
  if (it.type & MF_POPUP) {
    auto sub = FindLocked(it.sub);
    const UINT count = sub ? static_cast<UINT>(std::min<size_t>(sub->items.size(), 0xFF)) : 0;
    result = (result & 0xFF) | (count << 8) | MF_POPUP;
  }
  return result;
}

HMENU GetSubMenu(HMENU menu, int pos) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto m = FindLocked(menu);
  if (!m || pos < 0 || pos >= static_cast<int>(m->items.size())) return nullptr;
  const Item& it = m->items[static_cast<size_t>(pos)];
  return (it.type & MF_POPUP) ? it.sub : nullptr;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::shared_ptr<Menu> owner;
  size_t index = 0;
  if (!LocateLocked(menu, item, flags, &owner, &index)) return 0;
  const std::string& text = owner->items[index].text;
  if (!buffer || size <= 0) return static_cast<int>(text.size());
  size_t n = std::min<size_t>(text.size(), static_cast<size_t>(size - 1));
  // Never end inside a double-byte character.
  size_t cut = 0;
  for (size_t i = 0; i < n;) {
    const size_t step = IsSjisLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    if (i + step > n) break;
    i += step;
    cut = i;
  }
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(cut), buffer);
  buffer[cut] = 0;
  return static_cast<int>(cut);
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return Track(menu, flags, x, y, owner, false);
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS) {
  return Track(menu, flags, x, y, owner, false);
}

BOOL EndMenu() {
  if (!t_tracker) return FALSE;
  t_tracker->done = true;
  t_tracker->chosen = 0;
  return TRUE;
}

namespace winmenu {

void CancelMode() {
  Tracker* t = t_tracker;
  if (!t || t->closed) return;
  t->chosen = 0;
  t->systemMenu = false;
  t->passOn = false;
  CloseLoop(*t);
}

}  // namespace winmenu

BOOL GetGUIThreadInfo(DWORD threadId, GUITHREADINFO* info) {
  if (!info || info->cbSize != sizeof(GUITHREADINFO) || (threadId != 0 && threadId != GetCurrentThreadId())) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *info = GUITHREADINFO{sizeof(GUITHREADINFO), 0, GetActiveWindow(), GetFocus(), GetCapture(), nullptr, nullptr,
                        nullptr, RECT{0, 0, 0, 0}};
  if (const Tracker* t = t_tracker) {
    info->flags |= GUI_INMENUMODE;
    if (t->system) info->flags |= GUI_SYSTEMMENUMODE;
    if (!t->levels.empty()) info->flags |= GUI_POPUPMENUMODE;
    info->hwndMenuOwner = t->owner;
  }
  return TRUE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  HMENU existing = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_systemMenus.find(hwnd);
    if (it != g_systemMenus.end()) existing = it->second;
    if (revert && existing) {
      DestroyLocked(existing, 0);
      g_systemMenus.erase(it);
    }
  }
  if (revert) return nullptr;
  if (existing && IsMenu(existing)) return existing;
  HMENU m = DefaultSystemMenu();
  std::lock_guard<std::mutex> lock(g_mutex);
  g_systemMenus[hwnd] = m;
  return m;
}

HMENU GetMenu(HWND hwnd) {
  if (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) return nullptr;
  HMENU m = reinterpret_cast<HMENU>(GetWindowLongPtrA(hwnd, GWLP_ID));
  return IsMenu(m) ? m : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  if (!IsWindow(hwnd) || (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (menu && !IsMenu(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  SetWindowLongPtrA(hwnd, GWLP_ID, reinterpret_cast<LONG_PTR>(menu));
  // The client area moves below (or back over) the bar.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  winmenu::DrawBar(hwnd);
  return TRUE;
}

BOOL DrawMenuBar(HWND hwnd) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  winmenu::DrawBar(hwnd);
  return TRUE;
}

BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, LPRECT rect) {
  if (!rect) return FALSE;
  auto m = Snapshot(menu);
  if (!m || item >= m->items.size()) return FALSE;
  if (hwnd && GetMenu(hwnd) == menu) {
    std::vector<RECT> rects;
    RECT band{};
    if (!BarRectsOnScreen(hwnd, *m, &rects, &band)) return FALSE;
    *rect = rects[item];
    return TRUE;
  }
  // An open pop-up menu.
  Tracker* t = t_tracker;
  if (!t) return FALSE;
  for (const Level& lv : t->levels) {
    if (lv.menu != menu) continue;
    *rect = MakeLayout(*m).rects[item];
    MapWindowPoints(lv.wnd, nullptr, reinterpret_cast<POINT*>(rect), 2);
    return TRUE;
  }
  return FALSE;
}

namespace winmenu {

void DrawBar(HWND top) {
  auto m = Snapshot(GetMenu(top));
  std::vector<RECT> rects;
  RECT band{}, wr{};
  if (!m || !BarRectsOnScreen(top, *m, &rects, &band) || !GetWindowRect(top, &wr)) return;
  HDC dc = GetWindowDC(top);
  if (!dc) return;
  // The window DC's origin is the window's top left.
  const int ox = band.left - wr.left, oy = band.top - wr.top;
  RECT area = band;
  OffsetRect(&area, -wr.left, -wr.top);
  FillRect(dc, &area, GetSysColorBrush(COLOR_MENUBAR));
  const Tracker* t = t_tracker;
  const int hot = t && t->barWnd == top ? t->barSel : -1;
  HGDIOBJ oldFont = SelectObject(dc, MenuFont());
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < m->items.size(); ++i) {
    const Item& it = m->items[i];
    if (it.type & MF_SEPARATOR) continue;
    RECT r = rects[i];
    OffsetRect(&r, ox - band.left, oy - band.top);
    r.top += 1;
    r.bottom -= 1;
    DrawItem(dc, it, r, r, hot == static_cast<int>(i), DT_CENTER);
  }
  SelectObject(dc, oldFont);
  ReleaseDC(top, dc);
}

void TrackMenuBarByKey(HWND hwnd, char key) {
  HWND top = GetAncestor(hwnd, GA_ROOT);
  auto m = Snapshot(GetMenu(top));
  if (!m) {
    if (key == 0) RunBar(top, -1, false, false);
    return;
  }
  if (key == 0) {
    for (size_t i = 0; i < m->items.size(); ++i)
      if (Selectable(m->items[i])) {
        RunBar(top, static_cast<int>(i), false, false);
        return;
      }
    return;
  }
  const std::vector<int> hits =
      MnemonicHits(*m, static_cast<UINT>(std::toupper(static_cast<unsigned char>(key))));
  if (!hits.empty()) RunBar(top, hits[0], true, false);
}

void TrackMenuBarByMouse(HWND hwnd, POINT screen) {
  HWND top = GetAncestor(hwnd, GA_ROOT);
  const int pos = BarItemAt(top, GetMenu(top), screen);
  if (pos >= 0) RunBar(top, pos, true, true);
}

void NoteKey(UINT vk, bool down, bool repeat) {
  if (!down || repeat) return;
  g_tapKey = vk == VK_MENU || vk == VK_F10 ? vk : 0;
}

bool EndOfKeyTap(UINT message, WPARAM wParam) {
  if (message != WM_SYSKEYUP) return false;
  UINT vk = static_cast<UINT>(wParam);
  return vk != 0 && g_tapKey.compare_exchange_strong(vk, 0);
}

void CancelAltTap() { g_tapKey = 0; }

HWND KeyWindowOf(DWORD threadId) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_keyWindows.find(threadId);
  return it == g_keyWindows.end() ? nullptr : it->second;
}

void ShowSystemMenu(HWND hwnd, int screenX, int screenY) {
  HWND root = GetAncestor(hwnd, GA_ROOT);
  if (!root || !(GetWindowLongPtrA(root, GWL_STYLE) & WS_SYSMENU)) return;
  HMENU m = GetSystemMenu(root, FALSE);
  UpdateSystemMenu(root, m);
  Track(m, TPM_LEFTBUTTON | TPM_RIGHTBUTTON, screenX, screenY, root, true);
}

void WindowGone(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_systemMenus.find(hwnd);
  if (it != g_systemMenus.end()) {
    DestroyLocked(it->second, 0);
    g_systemMenus.erase(it);
  }
}

BOOL ItemRect(HWND menuWindow, int pos, RECT* rect) {
  Tracker* t = t_tracker;
  if (!t || !rect) return FALSE;
  for (const Level& lv : t->levels) {
    if (lv.wnd != menuWindow) continue;
    auto m = Snapshot(lv.menu);
    if (!m || pos < 0 || pos >= static_cast<int>(m->items.size())) return FALSE;
    *rect = MakeLayout(*m).rects[static_cast<size_t>(pos)];
    return TRUE;
  }
  return FALSE;
}

}  // namespace winmenu
