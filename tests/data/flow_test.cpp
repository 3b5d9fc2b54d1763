// Flows: defaults, the file layout of a flow with conditions, key conditions
// and commands with sub-records, members per version, trigger renumbering,
// the game's handling of memos and test-play-only flows, clamps, copies and
// equality.
#include <gtest/gtest.h>

#include <vector>

#include "data/flow.h"
#include "data/program.h"
#include "tests/data/cmd_test_util.h"
#include "tests/support/temp_dir.h"

using cmdtest::BodyBytes;
using cmdtest::CmdBase;
using cmdtest::CmdFixture;
using flowtest::BasePartBytes;
using flowtest::ByteVec;
using flowtest::Concat;
using flowtest::ReadRecordBytes;
using flowtest::RecordBytes;
using testsupport::Bytes;

namespace {

class FlowTest : public CmdFixture {};

// A flow stored by a program of `version`: its base part and three empty lists.
ByteVec OldFlowBytes(const cEdFlow& flow, DWORD version) {
  // The three u32 zeros are the condition, key-condition and command counts, so a read of these
  // bytes exercises only how the base part of that version is taken in and renumbered.
  return Concat(BasePartBytes(flow, version), Bytes().u32(0).u32(0).u32(0).data());
}

// A flow with every list filled: a condition, a key condition, a movement
// command and a flow operation with its condition list.
cEdFlow FullFlow() {
  // Each of the ten raw members is set away from its default, in the order the layout test checks
  // (3, 2, 1, 1, 1, 24, 1, 2, 7, 1), and the memo is non-ASCII, so a dropped or reordered member
  // shows up in the bytes or in equality.
  cEdFlow flow;
  flow.m_nId = 3;
  flow.m_nGroup = 2;
  flow.m_bTestPlayOnly = 1;
  flow.m_nJudgeType = 1;
  flow.m_bCondLatch = 1;
  flow.m_nTiming = 24;
  flow.m_bTimingTarget = 1;
  flow.m_nTargetNo = 2;
  flow.m_nKeyEase = 7;
  flow.m_bKeyRepeat = 1;
  flow.m_sMemo = "メモ";

  cCond cond;
  cond.m_nKind = kCondCommonVar;
  cond.m_nValue = 10;
  flow.m_vCond.push_back(cond);

  cKeyCond key;
  key.m_vKey[kKeyZ] = kKeyStatePressed;
  key.m_nPressMax = 20;
  flow.m_vKeyCond.push_back(key);

  // Kind 2 carries a movement; Create makes the sub-record exist so its presence flag is written
  // as 1 and its body follows.
  cEdCmd move;
  move.m_nKind = 2;
  move.m_nTime = 10;
  move.m_Move.Create();
  move.m_Move->m_nSpeed = 5;
  flow.m_vCmd.push_back(move);

  // Kind 16 with five parameters and a condition list that holds the same condition as the flow's
  // own list.
  cEdCmd op;
  op.m_nKind = 16;
  op.m_vParam.assign({1, 0, 2, 0, 1});
  op.m_CondList.Create();
  op.m_CondList->m_bEnabled = 1;
  op.m_CondList->m_vCond.push_back(cond);
  flow.m_vCmd.push_back(op);
  return flow;
}

// Gives the IDs in list order, so an erase can be checked both for what it removed and for the
// order of what stays.
std::vector<int> Ids(const cVector<cEdFlow>& flows) {
  std::vector<int> ids;
  for (const cEdFlow& f : flows) ids.push_back(f.m_nId);
  return ids;
}

}  // namespace

TEST_F(FlowTest, EmptyFlowIsItsBasePartAndThreeEmptyLists) {
  cEdFlow flow;
  EXPECT_EQ(flow.m_nKeyEase, 3);
  EXPECT_EQ(flow.RawMemberCount(), 10u);
  EXPECT_EQ(flow.StringMemberCount(), 1u);
  Bytes b;
  // 981 is the version header and 10 the raw-member count, then one byte per raw member with only
  // the key-input tolerance at its default 3, then the string count and the empty memo.
  b.u32(981).u32(10).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(3).u8(0).u32(1).u32(1);
  // The three list counts, all zero for a new flow.
  b.u32(0).u32(0).u32(0);
  EXPECT_EQ(RecordBytes(flow), b.data());
}

