// What the commands ask of the play scene: sounds and music, holds of the
// game (game wait, freezing effects and pictures, messages), message
// windows, pictures, the screen effect and the screen colour.  The runtime
// does not draw the play scene's visuals nor reach the shell, so the play
// scene carries the requests out through the host it makes the default
// (play/play_cmd_host.cpp): it holds the game through its pause procedure
// (waits, freezing effects and pictures, freezing messages with their
// choices, ended by the progress key or by time), shows message windows,
// pictures, the screen effect and the screen colour, and hands sounds and
// music to the play shell.  A test may install a host of its own
// (SetCmdHost); without any host the requests do nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class cEdCmd;

// A message window as the message command ("メッセージ") and the game wait
// ("ゲームウエイト", kind 0 without text) set it up.
struct cMessageRequest {
  std::int32_t m_nKind = 1;          // 0 the game wait's empty window, 1 a message
  std::string m_strText;             // the command's text as written
  std::int32_t m_nPosition = 0;      // "表示位置" 0-10
  std::int32_t m_nUnit = 0;          // coordinates in blocks (0) or dots (1)
  std::int32_t m_nX = 0, m_nY = 0;
  std::int32_t m_nOffsetX = 0, m_nOffsetY = 0;
  std::int32_t m_bKeepInside = 0;    // "画面からはみ出ないように自動調整"
  std::int32_t m_bFollowScreen = 0;  // "画面に追従する"
  std::int32_t m_nDisplayKind = 0;   // 0 until the progress key, 1 until the stage ends, 2 for a time
  std::int32_t m_nFrames = 0;        // display frames (kind 2)
  std::int32_t m_bFreeze = 0;        // "一時停止"
  std::int32_t m_nCharaId = 0;       // the character the position refers to (0 none)
  std::int32_t m_bHeld = 0;          // follows a key-waiting message of the same flow
  std::int32_t m_bSubstitute = 0;    // "#C…." and "#S…." replaced by variables
  std::int32_t m_bAutoUpdate = 0;    // "自動で更新"
  std::int32_t m_nUpdateFrames = 0;  // "更新間隔（1/60s）"
  std::int32_t m_bFrame = 0;         // "ウインドウの表示"
  std::int32_t m_bIdOn = 0;          // "メッセージID"
  std::int32_t m_nId = 0;
  std::int32_t m_bChoices = 0;       // "#R*." lines are choices
  std::int32_t m_nInputDelay = 0;    // frames before the progress key counts
};

// What became of a freezing message.
struct cMessageResult {
  std::int32_t m_bHadChoices = 0;
  std::int32_t m_nChosenIndex = 0;  // the chosen answer's position in the list
  std::int32_t m_nChosenValue = 0;  // the value of the chosen answer ("#R<value>")
};

// A picture of the picture command ("ピクチャーの表示").
struct cPictureRequest {
  std::int32_t m_nPicture = 0;       // the database's picture list
  std::string m_strFile;             // its bitmap, relative to the project folder
  std::int32_t m_nPosition = 0;      // the effect's position list
  std::int32_t m_nUnit = 0;
  std::int32_t m_nX = 0, m_nY = 0;
  std::int32_t m_nOffsetX = 0, m_nOffsetY = 0;
  std::int32_t m_bFollowScreen = 0;
  std::int32_t m_bFront = 0;         // "キャラより手前に表示"
  std::int32_t m_nZoom = 100;        // "拡大率(%)"
  std::int32_t m_nDisplayKind = 0;   // 0 until the progress key, 1 until the stage ends, 2 for a time
  std::int32_t m_nFrames = 0;
  std::int32_t m_bFreeze = 0;
  std::int32_t m_nCharaId = 0;       // the character whose hit centre is the reference (0 none)
  std::int32_t m_bIdOn = 0;
  std::int32_t m_nId = 0;            // a picture with the same ID is replaced
};

class cCmdHost {
 public:
  virtual ~cCmdHost() = default;
  // A sound of the database's sound list (the shell passes it to its window).
  virtual void PlaySound(int sound) {}
  // The background music of the database's list (message 1030, wParam 6);
  // returns once the shell has taken the request.
  virtual void PlayBgm(int bgm, int loop) {}
  // Holds the game through the pause thread: mode 0 game wait (with its empty
  // message window), 2 freezing effect, 3 freezing picture; `frames` frames,
  // or until the progress key with waitKey.  Returns when the hold has ended.
  virtual void Hold(int mode, int frames, int waitKey) {}
  // Shows (or, at the same ID, replaces) a message window; with its freeze on
  // the game is held until it ends and the window is removed.
  virtual cMessageResult ShowMessage(const cMessageRequest& request) { return {}; }
  // Erases the message window of an ID; 0 when none had it.
  virtual int EraseMessage(int id) { return 0; }
  // Shows a picture; 0 when its bitmap could not be loaded (nothing shown).
  virtual int ShowPicture(const cPictureRequest& request) { return 1; }
  // Erases every picture (idOn 0) or the picture of an ID.
  virtual void ErasePictures(int idOn, int id) {}
  // The screen effect starts (number 0 stops it).
  virtual void StartScreenEffect(int effect, int runMode, int loop) {}
  // The screen colour takes the whole "画面の色を変更" command.
  virtual void SetScreenColour(const cEdCmd& cmd) {}
  // Records the chosen answer of a message in the replay.
  virtual void RecordChoice(int index) {}
};

// Where the game goes after a stage clear ("ステージクリア"), read by the
// shell when the play scene ends the stage as cleared.
struct cStageHandOver {
  std::int32_t m_nNextStage = 0;     // the next stage number (0 after a world clear)
  std::string m_strNextPath;         // the next stage file, without extension, followed by "."
  std::int32_t m_bMapPosition = 0;   // the world-map position changes
  std::int32_t m_nMapX = 0, m_nMapY = 0;
  std::int32_t m_nMapDirection = 0;  // the walker's direction (0 down)
  std::int32_t m_bStartOverride = 0; // the next stage starts at (X, Y) blocks with a facing
  std::int32_t m_nStartX = 0, m_nStartY = 0;
  std::int32_t m_nStartFacing = 0;   // 0 left, 1 right
  std::int32_t m_bReplayCleared = 0; // the play's automatic replay is marked cleared
};
extern cStageHandOver g_StageHandOver;

// Installs the host (null: the default host).
void SetCmdHost(cCmdHost* host);
// The host used when none is installed (the play scene's).
void SetDefaultCmdHost(cCmdHost* host);
cCmdHost& CmdHost();

// Whether a path from project data names a file inside the project folder:
// relative, no drive, no root, no ".." part.
bool IsProjectRelativePath(const char* path);
