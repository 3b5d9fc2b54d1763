// Save data: the slot and challenge files byte for byte, every older
// version's layout and conversion, damaged and hostile files, the stage key,
// bests, stock, stage-start snapshots, ranking genres, the slot list and its
// drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "data/paths.h"
#include "game/ranking.h"
#include "game/savedata.h"
#include "game/shell_state.h"
#include "tests/game/game_test_util.h"

namespace {

using gametest::Append;
using gametest::BodyBytes;
using gametest::GameTest;
using gametest::ReadBytes;
using gametest::RecordBytes;
using testsupport::Bytes;

using IntMember = std::int32_t cSaveData::*;
using StrMember = cString cSaveData::*;

// The registered members of the save data as the file stores them, with the
// first data version storing each (`until`: stored only below it).
struct MemberRow {
  // Member number as the file registers it; two rows share number 4, one read only below version
  // 916 and one from 916, so no version stores both.
  int number;
  // First data version that stores the member; 0 means every version.
  DWORD from;
  // 0 means no upper bound; otherwise the member is stored only in versions below this one.
  DWORD until;
  // Each row sets exactly one of the two pointers: an int row is written in the int block, a
  // string row in the string block.
  IntMember intMember;
  StrMember strMember;
};

// Row order is file order: BasePart writes the stored int rows in this order, then the stored
// string rows in this order. For version 981 that is 45 rows minus 4 strings minus the old clear
// kind, giving 40 ints and 4 strings, the counts the byte test checks.
const std::vector<MemberRow>& Members() {
  static const std::vector<MemberRow> rows = {
      {1, 0, 0, &cSaveData::m_bStockStored, nullptr},
      {2, 0, 0, &cSaveData::m_nMapX, nullptr},
      {3, 0, 0, &cSaveData::m_nMapY, nullptr},
      {4, 916, 0, &cSaveData::m_nClearKind, nullptr},
      {4, 0, 916, &cSaveData::m_nOldClearKind, nullptr},
      {5, 0, 0, &cSaveData::m_nLapCount, nullptr},
      {6, 915, 0, &cSaveData::m_bStoryPlay, nullptr},
      {7, 0, 0, nullptr, &cSaveData::m_strStagePath},
      {8, 724, 0, nullptr, &cSaveData::m_strRecordKey},
      {9, 758, 0, &cSaveData::m_bVariation, nullptr},
      {10, 758, 0, &cSaveData::m_nVariationA, nullptr},
      {11, 758, 0, &cSaveData::m_nVariationB, nullptr},
      {12, 0, 0, &cSaveData::m_nChallengeNo, nullptr},
      {13, 0, 0, &cSaveData::m_nStageNo, nullptr},
      {14, 0, 0, &cSaveData::m_nStartLives, nullptr},
      {15, 0, 0, &cSaveData::m_nLives, nullptr},
      {16, 0, 0, &cSaveData::m_nScore, nullptr},
      {17, 0, 0, &cSaveData::m_nTotalScore, nullptr},
      {18, 0, 0, &cSaveData::m_nBestSum, nullptr},
      {19, 0, 0, &cSaveData::m_nTotalRemainTime, nullptr},
      {20, 0, 0, &cSaveData::m_nTotalClearTime, nullptr},
      {21, 182, 0, &cSaveData::m_nTotalRemainHp, nullptr},
      {22, 182, 0, &cSaveData::m_nTotalRemainSp, nullptr},
      {23, 0, 0, &cSaveData::m_bNumberedStage, nullptr},
      {24, 915, 0, &cSaveData::m_nNextStageNo, nullptr},
      {25, 915, 0, nullptr, &cSaveData::m_strNextStage},
      {26, 0, 0, &cSaveData::m_nBgm, nullptr},
      {27, 166, 0, &cSaveData::m_nBgmOption, nullptr},
      {28, 194, 0, &cSaveData::m_nMapDir, nullptr},
      {29, 190, 0, &cSaveData::m_bStepBack, nullptr},
      {30, 191, 0, &cSaveData::m_nPrevMapX, nullptr},
      {31, 191, 0, &cSaveData::m_nPrevMapY, nullptr},
      {32, 0, 0, &cSaveData::m_nChallengeOpen, nullptr},
      {33, 915, 0, &cSaveData::m_nStartLivesSaved, nullptr},
      {34, 915, 0, &cSaveData::m_nStartTotalSaved, nullptr},
      {35, 0, 0, &cSaveData::m_nAutoSaveSlot, nullptr},
      {36, 169, 0, &cSaveData::m_bAutoSave, nullptr},
      {37, 0, 0, nullptr, &cSaveData::m_strRankingName},
      {38, 0, 0, &cSaveData::m_nRankingState, nullptr},
      {39, 0, 0, &cSaveData::m_nRankingGenre, nullptr},
      {40, 678, 0, &cSaveData::m_bNextStartPos, nullptr},
      {41, 678, 0, &cSaveData::m_nNextStartX, nullptr},
      {42, 678, 0, &cSaveData::m_nNextStartY, nullptr},
      {43, 679, 0, &cSaveData::m_nNextStartDir, nullptr},
      {44, 944, 0, &cSaveData::m_bReplayClearMark, nullptr},
  };
  return rows;
}

// Worked example: at version 915 the row {4, 0, 916} is stored (915 >= 0 and 915 < 916) and {4,
// 916, 0} is not, so the fourth int lands in the old clear kind; from 916 it is the reverse.
bool Stored(const MemberRow& r, DWORD version) {
  return version >= r.from && (r.until == 0 || version < r.until);
}

// The value a test file gives member n: n, except those that reading would
// bring back into range (challenge opened <= 3, ranking genre 0..4).
std::int32_t TestValue(int number) {
  // Without this, member 32 would read back as 3 after validation and the round-trip comparisons
  // against TestValue would fail.
  if (number == 32) return 2;
  if (number == 39) return 3;
  return number;
}
// Gives each string member distinct text such as "text7", so a string read into the wrong member
// is caught.
std::string TestText(int number) { return "text" + std::to_string(number); }

// The record-base part of a save written by `version`.
Bytes BasePart(DWORD version) {
  // Layout: a u32 count of ints, the ints, a u32 count of strings, then the strings, each block
  // following the row order of Members().
  Bytes b;
  int ints = 0;
  for (const MemberRow& r : Members()) ints += r.intMember && Stored(r, version);
  b.u32(static_cast<uint32_t>(ints));
  for (const MemberRow& r : Members())
    if (r.intMember && Stored(r, version)) b.i32(TestValue(r.number));
  int strings = 0;
  for (const MemberRow& r : Members()) strings += r.strMember && Stored(r, version);
  b.u32(static_cast<uint32_t>(strings));
  for (const MemberRow& r : Members())
    if (r.strMember && Stored(r, version)) b.str(TestText(r.number));
  return b;
}

// A count-prefixed list of 32-bit values, the form every list in the file takes.
Bytes IntList(const std::vector<int32_t>& values) {
  Bytes b;
  b.u32(static_cast<uint32_t>(values.size()));
  for (int32_t v : values) b.i32(v);
  return b;
}

// A fixed save time keeps the expected bytes stable; the eight fields follow SYSTEMTIME order,
// year through milliseconds.
constexpr SYSTEMTIME kTime{2019, 3, 2, 5, 14, 7, 9, 123};

// Writes the eight 16-bit fields in declaration order; the round-trip test compares the whole
// struct with memcmp against this value.
Bytes TimeBytes() {
  Bytes b;
  b.u16(kTime.wYear).u16(kTime.wMonth).u16(kTime.wDayOfWeek).u16(kTime.wDay);
  b.u16(kTime.wHour).u16(kTime.wMinute).u16(kTime.wSecond).u16(kTime.wMilliseconds);
  return b;
}

// A whole save file of an older version: the base part, the time, the
// lists the version stores (no stock records, one best of the old form).
std::vector<uint8_t> OldSaveFile(DWORD version, const std::vector<int32_t>& variables,
                                 const std::vector<int32_t>& events) {
  // The version word comes first; the reader picks the layout from it.
  std::vector<uint8_t> out = Bytes().u32(version);
  Append(out, BasePart(version));
  Append(out, TimeBytes());
  // The stocked-flag list exists only from 501; below that it is absent and reading turns all 25
  // flags on.
  if (version >= 501) Append(out, IntList(std::vector<int32_t>(25, 0)));
  // No stock records.
  Append(out, Bytes().u32(0));  // stock
  Bytes best;
  // From 759 a best record has four ints (variation flag, a, b, best) and two strings (stage path,
  // record key); older ones have only the best and one string. Both must read back as key
  // "data\\stg4\\a." with best 321.
  if (version >= 759)
    best.u32(1).u32(4).i32(0).i32(0).i32(0).i32(321).u32(2).str("data\\stg4\\a.").str("data\\stg4\\a.");
  else
    best.u32(1).u32(1).i32(321).u32(1).str("data\\stg4\\a.");
  Append(out, best);
  // An empty challenge list; validation after reading still yields three entries, as the
  // older-version test checks.
  Append(out, Bytes().u32(0));  // challenge
  // Cleared events come before variables in the file.
  Append(out, IntList(events));
  Append(out, IntList(variables));
  // From 915 the stage-start snapshot of variables follows, 1001 sixes here, which the reader
  // keeps as they are.
  if (version >= 915) Append(out, IntList(std::vector<int32_t>(1001, 6)));
  return out;
}

class SaveDataTest : public GameTest {
 protected:
  // A save with a distinct value in every member and something in every list.
  cSaveData Filled() {
    // Reset(3) gives three challenge pairs, which the expected file writes as a count of 3.
    cSaveData s;
    s.Reset(3);
    // Adds one best (variation on, a 7, b 2, best 500), giving a best record with four ints and
    // two strings.
    s.RecordStageBest("data\\stg4\\a.", "data\\stg4\\a_c007_2.", 1, 7, 2, 500);
    for (const MemberRow& r : Members()) {
      // Skips rows the current version does not write, such as the old clear kind, so nothing is
      // set that would not round-trip.
      if (!Stored(r, kDataVersion)) continue;
      if (r.intMember) s.*(r.intMember) = TestValue(r.number);
      if (r.strMember) s.*(r.strMember) = TestText(r.number).c_str();
    }
    s.m_SaveTime = kTime;
    // Marks one stocked group so the 25-flag list is not all zero.
    s.m_vStocked[11] = 1;
    s.m_vStock[0].m_nHp = 7;
    s.m_vStock[0].m_nSp = 8;
    s.m_vStock[0].m_nTime = 9;
    s.m_vStock[0].m_nLives = 10;
    s.m_vStock[0].m_nBgm = 11;
    // Only pair 1 differs from the zeros Reset leaves, so the challenge bytes show a single (1,
    // 900) among (0, 0) pairs.
    s.m_vChallenge[1] = cSettingPair(1, 900);
    s.m_vEventCleared[5] = 1;
    s.m_vVariables[1000] = -7;
    return s;
  }
};

// ---- the current form ----------------------------------------------------------------------

TEST_F(SaveDataTest, SlotFileIsWrittenByteForByte) {
  cSaveData s = Filled();
  const std::vector<uint8_t> written = RecordBytes(s);

  // The expected file is assembled by hand in file order for version 981 and compared byte for
  // byte with the writer.
  std::vector<uint8_t> expected = Bytes().u32(981);
  Append(expected, BasePart(981));
  Append(expected, TimeBytes());
  std::vector<int32_t> stocked(25, 0);
  stocked[11] = 1;
  Append(expected, IntList(stocked));
  // One stock record: five ints (hp 7, sp 8, time 9, lives 10, bgm 11), zero strings, then the
  // hero's body bytes.
  Append(expected, Bytes().u32(1).u32(5).i32(7).i32(8).i32(9).i32(10).i32(11).u32(0));
  Append(expected, BodyBytes(s.m_vStock[0].m_Chara));
  // The best written by Filled: variation 1, a 7, b 2, best 500, then stage path and record key.
  Append(expected, Bytes().u32(1).u32(4).i32(1).i32(7).i32(2).i32(500).u32(2).str("data\\stg4\\a.").str(
                       "data\\stg4\\a_c007_2."));
  // Three challenge pairs, each a record of two ints and zero strings: (0, 0), (1, 900), (0, 0).
  Append(expected, Bytes().u32(3).u32(2).i32(0).i32(0).u32(0).u32(2).i32(1).i32(900).u32(0).u32(2).i32(0).i32(0).u32(0));
  std::vector<int32_t> events(1000, 0);
  // Reset sets cleared event 0; Filled adds event 5.
  events[0] = 1;
  events[5] = 1;
  Append(expected, IntList(events));
  std::vector<int32_t> variables(1001, 0);
  variables[1000] = -7;
  Append(expected, IntList(variables));
  // An empty start-variable list, since neither Reset nor Filled takes a snapshot.
  Append(expected, Bytes().u32(0));
  EXPECT_EQ(written, expected);
  EXPECT_EQ(s.RawMemberCount(), 40u);
  EXPECT_EQ(s.StringMemberCount(), 4u);
}

TEST_F(SaveDataTest, RoundTripKeepsEveryMemberAndList) {
  cSaveData s = Filled();
  s.m_vStock[0].m_Chara.m_nGraphicNo = 12;
  // Gives the snapshot content, so the round trip also covers a non-empty start-variable list.
  s.m_vStartVariables = s.m_vVariables;
  cSaveData back;
  ASSERT_TRUE(ReadBytes(back, RecordBytes(s)));
  for (const MemberRow& r : Members()) {
    if (!Stored(r, kDataVersion)) continue;
    if (r.intMember) { EXPECT_EQ(back.*(r.intMember), TestValue(r.number)) << r.number; }
    if (r.strMember) { EXPECT_STREQ((back.*(r.strMember)).c_str(), TestText(r.number).c_str()) << r.number; }
  }
  // The save time is compared as raw bytes, so every field, the day of week included, must
  // survive.
  EXPECT_EQ(std::memcmp(&back.m_SaveTime, &kTime, sizeof(kTime)), 0);
  EXPECT_EQ(back.m_vStocked, s.m_vStocked);
  ASSERT_EQ(back.m_vStock.size(), 1u);
  EXPECT_EQ(back.m_vStock[0].m_nBgm, 11);
  EXPECT_EQ(back.m_vStock[0].m_Chara.m_nGraphicNo, 12);
  ASSERT_EQ(back.m_vStageBests.size(), 1u);
  EXPECT_EQ(back.GetStageBest("data\\stg4\\a_c007_2."), 500);
  ASSERT_EQ(back.m_vChallenge.size(), 3u);
  EXPECT_EQ(back.m_vChallenge[1].m_nFirst, 1);
  EXPECT_EQ(back.m_vChallenge[1].m_nSecond, 900);
  EXPECT_EQ(back.m_vEventCleared, s.m_vEventCleared);
  EXPECT_EQ(back.m_vVariables, s.m_vVariables);
  EXPECT_EQ(back.m_vStartVariables, s.m_vVariables);
}

TEST_F(SaveDataTest, ResetGivesTheNewGameDefaults) {
  cSaveData s;
  s.m_nLives = 5;
  // Reset overwrites what the record held before, so the 5 lives set above becomes 0.
  s.Reset(4);
  EXPECT_EQ(s.m_nLives, 0);
  EXPECT_EQ(s.m_nChallengeOpen, 1);
  EXPECT_EQ(s.m_nAutoSaveSlot, -1);
  EXPECT_STREQ(s.m_strRankingName.c_str(), "aaa");
  EXPECT_EQ(s.m_vStocked, cVector<int32_t>(25, 0));
  EXPECT_EQ(s.m_vStock.size(), 1u);
  ASSERT_EQ(s.m_vEventCleared.size(), 1000u);
  EXPECT_EQ(s.m_vEventCleared[0], 1);
  EXPECT_EQ(s.m_vVariables.size(), 1001u);
  EXPECT_TRUE(s.m_vStartVariables.empty());
  ASSERT_EQ(s.m_vChallenge.size(), 4u);
  // A new game has cleared no challenge world.
  for (const auto& pair : s.m_vChallenge) {
    EXPECT_EQ(pair.m_nFirst, 0);
    EXPECT_EQ(pair.m_nSecond, 0);
  }
}

// ---- older versions ------------------------------------------------------------------------

TEST_F(SaveDataTest, EveryOlderLayoutReadsItsMembersAndIsConverted) {
  // Each version where a layout changes, and the one just below it, e.g. 165 and 166 around the
  // BGM option, 753 and 754 around the variable count.
  const DWORD versions[] = {150, 165, 166, 168, 169, 181, 182, 189, 190, 191, 193, 194, 500, 501, 677, 678,
                            679, 723, 724, 753, 754, 757, 758, 759, 803, 804, 914, 915, 916, 943, 944, 980};
  for (DWORD v : versions) {
    SCOPED_TRACE(v);
    // Below 754 the variable list holds 1000 entries, from 754 it holds 1001; every value is 3.
    std::vector<int32_t> vars(v < 754 ? 1000 : 1001, 3);
    std::vector<int32_t> events(1000, 0);
    cSaveData s;
    ASSERT_TRUE(ReadBytes(s, OldSaveFile(v, vars, events)));
    for (const MemberRow& r : Members()) {
      if (!r.intMember || !Stored(r, v)) continue;
      EXPECT_EQ(s.*(r.intMember), TestValue(r.number)) << r.number;
    }
    for (const MemberRow& r : Members()) {
      if (!r.strMember) continue;
      // A string member the version did not store reads back empty, not left unset.
      EXPECT_STREQ((s.*(r.strMember)).c_str(), Stored(r, v) ? TestText(r.number).c_str() : "") << r.number;
    }
    // Members the version did not store, with their conversions.
    if (v < 916) { EXPECT_EQ(s.m_nClearKind, 0); }
    if (v < 166) { EXPECT_EQ(s.m_nBgmOption, 1); }
    if (v < 169) { EXPECT_EQ(s.m_bAutoSave, 0); }
    if (v < 182) { EXPECT_EQ(s.m_nTotalRemainHp + s.m_nTotalRemainSp, 0); }
    if (v < 190) { EXPECT_EQ(s.m_bStepBack, 0); }
    if (v < 191) { EXPECT_EQ(s.m_nPrevMapX + s.m_nPrevMapY, 0); }
    if (v < 194) { EXPECT_EQ(s.m_nMapDir, 0); }
    // Below 501 no stocked list is stored and all 25 flags come back on; from 501 the stored zeros
    // are kept.
    EXPECT_EQ(s.m_vStocked, cVector<int32_t>(25, v < 501 ? 1 : 0));
    // Variables are numbered 1 to 1000: a list cut to 1000 is padded.
    ASSERT_EQ(s.m_vVariables.size(), 1001u);
    EXPECT_EQ(s.m_vVariables[999], 3);
    // The 1000-entry list is padded with 0 at index 1000; longer files keep their own 3.
    EXPECT_EQ(s.m_vVariables[1000], v < 754 ? 0 : 3);
    // Below 754 the snapshot is made as 1001 zeros, from 915 it is read from the file, and in
    // between it stays empty.
    if (v < 754) EXPECT_EQ(s.m_vStartVariables, cVector<int32_t>(1001, 0));
    else if (v >= 915) EXPECT_EQ(s.m_vStartVariables, cVector<int32_t>(1001, 6));
    else EXPECT_TRUE(s.m_vStartVariables.empty());
    // Below 804 event 0 is forced on even though the file stored 0.
    EXPECT_EQ(s.m_vEventCleared[0], v < 804 ? 1 : 0);
    ASSERT_EQ(s.m_vStageBests.size(), 1u);
    EXPECT_STREQ(s.m_vStageBests[0].m_strRecordKey.c_str(), "data\\stg4\\a.");
    EXPECT_EQ(s.m_vStageBests[0].m_nBest, 321);
    // Validation after reading.
    EXPECT_EQ(s.m_vChallenge.size(), 3u);
    EXPECT_LE(s.m_nChallengeOpen, 3);
  }
}

TEST_F(SaveDataTest, Version915TakesTheFourthMemberAsTheOldClearKind) {
  cSaveData s;
  ASSERT_TRUE(ReadBytes(s, OldSaveFile(915, std::vector<int32_t>(1001, 0), std::vector<int32_t>(1000, 0))));
  // The fourth stored int, TestValue(4) = 4, goes to the old member while the new clear kind keeps
  // 0.
  EXPECT_EQ(s.m_nOldClearKind, 4);
  EXPECT_EQ(s.m_nClearKind, 0);
}

TEST_F(SaveDataTest, ShortListsArePaddedAndAnEmptyListKeepsTheDefaults) {
  // A file with 10 variables, 3 cleared flags and no stocked flags.
  std::vector<uint8_t> file = Bytes().u32(981);
  Append(file, BasePart(981));
  Append(file, TimeBytes());
  // An empty stocked-flag list.
  Append(file, IntList({}));
  // No stock records, no bests, no challenges.
  Append(file, Bytes().u32(0).u32(0).u32(0));
  Append(file, IntList({0, 1, 1}));
  Append(file, IntList(std::vector<int32_t>(10, 9)));
  Append(file, IntList({}));
  cSaveData s;
  ASSERT_TRUE(ReadBytes(s, file));
  // An empty stocked list pads to 25 zeros, unlike the all-on flags of files from before 501.
  EXPECT_EQ(s.m_vStocked, cVector<int32_t>(25, 0));
  ASSERT_EQ(s.m_vEventCleared.size(), 1000u);
  EXPECT_EQ(s.m_vEventCleared[2], 1);
  ASSERT_EQ(s.m_vVariables.size(), 1001u);
  EXPECT_EQ(s.m_vVariables[9], 9);
  EXPECT_EQ(s.m_vVariables[1000], 0);
  EXPECT_TRUE(s.m_vStock.empty());
  // The stock grows to the hero it is stored for.
  g_System.m_vStock.assign(25, 1);
  // Storing for hero 0 grows the empty stock list to one record instead of failing or raising the
  // error stop.
  s.StoreStock(0, cEdChara(), 1, 2, 3, 4, 5);
  ASSERT_EQ(s.m_vStock.size(), 1u);
  EXPECT_EQ(s.m_vStock[0].m_nBgm, 5);
  EXPECT_FALSE(g_bErrorStop);
}

// ---- damaged and hostile files -----------------------------------------------------------------

TEST_F(SaveDataTest, EveryCutOfASlotFileFailsWithoutHarm) {
  cSaveData s = Filled();
  const std::vector<uint8_t> whole = RecordBytes(s);
  // Every prefix is tried for the first 400 bytes, then every 97th; n stays below the full size,
  // so each input is strictly short.
  for (size_t n = 0; n < whole.size(); n += (n < 400 ? 1 : 97)) {
    cSaveData back;
    EXPECT_FALSE(ReadBytes(back, std::vector<uint8_t>(whole.begin(), whole.begin() + n))) << n;
  }
  // A short read only returns false; it never raises the global error stop.
  EXPECT_FALSE(g_bErrorStop);
}

TEST_F(SaveDataTest, HugeCountsAndTooManyMembersFail) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // A valid version-981 head (base part and time) to which each case adds a damaged tail.
  auto withBase = [](std::vector<uint8_t> tail) {
    std::vector<uint8_t> out = Bytes().u32(981);
    Append(out, BasePart(981));
    Append(out, TimeBytes());
    Append(out, tail);
    return out;
  };
  std::vector<Case> cases;
  // Claims 41 ints where the current version stores 40.
  cases.push_back({"41 members", Bytes().u32(981).u32(41)});
  cases.push_back({"huge stocked count", withBase(Bytes().u32(0x7FFFFFFF))});
  // Zero stocked flags, then a stock count of 0xFFFFFFFF.
  cases.push_back({"huge stock count", withBase(Bytes().u32(0).u32(0xFFFFFFFF))});
  cases.push_back({"huge best count", withBase(Bytes().u32(0).u32(0).u32(100000000))});
  // Stocked, stock, bests, challenges and events all empty, then a huge variable count.
  cases.push_back({"huge variable count", withBase(Bytes().u32(0).u32(0).u32(0).u32(0).u32(0).u32(0x10000000))});
  // No ints, one string whose stated length runs far past the end of the data.
  cases.push_back({"string longer than the file", Bytes().u32(981).u32(0).u32(1).u32(0x7FFFFFF0)});
  for (const Case& c : cases) {
    cSaveData back;
    EXPECT_FALSE(ReadBytes(back, c.bytes)) << c.what;
  }
  EXPECT_FALSE(g_bErrorStop);
}

