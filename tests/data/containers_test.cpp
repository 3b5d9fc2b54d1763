// Strings, checked containers, shared sub-records and the random generator.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/containers.h"
#include "data/log.h"
#include "data/program.h"
#include "tests/support/temp_dir.h"

using testsupport::Bytes;
using testsupport::ReadHostFile;
using testsupport::ScopedTempDir;

namespace {

// A minimal record whose only registered member is one int. The expected bytes in
// PlainValuesAndRecordsRoundTrip show its stored form: u32(1), the i32, then u32(0).
class cValue : public cRecord {
 public:
  int m_n = 0;
  cValue() { RegisterFor(kDataVersion); }
  // Members are cleared before m_n is added, so each registration call leaves m_n listed once.
  void RegisterMembers(DWORD) override {
    ClearMembers();
    AddMember(&m_n);
  }
  // Equality here is a nonzero result from CompareRecords over the registered members.
  bool operator==(const cValue& o) const { return CompareRecords(*this, o) != 0; }
};

// Holds a list of cValue records. It is used to show that moving a record moves its list's block,
// and that ReadList treats a stored count of zero differently from cVector::Read.
class cHolder : public cRecord {
 public:
  cVector<cValue> m_vec;
  cHolder() { RegisterFor(kDataVersion); }
};

// dir_ is constructed before SetUp runs, so Report.txt and EC.txt are opened by relative name and
// land in the temporary directory. ReportText then reads them back from there.
class CheckedAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The flag is global and every failed checked access sets it. Each test therefore starts with
    // it clear.
    g_bErrorStop = false;
    SetRecordVersion(kDataVersion, false);
    ASSERT_TRUE(CreateReportLog("Report.txt"));
    SetErrorLog(1, "EC.txt");
  }
  void TearDown() override {
    // The flag is cleared again on teardown because a set flag makes later saves fail, as
    // ErrorStopBlocksSavesAfterAFailure shows.
    g_bErrorStop = false;
    SetErrorLog(0, "");
  }
  // The report is reread whole on each call, so a search finds every line written so far in the
  // test.
  std::string ReportText() {
    auto b = ReadHostFile(dir_.path() + "/Report.txt");
    return std::string(b.begin(), b.end());
  }
  ScopedTempDir dir_;
};


