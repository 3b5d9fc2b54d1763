// Conditions and condition lists: file layouts of the current and older
// versions, the conversions of older files, clamps of stored options,
// comparisons, judgements and equality.
#include <gtest/gtest.h>

#include <cstdint>

#include "data/cond.h"
#include "data/option_tables.h"
#include "tests/data/flow_records_util.h"
#include "tests/support/temp_dir.h"

using flowtest::BasePartBytes;
using flowtest::ByteVec;
using flowtest::ReadRecordBytes;
using flowtest::RecordBytes;
using testsupport::Bytes;

namespace {

// Each test starts and ends at the current record version, so a test that reads an older layout
// leaves nothing behind for the next one; error stop is switched off before any record is read.
class CondTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRecordVersion(kDataVersion, false);
    g_bErrorStop = false;
  }
  void TearDown() override { SetRecordVersion(kDataVersion, false); }
};

// The fields the conversions and clamps touch, in member order.
struct Fields {
  // Every field defaults to 0, so a case names only the members it sets; C++ designated
  // initializers must follow this declaration order, which is why the cases below list them in
  // this sequence.
  int kind = 0, subject = 0, item = 0, leftSource = 0, varIndex = 0, rightSource = 0,
      rightSubject = 0, rightItem = 0, rightVarIndex = 0, compare = 0, leftCoord = 0,
      rightCoord = 0, leftAnchor = 0, rightAnchor = 0, axis = 0, leftScope = 0, leftFlowVar = 0,
      rightScope = 0, rightFlowVar = 0;
};

// Narrows each int into the member's own width with static_cast, so out-of-range inputs wrap
// rather than fail; members not in Fields (value, random range, percent) keep the defaults of a
// fresh cCond.
cCond MakeCond(const Fields& f) {
  cCond c;
  c.m_nKind = static_cast<std::uint8_t>(f.kind);
  c.m_nSubject = static_cast<std::uint8_t>(f.subject);
  c.m_nItem = static_cast<std::uint8_t>(f.item);
  c.m_nLeftSource = static_cast<std::uint8_t>(f.leftSource);
  c.m_nVarIndex = static_cast<std::int16_t>(f.varIndex);
  c.m_nRightSource = static_cast<std::uint8_t>(f.rightSource);
  c.m_nRightSubject = static_cast<std::uint8_t>(f.rightSubject);
  c.m_nRightItem = static_cast<std::uint8_t>(f.rightItem);
  c.m_nRightVarIndex = static_cast<std::int16_t>(f.rightVarIndex);
  c.m_nCompare = static_cast<std::uint8_t>(f.compare);
  c.m_nLeftCoordType = static_cast<std::uint8_t>(f.leftCoord);
  c.m_nRightCoordType = static_cast<std::uint8_t>(f.rightCoord);
  c.m_nLeftAnchor = static_cast<std::uint8_t>(f.leftAnchor);
  c.m_nRightAnchor = static_cast<std::uint8_t>(f.rightAnchor);
  c.m_nAxis = static_cast<std::uint8_t>(f.axis);
  c.m_nLeftVarScope = static_cast<std::uint8_t>(f.leftScope);
  c.m_nLeftFlowVar = static_cast<std::uint8_t>(f.leftFlowVar);
  c.m_nRightVarScope = static_cast<std::uint8_t>(f.rightScope);
  c.m_nRightFlowVar = static_cast<std::uint8_t>(f.rightFlowVar);
  return c;
}

// Checks all nineteen fields with EXPECT_EQ, which goes on after a mismatch, so one failing case
// reports every wrong member at once; value, random range and percent are not compared.
void ExpectFields(const cCond& c, const Fields& f) {
  EXPECT_EQ(c.m_nKind, f.kind);
  EXPECT_EQ(c.m_nSubject, f.subject);
  EXPECT_EQ(c.m_nItem, f.item);
  EXPECT_EQ(c.m_nLeftSource, f.leftSource);
  EXPECT_EQ(c.m_nVarIndex, f.varIndex);
  EXPECT_EQ(c.m_nRightSource, f.rightSource);
  EXPECT_EQ(c.m_nRightSubject, f.rightSubject);
  EXPECT_EQ(c.m_nRightItem, f.rightItem);
  EXPECT_EQ(c.m_nRightVarIndex, f.rightVarIndex);
  EXPECT_EQ(c.m_nCompare, f.compare);
  EXPECT_EQ(c.m_nLeftCoordType, f.leftCoord);
  EXPECT_EQ(c.m_nRightCoordType, f.rightCoord);
  EXPECT_EQ(c.m_nLeftAnchor, f.leftAnchor);
  EXPECT_EQ(c.m_nRightAnchor, f.rightAnchor);
  EXPECT_EQ(c.m_nAxis, f.axis);
  EXPECT_EQ(c.m_nLeftVarScope, f.leftScope);
  EXPECT_EQ(c.m_nLeftFlowVar, f.leftFlowVar);
  EXPECT_EQ(c.m_nRightVarScope, f.rightScope);
  EXPECT_EQ(c.m_nRightFlowVar, f.rightFlowVar);
}

