// The kernel objects behind handles.  Threads and processes share one handle
// table, so WaitForSingleObject and CloseHandle serve every kind; each kind
// finds its own objects with FindKernelObjectOf.
#pragma once

#include <memory>

#include "platform/base/wintypes.h"

class KernelObject {
 public:
  virtual ~KernelObject() = default;
  // WAIT_OBJECT_0 once the object is signalled (a thread or process has
  // ended), WAIT_TIMEOUT after `ms` milliseconds (0: just test; INFINITE: no
  // limit).
  virtual DWORD Wait(DWORD ms) = 0;
};

// A new handle to the object (never null).
HANDLE AddKernelHandle(std::shared_ptr<KernelObject> object);
// The object of a handle; null for a handle that is closed or was never made.
std::shared_ptr<KernelObject> FindKernelObject(HANDLE handle);

template <typename T>
std::shared_ptr<T> FindKernelObjectOf(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(FindKernelObject(handle));
}
