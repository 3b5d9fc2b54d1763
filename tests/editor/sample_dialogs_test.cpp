// Every record of the sample game's flows and item effects opened in the
// dialog the editor opens for it and confirmed with OK: each command (with
// its movement, shot and condition list), each condition and each key
// condition is byte for byte what it was.  A record that its dialog changes
// on OK is one a maker changes without knowing by only looking at it, so the
// sample holds nothing of that kind.  The records are the common palette's,
// the default character's, and those of every stage's palette and cells,
// each stage opened in the editor as a maker opens it, and those of the
// template default\ the sample carries.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/chara.h"
#include "data/cmd.h"
#include "data/cmd_kinds.h"
#include "data/cond.h"
#include "data/flow.h"
#include "data/item.h"
#include "data/keycond.h"
#include "data/palette.h"
#include "data/paths.h"
#include "data/prjoption.h"
#include "data/move.h"
#include "data/recfile.h"
#include "data/shot.h"
#include "data/stage.h"
#include "editor/commands/command_dialog.h"
#include "editor/commands/item_commands.h"
#include "editor/core/editor_services.h"
#include "editor/core/main_window_ids.h"
#include "editor/core/stage_edit.h"
#include "editor/flow/cond_dialog.h"
#include "editor/flow/key_cond_dialog.h"
#include "editor/main_window.h"
#include "platform/base/sjis.h"
#include "platform/win/messaging.h"
#include "platform/win/test_driver.h"
#include "platform/win/window.h"
#include "tests/editor/editor_fixture.h"
#include "tests/editor/entries/page_driver.h"
#include "tests/editor/record_differences.h"
#include "tools/sample_game.h"

