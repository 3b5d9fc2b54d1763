// The character data window driven through the headless host, page by page:
// the record shown, edited and written back on Apply (or left alone on
// Cancel) for each edit source; edits kept across pages and entries; the
// rules of player and computer characters; inheritance across the pages;
// the ranges of the values.  MIRELUNE_SHOT=<folder> saves the pages as PNG.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/database.h"
#include "data/palette.h"
#include "data/prjoption.h"
#include "data/program.h"
#include "data/stage.h"
#include "editor/core/stage_edit.h"
#include "editor/entries/chara_data.h"
#include "platform/host/headless/headless_backend.h"
#include "platform/host/host.h"
#include "platform/win/test_driver.h"
#include "tests/editor/entries/page_driver.h"
#include "ui/window/hook.h"

namespace {

// Builds a palette entry from SetDefault with its name, graphic number and control (1 unless
// given; the stage palette's player passes 0). It sizes the inheritance flags to
// kCharaInheritCount zeros and gives the entry one flow, so the inheritance test can read flags 20
// and 23 and loop over every flag.
cEdChara Chara(const char* name, std::int16_t graphic, int control = 1) {
  cEdChara c;
  c.SetDefault();
  c.m_strName = name;
  c.m_nGraphicNo = graphic;
  c.m_nControl = static_cast<std::uint8_t>(control);
  c.m_bbInherit.resize(kCharaInheritCount, 0);
  c.m_vFlow.resize(1);
  return c;
}

// These are the sheet's page positions as SetCurPage and GetCurPage use them. Show maps only
// kBasic, kDisplay and kAbility to page windows, so kFlow is reached only through SetCurPage or a
// tab click.
enum Page { kBasic = 0, kDisplay = 1, kAbility = 2, kFlow = 3 };

// Each test starts on a fresh headless host and known records. Entry 0 of each palette is the
// blank one. Stage entry 1 (勇者) is the only player, with control 0; every other record has control
// 1. cell_ plays the placed character.
class CharaDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared here and checked in TearDown, so an error raised by any page during the test fails
    // that test.
    g_bErrorStop = false;
    auto backend = std::make_unique<HeadlessBackend>();
    InstallHost(std::move(backend));
    InitCommonControls();
    // The window opens on the page kept in this global, so 0 makes every Open start on the basic
    // page; the last test relies on the window writing it back.
    g_nCharaDataPage = 0;
    g_CommonPalette.m_vChara = {Chara("", 0), Chara("兵", 3), Chara("鳥", 5)};
    g_Stage.m_vChara = {Chara("", 0), Chara("勇者", 7, 0), Chara("敵", 9), Chara("竜", 11)};
    pagedrv::BlankCharacterLists();
    g_PrjOption.m_DefChara = Chara("既定", 1);
    cell_ = Chara("置いた", 2);
    // The modified flags start at 0 so the end of the first test shows that Apply set them.
    g_StageEdit.m_vCondClipboard.clear();
    g_StageEdit.m_bModified = 0;
    g_StageEdit.m_bCommonModified = 0;
  }
  void TearDown() override {
    // window_ is the pointer given to OpenCharaDataWindow, and it is back to null once the window
    // has closed. So only a window a test left open is cancelled here, and nothing it holds is
    // written.
    if (window_) Cancel();
    UnhookKeyboard();
    windriver::Pump();
    ShutdownHost();
    EXPECT_FALSE(g_bErrorStop) << "every control id of the pages is in their templates";
    g_bErrorStop = false;
  }

  // Points m_lpEditChara at the same object Real returns, so the test reads exactly the record the
  // window writes. Pumping lets the sheet build its pages before the handles are checked;
  // Show(kBasic) then sets page_. For placed and default characters the index reaches only
  // m_nPenIndex.
  void Open(int source, int index = 1) {
    g_StageEdit.m_nEditSource = source;
    g_StageEdit.m_nPenIndex = index;
    g_StageEdit.m_lpEditChara = &Real(source, index);
    OpenCharaDataWindow(window_, nullptr, &manager_);
    windriver::Pump();
    ASSERT_NE(window_, nullptr);
    ASSERT_NE(window_->m_hSheetWnd, nullptr);
    Show(kBasic);
  }
  // The pump after SetCurPage lets the page window exist before its handle is read into page_;
  // page must be kBasic, kDisplay or kAbility.
  void Show(int page) {
    window_->SetCurPage(page);
    windriver::Pump();
    DLG_CLASS* pages[] = {window_->m_lpBasicPage, window_->m_lpDisplayPage, window_->m_lpAbilityPage};
    page_ = pages[page]->m_hWnd;
    ASSERT_NE(page_, nullptr);
  }
  void Press(WPARAM button) { pagedrv::Press(window_, manager_, button); }
  void Apply() { Press(PSBTN_APPLYNOW); }
  void Ok() { Press(PSBTN_OK); }
  void Cancel() { Press(PSBTN_CANCEL); }
  // A value typed and the focus moved on, so that the edit clamps it.
  void TypeValue(int id, const char8_t* utf8) {
    Type(id, utf8);
    // 1022 is the "→" step button; focus is only moved to it, not pressed, so the entry shown
    // stays the same while the edit clamps on losing focus.
    SetFocus(GetDlgItem(page_, 1022));
    windriver::Pump();
  }

  std::string Text(int id) const { return pagedrv::Text(page_, id); }
  void Type(int id, const char8_t* utf8) { pagedrv::Type(page_, id, utf8); }
  void Choose(int id, int position) { pagedrv::Choose(page_, id, position); }
  void Command(int id) { pagedrv::Command(page_, id); }
  void Click(int id) { pagedrv::Click(page_, id); }
  int Selected(int id) const { return pagedrv::Selected(page_, id); }
  int ComboCount(int id) const { return pagedrv::ComboCount(page_, id); }
  bool Enabled(int id) const { return pagedrv::Enabled(page_, id); }
  bool Visible(int id) const { return pagedrv::Visible(page_, id); }
  bool Checked(int id) const { return IsDlgButtonChecked(page_, id) != 0; }
  void Shot(const char* name) const { pagedrv::Shot(window_->m_hSheetWnd, name); }
  // Maps an edit source to the record the window edits. The index is used only for the two
  // palettes, and any other source means the project default.
  cEdChara& Real(int source, int index = 1) {
    return source == kEditPlaced          ? cell_
           : source == kEditStagePalette  ? g_Stage.m_vChara[static_cast<size_t>(index)]
           : source == kEditCommonPalette ? g_CommonPalette.m_vChara[static_cast<size_t>(index)]
                                          : g_PrjOption.m_DefChara;
  }

  // Passed to OpenCharaDataWindow and to every button press, so the window and the buttons share
  // this manager.
  cWndManager manager_;
  cCharaDataWindow* window_ = nullptr;
  HWND page_ = nullptr;
  cEdChara cell_;
};

