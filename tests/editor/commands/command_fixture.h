// Running the command picker and the kind dialogs through the headless host:
// a command, the steps scripted in each modal loop, the boxes shown, and the
// command's bytes as saved.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/cmd.h"
#include "data/database.h"
#include "data/msgbox.h"
#include "data/palette.h"
#include "data/valinfo.h"
#include "data/program.h"
#include "data/recfile.h"
#include "editor/commands/command_dialog.h"
#include "platform/host/headless/headless_backend.h"
#include "platform/host/host.h"
#include "platform/win/test_driver.h"
#include "tests/editor/entries/page_driver.h"
#include "ui/window/hook.h"

namespace cmdtest {

// A box shown while a dialog ran, and the answer the test gives.
struct Box {
  std::string text, caption;
};
inline std::vector<Box> g_boxes;
inline int g_answer = IDOK;
inline int RecordBox(const char* text, const char* caption, UINT) {
  g_boxes.push_back({text ? text : "", caption ? caption : ""});
  return g_answer;
}

inline std::vector<unsigned char> Saved(cEdCmd cmd) {
  std::unique_ptr<cRecordFile> file(cRecordFile::ForWriting(""));
  cmd.Write(file.get());
  return file->Bytes();
}

// A step in a dialog's modal loop, given the window found by its caption.
using Step = std::function<void(HWND)>;

class CommandDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_bErrorStop = false;
    InstallHost(std::make_unique<HeadlessBackend>());
    InitCommonControls();
    g_boxes.clear();
    g_answer = IDOK;
    SetMessageBoxHandler(&RecordBox);
    m_Database = g_Database;
    m_Palette = g_CommonPalette;
    m_Names = g_vGValInfo;
    // The dialogs start from an empty database whatever an earlier test of
    // the program loaded (a default entry would name its first sound,
    // music or effect): only the animations below are named.
    g_Database = cEdDatabase();
    g_Database.m_vecAnime.resize(3);
    g_Database.m_vecAnime[1].m_sName = "歩き";
    g_Database.m_vecAnime[2].m_sName = "走り";
  }
  void TearDown() override {
    windriver::ClearScript();
    SetMessageBoxHandler(nullptr);
    g_Database = m_Database;
    g_CommonPalette = m_Palette;
    g_vGValInfo = m_Names;
    UnhookKeyboard();
    windriver::Pump();
    ShutdownHost();
    EXPECT_FALSE(g_bErrorStop);
    g_bErrorStop = false;
  }

  // What the tests change of the project's data, put back afterwards.
  cEdDatabase m_Database;
  cEdCommonPalette m_Palette;
  cVector<cEdValInfo> m_Names;

  // Scripts a step in the window of `caption`; the window, if still open
  // after the step, is closed by its close box.
  static void InWindow(const char* caption, Step step) {
    windriver::Script([caption, step] {
      HWND window = windriver::FindTopWindow(caption);
      ASSERT_NE(window, nullptr) << "no window " << caption;
      step(window);
    });
  }

  // Runs the picker on `cmd`.  For a new command, `pick` is the button the
  // picker is answered with (0: the picker is closed).  `kindStep` runs in
  // the kind dialog of `caption`.
  int RunPicker(cEdCmd& cmd, bool isNew, WORD pick, const char* caption, Step kindStep) {
    if (isNew) {
      windriver::Script([pick] {
        HWND picker = windriver::FindTopWindow("コマンド");
        ASSERT_NE(picker, nullptr);
        if (pick) pagedrv::Command(picker, pick);
        else SendMessageA(picker, WM_CLOSE, 0, 0);
      });
    }
    if (caption) InWindow(caption, kindStep);
    cEditContext ctx;
    ctx.m_lpRecord = &cmd;
    ctx.m_bNew = isNew ? 1 : 0;
    cCommandDialog* slot = nullptr;
    const int result = RunCommandPicker(slot, nullptr, ctx, nullptr, nullptr, 1, nullptr);
    EXPECT_EQ(slot, nullptr);
    windriver::ClearScript();
    return result;
  }
  // An existing command of its kind, straight into its dialog.
  int RunExisting(cEdCmd& cmd, const char* caption, Step step) { return RunPicker(cmd, false, 0, caption, step); }
};

inline void Ok(HWND w) { pagedrv::Command(w, 1000); }
inline void Cancel(HWND w) { pagedrv::Command(w, 1001); }
// ASCII typed into an edit (pagedrv::Type takes UTF-8 text).
inline void Type(HWND w, int id, const char* text) {
  SetFocus(GetDlgItem(w, id));
  SendDlgItemMessageA(w, id, EM_SETSEL, 0, -1);
  windriver::TypeText(text);
  windriver::Pump();
}

}  // namespace cmdtest