namespace {

namespace fs = std::filesystem;
using edtest::Bytes;
using edtest::Differences;
using edtest::Written;

// Turns a Shift JIS string into UTF-8 for failure messages and for the captions kept in opened_; a
// null pointer reads as the empty string.
std::string Utf8(const char* sjis) { return SjisToUtf8(sjis ? sjis : ""); }

// ---- what differs, for the failure message -----------------------------------------------

#define MIRELUNE_FIELD(name) d.Field(#name, was.name, is.name);

// Puts "movement " before every differing field's name, then sets the prefix back to empty, so the
// fields cEdCmd's Compare names afterwards carry no prefix.
void Compare(Differences& d, const cEdMove& was, const cEdMove& is) {
  d.Prefix("movement ");
  MIRELUNE_FIELD(m_nDestType) MIRELUNE_FIELD(m_nDirection) MIRELUNE_FIELD(m_nAngle) MIRELUNE_FIELD(m_nAngleClone)
  MIRELUNE_FIELD(m_bMirrorRotate) MIRELUNE_FIELD(m_bTargetX) MIRELUNE_FIELD(m_bTargetY) MIRELUNE_FIELD(m_nTargetX)
  MIRELUNE_FIELD(m_nTargetY) MIRELUNE_FIELD(m_nTargetDotX) MIRELUNE_FIELD(m_nTargetDotY) MIRELUNE_FIELD(m_nCoordType)
  MIRELUNE_FIELD(m_nTargetUnit) MIRELUNE_FIELD(m_nAnchor) MIRELUNE_FIELD(m_bUntilArrive) MIRELUNE_FIELD(m_bNoMoveX)
  MIRELUNE_FIELD(m_bNoMoveY) MIRELUNE_FIELD(m_bMirrorX) MIRELUNE_FIELD(m_bMirrorY) MIRELUNE_FIELD(m_bReverseOnTurn)
  MIRELUNE_FIELD(m_bNoJitter) MIRELUNE_FIELD(m_bKeepFacing) MIRELUNE_FIELD(m_nTimeType) MIRELUNE_FIELD(m_nSpeed)
  MIRELUNE_FIELD(m_nSpeedClone) MIRELUNE_FIELD(m_nDistance) MIRELUNE_FIELD(m_nDistanceClone)
  MIRELUNE_FIELD(m_nDistanceUnit) MIRELUNE_FIELD(m_nRadius) MIRELUNE_FIELD(m_nRadiusClone) MIRELUNE_FIELD(m_bInertia)
  MIRELUNE_FIELD(m_nMaxSpeed) MIRELUNE_FIELD(m_dTurnRate) MIRELUNE_FIELD(m_nAnimeType) MIRELUNE_FIELD(m_nTarget)
  d.Prefix("");
}

// Same pattern as the movement's Compare, with "shot " before each name and the prefix set back to
// empty at the end.
void Compare(Differences& d, const cEdShot& was, const cEdShot& is) {
  d.Prefix("shot ");
  MIRELUNE_FIELD(m_nCount) MIRELUNE_FIELD(m_nFormation) MIRELUNE_FIELD(m_nFormParam) MIRELUNE_FIELD(m_nBaseChara)
  MIRELUNE_FIELD(m_nDirection) MIRELUNE_FIELD(m_bAimAtTarget) MIRELUNE_FIELD(m_nBaseTarget) MIRELUNE_FIELD(m_nAngle)
  MIRELUNE_FIELD(m_nAngleClone) MIRELUNE_FIELD(m_bMirrorRotate) MIRELUNE_FIELD(m_nSpread)
  MIRELUNE_FIELD(m_bShiftByAngle) MIRELUNE_FIELD(m_nCloneCount) MIRELUNE_FIELD(m_nOffsetX)
  MIRELUNE_FIELD(m_nOffsetXClone) MIRELUNE_FIELD(m_nOffsetY) MIRELUNE_FIELD(m_nOffsetYClone) MIRELUNE_FIELD(m_bMirrorX)
  MIRELUNE_FIELD(m_bMirrorY) MIRELUNE_FIELD(m_nGraphic) MIRELUNE_FIELD(m_nZ) MIRELUNE_FIELD(m_bTransparent)
  MIRELUNE_FIELD(m_bSameFaction) MIRELUNE_FIELD(m_nFaction) MIRELUNE_FIELD(m_nReserved1) MIRELUNE_FIELD(m_nGiant)
  MIRELUNE_FIELD(m_nReserved2) MIRELUNE_FIELD(m_nTrajectory) MIRELUNE_FIELD(m_nTrajParam)
  MIRELUNE_FIELD(m_nTrajTarget) MIRELUNE_FIELD(m_bSyncScroll) MIRELUNE_FIELD(m_nSpeed) MIRELUNE_FIELD(m_nSpeedClone)
  MIRELUNE_FIELD(m_bAccel) MIRELUNE_FIELD(m_nAccel) MIRELUNE_FIELD(m_nAccelClone) MIRELUNE_FIELD(m_nRange)
  MIRELUNE_FIELD(m_bRange) MIRELUNE_FIELD(m_nRangeClone) MIRELUNE_FIELD(m_bNoVanishAtEnd) MIRELUNE_FIELD(m_bLifetime)
  MIRELUNE_FIELD(m_nLifetime) MIRELUNE_FIELD(m_nLifetimeClone) MIRELUNE_FIELD(m_bPierceBlock)
  MIRELUNE_FIELD(m_bPierceChara) MIRELUNE_FIELD(m_bPierceBlockChara) MIRELUNE_FIELD(m_bVanishByShot)
  MIRELUNE_FIELD(m_nVanishValue) MIRELUNE_FIELD(m_nPower) MIRELUNE_FIELD(m_nReserved3) MIRELUNE_FIELD(m_nImpact)
  MIRELUNE_FIELD(m_nEffect) MIRELUNE_FIELD(m_nItemSource) MIRELUNE_FIELD(m_nItemIndex)
  MIRELUNE_FIELD(m_nBlockSummonMode) MIRELUNE_FIELD(m_bFailIfHero) MIRELUNE_FIELD(m_bFailIfEnemy)
  MIRELUNE_FIELD(m_nSummonSource) MIRELUNE_FIELD(m_nSummonIndex) MIRELUNE_FIELD(m_nSummonFactionMode)
  MIRELUNE_FIELD(m_bZeroScore) MIRELUNE_FIELD(m_bReverseFacing) MIRELUNE_FIELD(m_bAttack) MIRELUNE_FIELD(m_nFlowId)
  d.Prefix("");
}

// Sets no prefix of its own: from the condition list each field reads "condition list m_vCond[i]
// m_nKind …", while a condition compared on its own in CheckCondition has bare names.
void Compare(Differences& d, const cCond& was, const cCond& is) {
  MIRELUNE_FIELD(m_nKind) MIRELUNE_FIELD(m_nValue) MIRELUNE_FIELD(m_nRandMin) MIRELUNE_FIELD(m_nRandMax)
  MIRELUNE_FIELD(m_nSubject) MIRELUNE_FIELD(m_nItem) MIRELUNE_FIELD(m_nLeftSource) MIRELUNE_FIELD(m_nLeftVarScope)
  MIRELUNE_FIELD(m_nVarIndex) MIRELUNE_FIELD(m_nLeftFlowVar) MIRELUNE_FIELD(m_nRightSource)
  MIRELUNE_FIELD(m_nRightSubject) MIRELUNE_FIELD(m_nRightItem) MIRELUNE_FIELD(m_nRightVarScope)
  MIRELUNE_FIELD(m_nRightVarIndex) MIRELUNE_FIELD(m_nRightFlowVar) MIRELUNE_FIELD(m_nCompare)
  MIRELUNE_FIELD(m_bPercent) MIRELUNE_FIELD(m_nLeftCoordType) MIRELUNE_FIELD(m_nRightCoordType)
  MIRELUNE_FIELD(m_nLeftAnchor) MIRELUNE_FIELD(m_nRightAnchor) MIRELUNE_FIELD(m_nAxis)
}

void Compare(Differences& d, const cKeyCond& was, const cKeyCond& is) {
  // List reports a change of count first, then compares only as many keys as the shorter list
  // holds, so a key added at the end shows only as a count change.
  d.List("m_vKey", was.m_vKey, is.m_vKey);
  MIRELUNE_FIELD(m_bFrontBack) MIRELUNE_FIELD(m_nPressMin) MIRELUNE_FIELD(m_nPressMax)
  MIRELUNE_FIELD(m_bPressEndless) MIRELUNE_FIELD(m_nJudge)
}

// The list's own flags come first, then its conditions, each named by its place in m_vCond.
void Compare(Differences& d, const cCondList& was, const cCondList& is) {
  d.Prefix("condition list ");
  MIRELUNE_FIELD(m_bEnabled) MIRELUNE_FIELD(m_nJudge)
  d.Field("m_vCond count", was.m_vCond.GetSize(), is.m_vCond.GetSize());
  // Runs over the shorter of the two lists; the count line above already reports any length
  // change.
  for (int i = 0; i < std::min(was.m_vCond.GetSize(), is.m_vCond.GetSize()); ++i) {
    // The prefix is rebuilt for each element, so a kind change in the third condition reads ";
    // condition list m_vCond[2] m_nKind 0 became 1".
    d.Prefix("condition list m_vCond[" + std::to_string(i) + "] ");
    Compare(d, was.m_vCond[static_cast<size_t>(i)], is.m_vCond[static_cast<size_t>(i)]);
  }
  // Sets the prefix back so the command's fields compared after this carry none.
  d.Prefix("");
}

// A shared part of a command: first whether each side has one, as 0 or 1 (for example "has a shot
// 1 became 0"), then its fields, only when both sides have one.
template <class Record>
void CompareShared(Differences& d, const char* name, const cShared<Record>& was, const cShared<Record>& is) {
  d.Field(name, was.Get() != nullptr, is.Get() != nullptr);
  if (was.Get() && is.Get()) Compare(d, *was.Get(), *is.Get());
}

// Of m_vFlow only the count is named here; CheckCommand opens the conditions, key conditions and
// commands of those flows on their own.
void Compare(Differences& d, const cEdCmd& was, const cEdCmd& is) {
  MIRELUNE_FIELD(m_nFamily) MIRELUNE_FIELD(m_nKind) MIRELUNE_FIELD(m_nTime) MIRELUNE_FIELD(m_nTimeClone)
  MIRELUNE_FIELD(m_bParallel) MIRELUNE_FIELD(m_nSound) MIRELUNE_FIELD(m_bQuietOffscreen) MIRELUNE_FIELD(m_nAnime)
  MIRELUNE_FIELD(m_strText)
  d.List("m_vParam", was.m_vParam, is.m_vParam);
  CompareShared(d, "has a movement", was.m_Move, is.m_Move);
  CompareShared(d, "has a shot", was.m_Shot, is.m_Shot);
  CompareShared(d, "has a condition list", was.m_CondList, is.m_CondList);
  d.Field("m_vFlow count", was.m_vFlow.GetSize(), is.m_vFlow.GetSize());
}

#undef MIRELUNE_FIELD

// What changed of a record: its fields by name, and where its bytes part.
template <class Record>
std::string Difference(const Record& was, const Record& is, const Bytes& before, const Bytes& after) {
  Differences d;
  // Text from Compare starts with "; ", so it follows "OK changed it" directly; when no named
  // field differs, the byte offset is the only lead.
  Compare(d, was, is);
  return d.Text() + "; its bytes differ from byte " + std::to_string(edtest::FirstDifferingByte(before, after)) +
         " on";
}

// ---- the walk ----------------------------------------------------------------------------

class SampleDialogsTest : public edtest::EditorTest {
 protected:
  // A null handle until the fixture has created the main window.
  static HWND Main() { return g_lpMainWindow ? g_lpMainWindow->m_hWnd : nullptr; }
  static void Command(WORD id) {
    // The menu id goes in the low word with a zero notification code, and the pump then handles
    // whatever the command posted before the caller reads the editor's state.
    SendMessageA(Main(), WM_COMMAND, id, 0);
    windriver::Pump();
  }

