// Every entry of every page of the database window, for the sample game's
// database and for the template's (the project a new game starts from),
// looked at as a maker looks at it and confirmed: the row chosen in its
// list, the editor's idle step run, then a change that leaves its field as
// it was (the name typed again), which stores every control of the page into
// the entry; the records inside the entry (the steps of an animation, the
// frames of an effect, the positions of a sword type) each opened in their
// dialog and confirmed with OK.  Every entry stays what it was, and after
// the window's OK the database files and the world map are byte for byte
// what they were.  A value a control cannot show (outside its range, not
// among its choices) is one the maker changes without knowing by touching
// another field, so the sample and the template hold none.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "data/anime.h"
#include "data/database.h"
#include "data/dbrecords.h"
#include "data/effect.h"
#include "data/worldchip.h"
#include "data/worldmap.h"
#include "editor/app.h"
#include "editor/core/main_window_ids.h"
#include "editor/database/anime_pages.h"
#include "editor/database/database_page.h"
#include "editor/database/database_window.h"
#include "editor/database/effect_pages.h"
#include "editor/database/sword_page.h"
#include "editor/main_window.h"
#include "platform/base/sjis.h"
#include "platform/win/commctrl/propsheet.h"
#include "platform/win/messaging.h"
#include "platform/win/test_driver.h"
#include "platform/win/window.h"
#include "tests/editor/editor_fixture.h"
#include "tests/editor/record_differences.h"
#include "tools/sample_game.h"