// Reads the condition `stored` as a program of `version` wrote it.
cCond ReadAsVersion(const cCond& stored, DWORD version) {
  // Reads into a fresh cCond, so whatever the older layout lacks starts from the defaults and the
  // read's conversions and clamps decide the result; the condition is returned even when the read
  // was not clean, and the EXPECT records that failure.
  cCond c;
  EXPECT_TRUE(ReadRecordBytes(c, BasePartBytes(stored, version)).Clean());
  return c;
}

}  // namespace

// ---- layout ------------------------------------------------------------------------

TEST_F(CondTest, WritesTheStoredLayout) {
  cCond c;
  c.m_nKind = 4;
  c.m_nValue = -5;
  c.m_nRandMin = 7;
  c.m_nRandMax = 70000;
  c.m_nSubject = 1;
  c.m_nItem = 2;
  c.m_nLeftSource = 0;
  c.m_nLeftVarScope = 1;
  c.m_nVarIndex = 3;
  c.m_nLeftFlowVar = 1;
  c.m_nRightSource = 3;
  c.m_nRightSubject = 4;
  c.m_nRightItem = 5;
  c.m_nRightVarScope = 1;
  c.m_nRightVarIndex = 300;
  c.m_nRightFlowVar = 1;
  c.m_nCompare = 6;
  c.m_bPercent = 1;
  c.m_nLeftCoordType = 2;
  c.m_nRightCoordType = 1;
  c.m_nLeftAnchor = 1;
  c.m_nRightAnchor = 2;
  c.m_nAxis = 0;
  Bytes b;
  // Version 981, then a count of 23 raw members, then each member at its stored width: the value
  // and random range as 32-bit (70000 needs more than 16 bits), the two variable numbers as 16-bit
  // (300 needs more than 8), all others as single bytes, and a closing 32-bit zero.
  b.u32(981).u32(23).u8(4).i32(-5).i32(7).i32(70000).u8(1).u8(2).u8(0).u8(1).u16(3).u8(1);
  b.u8(3).u8(4).u8(5).u8(1).u16(300).u8(1).u8(6).u8(1).u8(2).u8(1).u8(1).u8(2).u8(0);
  b.u32(0);
  EXPECT_EQ(RecordBytes(c), b.data());

  // Reading the exact bytes back must give an equal condition, so the write and read orders agree
  // member for member.
  cCond back;
  EXPECT_TRUE(ReadRecordBytes(back, b).Clean());
  EXPECT_TRUE(back == c);
}

// Each version where the count changes appears with the version just below it: 43 adds one member,
// 110 adds ten, 883 and 893 add two each, 970 and 973 add one each.
TEST_F(CondTest, StoredMembersPerVersion) {
  const struct {
    DWORD version;
    size_t raw;
  } cases[] = {{42, 6}, {43, 7}, {109, 7}, {110, 17}, {882, 17}, {883, 19},
               {892, 19}, {893, 21}, {969, 21}, {970, 22}, {972, 22}, {973, 23}, {981, 23}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    cCond cond;
    cond.RegisterFor(c.version);
    EXPECT_EQ(cond.RawMemberCount(), c.raw);
    EXPECT_EQ(cond.StringMemberCount(), 0u);
    // Re-registers the current layout, the one every other test expects.
    cond.RegisterFor(kDataVersion);
  }
}

