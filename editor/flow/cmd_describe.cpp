/*
 * Turns one editor command into a single line of display text. DescribeCmdLine clears the line and
 * dispatches on the command's kind through a table of describer functions. Character commands use
 * CharaCmdDescribers; ItemCmdDescribers reuses those same functions at shifted kinds. Every
 * describer goes through Word, which assembles a time part, the kind name between marks and a
 * summary, then appends the result to the line. Time parts gain a "P-" prefix when the command
 * runs in parallel. Names come from the global database, the common and stage palettes and the
 * option tables, and a missing parameter reads as 0.
 */
#include "editor/flow/cmd_describe.h"

#include <cstdarg>
#include <string>

#include "data/cmd_params.h"
#include "data/database.h"
#include "data/flow.h"
#include "data/option_tables.h"
#include "data/palette.h"
#include "data/stage.h"
#include "editor/database/text_helpers.h"
#include "editor/flow/wording.h"

namespace {
// AppendCmdTimeText formats into a 256-byte buffer: 255 bytes of text.
constexpr size_t kTimeTextMax = 255;

// Parameter `i` of the command; 0 for a parameter the list does not hold.
int Param(const cEdCmd& cmd, int i) { return i >= 0 && i < cmd.m_vParam.GetSize() ? cmd.m_vParam[static_cast<size_t>(i)] : 0; }

// Builds a wording in its own text and appends it to the line: the time
// part, the kind name between marks, then the summary.
template <class Time, class Summary>
void Word(cString& line, const cEdCmd& cmd, Time time, Summary summary) {
  // The order gives time, then AppendCmdKindName (which writes a mark before the name), then a
  // second mark, and the summary last.
  cString text;
  time(text);
  AppendCmdKindName(text, cmd);
  AppendCmdMark(text);
  summary(text);
  line += text;
}

// The time parts most kinds use: the run time, or 0.
auto RunTime(const cEdCmd& cmd) {
  // The lambda holds cmd by reference, which is fine because Word calls it right away while cmd is
  // alive.
  return [&cmd](cString& text) { AppendCmdTime(text, cmd, cmd.m_nTime); };
}
// Time part for instant kinds: always 0, still with the parallel prefix.
auto Zero(const cEdCmd& cmd) {
  return [&cmd](cString& text) { AppendCmdTime(text, cmd, 0); };
}
void NoSummary(cString&) {}

// ---- movements ----

// Time part of the movements given by two of time, speed and distance: an
// estimate when speed and distance are given, else the run time.
void MoveTimePart(cString& text, const cEdCmd& cmd) {
  // With no m_Move, the run time is shown.
  const cEdMove* move = cmd.m_Move.Get();
  // Time type 2 is the case where speed and distance are given; the estimate is printed to one
  // decimal with a trailing "?". Example: speed 20, distance 3, unit 0 gives 48 dots, 48 / 2.0 / 6
  // = 4.0, so the text is "4.0?".
  if (move && move->m_nTimeType == 2) {
    AppendCmdTimeText(text, cmd, "%0.1lf?", CalcMoveTime(move->m_nSpeed, move->m_nDistance, move->m_nDistanceUnit));
  } else {
    AppendCmdTime(text, cmd, cmd.m_nTime);
  }
}

void AppendAmount(cString& text, const cEdCmd& cmd, const cEdMove& move) {
  // Unit 1 appends "dot"; any other unit leaves the number bare.
  const char* unit = move.m_nDistanceUnit == 1 ? "dot" : "";
  // Each time type shows the two quantities that define it; an unknown type adds nothing.
  switch (move.m_nTimeType) {
    case 0:
      AppendFormat(text, " 時%d 速%d", cmd.m_nTime, move.m_nSpeed);
      break;
    case 1:
      AppendFormat(text, " 時%d 距%d%s", cmd.m_nTime, move.m_nDistance, unit);
      break;
    case 2:
      AppendFormat(text, " 速%d 距%d%s", move.m_nSpeed, move.m_nDistance, unit);
      break;
    default:
      break;
  }
}

// "(x,y)" with "-" for a coordinate whose flag is not set.
void AppendPoint(cString& text, const cEdMove& move, bool useX, bool useY) {
  if (useX && useY) {
    AppendFormat(text, "(%d,%d)", move.m_nTargetX, move.m_nTargetY);
  } else if (useX) {
    AppendFormat(text, "(%d,-)", move.m_nTargetX);
  } else if (useY) {
    AppendFormat(text, "(-,%d)", move.m_nTargetY);
  } else {
    AppendFormat(text, "(-,-)");
  }
}

// The direction and angle, or the target point.  `alwaysBoth`: the
// off-screen-avoiding movement shows both coordinates whatever its flags.
void AppendDirection(cString& text, const cEdMove& move, bool alwaysBoth) {
  // Destination type 0 shows the direction name, with the angle appended without a space only when
  // it is nonzero. Type 1 shows the target point. Any other type adds nothing.
  if (move.m_nDestType == 0) {
    AppendFormat(text, " %s", OptionName(DirectionNames, move.m_nDirection));
    if (move.m_nAngle != 0) AppendFormat(text, "%d", move.m_nAngle);
  } else if (move.m_nDestType == 1) {
    AppendFormat(text, " 目標");
    AppendPoint(text, move, alwaysBoth || move.m_bTargetX, alwaysBoth || move.m_bTargetY);
  }
}

// The movements of kinds 2, 3, 5, 6 and 7: `before` adds what comes before
// the amount.
template <class Before>
void DescribeMove(cString& line, const cEdCmd& cmd, Before before) {
  // When there is no m_Move, the summary stays empty, but the time part still falls back to the
  // run time.
  Word(line, cmd, [&cmd](cString& text) { MoveTimePart(text, cmd); },
       [&](cString& text) {
         if (const cEdMove* move = cmd.m_Move.Get()) {
           before(text, *move);
           AppendAmount(text, cmd, *move);
         }
       });
}

// ---- names of palette entries and database entries ----

// Palette `source` (0 the common palette, 1 the stage palette) of the list
// chosen by `pick`; an entry's name or "".
template <class Pick>
const char* PaletteName(int source, int index, Pick pick) {
  // pick selects the block, character or item vector from whichever palette the source names; a
  // source other than 0 or 1 gives "".
  if (source == 0) return RecordNameAt(pick(g_CommonPalette.m_vBlock, g_CommonPalette.m_vChara, g_CommonPalette.m_vItem), index);
  if (source == 1) return RecordNameAt(pick(g_Stage.m_vBlock, g_Stage.m_vChara, g_Stage.m_vItem), index);
  return "";
}

// The summons: " 「005 name」" with the palette entry of the shot record.
template <class Pick>
void DescribeSummon(cString& line, const cEdCmd& cmd, bool blocks, Pick pick) {
  // Block summons with mode 1 print the removal text. Block modes 0 and 2, and every character or
  // item summon, print the padded index and name. Any other block mode prints nothing.
  Word(line, cmd, RunTime(cmd), [&](cString& text) {
    const cEdShot* shot = cmd.m_Shot.Get();
    if (!shot) return;
    if (blocks && shot->m_nBlockSummonMode == 1) {
      AppendFormat(text, " ブロックを消す");
    } else if (!blocks || shot->m_nBlockSummonMode == 0 || shot->m_nBlockSummonMode == 2) {
      // ZeroPadded3 pads to three digits, so index 5 shows as "005".
      AppendFormat(text, " 「%s %s」", ZeroPadded3(shot->m_nSummonIndex).GetStr(),
                   PaletteName(shot->m_nSummonSource, shot->m_nSummonIndex, pick));
    }
  });
}

// The run time of a character or screen effect entry: its first parameter,
// doubled when run there and back ("往復実行"); no cap but the 16-bit range.
template <class Effect>
std::int16_t EffectRunTime(const cVector<Effect>& list, int entry, int runMode) {
  // An entry outside the list takes 0 time.
  if (entry < 0 || entry >= list.GetSize()) return 0;
  // Widened to long long so doubling cannot overflow before HoldDisplayTime limits it. Example: a
  // parameter of 20000 in mode 2 becomes 40000, which is then held to kMaxShortTime.
  const long long time = list[static_cast<size_t>(entry)].m_nParam[0];
  return HoldDisplayTime(runMode == 2 ? time * 2 : time, kMaxShortTime);
}

template <class Effect>
void DescribeEffectEntry(cString& line, const cEdCmd& cmd, const cVector<Effect>& list) {
  // Parameter 0 is the entry, 1 the run mode and 2 the loop flag.
  const int entry = Param(cmd, 0);
  const int runMode = Param(cmd, 1);
  Word(line, cmd, [&](cString& text) { AppendCmdTimeSpan(text, cmd, 0, EffectRunTime(list, entry, runMode)); },
       [&](cString& text) {
         // Entry 0 shows only the none text, though the time part has already been computed.
         if (entry == 0) {
           AppendFormat(text, " なし");
           return;
         }
         AppendFormat(text, " %s", RecordNameAt(list, entry));
         if (runMode != 0) AppendFormat(text, " %s", OptionName(EffectRunModeNames, runMode));
         if (Param(cmd, 2) != 0) AppendFormat(text, " ループ実行");
       });
}

// The time parts of messages and pictures: erased at once, waiting for a
// key, lasting to the end of the stage, or for a time (the parameter's low
// 16 bits, as every time read from a parameter).
void AppendShowTime(cString& text, const cEdCmd& cmd, bool erase, int timeKind, int time) {
  // An erase shows "P-0" whether or not the command is parallel.
  if (erase) {
    text += "P-0";
    return;
  }
  // Time kind 0 shows "?", 1 shows "P-0(∞)" and 2 shows a 0(time) span; other kinds add nothing.
  switch (timeKind) {
    case 0:
      text += "?";
      break;
    case 1:
      text += "P-0(∞)";
      break;
    case 2:
      // Keeps the low 16 bits, so 70000 becomes 4464.
      AppendCmdTimeSpan(text, cmd, 0, static_cast<std::int16_t>(time));
      break;
    default:
      break;
  }
}

// ---- statuses ----

// One side of a status operation's left or right: whose status and which.
void AppendStatusTarget(cString& text, int subject, int status, int charaVar, int coord, bool left) {
  // Subjects 0..kSubjectSystem-1 are named owners; status 0 names the character variable instead
  // of a status.
  if (subject >= 0 && subject < kSubjectSystem) {
    if (status == 0) {
      AppendFormat(text, left ? " %s の 「%s」を" : " %s の 「%s」", OptionName(SelfTargetNames, subject),
                   CharaVarName(charaVar));
      return;
    }
    // The left side names the subject from SelfTargetNames and the right side from
    // SelfTargetSystemNames.
    AppendFormat(text, " %s の %s", OptionName(left ? SelfTargetNames : SelfTargetSystemNames, subject),
                 StatusName(subject, status));
    if (status == 6 || status == 7) AppendFormat(text, " (%s)", OptionName(CoordTypeNames, coord));
    if (left) AppendFormat(text, " を");
  } else if (subject == kSubjectSystem) {
    // A system subject has no owner name, only the status. Any subject outside both ranges adds
    // nothing.
    AppendFormat(text, left ? " %s を" : " %s", StatusName(subject, status));
  }
}

// Shown as the padded number followed by the variable's name in its scope.
void AppendVariable(cString& text, int scope, int number) {
  AppendFormat(text, " 「%s %s」", ZeroPadded3(number).GetStr(), VariableName(scope, number));
}
}  // namespace

