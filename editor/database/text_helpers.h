// Small helpers with which the editor builds its display texts: names looked
// up by a stored value, and the wrapping step of the entry-stepping buttons.
//
// The number texts (FormatNumber, FormatZeroPadded, CountDigits) are the
// window framework's and the printf-style appending (AppendFormat,
// FormatToString) the data model's; this header gathers them for the editor.
#pragma once

#include "data/containers.h"
#include "data/cstring.h"
#include "ui/controls/number_text.h"

// Adds `step` to `value`; a result below `min` becomes `max` and one above
// `max` becomes `min` (one wrap only: a step longer than the range lands on
// the opposite end).  Returns the new value.
int AddWrap(int& value, int step, int min, int max);

// The text of option `value` of a table ended by an empty text; "" for a
// value that is not one of its options.  Stored values come from files of
// any age, so no lookup trusts them.
const char* OptionName(const char* const* table, int value);
// The same for a table of `count` texts without an end text.
const char* TableName(const char* const* table, int count, int value);
template <int N>
const char* TableName(const char* const (&table)[N], int value) {
  return TableName(table, N, value);
}

// The name of record `index` of a list (database records call it m_sName,
// palette entries and variable names m_strName); "" outside the list.
template <class R>
const char* RecordNameAt(const cVector<R>& list, int index) {
  if (index < 0 || index >= list.GetSize()) return "";
  const R& record = list[static_cast<size_t>(index)];
  if constexpr (requires { record.m_sName; }) {
    return record.m_sName.GetStr();
  } else {
    return record.m_strName.GetStr();
  }
}

// FormatZeroPadded as a value: the three-digit entry and variable numbers
// shown in front of names ("005").
cString ZeroPadded3(int value);

// Fills `list` with the texts of an option table (ended by an empty text),
// as a combo box's item list.
void MakeTableList(cVector<cString>& list, const char* const* table);
