// The list of a combo box for tests: the "ListBox" that drops in the combo
// box's pop-up window (a top-level "ComboDropDown" window).
#pragma once

#include <cstring>

#include "platform/win/window.h"

namespace wintest {

// The pop-up window a combo box's list drops in, or nullptr.  Every combo
// box has a pop-up of its own: the one whose combo box is `combo` is looked
// for among all the top-level windows, whatever their order.
inline HWND DropDownOf(HWND combo) {
  struct Search {
    HWND combo, found;
  } search{combo, nullptr};
  EnumWindows(
      [](HWND w, LPARAM lp) {
        auto* s = reinterpret_cast<Search*>(lp);
        char cls[32] = {0};
        GetClassNameA(w, cls, sizeof cls);
        if (std::strcmp(cls, "ComboDropDown") != 0 ||
            GetWindowLongPtrA(w, GWLP_USERDATA) != reinterpret_cast<LONG_PTR>(s->combo))
          return TRUE;
        s->found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The list itself (the pop-up's child), or nullptr.
inline HWND DroppedListOf(HWND combo) {
  HWND popup = DropDownOf(combo);
  return popup != nullptr ? GetWindow(popup, GW_CHILD) : nullptr;
}

}  // namespace wintest