TEST_F(FlowTest, NewFlowsAndCommandsAreWhatSetDefaultMakes) {
  // The constructors leave the members as they start instead of clearing
  // them: a new record must store exactly what SetDefault makes of a record
  // with every member changed (lists emptied, which SetDefault keeps).
  cEdFlow flow = FullFlow();
  flow.SetDefault();
  flow.m_vCond.clear();
  flow.m_vKeyCond.clear();
  flow.m_vCmd.clear();
  cEdFlow fresh;
  EXPECT_EQ(RecordBytes(fresh), RecordBytes(flow));
  // Each command is a copy, so FullFlow's commands stay untouched; setting the members FullFlow
  // leaves alone and creating a shot makes the byte comparison also cover those members and the
  // sub-records SetDefault must bring back to a fresh command's state.
  for (cEdCmd cmd : FullFlow().m_vCmd) {
    cmd.m_nFamily = 1;
    cmd.m_nSound = 4;
    cmd.m_bParallel = 1;
    cmd.m_bQuietOffscreen = 0;
    cmd.m_nAnime = 2;
    cmd.m_nTimeClone = 3;
    cmd.m_strText = "テキスト";
    cmd.m_Shot.Create();
    cmd.SetDefault();
    // The parameters are cleared by hand, as the flow's lists are above.
    cmd.m_vParam.clear();
    cEdCmd freshCmd;
    EXPECT_EQ(RecordBytes(freshCmd), RecordBytes(cmd));
  }
}

TEST_F(FlowTest, SetDefaultKeepsTheLists) {
  // SetDefault resets the base members (ID and trigger to 0, key-input tolerance back to 3, memo
  // emptied) while the list sizes stay at the 1, 1 and 2 FullFlow built.
  cEdFlow flow = FullFlow();
  flow.SetDefault();
  EXPECT_EQ(flow.m_nId, 0);
  EXPECT_EQ(flow.m_nTiming, 0);
  EXPECT_EQ(flow.m_nKeyEase, 3);
  EXPECT_TRUE(flow.m_sMemo.IsEmpty());
  EXPECT_EQ(flow.m_vCond.size(), 1u);
  EXPECT_EQ(flow.m_vKeyCond.size(), 1u);
  EXPECT_EQ(flow.m_vCmd.size(), 2u);
}

TEST_F(FlowTest, StoredLayoutOfAFullFlow) {
  cEdFlow flow = FullFlow();
  // The sub-records' own layouts are their records' business.
  ByteVec condBytes = BodyBytes(flow.m_vCond[0]);
  ByteVec keyBytes = BodyBytes(flow.m_vKeyCond[0]);
  ByteVec moveBytes = BodyBytes(*flow.m_vCmd[0].m_Move);
  ByteVec condListBytes = BodyBytes(*flow.m_vCmd[1].m_CondList);

  Bytes head;
  // Version, raw-member count, the ten members in FullFlow's order, then the string count 1 and
  // the memo.
  head.u32(981).u32(10).u8(3).u8(2).u8(1).u8(1).u8(1).u8(24).u8(1).u8(2).u8(7).u8(1).u32(1).str("メモ");
  ByteVec expected = head.data();
  // Each list is a u32 count followed by its records' bodies, without a version header of their
  // own.
  expected = Concat(expected, Bytes().u32(1).data());
  expected = Concat(expected, condBytes);
  expected = Concat(expected, Bytes().u32(1).data());
  expected = Concat(expected, keyBytes);
  expected = Concat(expected, Bytes().u32(2).data());
  // Command 1: movement present, no shot, no condition list, no flows, no parameters.
  expected = Concat(expected, CmdBase(0, 2, 10, 0, 0, 0, 1, 0, "").data());
  expected = Concat(expected, Bytes().u32(1).data());
  expected = Concat(expected, moveBytes);
  expected = Concat(expected, Bytes().u32(0).u32(0).u32(0).u32(0).data());
  // Command 2: the condition list, then five parameters.
  expected = Concat(expected, CmdBase(0, 16, 0, 0, 0, 0, 1, 0, "").data());
  // Comparing the two commands shows the sub-record flags come in the order movement, shot,
  // condition list, each followed by its body only when it is 1; then the flow count, then the
  // parameter count with the values as i32.
  expected = Concat(expected, Bytes().u32(0).u32(0).u32(1).data());
  expected = Concat(expected, condListBytes);
  expected = Concat(expected, Bytes().u32(0).u32(5).i32(1).i32(0).i32(2).i32(0).i32(1).data());
  EXPECT_EQ(RecordBytes(flow), expected);

  cEdFlow back;
  // Clean means no damage and no bytes left over, so the reader consumed exactly what the writer
  // produced.
  EXPECT_TRUE(ReadRecordBytes(back, expected).Clean());
  EXPECT_TRUE(back == flow);
  EXPECT_EQ(RecordBytes(back), expected);
}

