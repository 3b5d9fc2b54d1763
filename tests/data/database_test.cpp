// The database: its record list files, loading order, migrations done while
// loading, saving, failure reports, and a round trip of every record class.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/log.h"
#include "data/msgbox.h"
#include "data/paths.h"
#include "data/program.h"
#include "platform/fs/files.h"
#include "tests/data/database_test_util.h"
#include "tests/support/temp_dir.h"

using dbtest::ReadRecordBytes;
using dbtest::RecordBytes;
using testsupport::Bytes;
using testsupport::ReadHostFile;
using testsupport::ScopedTempDir;
using testsupport::WriteHostFile;

namespace {

// Filled by RecordBox. SetUp clears it, and so do the cases that check how many boxes were shown.
std::vector<std::string> g_boxes;  // texts of the message boxes shown

// Stands in for the message box: it records the text and answers IDOK at once, so a failing load
// or save never waits on a dialog.
int RecordBox(const char* text, const char*, UINT) {
  g_boxes.emplace_back(text);
  return IDOK;
}

// ---- round trip of every record class ----------------------------------------

// Writes the record, reads the bytes into a fresh record and writes that: the
// bytes must be the same.
template <class R>
void ExpectRoundTrip(const char* name, const std::function<void(R&)>& change) {
  R record;
  change(record);
  const auto bytes = RecordBytes(record);
  R back;
  ASSERT_TRUE(ReadRecordBytes(back, bytes)) << name;
  EXPECT_EQ(RecordBytes(back), bytes) << name;
}

struct RoundTripCase {
  const char* name;
  std::function<void()> run;
};

// The closure keeps name, a string literal, and a copy of change, so it can run after Both
// returns. It checks the default record first, then the changed one.
template <class R>
RoundTripCase Both(const char* name, std::function<void(R&)> change) {
  return {name, [name, change] {
            ExpectRoundTrip<R>(name, [](R&) {});  // the default record
            ExpectRoundTrip<R>(name, change);
          }};
}

// ---- database files -----------------------------------------------------------

const int kListPaths[cEdDatabase::kListCount] = {kPathAnimeSet,  kPathAnime,       kPathCharaExcBmp, kPathSwordType,
                                                 kPathEffect,    kPathCharaEffect, kPathScrEffect,   kPathPicture,
                                                 kPathSound,     kPathBgm};

// ProjectPaths holds the relative backslash paths that the program opens. The test opens the same
// file through the host helpers, with forward slashes, under the temporary directory.
std::string HostOf(ScopedTempDir& dir, int pathIndex) {
  std::string p = ProjectPaths[pathIndex].c_str();
  for (char& c : p)
    if (c == '\\') c = '/';
  return dir.path() + "/" + p;
}

// The sizes of the ten lists, in order.
std::vector<int> ListSizes(const cEdDatabase& db) {
  // The order matches kListPaths, which is also the order in which LoadFiles reads the lists.
  return {db.m_vecAnimeSet.GetSize(),  db.m_vecAnime.GetSize(),       db.m_vecCharaExcBmp.GetSize(),
          db.m_vecSwordType.GetSize(), db.m_vecEffect.GetSize(),      db.m_vecCharaEffect.GetSize(),
          db.m_vecScrEffect.GetSize(), db.m_vecPicture.GetSize(),     db.m_vecSound.GetSize(),
          db.m_vecBgm.GetSize()};
}

// The list sizes of a newly built cEdDatabase, in ListSizes order.
const std::vector<int> kDefaultSizes = {1, 2, 2, 1, 2, 2, 2, 2, 2, 2};

// Replaces the data version at the head of a file.
void SetFileVersion(const std::string& host, uint32_t version) {
  // The version is stored little-endian in the first four bytes. For example, 827 becomes 3B 03 00
  // 00.
  auto bytes = ReadHostFile(host);
  ASSERT_GE(bytes.size(), 4u);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(version >> (8 * i));
  WriteHostFile(host, bytes);
}

class DatabaseTest : public ::testing::Test {
 protected:
  // The database files are opened by relative path, so data\database is created inside the
  // temporary directory. Message boxes go to RecordBox.
  void SetUp() override {
    SetRecordVersion(kDataVersion, false);
    SetProgramKind(ProgramKind::Editor);
    g_bErrorStop = false;
    g_boxes.clear();
    SetMessageBoxHandler(&RecordBox);
    ASSERT_TRUE(CreateReportLog("Report.txt"));
    ASSERT_TRUE(CreateDirectoryA("data", nullptr));
    ASSERT_TRUE(CreateDirectoryA("data\\database", nullptr));
  }
  void TearDown() override {
    // Everything global that a test may change is put back, so the next test starts in Editor mode
    // with no hooks.
    SetWriteFaultHook(nullptr);
    SetMessageBoxHandler(nullptr);
    SetProgramKind(ProgramKind::Editor);
    SetRecordVersion(kDataVersion, false);
    g_bErrorStop = false;
  }

