/*
 * Runs the bitmap conversion tool's dialog. The constructor binds check boxes, value boxes, the
 * output-folder text and the file list to EditConfig members and to m_vecFiles. OnInitDialog
 * registers these controls and accepts dropped files. OnCommand copies any changed control into
 * EditConfig before it acts on buttons. Files come in through AddChosenPath and AddDroppedPath.
 * ConvertList copies the start-up palettes, disables the dialog and hands the list to
 * ConvertBitmapList, whose callback updates the busy notice and serves waiting messages.
 * m_bRunning is shared by WM_CLOSE, drops and ConvertList, so none of them act while a run is
 * going on.
 */
#include "editor/tools/bitmap_convert_dialog.h"

#include <climits>
#include <new>
#include <string>
#include <vector>

#include "data/editconfig.h"
#include "data/helpers.h"
#include "editor/core/editor_bitmaps.h"
#include "editor/tools/bitmap_convert.h"
#include "platform/win/drop.h"
#include "ui/files/choosers.h"
#include "ui/files/text_util.h"
#include "ui/sheet/input_dialogs.h"

namespace {

constexpr WORD kDialogId = 188;
constexpr char kTitle[] = "ビットマップ変換ツール";
constexpr char kFilter[] = "BitmapFile ( *.bmp )\0*.bmp\0";
// Used both as the buffer's size and as the limit given to the chooser, so the two always agree.
constexpr int kChooserBuffer = 260000;

// The dialog procedure gets no object, so the constructor stores the dialog here; messages that
// arrive while it is null return 0.
cBitmapConvertDialog* g_lpInstance = nullptr;
INT_PTR ConvertDlgProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return g_lpInstance ? g_lpInstance->WndProc(h, m, w, l) : 0;
}

// The list line of a file is its path exactly as stored in m_vecFiles.
void ItemText(cString& text, int, const cString* path) { FormatToString(text, "%s", path->c_str()); }

// The configuration's flags as the check boxes bind them (the same bytes).
int* AsInt(std::uint32_t* flag) { return reinterpret_cast<int*>(flag); }

// The two palettes the editor read at start-up.
cConvertPalettes StartupPalettes() {
  cConvertPalettes palettes;
  auto copy = [](RGBQUAD* to, const EditorPaletteEntry* from) {
    // Each RGBQUAD field is filled by name from the editor entry, with the reserved byte 0, for
    // all 256 entries.
    for (int k = 0; k < 256; ++k) to[k] = RGBQUAD{from[k].blue, from[k].green, from[k].red, 0};
  };
  copy(palettes.m_First, g_EditorPalette);
  copy(palettes.m_Second, g_EditorPalette2);
  return palettes;
}

// Serves the messages waiting, so the windows keep painting between two
// files; false when the program is asked to end (the request stays posted).
bool ServeWaitingMessages() {
  MSG msg{};
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Posting the quit again with the same exit code lets the main message loop still end the
      // program once the run returns.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return true;
}

}  // namespace

cBitmapConvertDialog::cBitmapConvertDialog(WND_BASE_CLASS* parent, int wndType, cWndManager* manager)
    : DLG_CLASS(kDialogId, parent, wndType, manager, parent, 1) {
  // Set before the window exists, so the first dialog messages already reach this object.
  g_lpInstance = this;
  m_lpfnDlgProc = &ConvertDlgProc;
  m_vCheck.resize(3);
  // Each check box gets its control id and the EditConfig flag it reads and writes.
  m_vCheck[0].m_Param.Set(1334, AsInt(&EditConfig.m_bConvUseTransparent));
  m_vCheck[1].m_Param.Set(1338, AsInt(&EditConfig.m_bConvReplaceLine));
  m_vCheck[2].m_Param.Set(1331, AsInt(&EditConfig.m_bConvOverwrite));
  m_vValue.resize(3);
  // Each value box is limited to 0-255, with the id of its spin control and a step of 1.
  m_vValue[0].m_Param.Set(1329, &EditConfig.m_nConvTransparent, 0u, 255u, 1330, 1u);
  m_vValue[1].m_Param.Set(1339, &EditConfig.m_nConvLineIn, 0u, 255u, 1340, 1u);
  m_vValue[2].m_Param.Set(1341, &EditConfig.m_nConvLineOut, 0u, 255u, 1342, 1u);
  m_vText.resize(1);
  m_vText[0].m_Param.Set(1332, &EditConfig.m_strConvOutputFolder, static_cast<int>(MAX_PATH) - 1, 0);
  m_List.m_Param.Set(1328, nullptr, &m_vecFiles, nullptr, 0, &ItemText, 0, 0, INT_MAX, 0, 0, 1);
}

