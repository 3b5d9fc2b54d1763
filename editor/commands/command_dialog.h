// The command picker and the frame every command-kind dialog stands on.
//
// A flow's command list opens the picker (dialog 205 "コマンド") on the
// command being edited: one button per command kind of character flows.
// A button gives the command its kind and runs that kind's own modal dialog,
// and the picker ends with that dialog's result.  An existing command skips
// the picker and opens its kind's dialog at once.
//
// A kind dialog edits the live command in place.  Its constructor fits the
// parameter list to the kind and, for a new command, writes the kind's
// defaults and creates the movement, shot or condition list the kind needs;
// the controls reach the command only on OK.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <new>

#include "data/cmd.h"
#include "data/containers.h"
#include "data/effect.h"
#include "data/flow.h"
#include "data/valinfo.h"
#include "editor/flow/edit_context.h"
#include "ui/controls/combo.h"
#include "ui/controls/editval.h"
#include "ui/controls/text.h"
#include "ui/dialog/dialog.h"
#include "ui/list/list.h"

// A dialog procedure that reaches its object through a property of the
// dialog's window; the messages that come before the property is set go to
// the object whose run began last (`*Pending`, named by its constructor).
template <class Dialog, const char* Prop, Dialog** Pending>
INT_PTR PropertyDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<Dialog*>(GetPropA(hwnd, Prop));
  if (!self && *Pending) {
    self = *Pending;
    SetPropA(hwnd, Prop, reinterpret_cast<HANDLE>(self));
  }
  if (!self) return 0;
  if (message == WM_NCDESTROY) RemovePropA(hwnd, Prop);
  return self->WndProc(hwnd, message, wParam, lParam);
}

// The flows of the item "フローの変更" command whose flows the nested flow
// page is editing, or null: set while its change-flow dialog runs them.
extern cVector<cEdFlow>* g_lpEditCmdFlow;

// ---- the kind dialog frame ---------------------------------------------------------

