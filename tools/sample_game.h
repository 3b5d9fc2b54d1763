// The sample game: a small complete game made with the data model, written
// into a project folder through the records, so that it always matches the
// file formats of this build.  A world map with four worlds (five stages,
// the last a boss), blocks of several kinds, walking and flying enemies with
// flows, score, extra-life and key items, shots, a message with a choice, a
// screen effect, a challenge list and the free stages.  Every block,
// character and item of the stages is an entry of the common palette, the
// cells placed from it as the editor places them, and a new stage starts
// from the new-stage template with the hero as its first character.
#pragma once

#include <string>

namespace sample {

// Copies the default content from `contentDir` (pictures, sounds, music,
// System.ini) into `folder` and writes the project there: default\ (the
// template), data\ (system settings, database, world map, palettes, options)
// and the stages in data\stg4\.  `folder` is created when missing; files of
// an earlier sample in it are replaced.  False with a message in `error`
// when something could not be written.  Changes the current folder to
// `folder` while it runs and restores it.
bool WriteSampleGame(const std::string& contentDir, const std::string& folder, std::string& error);

// The stage files of the sample, relative to the project folder, in the
// order the story plays them.
extern const char* const kSampleStages[];
extern const int kSampleStageCount;

}  // namespace sample
