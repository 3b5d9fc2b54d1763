// The multimedia file functions for RIFF files (mmio): open, read, and move
// into and out of chunks.
//
// A file is read whole into memory when it is opened, or read from a block of
// memory the caller gives (FOURCC_MEM), so every chunk can be checked against
// the bytes that really exist.  A chunk that claims more bytes than its parent
// or the file holds is refused by mmioDescend with MMIOERR_INVALIDFILE, so a
// reader never trusts a size beyond the file.  The one allowance: the size of
// the outer RIFF chunk is only an upper bound, cut to the end of the file,
// since many writers of wave files get it wrong; the chunks inside it are
// checked.  Only reading is offered.
#pragma once

#include "platform/base/wintypes.h"

using FOURCC = DWORD;
constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
  return static_cast<DWORD>(static_cast<BYTE>(a)) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 8) |
         (static_cast<DWORD>(static_cast<BYTE>(c)) << 16) |
         (static_cast<DWORD>(static_cast<BYTE>(d)) << 24);
}
constexpr FOURCC FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');
constexpr FOURCC FOURCC_MEM = mmioFOURCC('M', 'E', 'M', ' ');
constexpr FOURCC FOURCC_DOS = mmioFOURCC('D', 'O', 'S', ' ');

MIRELUNE_DECLARE_HANDLE(HMMIO);

using MMRESULT = UINT;
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMIOERR_BASE = 256;
constexpr MMRESULT MMIOERR_FILENOTFOUND = MMIOERR_BASE + 1;
constexpr MMRESULT MMIOERR_OUTOFMEMORY = MMIOERR_BASE + 2;
constexpr MMRESULT MMIOERR_CANNOTOPEN = MMIOERR_BASE + 3;
constexpr MMRESULT MMIOERR_CANNOTREAD = MMIOERR_BASE + 5;
constexpr MMRESULT MMIOERR_CANNOTSEEK = MMIOERR_BASE + 7;
constexpr MMRESULT MMIOERR_CHUNKNOTFOUND = MMIOERR_BASE + 9;
constexpr MMRESULT MMIOERR_INVALIDFILE = MMIOERR_BASE + 16;

constexpr DWORD MMIO_READ = 0x00000000;
constexpr DWORD MMIO_WRITE = 0x00000001;
constexpr DWORD MMIO_READWRITE = 0x00000002;
constexpr DWORD MMIO_ALLOCBUF = 0x00010000;
constexpr UINT MMIO_FINDCHUNK = 0x0010;
constexpr UINT MMIO_FINDRIFF = 0x0020;
constexpr UINT MMIO_FINDLIST = 0x0040;
constexpr DWORD MMIO_DIRTY = 0x10000000;


struct MMCKINFO {
  FOURCC ckid;
  DWORD cksize;
  FOURCC fccType;
  DWORD dwDataOffset;
  DWORD dwFlags;
};
using LPMMCKINFO = MMCKINFO*;

// The part of the open information that the reader uses: FOURCC_MEM in
// fccIOProc with pchBuffer and cchBuffer reads from memory; wErrorRet
// receives the reason of a failed open.
struct MMIOINFO {
  DWORD dwFlags;
  FOURCC fccIOProc;
  void* pIOProc;
  UINT wErrorRet;
  void* htask;
  LONG cchBuffer;
  char* pchBuffer;
  char* pchNext;
  char* pchEndRead;
  char* pchEndWrite;
  LONG lBufOffset;
  LONG lDiskOffset;
  DWORD adwInfo[3];
  DWORD dwReserved1;
  DWORD dwReserved2;
  HMMIO hmmio;
};
using LPMMIOINFO = MMIOINFO*;

// Opens a file by Windows-style path for reading (other modes are refused),
// or a memory block when `info` names FOURCC_MEM (the path is then ignored).
HMMIO mmioOpenA(LPSTR path, LPMMIOINFO info, DWORD flags);
MMRESULT mmioClose(HMMIO file, UINT flags);
// Reads up to `count` bytes; the number read, 0 at the end, -1 on error.
LONG mmioRead(HMMIO file, char* buffer, LONG count);
// Moves the read position (SEEK_SET, SEEK_CUR, SEEK_END); the new position,
// or -1 for a place outside the file.
LONG mmioSeek(HMMIO file, LONG offset, int origin);
// Finds a chunk from the current position (inside `parent` when given):
// MMIO_FINDRIFF, MMIO_FINDLIST look for that chunk with ck->fccType as its
// form type, MMIO_FINDCHUNK for ck->ckid; no flag takes the next chunk.
// Leaves the position at the chunk's data (after the form type of a RIFF or
// LIST chunk).
MMRESULT mmioDescend(HMMIO file, LPMMCKINFO ck, const MMCKINFO* parent, UINT flags);
// Moves to the end of a chunk entered with mmioDescend (past its pad byte).
MMRESULT mmioAscend(HMMIO file, LPMMCKINFO ck, UINT flags);
