// The command lines of the flow and item effect lists, pinned exactly.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/flow/cmd_describe.h"
#include "platform/base/sjis.h"
#include "tests/editor/flow/wording_fixture.h"

namespace {

using wordingtest::WordingFixture;

// A command of a kind with its parameter list fitted to the kind.
class Cmd {
 public:
  // Builds a command of the given family and kind, with its parameter list sized from that
  // family's kind table, so every parameter starts at its default. The kind is used directly as a
  // table index, so it must lie within the chosen family's table.
  explicit Cmd(int kind, int family = kCmdFamilyChara) {
    cmd_.m_nFamily = static_cast<std::uint8_t>(family);
    cmd_.m_nKind = static_cast<std::uint8_t>(kind);
    cmd_.m_vParam.resize(static_cast<size_t>(family == kCmdFamilyChara ? CmdKindTable[kind].m_nParamNum
                                                                        : ItemCmdKindTable[kind].m_nParamNum));
  }
  // Sets parameter `i` and returns the builder, so calls can be chained. An index past the list
  // records a test failure naming the kind, but the test goes on and the write is skipped, so a
  // case with a wrong index fails instead of writing past the list.
  Cmd& P(int i, int value) {
    EXPECT_LT(i, cmd_.m_vParam.GetSize()) << "kind " << int(cmd_.m_nKind);
    if (i < cmd_.m_vParam.GetSize()) cmd_.m_vParam[static_cast<size_t>(i)] = value;
    return *this;
  }
  // The time is narrowed to 16 bits. It is the number that heads most expected lines, as in "30 ◆
  // ウエイト ◆".
  Cmd& Time(int t) {
    cmd_.m_nTime = static_cast<std::int16_t>(t);
    return *this;
  }
  // Marks the command as parallel; the expected lines then carry the "P-" prefix before the time.
  Cmd& Parallel() {
    cmd_.m_bParallel = 1;
    return *this;
  }
  Cmd& Text(const char* text) {
    cmd_.m_strText = text;
    return *this;
  }
  // Creates the movement record first and then lets `set` fill it, because `set` dereferences the
  // record. A command built without `Move` has no movement record at all, which is what
  // `CommandsWithoutTheirRecordAreWordedWithoutIt` relies on.
  Cmd& Move(const std::function<void(cEdMove&)>& set) {
    cmd_.m_Move.Create();
    set(*cmd_.m_Move);
    return *this;
  }
  // Works like `Move`, but for the shot record, which the shot, sword and summon cases read.
  Cmd& Shot(const std::function<void(cEdShot&)>& set) {
    cmd_.m_Shot.Create();
    set(*cmd_.m_Shot);
    return *this;
  }
  // Always creates the condition list and only sets its enabled flag. In the flow-operation cases
  // only an enabled list adds the "★条件あり★" tail; a disabled one adds nothing.
  Cmd& Conditions(bool on) {
    cmd_.m_CondList.Create();
    cmd_.m_CondList->m_bEnabled = on ? 1 : 0;
    return *this;
  }
  // The implicit conversion lets a builder chain stand directly in a `Case` initializer or a
  // `Line` call. A `Case` keeps its own `cEdCmd` copy.
  operator const cEdCmd&() const { return cmd_; }  // NOLINT: cases read as commands

 private:
  cEdCmd cmd_;
};

// One pinned expectation: `what` labels the failure message and `line` is the exact text the
// command must produce.
struct Case {
  const char* what;
  cEdCmd cmd;
  const char* line;
};

// The buffer starts with text that none of the expected lines contain, so each exact match shows
// that `DescribeCmdLine` replaces the line's old content. The direct describers append instead, as
// `DescribersAppend` shows. The describer table is chosen by the command's family.
std::string Line(const cEdCmd& cmd) {
  cString line = "old text";
  DescribeCmdLine(line, cmd, cmd.m_nFamily == kCmdFamilyChara ? CharaCmdDescribers : ItemCmdDescribers);
  return line.std();
}

// Uses EXPECT rather than ASSERT, so every case is checked and reported even after an earlier one
// fails.
void CheckCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(Line(c.cmd), c.line) << c.what;
}

// A movement given by time and speed.
std::function<void(cEdMove&)> TimeSpeed(int speed, int direction = 0, int angle = 0) {
  // Time type 0 means the line shows both the time and the speed. Direction 0 with angle 0 reads
  // as a bare "前"; a nonzero angle is appended to the direction word, so direction 3 with angle 45
  // gives "右45".
  return [=](cEdMove& m) {
    m.m_nTimeType = 0;
    m.m_nSpeed = static_cast<std::int16_t>(speed);
    m.m_nDirection = static_cast<std::uint8_t>(direction);
    m.m_nAngle = static_cast<std::int16_t>(angle);
  };
}
// A movement given by speed and distance.
std::function<void(cEdMove&)> SpeedDistance(int speed, int distance, int unit) {
  // Time type 2 shows the speed and the distance, and the time is estimated. Unit 1 adds "dot" to
  // the distance; unit 0 shows it bare.
  return [=](cEdMove& m) {
    m.m_nTimeType = 2;
    m.m_nSpeed = static_cast<std::int16_t>(speed);
    m.m_nDistance = static_cast<std::int16_t>(distance);
    m.m_nDistanceUnit = static_cast<std::uint8_t>(unit);
  };
}
// A movement to a target point with its two flags.
std::function<void(cEdMove&)> TargetPoint(bool useX, bool useY, int x, int y) {
  // Destination type 1 replaces the direction word with a target point. Each coordinate whose flag
  // is off is shown as "-" whatever its stored value.
  return [=](cEdMove& m) {
    TimeSpeed(10)(m);
    m.m_nDestType = 1;
    m.m_bTargetX = useX ? 1 : 0;
    m.m_bTargetY = useY ? 1 : 0;
    m.m_nTargetX = static_cast<std::int16_t>(x);
    m.m_nTargetY = static_cast<std::int16_t>(y);
  };
}

