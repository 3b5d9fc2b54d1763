// Commands of older data versions: every step that extends, renumbers or
// resets parameters, the steps that change sub-records, and files whose
// parameter lists are too short for a step.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "data/flow.h"
#include "data/program.h"
#include "tests/data/cmd_test_util.h"
#include "tests/support/temp_dir.h"

using cmdtest::CmdFixture;
using cmdtest::OldCmd;
using flowtest::ReadRecordBytes;

namespace {

using Params = std::vector<std::int32_t>;

// n parameters, all `fill` except the ones given.
Params P(int n, std::initializer_list<std::pair<int, std::int32_t>> set = {}, std::int32_t fill = 0) {
  // Indices in `set` must be below n, since they index the vector directly. For example, P(11,
  // {{10, 1}}) is ten zeros followed by 1.
  Params p(static_cast<size_t>(n), fill);
  for (auto [i, v] : set) p[static_cast<size_t>(i)] = v;
  return p;
}

// n parameters counting up from `first`.
Params Seq(std::int32_t first, int n) {
  Params p;
  // Seq(100, 3) is {100, 101, 102}.
  for (int i = 0; i < n; ++i) p.push_back(first + i);
  return p;
}

// Concatenates in order; used to spell expected lists where one value is inserted or reset inside
// a run.
Params Join(std::initializer_list<Params> parts) {
  Params out;
  for (const Params& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Command families, passed as OldCmd::family and compared with m_nFamily. The same kind number
// names different commands in each family, e.g. stage clear is character 17 but item 2.
constexpr int kChara = 0;
constexpr int kItem = 1;

// One stored command (version, family, kind, parameters) with the kind and parameters expected
// after every step up to the current version.
struct ParamCase {
  const char* what;
  DWORD version;
  int family;
  int kind;
  Params stored;
  int kindAfter;
  Params after;
};

class CmdMigrationTest : public CmdFixture {};

}  // namespace

// Each case reads a command of an old version and expects every later step to apply in turn.
// Numbers in parentheses in a case name are the versions of the steps it passes.
TEST_F(CmdMigrationTest, ParametersOfOlderVersions) {
  // For example, a version-144 stage clear stored as {2} is padded to 11 parameters. The 722 step
  // raises P0 from 2 to 3 and the 944 step sets P10 to 1, while the 734 renumbering turns
  // character sound 35 into 36.
  const ParamCase cases[] = {
      // Stage clear (character 17, item 2).
      {"144: 11 parameters, P0 from 2 up (722), P10 = 1 (944)", 144, kChara, 17, {2}, 17,
       P(11, {{0, 3}, {10, 1}})},
      {"721: P0 = 1 stays, P10 = 1", 721, kChara, 17, P(11, {{0, 1}, {1, 5}}), 17,
       P(11, {{0, 1}, {1, 5}, {10, 1}})},
      {"914: cut to 11 parameters, P10 = 1", 914, kChara, 17, {1, 2, 3}, 17,
       P(11, {{0, 1}, {1, 2}, {2, 3}, {10, 1}})},
      {"943 item: P10 = 1", 943, kItem, 2, P(11, {{0, 3}}), 2, P(11, {{0, 3}, {10, 1}})},
      {"944: unchanged", 944, kChara, 17, P(11, {{0, 3}}), 17, P(11, {{0, 3}})},

      // Sound before 166, then renumbered at 734 (character 35 -> 36, item 20 -> 21).
      {"165: the loop flag is set", 165, kChara, 35, {7}, 36, {7, 1}},
      {"165 item", 165, kItem, 20, {7}, 21, {7, 1}},

      // Status operation (character 22, item 7).
      {"167: left item from 10 up (168, 203, 882)", 167, kChara, 22, P(14, {{4, 10}}), 22,
       P(25, {{4, 14}, {22, 2}})},
      {"167: with whose = 2 the item stays; whose from 2 up by 3 (767)", 167, kChara, 22,
       P(14, {{3, 2}, {4, 10}}), 22, P(25, {{3, 5}, {4, 10}, {22, 2}})},
      {"202: both sides from 5 up (203), from 6 by 2 (882)", 202, kChara, 22,
       P(14, {{3, 1}, {4, 7}, {6, 2}, {12, 1}, {13, 5}}), 22,
       P(25, {{3, 1}, {4, 10}, {7, 2}, {13, 1}, {14, 8}, {22, 2}})},
      {"766: right whose from 2 up by 3", 766, kChara, 22, P(25, {{6, 2}, {12, 3}}), 22,
       P(25, {{7, 2}, {13, 6}, {22, 2}})},
      {"968: value at 14 (969), P23 = 0 (971), value at 5 (973)", 968, kChara, 22, Seq(100, 25), 22,
       Join({Seq(100, 6), {105}, Seq(106, 8), {0}, Seq(114, 8), {0}})},
      {"970: P23 = 0, then P5 also in P6", 970, kChara, 22, Seq(100, 25), 22,
       Join({Seq(100, 6), Seq(105, 18), {0}})},
      {"972: P5 also in P6", 972, kChara, 22, Seq(100, 25), 22, Join({Seq(100, 6), Seq(105, 19)})},
      {"972 item", 972, kItem, 7, Seq(100, 25), 7, Join({Seq(100, 6), Seq(105, 19)})},
      {"981: nothing changes", 981, kChara, 22, Seq(100, 25), 22, Seq(100, 25)},

      // Target setting (character 21, item 6).
      {"188: value at 2 (189), reset (747), slot at 0 (767), P16 = 0 (971)", 188, kChara, 21, Seq(1, 16),
       21, {0, 1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 0, 1, 12, 13, 0, 0}},
      {"746: P10 = 0, P11 = 1, P14 = 0, then slot at 0", 746, kChara, 21, P(17, {}, 5), 21,
       P(17, {{0, 0}, {11, 0}, {12, 1}, {15, 0}, {16, 0}}, 5)},
      {"766 item: slot at 0", 766, kItem, 6, Seq(1, 17), 6, Join({{0}, Seq(1, 15), {0}})},
      {"970: P16 = 0", 970, kChara, 21, Seq(1, 17), 21, Join({Seq(1, 16), {0}})},

      // Picture (character 31 before 734, then 32; item 16, then 17).
      {"193: value at 6 (194), P11-P14 = 0 (545-723)", 193, kChara, 31, Seq(1, 15), 32,
       {1, 2, 3, 4, 5, 6, 1, 7, 8, 9, 10, 0, 0, 0, 0, 15}},
      {"890: display position 4 becomes 5", 890, kChara, 32, P(16, {{0, 3}, {1, 4}}), 32,
       P(16, {{0, 3}, {1, 5}})},

      // Character and screen effects (29, 30 before 734; items 14, 15).
      {"194: value at 1", 194, kChara, 29, {5, 1}, 30, {5, 0, 1}},
      {"194 item", 194, kItem, 15, {5, 1}, 16, {5, 0, 1}},

      // Summons and flow operation at 203.
      {"202: summons lose their parameters", 202, kChara, 14, {3, 4}, 14, {}},
      {"202: flow operation 5 parameters, P3 = 0 (760), P4 = 0 (971)", 202, kChara, 16, {1, 2, 3, 4, 5, 6},
       16, {1, 2, 3, 0, 0}},
      {"759: P3 = 0, P4 = 0", 759, kChara, 16, {1, 2, 3, 4, 5}, 16, {1, 2, 3, 0, 0}},

      // Status operation 2 (character 23, item 8).
      {"209: flag from 6 up (210), 6 parameters (820)", 209, kChara, 23, {1, 6}, 23, {1, 7, 0, 0, 0, 0}},
      {"209 of the system: whose from 2 up by 3 (767)", 209, kChara, 23, {2, 6}, 23, {5, 6, 0, 0, 0, 0}},
      {"733: kind 23 keeps its number", 733, kChara, 23, {1, 1, 0, 0, 0, 0}, 23, {1, 1, 0, 0, 0, 0}},
      {"970: P5 = 0", 970, kChara, 23, {1, 2, 3, 4, 5, 6}, 23, {1, 2, 3, 4, 5, 0}},

      // Graphic change (25 before 734, then 26).
      {"218: shot graphic up by one", 218, kChara, 25, {3, 10, 5}, 26, {3, 11, 5}},
      {"218: shot graphic held at 119", 218, kChara, 25, {3, 119, 5}, 26, {3, 119, 5}},
      {"218: other graphics stay", 218, kChara, 25, {2, 10, 5}, 26, {2, 10, 5}},

      // Message (character 19, item 4).
      {"544: 21 parameters with the new flags", 544, kChara, 19, {7, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 19,
       {7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0}},
      {"545: P10 from the position (546)", 545, kChara, 19, P(21, {{0, 3}, {10, 1}}, 9), 19,
       P(21, {{0, 3}, {10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 1}, {15, 0}, {16, 1}, {17, 0}, {19, 0}, {20, 0}},
         9)},
      {"890 item: position 8 becomes 9, P19 = P20 = 0", 890, kItem, 4, P(21, {{0, 8}, {19, 1}, {20, 1}}), 4,
       P(21, {{0, 9}})},
      {"970: P20 = 0 only", 970, kChara, 19, P(21, {{19, 1}, {20, 1}}), 19, P(21, {{19, 1}})},

      // Arrange (37 before 734, then 38; item 22, then 23).
      {"725: 5 parameters naming the shot", 725, kChara, 37, {}, 38, {11, 0, 0, 0, 0}},
      {"726: shot entries from 2 up", 726, kChara, 37, {11, 2, 0, 0, 0}, 38, {11, 5, 0, 0, 0}},
      {"726: shot entry 14 passes every threshold and 899", 726, kChara, 37, {11, 14, 0, 0, 0}, 38,
       {11, 22, 0, 0, 0}},
      {"726: other kinds keep their entry until 899", 726, kChara, 37, {13, 2, 0, 0, 0}, 38, {13, 3, 0, 0, 0}},
      {"733: the arranged kind moves up", 733, kChara, 37, {30, 1, 0, 0, 0}, 38, {31, 1, 0, 0, 0}},
      {"733 item", 733, kItem, 22, {30, 1, 0, 0, 0}, 23, {31, 1, 0, 0, 0}},
      {"897: picture entries up by one", 897, kChara, 38, {32, 0, 0, 0, 0}, 38, {32, 1, 0, 0, 0}},
      {"898: status entries up by two", 898, kChara, 38, {22, 0, 0, 0, 0}, 38, {22, 2, 0, 0, 0}},
      {"898: status entry -1 stays", 898, kChara, 38, {22, -1, 0, 0, 0}, 38, {22, -1, 0, 0, 0}},
      {"898: shot entry 13 stays", 898, kChara, 38, {11, 13, 0, 0, 0}, 38, {11, 13, 0, 0, 0}},
      {"898: shot entry 14 up", 898, kChara, 38, {11, 14, 0, 0, 0}, 38, {11, 15, 0, 0, 0}},
      {"898 item: effect entries up", 898, kItem, 23, {29, 3, 0, 0, 0}, 23, {29, 4, 0, 0, 0}},
      {"898: other kinds stay", 898, kChara, 38, {26, 1, 0, 0, 0}, 38, {26, 1, 0, 0, 0}},

      // Renumbering at 734.
      {"733: kind 24 becomes 25", 733, kChara, 24, {0, 5}, 25, {0, 5}},
      {"733 item: kind 9 becomes 10", 733, kItem, 9, {0, 5}, 10, {0, 5}},
      {"733 item: kind 8 keeps its number", 733, kItem, 8, {1, 1, 0, 0, 0, 0}, 8, {1, 1, 0, 0, 0, 0}},

      // Facing (9), animation (28, item 13), effect (29, item 14).
      {"766: facing towards targets up by 6", 766, kChara, 9, {4}, 9, {10}},
      {"766: facing 3 stays", 766, kChara, 9, {3}, 9, {3}},
      {"878: animation end flag 0", 878, kChara, 28, {3}, 28, {3, 0}},
      {"878 item", 878, kItem, 13, {3, 1}, 13, {3, 0}},
      {"890: effect 10 parameters, position 4 to 5, flag at 6 (965)", 890, kChara, 29,
       {1, 4, 2, 3, 4, 5, 6, 7, 8}, 29, {1, 5, 2, 3, 4, 5, 1, 6, 7, 8}},
      {"964 item: flag at 6", 964, kItem, 14, Seq(1, 10), 14, {1, 2, 3, 4, 5, 6, 1, 7, 8, 9}},

      // Warp (character 20, item 5), vanish (24, item 9), change flow (item 1).
      {"970: warp flag 0", 970, kChara, 20, {}, 20, {0}},
      {"970 item: warp flag 0", 970, kItem, 5, {7}, 5, {0}},
      {"971: warp keeps its flag", 971, kChara, 20, {1}, 20, {1}},
      {"970: vanish P3 = 0", 970, kChara, 24, {1, 2, 3, 4}, 24, {1, 2, 3, 0}},
      {"970 item: vanish P3 = 0", 970, kItem, 9, {1, 2, 3, 4}, 9, {1, 2, 3, 0}},
      {"970 item change flow keeps 2", 970, kItem, 1, {1, 2}, 1, {1, 2}},
      {"971 item change flow cut to 2", 971, kItem, 1, {1, 2, 3, 4, 5}, 1, {1, 2}},
  };
  // SCOPED_TRACE adds the case name to every failing expectation of this pass.
  for (const ParamCase& c : cases) {
    SCOPED_TRACE(c.what);
    OldCmd stored;
    stored.version = c.version;
    stored.family = c.family;
    stored.kind = c.kind;
    stored.params = c.stored;
    cEdCmd cmd;
    // Clean() requires a read with no damage reported. The family never changes; only the kind may
    // be renumbered.
    EXPECT_TRUE(ReadRecordBytes(cmd, stored.Bytes()).Clean());
    EXPECT_EQ(cmd.m_nFamily, c.family);
    EXPECT_EQ(cmd.m_nKind, c.kindAfter);
    // The whole vector is compared, so both the length after padding or cutting and every value
    // are checked.
    EXPECT_EQ(std::vector<std::int32_t>(cmd.m_vParam.begin(), cmd.m_vParam.end()), c.after);
  }
}

TEST_F(CmdMigrationTest, SubRecordsOfOlderVersions) {
  // Builds an old command with an optional move or shot sub-record, expects a clean read and
  // returns the migrated command.
  auto read = [](DWORD version, int family, int kind, const cEdMove* move, const cEdShot* shot) {
    OldCmd stored;
    stored.version = version;
    stored.family = family;
    stored.kind = kind;
    stored.move = move;
    stored.shot = shot;
    cEdCmd cmd;
    EXPECT_TRUE(ReadRecordBytes(cmd, stored.Bytes()).Clean());
    return cmd;
  };

  {
    // Before 220 the shot graphic goes up by one, held at 119: 5 becomes 6, 118 becomes 119 and
    // 119 stays; at 220 it is kept.
    SCOPED_TRACE("shot graphic up by one before 220, held at 119");
    const struct {
      DWORD version;
      int graphic, after;
    } cases[] = {{219, 5, 6}, {219, 118, 119}, {219, 119, 119}, {220, 5, 5}};
    for (const auto& c : cases) {
      cEdShot shot;
      shot.m_nGraphic = static_cast<std::int16_t>(c.graphic);
      // Character kind 11 carries a shot sub-record, as
      // KindsStoredWithoutTheirSubRecordGetDefaults also shows.
      cEdCmd cmd = read(c.version, kChara, 11, nullptr, &shot);
      ASSERT_TRUE(cmd.m_Shot);
      EXPECT_EQ(cmd.m_Shot->m_nGraphic, c.after) << c.version << " " << c.graphic;
    }
  }
  {
    // Before 514, kind 5 reads angle and angle clone as 0 and mirror rotation as 1, whatever was
    // stored. From 514 the stored 30, 5 and 0 survive.
    SCOPED_TRACE("charge movement before 514: no angle, mirrored rotation");
    cEdMove move;
    move.m_nAngle = 30;
    move.m_nAngleClone = 5;
    move.m_bMirrorRotate = 0;
    cEdCmd old = read(513, kChara, 5, &move, nullptr);
    EXPECT_EQ(old.m_Move->m_nAngle, 0);
    EXPECT_EQ(old.m_Move->m_nAngleClone, 0);
    EXPECT_EQ(old.m_Move->m_bMirrorRotate, 1);
    cEdCmd newer = read(514, kChara, 5, &move, nullptr);
    EXPECT_EQ(newer.m_Move->m_nAngle, 30);
    EXPECT_EQ(newer.m_Move->m_nAngleClone, 5);
    EXPECT_EQ(newer.m_Move->m_bMirrorRotate, 0);
  }
  {
    // Destination type 2 moves up by 3 before 767 in both families (2 becomes 5). Type 1 stays,
    // and 767 keeps 2.
    SCOPED_TRACE("warp before 767: destinations from 2 up by 3");
    const struct {
      DWORD version;
      int family, kind, dest, after;
    } cases[] = {{766, kChara, 20, 2, 5}, {766, kChara, 20, 1, 1}, {766, kItem, 5, 2, 5}, {767, kChara, 20, 2, 2}};
    for (const auto& c : cases) {
      cEdMove move;
      move.m_nDestType = static_cast<std::uint8_t>(c.dest);
      cEdCmd cmd = read(c.version, c.family, c.kind, &move, nullptr);
      EXPECT_EQ(cmd.m_Move->m_nDestType, c.after) << c.version << " " << c.dest;
    }
  }
  {
    // The targets are stored as 0 but read as 1 before 882, and the anchor is stored as 0 but read
    // as 2 before 892. So 882 gets targets 0 with anchor 2, and 892 keeps all three stored values.
    SCOPED_TRACE("warp before 882 aims at both coordinates; before 892 anchors by flight");
    const struct {
      DWORD version;
      int family, kind, target, anchor;
    } cases[] = {{881, kChara, 20, 1, 2}, {881, kItem, 5, 1, 2}, {882, kChara, 20, 0, 2}, {892, kChara, 20, 0, 0}};
    for (const auto& c : cases) {
      cEdMove move;
      move.m_bTargetX = 0;
      move.m_bTargetY = 0;
      move.m_nAnchor = 0;
      cEdCmd cmd = read(c.version, c.family, c.kind, &move, nullptr);
      EXPECT_EQ(cmd.m_Move->m_bTargetX, c.target) << c.version;
      EXPECT_EQ(cmd.m_Move->m_bTargetY, c.target) << c.version;
      EXPECT_EQ(cmd.m_Move->m_nAnchor, c.anchor) << c.version;
    }
  }
  {
    // For files older than 764 only character kind 16 gets a condition list, disabled and empty.
    // The wait and the item family's kind 1 get none.
    SCOPED_TRACE("condition lists from 764: flow operations of older files get a disabled one");
    cEdCmd flowOp = read(763, kChara, 16, nullptr, nullptr);
    ASSERT_TRUE(flowOp.m_CondList);
    EXPECT_EQ(flowOp.m_CondList->m_bEnabled, 0);
    EXPECT_TRUE(flowOp.m_CondList->m_vCond.empty());
    cEdCmd wait = read(763, kChara, 1, nullptr, nullptr);
    EXPECT_FALSE(wait.m_CondList);
    cEdCmd itemFlow = read(763, kItem, 1, nullptr, nullptr);
    EXPECT_FALSE(itemFlow.m_CondList);

    // From 764 the list is stored in the record, so its enabled and judge values must come through
    // unchanged.
    cCondList enabled;
    enabled.m_bEnabled = 1;
    enabled.m_nJudge = 1;
    OldCmd stored;
    stored.version = 764;
    stored.kind = 16;
    stored.params = {0, 0, 0, 0, 0};
    stored.condList = &enabled;
    cEdCmd kept;
    EXPECT_TRUE(ReadRecordBytes(kept, stored.Bytes()).Clean());
    ASSERT_TRUE(kept.m_CondList);
    EXPECT_EQ(kept.m_CondList->m_bEnabled, 1);
    EXPECT_EQ(kept.m_CondList->m_nJudge, 1);
  }
}

// Files the programs write always hold the sub-record a kind reads; a
// command stored without it gets the default one instead of none.
TEST_F(CmdMigrationTest, KindsStoredWithoutTheirSubRecordGetDefaults) {
  // Character kinds 2, 8 and 20 and item kind 5 expect a move, character kinds 11 and 15 a shot,
  // and character kind 16 a condition list. The rest expect none.
  const struct {
    DWORD version;
    int family, kind;
    bool move, shot, cond;
  } cases[] = {
      {981, kChara, 2, true, false, false},  {981, kChara, 8, true, false, false},
      {981, kChara, 20, true, false, false}, {981, kItem, 5, true, false, false},
      {981, kChara, 11, false, true, false}, {981, kChara, 15, false, true, false},
      {981, kChara, 16, false, false, true}, {981, kChara, 1, false, false, false},
      {981, kChara, 9, false, false, false}, {981, kItem, 1, false, false, false},
      {981, kItem, 20, false, false, false},
      // The steps that change sub-records meet none and leave the default.
      {219, kChara, 11, false, true, false}, {513, kChara, 5, true, false, false},
      {766, kChara, 20, true, false, false},
  };
  // No sub-record is stored in any case. The old-version cases show that steps which change a
  // sub-record leave the default one alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " family " << c.family << " kind " << c.kind);
    OldCmd stored;
    stored.version = c.version;
    stored.family = c.family;
    stored.kind = c.kind;
    cEdCmd cmd;
    EXPECT_TRUE(ReadRecordBytes(cmd, stored.Bytes()).Clean());
    EXPECT_EQ(static_cast<bool>(cmd.m_Move), c.move);
    EXPECT_EQ(static_cast<bool>(cmd.m_Shot), c.shot);
    EXPECT_EQ(static_cast<bool>(cmd.m_CondList), c.cond);
    // Each sub-record present must equal a default-constructed one.
    if (cmd.m_Move) {
      EXPECT_TRUE(*cmd.m_Move == cEdMove());
    }
    if (cmd.m_Shot) {
      EXPECT_TRUE(*cmd.m_Shot == cEdShot());
    }
    if (cmd.m_CondList) {
      EXPECT_TRUE(*cmd.m_CondList == cCondList());
    }
  }
}

// A step that needs a parameter the stored list lacks meets a damaged file:
// the read fails, and the program is neither stopped nor closed.
TEST_F(CmdMigrationTest, ParameterListTooShortForAStepFailsTheLoad) {
  const struct {
    const char* what;
    DWORD version;
    int family, kind;
    Params stored;
  } cases[] = {
      {"message flag P10 of 5 parameters", 545, kChara, 19, {0, 0, 0, 0, 0}},
      {"status test of P3", 167, kChara, 22, {0, 0, 0}},
      {"item status test of P3", 167, kItem, 7, {0}},
      {"status 2 test of P1", 209, kChara, 23, {1}},
      {"graphic test of P0", 218, kChara, 25, {}},
      {"arrange test of P0", 898, kChara, 38, {}},
      {"facing test of P0", 766, kChara, 9, {}},
      {"stage clear test of P0", 721, kChara, 17, {}},
  };
  // The close-request count is taken before the loop, so the check after it shows that no case
  // asked the program to close.
  const int closes = GetCloseRequestCount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OldCmd stored;
    stored.version = c.version;
    stored.family = c.family;
    stored.kind = c.kind;
    stored.params = c.stored;
    cEdCmd cmd;
    // Each stored list lacks the parameter its first step tests; the 545 message step, for
    // instance, reads P10 of only five. The read must set `damaged`.
    EXPECT_TRUE(ReadRecordBytes(cmd, stored.Bytes()).damaged);
  }
  EXPECT_EQ(GetCloseRequestCount(), closes);
  // A short list is a failed read, not a stop of the program.
  EXPECT_FALSE(g_bErrorStop);

  // The same through a whole file.
  testsupport::ScopedTempDir dir;
  OldCmd stored;
  stored.version = 545;
  stored.kind = 19;
  stored.params = {0, 0, 0, 0, 0};
  testsupport::WriteHostFile("cmd.dat", stored.Bytes());
  cEdCmd cmd;
  EXPECT_EQ(cmd.Load("cmd.dat"), 0);
  EXPECT_EQ(GetCloseRequestCount(), closes);
}