  // Writes all ten list files, every list holding three entries.
  void WriteThreeOfEach() {
    // Three entries differ from every default size, so a loaded list is easy to tell from one left
    // at its defaults. The "three" name marks this particular Sound.dat.
    cEdDatabase db;
    db.m_vecAnimeSet.resize(3);
    db.m_vecAnime.resize(3);
    db.m_vecCharaExcBmp.resize(3);
    db.m_vecSwordType.resize(3);
    db.m_vecEffect.resize(3);
    db.m_vecCharaEffect.resize(3);
    db.m_vecScrEffect.resize(3);
    db.m_vecPicture.resize(3);
    db.m_vecSound.resize(3);
    db.m_vecBgm.resize(3);
    db.m_vecSound[2].m_sName = "three";
    // SaveFiles(0) writes every list. SaveFiles(1) rewrites only older files, as
    // SaveOnlyOldRewritesOnlyOlderFiles shows.
    ASSERT_TRUE(db.SaveFiles(0));
  }

  ScopedTempDir dir_;
};

}  // namespace

TEST(DatabaseRecords, EveryRecordClassRoundTrips) {
  // This test uses no fixture, so it sets the record version itself before building records.
  SetRecordVersion(kDataVersion, false);
  const RoundTripCase cases[] = {
      Both<cEdAnimePattern>("pattern",
                            [](cEdAnimePattern& r) {
                              r.m_nFrame = 299;
                              r.m_nTime = 9999;
                              r.m_bRunCommand = 1;
                            }),
      Both<cEdAnime>("anime",
                     [](cEdAnime& r) {
                       r.m_nSampleNo = 119;
                       r.m_nSampleKind = 8;
                       r.m_nStartFrame = 19;
                       r.m_sName = "走る\r\n";
                       r.m_vecPattern.resize(3);
                       r.m_vecPattern[2].m_nFrame = 7;
                     }),
      Both<cEdAnimeSet>("anime set",
                        [](cEdAnimeSet& r) {
                          r.m_nInvincibleShift = 999;
                          r.m_nBlockShift = 1;
                          r.m_nFlyShift = 2;
                          r.m_sName = "set";
                          // A default anime set holds four anime (see DefaultContent), so index 3
                          // is the last, and emptying its pattern list checks that an empty inner
                          // list round trips.
                          r.m_vecAnime[3].m_vecPattern.clear();
                        }),
      Both<cEdSwordPos>("sword position",
                        [](cEdSwordPos& r) {
                          r.m_nOffsetX = -320;
                          r.m_nOffsetY = 240;
                          r.m_bFlipX = 0;
                          r.m_bFlipY = 1;
                          r.m_nDirection = 3;
                          r.m_nSrcX = 639;
                          r.m_nSrcY = 479;
                          r.m_nWidth = 640;
                          r.m_nHeight = 480;
                          r.m_nTime = 999;
                        }),
      Both<cEdSwordType>("sword type",
                         [](cEdSwordType& r) {
                           r.m_bSameAsFile = 1;
                           r.m_sName = "n";
                           r.m_sBmpLeft = "bmp\\sword\\l.bmp";
                           r.m_sBmpRight = "bmp\\sword\\r.bmp";
                           r.m_vecPos.resize(2);
                           r.m_vecPos[1].m_nOffsetX = -1;
                         }),
      Both<cEdCharaExcBmp>("character bitmap",
                           [](cEdCharaExcBmp& r) {
                             r.m_bSameAsFile = 1;
                             r.m_bGiant = 1;
                             r.m_nGiantSize = 10;
                             r.m_sName = "n";
                             r.m_sPath = "p";
                           }),
      Both<cEdPicture>("picture",
                       [](cEdPicture& r) {
                         r.m_bSameAsFile = 1;
                         r.m_sName = "n";
                         r.m_sPath = "p";
                       }),
      Both<cEdSound>("sound",
                     [](cEdSound& r) {
                       r.m_bSameAsFile = 1;
                       r.m_sName = "n";
                       r.m_sPath = "wave\\a.wav";
                     }),
      Both<cEdBgm>("bgm",
                   [](cEdBgm& r) {
                     r.m_bSameAsFile = 1;
                     r.m_nVolume = 0;
                     r.m_sName = "n";
                     r.m_sPath = "bgm\\a.ogg";
                   }),
      Both<cEdEffectFrame>("effect frame",
                           [](cEdEffectFrame& r) {
                             r.m_nFrame = 640;
                             r.m_nTime = 0;
                           }),
      Both<cEdEffect>("effect",
                      [](cEdEffect& r) {
                        r.m_bSameAsFile = 1;
                        r.m_nWidth = 1;
                        r.m_nHeight = 480;
                        r.m_bEnlarge = 1;
                        r.m_sName = "n";
                        r.m_sPath = "p";
                        r.m_vecFrame.clear();
                      }),
      Both<cEdCharaEffect>("character effect",
                           [](cEdCharaEffect& r) {
                             r.m_nKind = 12;
                             for (int i = 0; i < 5; ++i) r.m_nParam[i] = -16 + i;
                             r.m_sName = "n";
                           }),
      Both<cEdScrEffect>("screen effect",
                         [](cEdScrEffect& r) {
                           r.m_nKind = 13;
                           for (int i = 0; i < 5; ++i) r.m_nParam[i] = 240 - i;
                           r.m_sName = "n";
                         }),
  };
  for (const RoundTripCase& c : cases) {
    // The trace attaches the case name to any failure reported inside run.
    SCOPED_TRACE(c.name);
    c.run();
  }
}