// Every edit source, so loops cover the placed cell, both palettes and the project default.
const int kSources[] = {kEditPlaced, kEditStagePalette, kEditCommonPalette, kEditProjectDefault};

// One edit on one page: the control, what is typed or chosen, and how the
// record shows it after Apply.
struct Edit {
  int page;
  int id;
  const char8_t* typed;  // null: `choice` is chosen in a combo
  int choice;
  // Reads the member that the edit is expected to change, widened so one type covers every field.
  std::int64_t (*field)(const cEdChara&);
  // The value that the field must hold after Apply. For a combo this need not be the position
  // chosen.
  std::int64_t stored;
};
// The same id can mean different controls on different pages: 1263 is the character id on the
// basic page and the animation set on the display page. The giant combo stores its position plus
// one: choice 9 stores 10, and likewise "×16" at position 3 stores 4.
const Edit kEdits[] = {
    {kBasic, 1261, u8"6", 0, [](const cEdChara& c) -> std::int64_t { return c.m_nFaction; }, 6},
    {kBasic, 1263, u8"42", 0, [](const cEdChara& c) -> std::int64_t { return c.m_nCharaId; }, 42},
    {kBasic, 1046, u8"-12", 0, [](const cEdChara& c) -> std::int64_t { return c.m_nCloneStepX; }, -12},
    {kBasic, 1048, u8"640", 0, [](const cEdChara& c) -> std::int64_t { return c.m_nOffsetY; }, 640},
    {kDisplay, 1263, nullptr, 2, [](const cEdChara& c) -> std::int64_t { return c.m_nAnimeSet; }, 2},
    {kDisplay, 1270, nullptr, 1, [](const cEdChara& c) -> std::int64_t { return c.m_nStartEffect; }, 1},
    {kDisplay, 1266, nullptr, 9, [](const cEdChara& c) -> std::int64_t { return c.m_nGiant; }, 10},
    {kDisplay, 1271, nullptr, 9, [](const cEdChara& c) -> std::int64_t { return c.m_nInvincibleEffect; }, 9},
    {kDisplay, 1256, u8"6", 0, [](const cEdChara& c) -> std::int64_t { return c.m_nZ; }, 6},
    {kAbility, 1061, u8"123456", 0, [](const cEdChara& c) -> std::int64_t { return c.m_nHP; }, 123456},
    {kAbility, 1065, u8"-999999", 0, [](const cEdChara& c) -> std::int64_t { return c.m_nBodyPower; }, -999999},
    {kAbility, 1067, u8"20", 0, [](const cEdChara& c) -> std::int64_t { return c.m_nBodyImpact; }, 20},
    {kAbility, 1230, nullptr, 4, [](const cEdChara& c) -> std::int64_t { return c.m_nBodyEffect; }, 4},
    {kAbility, 1078, nullptr, 2, [](const cEdChara& c) -> std::int64_t { return c.m_nActCondMode; }, 2},
};

