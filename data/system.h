// The system settings of a game project: title, font and text options, the
// texts of the game's menus and screens, the status window, lives, ranking
// and save behaviour of the play modes, replay options, system sounds and
// music, what the hero carries between stages, the bitmap format, the
// defaults of the game's System.ini keys and the compatibility switches that
// keep projects of older versions behaving as they did.  One global instance,
// g_System, stored in data\System.dat.
//
// File form after the data version: the base part (raw members, then the
// title and the description), then seventeen lists in the order of Write.
#pragma once

#include <cstdint>

#include "data/containers.h"
#include "data/cstring.h"
#include "data/record.h"

// ---- option tables (ended by "") -----------------------------------------------
constexpr int kFontNameCount = 122;
extern const char* const FontNames[kFontNameCount + 1];
extern const char* const DrawTypeNames[];
extern const char* const ReplayNameNames[];
extern const char* const BitmapDepthNames[];
extern const char* const D3DBppNames[];
extern const char* const DDBppNames[];

// The number of entries each list of a complete system record holds.
constexpr int kStockCount = 25;
constexpr int kStatusItemCount = 5;
constexpr int kLivesCount = 4;
constexpr int kRankingModeCount = 4;
constexpr int kRankingColumnCount = 5;
constexpr int kTermCount = 39;
constexpr int kSystemSoundCount = 17;
constexpr int kBgmCount = 6;
constexpr int kTitleMenuCount = 7;
constexpr int kMapMenuCount = 4;
constexpr int kOptionMenuCount = 10;
constexpr int kRankingKindCount = 4;
constexpr int kAutoSaveKindCount = 3;
constexpr int kReplayOrderKindCount = 3;
constexpr int kIniKeyCount = 11;

// A list of texts: u32 count, then per text u32 L (length + 1) and, when L is
// not 1, the text and its NUL.  Reading empties the list first; a text is
// taken up to its first NUL.
void ReadStringList(cVector<cString>& list, cRecordFile* file);
void WriteStringList(cVector<cString>& list, cRecordFile* file);

// A menu entry: whether it is offered, and its text.
class cCmd : public cRecord {
 public:
  cCmd();
  cCmd(std::uint32_t enabled, const char* text);
  void RegisterMembers(DWORD version) override;

  std::uint32_t m_bEnabled = 1;
  cString m_strText;
};

// One item of the game's status window.
class cEdStatusItem : public cRecord {
 public:
  cEdStatusItem();
  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;

  std::uint32_t m_bShow = 0;
  std::uint32_t m_bSymbol = 0;
  std::uint32_t m_nDigits = 0;
  std::uint32_t m_bShowNumber = 0;  // HP and SP as numbers
  std::uint32_t m_nBarLevel = 0;    // the bar changes colour at or below this
  std::uint32_t m_nBarUnit = 0;     // 0 a value, 1 percent
  cString m_strLabel;
};

// One System.ini key with its default: a number or a text.
class cEdIniKey : public cRecord {
 public:
  cEdIniKey();
  void RegisterMembers(DWORD version) override;

  void SetNumber(const char* key, std::uint32_t number);
  void SetText(const char* key, const char* text);

  std::uint32_t m_nValueKind = 0;  // 0 the number is the default, 1 the text
  std::uint32_t m_nNumber = 0;
  cString m_strKey;
  cString m_strDefaultText;
};

// The ranking of one play mode: on or off, and which columns are recorded.
class cEdRankingMode : public cRecord {
 public:
  cEdRankingMode();
  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void Write(cRecordFile* file) override;

  std::uint32_t m_bRankingOn = 0;
  cVector<std::uint8_t> m_vColumns;  // score, time left, clear time, HP left, SP left
};

class cEdSystem : public cRecord {
 public:
  cEdSystem();

  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void Write(cRecordFile* file) override;

  // The values of a new project; run by the constructor only.
  void SetDefault();
  // Music entries outside the database's music list become 0.
  void ClampRefs();
  // Writes data\System.dat; with onlyIfOld only when that file holds an older
  // data version.  0 when writing failed.
  BOOL SaveFile(int onlyIfOld);
  // Reads data\System.dat.  0 when it is missing, newer or damaged; the
  // record then keeps everything it held.
  BOOL LoadFile();

