// The system's comparison of Shift-JIS texts (lstrcmpA): the order of the
// user's (Japanese) locale, as lists sorted by name show it, not the order
// of the bytes.
//
// Texts are compared level by level over all their characters: first what
// the characters are (letters without case, the same letter in full and half
// width, a kana in hiragana, katakana and half-width katakana, a kana with or
// without its voicing marks and in its small form), then the voicing marks,
// then case, width, small form and kana kind, and last the hyphens and
// apostrophes, which the first three levels pass over (so "co-op" sorts with
// "coop").  The order of the characters: blanks and symbols, digits, Latin
// letters, Greek and Cyrillic letters, kana in the order of the syllabary,
// then kanji and everything else by their codes.  Only identical texts
// compare equal.
#pragma once

#include "platform/base/wintypes.h"

// Below 0, 0 or above 0 as `a` sorts before, with or after `b`; a null
// pointer counts as an empty text.
int lstrcmpA(LPCSTR a, LPCSTR b);
