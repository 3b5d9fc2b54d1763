/*
 * Keeps one axis's camera position inside a range of map pixels that includes a 10-cell margin on
 * each side. Configure sets the sizes and resets the range and position. SetBounds narrows the
 * range to a span of cells, and SetAutoScroll sets the speed that Advance adds before Clamp keeps
 * the view inside the range.
 */
#include "runtime/scroll_axis.h"

#include "data/stage.h"

void cScrollAxis::Configure(int axis, int mapCells, int pitchShift) {
  m_nAxis = axis;
  m_nView = axis == 0 ? 640 : 480;
  m_nMargin = 10;
  m_nBase = m_nMargin * 32;
  m_nCells = mapCells + 2 * m_nMargin;
  // For 100 map cells: 120 cells in all, base 320, full (120 - 10) × 32 = 3520.
  m_nFull = (m_nCells - m_nMargin) * 32;
  if (m_nFull < 0) m_nFull = 0;
  m_nPadded = mapCells * 32 + 640;
  if (axis == 0) {
    m_nPitchShift = pitchShift;
    m_nPitch = 1 << pitchShift;
  } else {
    m_nPitchShift = 0;
    m_nPitch = m_nCells;
  }
  m_nMin = m_nBase;
  m_nMax = m_nFull;
  m_dPos = m_nMin;
  m_dAutoSpeed = 0;
  m_bAutoScroll = 0;
  m_bAtLimit = 0;
}

void cScrollAxis::Clamp() {
  if (m_dPos <= m_nMin) {
    m_dPos = m_nMin;
    m_bAtLimit = 1;
  } else if (m_dPos + m_nView >= m_nMax) {
    m_dPos = m_nMax - m_nView;
    // A range shorter than the view keeps the camera at its minimum.
    if (m_dPos < m_nMin) m_dPos = m_nMin;
    m_bAtLimit = 1;
  } else {
    m_bAtLimit = 0;
  }
}

void cScrollAxis::Advance() {
  m_dPos += m_dAutoSpeed;
  Clamp();
}

void cScrollAxis::SetAutoScroll(int on, int value) {
  if (on) {
    const double steps = g_Stage.m_dHitSteps > 0 ? g_Stage.m_dHitSteps : 1.0;
    // Value 10 with 4 hit steps gives 0.25 per call.
    m_dAutoSpeed = value * 0.1 / steps;
    m_bAutoScroll = 1;
  } else {
    m_dAutoSpeed = 0.0;
    m_bAutoScroll = 0;
  }
}

void cScrollAxis::SetBounds(int first, int last, int useFirst, int useLast) {
  m_nMin = useFirst ? m_nBase + first * 32 : m_nBase;
  if (useLast) {
    // The maximum is the far edge of cell `last`, so that cell is included, and it is never set
    // below the minimum.
    m_nMax = m_nBase + last * 32 + 32;
    if (m_nMax < m_nMin) m_nMax = m_nMin;
  } else {
    m_nMax = m_nFull;
  }
}
