// Helpers for the stage tests: stage files laid out field by field from the
// stored layout (so that files of older versions can be made the way those
// versions stored them), and a fixture with a small database and palettes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/msgbox.h"
#include "data/stage.h"
#include "tests/data/palette_test_util.h"
#include "tests/data/stored_layout_util.h"

namespace stagetest {

using paltest::ByteVec;
using testsupport::Bytes;

// One stored raw member of the stage's base part: width 4 (i32) or 8 (f64),
// the first data version that stores it, its value.
struct Field {
  int width;
  DWORD from;
  double value;
};

// Positions (0-based) of the fields the tests change.
enum FieldIndex : int {
  fWidth = 0,
  fPitch = 1,
  fShift = 2,
  fHeight = 3,
  fScrollMinX = 8,
  fScrollMaxX = 9,
  fHitLevel = 21,
  fBgm = 23,
  fHeroWalkCharaW = 40,
  fHeroWalkCharaH = 41,
  fEnemyWalkCharaW = 64,
  fEnemyWalkCharaH = 65,
  fWidthDot = 85,
  fHeightDot = 86,
};

// The 99 fields of a new 20 × 15 stage after its normalisation, in file order.
inline std::vector<Field> NewStageFields() {
  std::vector<Field> f = {
      {4, 0, 20},  {4, 0, 32},  {4, 0, 5},    {4, 0, 15},    // size, pitch, shift
      {4, 0, 0},   {4, 0, 0},   {4, 0, 0},    {4, 0, 0},     // scroll limit switches
      {4, 0, 0},   {4, 0, 0},   {4, 0, 0},    {4, 0, 0},     // scroll limits
      {4, 0, 60},  {4, 0, 0},   {4, 0, 200},  {4, 0, 20},    // frame rate, time limit, warning
      {4, 0, 0},   {4, 0, 0},   {4, 0, 0},    {4, 0, 0},     // scroll modes, auto speeds
      {8, 0, 0.4}, {4, 0, 10},  {4, 0, 0},    {4, 0, 0},     // gravity, hit level, precision, music
      {4, 166, 0}, {4, 199, 0}, {4, 0, 1},    {4, 0, 0},  {4, 0, 0},  // loop, keep, Z, stock
      {4, 183, 1}, {4, 184, 0}, {4, 968, 0},                 // status window, no wait, replay
      {4, 0, 0},   {4, 225, 1}, {4, 0, 1},    {4, 0, 1},     // STAGE, READY, CLEAR, GAMEOVER
      // hit ranges
      {4, 200, 16}, {4, 200, 24}, {4, 200, 16}, {4, 200, 16},  // hero blocks
      {4, 0, 16},   {4, 0, 24},   {4, 155, 16}, {4, 155, 16},  // hero characters
      {4, 0, 12},   {4, 0, 8},    {4, 0, 16},   {4, 0, 16},    // hero shots, items
      {4, 200, 1},  {4, 200, 0},  {4, 155, 1},  {4, 155, 0},   // hero positions
      {4, 200, 0},  {4, 0, 0},    {4, 0, 0},    {4, 0, 0},     // displays
      {4, 200, 0},  {4, 0, 0},    {4, 0, 0},    {4, 0, 0},     // colours
      {4, 200, 16}, {4, 200, 24}, {4, 200, 16}, {4, 200, 16},  // enemy blocks
      {4, 0, 12},   {4, 0, 24},   {4, 155, 12}, {4, 155, 16},  // enemy characters
      {4, 0, 30},   {4, 0, 30},                                // enemy shots
      {4, 200, 1},  {4, 200, 0},  {4, 155, 1},  {4, 155, 0},   // enemy positions
      {4, 0, 28},   {4, 0, 28},                                // items
      {4, 0, 16},   {4, 0, 16},   {4, 0, 16},   {4, 0, 16},    // hero's shots
      {4, 0, 16},   {4, 0, 16},   {4, 0, 16},   {4, 0, 16},    // enemies' shots
      {4, 0, 1},   {4, 0, 640}, {4, 0, 480},                   // undo levels, size in dots
      {4, 0, 10},  {8, 0, 10},  {8, 0, 100},  {8, 0, 60},      // hit steps, speed limit
      {8, 0, 0.4 / 100.0},      {8, 0, 6},    {4, 0, 80},      // gravity step, limit step, ×8
      {4, 0, 1},   {4, 0, 30},  {4, 0, 0},    {4, 0, 30},  {4, 0, 0},  // damage waits
  };
  return f;
}

inline void AddBase(Bytes& b, const std::vector<Field>& fields, DWORD version, const std::string& name) {
  std::uint32_t count = 0;
  for (const auto& f : fields) count += f.from <= version ? 1 : 0;
  b.u32(count);
  for (const auto& f : fields) {
    if (f.from > version) continue;
    if (f.width == 8)
      b.f64(f.value);
    else
      b.i32(static_cast<std::int32_t>(f.value));
  }
  b.u32(1);
  b.str(name);
}

// An auto-vanish rule as `version` stored it (before 125 without the right,
// top and bottom switches).
inline void AddSub(Bytes& b, DWORD version, const std::array<int, 8>& v) {
  if (version < 125) {
    b.u32(5).u32(v[0]).u32(v[4]).u32(v[5]).u32(v[6]).u32(v[7]);
  } else {
    b.u32(8);
    for (int x : v) b.u32(static_cast<std::uint32_t>(x));
  }
  b.u32(0);
}

// The five rules of a new stage.
inline std::array<std::array<int, 8>, 5> NewStageSubs() {
  return {{{0, 0, 0, 0, 0, 0, 0, 0},
           {0, 0, 0, 0, 0, 0, 0, 0},
           {0, 0, 0, 0, 0, 0, 0, 0},
           {1, 1, 1, 1, 0, 0, 0, 0},
           {1, 1, 1, 1, 10, 10, 10, 10}}};
}

// A background layer as version 876 and later store it.
struct Back {
  int showAtStart = 1, byColour = 1, colour = 16, front = 0;
  double scrollX = 0.1, scrollY = 0.1;
  int autoX = 0, autoY = 0;
  double autoSpeedX = 0, autoSpeedY = 0, extraX = 0, extraY = 0;
  std::string image;
};

inline void AddBack(Bytes& b, DWORD version, const Back& k) {
  std::uint32_t count = version >= 876 ? 12 : version >= 62 ? 10 : version == 61 ? 9 : 5;
  b.u32(count);
  if (version >= 62) b.u32(k.showAtStart);
  b.u32(k.byColour).u32(k.colour).u32(k.front);
  if (version < 61) {
    b.u32(7).u32(8);  // two integers of old versions
  } else {
    b.f64(k.scrollX).f64(k.scrollY).u32(k.autoX).u32(k.autoY);
  }
  if (version >= 876) b.f64(k.autoSpeedX).f64(k.autoSpeedY);
  if (version >= 62)
    b.f64(k.extraX).f64(k.extraY);
  else if (version == 61)
    b.u32(5).u32(6);
  b.u32(1).str(k.image);
}

// One stored cell: its index and the record's bytes.
struct Cell {
  std::uint32_t index;
  ByteVec record;
};

// A whole stage file, part by part.
struct StageFile {
  DWORD version = 981;
  std::vector<Field> fields = NewStageFields();
  std::string name;
  std::vector<std::int32_t> ranking{1, 1, 1, 1, 1};
  std::array<std::array<int, 8>, 5> subs = NewStageSubs();
  ByteVec palettes = Bytes().u32(0).u32(0).u32(0).data();  // three lists
  std::vector<Cell> cells[3];                                // blocks, characters, items
  std::int64_t storedCount[3] = {-1, -1, -1};                // a count other than the cells'
  std::vector<Back> backs{Back{}};
  std::vector<std::string> names = std::vector<std::string>(1000);
  bool trailer = true;