  // Runs a dialog modally through `open`: once the window of `caption` is
  // open, OK is pressed.  A dialog that does not open under that caption, or
  // stays open after OK (a check refused it), is closed with cancel so that
  // nothing waits; either is a failure of `where`, and so is every box shown.
  void OkIn(const std::string& where, const char* caption, const std::function<int()>& open) {
    // The caption is recorded before the dialog is looked for, so opened_ holds every caption
    // asked for, whether or not a window under it appeared.
    opened_.insert(Utf8(caption));
    // Only the boxes shown after this count are blamed on this dialog.
    const size_t boxes = host_->Boxes().size();
    std::string trouble;
    // The scripted step runs while the modal loop started by `open` waits for a message, which is
    // when the dialog is up and can be found by its caption.
    windriver::Script([caption, &trouble] {
      HWND dialog = windriver::FindTopWindow(caption);
      if (!dialog) {
        trouble = std::string("no window \"") + Utf8(caption) + "\" opened";
        // Closing whichever window is active ends the modal loop that `open` started, so the test
        // does not hang waiting for a dialog it cannot find.
        if (HWND other = GetActiveWindow()) SendMessageA(other, WM_CLOSE, 0, 0);
        return;
      }
      // 1000 is the OK button pressed in every dialog here, and 1001 the cancel used when OK
      // leaves the dialog open.
      pagedrv::Command(dialog, 1000);
      if (IsWindow(dialog) && IsWindowVisible(dialog)) {
        trouble = "OK did not close the dialog";
        pagedrv::Command(dialog, 1001);
      }
    });
    // Returns only after the modal loop ends: by OK, by the cancel above, or by the close.
    const int result = open();
    // Clears the step so a later wait for a message does not run it again.
    windriver::ClearScript();
    if (!trouble.empty()) ADD_FAILURE() << where << ": " << trouble;
    else EXPECT_EQ(result, 1) << where << ": the dialog did not end with OK";
    // Each box shown since `boxes` is a failure, even when OK closed the dialog.
    const auto shown = host_->Boxes();
    for (size_t i = boxes; i < shown.size(); ++i)
      ADD_FAILURE() << where << ": OK showed the box \"" << Utf8(shown[i].text.c_str()) << "\"";
  }