using CmdDescribeTest = WordingFixture;

// A jump has no fixed time and shows "?", or "P-?" when parallel. A jump of type 2 shows a range
// from parameter 4 to parameter 2, types 0 and 1 show only parameter 2, and an unknown type shows
// no height at all.
TEST_F(CmdDescribeTest, WaitFacingJumpAndTheTimeParts) {
  CheckCases({
      {"wait", Cmd(1).Time(30), "30 ◆ ウエイト ◆"},
      {"parallel wait", Cmd(1).Time(30).Parallel(), "P-30 ◆ ウエイト ◆"},
      {"stop moving", Cmd(8).Time(5), "5 ◆ 移動の無効化 ◆"},
      {"facing", Cmd(9).P(0, 1), "0 ◆ 向き変更 ◆ 右を向く"},
      {"facing past its table", Cmd(9).P(0, 99), "0 ◆ 向き変更 ◆ "},
      {"jump of type 2", Cmd(10).P(0, 2).P(2, 8).P(4, 3), "? ◆ ジャンプ ◆ 高さ3～8"},
      {"parallel jump of type 0", Cmd(10).P(0, 0).P(2, 5).Parallel(), "P-? ◆ ジャンプ ◆ 高さ5"},
      {"jump of type 1", Cmd(10).P(0, 1).P(2, 4), "? ◆ ジャンプ ◆ 高さ4"},
      {"jump of an unknown type", Cmd(10).P(0, 3).P(2, 4), "? ◆ ジャンプ ◆"},
      {"game wait", Cmd(18).P(0, 25), "25 ◆ ゲームウエイト ◆"},
      {"stage clear", Cmd(17), "0 ◆ ステージクリア ◆"},
      {"parallel stage clear", Cmd(17).Parallel(), "P-0 ◆ ステージクリア ◆"},
      {"graphic change", Cmd(26), "0 ◆ グラフィックの変更 ◆"},
  });
}

