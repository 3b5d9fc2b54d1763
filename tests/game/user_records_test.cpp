// The game's own records: Option.dat (current and older versions), Replay.dat,
// Free.dat and Boot.dat, byte for byte, with damaged and out-of-range files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/boot_setting.h"
#include "game/user_records.h"
#include "tests/support/temp_dir.h"

using testsupport::Bytes;

namespace {

// Fixture shared by every record test: it brackets each test with SetRecordVersion calls and gives
// the test a temporary folder where "rec.dat" is written and read back.
class UserRecords : public ::testing::Test {
 protected:
  // SetUp passes true and TearDown passes false with the same kDataVersion, so each test starts
  // and ends with the same pair of calls.
  void SetUp() override { SetRecordVersion(kDataVersion, true); }
  void TearDown() override { SetRecordVersion(kDataVersion, false); }

  // EXPECT_TRUE rather than ASSERT_TRUE, because gtest's ASSERT macros only work in functions
  // returning void; a failed save is reported and the test goes on comparing whatever file is
  // there. The record is given the bare name, and the test expects it to land inside dir.
  std::vector<uint8_t> Saved(cRecord& record) {
    EXPECT_TRUE(record.Save("rec.dat"));
    return testsupport::ReadHostFile(dir.path() + "/rec.dat");
  }
  // Overwrites rec.dat with exactly the given bytes before loading, so each call sees only its own
  // input, whatever an earlier Saved call left there.
  bool LoadBytes(cRecord& record, const std::vector<uint8_t>& bytes) {
    testsupport::WriteHostFile(dir.path() + "/rec.dat", bytes);
    return record.Load("rec.dat");
  }

