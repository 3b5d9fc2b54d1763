// Sword types, character bitmaps, pictures, sounds and music: stored layout,
// defaults and the reading of older files.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/dbrecords.h"
#include "tests/data/database_test_util.h"
#include "tests/support/temp_dir.h"

using dbtest::ReadRecordBytes;
using dbtest::RecordBytes;
using testsupport::Bytes;

namespace {

// Each test starts and ends with the record version reset to the current data version, because
// ReadRecordBytes sets the global file version from whatever bytes a test feeds it, and later
// tests must not read under that version.
class DbRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetRecordVersion(kDataVersion, false); }
  void TearDown() override { SetRecordVersion(kDataVersion, false); }
};

// A sword position as a writer of `version` stores it; values 1..10 in
// registration order of the current layout (mirror flags 3 and 4 only from 138).
void AppendSwordPos(Bytes& b, DWORD version) {
  // From 138 ten members are stored. Offset X holds -5 and every other member holds its place in
  // the order, so offset Y is 2, the mirror flags are 3 and 4, and time is 10.
  if (version >= 138) {
    b.u32(10);
    for (int v = 1; v <= 10; ++v) b.i32(v == 1 ? -5 : v);
  } else {
    // Before 138 only eight members are stored because the mirror flags are absent. The values run
    // -5, 2, then 5 to 10, so each one lands in the same field as in the newer layout.
    b.u32(8).i32(-5).i32(2);
    for (int v = 5; v <= 10; ++v) b.i32(v);
  }
  // A position has no string members.
  b.u32(0);
}

Bytes SwordTypeBytes(DWORD version, int flag) {
  Bytes b;
  b.u32(version);
  // The same-as-file flag is stored as one raw member only from 151; older writers store no raw
  // members at all.
  if (version >= 151) {
    b.u32(1).i32(flag);
  } else {
    b.u32(0);
  }
  // Three strings follow: the name, then the left and right bitmaps. Then comes a count of one
  // position.
  b.u32(3).str("剣").str("L.bmp").str("R.bmp").u32(1);
  AppendSwordPos(b, version);
  return b;
}

Bytes CharaExcBmpBytes(DWORD version, int flag) {
  Bytes b;
  // The raw count adds one for the flag from 152 and two for the giant pair from 172. So 151
  // stores 0, 171 stores 1 and 172 stores 3.
  b.u32(version).u32((version >= 152 ? 1 : 0) + (version >= 172 ? 2 : 0));
  if (version >= 152) b.i32(flag);
  if (version >= 172) b.i32(1).i32(5);
  b.u32(2).str("n").str("p.bmp");
  return b;
}

// Pictures and sounds share their layout.
Bytes NamedFileBytes(DWORD version, int flag) {
  Bytes b;
  b.u32(version);
  if (version >= 151) {
    b.u32(1).i32(flag);
  } else {
    b.u32(0);
  }
  b.u32(2).str("n").str("f");
  return b;
}

Bytes BgmBytes(DWORD version, int flag) {
  Bytes b;
  // Volume joins from 814, so 813 stores a raw count of 1 and 814 stores 2, with volume 40.
  b.u32(version).u32((version >= 151 ? 1 : 0) + (version >= 814 ? 1 : 0));
  if (version >= 151) b.i32(flag);
  if (version >= 814) b.i32(40);
  b.u32(2).str("n").str("m.mid");
  return b;
}

}  // namespace

