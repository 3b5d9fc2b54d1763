// The play state: one frame of play runs a fixed number of object steps
// (the stage's steps per frame), each moving every object by a fraction of a
// frame and resolving blocks, screen edges and removals, then draws once.
#include "data/system.h"
#include "media/timer.h"
#include "play/play_scene.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"

namespace {

// Results of one object step.
constexpr int kGoOn = 0;
constexpr int kStageEnd = 1;
constexpr int kHeroDefeat = 2;
constexpr int kFrameEnds = 3;

// Judgement type of the action condition that runs a character while its
// range test and its group are both false.
constexpr int kActWhileOutside = 2;

// The wake test of a present character: whether it runs its flows and moves
// in this step.
bool RunsThisStep(cStageChara& c, const cVector<std::uint8_t>& groupFlags) {
  const bool acts = c.DecideActing(groupFlags) != 0;
  return c.m_Def.m_nActCondMode == kActWhileOutside ? !acts : acts;
}

}  // namespace

void cPlayScene::CountPlayTime() {
  if (m_nPlayTime >= 599999) return;
  ++m_nPlayFrames;
  const long long t = static_cast<long long>(m_nPlayFrames) * 100 / 60;
  m_nPlayTime = t > 599999 ? 599999 : static_cast<std::int32_t>(t);
}

int cPlayScene::CountDownTime(int delta) {
  if (m_bTimeStopped) return 0;
  // The counter counts 60 frames a second, whatever the stage's frame rate:
  // stored replays depend on it.
  if (!FrameSkip(1, 60)) return 0;
  long long t = static_cast<long long>(m_nTime) + delta;
  if (t > 999) t = 999;
  if (t <= 0) {
    m_nTime = 0;
    return 1;
  }
  m_nTime = static_cast<std::int32_t>(t);
  return 0;
}

bool cPlayScene::CheckPauseKey() {
  if (g_PlayEnv.m_nPlayMode != 4 && !g_System.m_bSpacePause) return false;
  if (!(GetAsyncKeyState(VK_SPACE) & 0x8000)) return false;
  PlaySystemSound(4);
  m_nSavedState = m_nState;
  m_nSavedSubState = m_nSubState;
  return true;
}

int cPlayScene::IsOutsideKeepArea(const cGameObject& obj, const cEdStageSub& area) const {
  return obj.IsFarOutside(area);
}

void cPlayScene::RefreshActiveFlags() {
  if (cHero* hero = FirstHero()) {
    hero->m_bPresent = 1;
    hero->m_bOnScreen = 1;
    hero->m_bAppeared = 1;
  }
  m_vecFlag.assign(kStepFlagCount, 0);
  for (cStageChara& c : g_lstStageChara) {
    std::uint8_t latch = c.m_bCondLatched;
    if (CheckOwnerConditions(*this, c.m_Def, latch, &c)) {
      c.m_bCondLatched = latch;
      c.m_bPresent = 1;
      c.m_bOnScreen = c.IsOnScreen();
      c.CheckActionRange(m_vecFlag);
    } else {
      c.m_bPresent = 0;
      c.m_bOnScreen = 0;
    }
  }
  // The wake test runs after every range test, so a group flag raised by any
  // member of the group wakes all of them in the same step.
  for (cStageChara& c : g_lstStageChara) c.m_bAppeared = c.m_bPresent && RunsThisStep(c, m_vecFlag) ? 1 : 0;
  for (cItem& item : g_lstItem) {
    std::uint8_t latch = item.m_bCondLatched;
    if (CheckOwnerConditions(*this, item.m_Def, latch, FirstHero())) {
      item.m_bCondLatched = latch;
      item.m_bPresent = 1;
      item.m_bOnScreen = item.IsOnScreen();
    } else {
      item.m_bPresent = 0;
      item.m_bOnScreen = 0;
    }
  }
  for (cShot& shot : m_lstShot) {
    shot.m_bPresent = 1;
    shot.m_bOnScreen = shot.IsOnScreen();
  }
}

void cPlayScene::RemoveStageChara(cStageChara& chara) {
  chara.UnlinkAll();
  for (auto& group : m_vecGroupChara) group.remove(&chara);
  for (auto it = g_lstStageChara.begin(); it != g_lstStageChara.end(); ++it) {
    if (&*it == &chara) {
      g_lstStageChara.erase(it);
      NoteStageCharaChange();
      return;
    }
  }
}

int cPlayScene::DefeatHero() {
  PlaySystemSound(8);
  cHero* hero = FirstHero();
  if (!hero) return 0;
  hero->m_bDead = 1;
  if (hero->Defeat() == 1) {
    BeginStageEnd();
    m_nState = 4;
    m_nSubState = 0;
  }
  return 0;
}

