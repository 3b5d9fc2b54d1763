// One axis of the play scene's camera: the camera position in pixels of the
// padded map (10 margin cells on every side), the range it may move in and an
// optional automatic scrolling speed per object step.
#pragma once

#include <cstdint>

class cScrollAxis {
 public:
  // Fills the fixed values of an axis for a map of `mapCells` cells (without
  // the margins): axis 0 horizontal (view 640, the block map's row pitch
  // given by `pitchShift`), 1 vertical (view 480).  The range becomes the
  // whole stage, the position the range's start; no automatic scrolling.
  void Configure(int axis, int mapCells, int pitchShift);
  // Keeps the position inside the range and sets the at-limit flag.
  void Clamp();
  // One object step of automatic scrolling (speed 0 when off), then Clamp.
  void Advance();
  // value: tenths of a pixel per frame; the per-step speed divides by the
  // play's steps per frame.
  void SetAutoScroll(int on, int value);
  // first and last are cells of the map without the margin.
  void SetBounds(int first, int last, int useFirst, int useLast);
  // The auto-scroll velocity: the speed while the axis scrolls by itself and
  // does not stand at its limit, else 0.
  double AutoVelocity() const { return (m_bAutoScroll && !m_bAtLimit) ? m_dAutoSpeed : 0.0; }

  double m_dPos = 0;
  std::int32_t m_bAtLimit = 0;
  std::int32_t m_nAxis = 0;
  std::int32_t m_nView = 640;
  std::int32_t m_nMin = 0;
  std::int32_t m_nMax = 0;
  std::int32_t m_nBase = 320;
  std::int32_t m_nFull = 0;
  std::int32_t m_nMargin = 10;
  std::int32_t m_nPadded = 0;
  std::int32_t m_nCells = 0;
  std::int32_t m_nPitch = 0;
  std::int32_t m_nPitchShift = 0;
  double m_dAutoSpeed = 0;
  std::int32_t m_bAutoScroll = 0;
};
