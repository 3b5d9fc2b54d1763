// Small operations shared by the code interpreter, the status condition and
// the status operation command: comparisons, percentages, clamps, the
// arithmetic assignment on 8-bit and 16-bit fields, and a character's
// position read and set as a status.
#pragma once

#include <cstdint>

#include "data/cond.h"

class cChara;

// Comparison kinds 0-7: ==, !=, >=, <=, >, <, multiple of, not multiple of.
bool Compare(int a, int b, int kind);
bool CompareChar(int a, int b, int kind);
bool CompareShort(int a, int b, int kind);
bool CompareCondValue(int a, int base, const cCond& cond, int min, int max);

// base × percent / 100 with 32-bit wrap of the product, rounded half away
// from zero.
int Percent(int base, int percent);
int PercentChar(int base, int percent);
int PercentShort(int base, int percent);

int ClampInPlace(int& value, int min, int max);

// A random number from the smaller to the larger of a and b, both included:
// lo + r mod (hi − lo + 1) with r from the play's random numbers (0..32767).
// Spans beyond 32 bits are computed in 64 bits.
int RandRange(int a, int b);
int ClampChar(std::int8_t& value, int min, int max);
int ClampShort(std::int16_t& value, int min, int max);

// The assignment operators of AssignWithClamp on a field of 8 or 16 bits:
// the operand is cut to the field's width and the operation wraps in it.
void AssignChar(std::int8_t& field, int operand, int op, int min, int max);
void AssignShort(std::int16_t& field, int operand, int op, int min, int max);

// Position modes: 0 relative to `other`, 1 absolute (stage), 2 screen.
// Reference mode of a vertical position: 0 centre, 1 bottom, 2 bottom when
// walking.
bool GetStatusX(int* out, const cChara* chara, int mode, const cChara* other);
bool GetStatusY(int* out, const cChara* chara, int mode, int refMode, const cChara* other);
// Moves the character as a warp to that position would; the warp's result.
int SetStatusX(int value, cChara* chara, int mode);
int SetStatusY(int value, cChara* chara, int mode, int refMode);
