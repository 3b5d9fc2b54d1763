// Commands: defaults, file layout, reading of counts, copies and equality,
// the clamps against the database and the palettes, and the game's handling
// of test-play-only flows carried by item commands.
#include <gtest/gtest.h>

#include <vector>

#include "data/flow.h"
#include "data/program.h"
#include "tests/data/cmd_test_util.h"
#include "tests/support/temp_dir.h"

using cmdtest::BodyBytes;
using cmdtest::CmdBase;
using cmdtest::CmdFixture;
using flowtest::ByteVec;
using flowtest::Concat;
using flowtest::ReadRecordBytes;
using flowtest::RecordBytes;
using testsupport::Bytes;

namespace {

// The fixture comes from the shared command test utilities. The database and program-kind tests
// below set global state through it.
class CmdTest : public CmdFixture {};

using Params = std::vector<std::int32_t>;

// Copies the parameters into a plain vector so that EXPECT_EQ can compare and print them.
Params ParamsOf(const cEdCmd& cmd) { return Params(cmd.m_vParam.begin(), cmd.m_vParam.end()); }

// Sets only the family, kind and parameters; every other member keeps its default. The casts keep
// 8 bits, so kind 255 and family 7 pass through unchanged.
cEdCmd Command(int family, int kind, Params params = {}) {
  cEdCmd cmd;
  cmd.m_nFamily = static_cast<std::uint8_t>(family);
  cmd.m_nKind = static_cast<std::uint8_t>(kind);
  cmd.m_vParam.assign(params.begin(), params.end());
  return cmd;
}

// The leading 32-bit version word, 981, that starts every record in these tests.
ByteVec Version() { return Bytes().u32(981).data(); }

}  // namespace

// A new command has m_bQuietOffscreen set to 1 and no sub-records. The record counts 8 raw members
// and 1 string member, and the stored count 8 follows the version word.
TEST_F(CmdTest, NewCommand) {
  cEdCmd cmd;
  EXPECT_EQ(cmd.m_nFamily, 0);
  EXPECT_EQ(cmd.m_nKind, 0);
  EXPECT_EQ(cmd.m_bQuietOffscreen, 1);
  EXPECT_TRUE(cmd.m_vParam.empty());
  EXPECT_TRUE(cmd.m_strText.IsEmpty());
  EXPECT_FALSE(cmd.m_Move);
  EXPECT_FALSE(cmd.m_Shot);
  EXPECT_FALSE(cmd.m_CondList);
  EXPECT_TRUE(cmd.m_vFlow.empty());
  EXPECT_EQ(cmd.RawMemberCount(), 8u);
  EXPECT_EQ(cmd.StringMemberCount(), 1u);

  // Base part, three absent sub-records, no flows, no parameters.
  Bytes b;
  b.u32(981).u32(8).u8(0).u8(0).u16(0).u16(0).u8(0).u16(0).u8(1).u16(0).u32(1).u32(1);
  b.u32(0).u32(0).u32(0).u32(0).u32(0);
  EXPECT_EQ(RecordBytes(cmd), b.data());
}

// SetDefault resets the shared members and releases all three sub-records, but leaves the sizes of
// m_vParam and m_vFlow as they were.
TEST_F(CmdTest, SetDefaultReleasesSubRecordsAndKeepsLists) {
  cEdCmd cmd = Command(0, 16, {1, 2, 3, 4, 5});
  cmd.m_CondList.Create();
  cmd.m_Move.Create();
  cmd.m_Shot.Create();
  cmd.m_vFlow.resize(1);
  cmd.m_strText = "x";
  cmd.m_bQuietOffscreen = 0;
  cmd.SetDefault();
  EXPECT_EQ(cmd.m_nKind, 0);
  EXPECT_EQ(cmd.m_bQuietOffscreen, 1);
  EXPECT_TRUE(cmd.m_strText.IsEmpty());
  EXPECT_FALSE(cmd.m_Move || cmd.m_Shot || cmd.m_CondList);
  EXPECT_EQ(cmd.m_vParam.size(), 5u);
  EXPECT_EQ(cmd.m_vFlow.size(), 1u);
}

