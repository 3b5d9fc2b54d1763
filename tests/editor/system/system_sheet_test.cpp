// The sheet as a whole: opened again, applied with pages never shown, saved
// or failing to save, and the page actions that are not bindings: the music
// and sound previews, the sound chooser and the option description dialog.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "editor/main_window.h"
#include "platform/audio/mixer.h"
#include "tests/editor/system/layout_checks.h"
#include "tests/editor/system/system_sheet_fixture.h"
#include "tests/support/audio_fixtures.h"
#include "ui/files/mci_player.h"

namespace systemtest {
namespace {

TEST_F(SystemSheetTest, OpeningHidesTheOtherWindowsAndAgainReplacesTheSheet) {
  Open();
  // The other modeless windows are hidden and disabled while it is open.
  EXPECT_FALSE(IsWindowVisible(owner_->m_hWnd));
  EXPECT_NE(GetWindowLongPtrA(owner_->m_hWnd, GWL_STYLE) & WS_DISABLED, 0);
  Show(4);
  Type(4, 1376, u8"面");
  Press(PSBTN_APPLYNOW);
  HWND first = sheet()->m_hSheetWnd;

  Open();
  EXPECT_FALSE(IsWindow(first));
  ASSERT_EQ(manager_.m_vecSheet.size(), 1u);
  EXPECT_EQ(manager_.m_vecSheet[0].sheet, slot_);
  Show(4);
  EXPECT_EQ(Text(4, 1376), "面");
  Close(PSBTN_CANCEL);
  EXPECT_TRUE(manager_.m_vecSheet.empty());
}

TEST_F(SystemSheetTest, PagesNeverShownLeaveTheirMembersAlone) {
  Open();
  // Changed elsewhere after the sheet opened: the pages that were never
  // shown do not write them back.
  g_System.m_vTerms.At(0) = "別";
  g_System.m_bCompat212 = 1;
  g_System.m_vSoundFiles.At(3) = "wave\\x.wav";
  Type(0, 1317, u8"題");
  Close(PSBTN_OK);
  cEdSystem expected;
  expected.m_vTerms.At(0) = "別";
  expected.m_bCompat212 = 1;
  expected.m_vSoundFiles.At(3) = "wave\\x.wav";
  expected.m_strTitle = "題";
  ExpectSameFile(FileOf(g_System), FileOf(expected));
  ExpectSameFile(SavedFile(), FileOf(expected));
}

// Pages filled when first shown, or shown again, are no change: Apply waits
// for the user's own.
TEST_F(SystemSheetTest, TurningPagesLeavesApplyAsItWas) {
  Open();
  EXPECT_FALSE(ApplyEnabled()) << "opened";
  const int count = static_cast<int>(sheet()->m_vecPages.GetSize());
  ASSERT_GT(count, 1);
  for (int round = 0; round < 2; ++round)
    for (int tab = 0; tab < count; ++tab) {
      Show(tab);
      EXPECT_FALSE(ApplyEnabled()) << "tab " << tab << " round " << round;
    }
  Type(0, 1317, u8"題");
  EXPECT_TRUE(ApplyEnabled());
  Close(PSBTN_CANCEL);
}

TEST_F(SystemSheetTest, AnyCommandOfAPageEnablesApply) {
  Open();
  Show(2);
  Press(PSBTN_APPLYNOW);
  ASSERT_FALSE(ApplyEnabled());
  // The browse button is bound to nothing; the chooser is cancelled.
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Cancel, {}});
  Click(2, 1356);
  EXPECT_TRUE(ApplyEnabled());
  EXPECT_EQ(Text(2, 1355), "");
  Close(PSBTN_CANCEL);
}

TEST_F(SystemSheetTest, AFailedSaveIsReportedAndKeepsTheSheetChanged) {
  // A folder in the file's place: the file cannot be written.
  CreateDirectoryA("data\\System.dat", nullptr);
  CreateDirectoryA("data\\System.dat\\in_the_way", nullptr);
  Open();
  Type(0, 1317, u8"保存されない");
  Press(PSBTN_APPLYNOW);
  auto boxes = host_->Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "data\\System.dat の保存に失敗しました！");
  EXPECT_EQ(boxes[0].caption, "エラー");
  EXPECT_TRUE(ApplyEnabled());
  // OK keeps the sheet open so that nothing is taken for saved.
  Press(PSBTN_OK);
  PassOneMessage();
  ASSERT_NE(slot_, nullptr);
  EXPECT_EQ(host_->Boxes().size(), 2u);
  EXPECT_TRUE(ApplyEnabled());

  // Once the file can be written, OK saves and closes.
  RemoveDirectoryA("data\\System.dat\\in_the_way");
  RemoveDirectoryA("data\\System.dat");
  Close(PSBTN_OK);
  cEdSystem expected;
  expected.m_strTitle = "保存されない";
  ExpectSameFile(SavedFile(), FileOf(expected));
  EXPECT_EQ(host_->Boxes().size(), 2u);
}