  void SetSize(int width, int height) {
    int shift = StagePitchShift(width);
    fields[fWidth].value = width;
    fields[fPitch].value = 1 << shift;
    fields[fShift].value = shift;
    fields[fHeight].value = height;
    fields[fWidthDot].value = width * 32;
    fields[fHeightDot].value = height * 32;
  }

  // Where the cell lists begin.
  size_t CellsOffset() const { return Prefix().size(); }

  ByteVec Prefix() const {
    Bytes b;
    b.u32(version);
    AddBase(b, fields, version, name);
    b.u32(static_cast<std::uint32_t>(ranking.size()));
    for (auto r : ranking) b.i32(r);
    for (const auto& s : subs) AddSub(b, version, s);
    ByteVec out = b.data();
    out.insert(out.end(), palettes.begin(), palettes.end());
    return out;
  }

  ByteVec Build() const {
    ByteVec out = Prefix();
    for (int k = 0; k < 3; ++k) {
      const auto& kind = cells[k];
      Bytes c;
      c.u32(static_cast<std::uint32_t>(storedCount[k] >= 0 ? storedCount[k]
                                                            : static_cast<std::int64_t>(kind.size())));
      ByteVec part = c.data();
      for (const auto& cell : kind) {
        Bytes i;
        i.u32(cell.index);
        part.insert(part.end(), i.data().begin(), i.data().end());
        part.insert(part.end(), cell.record.begin(), cell.record.end());
      }
      out.insert(out.end(), part.begin(), part.end());
    }
    Bytes t;
    t.u32(static_cast<std::uint32_t>(backs.size()));
    for (const auto& k : backs) AddBack(t, version, k);
    t.u32(static_cast<std::uint32_t>(names.size()));
    for (const auto& n : names) t.u32(0).u32(1).str(n);
    if (trailer) t.u32(kStageTrailer);
    out.insert(out.end(), t.data().begin(), t.data().end());
    return out;
  }
};

// A record's bytes without the leading data version.
template <class R>
ByteVec EntryBytes(const R& record) {
  R copy = record;
  ByteVec with = paltest::RecordBytes(copy);
  return ByteVec(with.begin() + 4, with.end());
}

// The three palette lists as a stage writes them.
inline ByteVec PaletteBytes(cEdStage& s) {
  cRecordFile* file = cRecordFile::ForWriting("");
  cRecord writer;
  writer.WriteList(s.m_vBlock, file);
  writer.WriteList(s.m_vChara, file);
  writer.WriteList(s.m_vItem, file);
  ByteVec bytes(file->Bytes().begin(), file->Bytes().end());
  delete file;
  return bytes;
}

// Message boxes shown during a test.
struct Box {
  std::string text;
  std::string caption;
  UINT type;
};
inline std::vector<Box>& Boxes() {
  static std::vector<Box> boxes;
  return boxes;
}
inline int RecordBox(const char* text, const char* caption, UINT type) {
  Boxes().push_back({text, caption, type});
  return IDOK;
}

// The palette fixture with database music, boxes taken by the test, and
// g_Stage put back afterwards.
class StageFixture : public paltest::PaletteFixture {
 protected:
  static constexpr int kBgmCount = 4;

