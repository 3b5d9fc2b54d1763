// The database prepared for play: the frame-step sequences of the animations
// and the effects, the direction codes of flow direction options and the
// start offsets of character definitions.
#pragma once

#include "data/chara.h"
#include "data/containers.h"
#include "runtime/frame_animator.h"

// The end mark of a prepared sequence (not interpreted by the animator).
constexpr int kAnimFinished = -4;

// One sequence per animation (effect) of the database, in list order.
extern cVector<cVector<FrameStep>> g_vecPrepList;
extern cVector<cVector<FrameStep>> g_vecEffectDef;

// Frames (frame, tenths of a second, run-command flag) turned into frame
// steps: durations × 6 frames; the first sequence repeats endlessly with
// locked steps of no duration; every other ends with the finished mark and
// is locked from the first step whose run-command flag is set.
void PrepareSequence(cVector<FrameStep>& out, int index, const int* frames, const int* times, const int* runCmd,
                     int count);
void PrepareAnimeSteps(cVector<cVector<FrameStep>>& table);
void PrepareEffectSteps(cVector<cVector<FrameStep>>& table);

// The direction code of a flow's direction option: playback of a replay
// follows the rule of the data version it was recorded with.
int MapMotionIndex(int option, int newRule, int facing, int playingReplay, int fileVersion);

// The start offset of copy k of a character (mirrored for direction 1 when
// the definition asks).
double CharaOffsetX(const cEdChara& def, int k, int direction);
double CharaOffsetY(const cEdChara& def, int k, int direction);
