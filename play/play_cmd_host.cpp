// The play scene's command host, the default host of the runtime while a
// play scene exists: holds of the game run the scene's pause procedure on its
// held thread (at once under the lockstep host), messages are the scene's
// message windows (a freezing one waits there for the progress key with its
// choices), pictures, the screen effect and the screen colour are the
// scene's, and sounds and music go to the play shell.
#include "data/cmd.h"
#include "media/dd_state.h"
#include "play/play_scene.h"
#include "runtime/cmd_host.h"

namespace {

// Runs the pause procedure with the wait set up.
void HoldScene(cPauseWait wait) {
  cPlayScene* s = g_lpPlayScene;
  if (!s || s->m_bCloseRequested) return;
  wait.m_bActive = 1;
  s->m_Wait = wait;
  s->RunHeldThread(PauseThreadProc);
  s->m_Wait.m_bActive = 0;
}

class cSceneHost : public cCmdHost {
 public:
  void PlaySound(int sound) override {
    if (sound > 0) PlayShell().PlaySound(sound);
  }
  void PlayBgm(int bgm, int loop) override { PlayShell().RequestStageBgm(bgm, loop); }
  void Hold(int mode, int frames, int waitKey) override {
    cPauseWait w;
    w.m_nKind = mode;
    w.m_bWaitKey = waitKey;
    w.m_nFrames = frames;
    HoldScene(w);
  }
  cMessageResult ShowMessage(const cMessageRequest& r) override {
    return g_lpPlayScene ? g_lpPlayScene->ShowMessage(r) : cMessageResult{};
  }
  int EraseMessage(int id) override { return g_lpPlayScene ? g_lpPlayScene->EraseMessage(id) : 0; }
  int ShowPicture(const cPictureRequest& r) override { return g_lpPlayScene ? g_lpPlayScene->ShowPicture(r) : 1; }
  void ErasePictures(int idOn, int id) override {
    if (g_lpPlayScene) g_lpPlayScene->ErasePictures(idOn, id);
  }
  void StartScreenEffect(int effect, int runMode, int loop) override {
    if (g_lpPlayScene) g_lpPlayScene->StartScreenEffect(effect, runMode, loop);
  }
  void SetScreenColour(const cEdCmd& cmd) override {
    if (!g_lpPlayScene) return;
    int p[8] = {};
    for (int i = 0; i < 8 && i < cmd.m_vParam.GetSize(); ++i) p[i] = cmd.m_vParam[static_cast<size_t>(i)];
    g_lpPlayScene->m_ScreenColour.Start(p, 8, !g_bUseD3D);
  }
  // The pause procedure has recorded the answer already.
  void RecordChoice(int) override {}
};

}  // namespace

cCmdHost& PlaySceneCmdHost() {
  static cSceneHost host;
  return host;
}