  testsupport::ScopedTempDir dir;
};

TEST_F(UserRecords, OptionDefaultsAndCurrentLayout) {
  cUserOption option;
  EXPECT_EQ(option.m_nGamepad, 1);
  EXPECT_EQ(option.m_nColor, 0);
  EXPECT_EQ(option.m_nMusic, 1);
  EXPECT_EQ(option.m_nSoundVolume, 7);
  EXPECT_EQ(option.m_nRankingEntry, 0);
  EXPECT_EQ(option.m_strRankingName, "aaa");
  EXPECT_EQ(option.m_nReplayAutoSave, 0);
  EXPECT_EQ(option.m_nReplayOrder, 0);
  EXPECT_EQ(option.m_nReplayMessageWait, 21);

  option.m_nColor = 5;
  option.m_nReplayOrder = 2;
  option.m_strRankingName = "名前";
  // Current layout as built here: version word 981, member count 8, the eight members in
  // declaration order (gamepad 1, colour 5, music 1, volume 7, ranking 0, autosave 0, order 2,
  // wait 21), a word of 1, then the name.
  const std::vector<uint8_t> expected =
      Bytes().u32(981).u32(8).i32(1).i32(5).i32(1).i32(7).i32(0).i32(0).i32(2).i32(21).u32(1).str("名前");
  EXPECT_EQ(Saved(option), expected);

  // A fresh object proves the values come from the bytes and not from the saved object.
  cUserOption back;
  ASSERT_TRUE(LoadBytes(back, expected));
  EXPECT_EQ(back.m_nColor, 5);
  EXPECT_EQ(back.m_nReplayOrder, 2);
  EXPECT_EQ(back.m_strRankingName, "名前");
}

TEST_F(UserRecords, OptionOlderVersions) {
  // Version 930: colour, music, volume, ranking mode (four raw members) and
  // the name; no game pad and no replay members.
  cUserOption option;
  option.m_nGamepad = 0;  // kept: files before 952 do not store it
  option.m_nReplayAutoSave = 2;
  option.m_nReplayMessageWait = 3;
  // Count 4 means colour 3, music 0, volume 10 and ranking 2. The checks below expect autosave 0,
  // order 2 and wait 21 no matter what the object held before, while gamepad keeps its prior 0.
  ASSERT_TRUE(LoadBytes(option, Bytes().u32(930).u32(4).i32(3).i32(0).i32(10).i32(2).u32(1).str("bob")));
  EXPECT_EQ(option.m_nGamepad, 0);
  EXPECT_EQ(option.m_nColor, 3);
  EXPECT_EQ(option.m_nMusic, 0);
  EXPECT_EQ(option.m_nSoundVolume, 10);
  EXPECT_EQ(option.m_nRankingEntry, 2);
  EXPECT_EQ(option.m_strRankingName, "bob");
  EXPECT_EQ(option.m_nReplayAutoSave, 0);
  EXPECT_EQ(option.m_nReplayOrder, 2);
  EXPECT_EQ(option.m_nReplayMessageWait, 21);

  // Version 933: the two replay modes from the file, the message wait off.
  cUserOption v933;
  v933.m_nReplayMessageWait = 4;
  // Count 6 adds autosave 1 and order 1. The wait set to 4 beforehand still comes back as 21, and
  // gamepad keeps its default 1.
  ASSERT_TRUE(LoadBytes(v933, Bytes().u32(933).u32(6).i32(1).i32(1).i32(5).i32(0).i32(1).i32(1).u32(1).str("")));
  EXPECT_EQ(v933.m_nReplayAutoSave, 1);
  EXPECT_EQ(v933.m_nReplayOrder, 1);
  EXPECT_EQ(v933.m_nReplayMessageWait, 21);
  EXPECT_EQ(v933.m_nGamepad, 1);

  // Version 951: the message wait from the file, still no game pad.
  cUserOption v951;
  // Count 7 adds the seventh member, so the wait comes back as the stored 6.
  ASSERT_TRUE(LoadBytes(v951, Bytes().u32(951).u32(7).i32(1).i32(1).i32(5).i32(0).i32(2).i32(0).i32(6).u32(1).str("x")));
  EXPECT_EQ(v951.m_nReplayMessageWait, 6);
  EXPECT_EQ(v951.m_nReplayAutoSave, 2);

  // Whatever was read, a save writes the current layout with all nine.
  EXPECT_EQ(Saved(option),
            Bytes().u32(981).u32(8).i32(0).i32(3).i32(0).i32(10).i32(2).i32(0).i32(2).i32(21).u32(1).str("bob").data());
}

TEST_F(UserRecords, OptionValuesAreKeptInTheirTables) {
  struct Case {
    int32_t stored[8];  // gamepad, colour, music, volume, ranking, autosave, order, wait
    int32_t kept[8];
  };
  // Rows trace the clamping. Row one holds each member's largest kept value. Row two is one past
  // each, and every member falls back to that largest value (gamepad 5 to 1, colour 24 to 23, wait
  // 22 to 21). Row three shows negatives become 0. Row four shows 99999 becoming 23, INT_MAX
  // becoming 10 and INT_MIN becoming 0.
  const Case cases[] = {
      {{1, 23, 1, 10, 3, 2, 2, 21}, {1, 23, 1, 10, 3, 2, 2, 21}},
      {{5, 24, 9, 11, 4, 3, 3, 22}, {1, 23, 1, 10, 3, 2, 2, 21}},
      {{-1, -1, -1, -1, -1, -1, -1, -1}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {{0, 99999, 0, 2147483647, 0, 0, 0, -2147483647 - 1}, {0, 23, 0, 10, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Bytes file;
    file.u32(981).u32(8);
    // Members are written in the same order as the stored array, so index i in got lines up with
    // index i here.
    for (int32_t v : c.stored) file.i32(v);
    file.u32(1).str("n");
    cUserOption option;
    ASSERT_TRUE(LoadBytes(option, file));
    const int32_t got[8] = {option.m_nGamepad,      option.m_nColor,          option.m_nMusic,
                            option.m_nSoundVolume,  option.m_nRankingEntry,   option.m_nReplayAutoSave,
                            option.m_nReplayOrder,  option.m_nReplayMessageWait};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], c.kept[i]) << "member " << i << " stored " << c.stored[i];
    // The kept wait is used as an index into the wait texts, so it must never land on the empty
    // entry at 22.
    EXPECT_STRNE(g_ReplayWaitTexts[option.m_nReplayMessageWait], "");
  }
}

TEST_F(UserRecords, DamagedOrNewerFilesChangeNothing) {
  // Each entry must be refused. The fifth has a declared name length of 50 but only two bytes
  // after it, and the sixth carries version 982, one past the current version.
  const std::vector<std::vector<uint8_t>> bad = {
      {},                                                                         // empty
      Bytes().u32(981),                                                           // no members
      Bytes().u32(981).u32(8).i32(0).i32(9),                                      // cut in the members
      Bytes().u32(981).u32(9).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0),  // too many
      Bytes().u32(981).u32(8).i32(0).i32(9).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).u32(1).u32(50).raw("ab"),
      Bytes().u32(982).u32(8).i32(0).i32(9).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).u32(1).str("x"),  // newer
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    SCOPED_TRACE(i);
    cUserOption option;
    option.m_nColor = 4;
    option.m_strRankingName = "keep";
    // The checks after a refused load show that no member is written before the failure is found.
    // Colour, gamepad and name all keep their earlier values.
    EXPECT_FALSE(LoadBytes(option, bad[i]));
    EXPECT_EQ(option.m_nColor, 4);
    EXPECT_EQ(option.m_nGamepad, 1);
    EXPECT_EQ(option.m_strRankingName, "keep");
    cFreePlay free;
    free.m_strFreeStage = "keep";
    // cFreePlay expects a count of 2, so none of these byte strings fits it either, and its stage
    // path must survive too.
    EXPECT_FALSE(LoadBytes(free, bad[i]));
    EXPECT_EQ(free.m_strFreeStage, "keep");
  }
  cUserOption missing;
  // A file that does not exist fails the same way and leaves the default name "aaa".
  EXPECT_FALSE(missing.Load("none.dat"));
  EXPECT_EQ(missing.m_strRankingName, "aaa");
}

