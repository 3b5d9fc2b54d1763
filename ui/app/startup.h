// The start-up steps both programs take alike.
#pragma once

// The two logs of a program in the current folder (the project): the error
// log `errorLog` set up switched off, the report log created at the full
// path of `reportLog`, then the version line "App : ver 981" and the system
// report.  False when the report log cannot be created (the program ends).
bool OpenProgramLogs(const char* errorLog, const char* reportLog);
