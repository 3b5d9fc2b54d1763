/*
 * Registers the chip's three numbers and two strings in file order; the defaults clear every
 * member.
 */
#include "data/worldchip.h"

cEdWorldChip::cEdWorldChip() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cEdWorldChip::RegisterMembers(DWORD) {
  ClearMembers();
  AddMember(&m_nNumber);
  AddMember(&m_bImpassable);
  AddMember(&m_nGraphic);
  AddString(&m_sName);
  AddString(&m_sText);
}

void cEdWorldChip::SetDefault() {
  Clear();
  ClampRefs();
}