int cPlayScene::ApplyFloorBlock(cChara& chara) {
  if (chara.m_bFlying) return 0;
  const double n = g_Stage.m_dHitSteps > 0 ? g_Stage.m_dHitSteps : 1.0;
  if (m_nBlockEffectSteps <= 0 && chara.m_lpStandBlock && chara.m_lpStandBlock->GetHitKind(chara.m_nFaction) != 0) {
    const cEdBlock& b = chara.m_lpStandBlock->m_Block;
    auto* hero = dynamic_cast<cHero*>(&chara);
    switch (b.m_nAction) {
      case 1:
        // The spring: the jump speed that rises the block's value in half
        // blocks; the character is in the air, jumping and rising.
        PlaySystemSound(10);
        chara.m_dSpeedY = JumpSpeedForHeight(b.m_nActionX);
        chara.m_bInAir = chara.m_bJumping = chara.m_bJumped = 1;
        if (b.m_nItemSource != 0) return ApplyBlockItem(chara);
        break;
      case 2:
        if (hero) hero->m_bFloorMark = 1;
        break;
      case 3:
        m_nBlockEffect = 3;
        m_dBlockEffectAmount = b.m_nActionX * 0.01;
        m_nBlockEffectSteps = g_Stage.m_nHitSteps;
        break;
      case 4:
      case 5:
        m_nBlockEffect = b.m_nAction;
        m_dBlockEffectAmount = b.m_nActionX * 0.1 / n;
        m_nBlockEffectSteps = g_Stage.m_nHitSteps;
        break;
      default:
        break;
    }
    if (b.m_nAction != 2 && hero) hero->m_bFloorMark = 0;
  }
  if (m_nBlockEffectSteps > 0) {
    switch (m_nBlockEffect) {
      case 3:
        chara.m_dSpeedX *= m_dBlockEffectAmount;
        break;
      case 4:
        chara.m_dSpeedX -= m_dBlockEffectAmount;
        if (chara.m_dImpactX > 0) chara.m_dImpactX = 0;
        break;
      case 5:
        chara.m_dSpeedX += m_dBlockEffectAmount;
        if (chara.m_dImpactX < 0) chara.m_dImpactX = 0;
        break;
      default:
        break;
    }
    if (--m_nBlockEffectSteps <= 0) {
      m_nBlockEffectSteps = 0;
      SnapToGround(chara);
    }
  }
  return 0;
}

int cPlayScene::ApplyBlockItem(cChara& chara) {
  if (chara.m_bFlying) return 0;
  bool applied = false;
  if (m_nBlockItemPause <= 0 && chara.m_lpStandBlock && chara.m_lpStandBlock->GetHitKind(chara.m_nFaction) != 0) {
    const cEdBlock& b = chara.m_lpStandBlock->m_Block;
    if (b.m_nItemSource == 1 || b.m_nItemSource == 2) {
      if (cEdItem* def = GetItemPaletteEntry(b.m_nItemSource, b.m_nItemIndex)) {
        if (cHero* hero = FirstHero()) {
          cItem item;
          item.Init(0, *def, 0);
          item.m_bPresent = 1;
          if (const int r = ApplyItem(item, *hero)) return r;
        }
      }
      m_nBlockItemPause = g_Stage.m_nHitSteps * 60;
      applied = true;
    }
  }
  if (m_nBlockItemPause > 0) {
    if (chara.m_bInAir) {
      m_nBlockItemPause = 0;
    } else {
      --m_nBlockItemPause;
      if (chara.m_lpStandBlock && chara.m_lpLandedBlock != m_lpPrevLandedBlock && !applied) {
        m_nBlockItemPause = 0;
        SnapToGround(chara);
      }
    }
  }
  m_lpPrevLandedBlock = chara.m_lpLandedBlock;
  return 0;
}