// ---- shared pieces ----------------------------------------------------------------

void AppendCmdTime(cString& text, const cEdCmd& cmd, std::int16_t value) {
  // Only an m_bParallel value of exactly 1 adds the "P-" prefix, here and in the other two time
  // helpers.
  AppendFormat(text, cmd.m_bParallel == 1 ? "P-%d" : "%d", value);
}

void AppendCmdTimeText(cString& text, const cEdCmd& cmd, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The formatted text is cut to kTimeTextMax bytes before the prefix is added.
  const std::string buffer = VFormatCut(kTimeTextMax, format, args);
  va_end(args);
  AppendFormat(text, cmd.m_bParallel == 1 ? "P-%s" : "%s", buffer.c_str());
}

void AppendCmdTimeSpan(cString& text, const cEdCmd& cmd, std::int16_t first, std::int16_t second) {
  AppendFormat(text, cmd.m_bParallel == 1 ? "P-%d(%d)" : "%d(%d)", first, second);
}

void AppendCmdMark(cString& text) { AppendFormat(text, " ◆"); }

// Any family other than the character family uses the item kind table; a kind past the table's
// count shows an empty name.
void AppendCmdKindName(cString& text, const cEdCmd& cmd) {
  AppendCmdMark(text);
  const bool item = cmd.m_nFamily != kCmdFamilyChara;
  const int count = item ? kItemCmdKindCount : kCmdKindCount;
  const cCmdKind* table = item ? ItemCmdKindTable : CmdKindTable;
  AppendFormat(text, " %s", cmd.m_nKind < count ? table[cmd.m_nKind].m_szName : "");
}