namespace {

namespace fs = std::filesystem;
using edtest::Bytes;
using edtest::Differences;

std::string Utf8(const char* sjis) { return SjisToUtf8(sjis ? sjis : ""); }

// ---- the fields of the database's records ------------------------------------------------

void Compare(Differences& d, const cEdAnimePattern& was, const cEdAnimePattern& is);
void Compare(Differences& d, const cEdAnime& was, const cEdAnime& is);
void Compare(Differences& d, const cEdSwordPos& was, const cEdSwordPos& is);
void Compare(Differences& d, const cEdEffectFrame& was, const cEdEffectFrame& is);

// A list of records, element by element, each named by its place.
template <class Record>
void CompareList(Differences& d, const char* name, const cVector<Record>& was, const cVector<Record>& is) {
  const std::string outer = d.Prefix();
  d.Field((std::string(name) + " count").c_str(), was.GetSize(), is.GetSize());
  for (int i = 0; i < std::min(was.GetSize(), is.GetSize()); ++i) {
    d.Prefix(outer + name + "[" + std::to_string(i) + "].");
    Compare(d, was[static_cast<size_t>(i)], is[static_cast<size_t>(i)]);
  }
  d.Prefix(outer);
}

#define MIRELUNE_FIELD(name) d.Field(#name, was.name, is.name);

void Compare(Differences& d, const cEdAnimePattern& was, const cEdAnimePattern& is) {
  MIRELUNE_FIELD(m_nFrame) MIRELUNE_FIELD(m_nTime) MIRELUNE_FIELD(m_bRunCommand)
}
void Compare(Differences& d, const cEdAnime& was, const cEdAnime& is) {
  MIRELUNE_FIELD(m_sName) MIRELUNE_FIELD(m_nSampleKind) MIRELUNE_FIELD(m_nSampleNo) MIRELUNE_FIELD(m_nStartFrame)
  CompareList(d, "m_vecPattern", was.m_vecPattern, is.m_vecPattern);
}
void Compare(Differences& d, const cEdAnimeSet& was, const cEdAnimeSet& is) {
  MIRELUNE_FIELD(m_sName) MIRELUNE_FIELD(m_nInvincibleShift) MIRELUNE_FIELD(m_nBlockShift) MIRELUNE_FIELD(m_nFlyShift)
  CompareList(d, "m_vecAnime", was.m_vecAnime, is.m_vecAnime);
}
void Compare(Differences& d, const cEdCharaExcBmp& was, const cEdCharaExcBmp& is) {
  MIRELUNE_FIELD(m_sName) MIRELUNE_FIELD(m_bSameAsFile) MIRELUNE_FIELD(m_sPath) MIRELUNE_FIELD(m_bGiant)
  MIRELUNE_FIELD(m_nGiantSize)
}
void Compare(Differences& d, const cEdSwordPos& was, const cEdSwordPos& is) {
  MIRELUNE_FIELD(m_nOffsetX) MIRELUNE_FIELD(m_nOffsetY) MIRELUNE_FIELD(m_bFlipX) MIRELUNE_FIELD(m_bFlipY)
  MIRELUNE_FIELD(m_nDirection) MIRELUNE_FIELD(m_nSrcX) MIRELUNE_FIELD(m_nSrcY) MIRELUNE_FIELD(m_nWidth)
  MIRELUNE_FIELD(m_nHeight) MIRELUNE_FIELD(m_nTime)
}
void Compare(Differences& d, const cEdSwordType& was, const cEdSwordType& is) {
  MIRELUNE_FIELD(m_sName) MIRELUNE_FIELD(m_bSameAsFile) MIRELUNE_FIELD(m_sBmpLeft) MIRELUNE_FIELD(m_sBmpRight)
  CompareList(d, "m_vecPos", was.m_vecPos, is.m_vecPos);
}
void Compare(Differences& d, const cEdEffectFrame& was, const cEdEffectFrame& is) {
  MIRELUNE_FIELD(m_nFrame) MIRELUNE_FIELD(m_nTime)
}
void Compare(Differences& d, const cEdEffect& was, const cEdEffect& is) {
  MIRELUNE_FIELD(m_sName) MIRELUNE_FIELD(m_bSameAsFile) MIRELUNE_FIELD(m_sPath) MIRELUNE_FIELD(m_nWidth)
  MIRELUNE_FIELD(m_nHeight) MIRELUNE_FIELD(m_bEnlarge)
  CompareList(d, "m_vecFrame", was.m_vecFrame, is.m_vecFrame);
}
void Compare(Differences& d, const cEdCharaEffect& was, const cEdCharaEffect& is) {
  MIRELUNE_FIELD(m_sName) MIRELUNE_FIELD(m_nKind) MIRELUNE_FIELD(m_nParam)
}
void Compare(Differences& d, const cEdScrEffect& was, const cEdScrEffect& is) {
  MIRELUNE_FIELD(m_sName) MIRELUNE_FIELD(m_nKind) MIRELUNE_FIELD(m_nParam)
}
void Compare(Differences& d, const cEdPicture& was, const cEdPicture& is) {
  MIRELUNE_FIELD(m_sName) MIRELUNE_FIELD(m_bSameAsFile) MIRELUNE_FIELD(m_sPath)
}
void Compare(Differences& d, const cEdSound& was, const cEdSound& is) {
  MIRELUNE_FIELD(m_sName) MIRELUNE_FIELD(m_bSameAsFile) MIRELUNE_FIELD(m_sPath)
}
void Compare(Differences& d, const cEdBgm& was, const cEdBgm& is) {
  MIRELUNE_FIELD(m_sName) MIRELUNE_FIELD(m_bSameAsFile) MIRELUNE_FIELD(m_sPath) MIRELUNE_FIELD(m_nVolume)
}
void Compare(Differences& d, const cEdWorldChip& was, const cEdWorldChip& is) {
  MIRELUNE_FIELD(m_nNumber) MIRELUNE_FIELD(m_bImpassable) MIRELUNE_FIELD(m_nGraphic) MIRELUNE_FIELD(m_sName)
  MIRELUNE_FIELD(m_sText)
}

#undef MIRELUNE_FIELD

// ---- the projects ----------------------------------------------------------------------------

struct Project {
  const char* name;
  bool sample;  // the sample game written over the fixture's project; else the template as it is
};

std::string ProjectName(const testing::TestParamInfo<Project>& info) { return info.param.name; }
void PrintTo(const Project& project, std::ostream* out) { *out << project.name; }

// The files the database window writes, by their paths below the project.
std::map<std::string, Bytes> DatabaseFiles(const std::string& project) {
  std::map<std::string, Bytes> files;
  for (const auto& entry : fs::directory_iterator(fs::path(project) / "data" / "database"))
    if (entry.is_regular_file())
      files["data/database/" + entry.path().filename().string()] = testsupport::ReadHostFile(entry.path().string());
  files["data/WorldMap.dat"] = testsupport::ReadHostFile((fs::path(project) / "data" / "WorldMap.dat").string());
  return files;
}

// ---- the walk ----------------------------------------------------------------------------

class SampleDatabaseTest : public edtest::EditorTest, public testing::WithParamInterface<Project> {
 protected:
  static cDatabaseWindow* Sheet() { return static_cast<cDatabaseWindow*>(g_lpMainWindow->m_lpDatabaseWnd); }

