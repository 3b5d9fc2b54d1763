#include "game/window_placement.h"

#include <algorithm>

#include "platform/win/geometry.h"

cWindowPlacement g_WindowPlacement;

cWindowPlacement::cWindowPlacement() {
  RegisterFor(kDataVersion);
  Clear();
}

void cWindowPlacement::RegisterMembers(DWORD) {
  ClearMembers();
  AddMember(&m_nX);
  AddMember(&m_nY);
  AddMember(&m_nClientWidth);
  AddMember(&m_nClientHeight);
  AddMember(&m_bMaximized);
}

void cWindowPlacement::Read(cRecordFile* file) {
  cRecord::Read(file);
  m_nX = std::clamp<std::int32_t>(m_nX, 0, std::max(0, GetSystemMetrics(SM_CXFULLSCREEN)));
  m_nY = std::clamp<std::int32_t>(m_nY, 0, std::max(0, GetSystemMetrics(SM_CYFULLSCREEN)));
}
