// The ranking: per stage five best-of tables (score, remaining time, clear
// time, remaining HP, remaining SP) of 20 named lines each, kept in a small
// record file beside the player's saves (user_data\story\, \challenge\ or
// \free\ + the stage's reduced path + "rkg"), and the number-to-text
// helpers other screens share.
//
// File form after the data version: u32 0, u32 0 (the set's empty base
// part); u32 T tables, each: u32 1, order, u32 0; u32 N lines, each: u32 2,
// used, value, u32 1, the name.
#pragma once

#include <cstdint>

#include "data/containers.h"
#include "data/cstring.h"
#include "data/record.h"
#include "media/surface.h"

constexpr int kRankingCategoryCount = 5;
constexpr int kRankingLineCount = 20;
// Category 2 holds clear times in hundredths of a second, lower first.
constexpr int kRankingClearTime = 2;

// One line of a table.
class cRankingEntry : public cRecord {
 public:
  cRankingEntry();
  cRankingEntry(const cRankingEntry&) = default;
  cRankingEntry& operator=(const cRankingEntry&) = default;
  void RegisterMembers(DWORD version) override;

  std::int32_t m_bUsed = 0;
  cString m_strName;
  std::int32_t m_nValue = 0;
};

// One table of a category.
class cRanking : public cRecord {
 public:
  cRanking();
  cRanking(const cRanking&) = default;
  cRanking& operator=(const cRanking&) = default;
  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void Write(cRecordFile* file) override;

  // Index of the first line the value beats (an unused line is always
  // beaten, an equal value beats nothing), or -1.
  int FindPlace(int value) const;
  // Registers a result at its place; the table keeps its length.
  void Insert(const char* name, int value);
  // The order set to 0 and the lines cut or padded to 20.
  void Normalize();
  // Resizes the lines to 20, keeping those there and the order.
  void FitLines();
  void Draw(DDSURFACEDATA* surface, int x, int y, int category, int highlight);

  std::int32_t m_bHighFirst = 0;  // 1 higher values rank first
  cVector<cRankingEntry> m_vecEntry;
};

class cRankingSet : public cRecord {
 public:
  cRankingSet();
  cRankingSet(const cRankingSet&) = default;
  cRankingSet& operator=(const cRankingSet&) = default;
  void RegisterMembers(DWORD version) override;
  // The tables as stored, then fitted to five tables of 20 lines (files of
  // version 180 or older held three categories).
  void Read(cRecordFile* file) override;
  void Write(cRecordFile* file) override;

  // Five empty tables ordered 1, 1, 0, 1, 1.
  void SetDefault();
  void DrawTable(DDSURFACEDATA* surface, int x, int y, int category, int highlight);
  // 1 when the file was read; else the defaults and 0.
  BOOL LoadFile(int mode, const char* stage, int variation, int a, int b);
  BOOL SaveFile(int mode, const char* stage, int variation, int a, int b);

  cVector<cRanking> m_vecRanking;
};

// folder (by game mode 0..2) + reduced stage name (story with a variation:
// plus the variation suffix) without its folder + "rkg".  0 for other modes.
BOOL MakeRankingPath(char* out, int mode, const char* stage, int variation, int a, int b);

// The compact result box of the stage results of the shown categories.
// `values` and `places` hold five entries (a place of -1 ranks nowhere);
// `stageColumns` are the stage's five ranking switches.
void DrawRankingSummary(DDSURFACEDATA* surface, int x, int y, const cVector<int>& places);
void DrawRankingSummary(DDSURFACEDATA* surface, int x, int y, const cVector<int>& places,
                        const int* values, const cVector<std::int32_t>& stageColumns);

// "MM:SS.hh" of a value in hundredths of a second.
void FormatRankingTime(cString& out, int value);
// Decimal digits of the value (1 for 0, sign not counted).
int CountDecimalDigits(int value);
// At least `digits` digits; leading zeros blanked unless `keepZeros`; "-"
// for negatives, "+" for the others when `plus`.
void FormatPaddedNumber(cString& out, int value, int digits, int keepZeros, int plus);

// The five results of the stage that ended, which the summary shows.
extern int g_nRankingResults[kRankingCategoryCount];
extern cRankingSet g_RankingSet;
