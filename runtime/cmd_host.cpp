// The command host in use, and the default host: holds of the game run the
// play scene's pause procedure on its held thread (at once under the
// lockstep host), the freeze of a message waits there for the progress key
// with the message's choices, and music goes to the play's music request.
#include "runtime/cmd_host.h"

#include <cctype>

#include "play/play_scene.h"

namespace {

// The values of a message's choices: one per "#R<value>." in its text.
std::vector<int> ChoiceValues(const std::string& text) {
  std::vector<int> values;
  for (size_t at = text.find("#R"); at != std::string::npos; at = text.find("#R", at + 2)) {
    size_t p = at + 2;
    bool negative = false;
    if (p < text.size() && text[p] == '-') {
      negative = true;
      ++p;
    }
    long long v = 0;
    size_t digits = 0;
    while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p])) && digits < 9) {
      v = v * 10 + (text[p] - '0');
      ++p;
      ++digits;
    }
    if (digits == 0 || p >= text.size() || text[p] != '.') continue;
    values.push_back(static_cast<int>(negative ? -v : v));
  }
  return values;
}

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
    cMessageResult res;
    // Only a freeze holds the game; display kind 1 ("until the stage ends") never does.
    if (!r.m_bFreeze || r.m_nDisplayKind == 1 || !g_lpPlayScene) return res;
    const std::vector<int> values = r.m_bChoices ? ChoiceValues(r.m_strText) : std::vector<int>();
    cPauseWait w;
    w.m_nKind = 1;
    w.m_bWaitKey = r.m_nDisplayKind == 0 ? 1 : 0;
    w.m_nFrames = r.m_nDisplayKind == 0 ? 0 : r.m_nFrames;
    w.m_nKeyDelay = r.m_nInputDelay;
    w.m_nChoiceCount = static_cast<int>(values.size());
    HoldScene(w);
    if (!values.empty()) {
      int chosen = g_lpPlayScene->m_Wait.m_nChosen;
      if (chosen < 0 || chosen >= static_cast<int>(values.size())) chosen = 0;
      res.m_bHadChoices = 1;
      res.m_nChosenIndex = chosen;
      res.m_nChosenValue = values[static_cast<size_t>(chosen)];
    }
    return res;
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
