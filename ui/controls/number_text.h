// Integers written with a fixed number of digits (list numbering and the
// numbered item texts of combo boxes), and the digit count they rest on.
#pragma once

#include "data/cstring.h"

// Decimal digits of the value, at least 1 (the signed form counts the
// digits of the magnitude).
int CountDigits(unsigned value);
int CountDigits(int value);
// `width` digits (0 or fewer than the number has: as many as it has);
// leading zeros become spaces unless `keepZeros`; a minus sign for negative
// values, a plus sign for the others with `plusSign`.
void FormatNumber(cString& out, int value, int width, int keepZeros, int plusSign);
void FormatZeroPadded(cString& out, int value, int width);
