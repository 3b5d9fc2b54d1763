// A check every dialog of the programs passes: each control it registered
// stands on an item of its window with the control's id, so no lookup by a
// registered id can miss.
#pragma once

#include <gtest/gtest.h>

#include "ui/dialog/dialog.h"

inline void ExpectEveryRegisteredIdFound(const DLG_CLASS& dialog) {
  ASSERT_NE(dialog.m_hWnd, nullptr) << "dialog " << dialog.m_wResID;
  for (const CTRL_CLASS* ctrl : dialog.m_vecCtrl) {
    SCOPED_TRACE(testing::Message() << "dialog " << dialog.m_wResID << ", control " << ctrl->m_nCtrlId);
    HWND item = GetDlgItem(dialog.m_hWnd, ctrl->m_nCtrlId);
    EXPECT_NE(item, nullptr);
    EXPECT_EQ(ctrl->m_hWnd, item);
  }
}
