// What the play benchmarks set up alike: a stage of many characters walking
// on a floor, taken into the play scene, and shot formations fired by a
// stage character.
#pragma once

#include <cstdint>
#include <list>

#include "play/play_scene.h"
#include "tests/support/play_records.h"

namespace bench {

// The play scene on a `width` × `height` stage at hit level 10 with a floor
// along the bottom row, the hero near the left and `charas` stage characters
// spread over the map, walking at speeds from -0.3 to 0.3.
struct PlayStage {
  PlayStage(int width, int height, int charas) {
    playrec::EmptySmallStage();
    g_Stage.m_nWidth = width;
    g_Stage.m_nHeight = height;
    g_Stage.m_dGravity = 0.4;
    g_Stage.m_nHitLevel = 10;
    for (int x = 0; x < width; ++x) g_Stage.m_vBlockMap.push_back(playrec::SolidBlock(x, height - 1));
    g_Stage.m_vCharaMap.push_back(playrec::PlacedChara(3, height - 3, 0));
    for (int i = 0; i < charas; ++i)
      g_Stage.m_vCharaMap.push_back(playrec::PlacedChara((i * 7) % width, (i * 3) % (height - 2), 1));
    g_lpPlayScene = &scene;
    scene.SetupStage(false, true);
    int i = 0;
    for (cStageChara& c : g_lstStageChara) c.m_dSpeedX = ((i++ % 7) - 3) * 0.1;
  }
  ~PlayStage() {
    scene.m_lstShot.clear();
    g_lstStageChara.clear();
    g_vecHero.clear();
    g_lstItem.clear();
    g_vecBlockMap.clear();
    g_lpPlayScene = nullptr;
  }
  cPlayScene scene;
};

// Fires four formations of 125 giant shots and their 125 clones each (1000
// shots) from `from` into `shots`.
inline void FireFourFormations(std::list<cShot>& shots, cChara& from) {
  playrec::FireFourFormations(shots, from, 125, 40, [](cEdShot& s, int) { s.m_nGiant = 1; });
}

}  // namespace bench
