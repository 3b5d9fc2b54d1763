// A dialog's layout as a reader sees it: every label, check box, button
// and group title fits its item in the item's font (wrapped where the item
// wraps), no two items overlap unless a group box holds the other whole, and
// nothing leaves the dialog.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ui/win.h"

namespace dbtest {

// One visible child of the dialog as LaidItems saw it. `kind` decides which fit rule
// ExpectReadableLayout applies, and `hwnd` is kept so TextExtent can measure in the child's own
// font.
struct LaidItem {
  int id;
  std::string kind;  // "group", "check", "push", "static", "other"
  std::string text;
  RECT rect;  // in the dialog's client coordinates
  DWORD style;
  HWND hwnd;
};

// Walks the dialog's direct children in z-order and skips hidden ones. Text longer than 1023 bytes
// is cut, so only its start is measured.
inline std::vector<LaidItem> LaidItems(HWND dialog) {
  std::vector<LaidItem> items;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    LaidItem item{GetDlgCtrlID(child), "other", "", {}, static_cast<DWORD>(GetWindowLongPtrA(child, GWL_STYLE)), child};
    char name[64] = {}, text[1024] = {};
    GetClassNameA(child, name, sizeof name);
    GetWindowTextA(child, text, sizeof text);
    item.text = text;
    // The low four style bits hold the button or static type. Any button that is neither a group
    // box nor a push button counts as "check", so radio buttons get the check box rule too.
    // Statics of other types, such as icons or frames, stay "other" and are only checked for
    // bounds and overlap.
    const DWORD type = item.style & 0x0F;
    if (std::strcmp(name, "Button") == 0)
      item.kind = type == BS_GROUPBOX ? "group" : (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) ? "push" : "check";
    else if (std::strcmp(name, "Static") == 0 && type <= SS_RIGHT)
      item.kind = "static";
    GetWindowRect(child, &item.rect);
    // GetWindowRect gives screen coordinates. Mapping both corners from the desktop into the
    // dialog makes the rectangle comparable with GetClientRect.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&item.rect), 2);
    items.push_back(item);
  }
  return items;
}

// The text's extent in the item's font within `width` pixels.
inline RECT TextExtent(const LaidItem& item, int width, bool wrap) {
  HDC dc = GetDC(item.hwnd);
  // Without selecting the item's WM_GETFONT font, DrawText would measure in the DC's default font.
  // The old object is put back before the DC is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(item.hwnd, WM_GETFONT, 0, 0)));
  RECT r{0, 0, width, 0};
  // DT_CALCRECT only measures. `right` becomes the widest line, which can pass `width` for a word
  // too long to break, and `bottom` becomes the height of all lines.
  DrawTextA(dc, item.text.c_str(), -1, &r, DT_LEFT | DT_CALCRECT | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
  SelectObject(dc, old);
  ReleaseDC(item.hwnd, dc);
  return r;
}

// The comparisons are strict, so rectangles that only share an edge do not intersect: {0,0,10,10}
// and {10,0,20,10} are apart.
inline bool Intersect(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
inline bool Contains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top && inner.bottom <= outer.bottom;
}

inline void ExpectReadableLayout(HWND dialog) {
  RECT client{};
  GetClientRect(dialog, &client);
  const std::vector<LaidItem> items = LaidItems(dialog);
  constexpr int kCheckBoxAndGap = 13 + 4;
  for (const LaidItem& item : items) {
    SCOPED_TRACE(testing::Message() << "item " << item.id << " (" << item.kind << ") \"" << item.text << "\"");
    EXPECT_TRUE(Contains(client, item.rect)) << "leaves the dialog";
    const int width = item.rect.right - item.rect.left, height = item.rect.bottom - item.rect.top;
    // Items without text are still held to the dialog's bounds above and to the overlap check
    // below.
    if (item.text.empty()) continue;
    if (item.kind == "check") {
      const RECT r = TextExtent(item, width - kCheckBoxAndGap, (item.style & BS_MULTILINE) != 0);
      EXPECT_LE(r.right, width - kCheckBoxAndGap) << "text cut";
      EXPECT_LE(r.bottom, height) << "text cut";
    } else if (item.kind == "push") {
      // A push button keeps 8 pixels for its border, so a 75-pixel button must fit its text in 67.
      const RECT r = TextExtent(item, width - 8, false);
      EXPECT_LE(r.right, width - 8) << "text cut";
      EXPECT_LE(r.bottom, height) << "text cut";
    } else if (item.kind == "group") {
      // A group title is measured on one line and must leave 16 pixels free. At width 100 the
      // title may take 84. Its height is not checked.
      EXPECT_LE(TextExtent(item, width, false).right, width - 16) << "title cut";
    } else if (item.kind == "static") {
      const RECT r = TextExtent(item, width, true);
      EXPECT_LE(r.right, width) << "text cut";
      EXPECT_LE(r.bottom, height) << "text cut";
    }
  }
  // Each pair is tested once. An overlap passes only when exactly one of the pair is a group box
  // that holds the other whole. Two overlapping group boxes fail.
  for (size_t i = 0; i < items.size(); ++i) {
    for (size_t j = i + 1; j < items.size(); ++j) {
      const LaidItem& a = items[i];
      const LaidItem& b = items[j];
      if (!Intersect(a.rect, b.rect)) continue;
      const LaidItem* group = a.kind == "group" ? &a : b.kind == "group" ? &b : nullptr;
      const LaidItem* other = group == &a ? &b : &a;
      if (group && other->kind != "group") {
        EXPECT_TRUE(Contains(group->rect, other->rect))
            << "item " << other->id << " crosses the border of group \"" << group->text << "\"";
      } else {
        ADD_FAILURE() << "items " << a.id << " \"" << a.text << "\" and " << b.id << " \"" << b.text << "\" overlap";
      }
    }
  }
}

}  // namespace dbtest
