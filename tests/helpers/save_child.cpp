// A child editor for the kill tests of the saves.  It starts the editor in a
// project folder (headless), then makes one kind of save, and ends itself
// with SIGKILL at a chosen instant of it, as kill -9 from outside would:
//
//   editor_save_child FOLDER KIND STOP
//
// KIND, each save changing its records between two contents, "new" (the
// first save) and "old" (as the project was):
//   stage     Ctrl+S of the stage the configuration names as the last one:
//             every block cell's picture 2 (new) or 1 (old)
//   database  the database window's file set: one entry more in each of the
//             ten lists and one world chip more (new), or as it was
//   worldmap  the world map window's save: the map's name "キル試験" (new)
//   system    the system settings' save: the title "キル試験" (new)
//   backup    the start-up backup (the project options ask for one at every
//             start): no records change; the save is the start-up
// STOP:
//   -         no kill: one save, then the editor ends
//   step:N    SIGKILL at the N-th step a save reports (SaveStep)
//   write:N   SIGKILL before the N-th write of file content
//   loop      saves new, old, new, ... until the parent kills the process
//
// Output, one line each, flushed at once: "saving" when the save starts (for
// backup: before the start-up), "step N NAME" for each step, "saved 1" or
// "saved 0" after each save, and at the end "steps N writes M".
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "data/database.h"
#include "data/fileutil.h"
#include "data/stage.h"
#include "data/system.h"
#include "data/worldmap.h"
#include "editor/app.h"
#include "editor/app_window.h"
#include "editor/database/database_files.h"
#include "editor/main_window.h"
#include "editor/project_saves.h"
#include "editor/core/stage_edit.h"
#include "platform/fs/files.h"
#include "platform/host/headless/headless_backend.h"
#include "platform/host/host.h"
#include "platform/win/messaging.h"
#include "platform/win/test_driver.h"
#include "platform/win/window.h"

namespace {

int g_steps = 0;
int g_writes = 0;
int g_stopStep = 0;
int g_stopWrite = 0;

void Say(const std::string& line) {
  const std::string text = line + "\n";
  // Straight to the pipe: nothing may wait in a buffer when the kill comes.
  ssize_t left = static_cast<ssize_t>(text.size());
  const char* p = text.data();
  while (left > 0) {
    const ssize_t n = write(STDOUT_FILENO, p, static_cast<size_t>(left));
    if (n <= 0) break;
    p += n;
    left -= n;
  }
}

void Die() { raise(SIGKILL); }

void InstallStops() {
  SetSaveStepHook([](const char* step) {
    ++g_steps;
    Say("step " + std::to_string(g_steps) + " " + step);
    if (g_steps == g_stopStep) Die();
  });
  SetWriteFaultHook([](const std::string&) {
    ++g_writes;
    if (g_writes == g_stopWrite) Die();
    return false;
  });
}

// The records of `kind` as the new (true) or the old content, then saved.
bool SaveOnce(const std::string& kind, bool fresh) {
  if (kind == "stage") {
    cEdStage& stage = g_Stage;
    for (int y = 0; y < stage.m_nHeight; ++y)
      for (int x = 0; x < stage.m_nWidth; ++x)
        stage.m_vBlockMap[static_cast<size_t>(stage.CellIndex(x, y))].m_nGraphicNo = fresh ? 2 : 1;
    g_StageEdit.m_bModified = 1;
    SendMessageA(g_lpMainWindow->m_hWnd, WM_COMMAND, kCmdSave, 0);
    windriver::Pump();
    return g_StageEdit.m_bModified == 0;
  }
  if (kind == "database") {
    const int change = fresh ? 1 : -1;
    VisitDatabaseLists(g_Database, [&](auto& list, int) {
      list.resize(static_cast<size_t>(static_cast<int>(list.size()) + change));
      return true;
    });
    g_WorldMap.m_vChips.resize(static_cast<size_t>(static_cast<int>(g_WorldMap.m_vChips.size()) + change));
    return SaveDatabaseFiles();
  }
  static const cString worldName = g_WorldMap.m_strName;
  static const cString title = g_System.m_strTitle;
  if (kind == "worldmap") {
    g_WorldMap.m_strName = fresh ? cString("キル試験") : worldName;
    return SaveWorldMapFile() != 0;
  }
  if (kind == "system") {
    g_System.m_strTitle = fresh ? cString("キル試験") : title;
    return SaveSystemSettingsFile() != 0;
  }
  if (kind == "backup") return BackupData(nullptr) && BackupEditData(nullptr);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: editor_save_child FOLDER KIND STOP\n");
    return 2;
  }
  const std::string kind = argv[2];
  const std::string stop = argv[3];
  const bool loop = stop == "loop";
  if (stop.compare(0, 5, "step:") == 0) g_stopStep = std::atoi(stop.c_str() + 5);
  if (stop.compare(0, 6, "write:") == 0) g_stopWrite = std::atoi(stop.c_str() + 6);
  if (!SetCurrentDirectoryA(argv[1])) return 2;

  InstallHost(std::make_unique<HeadlessBackend>());
  SetScrollBarIds(1008, 1009);
  if (!RegisterEditorWindowClass()) return 3;
  if (kind == "backup" && !loop) {
    // The save is the start-up's backup.
    InstallStops();
    Say("saving");
  }
  const bool started = AppInit();
  windriver::Pump();
  if (!started) return 4;
  if (kind != "backup" || loop) {
    InstallStops();
    Say("saving");
    bool fresh = true;
    do {
      Say(std::string("saved ") + (SaveOnce(kind, fresh) ? "1" : "0"));
      fresh = !fresh;
    } while (loop);
  }
  Say("steps " + std::to_string(g_steps) + " writes " + std::to_string(g_writes));
  SetSaveStepHook(nullptr);
  SetWriteFaultHook(nullptr);
  if (g_AppWindow.m_hWnd && IsWindow(g_AppWindow.m_hWnd)) DestroyWindow(g_AppWindow.m_hWnd);
  windriver::Pump();
  AppExit();
  UnregisterEditorWindowClass();
  ShutdownHost();
  return 0;
}