// Control is forced to 1 so the computer-only controls in kEdits, such as 1078, accept input. The
// Cancel round comes first, so the Apply round starts from the untouched record `before`.
TEST_F(CharaDataTest, EditsOnEveryPageReachTheRecordOnlyOnApply) {
  for (int source : kSources) {
    SCOPED_TRACE(source);
    cEdChara& real = Real(source);
    real.m_nControl = 1;
    const cEdChara before = real;
    for (bool apply : {false, true}) {
      Open(source);
      Type(1002, u8"新しい名前");
      for (const Edit& e : kEdits) {
        Show(e.page);
        if (e.typed) TypeValue(e.id, e.typed);
        else Choose(e.id, e.choice);
      }
      Show(kBasic);  // edits of every page survive leaving them
      EXPECT_EQ(Text(1002), "新しい名前");
      // The edit shows the new name while the record still holds the old one, so pages write only
      // on Apply.
      EXPECT_EQ(real.m_strName, before.m_strName);  // nothing before Apply
      if (!apply) {
        Cancel();
        EXPECT_EQ(IsSameChara(real, before), 1);
        continue;
      }
      Apply();
      EXPECT_EQ(real.m_strName, "新しい名前");
      for (const Edit& e : kEdits) EXPECT_EQ(e.field(real), e.stored) << e.id;
      // The Cancel after Apply closes the window so the next round can open it again; the record
      // keeps what Apply wrote.
      Cancel();
    }
  }
  // The loop went through every source, so both the stage flag and the common flag must have been
  // set by some Apply.
  EXPECT_EQ(g_StageEdit.m_bModified, 1);
  EXPECT_EQ(g_StageEdit.m_bCommonModified, 1);
}

// Stage entry 2 (敵) gets its values before the window opens, so each page must read them from the
// record. Giant 4 shows at combo position 3, while flying 2 and range 3 show at positions equal to
// their values. "No.2" is the pen index, shown on both pages.
TEST_F(CharaDataTest, EveryPageIsShownFromTheRecord) {
  cEdChara& real = Real(kEditStagePalette, 2);
  real.m_nFaction = 3;
  real.m_nGiant = 4;
  real.m_nFlying = 2;
  real.m_nHP = 77;
  real.m_nBodyImpact = 5;
  real.m_nActRange = 3;
  Open(kEditStagePalette, 2);
  EXPECT_EQ(Text(1002), "敵");
  EXPECT_EQ(Text(1261), "3");
  EXPECT_EQ(Text(1023), "No.2");
  Shot("chara_page_basic.png");
  Show(kDisplay);
  EXPECT_EQ(Selected(1266), 3);  // "×16" stores 4
  EXPECT_EQ(Selected(1265), 2);
  EXPECT_EQ(ComboCount(1263), 3);      // animation sets 01 .. 03
  EXPECT_EQ(ComboCount(1270), 3);      // "なし" and two effects
  EXPECT_EQ(Text(1023), "No.2");
  Shot("chara_page_display.png");
  Show(kAbility);
  EXPECT_EQ(Text(1061), "77");
  EXPECT_EQ(Text(1067), "5");
  EXPECT_EQ(Selected(1257), 3);
  for (int hidden : {1073, 1074, 1075, 1076}) EXPECT_FALSE(Visible(hidden)) << hidden;
  Shot("chara_page_ability.png");
}