// A record runs in this order: version, base part, then a presence flag with a body for the
// movement, the shot and the condition list. The flow count and flows come next, and the parameter
// count and parameters come last. Each case must also read back into an equal command.
TEST_F(CmdTest, StoredLayout) {
  {
    SCOPED_TRACE("message: every shared member, the text and 21 parameters");
    cEdCmd cmd = Command(0, 19);
    // The 21 parameters run -5, -2, 1 … 55, so negative values are stored too.
    for (int i = 0; i < 21; ++i) cmd.m_vParam.push_back(i * 3 - 5);
    cmd.m_nTime = 30;
    cmd.m_nTimeClone = -2;
    cmd.m_bParallel = 1;
    cmd.m_nSound = 3;
    cmd.m_bQuietOffscreen = 0;
    cmd.m_nAnime = 2;
    cmd.m_strText = "こんにちは";
    Bytes b;
    b.u32(981);
    // CmdBase takes the family, kind, time, clone time, parallel flag, sound, quiet flag,
    // animation and text, in the order the members were set above.
    ByteVec expected = Concat(b.data(), CmdBase(0, 19, 30, -2, 1, 3, 0, 2, "こんにちは").data());
    Bytes tail;
    tail.u32(0).u32(0).u32(0).u32(0).u32(21);
    for (int i = 0; i < 21; ++i) tail.i32(i * 3 - 5);
    expected = Concat(expected, tail.data());
    EXPECT_EQ(RecordBytes(cmd), expected);

    cEdCmd back;
    EXPECT_TRUE(ReadRecordBytes(back, expected).Clean());
    EXPECT_TRUE(back == cmd);
  }
  {
    SCOPED_TRACE("movement, shot and condition list each after a presence flag");
    cEdCmd cmd = Command(0, 16, {1, 2, 3, 4, 0});
    cmd.m_Move.Create();
    cmd.m_Move->m_nSpeed = 44;
    cmd.m_Shot.Create();
    cmd.m_Shot->m_nPower = 1234;
    cmd.m_CondList.Create();
    cmd.m_CondList->m_bEnabled = 1;
    cmd.m_CondList->m_vCond.resize(1);
    cmd.m_CondList->m_vCond[0].m_nKind = kCondCommonVar;
    // The 1 in CmdBase is the default quiet flag; all other shared members are zero.
    ByteVec expected = Concat(Version(), CmdBase(0, 16, 0, 0, 0, 0, 1, 0, "").data());
    expected = Concat(expected, Bytes().u32(1).data());
    expected = Concat(expected, BodyBytes(*cmd.m_Move));
    expected = Concat(expected, Bytes().u32(1).data());
    expected = Concat(expected, BodyBytes(*cmd.m_Shot));
    expected = Concat(expected, Bytes().u32(1).data());
    expected = Concat(expected, BodyBytes(*cmd.m_CondList));
    // A flow count of 0, then the five parameters of kind 16.
    expected = Concat(expected, Bytes().u32(0).u32(5).i32(1).i32(2).i32(3).i32(4).i32(0).data());
    EXPECT_EQ(RecordBytes(cmd), expected);

    cEdCmd back;
    EXPECT_TRUE(ReadRecordBytes(back, expected).Clean());
    EXPECT_TRUE(back == cmd);
    EXPECT_EQ(back.m_Move->m_nSpeed, 44);
    EXPECT_EQ(back.m_Shot->m_nPower, 1234);
    EXPECT_EQ(back.m_CondList->m_vCond.size(), 1u);
  }
  {
    SCOPED_TRACE("item change flow: the flows before the parameters");
    cEdCmd cmd = Command(1, 1, {2, 5});
    cmd.m_vFlow.resize(2);
    cmd.m_vFlow[1].m_nTiming = 26;
    ByteVec expected = Concat(Version(), CmdBase(1, 1, 0, 0, 0, 0, 1, 0, "").data());
    // Three zero presence flags and a flow count of 2; both flows precede the parameter count.
    expected = Concat(expected, Bytes().u32(0).u32(0).u32(0).u32(2).data());
    expected = Concat(expected, BodyBytes(cmd.m_vFlow[0]));
    expected = Concat(expected, BodyBytes(cmd.m_vFlow[1]));
    expected = Concat(expected, Bytes().u32(2).i32(2).i32(5).data());
    EXPECT_EQ(RecordBytes(cmd), expected);

    cEdCmd back;
    EXPECT_TRUE(ReadRecordBytes(back, expected).Clean());
    EXPECT_TRUE(back == cmd);
  }
}