cBitmapConvertDialog::~cBitmapConvertDialog() {
  // Cleared only when it still points here, so a newer dialog's pointer is not lost.
  if (g_lpInstance == this) g_lpInstance = nullptr;
}

LRESULT cBitmapConvertDialog::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Drops are handled before the framework sees the message and are always reported as handled.
  if (message == WM_DROPFILES) {
    AddDroppedFiles(wParam);
    return 1;
  }
  // The framework also gets WM_CLOSE, even when the dialog stays open because a run is going on.
  const int handled = HandleMessage(hwnd, message, wParam, lParam);
  if (message == WM_CLOSE) {
    // The close box waits for a running conversion to end.
    if (!m_bRunning) Close(0);
    return 1;
  }
  // Returning 1 lets the system set the default focus.
  if (message == WM_INITDIALOG) return 1;
  return handled ? 1 : 0;
}

void cBitmapConvertDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  RegisterControls(m_vCheck);
  RegisterControls(m_vValue);
  RegisterControls(m_vText);
  RegisterList(m_List);
  DragAcceptFiles(m_hWnd, TRUE);
  // Controls are registered before they are filled. m_bInit is set last, so the notices the
  // filling causes are ignored by OnCommand.
  DataToControls();
  UpdateEnables();
  m_bInit = 1;
}

void cBitmapConvertDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnCommand(wParam, lParam);
  if (!m_bInit) return;
  if (IsControlChange(wParam)) {
    // Every control is written to EditConfig at once, so the commands below already see the new
    // settings.
    ControlsToData();
    UpdateEnables();
  }
  // The low word is the control id: 1008 chooses files, 1009 clears the list, 1333 chooses the
  // output folder and 1007 converts.
  switch (wParam & 0xFFFF) {
    case 1008: AddChosenFiles(); break;
    case 1009:
      m_vecFiles.clear();
      RefreshList();
      break;
    case 1333: ChooseOutputFolder(); break;
    case 1007:
      // A high word of 0 is BN_CLICKED, so only a click starts a run.
      if ((wParam >> 16) == 0) ConvertList();
      break;
    default: break;
  }
  // The framework holds the list's drawing during a command; show it again.
  RedrawList();
}

void cBitmapConvertDialog::UpdateEnables() {
  EnableControl(m_vValue, 1329, EditConfig.m_bConvUseTransparent != 0);
  EnableControl(m_vValue, 1339, EditConfig.m_bConvReplaceLine != 0);
  EnableControl(m_vValue, 1341, EditConfig.m_bConvReplaceLine != 0);
  EnableControl(m_vText, 1332, EditConfig.m_bConvOverwrite == 0);
  // The chooser of the output folder goes with its text.
  EnableWindow(GetDlgItem(m_hWnd, 1333), EditConfig.m_bConvOverwrite == 0);
}

void cBitmapConvertDialog::RefreshList() {
  // The selection is reset to none before the list is refilled, so no selected index is left past
  // a shortened or cleared list.
  m_List.m_Ctrl.SetCurIndex(-1, 0);
  m_List.m_Ctrl.FillList();
}

void cBitmapConvertDialog::AddChosenFiles() {
  std::vector<char> buffer(kChooserBuffer);
  cVector<cString> chosen;
  if (!ChooseOpenFile(m_hWnd, buffer.data(), kChooserBuffer, "bmp\\", "bmpの選択", kFilter, "bmp", 1, &chosen))
    return;
  // The chooser may return several paths. Text already in the list is not added twice.
  for (const cString& path : chosen) AddChosenPath(m_vecFiles, path);
  RefreshList();
}