TEST_F(CondTest, VersionBelow110DropsTwoSixteenBitValues) {
  // Kind, value, the two dropped values, comparison, percent, axis: seven
  // raw members, each counted on its own.
  Bytes b;
  // Kind, value, two 16-bit values, comparison, percent, axis; 0x1234 and 0xFFFF are nonzero so
  // any leak of them into subject or item would show.
  b.u32(109).u32(7).u8(2).i32(42).u16(0x1234).u16(0xFFFF).u8(3).u8(1).u8(0).u32(0);
  cCond c;
  EXPECT_TRUE(ReadRecordBytes(c, b).Clean());
  EXPECT_EQ(c.m_nKind, 2);
  EXPECT_EQ(c.m_nValue, 42);
  EXPECT_EQ(c.m_nSubject, 0);
  EXPECT_EQ(c.m_nItem, 0);
  EXPECT_EQ(c.m_nCompare, 3);
  EXPECT_EQ(c.m_bPercent, 1);
  EXPECT_EQ(c.m_nAxis, 0);
  // The current layout is written back.
  cCond same;
  same.m_nKind = 2;
  same.m_nValue = 42;
  same.m_nCompare = 3;
  same.m_bPercent = 1;
  EXPECT_EQ(RecordBytes(c), RecordBytes(same));
}

TEST_F(CondTest, VersionBelow43StoresSixRawMembers) {
  Bytes b;
  // With six members there is no percent byte: after the two 16-bit values come the comparison and
  // then the axis, so percent keeps its default 0 and the last byte (1) lands in the axis.
  b.u32(42).u32(6).u8(3).i32(-8).u16(7).u16(9).u8(2).u8(1).u32(0);
  cCond c;
  EXPECT_TRUE(ReadRecordBytes(c, b).Clean());
  EXPECT_EQ(c.m_nKind, 3);
  EXPECT_EQ(c.m_nValue, -8);
  EXPECT_EQ(c.m_nCompare, 2);
  EXPECT_EQ(c.m_bPercent, 0);
  EXPECT_EQ(c.m_nAxis, 1);
}

// A 969 file stores 21 members and has neither flow variable member, so the values the condition
// held before the read (both 1) must survive, while the right source (4) still comes from the
// file.
TEST_F(CondTest, MembersNewerThanTheFileKeepTheirValues) {
  cCond stored = MakeCond({.kind = 4, .rightSource = 4});
  cCond c;
  c.m_nLeftFlowVar = 1;
  c.m_nRightFlowVar = 1;
  EXPECT_TRUE(ReadRecordBytes(c, BasePartBytes(stored, 969)).Clean());
  EXPECT_EQ(c.m_nLeftFlowVar, 1);
  EXPECT_EQ(c.m_nRightFlowVar, 1);
  EXPECT_EQ(c.m_nRightSource, 4);
}

// ---- conversions of older files -------------------------------------------------------