  // A command of a character flow (the command picker) or of an item's
  // effects (the item-command picker), existing, as its list opens it.
  void CheckCommand(const std::string& at, const cEdCmd& stored) {
    // Item commands and character-flow commands use different pickers and kind tables.
    const bool item = stored.m_nFamily == kCmdFamilyItem;
    const int kinds = item ? kItemCmdKindCount : kCmdKindCount;
    // A kind past its table's end is named "?" instead of being read beyond the table, and the
    // dialog is then looked for under that caption.
    const char* kindName = stored.m_nKind >= kinds ? "?"
                           : item                  ? ItemCmdKindTable[stored.m_nKind].m_szName
                                                   : CmdKindTable[stored.m_nKind].m_szName;
    const std::string where = at + " (" + Utf8(kindName) + ")";
    // The dialog edits a copy, so `stored` stays as it was for the byte comparison.
    cEdCmd cmd = stored;
    OkIn(where, kindName, [&cmd, item] {
      cEditContext context;
      context.m_lpRecord = &cmd;
      // Zero marks the record as existing, the way the list opens it.
      context.m_bNew = 0;
      if (item) {
        // The item picker is deleted when this lambda returns, after its modal run.
        std::unique_ptr<cItemCommandDialog> picker(
            new cItemCommandDialog(nullptr, context, &g_WndManager, nullptr, 1, nullptr));
        return picker->DoModal(0);
      }
      cCommandDialog* slot = nullptr;
      return RunCommandPicker(slot, nullptr, context, &g_WndManager, nullptr, 1, nullptr);
    });
    // Comparing written bytes covers every field that Write stores, including fields Compare does
    // not name. Written takes copies, so the fitting it does leaves neither record changed.
    const Bytes before = Written(stored), after = Written(cmd);
    EXPECT_TRUE(before == after) << where << ": OK changed it" << Difference(stored, cmd, before, after);
    // The conditions of a flow operation, as its dialog's list opens them.
    if (stored.UsesCondList() && stored.m_CondList.Get()) {
      // The conditions are read from the stored command, not from the copy the dialog edited.
      const cVector<cCond>& conds = stored.m_CondList.Get()->m_vCond;
      for (int i = 0; i < conds.GetSize(); ++i)
        CheckCondition(at + " condition " + std::to_string(i + 1), conds[static_cast<size_t>(i)],
                       kOwnerFlowOperation, false);
    }
    // The flows an item's "change flows" command gives.
    CheckFlows(at, stored.m_vFlow);
  }