  void SetUp() override {
    PaletteFixture::SetUp();
    savedBgm_ = g_Database.m_vecBgm.GetSize();
    g_Database.m_vecBgm.resize(kBgmCount);
    Boxes().clear();
    SetMessageBoxHandler(&RecordBox);
    closes_ = GetCloseRequestCount();
  }
  void TearDown() override {
    SetMessageBoxHandler(nullptr);
    g_Database.m_vecBgm.resize(static_cast<size_t>(savedBgm_));
    g_Stage.SetDefault();
    PaletteFixture::TearDown();
  }
  // No close request since the test began.
  bool NoCloseRequested() const { return GetCloseRequestCount() == closes_; }

 private:
  int savedBgm_ = 0;
  int closes_ = 0;
};

// Occupied entries of each kind.
inline cEdBlock MakeBlock(int graphic, const char* name = "") {
  cEdBlock b;
  b.m_nGraphicNo = static_cast<std::int16_t>(graphic);
  b.m_strName = name;
  return b;
}
inline cEdChara MakeChara(int graphic, int control, const char* name = "") {
  cEdChara c;
  c.m_nGraphicNo = static_cast<std::int16_t>(graphic);
  c.m_nControl = static_cast<std::uint8_t>(control);
  c.m_strName = name;
  return c;
}
inline cEdItem MakeItem(int graphic, const char* name = "") {
  cEdItem i;
  i.m_nGraphicNo = static_cast<std::int16_t>(graphic);
  i.m_strName = name;
  return i;
}

}  // namespace stagetest
