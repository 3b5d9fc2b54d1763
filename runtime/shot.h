// A shot or a sword swing on the stage.  Firing, movement and hits are
// filled in by the shot runtime; what is here is the state the characters'
// damage and unlinking read and write.
#pragma once

#include <cstdint>
#include <list>

#include "data/shot.h"
#include "runtime/game_object.h"

class cChara;

class cShot : public cGameObject {
 public:
  cShot() = default;
  ~cShot() override;

  std::int32_t m_nOwnerNo = 0;
  std::int32_t m_bIsShot = 1;  // 1 shot, 0 sword
  std::int32_t m_nFlightSteps = 0;
  std::int32_t m_nLifeSteps = 0;
  std::int32_t m_nMoveCount = 0;
  std::int32_t m_nSwordPos = 0;
  double m_dAccel = 0;
  double m_dVelX = 0;  // the shot's own velocity, per step
  double m_dVelY = 0;
  std::int32_t m_bAccelOn = 0;
  std::int32_t m_nMoveDone = 0;
  cEdShot m_Def;
  cChara* m_lpTargetSlot = nullptr;  // the character it homes on (linked both ways)
  cChara* m_lpOwner = nullptr;       // the character that fired it (linked both ways)
  std::int32_t m_bAttack = 0;
  std::uint8_t m_nValidFlow = 0;
};

// Binds or unbinds a shot's homing target and owner, keeping the character's
// shot links in step (role 0 homing, role 4 owner).
void SetShotTarget(cShot& shot, cChara* target);
void SetShotOwner(cShot& shot, cChara* owner);