TEST_F(DatabaseTest, DefaultContent) {
  cEdDatabase db;
  EXPECT_EQ(ListSizes(db), kDefaultSizes);
  // The first two default anime carry fixed names, and the default anime set holds four anime.
  EXPECT_EQ(db.m_vecAnime[0].m_sName, "なし");
  EXPECT_EQ(db.m_vecAnime[1].m_sName, "アクションA");
  EXPECT_EQ(db.m_vecAnimeSet[0].m_vecAnime.size(), 4u);
  // The global database starts with the same defaults.
  EXPECT_EQ(ListSizes(g_Database), kDefaultSizes);
}

TEST_F(DatabaseTest, ListFileGoldenBytes) {
  cVector<cEdPicture> pictures(2);
  pictures[1].m_sName = "絵";
  pictures[1].m_sPath = "bmp\\picture\\a.bmp";
  ASSERT_TRUE(SaveRecordList(pictures, "data\\database\\Picture.dat"));
  Bytes expected;
  // The file is the version 981, the count 2, and then each picture as u32(1), u32(0) and u32(2),
  // followed by its two strings: name and path.
  expected.u32(981).u32(2);
  expected.u32(1).u32(0).u32(2).str("").str("");
  expected.u32(1).u32(0).u32(2).str("絵").str("bmp\\picture\\a.bmp");
  EXPECT_EQ(ReadHostFile(HostOf(dir_, kPathPicture)), expected.data());

  cVector<cEdPicture> back;
  ASSERT_TRUE(LoadRecordList(back, "data\\database\\Picture.dat"));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].m_sPath, "bmp\\picture\\a.bmp");
}

