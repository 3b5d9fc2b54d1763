// Effect records of the database and the effect kind tables.
//
// Effects are animations cut frame by frame from a bitmap.  Character effects
// and screen effects store only a kind and five integer parameters; what the
// parameters mean, their ranges and defaults come from the fixed tables below,
// one set per family.  Index i of a name or note table belongs to kind i + 1;
// the parameter tables have one row per kind including row 0 (kind 0, none).
#pragma once

#include <cstdint>

#include "data/containers.h"
#include "data/cstring.h"
#include "data/record.h"

// One frame of an effect: the frame on the bitmap and how long it shows.
class cEdEffectFrame : public cRecord {
 public:
  int m_nFrame = 0;
  int m_nTime = 0;  // tenths of a second

  cEdEffectFrame();
  void RegisterMembers(DWORD version) override;
  void SetDefault();
};

// An effect animation cut from a bitmap.
class cEdEffect : public cRecord {
 public:
  int m_bSameAsFile = 0;  // from 151; read as 0 from files before 153
  int m_nWidth = 0;       // frame width in dots
  int m_nHeight = 0;      // frame height in dots
  int m_bEnlarge = 0;     // the effect may be shown enlarged
  cString m_sName;
  cString m_sPath;
  cVector<cEdEffectFrame> m_vecFrame;

  cEdEffect();
  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void Write(cRecordFile* file) override;
  void SetDefault();
};

constexpr int kEffectParamCount = 5;

// A character effect: kind 0 none, 1..16 the kinds of CharaEffectKindNames.
class cEdCharaEffect : public cRecord {
 public:
  int m_nKind = 0;
  std::int32_t m_nParam[kEffectParamCount] = {};
  cString m_sName;

  cEdCharaEffect();
  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void SetDefault();
};

// A screen effect: kind 0 none, 1..13 the kinds of ScrEffectKindNames.
class cEdScrEffect : public cRecord {
 public:
  int m_nKind = 0;
  std::int32_t m_nParam[kEffectParamCount] = {};
  cString m_sName;

  cEdScrEffect();
  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void SetDefault();
};

// What one parameter of an effect kind means.  An empty label (and 0, 0, 0)
// marks a parameter the kind does not use.
struct cEffectParamDesc {
  cString m_sLabel;
  std::int16_t m_nMin;
  std::int16_t m_nMax;
  std::int16_t m_nDefault;
};

constexpr int kCharaEffectKindCount = 16;
constexpr int kScrEffectKindCount = 13;

extern const char* const CharaEffectKindNames[kCharaEffectKindCount + 1];
extern const char* const CharaEffectKindNotes[kCharaEffectKindCount + 1];
extern const cEffectParamDesc CharaEffectParams[kCharaEffectKindCount + 1][kEffectParamCount];

extern const char* const ScrEffectKindNames[kScrEffectKindCount + 1];
extern const char* const ScrEffectKindNotes[kScrEffectKindCount + 1];
extern const cEffectParamDesc ScrEffectParams[kScrEffectKindCount + 1][kEffectParamCount];
