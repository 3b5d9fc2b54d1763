// Key conditions: defaults, file layout, the stored key-state count, clamps of
// stored options, damaged records and equality.
#include <gtest/gtest.h>

#include "data/keycond.h"
#include "data/program.h"
#include "tests/data/flow_records_util.h"
#include "tests/support/temp_dir.h"

using flowtest::ByteVec;
using flowtest::ReadRecordBytes;
using flowtest::RecordBytes;
using testsupport::Bytes;

namespace {

// A key list as a plain vector, to compare with the expected ones.
std::vector<std::uint8_t> Plain(const cVector<std::uint8_t>& keys) { return {keys.begin(), keys.end()}; }

class KeyCondTest : public ::testing::Test {
 protected:
  // Runs before each test so reads and writes use the current data version and g_bErrorStop starts
  // false, whatever an earlier test left.
  void SetUp() override {
    SetRecordVersion(kDataVersion, false);
    g_bErrorStop = false;
  }
};

// A key condition as stored: the base part (five raw members, no strings),
// then the key-state count and one byte per state.
Bytes KeyCondBytes(std::uint8_t frontBack, std::int16_t pressMin, std::int16_t pressMax,
                   std::uint8_t endless, std::uint8_t judge, const std::vector<std::uint8_t>& keys,
                   std::uint32_t storedCount) {
  Bytes b;
  // The press counts go out as u16, so a negative value such as -2 is stored as its
  // two's-complement bytes; the u32(0) after the judgement is the string count.
  b.u32(981).u32(5).u8(frontBack).u16(static_cast<std::uint16_t>(pressMin));
  b.u16(static_cast<std::uint16_t>(pressMax)).u8(endless).u8(judge).u32(0);
  // The count is a separate argument, so a test can store a count that disagrees with the bytes
  // that follow.
  b.u32(storedCount);
  for (auto k : keys) b.u8(k);
  return b;
}

Bytes KeyCondBytes(const std::vector<std::uint8_t>& keys) {
  return KeyCondBytes(0, 0, 0, 0, 0, keys, static_cast<std::uint32_t>(keys.size()));
}

std::vector<std::uint8_t> Keys(std::initializer_list<std::pair<int, std::uint8_t>> set) {
  // kKeyCount entries, 19 as the default test shows, all untested except the pairs given.
  std::vector<std::uint8_t> keys(kKeyCount, 0);
  for (auto [i, v] : set) keys[static_cast<size_t>(i)] = v;
  return keys;
}

}  // namespace

TEST_F(KeyCondTest, NewKeyConditionTestsNoKey) {
  cKeyCond k;
  EXPECT_EQ(Plain(k.m_vKey), std::vector<std::uint8_t>(19, 0));
  EXPECT_EQ(k.m_bFrontBack, 0);
  EXPECT_EQ(k.m_nPressMin, 0);
  EXPECT_EQ(k.m_nPressMax, 0);
  EXPECT_EQ(k.m_bPressEndless, 0);
  EXPECT_EQ(k.m_nJudge, 0);
  EXPECT_EQ(k.RawMemberCount(), 5u);
  EXPECT_EQ(k.StringMemberCount(), 0u);
}

TEST_F(KeyCondTest, WritesTheStoredLayout) {
  cKeyCond k;
  k.m_bFrontBack = 1;
  k.m_nPressMin = 3;
  k.m_nPressMax = -2;
  k.m_bPressEndless = 1;
  k.m_nJudge = 2;
  k.m_vKey[kKeyRight] = kKeyStatePressed;
  k.m_vKey[kKeyZ] = kKeyStateReleased;
  k.m_vKey[kKeyF] = kKeyStatePressed;
  const ByteVec expected =
      KeyCondBytes(1, 3, -2, 1, 2, Keys({{2, 1}, {11, 2}, {18, 1}}), 19).data();
  EXPECT_EQ(RecordBytes(k), expected);

  cKeyCond back;
  EXPECT_TRUE(ReadRecordBytes(back, expected).Clean());
  EXPECT_TRUE(back == k);
}

