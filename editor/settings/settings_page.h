// A page of one of the editor's settings sheets (system settings, stage
// settings, project options): its control lists bound to members of a
// project record, the registration of the controls when its window is
// first made, the page's enable rules run after every value change and
// whenever the page is shown, and the changed notice to the sheet after
// every command the page receives.  Nothing reaches the record before the
// sheet applies.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <new>

#include "data/containers.h"
#include "data/cstring.h"
#include "ui/controls/combo.h"
#include "ui/controls/ctrl.h"
#include "ui/controls/editval.h"
#include "ui/controls/text.h"
#include "data/helpers.h"
#include "ui/dialog/dialog.h"
#include "ui/sheet/prop_sheet.h"

class cSettingsPage : public DLG_CLASS {
 public:
  using CheckList = cVector<CTRL_ENTRY<CTRL_CHECK_CLASS<int>, CTRL_CHECK_PARAM<int>>>;
  using ByteCheckList = cVector<CTRL_ENTRY<CTRL_CHECK_CLASS<std::uint8_t>, CTRL_CHECK_PARAM<std::uint8_t>>>;
  using ValueList = cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<unsigned int>, CTRL_EDITVAL_PARAM<unsigned int>>>;
  using IntValueList = cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<int>, CTRL_EDITVAL_PARAM<int>>>;
  using RealValueList = cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<double>, CTRL_EDITVAL_PARAM<double>>>;
  using ByteValueList =
      cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<unsigned char>, CTRL_EDITVAL_PARAM<unsigned char>>>;
  using TextList = cVector<CTRL_ENTRY<CTRL_TEXT_CLASS, CTRL_TEXT_PARAM>>;
  using ComboList = cVector<CTRL_ENTRY<CTRL_COMBO_CLASS<int>, CTRL_COMBO_PARAM<int>>>;
  using ButtonList = cVector<CTRL_ENTRY<CTRL_BUTTON_CLASS, CTRL_ID_PARAM>>;

  // The page takes one of a fixed number of dialog procedures for as long
  // as it lives (each page object needs its own); a page made while all are
  // taken is reported as lack of memory.
  cSettingsPage(WORD resId, WND_BASE_CLASS* parent, cWndManager* manager);
  // A dialog of its own (not a sheet's page) with the same bindings, placed
  // over `anchor` (centred with `centre`).
  cSettingsPage(WORD resId, WND_BASE_CLASS* parent, int wndType, cWndManager* manager, CTRL_CLASS* anchor,
                int centre);
  ~cSettingsPage() override;

  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
  // The page's enable rules, over what its controls show (not the record).
  virtual void UpdateEnables() {}

  CheckList m_vCheck;
  ByteCheckList m_vByteCheck;
  ValueList m_vValue;
  IntValueList m_vIntValue;
  RealValueList m_vRealValue;
  ByteValueList m_vByteValue;
  TextList m_vText;
  ComboList m_vCombo;
  ButtonList m_vButton;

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

 protected:
  // A page's own buttons; true when the command was one of them.  Called
  // after the framework's routing and before the change handling.
  virtual bool OnPageCommand(WPARAM) { return false; }
  // Registration of controls beyond the lists above, and what the page does
  // once its controls show the record.
  virtual void RegisterMore() {}
  // The sheet's OK or Apply reached this page: true when the page's sheet
  // applied and saved.  Pages that do not apply leave it.
  virtual bool OnApplyNotice() { return true; }
  virtual bool AppliesSheet() const { return false; }
  // The page's window goes (the sheet closed).
  virtual void OnPageDestroyed() {}

  // Bindings, made by the constructors (the controls are attached when the
  // page's window is made).
  void BindCheck(unsigned id, std::uint32_t* flag);
  void BindCheck(unsigned id, int* flag);
  void BindCheck(unsigned id, std::uint8_t* flag);
  void BindValue(unsigned id, std::uint32_t* value, unsigned min, unsigned max, unsigned spin);
  void BindValue(unsigned id, int* value, int min, int max, unsigned spin);
  void BindValue(unsigned id, double* value, double min, double max, unsigned spin, double step);
  void BindValue(unsigned id, std::uint8_t* value, unsigned spin);
  // `limit` characters (a double-byte character counting once) with
  // `charCount`, else bytes.
  void BindText(unsigned id, cString* text, int limit, int charCount);
  void BindCombo(unsigned id, std::uint32_t* value, const cVector<cString>* items);
  // `table`: the value of each list position (else position + offset).
  void BindCombo(unsigned id, int* value, const cVector<cString>* items, int offset = 0,
                 const cVector<int>* table = nullptr);
  void BindButton(unsigned id);

  // Plays the database music entry `choice` as track 0 of the editor's
  // music (a preview); "なし" (0) and positions beyond the list play
  // nothing.  A file that cannot be played is reported.
  void PlayBgmChoice(int choice);
  // Lets the user choose one file; its path relative to the project folder
  // becomes the text of the text edit `edit` (a file that has none, on
  // another drive, changes nothing).  `filter` is a chooser filter (pairs
  // of texts, ended by an empty one).
  void ChooseRelativeFile(unsigned edit, const char* startFolder, const char* title, const char* filter,
                          const char* extension);

 private:
  void TakeProcSlot();

  int m_nProcSlot = -1;
  bool m_bSheetPage = true;
};

// Fills `list` with the texts of an option table (ended by an empty text).
void MakeTableList(cVector<cString>& list, const char* const* table);

// A settings sheet: listed with the window manager together with `slot`,
// the main window's pointer to it, which the manager clears when it deletes
// the sheet the user closed; it owns its pages.
class cSettingsSheet : public cPropSheet {
 public:
  cSettingsSheet(int modeless, WND_BASE_CLASS* parent, cWndManager* manager, cPropSheet** slot);
  ~cSettingsSheet() override;

 protected:
  // Hands the pages made, in tab order, to the sheet and builds it with its
  // title.  A page that could not be made (null) is reported as lack of
  // memory (which closes the editor) and no sheet is built.
  void BuildWithPages(std::initializer_list<DLG_CLASS*> pages, const char* title);
};

// The main window's command for a settings sheet: hides and disables the
// other modeless windows, deletes a sheet left in `slot` from an earlier
// opening, makes a new one there and creates it.
template <class Sheet>
void OpenSettingsSheet(WND_BASE_CLASS* mainWindow, cWndManager* manager, cPropSheet** slot) {
  manager->ShowAll(0);
  manager->EnableAll(0);
  SafeDelete(*slot);
  auto* sheet = new (std::nothrow) Sheet(1, mainWindow, manager, slot);
  *slot = sheet;
  if (!sheet) {
    ReportOutOfMemory();
    return;
  }
  sheet->Create();
}
