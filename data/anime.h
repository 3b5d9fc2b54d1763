// Animation records of the database: frame steps, animations and the basic
// animation sets every character uses.
#pragma once

#include <cstdint>

#include "data/containers.h"
#include "data/cstring.h"
#include "data/record.h"

// One frame step: which frame of the character's bitmap, how long it shows
// (tenths of a second) and whether the character's commands run meanwhile.
class cEdAnimePattern : public cRecord {
 public:
  int m_nFrame = 0;
  int m_nTime = 0;
  int m_bRunCommand = 0;

  cEdAnimePattern();
  void RegisterMembers(DWORD version) override;
  void SetDefault();
};

// An animation: a named sequence of frame steps, with the sample the editor's
// preview draws it on (stored from data version 55).
class cEdAnime : public cRecord {
 public:
  std::uint16_t m_nSampleNo = 0;     // sample graphic number
  std::uint8_t m_nSampleKind = 0;    // sample sheet: 0 none, 1..8 sheets "0".."7"
  std::uint16_t m_nStartFrame = 0;   // frame the preview starts at
  cString m_sName;
  cVector<cEdAnimePattern> m_vecPattern;

  cEdAnime();
  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void Write(cRecordFile* file) override;
  void SetDefault();
};

// A basic animation set: the four animations every character needs
// (standing, moving, flying, moving while flying) and the frame offsets the
// game applies while the character is invincible, blocks or flies.
class cEdAnimeSet : public cRecord {
 public:
  static constexpr int kAnimeCount = 4;

  int m_nInvincibleShift = 0;
  int m_nBlockShift = 0;
  int m_nFlyShift = 0;  // stored from data version 119
  cString m_sName;
  cVector<cEdAnime> m_vecAnime;

  cEdAnimeSet();
  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void Write(cRecordFile* file) override;
  void SetDefault();
};
