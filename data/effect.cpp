/*
 * Holds the tables that describe each character-effect and screen-effect kind, and the records
 * that use them. For each family, a names array and a notes array are indexed by kind minus one
 * and end with an empty text. The parameter table is indexed by the kind itself, with an unused
 * row 0. Each parameter row starts with the run time in tenths of a second, and its descriptors
 * give a label, a range and a default. Effect records store a kind and their parameters. For files
 * before version 511, their Read methods take the missing parameters' defaults from these tables.
 */
#include "data/effect.h"

// ---- kind tables ---------------------------------------------------------------------

namespace {
// Parameters every kind shares or does not use.
#define RUN_TIME(def) {"実行時間(1/10s)", 1, 9999, def}
// An empty label with a zero range and default marks a parameter slot that the kind does not use.
#define UNUSED {"", 0, 0, 0}

// Each note has two lines, the first for Direct3D on and the second for Direct3D off; kNoteNoCost
// leaves both blank and kNoteFast marks both as fast.
const char* const kNoteNoCost = "Direct3D有効時：\nDirect3D無効時：";
const char* const kNoteFast = "Direct3D有効時：速い\nDirect3D無効時：速い";

// Files before this version lacked parameters that three kinds of each family
// gained later; those take their defaults on reading.
constexpr DWORD kParamsCompleteFrom = 511;
// Files before this version may hold a same-as-file-name flag that was never
// meant as set; it is read as 0.
constexpr DWORD kSameAsFileValidFrom = 153;
}  // namespace

// Entry 0 names kind 1, so kind 4 is at index 3, 波（横）; the extra empty text ends the list.
const char* const CharaEffectKindNames[kCharaEffectKindCount + 1] = {
    "破裂", "分割（横）", "分割（縦）", "波（横）", "波（縦）", "点滅", "回転A", "回転B",
    "回転（奥）", "円", "拡大", "レンズ", "色変化", "半透明", "モザイク", "ぼかし", "",
};

// Same order as the names, so entry 0 describes kind 1; the comments give each entry's kind.
const char* const CharaEffectKindNotes[kCharaEffectKindCount + 1] = {
    kNoteNoCost,                                   // 1 破裂
    kNoteNoCost,                                   // 2 分割（横）
    kNoteNoCost,                                   // 3 分割（縦）
    "Direct3D有効時：\nDirect3D無効時：やや遅い",  // 4 波（横）
    "Direct3D有効時：\nDirect3D無効時：やや遅い",  // 5 波（縦）
    kNoteFast,                                     // 6 点滅
    "Direct3D有効時：回転Aと回転Bは同じ\nDirect3D無効時：巨大キャラには実行速度重視",
    "Direct3D有効時：回転Aと回転Bは同じ\nDirect3D無効時：やや遅い。巨大キャラには描画精度重視",
    kNoteNoCost,                                   // 9 回転（奥）
    "Direct3D有効時：\nDirect3D無効時：やや遅い",  // 10 円
    kNoteNoCost,                                   // 11 拡大
    "Direct3D有効時：遅過ぎ\nDirect3D無効時：遅い",
    "Direct3D有効時：\nDirect3D無効時：画面が8bit色→精度悪い、16bit色以上→やや遅い",
    "Direct3D有効時：\nDirect3D無効時：画面が8bit色→精度悪い、16bit色以上→遅過ぎ",
    "Direct3D有効時：\nDirect3D無効時：画面が16bit色以上だと遅い",
    "Direct3D有効時：やや遅い\nDirect3D無効時：画面が16bit色以上でのみ有効。遅い",
    "",
};