// Returns a reading file over a copy of the bytes. The caller owns the result, and each caller
// here wraps it in a unique_ptr.
cRecordFile* Reader(const std::vector<uint8_t>& bytes) {
  return cRecordFile::ForReading(std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

}  // namespace

TEST_F(CheckedAccessTest, VectorAtInAndOutOfRange) {
  cVector<int> v{10, 20, 30};
  // An in-range At makes no close request. Each out-of-range At adds one, which is why the count
  // ends two higher after the two failing cases.
  const int closesBefore = GetCloseRequestCount();
  EXPECT_EQ(v.At(2), 30);
  EXPECT_FALSE(g_bErrorStop);
  EXPECT_EQ(GetCloseRequestCount(), closesBefore);

  // Each message names the index that failed and the size 3. The report line must end in CRLF.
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
  // Only the index-3 message is looked for in the error log named in SetUp.
  EXPECT_EQ(GetCloseRequestCount(), closesBefore + 2);
  auto ec = ReadHostFile(dir_.path() + "/EC.txt");
  EXPECT_NE(std::string(ec.begin(), ec.end()).find("err V[3] ( 3 , 4 )"), std::string::npos);
}

// At on an empty vector has no element 0 to return. It hands back a separate fallback element, so
// writing through the reference leaves the vector empty.
TEST_F(CheckedAccessTest, EmptyContainersFailWithoutTouchingMemory) {
  cVector<int> v;
  int& e = v.At(0);
  e = 5;  // the fallback element is writable and outside the vector
  EXPECT_TRUE(g_bErrorStop);
  EXPECT_TRUE(v.empty());

  g_bErrorStop = false;
  // Unlike cVector, which gives back element 0, an out-of-range At on a cList yields an empty
  // string. The report line starts "err L[" with the index and then the size 1.
  cList<cString> l;
  l.push_back("a");
  EXPECT_EQ(l.At(0).std(), "a");
  EXPECT_FALSE(g_bErrorStop);
  EXPECT_TRUE(l.At(1).IsEmpty());
  EXPECT_TRUE(g_bErrorStop);
  EXPECT_NE(ReportText().find("err L[1] ( 1 , "), std::string::npos);
}

// At(7) on an empty vector sets g_bErrorStop. From then on Save refuses to write and returns
// false.
TEST_F(CheckedAccessTest, ErrorStopBlocksSavesAfterAFailure) {
  cVector<int> v;
  v.At(7);
  cValue r;
  EXPECT_FALSE(r.Save("after.dat"));
}

TEST(VectorTest, InsertEraseRecreateFill) {
  cVector<int> v{1, 2, 3};
  // Insert(1, 9) shifts 2 and 3 right. An index past the end, such as 10 on a size of 4, appends
  // instead.
  v.Insert(1, 9);
  EXPECT_EQ(v, (cVector<int>{1, 9, 2, 3}));
  v.Insert(10, 7);
  EXPECT_EQ(v.back(), 7);
  cVector<int> e;
  e.Insert(0, 4);
  EXPECT_EQ(e, (cVector<int>{4}));

  cVector<int> three{1, 2, 3};
  // Erase returns 1 only when it removed as many as asked. Here it asks for three from index 1 of
  // a three-element list, finds two and returns 0. Erase(0, 1) below removes its one element and
  // returns 1.
  EXPECT_EQ(three.Erase(1, 3), 0);  // removes two, then runs out
  EXPECT_EQ(three, (cVector<int>{1}));
  EXPECT_EQ(three.Erase(0, 1), 1);
  EXPECT_TRUE(three.empty());

  cVector<int> r{5, 5};
  // Recreate discards the old values and leaves three default ints. Fill then writes 2 into each
  // and returns the count, 3.
  r.Recreate(3);
  EXPECT_EQ(r, (cVector<int>{0, 0, 0}));
  EXPECT_EQ(r.Fill(2), 3);
  EXPECT_EQ(r, (cVector<int>{2, 2, 2}));

  cVector<int> big{1, 2, 3, 4};
  cVector<int> small{9};
  // Assigning a shorter list leaves the target at the source's size.
  big = small;
  EXPECT_EQ(big, small);
}

// A move hands the elements over where they lie: the same memory, the
// source left empty; a record's lists move with it, and a grid of records
// reallocates by moving.  A copy still copies.
TEST(VectorTest, MoveTakesTheElementsWhereTheyLie) {
  // cValue registers its members against the record version in its constructor, so the version is
  // set before any records are built.
  SetRecordVersion(kDataVersion, false);
  // A nothrow move lets growth move the elements rather than copy them.
  static_assert(std::is_nothrow_move_constructible_v<cVector<cValue>>);
  static_assert(std::is_nothrow_move_assignable_v<cVector<cValue>>);

  cVector<cValue> from(3);
  from[2].m_n = 7;
  // The block address is kept to prove that the move hands over the same memory.
  const cValue* storage = from.data();
  cVector<cValue> to(std::move(from));
  EXPECT_EQ(to.data(), storage);
  EXPECT_TRUE(from.empty());  // NOLINT: the moved-from state is the point
  ASSERT_EQ(to.size(), 3u);
  EXPECT_EQ(to[2].m_n, 7);

  // assigned already holds one record, which must be released when it takes over the moved block.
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
  // Growing past the capacity forces a new block. The inner list of grid[0] must travel by move,
  // so its data pointer stays the same.
  grid.resize(grid.capacity() + 1);
  EXPECT_EQ(grid[0].m_vec.data(), first);

  cVector<cValue> copied = assigned;
  EXPECT_NE(copied.data(), assigned.data());
  EXPECT_EQ(copied[2].m_n, 7);
}

// The same four bytes, a stored count of zero, are read two ways. cVector::Read keeps the two
// existing elements, while cRecord::ReadList empties the list.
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
  // Each list starts with a u32 count. Bytes take one byte each, ints take four, and each record
  // takes u32(1), its i32 and u32(0).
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
  // Damaged stays false only if every read found enough bytes.
  EXPECT_FALSE(r->Damaged());
  EXPECT_EQ(f2, flags);
  EXPECT_EQ(i2, ints);
  ASSERT_EQ(r2.size(), 2u);
  EXPECT_EQ(r2[1].m_n, 4);
}

