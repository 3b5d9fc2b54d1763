// The base of the game's scenes (title, world map, save slots, challenge,
// free stages, replay list, play, options).  A scene runs one frame per call
// of Frame from the game thread; it steps through its states by a state
// index into its own table of state functions, whose first entry is always
// FadeIn and whose last is always Leave.
#pragma once

class cScene {
 public:
  virtual ~cScene() = default;
  // ---- virtual operations, in slot order ----
  virtual int Frame() { return 0; }
  virtual void Enter() {}
  virtual int FadeIn() { return 0; }
  virtual int Leave() { return 0; }

  // The first and last entries of every state table.
  static int CallFadeIn(cScene& scene) { return scene.FadeIn(); }
  static int CallLeave(cScene& scene) { return scene.Leave(); }
};

// A state function of a scene's table.
using SceneStateFn = int (*)(cScene& scene);
