/*
 * Keeps the single table that maps handle values to shared kernel objects, guarded by one mutex.
 * Lookups return a shared pointer, so an object stays alive while a wait on it runs, even if its
 * handle is closed in the meantime.
 */
#include "platform/thread/handles.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/base/errors.h"
#include "platform/thread/threads.h"

namespace {

std::mutex g_handleMutex;
std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> g_handles;
// Handles start at 0x104 and step by 4, so no value is 0 and none is reused until the counter
// wraps.
std::uintptr_t g_nextHandle = 0x100;

}  // namespace

HANDLE AddKernelHandle(std::shared_ptr<KernelObject> object) {
  std::lock_guard<std::mutex> lock(g_handleMutex);
  g_nextHandle += 4;
  g_handles[g_nextHandle] = std::move(object);
  return reinterpret_cast<HANDLE>(g_nextHandle);
}

std::shared_ptr<KernelObject> FindKernelObject(HANDLE handle) {
  std::lock_guard<std::mutex> lock(g_handleMutex);
  auto it = g_handles.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == g_handles.end() ? nullptr : it->second;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD ms) {
  std::shared_ptr<KernelObject> object = FindKernelObject(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return object->Wait(ms);
}

BOOL CloseHandle(HANDLE handle) {
  // The object itself may outlive its handle (a thread runs on, a process is
  // still reaped when it ends); only this handle goes.
  std::shared_ptr<KernelObject> object;
  {
    std::lock_guard<std::mutex> lock(g_handleMutex);
    auto it = g_handles.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == g_handles.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    // The object is moved out here and released only when the function returns, after the mutex is
    // unlocked, so its destructor never runs under the table lock.
    object = std::move(it->second);
    g_handles.erase(it);
  }
  return TRUE;
}