// The list is one pointer wide, and a list that never held an element holds
// no memory.
TEST(VectorTest, OnePointerWideAndEmptyWithoutABlock) {
  // The object is only a pointer, so size and capacity cannot be stored in it. They must sit in
  // the allocated block ahead of the elements.
  static_assert(sizeof(cVector<int>) == sizeof(void*));
  static_assert(sizeof(cVector<cValue>) == sizeof(void*));
  // Copying, assigning, moving, clearing, shrinking, resizing to zero and erasing nothing must
  // never allocate, so data() stays null throughout.
  cVector<std::string> empty;
  EXPECT_EQ(empty.data(), nullptr);
  EXPECT_EQ(empty.capacity(), 0u);
  EXPECT_EQ(empty.begin(), empty.end());
  cVector<std::string> copy(empty);
  EXPECT_EQ(copy.data(), nullptr);
  copy = empty;
  EXPECT_EQ(copy.data(), nullptr);
  cVector<std::string> moved(std::move(copy));
  EXPECT_EQ(moved.data(), nullptr);
  moved.clear();
  moved.shrink_to_fit();
  moved.resize(0);
  moved.erase(moved.begin(), moved.end());
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(moved.data(), nullptr);

  // Elements of a type aligned wider than the head start at their alignment.
  struct alignas(16) cWide {
    double v[2] = {1, 2};
  };
  // Three defaults plus one pushed element give index 3. That element's v[1] still holds 2 from
  // its initializer.
  cVector<cWide> wide(3);
  wide.push_back(cWide());
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide.data()) % 16, 0u);
  EXPECT_EQ(wide[3].v[1], 2);

  // Emptied by clear, the block stays for reuse; shrink_to_fit gives it back.
  cVector<std::string> used{"a", "b"};
  used.clear();
  EXPECT_GE(used.capacity(), 2u);
  used.shrink_to_fit();
  EXPECT_EQ(used.data(), nullptr);
}

namespace {
// Elements that own memory (so a lost or doubled destruction shows under the
// sanitizers) and count themselves.
struct cTracked {
  // Every constructor adds one and the destructor subtracts one. A count that differs from the
  // list's size therefore shows an element built or destroyed too often. Assignment changes no
  // count, since no object begins or ends.
  static int live;
  std::string text;
  cTracked() : text("-") { ++live; }
  cTracked(const char* t) : text(t) { ++live; }  // NOLINT: a table of texts converts
  cTracked(const cTracked& o) : text(o.text) { ++live; }
  cTracked(cTracked&& o) noexcept : text(std::move(o.text)) { ++live; }
  cTracked& operator=(const cTracked&) = default;
  cTracked& operator=(cTracked&&) noexcept = default;
  ~cTracked() { --live; }
  bool operator==(const cTracked& o) const { return text == o.text; }
};
int cTracked::live = 0;

// Copies the texts out so a whole list can be compared with a std::vector of expected strings.
std::vector<std::string> Texts(const cVector<cTracked>& v) {
  std::vector<std::string> out;
  for (const cTracked& e : v) out.push_back(e.text);
  return out;
}
}  // namespace

