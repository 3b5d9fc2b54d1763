// The mouse record of a window: position relative to its view area, button
// states and press and release edges, read from the live button state or
// from the button state a mouse message carried.
#pragma once

class cMouseState {
 public:
  int m_nX = 0, m_nY = 0;
  int m_bLDown = 0, m_bRDown = 0;
  int m_bLPress = 0, m_bRPress = 0;
  int m_bLRelease = 0, m_bRRelease = 0;

  // groups: 1 button states, 2 press edges, 4 release edges.  Returns 1.
  int Update(int groups);
  // The same from the buttons a message carried (its MK_ flags: MK_LBUTTON,
  // MK_RBUTTON), not from those held now.
  int Update(int groups, unsigned long keyFlags);
};

// The press latches are shared by every mouse state of the program, so one
// press is reported once in the whole program.  Tests reset them.
void ResetMousePressLatches();
