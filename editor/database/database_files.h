// What the database window writes when it is applied: the ten database list
// files and data\WorldMap.dat, as one set (data/file_set.h).
//
// data\WorldMap.dat is shared with the world-map window, which keeps its own
// unsaved edits of the map in g_WorldMap until it saves.  The database
// writes the world map as its file holds it, with only the chip list taken
// from g_WorldMap, so that applying the database never saves the map
// window's edits behind its back.  Only when the file cannot be read is the
// map in memory written whole.
#pragma once

// False when the set could not be written: the user has been told which
// file failed, and the files on disk are as they were (an error stop writes
// nothing and says nothing).
bool SaveDatabaseFiles();
