// The values of a command that an "アレンジ" command can change, per
// character command kind: the arrange command names a kind in its parameter
// 0 and an entry of that kind's row in its parameter 1.
#pragma once

#include "data/containers.h"
#include "data/cstring.h"

// One arrangeable value: its label and the range the editor offers.
struct cCmdParamDesc {
  cString m_strLabel;
  int m_nMin = 0;
  int m_nMax = 0;
};

// 40 rows indexed by the character command kind; kinds without arrangeable
// values have empty rows.  Empty until InitCmdParamTable fills it; read by
// kind and entry with the checked accessors.
extern cVector<cVector<cCmdParamDesc>> CmdParamTable;

// Fills CmdParamTable, once at start-up (a repeated call builds the same table).
void InitCmdParamTable();
