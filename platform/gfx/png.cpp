/*
 * Saves 0x00RRGGBB pixels as an 8-bit RGB PNG and loads any PNG back into that layout, using
 * libpng with in-memory I/O. Encoding appends to a byte vector that is written to the file in one
 * call, and decoding reads the whole file first and feeds libpng from that buffer. Any libpng
 * error longjmps to the setjmp in each function, which frees libpng's structures and returns
 * false.
 */
#include "platform/gfx/png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/fs/files.h"

namespace {
// libpng's write callback: appends each chunk of encoded bytes to the vector passed to
// png_set_write_fn.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void NoFlush(png_structp) {}

struct ReadSource {
  const std::vector<unsigned char>* bytes;
  size_t pos;
};
// Read callback: serves bytes from the file buffer at pos. A request past the end calls png_error,
// which longjmps to LoadPng's setjmp, so a truncated file fails instead of reading beyond the
// vector.
void ReadBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* src = static_cast<ReadSource*>(png_get_io_ptr(png));
  if (src->pos + length > src->bytes->size()) png_error(png, "truncated");
  std::memcpy(data, src->bytes->data() + src->pos, length);
  src->pos += length;
}
}  // namespace

// pitch counts pixels, not bytes: row y starts at pixels + y * pitch, so pitch must be at least
// width. The top byte is ignored, and each pixel becomes R, G, B bytes.
bool SavePng(const char* path, const std::uint32_t* pixels, int width, int height, int pitch) {
  if (!path || !pixels || width <= 0 || height <= 0 || pitch < width) return false;
  std::vector<unsigned char> encoded;
  std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &encoded, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* src = pixels + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < width; ++x) {
      row[x * 3 + 0] = static_cast<unsigned char>(src[x] >> 16);
      row[x * 3 + 1] = static_cast<unsigned char>(src[x] >> 8);
      row[x * 3 + 2] = static_cast<unsigned char>(src[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Nothing touches path until the whole image has been encoded.
  return WriteFileAtomic(path, encoded.data(), encoded.size());
}

bool LoadPng(const char* path, std::vector<std::uint32_t>& pixels, int* width, int* height) {
  std::vector<unsigned char> bytes;
  if (!path || !ReadWholeFile(path, bytes) || bytes.size() < 8) return false;
  if (png_sig_cmp(bytes.data(), 0, 8) != 0) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  ReadSource src{&bytes, 0};
  std::vector<unsigned char> row;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &src, ReadBytes);
  png_read_info(png, info);
  // These transforms turn every colour type into 8-bit RGBA: palette and gray are expanded, 16-bit
  // channels are cut to 8, gray is copied to R, G and B, and alpha 0xFF is added where none
  // exists. png_read_update_info applies them, so each row is w * 4 bytes.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info);
  const png_uint_32 h = png_get_image_height(png, info);
  // Oversized images fail through png_error like any other libpng error. The limit keeps w * h and
  // the int outputs in range.
  if (w == 0 || h == 0 || w > 32767 || h > 32767) png_error(png, "size");
  row.resize(static_cast<size_t>(w) * 4);
  pixels.assign(static_cast<size_t>(w) * h, 0);
  for (png_uint_32 y = 0; y < h; ++y) {
    png_read_row(png, row.data(), nullptr);
    // Alpha is dropped. For example, bytes 12 34 56 80 (hex) give 0x00123456.
    for (png_uint_32 x = 0; x < w; ++x)
      pixels[static_cast<size_t>(y) * w + x] = (static_cast<std::uint32_t>(row[x * 4]) << 16) |
                                               (static_cast<std::uint32_t>(row[x * 4 + 1]) << 8) |
                                               row[x * 4 + 2];
  }
  png_destroy_read_struct(&png, &info, nullptr);
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}
