// Animation records: stored layout, defaults and the reading of older files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/anime.h"
#include "tests/data/database_test_util.h"
#include "tests/support/temp_dir.h"

using dbtest::ReadRecordBytes;
using dbtest::RecordBytes;
using testsupport::Bytes;

namespace {

// Both hooks restore the current record version, so no test starts or ends with another version in
// effect.
class AnimeTest : public ::testing::Test {
 protected:
  void SetUp() override { SetRecordVersion(kDataVersion, false); }
  void TearDown() override { SetRecordVersion(kDataVersion, false); }
};

// One frame step: three u32 raw members, no strings.
void AppendPattern(Bytes& b, int frame, int time, int run) {
  // The members are frame, time and the run-command flag, in that order.
  b.u32(3).i32(frame).i32(time).i32(run).u32(0);
}

// An animation as a writer of `version` stores it, with one frame step.
void AppendAnime(Bytes& b, DWORD version, const std::string& name, int frame) {
  // From version 55 the record carries three raw members, the u16 sample number, u8 sample kind
  // and u16 start frame; older writers store none. Nested records have no version of their own, so
  // `version` only picks the layout.
  if (version >= 55) {
    b.u32(3).u16(0).u8(1).u16(0);
  } else {
    b.u32(0);
  }
  // One string, the name, then a list of one frame step with time 1.
  b.u32(1).str(name);
  b.u32(1);
  AppendPattern(b, frame, 1, 0);
}

}  // namespace

TEST_F(AnimeTest, DefaultsOfTheThreeRecords) {
  cEdAnimePattern pattern;
  EXPECT_EQ(pattern.m_nFrame, 0);
  EXPECT_EQ(pattern.m_nTime, 1);
  EXPECT_EQ(pattern.m_bRunCommand, 0);

  cEdAnime anime;
  EXPECT_EQ(anime.m_nSampleNo, 0);
  EXPECT_EQ(anime.m_nSampleKind, 1);
  EXPECT_EQ(anime.m_nStartFrame, 0);
  EXPECT_EQ(anime.m_sName, "");
  // A fresh animation already holds one frame step.
  ASSERT_EQ(anime.m_vecPattern.size(), 1u);
  EXPECT_EQ(anime.m_vecPattern[0].m_nTime, 1);

  cEdAnimeSet set;
  EXPECT_EQ(set.m_nInvincibleShift, 4);
  EXPECT_EQ(set.m_nBlockShift, 8);
  EXPECT_EQ(set.m_nFlyShift, 0);
  ASSERT_EQ(set.m_vecAnime.size(), 4u);
  // A fresh set holds four animations with these names, each with one frame step.
  const char* names[] = {"立ち", "立ち移動", "飛行", "飛行移動"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(set.m_vecAnime[i].m_sName, names[i]) << i;
    EXPECT_EQ(set.m_vecAnime[i].m_vecPattern.size(), 1u) << i;
  }
}

TEST_F(AnimeTest, AnimationGoldenBytes) {
  cEdAnime anime;
  anime.m_nSampleNo = 7;
  anime.m_nSampleKind = 2;
  anime.m_nStartFrame = 3;
  anime.m_sName = "歩き";
  anime.m_vecPattern[0].m_nFrame = 5;
  anime.m_vecPattern[0].m_nTime = 2;
  anime.m_vecPattern[0].m_bRunCommand = 1;
  // The appended default step must serialize as frame 0, time 1, no run command.
  anime.m_vecPattern.push_back(cEdAnimePattern());

  Bytes expected;
  // Version 981, three raw members, one string, then the count of two frame steps.
  expected.u32(981).u32(3).u16(7).u8(2).u16(3).u32(1).str("歩き").u32(2);
  AppendPattern(expected, 5, 2, 1);
  AppendPattern(expected, 0, 1, 0);
  EXPECT_EQ(RecordBytes(anime), expected.data());
}

TEST_F(AnimeTest, AnimationSetGoldenBytes) {
  cEdAnimeSet set;
  set.m_nInvincibleShift = 1;
  set.m_nBlockShift = 2;
  set.m_nFlyShift = 3;
  set.m_sName = "S";
  // Shrinking to one leaves only the first default animation, stored with no version prefix of its
  // own.
  set.m_vecAnime.resize(1);

  Bytes expected;
  expected.u32(981).u32(3).u32(1).u32(2).u32(3).u32(1).str("S").u32(1);
  AppendAnime(expected, 981, "立ち", 0);
  EXPECT_EQ(RecordBytes(set), expected.data());
}

