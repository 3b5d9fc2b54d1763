// Writes seed files for the fuzz targets of the files that the default
// project template does not hold, into subfolders of the given folder named
// after the targets:
//   stage, stage_palette, editconfig, sheetsize: from the records' defaults
//     (the stage 32 x 32);
//   stage_recovery: a stage cut short with and without its copy in data\work\;
//   wave, wave_file, midi, ogg: small sounds and songs of each form the
//     players know;
//   bitmap: pictures of every depth and compression the reader knows;
//   sjis_path: names and patterns with Shift-JIS characters.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "data/cmd_params.h"
#include "data/editconfig.h"
#include "data/option_tables.h"
#include "data/palette.h"
#include "data/program.h"
#include "data/record.h"
#include "data/stage.h"
#include "platform/base/sjis.h"
#include "platform/fs/files.h"
#include "platform/gfx/bmp.h"
#include "tools/sound_files.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Creates the target folder first; errors there are not checked here because fopen then fails and
// the seed is reported as not written. An empty buffer still gives an empty file, and the result
// is false when opening, writing or closing fails.
bool Put(const std::string& target, const std::string& name, const Bytes& bytes) {
  std::error_code error;
  std::filesystem::create_directories(target, error);
  FILE* f = std::fopen((target + "/" + name).c_str(), "wb");
  if (!f) return false;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// The result of ReadWholeFile is not checked: callers treat an empty buffer as a failed read.
Bytes Read(const std::string& path) {
  Bytes bytes;
  ReadWholeFile(path.c_str(), bytes);
  return bytes;
}

// The source in the working folder is removed once read, so only the copy in the target subfolder
// remains; nothing is written when the read gave no bytes.
bool Move(const std::string& from, const std::string& target, const std::string& name) {
  const Bytes bytes = Read(from);
  std::remove(from.c_str());
  return !bytes.empty() && Put(target, name, bytes);
}

// Low byte first: Le(b, 0x12345678, 2) appends 0x78 then 0x56.
void Le(Bytes& b, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A bitmap with a BITMAPINFOHEADER: depth, compression, colour table,
// optional bit-field masks and the pixel bytes as given.
Bytes Bitmap(int width, int height, int bpp, uint32_t compression, int colours, const Bytes& pixels,
             const std::vector<uint32_t>& masks = {}) {
  Bytes b;
  // Pixel data starts after the 14-byte file header, the 40-byte info header, 4 bytes per mask and
  // 4 per colour: rgb565 (3 masks, no colours) gives 66, four.bmp (16 colours) gives 118.
  const uint32_t offset = 14 + 40 + static_cast<uint32_t>(masks.size()) * 4 + colours * 4;
  b.push_back('B');
  b.push_back('M');
  Le(b, offset + static_cast<uint32_t>(pixels.size()), 4);
  Le(b, 0, 4);
  Le(b, offset, 4);
  // A positive height here means rows are stored bottom-up.
  Le(b, 40, 4);
  Le(b, static_cast<uint32_t>(width), 4);
  Le(b, static_cast<uint32_t>(height), 4);
  Le(b, 1, 2);
  Le(b, static_cast<uint32_t>(bpp), 2);
  Le(b, compression, 4);
  Le(b, static_cast<uint32_t>(pixels.size()), 4);
  // 2835 pixels per metre in both directions, a common default resolution.
  Le(b, 2835, 4);
  Le(b, 2835, 4);
  Le(b, static_cast<uint32_t>(colours), 4);
  Le(b, 0, 4);
  for (uint32_t m : masks) Le(b, m, 4);
  // Colour entries are made from their index and cut to 24 bits, written as blue, green, red, 0:
  // entry 1 is 0x1F2F3F, giving the bytes 3F 2F 1F 00.
  for (int i = 0; i < colours; ++i) Le(b, static_cast<uint32_t>(i * 0x102030 + 0x0F0F0F) & 0xFFFFFF, 4);
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

bool Bitmaps(const std::string& target) {
  bool ok = true;
  for (int bpp : {8, 24, 32}) {
    DibImage image;
    image.width = 5;
    image.height = 3;
    image.bitsPerPixel = bpp;
    // Rows are padded to whole 4-byte words: 5 pixels give strides of 8, 16 and 20 bytes for 8, 24
    // and 32 bits.
    image.stride = ((5 * bpp + 31) / 32) * 4;
    if (bpp == 8)
      for (int i = 0; i < 16; ++i) image.colors.push_back(RGBQUAD{BYTE(i * 16), BYTE(255 - i * 16), BYTE(i), 0});
    image.bits.resize(static_cast<size_t>(image.stride) * image.height);
    // The fill also covers the row padding. The values i * 7 % 16 stay below 16, so every 8-bit
    // pixel indexes the 16-entry table.
    for (size_t i = 0; i < image.bits.size(); ++i) image.bits[i] = static_cast<BYTE>(i * 7 % 16);
    ok &= Put(target, "plain" + std::to_string(bpp) + ".bmp", WriteBmp(image));
    ok &= Put(target, "topdown" + std::to_string(bpp) + ".bmp", WriteBmp(image, true));
  }
  constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;
  // Nine 1-bit pixels need 2 bytes, padded to 4 per row, so 2 rows take 8 bytes.
  ok &= Put(target, "mono.bmp", Bitmap(9, 2, 1, kRgb, 2, Bytes{0xAA, 0x80, 0, 0, 0x55, 0x00, 0, 0}));
  ok &= Put(target, "four.bmp", Bitmap(3, 2, 4, kRgb, 16, Bytes{0x12, 0x30, 0, 0, 0x45, 0x60, 0, 0}));
  // With no masks, 16 bits is 5-5-5: 0x001F blue, 0x03E0 green, 0x7C00 red and 0x7FFF white, 2
  // pixels (4 bytes) per row, so no padding.
  ok &= Put(target, "rgb555.bmp", Bitmap(2, 2, 16, kRgb, 0, Bytes{0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C, 0xFF, 0x7F}));
  ok &= Put(target, "rgb565.bmp",
            Bitmap(2, 1, 16, kBitFields, 0, Bytes{0x1F, 0x00, 0xE0, 0x07}, {0xF800, 0x07E0, 0x001F}));
  ok &= Put(target, "bitfields32.bmp",
            Bitmap(1, 2, 32, kBitFields, 0, Bytes{1, 2, 3, 4, 5, 6, 7, 8}, {0x00FF0000, 0x0000FF00, 0x000000FF}));
  // Runs, an absolute run, a delta, end of line and end of picture.
  ok &= Put(target, "rle8.bmp",
            Bitmap(8, 3, 8, kRle8, 4, Bytes{3, 1, 0, 3, 2, 3, 1, 0, 0, 0, 2, 1, 0, 2, 1, 1, 2, 2, 0, 0, 0, 1}));
  // Row one: 4 pixels alternating 1 and 2, then an absolute run of 4 (3, 4, 5, 6), then end of
  // line. Row two: 8 pixels of 7, then end of picture.
  ok &= Put(target, "rle4.bmp", Bitmap(8, 2, 4, kRle4, 16, Bytes{4, 0x12, 0, 4, 0x34, 0x56, 0, 0, 8, 0x77, 0, 1}));
  return ok;
}

// The stereo wave uses an 18-byte format chunk and a LIST chunk before its data. Its 8 data bytes
// are two frames of two 16-bit samples. Both wave targets get the same two files.
bool Sounds(const std::string& root) {
  bool ok = true;
  soundfiles::WaveDesc mono;
  mono.data = {128, 140, 150, 140, 128, 116, 106, 116};
  soundfiles::WaveDesc stereo;
  stereo.channels = 2;
  stereo.bits = 16;
  stereo.rate = 44100;
  stereo.fmtSize = 18;
  stereo.listBeforeData = true;
  stereo.data = {0, 0, 0, 0, 0x10, 0x20, 0xF0, 0xE0};
  for (const char* target : {"wave", "wave_file"}) {
    ok &= Put(root + "/" + target, "mono8.wav", soundfiles::MakeWave(mono));
    ok &= Put(root + "/" + target, "stereo16.wav", soundfiles::MakeWave(stereo));
  }

  using soundfiles::Vlq;
  // Each event is its delta time as a variable-length quantity, followed by its bytes.
  Bytes notes;
  auto event = [&](uint32_t delta, Bytes bytes) {
    const Bytes d = Vlq(delta);
    notes.insert(notes.end(), d.begin(), d.end());
    notes.insert(notes.end(), bytes.begin(), bytes.end());
  };
  // Tempo 0x07A120 is 500000 microseconds per quarter note.
  event(0, {0xFF, 0x51, 3, 0x07, 0xA1, 0x20});   // tempo
  event(0, {0xF0, 3, 0x7E, 0x7F, 0xF7});          // system exclusive
  event(0, {0xC0, 5});                            // programme
  event(0, {0x90, 60, 100});
  event(96, {64, 90});                            // running status
  event(96, {0x80, 60, 0});
  event(0, {0xB0, 7, 100});
  // Pitch bend with LSB 0 and MSB 0x40 is the centre value, 8192.
  event(48, {0xE0, 0, 0x40});
  event(0, {0xFF, 0x2F, 0});                      // end of track
  ok &= Put(root + "/midi", "format0.mid", soundfiles::MakeSmf(0, 96, {notes}));
  // The format 1 song carries the same track twice.
  ok &= Put(root + "/midi", "format1.mid", soundfiles::MakeSmf(1, 480, {notes, notes}));

  // The tones are written in the current folder, which main has made the output root, then moved
  // into ogg.
  ok &= soundfiles::WriteOggTone("tone_mono.ogg", 0.2, 440, 22050, 1);
  ok &= soundfiles::WriteOggTone("tone_stereo.ogg", 0.1, 660, 44100, 2);
  // A rate far above the mixer's: several file frames per mixed frame.
  ok &= soundfiles::WriteOggTone("tone_fast.ogg", 0.5, 1000, 192000, 2);
  ok &= Move("tone_mono.ogg", root + "/ogg", "tone_mono.ogg");
  ok &= Move("tone_stereo.ogg", root + "/ogg", "tone_stereo.ogg");
  ok &= Move("tone_fast.ogg", root + "/ogg", "tone_fast.ogg");
  return ok;
}

// A recovery input: the 4-byte length of the stage part, then the stage file
// and its copy in data\work\ (none when the length's first byte is odd).
Bytes RecoveryInput(const Bytes& stage, size_t cut, const Bytes& backup, bool withBackup) {
  // The low bit of the length tells the reader whether a copy follows. With the copy the cut is
  // rounded down to even, without it up to odd: cut 91 becomes 90 and cut 50 becomes 51.
  Bytes b;
  uint32_t length = static_cast<uint32_t>(cut);
  if (withBackup) length &= ~1u;
  else length |= 1u;
  // An odd length may pass the end of the stage: for "whole", size 100 gives length 101, but only
  // 100 bytes are copied.
  const size_t first = std::min<size_t>(length, stage.size());
  Le(b, length, 4);
  b.insert(b.end(), stage.begin(), stage.begin() + static_cast<std::ptrdiff_t>(first));
  if (withBackup) b.insert(b.end(), backup.begin(), backup.end());
  return b;
}

bool Names(const std::string& target) {
  const auto sjis = [](const char8_t* text) { return Utf8ToSjis(reinterpret_cast<const char*>(text)); };
  // The NUL is held in a std::string, because one inside a literal would end the literal before
  // concatenation.
  const std::string nul(1, '\0');
  const std::vector<std::string> inputs = {
      "data\\stg4\\stage01.stg4_981" + nul + "*.stg4*",
      sjis(u8"data\\stg4\\表ステージ.stg4_981") + nul + sjis(u8"表*.stg4_???"),
      sjis(u8"..\\グラフィック\\ソ\\キャラ.bmp") + nul + "*.",
      "Z:\\tmp\\..\\data\\.\\work\\" + nul + "Z:\\tmp\\data",
      "bgm\\title (2).ogg" + nul + "ogg",
      sjis(u8"e_data\\ダメージ音.wav") + nul + "*.*",
  };
  bool ok = true;
  for (size_t i = 0; i < inputs.size(); ++i)
    ok &= Put(target, "name" + std::to_string(i), Bytes(inputs[i].begin(), inputs[i].end()));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s output-folder\n", argv[0]);
    return 2;
  }
  std::error_code error;
  std::filesystem::create_directories(argv[1], error);
  // Entering the folder makes the relative names used by the record saves land inside it. A failed
  // create_directories shows up as a failed current_path.
  std::filesystem::current_path(argv[1], error);
  if (error) {
    std::fprintf(stderr, "cannot enter %s: %s\n", argv[1], error.message().c_str());
    return 1;
  }
  // This absolute root is the base for every target subfolder.
  const std::string root = std::filesystem::current_path().string();
  // These are the same settings make_default_project uses before writing records.
  SetProgramKind(ProgramKind::Editor);
  SetRecordVersion(kDataVersion, false);
  InitCmdParamTable();
  InitScrollFlagDescs();
  bool ok = true;
  g_Stage.SetSize(32, 32, 0, 0);
  // The saves return nonzero on success.
  ok &= g_Stage.Save("stage.stg4_981") != 0;
  ok &= g_Stage.SavePalette("stage.plt4") != 0;
  cEditConfig config;
  ok &= config.Save("EditConfig.dat") != 0;
  cEdSheetSize sheet;
  sheet.m_strFontFace = "Font";
  sheet.m_dRateX = 1.0;
  sheet.m_dRateY = 1.0;
  ok &= sheet.Save("SheetSize.dat") != 0;

  // The stage is read back before Move removes it, to build the recovery seeds.
  const Bytes stage = Read("stage.stg4_981");
  ok &= !stage.empty();
  // This seed is 9 bytes short of the stage and has an even length, followed by the whole stage as
  // its copy.
  ok &= Put(root + "/stage_recovery", "cut_with_copy", RecoveryInput(stage, stage.size() - 9, stage, true));
  ok &= Put(root + "/stage_recovery", "cut_without_copy", RecoveryInput(stage, stage.size() / 2, stage, false));
  ok &= Put(root + "/stage_recovery", "whole", RecoveryInput(stage, stage.size(), Bytes(), false));

  ok &= Move("stage.stg4_981", root + "/stage", "stage.stg4_981");
  // The palette is read before Move deletes it, so that common_palette can also get it.
  const Bytes palette = Read("stage.plt4");
  ok &= Put(root + "/common_palette", "stage.plt4", palette);
  ok &= Move("stage.plt4", root + "/stage_palette", "stage.plt4");
  ok &= Move("EditConfig.dat", root + "/editconfig", "EditConfig.dat");
  ok &= Move("SheetSize.dat", root + "/sheetsize", "SheetSize.dat");

  ok &= Bitmaps(root + "/bitmap");
  ok &= Sounds(root);
  ok &= Names(root + "/sjis_path");
  // Failures are collected rather than ending the run, so every seed that can be written still is.
  if (!ok) std::fprintf(stderr, "some seeds could not be written\n");
  return ok ? 0 : 1;
}
