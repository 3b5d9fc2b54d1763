// The toolbar: a row of buttons with images from bitmap strips (the
// platform's standard small images or the program's own), separators, check
// buttons and check groups.  A click on an enabled button tells the parent
// WM_COMMAND with the button's command id; a check button toggles, a button
// of a check group becomes the group's one checked button.  Placed at the
// top of its parent (CCS_TOP), it follows the parent's width when the parent
// passes it WM_SIZE or sends TB_AUTOSIZE.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/win/commctrl/bars.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

namespace {

// Every image is 16 x 15 and every button 23 x 22, whatever TB_SETBITMAPSIZE or TB_SETBUTTONSIZE
// ask for.
constexpr int kImageW = 16, kImageH = 15;
constexpr int kButtonW = kImageW + 7, kButtonH = kImageH + 7;  // 23 x 22
constexpr int kSeparatorW = 8;
constexpr int kPadTop = 2, kPadLeft = 0;
constexpr int kBarHeight = kButtonH + 2 * kPadTop;  // 26
// Its top byte is set, so it never equals a pixel of the form 0x00RRGGBB.
constexpr std::uint32_t kClear = 0xFF000000;          // a transparent pixel

// One image: kImageW x kImageH pixels 0x00RRGGBB, or kClear.
using Image = std::vector<std::uint32_t>;

// The platform's own standard small images, in the order of the STD_
// indices, drawn as letters: '.' clear, k black, d dark grey, g grey,
// w white, y yellow, o dark yellow, b blue, r red.
const char* const kStandard[15][kImageH] = {
    // cut
    {"................", "....k.....k.....", "....k.....k.....", "....k.....k.....", "....kk...kk.....",
     ".....k...k......", ".....kk.kk......", "......kkk.......", ".......k........", "......bkb.......",
     "....bbb.bbb.....", "...b..b.b..b....", "...b..b.b..b....", "...b..b.b..b....", "....bb...bb....."},
    // copy
    {"kkkkkk..........", "kwwwwkk.........", "kwkkwkwk........", "kwwwwkkkkkkk....", "kwkkkkwwwwkkk...",
     "kwwwwkwkkwkwk...", "kwkkkkwwwwkkkk..", "kwwwwkwkkkkkwk..", "kkkkkkwwwwwwwk..", ".....kwkkkkkwk..",
     ".....kwwwwwwwk..", ".....kwkkkkkwk..", ".....kwwwwwwwk..", ".....kkkkkkkkk..", "................"},
    // paste
    {"....kkkk........", ".kkkwwwwkkk.....", "kooko..okook....", "koowkkkkwook....", "kooooooooook....",
     "kooooookkkkkkk..", "kooooookwwwwwkk.", "kooooookwkkkwkwk", "kooooookwwwwwkkk", "kooooookwkkkkkwk",
     "kooooookwwwwwwwk", ".kkkkkkkwkkkkkwk", ".......kwwwwwwwk", ".......kkkkkkkkk", "................"},
    // undo
    {"................", "................", "................", "...b............", "..bb....bbbb....",
     ".bbbbbbbbbbbb...", "bbbbbbbbb...bb..", ".bbb.........bb.", "..bb.........bb.", "...b.........bb.",
     ".............bb.", "............bb..", "..........bbb...", "........bbb.....", "................"},
    // redo
    {"................", "................", "................", "............b...", "....bbbb....bb..",
     "...bbbbbbbbbbbb.", "..bb...bbbbbbbbb", ".bb.........bbb.", ".bb.........bb..", ".bb.........b...",
     ".bb.............", "..bb............", "...bbb..........", ".....bbb........", "................"},
    // delete
    {"................", "..rr.......rr...", "..rrr.....rrr...", "...rrr...rrr....", "....rrr.rrr.....",
     ".....rrrrr......", "......rrr.......", ".....rrrrr......", "....rrr.rrr.....", "...rrr...rrr....",
     "..rrr.....rrr...", "..rr.......rr...", "................", "................", "................"},
    // new file
    {"..kkkkkkkk......", "..kwwwwwwkk.....", "..kwwwwwwkwk....", "..kwwwwwwkkkk...", "..kwwwwwwwwwk...",
     "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...",
     "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kkkkkkkkkkk...", "................"},
    // open
    {"................", "................", "..........kkk...", ".........k...k.k", "..............kk",
     ".kkk.........kkk", "kyyykkkkkkk.....", "kywywywywyk.....", "kwywykkkkkkkkk..", "kywykoooooooook.",
     "kwykoooooooook..", "kykoooooooook...", "kkoooooooook....", "kkkkkkkkkkk.....", "................"},
    // save
    {"................", ".kkkkkkkkkkkkkk.", ".kdkwwwwwwwwkdk.", ".kdkwwwwwwwwkdk.", ".kdkwwwwwwwwkdk.",
     ".kdkwwwwwwwwkdk.", ".kddkkkkkkkkddk.", ".kddddddddddddk.", ".kdddkkkkkkdddk.", ".kddkggggkkkddk.",
     ".kddkggggkkkddk.", ".kddkggggkkkddk.", "..kkkkkkkkkkkkk.", "................", "................"},
    // print preview
    {"..kkkkkkkk......", "..kwwwwwwkk.....", "..kwwwwwwkwk....", "..kwwkkkwkkkk...", "..kwkwwwkwwwk...",
     "..kkwwwwwkwwk...", "..kkwwwwwkwwk...", "..kkwwwwwkwwk...", "..kwkwwwkwwwk...", "..kwwkkkkwwwk...",
     "..kwwwwwwkkwk...", "..kwwwwwwwkkk...", "..kwwwwwwwwkk...", "..kkkkkkkkkkk...", "................"},
    // properties
    {"................", ".kkkkkkkkkkkkk..", ".kbbbbbbbbbbbk..", ".kkkkkkkkkkkkk..", ".kwwwwwwwwwwwk..",
     ".kwkkwwkkkkkwk..", ".kwwwwwwwwwwwk..", ".kwkkwwkkkkkwk..", ".kwwwwwwwwwwwk..", ".kwkkwwkkkkkwk..",
     ".kwwwwwwwwwwwk..", ".kkkkkkkkkkkkk..", "................", "................", "................"},
    // help
    {"................", ".....kkkkk......", "....kk...kk.....", "...kk.....kk....", "...kk.....kk....",
     "..........kk....", ".........kk.....", "........kk......", ".......kk.......", ".......kk.......",
     "................", ".......kk.......", ".......kk.......", "................", "................"},
    // find
    {"................", "..kkkk....kkkk..", ".kddddk..kddddk.", ".kddddk..kddddk.", ".kkkkkkkkkkkkkk.",
     ".kddkddkkddkddk.", ".kddkddk.kddkdk.", ".kwdkddk.kwdkdk.", ".kwwkddk.kwwkdk.", ".kkkkkkk.kkkkkk.",
     "................", "................", "................", "................", "................"},
    // replace
    {"................", "..kkkk..........", ".kddddk.........", ".kkkkkkk.bbbbb..", ".kddkddk.b...b..",
     ".kwwkddk.b...b..", ".kkkkkkk.bbbbb..", "................", "....b...........", "...bbb..........",
     "..b.b.b...kkkkk.", "....b.....kwwwk.", "....bbbbb.kwwwk.", "..........kkkkk.", "................"},
    // print
    {"................", "....kkkkkkkk....", "....kwwwwwwk....", "....kwkkkkwk....", "....kwwwwwwk....",
     "..kkkkkkkkkkkk..", ".kggggggggggggk.", ".kggggggggggggk.", ".kggggggggggbgk.", ".kggggggggggggk.",
     ".kkkkkkkkkkkkkk.", "..kwwwwwwwwwwk..", "..kkkkkkkkkkkk..", "................", "................"},
};

// Maps a letter of kStandard to a 0x00RRGGBB colour. '.' and any letter not listed give kClear.
std::uint32_t StandardColour(char c) {
  switch (c) {
    case 'k': return 0x000000;
    case 'd': return 0x808080;
    case 'g': return 0xC0C0C0;
    case 'w': return 0xFFFFFF;
    case 'y': return 0xFFFF00;
    case 'o': return 0x808000;
    case 'b': return 0x000080;
    case 'r': return 0xC00000;
    default: return kClear;
  }
}

// index must be 0..14. A row shorter than kImageW stops at its terminator and leaves the rest of
// the row clear.
Image StandardImage(int index) {
  Image img(static_cast<size_t>(kImageW * kImageH), kClear);
  for (int y = 0; y < kImageH; ++y) {
    const char* row = kStandard[index][y];
    for (int x = 0; x < kImageW && row[x]; ++x) img[static_cast<size_t>(y * kImageW + x)] = StandardColour(row[x]);
  }
  return img;
}

// One button as given by TBBUTTON. data and string are only stored and returned by TB_GETBUTTON.
// image indexes Toolbar::images, and an index outside it draws no picture.
struct Button {
  int image = 0;
  int command = 0;
  BYTE state = TBSTATE_ENABLED;
  BYTE style = TBSTYLE_BUTTON;
  DWORD_PTR data = 0;
  INT_PTR string = 0;
};

// State of one toolbar, kept in the window's first extra slot. images only grows, so indices
// returned by TB_ADDBITMAP stay valid. pressed and inside track a press from WM_LBUTTONDOWN to
// WM_LBUTTONUP; inside tells whether the pointer is still over the pressed button, which decides
// whether it is drawn down.
struct Toolbar {
  std::vector<Image> images;
  std::vector<Button> buttons;
  int pressed = -1;  // the button held down by the mouse
  bool inside = false;
};

Toolbar* StateOf(HWND w) { return reinterpret_cast<Toolbar*>(GetWindowLongPtrA(w, 0)); }

// One rectangle per button with the same indices as buttons. A hidden button gets a zero-width
// rectangle that keeps the indices aligned and contains no point. A button, a separator and a
// button give {0,2,23,24}, {23,2,31,24} and {31,2,54,24}.
std::vector<RECT> ButtonRects(const Toolbar& t) {
  std::vector<RECT> out;
  int x = kPadLeft;
  for (const Button& b : t.buttons) {
    if (b.state & TBSTATE_HIDDEN) {
      out.push_back(RECT{x, kPadTop, x, kPadTop + kButtonH});
      continue;
    }
    const int w = (b.style & TBSTYLE_SEP) ? kSeparatorW : kButtonW;
    out.push_back(RECT{x, kPadTop, x + w, kPadTop + kButtonH});
    x += w;
  }
  return out;
}

// Separators are skipped, since their idCommand is not a command. If ids repeat, the first match
// wins.
int IndexOfCommand(const Toolbar& t, int command) {
  for (size_t i = 0; i < t.buttons.size(); ++i)
    if (!(t.buttons[i].style & TBSTYLE_SEP) && t.buttons[i].command == command) return static_cast<int>(i);
  return -1;
}

// Separators never count as hit, so clicks on them do nothing.
int ButtonAt(const Toolbar& t, POINT p) {
  const std::vector<RECT> rects = ButtonRects(t);
  for (size_t i = 0; i < rects.size(); ++i)
    if (!(t.buttons[i].style & TBSTYLE_SEP) && PtInRect(&rects[i], p)) return static_cast<int>(i);
  return -1;
}

// The pixels of a bitmap strip, cut into images; the strip's top-left
// colour is taken as clear, as toolbar strips are drawn on a plain ground.
std::vector<Image> CutStrip(HBITMAP bitmap, int count) {
  std::vector<Image> out;
  BITMAP info{};
  // A null bitmap, a failed GetObjectA or a count <= 0 gives no images, which TB_ADDBITMAP turns
  // into -1.
  if (!bitmap || !GetObjectA(bitmap, sizeof info, &info) || count <= 0) return out;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return out;
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF key = GetPixel(dc, 0, 0);
  for (int n = 0; n < count; ++n) {
    Image img(static_cast<size_t>(kImageW * kImageH), kClear);
    // Image n is the band of columns starting at x = n * 16. Pixels beyond the bitmap's width or
    // height stay clear, so a strip narrower than count images yields partly or wholly clear
    // images.
    for (int y = 0; y < kImageH && y < info.bmHeight; ++y)
      for (int x = 0; x < kImageW && n * kImageW + x < info.bmWidth; ++x) {
        const COLORREF c = GetPixel(dc, n * kImageW + x, y);
        if (c == CLR_INVALID || c == key) continue;
        // A COLORREF is 0x00BBGGRR, and it is reordered here into the 0x00RRGGBB form that Image
        // uses.
        img[static_cast<size_t>(y * kImageW + x)] =
            (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
      }
    out.push_back(std::move(img));
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return out;
}

// Converts 0x00RRGGBB back to a COLORREF.
COLORREF Ref(std::uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

void DrawImage(HDC dc, const Image& img, int x0, int y0, bool enabled) {
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  if (!enabled) {
    // Greyed: the picture's dark pixels embossed, light below-right.
    for (int pass = 0; pass < 2; ++pass)
      for (int y = 0; y < kImageH; ++y)
        for (int x = 0; x < kImageW; ++x) {
          const std::uint32_t p = img[static_cast<size_t>(y * kImageW + x)];
          if (p == kClear) continue;
          const int lum = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
          if (lum >= 3 * 192) continue;
          if (pass == 0) SetPixel(dc, x0 + x + 1, y0 + y + 1, light);
          else SetPixel(dc, x0 + x, y0 + y, shadow);
        }
    return;
  }
  for (int y = 0; y < kImageH; ++y)
    for (int x = 0; x < kImageW; ++x) {
      const std::uint32_t p = img[static_cast<size_t>(y * kImageW + x)];
      if (p != kClear) SetPixel(dc, x0 + x, y0 + y, Ref(p));
    }
}

void Paint(HWND w, const Toolbar& t) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(w, &ps);
  if (!dc) return;
  RECT r{};
  GetClientRect(w, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (!(GetWindowLongPtrA(w, GWL_STYLE) & CCS_NODIVIDER)) {
    // The etched line that parts the bar from a menu above it.
    RECT line{r.left, r.top, r.right, r.top + 2};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
  }
  const std::vector<RECT> rects = ButtonRects(t);
  for (size_t i = 0; i < t.buttons.size(); ++i) {
    const Button& b = t.buttons[i];
    if (b.state & TBSTATE_HIDDEN) continue;
    RECT br = rects[i];
    if (b.style & TBSTYLE_SEP) {
      // A 2-pixel etched line centred in the 8-pixel separator slot.
      RECT line{br.left + kSeparatorW / 2 - 1, br.top + 1, br.left + kSeparatorW / 2 + 1, br.bottom - 1};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
      continue;
    }
    const bool enabled = (b.state & TBSTATE_ENABLED) != 0;
    // A button is drawn sunken when its state says pressed or checked, or while the mouse holds it
    // with the pointer over it. Dragging off a held button redraws it raised.
    const bool down = (b.state & (TBSTATE_PRESSED | TBSTATE_CHECKED)) ||
                      (enabled && t.pressed == static_cast<int>(i) && t.inside);
    if (b.state & TBSTATE_CHECKED && !(b.state & TBSTATE_PRESSED)) {
      // A checked button shows a light dithered face.
      for (int y = br.top + 2; y < br.bottom - 2; ++y)
        for (int x = br.left + 2; x < br.right - 2; ++x)
          SetPixel(dc, x, y, ((x + y) & 1) ? GetSysColor(COLOR_BTNHIGHLIGHT) : GetSysColor(COLOR_BTNFACE));
    }
    DrawEdge(dc, &br, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    const int shift = down ? 1 : 0;
    // The picture is offset by (23-16)/2 = 3 and (22-15)/2 = 3 pixels, and by one more when the
    // button is down.
    const int ix = br.left + (kButtonW - kImageW) / 2 + shift, iy = br.top + (kButtonH - kImageH) / 2 + shift;
    if (b.image >= 0 && b.image < static_cast<int>(t.images.size()))
      DrawImage(dc, t.images[static_cast<size_t>(b.image)], ix, iy, enabled);
  }
  EndPaint(w, &ps);
}

// The bar spans its parent's width at the top.
void FitToParent(HWND w) {
  HWND parent = GetParent(w);
  // CCS_NORESIZE leaves size and place to the program. Otherwise the bar sits at 0,0, as wide as
  // the parent's client area and kBarHeight (26) high.
  if (!parent || (GetWindowLongPtrA(w, GWL_STYLE) & CCS_NORESIZE)) return;
  RECT pr{};
  GetClientRect(parent, &pr);
  SetWindowPos(w, nullptr, 0, 0, pr.right, kBarHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The user's click on button i: check states, then the command.
void Clicked(HWND w, Toolbar& t, int i) {
  Button& b = t.buttons[static_cast<size_t>(i)];
  // All bits of TBSTYLE_CHECKGROUP are required here, and a plain check button falls to the else
  // branch.
  if ((b.style & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) {
    // The run of check-group buttons around it.
    int first = i, last = i;
    auto inGroup = [&](int k) {
      return (t.buttons[static_cast<size_t>(k)].style & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP;
    };
    while (first > 0 && inGroup(first - 1)) --first;
    while (last + 1 < static_cast<int>(t.buttons.size()) && inGroup(last + 1)) ++last;
    // Every button in the run is unchecked before the clicked one is checked. Clicking the checked
    // button therefore keeps it checked, and one button of the run stays checked.
    for (int k = first; k <= last; ++k) t.buttons[static_cast<size_t>(k)].state &= static_cast<BYTE>(~TBSTATE_CHECKED);
    b.state |= TBSTATE_CHECKED;
  } else if (b.style & TBSTYLE_CHECK) {
    b.state ^= TBSTATE_CHECKED;
  }
  InvalidateRect(w, nullptr, TRUE);
  const int command = b.command;
  // The id goes in the low word, with notification code 0 in the high word and the toolbar window
  // as lParam.
  if (HWND parent = GetParent(w))
    SendMessageA(parent, WM_COMMAND, MAKELONG(static_cast<WORD>(command), 0), reinterpret_cast<LPARAM>(w));
}

LRESULT ToolbarProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  Toolbar* t = StateOf(w);
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtrA(w, 0, reinterpret_cast<LONG_PTR>(new Toolbar));
      return DefWindowProcA(w, message, wp, lp);
    case WM_CREATE:
      // Gives the bar its size and place even when it was created with zero size.
      FitToParent(w);
      return 0;
    case WM_NCDESTROY:
      delete t;
      SetWindowLongPtrA(w, 0, 0);
      return 0;
    default:
      break;
  }
  if (!t) return DefWindowProcA(w, message, wp, lp);
  const int count = static_cast<int>(t->buttons.size());
  auto byCommand = [&](WPARAM id) { return IndexOfCommand(*t, static_cast<int>(id)); };
  // Returns FALSE for an unknown command (index -1). Otherwise it sets or clears the bits and
  // redraws.
  auto setState = [&](int i, BYTE bits, bool on) {
    if (i < 0) return FALSE;
    BYTE& s = t->buttons[static_cast<size_t>(i)].state;
    s = on ? static_cast<BYTE>(s | bits) : static_cast<BYTE>(s & ~bits);
    InvalidateRect(w, nullptr, TRUE);
    return TRUE;
  };
  switch (message) {
    case TB_BUTTONSTRUCTSIZE:
    case TB_SETBITMAPSIZE:
    case TB_SETBUTTONSIZE:
      // Accepted and ignored, since sizes are fixed.
      return TRUE;
    case TB_ADDBITMAP: {
      const auto* add = reinterpret_cast<const TBADDBITMAP*>(lp);
      if (!add) return -1;
      const int first = static_cast<int>(t->images.size());
      // The standard set is added as 15 images whichever of the two ids is asked for. The return
      // value is the index of the first new image, so a STD_ index is added to it.
      if (add->hInst == HINST_COMMCTRL) {
        if (add->nID != IDB_STD_SMALL_COLOR && add->nID != IDB_STD_LARGE_COLOR) return -1;
        for (int i = 0; i < 15; ++i) t->images.push_back(StandardImage(i));
        return first;
      }
      if (add->hInst) return -1;  // bitmaps by resource id are not offered
      // Here nID carries the bitmap handle and wp the number of images.
      std::vector<Image> cut = CutStrip(reinterpret_cast<HBITMAP>(add->nID), static_cast<int>(wp));
      if (cut.empty()) return -1;
      t->images.insert(t->images.end(), cut.begin(), cut.end());
      return first;
    }
    case TB_ADDBUTTONSA:
    case TB_INSERTBUTTONA: {
      const auto* buttons = reinterpret_cast<const TBBUTTON*>(lp);
      // For TB_ADDBUTTONSA, wp is how many TBBUTTONs to append. For TB_INSERTBUTTONA it is the
      // position, clamped to 0..count, and one button is inserted. at advances so that a batch
      // keeps its order.
      const int n = message == TB_ADDBUTTONSA ? static_cast<int>(wp) : 1;
      if (!buttons || n <= 0) return FALSE;
      int at = message == TB_ADDBUTTONSA ? count : std::clamp(static_cast<int>(wp), 0, count);
      for (int i = 0; i < n; ++i, ++at) {
        Button b;
        b.image = buttons[i].iBitmap;
        b.command = buttons[i].idCommand;
        b.state = buttons[i].fsState;
        b.style = buttons[i].fsStyle;
        b.data = buttons[i].dwData;
        b.string = buttons[i].iString;
        t->buttons.insert(t->buttons.begin() + at, b);
      }
      InvalidateRect(w, nullptr, TRUE);
      return TRUE;
    }
    case TB_DELETEBUTTON: {
      const int i = static_cast<int>(wp);
      if (i < 0 || i >= count) return FALSE;
      t->buttons.erase(t->buttons.begin() + i);
      // Indices shift on erase, so a press in progress is dropped rather than left on another
      // button.
      t->pressed = -1;
      InvalidateRect(w, nullptr, TRUE);
      return TRUE;
    }
    case TB_BUTTONCOUNT:
      return count;
    case TB_GETBUTTON: {
      const int i = static_cast<int>(wp);
      auto* out = reinterpret_cast<TBBUTTON*>(lp);
      if (i < 0 || i >= count || !out) return FALSE;
      const Button& b = t->buttons[static_cast<size_t>(i)];
      *out = TBBUTTON{};
      out->iBitmap = b.image;
      out->idCommand = b.command;
      out->fsState = b.state;
      out->fsStyle = b.style;
      out->dwData = b.data;
      out->iString = b.string;
      return TRUE;
    }
    case TB_GETITEMRECT: {
      const int i = static_cast<int>(wp);
      if (i < 0 || i >= count || !lp) return FALSE;
      *reinterpret_cast<RECT*>(lp) = ButtonRects(*t)[static_cast<size_t>(i)];
      return TRUE;
    }
    case TB_COMMANDTOINDEX:
      return byCommand(wp);
    case TB_ENABLEBUTTON:
      // These take command ids, not indices. LOWORD(lp) chooses between setting and clearing.
      return setState(byCommand(wp), TBSTATE_ENABLED, LOWORD(lp) != 0);
    case TB_CHECKBUTTON:
      return setState(byCommand(wp), TBSTATE_CHECKED, LOWORD(lp) != 0);
    case TB_PRESSBUTTON:
      return setState(byCommand(wp), TBSTATE_PRESSED, LOWORD(lp) != 0);
    case TB_HIDEBUTTON:
      return setState(byCommand(wp), TBSTATE_HIDDEN, LOWORD(lp) != 0);
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONPRESSED: {
      const int i = byCommand(wp);
      if (i < 0) return 0;
      const BYTE bit = message == TB_ISBUTTONENABLED ? TBSTATE_ENABLED
                       : message == TB_ISBUTTONCHECKED ? TBSTATE_CHECKED
                                                       : TBSTATE_PRESSED;
      return (t->buttons[static_cast<size_t>(i)].state & bit) ? TRUE : FALSE;
    }
    case TB_SETSTATE: {
      const int i = byCommand(wp);
      if (i < 0) return FALSE;
      // Replaces the whole state byte, including the hidden and checked bits.
      t->buttons[static_cast<size_t>(i)].state = static_cast<BYTE>(LOWORD(lp));
      InvalidateRect(w, nullptr, TRUE);
      return TRUE;
    }
    case TB_GETSTATE: {
      const int i = byCommand(wp);
      // -1 for an unknown command, otherwise the state byte.
      return i < 0 ? -1 : t->buttons[static_cast<size_t>(i)].state;
    }
    case TB_AUTOSIZE:
      FitToParent(w);
      return 0;
    case WM_SIZE:
      // Sent on by the parent when it changes size.
      if (GetParent(w)) FitToParent(w);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const POINT p{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
      const int i = ButtonAt(*t, p);
      // Clicks on a separator, on empty space or on a disabled button are ignored. Capture keeps
      // mouse messages coming after the pointer leaves the bar, so the release is seen.
      if (i < 0 || !(t->buttons[static_cast<size_t>(i)].state & TBSTATE_ENABLED)) return 0;
      t->pressed = i;
      t->inside = true;
      SetCapture(w);
      InvalidateRect(w, nullptr, TRUE);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (t->pressed >= 0) {
        const POINT p{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
        // Redraws only when the pointer crosses the pressed button's edge.
        const bool inside = ButtonAt(*t, p) == t->pressed;
        if (inside != t->inside) {
          t->inside = inside;
          InvalidateRect(w, nullptr, TRUE);
        }
      }
      return DefWindowProcA(w, message, wp, lp);
    case WM_LBUTTONUP: {
      const int i = t->pressed;
      const POINT p{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
      // pressed is cleared before ReleaseCapture, so the WM_CAPTURECHANGED that follows has
      // nothing to undo.
      t->pressed = -1;
      if (GetCapture() == w) ReleaseCapture();
      InvalidateRect(w, nullptr, TRUE);
      // The command runs only if the release is over the same button and that button is still
      // enabled.
      if (i >= 0 && i < static_cast<int>(t->buttons.size()) && ButtonAt(*t, p) == i &&
          (t->buttons[static_cast<size_t>(i)].state & TBSTATE_ENABLED))
        Clicked(w, *t, i);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Capture taken away mid-press cancels the press without a command.
      if (t->pressed >= 0) {
        t->pressed = -1;
        InvalidateRect(w, nullptr, TRUE);
      }
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint(w, *t);
      return 0;
    default:
      return DefWindowProcA(w, message, wp, lp);
  }
}

// ---- status bar ----------------------------------------------------------------

constexpr int kStatusHeight = 20;
constexpr int kGripSize = 12;

// Starts with one empty part that runs to the right edge. Simple mode shows simpleText in a single
// part and keeps parts and rights for when it is turned off.
struct StatusBar {
  std::vector<std::string> parts{""};
  std::vector<int> rights{-1};  // right edge of each part; -1 runs to the end
  std::string simpleText;
  bool simple = false;
  HFONT font = nullptr;
};

StatusBar* StatusOf(HWND w) { return reinterpret_cast<StatusBar*>(GetWindowLongPtrA(w, 0)); }

// Unless CCS_NORESIZE is set, places the bar kStatusHeight high along the bottom of the parent's
// client area, at full width.
void PlaceAtBottom(HWND w) {
  HWND parent = GetParent(w);
  if (!parent || (GetWindowLongPtrA(w, GWL_STYLE) & CCS_NORESIZE)) return;
  RECT pr{};
  GetClientRect(parent, &pr);
  SetWindowPos(w, nullptr, 0, pr.bottom - kStatusHeight, pr.right, kStatusHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Each part ends at its rights entry, clipped to the client width, and -1 reaches the right edge.
// The next part starts 2 pixels later. With rights {100, 200, -1} and a bar 300 wide, the parts
// are {0,2,100,h}, {102,2,200,h} and {202,2,300,h}. An edge left of the current start gives an
// empty part.
std::vector<RECT> PartRects(HWND w, const StatusBar& s) {
  RECT r{};
  GetClientRect(w, &r);
  std::vector<RECT> out;
  if (s.simple) {
    out.push_back(RECT{0, 2, r.right, r.bottom});
    return out;
  }
  int left = 0;
  for (int right : s.rights) {
    const int edge = right < 0 ? r.right : std::min<int>(right, r.right);
    out.push_back(RECT{left, 2, std::max(left, edge), r.bottom});
    left = std::max(left, edge) + 2;
  }
  return out;
}

void PaintStatus(HWND w, const StatusBar& s) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(w, &ps);
  if (!dc) return;
  RECT r{};
  GetClientRect(w, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ oldFont = SelectObject(dc, s.font ? s.font : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const std::vector<RECT> rects = PartRects(w, s);
  for (size_t i = 0; i < rects.size(); ++i) {
    RECT pr = rects[i];
    DrawEdge(dc, &pr, BDR_SUNKENOUTER, BF_RECT);
    RECT text{pr.left + 3, pr.top, pr.right - 3, pr.bottom};
    // In simple mode rects has one entry, so only simpleText is drawn.
    const std::string& str = s.simple ? s.simpleText : s.parts[i];
    DrawTextA(dc, str.c_str(), static_cast<int>(str.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  if (GetWindowLongPtrA(w, GWL_STYLE) & SBARS_SIZEGRIP) {
    // Three diagonal ridges in the corner.
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
    // Three ridges of 12, 8 and 4 pixels, each a light pixel above two dark ones. They start 4
    // rows apart at the right edge and run down and to the left.
    for (int k = 0; k < 3; ++k)
      for (int d = 0; d < kGripSize - 4 * k; ++d) {
        const int x = r.right - 1 - d, y = r.bottom - kGripSize + 4 * k + d;
        SetPixel(dc, x, y, light);
        SetPixel(dc, x, y + 1, dark);
        SetPixel(dc, x, y + 2, dark);
      }
  }
  SelectObject(dc, oldFont);
  EndPaint(w, &ps);
}

LRESULT StatusProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  StatusBar* s = StatusOf(w);
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtrA(w, 0, reinterpret_cast<LONG_PTR>(new StatusBar));
      return DefWindowProcA(w, message, wp, lp);
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lp);
      // The window text given at creation becomes the first part's text.
      if (s && cs && cs->lpszName) s->parts[0] = cs->lpszName;
      PlaceAtBottom(w);
      return 0;
    }
    case WM_NCDESTROY:
      delete s;
      SetWindowLongPtrA(w, 0, 0);
      return 0;
    default:
      break;
  }
  if (!s) return DefWindowProcA(w, message, wp, lp);
  switch (message) {
    case SB_SETTEXTA: {
      // Only the low byte of wp picks the part. SB_SIMPLEID sets the simple text in either mode. A
      // null lParam gives an empty text, and a part past the end returns FALSE.
      const int part = static_cast<int>(wp & 0xFF);
      const std::string text = lp ? reinterpret_cast<const char*>(lp) : "";
      if (part == SB_SIMPLEID) s->simpleText = text;
      else if (part < static_cast<int>(s->parts.size())) s->parts[static_cast<size_t>(part)] = text;
      else return FALSE;
      InvalidateRect(w, nullptr, TRUE);
      return TRUE;
    }
    case WM_SETTEXT:
      // Sets part 0 only, not the simple text.
      s->parts[0] = lp ? reinterpret_cast<const char*>(lp) : "";
      InvalidateRect(w, nullptr, TRUE);
      return TRUE;
    case SB_GETTEXTA:
    case SB_GETTEXTLENGTHA: {
      const int part = static_cast<int>(wp & 0xFF);
      const std::string* text = part == SB_SIMPLEID ? &s->simpleText
                                : part < static_cast<int>(s->parts.size()) ? &s->parts[static_cast<size_t>(part)]
                                                                          : nullptr;
      if (!text) return 0;
      // SB_GETTEXTA copies the text and its terminator into lParam. Both messages return the
      // length without the terminator, or 0 for an unknown part.
      if (message == SB_GETTEXTA && lp) std::copy(text->c_str(), text->c_str() + text->size() + 1, reinterpret_cast<char*>(lp));
      return static_cast<LRESULT>(text->size());
    }
    case SB_SETPARTS: {
      const int n = static_cast<int>(wp);
      const auto* rights = reinterpret_cast<const int*>(lp);
      // From 1 to 256 parts are accepted. Resizing parts keeps the texts of the parts that remain,
      // and new parts start empty.
      if (n <= 0 || n > 256 || !rights) return FALSE;
      s->rights.assign(rights, rights + n);
      s->parts.resize(static_cast<size_t>(n));
      InvalidateRect(w, nullptr, TRUE);
      return TRUE;
    }
    case SB_GETPARTS: {
      auto* out = reinterpret_cast<int*>(lp);
      const int n = static_cast<int>(s->rights.size());
      // Copies up to wp edges into lParam when it is not null, and returns the part count in any
      // case.
      for (int i = 0; out && i < n && i < static_cast<int>(wp); ++i) out[i] = s->rights[static_cast<size_t>(i)];
      return n;
    }
    case SB_SIMPLE:
      s->simple = wp != 0;
      InvalidateRect(w, nullptr, TRUE);
      return 0;
    case SB_ISSIMPLE:
      return s->simple ? TRUE : FALSE;
    case SB_GETRECT: {
      const std::vector<RECT> rects = PartRects(w, *s);
      // In simple mode wp is ignored and the single rectangle is returned.
      const size_t i = s->simple ? 0 : static_cast<size_t>(wp);
      if (!lp || i >= rects.size()) return FALSE;
      *reinterpret_cast<RECT*>(lp) = rects[i];
      return TRUE;
    }
    case WM_SIZE:
      // The parent passes its WM_SIZE on, so the bar stays on the bottom edge.
      if (GetParent(w)) PlaceAtBottom(w);
      return 0;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wp);
      if (lp) InvalidateRect(w, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      PaintStatus(w, *s);
      return 0;
    default:
      return DefWindowProcA(w, message, wp, lp);
  }
}

}  // namespace

// Created at zero position and size; WM_CREATE then places it at the bottom unless CCS_NORESIZE is
// set. A null text gives an empty first part, and id becomes the control id.
HWND CreateStatusWindowA(LONG style, LPCSTR text, HWND parent, UINT id) {
  InitCommonControls();
  return CreateWindowExA(0, STATUSCLASSNAMEA, text ? text : "", static_cast<DWORD>(style), 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}

namespace commctrl {
// Both classes come from one WNDCLASSA, so they share CS_GLOBALCLASS and one pointer-sized extra
// slot for their state. Only the procedure and the name change between the calls.
void RegisterBars() {
  WNDCLASSA wc{};
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = &ToolbarProc;
  wc.cbWndExtra = sizeof(void*);
  wc.lpszClassName = TOOLBARCLASSNAMEA;
  RegisterClassA(&wc);
  wc.lpfnWndProc = &StatusProc;
  wc.lpszClassName = STATUSCLASSNAMEA;
  RegisterClassA(&wc);
}
}  // namespace commctrl
