/*
 * Defines the record of one variable name, whose only stored member is the name string, and loads
 * and saves the global list of common names at the project's GValInfo path.
 */
#include "data/valinfo.h"

#include "data/database.h"
#include "data/paths.h"

cVector<cEdValInfo> g_vGValInfo;

cEdValInfo::cEdValInfo() {
  RegisterFor(kDataVersion);
  cRecord::SetDefault();
}

void cEdValInfo::RegisterMembers(DWORD) {
  ClearMembers();
  AddString(&m_strName);
}

BOOL LoadGValInfo() {
  const char* path = ProjectPaths[kPathGValInfo].c_str();
  if (!LoadRecordList(g_vGValInfo, path)) {
    ReportLoadFailure(path);
    return 0;
  }
  g_vGValInfo.resize(kVariableCount);
  return 1;
}

BOOL SaveGValInfo() { return SaveRecordList(g_vGValInfo, ProjectPaths[kPathGValInfo].c_str()); }
