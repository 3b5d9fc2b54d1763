// Variable names: the names of the 1000 common variables of a project and of
// the 1000 variables of each stage.
//
// data\GValInfo.dat holds the common names as a record list file: u32 data
// version, u32 count, then per name a cEdValInfo record (u32 0 raw members,
// u32 1 string, the name).  Entry i names common variable i.  A stage keeps
// its own names inside the stage file.
#pragma once

#include "data/containers.h"
#include "data/cstring.h"
#include "data/record.h"

// The number of variables of each kind (common and per stage).
constexpr int kVariableCount = 1000;

class cEdValInfo : public cRecord {
 public:
  cEdValInfo();
  void RegisterMembers(DWORD version) override;

  cString m_strName;
};

// The names of the common variables.
extern cVector<cEdValInfo> g_vGValInfo;

// The editor's start-up read of data\GValInfo.dat: the list is loaded and
// then made exactly kVariableCount long (empty names appended, excess names
// dropped).  A file that cannot be loaded is reported with ReportLoadFailure
// and gives 0; the list is then unchanged.
BOOL LoadGValInfo();
// Writes the common names to data\GValInfo.dat; 0 when the file could not be
// written (the old file then stays) or while the error stop is set.
BOOL SaveGValInfo();
