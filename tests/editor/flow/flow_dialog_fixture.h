// Running the condition, key-condition and flow dialogs modally under the
// headless host: each step runs once in the innermost modal loop and finds
// its window by title.  Named common and stage variables, put back after
// each test.  MIRELUNE_SHOT=<folder> saves the windows as PNG.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/option_tables.h"
#include "data/stage.h"
#include "data/valinfo.h"
#include "editor/core/stage_edit.h"
#include "platform/host/headless/headless_backend.h"
#include "platform/host/host.h"
#include "platform/win/test_driver.h"
#include "tests/editor/entries/page_driver.h"
#include "ui/dialog/dialog.h"
#include "ui/window/hook.h"

namespace flowtest {

using Step = std::function<void()>;

inline HWND Top(const char* title) {
  HWND window = windriver::FindTopWindow(title);
  EXPECT_NE(window, nullptr) << title;
  return window;
}
inline void Ok(HWND window) { pagedrv::Command(window, 1000); }
inline void Cancel(HWND window) { pagedrv::Command(window, 1001); }
inline std::string ComboText(HWND window, int id, int row) {
  char text[300] = {0};
  SendDlgItemMessageA(window, id, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
  return text;
}
inline std::string Shown(HWND window, int id) {
  return ComboText(window, id, pagedrv::Selected(window, id));
}

class FlowDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_bErrorStop = false;
    auto backend = std::make_unique<HeadlessBackend>();
    backend->SetScreenSize(1280, 1024);
    InstallHost(std::move(backend));
    InitCommonControls();
    InitScrollFlagDescs();
    savedCommon_ = g_vGValInfo;
    savedStage_ = g_Stage.m_vValInfo;
    g_vGValInfo.clear();
    g_vGValInfo.resize(kVariableCount);
    g_vGValInfo[1].m_strName = "体力";
    g_vGValInfo[5].m_strName = "鍵";
    g_Stage.m_vValInfo.clear();
    g_Stage.m_vValInfo.resize(kVariableCount);
    g_Stage.m_vValInfo[7].m_strName = "扉";
    g_StageEdit.Reset();
  }
  void TearDown() override {
    windriver::ClearScript();
    UnhookKeyboard();
    windriver::Pump();
    ShutdownHost();
    g_vGValInfo = savedCommon_;
    g_Stage.m_vValInfo = savedStage_;
    g_StageEdit.Reset();
    EXPECT_FALSE(g_bErrorStop) << "every control id of the dialogs is in its template";
    g_bErrorStop = false;
  }

  // Queues the steps, then runs `open` (which runs the dialog modally).
  static int Run(const std::vector<Step>& steps, const std::function<int()>& open) {
    for (const Step& step : steps) windriver::Script(step);
    const int result = open();
    windriver::ClearScript();
    return result;
  }

 private:
  cVector<cEdValInfo> savedCommon_;
  cVector<cEdValInfo> savedStage_;
};

}  // namespace flowtest
