/*
 * Reads a standard MIDI file in two stages. ParseSmfSong checks the header and walks the chunks,
 * handing the bytes of each MTrk chunk to ReadTrack. ReadTrack turns delta times into absolute
 * ticks and appends events tagged with the index of their track. Chunks of other types are
 * skipped. Any length that runs past its bounds fails the whole parse and leaves the song
 * untouched; otherwise the events are stable-sorted by tick, then by track index, and moved into
 * the song.
 */
#include "platform/audio/smf_song.h"

#include <algorithm>
#include <cstring>

namespace {

std::uint32_t Be32(const unsigned char* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}
std::uint16_t Be16(const unsigned char* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

// A variable-length quantity of at most four bytes inside [p, end).
bool ReadVlq(const unsigned char*& p, const unsigned char* end, std::uint32_t* value) {
  // Seven bits per byte, high bit set meaning more follow: 0x81 0x00 gives (1<<7)|0 = 128. A fifth
  // byte or the end of the range fails, and p has then advanced anyway.
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    if (p >= end) return false;
    const unsigned char b = *p++;
    v = (v << 7) | (b & 0x7F);
    if (!(b & 0x80)) {
      *value = v;
      return true;
    }
  }
  return false;
}

bool ReadTrack(const unsigned char* p, const unsigned char* end, size_t track,
               std::vector<std::pair<size_t, SmfEvent>>& out, std::uint64_t* endTick) {
  std::uint64_t tick = 0;
  unsigned char status = 0;
  while (p < end) {
    std::uint32_t delta = 0;
    if (!ReadVlq(p, end, &delta)) return false;
    tick += delta;
    if (p >= end) return false;
    // A data byte reuses the last status. Meta and system-exclusive events reset status to 0, so a
    // data byte right after them fails.
    if (*p & 0x80) status = *p++;
    else if (status == 0 || status >= 0xF0) return false;  // running status needs a channel status
    SmfEvent e{tick, SmfEvent::Short, 0, {}};
    // Of the meta events only end-of-track and tempo are kept. End-of-track stops the track, and
    // any bytes after it are never read.
    if (status == 0xFF) {
      if (end - p < 1) return false;
      const unsigned char type = *p++;
      std::uint32_t length = 0;
      if (!ReadVlq(p, end, &length) || length > static_cast<size_t>(end - p)) return false;
      if (type == 0x2F) {
        *endTick = std::max(*endTick, tick);
        return true;
      }
      if (type == 0x51 && length >= 3) {
        e.kind = SmfEvent::Tempo;
        // Three big-endian bytes: 07 A1 20 gives 500000 microseconds a quarter. A zero tempo is
        // dropped.
        e.value = (static_cast<DWORD>(p[0]) << 16) | (static_cast<DWORD>(p[1]) << 8) | p[2];
        if (e.value != 0) out.emplace_back(track, e);
      }
      p += length;
      status = 0;
    } else if (status == 0xF0 || status == 0xF7) {
      std::uint32_t length = 0;
      if (!ReadVlq(p, end, &length) || length > static_cast<size_t>(end - p)) return false;
      if (status == 0xF0) {
        e.kind = SmfEvent::SysEx;
        e.data.push_back(0xF0);
        e.data.insert(e.data.end(), p, p + length);
        out.emplace_back(track, std::move(e));
      }
      p += length;
      status = 0;
    } else if (status >= 0xF0) {
      return false;  // no other system message belongs in a file
    } else {
      // Status 0xC0–0xDF carries one data byte, the others two. 0x90 3C 64 packs to 0x643C90, and
      // each data byte is masked to seven bits.
      const int n = (status & 0xE0) == 0xC0 ? 1 : 2;
      if (end - p < n) return false;
      e.value = status | (static_cast<DWORD>(p[0] & 0x7F) << 8);
      if (n == 2) e.value |= static_cast<DWORD>(p[1] & 0x7F) << 16;
      p += n;
      out.emplace_back(track, e);
    }
  }
  // A track without its end-of-track event ends where its chunk ends.
  *endTick = std::max(*endTick, tick);
  return true;
}

}  // namespace

bool ParseSmfSong(const unsigned char* bytes, size_t size, SmfSong* song) {
  if (!bytes || !song || size < 14) return false;
  if (std::memcmp(bytes, "MThd", 4) != 0) return false;
  const std::uint32_t headerLength = Be32(bytes + 4);
  // The subtraction cannot wrap because size is at least 14 here.
  if (headerLength < 6 || headerLength > size - 8) return false;
  const std::uint16_t format = Be16(bytes + 8);
  const std::uint16_t tracks = Be16(bytes + 10);
  const std::uint16_t division = Be16(bytes + 12);
  if (format > 1 || division == 0) return false;

  std::vector<std::pair<size_t, SmfEvent>> events;
  std::uint64_t endTick = 0;
  size_t at = 8 + static_cast<size_t>(headerLength);
  size_t found = 0;
  // Loops until `tracks` MTrk chunks are read; a header of zero tracks gives an empty song.
  while (found < tracks) {
    // `at` never passes size, because each chunk's length was checked to fit before it was
    // skipped.
    if (size - at < 8) return false;
    const std::uint32_t length = Be32(bytes + at + 4);
    if (length > size - at - 8) return false;
    const unsigned char* data = bytes + at + 8;
    if (std::memcmp(bytes + at, "MTrk", 4) == 0) {
      if (!ReadTrack(data, data + length, found, events, &endTick)) return false;
      ++found;
    }
    at += 8 + static_cast<size_t>(length);
  }
  // Stable, so events of one track at the same tick keep their order in the file.
  std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
    if (a.second.tick != b.second.tick) return a.second.tick < b.second.tick;
    return a.first < b.first;
  });
  // The song is written only after every chunk has parsed.
  song->division = division;
  song->endTick = endTick;
  song->events.clear();
  song->events.reserve(events.size());
  for (auto& e : events) song->events.push_back(std::move(e.second));
  return true;
}
