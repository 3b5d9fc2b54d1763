// MIDI playback: variable-length quantities, the merge of a standard MIDI
// file into one image, the stream buffers filled from it, and the own player
// with its thread.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/log.h"
#include "media/midi.h"
#include "platform/audio/midi_synth.h"
#include "platform/audio/mixer.h"
#include "tests/support/audio_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::MakeSmf;
using testsupport::Vlq;
using Bytes = std::vector<uint8_t>;

// Joins the parts end to end in the order given, so track bytes can be built from literal pieces
// and Vlq deltas.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Reads the report file back as text; the tests expect the log opened with
// CreateReportLog("report.txt") to land in this scoped directory.
std::string ReadLog(const testsupport::ScopedTempDir& dir) {
  const auto b = testsupport::ReadHostFile(dir.path() + "/report.txt");
  return std::string(b.begin(), b.end());
}

// Each case pairs a value with its variable-length form: seven bits per byte, with the high bit
// set on every byte but the last. For 128 = 1 * 128 + 0 that gives 0x81 0x00. 0x0FFFFFFF is the
// largest value four bytes hold, so 0x10000000 is expected to write nothing and return 0.
TEST(VarLenTest, WritesAndReads) {
  struct Case {
    DWORD value;
    Bytes bytes;
  } cases[] = {{0, {0x00}},
               {127, {0x7F}},
               {128, {0x81, 0x00}},
               {0x3FFF, {0xFF, 0x7F}},
               {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
               {0x10000000, {}}};
  for (const Case& c : cases) {
    // Four bytes is the most WriteVarLen is expected to use; zeroed so a short write leaves
    // nothing stray.
    BYTE out[4] = {};
    const int n = WriteVarLen(out, c.value);
    EXPECT_EQ(Bytes(out, out + n), c.bytes) << c.value;
    // A value that could not be written has nothing to read back.
    if (n == 0) continue;
    DWORD back = 0;
    // ReadVarLen is given all four bytes yet must stop at the byte with the high bit clear and
    // report the count the writer used.
    EXPECT_EQ(ReadVarLen(out, 4, &back), n);
    EXPECT_EQ(back, c.value);
  }
  // Five bytes that do end in a clear high bit are still refused with 0, since a quantity may not
  // exceed four bytes.
  const BYTE five[] = {0x81, 0x80, 0x80, 0x80, 0x00};
  DWORD v = 0;
  EXPECT_EQ(ReadVarLen(five, 5, &v), 0);
  // Every byte here has the high bit set, so the quantity runs past the two bytes given and is
  // refused.
  const BYTE cut[] = {0x81, 0x80};
  EXPECT_EQ(ReadVarLen(cut, 2, &v), 0);
}

// Three tracks with events at the same tick, running status, and ends at
// different times.
Bytes ThreeTracks() {
  // Tempo track: at tick 0 a set-tempo meta event of three bytes, 0x07A120 = 500000, then its end
  // of track.
  const Bytes tempo = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00};
  // At tick 0 a note-on of key 0x3C, velocity 0x64; 96 ticks later a running-status pair (same
  // status, velocity 0); the end follows at tick 96.
  const Bytes notes = Cat({{0x00, 0x90, 0x3C, 0x64}, Vlq(96), {0x3C, 0x00}, {0x00, 0xFF, 0x2F, 0x00}});
  // A program change at tick 0 and this track's end at tick 200, the latest end of the three.
  const Bytes program = Cat({{0x00, 0xC0, 0x05}, Vlq(200), {0xFF, 0x2F, 0x00}});
  // Format 1 with a division of 480 ticks per quarter.
  return MakeSmf(1, 480, {tempo, notes, program});
}