TEST_F(CondTest, ConvertsOlderVersions) {
  struct Case {
    const char* what;
    DWORD version;
    Fields stored;
    Fields expected;
  };
  const Case cases[] = {
      // v < 160: the former kind 5 is the distance condition (and the
      // distance steps below apply on top).
      {"old kind 5 becomes distance", 159, {.kind = 5, .subject = 3, .leftSource = 2},
       {.kind = 7, .rightSource = 1, .rightSubject = 1}},
      {"old kind 4 stays", 159, {.kind = 4, .varIndex = 1}, {.kind = 4, .varIndex = 1}},
      {"kind 5 of 160 stays", 160, {.kind = 5, .item = 1, .varIndex = 1}, {.kind = 5, .item = 1, .varIndex = 1}},
      // v < 161: the third state's comparison is flipped.
      {"state 2 flips", 160, {.kind = 6, .item = 2, .compare = 0}, {.kind = 6, .item = 2, .compare = 1}},
      {"state 1 keeps", 160, {.kind = 6, .item = 1, .compare = 0}, {.kind = 6, .item = 1, .compare = 0}},
      {"state 2 of 161 keeps", 161, {.kind = 6, .item = 2, .compare = 1}, {.kind = 6, .item = 2, .compare = 1}},
      // v < 168, then v < 203, then v < 883 on top: 10 -> 11 -> 12 -> 14.
      {"status items of 167", 167,
       {.kind = 4, .item = 10, .rightSource = 2, .rightItem = 10},
       {.kind = 4, .item = 14, .rightSource = 2, .rightItem = 14}},
      {"old system subject keeps its items", 167,
       {.kind = 4, .subject = 2, .item = 4, .rightSource = 2, .rightSubject = 2, .rightItem = 4},
       {.kind = 4, .subject = 5, .item = 4, .rightSource = 2, .rightSubject = 5, .rightItem = 4}},
      {"variable on the left keeps the item", 167,
       {.kind = 4, .item = 10, .leftSource = 1, .varIndex = 5},
       {.kind = 4, .item = 10, .leftSource = 1, .varIndex = 5}},
      {"status item 5 of 202", 202, {.kind = 4, .item = 5}, {.kind = 4, .item = 8}},
      {"status item 4 of 202", 202, {.kind = 4, .item = 4}, {.kind = 4, .item = 4}},
      {"status item 5 of 203", 203, {.kind = 4, .item = 5}, {.kind = 4, .item = 5}},
      // v < 210: status flags from 6 on move up.
      // (flag 7 lies past the table and is then reset to flag 0 and its value.)
      {"flag 6 of 209", 209, {.kind = 5, .item = 6, .varIndex = 1}, {.kind = 5, .item = 0, .varIndex = 0}},
      {"flag 6 of 210", 210, {.kind = 5, .item = 6, .varIndex = 1}, {.kind = 5, .item = 6, .varIndex = 1}},
      {"flag 5 of 209", 209, {.kind = 5, .item = 5, .varIndex = 3}, {.kind = 5, .item = 5, .varIndex = 3}},
      {"system flag of 209", 209, {.kind = 5, .subject = 2, .item = 1, .varIndex = 1},
       {.kind = 5, .subject = 5, .item = 1, .varIndex = 1}},
      // v < 657, v < 745, v < 746: distance conditions.
      {"distance of 656", 656, {.kind = 7, .subject = 3, .leftSource = 2},
       {.kind = 7, .rightSource = 1, .rightSubject = 1}},
      {"distance of 700", 700, {.kind = 7, .subject = 3, .leftSource = 2},
       {.kind = 7, .subject = 3, .rightSource = 1, .rightSubject = 1}},
      {"distance of 745", 745, {.kind = 7, .leftSource = 2},
       {.kind = 7, .leftSource = 2, .rightSource = 1, .rightSubject = 1}},
      {"distance of 746", 746, {.kind = 7, .leftSource = 2},
       {.kind = 7, .leftSource = 2}},
      // v < 767: targets 2-4 pushed the system subject from 2 to 5.
      {"subjects of 766", 766, {.kind = 4, .subject = 1, .varIndex = 1, .rightSubject = 2},
       {.kind = 4, .subject = 1, .varIndex = 1, .rightSubject = 5}},
      {"flag subject of 766", 766, {.kind = 5, .subject = 2}, {.kind = 5, .subject = 5}},
      {"subjects of 767", 767, {.kind = 4, .subject = 2, .varIndex = 1, .rightSubject = 3},
       {.kind = 4, .subject = 2, .varIndex = 1, .rightSubject = 3}},
      // v < 883: coordinate statuses moved up by two.
      {"status items of 882", 882,
       {.kind = 4, .subject = 1, .item = 6, .rightSource = 2, .rightSubject = 5, .rightItem = 3},
       {.kind = 4, .subject = 1, .item = 8, .rightSource = 2, .rightSubject = 5, .rightItem = 3}},
      {"status items of 883", 883, {.kind = 4, .item = 6, .leftCoord = 2}, {.kind = 4, .item = 6, .leftCoord = 2}},
      // The current version is never converted.
      {"current version", 981,
       {.kind = 4, .subject = 2, .item = 10, .rightSource = 2, .rightSubject = 2, .rightItem = 10},
       {.kind = 4, .subject = 2, .item = 10, .rightSource = 2, .rightSubject = 2, .rightItem = 10}},
  };
  // Each case goes through ReadAsVersion, so the current clamps apply after the conversions: in
  // "flag 6 of 209" the flag moves up to 7, which the unknown-flag clamp then resets to flag 0
  // with value 0, just as in the "unknown flag" clamp case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectFields(ReadAsVersion(MakeCond(c.stored), c.version), c.expected);
  }
}

