// Strings, checked containers, shared sub-records and the random generator.
#include <gtest/gtest.h>

#include <set>

#include "data/containers.h"
#include "data/log.h"
#include "data/program.h"
#include "tests/support/temp_dir.h"

using testsupport::Bytes;
using testsupport::ReadHostFile;
using testsupport::ScopedTempDir;

namespace {

class cValue : public cRecord {
 public:
  int m_n = 0;
  cValue() { RegisterFor(kDataVersion); }
  void RegisterMembers(DWORD) override {
    ClearMembers();
    AddMember(&m_n);
  }
  bool operator==(const cValue& o) const { return CompareRecords(*this, o) != 0; }
};

class cHolder : public cRecord {
 public:
  cVector<cValue> m_vec;
  cHolder() { RegisterFor(kDataVersion); }
};

class CheckedAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_bErrorStop = false;
    SetRecordVersion(kDataVersion, false);
    ASSERT_TRUE(CreateReportLog("Report.txt"));
    SetErrorLog(1, "EC.txt");
  }
  void TearDown() override {
    g_bErrorStop = false;
    SetErrorLog(0, "");
  }
  std::string ReportText() {
    auto b = ReadHostFile(dir_.path() + "/Report.txt");
    return std::string(b.begin(), b.end());
  }
  ScopedTempDir dir_;
};