// Worked in double throughout: the speed is in tenths of a dot, so speeds
// of -9..9 are a fraction of a dot a frame and never a division by zero.
double CalcMoveTime(std::int16_t speed, std::int16_t distance, std::uint8_t unit) {
  // Example: speed 5, distance 2, unit 0 gives 32 dots, 32 / 0.5 / 6 ≈ 10.67.
  if (speed == 0) return 0.0;
  const double dots = unit == 1 ? distance : distance * 16.0;
  return dots / (speed / 10.0) / 6.0;
}

// Example: start 0, end 360, speed 10 gives 360 / 10 × 10 / 6 = 60. The result is negative when
// the end angle is below the start angle.
double CalcCircleTime(std::int16_t endAngle, std::int16_t startAngle, std::int16_t speed) {
  if (speed == 0) return 0.0;
  return (static_cast<double>(endAngle) - startAngle) / speed * 10.0 / 6.0;
}

// ---- the describers ---------------------------------------------------------------

void DescribeWait(cString& line, const cEdCmd& cmd) { Word(line, cmd, RunTime(cmd), NoSummary); }

void DescribeStraightMove(cString& line, const cEdCmd& cmd) {
  DescribeMove(line, cmd, [](cString& text, const cEdMove& move) { AppendDirection(text, move, false); });
}

