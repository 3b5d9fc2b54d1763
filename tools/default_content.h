// The default content of a new project besides the template's data files:
// the pictures the game loads (bmp\...), the system sounds (wave\...), a few
// music pieces (bgm\...) and System.ini.  Everything is drawn and synthesised
// here, so the files are reproducible and carry no outside licence.
#pragma once

#include <string>
#include <vector>

namespace content {

// Writes every file below `folder` (host path; folders are made).  Returns
// false and names the failing file in `error` when a file cannot be written.
bool WriteDefaultContent(const std::string& folder, std::string& error);

// The files WriteDefaultContent writes, as project-relative paths with '/'.
std::vector<std::string> DefaultContentFiles();

// Files whose bytes depend on the installed Vorbis encoder's version; they
// are made the same way but are not compared byte for byte.
bool IsEncoderDependent(const std::string& relative);

}  // namespace content