// Estimated times end in "?". For example, speed 20 over 5 units of unit 0 gives CalcMoveTime
// 80/2/6 ≈ 6.67, shown as "6.7?"; 80 dots give the same value.
TEST_F(CmdDescribeTest, Movements) {
  CheckCases({
      {"straight by time and speed", Cmd(2).Time(30).Move(TimeSpeed(10)), "30 ◆ 直線移動 ◆ 前 時30 速10"},
      {"straight with an angle", Cmd(2).Time(30).Move(TimeSpeed(10, 3, 45)), "30 ◆ 直線移動 ◆ 右45 時30 速10"},
      {"straight with a negative angle", Cmd(2).Time(30).Move(TimeSpeed(10, 0, -30)),
       "30 ◆ 直線移動 ◆ 前-30 時30 速10"},
      {"straight by speed and distance in half blocks", Cmd(2).Move(SpeedDistance(20, 5, 0)),
       "6.7? ◆ 直線移動 ◆ 前 速20 距5"},
      {"straight by speed and distance in dots", Cmd(2).Move(SpeedDistance(20, 80, 1)),
       "6.7? ◆ 直線移動 ◆ 前 速20 距80dot"},
      {"parallel estimate", Cmd(2).Parallel().Move(SpeedDistance(20, 80, 1)), "P-6.7? ◆ 直線移動 ◆ 前 速20 距80dot"},
      {"speed 0", Cmd(2).Move(SpeedDistance(0, 5, 0)), "0.0? ◆ 直線移動 ◆ 前 速0 距5"},
      {"speed below one dot a frame", Cmd(2).Move(SpeedDistance(5, 1, 1)), "0.3? ◆ 直線移動 ◆ 前 速5 距1dot"},
      {"negative slow speed", Cmd(2).Move(SpeedDistance(-5, 1, 1)), "-0.3? ◆ 直線移動 ◆ 前 速-5 距1dot"},
      {"straight by time and distance",
       Cmd(2).Time(20).Move([](cEdMove& m) {
         // Reuses the speed-and-distance setup and then switches to time type 1, which shows the
         // time and the distance but drops the speed.
         SpeedDistance(10, 4, 1)(m);
         m.m_nTimeType = 1;
       }),
       "20 ◆ 直線移動 ◆ 前 時20 距4dot"},
      {"target with only Y", Cmd(2).Time(10).Move(TargetPoint(false, true, 0, 3)), "10 ◆ 直線移動 ◆ 目標(-,3) 時10 速10"},
      {"target with only X", Cmd(2).Time(10).Move(TargetPoint(true, false, 2, 3)), "10 ◆ 直線移動 ◆ 目標(2,-) 時10 速10"},
      {"target with both", Cmd(2).Time(10).Move(TargetPoint(true, true, 2, -3)), "10 ◆ 直線移動 ◆ 目標(2,-3) 時10 速10"},
      {"target with neither", Cmd(2).Time(10).Move(TargetPoint(false, false, 2, 3)), "10 ◆ 直線移動 ◆ 目標(-,-) 時10 速10"},
      {"unknown direction mode",
       Cmd(2).Time(10).Move([](cEdMove& m) {
         // An unknown destination type drops the direction part entirely, leaving only the time
         // and speed.
         TimeSpeed(10)(m);
         m.m_nDestType = 7;
       }),
       "10 ◆ 直線移動 ◆ 時10 速10"},
      {"unknown setting type",
       Cmd(2).Time(10).Move([](cEdMove& m) { m.m_nTimeType = 3; }), "10 ◆ 直線移動 ◆ 前"},
      {"direction past its table", Cmd(2).Time(10).Move(TimeSpeed(10, 40)), "10 ◆ 直線移動 ◆  時10 速10"},
      {"ground turn", Cmd(3).Time(30).Move(TimeSpeed(10)), "30 ◆ 地上折り返し移動 ◆ 時30 速10"},
      {"circle by speed",
       Cmd(4).Move([](cEdMove& m) {
         // Time type 1 for a circle estimates the time from the angle span: 360 degrees at speed
         // 10 is 360/1.0/6 = 60.0, shown as "60.0?".
         m.m_nTimeType = 1;
         m.m_nAngle = 0;
         m.m_nDistance = 360;
         m.m_nSpeed = 10;
       }),
       "60.0? ◆ 円移動 ◆ 速10 角0～360"},
      {"circle by time",
       Cmd(4).Time(50).Move([](cEdMove& m) {
         // Time type 0 shows the command's own time next to the angle range.
         m.m_nTimeType = 0;
         m.m_nAngle = 90;
         m.m_nDistance = 180;
       }),
       "50 ◆ 円移動 ◆ 時50 角90～180"},
      {"circle at speed 0",
       Cmd(4).Move([](cEdMove& m) {
         // A speed of 0 yields an estimate of 0.0.
         m.m_nTimeType = 1;
         m.m_nDistance = 90;
         m.m_nSpeed = 0;
       }),
       "0.0? ◆ 円移動 ◆ 速0 角0～90"},
      {"charge", Cmd(5).Time(30).Move([](cEdMove& m) {
         // Target indexes are shown one higher than stored, so stored 2 reads "ターゲット3".
         TimeSpeed(10)(m);
         m.m_nTarget = 2;
       }),
       "30 ◆ 突撃移動 ◆ ターゲット3 時30 速10"},
      {"homing", Cmd(6).Move([](cEdMove& m) {
         // Stored target 0 reads "ターゲット1", the lowest shown number.
         SpeedDistance(20, 5, 0)(m);
         m.m_nTarget = 0;
       }),
       "6.7? ◆ 誘導移動 ◆ ターゲット1 速20 距5"},
      {"avoiding the screen edge shows both coordinates", Cmd(7).Time(10).Move(TargetPoint(false, true, 0, 3)),
       "10 ◆ 画面外回避移動 ◆ 目標(0,3) 時10 速10"},
      {"avoiding by direction", Cmd(7).Time(10).Move(TimeSpeed(10, 1)), "10 ◆ 画面外回避移動 ◆ 後 時10 速10"},
  });
}

// With no movement or shot record, each of these kinds is worded as its head alone (time and kind
// name). The flow operation and warp need no record for this.
TEST_F(CmdDescribeTest, CommandsWithoutTheirRecordAreWordedWithoutIt) {
  CheckCases({
      {"straight", Cmd(2).Time(30), "30 ◆ 直線移動 ◆"},
      {"circle", Cmd(4).Time(30), "30 ◆ 円移動 ◆"},
      {"charge", Cmd(5).Time(30), "30 ◆ 突撃移動 ◆"},
      {"avoid", Cmd(7).Time(30), "30 ◆ 画面外回避移動 ◆"},
      {"shot", Cmd(11).Time(10), "10 ◆ ショット ◆"},
      {"sword", Cmd(12).Time(10), "10 ◆ ソード ◆"},
      {"block summon", Cmd(13), "0 ◆ ブロック召喚 ◆"},
      {"chara summon", Cmd(14), "0 ◆ キャラ召喚 ◆"},
      {"item summon", Cmd(15), "0 ◆ アイテム召喚 ◆"},
      {"flow operation", Cmd(16).P(0, 1), "0 ◆ フローの操作 ◆ 自分 の このフロー を 終了"},
      {"warp", Cmd(20), "0 ◆ ワープ ◆"},
  });
}