TEST_F(SystemSheetTest, NothingIsSaidWhenSavingIsRefusedAfterAnErrorStop) {
  Open();
  Type(0, 1317, u8"止");
  g_bErrorStop = true;
  Press(PSBTN_APPLYNOW);
  EXPECT_TRUE(host_->Boxes().empty());
  EXPECT_TRUE(SavedFile().empty());
  g_bErrorStop = false;
  Close(PSBTN_CANCEL);
}

// ---- page "3" actions -------------------------------------------------------------------

class SoundPageTest : public SystemSheetTest {
 public:
  void SetUp() override {
    SystemSheetTest::SetUp();
    testsupport::WaveDesc wave;
    wave.data.assign(2205, 0x90);
    testsupport::WriteHostFile(dir_.path() + "/wave/hit.wav", testsupport::MakeWave(wave));
    CreateDirectoryA("bgm", nullptr);
    ASSERT_TRUE(testsupport::WriteOggTone(dir_.path() + "/bgm/field.ogg", 1.0, 440, 22050, 1));
    g_Database.m_vecBgm.At(2).m_sPath = "bgm\\field.ogg";
    g_Database.m_vecBgm.At(2).m_nVolume = 80;
    std::memset(ogg_, 0, sizeof ogg_);
    std::memset(midi_, 0, sizeof midi_);
    g_Bgm.Init(1, ogg_, midi_, 1, 0);
    g_MciPlayer.Init();
    const char* names[] = {"wave\\hit.wav", nullptr};
    ASSERT_TRUE(g_MciPlayer.Open("waveaudio", names));
    AudioMixer::Get().ClearPlayRecords();
  }
  void TearDown() override {
    g_Bgm.Release();
    g_MciPlayer.Release();
    SystemSheetTest::TearDown();
  }
  size_t Played(const char* kind) {
    size_t n = 0;
    for (const AudioPlayRecord& r : AudioMixer::Get().PlayRecords()) n += r.kind == kind;
    return n;
  }
  testsupport::ManualAudio audio_;
  OGGTRACKDESC ogg_[1];
  MIDITRACKDESC midi_[1];
};

TEST_F(SoundPageTest, MusicPreviewPlaysTheChoiceShownAndStopsWithTheWindow) {
  Open();
  Show(2);
  // "なし" plays nothing.
  Click(2, 1351);
  EXPECT_EQ(g_Bgm.m_Ogg.Sounding(), -1);
  // The choice shown, not yet applied.
  Choose(2, 1352, 2);
  Click(2, 1351);
  EXPECT_EQ(g_Bgm.m_Ogg.Sounding(), 0);
  EXPECT_STREQ(ogg_[0].szPath, "bgm\\field.ogg");
  EXPECT_EQ(ogg_[0].nVolume, 80);
  EXPECT_EQ(Played("ogg"), 1u);
  EXPECT_TRUE(host_->Boxes().empty());
  // A music file that does not play.
  Choose(2, 1404, 3);
  Click(2, 1403);
  auto boxes = host_->Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "読み込み失敗！");

  Choose(2, 1354, 2);
  Click(2, 1353);
  EXPECT_EQ(g_Bgm.m_Ogg.Sounding(), 0);
  Close(PSBTN_CANCEL);
  EXPECT_EQ(g_Bgm.m_Ogg.Sounding(), -1);
  EXPECT_EQ(g_System.m_vBgm.At(1), 0u);
  EXPECT_EQ(g_System.m_vBgm.At(2), 0u);
}

TEST_F(SoundPageTest, SoundPreviewPlaysTheFileTheEditNames) {
  Open();
  Show(2);
  Click(2, 1357);  // empty: nothing
  EXPECT_EQ(Played("sound"), 0u);
  Type(2, 1355, u8"wave\\hit.wav");
  Click(2, 1357);
  EXPECT_EQ(Played("sound"), 1u);
  EXPECT_TRUE(host_->Boxes().empty());
  Type(2, 1358, u8"wave\\missing.wav");
  Click(2, 1360);
  auto boxes = host_->Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "読み込み失敗！");
  Close(PSBTN_CANCEL);
  EXPECT_EQ(g_System.m_vSoundFiles.At(0), "");
}

TEST_F(SoundPageTest, ChosenSoundFileGoesIntoTheEditAsARelativePath) {
  Open();
  Show(2);
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Choose, {dir_.path() + "/wave/hit.wav"}});
  Click(2, 1362);
  const auto requests = host_->Choosers();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, ChooserRequest::Open);
  EXPECT_EQ(requests[0].title, "効果音の選択");
  EXPECT_NE(requests[0].filter.find("*.wav"), std::string::npos);
  EXPECT_EQ(requests[0].defExt, "wav");
  EXPECT_NE(requests[0].folder.find("wave"), std::string::npos);
  // Relative to the project folder, keeping its leading dot and backslash.
  EXPECT_EQ(Text(2, 1361), ".\\wave\\hit.wav");
  EXPECT_EQ(g_System.m_vSoundFiles.At(2), "");
  Close(PSBTN_OK);
  EXPECT_EQ(g_System.m_vSoundFiles.At(2), ".\\wave\\hit.wav");
}

// ---- page "4": the option description ---------------------------------------------------