// Worked examples: 40 typed into 1259 shows 32, HP 0 rises to 1, and -1000000 stops at -999999.
// 1259 on the basic page and 1259 on the ability page are different controls. m_bGroup is set
// before opening so the group controls such as 1079 take input.
TEST_F(CharaDataTest, ValuesStayWithinTheirRanges) {
  struct Case {
    int page, id;
    const char8_t* typed;
    const char* shown;
  } cases[] = {
      {kBasic, 1259, u8"40", "32"},        {kBasic, 1261, u8"9", "7"},           {kBasic, 1263, u8"100", "99"},
      {kBasic, 1040, u8"-700", "-640"},    {kDisplay, 1256, u8"9", "7"},
      {kAbility, 1061, u8"0", "1"},        {kAbility, 1063, u8"-5", "0"},        {kAbility, 1081, u8"-1", "0"},
      {kAbility, 1071, u8"-1000000", "-999999"}, {kAbility, 1079, u8"60", "59"}, {kAbility, 1259, u8"201", "200"},
  };
  Real(kEditCommonPalette).m_bGroup = 1;
  Open(kEditCommonPalette);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Show(c.page);
    TypeValue(c.id, c.typed);
    EXPECT_EQ(Text(c.id), c.shown);
  }
}

// A control change on the basic page reaches the other pages: switching to computer enables 1262
// and disables the view controls 1267 and 1268 on the display page. View position 2 enables the
// range 1268, which clamps 50 to 40. The group box 1180 enables 1079 and 1080 only once it is
// clicked.
TEST_F(CharaDataTest, PlayerAndComputerCharactersOfferTheirOwnControls) {
  // Entry 1 of the stage palette is a player.
  Open(kEditStagePalette, 1);
  const int computerOnlyBasic[] = {1044, 1041, 1042, 1043, 1255, 1051, 1259};
  for (int id : computerOnlyBasic) EXPECT_FALSE(Enabled(id)) << id;
  Choose(1256, 1);  // "コンピューター"
  for (int id : computerOnlyBasic) EXPECT_TRUE(Enabled(id)) << id;
  Choose(1256, 0);
  Show(kAbility);
  for (int id : {1257, 1078, 1180, 1079, 1071, 1077, 1072}) EXPECT_FALSE(Enabled(id)) << id;
  Show(kDisplay);
  EXPECT_FALSE(Enabled(1262));  // "ブロック" is the computer's
  EXPECT_TRUE(Enabled(1267));   // the view is the player's
  EXPECT_FALSE(Enabled(1268));  // "画面内全て" has no range
  Choose(1267, 2);
  EXPECT_TRUE(Enabled(1268));
  EXPECT_TRUE(Enabled(1269));
  TypeValue(1268, u8"50");
  EXPECT_EQ(Text(1268), "40");
  Show(kBasic);
  Choose(1256, 1);
  Show(kDisplay);
  EXPECT_TRUE(Enabled(1262));
  EXPECT_FALSE(Enabled(1267));
  EXPECT_FALSE(Enabled(1268));
  Show(kAbility);
  EXPECT_TRUE(Enabled(1180));
  EXPECT_FALSE(Enabled(1079));  // no group yet
  Click(1180);
  EXPECT_TRUE(Enabled(1079));
  EXPECT_TRUE(Enabled(1080));
}

// Only palette entries may change who controls them or step to another entry, so 1256 is disabled
// and the step controls 1021 and 1023 are hidden. On the basic page, 1268 is the inheritance
// source combo; position 1 enables 1024 and disables 1025.
TEST_F(CharaDataTest, PlacedAndDefaultCharactersKeepWhoControlsThem) {
  for (int source : {kEditPlaced, kEditProjectDefault}) {
    SCOPED_TRACE(source);
    Open(source);
    EXPECT_FALSE(Enabled(1256));
    EXPECT_FALSE(Visible(1021));
    EXPECT_FALSE(Visible(1023));
    if (source == kEditPlaced) {
      Choose(1268, 1);  // "コモンパレット"
      EXPECT_FALSE(Enabled(1025));
      EXPECT_TRUE(Enabled(1024));
    }
    Cancel();
  }
}

