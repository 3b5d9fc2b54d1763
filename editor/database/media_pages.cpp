/*
 * Four database tabs over media lists in g_Database. Each constructor passes its tab, dialog
 * resource and list ids to cDatabasePage and binds the current record's name, same-as-file check
 * and path. The bitmap tab adds a giant flag with a size combo and rebuilds the editor's surfaces
 * after each commit. The sound and music tabs answer only their play button in OnPageCommand and
 * return kCommandNotMine for every other id.
 */
#include "editor/database/media_pages.h"

#include <vector>

#include "data/chara.h"
#include "data/database.h"
#include "data/msgbox.h"
#include "editor/core/editor_bitmaps.h"
#include "media/bgm.h"
#include "ui/files/mci_player.h"

namespace {
constexpr WORD kIdGiant = 14391;
constexpr WORD kIdGiantSize = 1266;
// The smallest giant side, stored for the first item ("×4").
constexpr int kGiantSizeOffset = 2;

}  // namespace

// ---- tab 2: character-exclusive bitmaps ---------------------------------------------------

cCharaExcBmpPage::cCharaExcBmpPage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cDatabasePage(kTabCharaExcBmp, 141, parent, manager, &g_Database.m_vecCharaExcBmp, 1054, 1, 999) {
  BindNamedFile(&m_CurRecord.m_sName, &m_CurRecord.m_bSameAsFile, &m_CurRecord.m_sPath);
  BindCheck(kIdGiant, &m_CurRecord.m_bGiant);
  MakeTableList(m_vGiantSizeNames, GiantSizeNames);
  m_vCombo.resize(1);
  // The offset maps list positions to stored values, so the first item "×4" corresponds to a
  // stored m_nGiantSize of 2 rather than 0.
  m_vCombo.back().m_Param.SetList(kIdGiantSize, &m_CurRecord.m_nGiantSize, &m_vGiantSizeNames, kGiantSizeOffset);
}

void cCharaExcBmpPage::UpdateEnables() {
  SameAsFileRule(kIdPath);
  // The size combo follows the giant check box as it is currently ticked, not the stored flag.
  EnableItem(kIdGiantSize, IsTicked(kIdGiant));
}

void cCharaExcBmpPage::CommitList() {
  // The base commit runs first, so the surfaces are rebuilt from the list just committed.
  cDatabasePage::CommitList();
  // The reading error has been shown with the failing path.
  if (!LoadCharaExcBitmaps(g_vCharaExcSurfaces, g_Database.m_vecCharaExcBmp))
    ErrorBoxF("キャラの専用bmpの生成に失敗しました！");
}

int cCharaExcBmpPage::ChooseBrowsed(char* path, int size) {
  return ChooseBitmapFile(m_hWnd, path, size, "bmp\\chara_sp\\", "専用bmpの選択");
}

// ---- tab 7: pictures --------------------------------------------------------------------

cPicturePage::cPicturePage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cDatabasePage(kTabPicture, 237, parent, manager, &g_Database.m_vecPicture, 1232, 1, 9999) {
  BindNamedFile(&m_CurRecord.m_sName, &m_CurRecord.m_bSameAsFile, &m_CurRecord.m_sPath);
}

int cPicturePage::ChooseBrowsed(char* path, int size) {
  return ChooseBitmapFile(m_hWnd, path, size, "bmp\\picture\\", "ビットマップの選択");
}

// ---- tab 8: sound effects ---------------------------------------------------------------

cSoundPage::cSoundPage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cDatabasePage(kTabSound, 199, parent, manager, &g_Database.m_vecSound, 1057, 1, 9999) {
  BindNamedFile(&m_CurRecord.m_sName, &m_CurRecord.m_bSameAsFile, &m_CurRecord.m_sPath);
}

int cSoundPage::OnPageCommand(WORD id, WORD code) {
  if (id != kIdPlay) return kCommandNotMine;
  // Other notifications from the play button, and an entry without a path, are consumed without
  // playing anything.
  if (code != uimsg::kBnClicked || m_CurRecord.m_sPath.IsEmpty()) return kCommandDone;
  // The player may rewrite the extension in place: it gets a copy.
  std::vector<char> path(m_CurRecord.m_sPath.GetStr(), m_CurRecord.m_sPath.GetStr() + m_CurRecord.m_sPath.length() + 1);
  if (!g_MciPlayer.PlayFile(m_hWnd, 0, path.data(), 0)) ErrorBoxF("読み込み失敗！");
  return kCommandDone;
}

int cSoundPage::ChooseBrowsed(char* path, int size) { return ChooseWaveFile(m_hWnd, path, size); }

// ---- tab 9: background music ------------------------------------------------------------

cBgmPage::cBgmPage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cDatabasePage(kTabBgm, 220, parent, manager, &g_Database.m_vecBgm, 1198, 1, 999) {
  BindNamedFile(&m_CurRecord.m_sName, &m_CurRecord.m_bSameAsFile, &m_CurRecord.m_sPath);
  m_vSlider.resize(1);
  m_vSlider.back().m_Param.Set(kIdVolume, &m_CurRecord.m_nVolume, 0, 100, 10, 1, kIdVolumeValue);
}

int cBgmPage::OnPageCommand(WORD id, WORD code) {
  if (id != kIdPlay) return kCommandNotMine;
  if (code != uimsg::kBnClicked || m_CurRecord.m_sPath.IsEmpty()) return kCommandDone;
  auto* slider = FindControl(m_vSlider, kIdVolume);
  // Reading the slider lets an unsaved volume change be heard. Without the slider the stored
  // volume is used.
  const int volume = slider ? static_cast<int>(slider->m_Ctrl.GetPos()) : m_CurRecord.m_nVolume;
  g_Bgm.SetTrack(0, m_CurRecord.m_sPath.GetStr(), volume);
  if (!g_Bgm.Play(0, 0, 1, 0, 1)) {
    ErrorBoxF("読み込み失敗！");
    // A failed load ends the command with kCommandEnds, while a successful play reports
    // kCommandDone.
    return kCommandEnds;
  }
  return kCommandDone;
}

int cBgmPage::ChooseBrowsed(char* path, int size) { return ChooseMusicFile(m_hWnd, path, size); }
