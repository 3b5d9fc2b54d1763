// The play scene's frame, its states and the drawing of a frame: layers,
// blocks, characters, the status bar and the time counter.
#include <algorithm>
#include <cstdio>

#include "data/log.h"
#include "data/program.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"
#include "data/msgbox.h"
#include "media/dd_state.h"
#include "data/system.h"
#include "media/batch.h"
#include "media/blit.h"
#include "media/draw_effects.h"
#include "media/font.h"
#include "media/timer.h"
#include "play/play_scene.h"
#include "play/stage_play_load.h"
#include "runtime/arith.h"
#include "runtime/frame_source.h"

namespace {

using StateFn = int (*)(cPlayScene&);
// The table is indexed by m_nState, and the order must match the state numbers set elsewhere: 0
// fade in, 1 caption, 2 play, 3 pause, 4 result, 5 continue, 6 game over, 7 leave.
const StateFn kStates[kPlayStateCount] = {
    [](cPlayScene& s) { return cScene::CallFadeIn(s); },
    [](cPlayScene& s) { return s.Caption(); },
    [](cPlayScene& s) { return s.Play(); },
    [](cPlayScene& s) { return s.Pause(); },
    [](cPlayScene& s) { return s.Result(); },
    [](cPlayScene& s) { return s.Continue(); },
    [](cPlayScene& s) { return s.GameOver(); },
    [](cPlayScene& s) { return cScene::CallLeave(s); },
};

// Characters of a Shift-JIS text: a double-byte pair counts one, a line feed
// none.
int CountChars(const char* text) {
  // Shift-JIS lead bytes are 0x81–0x9F and 0xE0–0xFC. For example, "あ\nA" is two bytes for あ, a
  // line feed and A, so it counts 2.
  int n = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p == '\n') continue;
    const bool lead = (*p >= 0x81 && *p <= 0x9F) || (*p >= 0xE0 && *p <= 0xFC);
    // The pair is skipped only when a trail byte follows, so a lone lead byte at the end still
    // counts one and the terminator is never stepped over.
    if (lead && p[1]) ++p;
    ++n;
  }
  return n;
}

}  // namespace

// Returns 1 while an error stop is set or when entry failed or was closed. Otherwise it returns
// the current state's result, and a state outside the table does nothing and returns 0.
int cPlayScene::Frame() {
  if (g_bErrorStop) return 1;
  if (m_nState == -1) {
    // Enter runs only while the state is -1, which is the state Leave sets. A const char* thrown
    // during entry becomes a fatal error box.
    try {
      Enter();
    } catch (const char* text) {
      FatalErrorF(nullptr, "%s", text);
    }
    // The state is set to 0 even after a failed entry, so Enter is not retried on the next frame.
    m_nState = 0;
    // An error, or a close that cut the stage's load short: nothing more of
    // this scene runs.
    if (g_bErrorStop || m_bCloseRequested) return 1;
  }
  if (m_nState < 0 || m_nState >= kPlayStateCount) return 0;
  return kStates[m_nState](*this);
}

void cPlayScene::Enter() {
  bool storyLoaded = false;
  // Only play modes 0 and 1 with a pending stage load it here. On failure, a queued WM_QUIT turns
  // into a quiet close; otherwise the player sees an error and play quits.
  if ((g_PlayEnv.m_nPlayMode == 0 || g_PlayEnv.m_nPlayMode == 1) && g_PlayEnv.m_bStagePending) {
    if (!LoadStageForPlay(g_PlayEnv.m_strPendingStage.c_str(), 1, &g_PlayStageCopy, &g_CharaRecord)) {
      if (ToldToEnd()) {
        m_bCloseRequested = 1;
        return;
      }
      ErrorBoxF("ステージファイル %s が読み込めません！", g_PlayEnv.m_strPendingStage.c_str());
      QuitPlay(nullptr);
      return;
    }
    storyLoaded = true;
  }
  m_bRankingDone = 0;
  // resize only adds zeros up to five entries and keeps places that are already stored.
  m_vecRankPlace.resize(5, 0);
  m_vecRankPlace2.resize(5, 0);
  PrepareBackgrounds(g_Stage.m_vBack);
  // The flag is false only on the scene's first entry. It selects the reload path of LoadSurfaces
  // and SetupStage.
  const bool again = m_bEnteredBefore != 0;
  if (!PlayShell().LoadSurfaces(again ? 1 : 0)) {
    QuitPlay(nullptr);
    return;
  }
  // Score and lives are reset only on the first entry, and only when no story stage was just
  // loaded.
  if (!again && !storyLoaded) {
    Reset();
    TakeLife(g_nLife);
  }
  m_bEnteredBefore = 1;
  SetupStage(again, true);
  m_MenuCursor.Reset();
  m_nSubState = 0;
}

namespace {
// One step of the screen fade in or out; true when it has finished.
bool FadeStep(bool in) {
  // The fade advances by m_nFadeStep per call when that is positive, and by 10 otherwise.
  const double step = g_PlayEnv.m_nFadeStep > 0 ? g_PlayEnv.m_nFadeStep : 10;
  return in ? DDFadeIn(g_PlayEnv.m_lpFadePalette, 0, 255, 0, 0, 0, step, g_PlayEnv.m_lpSourcePalette, 0)
            : DDFadeOut(g_PlayEnv.m_lpFadePalette, 0, 255, 0, 0, 0, step, g_PlayEnv.m_lpSourcePalette, 0);
}

// Player 0's menu input of this frame.
void MenuInput(WORD& dirs, WORD& buttons) {
  // Both words are zeroed first, so they read as no input if the shell writes nothing.
  dirs = buttons = 0;
  PlayShell().MenuInput(&dirs, &buttons);
}
}  // namespace