int cPlayScene::StepChara(cStageChara& c) {
  c.FireTrigger(0);
  if (c.RunFlows(0)) {
    if (!c.m_Def.m_bBlock && c.m_bVanished) {
      RemoveStageChara(c);
    } else {
      c.Defeat();
      RemoveStageChara(c);
    }
    return kFrameEnds;
  }
  if (m_bDeathByCommand && RemoveDeadCharas() != 0) return kFrameEnds;
  int dead = 0, vanished = 0;
  if (!c.m_Def.m_bBlock && c.m_bRiding) FollowRiddenBlockChara(c);
  if (c.MoveX() == 4) vanished = 1;
  if (!vanished && CollideBlocksX(c) == 2) dead = 1;
  if (!dead && !vanished) {
    c.ApplyCharaGravity();
    const int r = c.MoveY();
    if (r == 7) dead = 1;
    else if (r == 8) vanished = 1;
  }
  if (!dead && !vanished && CollideBlocksY(c) == 2) dead = 1;
  if (!dead && !vanished && !c.m_Def.m_bBlock) {
    if (InteractHero(c) == 2 || RecheckBlocksX(c) == 2 || RecheckBlocksY(c) == 2) dead = 1;
    else if (g_System.m_bCompat911 ? ((c.m_bTouchLeft && c.m_bTouchRight) || (c.m_bTouchTop && c.m_bTouchBottom))
                                   : (c.IsSqueezedX() || c.IsSqueezedY()))
      dead = 1;
  }
  if (dead) {
    PlaySystemSound(9);
    const int r = c.Defeat();
    if (r == 1) {
      RemoveStageChara(c);
      return kFrameEnds;
    }
    return r != 0 ? kFrameEnds : kGoOn;
  }
  if (vanished) {
    RemoveStageChara(c);
    return kGoOn;
  }
  c.DecayImpactX();
  c.DecayImpactY();
  return kGoOn;
}

int cPlayScene::RunStep() {
  RemoveDeferredCharas();  // those the last frame's drawing finished with
  const int r = StepObjects();
  RemoveDeferredCharas();
  return r;
}

int cPlayScene::StepObjects() {
  RefreshActiveFlags();
  cHero* hero = FirstHero();
  const bool heroAlive = hero && !hero->m_bDead;

  if (heroAlive) {
    for (auto it = g_lstStageChara.begin(); it != g_lstStageChara.end();) {
      cStageChara& c = *it++;
      if (c.m_bDead || c.m_nLifeTimer == kUnlimitedLife) continue;
      if (--c.m_nLifeTimer < 0) RemoveStageChara(c);
    }
    for (auto it = g_lstItem.begin(); it != g_lstItem.end();) {
      if (it->m_nLifeTimer != kUnlimitedLife && --it->m_nLifeTimer < 0) it = g_lstItem.erase(it);
      else ++it;
    }
  }
  for (cStageChara& c : g_lstStageChara) {
    c.StepImmunity();
    c.ClearContacts();
    c.SavePosition();
    if (!g_System.m_bCompat912) c.UpdateScreenRect();
  }
  if (hero) {
    hero->StepImmunity();
    hero->ClearContacts();
    hero->SavePosition();
  }
  m_AxisX.Advance();
  m_AxisY.Advance();

  if (heroAlive) {
    for (auto it = g_lstStageChara.begin(); it != g_lstStageChara.end();) {
      cStageChara& c = *it++;
      if (!c.m_Def.m_bBlock || c.m_bDead || !c.m_bPresent || !c.m_bAppeared) continue;
      const int r = StepChara(c);
      if (r != kGoOn) return r;
    }
  }

  if (heroAlive) {
    hero->FireTrigger(0);
    if (hero->RunFlows(0)) return kHeroDefeat;
    if (m_nStageEndRequest == 1) return kStageEnd;
    if (m_nStageEndRequest == 2) return kHeroDefeat;
    if (m_bDeathByCommand && RemoveDeadCharas() != 0) return kFrameEnds;
    if (int r = ApplyFloorBlock(*hero)) return r;
    if (hero->m_bRiding) FollowRiddenBlockChara(*hero);
    hero->MoveX();
    KeepInScreenX(*hero);
    if (CollideBlocksX(*hero) == 2) return kHeroDefeat;
    KeepInScreenX(*hero);
    hero->ApplyCharaGravity();
    if (hero->MoveY() == 7) return kHeroDefeat;
    if (KeepInScreenY(*hero) == 2) return kHeroDefeat;
    if (CollideBlocksY(*hero) == 2) return kHeroDefeat;
    if (KeepInScreenY(*hero) == 2) return kHeroDefeat;
    // The escape test: while the countdown of a flying change (or of a block
    // summoned onto the hero) runs, a squeezed hero is spared, and put back
    // where the change saved its position.
    auto escapes = [&] { return hero->RestoreAfterFlyingChange() != 0; };
    if (((hero->m_bTouchLeft && hero->m_bTouchRight) || (hero->m_bTouchTop && hero->m_bTouchBottom)) && !escapes()) {
      hero->RestorePosition();
      return kHeroDefeat;
    }
    if (InteractHero(*hero) == 2 && !hero->m_bDead && !escapes()) return kHeroDefeat;
    if (hero->m_bTouchLeft || hero->m_bTouchRight) {
      if (RecheckBlocksX(*hero) == 2) return escapes() ? kFrameEnds : kHeroDefeat;
    }
    if (hero->m_bTouchTop || hero->m_bTouchBottom) {
      if (RecheckBlocksY(*hero) == 2 && !escapes()) return kHeroDefeat;
    }
    const bool squeezed = g_System.m_bCompat911
                              ? ((hero->m_bTouchLeft && hero->m_bTouchRight) || (hero->m_bTouchTop && hero->m_bTouchBottom))
                              : (hero->IsSqueezedX() || hero->IsSqueezedY());
    if (squeezed && !escapes()) {
      hero->RestorePosition();
      return kHeroDefeat;
    }
    hero->DecayImpactX();
    hero->DecayImpactY();

    for (auto it = g_lstStageChara.begin(); it != g_lstStageChara.end();) {
      cStageChara& c = *it++;
      if (c.m_Def.m_bBlock || c.m_bDead || !c.m_bPresent || !c.m_bAppeared) continue;
      const int r = StepChara(c);
      if (r != kGoOn) return r;
    }
  }

  StepShotList();

  // Removals by area, once a frame (in its first step).
  if (m_nStep == 1 && heroAlive) {
    for (auto it = g_lstStageChara.begin(); it != g_lstStageChara.end();) {
      cStageChara& c = *it++;
      if (!c.m_bPresent || c.m_bDead) continue;
      const bool block = c.m_Def.m_bBlock != 0;
      if (block ? !m_bRemoveBlockChara : !m_bRemoveChara) continue;
      if (IsOutsideKeepArea(c, g_Stage.m_Sub[block ? 1 : 0])) RemoveStageChara(c);
    }
    if (m_bRemoveItem) {
      for (auto it = g_lstItem.begin(); it != g_lstItem.end();) {
        if (IsOutsideKeepArea(*it, g_Stage.m_Sub[2])) it = g_lstItem.erase(it);
        else ++it;
      }
    }
  }
  if (heroAlive && !hero->m_bDead) {
    if (int r = ApplyBlockItem(*hero)) return r;
    if (int r = CollideGroups()) return r;
  }
  if (heroAlive && !hero->m_bDead) {
    if (int r = CheckHeroItems(*hero)) return r;
  }
  return kGoOn;
}

