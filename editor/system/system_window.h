// The system settings window: a modeless property sheet of ten pages over
// the project's one system record, g_System.  Every page binds its controls
// to members of the record; nothing reaches the record while the user
// types.  OK and Apply copy every page shown so far into the record and
// write data\System.dat at once; Cancel leaves the record as it was at the
// last apply.  While the sheet is open the other modeless windows are
// hidden and disabled; its pages tell the main window when it closes.
#pragma once

#include <cstdint>

#include "editor/settings/settings_page.h"
#include "ui/sheet/prop_sheet.h"

class cSystemGeneralPage;
class cSystemModePage;
class cSystemSoundPage;
class cSystemMenuPage;
class cSystemTermsPage;
class cSystemIniPage;
class cSystemCompatPage;

// The pages in tab order; the tab captions are the page templates' own.
constexpr int kSystemPageCount = 10;
extern const WORD kSystemPageDialogs[kSystemPageCount];

// What the pages of this sheet add to a settings page: on the pages that
// apply, the apply of the whole sheet and the close notice.
class cSystemPage : public cSettingsPage {
 public:
  // `index` is the page's tab position (0 to 9).  `applies`: the page
  // applies the sheet on OK and Apply and tells the main window when it
  // closes.
  cSystemPage(int index, WORD resId, WND_BASE_CLASS* parent, cWndManager* manager, bool applies);

  int m_nPageIndex;
  bool m_bApplies;

 protected:
  bool AppliesSheet() const override { return m_bApplies; }
  bool OnApplyNotice() override;
  void OnPageDestroyed() override;
};

class cSystemSettingsWindow : public cSettingsSheet {
 public:
  using cSettingsSheet::cSettingsSheet;

  // Makes the ten pages and the sheet window, titled "システムの設定".  A
  // page that cannot be made is reported as lack of memory (which closes
  // the editor) and no sheet is made.
  void Create();
  // Copies every page shown so far into g_System, in tab order, and writes
  // data\System.dat.  False when the file could not be written.
  bool Apply();

  cSystemGeneralPage* m_lpGeneralPage = nullptr;
  cSystemModePage* m_lpModePage = nullptr;
  cSystemSoundPage* m_lpSoundPage = nullptr;
  cSystemMenuPage* m_lpMenuPage = nullptr;
  cSystemTermsPage* m_lpTermsPage = nullptr;
  cSystemIniPage* m_lpIniPage = nullptr;
  cSystemCompatPage* m_lpCompatPages[4] = {};
};

// The main window's command: hides and disables the other modeless windows,
// deletes a sheet left in `slot` (the main window's) from an earlier
// opening, makes a new one there and creates it.
void OpenSystemSettings(WND_BASE_CLASS* mainWindow, cWndManager* manager, cPropSheet** slot);
