// The bitmap conversion tool (dialog 188 "ビットマップ変換ツール"): a modal
// dialog holding a list of bitmap files, filled with the file chooser or by
// dropping files and folders onto it, and the converter's settings, which are
// members of EditConfig and are written as soon as a control changes.
// "変換！！" converts the list (editor/tools/bitmap_convert.*) with the
// palettes the editor read at start-up, on the UI thread behind the busy
// notice, which shows how far the run is; the run ends with one message:
// "変換完了" when every file converted, else the files that failed and why.
#pragma once

#include "data/containers.h"
#include "data/cstring.h"
#include "ui/controls/editval.h"
#include "ui/controls/text.h"
#include "ui/dialog/dialog.h"
#include "ui/list/list.h"

class cBitmapConvertDialog : public DLG_CLASS {
 public:
  cBitmapConvertDialog(WND_BASE_CLASS* parent, int wndType, cWndManager* manager);
  ~cBitmapConvertDialog() override;

  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  void Redraw() override {}

  // 1329 only while 1334 is ticked; 1339 and 1341 only while 1338 is; 1332
  // and its chooser only while 1331 is not.
  void UpdateEnables();
  // Converts every file of the list (nothing for an empty list, or while a
  // run is going on).
  void ConvertList();

  const cVector<cString>& Files() const { return m_vecFiles; }

 private:
  void AddChosenFiles();
  void ChooseOutputFolder();
  void AddDroppedFiles(WPARAM drop);
  void RefreshList();

  cVector<cString> m_vecFiles;
  int m_bRunning = 0;
  cVector<CTRL_ENTRY<CTRL_CHECK_CLASS<int>, CTRL_CHECK_PARAM<int>>> m_vCheck;
  cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<unsigned int>, CTRL_EDITVAL_PARAM<unsigned int>>> m_vValue;
  cVector<CTRL_ENTRY<CTRL_TEXT_CLASS, CTRL_TEXT_PARAM>> m_vText;
  CTRL_ENTRY<CTRL_LIST_CLASS<cString>, CTRL_LIST_PARAM<cString>> m_List{};
};

// The tool of the main window's command "ビットマップ変換ツール(&B)": made
// over the parent and run modally with the other modeless windows disabled,
// then deleted.  The slot (may be null) holds it while it runs; an earlier
// dialog in it goes first.
void OpenBitmapConvertTool(WND_BASE_CLASS* parent, cWndManager* manager, DLG_CLASS** slot = nullptr);
