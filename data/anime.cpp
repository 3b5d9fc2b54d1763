/*
 * Defines three nested record kinds: frame steps, animations holding a list of frame steps, and
 * animation sets holding a list of animations. Each constructor registers its members for the
 * current data version and then fills in defaults. RegisterMembers decides, by data version, which
 * plain fields a record stores. Read and Write handle those fields first through cRecord and then
 * the nested list, so the two must keep the same order. Reading a set from a file older than
 * version 128 pads or trims it to four animations.
 */
#include "data/anime.h"

namespace {
// Names of the four animations of a set, in order.
const char* const AnimeSetStateNames[] = {"立ち", "立ち移動", "飛行", "飛行移動"};
}  // namespace

// ---- cEdAnimePattern ----------------------------------------------------------

cEdAnimePattern::cEdAnimePattern() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cEdAnimePattern::RegisterMembers(DWORD) {
  ClearMembers();
  AddMember(&m_nFrame);
  AddMember(&m_nTime);
  AddMember(&m_bRunCommand);
}

void cEdAnimePattern::SetDefault() {
  Clear();
  // Clear leaves the time at 0, so a new frame step is given a time of 1.
  m_nTime = 1;
}

// ---- cEdAnime -------------------------------------------------------------------

cEdAnime::cEdAnime() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cEdAnime::RegisterMembers(DWORD version) {
  ClearMembers();
  // Records from files before version 55 register only the name, so their sample fields keep the
  // values SetDefault gave them.
  if (version >= 55) {
    AddMember(&m_nSampleNo);
    AddMember(&m_nSampleKind);
    AddMember(&m_nStartFrame);
  }
  AddString(&m_sName);
}

void cEdAnime::SetDefault() {
  Clear();
  // A new animation starts with a single default frame step, and its preview uses sample sheet 1.
  m_vecPattern.Recreate(1);
  m_nSampleKind = 1;
}

void cEdAnime::Read(cRecordFile* file) {
  cRecord::Read(file);
  // The pattern list follows the registered members in the file, in the same place Write puts it.
  ReadList(m_vecPattern, file);
}

void cEdAnime::Write(cRecordFile* file) {
  cRecord::Write(file);
  WriteList(m_vecPattern, file);
}

// ---- cEdAnimeSet ------------------------------------------------------------------

cEdAnimeSet::cEdAnimeSet() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cEdAnimeSet::RegisterMembers(DWORD version) {
  ClearMembers();
  AddMember(&m_nInvincibleShift);
  AddMember(&m_nBlockShift);
  // Files before version 119 have no fly shift, so such sets keep the 0 from SetDefault.
  if (version >= 119) AddMember(&m_nFlyShift);
  AddString(&m_sName);
}

void cEdAnimeSet::SetDefault() {
  Clear();
  m_nInvincibleShift = 4;
  m_nBlockShift = 8;
  m_nFlyShift = 0;
  m_vecAnime.Recreate(kAnimeCount);
  // The name table has exactly kAnimeCount entries, so each default animation gets the name of its
  // slot.
  for (int i = 0; i < kAnimeCount; ++i) m_vecAnime.At(i).m_sName = AnimeSetStateNames[i];
}

void cEdAnimeSet::Read(cRecordFile* file) {
  cRecord::Read(file);
  ReadList(m_vecAnime, file);
  // Sets of files before version 128 did not always hold the two flying
  // animations: every set gets exactly four, the last two named afresh.
  if (g_nFileVersion < 128) {
    m_vecAnime.resize(kAnimeCount);
    m_vecAnime.At(2).m_sName = AnimeSetStateNames[2];
    m_vecAnime.At(3).m_sName = AnimeSetStateNames[3];
  }
}

void cEdAnimeSet::Write(cRecordFile* file) {
  cRecord::Write(file);
  WriteList(m_vecAnime, file);
}