TEST_F(CondTest, CoordinatesAndAnchorsOfOlderStatusConditionsAreReset) {
  // Files before 883 and 893 do not hold them; a condition read over a record
  // that had them gets 0.
  cCond stored = MakeCond({.kind = 4});
  // 882 stores neither coordinate types nor anchors, and 891 stores coordinate types but no
  // anchors; c starts with nonzero values so the read has to clear them, unlike the flow
  // variables, which a read leaves alone.
  for (DWORD version : {882u, 891u}) {
    SCOPED_TRACE(version);
    cCond c = MakeCond({.kind = 4, .leftCoord = 2, .rightCoord = 1, .leftAnchor = 2, .rightAnchor = 1});
    EXPECT_TRUE(ReadRecordBytes(c, BasePartBytes(stored, version)).Clean());
    EXPECT_EQ(c.m_nLeftAnchor, 0);
    EXPECT_EQ(c.m_nRightAnchor, 0);
    // At 891 the coordinate types come from the file itself, so they are only checked for the
    // older version.
    if (version < 883) {
      EXPECT_EQ(c.m_nLeftCoordType, 0);
      EXPECT_EQ(c.m_nRightCoordType, 0);
    }
  }
}

// ---- clamps ---------------------------------------------------------------------------

TEST_F(CondTest, StoredOptionsOutsideTheirTablesAreBroughtIntoRange) {
  struct Case {
    const char* what;
    Fields stored;
    Fields expected;
  };
  // The cases pin each range at its edges: character variables 1 to 8, other variable numbers 1 to
  // 999, character status items up to 16, system status items up to 4, giant flag values 1 to 10.
  // An unknown kind resets only the kind; other members stay as stored.
  const Case cases[] = {
      {"unknown kind", {.kind = 8, .subject = 9, .compare = 9}, {.kind = 0, .subject = 9, .compare = 9}},
      {"kind 255", {.kind = 255}, {.kind = 0}},
      {"common variable number and comparison", {.kind = 1, .varIndex = 1000, .compare = 8},
       {.kind = 1, .varIndex = 1}},
      {"negative stage variable", {.kind = 2, .varIndex = -1, .compare = 7}, {.kind = 2, .varIndex = 1, .compare = 7}},
      {"last variable stays", {.kind = 2, .varIndex = 999}, {.kind = 2, .varIndex = 999}},
      {"character variable 9", {.kind = 3, .varIndex = 9}, {.kind = 3, .varIndex = 1}},
      {"character variable 0", {.kind = 3, .varIndex = 0}, {.kind = 3, .varIndex = 1}},
      {"character variable 8 stays", {.kind = 3, .varIndex = 8}, {.kind = 3, .varIndex = 8}},
      {"status subject and item", {.kind = 4, .subject = 6, .item = 17, .varIndex = 1},
       {.kind = 4, .subject = 0, .item = 0, .varIndex = 1}},
      {"system status item", {.kind = 4, .subject = 5, .item = 5}, {.kind = 4, .subject = 5, .item = 0}},
      {"last system status stays", {.kind = 4, .subject = 5, .item = 4}, {.kind = 4, .subject = 5, .item = 4}},
      {"last character status stays", {.kind = 4, .subject = 4, .item = 16}, {.kind = 4, .subject = 4, .item = 16}},
      {"sources, scopes and flow variables",
       {.kind = 4, .item = 1, .leftSource = 3, .rightSource = 5, .leftScope = 2, .leftFlowVar = 2,
        .rightScope = 2, .rightFlowVar = 2},
       {.kind = 4, .item = 1}},
      {"coordinates, anchors and comparison",
       {.kind = 4, .item = 6, .compare = 8, .leftCoord = 3, .rightCoord = 3, .leftAnchor = 3, .rightAnchor = 3},
       {.kind = 4, .item = 6}},
      {"character variable on the left", {.kind = 4, .item = 0, .varIndex = 9}, {.kind = 4, .varIndex = 1}},
      {"common variable on the left", {.kind = 4, .leftSource = 1, .varIndex = 1000},
       {.kind = 4, .leftSource = 1, .varIndex = 1}},
      {"flow variable on the left keeps the number", {.kind = 4, .leftSource = 2, .varIndex = 5000},
       {.kind = 4, .leftSource = 2, .varIndex = 5000}},
      {"right status subject and item", {.kind = 4, .item = 1, .rightSource = 2, .rightSubject = 7, .rightItem = 20, .rightVarIndex = 4},
       {.kind = 4, .item = 1, .rightSource = 2, .rightSubject = 0, .rightItem = 0, .rightVarIndex = 4}},
      {"character variable on the right", {.kind = 4, .item = 1, .rightSource = 2, .rightVarIndex = 0},
       {.kind = 4, .item = 1, .rightSource = 2, .rightVarIndex = 1}},
      {"variable on the right", {.kind = 4, .item = 1, .rightSource = 3, .rightVarIndex = -3},
       {.kind = 4, .item = 1, .rightSource = 3, .rightVarIndex = 1}},
      {"constant on the right keeps the number", {.kind = 4, .item = 1, .rightSource = 0, .rightVarIndex = -3},
       {.kind = 4, .item = 1, .rightSource = 0, .rightVarIndex = -3}},
      {"unknown flag", {.kind = 5, .subject = 1, .item = 7, .varIndex = 0}, {.kind = 5, .subject = 1}},
      {"giant flag value 0", {.kind = 5, .item = 5, .varIndex = 0}, {.kind = 5, .item = 5, .varIndex = 1}},
      {"giant flag value 11", {.kind = 5, .item = 5, .varIndex = 11}, {.kind = 5, .item = 5, .varIndex = 1}},
      {"giant flag value 10 stays", {.kind = 5, .item = 5, .varIndex = 10}, {.kind = 5, .item = 5, .varIndex = 10}},
      {"flying flag value 4", {.kind = 5, .item = 3, .varIndex = 4, .compare = 9}, {.kind = 5, .item = 3}},
      {"vanish flag value 1", {.kind = 5, .item = 0, .varIndex = 1}, {.kind = 5}},
      {"scroll flag", {.kind = 5, .subject = 5, .item = 2, .varIndex = 2}, {.kind = 5, .subject = 5}},
      {"scroll flag value 1 stays", {.kind = 5, .subject = 5, .item = 1, .varIndex = 1},
       {.kind = 5, .subject = 5, .item = 1, .varIndex = 1}},
      {"flag subject", {.kind = 5, .subject = 6, .item = 1, .varIndex = 1}, {.kind = 5, .item = 1, .varIndex = 1}},
      {"state without the system", {.kind = 6, .subject = 5, .item = 5, .compare = 2}, {.kind = 6}},
      {"last state stays", {.kind = 6, .subject = 4, .item = 4, .compare = 1},
       {.kind = 6, .subject = 4, .item = 4, .compare = 1}},
      {"distance options", {.kind = 7, .subject = 5, .item = 8, .leftSource = 3, .compare = 2, .axis = 7},
       {.kind = 7}},
      {"distance keeps its switches and dots",
       {.kind = 7, .subject = 4, .item = 7, .leftSource = 2, .rightSource = 1, .rightSubject = 1,
        .rightVarIndex = -15, .compare = 1, .axis = 6},
       {.kind = 7, .subject = 4, .item = 7, .leftSource = 2, .rightSource = 1, .rightSubject = 1,
        .rightVarIndex = -15, .compare = 1, .axis = 6}},
  };
  // Every case is checked twice, once on the read path and once on the write path.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectFields(ReadAsVersion(MakeCond(c.stored), kDataVersion), c.expected);
    // Writing applies the same clamps.
    cCond written = MakeCond(c.stored);
    // Called only for its effect on written: the write clamps the object itself, and the bytes are
    // thrown away.
    RecordBytes(written);
    ExpectFields(written, c.expected);
  }
}

