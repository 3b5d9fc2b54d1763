// The database window "データベース": a modeless property sheet of eleven
// pages, one per list of the project database (g_Database) and the world
// chips (g_WorldMap).  While it is open every other modeless window is
// hidden and disabled.  OK and Apply give every page shown so far its
// working copy to the database and write all database files and
// data\WorldMap.dat as one set; Cancel and the close box drop what was not
// applied.
#pragma once

#include "ui/sheet/prop_sheet.h"

class cAnimeSetPage;
class cAnimePage;
class cCharaExcBmpPage;
class cSwordTypePage;
class cEffectPage;
class cCharaEffectPage;
class cScrEffectPage;
class cPicturePage;
class cSoundPage;
class cBgmPage;
class cWorldChipPage;
class cDatabasePageBase;
class DLG_CLASS;
class WND_BASE_CLASS;
class cWndManager;

class cDatabaseWindow : public cPropSheet {
 public:
  // Listed with the window manager together with `slot`, the opener's
  // pointer to the window, which the manager clears when it deletes the
  // window the user closed.
  cDatabaseWindow(int modeless, WND_BASE_CLASS* parent, cWndManager* manager, cPropSheet** slot);
  ~cDatabaseWindow() override;

  // Makes the eleven pages and the sheet window, first tab current.  A page
  // that cannot be made is reported as lack of memory (which closes the
  // editor) and no sheet is made.
  void Create();
  // Every page shown so far gives the database its working copy, in tab
  // order; then the database files and data\WorldMap.dat are written as one
  // set.  False (the user told) when they could not be written: the files
  // on disk are then all as they were.
  bool SaveAll();
  // The idle step's redraw: the current tab's sample, counting one idle
  // step on tabs 0 and 1.
  void RedrawCurPage() override { RedrawCurPage(1); }
  void RedrawCurPage(int advance);
  // The page of a tab (nullptr outside 0 .. 10).
  cDatabasePageBase* Page(int tab) const;
  // Moves the sheet window inside the screen's work area.
  void KeepOnScreen();

  cAnimeSetPage* m_lpAnimeSetPage = nullptr;
  cAnimePage* m_lpAnimePage = nullptr;
  cCharaExcBmpPage* m_lpCharaExcBmpPage = nullptr;
  cSwordTypePage* m_lpSwordTypePage = nullptr;
  cEffectPage* m_lpEffectPage = nullptr;
  cCharaEffectPage* m_lpCharaEffectPage = nullptr;
  cScrEffectPage* m_lpScrEffectPage = nullptr;
  cPicturePage* m_lpPicturePage = nullptr;
  cSoundPage* m_lpSoundPage = nullptr;
  cBgmPage* m_lpBgmPage = nullptr;
  cWorldChipPage* m_lpWorldChipPage = nullptr;
};

// The main window's "データベース(&D)" command: hides and disables the other
// modeless windows, deletes a window left in `slot` (the main window's) from
// an earlier opening, makes a new one there and creates it.
void OpenDatabaseWindow(WND_BASE_CLASS* mainWindow, cWndManager* manager, cPropSheet** slot);
