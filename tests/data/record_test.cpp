// The record base: file layout, versions, copies, comparison, whole-file load
// and save, and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "data/containers.h"
#include "data/program.h"
#include "data/record.h"
#include "tests/support/temp_dir.h"

using testsupport::Bytes;
using testsupport::ReadHostFile;
using testsupport::ScopedTempDir;
using testsupport::WriteHostFile;

namespace {

// A small record: a 4-byte value, an array of three 4-byte values, a double, a
// 1-byte flag, a name; a member added in version 900 (`m_nLate`); a text only
// versions below 500 stored; and a list of sub-records after the base part.
class cTestItem : public cRecord {
 public:
  int m_nValue = 0;
  cString m_strText;
  cTestItem() {
    RegisterFor(kDataVersion);
    SetDefault();
  }
  void RegisterMembers(DWORD) override {
    ClearMembers();
    AddMember(&m_nValue);
    AddString(&m_strText);
  }
  bool operator==(const cTestItem& o) const { return CompareRecords(*this, o) != 0; }
};

class cTestRecord : public cRecord {
 public:
  int m_nA = 0;
  int m_anArr[3] = {};
  double m_dD = 0;
  std::uint8_t m_bFlag = 0;
  std::uint32_t m_nLate = 0;
  cString m_strName;
  cVector<cTestItem> m_vecItems;

  cTestRecord() {
    RegisterFor(kDataVersion);
    SetDefault();
  }
  void SetDefault() {
    Clear();
    m_nLate = 77;
  }
  void RegisterMembers(DWORD version) override {
    ClearMembers();
    AddMember(&m_nA);
    if (version < 500) AddString(&g_strObsolete);
    AddMember(m_anArr, 3);
    AddMember(&m_dD);
    AddMember(&m_bFlag);
    if (version >= 900) AddMember(&m_nLate);
    if (version < 500) AddMember(&g_nObsolete);
    AddString(&m_strName);
  }
  void Read(cRecordFile* f) override {
    cRecord::Read(f);
    if (g_nFileVersion >= 600) ReadList(m_vecItems, f);
  }
  void Write(cRecordFile* f) override {
    cRecord::Write(f);
    WriteList(m_vecItems, f);
  }
};

class RecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRecordVersion(kDataVersion, false);
    g_bErrorStop = false;
    SetProgramKind(ProgramKind::Editor);
  }
  void TearDown() override {
    g_bErrorStop = false;
    SetRecordVersion(kDataVersion, false);
  }
  ScopedTempDir dir_;
};

// The bytes of a default cTestRecord with the name "abc" and no items.
Bytes CurrentLayout(int a, int a0, int a1, int a2, double d, uint8_t flag, uint32_t late,
                    const std::string& name) {
  Bytes b;
  b.u32(981).u32(5).i32(a).i32(a0).i32(a1).i32(a2).f64(d).u8(flag).u32(late);
  b.u32(1).str(name);
  b.u32(0);  // item list
  return b;
}

}  // namespace

TEST_F(RecordTest, WritesTheDocumentedLayout) {
  cTestRecord r;
  r.m_nA = -2;
  r.m_anArr[2] = 5;
  r.m_dD = 0.5;
  r.m_bFlag = 1;
  r.m_strName = "abc";
  ASSERT_TRUE(r.Save("rec.dat"));
  EXPECT_EQ(ReadHostFile(dir_.path() + "/rec.dat"),
            CurrentLayout(-2, 0, 0, 5, 0.5, 1, 77, "abc").data());
}

TEST_F(RecordTest, EmptyAndJapaneseTexts) {
  cTestRecord r;
  r.m_strName = "";
  ASSERT_TRUE(r.Save("e.dat"));
  auto bytes = ReadHostFile(dir_.path() + "/e.dat");
  // ... u32 string count 1, then the u32 1 alone for the empty text, then the list.
  const std::vector<uint8_t> tail = Bytes().u32(1).u32(1).u32(0).data();
  ASSERT_GE(bytes.size(), tail.size());
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - tail.size()));

  r.m_strName = "名前";  // Shift-JIS: 4 bytes
  ASSERT_TRUE(r.Save("j.dat"));
  cTestRecord back;
  ASSERT_TRUE(back.Load("j.dat"));
  EXPECT_EQ(back.m_strName.std(), std::string("\x96\xBC\x91\x4F"));
}

