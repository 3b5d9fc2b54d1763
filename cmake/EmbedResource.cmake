# cmake -DRES=<file.res> -DOUT=<file.cpp> -P EmbedResource.cmake
# Writes a C++ source holding the .res bytes that registers them as resources
# of the program's module when the program starts.  The bytes sit in the
# section `.mirelune_res` behind the 12-byte marker "MireluneRes" and their
# size (32 bits, little-endian), so a reader of the program file finds them.
file(READ ${RES} _hex HEX)
string(LENGTH "${_hex}" _len)
math(EXPR _size "${_len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
string(REPEAT "0x..," 16 _row)
string(REGEX REPLACE "(${_row})" "\\1\n  " _bytes "${_bytes}")
math(EXPR _b0 "${_size} & 255")
math(EXPR _b1 "(${_size} >> 8) & 255")
math(EXPR _b2 "(${_size} >> 16) & 255")
math(EXPR _b3 "(${_size} >> 24) & 255")
file(WRITE ${OUT}.tmp
"// Generated from ${RES}; do not edit.
#include <cstddef>

#include \"platform/win/resource.h\"

namespace {

constexpr std::size_t kResSize = ${_size};

struct EmbeddedRes {
  char marker[12];
  unsigned char size[4];
  unsigned char bytes[kResSize + 1];
};

__attribute__((used, section(\".mirelune_res\"), aligned(16))) const EmbeddedRes kEmbedded = {
  {'M', 'i', 'r', 'e', 'l', 'u', 'n', 'e', 'R', 'e', 's', 0},
  {${_b0}, ${_b1}, ${_b2}, ${_b3}},
  {${_bytes}0}};

[[maybe_unused]] const bool kRegistered = RegisterProgramResources(kEmbedded.bytes, kResSize);

}  // namespace
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
