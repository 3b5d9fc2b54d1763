// Scene 5, the replay list: every replay file of user_data\rpl4\ in a list
// sorted by date or name; button 1 plays the chosen replay, button 3
// switches the sort, button 4 (windowed) shows the file in the desktop's
// file manager, button 5 reads the folder again, button 2 returns to the
// title.  The list stays after the scene as the play scene's playlist.
#pragma once

#include "data/containers.h"
#include "data/cstring.h"
#include "game/menu_scene.h"
#include "media/surface.h"
#include "platform/base/wintypes.h"

struct cReplayListEntry {
  cString m_strPath;   // "user_data\rpl4\" + the file name
  cString m_strName;   // the file name
  std::int32_t m_nDate = 0;  // last write, local time: year * 10000 + month * 100 + day
  std::int32_t m_nTime = 0;  // hour * 10000 + minute * 100 + second
};
extern cVector<cReplayListEntry> g_vecReplayList;

// Rebuilds g_vecReplayList from the replay folder: with the playback order
// "cleared only" only names ending in "_CLEAR_" before the extension; a file
// whose time cannot be read is listed with date and time 0; sorted by the
// replay-list record's sort mode (0 oldest first, 1 newest first, 2 names
// ascending, 3 names descending).
void BuildReplayList();
// The local date and time numbers of a file time.
void FileTimeToDateAndTime(const FILETIME& time, std::int32_t* date, std::int32_t* clock);

class cReplayScene : public cListScene {
 public:
  cReplayScene() : cListScene(kSceneReplayList) {}
  void Enter() override;

  int m_nTop = 0;
  int m_nCount = 0;
  int m_nRows = 0;

 protected:
  void ListState() override;
  void RenderPicture(DDSURFACEDATA* surface) override { DrawReplayList(surface); }
  using cListScene::RenderPicture;

 private:
  void DrawReplayList(DDSURFACEDATA* surface);
  void RestartList();
};

cScene* NewReplayScene();