TEST_F(DbRecordsTest, Defaults) {
  cEdSwordType sword;
  EXPECT_EQ(sword.m_bSameAsFile, 0);
  ASSERT_EQ(sword.m_vecPos.size(), 1u);
  // A new sword type holds one position with time 1 and mirrored X. A bare position, checked
  // below, starts at time 0.
  EXPECT_EQ(sword.m_vecPos[0].m_nTime, 1);
  EXPECT_EQ(sword.m_vecPos[0].m_bFlipX, 1);
  EXPECT_EQ(sword.m_vecPos[0].m_bFlipY, 0);

  cEdSwordPos pos;  // a position appended later by the editor
  EXPECT_EQ(pos.m_nTime, 0);
  EXPECT_EQ(pos.m_bFlipX, 1);

  cEdCharaExcBmp bmp;
  EXPECT_EQ(bmp.m_bGiant, 0);
  EXPECT_EQ(bmp.m_nGiantSize, 2);
  cEdBgm bgm;
  EXPECT_EQ(bgm.m_nVolume, 100);
  cEdSound sound;
  EXPECT_EQ(sound.m_bSameAsFile, 0);
  EXPECT_EQ(sound.m_sPath, "");

  // The direction names end with an empty string, which marks where the table stops.
  EXPECT_STREQ(SwordDirectionNames[0], "前");
  EXPECT_STREQ(SwordDirectionNames[3], "下");
  EXPECT_STREQ(SwordDirectionNames[4], "");
}

TEST_F(DbRecordsTest, SwordTypeGoldenBytes) {
  cEdSwordType sword;
  sword.m_bSameAsFile = 1;
  sword.m_sName = "剣";
  sword.m_sBmpLeft = "L.bmp";
  sword.m_sBmpRight = "R.bmp";
  cEdSwordPos& p = sword.m_vecPos[0];
  p.m_nOffsetX = -5;
  p.m_nOffsetY = 2;
  p.m_bFlipX = 3;
  p.m_bFlipY = 4;
  p.m_nDirection = 5;
  p.m_nSrcX = 6;
  p.m_nSrcY = 7;
  p.m_nWidth = 8;
  p.m_nHeight = 9;
  p.m_nTime = 10;
  // Every member is set to the value SwordTypeBytes writes for it. 981 is the version RecordBytes
  // writes as current.
  EXPECT_EQ(RecordBytes(sword), SwordTypeBytes(981, 1).data());
}

TEST_F(DbRecordsTest, BitmapAndMusicGoldenBytes) {
  cEdCharaExcBmp bmp;
  bmp.m_bSameAsFile = 1;
  bmp.m_bGiant = 1;
  bmp.m_nGiantSize = 5;
  bmp.m_sName = "n";
  bmp.m_sPath = "p.bmp";
  EXPECT_EQ(RecordBytes(bmp), CharaExcBmpBytes(981, 1).data());

  cEdBgm bgm;
  bgm.m_bSameAsFile = 1;
  bgm.m_nVolume = 40;
  bgm.m_sName = "n";
  bgm.m_sPath = "m.mid";
  EXPECT_EQ(RecordBytes(bgm), BgmBytes(981, 1).data());

  cEdPicture picture;
  picture.m_bSameAsFile = 1;
  picture.m_sName = "n";
  picture.m_sPath = "f";
  EXPECT_EQ(RecordBytes(picture), NamedFileBytes(981, 1).data());
}

// Every kind is written with the flag set to 1. Reading it back as 0 shows the flag is dropped for
// files before 153, even where it is stored: swords at 151 and 152, and the other kinds at 152.
TEST_F(DbRecordsTest, SameAsFileNameFlagOfFilesBefore153ReadsAsZero) {
  struct Case {
    const char* kind;
    DWORD version;
    int expected;
    std::function<int(const Bytes&)> read;  // the flag after reading
    std::function<Bytes(DWORD, int)> bytes;
  };
  auto sword = [](const Bytes& b) {
    cEdSwordType r;
    EXPECT_TRUE(ReadRecordBytes(r, b));
    return r.m_bSameAsFile;
  };
  auto bmp = [](const Bytes& b) {
    cEdCharaExcBmp r;
    EXPECT_TRUE(ReadRecordBytes(r, b));
    return r.m_bSameAsFile;
  };
  auto picture = [](const Bytes& b) {
    cEdPicture r;
    EXPECT_TRUE(ReadRecordBytes(r, b));
    return r.m_bSameAsFile;
  };
  auto sound = [](const Bytes& b) {
    cEdSound r;
    EXPECT_TRUE(ReadRecordBytes(r, b));
    return r.m_bSameAsFile;
  };
  auto bgm = [](const Bytes& b) {
    cEdBgm r;
    EXPECT_TRUE(ReadRecordBytes(r, b));
    return r.m_bSameAsFile;
  };
  const Case cases[] = {
      {"sword", 151, 0, sword, SwordTypeBytes},     {"sword", 152, 0, sword, SwordTypeBytes},
      {"sword", 153, 1, sword, SwordTypeBytes},     {"bitmap", 152, 0, bmp, CharaExcBmpBytes},
      {"bitmap", 153, 1, bmp, CharaExcBmpBytes},    {"picture", 152, 0, picture, NamedFileBytes},
      {"picture", 153, 1, picture, NamedFileBytes}, {"sound", 152, 0, sound, NamedFileBytes},
      {"sound", 153, 1, sound, NamedFileBytes},     {"bgm", 152, 0, bgm, BgmBytes},
      {"bgm", 153, 1, bgm, BgmBytes},
  };
  // The kind and version go into the failure message so that a failing case among the eleven can
  // be told apart.
  for (const Case& c : cases) EXPECT_EQ(c.read(c.bytes(c.version, 1)), c.expected) << c.kind << " " << c.version;
}

