// The saves of project records that the editor's windows make: the common
// palette, the world map, the system settings and the project options.
// Each writes its file through the record layer (a temporary file swapped
// in when whole, so a failed save leaves the last good file), tells the user
// when the write failed ("%s の保存に失敗しました！"; silent after an error
// stop, which refuses every write) and clears the record's modified flag
// only when it succeeded.  1 when written.
#pragma once

int SaveCommonPaletteFile();   // data\CommonPalette.cplt4; m_bCommonModified
int SaveWorldMapFile();        // data\WorldMap.dat; m_bWorldMapModified
int SaveSystemSettingsFile();  // data\System.dat
int SaveProjectOptionsFile();  // data\PrjOption.dat