// Row 0 is all unused so that rows are indexed by kind directly. The last number of each
// descriptor is the default that Read uses: for example, row 4 slot 4 gives a wave coarseness of
// 2.
const cEffectParamDesc CharaEffectParams[kCharaEffectKindCount + 1][kEffectParamCount] = {
    {UNUSED, UNUSED, UNUSED, UNUSED, UNUSED},
    // 1 破裂
    {RUN_TIME(5), {"開始位置(dot)", 0, 999, 0}, {"終了位置(dot)", 0, 999, 32}, UNUSED, UNUSED},
    // 2 分割（横）
    {RUN_TIME(5), {"開始位置(dot)", 0, 999, 0}, {"終了位置(dot)", 0, 999, 32}, {"分割数", 2, 16, 4}, UNUSED},
    // 3 分割（縦）
    {RUN_TIME(5), {"開始位置(dot)", 0, 999, 0}, {"終了位置(dot)", 0, 999, 32}, {"分割数", 2, 16, 4}, UNUSED},
    // 4 波（横）
    {RUN_TIME(5), {"開始幅(dot)", 0, 999, 0}, {"終了幅(dot)", 0, 999, 32}, {"波の数", 2, 16, 2},
     {"波の粗さ(dot)", 1, 4, 2}},
    // 5 波（縦）
    {RUN_TIME(5), {"開始幅(dot)", 0, 999, 0}, {"終了幅(dot)", 0, 999, 32}, {"波の数", 2, 16, 2},
     {"波の粗さ(dot)", 1, 4, 2}},
    // 6 点滅
    {RUN_TIME(10), {"点滅間隔(1/60s)", 1, 9999, 2}, UNUSED, UNUSED, UNUSED},
    // 7 回転A
    {RUN_TIME(10), {"開始角度", 0, 9999, 0}, {"終了角度", 0, 9999, 1440}, UNUSED, UNUSED},
    // 8 回転B
    {RUN_TIME(10), {"開始角度", 0, 9999, 0}, {"終了角度", 0, 9999, 1440}, UNUSED, UNUSED},
    // 9 回転（奥）
    {RUN_TIME(10), {"開始位置(dot)", 0, 9999, 0}, {"終了位置(dot)", 0, 9999, 256}, UNUSED, UNUSED},
    // 10 円
    {RUN_TIME(5), {"開始半径(dot)", 0, 32, 32}, {"終了半径(dot)", 0, 32, 0}, {"円の粗さ(dot)", 1, 4, 2}, UNUSED},
    // 11 拡大
    {RUN_TIME(10), {"開始幅(dot)", 0, 320, 32}, {"終了幅(dot)", 0, 320, 64}, UNUSED, UNUSED},
    // 12 レンズ
    {RUN_TIME(10), {"開始距離", 0, 100, 100}, {"終了距離", 0, 100, 5}, {"ズレX(dot)", -16, 16, 0},
     {"ズレY(dot)", -16, 16, 0}},
    // 13 色変化
    {RUN_TIME(10), {"開始合成度", 1, 4, 1}, {"終了合成度", 1, 4, 1}, {"色", 16, 207, 16}, UNUSED},
    // 14 半透明
    {RUN_TIME(10), {"点滅間隔(1/60s)", 1, 9999, 9999}, UNUSED, UNUSED, UNUSED},
    // 15 モザイク
    {RUN_TIME(10), {"開始強度", 1, 16, 1}, {"終了強度", 1, 16, 8}, UNUSED, UNUSED},
    // 16 ぼかし
    {RUN_TIME(10), {"開始強度", 1, 4, 1}, {"終了強度", 1, 4, 4}, UNUSED, UNUSED},
};

// Indexed by kind minus one, as for characters; the kind numbers differ between the families, with
// the waves at 6 and 7 here but at 4 and 5 for characters.
const char* const ScrEffectKindNames[kScrEffectKindCount + 1] = {
    "移動", "振動（横）", "振動（縦）", "分割（横）", "分割（縦）", "波（横）", "波（縦）",
    "点滅", "回転", "円", "拡大", "レンズ", "モザイク", "",
};

