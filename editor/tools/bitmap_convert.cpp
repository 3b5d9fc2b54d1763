#include "editor/tools/bitmap_convert.h"

#include <algorithm>
#include <cstring>

#include "data/editconfig.h"
#include "data/fileutil.h"
#include "platform/fs/files.h"
#include "platform/gfx/bmp.h"

namespace {

constexpr size_t kMaxListedFailures = 20;  // lines of the closing box
constexpr DWORD kUncompressed = 0;  // the compression field of plain rows (BI_RGB)

template <class... Args>
std::string Formatted(const char* format, Args... args) {
  cString text;
  FormatToString(text, format, args...);
  return text.c_str();
}

DWORD U32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24; }
WORD U16(const unsigned char* p) { return static_cast<WORD>(p[0] | p[1] << 8); }

// The entry of `table` nearest to `colour` (squared distance of the three
// components; the first of equal distances).
int NearestIndex(const RGBQUAD* table, const RGBQUAD& colour) {
  int best = 0;
  long bestDistance = -1;
  for (int k = 0; k < 256; ++k) {
    const long db = long{table[k].rgbBlue} - colour.rgbBlue;
    const long dg = long{table[k].rgbGreen} - colour.rgbGreen;
    const long dr = long{table[k].rgbRed} - colour.rgbRed;
    const long distance = db * db + dg * dg + dr * dr;
    if (bestDistance < 0 || distance < bestDistance) {
      best = k;
      bestDistance = distance;
    }
  }
  return best;
}

// The colour number a nearest entry becomes: inside 16..207, where the
// project's own colours are.
BYTE KeepInProjectColours(int n) {
  if (n == 0) return 52;
  if (n == 255) return 31;
  if (n < 16 || n > 207) return 16;
  return static_cast<BYTE>(n);
}

// A path's file name: the text after its last folder separator.
std::string FileNameOf(const std::string& path) {
  for (size_t i = path.size(); i-- > 0;)
    if (path[i] == '\\' && !IsSjisTrailAt(path.c_str(), i)) return path.substr(i + 1);
  return path;
}

// A path without the folder separators at its end.
std::string WithoutTrailingSeparators(std::string path) {
  while (!path.empty() && path.back() == '\\' && !IsSjisTrailAt(path.c_str(), path.size() - 1)) path.pop_back();
  return path;
}

// A relative path without its leading ".\".
cString WithoutDotPrefix(const cString& path) {
  const char* text = path.c_str();
  if (text[0] == '.' && text[1] == '\\' && text[2] != '\0') return cString(text + 2);
  return path;
}

// What names one file on disk: the full path with its single-byte letters in
// one case, as the file system finds names without regard to case.
std::string FileKey(const cString& path) {
  cString full = path;
  MakeFullPath(full);
  std::string key = full.c_str();
  for (size_t i = 0; i < key.size(); ++i) {
    if (IsDoubleByteAt(key.c_str() + i)) {
      ++i;
      continue;
    }
    if (key[i] >= 'a' && key[i] <= 'z') key[i] = static_cast<char>(key[i] - 'a' + 'A');
  }
  return key;
}

// The fields of the input's headers that do not describe the layout go to
// the output as they were read: the file header's reserved words, the
// resolution and the counts of colours used and important.  The output's
// table holds all 256 entries, so a count that named a shorter table says
// 256 now; 0 (the whole table) stays 0.
void KeepHeaderFields(const unsigned char* data, size_t size, std::vector<unsigned char>& output) {
  constexpr size_t kInfoEnd = 14 + 40;
  if (size < kInfoEnd || U32(data + 14) < 40 || output.size() < kInfoEnd) return;
  auto put32 = [&output](size_t at, DWORD value) {
    for (int i = 0; i < 4; ++i) output[at + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
  };
  std::memcpy(output.data() + 6, data + 6, 4);    // reserved
  std::memcpy(output.data() + 38, data + 38, 8);  // pixels per metre across and down
  const DWORD used = U32(data + 46);
  put32(46, used == 0 ? 0 : 256);
  const DWORD important = U32(data + 50);
  put32(50, important <= 256 ? important : 0);
}

}  // namespace

cConvertRules ConvertRulesFromConfig() {
  cConvertRules rules;
  rules.m_bUseTransparent = EditConfig.m_bConvUseTransparent != 0;
  rules.m_nTransparent = static_cast<int>(EditConfig.m_nConvTransparent);
  rules.m_bReplaceLine = EditConfig.m_bConvReplaceLine != 0;
  rules.m_nLineIn = static_cast<int>(EditConfig.m_nConvLineIn);
  rules.m_nLineOut = static_cast<int>(EditConfig.m_nConvLineOut);
  return rules;
}