const char* SystemTerm(int n) { return g_System.m_vTerms.At(n).c_str(); }

// Each call draws a still frame under the fade. When the fade reports done, the state moves to 1,
// the caption.
int cPlayScene::FadeIn() {
  DrawFrame(false, true, false, true);
  if (FadeStep(true)) m_nState = 1;
  return 0;
}

int cPlayScene::Caption() {
  DrawFrame(false, true, false, true);
  const bool noCaption = g_bTestPlay && g_PlayEnv.m_bDirectStage;
  if (!noCaption) {
    if (g_PlayEnv.m_nPlayMode == 4 || g_Stage.m_bShowStageNo) {
      // The counter is pre-incremented, so the stage caption holds for 79 frames and the 80th call
      // falls through. Replay mode shows the image at source y 32 instead of the stage number.
      if (++m_nStateCount < 80) {
        if (m_lpWord) {
          const bool replay = g_PlayEnv.m_nPlayMode == 4;
          DDBlt(&BackBuffer, 256, 224, 128, 32, m_lpWord, 0, replay ? 32 : 0, 1);
          if (!replay) DDDrawNumber(&BackBuffer, 384, 224, 32, 32, m_lpWord, 0, 128, 1, g_PlayEnv.m_nStageNo, 0, 0);
        }
        return 0;
      }
    }
    if (g_Stage.m_bShowReady) {
      // A separate counter times the "ready" word for another 79 frames after the caption.
      if (++m_nStateCount2 < 80) {
        if (m_lpWord) DDBlt(&BackBuffer, 280, 224, 80, 32, m_lpWord, 160, 0, 1);
        return 0;
      }
    }
  }
  // The hero starts animation 0 when facing right and 2 otherwise. The caption counter is cleared
  // before play begins.
  if (cHero* hero = FirstHero()) hero->m_Animator.Play(hero->m_bFaceRight ? 0 : 2, 1);
  m_nStateCount = 0;
  m_nState = 2;
  return 0;
}

void cPlayScene::BuildPauseMenu() {
  m_vecPauseMenu.clear();
  // The seven entries come from terms 19 to 25. Their indices are the entry numbers that
  // ChoosePauseEntry switches on.
  for (int i = 0; i < 7; ++i) m_vecPauseMenu.push_back(cCmd(1, SystemTerm(19 + i)));
  auto enable = [&](int i, bool on) { m_vecPauseMenu[static_cast<size_t>(i)].m_bEnabled = on ? 1 : 0; };
  switch (g_PlayEnv.m_nGameMode) {
    case 0:
      enable(2, g_System.m_bStoryRetry && g_PlayEnv.m_bRetryAllowed);
      enable(3, g_System.m_bStoryMapFromPause && g_PlayEnv.m_bRetryAllowed);
      for (int i = 4; i < 7; ++i) enable(i, false);
      break;
    case 1:
      enable(2, g_System.m_bChallengeRetry && g_PlayEnv.m_bRetryAllowed);
      for (int i = 3; i < 7; ++i) enable(i, false);
      break;
    case 2:
      for (int i = 3; i < 7; ++i) enable(i, false);
      break;
    // Other game modes keep the map entry off, and the three replay entries are on only while the
    // replay list is filled.
    default:
      enable(3, false);
      for (int i = 4; i < 7; ++i) enable(i, g_PlayEnv.m_bReplayListFilled != 0);
      break;
  }
}

int cPlayScene::Pause() {
  if (CheckReplaySaveKeys()) return 0;
  // The menu is rebuilt every frame, so rows and x follow the current settings.
  BuildPauseMenu();
  const int rows = CountEnabledCmds(m_vecPauseMenu);
  const int x = CenterCmdMenuX(320, m_vecPauseMenu);
  if (m_nSubState == 0) {
    m_MenuCursor.Reset();
    // The cursor starts on row 1, clamped into the visible rows. With one enabled row, min(1, 0)
    // gives row 0.
    m_MenuCursor.m_lpCurrent->nRow = std::min(1, std::max(rows - 1, 0));  // "つづける"
    m_nSubState = 1;
  }
  WORD dirs, buttons;
  MenuInput(dirs, buttons);
  // Only up and down are passed on, for one column of rows 16 pixels apart from y 272.
  if (rows > 0) m_MenuCursor.MoveGrid(dirs & (kInputUp | kInputDown), x, 272, 16, 16, 1, rows);
  m_nPauseCursor = m_MenuCursor.m_lpCurrent->nRow;
  if (buttons & 1) {
    ChoosePauseEntry(m_nPauseCursor);
    return 0;
  }
  // Button 2 leaves the menu like "つづける", but with system sound 2.
  if (buttons & 2) {
    PlaySystemSound(2);
    m_bSwallowButtons = 1;
    m_nState = m_nSavedState;
    m_nSubState = m_nSavedSubState;
    return 0;
  }
  DrawFrame(false, true, false, true);
  DrawCmdMenu(&BackBuffer, x, 272, m_vecPauseMenu);
  // The cursor icon, from source (64, 0) of the accessory image, sits in the left cell of the
  // selected row.
  if (m_lpAccessory) DDBlt(&BackBuffer, x, 272 + 16 * m_nPauseCursor, 16, 16, m_lpAccessory, 64, 0, 1);
  return 0;
}

void cPlayScene::RestoreStageStart(int all) {
  PlayShell().RestoreStageStart(all, g_nWorldScore);
}