TEST_F(RecordTest, RoundTripGivesIdenticalBytes) {
  cTestRecord r;
  r.m_nA = 123456;
  r.m_anArr[0] = -1;
  r.m_dD = -0.0;
  r.m_strName = "line1\r\nline2";
  r.m_vecItems.resize(2);
  r.m_vecItems[0].m_nValue = 9;
  r.m_vecItems[1].m_strText = "x";
  ASSERT_TRUE(r.Save("a.dat"));
  cTestRecord back;
  ASSERT_TRUE(back.Load("a.dat"));
  ASSERT_TRUE(back.Save("b.dat"));
  EXPECT_EQ(ReadHostFile(dir_.path() + "/a.dat"), ReadHostFile(dir_.path() + "/b.dat"));
  EXPECT_EQ(back.m_vecItems.size(), 2u);
  EXPECT_EQ(back.m_vecItems[0].m_nValue, 9);
}

// Files larger than the reading window and the save buffer (256 KB each):
// records straddle their edges at many offsets.  The file saved holds the
// bytes the same record gives in memory, and reads back to the same record.
TEST_F(RecordTest, LargeFilesRoundTripThroughTheReadingWindowAndTheSaveBuffer) {
  cTestRecord r;
  r.m_strName = "大きな記録";
  r.m_vecItems.resize(60000);
  for (size_t i = 0; i < r.m_vecItems.size(); ++i) {
    r.m_vecItems[i].m_nValue = static_cast<int>(i) * 7 - 3;
    r.m_vecItems[i].m_strText = std::string(i % 23, static_cast<char>('a' + i % 26));
  }
  cRecordFile* memory = cRecordFile::ForWriting("");
  memory->WriteU32(g_nCurVersion);
  r.Write(memory);
  const std::vector<uint8_t> expected(memory->Bytes().begin(), memory->Bytes().end());
  delete memory;
  ASSERT_GT(expected.size(), 4u * 256 * 1024);

  ASSERT_TRUE(r.Save("big.dat"));
  EXPECT_EQ(ReadHostFile(dir_.path() + "/big.dat"), expected);
  cTestRecord back;
  ASSERT_TRUE(back.Load("big.dat"));
  EXPECT_EQ(back.m_strName, "大きな記録");
  ASSERT_EQ(back.m_vecItems.size(), r.m_vecItems.size());
  for (size_t i = 0; i < r.m_vecItems.size(); ++i) ASSERT_TRUE(back.m_vecItems[i] == r.m_vecItems[i]) << i;
  ASSERT_TRUE(back.Save("again.dat"));
  EXPECT_EQ(ReadHostFile(dir_.path() + "/again.dat"), expected);
}

// Reading by path is bounded by the file's size as reading from memory is: a
// text longer than the window reads whole, and every cut of the file, at the
// window's edge or inside the long text, fails the load.
TEST_F(RecordTest, ReadingByPathIsBoundedByTheFileSize) {
  const std::string longText(300 * 1024 + 5, 'x');
  const std::vector<uint8_t> good = CurrentLayout(1, 2, 3, 4, 0.5, 1, 5, longText).data();
  WriteHostFile(dir_.path() + "/long.dat", good);
  cTestRecord r;
  ASSERT_TRUE(r.Load("long.dat"));
  EXPECT_EQ(r.m_strName.std(), longText);
  EXPECT_EQ(r.m_nLate, 5u);

  const size_t window = 256 * 1024;
  for (size_t cut : {size_t{30}, size_t{60}, window - 1, window, window + 1, good.size() - 5, good.size() - 1}) {
    SCOPED_TRACE(cut);
    WriteHostFile(dir_.path() + "/cut.dat", std::vector<uint8_t>(good.begin(), good.begin() + cut));
    cTestRecord c;
    EXPECT_FALSE(c.Load("cut.dat"));
    EXPECT_FALSE(g_bErrorStop);
  }
}

