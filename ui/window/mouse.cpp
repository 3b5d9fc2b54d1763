#include "ui/window/mouse.h"

#include "ui/win.h"

namespace {
int g_nLPressLatch = 0;
int g_nRPressLatch = 0;

bool IsDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

void UpdatePress(int vk, int& latch, int& press) {
  if (IsDown(vk)) {
    press = latch == 0 ? 1 : 0;
    latch = 1;
  } else {
    latch = 0;
    press = 0;
  }
}
}  // namespace

void ResetMousePressLatches() { g_nLPressLatch = g_nRPressLatch = 0; }

int cMouseState::Update(int groups) {
  const int prevL = m_bLDown, prevR = m_bRDown;
  if (groups & 1) {
    m_bLDown = IsDown(VK_LBUTTON) ? 1 : 0;
    m_bRDown = IsDown(VK_RBUTTON) ? 1 : 0;
  }
  if (groups & 2) {
    UpdatePress(VK_LBUTTON, g_nLPressLatch, m_bLPress);
    UpdatePress(VK_RBUTTON, g_nRPressLatch, m_bRPress);
  }
  if (groups & 4) {
    m_bLRelease = (prevL == 1 && m_bLDown == 0) ? 1 : 0;
    m_bRRelease = (prevR == 1 && m_bRDown == 0) ? 1 : 0;
  }
  return 1;
}