// Any exit goes through state 7, whose fade out then switches to m_nNextScene.
void cPlayScene::LeaveTo(int scene) {
  m_nNextScene = scene;
  m_nSubState = 0;
  m_nState = 7;
}

int cPlayScene::ChoosePauseEntry(int row) {
  // The row counts visible entries only, and GetCmdNum turns it into the entry's index in the full
  // list.
  const int entry = GetCmdNum(row, m_vecPauseMenu);
  switch (entry) {
    case 0:  // "しゅうりょう"
      PlaySystemSound(1);
      AutoSaveReplay();
      LeaveTo(0);
      // A game started straight into its stage ends here.
      if (g_PlayEnv.m_bDirectStage) {
        if (HWND window = g_hWnd.load()) PostMessageA(window, WM_CLOSE, 0, 0);
      }
      break;
    case 1:  // "つづける"
      PlaySystemSound(1);
      m_bSwallowButtons = 1;
      m_nState = m_nSavedState;
      m_nSubState = m_nSavedSubState;
      break;
    case 2:  // "リトライ"
      PlaySystemSound(1);
      m_bSwallowButtons = 1;
      AutoSaveReplay();
      // Retry restores the stage start with 1 and returns to the caption state.
      RestoreStageStart(1);
      SetupStage(true, false);
      m_nState = 1;
      m_nSubState = 0;
      break;
    case 3:  // "マップへ戻る"
      PlaySystemSound(1);
      m_bSwallowButtons = 1;
      AutoSaveReplay();
      // Returning to the map restores the stage start with 0 before leaving play for scene 1.
      RestoreStageStart(0);
      PlayShell().LeavePlay(1);
      LeaveTo(1);
      break;
    case 4:  // "次のリプレイへ"
    case 5:  // "前のリプレイへ"
      PlaySystemSound(1);
      m_bSwallowButtons = 1;
      // Entry 4 steps to the next replay (+1) and entry 5 to the previous one (-1). Play then
      // restarts at the caption.
      NextReplay(1, entry == 4 ? 1 : -1);
      SetupStage(true, true);
      m_nState = 1;
      m_nSubState = 0;
      break;
    case 6:  // "リプレイの選択へ"
      PlaySystemSound(1);
      m_bSwallowButtons = 1;
      LeaveTo(5);
      break;
    default:  // a row that shows no entry selects nothing
      return -1;
  }
  return entry;
}

int cPlayScene::Result() {
  // With m_bNoClearWait the result screen takes no input and ends on its own. Ranking entry modes
  // 0 and 1 are handled by hand here.
  const bool automatic = g_Stage.m_bNoClearWait != 0;
  const bool byHand = g_PlayEnv.m_nRankingEntry == 0 || g_PlayEnv.m_nRankingEntry == 1;
  if (!automatic) {
    if (CheckPauseKey()) {
      m_nSubState = 0;
      m_nState = 3;
      return 0;
    }
    if (CheckReplaySaveKeys()) return 0;
    // F3 is read straight from the keyboard and starts ranking entry at any point of the result
    // screen.
    if (byHand && (GetAsyncKeyState(VK_F3) & 0x8000)) StartRankingEntry();
  }
  // The first frame clears the counter and saves the replay once.
  if (m_nSubState == 0) {
    m_nStateCount = 0;
    AutoSaveReplay();
    m_nSubState = 1;
  }
  WORD dirs, buttons;
  MenuInput(dirs, buttons);
  // The counter checked here is the one from the previous frame. With the clear word shown it
  // rises by 4 per frame, so 200 is reached after 50 frames.
  if (automatic ? m_nStateCount >= 200 : (m_nStateCount >= 200 && (buttons & 1))) {
    if (!automatic) {
      // When a ranking is pending and entry is not by hand, it starts on the leaving press instead
      // of the click sound.
      if (m_bRankingPending && !byHand) StartRankingEntry();
      else PlaySystemSound(1);
    }
    const int next = ChooseNextScene();
    m_nStateCount = 0;
    LeaveTo(next);
    return 0;
  }
  bool anyPlace = false;
  // A place other than -1 in any of the first five slots enables the term 31 hint.
  for (int i = 0; i < 5 && i < m_vecRankPlace.GetSize(); ++i) anyPlace = anyPlace || m_vecRankPlace[static_cast<size_t>(i)] != -1;
  if (g_PlayEnv.m_bStartStageReturn || automatic || m_bRankingDone) {
    DrawFrame(false, true, false, true);
  } else if (anyPlace && byHand) {
    // The frame's own hint is turned off so that term 31 is the only text drawn at y 456.
    DrawFrame(false, true, false, false);
    DrawCentredText(SystemTerm(31), 456);
  } else {
    DrawFrame(false, true, false, true);
  }
  if (g_Stage.m_bShowClear) {
    m_nStateCount += 4;
    if (m_nStateCount < 100 && m_lpWord) {
      // The split draw runs while the counter is under 100. Its last argument shrinks from 96 to 4
      // over 24 frames, and then the word is drawn whole.
      DDBltSplit(&BackBuffer, 256, 192, 128, 32, 4, 100 - m_nStateCount, m_lpWord, 0, 64, 1, 0);
    } else if (m_lpWord) {
      DDBlt(&BackBuffer, 256, 192, 128, 32, m_lpWord, 0, 64, 1);
    }
  } else {
    // Without the clear word, the screen is ready to leave at once.
    m_nStateCount = 200;
  }
  if (m_nStateCount >= 200 && g_PlayEnv.m_bRankingOn && !automatic)
    PlayShell().DrawRankingSummary(336, 224, m_vecRankPlace.data());
  return 0;
}