// ---- comparisons and judgements -------------------------------------------------------

TEST(CondCompareTest, ComparisonCodes) {
  // The cases fit these codes: 0 equal, 1 not equal, 2 at least, 3 at most, 4 greater, 5 less. For
  // 6 the right value divides the left with no remainder, and for 7 it leaves a remainder; a right
  // value of 0 makes 6 hold and 7 fail. Codes 8 and -1 never hold.
  const struct {
    int compare, left, right;
    bool holds;
  } cases[] = {
      {0, 3, 3, true},    {0, 3, 4, false},  {1, 3, 4, true},     {1, 3, 3, false},
      {2, 4, 4, true},    {2, 3, 4, false},  {3, 4, 4, true},     {3, 5, 4, false},
      {4, 5, 4, true},    {4, 4, 4, false},  {5, 3, 4, true},     {5, 4, 4, false},
      {6, 9, 3, true},    {6, -6, 3, true},  {6, 7, 3, false},    {6, 7, 0, true},
      {6, 6, -3, true},   {7, 7, 3, true},   {7, 9, 3, false},    {7, 7, 0, false},
      {7, -7, 3, true},   {6, INT32_MIN, 2, true}, {6, INT32_MIN, -1, true},
      {8, 1, 1, false},   {-1, 1, 1, false},
  };
  // INT32_MIN with -1 is the one pair where a plain % would overflow in C++; the table pins that
  // code 6 holds for it, with the sign of either side ignored.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.compare << ": " << c.left << " vs " << c.right);
    EXPECT_EQ(CompareCondValues(c.compare, c.left, c.right), c.holds);
  }
}