// Each case runs on a list of long texts (beyond any inline text storage) and
// names what the list must hold afterwards; arguments that are elements of
// the list itself must survive the list growing or shifting under them.
TEST(VectorTest, OperationsKeepElementsAndLifetimes) {
  const char* const a = "alpha-alpha-alpha-alpha";
  const char* const b = "bravo-bravo-bravo-bravo";
  const char* const c = "charlie-charlie-charlie";
  struct Case {
    const char* what;
    std::function<void(cVector<cTracked>&)> run;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"push_back of its own element at full capacity",
       [](cVector<cTracked>& v) {
         // shrink_to_fit makes the capacity equal to three. push_back then has to reallocate while
         // its argument still refers into the old block.
         v.shrink_to_fit();
         v.push_back(v[0]);
       },
       {a, b, c, a}},
      {"emplace_back grows and hands back the new element",
       [](cVector<cTracked>& v) { EXPECT_EQ(v.emplace_back("d").text, "d"); },
       {a, b, c, "d"}},
      {"insert at front, middle and end",
       [](cVector<cTracked>& v) {
         v.insert(v.begin(), "0");
         // After the first insert the list is {"0", a, b, c}, so begin() + 2 places "1" between a
         // and b.
         v.insert(v.begin() + 2, "1");
         v.insert(v.end(), "2");
       },
       {"0", a, "1", b, c, "2"}},
      {"insert of its own element",
       [](cVector<cTracked>& v) {
         v.shrink_to_fit();
         v.insert(v.begin(), v[2]);
       },
       {c, a, b, c}},
      {"insert of copies and of a range of its own",
       [](cVector<cTracked>& v) {
         // Two copies of c go in at index 1, giving {a, c, c, b, c}. The range {a, c} is then
         // taken from the list's own front and appended.
         v.insert(v.begin() + 1, 2, v[2]);
         v.insert(v.end(), v.begin(), v.begin() + 2);
       },
       {a, c, c, b, c, a, c}},
      {"Insert appends past the end and inserts inside",
       [](cVector<cTracked>& v) {
         v.Insert(99, "z");
         // A negative index appends just as 99 does. Only an index inside the list inserts there.
         v.Insert(-1, "y");
         v.Insert(1, "x");
       },
       {a, "x", b, c, "z", "y"}},
      {"erase one, an empty range and the rest",
       [c](cVector<cTracked>& v) {
         // erase returns the element after the removed b, which is c.
         EXPECT_EQ(v.erase(v.begin() + 1)->text, c);
         v.erase(v.begin(), v.begin());
         v.erase(v.begin() + 1, v.end());
       },
       {a}},
      {"Erase past the end stops with what it removed",
       [](cVector<cTracked>& v) { EXPECT_EQ(v.Erase(1, 5), 0); },
       {a}},
      {"resize up with defaults and with its own element, then down",
       [](cVector<cTracked>& v) {
         v.resize(4);
         // v[1] is b. It must be copied safely while the list grows from four to six; the final
         // resize then drops one of the two copies.
         v.resize(6, v[1]);
         v.resize(5);
       },
       {a, b, c, "-", b}},
      {"assign copies and a range",
       [](cVector<cTracked>& v) {
         // The list is refilled from one of its own elements, giving {b, b}, before the range
         // assign replaces it.
         v.assign(2, v[1]);
         const std::vector<cTracked> more{"p", "q", "r", "s"};
         v.assign(more.begin(), more.end());
       },
       {"p", "q", "r", "s"}},
      {"self copy and self move leave it as it was",
       [](cVector<cTracked>& v) {
         cVector<cTracked>& same = v;
         v = same;
         v = std::move(same);
       },
       {a, b, c}},
      {"copy over a longer and a shorter list",
       [](cVector<cTracked>& v) {
         cVector<cTracked> two{"m", "n"};
         v = two;
         cVector<cTracked> four{"w", "x", "y", "z"};
         v = four;
       },
       {"w", "x", "y", "z"}},
      {"swap and pop_back",
       [](cVector<cTracked>& v) {
         cVector<cTracked> other{"k"};
         // Unqualified swap finds the list's own swap by argument lookup. Afterwards v holds only
         // "k", which pop_back removes.
         swap(v, other);
         EXPECT_EQ(other.size(), 3u);
         v.pop_back();
         v.push_back("l");
       },
       {"l"}},
      {"clear, then reuse",
       [](cVector<cTracked>& v) {
         v.clear();
         v.emplace(v.begin(), "e");
         v.emplace(v.begin(), "f");
       },
       {"f", "e"}},
      {"Recreate and Fill",
       [](cVector<cTracked>& v) {
         // Recreate leaves two default "-" elements, and Fill overwrites both.
         v.Recreate(2);
         EXPECT_EQ(v.Fill(cTracked("g")), 2);
       },
       {"g", "g"}},
  };
  for (const Case& test : cases) {
    // The counter is static, so it is reset for each case.
    cTracked::live = 0;
    {
      cVector<cTracked> v{a, b, c};
      test.run(v);
      EXPECT_EQ(Texts(v), test.expected) << test.what;
      // Temporaries made inside run are gone by this point, so the count must equal exactly the
      // elements v holds.
      EXPECT_EQ(cTracked::live, static_cast<int>(v.size())) << test.what;
      const cVector<cTracked> copy(v);
      EXPECT_EQ(copy, v) << test.what;
    }
    // Once v and its copy leave scope, every element built must have been destroyed.
    EXPECT_EQ(cTracked::live, 0) << test.what;
  }
}