int cPlayScene::Continue() {
  if (CheckReplaySaveKeys()) return 0;
  if (m_nSubState == 0) {
    m_MenuCursor.Reset();
    m_nSubState = 1;
  }
  WORD dirs, buttons;
  MenuInput(dirs, buttons);
  // The menu width comes from the longer of terms 26 and 27, plus one cell for the cursor. For
  // example, 5 cells give x = 320 − 48 = 272.
  const int cells = std::max(CountChars(SystemTerm(26)), CountChars(SystemTerm(27)));
  const int x = 320 - ((cells + 1) * 16) / 2;
  m_MenuCursor.MoveGrid(dirs & (kInputUp | kInputDown), x, 272, 16, 16, 1, 2);
  const int row = m_MenuCursor.m_lpCurrent->nRow;
  if (buttons & 1) {
    PlaySystemSound(1);
    // Row 0 sets the stage up again and returns to the caption. Row 1 leaves play for scene 1.
    if (row == 0) {
      SetupStage(true, true);
      m_nSubState = 0;
      m_nState = 1;
    } else {
      PlayShell().LeavePlay(1);
      LeaveTo(1);
    }
    return 0;
  }
  DrawFrame(false, true, false, true);
  cVector<cCmd> rows;
  rows.push_back(cCmd(1, SystemTerm(26)));
  rows.push_back(cCmd(1, SystemTerm(27)));
  DrawCmdMenu(&BackBuffer, x, 272, rows);
  if (m_lpAccessory) DDBlt(&BackBuffer, x, 272 + 16 * row, 16, 16, m_lpAccessory, 64, 0, 1);
  return 0;
}

int cPlayScene::GameOver() {
  // The game over screen still allows pausing. Button 1 leaves for scene 0.
  if (CheckPauseKey()) {
    m_nSubState = 0;
    m_nState = 3;
    return 0;
  }
  if (CheckReplaySaveKeys()) return 0;
  WORD dirs, buttons;
  MenuInput(dirs, buttons);
  if (buttons & 1) {
    PlaySystemSound(1);
    LeaveTo(0);
    return 0;
  }
  DrawFrame(false, true, false, true);
  if (g_Stage.m_bShowGameOver && m_lpWord) DDBlt(&BackBuffer, 248, 224, 144, 32, m_lpWord, 0, 96, 1);
  return 0;
}

int cPlayScene::Leave() {
  // Nothing else happens until the fade out reports done.
  if (!FadeStep(false)) return 0;
  DDClearSurface(&BackBuffer, 16);
  // A return to the start stage always goes to scene 0, whatever was chosen.
  if (g_PlayEnv.m_bStartStageReturn) m_nNextScene = 0;
  if ((g_PlayEnv.m_nPlayMode == 3 && !g_PlayEnv.m_bNumberedStage) || g_PlayEnv.m_bDirectStage) {
    // Free play and a direct start play the same stage again.
    if (!PlayShell().ReloadStage()) {
      // Cut short by the close: the game thread's loop ends next.
      if (!ToldToEnd()) QuitPlay(nullptr);
      return 0;
    }
  } else if (g_PlayEnv.m_nPlayMode == 0 || g_PlayEnv.m_nPlayMode == 1) {
    // Story and challenge modes (0 and 1) leave play. Other modes that do not reload go straight
    // to the next scene.
    PlayShell().LeavePlay(0);
  }
  g_nFrameRate = 60;
  PlayShell().NextScene(m_nNextScene);
  // State -1 makes the next Frame call of this scene run Enter again.
  m_nState = -1;
  return 0;
}

void cPlayScene::DrawCentredText(const char* text, int y) {
  // Each character is 16 pixels wide, so the text starts half its width left of x 320. For
  // example, "AB" starts at 304.
  if (m_lpFont) m_lpFont->DrawText(&BackBuffer, 320 - 8 * CountChars(text), y, text, 0);
}

// ---- drawing ----------------------------------------------------------------------

void cPlayScene::PrepareBackgrounds(const cVector<cEdStageBack>& layers) {
  // All eight names are cleared first, so colour layers and slots beyond the stage's layers load
  // no image.
  for (int i = 0; i < 8; ++i) {
    m_strBackName[i] = "";
    if (i < layers.GetSize() && !layers[static_cast<size_t>(i)].m_bByColour)
      m_strBackName[i] = layers[static_cast<size_t>(i)].m_strImage;
  }
}

void cPlayScene::AdvanceBackgrounds() {
  // Only layers that have both a stage entry and an offset slot, and whose surface has a positive
  // size, advance.
  const int layers = std::min(g_Stage.m_vBack.GetSize(), m_vecBackOffsetX.GetSize());
  for (int i = 0; i < layers && i < 8; ++i) {
    const cEdStageBack& b = g_Stage.m_vBack[static_cast<size_t>(i)];
    DDSURFACEDATA* sd = m_lpBackSurface[i];
    if (!sd || sd->nWidth <= 0 || sd->nHeight <= 0) continue;
    double& ox = m_vecBackOffsetX[static_cast<size_t>(i)];
    double& oy = m_vecBackOffsetY[static_cast<size_t>(i)];
    if (b.m_bAutoScrollX) AdvanceBackgroundOffset(ox, b.m_dAutoSpeedX, sd->nWidth);
    if (b.m_bAutoScrollY) AdvanceBackgroundOffset(oy, b.m_dAutoSpeedY, sd->nHeight);
  }
}

