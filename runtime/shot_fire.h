// What the shot, sword and summon commands hand to the shot and summon
// runtime: firing the shots of a shot record, summoning blocks, characters or
// items by it, and setting up a sword swing's shot.
#pragma once

#include <cstdint>
#include <list>

class cChara;
class cEdShot;
class cFlowCmd;
class cShot;

// The swing of a sword command: the shot record's enlargement and the first
// sword position's size in dots.
struct cSwordSwing {
  std::int32_t m_nGiant = 0;
  std::int32_t m_nWidth = 0;
  std::int32_t m_nHeight = 0;
};

// Fires the shots of `shot` from `user` into `shots`.
void PrepareShotFire(std::list<cShot>& shots, cChara& user, cFlowCmd& cmd, const cEdShot& shot);
// Summons blocks, characters or items by the shot record.
void PrepareSummonBlock(cChara& user, cFlowCmd& cmd, const cEdShot& shot);
void PrepareSummonChara(cChara& user, cFlowCmd& cmd, const cEdShot& shot);
void PrepareSummonItem(cChara& user, cFlowCmd& cmd, const cEdShot& shot);
// Sets up a new sword shot (object number `serial`, command kind 12) for its
// owner; the caller links the owner.
void InitSwordShot(cShot& shot, int serial, cChara& owner, const cEdShot& record, const cSwordSwing& swing);
