/*
 * Builds a new project's default files entirely in code and writes them below a folder. Sound
 * effects are lists of Segments that are synthesised into samples and wrapped as 8-bit mono WAV.
 * Songs are Parts whose note text ParseNotes turns into (note, sixteenths) pairs; EncodeSong turns
 * them into a single-track MIDI file, and RenderTitle mixes the title tune into samples for an Ogg
 * copy. Pictures come from the drawing code as canvases, encoded to 8-bit BMP with one shared
 * palette. DefaultContentFiles lists paths in the order WriteDefaultContent writes them, since
 * both walk Pictures, Sounds and Songs and then add the Ogg and System.ini.
 */
#include "tools/default_content.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/default_content_draw.h"
#include "tools/sound_files.h"

namespace content {

// Defined with the drawings.
std::vector<std::pair<std::string, std::function<Canvas()>>> Pictures();

namespace {

// Sample rate shared by the WAV headers, the synthesiser's phase step and the Ogg rendering.
constexpr int kSoundRate = 22050;

// Creates the parent folders first and drops their error code, because a failing fopen then
// reports the problem. Returns true only when every byte was written and the close succeeded.
bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  FILE* f = std::fopen(path.string().c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// ---- Sounds -------------------------------------------------------------

enum Wave { kSquare, kTriangle, kSine, kNoise, kRest };

// One stretch of a sound effect. `seconds` becomes a sample count at kSoundRate and `volume` is
// the starting envelope level; for kNoise and kRest the wave value does not use the frequencies.
struct Segment {
  Wave wave;
  double from, to;  // frequency in Hz, sliding from `from` to `to`
  double seconds;
  double volume;
};

// Concatenates segments into samples in roughly -1..1. Phase and the noise generator carry over
// from one segment to the next, so a frequency change does not restart the waveform. Every call
// starts from the same noise seed, so it returns the same samples each run.
std::vector<float> Synthesise(const std::vector<Segment>& segments) {
  std::vector<float> out;
  uint32_t noise = 0x1234567u;
  double phase = 0;
  for (const Segment& s : segments) {
    // Truncated, so 0.035 s gives 771 samples.
    const int n = static_cast<int>(s.seconds * kSoundRate);
    // At most 55 samples (22050 / 400) of fade at each end, or half the segment when it is shorter
    // than 110 samples.
    const int fade = std::min(n / 2, kSoundRate / 400);
    for (int i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / n;
      // Frequency slides linearly from `from` to `to`; dropping the whole part keeps phase in [0,
      // 1).
      phase += (s.from + (s.to - s.from) * t) / kSoundRate;
      phase -= std::floor(phase);
      double v = 0;
      switch (s.wave) {
        case kSquare: v = phase < 0.5 ? 1 : -1; break;
        // Rises from -1 at phase 0 to 1 at phase 0.5, then falls back.
        case kTriangle: v = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase; break;
        case kSine: v = std::sin(2 * M_PI * phase); break;
        case kNoise:
          // Linear congruential step; bits 16..30 give 0..32767, which the division maps onto
          // -1..1.
          noise = noise * 1103515245u + 12345u;
          v = static_cast<double>((noise >> 16) & 0x7FFF) / 16383.5 - 1;
          break;
        case kRest: v = 0; break;
      }
      // Decays linearly to 40 % of `volume` by the segment's end, then ramps in and out over
      // `fade` samples.
      double envelope = s.volume * (1 - 0.6 * t);
      if (i < fade) envelope *= static_cast<double>(i) / fade;
      if (n - i < fade) envelope *= static_cast<double>(n - i) / fade;
      out.push_back(static_cast<float>(v * envelope));
    }
  }
  return out;
}

// Maps -1..1 to unsigned 8-bit samples centred on 128 with amplitude 110, so full scale becomes
// 18..238; the second clamp keeps the rounded value inside a byte.
std::vector<uint8_t> EncodeWave8(const std::vector<float>& samples) {
  soundfiles::WaveDesc wave;
  wave.channels = 1;
  wave.rate = kSoundRate;
  wave.bits = 8;
  for (float v : samples) {
    const long q = std::lround(128 + 110 * std::clamp(v, -1.0f, 1.0f));
    wave.data.push_back(static_cast<uint8_t>(std::clamp(q, 0L, 255L)));
  }
  return soundfiles::MakeWave(wave);
}

double Note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Makes one constant-pitch segment per note, each lasting `each` seconds except the final one,
// which lasts `last`.
std::vector<Segment> Arpeggio(Wave wave, const std::vector<int>& notes, double each, double last, double volume) {
  std::vector<Segment> segs;
  for (size_t i = 0; i < notes.size(); ++i) {
    const double f = Note(notes[i]);
    segs.push_back({wave, f, f, i + 1 == notes.size() ? last : each, volume});
  }
  return segs;
}

// The system sounds in the order of the system record's sound list, then a
// few sounds for the game's own database.
std::vector<std::pair<std::string, std::vector<Segment>>> Sounds() {
  // Each entry pairs a project-relative path with its segments; the path is both the output file
  // and the name DefaultContentFiles lists.
  return {
      {"wave/Cursor.wav", {{kSquare, 880, 880, 0.035, 0.35}}},
      {"wave/Decide.wav", {{kSquare, 660, 660, 0.05, 0.4}, {kSquare, 990, 990, 0.09, 0.4}}},
      {"wave/Cancel.wav", {{kSquare, 660, 330, 0.11, 0.4}}},
      {"wave/Error.wav", {{kSquare, 110, 110, 0.08, 0.5}, {kRest, 0, 0, 0.03, 0}, {kSquare, 110, 110, 0.12, 0.5}}},
      {"wave/Menu.wav", Arpeggio(kTriangle, {72, 76, 79}, 0.05, 0.09, 0.7)},
      {"wave/Save.wav", Arpeggio(kTriangle, {72, 76, 79, 84}, 0.07, 0.18, 0.7)},
      {"wave/Page.wav", {{kSquare, 300, 900, 0.06, 0.3}}},
      {"wave/Damage.wav", {{kSquare, 400, 100, 0.12, 0.5}, {kNoise, 0, 0, 0.08, 0.4}}},
      {"wave/HeroDeath.wav", {{kTriangle, 880, 110, 0.7, 0.8}}},
      {"wave/EnemyDeath.wav", {{kNoise, 0, 0, 0.25, 0.6}}},
      {"wave/BlockJump.wav", {{kSquare, 200, 800, 0.12, 0.35}}},
      {"wave/MessageNotice.wav", {{kSine, 1318, 1318, 0.06, 0.7}, {kSine, 1760, 1760, 0.12, 0.7}}},
      {"wave/MessageNext.wav", {{kSquare, 1200, 1200, 0.02, 0.25}}},
      {"wave/Warning.wav", {{kSquare, 880, 880, 0.1, 0.4}, {kRest, 0, 0, 0.05, 0}, {kSquare, 880, 880, 0.1, 0.4}}},
      {"wave/StageClear.wav", Arpeggio(kTriangle, {72, 76, 79, 84, 79, 84}, 0.1, 0.45, 0.8)},
      {"wave/OneUp.wav", Arpeggio(kSquare, {76, 79, 88, 84, 86, 91}, 0.06, 0.12, 0.35)},
      {"wave/Ranking.wav", Arpeggio(kTriangle, {79, 84, 88, 91}, 0.1, 0.35, 0.8)},
      {"wave/Jump.wav", {{kSquare, 300, 620, 0.12, 0.3}}},
      {"wave/Shot.wav", {{kSquare, 900, 300, 0.08, 0.3}}},
      {"wave/Coin.wav", {{kSquare, 988, 988, 0.05, 0.3}, {kSquare, 1319, 1319, 0.2, 0.3}}},
      {"wave/Explosion.wav", {{kNoise, 0, 0, 0.45, 0.8}}},
      {"wave/Hit.wav", {{kSquare, 200, 120, 0.05, 0.4}, {kNoise, 0, 0, 0.05, 0.4}}},
  };
}

// ---- Music --------------------------------------------------------------

// A part: a channel, a program and notes written as "C5:4 R:4 F#4:2" (name,
// octave and length in sixteenths; R rests; bars may be split by "|").
struct Part {
  // MIDI channel 0..15, placed in the low nibble of each status byte; channel 9 also shortens
  // notes in EncodeSong.
  int channel;
  // When it is not negative, it is written as a program change at tick 0.
  int program;  // -1: none (drums)
  // Note-on velocity for every note of the part.
  int velocity;
  std::string notes;
};

// One MIDI file: its output path, its tempo in beats per minute, and parts that are merged into
// one track.
struct Song {
  std::string file;
  int bpm;
  std::vector<Part> parts;
};

// Turns a note name into a MIDI number, or -1 for a rest. A name is a letter, an optional '#' or
// 'b', then the octave: "C5" is 12 · 6 + 0 = 72, "F#4" is 12 · 5 + 6 = 66 and "Bb1" is 12 · 2 + 10
// = 34. A letter outside A..G makes steps.at throw std::out_of_range.
int ParseNoteName(const std::string& name) {
  static const std::map<char, int> steps = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
  if (name == "R") return -1;
  // Drum names are note numbers.
  if (std::isdigit(static_cast<unsigned char>(name[0]))) return std::stoi(name);
  size_t pos = 1;
  int semitone = steps.at(name[0]);
  if (pos < name.size() && name[pos] == '#') { ++semitone; ++pos; }
  if (pos < name.size() && name[pos] == 'b') { --semitone; ++pos; }
  return 12 * (std::stoi(name.substr(pos)) + 1) + semitone;
}

// Splits on whitespace, skips bar words and returns (note, length in sixteenths) pairs in order;
// std::stoi throws on a length that is not numeric.
std::vector<std::pair<int, int>> ParseNotes(const std::string& text) {
  std::vector<std::pair<int, int>> notes;
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    if (word == "|") continue;
    const size_t colon = word.find(':');
    notes.emplace_back(ParseNoteName(word.substr(0, colon)), std::stoi(word.substr(colon + 1)));
  }
  return notes;
}

constexpr int kDivision = 480;  // ticks per quarter note

// Merges all parts into one event list sorted by tick and then by order. Each event is written as
// a variable-length delta from the previous event followed by its bytes, and the result is wrapped
// as a format-0 file.
std::vector<uint8_t> EncodeSong(const Song& song) {
  struct Event {
    uint32_t tick;
    int order;  // note-offs before note-ons at the same tick
    std::vector<uint8_t> bytes;
  };
  std::vector<Event> events;
  // Microseconds per quarter note, written big-endian in three bytes of the tempo meta event: 96
  // bpm gives 625000.
  const uint32_t tempo = 60000000u / static_cast<uint32_t>(song.bpm);
  events.push_back({0, 0, {0xFF, 0x51, 3, static_cast<uint8_t>(tempo >> 16), static_cast<uint8_t>(tempo >> 8),
                           static_cast<uint8_t>(tempo)}});
  uint32_t end = 0;
  for (const Part& part : song.parts) {
    const uint8_t ch = static_cast<uint8_t>(part.channel);
    if (part.program >= 0) events.push_back({0, 1, {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(part.program)}});
    // Sets controller 7 to 100 on every part's channel.
    events.push_back({0, 1, {static_cast<uint8_t>(0xB0 | ch), 7, 100}});
    uint32_t tick = 0;
    for (const auto& [note, sixteenths] : ParseNotes(part.notes)) {
      // 120 ticks per sixteenth, so "C5:4" lasts 480 ticks.
      const uint32_t length = static_cast<uint32_t>(sixteenths) * kDivision / 4;
      if (note >= 0) {
        // Melodic notes sound for seven eighths of their length (480 → 420 ticks), which separates
        // repeated pitches; channel 9 notes last 60 ticks whatever their length.
        const uint32_t held = part.channel == 9 ? kDivision / 8 : length - length / 8;
        events.push_back({tick, 2, {static_cast<uint8_t>(0x90 | ch), static_cast<uint8_t>(note),
                                    static_cast<uint8_t>(part.velocity)}});
        events.push_back({tick + held, 0, {static_cast<uint8_t>(0x80 | ch), static_cast<uint8_t>(note), 0}});
      }
      // Rests only advance the tick.
      tick += length;
    }
    // The end-of-track event goes after the longest part.
    end = std::max(end, tick);
  }
  events.push_back({end, 3, {0xFF, 0x2F, 0}});
  // Stable, so events with equal tick and order keep the order in which parts and notes were
  // added. Order 0 puts note-offs before note-ons at the same tick, and order 3 keeps the end
  // marker after everything else at the final tick.
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });
  std::vector<uint8_t> track;
  uint32_t last = 0;
  for (const Event& e : events) {
    const std::vector<uint8_t> delta = soundfiles::Vlq(e.tick - last);
    track.insert(track.end(), delta.begin(), delta.end());
    track.insert(track.end(), e.bytes.begin(), e.bytes.end());
    last = e.tick;
  }
  return soundfiles::MakeSmf(0, kDivision, {track});
}