void BackgroundSource(const cEdStageBack& b, double scrollX, double scrollY, double offX, double offY, int W, int H,
                      int* sx, int* sy) {
  // The scroll is taken less the margin, scaled by the layer's factor, and shifted by the
  // auto-scroll offset. X rounds the scroll position and Y truncates it.
  const int fx = rt::TruncToInt((rt::TruncToInt(scrollX + 0.5) - kMarginPixels) * b.m_dScrollX +
                                (b.m_bAutoScrollX ? offX : 0.0));
  const int fy = rt::TruncToInt((rt::TruncToInt(scrollY) - kMarginPixels) * b.m_dScrollY +
                                (b.m_bAutoScrollY ? offY : 0.0));
  *sx = W > 0 ? ((fx % W) + W) % W : 0;
  *sy = H > 0 ? ((fy % H) + H) % H : 0;
}

void AdvanceBackgroundOffset(double& offset, double speed, int size) {
  // Only one size is added or taken away. For example, offset 1 with speed 3 and size 64 becomes
  // 62, but a speed larger than the size can leave the offset outside the range.
  offset -= speed;
  if (offset < 0) offset += size;
  else if (offset >= size) offset -= size;
}

int StatusItemWidth(const cEdStatusItem& item, int kind) {
  // The label takes 16 pixels, or 16 per character. Items 2 and 3 then add a 50-pixel gauge, and
  // the others add 16 per digit, up to 20. For example, "HP" on item 2 is 32 + 50 = 82.
  int w = item.m_bSymbol ? 16 : 16 * CountChars(item.m_strLabel.c_str());
  w += (kind == 2 || kind == 3) ? 50 : 16 * static_cast<int>(std::min<std::uint32_t>(item.m_nDigits, 20));
  return w;
}

int StatusBarGap(const cVector<cEdStatusItem>& items) {
  int shown = 0, sum = 0;
  for (int k = 0; k < 5 && k < items.GetSize(); ++k) {
    if (!items[static_cast<size_t>(k)].m_bShow) continue;
    ++shown;
    sum += StatusItemWidth(items[static_cast<size_t>(k)], k);
  }
  // The 638 pixels left after the widths are shared among shown + 1 equal gaps. Two items of 100
  // give (638 − 200) / 3 = 146. Integer division truncates toward zero, so a small overrun such as
  // −2 / 3 still gives gap 0.
  return shown == 0 ? -1 : (638 - sum) / (shown + 1);
}

void cPlayScene::DrawBackgrounds(DDSURFACEDATA* target, int group) {
  const int layers = std::min(g_Stage.m_vBack.GetSize(), 8);
  bool anyShown = false;
  for (int i = 0; i < layers; ++i) anyShown = anyShown || g_Stage.m_vBack[static_cast<size_t>(i)].m_bShowAtStart;
  // When no layer is shown at the start, the back pass only clears the screen to colour 16.
  if (group == 0 && !anyShown) {
    DDClearSurface(target, 16);
    return;
  }
  bool drawn = false;
  for (int i = 0; i < layers; ++i) {
    const cEdStageBack& b = g_Stage.m_vBack[static_cast<size_t>(i)];
    if ((b.m_bFront ? 1 : 0) != group || !b.m_bShowAtStart) continue;
    if (b.m_bByColour) {
      // A colour layer fills the whole target. Any layer drawn before it in the same group is
      // covered.
      DDClearSurface(target, static_cast<DWORD>(b.m_nColour));
      drawn = true;
      continue;
    }
    DDSURFACEDATA* sd = m_lpBackSurface[i];
    if (!sd || sd->nWidth <= 0 || sd->nHeight <= 0) continue;
    const int W = sd->nWidth, H = sd->nHeight;
    const double offX = i < m_vecBackOffsetX.GetSize() ? m_vecBackOffsetX[static_cast<size_t>(i)] : 0.0;
    const double offY = i < m_vecBackOffsetY.GetSize() ? m_vecBackOffsetY[static_cast<size_t>(i)] : 0.0;
    int sx, sy;
    BackgroundSource(b, m_AxisX.m_dPos, m_AxisY.m_dPos, offX, offY, W, H, &sx, &sy);
    // The first back layer drawn uses no colour key, so it covers the whole screen. Every later
    // layer uses the key.
    const int key = (group == 0 && !drawn) ? 0 : 1;
    DDBeginBatch(0);
    // The first row and column start inside the image at (sx, sy). Later pieces are whole tiles
    // until 640×480 is covered, and 1000 caps the loops. For example, W = 200 with sx = 150 blits
    // pieces at x 0, 50, 250 and 450.
    int y = 0, rowH = H - sy, srcY = sy;
    for (int row = 0; y < 480 && row < 1000; ++row) {
      int x = 0, pieceW = W - sx, srcX = sx;
      for (int piece = 0; x < 640 && piece < 1000; ++piece) {
        DDBlt(target, x, y, pieceW, rowH, sd, srcX, srcY, key);
        x += pieceW;
        pieceW = W;
        srcX = 0;
      }
      y += rowH;
      rowH = H;
      srcY = 0;
    }
    DDEndBatch();
    drawn = true;
  }
  // When the back pass drew no layer, the screen is still cleared to colour 16.
  if (group == 0 && !drawn) DDClearSurface(target, 16);
}