TEST(SmfImageTest, MergesTracksInTimeOrder) {
  const Bytes file = ThreeTracks();
  // The image should be a single track holding the events of all three tracks, sorted by absolute
  // tick.
  const auto image = ParseSmfHeader(file.data(), file.size(), "x.mid");
  // Deltas in the image count from the previous merged event: 0x60 = 96 to the note-off, then 0x68
  // = 104 more to reach tick 200, where the single end of track goes; the three source ends do not
  // appear.
  const Bytes events = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // track 0 first at tick 0
                        0x00, 0x90, 0x3C, 0x64,                    // then track 1
                        0x00, 0xC0, 0x05,                          // then track 2
                        0x60, 0x90, 0x3C, 0x00,                    // running status made whole
                        0x68, 0xFF, 0x2F, 0x00};                   // one end, at the latest end (200)
  // The image header keeps the division (0x01E0 = 480) but states format 0 and one track; the MTrk
  // length is the size of the events in bytes, which fits one byte here.
  const Bytes header = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
                        'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(events.size())};
  EXPECT_EQ(Bytes(image.begin(), image.end()), Cat({header, events}));
}

TEST(SmfImageTest, RefusesWhatIsNoUsableFile) {
  testsupport::ScopedTempDir dir;
  const Bytes good = ThreeTracks();
  // Copies the good file and overwrites bytes from offset at: 0 is the MThd tag, 4 the header
  // length, 8 the format, 10 the track count and 14 the first MTrk tag.
  auto with = [&](size_t at, Bytes bytes) {
    Bytes b = good;
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(at));
    return b;
  };
  // A data byte 0x3C with no earlier status to run on.
  const Bytes noStatus = MakeSmf(0, 96, {{0x00, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00}});
  const Bytes longVlq = MakeSmf(0, 96, {{0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00}});
  // A note-on and nothing after it: the track ends without its end-of-track event.
  const Bytes noEnd = MakeSmf(0, 96, {{0x00, 0x90, 0x3C, 0x40}});
  // A text meta event claiming 0x7F bytes while the track holds far fewer.
  const Bytes longMeta = MakeSmf(0, 96, {{0x00, 0xFF, 0x01, 0x7F, 'a', 0x00, 0xFF, 0x2F, 0x00}});
  struct Case {
    const char* what;
    Bytes file;
    const char* message;
  } cases[] = {
      {"not MThd", with(0, {'R', 'I', 'F', 'F'}), "Midi x.mid Init 標準MIDIでない(4)"},
      {"header length 7", with(4, {0, 0, 0, 7}), "Midi x.mid Init 標準MIDIでない(6)"},
      {"format 2", with(8, {0, 2}), "Midi x.mid Init 対応フォーマットが2でない"},
      {"format 3", with(8, {0, 3}), "Midi x.mid Init 対応フォーマットが0または1でない"},
      {"no MTrk", with(14, {'M', 'T', 'r', 'x'}), "Midi x.mid Init 標準MIDIでない(4)"},
      {"file cut inside a track", Bytes(good.begin(), good.end() - 5), "Midi x.mid Init トラック3が壊れています"},
      {"more tracks than the file holds", with(10, {0, 4}), "Midi x.mid Init トラック4が壊れています"},
      {"running status with no status", noStatus, "Midi x.mid Init トラック1が壊れています"},
      {"delta of five bytes", longVlq, "Midi x.mid Init トラック1が壊れています"},
      {"no end of track", noEnd, "Midi x.mid Init トラック1が壊れています"},
      {"meta event longer than the file", longMeta, "Midi x.mid Init トラック1が壊れています"},
      {"three bytes", Bytes{'M', 'T', 'h'}, "Midi x.mid Init 標準MIDIでない(4)"},
  };
  // For every case the report log is created again, the parse must return an empty image, and the
  // case's message must be in the log; on failure the whole log is printed.
  for (const Case& c : cases) {
    ASSERT_TRUE(CreateReportLog("report.txt"));
    EXPECT_TRUE(ParseSmfHeader(c.file.data(), c.file.size(), "x.mid").empty()) << c.what;
    EXPECT_NE(ReadLog(dir).find(c.message), std::string::npos) << c.what << ": " << ReadLog(dir);
  }
}

// One stream event as read back: its delta, its event word (type in the high byte, data below)
// and, for a long event, the bytes that follow.
struct StreamEvent {
  DWORD delta;
  DWORD word;
  Bytes parms;
  bool operator==(const StreamEvent&) const = default;
};

