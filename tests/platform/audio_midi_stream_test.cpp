// The MIDI stream output: timing by division and tempo, buffer hand-back and
// callbacks, stop and reset, errors; and a short render through fluidsynth.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/audio/midi_stream.h"
#include "platform/audio/midi_synth.h"
#include "platform/audio/mixer.h"
#include "tests/support/audio_fixtures.h"

namespace {

using testsupport::ManualAudio;
using testsupport::SynthRecorder;

// One callback as Record saw it. Offset and flags are copied at call time because the header keeps
// changing after the callback returns.
struct Call {
  UINT message;
  MIDIHDR* header;
  DWORD offset;
  DWORD event;
  DWORD flags;
};
// Record fills this and each SetUp clears it, so the indexes in a test count only that test's
// callbacks.
std::vector<Call> g_calls;

// For both messages the tests expect, MM_MOM_DONE and MM_MOM_POSITIONCB, p1 is taken as the header
// and read at once. For a position callback, p2 holds the event word.
void Record(HMIDIOUT, UINT message, DWORD_PTR, DWORD_PTR p1, DWORD_PTR p2) {
  auto* h = reinterpret_cast<MIDIHDR*>(p1);
  g_calls.push_back({message, h, h->dwOffset, static_cast<DWORD>(p2), h->dwFlags});
}

// Stream events: {delta, 0, word} records and long events.
class Events {
 public:
  // Writes one 12-byte record: the delta in ticks, a zero stream id and then the event word, each
  // as a host-order DWORD.
  Events& Short(DWORD delta, DWORD word) {
    Put(delta);
    Put(0);
    Put(word);
    return *this;
  }
  // The event word holds MEVT_F_LONG and the unpadded length. The parameters follow, padded with
  // zeros to a multiple of four: a 6-byte sysex takes 8 bytes, so the next record stays
  // DWORD-aligned.
  Events& Long(DWORD delta, std::vector<BYTE> parms) {
    Short(delta, MEVT_F_LONG | static_cast<DWORD>(parms.size()));
    parms.resize((parms.size() + 3) & ~size_t{3}, 0);
    bytes.insert(bytes.end(), parms.begin(), parms.end());
    return *this;
  }
  std::vector<BYTE> bytes;

