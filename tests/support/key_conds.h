// Key conditions as the tests give them to a hero's key flows.
#pragma once

#include <cstddef>

#include "data/keycond.h"

namespace keyconds {

// Met while `key` is held: pressed for one frame or more, without end.
inline cKeyCond Pressed(int key) {
  cKeyCond k;
  k.m_vKey.assign(kKeyCount, 0);
  k.m_vKey[static_cast<std::size_t>(key)] = kKeyStatePressed;
  k.m_nPressMin = 1;
  k.m_nPressMax = 1;
  k.m_bPressEndless = 1;
  return k;
}

}  // namespace keyconds