// A stored count that the file cannot hold, or that is negative as a signed
// count, leaves the list as it was and touches no memory.
TEST(VectorTest, DamagedCountsLeaveTheListAlone) {
  SetRecordVersion(kDataVersion, false);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool damaged;
  };
  // In the first two cases the file is too short for the stored count and is marked damaged. The
  // negative count is refused without marking the file. The two-byte case cannot even hold the
  // count.
  const std::vector<Case> cases = {
      {"more records than bytes", Bytes().u32(1000).u32(1).i32(0).data(), true},
      {"count near the top of u32", Bytes().u32(0x7FFFFFFF).data(), true},
      {"negative count", Bytes().u32(0x80000000u).data(), false},
      {"count cut short", {0x02, 0x00}, true},
  };
  for (const Case& test : cases) {
    cVector<cValue> list(1);
    list[0].m_n = 9;
    std::unique_ptr<cRecordFile> f(Reader(test.bytes));
    list.Read(f.get());
    EXPECT_EQ(f->Damaged(), test.damaged) << test.what;
    ASSERT_EQ(list.size(), 1u) << test.what;
    // The one record, with its 9, must come through unchanged in every case.
    EXPECT_EQ(list[0].m_n, 9) << test.what;
  }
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
  // An empty cShared writes u32(0). A full one writes u32(1) and then the record's own bytes.
  const std::vector<uint8_t> expected = Bytes().u32(0).u32(1).u32(1).i32(11).u32(0).data();
  ASSERT_EQ(std::vector<uint8_t>(w->Bytes().begin(), w->Bytes().end()), expected);

  std::unique_ptr<cRecordFile> r(Reader(expected));
  cShared<cValue> a, b;
  a.Create();  // an empty flag releases what was held
  a.Read(r.get());
  b.Read(r.get());
  EXPECT_EQ(a.Get(), nullptr);
  ASSERT_NE(b.Get(), nullptr);
  // Reading builds a new record rather than reusing full's. == then compares contents: it is true
  // until b is changed.
  EXPECT_NE(b.Get(), full.Get());
  EXPECT_TRUE(b == full);
  EXPECT_FALSE(a == full);
  // Two empty holders compare equal.
  EXPECT_TRUE(a == empty);
  b->m_n = 12;
  EXPECT_FALSE(b == full);

  cShared<cValue> copy = full;
  // Copying shares the record, and the use count shows both owners.
  EXPECT_EQ(copy.Get(), full.Get());
  EXPECT_EQ(full.UseCount(), 2);
}

// A record that counts the live instances of its kind.
class cCounted : public cValue {
 public:
  // The copy constructor counts too, so any copy of the record made by cShared would show up in
  // s_live.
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
    // An empty holder reports a use count of 0.
    EXPECT_EQ(a.UseCount(), 0);
    a.Create();
    a->m_n = 5;
    cShared<cCounted> b = a;
    cShared<cCounted> c;
    c = b;
    // Three holders share one record, and only one record exists.
    EXPECT_EQ(a.UseCount(), 3);
    EXPECT_EQ(cCounted::s_live, 1);

    // The move takes c's share without adding one, so the count stays 3 and c becomes empty.
    cShared<cCounted> moved = std::move(c);
    EXPECT_FALSE(c);
    EXPECT_EQ(moved.UseCount(), 3);
    const cShared<cCounted>& same = moved;
    moved = same;  // a self-assignment keeps the record
    EXPECT_EQ(moved->m_n, 5);

    // Reset drops two of the three owners. moved is left as the only owner, and the record
    // survives with its value 5.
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
    // Assigning releases moved's own record and joins other's, so one record is alive with a use
    // count of 2.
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
  // The window is clipped to the string. {-1, 3} covers positions -1 to 1, which clips to "ab".
  // {4, 10} stops at the end, giving "ef". A start at or past the end gives "". A negative count
  // runs to the end, so {1, -1} gives "bcdef".
  for (const auto& c : cases)
    EXPECT_EQ(s.Mid(c.start, c.count).std(), c.expected) << c.start << "," << c.count;

  cString t("x");
  // Set with null returns null and leaves the string empty. GetStr still returns "" rather than
  // null.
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
  // The output is capped at 5119 bytes, so 6000 'a' become 5119.
  EXPECT_EQ(s.size(), 5119u);
  // 5118 bytes then a double-byte character that would straddle the limit.
  const std::string straddle = std::string(5118, 'a') + "\x82\xA0";
  FormatToString(s, "%s", straddle.c_str());
  // The two-byte character would take bytes 5119 and 5120, past the cap, so it is dropped whole
  // and 5118 bytes remain.
  EXPECT_EQ(s.size(), 5118u);
  cString a("a");
  AppendFormat(a, "%s%d", ".", 1);
  EXPECT_EQ(a.std(), "a.1");
}

TEST(RandomTest, RangeInEitherOrderAndRepeatsFromASeed) {
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    // The bounds come high first. Values from 2 to 5 inclusive must all appear within 2000 draws,
    // and none may fall outside.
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
  // Reseeding with the same value must reproduce the same ten values.
  SeedRandom(1234);
  std::vector<int> first, second;
  for (int i = 0; i < 10; ++i) first.push_back(Random15());
  SeedRandom(1234);
  for (int i = 0; i < 10; ++i) second.push_back(Random15());
  EXPECT_EQ(first, second);
}
