/*
 * Fills a cMouseState from one of two sources: the buttons held now (async key state) or the MK_
 * flags a mouse message carried. The groups bits choose what is updated: 1 for held states, 2 for
 * press edges, 4 for release edges. Press edges depend on file-wide latches, so after one state
 * has reported a press, no other state reports that press again until the button has been seen up.
 */
#include "ui/window/mouse.h"

#include "ui/win.h"

namespace {
int g_nLPressLatch = 0;
int g_nRPressLatch = 0;

bool IsDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

// While the button is down, the first call reports a press and later calls report none. The first
// call that sees the button up clears both.
void UpdatePress(bool down, int& latch, int& press) {
  if (down) {
    press = latch == 0 ? 1 : 0;
    latch = 1;
  } else {
    latch = 0;
    press = 0;
  }
}

int UpdateFrom(cMouseState& m, int groups, bool left, bool right) {
  // The held states are taken before group 1 changes them. A release is therefore seen only when
  // group 1 runs in the same call; without it, the previous and current states are equal and both
  // releases are 0.
  const int prevL = m.m_bLDown, prevR = m.m_bRDown;
  if (groups & 1) {
    m.m_bLDown = left ? 1 : 0;
    m.m_bRDown = right ? 1 : 0;
  }
  if (groups & 2) {
    UpdatePress(left, g_nLPressLatch, m.m_bLPress);
    UpdatePress(right, g_nRPressLatch, m.m_bRPress);
  }
  if (groups & 4) {
    m.m_bLRelease = (prevL == 1 && m.m_bLDown == 0) ? 1 : 0;
    m.m_bRRelease = (prevR == 1 && m.m_bRDown == 0) ? 1 : 0;
  }
  return 1;
}
}  // namespace

void ResetMousePressLatches() { g_nLPressLatch = g_nRPressLatch = 0; }

int cMouseState::Update(int groups) { return UpdateFrom(*this, groups, IsDown(VK_LBUTTON), IsDown(VK_RBUTTON)); }

int cMouseState::Update(int groups, unsigned long keyFlags) {
  return UpdateFrom(*this, groups, (keyFlags & MK_LBUTTON) != 0, (keyFlags & MK_RBUTTON) != 0);
}
