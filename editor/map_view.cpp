// The map view of the main window.  So far it shows the view area cleared
// to black; drawing the stage and editing it with the pen tools come with the
// map view itself.
#include "editor/map_view.h"

#include "editor/main_window.h"

void DrawChip(cGdiSurface&, int, int, int, int, int, int, const cEdChara*, int, int, int) {}
void DrawBlockGraphic(cGdiSurface&, int, int, const cEdBlock&, int) {}
void DrawCharaGraphic(cGdiSurface&, int, int, const cEdChara&, int) {}
void DrawItemGraphic(cGdiSurface&, int, int, const cEdItem&, int) {}
void DrawMark(cGdiSurface&, int, int, int, int) {}
void DrawBlockLayer(cGdiSurface&, int, int, int, int) {}
void DrawCharaLayer(cGdiSurface&, int, int, int, int) {}
void DrawItemLayer(cGdiSurface&, int, int, int, int) {}
void DrawGrid(cGdiSurface&, int, int) {}
void DrawCentreLines(cGdiSurface&) {}
void DrawScrollLimits(cGdiSurface&, int, int) {}

void cMainWindow::Redraw() {
  if (!m_bInit || !m_Draw.m_Ctrl.m_hWnd) return;
  cGdiSurface& surface = m_Draw.m_Ctrl.m_sfBack;
  surface.Clear(RGB(0, 0, 0));
  m_Draw.m_Ctrl.Present();
}

void cMainWindow::OnIdle() {}
void cMainWindow::OnMapMouse(UINT) {}
void cMainWindow::OnSelectionKey(WPARAM) {}
void cMainWindow::UpdateCursorCell(int, int) {}
void cMainWindow::PutPen(int, int) {}
void cMainWindow::PenNormal(UINT) {}
void cMainWindow::PenLine(UINT) {}
void cMainWindow::PenRectangle(UINT) {}
void cMainWindow::PenFill(UINT) {}
void cMainWindow::PenEdit(UINT) {}
void cMainWindow::OnSelectMouse(UINT) {}
void cMainWindow::CopySelectionToPen() {}
void cMainWindow::DeleteSelection() {}
void cMainWindow::TurnSelection() {}
void cMainWindow::PickToClipboard(int, int) {}
void cMainWindow::EditPlacedObject() {}
void cMainWindow::DrawCursor() {}
void cMainWindow::DrawPenCell(int, int, int) {}
