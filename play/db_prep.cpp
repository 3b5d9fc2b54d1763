/*
 * Turns the database's animation patterns and effect frames into the frame-step sequences the
 * frame animator walks, one sequence per list entry, in list order. PrepareAnimeSteps and
 * PrepareEffectSteps gather each entry's frame numbers and times into plain arrays and hand them
 * to PrepareSequence. Both tables are rebuilt from scratch on each call. The file also maps
 * direction options to direction codes and computes the start offsets of character copies.
 */
#include "play/db_prep.h"

#include "data/database.h"

cVector<cVector<FrameStep>> g_vecPrepList;
cVector<cVector<FrameStep>> g_vecEffectDef;

void PrepareSequence(cVector<FrameStep>& out, int index, const int* frames, const int* times, const int* runCmd,
                     int count) {
  out.clear();
  bool locked = false;
  for (int j = 0; j < count; ++j) {
    // Entry 0 ignores the times and the flags, so every step has duration 0 and its third field
    // set.
    if (index == 0) {
      out.push_back(FrameStep{frames[j], 0, 1});
      continue;
    }
    // Once set, the lock stays for the rest of the sequence. Flags {0,1,0} give locks {0,1,1}, and
    // a time of 5 gives a duration of 30 frames.
    if (runCmd && runCmd[j]) locked = true;
    out.push_back(FrameStep{frames[j], times[j] * 6, locked ? 1 : 0});
  }
  out.push_back(index == 0 ? FrameStep{kAnimRestart, 0, 1} : FrameStep{kAnimFinished, 0, 0});
}

void PrepareAnimeSteps(cVector<cVector<FrameStep>>& table) {
  table.clear();
  table.resize(static_cast<size_t>(g_Database.m_vecAnime.GetSize()));
  for (int i = 0; i < g_Database.m_vecAnime.GetSize(); ++i) {
    const cEdAnime& a = g_Database.m_vecAnime[static_cast<size_t>(i)];
    cVector<int> f, t, r;
    for (const cEdAnimePattern& p : a.m_vecPattern) {
      f.push_back(p.m_nFrame);
      t.push_back(p.m_nTime);
      r.push_back(p.m_bRunCommand);
    }
    // An animation with no patterns gets a count of 0 and a sequence holding only its end mark.
    PrepareSequence(table[static_cast<size_t>(i)], i, f.data(), t.data(), r.data(), f.GetSize());
  }
}

void PrepareEffectSteps(cVector<cVector<FrameStep>>& table) {
  table.clear();
  table.resize(static_cast<size_t>(g_Database.m_vecEffect.GetSize()));
  for (int i = 0; i < g_Database.m_vecEffect.GetSize(); ++i) {
    const cEdEffect& e = g_Database.m_vecEffect[static_cast<size_t>(i)];
    cVector<int> f, t;
    for (const cEdEffectFrame& p : e.m_vecFrame) {
      f.push_back(p.m_nFrame);
      t.push_back(p.m_nTime);
    }
    // Effects pass no run-command flags, so every step of effect sequences after entry 0 stays
    // unlocked.
    PrepareSequence(table[static_cast<size_t>(i)], i, f.data(), t.data(), nullptr, f.GetSize());
  }
}

int MapMotionIndex(int option, int newRule, int facing, int playingReplay, int fileVersion) {
  static const int kTable[10] = {0, 2, 3, 6, 7, 8, 9, 10, 11, 0};
  if (playingReplay) {
    // Replays of data version 777 or older use the new rule, 778 and 779 the old one, and newer
    // replays keep the caller's rule.
    if (fileVersion <= 777) newRule = 1;
    else if (fileVersion <= 779) newRule = 0;
  }
  const int byFacing = facing != 0 ? 3 : 2;
  if (option == 0) return byFacing;
  if (option == 9 && !newRule) return byFacing;
  // Options 1 to 8 read the table; for example, option 3 gives 6. Option 9 under the new rule
  // gives 0, and any other option falls back to the facing code.
  if (option >= 1 && option <= 9) return kTable[option];
  return byFacing;
}

double CharaOffsetX(const cEdChara& def, int k, int direction) {
  // For example, k=2, a step of 10 and an offset of 5 give 25, and a mirrored offset in direction
  // 1 gives -25. The whole sum is negated, not only the offset.
  double v = static_cast<double>(k) * def.m_nCloneStepX + def.m_nOffsetX;
  if (direction == 1 && def.m_bFlipOffsetX) v = -v;
  return v;
}

double CharaOffsetY(const cEdChara& def, int k, int direction) {
  double v = static_cast<double>(k) * def.m_nCloneStepY + def.m_nOffsetY;
  if (direction == 1 && def.m_bFlipOffsetY) v = -v;
  return v;
}