TEST_F(CmdDescribeTest, ShotsSwordsAndSummons) {
  // Returns a shot setup with fixed formation, count, clone count, speed, power and trajectory, so
  // the cases differ only in the angle. An angle of 0 leaves just the direction word "前".
  auto shot = [](int angle) {
    return [angle](cEdShot& s) {
      s.m_nFormation = 2;
      s.m_nCount = 3;
      s.m_nCloneCount = 1;
      s.m_nDirection = 0;
      s.m_nAngle = static_cast<std::int16_t>(angle);
      s.m_nSpeed = 40;
      s.m_nPower = 100;
      s.m_nTrajectory = 0;
    };
  };
  // Returns a setup for the three summon fields only. Block summons read the mode; the character
  // and item summons ignore it.
  auto summon = [](int mode, int source, int index) {
    return [=](cEdShot& s) {
      s.m_nBlockSummonMode = static_cast<std::uint8_t>(mode);
      s.m_nSummonSource = static_cast<std::uint8_t>(source);
      s.m_nSummonIndex = static_cast<std::int16_t>(index);
    };
  };
  CheckCases({
      {"shot with an angle", Cmd(11).Time(10).Shot(shot(15)), "10 ◆ ショット ◆ 拡散 数3(1) 前15 速40 威100 直進"},
      {"shot without an angle", Cmd(11).Time(10).Shot(shot(0)), "10 ◆ ショット ◆ 拡散 数3(1) 前 速40 威100 直進"},
      {"shot with a trajectory past its table",
       Cmd(11).Time(10).Shot([&](cEdShot& s) {
         // Trajectory 200 lies past the trajectory names, so that word comes out empty but the
         // blank before it stays.
         shot(0)(s);
         s.m_nTrajectory = 200;
       }),
       "10 ◆ ショット ◆ 拡散 数3(1) 前 速40 威100 "},
      {"sword", Cmd(12).Time(12).Shot([](cEdShot& s) {
         // For a sword the trajectory field selects the sword type; 9 lies past the list and
         // leaves that word empty.
         s.m_nTrajectory = 1;
         s.m_nPower = 50;
       }),
       "12 ◆ ソード ◆ 剣 威50"},
      {"sword type past the list", Cmd(12).Time(12).Shot([](cEdShot& s) {
         s.m_nTrajectory = 9;
         s.m_nPower = 50;
       }),
       "12 ◆ ソード ◆  威50"},
      {"block summon from the common palette", Cmd(13).Shot(summon(0, 0, 2)), "0 ◆ ブロック召喚 ◆ 「002 石」"},
      {"block erase", Cmd(13).Shot(summon(1, 0, 2)), "0 ◆ ブロック召喚 ◆ ブロックを消す"},
      {"block summon or erase from the stage palette", Cmd(13).Shot(summon(2, 1, 1)), "0 ◆ ブロック召喚 ◆ 「001 氷」"},
      {"unknown block summon mode", Cmd(13).Shot(summon(3, 0, 2)), "0 ◆ ブロック召喚 ◆"},
      {"block past the palette", Cmd(13).Shot(summon(0, 0, 77)), "0 ◆ ブロック召喚 ◆ 「077 」"},
      {"negative block index", Cmd(13).Shot(summon(0, 0, -1)), "0 ◆ ブロック召喚 ◆ 「-001 」"},
      {"unknown palette", Cmd(13).Shot(summon(0, 5, 1)), "0 ◆ ブロック召喚 ◆ 「001 」"},
      {"chara summon", Cmd(14).Time(3).Shot(summon(0, 0, 1)), "3 ◆ キャラ召喚 ◆ 「001 スライム」"},
      {"chara summon ignores the block mode", Cmd(14).Shot(summon(1, 1, 1)), "0 ◆ キャラ召喚 ◆ 「001 コウモリ」"},
      {"item summon", Cmd(15).Shot(summon(0, 1, 1)), "0 ◆ アイテム召喚 ◆ 「001 鍵」"},
  });
}

// The flow-operation parameters select a subject, a flow, an action and an ID from their tables;
// an ID past its table prints as "(ID:)".
TEST_F(CmdDescribeTest, FlowOperationsTargetsVanishingAndItems) {
  CheckCases({
      {"flow of a given ID with conditions", Cmd(16).P(0, 0).P(1, 2).P(2, 3).P(3, 0).Conditions(true),
       "0 ◆ フローの操作 ◆ 自分 の 指定IDのフロー を 開始 (ID:C)  ★条件あり★"},
      {"conditions switched off", Cmd(16).P(0, 0).P(1, 2).P(2, 3).Conditions(false),
       "0 ◆ フローの操作 ◆ 自分 の 指定IDのフロー を 開始 (ID:C)"},
      {"this flow of target 2", Cmd(16).P(0, 5).P(1, 0).P(2, 3).P(3, 2).Conditions(false),
       "0 ◆ フローの操作 ◆ ターゲット2 の このフロー を 永久停止"},
      {"flow ID past its table", Cmd(16).P(0, 4).P(1, 2).P(2, 40).Conditions(false),
       "0 ◆ フローの操作 ◆ 自分 の 指定IDのフロー を 削除 (ID:)"},
      {"set target", Cmd(21).P(0, 1).P(1, 2), "0 ◆ ターゲットの設定 ◆ ターゲット2 を 最も近いキャラ にする"},
      {"vanish shots on screen", Cmd(24).P(0, 1).P(1, 2).P(2, 0), "0 ◆ 消滅 ◆ ショット 画面内 対象勢力2"},
      {"vanish characters everywhere", Cmd(24).P(0, 0).P(1, 0).P(2, 1), "0 ◆ 消滅 ◆ キャラ 全範囲 対象勢力0"},
      {"vanish child shots", Cmd(24).P(0, 3).P(1, 2).P(2, 1), "0 ◆ 消滅 ◆ 子のショット"},
      {"get an item of the common palette", Cmd(25).P(0, 0).P(1, 1), "0 ◆ アイテムの取得 ◆ 「001 薬草」"},
      {"get an item of the stage palette", Cmd(25).Time(4).P(0, 1).P(1, 1), "4 ◆ アイテムの取得 ◆ 「001 鍵」"},
      {"item past the palette", Cmd(25).P(0, 0).P(1, 5), "0 ◆ アイテムの取得 ◆ 「005 」"},
  });
}

