#include "game/window_placement.h"

#include <algorithm>

#include "game/user_records.h"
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
  // Whole or not at all: a file cut short leaves every field as it was.
  ReadWholeOrNothing(*this, file, [](cWindowPlacement& p) {
    p.m_nX = std::clamp<std::int32_t>(p.m_nX, 0, std::max(0, GetSystemMetrics(SM_CXFULLSCREEN)));
    p.m_nY = std::clamp<std::int32_t>(p.m_nY, 0, std::max(0, GetSystemMetrics(SM_CYFULLSCREEN)));
  });
}
