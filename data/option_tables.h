// Option tables of flows, key conditions, conditions and commands.
//
// The stored value of an enumerated setting is the index of its text in its
// table.  A plain option table is an array of texts ended by an empty text;
// the number of options is the number of texts before it.  The editor fills
// its choices from these tables and words flows and commands with them, and
// the game carries the same tables, so each text lives here once.
//
// Four further tables describe the statuses and status flags that conditions
// test and that the status commands change, with their ranges.
#pragma once

#include "data/containers.h"
#include "data/cstring.h"

// Number of options of a table ended by an empty text.
int OptionCount(const char* const* table);
// True when `value` indexes one of the table's options.
// The options up to `value` are looked at, not the whole table: the check runs
// for every member of every cell of a stage.
inline bool IsOption(const char* const* table, int value) {
  if (value < 0) return false;
  for (int i = 0; i <= value; ++i) {
    if (!table[i] || table[i][0] == '\0') return false;
  }
  return true;
}

// ---- flows ------------------------------------------------------------------------
extern const char* const FlowIdNames[];        // "-", "A" .. "Z"
extern const char* const FlowIdOrAllNames[];   // "全て", "A" .. "Z"
extern const char* const FlowGroupNames[];     // "-", "a" .. "z"
extern const char* const FlowTriggerNames[];   // the 27 triggers
extern const char* const FlowOpOwnerNames[];   // "フローの操作": whose flows
extern const char* const FlowOpNames[];        // "フローの操作": the operation
extern const char* const FlowOpTargetNames[];  // "フローの操作": which flows

// ---- subjects, operands and variables -----------------------------------------------
extern const char* const SelfTargetNames[];
extern const char* const SelfTargetSystemNames[];
extern const char* const HeroTargetNames[];
extern const char* const HeroTargetSystemNames[];
extern const char* const StatusSourceNames[];
extern const char* const StatusSourceShortNames[];
extern const char* const OperandNames[];
extern const char* const OperandShortNames[];
extern const char* const VarScopeNames[];
extern const char* const FlowVarNames[];
extern const char* const CalcModeNames[];
extern const char* const CoordTypeNames[];
extern const char* const OnOnlyNames[];
extern const char* const CharaStateNames[];

// ---- key conditions -------------------------------------------------------------------
extern const char* const KeyJudgeNames[];
extern const char* const KeyStateNames[];

// ---- command parameters -----------------------------------------------------------------
extern const char* const StageClearModeNames[];
extern const char* const ClearFacingNames[];
extern const char* const MessagePosNames[];
extern const char* const MessageDurationNames[];
extern const char* const TargetChoiceNames[];
extern const char* const TargetRangeNames[];
extern const char* const TargetNoneNames[];
extern const char* const VanishScopeNames[];
extern const char* const VanishRangeNames[];
extern const char* const PaletteNames[];
extern const char* const CommonPaletteOnlyNames[];
extern const char* const DisplayPosNames[];
extern const char* const PictureDurationNames[];
extern const char* const EffectRunModeNames[];
extern const char* const ShowHideNames[];
extern const char* const VarScope3Names[];

// ---- settings of blocks, characters and the stage ---------------------------------------
// The status flags take their options from these lists of the block,
// character and stage settings.
extern const char* const OnOffNames[];       // "OFF", "ON"
extern const char* const FlyingNames[];      // character "飛行"
extern const char* const InvincibleNames[];  // character "無敵"
extern const char* const GiantNames[];       // "巨大化", stored value = index + 1
extern const char* const ScrollModeNames[];  // the stage's scroll types

// ---- statuses ------------------------------------------------------------------------------
struct cStatusDesc {
  cString m_sLabel;
  int m_nMin;             // value range
  int m_nMax;
  int m_nOperandMin;      // constants and random operands the editor accepts
  int m_nOperandMax;
  int m_nExtra;           // 0 in every row
  int m_bPercentInCond;   // "％で指定" offered in conditions
  int m_bPercentInOp;     // "％で指定" offered in "ステータスの操作"
};

constexpr int kCharaStatusCount = 17;
constexpr int kSystemStatusCount = 5;
extern const cStatusDesc CharaStatusDescs[kCharaStatusCount];
extern const cStatusDesc SystemStatusDescs[kSystemStatusCount];
// The row whose operand range and "％で指定" flags the status conditions and
// the status operations use for status number `status`: the character
// status of that number, also for the system's statuses.  The game keeps
// each system value within its own range when it is set, so a wider operand
// is no harm and serves as a factor or a percentage ("残り人数" × 2, 150 %).
// Row 0 for a number outside the character table.
const cStatusDesc& OperandStatusRow(int status);

struct cStatusFlagDesc {
  cString m_sLabel;
  int m_nMin = 0;
  int m_nMax = 0;
  int m_nDefault = 0;
  cVector<cString> m_vOptions;

  // Sets the row: its label, range and default, and the options copied from
  // a table up to its empty end text.
  void Set(const char* label, int min, int max, int def, const char* const* options);
};

constexpr int kStatusFlagCount = 7;
constexpr int kScrollFlagCount = 2;
// The flags of characters ("ステータスの操作2" and conditions of the second
// status kind), indexed by the status flag.
extern cStatusFlagDesc StatusFlagDescs[kStatusFlagCount];
// The flags of the subject "システム".  The editor alone uses them; they stay
// empty until InitScrollFlagDescs fills them at the editor's start-up.
extern cStatusFlagDesc ScrollFlagDescs[kScrollFlagCount];
void InitScrollFlagDescs();