TEST_F(SaveDataTest, IndexesOutsideTheirTablesAreBroughtBack) {
  struct Case {
    int genre, slot;
    int expectGenre, expectSlot;
  } cases[] = {{4, 98, 4, 98}, {5, 99, 0, -1}, {-1, -2, 0, -1}, {0, -1, 0, -1}, {2147483647, 5, 0, 5}};
  for (const Case& c : cases) {
    cSaveData s;
    s.m_nRankingGenre = c.genre;
    s.m_nAutoSaveSlot = c.slot;
    cSaveData back;
    ASSERT_TRUE(ReadBytes(back, RecordBytes(s)));
    EXPECT_EQ(back.m_nRankingGenre, c.expectGenre) << c.genre;
    EXPECT_EQ(back.m_nAutoSaveSlot, c.expectSlot) << c.slot;
  }
}

// A slot is taken only when its file is read whole; otherwise the load says
// so and the live record keeps what it held.
TEST_F(SaveDataTest, LoadStoryTakesOnlyAWholeFile) {
  cString path;
  // Slot 0 maps to Story01.dat, the host file written below.
  MakeStoryFileName(path, 0);
  cSaveData other;
  other.m_nScore = 777;
  const std::vector<uint8_t> whole = RecordBytes(other);
  std::vector<uint8_t> cut = whole;
  // Dropping the last 10 bytes leaves a file that fails to read.
  cut.resize(cut.size() - 10);
  std::vector<uint8_t> newer = whole;
  // Version 981 is 0x03D5 and 998 is 0x03E6, so changing only the low byte makes the file newer
  // than the reader.
  newer[0] = 0xE6;  // 998
  struct Case {
    const char* what;
    const std::vector<uint8_t>* bytes;  // null: no file
    int loaded, score;
  };
  // TestValue(16) is the score Filled gave the live record, expected unchanged when nothing is
  // taken.
  const Case cases[] = {
      {"missing", nullptr, 0, TestValue(16)},
      {"cut short", &cut, 0, TestValue(16)},
      {"newer", &newer, 0, TestValue(16)},
      {"whole", &whole, 1, 777},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with no file, so the "missing" case really has none and the others see only
    // their own bytes.
    DeleteFileA(path.c_str());
    if (c.bytes) testsupport::WriteHostFile("user_data/story/Story01.dat", *c.bytes);
    cSaveData live = Filled();
    live.m_nLives = 3;
    EXPECT_EQ(live.LoadStory(0), c.loaded);
    EXPECT_EQ(live.m_nScore, c.score);
    if (!c.loaded) { EXPECT_EQ(live.m_nLives, 3); }  // nothing of it taken, not even the lives rule
  }
}

