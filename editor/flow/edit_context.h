// What a record list hands to the record dialog it opens (conditions, key
// conditions, commands): the live element being edited, whether it was
// inserted just before the dialog opened, who opened it, and whether the
// list's conditions test the hero.
#pragma once

#include <cstdint>

// Opener codes read by the condition dialogs.
enum : std::int32_t { kOwnerEntryPage = 0, kOwnerFlowPage = 1, kOwnerFlowOperation = 2 };

struct cEditContext {
  void* m_lpRecord = nullptr;  // the element of the list's vector
  std::int32_t m_bNew = 0;     // 1: inserted just before the dialog opened
  std::int32_t m_nOwner = kOwnerEntryPage;
  // 1: the appearance conditions of a block or an item, which test the hero
  // and cannot measure a distance; 0: those of a character or a flow.
  std::int32_t m_bHeroSubject = 0;
};
