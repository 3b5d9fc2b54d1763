#include "game/game_main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "data/cmd_params.h"
#include "data/fileutil.h"
#include "data/flow.h"
#include "data/leftovers.h"
#include "data/palette.h"
#include "data/worldmap.h"
#include "game/boot_dialog.h"
#include "game/boot_setting.h"
#include "game/game_threads.h"
#include "game/input.h"
#include "game/savedata.h"
#include "game/start_stage.h"
#include "game/user_records.h"
#include "game/window_placement.h"
#include "media/bgm.h"
#include "media/font.h"
#include "media/sound.h"
#include "media/sysreport.h"
#include "platform/gfx/display_settings.h"
#include "platform/gdi/gdi.h"
#include "platform/win/commctrl/commctrl.h"
#include "play/chara_effect.h"
#include "play/db_prep.h"
#include "runtime/code.h"
#include "ui/app/startup.h"
#include "ui/app/test_play_channel.h"
#include "ui/window/hook.h"
#include "data/database.h"
#include "data/log.h"
#include "data/msgbox.h"
#include "data/paths.h"
#include "data/program.h"
#include "data/system.h"
#include "game/game_window.h"
#include "game/globals.h"
#include "game/menu_scene.h"
#include "game/play_link.h"
#include "game/save_failure.h"
#include "game/scene_manager.h"
#include "game/shell_state.h"
#include "game/start_stage.h"
#include "game/systemini.h"
#include "media/dd_palette.h"
#include "media/dd_state.h"
#include "media/transmit.h"
#include "platform/base/sjis.h"
#include "platform/fs/files.h"
#include "platform/thread/clock.h"
#include "platform/win/geometry.h"
#include "platform/win/messages.h"
#include "platform/win/messagebox.h"
#include "platform/win/messaging.h"
#include "platform/win/resource.h"
#include "platform/win/resource_icon.h"
#include "platform/win/timers.h"
#include "platform/win/input.h"
#include "platform/win/window.h"
#include "play/play_scene.h"

std::atomic<bool> g_bStarted{false};
cInstanceLock g_GameInstanceLock("Mirelune_Game.lock", "mirelune-game");

namespace {

bool g_ddStarted = false;
bool g_soundStarted = false;
// The player ended the start in the start-up dialog (no failure).
bool g_startCancelled = false;

}  // namespace

void PollControlChannel() {
  // The player of the second start agreed to end this game: no question.
  if (TakeCloseRequest()) CloseWithoutQuestion(g_hWnd.load());
}

namespace {

std::vector<int> g_startupTrace;
void Step(int n) { g_startupTrace.push_back(n); }

// Sound-effect volume of the player's volume step 0..10, in hundredths of a
// decibel.
constexpr int kVolumeOfStep[11] = {-10000, -3000, -2000, -1300, -800, -500, -300, -150, -80, -30, 0};

// The music of the title and the tracks the stage music fills later.
constexpr int kBgmTracks = 7;
OGGTRACKDESC g_oggTracks[kBgmTracks];
MIDITRACKDESC g_midiTracks[kBgmTracks];

}  // namespace

void StartGameMusic() {
  std::snprintf(g_oggTracks[0].szPath, sizeof(g_oggTracks[0].szPath), "%s", "bgm\\Title.ogg");
  std::snprintf(g_midiTracks[0].szPath, sizeof(g_midiTracks[0].szPath), "%s", "bgm\\Title.mid");
  g_Bgm.Init(1, g_oggTracks, g_midiTracks, kBgmTracks, g_SystemIni.Midi_DirectMusic);
}

