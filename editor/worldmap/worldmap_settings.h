// The world-map settings "ワールドマップの設定" (dialog 153): the map's size
// (20..200 × 15..150 cells), the player's start cell and the background, a
// colour of the drawing palette optionally covered by a picture.  Run
// modally by the world-map window, which validates the map afterwards.
#pragma once

#include "ui/controls/editval.h"
#include "ui/controls/text.h"
#include "ui/dialog/dialog.h"

constexpr WORD kWorldMapSettingsDialog = 153;

class cWorldMapSettingsDialog : public DLG_CLASS {
 public:
  int m_nWidth = 0;   // edited copies of the map's size
  int m_nHeight = 0;
  cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<int>, CTRL_EDITVAL_PARAM<int>>> m_vValue;
  cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<std::uint32_t>, CTRL_EDITVAL_PARAM<std::uint32_t>>> m_vColour;
  cVector<CTRL_ENTRY<CTRL_CHECK_CLASS<int>, CTRL_CHECK_PARAM<int>>> m_vCheck;
  cVector<CTRL_ENTRY<CTRL_TEXT_CLASS, CTRL_TEXT_PARAM>> m_vText;

  cWorldMapSettingsDialog(WND_BASE_CLASS* owner, cWndManager* manager);
  ~cWorldMapSettingsDialog() override;

  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Redraw() override { DrawColourSample(); }
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

  // The sample filled with the colour whose number the edit shows.
  void DrawColourSample();

 private:
  void Accept();
  void ChooseBackground();
};

// Loads the world background picture of the editor's bitmap table from
// `path` (which becomes the entry's path); false (reported by the loader)
// when it cannot be read.
bool LoadWorldBackground(const char* path);
