// Texts of the code language with what each program makes of them: the
// editor's checker (CheckCode) and the game's interpreter (RunCode, for a
// character whose first target is set, with a hero on the stage and flow
// variables).  The editor's tests check the first column, the runtime's
// tests the second, so the two programs are held to one table.
//
// A column is null when the text passes, else the message of its first
// error; kCodeQuietError is an error without a message.  The two columns
// agree except where the checker reads no values (a division by zero, a
// variable number outside its list, an empty target slot and a status of
// no character pass the check and fail at run time) and where it is
// stricter about constants (the game reads any word as a number).
#pragma once

inline constexpr const char* kCodeQuietError = "";

struct CodeTextCase {
  const char* text;
  const char* check;  // CheckCode's first error, or null
  const char* run;    // RunCode's first error, or null
};

// The messages both programs have.
#define CODE_NO_CLOSE "\")\"が見つかりません！"
#define CODE_BAD_RAND "関数 rand の引数が不正です！"
#define CODE_BAD_TARGET "代入先が不正です！"

inline constexpr CodeTextCase kCodeTextCases[] = {
    // The examples of the code command dialog and the language's own cases.
    {"hp = hp + 10", nullptr, nullptr},
    {"sys.time = tg1.v3", nullptr, nullptr},
    {"C5 = rand(0,5)", nullptr, nullptr},
    {"", nullptr, nullptr},
    {"C1 = 2 + 3 * 4", nullptr, nullptr},
    {"C1 = (2 + 3) * 4", nullptr, nullptr},
    {"C1 = -7 % 3", nullptr, nullptr},
    {"C1 = +5", nullptr, nullptr},
    {"C1=1", nullptr, nullptr},  // one word: the variable C1
    {"C1 = 5 C2 = C1", nullptr, nullptr},
    {"rB = rA * 3", nullptr, nullptr},
    {"my.v1 = pl.hp + tg.v2 - tg1.getsc", nullptr, nullptr},
    {"life = 5 score = score + time", nullptr, nullptr},
    {"C1 = rand(1,,2)", nullptr, nullptr},
    {"C1 = rand((1 + 1),rand(2,3)) * (4)", nullptr, nullptr},
    {"x_abs = x_abs + 32", nullptr, nullptr},
    {"C1   =   4", nullptr, nullptr},
    // Errors of the words and their order: the same in both programs.
    {"C1 =", "演算子 \"=\" の使い方が不正です！", "演算子 \"=\" の使い方が不正です！"},
    {"= 5", "演算子 \"=\" の使い方が不正です！", "演算子 \"=\" の使い方が不正です！"},
    {"C1 = 1 +", "演算子 \"+\" の使い方が不正です！", "演算子 \"+\" の使い方が不正です！"},
    {"*", "演算子 \"*\" の使い方が不正です！", "演算子 \"*\" の使い方が不正です！"},
    {"5 = C1", CODE_BAD_TARGET, CODE_BAD_TARGET},
    {"C1 = C2 = 3", CODE_BAD_TARGET, CODE_BAD_TARGET},
    {"C1 + C2 = 5", CODE_BAD_TARGET, CODE_BAD_TARGET},
    {"(C1) = 3", CODE_BAD_TARGET, CODE_BAD_TARGET},
    {"C1 = rand(1 2)", CODE_BAD_RAND, CODE_BAD_RAND},
    {"C1 = rand(5)", CODE_BAD_RAND, CODE_BAD_RAND},
    {"C1 = rand(1,2,3)", CODE_BAD_RAND, CODE_BAD_RAND},
    {"foo.hp = 1", "オブジェクト \"foo.\" が認識できません！", "オブジェクト \"foo.\" が認識できません！"},
    {"C1 = 1 + foo.hp", "オブジェクト \"foo.\" が認識できません！", "オブジェクト \"foo.\" が認識できません！"},
    {"C1 = (foo.hp)", "オブジェクト \"foo.\" が認識できません！", "オブジェクト \"foo.\" が認識できません！"},
    {"hp = 1.5", "オブジェクト \"1.\" が認識できません！", "オブジェクト \"1.\" が認識できません！"},
    {"C1 = (1 + 2", CODE_NO_CLOSE, CODE_NO_CLOSE},
    {"C1 = rand(1,2", CODE_NO_CLOSE, CODE_NO_CLOSE},
    // The checker reads no values: these fail only when the game runs them.
    {"C1 = 5 / 0", nullptr, "0除算が行われました！(C1 = 5 / 0)"},
    {"C1 = 5 % (1 - 1)", nullptr, "0除算が行われました！(C1 = 5 % 0)"},
    {"C2000 = 1", nullptr, "変数 \"C2000\" の番号が範囲外です！"},
    {"sys.hp = 1", nullptr, "ステータス \"hp\" を持つキャラがいません！"},
    {"tg2.hp = 1", nullptr, kCodeQuietError},
    // The checker wants decimal integers where the game reads any word.
    {"C1 = 5x", "定数 \"5x\" が認識できません！", nullptr},
    {"C1 = --5", "定数 \"--5\" が認識できません！", nullptr},
    {"C1 = foo(3)", "定数 \"foo(3)\" が認識できません！", nullptr},
    {"C1 = hp+1", "定数 \"hp+1\" が認識できません！", nullptr},
};

// The same under the older reduction of the system settings (a reduced
// operator leaves its right operand in place), where an assignment can
// follow an operator on its left.
inline constexpr CodeTextCase kCodeTextCasesOlderReduction[] = {
    {"C1 + C2 = 5", nullptr, nullptr},
    {"C1 = 1 + 2 + 3", nullptr, nullptr},
    {"C1 * 2 = 3", CODE_BAD_TARGET, CODE_BAD_TARGET},
    {"C1 = 1 +", "演算子 \"+\" の使い方が不正です！", "演算子 \"+\" の使い方が不正です！"},
};

#undef CODE_NO_CLOSE
#undef CODE_BAD_RAND
#undef CODE_BAD_TARGET