void cPlayScene::DrawBlocks(DDSURFACEDATA* target, int layer) {
  const int sx = rt::TruncToInt(m_AxisX.m_dPos), sy = rt::TruncToInt(m_AxisY.m_dPos);
  // Tiles are 32 pixels square. 21 columns by 16 rows cover 640×480 plus one partly shown tile.
  // For example, a scroll of 100 starts at column 3, shifted left by 100 & 31 = 4 pixels.
  const int c0 = sx >> 5, r0 = sy >> 5;
  DDBeginBatch(1);
  for (int r = 0; r < 16; ++r) {
    const int row = r0 + r;
    if (row < 0 || row >= m_AxisY.m_nCells) continue;
    for (int c = 0; c < 21; ++c) {
      const int column = c0 + c;
      if (column < 0 || column >= m_AxisX.m_nPitch) continue;
      // Rows are laid out 2^m_nPitchShift cells apart. Cells beyond the map, or beyond the block
      // map's size, are skipped.
      const int index = column + (row << m_AxisX.m_nPitchShift);
      if (index >= g_vecBlockMap.GetSize()) continue;
      cBlockCell& cell = g_vecBlockMap[static_cast<size_t>(index)];
      // A block is drawn only when it has a graphic, is in this layer, is not transparent, and
      // meets its conditions.
      if (cell.m_Block.m_nGraphicNo == 0 || cell.m_Block.m_bFront != layer || cell.m_Block.m_bTransparent) continue;
      if (!CheckBlockConditions(*this, cell)) continue;
      cell.DrawTile(target, 32 * c - (sx & 31), 32 * r - (sy & 31));
    }
  }
  DDEndBatch();
}

void cPlayScene::DrawHero(bool bStill) {
  cHero* hero = FirstHero();
  if (!hero) return;
  hero->UpdateScreenRect();
  if (!hero->m_bDead) {
    hero->Draw(&BackBuffer, bStill ? 1 : 0);
    hero->DrawHpGauge(&BackBuffer);
    hero->DrawSpGauge(&BackBuffer);
    return;
  }
  // A dead hero plays its defeat picture. HandleMiss runs on the call where that picture reports
  // that it has ended.
  if (hero->DrawDefeated(&BackBuffer, bStill ? 1 : 0)) HandleMiss();
}

void cPlayScene::HandleMiss() {
  // Replay playback never takes lives. Only the replay order moves on.
  if (g_PlayEnv.m_nPlayMode == 4) {
    // Playback goes on with the next replay of the order.
    NextReplay(0, 0);
    SetupStage(true, true);
    m_nState = 1;
    return;
  }
  AutoSaveReplay();
  // When no life is left, the state goes to game over (6).
  if (!TakeLife(g_nLife)) {
    m_nState = 6;
    return;
  }
  if (g_Stage.m_bStockLoad) PlayShell().ResetStockAfterDeath();
  RestoreStageStart(0);
  // In story mode with death-to-map set, the state goes to the continue menu (5). Otherwise the
  // stage restarts at the caption.
  if (g_PlayEnv.m_nGameMode == 0 && g_System.m_bDeathToMap) {
    m_nSubState = 0;
    m_nState = 5;
    return;
  }
  SetupStage(true, false);
  m_nState = 1;
}

bool cPlayScene::DrawStageChara(cStageChara& c, bool bStill) {
  c.UpdateScreenRect();
  // Only a dead character whose defeat picture has ended returns true. A character that is neither
  // dead nor present is not drawn.
  if (c.m_bDead) return c.DrawDefeated(&BackBuffer, bStill ? 1 : 0) != 0;
  if (c.m_bPresent) {
    c.Draw(&BackBuffer, bStill ? 1 : 0);
    c.DrawHeldItem(&BackBuffer);
    c.DrawHpGauge(&BackBuffer);
    c.DrawSpGauge(&BackBuffer);
  }
  return false;
}

