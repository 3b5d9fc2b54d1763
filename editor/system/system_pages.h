// The ten pages of the system settings window and the option description
// dialog.  Each page binds its controls to members of g_System in its
// constructor; the common behaviour is cSystemPage's.
#pragma once

#include "editor/system/system_window.h"

// Page "1": title, pause, fonts with a sample of the chosen one, 1UP,
// test-play flows, replays, effects and the character drawing type.
class cSystemGeneralPage : public cSystemPage {
 public:
  cSystemGeneralPage(WND_BASE_CLASS* parent, cWndManager* manager);
  void UpdateEnables() override;
  // Draws the font sample in the font the combo box shows now.
  void Redraw() override;

  cVector<cString> m_vFontNames;
  cVector<cString> m_vReplayNames;
  cVector<cString> m_vDrawTypes;

 protected:
  void RegisterMore() override;
};

// Page "2": lives, worlds, what the story, challenge and free modes show
// and restore, and their ranking columns.
class cSystemModePage : public cSystemPage {
 public:
  cSystemModePage(WND_BASE_CLASS* parent, cWndManager* manager);
  void UpdateEnables() override;
};

// Page "3": what the hero carries between stages, the system sounds with
// browse and preview buttons, the music of six screens with a preview, and
// the bitmap format.
class cSystemSoundPage : public cSystemPage {
 public:
  cSystemSoundPage(WND_BASE_CLASS* parent, cWndManager* manager);
  void UpdateEnables() override;

  // "なし", then one numbered line per database music entry from 1.
  void FillBgmNames();
  // Plays the music entry the combo box of `entry` shows (the control, not
  // the record) as track 0 of the editor's music.
  void PlayBgmPreview(int entry);
  // Lets the user choose a wave file for sound `entry`; its path relative
  // to the project folder goes into the edit.
  void BrowseSound(int entry);
  // Plays the file the edit of sound `entry` names now.
  void PlaySoundPreview(int entry);

  cVector<cString> m_vBgmNames;
  cVector<cString> m_vBitmapFormats;

 protected:
  bool OnPageCommand(WPARAM wParam) override;
};

// Page "4": the status window, the title, world-map and option menus, the
// names of three option choices and the option description.
class cSystemMenuPage : public cSystemPage {
 public:
  cSystemMenuPage(WND_BASE_CLASS* parent, cWndManager* manager);
  void UpdateEnables() override;
  // The two lines of the bar threshold's unit: a value, a percentage.
  void FillUnitList();

  cVector<cString> m_vUnitNames;

 protected:
  bool OnPageCommand(WPARAM wParam) override;
};

// Page "5": the words and short texts the game shows.
class cSystemTermsPage : public cSystemPage {
 public:
  cSystemTermsPage(WND_BASE_CLASS* parent, cWndManager* manager);
};

// Page "6": the System.ini key names with their defaults, the colour depths
// of full-screen mode at depth 0 and the opening-stage flag.
class cSystemIniPage : public cSystemPage {
 public:
  cSystemIniPage(WND_BASE_CLASS* parent, cWndManager* manager);

  cVector<cString> m_vD3DDepths;
  cVector<cString> m_vDDDepths;

 protected:
  void RegisterMore() override;
};

// Pages "7" to "10": the compatibility switches, a check box each.
class cSystemCompatPage : public cSystemPage {
 public:
  // `sheetPage` 0 to 3: the four pages in order.
  cSystemCompatPage(int sheetPage, WND_BASE_CLASS* parent, cWndManager* manager);
};

// One compatibility switch on its page: the page (0 to 3), the check box
// and the member of the system record.
struct CompatSwitch {
  int page;
  WORD box;
  std::uint32_t cEdSystem::*member;
};
constexpr int kCompatSwitchCount = 49;
extern const CompatSwitch kCompatSwitches[kCompatSwitchCount];

// The option description (dialog 287), opened by page "4": its OK writes
// the text into the record at once.
class cOptionDescriptionDialog : public DLG_CLASS {
 public:
  cOptionDescriptionDialog(WND_BASE_CLASS* parent, cWndManager* manager, CTRL_CLASS* anchor);
  ~cOptionDescriptionDialog() override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

  cVector<CTRL_ENTRY<CTRL_TEXT_CLASS, CTRL_TEXT_PARAM>> m_vText;
};
