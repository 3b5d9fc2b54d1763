// The system settings window: a modeless property sheet of ten pages over
// the project's one system record, g_System.  Every page binds its controls
// to members of the record; nothing reaches the record while the user
// types.  OK and Apply copy every page shown so far into the record and
// write data\System.dat at once; Cancel leaves the record as it was at the
// last apply.  While the sheet is open the other modeless windows are
// hidden and disabled; its pages tell the main window when it closes.
#pragma once

#include <cstdint>

#include "data/containers.h"
#include "data/cstring.h"
#include "ui/controls/combo.h"
#include "ui/controls/ctrl.h"
#include "ui/controls/editval.h"
#include "ui/controls/text.h"
#include "ui/dialog/dialog.h"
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

// What every page of the sheet shares: its control lists, the registration
// of its controls when its window is made, the enable rules run after every
// value change and whenever the page is shown, the changed notice to the
// sheet after every command, and, on the pages that apply, the apply of the
// whole sheet and the close notice.
class cSystemPage : public DLG_CLASS {
 public:
  using CheckList = cVector<CTRL_ENTRY<CTRL_CHECK_CLASS<int>, CTRL_CHECK_PARAM<int>>>;
  using ByteCheckList = cVector<CTRL_ENTRY<CTRL_CHECK_CLASS<std::uint8_t>, CTRL_CHECK_PARAM<std::uint8_t>>>;
  using ValueList = cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<unsigned int>, CTRL_EDITVAL_PARAM<unsigned int>>>;
  using ByteValueList =
      cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<unsigned char>, CTRL_EDITVAL_PARAM<unsigned char>>>;
  using TextList = cVector<CTRL_ENTRY<CTRL_TEXT_CLASS, CTRL_TEXT_PARAM>>;
  using ComboList = cVector<CTRL_ENTRY<CTRL_COMBO_CLASS<int>, CTRL_COMBO_PARAM<int>>>;
  using ButtonList = cVector<CTRL_ENTRY<CTRL_BUTTON_CLASS, CTRL_ID_PARAM>>;

  // `index` is the page's tab position (0 to 9): it chooses the page's
  // dialog procedure.  `applies`: the page applies the sheet on OK and
  // Apply and tells the main window when it closes.
  cSystemPage(int index, WORD resId, WND_BASE_CLASS* parent, cWndManager* manager, bool applies);
  ~cSystemPage() override;

  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
  // The page's enable rules, over what its controls show (not the record).
  virtual void UpdateEnables() {}

  int m_nPageIndex;
  bool m_bApplies;

  CheckList m_vCheck;
  ByteCheckList m_vByteCheck;
  ValueList m_vValue;
  ByteValueList m_vByteValue;
  TextList m_vText;
  ComboList m_vCombo;
  ButtonList m_vButton;

 protected:
  // A page's own buttons; true when the command was one of them.  Called
  // after the framework's routing and before the change handling.
  virtual bool OnPageCommand(WPARAM) { return false; }
  // Registration of controls beyond the lists above (page "1": its drawing
  // area).
  virtual void RegisterMore() {}

  // Bindings, made by the constructors (the controls are attached when the
  // page's window is made).
  void BindCheck(unsigned id, std::uint32_t* flag);
  void BindCheck(unsigned id, std::uint8_t* flag);
  void BindValue(unsigned id, std::uint32_t* value, unsigned min, unsigned max, unsigned spin);
  void BindValue(unsigned id, std::uint8_t* value, unsigned spin);
  // `limit` characters (a double-byte character counting once) with
  // `charCount`, else bytes.
  void BindText(unsigned id, cString* text, int limit, int charCount);
  void BindCombo(unsigned id, std::uint32_t* value, const cVector<cString>* items);
  void BindButton(unsigned id);

  // The registered control of the id (a missing one is reported).
  CTRL_CLASS* FindRegistered(unsigned id);
  // What the check box of the id shows.
  bool IsTicked(unsigned id);
  void SetTicked(unsigned id, bool ticked);
  // The position the combo box of the id shows.
  int ComboChoice(unsigned id);
  // Enables the registered control of the id, whatever its kind (a value
  // edit together with its spin).
  void EnableItem(unsigned id, bool enable);
};

// Fills `list` with the texts of an option table (ended by an empty text).
void MakeTableList(cVector<cString>& list, const char* const* table);

class cSystemSettingsWindow : public cPropSheet {
 public:
  // Listed with the window manager together with `slot`, the main window's
  // pointer to the sheet, which the manager clears when it deletes the
  // sheet the user closed.
  cSystemSettingsWindow(int modeless, WND_BASE_CLASS* parent, cWndManager* manager, cPropSheet** slot);
  ~cSystemSettingsWindow() override;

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
