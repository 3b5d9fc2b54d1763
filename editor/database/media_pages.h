// The tabs of the database window that name media files of the project:
// character-exclusive bitmaps (tab 2), pictures (tab 7), sound effects
// (tab 8) and background music (tab 9).  Each entry is a name and a path
// chosen through the file chooser (or typed), with "ファイル名と同じ" to keep
// the name equal to the file's; the sound and music tabs play the file of
// the entry shown.
#pragma once

#include "data/dbrecords.h"
#include "editor/database/database_page.h"

class cCharaExcBmpPage : public cDatabasePage<cEdCharaExcBmp> {
 public:
  cCharaExcBmpPage(WND_BASE_CLASS* parent, cWndManager* manager);

  // The pattern's commit, then the editor's surfaces of these bitmaps are
  // made again from the database's list, whether or not the tab was shown.
  void CommitList() override;

  cVector<cString> m_vGiantSizeNames;

 protected:
  void UpdateEnables() override;
  int ChooseBrowsed(char* path, int size) override;
};

class cPicturePage : public cDatabasePage<cEdPicture> {
 public:
  cPicturePage(WND_BASE_CLASS* parent, cWndManager* manager);

 protected:
  int ChooseBrowsed(char* path, int size) override;
};

class cSoundPage : public cDatabasePage<cEdSound> {
 public:
  cSoundPage(WND_BASE_CLASS* parent, cWndManager* manager);

 protected:
  int OnPageCommand(WORD id, WORD code) override;
  int ChooseBrowsed(char* path, int size) override;
  // A chosen path reaches the working entry at once.
  void AfterBrowse() override { m_List.m_Ctrl.StoreCurrentRecord(); }
};

class cBgmPage : public cDatabasePage<cEdBgm> {
 public:
  cBgmPage(WND_BASE_CLASS* parent, cWndManager* manager);

 protected:
  int OnPageCommand(WORD id, WORD code) override;
  int ChooseBrowsed(char* path, int size) override;
};

// The item ids of the preview buttons and the volume slider.
constexpr WORD kIdPlay = 1309;
constexpr WORD kIdVolume = 1491;
constexpr WORD kIdVolumeValue = 1490;