TEST_F(CmdTest, StoredCounts) {
  // Builds a kind-10 record (5 parameters) with no sub-records and the stated counts, whether or
  // not the bytes that follow match them.
  auto bytes = [](std::uint32_t flowCount, std::uint32_t paramCount, const Params& params) {
    ByteVec b = Concat(Version(), CmdBase(0, 10, 0, 0, 0, 0, 1, 0, "").data());
    Bytes tail;
    tail.u32(0).u32(0).u32(0).u32(flowCount).u32(paramCount);
    for (auto p : params) tail.i32(p);
    return Concat(b, tail.data());
  };
  {
    SCOPED_TRACE("a parameter count of 0 or below keeps the list; the kind then fits it");
    // 0xFFFFFFFF is the 32-bit pattern of -1. With either count the earlier {9, 8} survives, and
    // fitting to kind 10 pads it with zeros to five values.
    for (std::uint32_t count : {0u, 0xFFFFFFFFu}) {
      cEdCmd cmd;
      cmd.m_vParam.assign({9, 8});
      EXPECT_TRUE(ReadRecordBytes(cmd, bytes(0, count, {})).Clean());
      EXPECT_EQ(ParamsOf(cmd), (Params{9, 8, 0, 0, 0}));
    }
  }
  {
    SCOPED_TRACE("counts beyond the file fail the read");
    cEdCmd a;
    // A million parameters with only two present, or 0x40000000 flows with none present, must flag
    // the read as damaged.
    EXPECT_TRUE(ReadRecordBytes(a, bytes(0, 1000000, {1, 2})).damaged);
    cEdCmd b;
    EXPECT_TRUE(ReadRecordBytes(b, bytes(0x40000000u, 0, {})).damaged);
  }
  {
    SCOPED_TRACE("truncated in the parameters");
    ByteVec full = bytes(0, 5, {1, 2, 3, 4, 5});
    // The tail holds five 4-byte parameters, 20 bytes in all, so every cut from 1 to 20 ends
    // inside the parameter list.
    for (size_t cut = 1; cut <= 20; ++cut) {
      cEdCmd cmd;
      EXPECT_TRUE(ReadRecordBytes(cmd, ByteVec(full.begin(), full.end() - cut)).damaged) << cut;
    }
  }
}

TEST_F(CmdTest, CopiesOwnTheirSubRecords) {
  cEdCmd source = Command(0, 2);
  source.m_Move.Create();
  source.m_Move->m_nSpeed = 20;
  source.m_Shot.Create();
  source.m_CondList.Create();
  source.m_vFlow.resize(1);
  // The nested copy has its own movement, shot and condition records, so the deep-copy check below
  // reaches one level down.
  source.m_vFlow[0].m_vCmd.push_back(source);  // a nested command with its own records

  cEdCmd copy(source);
  EXPECT_TRUE(copy == source);
  EXPECT_NE(copy.m_Move.Get(), source.m_Move.Get());
  EXPECT_NE(copy.m_Shot.Get(), source.m_Shot.Get());
  EXPECT_NE(copy.m_CondList.Get(), source.m_CondList.Get());
  EXPECT_NE(copy.m_vFlow[0].m_vCmd[0].m_Move.Get(), source.m_vFlow[0].m_vCmd[0].m_Move.Get());
  // A use count of 1 shows that the copy holds none of the source's movement record.
  EXPECT_EQ(source.m_Move.UseCount(), 1);

  copy.m_Move->m_nSpeed = 99;
  EXPECT_EQ(source.m_Move->m_nSpeed, 20);
  EXPECT_TRUE(copy != source);

  // Assigning a command without sub-records releases the target's.
  cEdCmd plain = Command(0, 1);
  // Assigning a command with no sub-records releases the target's three records and empties its
  // flows.
  copy = plain;
  EXPECT_FALSE(copy.m_Move || copy.m_Shot || copy.m_CondList);
  EXPECT_TRUE(copy.m_vFlow.empty());
  EXPECT_TRUE(copy == plain);

  // Assigning one with sub-records gives fresh ones.
  cEdCmd target = Command(0, 3);
  target.m_Move.Create();
  // The movement that target already had is not reused; it receives its own copy of the source's
  // record.
  target = source;
  EXPECT_NE(target.m_Move.Get(), source.m_Move.Get());
  EXPECT_TRUE(target == source);
}