TEST_F(UserRecords, ReplayAndFreeListPositions) {
  cReplaySetting replay;
  EXPECT_EQ(replay.m_nReplayIndex, 0);
  EXPECT_EQ(replay.m_strReplayPath, "");
  replay.m_nReplayIndex = 3;
  replay.m_nReplaySort = 2;
  replay.m_strReplayPath = "a.rpl4_981";
  // Version 981, count 2, index 3, sort 2, a word of 1, then the path.
  const std::vector<uint8_t> replayBytes = Bytes().u32(981).u32(2).i32(3).i32(2).u32(1).str("a.rpl4_981");
  EXPECT_EQ(Saved(replay), replayBytes);
  cReplaySetting replayBack;
  ASSERT_TRUE(LoadBytes(replayBack, replayBytes));
  EXPECT_EQ(replayBack.m_nReplayIndex, 3);
  EXPECT_EQ(replayBack.m_nReplaySort, 2);
  EXPECT_EQ(replayBack.m_strReplayPath, "a.rpl4_981");

  cFreePlay free;
  free.m_nFreeIndex = 7;
  // -1 checks that a negative value is written and read back unchanged, not clamped.
  free.m_nFreeReserved = -1;
  free.m_strFreeStage = "data\\stg4\\x.stg4_981";
  const std::vector<uint8_t> freeBytes =
      Bytes().u32(981).u32(2).i32(7).i32(-1).u32(1).str("data\\stg4\\x.stg4_981");
  EXPECT_EQ(Saved(free), freeBytes);
  cFreePlay freeBack;
  ASSERT_TRUE(LoadBytes(freeBack, freeBytes));
  EXPECT_EQ(freeBack.m_nFreeIndex, 7);
  EXPECT_EQ(freeBack.m_nFreeReserved, -1);
  EXPECT_EQ(freeBack.m_strFreeStage, "data\\stg4\\x.stg4_981");
}

