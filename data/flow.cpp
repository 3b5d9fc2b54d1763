#include "data/flow.h"

#include <algorithm>

#include "data/option_tables.h"
#include "data/program.h"
#include "data/system.h"

bool g_bTestPlay = false;

namespace {
// The four targets a flow can name ("ターゲット1".."ターゲット4").
constexpr int kTargetSlots = 4;
}  // namespace

cEdFlow::cEdFlow() {
  // The members start as SetDefault leaves them (zero, empty, key-input
  // tolerance 3); only the registry is chosen, that of the program's data
  // version.
  RegisterFor(kDataVersion);
  if (g_nCurVersion != kDataVersion) RegisterFor(g_nCurVersion);
}

void cEdFlow::RegisterMembers(DWORD version) {
  ClearMembers();
  AddMember(&m_nId);
  AddMember(&m_nGroup);
  AddMember(&m_bTestPlayOnly);
  AddMember(&m_nJudgeType);
  AddMember(&m_bCondLatch);
  AddMember(&m_nTiming);
  if (version >= 762) AddMember(&m_bTimingTarget);
  if (version >= 767) AddMember(&m_nTargetNo);
  AddMember(&m_nKeyEase);
  AddMember(&m_bKeyRepeat);
  if (version >= 676) AddString(&m_sMemo);
}

void cEdFlow::SetDefault() {
  Clear();
  m_nKeyEase = 3;
}

void cEdFlow::Read(cRecordFile* file) {
  cRecord::Read(file);
  ReadList(m_vCond, file);
  ReadList(m_vKeyCond, file);
  ReadList(m_vCmd, file);
  if (file->Damaged()) return;

  const DWORD version = g_nFileVersion;
  if (version <= 980) {
    // The triggers were renumbered as new ones were added; each step works
    // on the value the step before left.
    auto trigger = [this] { return static_cast<std::int8_t>(m_nTiming); };
    auto raise = [this](int by) { m_nTiming = static_cast<std::uint8_t>(m_nTiming + by); };
    if (version <= 131 && trigger() >= 11) raise(1);
    if (version < 163 && trigger() != 0) m_nGroup = 0;
    if (version < 164 && trigger() >= 5) raise(2);
    if (version < 762 && trigger() >= 18) raise(3);
    if (version < 900) {
      if (trigger() >= 2) raise(1);
      if (trigger() >= 4) raise(1);
      if (trigger() >= 21) raise(1);
      if (trigger() >= 23) raise(1);
    }
  }
  // The game never holds memo texts.
  if (IsGameProgram()) m_sMemo = "";
  ClampRefs();
}

void cEdFlow::Write(cRecordFile* file) {
  ClampRefs();
  cRecord::Write(file);
  WriteList(m_vCond, file);
  WriteList(m_vKeyCond, file);
  WriteList(m_vCmd, file);
}

void cEdFlow::ClampRefs() {
  // Every stored option stays inside the table it is read with.  A trigger
  // without a row becomes "なし", so the flow never starts by itself.
  if (!IsOption(FlowIdNames, m_nId)) m_nId = 0;
  if (!IsOption(FlowGroupNames, m_nGroup)) m_nGroup = 0;
  if (m_nTiming >= kTriggerCount) m_nTiming = kTriggerNone;
  if (m_nTargetNo >= kTargetSlots) m_nTargetNo = 0;

  for (cCond& cond : m_vCond) cond.ClampRefs();
  for (cKeyCond& key : m_vKeyCond) key.ClampRefs();
  for (cEdCmd& cmd : m_vCmd) cmd.ClampRefs();
}

void cEdFlow::ClampPaletteRefs(const cPaletteSizes& sizes) {
  for (cEdCmd& cmd : m_vCmd) cmd.ClampPaletteRefs(sizes);
}

bool cEdFlow::operator==(const cEdFlow& other) const {
  return CompareRecords(*this, other) != 0 && m_vCond == other.m_vCond && m_vKeyCond == other.m_vKeyCond &&
         m_vCmd == other.m_vCmd;
}

void EraseTestPlayOnlyFlows(cVector<cEdFlow>& flows) {
  flows.erase(std::remove_if(flows.begin(), flows.end(), [](const cEdFlow& flow) { return flow.m_bTestPlayOnly != 0; }),
              flows.end());
}

bool ShouldEraseTestPlayOnlyFlows() {
  return IsGameProgram() && !g_bTestPlay && g_System.m_bTestFlowsAlways == 0;
}
