// The command host in use, and the default host: holds of the game run the
// play scene's pause procedure on its held thread (at once under the
// lockstep host), messages are the play scene's message windows (a freezing
// one waits there for the progress key with its choices), pictures, the
// screen effect and the screen colour are the play scene's, and music goes
// to the play's music request.
#include "runtime/cmd_host.h"

#include "data/cmd.h"
#include "media/dd_state.h"
#include "play/play_scene.h"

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
  void PlayBgm(int bgm, int loop) override {
    if (g_PlayEnv.m_pfRequestStageBgm) g_PlayEnv.m_pfRequestStageBgm(bgm, loop);
  }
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

cSceneHost g_DefaultHost;
cCmdHost* g_lpHost = nullptr;

}  // namespace

void SetCmdHost(cCmdHost* host) { g_lpHost = host; }
cCmdHost& CmdHost() { return g_lpHost ? *g_lpHost : g_DefaultHost; }

bool IsProjectRelativePath(const char* path) {
  if (!path || !*path) return false;
  const std::string p = path;
  if (p[0] == '\\' || p[0] == '/') return false;
  if (p.size() >= 2 && p[1] == ':') return false;  // a drive
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find_first_of("\\/", start);
    if (end == std::string::npos) end = p.size();
    if (end - start == 2 && p.compare(start, 2, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}
