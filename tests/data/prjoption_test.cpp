// Project options: defaults, the stored layout of the current and older
// versions, the default entries, and the migration of the inherit flag sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/prjoption.h"
#include "tests/data/palette_test_util.h"

using paltest::ByteVec;
using paltest::Member;
using paltest::ReadRecordBytes;
using paltest::RecordBytes;
using testsupport::Bytes;

namespace {

using Set = std::vector<uint8_t>;

// An entry's record as a program of `version` wrote it.
template <class T>
ByteVec EntryBytes(T entry, DWORD version) {
  // The entry is written with g_nCurVersion set to `version` and the global is restored
  // afterwards. The first four bytes RecordBytes puts in front are dropped, so the entry can be
  // embedded directly in the file body.
  const DWORD current = g_nCurVersion;
  g_nCurVersion = version;
  ByteVec with = RecordBytes(entry);
  g_nCurVersion = current;
  return ByteVec(with.begin() + 4, with.end());
}

// A PrjOption.dat as a program of `version` wrote it.
struct PrjFile {
  // Inherit sources indexed [set][kind], written row by row in the file's order.
  uint32_t sources[3][3] = {{0, 1, 0}, {1, 0, 1}, {2, 0, 2}};
  // The values written after the sources: autoPath always, oldStage from 142, and startBackup,
  // hours and minute from 917.
  uint32_t autoPath = 0, oldStage = 1, startBackup = 0, hours = 24, minute = 1234;
  std::string path = "game\\play.exe";
  cEdBlock block;
  cEdChara chara;
  cEdItem item;
  // Flag sets indexed [set][kind]; a set a test leaves empty is written with a count of 0.
  Set sets[3][3];