void cPlayScene::DrawFrame(bool bNoPauseHide, bool bStill, bool bTimeWarning, bool bHint) {
  // A screen effect works on the finished picture: draw straight into the
  // back buffer.
  if (m_ScrEffect.m_nEffect != 0) DDSetDirectBackBuffer(1);
  // Auto-scroll stops while paused.
  if (m_nState != 3) AdvanceBackgrounds();
  DrawBackgrounds(&BackBuffer, 0);
  // With objects hidden on pause, only the back and front backgrounds are drawn, with no messages,
  // status bar or screen colour. bNoPauseHide skips this.
  if (!bNoPauseHide && m_nState == 3 && g_System.m_bHideObjectsOnPause) {
    DrawBackgrounds(&BackBuffer, 1);
    return;
  }
  DrawPictures(0, bStill ? 1 : 0);
  DrawEffects(0, bStill ? 1 : 0);
  DrawBlocks(&BackBuffer, 0);
  // With Z in use there are eight passes. An object joins the pass equal to its z clamped to 0–7,
  // so z 9 draws in pass 7 and z −3 in pass 0. Without Z, one pass draws every object.
  const int passes = g_Stage.m_bUseZ ? 8 : 1;
  for (int layer = 0; layer < passes; ++layer) {
    auto onLayer = [&](int z) { return passes == 1 || std::clamp(z, 0, 7) == layer; };
    if (cHero* hero = FirstHero(); hero && onLayer(hero->m_Def.m_nZ)) DrawHero(bStill);
    // The items of the layer that are present and not transparent; their
    // own pictures (taking, graphic changes) belong to the item runtime.
    DDBeginBatch(1);
    for (cItem& item : g_lstItem) {
      if (!item.m_bPresent || item.m_Def.m_bTransparent || !onLayer(item.m_Def.m_nZ)) continue;
      item.UpdateScreenRect();
      cFrameSource fs;
      BuildFrameSource(fs, 0, item.m_Def.m_nGraphicKind, item.m_Def.m_nGraphicNo, item.m_Def.m_nGraphicFrame, &item, 0);
      if (fs.m_lpDisplay)
        DDBlt(&BackBuffer, item.m_rcScreen.m_nLeft, item.m_rcScreen.m_nTop, 32, 32, fs.m_lpDisplay, fs.m_nSrcX, fs.m_nSrcY,
              1);
    }
    DDEndBatch();
    for (auto it = g_lstStageChara.begin(); it != g_lstStageChara.end();) {
      cStageChara& c = *it++;
      if (!onLayer(c.m_Def.m_nZ)) continue;
      // A character whose defeat picture has ended goes at the start of the
      // next step; the drawing never changes the lists it walks.
      if (DrawStageChara(c, bStill)) RemoveStageCharaLater(c);
    }
    DDBeginBatch(0);
    for (cShot& shot : m_lstShot) {
      if (shot.m_bRemoved || !onLayer(shot.m_Def.m_nZ)) continue;
      shot.UpdateScreenRect();
      if (shot.IsOnScreen()) shot.Draw(&BackBuffer, bStill ? 1 : 0);
    }
    DDEndBatch();
  }
  DrawBlocks(&BackBuffer, 1);
  DrawBackgrounds(&BackBuffer, 1);
  cChara::DrawConditionRanges(&BackBuffer);
  if (m_lpSightMask) {
    if (cHero* hero = FirstHero(); hero && hero->m_Def.m_nSightShape != 0) {
      // The mask's opening is centred at (640 + r, 480 + r), and the source offset puts that point
      // on the hero's centre. For example, r = 100 and cx = 320 give source x 420. Shapes 2 and 4
      // move the centre r pixels in the facing direction.
      const int r = SightRadius(*hero);
      int cx = hero->m_rcScreen.m_nLeft + hero->m_nGraphicW / 2;
      const int cy = hero->m_rcScreen.m_nTop + hero->m_nGraphicH / 2;
      if (hero->m_Def.m_nSightShape == 2 || hero->m_Def.m_nSightShape == 4) cx += hero->m_bFaceRight ? r : -r;
      DDBlt(&BackBuffer, 0, 0, 640, 480, m_lpSightMask, 640 + r - cx, 480 + r - cy, 1);
    }
  }
  DrawPictures(1, bStill ? 1 : 0);
  DrawEffects(1, bStill ? 1 : 0);
  UpdateMessages(bStill ? 1 : 0);
  RunScreenEffect(bStill ? 1 : 0);
  DrawStatusBar(&BackBuffer);
  DrawTimeCounter(&BackBuffer, bTimeWarning ? 1 : 0);
  if (bHint) {
    if (g_PlayEnv.m_bDirectStage && !g_PlayEnv.m_bStartStageReturn) DrawCentredText(SystemTerm(30), 456);
    else if (g_bTestPlay) DrawCentredText(SystemTerm(29), 456);
  }
  DrawScreenColor(bStill ? 1 : 0);
}

int SightRadius(const cChara& hero) {
  // The mask is (1280 + 2r) x (960 + 2r); its radius is capped so that it
  // stays within the size of the work surfaces.
  return std::clamp(static_cast<int>(hero.m_nSightRange), 0, kMaxSightRadius);
}

// The old surfaces are released, and a mask twice the screen plus 2r in each direction is made,
// filled with colour 16. Its centre gets a 2r opening: a circle for shapes 1 and 2 when a circle
// surface is passed, and a square otherwise. Radius 0 leaves no opening.
void cPlayScene::BuildSightMask(DDSURFACEDATA* mask, DDSURFACEDATA* circle) {
  cHero* hero = FirstHero();
  if (!hero || !mask) return;
  const int r = SightRadius(*hero);
  DDReleaseSurface(mask);
  if (circle) DDReleaseSurface(circle);
  if (!DDCreateSurface(mask, 1280 + 2 * r, 960 + 2 * r, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0)) {
    ReportOutOfMemory();
    return;
  }
  DDClearSurface(mask, 16);
  // The mask is set before the radius check, so a zero radius still leaves a mask that covers the
  // whole screen.
  m_lpSightMask = mask;
  if (r == 0) return;
  const int shape = hero->m_Def.m_nSightShape;
  if ((shape == 1 || shape == 2) && circle) {
    if (!DDCreateSurface(circle, 2 * r, 2 * r, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0)) {
      ReportOutOfMemory();
      return;
    }
    DDClearSurface(circle, 0);
    DDBltCircle(mask, 640 + r, 480 + r, 1280 + 2 * r, 960 + 2 * r, r, 1, circle, r, r, 0);
  } else {
    DDFillRect(mask, 640, 480, 2 * r, 2 * r, 0);
  }
}

