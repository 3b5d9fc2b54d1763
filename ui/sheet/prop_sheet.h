// The editor's tabbed window: a modeless property sheet whose pages are
// dialogs of the framework.  The window manager lists every sheet from its
// construction to its destruction, feeds it its dialog messages and
// releases it once the user has closed it.
#pragma once

#include "data/containers.h"
#include "platform/win/commctrl/propsheet.h"
#include "ui/win.h"

#include <cstddef>

class DLG_CLASS;
class WND_BASE_CLASS;
class cWndManager;

class cPropSheet {
 public:
  int m_bModeless = 1;
  HWND m_hParent = nullptr;
  WND_BASE_CLASS* m_lpOwner = nullptr;
  cPropSheet* m_lpListKey = nullptr;  // set to the sheet by the derived constructor
  cWndManager* m_lpWndManager = nullptr;
  cVector<DLG_CLASS*> m_vecPages;
  // Made by the build, one per page; the sheet window owns the pages they
  // name, the sheet object only the array.
  HPROPSHEETPAGE* m_lpPageHandles = nullptr;
  // The pages' dialog resources copied and scaled by the sheet rates, one per
  // page (index = page index); kept until the sheet is destroyed.
  cVector<void*> m_vecTemplates;
  HWND m_hSheetWnd = nullptr;

  cPropSheet(int modeless, WND_BASE_CLASS* owner, cWndManager* manager);
  cPropSheet(const cPropSheet&) = delete;
  cPropSheet& operator=(const cPropSheet&) = delete;
  // Frees the page handles and template copies and unlists the sheet (an
  // error box when it was not listed).  The pages belong to the derived
  // sheet.
  virtual ~cPropSheet();

  // Builds and opens the modeless sheet from the appended pages, each page's
  // dialog resource copied and scaled by the sheet rates.  When the sheet
  // cannot be made ("ウインドウの生成に失敗！") the error stop is set and the
  // parent window is asked to close.
  void BuildPropertySheet();

  void SetCurPage(int index);
  int GetCurPage() const;
  // The idle step's redraw of the current page (a sheet with animated
  // pages draws more).
  virtual void RedrawCurPage();
  void DestroySheetWindow();
  void AddStyle(DWORD bits);
  void RemoveStyle(DWORD bits);

 private:
  void FreeBuild();
};

// The sheet callback: takes the context-help button out of the caption.
int PropSheetCallback(HWND sheet, UINT message, LPARAM lParam);

// The process-wide sheet rates: the reference client size of the
// calibration sheet over the size it has on this system (1.0 until
// measured).
extern double g_dSheetRateX;
extern double g_dSheetRateY;

// Scales a page's dialog template (`bytes` long) in place by the sheet
// rates: only the overall width and height change, truncated toward zero.
void ScalePageTemplate(void* dialogTemplate, size_t bytes);
