// The wording of commands: every command of a flow or of an item's effect
// list is shown as one line of a time part, the command kind's name and a
// short summary of its settings, for example "30 ◆ 直線移動 ◆ 前 時30 速10".
//
// There is one describer per character command kind (1..39) and one for the
// item kind "フローの変更"; the item kinds 2..24 are worded by the describers
// of the character kinds 17..39.  A describer appends the whole wording to
// the line and never clears it.  Describers only read the command, the kind
// and option tables, the database, the palettes and the variable names; a
// stored value outside its list gives an empty name, and a command whose
// movement, shot or condition list is missing is worded without it.
#pragma once

#include <cstdint>

#include "data/cmd.h"
#include "data/cstring.h"

using CmdDescriber = void (*)(cString& line, const cEdCmd& cmd);

// The describer tables of the command lists, indexed by the command kind;
// null entries leave the line empty.  The flow page words its commands with
// the character table; the item effect page with the item table (entries 1
// to 24, the rest null).
constexpr int kCmdDescriberCount = 40;
extern const CmdDescriber CharaCmdDescribers[kCmdDescriberCount];
extern const CmdDescriber ItemCmdDescribers[kCmdDescriberCount];

// The item-text step of a command list: empties the line, then the table's
// describer of the command's kind appends the wording (nothing for a kind
// outside the table).
void DescribeCmdLine(cString& line, const cEdCmd& cmd, const CmdDescriber (&table)[kCmdDescriberCount]);

// ---- shared pieces ----------------------------------------------------------------
// The time part: the value, with "P-" in front when the command runs in
// parallel with the following ones.
void AppendCmdTime(cString& text, const cEdCmd& cmd, std::int16_t value);
// The same with a printf-style text, formatted into at most 255 bytes (never
// cut inside a double-byte character).
void AppendCmdTimeText(cString& text, const cEdCmd& cmd, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// A start and a lasting time: "0(30)", or "P-0(30)" in parallel.
void AppendCmdTimeSpan(cString& text, const cEdCmd& cmd, std::int16_t first, std::int16_t second);
// " ◆"
void AppendCmdMark(cString& text);
// " ◆" and the kind's name from the kind table of the command's family.
void AppendCmdKindName(cString& text, const cEdCmd& cmd);
// Estimated run time, in tenths of a second, of a movement of `speed`
// tenths of a dot per frame over `distance` (half blocks of 16 dots, or dots
// when `unit` is 1); 0 for a speed of 0.
double CalcMoveTime(std::int16_t speed, std::int16_t distance, std::uint8_t unit);
// Estimated run time, in tenths of a second, of a circle movement from
// `startAngle` to `endAngle` at `speed` degrees a frame; 0 for a speed of 0.
double CalcCircleTime(std::int16_t endAngle, std::int16_t startAngle, std::int16_t speed);

// ---- the describers, by character kind ----------------------------------------------
void DescribeWait(cString& line, const cEdCmd& cmd);                // 1
void DescribeStraightMove(cString& line, const cEdCmd& cmd);        // 2
void DescribeGroundTurnMove(cString& line, const cEdCmd& cmd);      // 3
void DescribeCircleMove(cString& line, const cEdCmd& cmd);          // 4
void DescribeChargeMove(cString& line, const cEdCmd& cmd);          // 5
void DescribeHomingMove(cString& line, const cEdCmd& cmd);          // 6
void DescribeAvoidOffscreenMove(cString& line, const cEdCmd& cmd);  // 7
void DescribeStopMove(cString& line, const cEdCmd& cmd);            // 8
void DescribeChangeFacing(cString& line, const cEdCmd& cmd);        // 9
void DescribeJump(cString& line, const cEdCmd& cmd);                // 10
void DescribeShot(cString& line, const cEdCmd& cmd);                // 11
void DescribeSword(cString& line, const cEdCmd& cmd);               // 12
void DescribeSummonBlock(cString& line, const cEdCmd& cmd);         // 13
void DescribeSummonChara(cString& line, const cEdCmd& cmd);         // 14
void DescribeSummonItem(cString& line, const cEdCmd& cmd);          // 15
void DescribeFlowOp(cString& line, const cEdCmd& cmd);              // 16
void DescribeStageClear(cString& line, const cEdCmd& cmd);          // 17
void DescribeGameWait(cString& line, const cEdCmd& cmd);            // 18
void DescribeMessage(cString& line, const cEdCmd& cmd);             // 19
void DescribeWarp(cString& line, const cEdCmd& cmd);                // 20
void DescribeSetTarget(cString& line, const cEdCmd& cmd);           // 21
void DescribeStatusOp(cString& line, const cEdCmd& cmd);            // 22
void DescribeStatusOp2(cString& line, const cEdCmd& cmd);           // 23
void DescribeVanish(cString& line, const cEdCmd& cmd);              // 24
void DescribeGetItem(cString& line, const cEdCmd& cmd);             // 25
void DescribeChangeGraphic(cString& line, const cEdCmd& cmd);       // 26
void DescribeChangeAnimeSet(cString& line, const cEdCmd& cmd);      // 27
void DescribePlayAnime(cString& line, const cEdCmd& cmd);           // 28
void DescribePlayEffect(cString& line, const cEdCmd& cmd);          // 29
void DescribePlayCharaEffect(cString& line, const cEdCmd& cmd);     // 30
void DescribePlayScreenEffect(cString& line, const cEdCmd& cmd);    // 31
void DescribeShowPicture(cString& line, const cEdCmd& cmd);         // 32
void DescribeScreenColor(cString& line, const cEdCmd& cmd);         // 33
void DescribeChangeBackground(cString& line, const cEdCmd& cmd);    // 34
void DescribePlaySound(cString& line, const cEdCmd& cmd);           // 35
void DescribePlayBgm(cString& line, const cEdCmd& cmd);             // 36
void DescribeRunCode(cString& line, const cEdCmd& cmd);             // 37
void DescribeArrange(cString& line, const cEdCmd& cmd);             // 38
void DescribeLoop(cString& line, const cEdCmd& cmd);                // 39
void DescribeChangeFlow(cString& line, const cEdCmd& cmd);          // item kind 1
