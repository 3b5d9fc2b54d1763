// The project options window "プロジェクトオプション": a modeless property
// sheet of two pages over the project options record g_PrjOption.  Page
// "全般" holds the default palette entries, the game program test play
// starts, what saving a stage does with an older stage file and the
// start-up backup; page "継承のデフォルト" the default inheritance that new
// stage-palette entries and placed objects receive.  OK and Apply copy
// every page shown so far into the record and write data\PrjOption.dat.
#pragma once

#include "editor/settings/settings_page.h"

class cBlockDataWindow;
class cCharaDataWindow;
class cItemDataWindow;

// Page "全般" (dialog 193).  Its buttons 1430 to 1432 open the data window
// of the project's default block, character and item, owned by the page.
class cProjectGeneralPage : public cSettingsPage {
 public:
  cProjectGeneralPage(WND_BASE_CLASS* parent, cWndManager* manager);
  ~cProjectGeneralPage() override;
  void UpdateEnables() override;
  // The data window of the default entry of `kind` (0 block, 1 character,
  // 2 item), replacing the one the page held for that kind.
  void OpenDefaultEntry(int kind);

  cVector<cString> m_vOldStageChoices;
  cBlockDataWindow* m_lpBlockDataWnd = nullptr;
  cCharaDataWindow* m_lpCharaDataWnd = nullptr;
  cItemDataWindow* m_lpItemDataWnd = nullptr;

 protected:
  bool OnPageCommand(WPARAM wParam) override;
  void RegisterMore() override;
  bool AppliesSheet() const override { return true; }
  bool OnApplyNotice() override;
  void OnPageDestroyed() override;
};

// Page "継承のデフォルト" (dialog 146): for each kind (block, character,
// item) and case (a new stage-palette entry, an object placed from the
// common palette, one placed from a stage palette) the default source and
// one check box per property group.
class cInheritDefaultsPage : public cSettingsPage {
 public:
  cInheritDefaultsPage(WND_BASE_CLASS* parent, cWndManager* manager);

  // False when a flag set of the record is shorter than its column of
  // boxes (a damaged file): the page then binds none of them.
  bool m_bBound = false;
  cVector<cString> m_vPaletteSources;       // "継承しない", "コモンパレット"
  cVector<cString> m_vStagePaletteSources;  // "継承しない", "ステージパレット"
  cVector<int> m_vStagePaletteValues;       // 0, 2

 protected:
  void RegisterMore() override;
  bool AppliesSheet() const override { return true; }
  bool OnApplyNotice() override;
};

// The check boxes of page "継承のデフォルト": block (cases "ステージ",
// "コモン→配置", "ステージ→配置"), character (the same), item (the same),
// each column in row order, ended by -1.
constexpr int kInheritBoxCount = 183;
extern const int kInheritBoxes[kInheritBoxCount + 1];
// The source combo box of each case and kind.
extern const WORD kInheritSourceCombos[3][3];

class cProjectOptionsWindow : public cSettingsSheet {
 public:
  using cSettingsSheet::cSettingsSheet;

  // Makes the two pages and the sheet window, titled "プロジェクトオプション".
  // A page that cannot be made is reported as lack of memory (which closes
  // the editor) and no sheet is made.
  void Create();
  // Copies the pages shown so far into g_PrjOption and writes
  // data\PrjOption.dat; false (reported) when it could not be written.
  bool Apply();

  cProjectGeneralPage* m_lpGeneralPage = nullptr;
  cInheritDefaultsPage* m_lpInheritPage = nullptr;
};

// The main window's command: hides and disables the other modeless windows,
// deletes a sheet left in `slot` from an earlier opening, makes a new one
// there and creates it.
void OpenProjectOptions(WND_BASE_CLASS* mainWindow, cWndManager* manager, cPropSheet** slot);
