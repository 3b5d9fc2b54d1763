// Integer arithmetic as the runtime's data expects it: 32-bit two's-complement
// wrap where the values wrap, never a trap (INT_MIN / -1, INT_MIN % -1 and a
// negated INT_MIN are defined here), and reals that are infinite or not a
// number never turned into an integer by undefined conversion.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>

namespace rt {

inline std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
inline std::int32_t WrapMul(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
inline std::int32_t WrapNeg(std::int32_t a) { return WrapSub(0, a); }
// C quotient, truncating; INT_MIN / -1 wraps to INT_MIN.  b must not be 0.
inline std::int32_t WrapDiv(std::int32_t a, std::int32_t b) {
  if (b == -1) return WrapNeg(a);
  return a / b;
}
// C remainder (the sign of a); INT_MIN % -1 is 0.  b must not be 0.
inline std::int32_t WrapRem(std::int32_t a, std::int32_t b) {
  if (b == -1) return 0;
  return a % b;
}
// The low 32 bits of a 64-bit value, as two's complement.
inline std::int32_t Wrap32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
// |a| with |INT_MIN| kept as a 64-bit value.
inline std::int64_t Abs64(std::int32_t a) { return a < 0 ? -static_cast<std::int64_t>(a) : a; }

// Truncation toward zero into 32 bits; a value outside the range saturates,
// and a value that is not a number gives 0.
inline std::int32_t TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

}  // namespace rt
