// What the default project template default\ holds beyond the records' own
// defaults, and the builders of commands and flows that make it.
//
// A new project's first character is the hero: the project's default
// character entry (which a new stage palette and a new common palette start
// with as entry 1, and which new palette entries are copied from) is a
// player-controlled character with character graphic 1 that walks with the
// arrow keys, jumps with Z and shoots with X.  The template also holds the
// new-stage template default\stg4\Default.stg4_NNN, a default stage whose
// palette is made from those default entries, a world map with the one
// chip its cells name, so that a new story's world map can be shown, and a
// database whose default entries the database window shows as stored.  The
// sample game builds its characters and items with the same builders.  Every
// record they make holds only values its editor dialog keeps: opened there
// and confirmed with OK, it stays as it was.
#pragma once

#include <initializer_list>

#include "data/chara.h"
#include "data/cmd.h"
#include "data/database.h"
#include "data/flow.h"
#include "data/keycond.h"
#include "data/prjoption.h"
#include "data/worldmap.h"
#include "platform/base/wintypes.h"

// A command of `family` (kCmdFamilyChara or kCmdFamilyItem) and `kind`, its
// parameters all 0, quiet while its user is off the screen.
cEdCmd MakeCommand(int family, int kind);
// A movement command of `kind` (kCmdMoveFirst .. kCmdMoveLast): direction
// (DirectionNames), speed in tenths of a dot a frame, run time in tenths of
// a second (0: one step).
cEdCmd MakeMoveCommand(int kind, int direction, int speed, int time);
// A jump of fixed height, `halfBlocks` half blocks high, with `sound`.
cEdCmd MakeJumpCommand(int halfBlocks, int sound);
// A shot of `count` bullets straight ahead of the shooter, their shot
// graphic, spread, speed, power and faction, with `sound`; the command runs
// a tenth of a second.
cEdCmd MakeShotCommand(int graphic, int count, int spread, int speed, int power, int faction, int sound);

// A key condition that holds while every key of `pressed` is pressed, from
// the first frame on without an upper bound ("1～∞").
cKeyCond MakePressedKeys(std::initializer_list<int> pressed);
// A flow of `trigger` running `cmds` in order.
cEdFlow MakeFlow(int trigger, std::initializer_list<cEdCmd> cmds);
// A flow that runs while `keys` are pressed; with `repeat` it runs again as
// long as they stay held.
cEdFlow MakeKeyFlow(std::initializer_list<int> keys, bool repeat, std::initializer_list<cEdCmd> cmds);

// The player's hero named `name`: character graphic 1 with the animation
// set `animeSet`, three hit points, facing right and turning as it walks;
// its flows walk with ← and → while they are held, jump three and a half
// blocks with Z (`jumpSound`) and fire shot graphic 1 ahead with X
// (`shotSound`).  Database numbers of 0 name nothing.
cEdChara MakePlayerHero(const char* name, int animeSet, int jumpSound, int shotSound);

// The project options a new project starts with: the records' defaults with
// the hero (no animation set, no sounds) as the default character entry.
cEdPrjOption TemplateProjectOptions();

// The database a new project starts with: the records' defaults, with the
// values the database window cannot show put where it shows them, so that
// changing one field of a default entry changes no other: the animation
// sets' and the animation's samples draw character graphic 1 (the window's
// sample numbers run from 1), and the default character and screen effect
// (kind 1) run a tenth of a second, the shortest time the window offers.
cEdDatabase TemplateDatabase();

// The world map a new project starts with: the record's defaults (every cell
// chip 0) and one world chip, the default one the database's chip page
// gives an empty list (graphic 0, passable).  Without a chip the game could
// not draw a cell of it.
cEdWorldMap TemplateWorldMap();

// Writes the new-stage template: the default stage, its palette normalised
// from the project options in g_PrjOption, to `pattern` (the path table's
// "...\Default.stg4_***") with the current data version's three digits in
// place of the stars.  1 when it was written.
BOOL WriteTemplateStage(const char* pattern);
