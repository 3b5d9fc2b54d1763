// The game's queries over the project's system data: ranking categories of a
// game mode, placing and drawing blocks of system messages, and the warning
// threshold of the status items.
#include <algorithm>
#include <string>

#include "data/fileutil.h"
#include "data/system.h"
#include "game/globals.h"
#include "media/dd_state.h"

namespace {
constexpr int kCharWidth = 16;

// The widest of the messages first..first+rows-1 in characters, one more for
// a menu cursor.
int WidestRow(cEdSystem& system, int first, int rows, int cursor) {
  int widest = 0;
  for (int i = 0; i < rows; ++i) widest = std::max(widest, CountChars(system.m_vTerms.At(first + i).c_str()));
  return widest + (cursor ? 1 : 0);
}
}  // namespace

int cEdSystem::CountSetFlags(int gameMode) {
  const cEdRankingMode& mode = m_vRanking.At(gameMode);
  if (mode.m_bRankingOn == 0) return 0;
  return static_cast<int>(std::count_if(mode.m_vColumns.begin(), mode.m_vColumns.end(),
                                        [](std::uint8_t flag) { return flag != 0; }));
}

int cEdSystem::MessageRowsCenterX(int x, int first, int rows, int cursor) {
  if (rows <= 0) return x;
  return x - kCharWidth * WidestRow(*this, first, rows, cursor) / 2;
}

void cEdSystem::ComposeMessage(int x, int y, int first, int rows, int cursor) {
  if (rows <= 0) return;
  std::string text;
  for (int i = 0; i < rows; ++i) {
    if (cursor) text += ' ';
    text += m_vTerms.At(first + i).std();
    text += '\n';
  }
  const int width = kCharWidth * WidestRow(*this, first, rows, cursor);
  // Drawn as it is: a message is never read as a format.
  g_SystemFont.DrawTextBox(&BackBuffer, x, y, width, kCharWidth * rows, text.c_str(), 0);
}

int cEdSystem::IsStatusLow(int item, int value, int maximum) {
  const cEdStatusItem& status = m_vStatusItems.At(item);
  const auto threshold = static_cast<std::int32_t>(status.m_nBarLevel);
  if (status.m_nBarUnit == 0) return value <= threshold ? 1 : 0;
  if (maximum == 0) return 0;  // no share of nothing is low
  return value * 100.0 / maximum <= threshold ? 1 : 0;
}