TEST_F(DatabaseTest, LoadsAllTenListsAndFixesTheNoneEntries) {
  WriteThreeOfEach();
  cEdDatabase db;
  ASSERT_TRUE(db.LoadFiles());
  EXPECT_EQ(ListSizes(db), std::vector<int>(10, 3));
  EXPECT_EQ(db.m_vecSound[2].m_sName, "three");
  // Entry 0 of each effect list is forced to kind 0 on load. Entry 1 keeps the kind it was saved
  // with.
  EXPECT_EQ(db.m_vecCharaEffect[0].m_nKind, 0);
  EXPECT_EQ(db.m_vecScrEffect[0].m_nKind, 0);
  EXPECT_EQ(db.m_vecCharaEffect[1].m_nKind, 1);
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(DatabaseTest, LoadingStopsAtTheFirstFailingListInOrder) {
  // Deleting list i makes LoadFiles fail at that list. Lists before it have already loaded their
  // three entries, and lists after it keep their defaults. Exactly one box names the missing file.
  for (int missing = 0; missing < cEdDatabase::kListCount; ++missing) {
    SCOPED_TRACE(missing);
    WriteThreeOfEach();
    ASSERT_TRUE(DeleteFileA(ProjectPaths[kListPaths[missing]].c_str()));
    g_boxes.clear();

    cEdDatabase db;
    EXPECT_FALSE(db.LoadFiles());
    std::vector<int> expected = kDefaultSizes;
    for (int i = 0; i < missing; ++i) expected[i] = 3;
    EXPECT_EQ(ListSizes(db), expected);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], std::string(ProjectPaths[kListPaths[missing]].c_str()) +
                              " の読み込みに失敗しました！\nこのファイルが存在しない場合は「default」フォルダから「data」"
                              "フォルダへ同名のファイルをコピーして下さい。");
  }
}

TEST_F(DatabaseTest, StoredCountZeroOrBelowKeepsTheDefaults) {
  WriteThreeOfEach();
  // A count of 0, and 0xFFFFFFFF read as a signed -1, keep each list's two defaults. Bgm loading
  // three shows that loading went on past them.
  WriteHostFile(HostOf(dir_, kPathPicture), Bytes().u32(981).u32(0));
  WriteHostFile(HostOf(dir_, kPathCharaEffect), Bytes().u32(981).u32(0));
  WriteHostFile(HostOf(dir_, kPathScrEffect), Bytes().u32(981).u32(0xFFFFFFFF));
  cEdDatabase db;
  ASSERT_TRUE(db.LoadFiles());
  EXPECT_EQ(db.m_vecPicture.GetSize(), 2);
  ASSERT_EQ(db.m_vecCharaEffect.GetSize(), 2);
  ASSERT_EQ(db.m_vecScrEffect.GetSize(), 2);
  EXPECT_EQ(db.m_vecCharaEffect[0].m_nKind, 0);
  EXPECT_EQ(db.m_vecScrEffect[0].m_nKind, 0);
  EXPECT_EQ(db.m_vecBgm.GetSize(), 3);
}

TEST_F(DatabaseTest, NoneEntryOfTheEffectListsGetsKindZero) {
  WriteThreeOfEach();
  cVector<cEdCharaEffect> effects(2);
  effects[0].m_nKind = 5;
  effects[1].m_nKind = 7;
  ASSERT_TRUE(SaveRecordList(effects, "data\\database\\CharaEffect.dat"));
  cEdDatabase db;
  ASSERT_TRUE(db.LoadFiles());
  EXPECT_EQ(db.m_vecCharaEffect[0].m_nKind, 0);
  EXPECT_EQ(db.m_vecCharaEffect[1].m_nKind, 7);
}

