/*
 * Drop handles are the addresses of heap DropData objects registered in a mutex-guarded map that
 * owns them. MakeDrop creates and registers a handle, the query functions look it up under the
 * lock, and DragFinish erases it, which frees the data. A handle not in the map makes the query
 * functions return 0 or FALSE, so a finished handle reads as empty rather than dangling.
 */
#include "platform/win/drop.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/base/sjis.h"
#include "platform/win/window.h"

namespace {

struct DropData {
  std::vector<std::string> paths;
  POINT point{};
  bool inClient = false;
};

std::mutex g_mutex;
std::unordered_map<HDROP, std::unique_ptr<DropData>>& Drops() {
  static std::unordered_map<HDROP, std::unique_ptr<DropData>> drops;
  return drops;
}

// The length of the longest start of `text` that fits in `limit` bytes
// without splitting a double-byte character.
size_t FittingLength(const std::string& text, size_t limit) {
  size_t i = 0;
  while (i < text.size()) {
    // A lead byte in the last position has no trail byte, so it is counted as one byte.
    const size_t step = IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    // For example, a one-byte character followed by a double-byte character with a limit of 2
    // returns 1 rather than splitting the pair.
    if (i + step > limit) break;
    i += step;
  }
  return i;
}

}  // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  if (!IsWindow(hwnd)) return;
  const LONG_PTR ex = GetWindowLongPtrA(hwnd, GWL_EXSTYLE);
  // Only the WS_EX_ACCEPTFILES bit changes; all other extended styles are kept.
  SetWindowLongPtrA(hwnd, GWL_EXSTYLE, accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~static_cast<LONG_PTR>(WS_EX_ACCEPTFILES)));
}

UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = Drops().find(drop);
  if (it == Drops().end()) return 0;
  const auto& paths = it->second->paths;
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(paths.size());
  if (index >= paths.size()) return 0;
  const std::string& path = paths[index];
  // With no buffer, the full length is returned without the NUL, and no cutting is applied.
  if (!buffer) return static_cast<UINT>(path.size());
  // A size of 0 leaves no room even for the NUL, so nothing is written.
  if (size == 0) return 0;
  const size_t n = FittingLength(path, size - 1);
  std::memcpy(buffer, path.data(), n);
  buffer[n] = '\0';
  return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = Drops().find(drop);
  if (it == Drops().end() || !point) return FALSE;
  *point = it->second->point;
  return it->second->inClient ? TRUE : FALSE;
}

void DragFinish(HDROP drop) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Drops().erase(drop);
}

namespace windrop {

HDROP MakeDrop(std::vector<std::string> paths, POINT point, bool inClient) {
  auto data = std::make_unique<DropData>();
  data->paths = std::move(paths);
  data->point = point;
  data->inClient = inClient;
  // The address is taken before the unique_ptr moves into the map; the object itself does not
  // move, so the handle stays valid until DragFinish.
  HDROP handle = reinterpret_cast<HDROP>(data.get());
  std::lock_guard<std::mutex> lock(g_mutex);
  Drops().emplace(handle, std::move(data));
  return handle;
}

size_t LiveDrops() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return Drops().size();
}

}  // namespace windrop
