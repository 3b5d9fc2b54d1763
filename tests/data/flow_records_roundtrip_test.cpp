// Every record class of flows' conditions, key conditions, movements and
// shots: a default record and a record with set members written, read back
// and written again give identical bytes and equal records.
#include <gtest/gtest.h>

#include "data/cond.h"
#include "data/keycond.h"
#include "data/move.h"
#include "data/shot.h"
#include "tests/data/flow_records_util.h"

using flowtest::ByteVec;
using flowtest::ReadRecordBytes;
using flowtest::RecordBytes;

namespace {

template <class R>
class FlowRecordRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRecordVersion(kDataVersion, false);
    g_bErrorStop = false;
  }
};

// A record of each class with a few members away from their defaults.
cKeyCond Changed(cKeyCond k) {
  k.m_vKey[kKeyLeftDown] = kKeyStatePressed;
  k.m_vKey[kKeyS] = kKeyStateReleased;
  k.m_nPressMin = 2;
  k.m_nPressMax = 30;
  k.m_nJudge = 1;
  return k;
}
cCond Changed(cCond c) {
  c.m_nKind = kCondStatus;
  c.m_nSubject = 3;
  c.m_nItem = 7;
  c.m_nRightSource = 1;
  c.m_nRandMin = -50;
  c.m_nRandMax = 50;
  c.m_nCompare = 4;
  c.m_nLeftCoordType = 2;
  c.m_nLeftAnchor = 1;
  return c;
}
cCondList Changed(cCondList l) {
  l.m_bEnabled = 1;
  l.m_nJudge = 1;
  l.m_vCond.push_back(Changed(cCond()));
  l.m_vCond.push_back(cCond());
  return l;
}
cEdMove Changed(cEdMove m) {
  m.m_nDestType = 1;
  m.m_nTargetX = -12;
  m.m_dTurnRate = 2.5;
  m.m_nAnimeType = 2;
  m.m_nTarget = 3;
  return m;
}
cEdShot Changed(cEdShot s) {
  s.m_nFormation = 5;
  s.m_nFormParam[0] = 6;
  s.m_nTrajectory = 6;
  s.m_nTrajParam[1] = 999;
  s.m_nReserved2 = 7;
  s.m_nImpact = -3;
  s.m_nFlowId = 4;
  return s;
}

using RecordTypes = ::testing::Types<cKeyCond, cCond, cCondList, cEdMove, cEdShot>;
TYPED_TEST_SUITE(FlowRecordRoundTrip, RecordTypes);

}  // namespace

TYPED_TEST(FlowRecordRoundTrip, BytesSurviveReadingBack) {
  for (bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "changed record" : "default record");
    TypeParam original;
    if (changed) original = Changed(original);
    const ByteVec bytes = RecordBytes(original);
    TypeParam back;
    EXPECT_TRUE(ReadRecordBytes(back, bytes).Clean());
    EXPECT_TRUE(back == original);
    EXPECT_FALSE(back != original);
    EXPECT_EQ(RecordBytes(back), bytes);
    // A copy is an equal record with the same bytes.
    TypeParam copy(back);
    EXPECT_TRUE(copy == original);
    EXPECT_EQ(RecordBytes(copy), bytes);
  }
}

TYPED_TEST(FlowRecordRoundTrip, ChangedRecordDiffersFromTheDefault) {
  TypeParam a;
  TypeParam b = Changed(TypeParam());
  EXPECT_TRUE(a != b);
}

TYPED_TEST(FlowRecordRoundTrip, SharedOwnershipCreatesDefaultRecords) {
  cShared<TypeParam> shared;
  EXPECT_FALSE(shared);
  shared.Create();
  ASSERT_TRUE(shared);
  EXPECT_TRUE(*shared == TypeParam());
}