// Eight bars of sixteen sixteenths each; RenderTitle also plays this and sizes its buffer for that
// length.
const std::string kTitleMelody =
    "E5:4 G5:4 C6:6 B5:2 | A5:4 G5:4 E5:8 | F5:4 A5:4 D6:6 C6:2 | B5:4 G5:4 D5:8 | "
    "E5:4 G5:4 C6:6 D6:2 | E6:4 D6:4 C6:4 A5:4 | G5:4 F5:4 E5:4 D5:4 | C5:16";
const std::string kTitleBass =
    "C3:8 G3:8 | F3:8 C3:8 | F3:8 A3:8 | G3:8 D3:8 | C3:8 E3:8 | A2:8 F3:8 | G3:8 G2:8 | C3:16";

// Each copy is followed by " | ", so concatenated results and any notes after them stay separate
// words.
std::string Repeat(const std::string& bar, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += bar + " | ";
  return out;
}

std::vector<Song> Songs() {
  // Drum loop of four quarter notes, repeated eight times for the Stage song.
  const std::string beat = "36:4 42:4 38:4 42:4";
  return {
      {"bgm/Title.mid", 96,
       {{0, 73, 100, kTitleMelody}, {1, 33, 90, kTitleBass},
        {2, 48, 60, "C4:16 | F4:16 | F4:16 | G4:16 | C4:16 | A3:16 | G3:16 | C4:16"}}},
      {"bgm/WorldMap.mid", 120,
       {{0, 71, 100,
         "G4:2 B4:2 D5:4 B4:2 D5:2 R:4 | E5:4 D5:4 B4:8 | C5:2 E5:2 G5:4 E5:2 C5:2 R:4 | D5:8 R:8 | "
         "G4:2 B4:2 D5:4 G5:4 R:4 | F#5:4 E5:4 D5:8 | C5:4 A4:4 B4:4 A4:4 | G4:16"},
        {1, 32, 90,
         "G2:4 D3:4 G2:4 D3:4 | C3:4 G3:4 G2:4 D3:4 | C3:4 G3:4 C3:4 G3:4 | D3:4 A3:4 D3:4 F#3:4 | "
         "G2:4 D3:4 G2:4 D3:4 | D3:4 A3:4 D3:4 A3:4 | C3:4 G3:4 D3:4 F#3:4 | G2:16"},
        {9, -1, 70, Repeat("36:4 42:4 42:4 42:4", 8)}}},
      {"bgm/Stage.mid", 140,
       {{0, 80, 95,
         "A4:2 C5:2 E5:2 A5:2 G5:4 E5:4 | F5:2 E5:2 D5:2 C5:2 D5:8 | C5:2 E5:2 G5:2 C6:2 B5:4 G5:4 | "
         "A5:6 G5:2 E5:8 | A4:2 C5:2 E5:2 A5:2 G5:4 E5:4 | F5:2 G5:2 A5:2 B5:2 C6:8 | "
         "B5:2 A5:2 G5:2 E5:2 D5:4 B4:4 | A4:16"},
        {1, 38, 100, Repeat("A2:2 A3:2 A2:2 A3:2 A2:2 A3:2 A2:2 A3:2", 2) +
                         Repeat("C3:2 C4:2 C3:2 C4:2 C3:2 C4:2 C3:2 C4:2", 2) +
                         Repeat("F2:2 F3:2 F2:2 F3:2 G2:2 G3:2 G2:2 G3:2", 2) +
                         Repeat("E2:2 E3:2 E2:2 E3:2 A2:2 A3:2 A2:2 A3:2", 2)},
        {9, -1, 90, Repeat(beat, 8)}}},
      {"bgm/Boss.mid", 160,
       {{0, 81, 100,
         "D5:4 F5:4 A5:4 G#5:4 | G5:4 F5:4 E5:8 | D5:4 F5:4 A5:4 D6:4 | C#6:16 | "
         "D6:4 C6:4 Bb5:4 A5:4 | G5:4 A5:4 Bb5:8 | A5:4 G5:4 F5:4 E5:4 | D5:16"},
        {1, 38, 110, Repeat("D2:2 D2:2 D3:2 D2:2 D2:2 D3:2 D2:2 C3:2", 3) + "A1:2 A1:2 A2:2 A1:2 A1:2 A2:2 A1:2 C#3:2 | " +
                         Repeat("Bb1:2 Bb1:2 Bb2:2 Bb1:2 Bb1:2 Bb2:2 Bb1:2 Bb2:2", 2) +
                         "A1:2 A1:2 A2:2 A1:2 A1:2 A2:2 A1:2 A2:2 | D2:2 D2:2 D3:2 D2:2 D2:8"},
        {9, -1, 100, Repeat("36:2 36:2 38:4 36:2 36:2 38:4", 8)}}},
      {"bgm/Clear.mid", 120,
       {{0, 56, 110, "G4:2 C5:2 E5:2 G5:6 E5:2 G5:8 R:10"},
        {1, 33, 100, "C3:2 C3:2 C3:2 C3:6 G2:2 C3:8 R:10"}}},
      {"bgm/GameOver.mid", 72,
       {{0, 19, 90, "C5:4 G4:4 E4:4 | A4:3 B4:3 A4:3 G#4:3 Bb4:3 G#4:3 | G4:2 F4:2 G4:12 R:8"},
        {1, 32, 80, "C3:12 | F2:18 | C3:16 R:8"}}},
  };
}