  // Queries of the game program over the system data (defined by the game,
  // game/system_queries.cpp; the editor does not use them).
  // Ranking categories a game mode records: 0 when its ranking is off.
  int CountSetFlags(int gameMode);
  // The left edge that centres system messages first..first+rows-1 (16
  // pixels a character, one more character for a menu cursor) on x.
  int MessageRowsCenterX(int x, int first, int rows, int cursor);
  // Draws those messages as one framed box of rows at (x, y) with the system
  // font on the back buffer; the texts are drawn as they are ("%" shows).
  void ComposeMessage(int x, int y, int first, int rows, int cursor);
  // 1 when a status value is at or below the item's warning threshold (a
  // value, or a percentage of the maximum).
  int IsStatusLow(int item, int value, int maximum);

  cString m_strTitle;
  cString m_strDescription;  // shown with the game's option menu

  std::uint32_t m_bClearOneUp = 0;
  std::uint32_t m_nOneUpScore = 0;
  std::uint32_t m_bSpacePause = 0;
  std::uint32_t m_bHideObjectsOnPause = 0;
  std::uint32_t m_bSymbolImages = 0;
  std::uint32_t m_nFont = 0;  // FontNames
  std::uint32_t m_bTextShadow = 0;
  std::uint32_t m_bEvenSpacing = 0;
  std::uint32_t m_bTestFlowsAlways = 0;
  std::uint32_t m_nDrawType = 0;  // DrawTypeNames
  std::uint32_t m_bAllowReplaySave = 0;
  std::uint32_t m_bAllowManualReplaySave = 0;
  std::uint32_t m_nReplayNameType = 0;  // ReplayNameNames
  std::uint32_t m_bOldFileDialog = 0;
  std::uint32_t m_bTitlePicture = 0;
  std::uint32_t m_bNewGameAutoSave = 0;
  std::uint32_t m_bShowDescription = 0;
  std::uint32_t m_bShareLives = 0;
  std::uint32_t m_bDeathToMap = 0;
  std::uint32_t m_bMapShowLives = 0;
  std::uint32_t m_bWorldAutoSave = 0;
  std::uint32_t m_nChallengeWorlds = 0;
  std::uint32_t m_bAllWorldsOpen = 0;
  std::uint32_t m_bStoryHighScore = 0;
  std::uint32_t m_bStoryTotalScore = 0;
  std::uint32_t m_bStoryRestoreVars = 0;
  std::uint32_t m_bStoryRetry = 0;
  std::uint32_t m_bChallengeHighScore = 0;
  std::uint32_t m_bChallengeTotalScore = 0;
  std::uint32_t m_bChallengeRestoreVars = 0;
  std::uint32_t m_bChallengeRetry = 0;
  std::uint32_t m_bFreeRestoreVars = 0;
  std::uint32_t m_bTestRestoreVars = 0;
  std::uint32_t m_nBitmapDepth = 0;  // BitmapDepthNames
  std::uint8_t m_nKeyR = 0;          // transparent colour of 24-bit bitmaps
  std::uint8_t m_nKeyG = 0;
  std::uint8_t m_nKeyB = 0;
  std::uint32_t m_bScriptDeathEffect = 0;
  std::uint32_t m_bInvincibleEffect = 0;
  std::uint32_t m_nInvincibleEffectSpeed = 0;
  std::uint32_t m_bColourAnime256 = 0;
  std::uint32_t m_bStoryMapFromPause = 0;
  std::uint32_t m_nD3DBpp0 = 0;  // D3DBppNames
  std::uint32_t m_nDDBpp0 = 0;   // DDBppNames
  std::uint32_t m_bFreeStageToTitle = 0;