  // The editor's idle step, as its main loop runs it between messages.
  static void Idle() {
    windriver::Script([] {});  // the pass's wait for a message
    IdleProc();
    windriver::ClearScript();
  }
  static void Send(HWND window, WORD id, WORD code) {
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
    windriver::Pump();
  }
  // A click on a row of a list box.  Successive clicks land 24 pixels apart,
  // so that two on one row are never taken for a double click.
  void ClickRow(HWND list, int row) {
    ASSERT_NE(list, nullptr);
    SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(row), 0);
    RECT r{};
    ASSERT_NE(SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)), LB_ERR);
    click_x_ = click_x_ == 20 ? 44 : 20;
    windriver::Click(list, r.left + click_x_, (r.top + r.bottom) / 2);
  }
  static int Rows(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)); }

  // The modal dialog titled `caption` that `open` opens: `inside` runs in it,
  // then OK is pressed.  A dialog that does not open, or stays open after OK,
  // is a failure of `where` (and is cancelled, so that nothing waits).
  void OkIn(const std::string& where, const char* caption, const std::function<void()>& open,
            const std::function<void(HWND)>& inside) {
    std::string trouble;
    windriver::Script([&] {
      HWND dialog = windriver::FindTopWindow(caption);
      if (!dialog) {
        trouble = "no window \"" + Utf8(caption) + "\" opened";
        if (HWND other = GetActiveWindow()) SendMessageA(other, WM_CLOSE, 0, 0);
        return;
      }
      opened_.insert(Utf8(caption));
      inside(dialog);
      Send(dialog, 1000, BN_CLICKED);
      if (IsWindow(dialog) && IsWindowVisible(dialog)) {
        trouble = "OK did not close it";
        Send(dialog, 1001, BN_CLICKED);
      }
    });
    open();
    windriver::ClearScript();
    if (!trouble.empty()) ADD_FAILURE() << where << ": " << trouble;
  }

  // The frame-step dialog: every step chosen in its list and its frame
  // "typed again", which stores the step's controls into it.
  void EveryStep(HWND dialog) {
    HWND steps = GetDlgItem(dialog, 1206);
    for (int row = 0; row + 1 < Rows(steps); ++row) {  // the last row is the end marker
      ClickRow(steps, row);
      Send(dialog, 1202, EN_UPDATE);
    }
  }

  // The records inside the current entry of a page, each in its dialog.
  void CheckInside(const std::string& where, cDatabasePage<cEdAnimeSet>* page) {
    auto* sets = static_cast<cAnimeSetPage*>(page);
    for (int state = 0; state < sets->m_StateList.m_Ctrl.m_lpVecBuf->GetSize(); ++state) {
      ClickRow(sets->m_StateList.m_Ctrl.m_hWnd, state);
      OkIn(where + " state " + std::to_string(state + 1), "アニメパターン",
           [&] { Send(page->m_hWnd, 1067, BN_CLICKED); }, [&](HWND dialog) { EveryStep(dialog); });
    }
  }
  void CheckInside(const std::string& where, cDatabasePage<cEdAnime>* page) {
    OkIn(where, "アニメパターン", [&] { Send(page->m_hWnd, 1226, BN_CLICKED); },
         [&](HWND dialog) { EveryStep(dialog); });
  }
  void CheckInside(const std::string& where, cDatabasePage<cEdSwordType>* page) {
    HWND positions = static_cast<cSwordTypePage*>(page)->m_PosList.m_Ctrl.m_hWnd;
    for (int row = 0; row + 1 < Rows(positions); ++row) {
      ClickRow(positions, row);
      OkIn(where + " position " + std::to_string(row + 1), "ソードの位置",
           [&] { Send(page->m_hWnd, 1212, BN_CLICKED); }, [](HWND) {});
    }
  }
  void CheckInside(const std::string& where, cDatabasePage<cEdEffect>* page) {
    HWND frames = static_cast<cEffectPage*>(page)->m_FrameList.m_Ctrl.m_hWnd;
    for (int row = 0; row + 1 < Rows(frames); ++row) {
      ClickRow(frames, row);
      OkIn(where + " frame " + std::to_string(row + 1), "アニメ", [&] { Send(page->m_hWnd, 1228, BN_CLICKED); },
           [](HWND) {});
    }
  }
  template <class T>
  void CheckInside(const std::string&, cDatabasePage<T>*) {}

  // Every entry the page shows, as its rows number them.
  template <class T>
  void CheckPage(int tab, const char* file) {
    Sheet()->SetCurPage(tab);
    windriver::Pump();
    auto* page = dynamic_cast<cDatabasePage<T>*>(Sheet()->Page(tab));
    ASSERT_NE(page, nullptr) << file;
    ASSERT_NE(page->m_hWnd, nullptr) << file;
    const cVector<T> stored = page->m_vecWork;
    const int rows = stored.GetSize() - page->m_nFirst;
    for (int row = 0; row < rows; ++row) {
      const int index = page->m_nFirst + row;
      const std::string where = std::string(file) + " row " + std::to_string(row + 1) + " (" +
                                Utf8(stored[static_cast<size_t>(index)].m_sName.c_str()) + ")";
      ClickRow(page->m_List.m_Ctrl.m_hWnd, row);
      ASSERT_EQ(page->m_List.m_Ctrl.GetCurIndex(), index) << where;
      Idle();
      // What each control would store of what it shows (a value held at its
      // range, a choice it does not offer, a text cut at its length).
      std::string stores;
      for (CTRL_CLASS* control : page->m_vecCtrl) {
        if (control->m_nCtrlKind == kCtrlList) continue;
        const T before = page->m_CurRecord;
        control->CtrlToData();
        Differences d;
        Compare(d, before, page->m_CurRecord);
        if (!d.None()) stores += "; item " + std::to_string(control->m_nCtrlId) + " stores " + d.Text().substr(2);
      }
      // A keystroke in the name that leaves it as it was stores every
      // control into the working entry.
      Send(page->m_hWnd, kIdName, EN_UPDATE);
      CheckInside(where, page);
      Differences d;
      Compare(d, stored[static_cast<size_t>(index)], page->m_vecWork[static_cast<size_t>(index)]);
      EXPECT_TRUE(d.None()) << where << ": looking at it and confirming it changed it" << d.Text() << stores;
      ++checked_;
    }
  }

  int click_x_ = 20;  // where ClickRow clicked last, from a row's left edge
  int checked_ = 0;   // the entries walked
  std::set<std::string> opened_;  // the captions of the dialogs confirmed
};