TEST_F(DatabaseTest, SwordTypesOfFilesBefore828AreCutTo128) {
  struct Case {
    uint32_t version;
    int stored;
    int loaded;
  };
  // Files older than 828 are cut to 128 sword types. 827 with 130 loses the two last entries,
  // including "last". 828 keeps all 130. A count at or below 128 is never cut, whatever the
  // version.
  const Case cases[] = {{827, 130, 128}, {828, 130, 130}, {827, 128, 128}, {500, 3, 3}};
  for (const Case& c : cases) {
    WriteThreeOfEach();
    cVector<cEdSwordType> swords(static_cast<size_t>(c.stored));
    swords.back().m_sName = "last";
    ASSERT_TRUE(SaveRecordList(swords, "data\\database\\SwordType.dat"));
    SetFileVersion(HostOf(dir_, kPathSwordType), c.version);
    cEdDatabase db;
    ASSERT_TRUE(db.LoadFiles()) << c.version;
    EXPECT_EQ(db.m_vecSwordType.GetSize(), c.loaded) << c.version << " " << c.stored;
    // The "last" entry survives exactly when nothing was cut.
    EXPECT_EQ(db.m_vecSwordType.back().m_sName == "last", c.loaded == c.stored);
  }
}

TEST_F(DatabaseTest, DamagedListFilesFailWithTheLoadMessageAndChangeNothing) {
  struct Case {
    const char* what;
    std::function<std::vector<uint8_t>(std::vector<uint8_t>)> damage;
  };
  // Each case damages Anime.dat, the second list, either by cutting it short or by replacing it
  // with a head whose counts do not fit what follows.
  const Case cases[] = {
      {"truncated", [](std::vector<uint8_t> b) { b.resize(b.size() - 3); return b; }},
      {"only the version", [](std::vector<uint8_t> b) { b.resize(4); return b; }},
      {"too short for a version", [](std::vector<uint8_t> b) { b.resize(2); return b; }},
      {"count beyond the file",
       [](std::vector<uint8_t>) { return Bytes().u32(981).u32(0x7FFFFFFF).u32(1).data(); }},
      {"raw count beyond the layout",
       [](std::vector<uint8_t>) { return Bytes().u32(981).u32(1).u32(99).u32(0).data(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteThreeOfEach();
    const std::string host = HostOf(dir_, kPathAnime);
    WriteHostFile(host, c.damage(ReadHostFile(host)));
    const auto before = ReadHostFile(host);
    g_boxes.clear();

    cEdDatabase db;
    // The "kept" name shows that a failed read leaves the list's earlier contents in place rather
    // than half overwritten.
    db.m_vecAnime[1].m_sName = "kept";
    EXPECT_FALSE(db.LoadFiles());
    // AnimeSet, read before Anime, has loaded. CharaExcBmp, read after, was never reached and
    // keeps its two defaults.
    EXPECT_EQ(db.m_vecAnimeSet.GetSize(), 3);
    ASSERT_EQ(db.m_vecAnime.GetSize(), 2);
    EXPECT_EQ(db.m_vecAnime[1].m_sName, "kept");
    EXPECT_EQ(db.m_vecCharaExcBmp.GetSize(), 2);
    ASSERT_EQ(g_boxes.size(), 1u);
    // rfind starting at 0 tests that the box text begins with the path and the load-failure
    // sentence.
    EXPECT_EQ(g_boxes[0].rfind("data\\database\\Anime.dat の読み込みに失敗しました！", 0), 0u) << g_boxes[0];
    // Loading must leave the damaged file on disk unchanged.
    EXPECT_EQ(ReadHostFile(host), before);
  }
}

TEST_F(DatabaseTest, LoadFailureTexts) {
  struct Case {
    ProgramKind program;
    bool newer;
    std::string text;
  };
  const std::string path = "data\\database\\Effect.dat";
  // The Editor's missing-file text adds a second sentence that the Game's leaves out. A newer file
  // gives both kinds the same newer-version sentence. In every case the report log gets the first
  // sentence.
  const Case cases[] = {
      {ProgramKind::Editor, false,
       path + " の読み込みに失敗しました！\nこのファイルが存在しない場合は「default」フォルダから「data」フォルダへ同名の"
              "ファイルをコピーして下さい。"},
      {ProgramKind::Game, false, path + " の読み込みに失敗しました！"},
      {ProgramKind::Editor, true,
       path + " の読み込みに失敗しました！\n実行ファイル(.exe)より上位のバージョンのファイルは使用できません。"},
      {ProgramKind::Game, true,
       path + " の読み込みに失敗しました！\n実行ファイル(.exe)より上位のバージョンのファイルは使用できません。"},
  };
  for (const Case& c : cases) {
    WriteThreeOfEach();
    if (c.newer) {
      // 982 is one above the 981 that SaveFiles writes, so the file counts as newer.
      SetFileVersion(HostOf(dir_, kPathEffect), 982);
    } else {
      ASSERT_TRUE(DeleteFileA(path.c_str()));
    }
    SetProgramKind(c.program);
    // A Game run reads with the second argument true.
    SetRecordVersion(kDataVersion, c.program == ProgramKind::Game);
    g_boxes.clear();
    cEdDatabase db;
    EXPECT_FALSE(db.LoadFiles());
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], c.text);
    const auto log = ReadHostFile(dir_.path() + "/Report.txt");
    const std::string report(log.begin(), log.end());
    EXPECT_NE(report.find(path + " の読み込みに失敗しました！"), std::string::npos);
    SetProgramKind(ProgramKind::Editor);
    SetRecordVersion(kDataVersion, false);
  }
}

// The refused Bgm load leaves g_bNewerFile set. The later failure is caused by a missing file, and
// its text must not carry the newer-version sentence.
TEST_F(DatabaseTest, MissingFileAfterARefusedNewerFileIsNotCalledNewer) {
  WriteThreeOfEach();
  SetFileVersion(HostOf(dir_, kPathBgm), 990);
  cVector<cEdBgm> bgm;
  EXPECT_FALSE(LoadRecordList(bgm, "data\\database\\Bgm.dat"));
  EXPECT_TRUE(g_bNewerFile);
  ASSERT_TRUE(DeleteFileA("data\\database\\AnimeSet.dat"));
  cEdDatabase db;
  EXPECT_FALSE(db.LoadFiles());
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].find("上位のバージョン"), std::string::npos);
}