// Walks the buffer in the Windows MIDIEVENT layout: four bytes of delta, four of stream id
// (skipped), four of event word, then for a long event its parameter bytes padded to a multiple of
// four. A long event of 5 bytes therefore takes 12 + 8 bytes.
std::vector<StreamEvent> Decode(const BYTE* buffer, DWORD size) {
  std::vector<StreamEvent> out;
  // Stops once fewer than the 12 bytes of an event header remain.
  for (DWORD at = 0; at + 12 <= size;) {
    StreamEvent e;
    std::memcpy(&e.delta, buffer + at, 4);
    std::memcpy(&e.word, buffer + at + 8, 4);
    at += 12;
    if (e.word & MEVT_F_LONG) {
      // The low 24 bits of a long event word give the parameter length.
      const DWORD n = e.word & 0xFFFFFF;
      e.parms.assign(buffer + at, buffer + at + n);
      at += (n + 3) & ~3u;
    }
    out.push_back(e);
  }
  return out;
}

// Wraps one track in a format-0 file of division 96 and returns its merged image, which is empty
// if the parse refuses it.
std::vector<BYTE> ImageOf(const Bytes& track) {
  const Bytes file = MakeSmf(0, 96, {track});
  return ParseSmfHeader(file.data(), file.size(), "t.mid");
}

TEST(StreamFillTest, EventsOfTheImage) {
  const Bytes file = ThreeTracks();
  const auto image = ParseSmfHeader(file.data(), file.size(), "x.mid");
  std::vector<BYTE> buffer(kMidiBufferSize);
  // pos starts at the first event after the image header; FillStreamEvents advances it past what
  // it wrote, returns the bytes used and keeps ticks to pass on in carry.
  size_t pos = kSmfImageHeader;
  DWORD carry = 0;
  const DWORD n = FillStreamEvents(image, pos, buffer.data(), kMidiBufferSize, carry);
  // The whole image fits one buffer, so pos ends at the end of the image.
  EXPECT_EQ(pos, image.size());
  // The tempo becomes a tempo event (0x01 in the high byte) carrying 500000. Short messages pack
  // status, first data byte and second data byte from the low byte up, so 0x643C90 is the note-on,
  // and the running-status pair comes out with its status restored. The last event, the end of
  // track, carries MEVT_F_CALLBACK.
  const std::vector<StreamEvent> expected = {
      {0, 0x01000000u | 500000u, {}},
      {0, 0x643C90, {}},
      {0, 0x05C0, {}},
      {96, 0x003C90, {}},
      {104, 0x2FFF | MEVT_F_CALLBACK, {}},
  };
  EXPECT_EQ(Decode(buffer.data(), n), expected);
}

TEST(StreamFillTest, LeftOutMetaEventsLendTheirTicksOnward) {
  // A marker 480 ticks on, then a note at delta 0: the note still comes 480
  // ticks after the event before the marker, also in the next buffer.
  const auto image = ImageOf(Cat({{0x00, 0x90, 0x3C, 0x40}, Vlq(480), {0xFF, 0x06, 0x01, 'm'},
                                  {0x00, 0x90, 0x3E, 0x40}, {0x00, 0xFF, 0x2F, 0x00}}));
  // The first call is given 12 bytes, room for one event header; the second call gets all 24.
  std::vector<BYTE> buffer(24);
  size_t pos = kSmfImageHeader;
  DWORD carry = 0;
  // Only the first note-on fits. The test expects it to carry MEVT_F_CALLBACK as the buffer's last
  // event, and the marker after it to be read and dropped, with its 480 ticks kept in carry.
  DWORD n = FillStreamEvents(image, pos, buffer.data(), 12, carry);
  EXPECT_EQ(Decode(buffer.data(), n), (std::vector<StreamEvent>{{0, 0x403C90 | MEVT_F_CALLBACK, {}}}));
  EXPECT_EQ(carry, 480u);
  // The next buffer starts with the second note-on, whose delta is its own 0 plus the carried 480.
  n = FillStreamEvents(image, pos, buffer.data(), 24, carry);
  EXPECT_EQ(Decode(buffer.data(), n),
            (std::vector<StreamEvent>{{480, 0x403E90, {}}, {0, 0x2FFF | MEVT_F_CALLBACK, {}}}));
  EXPECT_EQ(pos, image.size());
}