  // Compatibility switches: a set switch keeps the behaviour of the version
  // in the name.
  std::uint32_t m_bCompat212 = 0;
  std::uint32_t m_bCompat260 = 0;
  std::uint32_t m_bCompat523 = 0;
  std::uint32_t m_bCompat554 = 0;
  std::uint32_t m_bCompat616 = 0;
  std::uint32_t m_bCompat668 = 0;
  std::uint32_t m_bCompat676 = 0;
  std::uint32_t m_bCompat694 = 0;
  std::uint32_t m_bCompatHidden = 0;
  std::uint32_t m_bCompat696 = 0;
  std::uint32_t m_bCompat720 = 0;
  std::uint32_t m_bCompat722 = 0;
  std::uint32_t m_bCompat732 = 0;
  std::uint32_t m_bCompat734 = 0;
  std::uint32_t m_bCompat747 = 0;
  std::uint32_t m_bCompat751 = 0;
  std::uint32_t m_bCompat759Trigger = 0;
  std::uint32_t m_bCompat759Shot = 0;
  std::uint32_t m_bCompat759Move = 0;
  std::uint32_t m_bCompat772 = 0;
  std::uint32_t m_bCompat780 = 0;
  std::uint32_t m_bCompat781 = 0;
  std::uint32_t m_bCompat782 = 0;
  std::uint32_t m_bCompat792 = 0;
  std::uint32_t m_bCompat804 = 0;
  std::uint32_t m_bCompat807 = 0;
  std::uint32_t m_bCompat816 = 0;
  std::uint32_t m_bCompat817 = 0;
  std::uint32_t m_bCompat818 = 0;
  std::uint32_t m_bCompat821 = 0;
  std::uint32_t m_bCompat825 = 0;
  std::uint32_t m_bCompat829 = 0;
  std::uint32_t m_bCompat832 = 0;
  std::uint32_t m_bCompat836 = 0;
  std::uint32_t m_bCompat837 = 0;
  std::uint32_t m_bCompat840 = 0;
  std::uint32_t m_bCompat844HeroJump = 0;
  std::uint32_t m_bCompat844EnemyJump = 0;
  std::uint32_t m_bCompat844JumpHeight = 0;
  std::uint32_t m_bCompat844Carry = 0;
  std::uint32_t m_bCompat860 = 0;
  std::uint32_t m_bCompat873 = 0;
  std::uint32_t m_bCompat890Warp = 0;
  std::uint32_t m_bCompat890Status = 0;
  std::uint32_t m_bCompat890Code = 0;
  std::uint32_t m_bCompat896 = 0;
  std::uint32_t m_bCompat903 = 0;
  std::uint32_t m_bCompat911 = 0;
  std::uint32_t m_bCompat912 = 0;
  std::uint32_t m_bCompat980 = 0;

  cVector<std::uint8_t> m_vStock;       // what the hero carries to the next stage
  cVector<std::uint8_t> m_vStockReset;  // ... reset to the stage's setting after a death
  cVector<cEdStatusItem> m_vStatusItems;
  cVector<std::uint32_t> m_vLives;           // story, challenge, free, (unused)
  cVector<std::uint32_t> m_vUnlimitedLives;  // same modes
  cVector<cEdRankingMode> m_vRanking;        // same modes
  cVector<cString> m_vTerms;
  cVector<cString> m_vSoundFiles;
  cVector<std::uint32_t> m_vBgm;  // database music of title, story, challenge, free, replay, option
  cVector<std::uint8_t> m_vBgmLoop;
  cVector<cCmd> m_vTitleMenu;
  cVector<cCmd> m_vMapMenu;
  cVector<cCmd> m_vOptionMenu;
  cVector<cString> m_vRankingKinds;
  cVector<cString> m_vAutoSaveKinds;
  cVector<cString> m_vReplayOrderKinds;
  cVector<cEdIniKey> m_vIniKeys;

 private:
  // Brings what a file of an older data version read into the current form;
  // marks the file damaged when it lacks an entry a step needs.
  void ConvertOlder(DWORD version, cRecordFile* file);
  // Keeps every stored table index inside its table and gives every list at
  // least the entries the programs address by position.
  void KeepInRange();
};

extern cEdSystem g_System;
