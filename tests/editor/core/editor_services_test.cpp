// The editor's services: what the stage edit state asks of the editor
// reaches the services installed, in its order, and asks nothing of anyone
// while none is installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/editor_services.h"
#include "editor/core/stage_edit.h"
#include "tests/editor/core/recording_services.h"

namespace {

// Resets g_StageEdit before and after each test so layer and pen state cannot pass from one test
// to the next.
class EditorServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { g_StageEdit.Reset(); }
  void TearDown() override { g_StageEdit.Reset(); }
};

// Each case starts on a layer, makes one change while a RecordingServices is installed, and
// compares the calls in order: "layer n", then "pen n". ApplyLayer(5) is no layer, so it records
// nothing and leaves the layer unchanged.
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
    // Made inside the loop, so each case starts with an empty record and the services are removed
    // again at the end of the iteration.
    edtest::RecordingServices services;
    c.change();
    EXPECT_EQ(services.m_vCalls, c.calls);
    EXPECT_EQ(g_StageEdit.m_nLayer, c.layer);
  }
}

TEST_F(EditorServicesTest, WithoutServicesEveryRequestDoesNothing) {
  // Installs null and keeps the previous services, which are put back at the end; EditorServices()
  // still hands out an object whose requests return null or false.
  cEditorServices* installed = SetEditorServices(nullptr);
  EXPECT_FALSE(HasEditorServices());
  cEditorServices& none = EditorServices();
  EXPECT_EQ(none.MainWindowHandle(), nullptr);
  EXPECT_FALSE(none.SaveStage());  // test play then refuses to start
  EXPECT_EQ(none.PaletteWindow(0), nullptr);
  g_StageEdit.SetLayer(kLayerChara);
  EXPECT_EQ(g_StageEdit.m_nLayer, kLayerChara);
  {
    // The inner scope shows that installation lasts exactly as long as the object lives.
    edtest::RecordingServices services;
    EXPECT_TRUE(HasEditorServices());
    EXPECT_EQ(&EditorServices(), &services);
  }
  EXPECT_FALSE(HasEditorServices());
  SetEditorServices(installed);
}

}  // namespace