// Judge 0 needs every condition and judge 1 at least one; judge 2 is outside the table and never
// holds for a list. The owner form agrees with the list form except on an empty list, where it
// holds for every judge.
TEST(CondJudgeTest, JudgementsOfLists) {
  const struct {
    int judge;
    std::vector<bool> results;
    bool list, owner;
  } cases[] = {
      {0, {}, true, true},
      {1, {}, false, true},
      {0, {true, true}, true, true},
      {0, {true, false}, false, false},
      {1, {false, true}, true, true},
      {1, {false, false}, false, false},
      {2, {true}, false, false},
      {2, {}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "judge " << c.judge << ", " << c.results.size() << " conditions");
    // The predicate gets an int index; n is the condition count handed to both judgements.
    auto holds = [&](int i) { return c.results[static_cast<size_t>(i)]; };
    const int n = static_cast<int>(c.results.size());
    EXPECT_EQ(JudgeConditions(c.judge, n, holds), c.list);
    EXPECT_EQ(JudgeOwnerConditions(c.judge, n, holds), c.owner);
  }
}

// Indices are asked in order from 0: judge 0 stops at the first false (index 0, one call), and
// judge 1 stops at the first true (index 1, two calls).
TEST(CondJudgeTest, JudgementStopsAtTheDecidingCondition) {
  int asked = 0;
  auto holds = [&](int i) {
    ++asked;
    return i == 1;
  };
  EXPECT_FALSE(JudgeConditions(0, 4, holds));
  EXPECT_EQ(asked, 1);
  asked = 0;
  EXPECT_TRUE(JudgeConditions(1, 4, holds));
  EXPECT_EQ(asked, 2);
}

// With m_bEnabled unset the list is met whatever its conditions say. Once enabled, an empty list
// follows JudgeConditions. Judge 1 is kept for the two-condition case, so the list is met because
// index 1 holds.
TEST(CondJudgeTest, FlowOperationConditions) {
  cCondList list;
  auto never = [](int) { return false; };
  EXPECT_TRUE(list.Met(never));  // not enabled: not bound
  list.m_bEnabled = 1;
  list.m_nJudge = 0;
  EXPECT_TRUE(list.Met(never));  // empty, all must hold
  list.m_nJudge = 1;
  EXPECT_FALSE(list.Met(never));  // empty, at least one: never met
  list.m_vCond.resize(2);
  EXPECT_TRUE(list.Met([](int i) { return i == 1; }));
}

// ---- condition lists ----------------------------------------------------------------------

