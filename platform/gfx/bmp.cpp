/*
 * Turns a bitmap file held in memory into a DibImage, and a DibImage back into file bytes. ReadBmp
 * reads the 14-byte file header and then a 12-byte core header or a 40 to 124-byte info header,
 * checks the depth against the compression, and reads the colour table or the 16-bit masks. It
 * then checks that the pixel data lies inside the file before allocating rows. RLE streams are
 * followed twice: once without writing to validate them, then again to fill the rows. Uncompressed
 * rows are copied, with top-down files turned over and 32-bit bit fields normalised. LoadBmpFile
 * only reads the file and hands its bytes to ReadBmp.
 */
#include "platform/gfx/bmp.h"

#include <cstring>

#include "platform/fs/files.h"

namespace {

// Compression codes read at offset 16 of an info header; a core header always means BI_RGB.
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;
constexpr DWORD BI_ALPHABITFIELDS = 6;

// Little-endian reads; the caller must have checked that the bytes lie inside the data.
DWORD U32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
         (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
}
WORD U16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
void Put32(std::vector<BYTE>& v, DWORD x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<BYTE>(x >> (8 * i)));
}
void Put16(std::vector<BYTE>& v, WORD x) {
  v.push_back(static_cast<BYTE>(x));
  v.push_back(static_cast<BYTE>(x >> 8));
}

// Returns false so that callers can write `return Fail(error, ...)`.
bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

// Counts trailing zero bits, e.g. 0x03E0 gives 5; a zero mask returns 0 at once, since the loop
// would otherwise never end.
int MaskShift(DWORD mask) {
  if (mask == 0) return 0;
  int s = 0;
  while (!(mask & 1u)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

// A masked component scaled to 0-255.
BYTE MaskedComponent(DWORD pixel, DWORD mask) {
  if (mask == 0) return 0;
  const int shift = MaskShift(mask);
  const DWORD max = mask >> shift;
  const DWORD v = (pixel & mask) >> shift;
  if (max == 0) return 0;
  // Rounded scaling to 0-255: with mask 0x03E0 (max 31), component 16 gives (4080 + 15) / 31 = 132
  // and 31 gives 255; the 64-bit product keeps a 32-bit component times 255 from wrapping.
  return static_cast<BYTE>((static_cast<std::uint64_t>(v) * 255 + max / 2) / max);
}

// Each row is padded to 4 bytes: 3 pixels at 24 bits are 72 bits, which gives (72 + 31) / 32 * 4 =
// 12 bytes.
int StrideOf(int width, int bpp) { return ((width * bpp + 31) / 32) * 4; }

// Expands an RLE8 or RLE4 stream into bottom-up rows of 8 or 4 bits.  With
// no rows made yet (`img.bits` empty) the stream is only followed to its end
// mark: a damaged stream is refused before the picture takes its memory.
bool DecodeRle(const BYTE* p, size_t n, bool rle4, DibImage& img, std::string* error) {
  size_t i = 0;
  int x = 0, y = 0;
  const bool write = !img.bits.empty();
  auto put = [&](int value) {
    // Pixels outside the picture are dropped but still advance x, so a run or delta past the edge
    // is not an error.
    if (write && x >= 0 && x < img.width && y >= 0 && y < img.height) {
      BYTE* row = img.bits.data() + static_cast<size_t>(y) * img.stride;
      if (rle4) {
        BYTE& b = row[x / 2];
        if (x % 2 == 0)
          b = static_cast<BYTE>((b & 0x0F) | (value << 4));
        else
          b = static_cast<BYTE>((b & 0xF0) | (value & 0x0F));
      } else {
        row[x] = static_cast<BYTE>(value);
      }
    }
    ++x;
  };
  while (true) {
    if (i + 2 > n) return Fail(error, "RLE data ends without its end mark");
    const int count = p[i];
    const int value = p[i + 1];
    i += 2;
    if (count > 0) {
      // An RLE4 encoded run alternates the two nibbles of its value: count 5 with 0x12 gives 1, 2,
      // 1, 2, 1.
      for (int k = 0; k < count; ++k) put(rle4 ? ((k % 2 == 0) ? (value >> 4) : (value & 0x0F)) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return true;
    } else if (value == 2) {  // delta
      if (i + 2 > n) return Fail(error, "RLE delta beyond the file");
      x += p[i];
      y += p[i + 1];
      i += 2;
    } else {  // absolute run of `value` pixels, padded to a word
      // An absolute run is padded to an even byte count: 5 RLE4 pixels take 3 bytes, so 4 are
      // skipped.
      const size_t bytes = rle4 ? (static_cast<size_t>(value) + 1) / 2 : static_cast<size_t>(value);
      const size_t padded = (bytes + 1) & ~static_cast<size_t>(1);
      // Only the unpadded bytes must exist; a pad byte past the end clamps i, so the next read
      // fails with the missing end mark.
      if (i + bytes > n) return Fail(error, "RLE run beyond the file");
      for (int k = 0; k < value; ++k) {
        const BYTE b = p[i + (rle4 ? k / 2 : k)];
        put(rle4 ? ((k % 2 == 0) ? (b >> 4) : (b & 0x0F)) : b);
      }
      i += padded;
      if (i > n) i = n;
    }
  }
}

}  // namespace

// y counts from the top through TopRow; 32-bit pixels are read as blue, green, red bytes, which
// also holds for bit-field files because ReadBmp rewrites them into that order.
DWORD DibImage::PixelRGB(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const BYTE* row = TopRow(y);
  auto fromTable = [&](int index) -> DWORD {
    if (index < 0 || static_cast<size_t>(index) >= colors.size()) return 0;
    const RGBQUAD& q = colors[static_cast<size_t>(index)];
    return (static_cast<DWORD>(q.rgbRed) << 16) | (static_cast<DWORD>(q.rgbGreen) << 8) | q.rgbBlue;
  };
  switch (bitsPerPixel) {
    case 1:
    case 4:
    case 8:
      return fromTable(PixelIndex(x, y));
    case 16: {
      const DWORD v = U16(row + x * 2);
      return (static_cast<DWORD>(MaskedComponent(v, redMask)) << 16) |
             (static_cast<DWORD>(MaskedComponent(v, greenMask)) << 8) | MaskedComponent(v, blueMask);
    }
    case 24: {
      const BYTE* p = row + x * 3;
      return (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[1]) << 8) | p[0];
    }
    case 32: {
      const BYTE* p = row + x * 4;
      return (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[1]) << 8) | p[0];
    }
    default:
      return 0;
  }
}