// A file cut after it was opened ends the reading where its bytes end: the
// file is damaged, nothing is read from beyond.
TEST_F(RecordTest, AFileThatShrinksWhileReadIsDamaged) {
  const std::vector<uint8_t> good = CurrentLayout(1, 2, 3, 4, 0.5, 1, 5, std::string(300 * 1024, 'y')).data();
  WriteHostFile(dir_.path() + "/shrinks.dat", good);
  cRecordFile* file = OpenRecordFile("shrinks.dat");
  ASSERT_NE(file, nullptr);
  std::uint32_t last = 0;
  ASSERT_TRUE(file->LastU32(last));
  EXPECT_EQ(last, 0u);  // the empty item list
  WriteHostFile(dir_.path() + "/shrinks.dat", std::vector<uint8_t>(good.begin(), good.begin() + 1000));
  cTestRecord r;
  r.Read(file);
  EXPECT_TRUE(file->Damaged());
  CloseRecordFile(file);
}

TEST_F(RecordTest, OlderFileKeepsDefaultsOfLaterMembersAndSavesCurrentLayout) {
  // Version 450: a, obsolete text, arr[3], d, flag, obsolete u32; no late member, no list.
  Bytes old;
  old.u32(450).u32(5).i32(7).i32(1).i32(2).i32(3).f64(2.5).u8(1).u32(0xDEAD);
  old.u32(2).str("obsolete").str("nm");
  WriteHostFile(dir_.path() + "/old.dat", old);

  cTestRecord r;
  ASSERT_TRUE(r.Load("old.dat"));
  EXPECT_EQ(r.m_nA, 7);
  EXPECT_EQ(r.m_anArr[2], 3);
  EXPECT_EQ(r.m_dD, 2.5);
  EXPECT_EQ(r.m_nLate, 77u);  // absent in 450: keeps its default
  EXPECT_EQ(r.m_strName.std(), "nm");
  EXPECT_EQ(r.RawMemberCount(), 5u);  // the array is one entry  // registered for the current layout again
  EXPECT_EQ(r.StringMemberCount(), 1u);

  ASSERT_TRUE(r.Save("new.dat"));
  EXPECT_EQ(ReadHostFile(dir_.path() + "/new.dat"), CurrentLayout(7, 1, 2, 3, 2.5, 1, 77, "nm").data());
}

TEST_F(RecordTest, StoredCountSmallerThanRegisteredLeavesTheRest) {
  Bytes b;
  b.u32(981).u32(1).i32(42).u32(0).u32(0);
  WriteHostFile(dir_.path() + "/short.dat", b);
  cTestRecord r;
  r.m_anArr[1] = 8;
  r.m_strName = "keep";
  ASSERT_TRUE(r.Load("short.dat"));
  EXPECT_EQ(r.m_nA, 42);
  EXPECT_EQ(r.m_anArr[1], 8);
  EXPECT_EQ(r.m_strName.std(), "keep");
}

TEST_F(RecordTest, NewerFileIsRefusedAndRecordUnchanged) {
  WriteHostFile(dir_.path() + "/newer.dat", CurrentLayout(1, 2, 3, 4, 5, 0, 6, "n").data());
  auto bytes = ReadHostFile(dir_.path() + "/newer.dat");
  bytes[0] = 0xD6;  // 982
  bytes[1] = 0x03;
  WriteHostFile(dir_.path() + "/newer.dat", bytes);
  cTestRecord r;
  r.m_nA = 5;
  EXPECT_FALSE(r.Load("newer.dat"));
  EXPECT_TRUE(g_bNewerFile);
  EXPECT_EQ(r.m_nA, 5);
  // A later successful open clears the flag; a failed open leaves it.
  EXPECT_FALSE(r.Load("missing.dat"));
  EXPECT_TRUE(g_bNewerFile);
  ASSERT_TRUE(r.Save("ok.dat"));
  EXPECT_TRUE(r.Load("ok.dat"));
  EXPECT_FALSE(g_bNewerFile);
}