// Entry 0 describes kind 1 (移動), in the same order as ScrEffectKindNames.
const char* const ScrEffectKindNotes[kScrEffectKindCount + 1] = {
    kNoteNoCost,                                           // 1 移動
    kNoteNoCost,                                           // 2 振動（横）
    kNoteNoCost,                                           // 3 振動（縦）
    kNoteNoCost,                                           // 4 分割（横）
    kNoteNoCost,                                           // 5 分割（縦）
    "Direct3D有効時：やや遅い\nDirect3D無効時：やや遅い",  // 6 波（横）
    "Direct3D有効時：やや遅い\nDirect3D無効時：やや遅い",  // 7 波（縦）
    kNoteFast,                                             // 8 点滅
    "Direct3D有効時：\nDirect3D無効時：遅い",              // 9 回転
    "Direct3D有効時：やや遅い\nDirect3D無効時：やや遅い",  // 10 円
    "Direct3D有効時：\nDirect3D無効時：やや遅い",          // 11 拡大
    "Direct3D有効時：遅過ぎ\nDirect3D無効時：遅過ぎ",      // 12 レンズ
    "Direct3D有効時：遅過ぎ\nDirect3D無効時：画面が16bit色以上だと遅過ぎ",
    "",
};

// Row 0 is unused so that rows are indexed by kind; the ranges follow the screen size, for example
// 0 to 640 dots across for horizontal positions.
const cEffectParamDesc ScrEffectParams[kScrEffectKindCount + 1][kEffectParamCount] = {
    {UNUSED, UNUSED, UNUSED, UNUSED, UNUSED},
    // 1 移動
    {RUN_TIME(10), {"開始座標X(dot)", -640, 640, 0}, {"開始座標Y(dot)", -480, 480, 0},
     {"終了座標X(dot)", -640, 640, 640}, {"終了座標Y(dot)", -480, 480, 0}},
    // 2 振動（横）
    {RUN_TIME(10), {"振動幅(dot)", 1, 640, 4}, {"振動回数", 1, 9999, 4}, UNUSED, UNUSED},
    // 3 振動（縦）
    {RUN_TIME(10), {"振動幅(dot)", 1, 480, 4}, {"振動回数", 1, 9999, 4}, UNUSED, UNUSED},
    // 4 分割（横）
    {RUN_TIME(10), {"開始位置(dot)", 0, 640, 0}, {"終了位置(dot)", 0, 640, 640}, {"分割数", 2, 240, 15}, UNUSED},
    // 5 分割（縦）
    {RUN_TIME(10), {"開始位置(dot)", 0, 480, 0}, {"終了位置(dot)", 0, 480, 480}, {"分割数", 2, 320, 20}, UNUSED},
    // 6 波（横）
    {RUN_TIME(10), {"開始幅(dot)", 0, 640, 0}, {"終了幅(dot)", 0, 640, 640}, {"波の数", 2, 240, 4},
     {"波の粗さ(dot)", 1, 48, 8}},
    // 7 波（縦）
    {RUN_TIME(10), {"開始幅(dot)", 0, 480, 0}, {"終了幅(dot)", 0, 480, 480}, {"波の数", 2, 320, 4},
     {"波の粗さ(dot)", 1, 64, 10}},
    // 8 点滅
    {RUN_TIME(10), {"点滅間隔(1/60s)", 1, 9999, 10}, UNUSED, UNUSED, UNUSED},
    // 9 回転
    {RUN_TIME(10), {"開始角度", 0, 9999, 0}, {"終了角度", 0, 9999, 1440}, UNUSED, UNUSED},
    // 10 円
    {RUN_TIME(10), {"開始半径(dot)", 0, 640, 640}, {"終了半径(dot)", 0, 640, 0}, {"円の粗さ(dot)", 1, 48, 8},
     UNUSED},
    // 11 拡大
    {RUN_TIME(10), {"開始幅(dot)", 0, 6400, 640}, {"終了幅(dot)", 0, 6400, 1280}, UNUSED, UNUSED},
    // 12 レンズ
    {RUN_TIME(10), {"開始距離", 0, 1500, 1500}, {"終了距離", 0, 1500, 5}, {"ズレX(dot)", -320, 320, 0},
     {"ズレY(dot)", -240, 240, 0}},
    // 13 モザイク
    {RUN_TIME(10), {"開始強度", 1, 240, 1}, {"終了強度", 1, 240, 60}, UNUSED, UNUSED},
};

#undef RUN_TIME
#undef UNUSED

// ---- cEdEffectFrame -------------------------------------------------------------------

