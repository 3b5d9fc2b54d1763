/*
 * Holds the play scene's globals and small shared helpers: the current scene pointer, the stage
 * and character copies that a story load fills, the sound and quit helpers, and a check for a
 * queued quit. Building a scene makes its command host the runtime's default.
 */
#include "play/play_scene.h"

#include "data/msgbox.h"
#include "data/program.h"
#include "data/system.h"
#include "runtime/arith.h"
#include "runtime/status_cmd.h"
#include "platform/win/messaging.h"

cPlayScene* g_lpPlayScene = nullptr;

cEdStage g_PlayStageCopy;
cEdChara g_CharaRecord;
cString g_PlayStagePath;

void PlaySystemSound(int n) { PlayShell().PlaySystemSound(n); }

void QuitPlay(const char* message) {
  if (message) ErrorBox(message);
  // The error stop flag ends the scene's frames, and a fatal close is requested.
  g_bErrorStop = true;
  RequestProgramClose(CloseReason::Fatal);
}

bool ToldToEnd() {
  MSG quit{};
  // WM_QUIT is looked for without removing it. A window handle of −1 restricts PeekMessage to
  // thread messages.
  return PeekMessageA(&quit, reinterpret_cast<HWND>(-1), WM_QUIT, WM_QUIT, PM_NOREMOVE) && quit.message == WM_QUIT;
}

cCmdHost& PlaySceneCmdHost();  // play_cmd_host.cpp

cPlayScene::cPlayScene() {
  // While a play scene exists the runtime's requests are carried out by it.
  SetDefaultCmdHost(&PlaySceneCmdHost());
}

cPlayScene::~cPlayScene() {
  // The global pointer is cleared only when it points at this scene.
  if (g_lpPlayScene == this) g_lpPlayScene = nullptr;
}

void cPlayScene::AddHitEffect(int effect, const cHitRect& a, const cHitRect& b, int giant) {
  m_lstEffect.emplace_back(effect, a, b, giant);
}

void cPlayScene::AddEffect(const cEffectRequest& r) {
  cEffect effect;
  effect.m_nEffect = r.m_nEffect;
  effect.m_dX = r.m_dX;
  effect.m_dY = r.m_dY;
  effect.m_nWidth = r.m_nWidth;
  effect.m_nHeight = r.m_nHeight;
  effect.m_bScaled = r.m_bScaled;
  effect.m_nLayer = r.m_nLayer;
  effect.m_bPlayWhileHeld = r.m_bPlayWhileHeld;
  m_lstEffect.push_back(std::move(effect));
}

void cPlayScene::ClearEffects() { m_lstEffect.clear(); }

void cPlayScene::RefreshSight() {
  // The mask is rebuilt only when one exists, with no circle surface passed.
  if (m_lpSightMask) BuildSightMask(m_lpSightMask, nullptr);
}

void cPlayScene::SystemSound(int n) { PlaySystemSound(n); }

int cPlayScene::GiveItem(cEdItem* item, cHero* hero) { return GiveItemToHero(item, hero); }