TEST_F(UserRecords, BootSetting) {
  cSettingPair boot;
  EXPECT_EQ(BootDrawModeSetting(boot), 1);
  EXPECT_EQ(BootNoAskSetting(boot), 0);
  boot.m_nFirst = 0;
  boot.m_nSecond = 1;
  // Unlike the other records, this one ends in a word of 0 and has no string after it.
  const std::vector<uint8_t> bytes = Bytes().u32(981).u32(2).i32(0).i32(1).u32(0);
  EXPECT_EQ(Saved(boot), bytes);
  testsupport::WriteHostFile(dir.path() + "/Boot.dat", bytes);
  cSettingPair back;
  // LoadBootSetting returns 1 on success and 0 on failure, rather than a bool.
  ASSERT_EQ(LoadBootSetting("Boot.dat", back), 1);
  EXPECT_EQ(BootDrawModeSetting(back), 0);
  EXPECT_EQ(BootNoAskSetting(back), 1);
  // Missing or damaged: the setting stays as it was.
  cSettingPair damaged;
  EXPECT_EQ(LoadBootSetting("none.dat", damaged), 0);
  // The count says 2 but only one member follows, so the load fails.
  testsupport::WriteHostFile(dir.path() + "/Boot.dat", Bytes().u32(981).u32(2).i32(0));
  EXPECT_EQ(LoadBootSetting("Boot.dat", damaged), 0);
  EXPECT_EQ(BootDrawModeSetting(damaged), 1);
  EXPECT_EQ(BootNoAskSetting(damaged), 0);

  // When the dialog is shown and which back end follows.
  struct Case {
    int ini, mode, noAsk;
    bool dialog;
    int result;
  };
  // Rows show ini 0 and 1 fix the result whatever is stored. Ini 2 shows the dialog only when
  // noAsk is 0 and returns the stored mode. Ini 3 with mode 1 gives 1, and ini 5 with mode 7 gives
  // 0, both with no dialog.
  const Case cases[] = {
      {0, 1, 0, false, 0}, {1, 0, 0, false, 1}, {2, 1, 0, true, 1},  {2, 0, 0, true, 0},
      {2, 0, 1, false, 0}, {3, 1, 1, false, 1}, {5, 7, 1, false, 0},
  };
  for (const Case& c : cases) {
    const cSettingPair s(c.mode, c.noAsk);
    EXPECT_EQ(BootDialogNeeded(c.ini, s), c.dialog) << c.ini << " " << c.mode << " " << c.noAsk;
    EXPECT_EQ(BootDrawMode(c.ini, s), c.result) << c.ini << " " << c.mode << " " << c.noAsk;
  }
}

TEST(ReplayWaitTexts, Table) {
  EXPECT_STREQ(g_ReplayWaitTexts[0], "0.0");
  EXPECT_STREQ(g_ReplayWaitTexts[7], "3.5");
  EXPECT_STREQ(g_ReplayWaitTexts[20], "10.0");
  EXPECT_STREQ(g_ReplayWaitTexts[21], "OFF");
  EXPECT_STREQ(g_ReplayWaitTexts[22], "");
  // Entries 0 to 20 step by halves: n 7 gives 7/2 = 3 and remainder 1, so "3.5". Eight bytes hold
  // the longest text, "10.0", with its NUL.
  for (int n = 0; n <= 20; ++n) {
    char text[8];
    std::snprintf(text, sizeof(text), "%d.%d", n / 2, n % 2 ? 5 : 0);
    EXPECT_STREQ(g_ReplayWaitTexts[n], text);
  }
  // Only the two ends and index 7 are pinned. Index 0 holds -10000, index 7 holds -150 and index
  // 10 holds 0.
  EXPECT_EQ(g_SoundVolumeTable[0], -10000);
  EXPECT_EQ(g_SoundVolumeTable[7], -150);
  EXPECT_EQ(g_SoundVolumeTable[10], 0);
}

}  // namespace