cEdEffectFrame::cEdEffectFrame() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cEdEffectFrame::RegisterMembers(DWORD) {
  ClearMembers();
  // The frame index followed by its display time; SumDisplayTimes adds up the m_nTime values of a
  // frame list.
  AddMember(&m_nFrame);
  AddMember(&m_nTime);
}

void cEdEffectFrame::SetDefault() {
  Clear();
  // A new frame lasts 1, the lowest run time.
  m_nTime = 1;
}

// ---- cEdEffect --------------------------------------------------------------------------

cEdEffect::cEdEffect() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cEdEffect::RegisterMembers(DWORD version) {
  ClearMembers();
  if (version >= 151) AddMember(&m_bSameAsFile);
  AddMember(&m_nWidth);
  AddMember(&m_nHeight);
  AddMember(&m_bEnlarge);
  AddString(&m_sName);
  AddString(&m_sPath);
}

void cEdEffect::SetDefault() {
  Clear();
  m_nWidth = 32;
  m_nHeight = 32;
  m_bEnlarge = 0;
  // A new effect starts with one frame.
  m_vecFrame.Recreate(1);
}

void cEdEffect::Read(cRecordFile* file) {
  cRecord::Read(file);
  // The frame list follows the fixed fields in the file; Write keeps the same order.
  ReadList(m_vecFrame, file);
  if (g_nFileVersion < kSameAsFileValidFrom) m_bSameAsFile = 0;
}

void cEdEffect::Write(cRecordFile* file) {
  cRecord::Write(file);
  WriteList(m_vecFrame, file);
}

// ---- cEdCharaEffect -------------------------------------------------------------------------

cEdCharaEffect::cEdCharaEffect() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cEdCharaEffect::RegisterMembers(DWORD) {
  ClearMembers();
  AddMember(&m_nKind);
  // All parameter slots are stored, including those the kind leaves unused.
  AddMember(m_nParam, kEffectParamCount);
  AddString(&m_sName);
}

void cEdCharaEffect::SetDefault() {
  Clear();
  // Kind 0 is held by the list's none entry, so a new effect starts at kind 1, the first row of
  // the table with parameters.
  m_nKind = 1;
}

void cEdCharaEffect::Read(cRecordFile* file) {
  cRecord::Read(file);
  // Files from version 511 on hold every parameter, so nothing is filled in.
  if (g_nFileVersion >= kParamsCompleteFrom) return;
  // Only kinds 4 and 5 (slot 4) and kind 10 (slot 3) lacked a parameter in older files. Example:
  // an old 円 entry gets a circle coarseness of 2 from row 10.
  switch (m_nKind) {
    case 4:   // 波（横）: wave coarseness
    case 5:   // 波（縦）
      m_nParam[4] = CharaEffectParams[m_nKind][4].m_nDefault;
      break;
    case 10:  // 円: circle coarseness
      m_nParam[3] = CharaEffectParams[10][3].m_nDefault;
      break;
    default:
      break;
  }
}

// ---- cEdScrEffect ---------------------------------------------------------------------------

cEdScrEffect::cEdScrEffect() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cEdScrEffect::RegisterMembers(DWORD) {
  ClearMembers();
  AddMember(&m_nKind);
  AddMember(m_nParam, kEffectParamCount);
  AddString(&m_sName);
}

void cEdScrEffect::SetDefault() {
  Clear();
  m_nKind = 1;
}

void cEdScrEffect::Read(cRecordFile* file) {
  cRecord::Read(file);
  if (g_nFileVersion >= kParamsCompleteFrom) return;
  // The screen family's waves are kinds 6 and 7. Example: an old 波（縦） entry gets a coarseness of
  // 10 and an old 円 entry gets 8.
  switch (m_nKind) {
    case 6:   // 波（横）: wave coarseness
    case 7:   // 波（縦）
      m_nParam[4] = ScrEffectParams[m_nKind][4].m_nDefault;
      break;
    case 10:  // 円: circle coarseness
      m_nParam[3] = ScrEffectParams[10][3].m_nDefault;
      break;
    default:
      break;
  }
}