bool cPlayScene::CheckReplaySaveKeys() { return PlayShell().ReplaySaveKeys(); }

void cPlayScene::AutoSaveReplay() { PlayShell().AutoSaveReplay(); }

void cPlayScene::NextReplay(int bMenu, int direction) { PlayShell().NextReplay(bMenu, direction); }

bool cPlayScene::TakeFrameInput() {
  // Player 0's record holds the bits the shell polled for this frame.
  cFrameInput* input = PlayerFrameInput(0);
  WORD dirs = input ? input->m_wDirection : 0, buttons = input ? input->m_wButton : 0;
  cPlayShell& shell = PlayShell();
  if (g_PlayEnv.m_nPlayMode == 4) {
    // Playback: the recorded words replace the keys; the hero's input locks
    // do not apply to them.  A replay that has run out starts the next one.
    dirs = buttons = 0;
    if (shell.ReplayFrame(dirs, buttons)) {
      NextReplay(0, 0);
      SetupStage(true, true);
      m_nSubState = 0;
      m_nState = 1;
      return true;
    }
  } else {
    if (buttons == 0) m_bSwallowButtons = 0;
    else if (m_bSwallowButtons) buttons = 0;
    shell.ReplayFrame(dirs, buttons);
  }
  // The settled bits become player 0's for this frame; the key conditions
  // read them from its record.
  if (input) input->Settle(dirs, buttons);
  return false;
}

int cPlayScene::Play() {
  // A close that found the game held is asked again; it is no error.
  if (m_bCloseRequested) {
    RepeatClose();
    return 0;
  }
  if (CheckPauseKey()) {
    m_nSubState = 0;
    m_nState = 3;
    return 0;
  }
  if (CheckReplaySaveKeys()) return 0;
  ++m_nFrames;
  if (TakeFrameInput()) return 0;
  CountPlayTime();
  cHero* hero = FirstHero();
  if (CountDownTime(-1) && hero && !hero->m_bDead) {
    DefeatHero();
    return 0;
  }
  if (hero) hero->ResetTriggerFlags();
  for (cStageChara& c : g_lstStageChara)
    if (!c.m_bDead) c.ResetTriggerFlags();
  const int n = g_Stage.m_nHitSteps > 0 ? g_Stage.m_nHitSteps : 1;
  for (int i = 1; i <= n; ++i) {
    m_nStep = i;
    ++m_nStepCount;
    const int r = RunStep();
    if (r == kStageEnd) {
      BeginStageEnd();
      m_nState = 4;
      m_nSubState = 0;
      return 0;
    }
    if (r == kHeroDefeat) {
      DefeatHero();
      return 0;
    }
    if (r == kFrameEnds) return 0;
  }
  DrawFrame(true, false, true, true);
  return 0;
}
