// The calibration sheet: a one-page property sheet (page dialog 285) whose
// client size, measured once on this system, gives the sheet rates every
// other sheet scales its pages by.  The rates are kept in
// e_data\SheetSize.dat with the system facts they were measured under and
// measured again only when those facts change.
#pragma once

#include "ui/dialog/dialog.h"
#include "ui/sheet/prop_sheet.h"

// The client size the pages were laid out for.
constexpr double kSheetReferenceWidth = 393.0;
constexpr double kSheetReferenceHeight = 235.0;

// The calibration sheet's page: dialog 285, no data, no controls.
class cSheetSizePage : public DLG_CLASS {
 public:
  cSheetSizePage(WND_BASE_CLASS* owner, cWndManager* manager);
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Redraw() override {}
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
};

// The calibration sheet: one page (dialog 285) built unscaled and measured.
// Listed in the window manager with `slot`, the owner's pointer to it, which
// the manager clears when it deletes the closed sheet.
class cSheetSizeSheet : public cPropSheet {
 public:
  cSheetSizePage* m_lpPage = nullptr;

  cSheetSizeSheet(int modeless, WND_BASE_CLASS* owner, cWndManager* manager, cSheetSizeSheet** slot);
  ~cSheetSizeSheet() override;
  // Builds the sheet and takes the sheet rates from its client size: the
  // reference size over the measured one (1.0 where nothing was measured).
  void Measure();
};

// The start-up calibration, once the main window exists: the kept rates
// when they were measured on this system, else a calibration sheet is
// measured in `slot` (and closed again) and the rates are kept.  The
// rates go to the report log either way.  1 when the kept rates were
// taken, 0 when they were measured.
int CalibrateSheetRates(WND_BASE_CLASS* mainWindow, cWndManager* manager, cSheetSizeSheet** slot);

// The icon-title font's face name and size, part of the facts the rates
// were measured under.
struct SheetSystemFacts {
  DWORD osMajor = 0, osMinor = 0;
  char face[32] = {};
  DWORD fontWidth = 0, fontHeight = 0;
};
SheetSystemFacts ReadSheetSystemFacts();

// Takes the rates from e_data\SheetSize.dat when the file was measured on
// this system ("Sheet Rate : OK" in the report log); 0 when they have to be
// measured (no file, an unreadable or old one, or other system facts).
int LoadSheetRates();
// Keeps the current rates with this system's facts in e_data\SheetSize.dat
// (nothing is written while the error stop is set).
void SaveSheetRates();
