/*
 * Turns stored values into display texts: names looked up in option tables, values stepped with
 * wraparound, and numbers padded to three digits. Each lookup checks the value before indexing and
 * gives an empty text when it falls outside.
 */
#include "editor/database/text_helpers.h"

#include "data/option_tables.h"

int AddWrap(int& value, int step, int min, int max) {
  // Added in a wider type, so that no step can overflow into the range.
  const long long sum = static_cast<long long>(value) + step;
  // Example: value 3, step -5, range 0 to 9 gives -2, which is below min, so value becomes 9.
  if (sum < min) {
    value = max;
  } else if (sum > max) {
    value = min;
  } else {
    value = static_cast<int>(sum);
  }
  return value;
}

const char* OptionName(const char* const* table, int value) {
  return IsOption(table, value) ? table[value] : "";
}

const char* TableName(const char* const* table, int count, int value) {
  if (value < 0 || value >= count || !table[value]) return "";
  return table[value];
}

cString ZeroPadded3(int value) {
  cString text;
  FormatZeroPadded(text, value, 3);
  return text;
}

void MakeTableList(cVector<cString>& list, const char* const* table) {
  list.clear();
  for (int i = 0; table[i][0] != '\0'; ++i) list.push_back(cString(table[i]));
}