TEST_F(SaveDataTest, LivesRuleAfterLoading) {
  // Lives 5 for each of four modes and unlimited lives off everywhere.
  g_System.m_vLives.assign(4, 5);
  g_System.m_vUnlimitedLives.assign(4, 0);
  cSaveData saved;
  saved.m_nLives = kUnlimitedLives;
  saved.m_nStartLives = kUnlimitedLives;
  // The same record, with unlimited lives stored, is saved both as the challenge record and as
  // story slot 2.
  ASSERT_TRUE(saved.Save(ProjectPaths[kPathChallengeRecord].c_str()));
  cString slot;
  MakeStoryFileName(slot, 2);
  ASSERT_TRUE(saved.Save(slot.c_str()));

  cSaveData s;
  ASSERT_EQ(s.LoadChallenge(), 1);
  // With unlimited lives off, loading replaces the stored lives with the system's 5 but leaves the
  // start lives as stored.
  EXPECT_EQ(s.m_nLives, 5);
  EXPECT_EQ(s.m_nStartLives, kUnlimitedLives);
  // With entry 0 on, loading slot 2 gives unlimited lives whatever the record held before.
  g_System.m_vUnlimitedLives[0] = 1;
  s.m_nLives = 2;
  s.LoadStory(2);
  EXPECT_EQ(s.m_nLives, kUnlimitedLives);
  EXPECT_EQ(s.m_nStartLives, kUnlimitedLives);

  DeleteFileA(ProjectPaths[kPathChallengeRecord].c_str());
  s.m_nScore = 44;
  // With no challenge file the load returns 0 and the score set before it survives.
  EXPECT_EQ(s.LoadChallenge(), 0);
  EXPECT_EQ(s.m_nScore, 44);
}