void cBitmapConvertDialog::ChooseOutputFolder() {
  char buffer[MAX_PATH] = {};
  if (!ChooseFolder(m_hWnd, buffer, "bmp\\convert\\", "出力先のパス指定")) return;
  cString folder = buffer;
  if (!MakeProjectRelative(folder)) return;  // another drive
  // Only a path made relative is stored; DataToControls then shows it in the text box.
  EditConfig.m_strConvOutputFolder = folder;
  DataToControls();
}

void cBitmapConvertDialog::AddDroppedFiles(WPARAM wParam) {
  HDROP drop = reinterpret_cast<HDROP>(wParam);
  if (!m_bRunning) {
    // The index 0xFFFFFFFF asks for the number of dropped files.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      // A path too long for the program's paths is left out.
      if (DragQueryFileA(drop, i, nullptr, 0) >= MAX_PATH) continue;
      char path[MAX_PATH] = {};
      DragQueryFileA(drop, i, path, MAX_PATH);
      AddDroppedPath(m_vecFiles, path);
    }
    RefreshList();
  }
  // Runs in every case, including when the drop is ignored during a run, so the drop handle is
  // always released.
  DragFinish(drop);
}

void cBitmapConvertDialog::ConvertList() {
  // Messages are served during a run, so this guard keeps a second run from starting inside the
  // first.
  if (m_vecFiles.empty() || m_bRunning) return;
  m_bRunning = 1;
  // Copied once per run, from the tables as they are now.
  const cConvertPalettes palettes = StartupPalettes();
  // The dialog takes no input while its list converts; the notice says
  // which file is being converted, and the windows keep painting between
  // two files.
  EnableWindow(m_hWnd, FALSE);
  ShowBusyNotice(this, m_lpWndManager, "", kTitle, this, 1, 1);
  bool ended = false;
  const std::vector<std::string> failures = ConvertBitmapList(m_vecFiles, palettes, [&](int index, int count) {
    if (g_lpBusyNoticeDlg) {
      // The index is 0-based and the notice is 1-based: the first of three files reads "(1 / 3)".
      FormatToString(g_lpBusyNoticeDlg->m_strMessage, "変換中... (%d / %d)", index + 1, count);
      g_lpBusyNoticeDlg->ShowMessage();
    }
    SetWaitCursor();
    // Once a quit request is seen, `ended` stays true and each later answer is false, which stops
    // the list.
    if (!ServeWaitingMessages()) ended = true;
    return !ended;
  });
  EnableWindow(m_hWnd, TRUE);
  CloseBusyNotice();
  // Closing the notice enabled the other windows, which stay disabled while
  // this dialog runs.
  if (m_lpWndManager && (m_nShowFlags & 4)) m_lpWndManager->EnableAll(0);
  // After a quit request the summary box is not shown.
  if (!ended) {
    const std::string summary = ConvertSummary(failures, m_vecFiles.GetSize());
    MesBox(m_hWnd, summary.c_str(), failures.empty() ? "変換完了！" : "エラー", MB_OK);
  }
  // Cleared last, so the close box and drops work again only after the summary box is closed.
  m_bRunning = 0;
}

void OpenBitmapConvertTool(WND_BASE_CLASS* parent, cWndManager* manager, DLG_CLASS** slot) {
  DLG_CLASS* local = nullptr;
  // `held` refers to the caller's slot, or to a local when there is none, so the same delete and
  // assign steps serve both cases.
  DLG_CLASS*& held = slot ? *slot : local;
  SafeDelete(held);
  cBitmapConvertDialog* dialog = new (std::nothrow) cBitmapConvertDialog(parent, 1, manager);
  if (!dialog) {
    // The slot was already emptied by the delete above, so a failed allocation leaves it null.
    ReportOutOfMemory();
    return;
  }
  held = dialog;
  dialog->DoModal(4);
  SafeDelete(held);
}
