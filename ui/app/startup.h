// The start-up steps both programs take alike.
#pragma once

// The report log created at the full path of `reportLog` in the current
// folder (the project), then the version line "App : ver 981" and the
// system report.  False when the report log cannot be created (the program
// ends).
bool OpenReportLog(const char* reportLog);