class DescriptionTest : public SystemSheetTest {
 public:
  // Opens the description dialog from page "4" and runs `inside` while it
  // is open; `inside` closes it.
  void WithDialog(const std::function<void(HWND)>& inside) {
    bool ran = false;
    windriver::Script([&] {
      HWND dialog = windriver::FindTopWindow("オプションの説明");
      ASSERT_NE(dialog, nullptr);
      ran = true;
      inside(dialog);
    });
    Click(3, 1507);
    windriver::ClearScript();
    EXPECT_TRUE(ran);
  }
  static std::string EditText(HWND dialog) {
    char text[2048] = {};
    GetWindowTextA(GetDlgItem(dialog, 1506), text, sizeof text);
    return text;
  }
};

TEST_F(DescriptionTest, OkWritesTheTextAtOnceAndCancelKeepsIt) {
  const cString original = g_System.m_strDescription;
  Open();
  Show(3);
  WithDialog([&](HWND dialog) {
    EXPECT_EQ(EditText(dialog), original.std());
    ExpectReadableLayout(dialog);
    if (const char* folder = std::getenv("MIRELUNE_SYSTEM_PNG"))
      windriver::SaveWindowPng(dialog, (std::string(folder) + "/system_description.png").c_str());
    SetFocus(GetDlgItem(dialog, 1506));
    SendDlgItemMessageA(dialog, 1506, EM_SETSEL, 0, -1);
    windriver::PressKey(VK_DELETE);
    windriver::TypeText(reinterpret_cast<const char*>(u8"遊び方"));
    SendMessageA(dialog, WM_COMMAND, 1001, 0);  // ｷｬﾝｾﾙ
  });
  EXPECT_EQ(g_System.m_strDescription, original);

  WithDialog([&](HWND dialog) {
    SetFocus(GetDlgItem(dialog, 1506));
    SendDlgItemMessageA(dialog, 1506, EM_SETSEL, 0, -1);
    windriver::PressKey(VK_DELETE);
    windriver::TypeText(reinterpret_cast<const char*>(u8"遊び方"));
    SendMessageA(dialog, WM_COMMAND, 1000, 0);  // OK
  });
  // The record has it before the sheet applies, and a cancelled sheet does
  // not take it back.
  EXPECT_EQ(g_System.m_strDescription, "遊び方");
  Close(PSBTN_CANCEL);
  EXPECT_EQ(g_System.m_strDescription, "遊び方");
  EXPECT_TRUE(SavedFile().empty());
}

TEST_F(DescriptionTest, DefaultButtonRestoresTheWholeTextUncut) {
  const cString standard = g_System.m_strDescription;
  // Eight rows, the longest two of exactly 38 characters.
  EXPECT_EQ(CountTextLines(standard), 8);
  g_System.m_strDescription = "自作の説明";
  Open();
  Show(3);
  WithDialog([&](HWND dialog) {
    EXPECT_EQ(EditText(dialog), "自作の説明");
    SendMessageA(dialog, WM_COMMAND, 1508, 0);
    EXPECT_EQ(EditText(dialog), standard.std());
    // Only OK takes it.
    EXPECT_EQ(g_System.m_strDescription, "自作の説明");
    SendMessageA(dialog, WM_COMMAND, 1000, 0);
  });
  EXPECT_EQ(g_System.m_strDescription, standard);
  Close(PSBTN_CANCEL);
}

}  // namespace
}  // namespace systemtest

namespace systemtest {
namespace {

// With the editor's main window: its menu command opens the sheet in its
// slot, and the closed sheet shows and enables the main window again.
TEST_F(SystemSheetTest, TheMainWindowOpensItAndHearsOfItsClose) {
  auto* main = new cMainWindow(nullptr, &manager_);
  g_lpMainWindow = main;
  main->CreateModeless(0, 1);
  windriver::Pump();
  ASSERT_NE(main->m_hWnd, nullptr);
  host_->ClearRecords();

  SendMessageA(main->m_hWnd, WM_COMMAND, kCmdSystemSettings, 0);
  windriver::Pump();
  auto* sheet = static_cast<cSystemSettingsWindow*>(main->m_lpSystemSettingsWnd);
  ASSERT_NE(sheet, nullptr);
  ASSERT_NE(sheet->m_hSheetWnd, nullptr);
  EXPECT_EQ(GetParent(sheet->m_hSheetWnd), main->m_hWnd);
  EXPECT_FALSE(IsWindowVisible(main->m_hWnd));
  EXPECT_NE(GetWindowLongPtrA(main->m_hWnd, GWL_STYLE) & WS_DISABLED, 0);

  SendMessageA(sheet->m_hSheetWnd, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  windriver::Pump();
  PassOneMessage();
  EXPECT_EQ(main->m_lpSystemSettingsWnd, nullptr);
  EXPECT_TRUE(IsWindowVisible(main->m_hWnd));
  EXPECT_EQ(GetWindowLongPtrA(main->m_hWnd, GWL_STYLE) & WS_DISABLED, 0);
  EXPECT_TRUE(host_->Boxes().empty());
  EXPECT_FALSE(g_bErrorStop);
  delete main;
}

}  // namespace
}  // namespace systemtest