TEST_F(CmdDescribeTest, MessagesAndPictures) {
  // One message text is shared so that the cases differ only in their parameters.
  const char* text = "こんにちは";
  CheckCases({
      {"message for a time", Cmd(19).P(6, 2).P(7, 30).Text(text), "0(30) ◆ メッセージ ◆ こんにちは"},
      {"parallel message for a time", Cmd(19).P(6, 2).P(7, 30).Text(text).Parallel(),
       "P-0(30) ◆ メッセージ ◆ こんにちは"},
      {"message to the end of the stage", Cmd(19).P(6, 1).Text(text), "P-0(∞) ◆ メッセージ ◆ こんにちは"},
      {"message until a key, parallel or not", Cmd(19).P(6, 0).Text(text).Parallel(), "? ◆ メッセージ ◆ こんにちは"},
      {"choice", Cmd(19).P(6, 0).P(19, 1).Text("はい"), "? ◆ メッセージ ◆ 選択肢 はい"},
      {"choices only wait for a key", Cmd(19).P(6, 2).P(7, 10).P(19, 1).Text("はい"), "0(10) ◆ メッセージ ◆ はい"},
      {"erase", Cmd(19).P(15, 1).P(6, 2).Text(text).Parallel(), "P-0 ◆ メッセージ ◆ メッセージの消去"},
      {"unknown time kind", Cmd(19).P(6, 3).Text(text), " ◆ メッセージ ◆ こんにちは"},
      // A stored time is shown as it is, with no cap at 9999.
      {"message for a time past 9999", Cmd(19).P(6, 2).P(7, 12000).Text(text), "0(12000) ◆ メッセージ ◆ こんにちは"},
      {"picture erase", Cmd(32).P(0, 0), "P-0 ◆ ピクチャーの表示 ◆ ピクチャーの消去"},
      {"picture for a time", Cmd(32).P(0, 1).P(8, 2).P(9, 50), "0(50) ◆ ピクチャーの表示 ◆ 背景画"},
      {"picture for a time past 9999", Cmd(32).P(0, 1).P(8, 2).P(9, 12000), "0(12000) ◆ ピクチャーの表示 ◆ 背景画"},
      {"picture to the end", Cmd(32).P(0, 1).P(8, 1), "P-0(∞) ◆ ピクチャーの表示 ◆ 背景画"},
      {"picture until a key", Cmd(32).P(0, 1).P(8, 0), "? ◆ ピクチャーの表示 ◆ 背景画"},
      {"picture past the list", Cmd(32).P(0, 9).P(8, 0), "? ◆ ピクチャーの表示 ◆ "},
  });
}

// The status operation spreads its left side, operator and right side over many parameters.
// Unknown scopes or subjects drop their parts, leaving only the operator.
TEST_F(CmdDescribeTest, StatusOperations) {
  CheckCases({
      {"add ten percent to HP", Cmd(22).P(0, 0).P(3, 0).P(4, 1).P(6, 1).P(7, 0).P(8, 10).P(16, 1),
       "0 ◆ ステータスの操作 ◆ 自分 の HP を ＋ 10%"},
      {"character variable", Cmd(22).P(0, 0).P(3, 0).P(4, 0).P(2, 3).P(6, 0).P(8, 5),
       "0 ◆ ステータスの操作 ◆ 自分 の 「3 キャラ変数-3」を ＝ 5"},
      {"coordinate by a random range", Cmd(22).P(3, 1).P(4, 6).P(20, 2).P(6, 2).P(7, 1).P(9, 1).P(10, 3),
       "0 ◆ ステータスの操作 ◆ ターゲット1 の X座標 (画面座標) を － 1～3"},
      {"system score", Cmd(22).P(3, 5).P(4, 3).P(6, 1).P(8, 100), "0 ◆ ステータスの操作 ◆ スコア を ＋ 100"},
      {"variables on both sides", Cmd(22).P(0, 1).P(1, 0).P(2, 5).P(6, 3).P(7, 3).P(11, 1).P(12, 7),
       "0 ◆ ステータスの操作 ◆ 「005 体力」を × 「007 扉」"},
      {"flow variables", Cmd(22).P(0, 2).P(5, 1).P(6, 4).P(7, 4).P(15, 0),
       "0 ◆ ステータスの操作 ◆ フロー変数B を ÷ フロー変数A"},
      {"system status on the right", Cmd(22).P(3, 0).P(4, 1).P(7, 2).P(13, 5).P(14, 0),
       "0 ◆ ステータスの操作 ◆ 自分 の HP を ＝ 時間"},
      {"character variable on the right", Cmd(22).P(3, 0).P(4, 1).P(7, 2).P(13, 2).P(14, 0).P(12, 8),
       "0 ◆ ステータスの操作 ◆ 自分 の HP を ＝ ターゲット2 の 「8 キャラ変数-8」"},
      {"coordinate on the right", Cmd(22).P(3, 0).P(4, 1).P(7, 2).P(13, 0).P(14, 7).P(21, 1),
       "0 ◆ ステータスの操作 ◆ 自分 の HP を ＝ 自分 の Y座標 (絶対座標)"},
      {"unknown variable scope and subject",
       Cmd(22).P(0, 1).P(1, 2).P(2, 5).P(7, 2).P(13, 9).P(14, 1), "0 ◆ ステータスの操作 ◆ ＝"},
      {"statuses and variables past their lists",
       Cmd(22).P(3, 0).P(4, 40).P(7, 3).P(11, 0).P(12, 500), "0 ◆ ステータスの操作 ◆ 自分 の  を ＝ 「500 」"},
      {"giant size", Cmd(23).P(0, 0).P(1, 5).P(2, 2), "0 ◆ ステータスの操作2 ◆ 自分 の 巨大化 を ×4 にする"},
      {"flight", Cmd(23).P(0, 3).P(1, 3).P(2, 2), "0 ◆ ステータスの操作2 ◆ ターゲット3 の 飛行 を ON (ブロックに当たる) にする"},
      {"system scroll", Cmd(23).P(0, 5).P(1, 0).P(2, 1),
       "0 ◆ ステータスの操作2 ◆ 横スクロール を オートスクロール にする"},
      {"unknown subject", Cmd(23).P(0, 6).P(1, 0).P(2, 1), "0 ◆ ステータスの操作2 ◆"},
      {"flag value past its list", Cmd(23).P(0, 0).P(1, 1).P(2, 7), "0 ◆ ステータスの操作2 ◆ 自分 の 透明 を  にする"},
  });
}

