// The record arena: record lists made while a scope lives are cut from
// blocks of pages, whatever frees them later (destruction, growth, moving,
// another thread) gives them back, and a block goes back to the system once
// its scope has ended and its last list is gone; a stage's cells are read
// into one arena; large pages only where a block will be filled.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/containers.h"
#include "data/program.h"
#include "data/record_arena.h"
#include "data/stage.h"

namespace {

TEST(RecordArena, ListsMadeInAScopeComeFromItAndItsBlocksGoBackWhenAllAreGone) {
  const int before = record_arena::LiveBlocks();
  std::vector<cVector<std::int32_t>> lists;
  std::vector<cVector<std::int32_t>> kept;
  cVector<std::int32_t> outside{1, 2, 3};
  EXPECT_FALSE(record_arena::InArena(outside.data()));
  {
    RecordArenaScope scope;
    for (int i = 0; i < 1000; ++i) lists.emplace_back(static_cast<size_t>(1 + i % 7), i);
    kept.emplace_back(3, 9);
    // Cut from one block, each list its own memory, aligned for any record
    // (a list's elements follow its 8-byte head in a 16-byte aligned cut).
    EXPECT_EQ(record_arena::LiveBlocks(), before + 1);
    for (size_t i = 0; i < lists.size(); ++i) {
      ASSERT_TRUE(record_arena::InArena(lists[i].data())) << i;
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(lists[i].data()) % alignof(cRecord), 0u);
      ASSERT_EQ((reinterpret_cast<std::uintptr_t>(lists[i].data()) - 8) % 16, 0u);
      for (std::int32_t v : lists[i]) ASSERT_EQ(v, static_cast<std::int32_t>(i));
    }
    // A list larger than a block's share gets a block of its own.
    cVector<double> large(1u << 20, 2.5);
    EXPECT_TRUE(record_arena::InArena(large.data()));
    EXPECT_EQ(record_arena::LiveBlocks(), before + 2);
  }
  // The large list is gone with its block; the lists keep theirs alive.
  EXPECT_EQ(record_arena::LiveBlocks(), before + 1);
  // Growing one outside the scope moves it to the heap and gives its arena
  // memory back; copies never come from the arena.
  lists[0].resize(100, 7);
  EXPECT_FALSE(record_arena::InArena(lists[0].data()));
  cVector<std::int32_t> copy = lists[5];
  EXPECT_FALSE(record_arena::InArena(copy.data()));
  EXPECT_EQ(copy, lists[5]);
  // Lists freed on another thread give their memory back; one list still
  // alive keeps the block, which goes when it goes.
  EXPECT_TRUE(record_arena::InArena(kept[0].data()));
  std::thread([lists = std::move(lists)]() mutable { lists.clear(); }).join();
  EXPECT_EQ(record_arena::LiveBlocks(), before + 1);
  kept.clear();
  EXPECT_EQ(record_arena::LiveBlocks(), before);
}

TEST(RecordArena, ScopesBelongToTheirThreadAndNest) {
  const int before = record_arena::LiveBlocks();
  RecordArenaScope outer;
  cVector<int> a(4);
  cVector<int> fromOtherThread;
  std::thread([&] { fromOtherThread.assign(4, 1); }).join();
  EXPECT_TRUE(record_arena::InArena(a.data()));
  EXPECT_FALSE(record_arena::InArena(fromOtherThread.data()));
  {
    RecordArenaScope inner;
    cVector<int> b(4);
    EXPECT_TRUE(record_arena::InArena(b.data()));
    EXPECT_EQ(record_arena::LiveBlocks(), before + 2);
  }
  // The inner block went with its scope and its only list.
  EXPECT_EQ(record_arena::LiveBlocks(), before + 1);
  cVector<int> c(4);
  EXPECT_TRUE(record_arena::InArena(c.data()));
  // Shared sub-records come from the arena too.
  cShared<cEdChara> shared;
  shared.Create();
  EXPECT_TRUE(record_arena::InArena(shared.Get()));
}

