// The code language of the code command ("コードの実行"): one line of words
// separated by spaces, read anew each time the command runs for the character
// that runs it.  It reads and writes common, stage, flow and character
// variables, character statuses and a few values of the stage, with the
// operators = + - * / %, parentheses and the function rand(min,max).
//
//   objects   my tg tg1..tg4 pl sys   ("my." may be left out; tg is tg1)
//   variables C<n> S<n> v1..v8, flow variables rA rB
//   example   hp = hp + 10     sys.time = tg1.v3     C5 = rand(0,5)
//
// Arithmetic is 32-bit two's complement and wraps; "*" "/" "%" are reduced
// first, then "+" "-", then "=", each from the left.  Every word's value is
// read when the word is read, before any reduction.  An assignment clamps the
// value to the range of what it writes.
//
// The grammar is data/code_lang.* (shared with the editor's checker); this
// is its target in the game: words read and write the running character, its
// targets, the first hero, the common and stage variables, the current flow
// variables and the play scene's values.
//
// Errors (an unmatched parenthesis, a bad rand, an unknown object, a bad
// assignment, a division by zero, an operator without an operand, a variable
// number outside its list, a status of no character) set g_bCodeError and end
// the evaluation with 0; what was assigned before stays.  The game survives
// every one of them.
#pragma once

#include <cstdint>
#include <string>

#include "data/code_lang.h"

class cChara;

// Set by every error; cleared by RunCode.
extern bool g_bCodeError;

// Runs a code command's text for the character running it; 1 without error,
// 0 after one.  The running character's HP and SP gauges show what the text
// changed.  `reported` (may be null) keeps the error box to one per command:
// a box is shown only while it is 0, and then it is set.
int RunCode(const char* text, cChara* chara, std::int32_t* reported = nullptr);
// Replaces every parenthesised group and function call by its value, then
// evaluates the text; 0 after an error.
int ExpandCode(const std::string& text, cChara* chara);
// Evaluates a text without parentheses; 0 after an error.
int EvaluateCode(const std::string& text, cChara* chara);

// The message of the first error of the last RunCode ("" when none).
const std::string& LastCodeError();

// Where the error boxes of the code go: the game shows them on its UI thread
// inside its dialog bracket; by default (and in tests) through ErrorBox.
using CodeErrorReporter = void (*)(const char* text);
void SetCodeErrorReporter(CodeErrorReporter reporter);