TEST_F(RecordTest, DamagedFilesFailCleanly) {
  const std::vector<uint8_t> good = CurrentLayout(1, 2, 3, 4, 0.25, 1, 5, "name").data();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty file", {}});
  cases.push_back({"only two bytes", {0xD5, 0x03}});
  for (size_t cut : {size_t{5}, size_t{10}, size_t{30}, size_t{40}, good.size() - 3}) {
    cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.begin() + cut)});
  }
  cases.push_back({"raw count beyond registry", Bytes().u32(981).u32(6).data()});
  cases.push_back({"huge raw count", Bytes().u32(981).u32(0xFFFFFFFF).data()});
  cases.push_back({"string count beyond registry",
                   Bytes().u32(981).u32(0).u32(5).data()});
  cases.push_back({"text length beyond file",
                   Bytes().u32(981).u32(0).u32(1).u32(0x7FFFFFFF).raw("ab").data()});
  cases.push_back({"list count beyond file",
                   Bytes().u32(981).u32(0).u32(0).u32(100000000).data()});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteHostFile(dir_.path() + "/bad.dat", c.bytes);
    cTestRecord r;
    EXPECT_FALSE(r.Load("bad.dat"));
    EXPECT_FALSE(g_bErrorStop) << "a damaged file is not an internal inconsistency";
    EXPECT_LE(r.m_vecItems.size(), 1u);
  }
}

// Whether a list's count can be in what is left of the file: exactly at the
// end still fits, one more does not, a count whose bytes overflow does not,
// and an element size of 0 counts as 1.
TEST_F(RecordTest, ListCountsAreBoundedByTheBytesLeft) {
  struct Case {
    std::uint64_t count, minBytes;
    bool fits;
  };
  const Case cases[] = {
      {0, 8, true},  {2, 4, true},  {3, 4, false}, {1, 8, true},         {1, 9, false},
      {8, 0, true},  {9, 0, false}, {8, 1, true},  {1ull << 62, 8, false}, {~0ull, ~0ull, false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<cRecordFile> f(cRecordFile::ForReading(std::vector<unsigned char>(8)));
    EXPECT_EQ(f->CanHold(c.count, c.minBytes), c.fits) << c.count << " x " << c.minBytes;
    EXPECT_EQ(f->Damaged(), !c.fits) << c.count << " x " << c.minBytes;
  }
}

TEST_F(RecordTest, StoredTextWithoutNulAndZeroLength) {
  Bytes b;
  b.u32(981).u32(0).u32(1).u32(3).raw("xyz").u32(0);  // 3 bytes, no NUL
  WriteHostFile(dir_.path() + "/t.dat", b);
  cTestRecord r;
  ASSERT_TRUE(r.Load("t.dat"));
  EXPECT_EQ(r.m_strName.std(), "xyz");

  Bytes z;
  z.u32(981).u32(0).u32(1).u32(0).u32(0);
  WriteHostFile(dir_.path() + "/z.dat", z);
  r.m_strName = "before";
  ASSERT_TRUE(r.Load("z.dat"));
  EXPECT_EQ(r.m_strName.std(), "");
}

TEST_F(RecordTest, CarriageReturnsRemovedOnlyInTheGame) {
  cTestRecord r;
  r.m_strName = "a\r\nb\r\n";
  ASSERT_TRUE(r.Save("cr.dat"));

  cTestRecord editor;
  ASSERT_TRUE(editor.Load("cr.dat"));
  EXPECT_EQ(editor.m_strName.std(), "a\r\nb\r\n");

  SetRecordVersion(kDataVersion, true);
  cTestRecord game;
  ASSERT_TRUE(game.Load("cr.dat"));
  EXPECT_EQ(game.m_strName.std(), "a\nb\n");
}

TEST_F(RecordTest, ErrorStopRefusesEverySave) {
  cTestRecord r;
  r.m_nA = 1;
  ASSERT_TRUE(r.Save("s.dat"));
  const auto before = ReadHostFile(dir_.path() + "/s.dat");
  g_bErrorStop = true;
  r.m_nA = 2;
  EXPECT_FALSE(r.Save("s.dat"));
  EXPECT_EQ(CreateRecordFile("other.dat"), nullptr);
  EXPECT_FALSE(testsupport::HostFileExists(dir_.path() + "/other.dat"));
  EXPECT_EQ(ReadHostFile(dir_.path() + "/s.dat"), before);
}

TEST_F(RecordTest, SaveIntoMissingFolderFailsAndLeavesNothing) {
  cTestRecord r;
  EXPECT_FALSE(r.Save("nofolder\\x.dat"));
  EXPECT_FALSE(testsupport::HostFileExists(dir_.path() + "/nofolder"));
}

TEST_F(RecordTest, CopiesAndComparison) {
  cTestRecord a;
  a.m_nA = 3;
  a.m_anArr[2] = 9;
  a.m_strName = "n";
  cTestRecord b(a);
  EXPECT_EQ(CompareRecords(a, b), 1);
  b.m_anArr[2] = 10;  // the third element of an array
  EXPECT_EQ(CompareRecords(a, b), 0);
  EXPECT_EQ(a.m_anArr[2], 9);

  cTestRecord c;
  c = a;
  EXPECT_EQ(CompareRecords(a, c), 1);
  c.m_strName = "m";
  EXPECT_EQ(CompareRecords(a, c), 0);

  cTestRecord d;
  d.CopyMembers(a);
  EXPECT_EQ(CompareRecords(a, d), 1);
  EXPECT_EQ(d.m_nA, 3);
}

TEST_F(RecordTest, DoublesCompareByValue) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double x, y;
    int equal;
  } cases[] = {{0.0, -0.0, 1}, {1.5, 1.5, 1}, {1.5, 1.25, 0}, {nan, nan, 1}, {nan, 2.0, 1}};
  for (const auto& c : cases) {
    cTestRecord a, b;
    a.m_dD = c.x;
    b.m_dD = c.y;
    EXPECT_EQ(CompareRecords(a, b), c.equal) << c.x << " vs " << c.y;
  }
}