// The database kinds show summed frame totals in parentheses. Only the animation totals are capped
// at 9999; the others stop at 32767. For example, 500 frames flashed 30 times gives 15000, while
// 999 × 99 stops at 32767.
TEST_F(CmdDescribeTest, DatabaseCommandsAndTheirTotalTimes) {
  CheckCases({
      {"anime set", Cmd(27).P(0, 1), "0 ◆ 基本アニメセットの変更 ◆ 歩行"},
      {"anime", Cmd(28).P(0, 1), "0(15) ◆ アニメの実行 ◆ 走り"},
      {"parallel anime", Cmd(28).P(0, 1).Parallel(), "P-0(15) ◆ アニメの実行 ◆ 走り"},
      {"anime held at 9999", Cmd(28).P(0, 2), "0(9999) ◆ アニメの実行 ◆ 長い"},
      {"anime stopped", Cmd(28).P(0, 1).P(1, 1), "P-0 ◆ アニメの実行 ◆ 走り を 終了"},
      {"anime past the list", Cmd(28).P(0, 7), "0(0) ◆ アニメの実行 ◆ "},
      {"effect erase", Cmd(29).P(0, 0), "P-0 ◆ エフェクトの実行 ◆ エフェクトの消去"},
      {"effect", Cmd(29).P(0, 1), "0(7) ◆ エフェクトの実行 ◆ 爆発"},
      // Only the animations are held at 9999; the other totals are 16-bit
      // numbers, held at the 16-bit limit rather than wrapped.
      {"effect frames summed past 9999", Cmd(29).P(0, 3), "0(11988) ◆ エフェクトの実行 ◆ 長い爆発"},
      {"effect held at the 16-bit limit", Cmd(29).P(0, 2), "0(32767) ◆ エフェクトの実行 ◆ 花火"},
      {"chara effect", Cmd(30).P(0, 1), "0(15) ◆ キャラエフェクトの実行 ◆ 点滅"},
      {"chara effect there and back, looped", Cmd(30).P(0, 1).P(1, 2).P(2, 1),
       "0(30) ◆ キャラエフェクトの実行 ◆ 点滅 往復実行 ループ実行"},
      {"chara effect reversed", Cmd(30).P(0, 1).P(1, 1), "0(15) ◆ キャラエフェクトの実行 ◆ 点滅 反転実行"},
      {"chara effect there and back past 9999", Cmd(30).P(0, 2).P(1, 2),
       "0(12000) ◆ キャラエフェクトの実行 ◆ 長点滅 往復実行"},
      {"no chara effect", Cmd(30).P(0, 0).P(1, 2).P(2, 1), "0(0) ◆ キャラエフェクトの実行 ◆ なし"},
      {"screen effect", Cmd(31).P(0, 1).P(1, 2).Parallel(), "P-0(40) ◆ 画面エフェクトの実行 ◆ 揺れ 往復実行"},
      {"screen colour with flashes", Cmd(33).P(0, 255).P(1, 0).P(2, 0).P(3, 50).P(5, 10).P(6, 1).P(7, 3),
       "0(30) ◆ 画面の色を変更 ◆ R255 G0 B0 50% 瞬間表示 × 3"},
      {"screen colour", Cmd(33).P(0, 1).P(1, 2).P(2, 3).P(3, 100).P(5, 20), "0(20) ◆ 画面の色を変更 ◆ R1 G2 B3 100%"},
      {"screen colour restored", Cmd(33).P(4, 1).P(5, 10), "0(10) ◆ 画面の色を変更 ◆ 元に戻す"},
      {"screen colour flashing past 9999", Cmd(33).P(5, 500).P(6, 1).P(7, 30),
       "0(15000) ◆ 画面の色を変更 ◆ R0 G0 B0 0% 瞬間表示 × 30"},
      {"screen colour held at the 16-bit limit", Cmd(33).P(5, 999).P(6, 1).P(7, 99),
       "0(32767) ◆ 画面の色を変更 ◆ R0 G0 B0 0% 瞬間表示 × 99"},
      {"background", Cmd(34).P(0, 2).P(1, 2), "0 ◆ 背景の変更 ◆ 2番 を 反転(表示⇔非表示)"},
      {"sound", Cmd(35).P(0, 1), "0 ◆ 効果音の再生 ◆ ジャンプ音"},
      {"sound past the list", Cmd(35).P(0, 50), "0 ◆ 効果音の再生 ◆ "},
      {"music", Cmd(36).P(0, 1), "0 ◆ BGMの再生 ◆ テーマ"},
      {"code", Cmd(37).Text("$A = $A + 1 % 2"), "0 ◆ コードの実行 ◆ $A = $A + 1 % 2"},
      {"loop", Cmd(39).P(0, 2).P(1, 3), "0 ◆ ループ ◆ 後続 3 個のコマンドを 2 回繰り返す"},
  });
}