  void CheckCondition(const std::string& at, const cCond& stored, int owner, bool heroSubject) {
    // Kinds from 8 up are named "?" instead of being read past CondKindNames.
    const char* kindName = stored.m_nKind < 8 ? CondKindNames[stored.m_nKind] : "?";
    const std::string where = at + " (" + Utf8(kindName) + ")";
    cCond cond = stored;
    // The owner and hero-subject flag come from the caller. For example, the appearance conditions
    // of blocks and items pass true, and flow conditions pass false.
    OkIn(where, kindName, [&cond, owner, heroSubject] {
      cEditContext context;
      context.m_lpRecord = &cond;
      context.m_nOwner = owner;
      context.m_bHeroSubject = heroSubject ? 1 : 0;
      return RunConditionDialog(nullptr, nullptr, context);
    });
    const Bytes before = Written(stored), after = Written(cond);
    EXPECT_TRUE(before == after) << where << ": OK changed it" << Difference(stored, cond, before, after);
  }

  void CheckKeyCondition(const std::string& at, const cKeyCond& stored) {
    // Every key condition is opened as owned by a flow page, since key conditions are walked only
    // in CheckFlows.
    const std::string where = at + " (" + Utf8("キー条件") + ")";
    cKeyCond keyCond = stored;
    OkIn(where, "キー条件", [&keyCond] {
      cEditContext context;
      context.m_lpRecord = &keyCond;
      context.m_nOwner = kOwnerFlowPage;
      return RunKeyConditionDialog(nullptr, nullptr, context);
    });
    const Bytes before = Written(stored), after = Written(keyCond);
    EXPECT_TRUE(before == after) << where << ": OK changed it" << Difference(stored, keyCond, before, after);
  }