// cell_ inherits from common entry 2. Ticking 1024 shows the parent's HP of 500 and disables both
// the edit and its spin button. Ticking 1035 shows the parent's giant value 3 at position 2. Apply
// writes HP 500 and sets flags 23 and 20. After "継承しない" and OK, every flag is 0, yet HP stays 500
// as the edit still held it.
TEST_F(CharaDataTest, InheritanceWorksAcrossThePages) {
  g_CommonPalette.m_vChara[2].m_nHP = 500;
  g_CommonPalette.m_vChara[2].m_nGiant = 3;
  cell_.m_nInheritSource = kInheritCommon;
  cell_.m_nInheritIndex = 2;
  Open(kEditPlaced);
  Show(kAbility);
  EXPECT_TRUE(Enabled(1024));
  Click(1024);  // HP from the parent
  EXPECT_EQ(Text(1061), "500");
  EXPECT_FALSE(Enabled(1061));
  EXPECT_FALSE(Enabled(1062));  // the spin button goes with its edit
  Show(kDisplay);
  Click(1035);  // giant size
  EXPECT_EQ(Selected(1266), 2);
  EXPECT_FALSE(Enabled(1266));
  Shot("chara_page_display_inherit.png");
  Show(kBasic);
  Apply();
  EXPECT_EQ(cell_.m_nHP, 500);
  EXPECT_EQ(cell_.m_bbInherit[23], 1);
  EXPECT_EQ(cell_.m_bbInherit[20], 1);
  // "継承しない" clears the flags of every page, and their boxes go.
  Choose(1268, 0);
  Show(kAbility);
  EXPECT_FALSE(Checked(1024));
  EXPECT_FALSE(Enabled(1024));
  EXPECT_TRUE(Enabled(1061));
  EXPECT_TRUE(Enabled(1062));
  Show(kDisplay);
  EXPECT_FALSE(Enabled(1035));
  Ok();
  for (int i = 0; i < kCharaInheritCount; ++i) EXPECT_EQ(cell_.m_bbInherit[static_cast<size_t>(i)], 0) << i;
  EXPECT_EQ(cell_.m_nHP, 500);
}

// The palette is rebuilt each round because the OK round renames entries. From entry 2, two "→"
// steps go to 3 and then wrap to 1, skipping blank entry 0. Each entry keeps its own unapplied
// edits while stepping, and all of them are written on OK or dropped on Cancel; 10 is the HP entry
// 2 had from SetDefault.
TEST_F(CharaDataTest, SteppingKeepsEditsOfEveryEntryUntilApply) {
  for (bool apply : {true, false}) {
    SCOPED_TRACE(apply);
    g_Stage.m_vChara = {Chara("", 0), Chara("勇者", 7, 0), Chara("敵", 9), Chara("竜", 11)};
    Open(kEditStagePalette, 1);
    Type(1002, u8"一");
    Show(kAbility);
    Command(1022);  // stepping on another page
    EXPECT_EQ(Text(1023), "No.2");
    TypeValue(1061, u8"88");
    Show(kBasic);
    EXPECT_EQ(Text(1002), "敵");
    EXPECT_EQ(Text(1023), "No.2");
    Type(1002, u8"二");
    Command(1022);
    Command(1022);
    EXPECT_EQ(Text(1023), "No.1");
    EXPECT_EQ(Text(1002), "一");
    if (apply) {
      Ok();
      EXPECT_EQ(g_Stage.m_vChara[1].m_strName, "一");
      EXPECT_EQ(g_Stage.m_vChara[2].m_strName, "二");
      EXPECT_EQ(g_Stage.m_vChara[2].m_nHP, 88);
    } else {
      Cancel();
      EXPECT_EQ(g_Stage.m_vChara[1].m_strName, "勇者");
      EXPECT_EQ(g_Stage.m_vChara[2].m_strName, "敵");
      EXPECT_EQ(g_Stage.m_vChara[2].m_nHP, 10);
    }
  }
}

// Opening alone adds no flow to an entry that has none; an Apply with no edit at all writes one,
// without the flow page ever being shown.
TEST_F(CharaDataTest, AFlowIsAddedOnlyWhenApplied) {
  g_CommonPalette.m_vChara[1].m_vFlow.clear();
  Open(kEditCommonPalette);
  Cancel();
  EXPECT_EQ(g_CommonPalette.m_vChara[1].m_vFlow.GetSize(), 0);
  Open(kEditCommonPalette);
  Show(kDisplay);
  Apply();
  EXPECT_EQ(g_CommonPalette.m_vChara[1].m_vFlow.GetSize(), 1);
}