 private:
  void Put(DWORD v) {
    const BYTE* p = reinterpret_cast<const BYTE*>(&v);
    bytes.insert(bytes.end(), p, p + 4);
  }
};

// Each test gets a stream on the MIDI mapper, with Record as its callback and 480 ticks a quarter.
// synth_ and audio_ are built before SetUp runs, so the stream opens against them.
class MidiStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    UINT device = MIDI_MAPPER;
    ASSERT_EQ(midiStreamOpen(&stream_, &device, 1, reinterpret_cast<DWORD_PTR>(&Record), 0, CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    // 480 ticks a quarter at 500000 us and 48000 Hz: 50 frames a tick.
    MIDIPROPTIMEDIV division{sizeof division, 480};
    ASSERT_EQ(midiStreamProperty(stream_, reinterpret_cast<BYTE*>(&division), MIDIPROP_SET | MIDIPROP_TIMEDIV),
              MMSYSERR_NOERROR);
  }
  // Reset comes first because a header that is still queued refuses to be unprepared (see
  // HeaderRulesAndHandles). Once the stream is closed, the mixer must have no user left.
  void TearDown() override {
    if (stream_) {
      midiOutReset(Out());
      for (auto& h : headers_) midiOutUnprepareHeader(Out(), h.get(), sizeof(MIDIHDR));
      EXPECT_EQ(midiStreamClose(stream_), MMSYSERR_NOERROR);
    }
    EXPECT_FALSE(AudioMixer::Get().IsOpen());
  }
  HMIDIOUT Out() { return reinterpret_cast<HMIDIOUT>(stream_); }

  // datas_ keeps the bytes and headers_ keeps the header until TearDown, since the stream reads
  // lpData and writes dwFlags while it plays. The header is returned so tests can check its flags.
  MIDIHDR* Queue(const Events& events) {
    datas_.push_back(events.bytes);
    auto h = std::make_unique<MIDIHDR>();
    h->lpData = reinterpret_cast<LPSTR>(datas_.back().data());
    h->dwBufferLength = h->dwBytesRecorded = static_cast<DWORD>(events.bytes.size());
    EXPECT_EQ(midiOutPrepareHeader(Out(), h.get(), sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(midiStreamOut(stream_, h.get(), sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    headers_.push_back(std::move(h));
    return headers_.back().get();
  }

  SynthRecorder synth_;
  ManualAudio audio_{48000};
  HMIDISTRM stream_ = nullptr;
  std::vector<std::vector<BYTE>> datas_;
  std::vector<std::unique_ptr<MIDIHDR>> headers_;
};

// At 50 frames a tick, 480 ticks take 24000 frames. After the tempo halves to 250000 us, a tick is
// 25 frames and 480 ticks take 12000. The third note therefore lands 24000 + 12000 = 36000 frames
// after the restart at frame 1000.
TEST_F(MidiStreamTest, OpensPausedThenPlaysAtTheTempo) {
  Events e;
  e.Short(0, 0x7F3C90)                                             // note on at 0
      .Short(480, 0x003C80)                                        // off a quarter later: 24000 frames
      .Short(0, (static_cast<DWORD>(MEVT_TEMPO) << 24) | 250000)   // twice as fast
      .Short(480, 0x7F3E90);                                       // 12000 frames later
  Queue(e);
  audio_.Render(1000);
  // The stream opens paused, so queued events wait for midiStreamRestart.
  EXPECT_TRUE(synth_.Messages().empty());
  ASSERT_EQ(midiStreamRestart(stream_), MMSYSERR_NOERROR);
  audio_.Render(40000);
  const auto events = synth_.Events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].message, 0x7F3C90u);
  EXPECT_EQ(events[0].frame, 1000u);
  EXPECT_EQ(events[1].frame, 1000u + 24000u);
  EXPECT_EQ(events[2].frame, 1000u + 36000u);
  EXPECT_EQ(AudioMixer::Get().PlayRecords().back().kind, "midi");
}

TEST_F(MidiStreamTest, BufferIsHandedBackBeforeItsLastPositionCallback) {
  Events e;
  // Two 12-byte records, both flagged MEVT_F_CALLBACK. The second starts at byte 12, which is the
  // offset its position callback reports.
  e.Short(0, 0x7F3C90 | MEVT_F_CALLBACK).Short(10, 0x00002FFF | MEVT_F_CALLBACK);
  MIDIHDR* h = Queue(e);
  midiStreamRestart(stream_);
  audio_.Render(2000);
  ASSERT_EQ(g_calls.size(), 3u);
  EXPECT_EQ(g_calls[0].message, MM_MOM_POSITIONCB);
  EXPECT_EQ(g_calls[0].offset, 0u);
  EXPECT_EQ(g_calls[0].event & 0xFFFFFF, 0x7F3C90u);
  // MM_MOM_DONE comes between the two position callbacks, so by the last one the header is no
  // longer queued.
  EXPECT_EQ(g_calls[1].message, MM_MOM_DONE);
  EXPECT_EQ(g_calls[2].message, MM_MOM_POSITIONCB);
  EXPECT_EQ(g_calls[2].offset, 12u);
  EXPECT_EQ(g_calls[2].event & 0xFFFFFF, 0x2FFFu);
  EXPECT_FALSE(g_calls[2].flags & MHDR_INQUEUE);
  EXPECT_TRUE(h->dwFlags & MHDR_DONE);
  // The end marker is no message for the synthesiser.
  EXPECT_EQ(synth_.Messages(), std::vector<uint32_t>{0x7F3C90u});
}

TEST_F(MidiStreamTest, StopHandsBackEveryBufferAndSilences) {
  Events e;
  // 4800 ticks is 240000 frames, far more than the 100 rendered, so both buffers are still pending
  // when the stop comes.
  e.Short(0, 0x7F3C90).Short(4800, 0x003C80);
  MIDIHDR* a = Queue(e);
  MIDIHDR* b = Queue(e);
  midiStreamRestart(stream_);
  audio_.Render(100);
  ASSERT_EQ(midiStreamStop(stream_), MMSYSERR_NOERROR);
  EXPECT_TRUE((a->dwFlags & MHDR_DONE) && !(a->dwFlags & MHDR_INQUEUE));
  EXPECT_TRUE((b->dwFlags & MHDR_DONE) && !(b->dwFlags & MHDR_INQUEUE));
  // Two callbacks: one MM_MOM_DONE for each buffer the stop hands back.
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].message, MM_MOM_DONE);
  EXPECT_TRUE(synth_.Events().back().allNotesOff);
  audio_.Render(48000);
  EXPECT_EQ(synth_.Messages().size(), 1u);  // nothing more after the stop
}

TEST_F(MidiStreamTest, SystemExclusiveAsALongEvent) {
  Events e;
  // The sysex goes out as one long event. The synthesiser sees it flagged as sysex, with its first
  // byte, 0xF0, as the message.
  e.Long(0, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
  Queue(e);
  midiStreamRestart(stream_);
  audio_.Render(10);
  const auto events = synth_.Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].sysex);
  EXPECT_EQ(events[0].message, 0xF0u);
}

