// Writes the programs' icons as .ico files (32 x 32 and 16 x 16 pictures,
// 32 bits with alpha and the 1-bit mask), drawn here from simple shapes so
// that no picture has to be kept in the tree:
//   make_icon game <out.ico>     a pale crescent moon on a night-blue disc
//   make_icon editor <out.ico>   the moon over a tile of map cells, with a pencil
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

struct Rgba {
  double r, g, b, a;
};

// A shape: the colour at a point of the unit square (0..1, y down).
using Shape = std::function<Rgba(double x, double y)>;

Rgba Over(Rgba top, Rgba under) {
  double a = top.a + under.a * (1 - top.a);
  if (a <= 0) return {0, 0, 0, 0};
  return {(top.r * top.a + under.r * under.a * (1 - top.a)) / a,
          (top.g * top.a + under.g * under.a * (1 - top.a)) / a,
          (top.b * top.a + under.b * under.a * (1 - top.a)) / a, a};
}

bool InCircle(double x, double y, double cx, double cy, double r) {
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

Rgba GameIcon(double x, double y) {
  Rgba c{0, 0, 0, 0};
  if (InCircle(x, y, 0.5, 0.5, 0.48)) c = Over({0.10, 0.16, 0.38, 1}, c);
  if (InCircle(x, y, 0.50, 0.48, 0.32) && !InCircle(x, y, 0.64, 0.38, 0.28))
    c = Over({1.0, 0.93, 0.62, 1}, c);
  // Three small stars.
  if (InCircle(x, y, 0.74, 0.70, 0.035) || InCircle(x, y, 0.80, 0.52, 0.025) ||
      InCircle(x, y, 0.62, 0.80, 0.02))
    c = Over({1, 1, 1, 1}, c);
  return c;
}

bool InRect(double x, double y, double left, double top, double right, double bottom) {
  return x >= left && x < right && y >= top && y < bottom;
}

Rgba EditorIcon(double x, double y) {
  Rgba c{0, 0, 0, 0};
  // Four map cells: two blocks and two of sky, with a grid between them.
  if (InRect(x, y, 0.06, 0.30, 0.94, 0.94)) {
    const bool lower = y >= 0.62, right = x >= 0.50;
    c = lower ? Rgba{0.55, 0.36, 0.18, 1} : Rgba{0.10, 0.16, 0.38, 1};
    if (lower && !right) c = Rgba{0.40, 0.62, 0.22, 1};
    const bool line = std::fabs(x - 0.50) < 0.02 || std::fabs(y - 0.62) < 0.02 || x < 0.08 || x > 0.92 ||
                      y < 0.32 || y > 0.92;
    if (line) c = Rgba{0.92, 0.92, 0.92, 1};
  }
  // The moon in the sky cells.
  if (InCircle(x, y, 0.30, 0.46, 0.11) && !InCircle(x, y, 0.35, 0.42, 0.09)) c = Over({1.0, 0.93, 0.62, 1}, c);
  // A pencil across the top right, its point on the grid.
  const double u = (x - y) / std::sqrt(2.0), v = (x + y) / std::sqrt(2.0);
  if (std::fabs(u - 0.18) < 0.07 && v > 0.52 && v < 1.05) c = Over({0.98, 0.78, 0.20, 1}, c);
  if (std::fabs(u - 0.18) < 0.07 - (0.52 - v) * 0.6 && v <= 0.52 && v > 0.40) c = Over({0.95, 0.85, 0.70, 1}, c);
  if (std::fabs(u - 0.18) < 0.07 && v >= 1.05 && v < 1.13) c = Over({0.90, 0.45, 0.50, 1}, c);
  return c;
}

// One picture of `size` pixels, 4 x 4 samples per pixel; BGRA rows top-down.
std::vector<std::uint8_t> Render(const Shape& shape, int size) {
  std::vector<std::uint8_t> px(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          Rgba c = shape((x + (sx + 0.5) / 4) / size, (y + (sy + 0.5) / 4) / size);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      }
      std::uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
      if (a > 0) {
        p[0] = static_cast<std::uint8_t>(std::lround(b / a * 255));
        p[1] = static_cast<std::uint8_t>(std::lround(g / a * 255));
        p[2] = static_cast<std::uint8_t>(std::lround(r / a * 255));
      }
      p[3] = static_cast<std::uint8_t>(std::lround(a / 16 * 255));
    }
  }
  return px;
}

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// The icon-resource form of one picture: header, BGRA rows bottom-up, then the
// mask (1 = transparent) bottom-up with rows padded to 4 bytes.
std::vector<std::uint8_t> IconImage(const std::vector<std::uint8_t>& px, int size) {
  std::vector<std::uint8_t> out;
  int maskStride = ((size + 31) / 32) * 4;
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(size));
  Put32(out, static_cast<std::uint32_t>(size * 2));
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, 0);
  Put32(out, static_cast<std::uint32_t>(size * size * 4 + maskStride * size));
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  for (int y = size - 1; y >= 0; --y)
    out.insert(out.end(), px.begin() + static_cast<long>(y) * size * 4,
               px.begin() + static_cast<long>(y + 1) * size * 4);
  for (int y = size - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(static_cast<size_t>(maskStride), 0);
    for (int x = 0; x < size; ++x)
      if (px[(static_cast<size_t>(y) * size + x) * 4 + 3] < 128) row[x / 8] |= 0x80 >> (x % 8);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const bool game = argc == 3 && std::strcmp(argv[1], "game") == 0;
  const bool editor = argc == 3 && std::strcmp(argv[1], "editor") == 0;
  if (!game && !editor) {
    std::fprintf(stderr, "usage: %s game|editor out.ico\n", argv[0]);
    return 2;
  }
  const int sizes[] = {32, 16};
  std::vector<std::vector<std::uint8_t>> images;
  for (int s : sizes) images.push_back(IconImage(Render(game ? Shape(GameIcon) : Shape(EditorIcon), s), s));
  std::vector<std::uint8_t> file;
  Put16(file, 0);
  Put16(file, 1);
  Put16(file, static_cast<unsigned>(images.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    file.push_back(static_cast<std::uint8_t>(sizes[i]));
    file.push_back(static_cast<std::uint8_t>(sizes[i]));
    file.push_back(0);
    file.push_back(0);
    Put16(file, 1);
    Put16(file, 32);
    Put32(file, static_cast<std::uint32_t>(images[i].size()));
    Put32(file, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (auto& img : images) file.insert(file.end(), img.begin(), img.end());
  std::FILE* f = std::fopen(argv[2], "wb");
  if (!f) {
    std::perror(argv[2]);
    return 1;
  }
  bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  ok &= std::fclose(f) == 0;
  if (!ok) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