void cPlayScene::DrawStatusBar(DDSURFACEDATA* target) {
  if (!m_bStatusBar) return;
  const cVector<cEdStatusItem>& items = g_System.m_vStatusItems;
  const int gap = StatusBarGap(items);
  // A negative gap, from no shown item or widths over 638, draws no bar at all.
  if (gap < 0) return;
  if (m_lpStatusWindow) DDBlt(target, 0, 0, 640, 20, m_lpStatusWindow, 0, 0, 0);
  int x = gap;
  cHero* hero = FirstHero();
  for (int k = 0; k < 5 && k < items.GetSize(); ++k) {
    const cEdStatusItem& it = items[static_cast<size_t>(k)];
    if (!it.m_bShow) continue;
    // Items 2 and 3 are the hero's HP and SP gauges. Items 0, 1 and 4 show the world score, the
    // score and the lives.
    if (k == 2 || k == 3) {
      int gx = x;
      if (it.m_bSymbol) {
        if (m_lpAccessory) DDBlt(target, gx, 3, 16, 16, m_lpAccessory, 16 * k, 32, 1);
        gx += 16;
      } else {
        if (m_lpFont) m_lpFont->DrawText(target, gx, 3, it.m_strLabel.c_str(), 0);
        gx += 16 * CountChars(it.m_strLabel.c_str());
      }
      const int value = hero ? (k == 2 ? hero->m_nHP : hero->m_nSP) : 0;
      const int maximum = hero ? (k == 2 ? hero->m_Def.m_nHP : hero->m_Def.m_nSP) : 0;
      if (m_lpAccessory) {
        DDBlt(target, gx, 3, 50, 16, m_lpAccessory, k == 2 ? 0 : 64, 128, 1);
        // The fill is value × 50 / maximum, computed in 64 bits. For example, HP 30 of 120 fills
        // 12 pixels, and the fill is clipped to 50. IsGaugeLow picks source row 160 instead of
        // 144.
        const int fill = maximum > 0 ? static_cast<int>(static_cast<long long>(value) * 50 / maximum) : 0;
        const int row = IsGaugeLow(k, value, maximum) ? 160 : 144;
        if (fill > 0) DDBlt(target, gx, 3, std::min(fill, 50), 16, m_lpAccessory, k == 2 ? 0 : 64, row, 1);
      }
      if (it.m_bShowNumber && m_lpFont) m_lpFont->DrawTextF(target, gx, 6, "%d", value);
    } else {
      const int value = k == 0 ? g_nWorldScore : (k == 1 ? g_nScore : g_nLife);
      char text[64];
      // A life count of 999999 is shown as "-".
      if (k == 4 && value == 999999) std::snprintf(text, sizeof text, "-");
      else std::snprintf(text, sizeof text, "%d", value);
      if (it.m_bSymbol) {
        if (m_lpAccessory) DDBlt(target, x, 3, 16, 16, m_lpAccessory, 16 * k, 32, 1);
        if (m_lpFont) m_lpFont->DrawText(target, x + 16, 3, text, 0);
      } else if (m_lpFont) {
        m_lpFont->DrawTextF(target, x, 3, "%s%s", it.m_strLabel.c_str(), text);
      }
    }
    // x advances by the same widths and gap that StatusBarGap used, so the items end evenly
    // spaced.
    x += StatusItemWidth(it, k) + gap;
  }
}

void cPlayScene::DrawTimeCounter(DDSURFACEDATA* target, int playing) {
  if (m_bTimeStopped || m_bNoTimeLimit) return;
  // The time is drawn as three digits from row 160 of the word image.
  if (m_lpWord) DDDrawNumber(target, 272, 24, 32, 32, m_lpWord, 0, 160, 1, m_nTime, 3, 1);
  // The warning sound once a second while the time runs out.
  if (playing && m_nTime > 0 && m_nTime <= g_Stage.m_nWarnTime &&
      FrameSkip(2, static_cast<UINT>(g_nFrameRate > 0 ? g_nFrameRate : 60)))
    PlaySystemSound(13);
}

// ---- command menus ------------------------------------------------------------------

int CountEnabledCmds(const cVector<cCmd>& list) {
  int n = 0;
  for (const cCmd& c : list) n += c.m_bEnabled ? 1 : 0;
  return n;
}

int GetCmdNum(int row, const cVector<cCmd>& list) {
  int seen = 0;
  for (int i = 0; i < list.GetSize(); ++i) {
    if (!list[static_cast<size_t>(i)].m_bEnabled) continue;
    // Only enabled entries count as rows. With entries 0, 1 and 3 enabled, row 2 returns index 3.
    if (seen == row) return i;
    ++seen;
  }
  // A row past the enabled entries shows a debug box and returns -1.
  DebugErrorBoxF("cCmd::GetCmdNum 番号が不正です！");
  return -1;
}

int CmdMenuCells(const cVector<cCmd>& list) {
  // Returns the widest enabled text in characters, or 0 when none is enabled.
  int c = 0;
  for (const cCmd& e : list)
    if (e.m_bEnabled) c = std::max(c, CountChars(e.m_strText.c_str()));
  return c;
}

int CenterCmdMenuX(int x, const cVector<cCmd>& list) {
  const int c = CmdMenuCells(list);
  // The menu is (c + 1) cells wide, with one cell for the cursor, centred on x. With no enabled
  // text, x is returned unchanged.
  return c == 0 ? x : x - ((c + 1) * 16) / 2;
}

void DrawCmdMenu(DDSURFACEDATA* target, int x, int y, const cVector<cCmd>& list) {
  const int c = CmdMenuCells(list);
  // Nothing is drawn when no entry is enabled or the play scene has no font.
  if (c == 0 || !g_lpPlayScene || !g_lpPlayScene->m_lpFont) return;
  Font* font = g_lpPlayScene->m_lpFont;
  // The frame is one 16-pixel row per enabled entry. Text is indented one cell, leaving the left
  // cell for the cursor icon.
  font->DrawFrame(target, x, y, (c + 1) * 16, CountEnabledCmds(list) * 16);
  int row = 0;
  for (const cCmd& e : list) {
    if (!e.m_bEnabled) continue;
    font->DrawText(target, x + 16, y + 16 * row, e.m_strText.c_str(), 0);
    ++row;
  }
}