// The command holds whole flows, one full and one default, so reading and writing must recurse
// through flow, command and flow again and still give back equal bytes.
TEST_F(FlowTest, RoundTripOfAnItemCommandCarryingFlows) {
  cEdCmd item;
  item.m_nFamily = 1;
  item.m_nKind = 1;
  item.m_vParam.assign({1, 3});
  item.m_vFlow.push_back(FullFlow());
  item.m_vFlow.push_back(cEdFlow());
  cEdFlow outer;
  outer.m_vCmd.push_back(item);

  const ByteVec bytes = RecordBytes(outer);
  cEdFlow back;
  EXPECT_TRUE(ReadRecordBytes(back, bytes).Clean());
  EXPECT_TRUE(back == outer);
  EXPECT_EQ(RecordBytes(back), bytes);
}

TEST_F(FlowTest, MembersPerVersion) {
  const struct {
    DWORD version;
    size_t raw, strings;
  } layouts[] = {{100, 8, 0}, {675, 8, 0}, {676, 8, 1}, {761, 8, 1}, {762, 9, 1}, {766, 9, 1}, {767, 10, 1}, {981, 10, 1}};
  for (const auto& l : layouts) {
    cEdFlow flow;
    flow.RegisterFor(l.version);
    EXPECT_EQ(flow.RawMemberCount(), l.raw) << l.version;
    EXPECT_EQ(flow.StringMemberCount(), l.strings) << l.version;
    flow.RegisterFor(kDataVersion);
  }

  cEdFlow stored;
  stored.m_sMemo = "x";
  stored.m_bTimingTarget = 1;
  stored.m_nTargetNo = 2;
  // Key-input tolerance and repeat come back as 9 and 1 in every case, even from 675, so they
  // belong to the eight members of the oldest layout.
  stored.m_nKeyEase = 9;
  stored.m_bKeyRepeat = 1;
  const struct {
    DWORD version;
    const char* memo;
    int timingTarget, targetNo;
  } cases[] = {{675, "", 0, 0}, {676, "x", 0, 0}, {762, "x", 1, 0}, {767, "x", 1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    cEdFlow flow;
    // Members the older layout lacks are not in the bytes, so they keep a new flow's values: an
    // empty memo and 0.
    EXPECT_TRUE(ReadRecordBytes(flow, OldFlowBytes(stored, c.version)).Clean());
    EXPECT_EQ(flow.m_sMemo.std(), c.memo);
    EXPECT_EQ(flow.m_bTimingTarget, c.timingTarget);
    EXPECT_EQ(flow.m_nTargetNo, c.targetNo);
    EXPECT_EQ(flow.m_nKeyEase, 9);
    EXPECT_EQ(flow.m_bKeyRepeat, 1);
  }
}

TEST_F(FlowTest, TriggersOfOlderVersions) {
  const struct {
    DWORD version;
    int trigger, group;
    int triggerAfter, groupAfter;
  } cases[] = {
      {150, 5, 2, 9, 0},     // "ショットに当たった時"; the group is cleared
      {899, 20, 0, 24, 0},   // all four raises of 900
      {100, 0, 4, 0, 4},     // "常時" never moves
      {100, 1, 0, 1, 0},
      {899, 1, 0, 1, 0},
      {162, 0, 3, 0, 3},     // "常時" keeps its group
      {162, 1, 3, 1, 0},
      {163, 1, 3, 1, 3},
      {131, 11, 0, 16, 0},   // 132 moved it first
      {132, 11, 0, 15, 0},
      {761, 18, 0, 25, 0},   // 762 moved it by 3 first
      {762, 18, 0, 20, 0},
      {899, 3, 0, 5, 0},
      {900, 5, 0, 5, 0},
      {980, 5, 0, 5, 0},
      {899, 200, 0, kTriggerNone, 0},  // taken as -56 nothing moves; no such trigger
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " trigger " << c.trigger);
    cEdFlow stored;
    // The trigger and group are stored as single bytes, so 200 is written as that byte.
    stored.m_nTiming = static_cast<std::uint8_t>(c.trigger);
    stored.m_nGroup = static_cast<std::uint8_t>(c.group);
    cEdFlow flow;
    // Steps apply one after another from the stored version upwards, so the result depends on
    // every step: 11 read from 132 ends at 15 but from 131 at 16, and from 900 on nothing moves.
    // Files below 163 lose the group of a non-zero trigger (cases 150 and 162), while 163 keeps
    // it.
    EXPECT_TRUE(ReadRecordBytes(flow, OldFlowBytes(stored, c.version)).Clean());
    EXPECT_EQ(flow.m_nTiming, c.triggerAfter);
    EXPECT_EQ(flow.m_nGroup, c.groupAfter);
  }
}

