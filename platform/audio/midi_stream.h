// The system's MIDI stream output (midiStream and the midiOut functions that
// work on a stream) played through the General MIDI synthesiser into the
// mixer.
//
// A stream is opened paused.  Buffers of stream events (MIDIEVENT records) are
// queued with midiStreamOut and played in order at the stream's time division
// and tempo; an event with MEVT_F_CALLBACK calls the stream's callback with
// MM_MOM_POSITIONCB when it has sounded, and a finished buffer is handed back
// (MHDR_DONE, MM_MOM_DONE).  The position callback's first parameter is the
// buffer, whose dwOffset is the event's place; its second parameter carries
// the event word itself, so the callback need not read a buffer that may be
// handed back already: a buffer's last event hands the buffer back before its
// position callback is made, so that a refill on the callback finds it free.
//
// Callbacks are functions (CALLBACK_FUNCTION), called on the thread that
// mixes, with the mixer lock held: they should only note what happened and
// let another thread act on it.  No callback is made after midiStreamClose
// returns.  Device numbers: MIDI_MAPPER or 0, the synthesiser.  The stream
// cannot open without a sound output or without a SoundFont
// (MMSYSERR_NODRIVER).
#pragma once

#include "platform/audio/mmfile.h"
#include "platform/base/wintypes.h"

MIRELUNE_DECLARE_HANDLE(HMIDISTRM);
MIRELUNE_DECLARE_HANDLE(HMIDIOUT);

constexpr UINT MIDI_MAPPER = static_cast<UINT>(-1);

constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_NOTENABLED = 3;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
constexpr MMRESULT MMSYSERR_BADERRNUM = 9;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT MIDIERR_BASE = 64;
constexpr MMRESULT MIDIERR_UNPREPARED = MIDIERR_BASE + 0;
constexpr MMRESULT MIDIERR_STILLPLAYING = MIDIERR_BASE + 1;
constexpr MMRESULT MIDIERR_NOMAP = MIDIERR_BASE + 2;
constexpr MMRESULT MIDIERR_NOTREADY = MIDIERR_BASE + 3;
constexpr MMRESULT MIDIERR_NODEVICE = MIDIERR_BASE + 4;
constexpr MMRESULT MIDIERR_INVALIDSETUP = MIDIERR_BASE + 5;
constexpr MMRESULT MIDIERR_BADOPENMODE = MIDIERR_BASE + 6;

constexpr DWORD CALLBACK_TYPEMASK = 0x00070000;
constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD CALLBACK_WINDOW = 0x00010000;
constexpr DWORD CALLBACK_THREAD = 0x00020000;
constexpr DWORD CALLBACK_FUNCTION = 0x00030000;

constexpr UINT MM_MOM_OPEN = 0x3C7;
constexpr UINT MM_MOM_CLOSE = 0x3C8;
constexpr UINT MM_MOM_DONE = 0x3C9;
constexpr UINT MM_MOM_POSITIONCB = 0x3CA;
constexpr UINT MOM_OPEN = MM_MOM_OPEN;
constexpr UINT MOM_CLOSE = MM_MOM_CLOSE;
constexpr UINT MOM_DONE = MM_MOM_DONE;
constexpr UINT MOM_POSITIONCB = MM_MOM_POSITIONCB;

constexpr DWORD MHDR_DONE = 0x00000001;
constexpr DWORD MHDR_PREPARED = 0x00000002;
constexpr DWORD MHDR_INQUEUE = 0x00000004;
constexpr DWORD MHDR_ISSTRM = 0x00000008;

constexpr DWORD MEVT_F_SHORT = 0x00000000;
constexpr DWORD MEVT_F_LONG = 0x80000000;
constexpr DWORD MEVT_F_CALLBACK = 0x40000000;
constexpr BYTE MEVT_SHORTMSG = 0x00;
constexpr BYTE MEVT_TEMPO = 0x01;
constexpr BYTE MEVT_NOP = 0x02;
constexpr BYTE MEVT_LONGMSG = 0x80;
constexpr BYTE MEVT_COMMENT = 0x82;
constexpr BYTE MEVT_VERSION = 0x84;
constexpr BYTE MEVT_EVENTTYPE(DWORD event) { return static_cast<BYTE>((event >> 24) & 0xFF); }
constexpr DWORD MEVT_EVENTPARM(DWORD event) { return event & 0x00FFFFFF; }

constexpr DWORD MIDIPROP_SET = 0x80000000;
constexpr DWORD MIDIPROP_GET = 0x40000000;
constexpr DWORD MIDIPROP_TIMEDIV = 0x00000001;
constexpr DWORD MIDIPROP_TEMPO = 0x00000002;

struct MIDIHDR {
  LPSTR lpData;
  DWORD dwBufferLength;
  DWORD dwBytesRecorded;
  DWORD_PTR dwUser;
  DWORD dwFlags;
  MIDIHDR* lpNext;
  DWORD_PTR reserved;
  DWORD dwOffset;
  DWORD_PTR dwReserved[8];
};
using LPMIDIHDR = MIDIHDR*;

struct MIDIEVENT {
  DWORD dwDeltaTime;
  DWORD dwStreamID;
  DWORD dwEvent;
  DWORD dwParms[1];
};

struct MIDIPROPTIMEDIV {
  DWORD cbStruct;
  DWORD dwTimeDiv;
};
struct MIDIPROPTEMPO {
  DWORD cbStruct;
  DWORD dwTempo;
};

using MIDICALLBACK = void (*)(HMIDIOUT out, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                              DWORD_PTR param2);

MMRESULT midiStreamOpen(HMIDISTRM* stream, UINT* deviceId, DWORD streams, DWORD_PTR callback,
                        DWORD_PTR instance, DWORD flags);
MMRESULT midiStreamClose(HMIDISTRM stream);
MMRESULT midiStreamProperty(HMIDISTRM stream, BYTE* data, DWORD property);
MMRESULT midiStreamOut(HMIDISTRM stream, LPMIDIHDR header, UINT headerSize);
MMRESULT midiStreamPause(HMIDISTRM stream);
MMRESULT midiStreamRestart(HMIDISTRM stream);
MMRESULT midiStreamStop(HMIDISTRM stream);
MMRESULT midiOutPrepareHeader(HMIDIOUT out, LPMIDIHDR header, UINT headerSize);
MMRESULT midiOutUnprepareHeader(HMIDIOUT out, LPMIDIHDR header, UINT headerSize);
MMRESULT midiOutReset(HMIDIOUT out);

// The text of a multimedia error code; FALSE for a code that has none.
BOOL mciGetErrorStringA(DWORD error, LPSTR buffer, UINT length);