void DescribeGroundTurnMove(cString& line, const cEdCmd& cmd) {
  DescribeMove(line, cmd, [](cString&, const cEdMove&) {});
}

void DescribeCircleMove(cString& line, const cEdCmd& cmd) {
  // For circles, m_nAngle is the start angle and m_nDistance the end angle, so the summary shows
  // start～end.
  const cEdMove* move = cmd.m_Move.Get();
  Word(line, cmd,
       [&](cString& text) {
         // Time type 1 estimates the time from the angles and speed; every other type shows the
         // run time.
         if (move && move->m_nTimeType == 1) {
           AppendCmdTimeText(text, cmd, "%0.1lf?", CalcCircleTime(move->m_nDistance, move->m_nAngle, move->m_nSpeed));
         } else {
           AppendCmdTime(text, cmd, cmd.m_nTime);
         }
       },
       [&](cString& text) {
         if (!move) return;
         if (move->m_nTimeType == 0) AppendFormat(text, " 時%d", cmd.m_nTime);
         if (move->m_nTimeType == 1) AppendFormat(text, " 速%d", move->m_nSpeed);
         AppendFormat(text, " 角%d～%d", move->m_nAngle, move->m_nDistance);
       });
}

void DescribeChargeMove(cString& line, const cEdCmd& cmd) {
  DescribeMove(line, cmd,
               [](cString& text, const cEdMove& move) { AppendFormat(text, " %s", OptionName(TargetNames, move.m_nTarget)); });
}

// Homing movement is worded exactly like charge movement, with the target's name.
void DescribeHomingMove(cString& line, const cEdCmd& cmd) { DescribeChargeMove(line, cmd); }

// Passes true, so both coordinates show whatever the target flags are.
void DescribeAvoidOffscreenMove(cString& line, const cEdCmd& cmd) {
  DescribeMove(line, cmd, [](cString& text, const cEdMove& move) { AppendDirection(text, move, true); });
}

void DescribeStopMove(cString& line, const cEdCmd& cmd) { Word(line, cmd, RunTime(cmd), NoSummary); }

void DescribeChangeFacing(cString& line, const cEdCmd& cmd) {
  Word(line, cmd, RunTime(cmd),
       [&](cString& text) { AppendFormat(text, " %s", OptionName(FacingChangeNames, Param(cmd, 0))); });
}

// The time part is always "?", with the parallel prefix when it applies.
void DescribeJump(cString& line, const cEdCmd& cmd) {
  Word(line, cmd, [&](cString& text) { AppendCmdTimeText(text, cmd, "?"); },
       [&](cString& text) {
         const int type = Param(cmd, 0);
         if (type == 0 || type == 1) AppendFormat(text, " 高さ%d", Param(cmd, 2));
         // Type 2 shows parameter 4～parameter 2; types 0 and 1 show parameter 2 alone.
         if (type == 2) AppendFormat(text, " 高さ%d～%d", Param(cmd, 4), Param(cmd, 2));
       });
}

void DescribeShot(cString& line, const cEdCmd& cmd) {
  Word(line, cmd, RunTime(cmd), [&](cString& text) {
    const cEdShot* shot = cmd.m_Shot.Get();
    if (!shot) return;
    // The count is followed by the clone count in parentheses; the angle is appended to the
    // direction only when it is nonzero.
    AppendFormat(text, " %s 数%d(%d)", OptionName(FormationNames, shot->m_nFormation), shot->m_nCount,
                 shot->m_nCloneCount);
    AppendFormat(text, " %s", OptionName(DirectionNames, shot->m_nDirection));
    if (shot->m_nAngle != 0) AppendFormat(text, "%d", shot->m_nAngle);
    AppendFormat(text, " 速%d 威%d %s", shot->m_nSpeed, shot->m_nPower, OptionName(TrajectoryNames, shot->m_nTrajectory));
  });
}

