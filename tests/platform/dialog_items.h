// Dialogs for the control tests: the items of templates made in memory, and
// the notifications a dialog's controls sent it.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "platform/base/sjis.h"
#include "platform/win/dialog_template.h"
#include "platform/win/window.h"

namespace wintest {

// A visible item of the class named `cls` at (x, y), cx by cy dialog units.
inline DialogItemTemplate Item(const char* cls, DWORD id, const char* text, DWORD style, short x, short y, short cx,
                               short cy) {
  DialogItemTemplate item;
  item.windowClass.text = SjisToUtf16(cls);
  item.title.text = SjisToUtf16(text);
  item.id = id;
  item.style = style | WS_CHILD | WS_VISIBLE;
  item.x = x, item.y = y, item.cx = cx, item.cy = cy;
  return item;
}

// A WM_COMMAND a dialog got: the control's id and the notification code.
struct Command {
  WORD id;
  WORD code;
  bool operator==(const Command&) const = default;
};

// The codes control `id` sent, in order, without those in `skipped`.
inline std::vector<WORD> CodesOf(const std::vector<Command>& commands, WORD id,
                                 std::initializer_list<WORD> skipped = {}) {
  std::vector<WORD> out;
  for (const Command& c : commands)
    if (c.id == id && std::find(skipped.begin(), skipped.end(), c.code) == skipped.end()) out.push_back(c.code);
  return out;
}

}  // namespace wintest