int DibImage::PixelIndex(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const BYTE* row = TopRow(y);
  switch (bitsPerPixel) {
    case 1:
      // In a 1-bit row the most significant bit is the leftmost pixel.
      return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
      return (x % 2 == 0) ? (row[x / 2] >> 4) : (row[x / 2] & 0x0F);
    case 8:
      return row[x];
    default:
      return 0;
  }
}

bool ReadBmp(const BYTE* data, size_t size, DibImage& out, std::string* error) {
  // out is cleared first so that every failure path leaves it empty.
  out = DibImage();
  // 26 bytes is the file header plus the smallest (core) header.
  if (!data || size < 14 + 12) return Fail(error, "too short for a bitmap");
  if (data[0] != 'B' || data[1] != 'M') return Fail(error, "not a bitmap");
  const DWORD offBits = U32(data + 10);
  const DWORD headerSize = U32(data + 14);
  if (headerSize != 12 && (headerSize < 40 || headerSize > 124))
    return Fail(error, "unknown bitmap header");
  if (14 + static_cast<size_t>(headerSize) > size) return Fail(error, "header beyond the file");
  const BYTE* h = data + 14;

  std::int64_t width = 0, height = 0;
  int bpp = 0;
  DWORD compression = BI_RGB;
  DWORD clrUsed = 0;
  size_t tableOffset = 14 + headerSize;
  size_t entrySize = 4;
  DWORD masks[3] = {0, 0, 0};
  bool haveMasks = false;
  // Core header: 16-bit unsigned sizes, so it is never top-down, and colour entries are 3 bytes,
  // not 4.
  if (headerSize == 12) {
    width = U16(h + 4);
    height = U16(h + 6);
    bpp = U16(h + 10);
    entrySize = 3;
  } else {
    // Height is signed, and a negative height marks a top-down file.
    width = static_cast<std::int32_t>(U32(h + 4));
    height = static_cast<std::int32_t>(U32(h + 8));
    bpp = U16(h + 14);
    compression = U32(h + 16);
    clrUsed = U32(h + 32);
    if (compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS) {
      // A header of 52 bytes or more holds the masks after its first 40 bytes; a 40-byte header is
      // followed by 3 masks (4 with alpha), and the colour table then starts after them.
      if (headerSize >= 52) {
        for (int k = 0; k < 3; ++k) masks[k] = U32(h + 40 + 4 * k);
      } else {
        const size_t extra = compression == BI_ALPHABITFIELDS ? 16 : 12;
        if (tableOffset + extra > size) return Fail(error, "bit fields beyond the file");
        for (int k = 0; k < 3; ++k) masks[k] = U32(data + tableOffset + 4 * k);
        tableOffset += extra;
      }
      haveMasks = true;
    }
  }

  // Checked in 64 bits, so width * height cannot wrap: 8192 x 8192 = 2^26 passes, 8193 x 8192 is
  // refused.
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0) return Fail(error, "empty bitmap");
  if (width > kBmpMaxSide || height > kBmpMaxSide || width * height > kBmpMaxPixels)
    return Fail(error, "bitmap too large");

  switch (compression) {
    case BI_RGB:
      if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return Fail(error, "unsupported bit depth");
      break;
    case BI_RLE8:
      // RLE pictures must be bottom-up, because the decoder's y counts up from the bottom stored
      // row.
      if (bpp != 8 || topDown) return Fail(error, "bad RLE8 bitmap");
      break;
    case BI_RLE4:
      if (bpp != 4 || topDown) return Fail(error, "bad RLE4 bitmap");
      break;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS:
      if (bpp != 16 && bpp != 32) return Fail(error, "bad bit-field bitmap");
      break;
    default:
      return Fail(error, "unsupported compression");
  }

  DibImage img;
  img.width = static_cast<int>(width);
  img.height = static_cast<int>(height);
  img.bitsPerPixel = bpp;
  img.stride = StrideOf(img.width, bpp);

  if (bpp <= 8) {
    const size_t maxEntries = size_t{1} << bpp;
    // A count of zero, or a core header, means a full table of 2^bpp entries; larger counts are
    // clamped to that.
    size_t count = (headerSize == 12 || clrUsed == 0) ? maxEntries : clrUsed;
    if (count > maxEntries) count = maxEntries;
    // Compared by division so that count * entrySize cannot wrap.
    if (tableOffset > size || count > (size - tableOffset) / entrySize)
      return Fail(error, "colour table beyond the file");
    img.colors.resize(count);
    for (size_t k = 0; k < count; ++k) {
      const BYTE* e = data + tableOffset + k * entrySize;
      img.colors[k] = RGBQUAD{e[0], e[1], e[2], 0};
    }
  }
  if (bpp == 16) {
    if (haveMasks) {
      img.redMask = masks[0];
      img.greenMask = masks[1];
      img.blueMask = masks[2];
    } else {
      img.redMask = 0x7C00;
      img.greenMask = 0x03E0;
      img.blueMask = 0x001F;
    }
  }

  // The file must hold its pixels before the picture is made: a small file
  // may declare a picture of many megabytes.
  if (offBits > size) return Fail(error, "pixel data beyond the file");
  const BYTE* pixels = data + offBits;
  const size_t avail = size - offBits;
  const bool rle = compression == BI_RLE8 || compression == BI_RLE4;
  // The last row need not carry its padding: width 3 at 24 bits and height 2 need 12 + 9 = 21
  // bytes.
  const size_t rowBytes = (static_cast<size_t>(img.width) * bpp + 7) / 8;
  const size_t srcStride = static_cast<size_t>(img.stride);
  if (rle) {
    // bits is still empty here, so this pass only validates the stream.
    if (!DecodeRle(pixels, avail, compression == BI_RLE4, img, error)) return false;
  } else if (srcStride * (img.height - 1) + rowBytes > avail) {
    return Fail(error, "pixel data beyond the file");
  }
  img.bits.assign(srcStride * img.height, 0);

  if (rle) {
    // Same data as the validating pass, which succeeded, so the result can be ignored.
    DecodeRle(pixels, avail, compression == BI_RLE4, img, error);
    out = std::move(img);
    return true;
  }

  for (int r = 0; r < img.height; ++r) {
    // Stored row r; bottom-up files keep their order, top-down ones turn over.
    const BYTE* src = pixels + srcStride * r;
    BYTE* dst = img.bits.data() + srcStride * (topDown ? img.height - 1 - r : r);
    // 32-bit bit fields become blue, green, red, 0 bytes; 16-bit pixels stay packed and keep their
    // masks.
    if (bpp == 32 && haveMasks) {
      for (int x = 0; x < img.width; ++x) {
        const DWORD v = U32(src + 4 * x);
        dst[4 * x + 0] = MaskedComponent(v, masks[2]);
        dst[4 * x + 1] = MaskedComponent(v, masks[1]);
        dst[4 * x + 2] = MaskedComponent(v, masks[0]);
        dst[4 * x + 3] = 0;
      }
    } else {
      std::memcpy(dst, src, rowBytes);
    }
  }
  out = std::move(img);
  return true;
}