// ---- slots ---------------------------------------------------------------------------------------

TEST_F(SaveDataTest, SlotNamesAndTheSlotList) {
  // Slot n is named Story with n + 1 in two digits at least, so slot 99 becomes Story100.dat.
  const std::pair<int, const char*> names[] = {{0, "user_data\\story\\Story01.dat"},
                                               {9, "user_data\\story\\Story10.dat"},
                                               {98, "user_data\\story\\Story99.dat"},
                                               {99, "user_data\\story\\Story100.dat"}};
  for (const auto& [slot, name] : names) {
    char buffer[MAX_PATH];
    MakeStoryFileName(buffer, slot);
    EXPECT_STREQ(buffer, name);
  }

  cVector<SaveSlotSummary> slots(4);
  cSaveData s = Filled();
  // Slot 1 writes Story02.dat and stamps the save time the summary must match.
  ASSERT_TRUE(s.SaveStory(1));
  cSaveData newer;
  std::vector<uint8_t> bytes = RecordBytes(newer);
  // A newer version into slot 2 (Story03.dat), then a 30-byte cut file into slot 3 (Story04.dat).
  bytes[0] = 0xE6;
  testsupport::WriteHostFile("user_data/story/Story03.dat", bytes);
  bytes = RecordBytes(newer);
  bytes.resize(30);
  testsupport::WriteHostFile("user_data/story/Story04.dat", bytes);
  ListStorySlots(slots);
  EXPECT_EQ(slots[0].m_bUsed, 0);
  EXPECT_EQ(slots[1].m_bUsed, 1);
  EXPECT_NE(slots[1].m_Time.wYear, 0);
  EXPECT_EQ(std::memcmp(&slots[1].m_Time, &s.m_SaveTime, sizeof(SYSTEMTIME)), 0);
  EXPECT_EQ(slots[1].m_bDamaged, 0);
  // Newer and cut short: kept (a new game does not take them) but shown as
  // unreadable, without a date, and they cannot be continued.
  for (int n : {2, 3}) {
    EXPECT_EQ(slots[n].m_bUsed, 1) << n;
    EXPECT_EQ(slots[n].m_bDamaged, 1) << n;
    EXPECT_EQ(slots[n].m_Time.wYear, 0) << n;
  }
  // SaveStory refreshes the global summary of its slot.
  EXPECT_EQ(g_vecSaveInfo.size(), 99u);
  EXPECT_EQ(g_vecSaveInfo[1].m_bUsed, 1);
}

