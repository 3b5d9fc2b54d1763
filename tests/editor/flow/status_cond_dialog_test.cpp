// The two status condition dialogs: which operand controls are usable for
// each type, the coordinate choices of the X and Y statuses, the constant's
// range and "％で指定" following the left status, the variable lists, and
// the state and value lists of the second status kind as the subject moves
// between the characters and the system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "data/cond.h"
#include "editor/flow/cond_dialog.h"
#include "tests/editor/flow/flow_dialog_fixture.h"
#include "tests/editor/flow/status_operand_cases.h"

namespace flowtest {
namespace {

using namespace pagedrv;

class StatusCondTest : public FlowDialogTest {
 protected:
  // Opens `cond` (of kind 4 or 5) in its dialog in a flow; `step` runs in
  // it, then OK (or cancel).
  static int Edit(cCond& cond, const std::function<void(HWND)>& step, bool ok = true) {
    cEditContext context{&cond, 0, kOwnerFlowPage};
    return Run({[&] {
                 HWND d = Top(CondKindNames[cond.m_nKind]);
                 step(d);
                 ok ? Ok(d) : Cancel(d);
               }},
               [&] { return RunConditionDialog(nullptr, nullptr, context); });
  }
  static cCond Status() {
    cCond cond;
    cond.m_nKind = kCondStatus;
    cond.m_nVarIndex = 1;
    cond.m_nRightVarIndex = 1;
    return cond;
  }
};

TEST_F(StatusCondTest, EachOperandTypeEnablesItsOwnControls) {
  cCond cond = Status();
  Edit(cond, [](HWND d) {
    struct Left {
      int type;
      bool subject, scope, var, flowVar;
    } lefts[] = {{0, true, false, true, false}, {1, false, true, true, false}, {2, false, false, false, true}};
    // Status 0 is "キャラ変数": its variable list is the character's.
    for (const Left& l : lefts) {
      SCOPED_TRACE(l.type);
      Choose(d, 11175, l.type);
      EXPECT_EQ(Enabled(d, 1400), l.subject);
      EXPECT_EQ(Enabled(d, 1401), l.subject);
      EXPECT_EQ(Enabled(d, 11176), l.scope);
      EXPECT_EQ(Enabled(d, 1402), l.var);
      EXPECT_EQ(Enabled(d, 1405), l.type == 1);
      EXPECT_EQ(Enabled(d, 11182), l.flowVar);
    }
    struct Right {
      int type;
      std::vector<int> enabled;
    } rights[] = {{0, {1403}}, {1, {1048, 1054}}, {2, {11178, 1176}}, {3, {11179, 1051, 1052}}, {4, {11181}}};
    for (const Right& r : rights) {
      SCOPED_TRACE(r.type);
      Choose(d, 11177, r.type);
      for (int id : {1403, 1048, 1054, 11178, 1176, 11179, 11181, 1052}) {
        const bool expected = std::find(r.enabled.begin(), r.enabled.end(), id) != r.enabled.end();
        EXPECT_EQ(Enabled(d, id), expected) << id;
      }
    }
  });
}

TEST_F(StatusCondTest, CoordinateChoicesFollowTheXAndYStatuses) {
  struct Case {
    int subject, item, coord;
    bool coordOn, anchorOn;
  } cases[] = {
      {0, 6, 0, true, false},  {0, 7, 0, true, false}, {0, 7, 1, true, true}, {2, 7, 2, true, true},
      {0, 5, 1, false, false}, {5, 1, 1, false, false},  // the system has no position
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item * 10 + c.coord);
    cCond cond = Status();
    Edit(cond, [&](HWND d) {
      Choose(d, 1400, c.subject);
      Choose(d, 1401, c.item);
      Choose(d, 1498, c.coord);
      EXPECT_EQ(Enabled(d, 1498), c.coordOn);
      EXPECT_EQ(Enabled(d, 1500), c.anchorOn);
      // The same on the right, for a status operand.
      Choose(d, 11177, 2);
      Choose(d, 11178, c.subject);
      Choose(d, 1176, c.item);
      Choose(d, 1499, c.coord);
      EXPECT_EQ(Enabled(d, 1499), c.coordOn);
      EXPECT_EQ(Enabled(d, 1501), c.anchorOn);
    });
  }
}

TEST_F(StatusCondTest, TheConstantFollowsTheRangeOfTheLeftStatus) {
  cCond cond = Status();
  cond.m_nValue = 500;
  Edit(cond, [](HWND d) {
    Shot(d, "cond_status.png");
    Choose(d, 1401, 5);  // "キャラID": -99 .. 99, no percentage
    EXPECT_EQ(Text(d, 1403), "99");
    EXPECT_FALSE(Enabled(d, 1175));
    Choose(d, 1401, 1);  // "HP": the whole range and "％で指定"
    EXPECT_TRUE(Enabled(d, 1175));
    Type(d, 1403, u8"5000");
    Click(d, 1175);
    EXPECT_TRUE(IsDlgButtonChecked(d, 1175));
    Choose(d, 1401, 5);  // back: the tick goes, the constant comes back into range
    EXPECT_FALSE(IsDlgButtonChecked(d, 1175));
    EXPECT_FALSE(Enabled(d, 1175));
    EXPECT_EQ(Text(d, 1403), "99");
    Choose(d, 1400, 5);  // the system's "横スクロール速度" reads the range of row 1
    Choose(d, 1401, 1);
    Type(d, 1403, u8"-70000");
    EXPECT_TRUE(Enabled(d, 1175));
  });
  EXPECT_EQ(cond.m_nValue, -70000);
  EXPECT_EQ(cond.m_nSubject, 5);
  EXPECT_EQ(cond.m_bPercent, 0);
}

TEST_F(StatusCondTest, TheOperandRangeIsTheStatusOperationsOne) {
  for (const statuscases::OperandCase& c : statuscases::kOperandCases) {
    SCOPED_TRACE(c.what);
    cCond cond = Status();
    cond.m_nSubject = static_cast<std::uint8_t>(c.subject);
    cond.m_nItem = static_cast<std::uint8_t>(c.status);
    Edit(cond, [&](HWND d) {
      Type(d, 1403, reinterpret_cast<const char8_t*>(c.typed));
      EXPECT_EQ(Text(d, 1403), c.shown);
      EXPECT_EQ(Enabled(d, 1175), c.percentInCondition);
    });
    EXPECT_EQ(cond.m_nValue, std::atoi(c.shown));
  }
}

TEST_F(StatusCondTest, TheVariableListsAreTheCharactersOrTheNamedOnes) {
  cCond cond = Status();
  Edit(cond, [](HWND d) {
    EXPECT_EQ(ComboCount(d, 1402), 8);  // "キャラ変数" of the subject
    EXPECT_EQ(ComboText(d, 1402, 0), "1 キャラ変数-1");
    EXPECT_FALSE(Enabled(d, 1405));
    Choose(d, 11175, 1);
    EXPECT_EQ(ComboCount(d, 1402), 999);
    EXPECT_EQ(ComboText(d, 1402, 0), "001 体力");
    Choose(d, 11176, 1);
    EXPECT_EQ(ComboText(d, 1402, 6), "007 扉");
    Choose(d, 1402, 6);
  });
  EXPECT_EQ(cond.m_nLeftSource, 1);
  EXPECT_EQ(cond.m_nLeftVarScope, 1);
  EXPECT_EQ(cond.m_nVarIndex, 7);
}

TEST_F(StatusCondTest, TheSecondKindMovesItsStatesBetweenCharactersAndTheSystem) {
  cCond cond;
  cond.m_nKind = kCondStatusFlag;
  cond.m_nItem = 3;  // "飛行"
  cond.m_nVarIndex = 2;
  Edit(cond, [](HWND d) {
    Shot(d, "cond_status2.png");
    EXPECT_EQ(Shown(d, 1173), "飛行");
    EXPECT_EQ(ComboCount(d, 1397), 4);
    Choose(d, 11174, 3);  // another character: state and value stay
    EXPECT_EQ(Shown(d, 1173), "飛行");
    EXPECT_EQ(Selected(d, 1397), 2);
    Choose(d, 11174, 5);
    EXPECT_EQ(ComboCount(d, 1173), 2);
    EXPECT_EQ(Shown(d, 1173), "横スクロール");
    EXPECT_EQ(Shown(d, 1397), "主人公の位置に合わせてスクロール");
    Choose(d, 11174, 0);
    EXPECT_EQ(Shown(d, 1173), "透明");
    EXPECT_EQ(Shown(d, 1397), "OFF");
    Choose(d, 1173, 4);  // "巨大化": its first value is stored as 1
    EXPECT_EQ(Shown(d, 1397), "しない");
  });
  EXPECT_EQ(cond.m_nSubject, 0);
  EXPECT_EQ(cond.m_nItem, 5);
  EXPECT_EQ(cond.m_nVarIndex, 1);
}

}  // namespace
}  // namespace flowtest