bool LoadBmpFile(const char* path, DibImage& out, std::string* error) {
  out = DibImage();
  if (!path || !*path) return Fail(error, "no file name");
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(path, bytes)) return Fail(error, "file not readable");
  return ReadBmp(bytes.data(), bytes.size(), out, error);
}

// Always an info header and BI_RGB; at 8 bits or fewer all 2^bpp table entries are written, with
// any beyond image.colors written black.
std::vector<BYTE> WriteBmp(const DibImage& image, bool topDown) {
  std::vector<BYTE> v;
  const size_t tableBytes = image.bitsPerPixel <= 8 ? (size_t{1} << image.bitsPerPixel) * 4 : 0;
  const DWORD offBits = static_cast<DWORD>(14 + 40 + tableBytes);
  const DWORD imageBytes = static_cast<DWORD>(image.stride) * static_cast<DWORD>(image.height);
  v.push_back('B');
  v.push_back('M');
  Put32(v, offBits + imageBytes);
  Put32(v, 0);
  Put32(v, offBits);
  Put32(v, 40);
  Put32(v, static_cast<DWORD>(image.width));
  // A negative height tells readers the rows run top to bottom.
  Put32(v, static_cast<DWORD>(topDown ? -image.height : image.height));
  Put16(v, 1);
  Put16(v, static_cast<WORD>(image.bitsPerPixel));
  Put32(v, BI_RGB);
  Put32(v, imageBytes);
  // 2835 pixels per metre, about 72 dots per inch.
  Put32(v, 2835);
  Put32(v, 2835);
  Put32(v, 0);
  Put32(v, 0);
  for (size_t k = 0; k < tableBytes / 4; ++k) {
    const RGBQUAD q = k < image.colors.size() ? image.colors[k] : RGBQUAD{0, 0, 0, 0};
    v.push_back(q.rgbBlue);
    v.push_back(q.rgbGreen);
    v.push_back(q.rgbRed);
    v.push_back(0);
  }
  for (int r = 0; r < image.height; ++r) {
    // A top-down file starts with the last stored row, which is the top of the picture.
    const int stored = topDown ? image.height - 1 - r : r;
    const BYTE* row = image.bits.data() + static_cast<size_t>(stored) * image.stride;
    v.insert(v.end(), row, row + image.stride);
  }
  return v;
}
