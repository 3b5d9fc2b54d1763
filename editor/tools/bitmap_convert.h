// The work of the bitmap conversion tool: 256-colour bitmaps rewritten for
// the project's palette.  Every pixel takes the colour number nearest to its
// colour in the second palette table (bmp\plt\Palette2.bmp), kept inside the
// numbers 16 to 207, unless it is the transparent colour (it becomes 0) or
// the line colour to replace; the picture gets the second table with the
// line colours 10-15 and the entries 208-239 of the first table
// (bmp\plt\Palette.bmp).  The settings are the converter's members of
// EditConfig.
//
// Pictures are read through the bounded bitmap reader (platform/gfx/bmp.h):
// nothing in a header is trusted, top-down pictures are read, compressed ones
// are refused.  Outputs are written atomically, so a failed write keeps what
// was there (the original itself when converting in place).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/containers.h"
#include "data/cstring.h"
#include "platform/gfx/gfx_types.h"

// The two palette tables, 256 entries each (the editor reads them at
// start-up).
struct cConvertPalettes {
  RGBQUAD m_First[256];   // bmp\plt\Palette.bmp
  RGBQUAD m_Second[256];  // bmp\plt\Palette2.bmp
};

// How pixels are mapped (taken from EditConfig).
struct cConvertRules {
  bool m_bUseTransparent = true;
  int m_nTransparent = 0;
  bool m_bReplaceLine = false;
  int m_nLineIn = 1;
  int m_nLineOut = 15;
};
cConvertRules ConvertRulesFromConfig();

enum class ConvertResult { Converted, Unreadable, NotEightBit, Compressed };
// Converts a bitmap file's bytes into the bytes of the converted file (8
// bits, 256 colours, the input's orientation).
ConvertResult ConvertBitmapBytes(const unsigned char* data, size_t size, const cConvertPalettes& palettes,
                                 const cConvertRules& rules, std::vector<unsigned char>& output);

// Converts one file; true when the output was written, otherwise `reason`
// (may be null) receives the error message naming the file.
bool ConvertBitmapFile(const char* output, const char* input, const cConvertPalettes& palettes,
                       std::string* reason);

// The output path of an input: the input itself when overwriting, else the
// output folder with the input's file name.  An empty folder means the
// project folder.
cString ConvertOutputPath(const cString& input, const cString& folder, bool overwrite);

// Converts the files of the list in order, each to the output EditConfig's
// settings give.  A file whose output is that of an earlier file of the list
// is not converted.  `progress` (may be empty) is told the index and count
// before each file; when it answers false the run stops.  The error messages
// of the files that failed, in list order.
std::vector<std::string> ConvertBitmapList(const cVector<cString>& files, const cConvertPalettes& palettes,
                                           const std::function<bool(int index, int count)>& progress);

// The text that ends a run: "変換完了" when every file converted, else how
// many failed and their messages.
std::string ConvertSummary(const std::vector<std::string>& failures, int total);

// ---- the file list ----

// Makes a path relative to the current folder (the project folder), without
// a leading ".\"; false, with the path unchanged, when it cannot be made so.
bool MakeProjectRelative(cString& path);

// Appends a path unless the list holds the same text; true when appended.
bool AddConvertPath(cVector<cString>& list, const cString& path);
// A path chosen with the file chooser: relative to the current folder when
// it can be made so, else as chosen.
bool AddChosenPath(cVector<cString>& list, const cString& path);
// A dropped path, skipped unless it can be made relative to the current
// folder: a folder adds the "*.bmp" files directly in it, a file adds itself
// when its extension is exactly "bmp".  The number of paths appended.
int AddDroppedPath(cVector<cString>& list, const cString& path);
