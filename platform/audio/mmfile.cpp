/*
 * Reads RIFF files from memory: mmioOpenA copies a whole file or a caller's memory buffer into an
 * MmFile whose address is the handle. mmioRead and mmioSeek move its position; mmioDescend scans
 * chunk headers from that position within the parent's bounds and leaves the position at the found
 * chunk's data, after the form type of a RIFF or LIST chunk, so a following Descend with it as
 * parent finds its sub-chunks. mmioAscend moves past the chunk and its pad byte. Writing is not
 * supported.
 */
#include "platform/audio/mmfile.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "platform/fs/files.h"

namespace {

struct MmFile {
  std::vector<unsigned char> bytes;
  size_t pos = 0;
};

MmFile* FromHandle(HMMIO h) { return reinterpret_cast<MmFile*>(h); }

// The bound is tested as size - at < 4 so at + 4 cannot overflow; bytes are read little-endian.
bool ReadU32At(const MmFile& f, size_t at, DWORD* out) {
  if (at > f.bytes.size() || f.bytes.size() - at < 4) return false;
  const unsigned char* p = f.bytes.data() + at;
  *out = static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
         (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
  return true;
}

// The end of a chunk's data: data offset + size, or the file's end for an
// outer RIFF chunk whose size reaches past it.
size_t ChunkEnd(const MmFile& f, const MMCKINFO& ck) {
  // Example: a RIFF chunk with data at 8 claiming 1000 bytes in a 600-byte file ends at 600.
  const size_t end = static_cast<size_t>(ck.dwDataOffset) + ck.cksize;
  return end > f.bytes.size() ? f.bytes.size() : end;
}

}  // namespace

HMMIO mmioOpenA(LPSTR path, LPMMIOINFO info, DWORD flags) {
  auto fail = [info](UINT reason) -> HMMIO {
    if (info) info->wErrorRet = reason;
    return nullptr;
  };
  // Any write or read-write request fails before anything is allocated.
  if ((flags & (MMIO_WRITE | MMIO_READWRITE)) != 0) return fail(MMIOERR_CANNOTOPEN);
  MmFile* f = new (std::nothrow) MmFile;
  if (!f) return fail(MMIOERR_OUTOFMEMORY);
  // A memory source is copied, so the caller's buffer need not outlive the handle; cchBuffer 0
  // with no buffer opens an empty file.
  if (info && info->fccIOProc == FOURCC_MEM) {
    if (info->cchBuffer < 0 || (info->cchBuffer > 0 && !info->pchBuffer)) {
      delete f;
      return fail(MMIOERR_CANNOTOPEN);
    }
    const auto* p = reinterpret_cast<const unsigned char*>(info->pchBuffer);
    f->bytes.assign(p, p + info->cchBuffer);
  } else {
    if (!path || !ReadWholeFile(path, f->bytes)) {
      delete f;
      return fail(MMIOERR_CANNOTOPEN);
    }
  }
  // A file beyond what the 32-bit offsets of the chunk records can address is
  // no wave file this reader can take.
  if (f->bytes.size() > 0x7FFFFFFFu) {
    delete f;
    return fail(MMIOERR_INVALIDFILE);
  }
  if (info) info->wErrorRet = MMSYSERR_NOERROR;
  return reinterpret_cast<HMMIO>(f);
}

MMRESULT mmioClose(HMMIO file, UINT) {
  delete FromHandle(file);
  return MMSYSERR_NOERROR;
}

LONG mmioRead(HMMIO file, char* buffer, LONG count) {
  MmFile* f = FromHandle(file);
  // Reading at or past the end returns 0; bad arguments return -1.
  if (!f || count < 0 || (count > 0 && !buffer)) return -1;
  const size_t left = f->pos < f->bytes.size() ? f->bytes.size() - f->pos : 0;
  const size_t n = static_cast<size_t>(count) < left ? static_cast<size_t>(count) : left;
  if (n) std::memcpy(buffer, f->bytes.data() + f->pos, n);
  f->pos += n;
  return static_cast<LONG>(n);
}

LONG mmioSeek(HMMIO file, LONG offset, int origin) {
  MmFile* f = FromHandle(file);
  if (!f) return -1;
  long long base = 0;
  if (origin == SEEK_CUR) base = static_cast<long long>(f->pos);
  else if (origin == SEEK_END) base = static_cast<long long>(f->bytes.size());
  else if (origin != SEEK_SET) return -1;
  const long long to = base + offset;
  // Example: in a 100-byte file SEEK_END with -8 gives 92; a target before 0 or past 100 fails and
  // the position stays.
  if (to < 0 || to > static_cast<long long>(f->bytes.size())) return -1;
  f->pos = static_cast<size_t>(to);
  return static_cast<LONG>(to);
}

MMRESULT mmioDescend(HMMIO file, LPMMCKINFO ck, const MMCKINFO* parent, UINT flags) {
  MmFile* f = FromHandle(file);
  if (!f || !ck) return MMIOERR_CHUNKNOTFOUND;
  const size_t limit = parent ? ChunkEnd(*f, *parent) : f->bytes.size();
  const bool findRiff = (flags & MMIO_FINDRIFF) != 0;
  const bool findList = (flags & MMIO_FINDLIST) != 0;
  const bool findChunk = (flags & MMIO_FINDCHUNK) != 0;
  // With none of the three find flags, the test below is skipped and the first chunk at the
  // position matches.
  const FOURCC wantId = findRiff ? FOURCC_RIFF : findList ? FOURCC_LIST : ck->ckid;
  const FOURCC wantType = ck->fccType;

  size_t at = f->pos;
  for (;;) {
    // Fewer than 8 bytes left cannot hold a chunk header.
    if (at > limit || limit - at < 8) return MMIOERR_CHUNKNOTFOUND;
    MMCKINFO found{};
    ReadU32At(*f, at, &found.ckid);
    ReadU32At(*f, at + 4, &found.cksize);
    found.dwDataOffset = static_cast<DWORD>(at + 8);
    const bool container = found.ckid == FOURCC_RIFF || found.ckid == FOURCC_LIST;
    const bool outerRiff = found.ckid == FOURCC_RIFF && !parent;
    const size_t dataEnd = static_cast<size_t>(found.dwDataOffset) + found.cksize;
    // Only a top-level RIFF may claim more than the file holds; ChunkEnd clamps it later.
    if (dataEnd > limit && !outerRiff) return MMIOERR_INVALIDFILE;
    if (container) {
      // A RIFF or LIST chunk needs its 4-byte form type inside its data.
      if (!ReadU32At(*f, found.dwDataOffset, &found.fccType) || found.cksize < 4)
        return MMIOERR_INVALIDFILE;
    }
    bool match = true;
    if (findRiff || findList) match = found.ckid == wantId && found.fccType == wantType;
    else if (findChunk) match = found.ckid == wantId;
    if (match) {
      *ck = found;
      f->pos = found.dwDataOffset + (container ? 4 : 0);
      return MMSYSERR_NOERROR;
    }
    // Skip the chunk and its pad byte.
    const size_t next = dataEnd + (found.cksize & 1);
    if (next > limit) return MMIOERR_CHUNKNOTFOUND;
    at = next;
  }
}

MMRESULT mmioAscend(HMMIO file, LPMMCKINFO ck, UINT) {
  MmFile* f = FromHandle(file);
  if (!f || !ck) return MMIOERR_CANNOTSEEK;
  size_t end = ChunkEnd(*f, *ck);
  // The same pad applies on the way out: size 17 with data at 20 leaves the position at 38, then
  // clamped to the file's size.
  if (ck->cksize & 1) end += 1;
  if (end > f->bytes.size()) end = f->bytes.size();
  f->pos = end;
  return MMSYSERR_NOERROR;
}