cRecordFile* Reader(const std::vector<uint8_t>& bytes) {
  return cRecordFile::ForReading(std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

}  // namespace

TEST_F(CheckedAccessTest, VectorAtInAndOutOfRange) {
  cVector<int> v{10, 20, 30};
  const int closesBefore = GetCloseRequestCount();
  EXPECT_EQ(v.At(2), 30);
  EXPECT_FALSE(g_bErrorStop);
  EXPECT_EQ(GetCloseRequestCount(), closesBefore);

  struct Case {
    int index;
    const char* message;
  } cases[] = {{-1, "err V[-1] ( 3 , 4 )"}, {3, "err V[3] ( 3 , 4 )"}};
  for (const auto& c : cases) {
    g_bErrorStop = false;
    EXPECT_EQ(v.At(c.index), 10);  // element 0 comes back
    EXPECT_TRUE(g_bErrorStop);
    EXPECT_NE(ReportText().find(std::string(c.message) + "\r\n"), std::string::npos) << c.message;
  }
  EXPECT_EQ(GetCloseRequestCount(), closesBefore + 2);
  auto ec = ReadHostFile(dir_.path() + "/EC.txt");
  EXPECT_NE(std::string(ec.begin(), ec.end()).find("err V[3] ( 3 , 4 )"), std::string::npos);
}

TEST_F(CheckedAccessTest, EmptyContainersFailWithoutTouchingMemory) {
  cVector<int> v;
  int& e = v.At(0);
  e = 5;  // the fallback element is writable and outside the vector
  EXPECT_TRUE(g_bErrorStop);
  EXPECT_TRUE(v.empty());

  g_bErrorStop = false;
  cList<cString> l;
  l.push_back("a");
  EXPECT_EQ(l.At(0).std(), "a");
  EXPECT_FALSE(g_bErrorStop);
  EXPECT_TRUE(l.At(1).IsEmpty());
  EXPECT_TRUE(g_bErrorStop);
  EXPECT_NE(ReportText().find("err L[1] ( 1 , "), std::string::npos);
}

TEST_F(CheckedAccessTest, ErrorStopBlocksSavesAfterAFailure) {
  cVector<int> v;
  v.At(7);
  cValue r;
  EXPECT_FALSE(r.Save("after.dat"));
}

TEST(VectorTest, InsertEraseRecreateFill) {
  cVector<int> v{1, 2, 3};
  v.Insert(1, 9);
  EXPECT_EQ(v, (cVector<int>{1, 9, 2, 3}));
  v.Insert(10, 7);
  EXPECT_EQ(v.back(), 7);
  cVector<int> e;
  e.Insert(0, 4);
  EXPECT_EQ(e, (cVector<int>{4}));

  cVector<int> three{1, 2, 3};
  EXPECT_EQ(three.Erase(1, 3), 0);  // removes two, then runs out
  EXPECT_EQ(three, (cVector<int>{1}));
  EXPECT_EQ(three.Erase(0, 1), 1);
  EXPECT_TRUE(three.empty());

  cVector<int> r{5, 5};
  r.Recreate(3);
  EXPECT_EQ(r, (cVector<int>{0, 0, 0}));
  EXPECT_EQ(r.Fill(2), 3);
  EXPECT_EQ(r, (cVector<int>{2, 2, 2}));

  cVector<int> big{1, 2, 3, 4};
  cVector<int> small{9};
  big = small;
  EXPECT_EQ(big, small);
}

// A move hands the elements over where they lie: the same memory, the
// source left empty; a record's lists move with it, and a grid of records
// reallocates by moving.  A copy still copies.
TEST(VectorTest, MoveTakesTheElementsWhereTheyLie) {
  SetRecordVersion(kDataVersion, false);
  static_assert(std::is_nothrow_move_constructible_v<cVector<cValue>>);
  static_assert(std::is_nothrow_move_assignable_v<cVector<cValue>>);

  cVector<cValue> from(3);
  from[2].m_n = 7;
  const cValue* storage = from.data();
  cVector<cValue> to(std::move(from));
  EXPECT_EQ(to.data(), storage);
  EXPECT_TRUE(from.empty());  // NOLINT: the moved-from state is the point
  ASSERT_EQ(to.size(), 3u);
  EXPECT_EQ(to[2].m_n, 7);

  cVector<cValue> assigned{cValue()};
  assigned = std::move(to);
  EXPECT_EQ(assigned.data(), storage);
  EXPECT_TRUE(to.empty());  // NOLINT

  cHolder holder;
  holder.m_vec.resize(2);
  holder.m_vec[1].m_n = 5;
  const cValue* held = holder.m_vec.data();
  cHolder moved(std::move(holder));
  EXPECT_EQ(moved.m_vec.data(), held);
  EXPECT_EQ(moved.m_vec[1].m_n, 5);

  // Growing a list of holders moves each holder's list, not its elements.
  static_assert(std::is_nothrow_move_constructible_v<cHolder>);
  cVector<cHolder> grid(1);
  grid[0].m_vec.resize(4);
  const cValue* first = grid[0].m_vec.data();
  grid.resize(grid.capacity() + 1);
  EXPECT_EQ(grid[0].m_vec.data(), first);

  cVector<cValue> copied = assigned;
  EXPECT_NE(copied.data(), assigned.data());
  EXPECT_EQ(copied[2].m_n, 7);
}

TEST(VectorTest, StoredCountZeroKeepsOrEmptiesByReadingForm) {
  SetRecordVersion(kDataVersion, false);
  cVector<cValue> kept(2);
  std::unique_ptr<cRecordFile> f(Reader(Bytes().u32(0)));
  kept.Read(f.get());
  EXPECT_EQ(kept.size(), 2u);

  cHolder h;
  h.m_vec.resize(2);
  std::unique_ptr<cRecordFile> g(Reader(Bytes().u32(0)));
  h.ReadList(h.m_vec, g.get());
  EXPECT_TRUE(h.m_vec.empty());
}

TEST(VectorTest, PlainValuesAndRecordsRoundTrip) {
  SetRecordVersion(kDataVersion, false);
  cVector<std::uint8_t> flags{1, 0, 1};
  cVector<int> ints{-1, 70000};
  cVector<cValue> recs(2);
  recs[1].m_n = 4;
  std::unique_ptr<cRecordFile> w(cRecordFile::ForWriting(""));
  flags.Write(w.get());
  ints.Write(w.get());
  recs.Write(w.get());
  const std::vector<uint8_t> expected = Bytes()
                                            .u32(3).u8(1).u8(0).u8(1)
                                            .u32(2).i32(-1).i32(70000)
                                            .u32(2).u32(1).i32(0).u32(0).u32(1).i32(4).u32(0)
                                            .data();
  ASSERT_EQ(std::vector<uint8_t>(w->Bytes().begin(), w->Bytes().end()), expected);

  std::unique_ptr<cRecordFile> r(Reader(expected));
  cVector<std::uint8_t> f2;
  cVector<int> i2{5, 6, 7};  // resized down to the stored count
  cVector<cValue> r2;
  f2.Read(r.get());
  i2.Read(r.get());
  r2.Read(r.get());
  EXPECT_FALSE(r->Damaged());
  EXPECT_EQ(f2, flags);
  EXPECT_EQ(i2, ints);
  ASSERT_EQ(r2.size(), 2u);
  EXPECT_EQ(r2[1].m_n, 4);
}

TEST(SharedTest, PresenceFlagAndOwnCopyOnRead) {
  SetRecordVersion(kDataVersion, false);
  cShared<cValue> empty;
  cShared<cValue> full;
  full.Create();
  full->m_n = 11;
  std::unique_ptr<cRecordFile> w(cRecordFile::ForWriting(""));
  empty.Write(w.get());
  full.Write(w.get());
  const std::vector<uint8_t> expected = Bytes().u32(0).u32(1).u32(1).i32(11).u32(0).data();
  ASSERT_EQ(std::vector<uint8_t>(w->Bytes().begin(), w->Bytes().end()), expected);

  std::unique_ptr<cRecordFile> r(Reader(expected));
  cShared<cValue> a, b;
  a.Create();  // an empty flag releases what was held
  a.Read(r.get());
  b.Read(r.get());
  EXPECT_EQ(a.Get(), nullptr);
  ASSERT_NE(b.Get(), nullptr);
  EXPECT_NE(b.Get(), full.Get());
  EXPECT_TRUE(b == full);
  EXPECT_FALSE(a == full);
  EXPECT_TRUE(a == empty);
  b->m_n = 12;
  EXPECT_FALSE(b == full);

  cShared<cValue> copy = full;
  EXPECT_EQ(copy.Get(), full.Get());
  EXPECT_EQ(full.UseCount(), 2);
}

// A record that counts the live instances of its kind.
class cCounted : public cValue {
 public:
  static int s_live;
  cCounted() { ++s_live; }
  cCounted(const cCounted& other) : cValue(other) { ++s_live; }
  ~cCounted() override { --s_live; }
};
int cCounted::s_live = 0;

TEST(SharedTest, OwnersShareOneRecordThatGoesWithTheLastOfThem) {
  // One pointer wide: a command holds three, a large stage a million commands.
  static_assert(sizeof(cShared<cCounted>) == sizeof(void*));
  {
    cShared<cCounted> a;
    EXPECT_EQ(a.UseCount(), 0);
    a.Create();
    a->m_n = 5;
    cShared<cCounted> b = a;
    cShared<cCounted> c;
    c = b;
    EXPECT_EQ(a.UseCount(), 3);
    EXPECT_EQ(cCounted::s_live, 1);

    cShared<cCounted> moved = std::move(c);
    EXPECT_FALSE(c);
    EXPECT_EQ(moved.UseCount(), 3);
    const cShared<cCounted>& same = moved;
    moved = same;  // a self-assignment keeps the record
    EXPECT_EQ(moved->m_n, 5);

    a.Reset();
    b.Reset();
    EXPECT_EQ(cCounted::s_live, 1) << "one owner is left";
    EXPECT_EQ(moved.UseCount(), 1);
    EXPECT_EQ(moved->m_n, 5);

    // Creating anew lets go of the record held before.
    moved.Create();
    EXPECT_EQ(cCounted::s_live, 1);
    EXPECT_EQ(moved->m_n, 0);
    cShared<cCounted> other;
    other.Create();
    moved = other;  // the one owned before goes, the other is shared
    EXPECT_EQ(cCounted::s_live, 1);
    EXPECT_EQ(other.UseCount(), 2);
  }
  EXPECT_EQ(cCounted::s_live, 0);
}

TEST(StringTest, MidAndSet) {
  const cString s("abcdef");
  struct Case {
    int start, count;
    const char* expected;
  } cases[] = {{2, 3, "cde"}, {-1, 3, "ab"}, {4, 10, "ef"}, {7, 1, ""},
               {-4, 2, "abcdef"}, {0, 0, ""}, {6, 1, ""}, {1, -1, "bcdef"}};
  for (const auto& c : cases)
    EXPECT_EQ(s.Mid(c.start, c.count).std(), c.expected) << c.start << "," << c.count;

  cString t("x");
  EXPECT_EQ(t.Set(nullptr), nullptr);
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_STREQ(t.GetStr(), "");
}

TEST(StringTest, FormatToStringIsCutSafely) {
  cString s;
  FormatToString(s, "%d-%s", 5, "x");
  EXPECT_EQ(s.std(), "5-x");
  const std::string longText(6000, 'a');
  FormatToString(s, "%s", longText.c_str());
  EXPECT_EQ(s.size(), 5119u);
  // 5118 bytes then a double-byte character that would straddle the limit.
  const std::string straddle = std::string(5118, 'a') + "\x82\xA0";
  FormatToString(s, "%s", straddle.c_str());
  EXPECT_EQ(s.size(), 5118u);
  cString a("a");
  AppendFormat(a, "%s%d", ".", 1);
  EXPECT_EQ(a.std(), "a.1");
}

TEST(RandomTest, RangeInEitherOrderAndRepeatsFromASeed) {
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = RandomRange(5, 2);
    ASSERT_GE(v, 2);
    ASSERT_LE(v, 5);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 4u);

  SeedRandom(1);
  // The classic 15-bit generator seeded with 1 starts 41, 18467, 6334.
  EXPECT_EQ(Random15(), 41);
  EXPECT_EQ(Random15(), 18467);
  EXPECT_EQ(Random15(), 6334);
  SeedRandom(1234);
  std::vector<int> first, second;
  for (int i = 0; i < 10; ++i) first.push_back(Random15());
  SeedRandom(1234);
  for (int i = 0; i < 10; ++i) second.push_back(Random15());
  EXPECT_EQ(first, second);
}