  // Within each flow the walk goes conditions, key conditions, commands. A command can lead back
  // here through CheckCommand for the flows it gives.
  void CheckFlows(const std::string& at, const cVector<cEdFlow>& flows) {
    for (int f = 0; f < flows.GetSize(); ++f) {
      const cEdFlow& flow = flows[static_cast<size_t>(f)];
      const std::string here = at + " flow " + std::to_string(f + 1);
      for (int i = 0; i < flow.m_vCond.GetSize(); ++i)
        CheckCondition(here + " condition " + std::to_string(i + 1), flow.m_vCond[static_cast<size_t>(i)],
                       kOwnerFlowPage, false);
      for (int i = 0; i < flow.m_vKeyCond.GetSize(); ++i)
        CheckKeyCondition(here + " key condition " + std::to_string(i + 1), flow.m_vKeyCond[static_cast<size_t>(i)]);
      for (int i = 0; i < flow.m_vCmd.GetSize(); ++i)
        CheckCommand(here + " command " + std::to_string(i + 1), flow.m_vCmd[static_cast<size_t>(i)]);
    }
  }

  // One palette entry or cell: its appearance conditions (the hero's for
  // blocks and items), its flows, its effect commands.
  void CheckAppearance(const std::string& at, const cPaletteEntry& entry, bool heroSubject) {
    // Appearance conditions are opened as owned by an entry page, numbered from 1 in the location.
    for (int i = 0; i < entry.m_vCond.GetSize(); ++i)
      CheckCondition(at + " appearance condition " + std::to_string(i + 1), entry.m_vCond[static_cast<size_t>(i)],
                     kOwnerEntryPage, heroSubject);
  }
  // A block has only its appearance conditions, with the hero as subject.
  void CheckEntry(const std::string& at, const cEdBlock& block) { CheckAppearance(at, block, true); }
  void CheckEntry(const std::string& at, const cEdChara& chara) {
    // The character's name joins the location so a failure can be found by name.
    const std::string here = at + " " + Utf8(chara.m_strName.c_str());
    CheckAppearance(here, chara, false);
    CheckFlows(here, chara.m_vFlow);
  }
  // An item has appearance conditions with the hero as subject, then its effect commands, each
  // opened in the item-command picker.
  void CheckEntry(const std::string& at, const cEdItem& item) {
    const std::string here = at + " " + Utf8(item.m_strName.c_str());
    CheckAppearance(here, item, true);
    for (int i = 0; i < item.m_vCmd.GetSize(); ++i)
      CheckCommand(here + " command " + std::to_string(i + 1), item.m_vCmd[static_cast<size_t>(i)]);
  }

  template <class Entry>
  void CheckPalette(const std::string& at, const char* kind, const cVector<Entry>& entries) {
    // Starts at index 1, so entry 0 is never opened; the number in the location equals the index.
    for (int i = 1; i < entries.GetSize(); ++i)
      CheckEntry(at + " " + kind + " " + std::to_string(i), entries[static_cast<size_t>(i)]);
  }
  // The cells holding something (an empty cell is the empty entry).
  template <class Entry>
  void CheckCells(const std::string& at, const char* kind, const cVector<Entry>& cells) {
    // Walks every cell of the stage currently open in g_Stage, so the calls must follow the
    // stage's opening. CellIndex maps (x, y) into the cell vector.
    for (int y = 0; y < g_Stage.m_nHeight; ++y)
      for (int x = 0; x < g_Stage.m_nWidth; ++x)
        CheckEntry(at + " " + kind + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")",
                   cells[static_cast<size_t>(g_Stage.CellIndex(x, y))]);
  }