// Each change is applied to a fresh copy of base. == must turn false and != true for raw members,
// text, parameters, sub-record presence and content, conditions and nested flows alike.
TEST_F(CmdTest, Equality) {
  cEdCmd base = Command(0, 16, {1, 2, 3, 4, 5});
  base.m_Move.Create();
  base.m_CondList.Create();
  base.m_CondList->m_vCond.resize(1);
  base.m_vFlow.resize(1);
  base.m_vFlow[0].m_vCmd.push_back(Command(0, 9, {1}));

  const struct {
    const char* what;
    void (*change)(cEdCmd&);
  } changes[] = {
      {"raw member", [](cEdCmd& c) { c.m_bParallel = 1; }},
      {"text", [](cEdCmd& c) { c.m_strText = "a"; }},
      {"parameter value", [](cEdCmd& c) { c.m_vParam[4] = 6; }},
      {"parameter count", [](cEdCmd& c) { c.m_vParam.push_back(0); }},
      {"movement absent", [](cEdCmd& c) { c.m_Move.Reset(); }},
      {"movement member", [](cEdCmd& c) { c.m_Move->m_nRadius = 3; }},
      {"shot present", [](cEdCmd& c) { c.m_Shot.Create(); }},
      {"condition list switch", [](cEdCmd& c) { c.m_CondList->m_bEnabled = 1; }},
      {"condition in the list", [](cEdCmd& c) { c.m_CondList->m_vCond[0].m_nValue = 7; }},
      {"condition count", [](cEdCmd& c) { c.m_CondList->m_vCond.clear(); }},
      {"flow count", [](cEdCmd& c) { c.m_vFlow.resize(2); }},
      {"flow content", [](cEdCmd& c) { c.m_vFlow[0].m_vCmd[0].m_vParam[0] = 2; }},
  };
  cEdCmd same(base);
  EXPECT_TRUE(same == base);
  EXPECT_FALSE(same != base);
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    cEdCmd changed(base);
    c.change(changed);
    EXPECT_FALSE(changed == base);
    EXPECT_TRUE(changed != base);
  }
}