TEST_F(SaveDataTest, AFailedSaveIsReportedAndLeavesTheOldSlot) {
  cSaveData s = Filled();
  ASSERT_TRUE(s.SaveStory(4));
  const std::vector<uint8_t> before = testsupport::ReadHostFile("user_data/story/Story05.dat");
  // With the error stop raised, SaveStory returns 0 and the existing slot file stays byte for byte
  // as before.
  g_bErrorStop = true;
  s.m_nScore = 1;
  EXPECT_EQ(s.SaveStory(4), 0);
  // Cleared again so the fixture does not see it raised.
  g_bErrorStop = false;
  EXPECT_EQ(testsupport::ReadHostFile("user_data/story/Story05.dat"), before);
}

// ---- stage keys and bests ---------------------------------------------------------------------------

TEST_F(SaveDataTest, SetStageReducesThePathAndMakesTheKey) {
  struct Case {
    const char* path;
    int variation, a, b;
    const char* reduced;
    const char* key;
    int numbered;
  } cases[] = {
      {"data\\stg4\\Stage.stg4_981", 0, 0, 0, "data\\stg4\\Stage.", "data\\stg4\\Stage.", 0},
      {"data\\stg4\\c01-1.stg4_981", 0, 0, 0, "data\\stg4\\c01.", "data\\stg4\\c01.", 1},
      {"data\\stg4\\Stage1.stg4_981", 1, 7, 2, "data\\stg4\\Stage1.", "data\\stg4\\Stage1_c007_2.", 0},
      {"data\\stg4\\w-1-1.stg4_981", 1, 1234, -3, "data\\stg4\\w-1.", "data\\stg4\\w-1_c1234_-3.", 1},
      {"noext", 0, 0, 0, "noext", "noext", 0},
  };
  for (const Case& c : cases) {
    cSaveData s;
    s.SetStage(c.path, c.variation, c.a, c.b);
    EXPECT_STREQ(s.m_strStagePath.c_str(), c.reduced) << c.path;
    EXPECT_STREQ(s.m_strRecordKey.c_str(), c.key) << c.path;
    EXPECT_EQ(s.m_bNumberedStage, c.numbered) << c.path;
    EXPECT_EQ(s.m_nVariationA, c.a);
  }
}

