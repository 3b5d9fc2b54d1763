// The command kinds of character flows and of items, with the number of
// parameters a command of each kind carries.
#pragma once

// One command kind: its name and its parameter count.
struct cCmdKind {
  const char* m_szName;
  int m_nParamNum;
};

// Character commands (family 0), indexed by the kind; row 0 is the empty kind.
constexpr int kCmdKindCount = 40;
extern const cCmdKind CmdKindTable[kCmdKindCount];

// Item commands (family 1), indexed by the item kind; row 0 is the empty
// kind, row 1 "フローの変更", rows 2..24 the character kinds 17..39.
constexpr int kItemCmdKindCount = 25;
extern const cCmdKind ItemCmdKindTable[kItemCmdKindCount];

// Item kind k (2..24) is the character kind k + 15.
constexpr int kItemToCharaKind = 15;

// Command families.
enum : int { kCmdFamilyChara = 0, kCmdFamilyItem = 1 };

// Character command kinds the data code treats specially.
enum : int {
  kCmdWait = 1,
  kCmdMoveFirst = 2,  // "直線移動" .. "移動の無効化" (2..8) carry a movement
  kCmdMoveLast = 8,
  kCmdFacing = 9,
  kCmdShot = 11,
  kCmdSword = 12,
  kCmdSummonBlock = 13,
  kCmdSummonChara = 14,
  kCmdSummonItem = 15,
  kCmdFlowOp = 16,
  kCmdStageClear = 17,
  kCmdMessage = 19,
  kCmdWarp = 20,
  kCmdTarget = 21,
  kCmdStatus = 22,
  kCmdStatus2 = 23,
  kCmdVanish = 24,
  kCmdGetItem = 25,
  kCmdGraphic = 26,
  kCmdAnimeSet = 27,
  kCmdAnime = 28,
  kCmdEffect = 29,
  kCmdCharaEffect = 30,
  kCmdScrEffect = 31,
  kCmdPicture = 32,
  kCmdScreenColour = 33,
  kCmdBack = 34,
  kCmdSound = 35,
  kCmdBgm = 36,
  kCmdCode = 37,
  kCmdArrange = 38,
  kCmdLoop = 39,
};

// Item command kinds of their own.
enum : int { kItemCmdChangeFlow = 1 };
