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