// The title tune rendered as samples for the Ogg version: a soft square lead
// over a triangle bass.
std::vector<float> RenderTitle(int rate) {
  // At 96 bpm a sixteenth is 0.15625 s; the buffer covers 128 sixteenths, which is 20 s or 441000
  // samples, plus one.
  const double sixteenth = 60.0 / 96 / 4;
  std::vector<float> out(static_cast<size_t>(rate * sixteenth * 16 * 8) + 1, 0.0f);
  // Renders one part additively into `out`; any wave other than kSquare is drawn as a triangle.
  auto render = [&](const std::string& notes, Wave wave, double volume) {
    double at = 0;
    for (const auto& [note, length] : ParseNotes(notes)) {
      const double seconds = length * sixteenth;
      if (note >= 0) {
        const size_t start = static_cast<size_t>(at * rate);
        // Each note sounds for 90 % of its length, leaving a gap; the loop also stops at the end
        // of the buffer.
        const size_t count = static_cast<size_t>(seconds * 0.9 * rate);
        // Phase restarts at each note.
        double phase = 0;
        for (size_t i = 0; i < count && start + i < out.size(); ++i) {
          phase += Note(note) / rate;
          phase -= std::floor(phase);
          const double v = wave == kSquare ? (phase < 0.5 ? 1 : -1) : (phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
          const double t = static_cast<double>(i) / count;
          // Attacks over 0.01 s (about 220 samples), then falls linearly to 30 % of `volume`.
          const double envelope = volume * std::min(1.0, i / (0.01 * rate)) * (1 - 0.7 * t);
          out[start + i] += static_cast<float>(v * envelope);
        }
      }
      at += seconds;
    }
  };
  // Peak levels of 0.18 and 0.35 add to at most 0.53, so the mix stays within -1..1.
  render(kTitleMelody, kSquare, 0.18);
  render(kTitleBass, kTriangle, 0.35);
  return out;
}

// ---- System.ini ---------------------------------------------------------

std::vector<uint8_t> SystemIni() {
  // Each value ends at a tab; a "/" starts a comment.  Comments never hold an
  // equals sign, so no comment is read as a setting.
  const char* lines[] = {
      "/ Settings of this machine for the game.  Values end at a blank or a tab.",
      "Direct3D=1\t/ 0 DirectDraw, 1 Direct3D, 2 or more ask at start",
      "WindowMode=1\t/ 0 full screen, 1 window in whole zoom steps, 2 window of any size",
      "Bpp=0\t/ colour depth 16 or 32, 0 automatic",
      "VSync=2\t/ 0 off, 1 on, 2 automatic",
      "D3D_FontCache=0\t/ font cache under Direct3D",
      "DD_FontCache=1\t/ font cache under DirectDraw",
      "DD_VideoStretch=0\t/ DirectDraw stretch switch",
      "ShowFps=0\t/ frame rate display, 0 none, 1 boxed, 2 small",
      "FreeStage=\t/ a stage file to start directly, empty for the title",
      "English=0\t/ 1 English texts in dialogs",
      "Midi_DirectMusic=1\t/ MIDI device choice",
      "Exit",
  };
  std::string text;
  // Every line ends in CR LF; the returned bytes hold no terminating zero.
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return {text.begin(), text.end()};
}

}  // namespace