class cCommandKindDialog : public DLG_CLASS {
 public:
  // `ctx.m_lpRecord` is the command (a cEdCmd) being edited.
  cCommandKindDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                     CTRL_CLASS* anchor);
  ~cCommandKindDialog() override;

  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
  void Redraw() override {}
  // The enabling rules and live texts; they read the controls, never the
  // command.  Runs once at the end of OnInitDialog and after every value
  // change of a control.
  virtual void OnControlChange() {}

  cEdCmd& Cmd() const { return *static_cast<cEdCmd*>(m_Ctx.m_lpRecord); }
  bool IsNew() const { return m_Ctx.m_bNew != 0; }

  cEditContext m_Ctx;

 protected:
  // A new command of the kinds that run at once beside the following ones:
  // run time 0, parallel.
  static void NewInstantCommand(cEdCmd& cmd) {
    cmd.m_nTime = 0;
    cmd.m_bParallel = 1;
  }
  // OK: stores the controls and closes with 1.  Kinds with checks on OK
  // override it and call StoreAndClose when the check passes.
  virtual void OnOk() { StoreAndClose(); }
  void StoreAndClose();
  // OK of the kinds that can wait for their own end: the controls stored,
  // the command runs beside the following ones unless its parameter
  // `waitParam` (the wait-for-end choice) is set; closes with 1.
  void StoreAndCloseParallelUnlessWaiting(int waitParam);

  // Creates the owned record when the command has none; true when it was
  // created now (the kind's defaults are then written by the caller).  A
  // command that had another kind, or came from a damaged file, can lack it
  // even when it is not new.
  template <class T>
  static bool EnsureOwned(cShared<T>& owned) {
    if (owned) return false;
    owned.Create();
    return true;
  }

  // ---- bindings (made in the constructor, attached in OnInitDialog) ----
  void BindValue(WORD id, std::int16_t* value, int min, int max, WORD spin);
  void BindValue(WORD id, std::int32_t* value, int min, int max, WORD spin);
  void BindValue(WORD id, double* value, double min, double max, WORD spin, double step);
  void BindValue(WORD id, std::uint8_t* value, int min, int max, WORD spin);
  void BindValue(WORD id, std::int8_t* value, int min, int max, WORD spin);
  void BindCheck(WORD id, std::uint8_t* value);
  void BindCheck(WORD id, std::int32_t* value);
  // A combo over an option table ended by "" (value = position + offset).
  void BindCombo(WORD id, std::uint8_t* value, const char* const* table, int offset = 0);
  void BindCombo(WORD id, std::int16_t* value, const char* const* table, int offset = 0);
  void BindCombo(WORD id, std::int32_t* value, const char* const* table, int offset = 0);
  // A combo over a list the dialog keeps (filled by the caller).
  cVector<cString>& BindComboList(WORD id, std::uint8_t* value, int offset = 0);
  cVector<cString>& BindComboList(WORD id, std::int16_t* value, int offset = 0);
  cVector<cString>& BindComboList(WORD id, std::int32_t* value, int offset = 0);
  void BindText(WORD id, cString* value, int maxLength, int doubleByteAsOne);
  void BindStatic(WORD id);
  void BindButton(WORD id);
  // Run time 1113/1114 (1..9999), its clone value 1115/1116 (-500..500) and
  // "並列実行" 1117.
  void BindTime();
  // The animation 1263 ("なし（変更しない）" and the database's animations),
  // the sound 1131 ("なし" and the sound effects, played when chosen) and
  // "使用者が画面外なら再生しない" 1435.
  void BindAnime();
  void BindSound();
  void BindQuiet();
  // "取得アイテム": the palette 1270 and its item 12640 of a shot record.
  void BindItemDrop(std::uint8_t* source, std::int16_t* item);
  // Enables and refills 12640 for the palette 1270 shows.
  void UpdateItemDrop();

  // Three generic parameters whose labels, limits and defaults follow a
  // choice (a shot's formation or movement): labels in `labels`, edits in
  // `edits`.  `descs` are the chosen row's descriptors; an empty label leaves
  // its edit disabled.  When the choice differs from `last` (and `last` is
  // not -1, the first showing), the edits take the row's defaults.
  void ApplyParamDescs(const WORD (&labels)[3], const WORD (&edits)[3], const cEffectParamDesc* descs, int choice,
                       int& last);
  // Binds such a row set: the edits over `values` (0..999 until a choice
  // limits them) with their `spins`, and the labels.
  void BindParamRows(const WORD (&labels)[3], const WORD (&edits)[3], const WORD (&spins)[3], std::int16_t (&values)[3]);

  // Renames variable k shown by `combo` (a combo over `lines` with offset 1)
  // of `names` (g_vGValInfo or the stage's names) through the name input at
  // `button`; k 0 gives a beep.  The lines are rebuilt and the combo
  // refilled; with `save` the common names are written to their file at
  // once and a failed write is reported.
  void RenameVariable(WORD combo, WORD button, cVector<cEdValInfo>& names, cVector<cString>& lines, bool save);

  // ---- the controls as they stand ----
  CTRL_CLASS* Ctrl(WORD id);  // any registered control; reports a missing id
  int ValueOf(WORD id);       // the number a value edit shows
  double DoubleOf(WORD id);
  int ChoiceOf(WORD id);      // the value of a combo's selection
  int Checked(WORD id);
  void Enable(WORD id, int flag);
  void Show(WORD id, int flag);
  void SetStaticText(WORD id, const char* text);

  cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<std::int16_t>, CTRL_EDITVAL_PARAM<std::int16_t>>> m_vValue16;
  cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<std::int32_t>, CTRL_EDITVAL_PARAM<std::int32_t>>> m_vValue32;
  cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<double>, CTRL_EDITVAL_PARAM<double>>> m_vValueD;
  cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<std::uint8_t>, CTRL_EDITVAL_PARAM<std::uint8_t>>> m_vValueU8;
  cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<std::int8_t>, CTRL_EDITVAL_PARAM<std::int8_t>>> m_vValueS8;
  cVector<CTRL_ENTRY<CTRL_CHECK_CLASS<std::uint8_t>, CTRL_CHECK_PARAM<std::uint8_t>>> m_vCheck;
  cVector<CTRL_ENTRY<CTRL_CHECK_CLASS<std::int32_t>, CTRL_CHECK_PARAM<std::int32_t>>> m_vCheck32;
  cVector<CTRL_ENTRY<CTRL_COMBO_CLASS<std::uint8_t>, CTRL_COMBO_PARAM<std::uint8_t>>> m_vCombo8;
  cVector<CTRL_ENTRY<CTRL_COMBO_CLASS<std::int16_t>, CTRL_COMBO_PARAM<std::int16_t>>> m_vCombo16;
  cVector<CTRL_ENTRY<CTRL_COMBO_CLASS<std::int32_t>, CTRL_COMBO_PARAM<std::int32_t>>> m_vCombo32;
  cVector<CTRL_ENTRY<CTRL_TEXT_CLASS, CTRL_TEXT_PARAM>> m_vText;
  cVector<CTRL_ENTRY<CTRL_STATIC_CLASS, CTRL_ID_PARAM>> m_vStatic;
  cVector<CTRL_ENTRY<CTRL_BUTTON_CLASS, CTRL_ID_PARAM>> m_vButton;
  // The item lists of the combos; a std::list keeps their addresses.
  std::list<cVector<cString>> m_lChoices;
  cVector<cString>* m_lpItemNames = nullptr;  // the list of 12640
  int m_bSoundPreview = 0;                     // 1131 is the sound combo

 private:
  cVector<cString>& TableList(const char* const* table);
};

