// The expression checker of the code command: before the code command
// dialog accepts a text, CheckCode reads it with the code language's own
// grammar (data/code_lang.*) over a scratch value.  It has no character, no
// stage and no values, so it finds what is wrong with the words and their
// order only; a text that passes may still fail when the game runs it (a
// division by zero, an empty target slot, a variable number outside its
// list).
//
// Where it is stricter than the game: every word that is no name must be a
// decimal integer (an optional sign and digits), where the game reads any
// word as a number ("5x" as 5).  Where it is looser: "/" and "%" give 0
// without looking at the right value, and variable numbers and objects are
// not looked at.
#pragma once

#include <string>

// Checks a text; 1 when it has no error, otherwise 0 after the first error
// was shown in an error box ("エラー").
int CheckCode(const char* text);
// The checker's counterparts of the game's ExpandCode and EvaluateCode: the
// text's value over the scratch value, 0 after an error.  They run inside a
// check (CheckCode resets the checker's error state first).
int ParseExpression(const std::string& text);
int CheckOperands(const std::string& text);

// Whether the last check found an error, and the message of its first one
// ("" when none).
bool CheckCodeFailed();
const std::string& LastCheckCodeError();