  ByteVec Make(DWORD version) {
    Bytes b;
    b.u32(version);
    std::vector<uint32_t> raw;
    // Up to 129 the values start with an extra 99, which the reader has to skip.
    if (version <= 129) raw.push_back(99);
    if (version >= 51) raw.insert(raw.end(), sources[0], sources[0] + 3);
    // Row 1 of the sources is stored only from 70, but it keeps its middle place between rows 0
    // and 2.
    if (version >= 70) raw.insert(raw.end(), sources[1], sources[1] + 3);
    if (version >= 51) raw.insert(raw.end(), sources[2], sources[2] + 3);
    raw.push_back(autoPath);
    if (version >= 142) raw.push_back(oldStage);
    if (version >= 917) raw.insert(raw.end(), {startBackup, hours, minute});
    // For 981 the count is 9 sources + autoPath + oldStage + 3 backup values = 14, matching
    // RawMemberCount; for 100 it is 99 + 9 sources + autoPath = 11.
    b.u32(static_cast<uint32_t>(raw.size()));
    for (uint32_t v : raw) b.u32(v);
    // Up to 129 there are four strings, three texts and then the game path; later there is only
    // the path.
    if (version <= 129) {
      b.u32(4).str("o1").str("o2").str("o3").str(path);
    } else {
      b.u32(1).str(path);
    }
    ByteVec out = b.data();
    // From 120 the three default entries follow, each in the layout of `version`: block,
    // character, item.
    if (version >= 120) {
      for (const ByteVec& e : {EntryBytes(block, version), EntryBytes(chara, version), EntryBytes(item, version)})
        out.insert(out.end(), e.begin(), e.end());
    }
    Bytes tail;
    if (version >= 71 && version <= 129) {
      // Eleven window placements of that time: valid flag (from 72), x, y,
      // width, height.
      for (int i = 0; i < 11; ++i) {
        // Each placement starts with its number of values: 5 with the valid flag, 4 without; a
        // zero word follows each one.
        tail.u32(version >= 72 ? 5 : 4);
        if (version >= 72) tail.u32(1);
        tail.i32(-10).i32(20).i32(30).i32(40);
        tail.u32(0);
      }
    }
    // From 50, for each set, one count-prefixed byte list per kind; set 1 is skipped before 70,
    // the same as its sources.
    if (version >= 50) {
      for (int c = 0; c < 3; ++c) {
        if (c == 1 && version < 70) continue;
        for (const Set& s : sets[c]) {
          tail.u32(static_cast<uint32_t>(s.size()));
          for (uint8_t f : s) tail.u8(f);
        }
      }
    }
    out.insert(out.end(), tail.data().begin(), tail.data().end());
    return out;
  }
};

// The current number of flags in a set for each kind: 11 block, 37 character, 13 item.
constexpr int kCounts[3] = {11, 37, 13};

Set AsSet(const cVector<uint8_t>& v) { return Set(v.begin(), v.end()); }

// Today's default sets: none inherited for stage entries; for placed objects
// all but the appearance conditions (and the facing, group and held item of
// characters).
Set DefaultSet(int c, int kind) {
  // Example: a character set for the common-palette row is 37 ones with positions 4, 5, 33 and 35
  // cleared; the stage-entry row is all zeros.
  Set s(static_cast<size_t>(kCounts[kind]), c == kDefInheritStage ? 0 : 1);
  if (c == kDefInheritStage) return s;
  if (kind == kPaletteChara) {
    for (int g : {4, 5, 33, 35}) s[static_cast<size_t>(g)] = 0;
  } else {
    s[1] = 0;
  }
  return s;
}

class PrjOptionTest : public paltest::PaletteFixture {};

TEST_F(PrjOptionTest, Defaults) {
  cEdPrjOption o;
  // 14 raw values and one string match what Make writes at 981.
  EXPECT_EQ(o.RawMemberCount(), 14u);
  EXPECT_EQ(o.StringMemberCount(), 1u);
  for (int kind = 0; kind < 3; ++kind) {
    EXPECT_EQ(o.m_nDefInheritSource[kDefInheritStage][kind], 0u);
    EXPECT_EQ(o.m_nDefInheritSource[kDefInheritFromCommon][kind], 1u);
    EXPECT_EQ(o.m_nDefInheritSource[kDefInheritFromStage][kind], 2u);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(AsSet(o.m_vDefInheritCheck[c][kind]), DefaultSet(c, kind)) << c << kind;
  }
  EXPECT_EQ(o.m_bAutoGamePath, 1u);
  EXPECT_EQ(o.m_nOldStageSave, 2u);
  EXPECT_EQ(o.m_bStartBackup, 1u);
  EXPECT_EQ(o.m_nBackupHours, 0u);
  EXPECT_STREQ(o.m_strGamePath.c_str(), "");
  EXPECT_EQ(o.m_DefBlock.m_nGraphicNo, 1);
  EXPECT_EQ(o.m_DefBlock.m_nHitType, 1);
  EXPECT_EQ(o.m_DefChara.m_nGraphicNo, 1);
  EXPECT_EQ(o.m_DefChara.m_nHP, 10);
  EXPECT_EQ(o.m_DefItem.m_nGraphicNo, 1);
  EXPECT_EQ(o.m_DefItem.m_nZ, 6);
}

TEST_F(PrjOptionTest, CurrentLayoutRoundTrip) {
  PrjFile file;
  file.block.m_nGraphicNo = 9;
  file.chara.m_nGraphicNo = 8;
  file.chara.m_nHP = 77;
  file.item.m_nGraphicNo = 7;
  for (int c = 0; c < 3; ++c) {
    for (int kind = 0; kind < 3; ++kind) {
      file.sets[c][kind] = Set(static_cast<size_t>(kCounts[kind]), 0);
      // Each set gets a single 1 at c + kind, so any swap of sets or kinds while reading shows up
      // as a mismatch.
      file.sets[c][kind][static_cast<size_t>(c + kind)] = 1;
    }
  }
  const ByteVec bytes = file.Make(981);
  cEdPrjOption o;
  ASSERT_TRUE(ReadRecordBytes(o, bytes));
  // Row 1 of PrjFile::sources is {1, 0, 1}, so kind 0 reads 1 and kind 1 reads 0.
  EXPECT_EQ(o.m_nDefInheritSource[kDefInheritFromCommon][0], 1u);
  EXPECT_EQ(o.m_nDefInheritSource[kDefInheritFromCommon][1], 0u);
  EXPECT_EQ(o.m_bAutoGamePath, 0u);
  EXPECT_EQ(o.m_nOldStageSave, 1u);
  EXPECT_EQ(o.m_bStartBackup, 0u);
  EXPECT_EQ(o.m_nBackupHours, 24u);
  EXPECT_EQ(o.m_nLastBackupMinute, 1234u);
  EXPECT_STREQ(o.m_strGamePath.c_str(), "game\\play.exe");
  EXPECT_EQ(o.m_DefBlock.m_nGraphicNo, 9);
  EXPECT_EQ(o.m_DefChara.m_nHP, 77);
  EXPECT_EQ(o.m_DefItem.m_nGraphicNo, 7);
  for (int c = 0; c < 3; ++c)
    for (int kind = 0; kind < 3; ++kind) EXPECT_EQ(AsSet(o.m_vDefInheritCheck[c][kind]), file.sets[c][kind]);
  // Writing the record back gives the same bytes, so the writer uses the layout the reader
  // accepted.
  EXPECT_EQ(RecordBytes(o), bytes);
}

TEST_F(PrjOptionTest, DefaultEntriesNeverInherit) {
  g_CommonPalette.m_vBlock.resize(2);
  // A common palette entry at index 1, which the default block points at; had it been followed,
  // the name and graphic would have come from it.
  g_CommonPalette.m_vBlock[1].m_strName = "コモン";
  g_CommonPalette.m_vBlock[1].m_nGraphicNo = 50;
  PrjFile file;
  file.block.m_strName = "既定";
  file.block.m_nGraphicNo = 3;
  file.block.m_nInheritSource = kInheritCommon;
  file.block.m_nInheritIndex = 1;
  // Every inherit flag is set in the file; the reader must clear them all.
  file.block.m_bbInherit.Fill(1);
  file.chara.m_bbInherit.Fill(1);
  file.item.m_bbInherit.Fill(1);
  for (int c = 0; c < 3; ++c)
    for (int kind = 0; kind < 3; ++kind) file.sets[c][kind] = DefaultSet(c, kind);
  cEdPrjOption o;
  ASSERT_TRUE(ReadRecordBytes(o, file.Make(981)));
  for (auto f : o.m_DefBlock.m_bbInherit) EXPECT_EQ(f, 0);
  // Its stored fields are kept.
  EXPECT_STREQ(o.m_DefBlock.m_strName.c_str(), "既定");
  EXPECT_EQ(o.m_DefBlock.m_nGraphicNo, 3);
  for (auto f : o.m_DefChara.m_bbInherit) EXPECT_EQ(f, 0);
  for (auto f : o.m_DefItem.m_bbInherit) EXPECT_EQ(f, 0);
}

TEST_F(PrjOptionTest, Version100) {
  // One obsolete value and three obsolete texts; no default entries; eleven
  // window placements skipped; character sets of 33 flags.
  PrjFile file;
  Set oldChara(33);
  // Distinct values 2 to 34, so the test can see where each old flag lands after the migration.
  for (int i = 0; i < 33; ++i) oldChara[static_cast<size_t>(i)] = static_cast<uint8_t>(2 + i);
  for (int c = 0; c < 3; ++c) {
    file.sets[c][kPaletteBlock] = Set(11, 3);
    file.sets[c][kPaletteChara] = oldChara;
    file.sets[c][kPaletteItem] = Set(13, 4);
  }
  cEdPrjOption o;
  // Set before reading, to show that a version 100 file, which stores no default entries, leaves
  // the entry alone.
  o.m_DefChara.m_nHP = 5;
  ASSERT_TRUE(ReadRecordBytes(o, file.Make(100)));
  // Kind 1 of each row is read from sources[*][1] = 1, 0, 0, which shows the leading 99 was
  // skipped rather than taken as the first source.
  EXPECT_EQ(o.m_nDefInheritSource[kDefInheritStage][1], 1u);
  EXPECT_EQ(o.m_nDefInheritSource[kDefInheritFromCommon][1], 0u);
  EXPECT_EQ(o.m_nDefInheritSource[kDefInheritFromStage][1], 0u);
  EXPECT_EQ(o.m_bAutoGamePath, 0u);
  EXPECT_STREQ(o.m_strGamePath.c_str(), "game\\play.exe");
  EXPECT_EQ(o.m_nOldStageSave, 0u);  // moved into "old_ver"
  EXPECT_EQ(o.m_DefChara.m_nHP, 5);   // not in the file
  // Groups added at 105, 168, 201 and 210 are inserted at 3, 27, 24 and 21.
  for (int c = 0; c < 3; ++c) {
    const uint8_t v = c == kDefInheritStage ? 0 : 1;
    Set expected(37);
    for (int i = 0; i < 33; ++i) {
      // An old index shifts by the number of new groups before its new place: i = 2 stays at 2, 3
      // goes to 4, 20 to 22, 23 to 26, 26 to 30. Inserting at 3, 27, 24 and 21 in turn leaves the
      // new groups at 3, 21, 25 and 29.
      const int at = i < 3 ? i : i <= 19 ? i + 1 : i <= 22 ? i + 2 : i <= 25 ? i + 3 : i + 4;
      expected[static_cast<size_t>(at)] = oldChara[static_cast<size_t>(i)];
    }
    // A new group gets 0 in the stage-entry sets and 1 in the others, the same rule as DefaultSet.
    for (int at : {3, 21, 25, 29}) expected[static_cast<size_t>(at)] = v;
    EXPECT_EQ(AsSet(o.m_vDefInheritCheck[c][kPaletteChara]), expected) << c;
    // Block and item sets already have their full length at 100 and are kept as stored.
    EXPECT_EQ(AsSet(o.m_vDefInheritCheck[c][kPaletteBlock]), Set(11, 3)) << c;
    EXPECT_EQ(AsSet(o.m_vDefInheritCheck[c][kPaletteItem]), Set(13, 4)) << c;
  }
}

TEST_F(PrjOptionTest, Version60KeepsTheDefaultsOfWhatItDidNotStore) {
  PrjFile file;
  // Set 1 is not stored at 60, so only sets 0 and 2 are filled: one group short for blocks and
  // items, five short for characters.
  for (int c : {0, 2}) {
    file.sets[c][kPaletteBlock] = Set(10, 0);
    file.sets[c][kPaletteChara] = Set(32, 0);
    file.sets[c][kPaletteItem] = Set(12, 0);
  }
  cEdPrjOption o;
  ASSERT_TRUE(ReadRecordBytes(o, file.Make(60)));
  for (int kind = 0; kind < 3; ++kind) {
    // Set 1 was not in the file, so its sources and flags keep their defaults.
    EXPECT_EQ(o.m_nDefInheritSource[kDefInheritFromCommon][kind], 1u);
    EXPECT_EQ(AsSet(o.m_vDefInheritCheck[kDefInheritFromCommon][kind]), DefaultSet(kDefInheritFromCommon, kind));
    // The stage-entry sets gain uninherited groups only.
    EXPECT_EQ(AsSet(o.m_vDefInheritCheck[kDefInheritStage][kind]), Set(static_cast<size_t>(kCounts[kind]), 0));
  }
  // sources[0][2] is 0 and sources[2][2] is 2, which shows the version 60 layout without row 1 is
  // read in the right order.
  EXPECT_EQ(o.m_nDefInheritSource[kDefInheritStage][2], 0u);
  EXPECT_EQ(o.m_nDefInheritSource[kDefInheritFromStage][2], 2u);
  // The placement sets gain inherited groups: block 5 (added at 88), item 7
  // (88), characters 14 (88), 3 (105), 27 (168), 24 (201), 21 (210) as
  // numbered when each was added.
  Set block(11, 0), item(13, 0), chara(37, 0);
  block[5] = 1;
  item[7] = 1;
  // Inserting at 14, 3, 27, 24 and 21 in turn leaves the added groups at 3, 15, 21, 25 and 29.
  for (int at : {3, 15, 21, 25, 29}) chara[static_cast<size_t>(at)] = 1;
  EXPECT_EQ(AsSet(o.m_vDefInheritCheck[kDefInheritFromStage][kPaletteBlock]), block);
  EXPECT_EQ(AsSet(o.m_vDefInheritCheck[kDefInheritFromStage][kPaletteItem]), item);
  EXPECT_EQ(AsSet(o.m_vDefInheritCheck[kDefInheritFromStage][kPaletteChara]), chara);
}

TEST_F(PrjOptionTest, StoredMembersByVersion) {
  struct Case {
    // Versions on both sides of each threshold Make uses (50, 51, 70, 120, 142, 917), plus 129 and
    // 130 for the change of the leading value and the strings.
    DWORD version;
    bool stageSources, commonSources, oldStage, backup, entries, sets;
  } cases[] = {
      {49, false, false, false, false, false, false},  {50, false, false, false, false, false, true},
      {51, true, false, false, false, false, true},    {70, true, true, false, false, false, true},
      {120, true, true, false, false, true, true},     {129, true, true, false, false, true, true},
      {130, true, true, false, false, true, true},     {142, true, true, true, false, true, true},
      {916, true, true, true, false, true, true},      {917, true, true, true, true, true, true},
  };
  for (const auto& c : cases) {
    PrjFile file;
    // A graphic number other than the default 1 shows whether the default entries were read.
    file.block.m_nGraphicNo = 42;
    for (int s = 0; s < 3; ++s)
      for (int kind = 0; kind < 3; ++kind) file.sets[s][kind] = DefaultSet(s, kind);
    // One flag differs from its default, so the check can tell whether the sets were read at all.
    file.sets[kDefInheritFromStage][kPaletteBlock][0] = 0;
    cEdPrjOption o;
    ASSERT_TRUE(ReadRecordBytes(o, file.Make(c.version))) << c.version;
    EXPECT_EQ(o.m_nDefInheritSource[kDefInheritStage][1], c.stageSources ? 1u : 0u) << c.version;
    EXPECT_EQ(o.m_nDefInheritSource[kDefInheritFromStage][0], 2u) << c.version;
    EXPECT_EQ(o.m_nDefInheritSource[kDefInheritFromCommon][1], c.commonSources ? 0u : 1u) << c.version;
    // From 142 the stored 1 is read; older files end with 0, not the default 2.
    EXPECT_EQ(o.m_nOldStageSave, c.oldStage ? 1u : c.version < 142 ? 0u : 2u) << c.version;
    EXPECT_EQ(o.m_nBackupHours, c.backup ? 24u : 0u) << c.version;
    EXPECT_EQ(o.m_bStartBackup, c.backup ? 0u : 1u) << c.version;
    EXPECT_EQ(o.m_DefBlock.m_nGraphicNo, c.entries ? 42 : 1) << c.version;
    EXPECT_STREQ(o.m_strGamePath.c_str(), "game\\play.exe") << c.version;
    EXPECT_EQ(o.m_vDefInheritCheck[kDefInheritFromStage][kPaletteBlock][0], c.sets ? 0 : 1) << c.version;
  }
}

TEST_F(PrjOptionTest, SetsAreKeptFullLength) {
  PrjFile file;
  for (int c = 0; c < 3; ++c)
    for (int kind = 0; kind < 3; ++kind) file.sets[c][kind] = DefaultSet(c, kind);
  // A character set of only five flags: the reader pads it to 37 with zeros.
  file.sets[kDefInheritFromCommon][kPaletteChara] = Set(5, 1);
  file.sets[kDefInheritStage][kPaletteItem] = Set();  // count 0: as it was
  cEdPrjOption o;
  // Filled with 1 beforehand, so the test can see that a zero-length stored set leaves all 13
  // flags as they were.
  o.m_vDefInheritCheck[kDefInheritStage][kPaletteItem].Fill(1);
  ASSERT_TRUE(ReadRecordBytes(o, file.Make(981)));
  Set expected(37, 0);
  for (int i = 0; i < 5; ++i) expected[static_cast<size_t>(i)] = 1;
  EXPECT_EQ(AsSet(o.m_vDefInheritCheck[kDefInheritFromCommon][kPaletteChara]), expected);
  EXPECT_EQ(AsSet(o.m_vDefInheritCheck[kDefInheritStage][kPaletteItem]), Set(13, 1));
}

TEST_F(PrjOptionTest, DamagedFilesFail) {
  PrjFile file;
  for (int c = 0; c < 3; ++c)
    for (int kind = 0; kind < 3; ++kind) file.sets[c][kind] = DefaultSet(c, kind);
  const ByteVec good = file.Make(981);
  // Cuts in the header, further in, near the end and one byte short of it must all fail.
  for (size_t cut : {size_t{10}, size_t{80}, good.size() - 40, good.size() - 1}) {
    cEdPrjOption o;
    EXPECT_FALSE(ReadRecordBytes(o, ByteVec(good.begin(), good.begin() + static_cast<long>(cut)))) << cut;
  }
  const ByteVec old = file.Make(100);
  cEdPrjOption o;
  // The version 100 layout is checked for length too; its window placements alone make it longer
  // than 150 bytes.
  EXPECT_FALSE(ReadRecordBytes(o, ByteVec(old.begin(), old.begin() + 150)));
}

}  // namespace
