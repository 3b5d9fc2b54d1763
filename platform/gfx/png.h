// PNG files of 32-bit frames (frame captures and test pictures).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/wintypes.h"

// Writes pixels 0x00RRGGBB (rows top-down, `pitch` pixels apart) as an 8-bit
// RGB PNG at a Windows-style path, atomically.  False on any failure.
bool SavePng(const char* path, const std::uint32_t* pixels, int width, int height, int pitch);
// Reads an RGB or RGBA PNG into pixels 0x00RRGGBB; used to check captures.
bool LoadPng(const char* path, std::vector<std::uint32_t>& pixels, int* width, int* height);
