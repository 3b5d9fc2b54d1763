// The project as a whole on disk: the start-up loads of both programs, the
// editor's rewrite of files stored by older data versions, saving every
// project file, and the default project template default\.
//
// The database is always loaded first: the reference clamps of system
// settings, palettes, flows and stages compare against the database lists as
// loaded at that moment.  Stages are loaded on their own afterwards
// (data/stage_load.h).
#pragma once

#include "platform/base/wintypes.h"

// The editor's project load, in order: the common variable names
// (data\GValInfo.dat, made 1000 long), the database lists, g_System,
// g_CommonPalette, g_PrjOption and g_WorldMap.  The first file that fails is
// reported with ReportLoadFailure and stops the load (the records after it
// keep what they held) with the result 0.  On success, files stored by an
// older data version are rewritten (RewriteOldFiles) and the result is 1.
BOOL LoadEditorProject();

// The editor's rewrite after a load: data\System.dat, the database lists and
// data\WorldMap.dat, each only when its file holds a data version older than
// the current one.  The common palette, project options and variable names
// are not rewritten here.  0 when a file that had to be written could not be
// (reported).
BOOL RewriteOldFiles();

// The game's start-up loads, in order: the database lists, g_System,
// g_WorldMap and g_CommonPalette, each failure reported with the game's own
// message; 0 at the first failure.
BOOL LoadGameProject();

// Writes every project file the editor keeps: the variable names, the
// database lists, g_System, g_CommonPalette, g_PrjOption and g_WorldMap.  A
// file that fails does not stop the others; the failed ones are reported
// together ("%s の保存に失敗しました！") and the result is 0.  Nothing is
// written while the error stop is set (result 0, no report).
BOOL SaveProject();

// Writes the default project template into default\ (below the current
// folder) from the records' own defaults: System.dat, the ten database lists,
// WorldMap.dat, CommonPalette.cplt4, GValInfo.dat (1000 empty names),
// PrjOption.dat with the hero as the default character entry and the
// new-stage template stg4\Default.stg4_NNN (data/project_template.h),
// creating default\, default\database\ and default\stg4\ when missing.
// Run with the current data version set.  1 when every file was written.
BOOL WriteDefaultTemplate();