// On loading, the Game drops each \r from names while the Editor keeps it.
TEST_F(DatabaseTest, GameRemovesCarriageReturnsOnLoading) {
  WriteThreeOfEach();
  cVector<cEdSound> sounds(2);
  sounds[1].m_sName = "a\r\nb";
  ASSERT_TRUE(SaveRecordList(sounds, "data\\database\\Sound.dat"));
  for (ProgramKind program : {ProgramKind::Editor, ProgramKind::Game}) {
    SetProgramKind(program);
    SetRecordVersion(kDataVersion, program == ProgramKind::Game);
    cEdDatabase db;
    ASSERT_TRUE(db.LoadFiles());
    EXPECT_EQ(db.m_vecSound[1].m_sName, program == ProgramKind::Game ? "a\nb" : "a\r\nb");
  }
}

TEST_F(DatabaseTest, SaveOnlyOldRewritesOnlyOlderFiles) {
  WriteThreeOfEach();
  // Only Sound.dat is made older, so only it should be rewritten by SaveFiles(1), even though Bgm
  // changed in memory as well.
  SetFileVersion(HostOf(dir_, kPathSound), 900);
  cEdDatabase db;
  ASSERT_TRUE(db.LoadFiles());
  std::vector<std::vector<uint8_t>> before;
  for (int p : kListPaths) before.push_back(ReadHostFile(HostOf(dir_, p)));

  for (auto& s : db.m_vecSound) s.m_sName = "new";
  for (auto& b : db.m_vecBgm) b.m_sName = "new";
  ASSERT_TRUE(db.SaveFiles(1));
  for (int i = 0; i < cEdDatabase::kListCount; ++i) {
    const auto now = ReadHostFile(HostOf(dir_, kListPaths[i]));
    if (kListPaths[i] == kPathSound) {
      EXPECT_NE(now, before[i]);
      ASSERT_GE(now.size(), 4u);
      // The two low bytes of the version, read little-endian, must be 981 after the rewrite.
      EXPECT_EQ(now[0] | (now[1] << 8), 981);
    } else {
      EXPECT_EQ(now, before[i]) << i;
    }
  }
  cVector<cEdSound> sounds;
  ASSERT_TRUE(LoadRecordList(sounds, "data\\database\\Sound.dat"));
  EXPECT_EQ(sounds[2].m_sName, "new");
}

