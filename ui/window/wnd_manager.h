// The program's one window manager: the lists of open modeless windows and
// modeless property sheets, so that the main loop can give them accelerators
// and dialog navigation, a sheet the user closed is released at the next
// message, and a modal dialog can hide or disable them while it runs.  It
// lists windows and sheets; it owns none, except that it releases a closed
// sheet through its owner's slot.
#pragma once

#include <vector>

#include "ui/win.h"

class WND_BASE_CLASS;
class cPropSheet;

class cWndManager {
 public:
  // A listed sheet and the owner's pointer variable that holds it.
  struct SheetEntry {
    cPropSheet* sheet;
    void* slot;
    // Deletes the object the slot holds and sets the slot to null; false
    // when the slot already held none.
    bool (*release)(void* slot);
  };

  std::vector<WND_BASE_CLASS*> m_vecWnd;
  std::vector<SheetEntry> m_vecSheet;

  // 1 when the message was consumed (not to be translated and dispatched).
  int PreTranslateMessage(MSG* message);
  void ShowAll(int flag);
  void EnableAll(int flag);
  // Takes out the first entry equal to the window; 0 when it is not listed.
  int Remove(WND_BASE_CLASS* window);
  void Add(WND_BASE_CLASS* window) { m_vecWnd.push_back(window); }
  // Lists a sheet with the owner's slot (a pointer variable of the sheet's
  // own class, or of a base of it, that holds the sheet).
  template <class T>
  void AddSheet(cPropSheet* sheet, T** slot) {
    m_vecSheet.push_back(SheetEntry{sheet, slot, [](void* s) {
                                      T** p = static_cast<T**>(s);
                                      if (!*p) return false;
                                      T* object = *p;
                                      *p = nullptr;
                                      delete object;
                                      return true;
                                    }});
  }
  // Takes the sheet's entry out (its destructor does).
  void RemoveSheet(const cPropSheet* sheet);
};
