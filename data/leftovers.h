// What programs killed in the middle of a save or a backup leave in the
// project, cleared when a program starts there next.
#pragma once

// Run at the start of either program, before the project is read:
// - the database's file set is completed or cleared by its journal
//   (data/file_set.h), unless its writer still runs;
// - the temporaries of saves (".<name>.~<pid>-<hex>.tmp") whose writer no
//   longer runs are removed from the project folder and each folder of
//   ProjectFolders, whatever their age;
// - a half-made copy of the template beside a complete data\ is removed.
// With `projectFree` (the editor's lock of the project is free: no other
// editor works on it), also every temporary in data\ and e_data\ and their
// folders that this process is not writing, the copies in data\work\ beside
// whole stage files (RemoveSpareStageWorkCopies), and the leftovers of an
// interrupted backup: a backup folder that was moved aside and not yet
// replaced is put back, and the half-made copies ("data_backup.copying")
// and the old backups moved aside ("data_backup.replaced") of the two
// backup folders (data_backup\ and e_data_backup\) are removed.
void RemoveSaveLeftovers(bool projectFree);