TEST_F(RecordTest, ClearZeroesRegisteredMembersOnly) {
  cTestRecord r;
  r.m_nA = 5;
  r.m_anArr[1] = 6;
  r.m_strName = "x";
  r.m_vecItems.resize(1);
  r.Clear();
  EXPECT_EQ(r.m_nA, 0);
  EXPECT_EQ(r.m_anArr[1], 0);
  EXPECT_EQ(r.m_nLate, 0u);
  EXPECT_TRUE(r.m_strName.IsEmpty());
  EXPECT_EQ(r.m_vecItems.size(), 1u);
}

TEST_F(RecordTest, LongTextIsCutAtACharacterBoundary) {
  cTestRecord r;
  // 5118 ASCII bytes then a double-byte character: 5120 bytes in all.
  r.m_strName = std::string(5118, 'a') + "\x82\xA0";
  ASSERT_TRUE(r.Save("long.dat"));
  cTestRecord back;
  ASSERT_TRUE(back.Load("long.dat"));
  EXPECT_EQ(back.m_strName.size(), 5118u);
}

TEST_F(RecordTest, IsOldVersionFile) {
  EXPECT_EQ(IsOldVersionFile("missing.dat", 981), 0);
  WriteHostFile(dir_.path() + "/v980.dat", Bytes().u32(980).u32(0).u32(0).data());
  WriteHostFile(dir_.path() + "/v981.dat", Bytes().u32(981).u32(0).u32(0).data());
  WriteHostFile(dir_.path() + "/v982.dat", Bytes().u32(982).u32(0).u32(0).data());
  EXPECT_EQ(IsOldVersionFile("v980.dat", 981), 1);
  EXPECT_EQ(g_nFileVersion, 980u);
  EXPECT_EQ(IsOldVersionFile("v981.dat", 981), 0);
  EXPECT_EQ(IsOldVersionFile("v982.dat", 981), 0);
}

TEST_F(RecordTest, LoadLatestPicksTheHighestSuffix) {
  cTestRecord r;
  r.m_nA = 5;
  ASSERT_TRUE(r.Save("Stage01.stg4_005"));
  r.m_nA = 12;
  ASSERT_TRUE(r.Save("Stage01.stg4_012"));
  cTestRecord back;
  ASSERT_TRUE(back.LoadLatest("Stage01.stg4_981", "stg4"));
  EXPECT_EQ(back.m_nA, 12);
  EXPECT_FALSE(back.LoadLatest("Other.stg4", "stg4"));
}

TEST_F(RecordTest, EmptyPathOpensNothing) {
  EXPECT_EQ(OpenRecordFile(""), nullptr);
  EXPECT_EQ(OpenRecordFile(nullptr), nullptr);
}
