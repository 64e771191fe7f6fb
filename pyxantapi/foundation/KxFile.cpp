/*
 * Opens, reads, writes and positions stdio streams for a file object that remembers its name,
 * flags and latest error. Open() and OpenReplacing() both go through DoOpen(), which gives up the
 * old stream, has OpenStream() turn the flags into an access mode and then picks the text
 * encoding. The pending unit and pending byte count stand for input already taken from the stream
 * but not yet handed out, so closing and seeking clear them and position queries subtract them. A
 * replacing file is written under a work path and committed only by Close(), whose result
 * therefore decides whether the save worked. KxBinaryFile adds optional byte swapping per item on
 * the same stream.
 */
#include "KxFile.h"

#include <cstdint>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <memory>

#include "KxFile_p.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

std::string KxNativePath(const char16_t* path)
{
  // A null path becomes an empty string, so callers need no check of their own.
  if (!path) return std::string();
  std::string s = platform::Utf16ToUtf8(path, platform::Utf16Length(path));
  // Replacing single bytes is enough after the conversion: in UTF-8 every byte of a multi-byte
  // character is 0x80 or above, so a backslash byte is always a real backslash.
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

std::string KxNativePath(const KxString& path)
{
  return KxNativePath(~path);
}

KxString KxFromNativePath(const std::string& path)
{
  // Slashes stay as they are, so a path that went through KxNativePath() does not get its
  // backslashes back.
  std::u16string u = platform::Utf8ToUtf16(path);
  return KxString(u.c_str());
}

bool KxHasBinaryByte(const unsigned char* bytes, size_t count)
{
  // Tab, line feed and carriage return are text; other bytes below 32, and 255, are binary. Bytes
  // 128 to 254 pass, so accented 8-bit text and UTF-8 count as text, while UTF-16 text with ASCII
  // letters is binary because of its zero bytes. An empty block is not binary.
  for (size_t i = 0; i < count; ++i) {
    unsigned char b = bytes[i];
    if (b == 9 || b == 10 || b == 13) continue;
    if (b < 32 || b == 255) return true;
  }
  return false;
}

namespace {

// True when the block holds bytes above 127 and all of them form UTF-8 sequences (a
// sequence cut by the end of the block counts as valid).
bool LooksLikeUtf8(const unsigned char* bytes, size_t count)
{
  bool high = false;
  size_t i = 0;
  while (i < count) {
    unsigned char b = bytes[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    high = true;
    // The lead byte gives the sequence length. 0x80 to 0xC1 and 0xF5 upwards cannot start a
    // sequence and end the test. For example C3 A9 passes as one two-byte character, while an
    // 8-bit E9 followed by a space (20) fails, because 20 is not of the form 10xxxxxx.
    size_t len = (b >= 0xC2 && b <= 0xDF)   ? 2
                 : (b >= 0xE0 && b <= 0xEF) ? 3
                 : (b >= 0xF0 && b <= 0xF4) ? 4
                                            : 0;
    if (len == 0) return false;
    for (size_t k = 1; k < len; ++k) {
      if (i + k >= count) return true;
      if ((bytes[i + k] & 0xC0) != 0x80) return false;
    }
    i += len;
  }
  // Pure ASCII gives false; the caller then stays with 8-bit text, which reads those bytes the
  // same way.
  return high;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// KxFile

KxFile::KxFile(const KxString& name, int flags) : KxErrorBase(true)
{
  // Nothing is opened here. The error base is built with overwriting on, so a later failure
  // replaces an earlier one instead of being ignored.
  m_sFileName = name;
  m_iFlags = flags;
}

KxFile::~KxFile()
{
  // Destruction closes the stream but commits nothing and reports nothing; a replacing file must
  // go through Close() to count as saved.
  if (m_pFile) fclose(m_pFile);
  m_pFile = nullptr;
  delete m_pReplacement;
}

bool KxFile::SetFlags(int flags)
{
  // An open stream keeps the access mode it was opened with; the new flags choose the mode at the
  // next Open() without arguments.
  m_iFlags = flags;
  return true;
}

void KxFile::SetFileName(const KxString& name)
{
  m_sFileName = name;
}

bool KxFile::Open(const KxString& name, int flags)
{
  return DoOpen(name, flags, true);
}

bool KxFile::Open()
{
  // Copy: DoOpen must not read the name it may be about to overwrite.
  KxString name = m_sFileName;
  return DoOpen(name, m_iFlags, false);
}

bool KxFile::DoOpen(const KxString& name, int flags, bool store)
{
  // A stream still open from before is given up; its close result belongs to the old
  // file, not to this opening.
  Close();
  // Close() may have just recorded a failure of the old file, which must not show up as an error
  // of this opening.
  ClearError();
  if (name.IsEmpty())
    return SetError(KX_LOC("KxFile::Open"), KX_ERR_FILE, u"Empty file name specified");
  FILE* fp = OpenStream(name, static_cast<unsigned int>(flags));
  if (!fp) {
    const char16_t* suffix = u"";
    if ((flags & READ) && (flags & WRITE))
      suffix = u" for reading and writing";
    else if (flags & READ)
      suffix = u" for reading";
    else if (flags & WRITE)
      suffix = u" for writing";
    return SetError(KX_LOC("KxFile::Open"), KX_ERR_FILE_OPEN, u"Error opening file %s%s", ~name,
                    suffix);
  }
  m_pFile = fp;
  // Stored only after the stream is open, so a failed Open(name, flags) leaves the earlier name
  // and flags in place.
  if (store) {
    m_sFileName = name;
    m_iFlags = flags;
  }
  m_sFullPath = KxFromNativePath(platform::AbsolutePath(KxNativePath(name)));
  SetupTextEncoding(name);
  return true;
}

bool KxFile::OpenReplacing(const KxString& name, int flags)
{
  Close();
  ClearError();
  if (name.IsEmpty())
    return SetError(KX_LOC("KxFile::OpenReplacing"), KX_ERR_FILE, u"Empty file name specified");
  // The new file starts out empty, so reading, appending or updating old content would have
  // nothing to work on.
  if (!(flags & WRITE) || (flags & (READ | APPEND | UPDATE)))
    return SetError(KX_LOC("KxFile::OpenReplacing"), KX_ERR_ILLEGAL_PARAMS,
                    u"A replacing file is written only");
  auto replacement = std::make_unique<platform::ReplacementFile>();
  if (!replacement->Begin(KxNativePath(name)))
    return SetError(KX_LOC("KxFile::OpenReplacing"), KX_ERR_FILE_OPEN, u"%s",
                    ~KxFromNativePath(replacement->Message()));
  // Opens the work path without storing it, so the object never carries the temporary name as its
  // own. DoOpen() also sets the full path from the work path, which is why it is set again from
  // the real name below.
  if (!DoOpen(KxFromNativePath(replacement->WorkPath()), flags | CREATE, false)) return false;
  m_sFileName = name;
  m_iFlags = flags;
  m_sFullPath = KxFromNativePath(platform::AbsolutePath(KxNativePath(name)));
  // Handed over last, for two reasons: DoOpen() calls Close(), which would commit a replacement
  // already set, and on a failed opening the unique_ptr still destroys it.
  m_pReplacement = replacement.release();
  return true;
}

void KxFile::Discard()
{
  // Unlike Close(), this neither checks the stream nor commits the replacement, and it leaves a
  // recorded error in place.
  if (m_pFile) fclose(m_pFile);
  m_pFile = nullptr;
  m_sFullPath = KxString();
  m_pendingUnit = 0;
  m_pendingBytes = 0;
  delete m_pReplacement;
  m_pReplacement = nullptr;
}

// Decides how the text layer reads and writes this file. Unicode modes follow the rules
// files written on Windows rely on: a new or emptied file gets a UTF-16LE byte-order
// mark, an existing one is read in the encoding its mark announces (8-bit without one).
void KxFile::SetupTextEncoding(const KxString& openedName)
{
  m_textEncoding = kLatin1;
  m_bomSize = 0;
  m_checkBom = true;
  m_pendingUnit = 0;
  m_pendingBytes = 0;
  // Without one of the two encoding flags the text stays 8-bit and the file is not looked at.
  if (!(m_iFlags & (CCS_UNICODE | CCS_UTF16LE))) return;

  unsigned char head[4096];
  long long got = platform::ReadStreamAt(m_pFile, head, sizeof head, 0);
  if (got < 0 && (m_iFlags & READ)) {
    // A pipe or a terminal read as it comes: its first bytes are not there to look at,
    // and a second open of it would take them from this stream. Its text is UTF-8.
    m_textEncoding = kUtf8;
    return;
  }
  if (got < 0) {
    // Write-only stream: look at the file through a stream of its own.
    got = 0;
    if (FILE* probe = platform::OpenFile(KxNativePath(openedName), "rb")) {
      got = static_cast<long long>(fread(head, 1, sizeof head, probe));
      fclose(probe);
    }
  }
  if (got >= 2 && head[0] == 0xFF && head[1] == 0xFE) {
    m_textEncoding = kUtf16LE;
    m_bomSize = 2;
  } else if ((m_iFlags & CCS_UNICODE) && got >= 3 && head[0] == 0xEF && head[1] == 0xBB &&
             head[2] == 0xBF) {
    m_textEncoding = kUtf8;
    m_bomSize = 3;
  } else if (got == 0) {
    // An empty file counts as UTF-16LE even when opened for reading only; the mark is written only
    // when the stream can write. m_bomSize becomes 2 only once the mark has been flushed, so it
    // stays 0 when that fails.
    m_textEncoding = kUtf16LE;
    bool writable = (m_iFlags & (WRITE | APPEND)) != 0;
    if (writable) {
      // A file this object created or emptied: mark it as UTF-16LE text.
      static const unsigned char bom[2] = {0xFF, 0xFE};
      if (fwrite(bom, 1, 2, m_pFile) == 2 && fflush(m_pFile) == 0) m_bomSize = 2;
    }
  } else if (m_iFlags & CCS_UTF16LE) {
    // Content without the FF FE mark is still taken as UTF-16LE when that encoding was asked for
    // by name; the guess from the bytes below serves CCS_UNICODE alone.
    m_textEncoding = kUtf16LE;
  } else if (LooksLikeUtf8(head, static_cast<size_t>(got))) {
    // Editors here write UTF-8 without a mark; 8-bit text with accents almost never
    // forms valid UTF-8 sequences, so the two are told apart by the bytes themselves.
    m_textEncoding = kUtf8;
  }
}

bool KxFile::Close()
{
  // A written stream hands its last buffered bytes to the system only here: a full disk
  // shows at the flush or the close, and a file cut short must not pass as saved.
  bool written = true;
  int error = 0;
  if (m_pFile) {
    // A write that failed before leaves the stream's error mark: a new file that lost
    // bytes never takes the place of the old one.
    const bool whole = !m_pReplacement || (!ferror(m_pFile) && !HasError());
    // Flushing apart from closing keeps the errno of the first failure, since a later fclose()
    // error does not overwrite it. If only an earlier write had failed, written ends up false
    // while error stays 0.
    written = fflush(m_pFile) == 0;
    if (!written) error = errno;
    if (fclose(m_pFile) != 0 && written) written = false, error = errno;
    written = written && whole;
  }
  m_pFile = nullptr;
  m_sFullPath = KxString();
  m_pendingUnit = 0;
  m_pendingBytes = 0;
  // Must come after HasError() was read for `whole`. It also means that errors from earlier reads
  // or writes are gone after Close(), so a caller who needs them has to fetch them first.
  ClearError();
  // The local owner destroys the replacement on every return below, and clearing the member keeps
  // a second Close() from committing again.
  if (std::unique_ptr<platform::ReplacementFile> replacement{m_pReplacement}) {
    m_pReplacement = nullptr;
    if (!written)
      replacement->Fail(error);
    else
      written = replacement->Commit();
    if (!written)
      return SetError(KX_LOC("KxFile::Close()"), KX_ERR_FILE_IO, u"%s",
                      ~KxFromNativePath(replacement->Message()));
    return true;
  }
  if (!written)
    return SetError(KX_LOC("KxFile::Close()"), KX_ERR_FILE_IO, u"Error closing file %s",
                    ~m_sFileName);
  return true;
}

int KxFile::Read(void* buffer, int itemSize, int count)
{
  // SetError() returns false, which becomes a count of 0 here. A result of 0 can thus mean no
  // stream, nothing asked for or end of file; the recorded error tells them apart.
  if (!m_pFile) return SetError(KX_LOC("KxFile::Read()"), KX_ERR_FILE_NOT_OPEN, u"");
  if (itemSize <= 0 || count <= 0) return 0;
  size_t n = fread(buffer, static_cast<size_t>(itemSize), static_cast<size_t>(count), m_pFile);
  // A short count at end of file is normal and records nothing; only a stream error does. The
  // items read before the error are still counted in the result.
  if (n < static_cast<size_t>(count) && ferror(m_pFile))
    SetError(KX_LOC("KxFile::Read()"), KX_ERR_FILE_READ, u"");
  return static_cast<int>(n);
}

int KxFile::Write(const void* buffer, int itemSize, int count)
{
  if (!m_pFile) return SetError(KX_LOC("KxFile::Write()"), KX_ERR_FILE_NOT_OPEN, u"");
  if (itemSize <= 0 || count <= 0) return 0;
  size_t n = fwrite(buffer, static_cast<size_t>(itemSize), static_cast<size_t>(count), m_pFile);
  // A short write returns 0, not the number of items that got through, so the result is either the
  // full count or 0.
  if (n < static_cast<size_t>(count))
    return SetError(KX_LOC("KxFile::Write()"), KX_ERR_FILE_WRITE, u"Cannot write %s: %s",
                    ~m_sFileName, ~KxString(std::strerror(errno)));
  return count;
}

bool KxFile::CheckBinary()
{
  // Reads the first 1024 bytes through a second stream opened by name, so the position and pending
  // input of this object are not disturbed. Bytes still buffered in this object's own stream are
  // not seen. A failed opening also returns false, but with an error recorded.
  KxFile probe(m_sFileName, READ);
  if (!probe.Open())
    return SetError(KX_LOC("KxFile::CheckBinary()"), KX_ERR_FILE_READ,
                    u"Error reading from file %s", ~m_sFileName);
  unsigned char bytes[1024];
  int n = probe.Read(bytes, 1, sizeof bytes);
  probe.Close();
  return KxHasBinaryByte(bytes, n > 0 ? static_cast<size_t>(n) : 0);
}

FILE* KxFile::GetFileHandle()
{
  return m_pFile;
}

FILE* KxFile::Detach()
{
  FILE* fp = m_pFile;
  // Reset() forgets the stream without closing it, so from here on the caller owns it and must
  // close it.
  Reset();
  return fp;
}

void KxFile::Reset()
{
  delete m_pReplacement;
  m_pReplacement = nullptr;
  m_pFile = nullptr;
  m_sFileName = KxString();
  m_iFlags = 0;
  m_sFullPath = KxString();
  m_pendingUnit = 0;
  m_pendingBytes = 0;
  ClearError();
}

void KxFile::OnSeek()
{
  // Every move of the position goes through here first: a unit left over from the old place would
  // otherwise be handed out as if it came from the new one.
  m_checkBom = true;
  m_pendingUnit = 0;
  m_pendingBytes = 0;
}

bool KxFile::Flush()
{
  if (!m_pFile) return SetError(KX_LOC("KxFile::Flush()"), KX_ERR_FILE_NOT_OPEN, u"");
  if (fflush(m_pFile) != 0) return SetError(KX_LOC("KxFile::Flush()"), KX_ERR_FILE_IO, u"");
  return true;
}

bool KxFile::GetEof()
{
  if (!m_pFile) {
    // Without a stream the answer is true, so a loop that reads until the end stops.
    SetError(KX_LOC("KxFile::GetEof()"), KX_ERR_FILE_POSITION, u"");
    return true;
  }
  // A pending unit is still to be delivered, even if the stream itself has already reached its
  // end.
  if (m_pendingUnit) return false;
  return feof(m_pFile) != 0;
}

bool KxFile::GetPosition(long long* position)
{
  if (!m_pFile) return SetError(KX_LOC("KxFile::GetPosition()"), KX_ERR_FILE_NOT_OPEN, u"");
  int64_t pos = 0;
  if (!platform::TellStream(m_pFile, pos))
    return SetError(KX_LOC("KxFile::GetPosition()"), KX_ERR_FILE_POSITION, u"");
  // Pending bytes were read from the stream but not yet delivered. With the stream at 12 and 2
  // bytes pending, the reported position is 10.
  if (position) *position = static_cast<long long>(pos) - m_pendingBytes;
  return true;
}

bool KxFile::SetPosition(long long position)
{
  if (!m_pFile) return SetError(KX_LOC("KxFile::SetPosition()"), KX_ERR_FILE_NOT_OPEN, u"");
  OnSeek();
  if (!platform::SeekStream(m_pFile, position, SEEK_SET))
    return SetError(KX_LOC("KxFile::SetPosition()"), KX_ERR_FILE_POSITION, u"");
  return true;
}

bool KxFile::Rewind()
{
  if (!m_pFile) return false;
  OnSeek();
  return platform::SeekStream(m_pFile, 0, SEEK_SET);
}

bool KxFile::SeekToEnd()
{
  if (!m_pFile) return false;
  OnSeek();
  return platform::SeekStream(m_pFile, 0, SEEK_END);
}

bool KxFile::Skip(long long offset)
{
  if (!m_pFile) return false;
  // Must be saved before OnSeek() sets it to 0. The offset counts from the position the caller
  // sees: with the stream at 12, 2 bytes pending and an offset of 4, the stream moves by 2 to 14,
  // which is 10 + 4.
  long long back = m_pendingBytes;
  OnSeek();
  return platform::SeekStream(m_pFile, offset - back, SEEK_CUR);
}

long long KxFile::GetFileSize()
{
  // Goes by the stored name and not by the open stream.
  return GetFileSize(~m_sFileName);
}

bool KxFile::IsValidFlags(int flags)
{
  // At least one access flag is required, and no bit above the low eight may be set; a negative
  // value fails too.
  return (flags & (READ | WRITE | APPEND)) != 0 && (flags & ~0xFF) == 0;
}

KxString KxFile::GetModeText(unsigned int flags, bool* retry)
{
  bool again = false;
  const char16_t* base = u"";
  // APPEND wins over WRITE, CREATE and UPDATE. For reading and writing, CREATE alone gives "w+",
  // which empties the file, and without CREATE "r+" needs an existing one. UPDATE asks for "r+" to
  // keep the content and sets `retry`, so that the caller can create the file when that fails.
  if (flags & APPEND) {
    base = (flags & READ) ? u"a+" : u"a";
  } else if ((flags & READ) && (flags & WRITE)) {
    if ((flags & CREATE) && (flags & UPDATE)) {
      base = u"r+";
      again = true;
    } else {
      base = (flags & CREATE) ? u"w+" : u"r+";
    }
  } else if (flags & READ) {
    base = u"r";
  } else if (flags & WRITE) {
    base = u"w";
    if (flags & UPDATE) {
      base = u"r+";
      again = true;
    }
  }
  KxString mode(base);
  mode += (flags & TEXT) ? u"t" : u"b";
  if (flags & CCS_UNICODE) mode += u",ccs=UNICODE";
  if (flags & CCS_UTF16LE) mode += u",ccs=UTF-16LE";
  if (retry) *retry = again;
  return mode;
}

FILE* KxFile::OpenStream(const KxString& name, unsigned int flags)
{
  bool retry = false;
  KxString mode = GetModeText(flags, &retry);
  // The stream itself is always binary; text translation and encodings belong to the
  // text layer. Keep the access letters and '+' and add 'b'.
  std::string access;
  // Stops at the comma so that letters of the ccs part are never taken as access letters.
  // "r+t,ccs=UNICODE" becomes "r+" and then "r+b".
  for (int i = 0; i < mode.GetLength() && mode[i] != u','; ++i) {
    char16_t c = mode[i];
    if (c == u'r' || c == u'w' || c == u'a' || c == u'+') access += static_cast<char>(c);
  }
  // Flags without READ, WRITE or APPEND leave no access letter; DoOpen() reports this like any
  // other failed opening.
  if (access.empty()) return nullptr;
  access += 'b';
  std::string path = KxNativePath(name);
  FILE* fp = platform::OpenFile(path, access.c_str());
  // Second attempt for the update modes: "r+b" becomes "w+b", which creates the file.
  if (!fp && retry) {
    for (char& c : access)
      if (c == 'r') c = 'w';
    fp = platform::OpenFile(path, access.c_str());
  }
  return fp;
}

void KxFile::SwapBytes(void* data, unsigned int itemSize, int count)
{
  // Items of one byte have no order to change, and 32 is the size of the scratch buffer; anything
  // outside 2 to 32 is left untouched. Each item is reversed on its own: 01 02 03 04 becomes 04 03
  // 02 01.
  if (!data || itemSize <= 1 || itemSize > 32 || count <= 0) return;
  unsigned char* p = static_cast<unsigned char*>(data);
  unsigned char scratch[32];
  for (int i = 0; i < count; ++i, p += itemSize) {
    memcpy(scratch, p, itemSize);
    for (unsigned int k = 0; k < itemSize; ++k) p[k] = scratch[itemSize - 1 - k];
  }
}

// ---------------------------------------------------------------------------------------
// Open streams

long long KxFile::GetStreamLength(FILE* stream)
{
  if (!stream) return 0;
  platform::FileStatus st;
  // A failed query gives 0, the same as an empty file.
  if (!platform::GetStreamStatus(stream, st)) return 0;
  return static_cast<long long>(st.size);
}

bool KxFile::GetStreamPosition(FILE* stream, long long* position)
{
  if (!stream) return false;
  int64_t pos = 0;
  if (!platform::TellStream(stream, pos)) return false;
  if (position) *position = pos;
  return true;
}

bool KxFile::SetStreamPosition(FILE* stream, long long position)
{
  return platform::SeekStream(stream, position, SEEK_SET);
}

bool KxFile::SkipStream(FILE* stream, long long offset)
{
  return platform::SeekStream(stream, offset, SEEK_CUR);
}

bool KxFile::RewindStream(FILE* stream)
{
  return platform::SeekStream(stream, 0, SEEK_SET);
}

bool KxFile::SeekStreamToEnd(FILE* stream)
{
  return platform::SeekStream(stream, 0, SEEK_END);
}

bool KxFile::IsBinaryStream(FILE* stream)
{
  if (!RewindStream(stream)) return false;
  unsigned char bytes[1024];
  size_t n = fread(bytes, 1, sizeof bytes, stream);
  // The stream is left at its start, not where the caller had it.
  RewindStream(stream);
  return KxHasBinaryByte(bytes, n);
}

bool KxFile::IsByteSwappedStream(FILE* stream, int low, int high)
{
  if (!RewindStream(stream)) return false;
  int value = 0;
  size_t n = fread(&value, 4, 1, stream);
  RewindStream(stream);
  if (n != 1) return false;
  // The test is whether the first four bytes make a plausible value once reversed. With a range of
  // 1 to 10 on a little-endian machine, the bytes 00 00 00 02 swap to 2 and give true, while 02 00
  // 00 00 swaps to 33554432 and gives false.
  SwapBytes(&value, 4, 1);
  return value >= low && value <= high;
}

// ---------------------------------------------------------------------------------------
// KxBinaryFile

KxBinaryFile::KxBinaryFile(const KxString& name, int flags, bool swap)
    : KxFile(name, flags), m_bSwap(swap)
{}

KxBinaryFile::~KxBinaryFile() = default;

int KxBinaryFile::Read(void* buffer, int itemSize, int count)
{
  if (!m_pFile) return SetError(KX_LOC("KxBinaryFile::Read()"), KX_ERR_FILE_NOT_OPEN, u"");
  if (itemSize <= 0 || count <= 0) return 0;
  size_t n = fread(buffer, static_cast<size_t>(itemSize), static_cast<size_t>(count), m_pFile);
  if (n < static_cast<size_t>(count) && ferror(m_pFile)) {
    SetError(KX_LOC("KxBinaryFile::Read()"), KX_ERR_FILE_READ, u"");
    return static_cast<int>(n);
  }
  // Swapping goes by itemSize, so the caller must pass the real element size: 100 items of 4 bytes
  // are swapped one by one, but 400 items of 1 byte are not changed. Only complete items are
  // swapped.
  if (m_bSwap) SwapBytes(buffer, static_cast<unsigned int>(itemSize), static_cast<int>(n));
  return static_cast<int>(n);
}

void KxBinaryFile::Reset()
{
  KxFile::Reset();
  // Swapping has to be turned on again before the object is used for another byte-swapped file.
  m_bSwap = false;
}

void KxBinaryFile::SetSwap(bool swap)
{
  m_bSwap = swap;
}

bool KxBinaryFile::GetSwap()
{
  return m_bSwap;
}

bool KxBinaryFile::ReadValue(void* value, const char* function)
{
  if (!m_pFile) return SetError(KX_LOC(function), KX_ERR_FILE_NOT_OPEN, u"");
  unsigned char bytes[4];
  // Reads into a local buffer, so the caller's value changes only on success. Reaching the end of
  // the file returns false without an error, which lets a loop tell a normal end from a read
  // failure. The size is fixed at 4, so `value` must point to a four-byte type.
  if (fread(bytes, 4, 1, m_pFile) != 1) {
    if (ferror(m_pFile)) return SetError(KX_LOC(function), KX_ERR_FILE_READ, u"");
    return false;
  }
  if (m_bSwap) SwapBytes(bytes, 4, 1);
  memcpy(value, bytes, 4);
  return true;
}

bool KxBinaryFile::WriteValue(const void* value, const char* function)
{
  if (!m_pFile) return SetError(KX_LOC(function), KX_ERR_FILE_NOT_OPEN, u"");
  unsigned char bytes[4];
  // Swaps a copy, so the caller's value keeps its native order.
  memcpy(bytes, value, 4);
  if (m_bSwap) SwapBytes(bytes, 4, 1);
  if (fwrite(bytes, 4, 1, m_pFile) != 1) return SetError(KX_LOC(function), KX_ERR_FILE_WRITE, u"");
  return true;
}

bool KxBinaryFile::ReadVal(int& value)
{
  return ReadValue(&value, "KxBinaryFile::ReadVal()");
}

bool KxBinaryFile::ReadVal(float& value)
{
  return ReadValue(&value, "KxBinaryFile::ReadVal()");
}

bool KxBinaryFile::WriteVal(int value)
{
  return WriteValue(&value, "KxBinaryFile::WriteVal()");
}

bool KxBinaryFile::WriteVal(float value)
{
  return WriteValue(&value, "KxBinaryFile::WriteVal()");
}