void DescribeSword(cString& line, const cEdCmd& cmd) {
  Word(line, cmd, RunTime(cmd), [&](cString& text) {
    const cEdShot* shot = cmd.m_Shot.Get();
    if (!shot) return;
    // For swords, m_nTrajectory indexes the sword types instead of a trajectory name.
    AppendFormat(text, " %s 威%d", RecordNameAt(g_Database.m_vecSwordType, shot->m_nTrajectory), shot->m_nPower);
  });
}

void DescribeSummonBlock(cString& line, const cEdCmd& cmd) {
  DescribeSummon(line, cmd, true, [](auto& blocks, auto&, auto&) -> auto& { return blocks; });
}

void DescribeSummonChara(cString& line, const cEdCmd& cmd) {
  DescribeSummon(line, cmd, false, [](auto&, auto& charas, auto&) -> auto& { return charas; });
}

void DescribeSummonItem(cString& line, const cEdCmd& cmd) {
  DescribeSummon(line, cmd, false, [](auto&, auto&, auto& items) -> auto& { return items; });
}

void DescribeFlowOp(cString& line, const cEdCmd& cmd) {
  Word(line, cmd, Zero(cmd), [&](cString& text) {
    AppendFormat(text, " %s の %s を %s", OptionName(FlowOpOwnerNames, Param(cmd, 3)),
                 OptionName(FlowOpTargetNames, Param(cmd, 1)), OptionName(FlowOpNames, Param(cmd, 0)));
    // The ID name appears only when the target (parameter 1) is 2.
    if (Param(cmd, 1) == 2) AppendFormat(text, " (ID:%s)", OptionName(FlowIdNames, Param(cmd, 2)));
    // The marker appears only when a condition list exists and is enabled.
    if (cmd.m_CondList && cmd.m_CondList->m_bEnabled) AppendFormat(text, "  ★条件あり★");
  });
}

void DescribeStageClear(cString& line, const cEdCmd& cmd) { Word(line, cmd, Zero(cmd), NoSummary); }

void DescribeGameWait(cString& line, const cEdCmd& cmd) {
  // The time comes from parameter 0, keeping its low 16 bits.
  Word(line, cmd, [&](cString& text) { AppendCmdTime(text, cmd, static_cast<std::int16_t>(Param(cmd, 0))); },
       NoSummary);
}

void DescribeMessage(cString& line, const cEdCmd& cmd) {
  // Parameter 15 flags an erase, 6 is the time kind and 7 the time.
  const bool erase = Param(cmd, 15) != 0;
  Word(line, cmd, [&](cString& text) { AppendShowTime(text, cmd, erase, Param(cmd, 6), Param(cmd, 7)); },
       [&](cString& text) {
         if (erase) {
           AppendFormat(text, " メッセージの消去");
           return;
         }
         // The choice marker needs time kind 0 and a nonzero parameter 19.
         if (Param(cmd, 6) == 0 && Param(cmd, 19) != 0) AppendFormat(text, " 選択肢");
         AppendFormat(text, " %s", cmd.m_strText.GetStr());
       });
}

void DescribeWarp(cString& line, const cEdCmd& cmd) {
  Word(line, cmd, Zero(cmd), [&](cString& text) {
    const cEdMove* move = cmd.m_Move.Get();
    if (!move) return;
    AppendFormat(text, " %s", OptionName(WarpDestTypeNames, move->m_nDestType));
    // Destination types up to 4 show direction and distance, type 5 shows the coordinate type and
    // point, and any other type shows only its name.
    if (move->m_nDestType <= 4) {
      AppendFormat(text, " %s 距%d", OptionName(DirectionNames, move->m_nDirection), move->m_nDistance);
    } else if (move->m_nDestType == 5) {
      AppendFormat(text, " %s ", OptionName(WarpCoordTypeNames, move->m_nCoordType));
      AppendPoint(text, *move, move->m_bTargetX, move->m_bTargetY);
    }
  });
}

void DescribeSetTarget(cString& line, const cEdCmd& cmd) {
  Word(line, cmd, Zero(cmd), [&](cString& text) {
    AppendFormat(text, " %s を %s にする", OptionName(TargetNames, Param(cmd, 0)),
                 OptionName(TargetChoiceNames, Param(cmd, 1)));
  });
}