// Parameter 0 picks the kind being arranged. A kind with no arrangeable values, or one past the
// table, yields the fixed warning text instead of a description.
TEST_F(CmdDescribeTest, Arrange) {
  CheckCases({
      {"common variable", Cmd(38).P(0, 2).P(1, 0).P(2, 1).P(3, 0).P(4, 5),
       "0 ◆ アレンジ ◆ 次の 「直線移動」 の 目標X ＋ 「005 体力」"},
      {"stage variable", Cmd(38).P(0, 2).P(1, 1).P(2, 0).P(3, 1).P(4, 7),
       "0 ◆ アレンジ ◆ 次の 「直線移動」 の 目標X(dot) ＝ 「007 扉」"},
      {"character variable", Cmd(38).P(0, 2).P(1, 0).P(2, 2).P(3, 2).P(4, 3),
       "0 ◆ アレンジ ◆ 次の 「直線移動」 の 目標X － 「003 3 キャラ変数-3」"},
      {"unknown scope", Cmd(38).P(0, 2).P(1, 0).P(2, 2).P(3, 3).P(4, 3), "0 ◆ アレンジ ◆ 次の 「直線移動」 の 目標X －"},
      {"a kind without arrangeable values", Cmd(38).P(0, 1), "0 ◆ アレンジ ◆ ※不正です。設定を見直して下さい。"},
      {"a kind past the table", Cmd(38).P(0, 99), "0 ◆ アレンジ ◆ ※不正です。設定を見直して下さい。"},
      {"an entry past its row", Cmd(38).P(0, 2).P(1, 50).P(2, 0).P(3, 0).P(4, 5),
       "0 ◆ アレンジ ◆ 次の 「直線移動」 の  ＝ 「005 体力」"},
  });
}

TEST_F(CmdDescribeTest, WarpsAndTheirTargetPoints) {
  // Every field is filled for every mode, so each expected line shows only the fields its mode
  // actually reads. Modes 0 and 4 show the direction and distance; mode 5 shows the coordinate
  // type and the point.
  auto warp = [](int mode, bool useX, bool useY) {
    return [=](cEdMove& m) {
      m.m_nDestType = static_cast<std::uint8_t>(mode);
      m.m_nDirection = 1;
      m.m_nDistance = 5;
      m.m_nCoordType = 1;
      m.m_bTargetX = useX ? 1 : 0;
      m.m_bTargetY = useY ? 1 : 0;
      m.m_nTargetX = 10;
      m.m_nTargetY = 20;
    };
  };
  CheckCases({
      {"by direction", Cmd(20).Move(warp(0, true, true)), "0 ◆ ワープ ◆ 方向と距離で指定 後 距5"},
      {"from target 4", Cmd(20).Move(warp(4, true, true)), "0 ◆ ワープ ◆ ターゲット4からの方向と距離で指定 後 距5"},
      {"to a point", Cmd(20).Move(warp(5, true, true)), "0 ◆ ワープ ◆ 目標座標で指定 絶対座標 (10,20)"},
      {"to a point with only X", Cmd(20).Move(warp(5, true, false)), "0 ◆ ワープ ◆ 目標座標で指定 絶対座標 (10,-)"},
      {"to a point with only Y", Cmd(20).Move(warp(5, false, true)), "0 ◆ ワープ ◆ 目標座標で指定 絶対座標 (-,20)"},
      {"to a point without coordinates", Cmd(20).Move(warp(5, false, false)),
       "0 ◆ ワープ ◆ 目標座標で指定 絶対座標 (-,-)"},
      {"unknown mode", Cmd(20).Move(warp(6, true, true)), "0 ◆ ワープ ◆ "},
  });
}

// Item kind 1 reads as a flow change with no details. Kinds from 2 on map onto character kinds by
// the offset `kItemToCharaKind`.
TEST_F(CmdDescribeTest, ItemCommands) {
  CheckCases({
      {"change flow", Cmd(1, kCmdFamilyItem).P(0, 1), "0 ◆ フローの変更 ◆"},
      {"message", Cmd(4, kCmdFamilyItem).P(6, 2).P(7, 30).Text("やあ"), "0(30) ◆ メッセージ ◆ やあ"},
      {"stage clear", Cmd(2, kCmdFamilyItem).Parallel(), "P-0 ◆ ステージクリア ◆"},
      {"loop", Cmd(24, kCmdFamilyItem).P(0, 2).P(1, 3), "0 ◆ ループ ◆ 後続 3 個のコマンドを 2 回繰り返す"},
  });
  // Every item kind from 2 on reads exactly like its character kind.
  for (int kind = 2; kind < kItemCmdKindCount; ++kind) {
    // Each item kind is paired with its character counterpart at kind + kItemToCharaKind.
    Cmd item(kind, kCmdFamilyItem);
    Cmd chara(kind + kItemToCharaKind);
    // The loop bound comes from the character table, while `P` checks the item command's own size.
    // An item list shorter than its character kind's therefore fails the test.
    for (int i = 0; i < CmdKindTable[kind + kItemToCharaKind].m_nParamNum; ++i) {
      item.P(i, 1);
      chara.P(i, 1);
    }
    // An empty setup still creates the movement record, so both commands take the path that has a
    // record.
    item.Text("x").Move([](cEdMove&) {});
    chara.Text("x").Move([](cEdMove&) {});
    EXPECT_EQ(Line(item), Line(chara)) << kind;
    // Rules out a pass where both sides are equally empty.
    EXPECT_NE(Line(item), "") << kind;
  }
}