TEST(StreamFillTest, SystemExclusiveLongEventsAndOnesThatCanNeverFit) {
  // A system-exclusive event of length 4 at tick 0; the stream form puts the 0xF0 status back in
  // front, giving five parameter bytes.
  const Bytes sysex = {0x00, 0xF0, 0x04, 0x7E, 0x7F, 0x09, 0xF7};
  // A second system-exclusive event, of 30000 bytes after 0x10 ticks, which the test expects to be
  // left out of the stream.
  Bytes huge = Cat({{0x10, 0xF0}, Vlq(30000)});
  huge.resize(huge.size() + 30000, 0x11);
  const auto image = ImageOf(Cat({sysex, huge, {0x00, 0x90, 0x3C, 0x40}, {0x00, 0xFF, 0x2F, 0x00}}));
  std::vector<BYTE> buffer(kMidiBufferSize);
  size_t pos = kSmfImageHeader;
  DWORD carry = 0;
  const DWORD n = FillStreamEvents(image, pos, buffer.data(), kMidiBufferSize, carry);
  const std::vector<StreamEvent> expected = {
      {0, MEVT_F_LONG | 5, {0xF0, 0x7E, 0x7F, 0x09, 0xF7}},
      {0x10, 0x403C90, {}},  // the delta of the event left out comes along
      {0, 0x2FFF | MEVT_F_CALLBACK, {}},
  };
  EXPECT_EQ(Decode(buffer.data(), n), expected);
}

// ---- the player ------------------------------------------------------------------------

Bytes OneNote() {
  // 480 ticks a quarter at 48000 Hz: 50 frames a tick.
  return MakeSmf(0, 480, {Cat({{0x00, 0xC0, 0x01, 0x00, 0x90, 0x3C, 0x64}, Vlq(480), {0x80, 0x3C, 0x00},
                                {0x00, 0xFF, 0x2F, 0x00}})});
}

// Each test gets a report log, the one-note song written as song.mid into its temp directory, a
// recording synthesiser, and audio rendered by hand at 48000 Hz.
class MidiPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateReportLog("report.txt"));
    testsupport::WriteHostFile(dir_.path() + "/song.mid", OneNote());
  }
  // Every player must have released the mixer by the end of a test.
  void TearDown() override { EXPECT_FALSE(AudioMixer::Get().IsOpen()); }
  // Counts recorded messages whose status nibble is 0x9, velocity 0 included.
  int NoteOns() {
    int n = 0;
    for (uint32_t m : synth_.Messages()) n += (m & 0xF0) == 0x90;
    return n;
  }
  // Renders in steps, letting the player's thread answer between them.
  void Run(cMidiPlayer& player, int frames) {
    // Renders in blocks of 4800 frames (a tenth of a second at 48000 Hz), so frames is rounded up
    // to whole blocks; WaitIdle after each block lets the thread handle callbacks before the next
    // block.
    for (int done = 0; done < frames; done += 4800) {
      audio_.Render(4800);
      player.WaitIdle();
    }
  }
  testsupport::ScopedTempDir dir_;
  testsupport::SynthRecorder synth_;
  testsupport::ManualAudio audio_{48000};
};

TEST_F(MidiPlayerTest, PlaysOnTimeAndStopsRewound) {
  cMidiPlayer player("song.mid");
  ASSERT_TRUE(player.HasImage());
  EXPECT_EQ(player.GetState(), cMidiPlayer::kStopped);
  // 0 plays once without looping.
  player.Play(0);
  Run(player, 48000);
  const auto events = synth_.Events();
  ASSERT_GE(events.size(), 3u);
  // The program change at tick 0 comes first, then the note-on at the same tick.
  EXPECT_EQ(events[0].message, 0x01C0u);
  EXPECT_EQ(events[1].message, 0x643C90u);
  EXPECT_EQ(events[2].message, 0x003C80u);
  // 480 ticks at 50 frames a tick gives 24000 frames between the note-on and the note-off.
  EXPECT_EQ(events[2].frame - events[1].frame, 24000u);
  EXPECT_EQ(player.GetState(), cMidiPlayer::kStopped);  // the end stopped it
  Run(player, 48000);
  EXPECT_EQ(NoteOns(), 1);  // and it stays stopped
  player.Play(0);           // from the beginning again
  // 9600 frames are enough for the events at tick 0 of the replay.
  Run(player, 9600);
  EXPECT_EQ(NoteOns(), 2);
}

