/*
 * A modal chip chooser that draws one sheet bitmap into its drawing area and frames the cell under
 * the mouse. A click writes that cell's number to the caller's target. Messages reach the most
 * recently constructed dialog through a file-level instance pointer, which its constructor sets.
 * OpenGraphicDialog creates, runs and deletes the dialog, and OpenGraphicDialogForKind first maps
 * a graphic kind to a sheet.
 */
#include "editor/database/graphic_dialog.h"

#include <new>

#include "data/helpers.h"
#include "editor/core/editor_bitmaps.h"
#include "editor/core/editor_services.h"
#include "editor/database/chooser_cells.h"
#include "ui/window/wnd_manager.h"



namespace {
constexpr WORD kDialogId = 276;
constexpr WORD kAreaId = 1006;

cGraphicDialog* g_lpInstance = nullptr;
// The dialog procedure must be a plain function. It forwards to the registered instance and
// answers 0 when none is live.
INT_PTR GraphicDlgProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return g_lpInstance ? g_lpInstance->WndProc(h, m, w, l) : 0;
}

// The surface of a chip sheet, or null for a number that names none.
const cGdiSurface* SheetSurface(int sheet) {
  // Numbers outside kSheetBlock..kSheetMark give null. Inside that range the number offsets from
  // kBmpSheetBlock, so sheet 2 selects bitmap kBmpSheetBlock + 2.
  if (sheet < kSheetBlock || sheet > kSheetMark) return nullptr;
  return &g_aEditorBitmaps[kBmpSheetBlock + sheet].surface;
}
}  // namespace

cGraphicDialog::cGraphicDialog(WND_BASE_CLASS* parent, cWndManager* manager, CTRL_CLASS* anchor,
                               std::int16_t* target, int sheet)
    : DLG_CLASS(kDialogId, parent, 1, manager, anchor, 1), m_lpTarget(target), m_nSheet(sheet) {
  g_lpInstance = this;
  m_lpfnDlgProc = &GraphicDlgProc;
  InitLayout(kChipSheetWidth, kChipSheetHeight, kChipSheetWidth, kChipSheetHeight, kChipSheetWidth,
             kChipSheetHeight, 0, 0, 0, 0, 0);
  m_Draw.m_Param.Set(kAreaId, kChipSheetWidth, kChipSheetHeight, -1, -1);
}

cGraphicDialog::~cGraphicDialog() {
  // The pointer is cleared only when no later dialog has replaced it.
  if (g_lpInstance == this) g_lpInstance = nullptr;
}

void cGraphicDialog::OnCommand(WPARAM wParam, LPARAM lParam) { DLG_CLASS::OnCommand(wParam, lParam); }

void cGraphicDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  RegisterDraw(m_Draw);
  m_Draw.m_Ctrl.MoveTo(0, 0);
  DataToControls();
  m_bInit = 1;
}

LRESULT cGraphicDialog::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const int handled = HandleMessage(hwnd, message, wParam, lParam);
  // Redraw runs after every message, so the frame follows each mouse move.
  Redraw();
  switch (message) {
    case WM_CLOSE:
      Close(0);
      return 1;
    case WM_LBUTTONDOWN:
      // m_nCell holds the cell found by the last redraw, which has just run for this click.
      if (m_lpTarget) *m_lpTarget = ChooserCellNumber(m_nCell);
      Close(1);
      return 1;
    case WM_INITDIALOG:
      return 1;
    default:
      return handled ? 1 : 0;
  }
}

void cGraphicDialog::Redraw() {
  cGdiSurface& back = m_Draw.m_Ctrl.m_sfBack;
  // Nothing is drawn until both the window and back surfaces have device contexts.
  if (!m_Draw.m_Ctrl.m_sfWindow.m_hDC || !back.m_hDC) return;
  back.Clear(RGB(0, 0, 0));
  const cGdiSurface* sheet = SheetSurface(m_nSheet);
  if (!sheet) return;
  // A sheet without a loaded bitmap still gets the black background and the frame.
  if (sheet->m_hDC) back.Blt(0, 0, sheet->m_nWidth, sheet->m_nHeight, *sheet, 0, 0, 0);
  // The mouse position is kept only while the mouse is over the sheet, so
  // the frame stays on the last cell the mouse was over.
  m_nCell = ChooserCellAt(m_Mouse.m_nX, m_Mouse.m_nY);
  int x = 0, y = 0;
  ChooserCellOrigin(m_nCell, &x, &y);
  back.SetPen(PS_SOLID, 2, RGB(255, 255, 255));
  back.FrameRect(x, y, kChipSize, kChipSize);
  back.ReleasePen();
  m_Draw.m_Ctrl.Present();
}

int OpenGraphicDialog(std::int16_t* target, int sheet, DLG_CLASS* parent, CTRL_CLASS* anchor) {
  cGraphicDialog* dialog = new (std::nothrow) cGraphicDialog(parent, &g_WndManager, anchor, target, sheet);
  if (!dialog) {
    ReportOutOfMemory();
    return 0;
  }
  const int result = dialog->DoModal(0);
  // The result is read before the dialog is deleted, and the dialog is deleted whatever DoModal
  // returned.
  SafeDelete(dialog);
  return result;
}

int OpenGraphicDialogForKind(std::int16_t* target, int kind, DLG_CLASS* parent, CTRL_CLASS* anchor) {
  const int sheet = SheetOfGraphicKind(kind);
  // A negative sheet means this kind has no chooser, so nothing is shown.
  if (sheet < 0) return 0;
  return OpenGraphicDialog(target, sheet, parent, anchor);
}