TEST_F(SaveDataTest, StageBestsRaiseTheSumByTheDifferenceOnly) {
  cSaveData s;
  // A first best adds all 100 to the sum.
  s.RecordStageBest("k.", "k.", 0, 0, 0, 100);
  EXPECT_EQ(s.m_nBestSum, 100);
  // A lower best is ignored; a higher one (130) raises the sum by 30 only.
  s.RecordStageBest("k.", "k.", 0, 0, 0, 80);
  EXPECT_EQ(s.m_nBestSum, 100);
  EXPECT_EQ(s.GetStageBest("k."), 100);
  s.RecordStageBest("k.", "k.", 0, 0, 0, 130);
  EXPECT_EQ(s.m_nBestSum, 130);
  // A new key adds its whole 5, giving 135.
  s.RecordStageBest("q.", "q.", 0, 0, 0, 5);
  EXPECT_EQ(s.m_nBestSum, 135);
  EXPECT_EQ(s.GetStageBest("none"), 0);

  // Only stages still on the world map count in the sum.
  cEdWorldEvent event;
  cEdWorldEventPage page;
  page.m_nEventType = 0;
  page.m_strStartStage = "k.stg4_981";
  event.m_vPages.assign(1, page);
  g_WorldMap.m_vEvents.assign(1, event);
  s.SumStageBests();
  EXPECT_EQ(s.m_nBestSum, 130);
}