namespace {

// Window placement from Window.dat (windowed only).
void PlaceWindow(HWND wnd, int windowMode, int& showCommand) {
  if (g_WindowPlacement.Load(kWindowPlacementFile)) {
    SetWindowPos(wnd, nullptr, g_WindowPlacement.m_nX, g_WindowPlacement.m_nY, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const int w = g_WindowPlacement.m_nClientWidth, h = g_WindowPlacement.m_nClientHeight;
    const bool wholeZoom = w > 0 && h > 0 && w % 640 == 0 && h % 480 == 0 && w / 640 == h / 480;
    if (windowMode == 2 || (windowMode == 1 && wholeZoom)) {
      RECT frame{0, 0, w, h};
      AdjustWindowRect(&frame, static_cast<DWORD>(GetWindowLongPtrA(wnd, GWL_STYLE)), FALSE);
      SetWindowPos(wnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      g_GameWindow.ZoomToFit();
    }
    // A place kept from a larger screen, or one the window was dragged
    // partly off, still shows the whole window.
    KeepWindowOnWorkArea(wnd);
    if (g_WindowPlacement.m_bMaximized) showCommand = SW_SHOWMAXIMIZED;
  } else {
    g_GameWindow.ZoomToFit();
  }
}

// The start stage of System.ini or of a test play; false ends start-up.
bool StartStartStage() {
  const cString path = g_SystemIni.FreeStage;
  if (path.IsEmpty()) return true;
  // The newest numbered file of the stage, looked up once.
  cString newest;
  if (!FindLatestBackup(newest, path, "stg4")) newest = "";
  if (GetFileAttributesA(newest.IsEmpty() ? path.c_str() : newest.c_str()) == INVALID_FILE_ATTRIBUTES &&
      GetFileAttributesA(g_SystemIni.FreeStage) == INVALID_FILE_ATTRIBUTES) {
    ReportLogBothF("「%s」の読み込みに失敗しました！", g_SystemIni.FreeStage);
    g_SystemIni.FreeStage[0] = '\0';
    return true;
  }
  g_bDirectStage = true;
  if (g_System.m_bFreeStageToTitle && !g_bTestPlay) {
    g_bStartStageReturn = true;
    g_SceneManager.m_bRankingOn = 0;
  } else {
    g_SceneManager.m_bRankingOn = 1;
  }
  if (!StartStageFile(g_SystemIni.FreeStage, newest.c_str())) {
    // The player closed the window while the stage loaded: the start ends
    // as the player asked, with nothing to report.
    if (ToldToEnd()) {
      g_startCancelled = true;
      return false;
    }
    // The loader logged why; the player learns which stage failed.
    ReportErrorF(GameUsesEnglish() ? "Failed to load the stage %s!" : "「%s」の読み込みに失敗しました！",
                 g_SystemIni.FreeStage);
    return false;
  }
  g_SaveData.m_bNumberedStage = 0;
  g_nGameMode = 2;
  g_nPlayMode = 3;
  g_SceneManager.m_nScene = kScenePlay;
  g_SceneManager.m_nLastScene = kSceneTitle;
  return true;
}

}  // namespace

const std::vector<int>& StartupTrace() { return g_startupTrace; }

ScreenMode ResolveScreenMode(int useD3D, int windowModeIni, int vsyncIni, int bppIni, int desktopBpp,
                             int d3dDepthChoice, int ddDepthChoice, int transparentMode) {
  ScreenMode m;
  if (useD3D) {
    m.windowed = windowModeIni != 0;
    m.vsync = vsyncIni >= 2 ? 1 : vsyncIni;
  } else if (windowModeIni != 0) {
    m.windowed = 1;
    m.vsync = 0;
  } else {
    m.windowed = 0;
    // Systems of version 6.0 and later: an automatic vertical sync is off.
    m.vsync = vsyncIni >= 2 ? 0 : vsyncIni;
  }
  m.bpp = bppIni;
  if (m.bpp == 0) {
    if (m.windowed) {
      m.bpp = desktopBpp;
    } else if (useD3D) {
      m.bpp = d3dDepthChoice == 1 ? 16 : 32;
    } else {
      m.bpp = ddDepthChoice == 1 ? 16 : (ddDepthChoice == 2 && transparentMode == 0) ? 8 : 32;
    }
  }
  const bool colour = m.bpp == 16 || m.bpp == 32;
  bool ok = colour || (!useD3D && m.bpp == 8 && !m.windowed && transparentMode == 0);
  if (ok && m.windowed && colour && m.bpp != desktopBpp) ok = false;
  m.ok = ok;
  if (!ok) {
    m.error = m.windowed && colour
                  ? "画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！"
                  : "画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！";
  }
  return m;
}

namespace {

// ---- the steps of GameStartup, in their order; each records its numbers ----

// Steps 1-6: the data version, the default data and folders, the database
// with its play tables, the system record.
bool LoadProjectData(HWND wnd) {
  Step(1);
  timeBeginPeriod(1);
  std::srand(timeGetTime());
  SetRecordVersion(kDataVersion, true);
  g_bNewerFile = false;
  InitCmdParamTable();
  // Errors of code commands are shown by the UI thread, whose dialogs bracket
  // them like every other box of a running game.
  SetCodeErrorReporter(&ReportCodeError);
  Step(2);
  if (!CreateDefaultData(wnd)) {
    ReportErrorF("「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。");
    return false;
  }
  Step(3);
  CreateProjectFolders(kGameProjectFolders);
  RemoveSaveLeftovers(false);
  Step(4);
  if (!g_Database.LoadFiles()) {
    ReportErrorF("データベースの読み込みに失敗…");
    return false;
  }
  Step(5);
  PrepareCharaEffects(g_vecCharaEffectDef, g_vecCharaEffectDefRev);
  PrepareScrEffects(g_vecScrEffectDef, g_vecScrEffectDefRev);
  PrepareAnimeSteps(g_vecPrepList);
  PrepareEffectSteps(g_vecEffectDef);
  Step(6);
  const char* systemPath = "data\\System.dat";
  if (!g_System.Load(systemPath)) {
    ReportErrorF("%s の読み込みに失敗…", systemPath);
    return false;
  }
  return true;
}

// Steps 7-8: System.ini (a stage on the command line of an ordinary start
// becomes its start stage) and its replay keys.
void ApplySystemIni(const char* commandLine) {
  Step(7);
  LoadSystemIni("System.ini", g_SystemIni, g_System.m_vIniKeys);
  if (commandLine && *commandLine && !g_bTestPlay)
    std::snprintf(g_SystemIni.FreeStage, sizeof(g_SystemIni.FreeStage), "%s", commandLine);
  Step(8);
  constexpr size_t kTitleReplayEntry = 4;
  if (g_SystemIni.Replay_On.bGiven) {
    const std::uint32_t on = g_SystemIni.Replay_On.nValue == 0 ? 0 : 1;
    g_System.m_bAllowReplaySave = on;
    g_System.m_bAllowManualReplaySave = on;
    if (g_System.m_vTitleMenu.GetSize() > static_cast<int>(kTitleReplayEntry))
      g_System.m_vTitleMenu[kTitleReplayEntry].m_bEnabled = on;
  }
  if (g_System.m_bAllowReplaySave) g_System.m_bOldFileDialog = 0;
}

// Step 9: Direct3D (1) or DirectDraw (0), asking with the start-up dialog
// when System.ini says so; -1 when the player cancelled it.
int ChooseDrawingMode(HWND wnd) {
  Step(9);
  int useD3D = g_SystemIni.Direct3D;
  if (useD3D >= 2) {
    LoadBootSetting(ProjectPaths[kPathBoot].c_str(), g_BootSetting);
    if (BootDialogNeeded(useD3D, g_BootSetting) &&
        !RunBootDialog(wnd, g_System.m_strTitle.c_str(), GameUsesEnglish(), &TakeCloseRequest)) {
      g_startCancelled = true;
      return -1;
    }
    useD3D = BootDrawMode(useD3D, g_BootSetting);
  }
  return useD3D != 0 ? 1 : 0;
}

// Steps 10-11: a test play's stage becomes the start stage; frame rate, fade
// and key repeat.
void TakeTestPlayStage() {
  Step(10);
  if (g_bTestPlay) {
    if (!g_strTestPlayStage.IsEmpty()) {
      std::snprintf(g_SystemIni.FreeStage, sizeof(g_SystemIni.FreeStage), "%s", g_strTestPlayStage.c_str());
    } else if (g_System.m_bFreeStageToTitle) {
      g_SystemIni.FreeStage[0] = '\0';
    }
  }
  Step(11);
  g_nFrameRate = 60;
  g_SceneManager.m_nFadeStep = 10;
  for (int i = 0; i < g_vecPlayerInput.GetSize(); ++i) {
    g_vecPlayerInput[static_cast<size_t>(i)].m_nRepeatDelay = 18;
    g_vecPlayerInput[static_cast<size_t>(i)].m_nRepeatInterval = 6;
  }
}

// Steps 12-14: the screen mode against the desktop; false (reported) when
// it is refused.
bool SettleScreenMode(HWND wnd, int useD3D, ScreenMode& mode) {
  Step(12);
  DEVMODEA desktop{};
  desktop.dmSize = sizeof(desktop);
  const int desktopBpp =
      EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &desktop) ? static_cast<int>(desktop.dmBitsPerPel) : 32;
  mode = ResolveScreenMode(useD3D, g_SystemIni.WindowMode, g_SystemIni.VSync, g_SystemIni.Bpp, desktopBpp,
                           static_cast<int>(g_System.m_nD3DBpp0), static_cast<int>(g_System.m_nDDBpp0),
                           static_cast<int>(g_System.m_nBitmapDepth));
  g_SystemIni.Bpp = mode.bpp;
  Step(14);
  if (!mode.ok) {
    ErrorBoxF("%s", mode.error);
    return false;
  }
  if (useD3D && mode.windowed && g_SystemIni.WindowMode == 2)
    SetWindowLongPtrA(wnd, GWL_STYLE, GetWindowLongPtrA(wnd, GWL_STYLE) | WS_THICKFRAME);
  return true;
}

// Steps 15-19: the window takes the game's title, the drawing layer starts
// (DirectDraw when Direct3D fails), the window is placed and shown.
bool StartDrawingLayer(HWND wnd, int& useD3D, const ScreenMode& mode, int showCommand) {
  Step(15);
  InitCommonControls();
  g_GameWindow.m_hWnd = wnd;
  SetWindowTextA(wnd, g_System.m_strTitle.c_str());
  Step(16);
  if (mode.bpp == 8) g_SystemIni.DD_VideoStretch = 0;
  if (!DDInit(useD3D, wnd, 640, 480, mode.bpp, mode.vsync != 0, mode.windowed, 1, 60, mode.vsync != 0, g_SD,
              g_SurfaceTable, kSurfaceTableCount)) {
    bool retried = false;
    if (useD3D) {
      DDEnd();
      useD3D = 0;
      ShowWindow(wnd, g_SystemIni.WindowMode != 0 ? showCommand : SW_SHOWMAXIMIZED);
      retried = DDInit(0, wnd, 640, 480, mode.bpp, mode.vsync != 0, mode.windowed, 1, 60, mode.vsync != 0, g_SD,
                       g_SurfaceTable, kSurfaceTableCount);
    }
    if (!retried) {
      ErrorLog("DDInit失敗");
      ReportErrorF("%s", GameUsesEnglish() ? "The drawing layer could not be started!" : "描画の初期化に失敗しました！");
      return false;
    }
  }
  g_ddStarted = true;
  Step(17);
  if (useD3D) LinkAliasSurfaces();
  Step(18);
  if (g_SystemIni.WindowMode != 0) PlaceWindow(wnd, g_SystemIni.WindowMode, showCommand);
  Step(19);
  ShowWindow(wnd, (!useD3D && g_SystemIni.WindowMode == 0 && showCommand == SW_SHOWMAXIMIZED) ? SW_SHOW : showCommand);
  WriteDisplayReport(1);
  ErrorLog("DDInit成功");
  return true;
}

// Steps 20-22: the palette and the transparent colour, the frame pacing,
// the loading picture and the first surfaces.
bool LoadPaletteAndFirstSurfaces(int useD3D, const ScreenMode& mode) {
  Step(20);
  const int transparentMode = static_cast<int>(g_System.m_nBitmapDepth);
  const char* paletteFile = g_SurfaceTable[kSurfacePalette].szFile;
  if (!DDLoadPaletteFromFile(g_BasePalette, paletteFile)) {
    ErrorLog("DDLoadPaletteFromFile失敗");
    ReportErrorF("%s の読み込みに失敗…", paletteFile);
    return false;
  }
  std::memcpy(g_CurPalette, g_BasePalette, sizeof(g_CurPalette));
  if (transparentMode == 0 || mode.bpp == 16) {
    if (!DDSetTransmit(paletteFile)) {
      ErrorLog("DDSetTransmit失敗");
      return false;
    }
  }
  if (transparentMode != 0) DDSetTransmit(g_System.m_nKeyR, g_System.m_nKeyG, g_System.m_nKeyB);
  ErrorLog("1");
  Step(21);
  if (useD3D) {
    g_bTimerPacing = 0;
  } else if (mode.windowed) {
    g_bTimerPacing = 1;
  } else {
    DWORD frequency = 0;
    if (lpDD) lpDD->GetMonitorFrequency(&frequency);
    g_bTimerPacing = (mode.vsync != 0 && static_cast<int>(frequency) >= g_nFrameRate) ? 0 : 1;
  }
  Step(22);
  static const int kLoading[] = {kSurfaceLoading};
  DDLoadSurfaceTable(g_SD, kLoading, 1);
  ShowLoadingScreen();
  static const int kFirstSurfaces[] = {kSurfaceDebug, kSurfaceSymbol, kSurfaceLoading};
  return DDLoadSurfaceTable(g_SD, kFirstSurfaces, 3);
}

// Step 23: the three fonts and their digit sheets.
bool CreateGameFonts(int useD3D) {
  Step(23);
  for (FONTDESC& desc : g_FontDesc) {
    const size_t choice = g_System.m_nFont < static_cast<std::uint32_t>(kFontNameCount) ? g_System.m_nFont : 0;
    std::snprintf(desc.szFace, sizeof(desc.szFace), "%s", FontNames[choice]);
    if (desc.nCache == 2) desc.nCache = useD3D ? g_SystemIni.D3D_FontCache : g_SystemIni.DD_FontCache;
  }
  if (!CreateFonts(g_Fonts, g_FontDesc, kFontCount)) return false;
  for (Font& font : g_Fonts) font.m_bShadow = g_System.m_bTextShadow ? 1 : 0;
  g_SystemFont.m_bSymbol = g_System.m_bSymbolImages ? 1 : 0;
  g_SmallFont.m_bSymbol = 0;
  g_LargeFont.m_bSymbol = 0;
  g_SystemFont.m_bCentre = g_System.m_bEvenSpacing ? 1 : 0;
  if (!CreateDigitSheets(g_FontWorkSD, g_FontWorkDesc, kFontCount, g_Fonts, g_FontDesc)) return false;
  ErrorLog("3");
  return true;
}

// Steps 24-26: the key configuration, the user records and the replay keys
// of System.ini over the user's options.
void LoadPlayerRecords() {
  Step(24);
  for (int i = 0; i < g_vecPlayerInput.GetSize(); ++i) g_vecPlayerInput[static_cast<size_t>(i)].SetDefaultButtons();
  if (!LoadKeyConfig("user_data\\KeyConfig.dat", g_KeyConfig)) DefaultKeyConfig(g_KeyConfig);
  Step(25);
  g_FreePlay.Load("user_data\\Free.dat");
  g_ReplaySetting.Load("user_data\\Replay.dat");
  g_UserOption.Load("user_data\\Option.dat");
  Step(26);
  struct ReplayKey {
    const SYSTEMINIREPLAYKEY& key;
    std::int32_t& option;
    size_t entry;
  };
  const ReplayKey replayKeys[] = {{g_SystemIni.Replay_AutomaticSave, g_UserOption.m_nReplayAutoSave, 6},
                                  {g_SystemIni.Replay_PlaybackOrder, g_UserOption.m_nReplayOrder, 7},
                                  {g_SystemIni.Replay_AutomaticMessageProgress, g_UserOption.m_nReplayMessageWait, 8}};
  for (const ReplayKey& k : replayKeys) {
    if (!k.key.bGiven) continue;
    k.option = k.key.nValue;
    if (g_System.m_vOptionMenu.GetSize() > static_cast<int>(k.entry)) g_System.m_vOptionMenu[k.entry].m_bEnabled = 1;
  }
}

// Steps 27-31: the 8-bit mixing palette, the title music, the sound table
// and the sound output.
bool StartSoundAndMusic(HWND wnd, int useD3D, const ScreenMode& mode) {
  Step(27);
  if (!useD3D && mode.bpp == 8 && !LoadHbtPalette(g_UserOption.m_nColor)) return false;
  Step(28);
  if (!mode.windowed) g_SystemIni.Midi_DirectMusic = 0;
  if (g_UserOption.m_nMusic) StartGameMusic();
  Step(29);
  const int sounds = g_Database.m_vecSound.GetSize() + 16;
  g_vecSound.clear();
  g_vecSound.resize(static_cast<size_t>(sounds));
  g_vecSoundDesc.clear();
  g_vecSoundDesc.resize(static_cast<size_t>(sounds));
  for (int k = 0; k < sounds; ++k) {
    SOUNDDESC& desc = g_vecSoundDesc[static_cast<size_t>(k)];
    const cString* file = nullptr;
    if (k <= 16) {
      if (k < g_System.m_vSoundFiles.GetSize()) file = &g_System.m_vSoundFiles[static_cast<size_t>(k)];
    } else if (k - 16 < g_Database.m_vecSound.GetSize()) {
      file = &g_Database.m_vecSound[static_cast<size_t>(k - 16)].m_sPath;
    }
    if (!file) continue;
    std::snprintf(desc.szPath, sizeof(desc.szPath), "%s", file->c_str());
    desc.nBufferCount = 1;
    desc.nVolume = 0;
    desc.nFlag = 1;
  }
  Step(30);
  g_soundStarted = DSInit(wnd, 22050, 8, 1);
  if (!g_soundStarted) {
    ErrorLog("DS_Init失敗！");
    ReportLogF("DSInit Err");
  }
  Step(31);
  if (g_soundStarted)
    DSLoadSoundTable(g_vecSound, g_vecSoundDesc, kVolumeOfStep[std::clamp(g_UserOption.m_nSoundVolume, 0, 10)]);
  return true;
}

// Steps 32-33: the world map and the common palette, then a fresh progress
// record, the front-end scenes and the link to the play.
bool LoadWorldAndLinkPlay() {
  Step(32);
  if (!g_WorldMap.LoadFile()) {
    ReportErrorF("%s のロードに失敗！", ProjectPaths[kPathWorldMap].c_str());
    return false;
  }
  if (!g_CommonPalette.Load(ProjectPaths[kPathCommonPalette].c_str())) {
    ReportErrorF("%s のロードに失敗！", ProjectPaths[kPathCommonPalette].c_str());
    return false;
  }
  ErrorLog("4");
  Step(33);
  g_SaveData.Reset(static_cast<int>(g_System.m_nChallengeWorlds));
  ResetBlinkColours();
  RegisterFrontEndScenes();
  InstallPlayLink();
  return true;
}

}  // namespace

bool GameStartup(const char* commandLine, int showCommand) {
  g_startupTrace.clear();
  HWND wnd = g_hWnd.load();
  if (!LoadProjectData(wnd)) return false;
  ApplySystemIni(commandLine);
  int useD3D = ChooseDrawingMode(wnd);
  if (useD3D < 0) return false;
  TakeTestPlayStage();
  ScreenMode mode;
  if (!SettleScreenMode(wnd, useD3D, mode)) return false;
  if (!StartDrawingLayer(wnd, useD3D, mode, showCommand)) return false;
  if (!LoadPaletteAndFirstSurfaces(useD3D, mode)) return false;
  if (!CreateGameFonts(useD3D)) return false;
  LoadPlayerRecords();
  if (!StartSoundAndMusic(wnd, useD3D, mode)) return false;
  if (!LoadWorldAndLinkPlay()) return false;
  Step(34);
  if (!StartStartStage()) return false;
  Step(35);
  return true;
}

void SavePlayerRecords() {
  for (auto [record, path] : {std::pair<cRecord*, const char*>{&g_ReplaySetting, "user_data\\Replay.dat"},
                              {&g_FreePlay, "user_data\\Free.dat"}})
    if (!record->Save(path)) TellSaveFailure(path);
}

void GameShutdown() {
  // Threads still running (a quit that did not come through WM_CLOSE) end
  // first, in the close order; the play holds nothing more meanwhile.  A
  // stage loader is ended by the game thread that waits for it, so it goes
  // last.
  if (g_lpPlayScene) g_lpPlayScene->m_bCloseRequested = 1;
  thPause.Exit();
  thRanking.Exit();
  thGame.Exit();
  WaitForGameLoopEnd();
  thLoad.Exit();
  if (g_bStarted.load() && !g_bErrorStop.load()) SavePlayerRecords();
  timeEndPeriod(1);
  if (g_soundStarted) DSRelease();
  g_soundStarted = false;
  g_Bgm.Release();
  g_SceneManager.DestroyAll();
  SetCodeErrorReporter(nullptr);
  // The fonts and surfaces hold objects of the drawing device: they go
  // before the device does.
  for (Font& font : g_Fonts) {
    font.~Font();
    new (&font) Font();
  }
  for (DDSURFACEDATA& sd : g_FontWorkSD) DDReleaseSurface(&sd);
  ReleasePlaySurfaces();
  for (DDSURFACEDATA& sd : g_SD) DDReleaseSurface(&sd);
  if (g_ddStarted) DDEnd();
  g_ddStarted = false;
  UnhookKeyboard();
}

HWND CreateGameWindow() {
  WNDCLASSA wc{};
  wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &cGameWindow::StaticWndProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hIcon = LoadIconA(wc.hInstance, MAKEINTRESOURCEA(101));
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = kGameWindowClass;
  if (!RegisterClassA(&wc)) return nullptr;
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  RECT rc{0, 0, 640, 480};
  AdjustWindowRect(&rc, style, FALSE);
  HWND wnd = CreateWindowExA(0, kGameWindowClass, "", style, 100, 100, rc.right - rc.left, rc.bottom - rc.top,
                             nullptr, nullptr, wc.hInstance, nullptr);
  if (!wnd) {
    UnregisterClassA(kGameWindowClass, wc.hInstance);
    return nullptr;
  }
  SetProgramWindow(wnd);
  g_GameWindow.m_hWnd = wnd;
  // The window object keeps the window's size (the game dialogs centre on it).
  g_GameWindow.m_rcWindow = RECT{0, 0, rc.right - rc.left, rc.bottom - rc.top};
  CentreWindowOnDesktop(wnd);
  return wnd;
}

void DestroyGameWindow() {
  if (HWND wnd = g_hWnd.load(); wnd && IsWindow(wnd)) DestroyWindow(wnd);
  SetProgramWindow(nullptr);
  g_GameWindow.m_hWnd = nullptr;
  UnregisterClassA(kGameWindowClass, GetModuleHandleA(nullptr));
}

void TellStartFailure(const char* text, const char* consoleText) {
  std::fprintf(stderr, "Mirelune_Game: %s\n", consoleText ? consoleText : SjisToUtf8(text ? text : "").c_str());
  MessageBoxA(nullptr, text ? text : "", "エラー", MB_OK | MB_ICONERROR);
}

namespace {

// The project folder cannot take the game's files (its lock, its logs, the
// player's saves): nothing can be kept, so the game does not start.
int TellFolderNotWritable() {
  char folder[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof(folder), folder);
  std::string text = std::string("フォルダ「") + folder +
                     "」にファイルを書き込めないため、ゲームを起動できません。\n"
                     "書き込みが許可されたフォルダで起動して下さい。\n\n"
                     "The game cannot start: it cannot write files into the folder " +
                     folder + ".";
  TellStartFailure(text.c_str());
  return kExitStartFailed;
}

}  // namespace

int GameWinMain(const char* commandLine, int showCommand) {
  SetProgramKind(ProgramKind::Game);
  SetErrorLog(0, "EC_Game.txt");
  g_bTestPlay = showCommand == SW_SHOW;
  g_strTestPlayStage = (g_bTestPlay && commandLine) ? commandLine : "";
  g_startCancelled = false;

  // The single instance comes before the report log: the log belongs to the
  // game that holds the project, and a second start (refused or waiting for
  // the first to close) leaves it alone.
  int lock = TakeInstanceLock();
  if (lock == 1) {
    if (MessageBoxA(nullptr,
                    "既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\nWould you like to restart the game?",
                    "二重起動", MB_YESNO) != IDYES)
      return 0;
    // The running game is asked to close as through its close button; the
    // player agreed to end it, so it does not ask again.  It is given a few
    // seconds for that.
    bool asked = RequestRunningInstanceClose();
    for (int waited = 0; asked && waited < 5000 && g_GameInstanceLock.Owner() != 0; waited += 10) Sleep(10);
    if (g_GameInstanceLock.Owner() != 0 || TakeInstanceLock() != 0) {
      TellStartFailure("プログラムの終了に失敗しました。\n\nThe running game did not close.");
      return kExitStartFailed;
    }
  } else if (lock < 0) {
    return TellFolderNotWritable();
  }
  if (!OpenReportLog("Report_Game.txt")) {
    ReleaseInstanceLock();
    return TellFolderNotWritable();
  }
  OpenControlChannel();

  HWND wnd = CreateGameWindow();
  if (!wnd) {
    ErrorBox("ウインドウが生成出来ません！");
    CloseControlChannel();
    ReleaseInstanceLock();
    return kExitStartFailed;
  }
  if (g_bTestPlay) SendTestPlayStart();

  // A start that fails is reported as a failed test play, and everything
  // made so far is released.  The player's Cancel in the start-up dialog is
  // no failure.
  auto failedStart = [] {
    GameShutdown();
    if (g_bTestPlay) SendTestPlayEnd(0);
    DestroyGameWindow();
    CloseControlChannel();
    ReleaseInstanceLock();
    return g_startCancelled ? 0 : kExitStartFailed;
  };
  if (!GameStartup(commandLine, showCommand)) return failedStart();
  g_bStarted = true;
  g_bGameLoopRunning = true;
  if (!thGame.Start(&GameLoop, nullptr)) {
    g_bGameLoopRunning = false;
    ReportErrorF("%s", "thGame.Start");
    return failedStart();
  }
  while (!PostThreadMessageA(thGame.m_nThreadId, WM_APP, 0, 0)) Sleep(0);
  // The close channel is polled by this loop and, through the window's
  // timer, by the loops of the dialogs the game opens.
  SetTimer(wnd, kControlChannelTimer, 100, nullptr);

  MSG msg{};
  int exitCode = 0;
  for (;;) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        exitCode = static_cast<int>(msg.wParam);
        break;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      Sleep(1);
    } else if (g_bActive.load()) {
      g_GameWindow.PollRequests();
      PollControlChannel();
      Sleep(1);
    } else {
      // Inactive: the close channel still answers a second start.
      PollControlChannel();
      Sleep(5);
    }
  }
  GameShutdown();
  // The window is gone (WM_DESTROY); the end of a test play was reported
  // there.
  if (g_bTestPlay) SendTestPlayEnd(g_bErrorStop.load() ? 0 : 1);
  // A game stopped by an error (a picture of the title that does not load,
  // a play that cannot go on; told where it happened) closes through the
  // same WM_CLOSE as the player's close, which quits with 0: its end is no
  // success.
  if (g_bErrorStop.load() && exitCode == 0) exitCode = kExitErrorStop;
  DestroyGameWindow();
  CloseTestPlayChannel();
  CloseControlChannel();
  ReleaseInstanceLock();
  return exitCode;
}