// 1254 picks the graphic kind: position 1 limits the shift 1038 to -19..19, and position 4 limits
// 1036 to the exclusive bitmaps after entry 0. With one bitmap left, 1036 shows 0. The mark combo
// 1260 enables 11040 and 1445 at position 1 and disables them with 1047 at position 0.
TEST_F(CharaDataTest, GraphicKindsAndMarksSetTheirControls) {
  Open(kEditCommonPalette);
  Show(kDisplay);
  Choose(1254, 1);  // "キャラ": shift -19 .. 19
  TypeValue(1038, u8"-30");
  EXPECT_EQ(Text(1038), "-19");
  Choose(1254, 4);  // "専用bmp": the three bitmaps beyond entry 0
  EXPECT_FALSE(Enabled(1446));
  TypeValue(1036, u8"50");
  EXPECT_EQ(Text(1036), "3");
  Choose(1254, 0);
  EXPECT_FALSE(Enabled(1038));
  EXPECT_TRUE(Enabled(1446));
  // With no exclusive bitmap there is nothing to choose: 0, not a range
  // turned upside down.
  g_Database.m_vecCharaExcBmp.resize(1);
  Choose(1254, 4);
  EXPECT_EQ(Text(1036), "0");
  Choose(1260, 0);
  EXPECT_FALSE(Enabled(11040));
  EXPECT_FALSE(Enabled(1047));
  EXPECT_FALSE(Enabled(1445));
  Choose(1260, 1);
  EXPECT_TRUE(Enabled(11040));
  EXPECT_TRUE(Enabled(1445));
}

// Showing a page fills its controls; only the user's own changes enable
// Apply, whether the pages are turned by the program or by a click on a tab.
TEST_F(CharaDataTest, TurningPagesLeavesApplyAsItWas) {
  // Round 0 turns the pages by program and round 1 by tab clicks, and both must keep Apply
  // disabled. Typing a name enables Apply and Apply disables it again. Later tab clicks refill the
  // pages without enabling Apply.
  for (int source : kSources) {
    SCOPED_TRACE(source);
    Open(source);
    HWND sheet = window_->m_hSheetWnd;
    EXPECT_FALSE(pagedrv::ApplyEnabled(sheet)) << "opened";
    for (int round = 0; round < 2; ++round) {
      for (int page : {kDisplay, kAbility, kFlow, kBasic}) {
        SCOPED_TRACE(page);
        if (round == 0) window_->SetCurPage(page);
        else pagedrv::ClickTab(sheet, page);
        windriver::Pump();
        EXPECT_EQ(window_->GetCurPage(), page);
        EXPECT_FALSE(pagedrv::ApplyEnabled(sheet));
      }
    }
    Show(kBasic);
    Type(1002, u8"名前を変えた");
    EXPECT_TRUE(pagedrv::ApplyEnabled(sheet));
    Apply();
    EXPECT_FALSE(pagedrv::ApplyEnabled(sheet));
    for (int page : {kDisplay, kAbility, kFlow, kBasic}) {
      pagedrv::ClickTab(sheet, page);
      EXPECT_FALSE(pagedrv::ApplyEnabled(sheet)) << page;
    }
    Cancel();
  }
}

// The open window is recorded in m_lpCharaDataWnd and forgotten on close. The page shown at close
// is kept in g_nCharaDataPage, so reopening lands on the ability page. The reopen keeps the pen
// index and edited record set by the first Open and changes only the source.
TEST_F(CharaDataTest, TheWindowRemembersItsTabAndIsForgottenWhenItCloses) {
  Open(kEditStagePalette);
  EXPECT_EQ(g_StageEdit.m_lpCharaDataWnd, window_);
  Show(kAbility);
  Cancel();
  EXPECT_EQ(g_StageEdit.m_lpCharaDataWnd, nullptr);
  EXPECT_EQ(g_nCharaDataPage, kAbility);
  g_StageEdit.m_nEditSource = kEditStagePalette;
  OpenCharaDataWindow(window_, nullptr, &manager_);
  windriver::Pump();
  ASSERT_NE(window_, nullptr);
  EXPECT_EQ(window_->GetCurPage(), kAbility);
}

}  // namespace