TEST_P(SampleDatabaseTest, EveryEntryOfEveryPageStaysAsItWasWhenLookedAtAndConfirmed) {
  if (GetParam().sample) {
    std::string error;
    ASSERT_TRUE(sample::WriteSampleGame(std::string(MIRELUNE_SOURCE_DIR) + "/assets/content", dir_.path(), error))
        << error;
  }
  const std::map<std::string, Bytes> before = DatabaseFiles(dir_.path());
  ASSERT_EQ(before.size(), static_cast<size_t>(cEdDatabase::kListCount + 1));

  ASSERT_TRUE(Start());
  ASSERT_NE(g_lpMainWindow, nullptr);
  SendMessageA(g_lpMainWindow->m_hWnd, WM_COMMAND, kCmdDatabase, 0);
  windriver::Pump();
  ASSERT_NE(g_lpMainWindow->m_lpDatabaseWnd, nullptr);

  CheckPage<cEdAnimeSet>(kTabAnimeSet, "AnimeSet.dat");
  CheckPage<cEdAnime>(kTabAnime, "Anime.dat");
  CheckPage<cEdCharaExcBmp>(kTabCharaExcBmp, "Bmp_CharaExc.dat");
  CheckPage<cEdSwordType>(kTabSwordType, "SwordType.dat");
  CheckPage<cEdEffect>(kTabEffect, "Effect.dat");
  CheckPage<cEdCharaEffect>(kTabCharaEffect, "CharaEffect.dat");
  CheckPage<cEdScrEffect>(kTabScrEffect, "ScrEffect.dat");
  CheckPage<cEdPicture>(kTabPicture, "Picture.dat");
  CheckPage<cEdSound>(kTabSound, "Sound.dat");
  CheckPage<cEdBgm>(kTabBgm, "Bgm.dat");
  CheckPage<cEdWorldChip>(kTabWorldChip, "WorldMap.dat's chip");
  EXPECT_GE(checked_, 11);
  // The walk reached the records inside the entries.
  for (const char* caption : {"アニメパターン", "ソードの位置", "アニメ"})
    EXPECT_TRUE(opened_.count(Utf8(caption))) << Utf8(caption) << " never opened";
  EXPECT_TRUE(BoxTexts().empty()) << Utf8(BoxTexts().front().c_str());

  PressSheetButton(Sheet()->m_hSheetWnd, PSBTN_OK);
  ASSERT_EQ(g_lpMainWindow->m_lpDatabaseWnd, nullptr);
  const std::map<std::string, Bytes> after = DatabaseFiles(dir_.path());
  for (const auto& [path, bytes] : before) {
    auto found = after.find(path);
    ASSERT_NE(found, after.end()) << path << " is gone";
    EXPECT_TRUE(found->second == bytes) << path << " differs from byte "
                                        << edtest::FirstDifferingByte(found->second, bytes) << " on";
  }
}

INSTANTIATE_TEST_SUITE_P(Projects, SampleDatabaseTest,
                         testing::Values(Project{"TheSampleGame", true}, Project{"TheTemplate", false}), ProjectName);

}  // namespace