TEST_F(DatabaseTest, FailedListSaveIsReportedAndTheOthersAreStillSaved) {
  WriteThreeOfEach();
  const auto soundBefore = ReadHostFile(HostOf(dir_, kPathSound));
  // The hook makes the write of Sound.dat fail. The test checks that the existing file stays as it
  // was and that the other lists are still written.
  SetWriteFaultHook([](const std::string& host) { return host.find("Sound.dat") != std::string::npos; });
  cEdDatabase db;  // two entries per list
  db.m_vecCharaEffect[0].m_nKind = 4;
  EXPECT_FALSE(db.SaveFiles(0));
  SetWriteFaultHook(nullptr);

  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], "data\\database\\Sound.dat の保存に失敗しました！");
  EXPECT_EQ(ReadHostFile(HostOf(dir_, kPathSound)), soundBefore);  // the old file stays whole
  // SaveFiles also sets kind 0 on entry 0 of the character effect list in memory.
  EXPECT_EQ(db.m_vecCharaEffect[0].m_nKind, 0);

  cEdDatabase back;
  EXPECT_TRUE(back.LoadFiles());
  // The other lists now hold db's defaults (AnimeSet and SwordType one entry, the rest two).
  // Sound.dat keeps the three entries WriteThreeOfEach gave it.
  std::vector<int> expected(10, 2);
  expected[0] = 1;
  expected[3] = 1;
  expected[8] = 3;  // Sound.dat kept its three entries
  EXPECT_EQ(ListSizes(back), expected);
}

TEST_F(DatabaseTest, ErrorStopWritesNothing) {
  cEdDatabase db;
  // With the flag set, SaveFiles returns false before writing any file and shows no box.
  g_bErrorStop = true;
  EXPECT_FALSE(db.SaveFiles(0));
  g_bErrorStop = false;
  for (int p : kListPaths) EXPECT_FALSE(testsupport::HostFileExists(HostOf(dir_, p))) << p;
  EXPECT_TRUE(g_boxes.empty());
}

TEST(DatabaseSwordTime, SumOfPositionTimesCappedAt9999) {
  SetRecordVersion(kDataVersion, false);
  struct Case {
    std::vector<int> times;
    int expected;
  };
  // Each time counts as a signed 16-bit value, and the running sum is held at 9999 after every
  // addition. For example, 40000 is -25536 as 16 bits, and adding 1 gives -25535. In {9999, 9999,
  // -5} the sum is held at 9999 before the -5 brings it to 9994.
  const Case cases[] = {
      {{}, 0},
      {{5, 7}, 12},
      {{5000, 4999}, 9999},
      {{5000, 7000}, 9999},
      {{9999, 9999, 1}, 9999},
      {{0x10005, 2}, 7},          // only the low 16 bits of each time count
      {{0xFFFF, 10}, 9},          // each time is a signed 16-bit value
      {{40000, 1}, -25535},
      {{9999, 9999, -5}, 9994},   // held at 9999, then lowered again
      {{-32768, -32768}, -32768}, // a sum below the 16-bit range stays at its lowest
  };
  cEdDatabase db;
  for (const Case& c : cases) {
    cEdSwordType sword;
    sword.m_vecPos.resize(c.times.size());
    for (size_t i = 0; i < c.times.size(); ++i) sword.m_vecPos[i].m_nTime = c.times[i];
    // Replaces the default database's only sword type with the one under test.
    db.m_vecSwordType.At(0) = sword;
    EXPECT_EQ(db.SumSwordTime(0), c.expected) << c.times.size();
  }
  // The default list holds one sword type, so index 1 and index -1 both give 0.
  EXPECT_EQ(db.SumSwordTime(1), 0);
  EXPECT_EQ(db.SumSwordTime(-1), 0);
}
