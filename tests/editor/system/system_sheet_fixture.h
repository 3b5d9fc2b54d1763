// The system settings window opened over a stand-in main window in a fresh
// project folder (see sheet_fixture.h), with a database of three music
// entries.
#pragma once

#include <cstdint>
#include <vector>

#include "data/database.h"
#include "data/system.h"
#include "editor/system/system_pages.h"
#include "editor/system/system_window.h"
#include "media/bgm.h"
#include "tests/editor/settings/sheet_fixture.h"

namespace systemtest {

using sheettest::OwnerWindow;

// Wraps SheetTest with the globals the system sheet reads: g_System and the music list of
// g_Database.
class SystemSheetTest : public sheettest::SheetTest {
 public:
  void SetUp() override {
    g_System = cEdSystem();
    g_Database.m_vecBgm.clear();
    // Four entries, the first one unnamed, and all point to a file that does not exist. The music
    // combos list them as 000 to 003.
    for (const char* name : {"", "Title", "Field", "Castle"}) {
      cEdBgm bgm;
      bgm.m_sName = name;
      bgm.m_sPath = "bgm\\missing.ogg";
      g_Database.m_vecBgm.push_back(bgm);
    }
    SheetTest::SetUp();
  }
  void TearDown() override {
    // The base tears down first and the globals are reset after it, so the next test starts from
    // defaults.
    SheetTest::TearDown();
    g_System = cEdSystem();
    g_Database.m_vecBgm.clear();
  }

  void Open() {
    OpenSystemSettings(owner_.get(), &manager_, &slot_);
    // Pumping lets the sheet finish creating before slot_ and its window are checked.
    windriver::Pump();
    ASSERT_NE(slot_, nullptr);
    ASSERT_NE(sheet()->m_hSheetWnd, nullptr);
  }
  cSystemPage* Show(int index) { return static_cast<cSystemPage*>(ShowTab(index)); }
  cSystemPage* Page(int index) { return static_cast<cSystemPage*>(SheetTest::Page(index)); }
  cSystemSettingsWindow* sheet() { return static_cast<cSystemSettingsWindow*>(slot_); }

  // The tests take an empty result to mean that nothing was saved.
  std::vector<std::uint8_t> SavedFile() { return testsupport::ReadHostFile(dir_.path() + "/data/System.dat"); }
};

}  // namespace systemtest