void DescribeStatusOp(cString& line, const cEdCmd& cmd) {
  Word(line, cmd, Zero(cmd), [&](cString& text) {
    // Parameter 0 chooses the left operand: a status, a variable or a flow variable.
    switch (Param(cmd, 0)) {
      case 0:
        AppendStatusTarget(text, Param(cmd, 3), Param(cmd, 4), Param(cmd, 2), Param(cmd, 20), true);
        break;
      case 1:
        if (IsVariableScope(Param(cmd, 1))) {
          AppendVariable(text, Param(cmd, 1), Param(cmd, 2));
          AppendFormat(text, "を");
        }
        break;
      case 2:
        AppendFormat(text, " %s を", OptionName(FlowVarNames, Param(cmd, 5)));
        break;
      default:
        break;
    }
    // Parameter 6 is the operator and parameter 7 chooses the right operand.
    AppendFormat(text, " %s", OptionName(CalcOpNames, Param(cmd, 6)));
    switch (Param(cmd, 7)) {
      case 0:
        AppendFormat(text, " %d", Param(cmd, 8));
        break;
      case 1:
        AppendFormat(text, " %d～%d", Param(cmd, 9), Param(cmd, 10));
        break;
      case 2:
        AppendStatusTarget(text, Param(cmd, 13), Param(cmd, 14), Param(cmd, 12), Param(cmd, 21), false);
        break;
      case 3:
        if (IsVariableScope(Param(cmd, 11))) AppendVariable(text, Param(cmd, 11), Param(cmd, 12));
        break;
      case 4:
        AppendFormat(text, " %s", OptionName(FlowVarNames, Param(cmd, 15)));
        break;
      default:
        break;
    }
    // "%%" prints one percent sign, shown when parameter 16 is set.
    if (Param(cmd, 16) != 0) AppendFormat(text, "%%");
  });
}

void DescribeStatusOp2(cString& line, const cEdCmd& cmd) {
  Word(line, cmd, Zero(cmd), [&](cString& text) {
    const int subject = Param(cmd, 0);
    const int flag = Param(cmd, 1);
    // The value name is looked up first; a subject outside both ranges prints nothing.
    const char* value = StatusFlagValueName(subject, flag, Param(cmd, 2));
    if (subject >= 0 && subject < kSubjectSystem) {
      AppendFormat(text, " %s の %s を", OptionName(SelfTargetSystemNames, subject), StatusFlagName(subject, flag));
      AppendFormat(text, " %s にする", value);
    } else if (subject == kSubjectSystem) {
      AppendFormat(text, " %s を %s にする", StatusFlagName(subject, flag), value);
    }
  });
}

void DescribeVanish(cString& line, const cEdCmd& cmd) {
  Word(line, cmd, Zero(cmd), [&](cString& text) {
    const int scope = Param(cmd, 0);
    // Scopes 0 and 1 also show the range and the faction number (parameter 1); other scopes show
    // only the scope name.
    if (scope == 0 || scope == 1) {
      AppendFormat(text, " %s %s 対象勢力%d", OptionName(VanishScopeNames, scope),
                   OptionName(VanishRangeNames, Param(cmd, 2)), Param(cmd, 1));
    } else {
      AppendFormat(text, " %s", OptionName(VanishScopeNames, scope));
    }
  });
}

void DescribeGetItem(cString& line, const cEdCmd& cmd) {
  Word(line, cmd, RunTime(cmd), [&](cString& text) {
    const int index = Param(cmd, 1);
    // Parameter 0 is the palette source and parameter 1 the index within that palette's items.
    AppendFormat(text, " 「%s %s」", ZeroPadded3(index).GetStr(),
                 PaletteName(Param(cmd, 0), index, [](auto&, auto&, auto& items) -> auto& { return items; }));
  });
}

void DescribeChangeGraphic(cString& line, const cEdCmd& cmd) { Word(line, cmd, Zero(cmd), NoSummary); }

void DescribeChangeAnimeSet(cString& line, const cEdCmd& cmd) {
  Word(line, cmd, Zero(cmd),
       [&](cString& text) { AppendFormat(text, " %s", RecordNameAt(g_Database.m_vecAnimeSet, Param(cmd, 0))); });
}

void DescribePlayAnime(cString& line, const cEdCmd& cmd) {
  const int entry = Param(cmd, 0);
  // A nonzero parameter 1 stops the animation; the time then shows "P-0".
  const bool stop = Param(cmd, 1) != 0;
  const cVector<cEdAnime>& list = g_Database.m_vecAnime;
  Word(line, cmd,
       [&](cString& text) {
         if (stop) {
           text += "P-0";
         } else {
           const bool inList = entry >= 0 && entry < list.GetSize();
           // An entry outside the list shows a span of 0(0).
           AppendCmdTimeSpan(text, cmd, 0, inList ? SumDisplayTimes(list[static_cast<size_t>(entry)].m_vecPattern) : 0);
         }
       },
       [&](cString& text) { AppendFormat(text, stop ? " %s を 終了" : " %s", RecordNameAt(list, entry)); });
}