TEST_F(AnimeTest, AnimationBefore55KeepsPreviewDefaults) {
  struct Case {
    DWORD version;
    int sampleNo, sampleKind, startFrame;
  };
  // A version-54 record stores no preview members, so the defaults 0, 1, 0 remain; from 55 the
  // stored 9, 3, 4 are read.
  const Case cases[] = {{54, 0, 1, 0}, {55, 9, 3, 4}};
  for (const Case& c : cases) {
    Bytes b;
    b.u32(c.version);
    if (c.version >= 55) {
      b.u32(3).u16(9).u8(3).u16(4);
    } else {
      b.u32(0);
    }
    b.u32(1).str("A").u32(1);
    AppendPattern(b, 4, 2, 1);
    cEdAnime anime;
    ASSERT_TRUE(ReadRecordBytes(anime, b)) << c.version;
    EXPECT_EQ(anime.m_nSampleNo, c.sampleNo) << c.version;
    EXPECT_EQ(anime.m_nSampleKind, c.sampleKind) << c.version;
    EXPECT_EQ(anime.m_nStartFrame, c.startFrame) << c.version;
    EXPECT_EQ(anime.m_sName, "A");
    ASSERT_EQ(anime.m_vecPattern.size(), 1u);
    EXPECT_EQ(anime.m_vecPattern[0].m_nFrame, 4);
    EXPECT_EQ(anime.m_vecPattern[0].m_nTime, 2);
    EXPECT_EQ(anime.m_vecPattern[0].m_bRunCommand, 1);
  }
}

TEST_F(AnimeTest, StoredEmptyFrameListStaysEmpty) {
  Bytes b;
  // A stored count of 0 leaves the list empty, unlike a fresh record's single step.
  b.u32(981).u32(3).u16(0).u8(1).u16(0).u32(1).str("").u32(0);
  cEdAnime anime;
  ASSERT_TRUE(ReadRecordBytes(anime, b));
  EXPECT_TRUE(anime.m_vecPattern.empty());
}

TEST_F(AnimeTest, AnimationSetsOfOlderFilesGetFourAnimations) {
  struct Case {
    DWORD version;
    int stored;               // animations in the file, named "a", "b", ...
    std::vector<std::string> names;  // names after reading
    int flyShift;
  };
  // Up to 127 a set reads as exactly four animations: missing ones are appended, the third and
  // fourth are named "飛行" and "飛行移動" whatever was stored, and a fifth is dropped. From 128 the
  // stored list is kept as it is.
  const Case cases[] = {
      {118, 2, {"a", "b", "飛行", "飛行移動"}, 0},
      {127, 5, {"a", "b", "飛行", "飛行移動"}, 6},
      {128, 1, {"a"}, 6},
      {981, 5, {"a", "b", "c", "d", "e"}, 6},
  };
  for (const Case& c : cases) {
    Bytes b;
    b.u32(c.version);
    // From 119 the set has a third raw member, the fly shift; before that the field is not read
    // and keeps the 0 set below.
    if (c.version >= 119) {
      b.u32(3).u32(5).u32(7).u32(6);
    } else {
      b.u32(2).u32(5).u32(7);
    }
    b.u32(1).str("set").u32(static_cast<uint32_t>(c.stored));
    for (int i = 0; i < c.stored; ++i) AppendAnime(b, c.version, std::string(1, static_cast<char>('a' + i)), 10 + i);

    cEdAnimeSet set;
    set.m_nFlyShift = 0;
    ASSERT_TRUE(ReadRecordBytes(set, b)) << c.version;
    EXPECT_EQ(set.m_nInvincibleShift, 5);
    EXPECT_EQ(set.m_nBlockShift, 7);
    EXPECT_EQ(set.m_nFlyShift, c.flyShift) << c.version;
    ASSERT_EQ(set.m_vecAnime.size(), c.names.size()) << c.version;
    for (size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(set.m_vecAnime[i].m_sName, c.names[i].c_str()) << c.version << " " << i;
      const bool stored = static_cast<int>(i) < c.stored;
      ASSERT_EQ(set.m_vecAnime[i].m_vecPattern.size(), 1u);
      // Stored animations keep their frames; appended ones are defaults.
      EXPECT_EQ(set.m_vecAnime[i].m_vecPattern[0].m_nFrame, stored ? 10 + static_cast<int>(i) : 0)
          << c.version << " " << i;
    }
  }
}

// Both the copy constructor and assignment must copy names and nested frame steps, so later
// changes to `a` reach neither copy.
TEST_F(AnimeTest, CopiesShareNothing) {
  cEdAnimeSet a;
  a.m_sName = "A";
  a.m_vecAnime[1].m_vecPattern[0].m_nFrame = 9;
  cEdAnimeSet b(a);
  cEdAnimeSet c;
  c = a;
  a.m_vecAnime[1].m_vecPattern[0].m_nFrame = 1;
  a.m_sName = "changed";
  for (cEdAnimeSet* copy : {&b, &c}) {
    EXPECT_EQ(copy->m_sName, "A");
    EXPECT_EQ(copy->m_vecAnime[1].m_vecPattern[0].m_nFrame, 9);
  }
}
