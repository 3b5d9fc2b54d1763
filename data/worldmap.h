// The world map: a grid of world chips over which the player's marker moves
// between events (worlds, roads and walls), the event templates of the
// editor's event palette, the marker's start position and the background.
// One global instance, g_WorldMap, stored in data\WorldMap.dat.
//
// File form after the data version: the map's base part (width, height,
// pitch, pitch shift, start X, start Y, background colour, background-image
// flag; name, background image), the chips (u32 count and records), the cells
// (u32 count and u32 values), the placed events and the templates (u32 count,
// then each event's base part, its u32 page count and its pages).
#pragma once

#include <cstdint>

#include "data/containers.h"
#include "data/cstring.h"
#include "data/record.h"
#include "data/worldchip.h"
#include "platform/base/wintypes.h"

// Event types and what clearing a world does to the game, ended by "".
extern const char* const WorldEventTypeNames[];
extern const char* const GameClearActionNames[];
constexpr std::uint32_t kWorldEventTypeCount = 3;
constexpr std::uint32_t kGameClearActionCount = 3;
// The comparisons of an appearance condition's variable ("である" .. "の倍数でない").
constexpr std::uint32_t kWorldCompareCount = 8;

// The largest width and height a world map can take.  The settings window
// offers up to 200 × 150; the limit keeps the grid's pitch and size far from
// overflowing and a damaged file from asking for a huge grid.
constexpr int kMaxWorldMapSide = 1024;

// One page of an event: what the event is while its appearance conditions hold.
class cEdWorldEventPage : public cRecord {
 public:
  cEdWorldEventPage();

  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void Write(cRecordFile* file) override;
  void SetDefault();
  bool operator==(const cEdWorldEventPage& other) const { return CompareRecords(*this, other) != 0; }

  std::uint32_t m_nEventType = 0;           // 0 world, 1 road, 2 wall
  std::uint32_t m_nGraphic = 0;             // 32-dot cell of the event bitmap
  std::uint32_t m_nWorldNumber = 0;         // 0..999; 0 = counts as cleared
  std::uint32_t m_bPassableBeforeClear = 0;
  std::uint32_t m_bPlayableAfterClear = 0;
  std::uint32_t m_nGameClear = 0;           // GameClearActionNames
  std::uint32_t m_nAppearWorld = 0;         // active once this world is cleared; 0 always
  std::uint32_t m_nAppearVar = 0;           // common variable of the condition; 0 none
  std::int32_t m_nAppearValue = 0;
  std::uint32_t m_nAppearCompare = 0;       // 0..7
  std::int32_t m_nAppearTotalScore = 0;     // active once the total score reaches it
  std::uint32_t m_bVariation = 0;           // set a common variable before the world starts
  std::uint32_t m_nVariationVar = 1;        // 1-based common-variable number
  std::int32_t m_nVariationValue = 0;
  cString m_strWorldName;
  cString m_strStartStage;  // stage file the world starts with
};

// An event placed on the map (or a template of the event palette).
class cEdWorldEvent : public cRecord {
 public:
  cEdWorldEvent();

  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void Write(cRecordFile* file) override;
  void SetDefault();
  // Equal when the position, the name and every page are.
  bool operator==(const cEdWorldEvent& other) const {
    return CompareRecords(*this, other) != 0 && m_vPages == other.m_vPages;
  }

  std::int32_t m_nX = 0;
  std::int32_t m_nY = 0;
  cString m_strName;
  cVector<cEdWorldEventPage> m_vPages;
};

class cEdWorldMap : public cRecord {
 public:
  cEdWorldMap();

  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void Write(cRecordFile* file) override;
  void SetDefault();
  // Reads data\WorldMap.dat.  0 when it is missing, newer or damaged; the
  // map then keeps everything it held.
  BOOL LoadFile();

  // Resizes the grid, keeping the cells that lie inside both the old and the
  // new size at their place; 0 (nothing changed) for a size outside
  // 1..kMaxWorldMapSide.  Events and the start position are left to Validate.
  int SetSize(int width, int height);
  // Pulls the start position inside the map, resets cells naming a chip past
  // the chip list to chip 0 and erases events outside the map.
  void Validate();

  cEdWorldEvent* FindEvent(int x, int y);
  cEdWorldEvent* FindEvent(const POINT& pt) { return FindEvent(pt.x, pt.y); }
  int HasEventAt(int x, int y);
  int RemoveEventsAt(int x, int y);
  // Erases that very event (compared by address) from the placed events.
  int RemoveEvent(const cEdWorldEvent* event);
  void PutEvent(const cEdWorldEvent& event, int x, int y);
  // The smallest world number 1..999 that no world page of another placed
  // event uses; 0 when all are taken.
  std::uint32_t NextWorldNumber(const cEdWorldEvent* except) const;
  void AssignWorldNumbers(cEdWorldEvent& event) const { AssignWorldNumbers(event, &event); }
  // The same, with the numbers of the placed event `except` (one about to
  // be replaced, or none) left out of the taken ones.
  void AssignWorldNumbers(cEdWorldEvent& event, const cEdWorldEvent* except) const;
  // 1 when a world page of a placed event starts with the stage whose key is
  // `key` (start stage without extension, with a final "-1" cut to ".", or
  // with "." appended) under the given variation.
  int IsWorldStart(const char* key, int variation, std::uint32_t variable, std::int32_t value) const;
  void ClearCells();

  // Cell index of (x, y) in the grid.
  int CellIndex(int x, int y) const { return (y << m_nPitchShift) + x; }

  std::int32_t m_nWidth = 0;
  std::int32_t m_nHeight = 0;
  std::int32_t m_nPitch = 0;       // smallest power of two not below the width
  std::int32_t m_nPitchShift = 0;  // log2 of the pitch
  POINT m_ptStart{};               // where the marker starts
  std::uint32_t m_nBgColour = 0;   // project palette colour of the background
  std::uint32_t m_bUseBgImage = 0;
  cString m_strName;
  cString m_strBgImage;
  cVector<cEdWorldChip> m_vChips;
  cVector<std::uint32_t> m_vCells;  // pitch × height chip indices
  cVector<cEdWorldEvent> m_vEvents;
  cVector<cEdWorldEvent> m_vTemplates;

 private:
  // Brings a size, pitch, grid and start position read from a file into a
  // shape every later reader can rely on.
  void BringIntoRange();
};

extern cEdWorldMap g_WorldMap;