TEST_F(SaveDataTest, ValidateKeepsTheMapPositionAndChallengeInRange) {
  cSaveData s;
  // Out-of-range x 20 and y -1 come back here as 4, 5, while 19, 14 below are kept.
  s.m_nMapX = 20;
  s.m_nMapY = -1;
  s.m_nChallengeOpen = 9;
  // Seven pairs are cut back to three and the challenges opened is capped at 3.
  s.m_vChallenge.assign(7, cSettingPair(1, 1));
  s.Validate();
  EXPECT_EQ(s.m_nMapX, 4);
  EXPECT_EQ(s.m_nMapY, 5);
  EXPECT_EQ(s.m_nChallengeOpen, 3);
  EXPECT_EQ(s.m_vChallenge.size(), 3u);
  s.m_nMapX = 19;
  s.m_nMapY = 14;
  s.Validate();
  EXPECT_EQ(s.m_nMapX, 19);
  EXPECT_EQ(s.m_nMapY, 14);
}

// ---- play bookkeeping ----------------------------------------------------------------------------

TEST_F(SaveDataTest, StageStartSnapshotAndRestore) {
  cSaveData s;
  s.m_vVariables[3] = 30;
  s.m_nLives = 4;
  s.m_nTotalScore = 100;
  // Snapshot of variables, lives and total score taken before play.
  s.SaveStageStart();
  auto play = [&] {
    s.m_vVariables[3] = 31;
    s.m_nLives = 2;
    s.m_nTotalScore = 150;
  };
  play();
  // With `all` set, variables and lives are put back and the snapshot's total score, 100, is
  // returned.
  EXPECT_EQ(s.RestoreStageStart(1), 100);
  EXPECT_EQ(s.m_vVariables[3], 30);
  EXPECT_EQ(s.m_nLives, 4);

  // Without `all`: the variables follow the option of the kind of play.
  struct Option {
    bool direct;
    int mode;
    // Each kind of play has its own restore switch; mode 3 has none and always restores.
    std::uint32_t cEdSystem::*option;  // null: always restored (replay)
  } options[] = {{false, 0, &cEdSystem::m_bStoryRestoreVars},
                 {false, 1, &cEdSystem::m_bChallengeRestoreVars},
                 {false, 2, &cEdSystem::m_bFreeRestoreVars},
                 {true, 0, &cEdSystem::m_bTestRestoreVars},
                 {false, 3, nullptr}};
  for (const Option& o : options) {
    for (int on : {0, 1}) {
      // A fresh system each pass so only the switch under test is on.
      g_System = cEdSystem();
      if (o.option) g_System.*(o.option) = static_cast<std::uint32_t>(on);
      g_bDirectStage = o.direct;
      g_nGameMode = o.mode;
      play();
      EXPECT_EQ(s.RestoreStageStart(0), 100);
      // Without `all`, lives are never restored, only possibly the variables.
      EXPECT_EQ(s.m_nLives, 2);
      EXPECT_EQ(s.m_vVariables[3], (on || !o.option) ? 30 : 31) << o.mode << o.direct << on;
    }
  }
  // The globals are put back for later tests.
  g_bDirectStage = false;
  g_nGameMode = 0;
}