TEST_F(CmdDescribeTest, LinesOutsideTheTables) {
  // A default command produces an empty line.
  cEdCmd none;
  EXPECT_EQ(Line(none), "");
  cEdCmd farKind = Cmd(1);
  // Kind 200 lies past the character table, which also produces an empty line.
  farKind.m_nKind = 200;
  EXPECT_EQ(Line(farKind), "");
  // The item list words only its 24 kinds.
  cEdCmd item = Cmd(24, kCmdFamilyItem);
  // Item kind 30 lies past the 24 item kinds and also yields nothing.
  item.m_nKind = 30;
  EXPECT_EQ(Line(item), "");
  // A describer called directly with a kind past its family's table shows no
  // kind name.
  cString line;
  // Called directly, the wait describer still writes its frame, but with an empty kind name.
  DescribeWait(line, farKind);
  EXPECT_EQ(line.std(), "0 ◆  ◆");
  // A parameter list shorter than the kind's reads the missing ones as 0.
  cEdCmd shortLoop = Cmd(39);
  // With the parameters cleared, both loop counts read as 0.
  shortLoop.m_vParam.clear();
  EXPECT_EQ(Line(shortLoop), "0 ◆ ループ ◆ 後続 0 個のコマンドを 0 回繰り返す");
}

TEST_F(CmdDescribeTest, DescribersAppend) {
  // Existing text is kept, so the describer's output lands after "前: ".
  cString line = "前: ";
  DescribeWait(line, Cmd(1).Time(3));
  EXPECT_EQ(line.std(), "前: 3 ◆ ウエイト ◆");
}

// The fixed buffers of the wording cut long texts at a character boundary.
TEST_F(CmdDescribeTest, LongTextsAreCutWholeCharacters) {
  // One single-byte character followed by 3000 double-byte ones makes the cut fall mid-character
  // unless the wording steps back to a whole one.
  std::string longText = "a";
  for (int i = 0; i < 3000; ++i) longText += "あ";
  const std::string line = Line(Cmd(37).Text(longText.c_str()));
  const std::string head = "0 ◆ コードの実行 ◆";
  ASSERT_EQ(line.compare(0, head.size(), head), 0);
  // " %s" is formatted into 5119 bytes: the blank, "a" and 2558 whole
  // double-byte characters (the next one would end at byte 5120).
  EXPECT_EQ(line.size() - head.size(), 1u + 1u + 2 * 2558u);
  // The next-to-last byte is a lead byte, so the line ends on a complete double-byte character.
  EXPECT_TRUE(IsSjisLeadByte(static_cast<unsigned char>(line[line.size() - 2])));

  cString text;
  std::string wide;
  for (int i = 0; i < 200; ++i) wide += "あ";
  // 200 double-byte characters exceed the 255-byte limit; the cut keeps 127 whole ones after "x".
  AppendCmdTimeText(text, Cmd(1), "x%s", wide.c_str());
  // 255 bytes: "x" and 127 characters.
  EXPECT_EQ(text.size(), 1u + 2 * 127u);
  cString parallel;
  AppendCmdTimeText(parallel, Cmd(1).Parallel(), "%s", wide.c_str());
  // The "P-" prefix sits outside the cut: the formatted part is 254 bytes, 127 whole characters,
  // with the prefix added in front.
  EXPECT_EQ(parallel.std(), "P-" + wide.substr(0, 254));
}

// The move time is the distance in dots divided by speed/10, then by 6. Unit 0 counts 16 dots per
// unit, so 5 units equal 80 dots.
TEST(CmdTimeEstimates, MovementAndCircleTimes) {
  const struct {
    int speed, distance, unit;
    double time;
  } moves[] = {
      {20, 5, 0, 80.0 / 2.0 / 6.0}, {20, 80, 1, 80.0 / 2.0 / 6.0}, {0, 5, 0, 0.0},
      {1, 1, 1, 1.0 / 0.1 / 6.0},   {-9, 9, 1, 9.0 / -0.9 / 6.0},  {10, -3, 0, -48.0 / 6.0},
  };
  // Worked values: speed 1 over 1 dot gives 1/0.1/6; negative speeds or distances give negative
  // times rather than being rejected; speed 0 gives 0.
  for (const auto& m : moves) {
    EXPECT_DOUBLE_EQ(CalcMoveTime(static_cast<std::int16_t>(m.speed), static_cast<std::int16_t>(m.distance),
                                  static_cast<std::uint8_t>(m.unit)),
                     m.time)
        << m.speed << " " << m.distance;
  }
  // The circle time is the first argument minus the second, divided by speed/10, then by 6:
  // 360/1.0/6 = 60, (0−90)/0.5/6 = −30, 90/0.3/6 = 50, and speed 0 gives 0.
  EXPECT_DOUBLE_EQ(CalcCircleTime(360, 0, 10), 60.0);
  EXPECT_DOUBLE_EQ(CalcCircleTime(0, 90, 5), -30.0);
  EXPECT_DOUBLE_EQ(CalcCircleTime(90, 0, 0), 0.0);
  EXPECT_DOUBLE_EQ(CalcCircleTime(90, 0, 3), 50.0);
}

}  // namespace