// ClampRefs fits the parameter list to the table count of its family and kind, padding with zeros
// or cutting the tail. A kind past the table becomes kind 0 with no parameters. Any family other
// than 0 becomes 1 and reads the item table: family 7, kind 3 gets the one parameter of item kind
// 3, so {} grows to {0}.
TEST_F(CmdTest, ClampRefsFitsParametersToTheKind) {
  const struct {
    const char* what;
    int family, kind;
    Params before;
    int familyAfter, kindAfter;
    Params after;
  } cases[] = {
      {"message grows to 21", 0, 19, {4, 5, 6}, 0, 19, {4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"facing cut to 1", 0, 9, {3, 4, 5, 6}, 0, 9, {3}},
      {"code has none", 0, 37, {1}, 0, 37, {}},
      {"item warp has 1", 1, 5, {}, 1, 5, {0}},
      {"item warp cut to 1", 1, 5, {1, 2}, 1, 5, {1}},
      {"item change flow has exactly 2", 1, 1, {1, 2, 3, 4, 5}, 1, 1, {1, 2}},
      {"item code has none", 1, 22, {4}, 1, 22, {}},
      {"character kind outside the table is the empty kind", 0, 40, {1, 2}, 0, 0, {}},
      {"character kind 255", 0, 255, {1}, 0, 0, {}},
      {"item kind outside the table is the empty kind", 1, 25, {1, 2}, 1, 0, {}},
      {"other families read the item table", 7, 3, {}, 1, 3, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cEdCmd cmd = Command(c.family, c.kind, c.before);
    cmd.ClampRefs();
    EXPECT_EQ(cmd.m_nFamily, c.familyAfter);
    EXPECT_EQ(cmd.m_nKind, c.kindAfter);
    EXPECT_EQ(ParamsOf(cmd), c.after);
  }
}

// Out-of-range references here are at least the count or negative. Most become 1, while animation
// sets fall back to 0: a set of 2 out of 2 becomes 0, and animation 3 out of 3 becomes 1. The
// exclusive bitmap is checked only when the first parameter is 4, so graphic kind 3 keeps 99.
TEST_F(CmdTest, ClampRefsAgainstASmallDatabase) {
  // 2 animation sets, 3 animations, 2 exclusive bitmaps, 4 effects, 2
  // character effects, 3 screen effects, 5 pictures, 4 sounds, 2 music.
  g_Database.m_vecAnimeSet.Recreate(2);
  g_Database.m_vecAnime.Recreate(3);
  g_Database.m_vecCharaExcBmp.Recreate(2);
  g_Database.m_vecEffect.Recreate(4);
  g_Database.m_vecCharaEffect.Recreate(2);
  g_Database.m_vecScrEffect.Recreate(3);
  g_Database.m_vecPicture.Recreate(5);
  g_Database.m_vecSound.Recreate(4);
  g_Database.m_vecBgm.Recreate(2);

  const struct {
    const char* what;
    int family, kind;
    Params before, after;
  } cases[] = {
      {"exclusive bitmap out of range", 0, 26, {4, 2, 7}, {4, 1, 7}},
      {"exclusive bitmap negative", 0, 26, {4, -1, 7}, {4, 1, 7}},
      {"exclusive bitmap in range", 0, 26, {4, 1, 7}, {4, 1, 7}},
      {"other graphic kinds keep their number", 0, 26, {3, 99, 0}, {3, 99, 0}},
      {"animation set out of range", 0, 27, {2}, {0}},
      {"animation set in range", 0, 27, {1}, {1}},
      {"animation", 0, 28, {3, 1}, {1, 1}},
      {"animation negative", 0, 28, {-1, 0}, {1, 0}},
      {"animation in range", 0, 28, {2, 0}, {2, 0}},
      {"effect", 0, 29, {4, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"character effect", 0, 30, {2, 1, 1}, {1, 1, 1}},
      {"screen effect", 0, 31, {3, 0, 0}, {1, 0, 0}},
      {"picture equal to the count", 0, 32, Params(16, 5), [] {
         // Only the first of the 16 picture parameters is a reference, so only it falls from 5 to
         // 1.
         Params p(16, 5);
         p[0] = 1;
         return p;
       }()},
      {"picture -1", 0, 32, Params(16, -1), [] {
         Params p(16, -1);
         p[0] = 1;
         return p;
       }()},
      {"sound", 0, 35, {4}, {1}},
      {"music", 0, 36, {2, 1}, {1, 1}},
      {"music in range", 0, 36, {1, 1}, {1, 1}},
      {"screen colour has no references", 0, 33, {255, 255, 255, 100, 1, 999, 1, 99},
       {255, 255, 255, 100, 1, 999, 1, 99}},
      {"item graphic change", 1, 11, {4, 5, 0}, {4, 1, 0}},
      {"item animation set", 1, 12, {9}, {0}},
      {"item animation", 1, 13, {9, 0}, {1, 0}},
      {"item effect", 1, 14, {9, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"item character effect", 1, 15, {9, 0, 0}, {1, 0, 0}},
      {"item screen effect", 1, 16, {9, 0, 0}, {1, 0, 0}},
      {"item picture", 1, 17, Params(16, 9), [] {
         Params p(16, 9);
         p[0] = 1;
         return p;
       }()},
      {"item sound", 1, 20, {9}, {1}},
      {"item music", 1, 21, {9, 0}, {1, 0}},
      {"item background change has no references", 1, 19, {9, 0}, {9, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cEdCmd cmd = Command(c.family, c.kind, c.before);
    cmd.ClampRefs();
    EXPECT_EQ(ParamsOf(cmd), c.after);
  }

  {
    // The shared animation and sound members fall back to 0, not 1. With 3 animations and 4
    // sounds, {3, 4} and {-1, -1} both become {0, 0}.
    SCOPED_TRACE("the shared animation and sound members");
    const struct {
      int anime, sound, animeAfter, soundAfter;
    } refs[] = {{2, 3, 2, 3}, {3, 4, 0, 0}, {-1, -1, 0, 0}, {0, 0, 0, 0}};
    for (const auto& r : refs) {
      cEdCmd cmd = Command(0, 1);
      cmd.m_nAnime = static_cast<std::int16_t>(r.anime);
      cmd.m_nSound = static_cast<std::int16_t>(r.sound);
      cmd.ClampRefs();
      EXPECT_EQ(cmd.m_nAnime, r.animeAfter);
      EXPECT_EQ(cmd.m_nSound, r.soundAfter);
    }
  }
  {
    // Clamping recurses into an item command's flows: the nested sound 7 out of 4 becomes 1.
    SCOPED_TRACE("the flows of an item command are clamped too");
    cEdCmd item = Command(1, 1, {0, 0});
    item.m_vFlow.resize(1);
    item.m_vFlow[0].m_vCmd.push_back(Command(0, 35, {7}));
    item.ClampRefs();
    EXPECT_EQ(ParamsOf(item.m_vFlow[0].m_vCmd[0]), (Params{1}));
  }
}

// For a sword (kind 12), the shot's m_nTrajectory indexes m_vecSwordType from 0. The run time
// becomes the sum of that type's m_nTime values, capped at 9999. Type 1 gives 5 + 7 + 2 = 14 and
// type 2 gives 11010, capped to 9999. Type 3 is out of range, so it becomes 0 with a time of 3.
TEST_F(CmdTest, SwordRunTimeIsItsTypesDuration) {
  auto swordType = [](std::initializer_list<int> times) {
    cEdSwordType type;
    type.m_vecPos.clear();
    for (int t : times) {
      cEdSwordPos pos;
      pos.m_nTime = t;
      type.m_vecPos.push_back(pos);
    }
    return type;
  };
  g_Database.m_vecSwordType.clear();
  g_Database.m_vecSwordType.push_back(swordType({3}));
  g_Database.m_vecSwordType.push_back(swordType({5, 7, 2}));
  g_Database.m_vecSwordType.push_back(swordType({6000, 5000, 10}));

  const struct {
    int type, typeAfter, time;
  } cases[] = {{1, 1, 14}, {2, 2, 9999}, {3, 0, 3}, {0, 0, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    cEdCmd cmd = Command(0, 12);
    cmd.m_nTime = 77;
    cmd.m_Shot.Create();
    cmd.m_Shot->m_nTrajectory = static_cast<std::uint8_t>(c.type);
    cmd.ClampRefs();
    EXPECT_EQ(cmd.m_Shot->m_nTrajectory, c.typeAfter);
    EXPECT_EQ(cmd.m_nTime, c.time);
  }

  // A sword built without its shot record keeps its run time.
  cEdCmd bare = Command(0, 12);
  bare.m_nTime = 77;
  bare.ClampRefs();
  EXPECT_EQ(bare.m_nTime, 77);
  EXPECT_FALSE(bare.m_Shot);
}

// Index 0 and 1 of each size array belong to sources or palettes 0 and 1.
TEST_F(CmdTest, ClampPaletteRefs) {
  cPaletteSizes sizes;
  sizes.m_nBlock[0] = 3;
  sizes.m_nChara[0] = 4;
  sizes.m_nItem[0] = 5;
  sizes.m_nBlock[1] = 2;
  sizes.m_nChara[1] = 2;
  sizes.m_nItem[1] = 2;

  {
    SCOPED_TRACE("items of shots and swords");
    const struct {
      int kind, source, index, sourceAfter, indexAfter;
    } cases[] = {{11, 1, 5, 0, 0}, {11, 1, 4, 1, 4},   {11, 2, 2, 0, 0}, {11, 2, -1, 0, 0},
                 {12, 2, 1, 2, 1}, {12, 1, 5, 0, 0},   {11, 0, 9, 0, 9}, {13, 1, 9, 1, 9}};
    for (const auto& c : cases) {
      cEdCmd cmd = Command(0, c.kind);
      cmd.m_Shot.Create();
      cmd.m_Shot->m_nItemSource = static_cast<std::uint8_t>(c.source);
      cmd.m_Shot->m_nItemIndex = static_cast<std::int16_t>(c.index);
      cmd.ClampPaletteRefs(sizes);
      EXPECT_EQ(cmd.m_Shot->m_nItemSource, c.sourceAfter) << c.kind << " " << c.source << " " << c.index;
      EXPECT_EQ(cmd.m_Shot->m_nItemIndex, c.indexAfter) << c.kind << " " << c.source << " " << c.index;
    }
  }
  {
    SCOPED_TRACE("summons");
    const struct {
      int kind, palette, index, indexAfter;
    } cases[] = {{13, 0, 3, 1}, {13, 0, 2, 2}, {13, 1, 2, 1},  {14, 0, 4, 1},  {14, 0, 3, 3},
                 {14, 1, 1, 1}, {15, 1, 2, 1}, {15, 0, 4, 4},  {15, 0, -3, 1}, {15, 2, 99, 99},
                 {11, 0, 99, 99}};
    for (const auto& c : cases) {
      cEdCmd cmd = Command(0, c.kind);
      cmd.m_Shot.Create();
      cmd.m_Shot->m_nSummonSource = static_cast<std::uint8_t>(c.palette);
      cmd.m_Shot->m_nSummonIndex = static_cast<std::int16_t>(c.index);
      cmd.ClampPaletteRefs(sizes);
      EXPECT_EQ(cmd.m_Shot->m_nSummonIndex, c.indexAfter) << c.kind << " " << c.palette << " " << c.index;
      EXPECT_EQ(cmd.m_Shot->m_nSummonSource, c.palette);
    }
  }
  {
    SCOPED_TRACE("item taking, as a character and as an item command");
    const struct {
      int family, kind;
      Params before, after;
    } cases[] = {{0, 25, {0, 5}, {0, 1}}, {0, 25, {0, 4}, {0, 4}}, {0, 25, {1, -1}, {1, 1}},
                 {0, 25, {1, 1}, {1, 1}}, {0, 25, {2, 99}, {2, 99}}, {1, 10, {1, 2}, {1, 1}},
                 {1, 10, {0, 3}, {0, 3}}, {0, 25, {0}, {0}}};
    for (const auto& c : cases) {
      cEdCmd cmd = Command(c.family, c.kind, c.before);
      cmd.ClampPaletteRefs(sizes);
      EXPECT_EQ(ParamsOf(cmd), c.after);
    }
  }
  {
    SCOPED_TRACE("shot kinds without their record, and nested flows");
    // Palette clamping must not create a missing shot record.
    cEdCmd bare = Command(0, 14);
    bare.ClampPaletteRefs(sizes);
    EXPECT_FALSE(bare.m_Shot);

    cEdCmd item = Command(1, 1, {0, 0});
    item.m_vFlow.resize(1);
    item.m_vFlow[0].m_vCmd.push_back(Command(0, 25, {1, 7}));
    item.ClampPaletteRefs(sizes);
    // The nested index 7 against palette 1's 2 items becomes 1.
    EXPECT_EQ(ParamsOf(item.m_vFlow[0].m_vCmd[0]), (Params{1, 1}));
  }
}

// On reading, an item command's flow marked test-play-only is dropped only in the game, outside a
// test play, and with m_bTestFlowsAlways 0. The remaining flows keep their order.
TEST_F(CmdTest, GameDropsTestPlayOnlyFlowsOfItemCommands) {
  cEdCmd item = Command(1, 1, {0, 0});
  item.m_vFlow.resize(3);
  item.m_vFlow[0].m_nId = 1;
  item.m_vFlow[1].m_nId = 2;
  item.m_vFlow[1].m_bTestPlayOnly = 1;
  item.m_vFlow[2].m_nId = 3;
  const ByteVec bytes = RecordBytes(item);

  const struct {
    const char* what;
    ProgramKind program;
    bool testPlay;
    std::uint32_t always;
    std::vector<int> ids;
  } cases[] = {
      {"game", ProgramKind::Game, false, 0, {1, 3}},
      {"game in a test play", ProgramKind::Game, true, 0, {1, 2, 3}},
      {"game with the system setting", ProgramKind::Game, false, 1, {1, 2, 3}},
      {"editor", ProgramKind::Editor, false, 0, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetProgramKind(c.program);
    g_bTestPlay = c.testPlay;
    g_System.m_bTestFlowsAlways = c.always;
    cEdCmd back;
    EXPECT_TRUE(ReadRecordBytes(back, bytes).Clean());
    std::vector<int> ids;
    for (const cEdFlow& f : back.m_vFlow) ids.push_back(f.m_nId);
    EXPECT_EQ(ids, c.ids);
  }
}

// Commands whose flows hold commands whose flows hold commands, `depth`
// commands deep, laid out byte by byte (writing them would recurse too).
ByteVec NestedCommands(int depth) {
  cEdFlow emptyFlow;
  ByteVec flowHead = BodyBytes(emptyFlow);
  // This relies on the command count being the last 4 bytes of the flow body.
  flowHead.resize(flowHead.size() - 4);  // its command count, given below
  const ByteVec one = Bytes().u32(1).data();
  ByteVec cmdHead = Concat(CmdBase(1, 1, 0, 0, 0, 0, 1, 0, "").data(), Bytes().u32(0).u32(0).u32(0).data());
  // One level is a command head with three absent flags, a flow count of 1, then a flow head with
  // a command count of 1.
  const ByteVec level = Concat(Concat(cmdHead, one), Concat(flowHead, one));
  // The innermost command has no flows and no parameters.
  const ByteVec innermost = Concat(cmdHead, Bytes().u32(0).u32(0).data());
  const ByteVec noParams = Bytes().u32(0).data();

  ByteVec out = Version();
  // Depth 3, for example, yields version, level, level, innermost, then two zero parameter counts
  // that close the outer commands.
  out.reserve(out.size() + static_cast<size_t>(depth) * (level.size() + 4) + innermost.size());
  // The loops start at 1, so depth 1 yields only the version and the innermost command.
  for (int i = 1; i < depth; ++i) out.insert(out.end(), level.begin(), level.end());
  out.insert(out.end(), innermost.begin(), innermost.end());
  for (int i = 1; i < depth; ++i) out.insert(out.end(), noParams.begin(), noParams.end());
  return out;
}

// Reading accepts exactly kMaxNesting levels and flags one more as damaged. A depth of 200000 must
// also end as damaged rather than running out of stack.
TEST_F(CmdTest, NestingBeyondTheBoundIsADamagedFileNotAStackOverflow) {
  const struct {
    int depth;
    bool loads;
  } cases[] = {{1, true}, {2, true}, {cRecordFile::kMaxNesting, true},
               {cRecordFile::kMaxNesting + 1, false}, {200000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    cEdCmd cmd;
    const auto result = ReadRecordBytes(cmd, NestedCommands(c.depth));
    EXPECT_EQ(result.Clean(), c.loads);
    EXPECT_EQ(result.damaged, !c.loads);
    if (c.loads) {
      int found = 1;
      // Walks the first command of each first flow, starting at 1 for the outer command, and
      // counts the levels that were read.
      for (const cEdCmd* p = &cmd; !p->m_vFlow.empty(); p = &p->m_vFlow[0].m_vCmd[0]) ++found;
      EXPECT_EQ(found, c.depth);
    }
  }
}