  // The captions of the dialogs opened.
  std::set<std::string> opened_;
};

TEST_F(SampleDialogsTest, OkInTheDialogOfEveryRecordOfTheSampleKeepsTheRecord) {
  std::string error;
  // The sample game is written over the fixture's project before the editor starts, so the editor
  // loads the sample.
  ASSERT_TRUE(sample::WriteSampleGame(std::string(MIRELUNE_SOURCE_DIR) + "/assets/content", dir_.path(), error))
      << error;
  std::vector<std::string> stages;
  // Paths use backslashes and start at the project, the form the open command takes from the
  // chooser.
  for (const auto& entry : fs::directory_iterator(fs::path(dir_.path()) / "data" / "stg4"))
    if (entry.is_regular_file()) stages.push_back("data\\stg4\\" + entry.path().filename().string());
  // Sorted so the stages are always opened in the same order, whatever order the directory lists
  // them in.
  std::sort(stages.begin(), stages.end());
  // With the two challenges and the new-stage template.
  ASSERT_EQ(stages.size(), static_cast<size_t>(sample::kSampleStageCount + 3));

  // The common palette and project options checked next are the ones the editor loaded at start.
  ASSERT_TRUE(Start());
  ASSERT_NE(Main(), nullptr);

  CheckPalette("the common palette", "block", g_CommonPalette.m_vBlock);
  CheckPalette("the common palette", "character", g_CommonPalette.m_vChara);
  CheckPalette("the common palette", "item", g_CommonPalette.m_vItem);
  CheckEntry("the project's default character", g_PrjOption.m_DefChara);
  // The template default\ the sample carries for new projects: its common
  // palette and default character (its new-stage template is opened below).
  cEdCommonPalette templatePalette;
  // The template's files are loaded directly from their project paths, not through the editor's
  // windows.
  ASSERT_TRUE(templatePalette.Load(ProjectPaths[kPathDefaultCommonPalette].c_str()));
  CheckPalette("the template's common palette", "block", templatePalette.m_vBlock);
  CheckPalette("the template's common palette", "character", templatePalette.m_vChara);
  CheckPalette("the template's common palette", "item", templatePalette.m_vItem);
  cEdPrjOption templateOptions;
  ASSERT_TRUE(templateOptions.Load(ProjectPaths[kPathDefaultPrjOption].c_str()));
  CheckEntry("the template's default character", templateOptions.m_DefChara);
  // The template's new-stage file is added after the listing, so it is opened the same way as the
  // sample's stages; its name ends in the data version.
  stages.push_back("default\\stg4\\Default.stg4_" + std::to_string(kDataVersion));
  for (const std::string& stage : stages) {
    SCOPED_TRACE(stage);
    // The scripted answer makes the open command's file chooser pick this stage.
    host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Choose, {stage}});
    Command(kCmdOpen);
    // These checks make sure the palette and cells walked below belong to this stage and not to
    // the one before.
    ASSERT_EQ(g_StageEdit.m_bStageOpen, 1);
    ASSERT_EQ(g_StageEdit.m_strFileName, stage.c_str());
    // Palette entries are named by kind and index, cells by kind and (x, y).
    const std::string palette = stage + "'s palette", cell = stage + "'s cell:";
    CheckPalette(palette, "block", g_Stage.m_vBlock);
    CheckPalette(palette, "character", g_Stage.m_vChara);
    CheckPalette(palette, "item", g_Stage.m_vItem);
    // Cells are walked after the palette, kind by kind, in the same block, character, item order.
    CheckCells(cell, "block", g_Stage.m_vBlockMap);
    CheckCells(cell, "character", g_Stage.m_vCharaMap);
    CheckCells(cell, "item", g_Stage.m_vItemMap);
  }
  // The walk reached the hero's key conditions and moves, the boss's facing
  // and shot, the items' code.
  for (const char* caption : {"キー条件", "直線移動", "向き変更", "ショット", "コードの実行"})
    EXPECT_TRUE(opened_.count(Utf8(caption))) << Utf8(caption) << " never opened";
}

}  // namespace
