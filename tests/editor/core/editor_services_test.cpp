// The editor's services: what the stage edit state asks of the editor
// reaches the services installed, in its order, and asks nothing of anyone
// while none is installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/editor_services.h"
#include "editor/core/stage_edit.h"

namespace {

// Services that write down what they are asked.
class RecordingServices : public cEditorServices {
 public:
  std::vector<std::string> m_vCalls;

  void OnLayerChanged(int layer) override { m_vCalls.push_back("layer " + std::to_string(layer)); }
  void ShowPenState(int layer) override { m_vCalls.push_back("pen " + std::to_string(layer)); }
};

class EditorServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetEditorServices(&services_);
    g_StageEdit.Reset();
  }
  void TearDown() override {
    SetEditorServices(previous_);
    g_StageEdit.Reset();
  }

  RecordingServices services_;
  cEditorServices* previous_ = nullptr;
};

TEST_F(EditorServicesTest, ALayerChangeShowsTheLayerThenItsPenState) {
  struct Case {
    const char* what;
    int from;
    void (*change)();
    std::vector<std::string> calls;
    int layer;
  } cases[] = {
      {"chosen", kLayerBlock, [] { g_StageEdit.SetLayer(kLayerItem); }, {"layer 2", "pen 2"}, kLayerItem},
      {"kept as the return layer", kLayerChara, [] { g_StageEdit.SetLayerKeepReturn(kLayerBlock); },
       {"layer 0", "pen 0"}, kLayerBlock},
      {"the next after the last", kLayerItem, [] { g_StageEdit.NextLayer(); }, {"layer 0", "pen 0"}, kLayerBlock},
      {"no layer (the clipboard emptied only)", kLayerChara, [] { g_StageEdit.ApplyLayer(5); }, {}, kLayerChara},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_StageEdit.m_nLayer = c.from;
    services_.m_vCalls.clear();
    c.change();
    EXPECT_EQ(services_.m_vCalls, c.calls);
    EXPECT_EQ(g_StageEdit.m_nLayer, c.layer);
  }
}

TEST_F(EditorServicesTest, WithoutServicesEveryRequestDoesNothing) {
  SetEditorServices(nullptr);
  cEditorServices& none = EditorServices();
  EXPECT_EQ(none.MainWindowHandle(), nullptr);
  EXPECT_FALSE(none.SaveStage());
  EXPECT_EQ(none.PaletteWindow(0), nullptr);
  g_StageEdit.SetLayer(kLayerChara);
  EXPECT_EQ(g_StageEdit.m_nLayer, kLayerChara);
  EXPECT_TRUE(services_.m_vCalls.empty());
  EXPECT_EQ(SetEditorServices(&services_), nullptr);
  EXPECT_EQ(&EditorServices(), &services_);
}

}  // namespace
