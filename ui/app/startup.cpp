/*
 * Creates the report log at the full path of the given name in the current folder, then writes the
 * version line and the system report.
 */
#include "ui/app/startup.h"

#include <cstdio>

#include "data/fileutil.h"
#include "data/log.h"
#include "media/sysreport.h"
#include "platform/fs/files.h"

bool OpenReportLog(const char* reportLog) {
  char reportPath[MAX_PATH];
  std::snprintf(reportPath, sizeof(reportPath), "%s", reportLog);
  if (!MakeFullPath(reportPath) || !CreateReportLog(reportPath)) return false;
  ReportLogF("App : ver %s", "981");
  WriteSystemReport();
  return true;
}