void DescribePlayEffect(cString& line, const cEdCmd& cmd) {
  const int entry = Param(cmd, 0);
  const cVector<cEdEffect>& list = g_Database.m_vecEffect;
  Word(line, cmd,
       [&](cString& text) {
         // Entry 0 erases the effect and shows "P-0".
         if (entry == 0) {
           text += "P-0";
         } else {
           const bool inList = entry >= 0 && entry < list.GetSize();
           // The frames are summed without the animations' cap at 9999.
           AppendCmdTimeSpan(text, cmd, 0,
                             inList ? SumDisplayTimes(list[static_cast<size_t>(entry)].m_vecFrame, kMaxShortTime) : 0);
         }
       },
       [&](cString& text) {
         if (entry == 0) {
           AppendFormat(text, " エフェクトの消去");
         } else {
           AppendFormat(text, " %s", RecordNameAt(list, entry));
         }
       });
}

void DescribePlayCharaEffect(cString& line, const cEdCmd& cmd) {
  DescribeEffectEntry(line, cmd, g_Database.m_vecCharaEffect);
}

void DescribePlayScreenEffect(cString& line, const cEdCmd& cmd) {
  DescribeEffectEntry(line, cmd, g_Database.m_vecScrEffect);
}

void DescribeShowPicture(cString& line, const cEdCmd& cmd) {
  const int entry = Param(cmd, 0);
  // Entry 0 means erase, which both time and summary respect; parameter 8 is the time kind and 9
  // the time.
  Word(line, cmd, [&](cString& text) { AppendShowTime(text, cmd, entry == 0, Param(cmd, 8), Param(cmd, 9)); },
       [&](cString& text) {
         if (entry == 0) {
           AppendFormat(text, " ピクチャーの消去");
         } else {
           AppendFormat(text, " %s", RecordNameAt(g_Database.m_vecPicture, entry));
         }
       });
}

void DescribeScreenColor(cString& line, const cEdCmd& cmd) {
  const bool flash = Param(cmd, 6) != 0;
  Word(line, cmd,
       [&](cString& text) {
         // With flashing, the time is parameter 5 times the count in parameter 7, computed in long
         // long and then held. Example: 30 × 4 = 120.
         const long long time = flash ? static_cast<long long>(Param(cmd, 5)) * Param(cmd, 7) : Param(cmd, 5);
         AppendCmdTimeSpan(text, cmd, 0, HoldDisplayTime(time, kMaxShortTime));
       },
       [&](cString& text) {
         // A nonzero parameter 4 restores the screen and shows no colour.
         if (Param(cmd, 4) != 0) {
           AppendFormat(text, " 元に戻す");
           return;
         }
         AppendFormat(text, " R%d G%d B%d %d%%", Param(cmd, 0), Param(cmd, 1), Param(cmd, 2), Param(cmd, 3));
         if (flash) AppendFormat(text, " 瞬間表示 × %d", Param(cmd, 7));
       });
}

void DescribeChangeBackground(cString& line, const cEdCmd& cmd) {
  Word(line, cmd, Zero(cmd), [&](cString& text) {
    AppendFormat(text, " %d番 を %s", Param(cmd, 0), OptionName(ShowHideNames, Param(cmd, 1)));
  });
}

void DescribePlaySound(cString& line, const cEdCmd& cmd) {
  Word(line, cmd, Zero(cmd),
       [&](cString& text) { AppendFormat(text, " %s", RecordNameAt(g_Database.m_vecSound, Param(cmd, 0))); });
}

void DescribePlayBgm(cString& line, const cEdCmd& cmd) {
  Word(line, cmd, Zero(cmd),
       [&](cString& text) { AppendFormat(text, " %s", RecordNameAt(g_Database.m_vecBgm, Param(cmd, 0))); });
}

void DescribeRunCode(cString& line, const cEdCmd& cmd) {
  Word(line, cmd, Zero(cmd), [&](cString& text) { AppendFormat(text, " %s", cmd.m_strText.GetStr()); });
}