TEST_F(MidiPlayerTest, LoopsFromTheFirstEvent) {
  cMidiPlayer player("song.mid");
  // 1 asks for looping.
  player.Play(1);
  // Each pass lasts 24000 frames, since the end of track shares the note-off's tick, so 81600
  // frames reach the note-on of at least a third pass.
  Run(player, 3 * 24000 + 9600);
  EXPECT_GE(NoteOns(), 3);
  EXPECT_EQ(player.GetState(), cMidiPlayer::kPlaying);
}

TEST_F(MidiPlayerTest, PauseHoldsAndPlayResumes) {
  cMidiPlayer player("song.mid");
  player.Play(0);
  // 9600 frames in, the note-on has sounded and the note-off at frame 24000 is still ahead.
  Run(player, 9600);
  // Stop with 1 pauses the player rather than stopping it.
  player.Stop(1);
  EXPECT_EQ(player.GetState(), cMidiPlayer::kPaused);
  const size_t heard = synth_.Messages().size();
  // While paused, rendering must produce no messages at all.
  Run(player, 48000);
  EXPECT_EQ(synth_.Messages().size(), heard);
  // Play on a paused player is expected to resume where it held: the note-off follows and no
  // second note-on is sent.
  player.Play(0);
  Run(player, 24000);
  EXPECT_EQ(synth_.Messages().back(), 0x003C80u);  // the note off came after the resume
  EXPECT_EQ(NoteOns(), 1);
}

// Deletes the player during looping playback; the renders around the delete must run without
// anything reaching the freed player.
TEST_F(MidiPlayerTest, DestroyedWhilePlayingEndsItsThread) {
  auto* player = new cMidiPlayer("song.mid");
  player->Play(1);
  audio_.Render(30000);  // its end callback is queued for the thread
  delete player;
  audio_.Render(48000);  // nothing calls back into it any more
}

TEST_F(MidiPlayerTest, WithoutSynthesiserOneReportAndSilence) {
  // The factory hands out no synthesiser, so opening the device fails.
  SetMidiSynthFactory([](int) { return std::unique_ptr<MidiSynth>(); });
  {
    cMidiPlayer player("song.mid");
    player.Play(1);
    audio_.Render(100);
    player.Stop(0);
  }
  // Restores the default factory before the log is checked and other tests run.
  SetMidiSynthFactory(nullptr);
  const std::string log = ReadLog(dir_);
  EXPECT_NE(log.find("Midi song.mid Open "), std::string::npos);
  // Exactly one line: the failed open is reported once, and Play, rendering and Stop add nothing
  // more.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
}

TEST_F(MidiPlayerTest, PlayerSetByChannel) {
  cMidiPlayerSet set;
  // Two channel slots, 0 and 1.
  set.SetCount(2);
  // Refused before any player is made, so slot 0 stays empty.
  EXPECT_EQ(set.Play(0, "song.MID", 0), 0);  // only "mid" exactly
  EXPECT_EQ(set.At(0), nullptr);
  // A missing file still puts a player in the slot, one with no image, and Play returns 0.
  EXPECT_EQ(set.Play(1, "missing.mid", 0), 0);
  ASSERT_NE(set.At(1), nullptr);  // the player stays in its slot
  EXPECT_FALSE(set.At(1)->HasImage());
  EXPECT_NE(ReadLog(dir_).find("Midi missing.mid Create ファイルが開けません"), std::string::npos);
  // A second Play on channel 1 with a readable file returns 1 and leaves that slot's player
  // playing.
  EXPECT_EQ(set.Play(1, "song.mid", 0), 1);
  EXPECT_EQ(set.At(1)->GetState(), cMidiPlayer::kPlaying);
  // The set's Stop leaves the player paused, as Stop(1) does on a player.
  set.Stop(1);
  EXPECT_EQ(set.At(1)->GetState(), cMidiPlayer::kPaused);
  // Empties the slots so that no player remains when TearDown checks the mixer.
  set.Clear();
}

}  // namespace