// Makes the kind dialog of character command kind `kind` (1..39) for the
// command in `ctx`, owned by `owner` and placed over `anchor`; null when no
// dialog of that kind is built.
using CmdKindDialogMaker = cCommandKindDialog* (*)(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                                   cWndManager* manager, CTRL_CLASS* anchor);
// Each group of kind dialogs registers its makers (called once, before the
// first picker opens; the picker calls RegisterCommandDialogs itself).
void SetCmdKindDialogMaker(int kind, CmdKindDialogMaker maker);
template <class Dialog>
cCommandKindDialog* MakeKindDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                                   CTRL_CLASS* anchor) {
  return new (std::nothrow) Dialog(resId, owner, ctx, manager, anchor);
}
CmdKindDialogMaker GetCmdKindDialogMaker(int kind);
void RegisterCommandDialogs();

// The dialog resource of each character command kind (0 for none).
WORD CmdKindDialogId(int kind);

// Runs the kind dialog of `kind` on the command of `ctx` (its family and
// kind set already): made, run modally over `anchor` and deleted.  Its
// result; 0 when it could not be made.
int RunCmdKindDialog(cCommandKindDialog*& slot, int kind, WND_BASE_CLASS* owner, const cEditContext& ctx,
                     cWndManager* manager, CTRL_CLASS* anchor);

// ---- the picker ----------------------------------------------------------------------

// One row of the picker's button table.
struct cCmdButton {
  std::uint16_t m_nButtonId = 0;
  std::uint16_t m_nDialogId = 0;
  cCommandKindDialog** m_lplpDialog = nullptr;
  std::int32_t m_bUsed = 0;
};

// The button table both pickers share (the character command picker and
// the item-command picker): rows 1..kRows-1 each have their button id; rows
// 1..`kinds` are used, with the dialog resource `dialogId(row)` and the slot
// `slot(row)` their running kind dialog is kept in.  `controls` get one
// button control per row.
using CmdButtonControls = cVector<CTRL_ENTRY<CTRL_BUTTON_CLASS, CTRL_ID_PARAM>>;
void SetUpCmdButtons(cVector<cCmdButton>& buttons, CmdButtonControls& controls, int rows, int kinds,
                     WORD (*dialogId)(int row), const std::function<cCommandKindDialog**(int row)>& slot);
// The used rows' buttons show `nameOf(row)` (and, when `enabled` is given,
// are enabled by it); the other buttons are hidden.
void ShowCmdButtons(const cVector<cCmdButton>& buttons, CmdButtonControls& controls,
                    const char* (*nameOf)(int row), bool (*enabled)(int row));
// The row whose button is `id` and has a dialog; 0 for none.
int CmdButtonRow(const cVector<cCmdButton>& buttons, WORD id);
// An existing command (ctx.m_bNew 0) opens its own kind's dialog at once, as
// if its button had been pressed; a kind beyond `kinds` (or 0) presses none.
void OpenExistingCmdKind(HWND picker, const cEditContext& ctx, int kinds);

class cCommandDialog : public DLG_CLASS {
 public:
  static constexpr int kRows = 46;
  static constexpr int kKinds = 39;
  static constexpr WORD kResId = 205;

  // `commandList` is the list the kind dialogs are placed over (null: none).
  cCommandDialog(WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager, CTRL_CLASS* anchor,
                 int centre, CTRL_CLASS* commandList);
  ~cCommandDialog() override;

  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Redraw() override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

  // The button id of row `row` (0 for row 0).
  static WORD ButtonId(int row);

  cEditContext m_Ctx;
  cVector<cCmdButton> m_vButton;
  cVector<CTRL_ENTRY<CTRL_BUTTON_CLASS, CTRL_ID_PARAM>> m_vButtonCtrl;
  cCommandKindDialog* m_lpKindDlg[kKinds] = {};

 private:
  CTRL_CLASS* m_lpCommandList;
};

// Runs the picker on the command of `ctx` (m_lpRecord a cEdCmd, m_bNew set)
// owned by `owner` (the flow page), placed over `anchor` (centred when
// `centre` is 1, top-left corners together when 0); the kind dialogs are
// placed over `commandList`.  1 when a kind dialog ended with OK, else 0.
int RunCommandPicker(cCommandDialog*& slot, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                     CTRL_CLASS* anchor, int centre, CTRL_CLASS* commandList);

// The flow page's two ways in, over its command list:
// - EditCurrentCommand: the current command (an existing one, m_bNew 0),
//   the picker centred over the list; the list refills on OK.
// - InsertCommand: a default command inserted before the current row and
//   edited as new (m_bNew 1), the picker's corner on the list's corner;
//   cancelled, the command is taken out again; confirmed, the next row
//   becomes current.
// Both return the picker's result (0 too when nothing was current).
int EditCurrentCommand(CTRL_LIST_CLASS<cEdCmd>& list, cCommandDialog*& slot, DLG_CLASS* owner, cWndManager* manager);
int InsertCommand(CTRL_LIST_CLASS<cEdCmd>& list, cCommandDialog*& slot, DLG_CLASS* owner, cWndManager* manager);
