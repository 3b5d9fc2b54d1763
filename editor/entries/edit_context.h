// What a record list hands to the record dialog it opens (conditions, key
// conditions, commands): the live element being edited, whether it was
// inserted just before the dialog opened, and who opened it.
#pragma once

#include <cstdint>

// Opener codes read by the condition dialogs.
enum : std::int32_t { kOwnerEntryPage = 0, kOwnerFlowPage = 1, kOwnerFlowOperation = 2 };

struct cEditContext {
  void* m_lpRecord = nullptr;  // the element of the list's vector
  std::int32_t m_bNew = 0;     // 1: inserted just before the dialog opened
  std::int32_t m_nOwner = kOwnerEntryPage;
};