TEST(RecordArena, AStagesCellsAreReadIntoOneArenaThatGoesWithTheStage) {
  SetProgramKind(ProgramKind::Editor);  // cell grids (the game reads lists of placements)
  SetRecordVersion(kDataVersion, false);
  const int before = record_arena::LiveBlocks();
  cEdStage written;
  written.SetSize(40, 30, 0, 0);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      cEdChara& chara = written.m_vCharaMap[static_cast<size_t>(written.CellIndex(x, y))];
      chara.m_nGraphicNo = static_cast<std::int16_t>(1 + x);
      chara.m_vFlow.resize(static_cast<size_t>(1 + (x + y) % 3));
      for (cEdFlow& flow : chara.m_vFlow) flow.m_vCmd.resize(2);
    }
  cRecordFile* out = cRecordFile::ForWriting("");
  out->WriteU32(kDataVersion);
  written.Write(out);
  const std::vector<unsigned char> bytes = out->Bytes();
  delete out;

  auto stage = std::make_unique<cEdStage>();
  cRecordFile* in = cRecordFile::ForReading(bytes);
  std::uint32_t version = 0;
  in->ReadU32(version);
  g_nFileVersion = version;
  stage->Read(in);
  ASSERT_FALSE(in->Damaged());
  delete in;
  EXPECT_GT(record_arena::LiveBlocks(), before);
  const cEdChara& cell = stage->m_vCharaMap[static_cast<size_t>(stage->CellIndex(7, 3))];
  ASSERT_EQ(cell.m_vFlow.size(), 2u);
  EXPECT_TRUE(record_arena::InArena(cell.m_vFlow.data()));
  EXPECT_TRUE(record_arena::InArena(cell.m_vFlow[1].m_vCmd.data()));
  EXPECT_TRUE(record_arena::InArena(stage->m_vCharaMap.data()));
  // The game's copy of a stage is its own, on the heap.
  cEdStage copy = *stage;
  EXPECT_FALSE(record_arena::InArena(copy.m_vCharaMap[0].m_vFlow.data()));
  // Written again, the loaded stage gives the same bytes.
  cRecordFile* again = cRecordFile::ForWriting("");
  again->WriteU32(kDataVersion);
  stage->Write(again);
  EXPECT_EQ(again->Bytes(), bytes);
  delete again;
  stage.reset();
  EXPECT_EQ(record_arena::LiveBlocks(), before);
}

// What the system was told of the pages of the mapping that holds `p`: 'L'
// large pages, 'S' small ones, '?' neither (or no such mapping).
char PageAdvice(const void* p) {
  std::ifstream smaps("/proc/self/smaps");
  const auto address = reinterpret_cast<std::uintptr_t>(p);
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t start = 0, end = 0;
    char dash = 0;
    std::istringstream head(line);
    if (head >> std::hex >> start >> dash >> end && dash == '-') {
      inside = start <= address && address < end;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      line += ' ';
      return line.find(" hg ") != std::string::npos ? 'L' : line.find(" nh ") != std::string::npos ? 'S' : '?';
    }
  }
  return '?';
}

// A large page is held whole once a byte of it is written: a scope that
// cuts little (a small stage's cells, each layer of one of its undo levels)
// keeps small pages, or each would hold megabytes; past a block's first
// 2 MB, and for a list of a block of its own, large pages save faults.
TEST(RecordArena, OnlyWhatWillBeFilledTakesLargePages) {
  RecordArenaScope scope;
  cVector<std::int32_t> first(100, 1);
  if (PageAdvice(first.data()) == '?') GTEST_SKIP() << "the system takes no advice on large pages";
  EXPECT_EQ(PageAdvice(first.data()), 'S');
  std::vector<cVector<char>> lists;
  for (int i = 0; i < 40; ++i) lists.emplace_back(100000, 'x');  // 4 MB of lists sharing blocks
  EXPECT_EQ(PageAdvice(first.data()), 'S');
  EXPECT_EQ(PageAdvice(lists.back().data()), 'L');
  cVector<double> own(std::size_t{1} << 21, 1.0);  // 16 MB
  EXPECT_EQ(PageAdvice(own.data()), 'L');
  EXPECT_EQ(own.back(), 1.0);
  EXPECT_EQ(lists[20][99999], 'x');
}

}  // namespace