TEST_F(SaveDataTest, NewLapAndTotals) {
  cSaveData s;
  s.m_vEventCleared[9] = 1;
  s.m_nMapX = 1;
  s.m_nBestSum = 8;
  s.m_nTotalScore = s.m_nTotalRemainTime = s.m_nTotalClearTime = s.m_nTotalRemainHp = s.m_nTotalRemainSp = 5;
  // A new lap adds 1 to the lap count, clears every event flag except event 0 and sets map x to 4.
  s.StartNewLap();
  EXPECT_EQ(s.m_nLapCount, 1);
  EXPECT_EQ(s.m_vEventCleared[9], 0);
  EXPECT_EQ(s.m_vEventCleared[0], 1);
  EXPECT_EQ(s.m_nMapX, 4);
  // Totals go to zero but the best sum, 8, is kept.
  s.ClearTotals();
  EXPECT_EQ(s.m_nTotalScore + s.m_nTotalRemainTime + s.m_nTotalClearTime + s.m_nTotalRemainHp + s.m_nTotalRemainSp, 0);
  EXPECT_EQ(s.m_nBestSum, 8);
}

TEST_F(SaveDataTest, RankingGenreStepsOverTheEnabledGenres) {
  struct Case {
    std::vector<uint8_t> columns;
    int from, steps, to;
  } cases[] = {
      {{1, 1, 1, 1, 1}, 4, 1, 0},  {{1, 1, 1, 1, 1}, 0, -1, 4}, {{1, 0, 1, 0, 1}, 0, 1, 2},
      {{1, 0, 1, 0, 1}, 0, 2, 4},  {{1, 0, 1, 0, 1}, 0, 3, 0},  {{1, 0, 1, 0, 1}, 2, -1, 0},
      {{0, 0, 0, 1, 0}, 0, 0, 3},  {{0, 0, 0, 1, 0}, 3, 0, 3},  {{0, 0, 0, 1, 0}, 3, 5, 3},
      {{0, 0, 0, 0, 0}, 2, 1, 2},  {{0, 1, 0, 0, 0}, 4, -2, 1},
  };
  for (const Case& c : cases) {
    // Ranking mode 1 takes the case's enabled columns.
    g_System.m_vRanking[1].m_vColumns.assign(c.columns.begin(), c.columns.end());
    cSaveData s;
    s.m_nRankingGenre = c.from;
    s.StepRankingGenre(1, c.steps);
    EXPECT_EQ(s.m_nRankingGenre, c.to) << c.from << " " << c.steps;
  }
  cSaveData s;
  // Mode 9 is past the ranking table, so the genre stays 0.
  s.StepRankingGenre(9, 1);  // no such mode: nothing
  EXPECT_EQ(s.m_nRankingGenre, 0);
}

TEST_F(SaveDataTest, StockStoresAndAppliesTheSystemsGroups) {
  // Graphic, max HP, HP, lives and time groups are stocked; SP and BGM are not.
  g_System.m_vStock.assign(25, 0);
  g_System.m_vStock[kStockGraphic] = 1;
  g_System.m_vStock[kStockMaxHp] = 1;
  g_System.m_vStock[kStockHp] = 1;
  g_System.m_vStock[kStockLives] = 1;
  g_System.m_vStock[kStockTime] = 1;
  cEdChara hero;
  hero.m_nGraphicNo = 9;
  hero.m_nGraphicKind = 0;
  hero.m_nHP = 77;
  hero.m_nSP = 66;
  cSaveData s;
  int hp = -1, sp = -1, time = -1, bgm = -1;
  s.GetStockHpSp(0, &hp, &sp);
  // Before any store the outputs are left as passed in.
  EXPECT_EQ(hp, -1);  // nothing stored yet
  // Hp 12, sp 13, time 14, lives 15 and bgm 16 are offered; only the enabled groups are kept.
  s.StoreStock(0, hero, 12, 13, 14, 15, 16);
  EXPECT_EQ(s.m_bStockStored, 1);
  EXPECT_EQ(s.m_vStocked[kStockGraphic], 1);
  EXPECT_EQ(s.m_vStocked[kStockSp], 0);

  cEdChara def;
  // Applying copies the graphic and the hero's HP 77 into the character, returns time 14, sets
  // lives 15 and leaves the BGM output at -1 since its group is off.
  s.ApplyStock(0, def, &time, &bgm);
  EXPECT_EQ(def.m_nGraphicNo, 9);
  EXPECT_EQ(def.m_nGraphicKind, 1);  // a stored kind 0 becomes 1
  EXPECT_EQ(def.m_nHP, 77);
  EXPECT_NE(def.m_nSP, 66);
  EXPECT_EQ(time, 14);
  EXPECT_EQ(bgm, -1);
  EXPECT_EQ(s.m_nLives, 15);
  s.GetStockHpSp(0, &hp, &sp);
  // The stored hp argument 12 is returned, not the hero's 77; sp stays -1 as its group was never
  // stored.
  EXPECT_EQ(hp, 12);
  EXPECT_EQ(sp, -1);

  g_System.m_vStockReset.assign(25, 0);
  g_System.m_vStockReset[kStockHp] = 1;
  // Only groups marked for reset after death are cleared: HP off, graphic kept.
  s.ResetStockAfterDeath();
  EXPECT_EQ(s.m_vStocked[kStockHp], 0);
  EXPECT_EQ(s.m_vStocked[kStockGraphic], 1);
}

TEST(SaveDataText, VariationSuffix) {
  struct Case {
    const char* text;
    int on, a, b;
    const char* out;
  } cases[] = {{"Stage1.", 1, 7, 2, "Stage1_c007_2."}, {"Stage1", 1, 7, 2, "Stage1_c007_2"},
               {"Stage1.", 0, 7, 2, "Stage1."},        {"", 1, 0, 0, "_c000_0"},
               {"a.", 1, 1000, -5, "a_c1000_-5."}};
  for (const Case& c : cases) {
    cString s = c.text;
    AppendVariationSuffix(s, c.on, c.a, c.b);
    EXPECT_STREQ(s.c_str(), c.out);
  }
}

}  // namespace