TEST_F(MidiStreamTest, HeaderRulesAndHandles) {
  MIDIHDR h{};
  std::vector<BYTE> data(12, 0);
  h.lpData = reinterpret_cast<LPSTR>(data.data());
  h.dwBufferLength = h.dwBytesRecorded = 12;
  // A header must be prepared before it can be queued. While queued, it can be neither queued
  // again nor unprepared until a reset hands it back.
  EXPECT_EQ(midiStreamOut(stream_, &h, sizeof h), MIDIERR_UNPREPARED);
  ASSERT_EQ(midiOutPrepareHeader(Out(), &h, sizeof h), MMSYSERR_NOERROR);
  ASSERT_EQ(midiStreamOut(stream_, &h, sizeof h), MMSYSERR_NOERROR);
  EXPECT_EQ(midiStreamOut(stream_, &h, sizeof h), MIDIERR_STILLPLAYING);
  EXPECT_EQ(midiOutUnprepareHeader(Out(), &h, sizeof h), MIDIERR_STILLPLAYING);
  midiOutReset(Out());
  EXPECT_EQ(midiOutUnprepareHeader(Out(), &h, sizeof h), MMSYSERR_NOERROR);
  // A pointer that is not a stream handle is refused rather than used.
  HMIDISTRM bogus = reinterpret_cast<HMIDISTRM>(&h);
  EXPECT_EQ(midiStreamRestart(bogus), MMSYSERR_INVALHANDLE);
  char text[128];
  EXPECT_TRUE(mciGetErrorStringA(MIDIERR_STILLPLAYING, text, sizeof text));
  EXPECT_STRNE(text, "");
}

TEST(MidiStreamOpenTest, RefusedWithoutSynthesiserOrForThreadCallbacks) {
  ManualAudio audio(22050);
  UINT device = MIDI_MAPPER;
  HMIDISTRM s = nullptr;
  EXPECT_EQ(midiStreamOpen(&s, &device, 1, 0, 0, CALLBACK_THREAD), MMSYSERR_INVALFLAG);
  // A factory that makes no synthesiser fails the open with MMSYSERR_NODRIVER and leaves the
  // handle null.
  SetMidiSynthFactory([](int) { return std::unique_ptr<MidiSynth>(); });
  EXPECT_EQ(midiStreamOpen(&s, &device, 1, 0, 0, CALLBACK_NULL), MMSYSERR_NODRIVER);
  EXPECT_EQ(s, nullptr);
  // Clearing this factory lets the last failure come from the audio output factory alone. None of
  // the failed opens may leave the mixer open.
  SetMidiSynthFactory(nullptr);
  EXPECT_FALSE(AudioMixer::Get().IsOpen());
  SetAudioOutputFactory([] { return std::unique_ptr<AudioOutput>(); });
  EXPECT_EQ(midiStreamOpen(&s, &device, 1, 0, 0, CALLBACK_NULL), MMSYSERR_NODRIVER);
}

TEST(FluidSynthTest, ANoteRendersNonSilentSamples) {
  if (FindGmSoundFont().empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  ManualAudio audio(22050);
  UINT device = MIDI_MAPPER;
  HMIDISTRM s = nullptr;
  ASSERT_EQ(midiStreamOpen(&s, &device, 1, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  Events e;
  // 0x0000C0 is a program change to program 0, which General MIDI makes a piano.
  e.Short(0, 0x0000C0).Short(0, 0x64454090 & 0xFFFFFF).Short(96, 0x004580);  // piano, A4 for a quarter
  std::vector<BYTE> data = e.bytes;
  MIDIHDR h{};
  h.lpData = reinterpret_cast<LPSTR>(data.data());
  h.dwBufferLength = h.dwBytesRecorded = static_cast<DWORD>(data.size());
  midiOutPrepareHeader(reinterpret_cast<HMIDIOUT>(s), &h, sizeof h);
  midiStreamOut(s, &h, sizeof h);
  // 2205 frames is a tenth of a second at 22050 Hz, and 11025 is half a second. The stream is
  // still paused for the first render.
  const auto before = audio.Render(2205);
  EXPECT_EQ(testsupport::Rms(before), 0.0);  // paused: nothing yet
  midiStreamRestart(s);
  const auto out = audio.Render(11025);
  EXPECT_GT(testsupport::Rms(out), 200.0);
  // Reset before unprepare, as in the fixture, so the header is no longer queued.
  midiOutReset(reinterpret_cast<HMIDIOUT>(s));
  midiOutUnprepareHeader(reinterpret_cast<HMIDIOUT>(s), &h, sizeof h);
  midiStreamClose(s);
}

}  // namespace