ConvertResult ConvertBitmapBytes(const unsigned char* data, size_t size, const cConvertPalettes& palettes,
                                 const cConvertRules& rules, std::vector<unsigned char>& output) {
  // The colour depth first, as far as the header can be read: a picture of
  // another depth is refused for that, whatever else is wrong with it.  Then
  // compressed rows, before the reader would expand them into the whole
  // picture.
  if (size >= 14 + 16 && data[0] == 'B' && data[1] == 'M') {
    const bool core = U32(data + 14) == 12;
    if (U16(data + (core ? 24 : 28)) != 8) return ConvertResult::NotEightBit;
    if (!core && size >= 34 && U32(data + 30) != kUncompressed) return ConvertResult::Compressed;
  }
  DibImage image;
  if (!ReadBmp(data, size, image)) return ConvertResult::Unreadable;
  if (image.bitsPerPixel != 8) return ConvertResult::NotEightBit;
  // The reader checked that a full information header is there.
  const bool core = U32(data + 14) == 12;
  const bool topDown = !core && static_cast<std::int32_t>(U32(data + 22)) < 0;

  // What each colour number of the input becomes.
  BYTE map[256];
  for (int p = 0; p < 256; ++p) {
    const RGBQUAD colour = static_cast<size_t>(p) < image.colors.size() ? image.colors[static_cast<size_t>(p)]
                                                                        : RGBQUAD{0, 0, 0, 0};
    if (rules.m_bUseTransparent && p == rules.m_nTransparent) map[p] = 0;
    else if (rules.m_bReplaceLine && p == rules.m_nLineIn) map[p] = static_cast<BYTE>(rules.m_nLineOut & 0xFF);
    else map[p] = KeepInProjectColours(NearestIndex(palettes.m_Second, colour));
  }
  for (int y = 0; y < image.height; ++y) {
    BYTE* row = image.TopRow(y);
    for (int x = 0; x < image.width; ++x) row[x] = map[row[x]];
  }

  image.colors.assign(palettes.m_Second, palettes.m_Second + 256);
  for (int k = 10; k <= 15; ++k) image.colors[static_cast<size_t>(k)] = palettes.m_First[k];
  for (int k = 208; k <= 239; ++k) image.colors[static_cast<size_t>(k)] = palettes.m_First[k];
  output = WriteBmp(image, topDown);
  KeepHeaderFields(data, size, output);
  return ConvertResult::Converted;
}

bool ConvertBitmapFile(const char* output, const char* input, const cConvertPalettes& palettes,
                       std::string* reason) {
  auto fail = [reason](const char* format, const char* path) {
    if (reason) *reason = Formatted(format, path);
    return false;
  };
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(input, bytes)) return fail("%s のロードに失敗！", input);
  std::vector<unsigned char> converted;
  switch (ConvertBitmapBytes(bytes.data(), bytes.size(), palettes, ConvertRulesFromConfig(), converted)) {
    case ConvertResult::Converted: break;
    case ConvertResult::Unreadable: return fail("%s のロードに失敗！", input);
    case ConvertResult::NotEightBit: return fail("%s は256色ではありません！", input);
    case ConvertResult::Compressed: return fail("%s は圧縮されているので変換できません！", input);
  }
  // The input was read whole before anything is written, and the output
  // replaces its file only once written completely.
  if (!WriteFileAtomic(output, converted.data(), converted.size())) return fail("%s のオープンに失敗！", output);
  return true;
}

cString ConvertOutputPath(const cString& input, const cString& folder, bool overwrite) {
  if (overwrite) return input;
  const std::string name = FileNameOf(input.c_str());
  const std::string base = WithoutTrailingSeparators(folder.c_str());
  return cString(base.empty() ? name : base + "\\" + name);
}

std::vector<std::string> ConvertBitmapList(const cVector<cString>& files, const cConvertPalettes& palettes,
                                           const std::function<bool(int, int)>& progress) {
  std::vector<std::string> failures;
  std::vector<std::string> written;  // the files the outputs so far go to
  const int count = files.GetSize();
  for (int i = 0; i < count; ++i) {
    if (progress && !progress(i, count)) break;
    const cString& input = files[static_cast<size_t>(i)];
    const cString output =
        ConvertOutputPath(input, EditConfig.m_strConvOutputFolder, EditConfig.m_bConvOverwrite != 0);
    const std::string key = FileKey(output);
    if (std::find(written.begin(), written.end(), key) != written.end()) {
      // Two inputs of the same name from different folders: the first one's
      // output stays.
      failures.push_back(
          Formatted("%s の出力先 %s は、リストの他のファイルの出力先と同じです！", input.c_str(), output.c_str()));
      continue;
    }
    written.push_back(key);
    std::string reason;
    if (!ConvertBitmapFile(output.c_str(), input.c_str(), palettes, &reason)) failures.push_back(reason);
  }
  return failures;
}

std::string ConvertSummary(const std::vector<std::string>& failures, int total) {
  if (failures.empty()) return "変換完了";
  std::string text =
      Formatted("%d 個中 %d 個のファイルを変換できませんでした。\n", total, static_cast<int>(failures.size()));
  const size_t listed = std::min(failures.size(), kMaxListedFailures);
  for (size_t i = 0; i < listed; ++i) text += "\n" + failures[i];
  if (failures.size() > listed)
    text += Formatted("\n…ほか %d 個", static_cast<int>(failures.size() - listed));
  return text;
}

bool AddConvertPath(cVector<cString>& list, const cString& path) {
  for (const cString& held : list)
    if (held == path) return false;
  list.push_back(path);
  return true;
}

bool MakeProjectRelative(cString& path) {
  cString relative = path;
  if (!MakeRelativePath(relative)) return false;
  path = WithoutDotPrefix(relative);
  return true;
}

bool AddChosenPath(cVector<cString>& list, const cString& path) {
  cString relative = path;
  MakeProjectRelative(relative);
  return AddConvertPath(list, relative);
}

int AddDroppedPath(cVector<cString>& list, const cString& path) {
  cString relative = path;
  if (!MakeProjectRelative(relative)) return 0;
  int added = 0;
  if (PathIsDirectoryA(relative.c_str())) {
    cVector<cString> found;
    ListFiles(found, WithoutTrailingSeparators(relative.c_str()).c_str(), "bmp");
    for (const cString& file : found)
      if (!PathIsDirectoryA(file.c_str()) && AddConvertPath(list, file)) ++added;
    return added;
  }
  if (HasExtension(relative.c_str(), "bmp") && AddConvertPath(list, relative)) ++added;
  return added;
}
