// The list of a combo box for tests: the "ListBox" that drops in the combo
// box's pop-up window (a top-level "ComboDropDown" window).
#pragma once

#include "platform/win/window.h"

namespace wintest {

// The pop-up window a combo box's list drops in, or nullptr.
inline HWND DropDownOf(HWND combo) {
  for (HWND w = FindWindowA("ComboDropDown", nullptr); w != nullptr; w = GetWindow(w, GW_HWNDNEXT))
    if (GetWindowLongPtrA(w, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(combo)) return w;
  return nullptr;
}

// The list itself (the pop-up's child), or nullptr.
inline HWND DroppedListOf(HWND combo) {
  HWND popup = DropDownOf(combo);
  return popup != nullptr ? GetWindow(popup, GW_CHILD) : nullptr;
}

}  // namespace wintest