TEST_F(KeyCondTest, StoredKeyStateCountsAreFittedToNineteenKeys) {
  // A record read from the stored states keeps exactly 19; what the file held
  // beyond them is still taken so the next record starts at the right byte.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> stored;
    std::vector<std::uint8_t> expected;
  };
  std::vector<std::uint8_t> five = {1, 2, 0, 1, 1};
  std::vector<std::uint8_t> fiveThenUntested = five;
  fiveThenUntested.resize(19, 0);
  std::vector<std::uint8_t> long25(25, 1);
  const Case cases[] = {
      {"none stored: the new record's 19 untested keys", {}, std::vector<std::uint8_t>(19, 0)},
      {"five stored: the rest untested", five, fiveThenUntested},
      {"twenty-five stored: the first nineteen", long25, std::vector<std::uint8_t>(19, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cKeyCond k;
    ByteVec bytes = KeyCondBytes(c.stored).data();
    // remaining must be 1, so the reader stops exactly at this byte even when it takes 25 states
    // and keeps 19.
    bytes.push_back(0xAB);  // whatever follows the record
    auto result = ReadRecordBytes(k, bytes);
    EXPECT_FALSE(result.damaged);
    EXPECT_EQ(result.remaining, 1u);
    EXPECT_EQ(Plain(k.m_vKey), c.expected);
  }
}

TEST_F(KeyCondTest, NegativeStoredCountLeavesTheStates) {
  cKeyCond k;
  k.m_vKey[kKeyUp] = kKeyStatePressed;
  // 0xFFFFFFFF is taken as a negative count: no states are read, the record's earlier key state
  // stays, and the raw members before the count are still read.
  EXPECT_TRUE(ReadRecordBytes(k, KeyCondBytes(0, 1, 2, 0, 0, {}, 0xFFFFFFFFu).data()).Clean());
  EXPECT_EQ(k.m_vKey[kKeyUp], kKeyStatePressed);
  EXPECT_EQ(k.m_nPressMax, 2);
}

TEST_F(KeyCondTest, OptionsOutsideTheirTablesAreReset) {
  cKeyCond k;
  auto keys = Keys({{0, 3}, {1, 1}, {2, 255}, {3, 2}});
  // States 3 and 255 and judgement 3 lie outside their tables and become 0, while states 1 and 2
  // stay.
  EXPECT_TRUE(ReadRecordBytes(k, KeyCondBytes(0, 0, 0, 0, 3, keys, 19).data()).Clean());
  EXPECT_EQ(Plain(k.m_vKey), Keys({{1, 1}, {3, 2}}));
  EXPECT_EQ(k.m_nJudge, 0);
}

TEST_F(KeyCondTest, DamagedRecordsFailTheRead) {
  const ByteVec good = KeyCondBytes(Keys({})).data();
  struct Case {
    const char* what;
    ByteVec bytes;
  };
  const Case cases[] = {
      {"cut inside the raw members", ByteVec(good.begin(), good.begin() + 9)},
      {"cut before the key-state count", ByteVec(good.begin(), good.begin() + 20)},
      {"cut inside the key states", ByteVec(good.begin(), good.end() - 5)},
      {"a count beyond the file", KeyCondBytes(0, 0, 0, 0, 0, {1, 2, 3}, 0x7FFFFFF0u).data()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cKeyCond k;
    EXPECT_TRUE(ReadRecordBytes(k, c.bytes).damaged);
    // A failed read still leaves the key list at 19 entries.
    EXPECT_EQ(k.m_vKey.size(), 19u);
  }
}

TEST_F(KeyCondTest, EqualityLooksAtMembersAndKeyStates) {
  cKeyCond a;
  cKeyCond b;
  EXPECT_TRUE(a == b);
  b.m_vKey[kKeyC] = kKeyStatePressed;
  EXPECT_TRUE(a != b);
  b = a;
  EXPECT_TRUE(a == b);
  b.m_nPressMax = 60;
  EXPECT_FALSE(a == b);
  b = a;
  // A twentieth key state also makes the records unequal, so the length of the list counts, not
  // only the first 19 entries.
  b.m_vKey.push_back(0);
  EXPECT_FALSE(a == b);
}