TEST_F(FlowTest, ClampRefsKeepsOptionsInTheirTables) {
  const struct {
    const char* what;
    void (*set)(cEdFlow&);
    bool (*check)(const cEdFlow&);
  } cases[] = {
      {"ID beyond Z", [](cEdFlow& f) { f.m_nId = 27; }, [](const cEdFlow& f) { return f.m_nId == 0; }},
      {"ID Z", [](cEdFlow& f) { f.m_nId = 26; }, [](const cEdFlow& f) { return f.m_nId == 26; }},
      {"group beyond z", [](cEdFlow& f) { f.m_nGroup = 27; }, [](const cEdFlow& f) { return f.m_nGroup == 0; }},
      // A judgement outside the table keeps its meaning: the list never holds.
      {"judgement 2 stays", [](cEdFlow& f) { f.m_nJudgeType = 2; }, [](const cEdFlow& f) { return f.m_nJudgeType == 2; }},
      {"trigger 27 never fires by itself", [](cEdFlow& f) { f.m_nTiming = 27; },
       [](const cEdFlow& f) { return f.m_nTiming == kTriggerNone; }},
      {"trigger 26", [](cEdFlow& f) { f.m_nTiming = 26; }, [](const cEdFlow& f) { return f.m_nTiming == 26; }},
      {"target 5", [](cEdFlow& f) { f.m_nTargetNo = 4; }, [](const cEdFlow& f) { return f.m_nTargetNo == 0; }},
      {"target 4", [](cEdFlow& f) { f.m_nTargetNo = 3; }, [](const cEdFlow& f) { return f.m_nTargetNo == 3; }},
      {"commands", [](cEdFlow& f) { f.m_vCmd.resize(1), f.m_vCmd[0].m_nKind = 19; },
       [](const cEdFlow& f) { return f.m_vCmd[0].m_vParam.size() == 21; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cEdFlow flow;
    c.set(flow);
    // Each case changes one member of a new flow, so the check sees only that clamp: an ID, group
    // or target outside its table goes back to 0, a trigger outside goes to kTriggerNone, and each
    // command gets its kind's parameter count, 21 for kind 19.
    flow.ClampRefs();
    EXPECT_TRUE(c.check(flow));
  }
}

TEST_F(FlowTest, ClampPaletteRefsReachesTheCommands) {
  cPaletteSizes sizes;
  sizes.m_nItem[0] = 5;
  cEdFlow flow;
  flow.m_vCmd.resize(2);
  flow.m_vCmd[0].m_nKind = 25;
  flow.m_vCmd[0].m_vParam.assign({0, 9});
  flow.m_vCmd[1].m_nKind = 25;
  flow.m_vCmd[1].m_vParam.assign({0, 4});
  // Palette 0 has five items, so index 9 becomes 1 while 4 stays; the second command shows each
  // command in the list is clamped.
  flow.ClampPaletteRefs(sizes);
  EXPECT_EQ(flow.m_vCmd[0].m_vParam[1], 1);
  EXPECT_EQ(flow.m_vCmd[1].m_vParam[1], 4);
}

TEST_F(FlowTest, TheGameHoldsNoMemo) {
  cEdFlow stored;
  stored.m_sMemo = "覚え書き";
  const ByteVec bytes = RecordBytes(stored);
  for (ProgramKind program : {ProgramKind::Editor, ProgramKind::Game}) {
    SetProgramKind(program);
    cEdFlow flow;
    // The game still reads past the memo bytes, since Clean requires none left over; it only ends
    // with an empty memo.
    EXPECT_TRUE(ReadRecordBytes(flow, bytes).Clean());
    EXPECT_EQ(flow.m_sMemo.IsEmpty(), program == ProgramKind::Game);
  }
}

TEST_F(FlowTest, EraseTestPlayOnlyFlows) {
  cVector<cEdFlow> flows(4);
  for (int i = 0; i < 4; ++i) flows[static_cast<size_t>(i)].m_nId = static_cast<std::uint8_t>(i + 1);
  flows[1].m_bTestPlayOnly = 1;
  flows[3].m_bTestPlayOnly = 1;
  // IDs 2 and 4 are flagged, so 1 and 3 stay in their order.
  EraseTestPlayOnlyFlows(flows);
  EXPECT_EQ(Ids(flows), (std::vector<int>{1, 3}));

  const struct {
    ProgramKind program;
    bool testPlay;
    std::uint32_t always;
    bool erase;
  } cases[] = {{ProgramKind::Game, false, 0, true},
               {ProgramKind::Game, true, 0, false},
               {ProgramKind::Game, false, 1, false},
               {ProgramKind::Editor, false, 0, false}};
  for (const auto& c : cases) {
    SetProgramKind(c.program);
    g_bTestPlay = c.testPlay;
    g_System.m_bTestFlowsAlways = c.always;
    // Erasing happens only in the game, outside test play and with m_bTestFlowsAlways at 0; any
    // one of these changed keeps the flows.
    EXPECT_EQ(ShouldEraseTestPlayOnlyFlows(), c.erase);
  }
}

TEST_F(FlowTest, CopiesAreDeep) {
  cEdFlow source = FullFlow();
  cEdFlow copy(source);
  EXPECT_TRUE(copy == source);
  // Equal records with different sub-record objects: the copy owns its movement, so setting its
  // speed to 77 leaves the source at 5.
  EXPECT_NE(copy.m_vCmd[0].m_Move.Get(), source.m_vCmd[0].m_Move.Get());
  copy.m_vCmd[0].m_Move->m_nSpeed = 77;
  EXPECT_EQ(source.m_vCmd[0].m_Move->m_nSpeed, 5);

  cEdFlow assigned;
  assigned = source;
  EXPECT_TRUE(assigned == source);
  EXPECT_NE(assigned.m_vCmd[1].m_CondList.Get(), source.m_vCmd[1].m_CondList.Get());
}

TEST_F(FlowTest, Equality) {
  const cEdFlow base = FullFlow();
  const struct {
    const char* what;
    void (*change)(cEdFlow&);
  } changes[] = {
      {"memo", [](cEdFlow& f) { f.m_sMemo = "別"; }},
      {"trigger", [](cEdFlow& f) { f.m_nTiming = 1; }},
      {"key-input tolerance", [](cEdFlow& f) { f.m_nKeyEase = 0; }},
      {"condition count", [](cEdFlow& f) { f.m_vCond.push_back(cCond()); }},
      {"condition value", [](cEdFlow& f) { f.m_vCond[0].m_nValue = 11; }},
      {"key condition count", [](cEdFlow& f) { f.m_vKeyCond.clear(); }},
      {"key state", [](cEdFlow& f) { f.m_vKeyCond[0].m_vKey[kKeyX] = kKeyStatePressed; }},
      {"command count", [](cEdFlow& f) { f.m_vCmd.pop_back(); }},
      {"command sub-record", [](cEdFlow& f) { f.m_vCmd[1].m_CondList->m_bEnabled = 0; }},
  };
  cEdFlow same(base);
  EXPECT_TRUE(same == base);
  EXPECT_FALSE(same != base);
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    cEdFlow changed(base);
    c.change(changed);
    // Each change touches one member, one list length or a value nested in a command's sub-record,
    // and both operators must see it.
    EXPECT_FALSE(changed == base);
    EXPECT_TRUE(changed != base);
  }
}

TEST_F(FlowTest, DamagedFlowsFailToLoad) {
  cEdFlow whole = FullFlow();
  const ByteVec full = RecordBytes(whole);
  // Cuts of 1, 8, 15 and so on bytes stay below size minus 4, so the version header is always
  // whole and it is the record itself that runs short.
  for (size_t cut = 1; cut < full.size() - 4; cut += 7) {
    cEdFlow flow;
    EXPECT_TRUE(ReadRecordBytes(flow, ByteVec(full.begin(), full.end() - static_cast<std::ptrdiff_t>(cut))).damaged)
        << cut;
  }
  // A list count the file cannot hold.
  ByteVec huge = Concat(BasePartBytes(cEdFlow(), kDataVersion), Bytes().u32(0x7FFFFFFF).data());
  cEdFlow flow;
  EXPECT_TRUE(ReadRecordBytes(flow, huge).damaged);
}