// Rebuilds the picture, sound and song tables only to collect their paths, in the order
// WriteDefaultContent writes them.
std::vector<std::string> DefaultContentFiles() {
  std::vector<std::string> files;
  for (const auto& picture : Pictures()) files.push_back(picture.first);
  for (const auto& sound : Sounds()) files.push_back(sound.first);
  for (const Song& song : Songs()) files.push_back(song.file);
  files.push_back("bgm/Title.ogg");
  files.push_back("System.ini");
  return files;
}

bool IsEncoderDependent(const std::string& relative) {
  // True only for names longer than the suffix that end in lower-case ".ogg"; "x.OGG" does not
  // match.
  return relative.size() > 4 && relative.compare(relative.size() - 4, 4, ".ogg") == 0;
}

// Stops at the first file that fails, leaving earlier files on disk, and names that file in
// `error`. One palette is built and shared by every bitmap.
bool WriteDefaultContent(const std::string& folder, std::string& error) {
  const std::filesystem::path root(folder);
  const std::array<Rgb, 256> palette = MakePalette();
  auto write = [&](const std::string& relative, const std::vector<uint8_t>& bytes) {
    if (WriteBytes(root / relative, bytes)) return true;
    error = "cannot write " + (root / relative).string();
    return false;
  };
  for (const auto& [relative, draw] : Pictures())
    if (!write(relative, EncodeBitmap8(draw(), palette))) return false;
  for (const auto& [relative, segments] : Sounds())
    if (!write(relative, EncodeWave8(Synthesise(segments)))) return false;
  for (const Song& song : Songs())
    if (!write(song.file, EncodeSong(song))) return false;
  // Written after the songs, whose writes have already made the bgm folder; this file goes through
  // the Ogg writer rather than WriteBytes.
  const std::filesystem::path ogg = root / "bgm/Title.ogg";
  if (!soundfiles::WriteOggSamples(ogg.string(), RenderTitle(kSoundRate), kSoundRate, 1, 0.2f)) {
    error = "cannot write " + ogg.string();
    return false;
  }
  return write("System.ini", SystemIni());
}

}  // namespace content
