// Inside the platform layer: the start of a child process from host texts
// (UTF-8 arguments and paths), shared by CreateProcessA and the host's own
// starts of desktop programs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/thread/handles.h"

namespace platformimpl {

// Starts `program` (found through PATH when `searchPath`) with the argument
// vector `argv` in the working folder `folder` (empty: this process's).
// Returns the process object (watched and reaped when it ends, also when it
// is dropped at once), or null with `error` set to an errno value.
std::shared_ptr<KernelObject> SpawnChild(const std::vector<std::string>& argv, const std::string& program,
                                         bool searchPath, const std::string& folder, int& error,
                                         DWORD* processId);

}  // namespace platformimpl