void DescribeArrange(cString& line, const cEdCmd& cmd) {
  Word(line, cmd, Zero(cmd), [&](cString& text) {
    const int kind = Param(cmd, 0);
    // The kind must fall inside both CmdParamTable and kCmdKindCount and have a non-empty row;
    // anything else prints the error text.
    const bool known = kind >= 0 && kind < CmdParamTable.GetSize() && kind < kCmdKindCount;
    if (!known || CmdParamTable[static_cast<size_t>(kind)].empty()) {
      AppendFormat(text, " ※不正です。設定を見直して下さい。");
      return;
    }
    const cVector<cCmdParamDesc>& row = CmdParamTable[static_cast<size_t>(kind)];
    const int entry = Param(cmd, 1);
    // An entry past the row's end shows an empty label.
    const char* label = entry >= 0 && entry < row.GetSize() ? row[static_cast<size_t>(entry)].m_strLabel.GetStr() : "";
    AppendFormat(text, " 次の 「%s」 の %s %s", CmdKindTable[kind].m_szName, label, OptionName(CalcOpNames, Param(cmd, 2)));
    const int scope = Param(cmd, 3);
    const int number = Param(cmd, 4);
    // A variable scope or the character-variable scope gets a named target; any other scope gets
    // none.
    if (IsVariableScope(scope)) {
      AppendVariable(text, scope, number);
    } else if (scope == kVarScopeChara) {
      AppendFormat(text, " 「%s %s」", ZeroPadded3(number).GetStr(), CharaVarName(number));
    }
  });
}

void DescribeLoop(cString& line, const cEdCmd& cmd) {
  Word(line, cmd, Zero(cmd), [&](cString& text) {
    // Parameter 1 is the number of following commands and parameter 0 the repeat count.
    AppendFormat(text, " 後続 %d 個のコマンドを %d 回繰り返す", Param(cmd, 1), Param(cmd, 0));
  });
}

void DescribeChangeFlow(cString& line, const cEdCmd& cmd) { Word(line, cmd, Zero(cmd), NoSummary); }

// ---- tables -----------------------------------------------------------------------

constexpr CmdDescriber CharaCmdDescribers[kCmdDescriberCount] = {
    nullptr,
    DescribeWait,
    DescribeStraightMove,
    DescribeGroundTurnMove,
    DescribeCircleMove,
    DescribeChargeMove,
    DescribeHomingMove,
    DescribeAvoidOffscreenMove,
    DescribeStopMove,
    DescribeChangeFacing,
    DescribeJump,
    DescribeShot,
    DescribeSword,
    DescribeSummonBlock,
    DescribeSummonChara,
    DescribeSummonItem,
    DescribeFlowOp,
    DescribeStageClear,
    DescribeGameWait,
    DescribeMessage,
    DescribeWarp,
    DescribeSetTarget,
    DescribeStatusOp,
    DescribeStatusOp2,
    DescribeVanish,
    DescribeGetItem,
    DescribeChangeGraphic,
    DescribeChangeAnimeSet,
    DescribePlayAnime,
    DescribePlayEffect,
    DescribePlayCharaEffect,
    DescribePlayScreenEffect,
    DescribeShowPicture,
    DescribeScreenColor,
    DescribeChangeBackground,
    DescribePlaySound,
    DescribePlayBgm,
    DescribeRunCode,
    DescribeArrange,
    DescribeLoop,
};

namespace {
// Item kind k (2..24) is worded as character kind k + 15.
constexpr CmdDescriber SameAs(int itemKind) { return CharaCmdDescribers[itemKind + kItemToCharaKind]; }
}  // namespace

// Slot 0 is null and slot 1 is the item-only flow change. Slots 2..24 reuse the character
// describers, and any slots past 24 are value-initialized to null.
constexpr CmdDescriber ItemCmdDescribers[kCmdDescriberCount] = {
    nullptr,    DescribeChangeFlow, SameAs(2),  SameAs(3),  SameAs(4),  SameAs(5),  SameAs(6),
    SameAs(7),  SameAs(8),  SameAs(9),  SameAs(10), SameAs(11), SameAs(12), SameAs(13),
    SameAs(14), SameAs(15), SameAs(16), SameAs(17), SameAs(18), SameAs(19), SameAs(20),
    SameAs(21), SameAs(22), SameAs(23), SameAs(24),
};

// The line is cleared first, so a kind past the table or a null slot, including kind 0 in both
// tables, leaves it empty.
void DescribeCmdLine(cString& line, const cEdCmd& cmd, const CmdDescriber (&table)[kCmdDescriberCount]) {
  line = "";
  if (cmd.m_nKind < kCmdDescriberCount && table[cmd.m_nKind]) table[cmd.m_nKind](line, cmd);
}
