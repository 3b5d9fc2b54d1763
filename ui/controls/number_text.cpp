/*
 * Counts decimal digits and renders integers at a fixed width, with blanked or kept leading zeros
 * and an optional sign.
 */
#include "ui/controls/number_text.h"

#include <string>

int CountDigits(unsigned value) {
  int digits = 1;
  while (value /= 10) ++digits;
  return digits;
}

int CountDigits(int value) {
  // 0u minus the unsigned value gives the magnitude even for INT_MIN.
  const unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  return CountDigits(magnitude);
}

void FormatNumber(cString& out, int value, int width, int keepZeros, int plusSign) {
  const int digits = CountDigits(value);
  if (width == 0 || width < digits) width = digits;
  std::string text;
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  for (int i = 0; i < width; ++i) {
    text.insert(text.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  }
  if (!keepZeros)
    for (size_t i = 0; i + 1 < text.size() && text[i] == '0'; ++i) text[i] = ' ';
  if (value < 0) text.insert(text.begin(), '-');
  else if (plusSign) text.insert(text.begin(), '+');
  out = text;
}

void FormatZeroPadded(cString& out, int value, int width) { FormatNumber(out, value, width, 1, 0); }