TEST_F(DbRecordsTest, SwordPositionsBefore138KeepMirrorDefaults) {
  cEdSwordType sword;
  ASSERT_TRUE(ReadRecordBytes(sword, SwordTypeBytes(137, 0)));
  EXPECT_EQ(sword.m_sName, "剣");
  EXPECT_EQ(sword.m_sBmpLeft, "L.bmp");
  EXPECT_EQ(sword.m_sBmpRight, "R.bmp");
  ASSERT_EQ(sword.m_vecPos.size(), 1u);
  const cEdSwordPos& p = sword.m_vecPos[0];
  // A 137 file has no mirror flags, so the defaults 1 and 0 stay. Every other member takes the
  // value AppendSwordPos put at its place.
  EXPECT_EQ(p.m_bFlipX, 1);
  EXPECT_EQ(p.m_bFlipY, 0);
  const int got[] = {p.m_nOffsetX, p.m_nOffsetY, p.m_nDirection, p.m_nSrcX,
                     p.m_nSrcY,    p.m_nWidth,   p.m_nHeight,    p.m_nTime};
  const int want[] = {-5, 2, 5, 6, 7, 8, 9, 10};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], want[i]) << i;
}

TEST_F(DbRecordsTest, MembersAddedLaterKeepTheirDefaults) {
  cEdBgm bgm;
  // A file from 813 has no volume member, so the default 100 stays. The path after it still reads,
  // so the strings are found after the shorter raw part.
  ASSERT_TRUE(ReadRecordBytes(bgm, BgmBytes(813, 0)));
  EXPECT_EQ(bgm.m_nVolume, 100);
  EXPECT_EQ(bgm.m_sPath, "m.mid");
  cEdBgm newer;
  ASSERT_TRUE(ReadRecordBytes(newer, BgmBytes(814, 0)));
  EXPECT_EQ(newer.m_nVolume, 40);

  cEdCharaExcBmp bmp;
  // A 171 file stores only the flag, so giant keeps its defaults of 0 and 2.
  ASSERT_TRUE(ReadRecordBytes(bmp, CharaExcBmpBytes(171, 1)));
  EXPECT_EQ(bmp.m_bGiant, 0);
  EXPECT_EQ(bmp.m_nGiantSize, 2);
  EXPECT_EQ(bmp.m_sPath, "p.bmp");
  cEdCharaExcBmp giant;
  ASSERT_TRUE(ReadRecordBytes(giant, CharaExcBmpBytes(172, 1)));
  EXPECT_EQ(giant.m_bGiant, 1);
  EXPECT_EQ(giant.m_nGiantSize, 5);
}

TEST_F(DbRecordsTest, StoredEmptyPositionListStaysEmpty) {
  Bytes b;
  // The bytes hold version 981, one raw flag of 0, three empty strings and a position count of 0.
  b.u32(981).u32(1).u32(0).u32(3).str("").str("").str("").u32(0);
  cEdSwordType sword;
  ASSERT_TRUE(ReadRecordBytes(sword, b));
  // A stored count of 0 gives an empty list, not the single default position a new sword type
  // holds.
  EXPECT_TRUE(sword.m_vecPos.empty());
}
