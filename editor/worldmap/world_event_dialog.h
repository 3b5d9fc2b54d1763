// The world event editor "イベント" (dialog 161): the name and the pages of
// one world-map event (a placed event, a copy about to be placed, or a
// template of the event palette).  Each page says how the event looks, when
// it appears, which stage it starts, its world number and name, a common
// variable set before the world starts, and what clearing it does to the
// game.  The dialog edits a private copy and writes it back only on OK.
#pragma once

#include "data/worldmap.h"
#include "ui/controls/combo.h"
#include "ui/controls/editval.h"
#include "ui/controls/text.h"
#include "ui/dialog/dialog.h"
#include "ui/list/list.h"

constexpr WORD kWorldEventDialog = 161;
// Pages an event holds at least and at most.
constexpr int kWorldEventMinPages = 1;
constexpr int kWorldEventMaxPages = 99;

// What the opener hands over: the record written back on OK, and whether
// it is a new record (a copy about to be placed, a template just inserted).
struct WorldEventEditContext {
  cEdWorldEvent* lpEvent = nullptr;
  int bNew = 0;
};

class cWorldEventDialog : public DLG_CLASS {
 public:
  using PageList = CTRL_ENTRY<CTRL_LIST_CLASS<cEdWorldEventPage>, CTRL_LIST_PARAM<cEdWorldEventPage>>;

  WorldEventEditContext m_Context;
  cEdWorldEvent m_Event;          // the private copy; its pages are the list's elements
  cEdWorldEventPage m_Page;       // the page shown
  cVector<cString> m_vGraphicNames;
  cVector<cString> m_vAppearVarNames;     // combo 1249: "変数条件なし", then variables 1..
  cVector<cString> m_vVariationVarNames;  // combo 1258: variables 1..
  cVector<cString> m_vTypeNames, m_vGameClearNames, m_vCompareNames;

  PageList m_PageList{};
  cVector<CTRL_ENTRY<CTRL_TEXT_CLASS, CTRL_TEXT_PARAM>> m_vText;
  cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<std::uint32_t>, CTRL_EDITVAL_PARAM<std::uint32_t>>> m_vNumber;
  cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<int>, CTRL_EDITVAL_PARAM<int>>> m_vValue;
  cVector<CTRL_ENTRY<CTRL_CHECK_CLASS<int>, CTRL_CHECK_PARAM<int>>> m_vCheck;
  cVector<CTRL_ENTRY<CTRL_COMBO_CLASS<std::uint32_t>, CTRL_COMBO_PARAM<std::uint32_t>>> m_vCombo;
  cVector<CTRL_ENTRY<CTRL_BUTTON_CLASS, CTRL_ID_PARAM>> m_vButton;

  cWorldEventDialog(WND_BASE_CLASS* owner, cWndManager* manager, const WorldEventEditContext& context,
                    CTRL_CLASS* anchor, int centre);
  ~cWorldEventDialog() override;

  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Redraw() override { DrawGraphicSample(); }
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

  void UpdateEnables();
  void FillGraphicList();
  void FillVariableLists();
  void DrawGraphicSample();

 private:
  // OK: the copy written back (only when it is new or changed, with one
  // undo level of the map first).
  void Accept();
  void ChooseStageFile();
  void RenameVariable(WORD comboId, WORD buttonId);
  // Every control but the list into the page, and the page into the list.
  void StorePage();
  void ShowPage();
  CTRL_CLASS* Button(WORD id);
};

// Line i of the variable lists: "%03d %s" of variable i and its name.
void MakeVariableLines(cVector<cString>& appearLines, cVector<cString>& variationLines);