TEST_F(CondTest, ConditionListLayout) {
  cCondList list;
  list.m_bEnabled = 1;
  list.m_nJudge = 1;
  list.m_vCond.resize(2);
  list.m_vCond[0].m_nKind = 1;
  list.m_vCond[0].m_nVarIndex = 3;
  list.m_vCond[1].m_nKind = 7;
  list.m_vCond[1].m_nValue = 10;

  // Writes one condition as an inner record: no version header, only its count of 23 members, all
  // of them zero except kind, value and variable number, then the closing zero.
  auto cond = [](Bytes& b, std::uint8_t kind, std::int32_t value, std::int16_t var) {
    b.u32(23).u8(kind).i32(value).i32(0).i32(0).u8(0).u8(0).u8(0).u8(0).u16(static_cast<std::uint16_t>(var));
    b.u8(0).u8(0).u8(0).u8(0).u8(0).u16(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
    b.u32(0);
  };
  Bytes b;
  // Version 981, two raw members (enabled, judge) as bytes, a 32-bit zero, then the condition
  // count 2 followed by the conditions.
  b.u32(981).u32(2).u8(1).u8(1).u32(0).u32(2);
  cond(b, 1, 0, 3);
  cond(b, 7, 10, 0);
  EXPECT_EQ(RecordBytes(list), b.data());

  cCondList back;
  EXPECT_TRUE(ReadRecordBytes(back, b).Clean());
  EXPECT_TRUE(back == list);
}

TEST_F(CondTest, ConditionListsBefore766HoldNoConditions) {
  for (DWORD version : {765u, 766u}) {
    SCOPED_TRACE(version);
    Bytes b;
    // Both versions store enabled 1 and judge 0; only from 766 on does a condition count with
    // conditions follow.
    b.u32(version).u32(2).u8(1).u8(0).u32(0);
    if (version >= 766) {
      b.u32(1);
      // one condition in the layout of 766: 17 raw members
      b.u32(17).u8(2).i32(5).i32(0).i32(0).u8(0).u8(0).u8(0).u8(0).u16(4);
      // In this 17-member layout the comparison byte (1) follows the second 16-bit value, so the
      // read must place it in m_nCompare; kind 2 with variable 4 lies inside the clamp ranges and
      // is kept.
      b.u8(0).u8(0).u8(0).u8(0).u16(0).u8(1).u8(0).u8(0).u32(0);
    }
    cCondList list;
    // A 765 file has no conditions, so the three existing entries must stay; a 766 file replaces
    // them with the one stored condition.
    list.m_vCond.resize(3);  // what the record held before
    EXPECT_TRUE(ReadRecordBytes(list, b).Clean());
    EXPECT_EQ(list.m_bEnabled, 1);
    if (version == 765) {
      EXPECT_EQ(list.m_vCond.size(), 3u);
    } else {
      ASSERT_EQ(list.m_vCond.size(), 1u);
      EXPECT_EQ(list.m_vCond[0].m_nKind, 2);
      EXPECT_EQ(list.m_vCond[0].m_nVarIndex, 4);
      EXPECT_EQ(list.m_vCond[0].m_nCompare, 1);
    }
  }
}

TEST_F(CondTest, ConditionListJudgementOutsideItsTableIsKeptAndNeverHolds) {
  Bytes b;
  // Judge byte 2 with zero conditions; the read keeps 2 rather than clamping it, and the same
  // bytes are written back.
  b.u32(981).u32(2).u8(1).u8(2).u32(0).u32(0);
  cCondList list;
  EXPECT_TRUE(ReadRecordBytes(list, b).Clean());
  EXPECT_EQ(list.m_nJudge, 2);
  EXPECT_EQ(RecordBytes(list), b.data());
  EXPECT_FALSE(JudgeConditions(list.m_nJudge, 0, [](int) { return true; }));
}

TEST_F(CondTest, DamagedConditionListsFailTheRead) {
  cCondList list;
  list.m_vCond.resize(2);
  const ByteVec good = RecordBytes(list);
  // Cuts fall inside the raw member count (6), inside the condition count (15, which spans bytes
  // 14 to 17), inside the first condition's member count (20), and one byte short of the end; each
  // must mark the read damaged.
  for (size_t cut : {size_t{6}, size_t{15}, size_t{20}, good.size() - 1}) {
    SCOPED_TRACE(cut);
    cCondList back;
    EXPECT_TRUE(ReadRecordBytes(back, ByteVec(good.begin(), good.begin() + static_cast<long>(cut))).damaged);
  }
  Bytes huge;
  // Claims 0x40000000 conditions with none following; the read must fail as damaged and leave
  // m_vCond empty rather than hold entries it never read.
  huge.u32(981).u32(2).u8(0).u8(0).u32(0).u32(0x40000000u);
  cCondList back;
  EXPECT_TRUE(ReadRecordBytes(back, huge).damaged);
  EXPECT_TRUE(back.m_vCond.empty());
}

// Equality covers the newest condition member (right anchor), the list length, each condition in
// turn and the list's own members.
TEST_F(CondTest, Equality) {
  cCond a;
  cCond b;
  EXPECT_TRUE(a == b);
  b.m_nRightAnchor = 1;
  EXPECT_TRUE(a != b);

  cCondList la;
  cCondList lb;
  EXPECT_TRUE(la == lb);
  la.m_vCond.resize(1);
  EXPECT_TRUE(la != lb);  // lengths differ
  lb.m_vCond.resize(1);
  EXPECT_TRUE(la == lb);
  lb.m_vCond[0].m_nValue = 1;
  EXPECT_TRUE(la != lb);  // a condition differs
  lb.m_vCond[0].m_nValue = 0;
  lb.m_nJudge = 1;
  EXPECT_TRUE(la != lb);  // a member differs

  // Copies are separate.
  cCondList copy = la;
  // Changing the copy's condition leaves the original's at 0, so copying a list duplicates its
  // conditions instead of sharing them.
  copy.m_vCond[0].m_nKind = 3;
  EXPECT_EQ(la.m_vCond[0].m_nKind, 0);
}
