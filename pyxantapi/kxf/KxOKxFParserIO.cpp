// The typed primitives of KxFParser: text lines, binary values, data sections and the
// creation of output files.
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <new>

#include "KxFBzip2.h"
#include "KxUtf8_p.h"
#include "KxOKxFParser.h"
#include "KxVector.h"
#include "platform/Text.h"

namespace {

const char16_t kDataSectionText[] = u"Error reading data section of a block into memory";

// Reverses four bytes in place, so 01 02 03 04 becomes 04 03 02 01. Working on single bytes lets
// it serve ints and floats alike, with no arithmetic on a value whose bytes are still in the wrong
// order.
void Swap4(void* value)
{
  unsigned char* b = static_cast<unsigned char*>(value);
  unsigned char t = b[0];
  b[0] = b[3];
  b[3] = t;
  t = b[1];
  b[1] = b[2];
  b[2] = t;
}

}  // namespace

// ------------------------------------------------------------------ text lines

namespace {

// Equals the text an 8192-byte fgets buffer can hold beside its terminator, so the buffered and
// the unbuffered path cut a long line at the same places.
const size_t kLinePiece = 8191;
// Must stay larger than kLinePiece: a refill happens with fewer than 8191 bytes left over, and the
// difference is the room fread gets.
const size_t kTextBufferSize = 1 << 20;

}  // namespace

// Ends buffered reading before the stream is used directly. The stream stands at the end of the
// buffered bytes, so it is moved back by the unread part: with m_iTextEnd 1000 and m_iTextPos 400
// it goes back 600 bytes.
bool KxFParser::DropTextBuffer()
{
  const size_t unread = m_iTextEnd - m_iTextPos;
  m_iTextPos = m_iTextEnd = 0;
  if (unread == 0) return true;
  FILE* f = m_file.GetFileHandle();
  return f && KxFile::SkipStream(f, -static_cast<long long>(unread));
}

// Sets m_lineView straight into the text buffer without copying. A later refill moves or
// overwrites those bytes, so the view must be used or copied before the next read. The caller has
// already made sure of the file handle and the buffer.
bool KxFParser::ReadBufferedTextLine()
{
  FILE* f = m_file.GetFileHandle();
  char* buffer = m_textBuffer.get();
  bool atEnd = false;
  for (;;) {
    const size_t available = m_iTextEnd - m_iTextPos;
    const char* at = buffer + m_iTextPos;
    const size_t span = available < kLinePiece ? available : kLinePiece;
    const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', span));
    // A piece is ready when its line end is found, when 8191 bytes are there without one, or when
    // the file gives no more. A line of 20000 bytes therefore comes as pieces of 8191, 8191 and
    // 3618.
    if (lineEnd || available >= kLinePiece || atEnd) {
      if (available == 0) return false;
      const size_t used = lineEnd ? static_cast<size_t>(lineEnd - at) + 1 : span;
      // A zero byte ends the text of a piece, as it always has for this format's text
      // files; the piece is used up all the same.
      const char* zero = static_cast<const char*>(std::memchr(at, '\0', used));
      m_lineView = std::string_view(at, zero ? static_cast<size_t>(zero - at) : used);
      m_iTextPos += used;
      return true;
    }
    // Too little for a whole piece: keep the rest at the front and read more behind it.
    if (available > 0 && m_iTextPos > 0) std::memmove(buffer, at, available);
    // Both positions must describe the moved remainder before the read, so that they stay right
    // even if fread returns nothing.
    m_iTextPos = 0;
    m_iTextEnd = available;
    const size_t n = std::fread(buffer + available, 1, kTextBufferSize - available, f);
    m_iTextEnd += n;
    // The loop goes round once more instead of returning here, so that a last line without a line
    // end is still handed out; with nothing left, that round returns false.
    if (n == 0) atEnd = true;
  }
}

// Reads one line or piece by one of three ways: from the text buffer, by the C library if that
// buffer cannot be allocated, or unit by unit for UTF-16. The view then points into m_textBuffer
// or m_line, and false means no more text or no open file.
bool KxFParser::ReadPhysicalLine()
{
  m_lineView = std::string_view();
  FILE* f = m_file.GetFileHandle();
  if (!f) return false;
  if (!m_bUnicode) {
    // Allocated on the first 8-bit line and kept for later ones. The nothrow form turns a lack of
    // memory into the slower path below instead of an exception.
    if (!m_textBuffer) m_textBuffer.reset(new (std::nothrow) char[kTextBufferSize]);
    if (m_textBuffer) return ReadBufferedTextLine();
  }
  // Pieces of at most 8191 units; the rest of a longer line comes as the next line.
  if (!m_bUnicode) {
    // The C library's line read scans its buffer in bulk. A zero byte ends the text of
    // a piece, as it always has for this format's text files.
    char buffer[8192];
#ifdef __GLIBC__
    // The parser owns its stream: no other thread reads it, so no lock per line.
    if (!fgets_unlocked(buffer, sizeof buffer, f)) return false;
#else
    if (!std::fgets(buffer, sizeof buffer, f)) return false;
#endif
    // Copied into the member because the view must outlive this local buffer.
    m_line.assign(buffer, std::strlen(buffer));
    m_lineView = m_line;
    return true;
  }
  std::u16string units;
  while (units.size() < 8191) {
    const int lo = getc_unlocked(f);
    if (lo == EOF) break;
    const int hi = getc_unlocked(f);
    if (hi == EOF) break;  // an odd last byte is no character
    // The low byte comes first: the bytes 41 00 give 0x0041, the letter A.
    const char16_t u = static_cast<char16_t>(lo | (hi << 8));
    units += u;
    if (u == u'\n') break;
  }
  if (units.empty()) return false;
  m_line = platform::Utf16ToUtf8(units);
  m_lineView = m_line;
  return true;
}

// Returns the next line that is neither blank nor a comment. Such a line has at least one visible
// character, so an empty view from a read means that the text has ended. The view holds until the
// next read.
std::string_view KxFParser::ReadLineBytes()
{
  // A pushed-back line is handed out again from the view still in place, without reading the file
  // or counting the line twice.
  if (m_bPushBack) {
    m_bPushBack = false;
    return m_lineView;
  }
  if (!m_file.IsOpen()) return m_lineView;
  for (;;) {
    // Set before the read, so that GetCurrentLine drops the old text even when the read finds the
    // end of the file.
    m_bLineTextStale = true;
    if (!ReadPhysicalLine()) {
      m_bEndedEarly = true;
      m_lineView = std::string_view();
      return m_lineView;
    }
    // Comments and blank lines count too, and so does each further piece of a line longer than
    // 8191.
    m_iLineNumber++;
    // A last line without its line end: the file may have been cut inside it. A piece whose
    // text a zero byte ends at once (or a UTF-16 piece of no character) is a blank line.
    if (!m_lineView.empty() && m_lineView.back() != '\n' && std::feof(m_file.GetFileHandle()))
      m_bEndedEarly = m_bLastLineCut = true;
    bool comment = false;
    bool blank = false;
    // An empty piece is treated like a bare line end and so ends up as blank. The comment signs
    // are looked for in the first column alone: a line of a space and then # is returned as data.
    const char c = m_lineView.empty() ? '\n' : m_lineView[0];
    if (c == '#' || c == '!' || c == ';') {
      comment = true;
    } else {
      // Blank lines are skipped by the same flag as comments; the first character other than
      // space, tab, CR or LF clears both.
      comment = blank = true;
      for (char ch : m_lineView)
        if (ch != ' ' && ch != '\t' && ch != '\r' && ch != '\n') {
          comment = blank = false;
          break;
        }
    }
    // Blank lines are not returned, so a read leaves this true when the text ended right after a
    // blank line.
    m_bLastLineBlank = blank;
    if (!comment) return m_lineView;
  }
}

KxString KxFParser::ReadLine()
{
  ReadLineBytes();
  return GetCurrentLine();
}

// Decodes the bytes of the current line on first request and keeps the result, so callers that
// work on the raw view pay for no conversion. The returned reference shows other text once a new
// line is read and requested.
const KxString& KxFParser::GetCurrentLine()
{
  if (m_bLineTextStale) {
    m_sCurrentLine = KxFBytesToString(m_lineView.data(), m_lineView.size());
    // Callers get an empty string rather than a null one.
    if (m_sCurrentLine.IsNull()) m_sCurrentLine = KxString(u"");
    m_bLineTextStale = false;
  }
  return m_sCurrentLine;
}

// With no open output file or no bytes this does nothing and reports success; a short write
// records an error with the file name and the system's reason.
bool KxFParser::WriteBytesTo(const std::string& bytes)
{
  if (!m_outFile.IsOpen() || bytes.empty()) return true;
  if (std::fwrite(bytes.data(), 1, bytes.size(), m_outFile.GetFileHandle()) != bytes.size())
    return SetError(KX_LOC("KxFParser::WriteLine()"), KX_ERR_FILE_WRITE,
                    u"Error writing KxF file: %s: %s", ~m_sOutputFileName,
                    ~KxString(std::strerror(errno)));
  return true;
}

// Empty text still writes a line end and so makes a blank line, whereas WriteText writes nothing
// for it.
void KxFParser::WriteLine(const KxString& text)
{
  if (!m_outFile.IsOpen()) return;
  WriteBytesTo(KxUtf8(text) + "\n");
}

void KxFParser::WriteLineFormatted(const char16_t* format, ...)
{
  va_list args;
  va_start(args, format);
  KxString text = KxString::FormattedV(format, args);
  va_end(args);
  WriteLine(text);
}

void KxFParser::WriteText(const KxString& text)
{
  if (!m_outFile.IsOpen() || text.IsEmpty()) return;
  WriteBytesTo(KxUtf8(text));
}

void KxFParser::WriteTextFormatted(const char16_t* format, ...)
{
  va_list args;
  va_start(args, format);
  KxString text = KxString::FormattedV(format, args);
  va_end(args);
  WriteText(text);
}

// ------------------------------------------------------------------ positions

bool KxFParser::GetFilePos(long long* position)
{
  if (!position || !m_file.IsOpen()) return false;
  // The stream runs ahead of the parser by the unread buffered bytes, which are taken off next:
  // with the stream at 5000 and 600 bytes unread, the position is 4400.
  if (!KxFile::GetStreamPosition(m_file.GetFileHandle(), position)) return false;
  *position -= static_cast<long long>(m_iTextEnd - m_iTextPos);
  return true;
}

// Returns -1 if the position or the size cannot be found, and 0 if the position lies at or past
// the end.
long long KxFParser::GetFileBytesLeft()
{
  long long position = 0;
  if (!GetFilePos(&position)) return -1;
  const long long size = m_file.GetFileSize();
  return size < 0 ? -1 : (size > position ? size - position : 0);
}

long long KxFParser::GetReadFileSize()
{
  return m_file.IsOpen() ? m_file.GetFileSize() : -1;
}

// Works the limit out once, on first use, and keeps it while it is not negative. With a minimum of
// 100 and a factor of 4, say, a size of 25 keeps 100 and a size of 30 gives 120. An unknown size
// of -1 keeps the minimum.
long long KxFParser::GetIDListLimit()
{
  if (m_iIDListLimit < 0) {
    const long long size = GetReadFileSize();
    m_iIDListLimit = kMinIDListLimit;
    if (size > m_iIDListLimit / kIDListBytesFactor) m_iIDListLimit = size * kIDListBytesFactor;
  }
  return m_iIDListLimit;
}

// Keeps a running total across calls. A negative count takes IDs back, and the total is held at
// zero if more are taken back than were added.
long long KxFParser::AddListedIDs(long long count)
{
  m_iListedIDs += count;
  if (m_iListedIDs < 0) m_iListedIDs = 0;
  return m_iListedIDs;
}

// Moves the reading position and returns 0, or -1 on failure. Where it can, it moves only the
// index within the text buffer and leaves the stream alone.
int KxFParser::SetFilePos(long long position)
{
  // A pushed-back line belongs to the old position and must not be returned after the move.
  if (!m_bBinary) m_bPushBack = false;
  if (!m_file.IsOpen()) {
    m_iTextPos = m_iTextEnd = 0;
    return -1;
  }
  // The text buffer holds the file's bytes up to the stream's position: a block whose
  // text it holds is read from there, not read again from the file. A text file read
  // block after block would otherwise read the whole buffer again for each block. A file
  // cut since the buffer was filled is read again, so that the cut shows.
  long long streamPos = 0;
  if (m_iTextEnd > 0 && KxFile::GetStreamPosition(m_file.GetFileHandle(), &streamPos) &&
      KxFile::GetStreamLength(m_file.GetFileHandle()) >= streamPos) {
    // File offset of the buffer's first byte. With the stream at 5000 and 3000 bytes held, the
    // buffer covers 2000 to 5000, so position 2600 becomes index 600. Position 5000 also fits:
    // nothing is unread, and the next read refills.
    const long long start = streamPos - static_cast<long long>(m_iTextEnd);
    if (position >= start && position <= streamPos) {
      m_iTextPos = static_cast<size_t>(position - start);
      return 0;
    }
  }
  // Emptied before the seek, since GetFilePos would otherwise subtract buffered bytes that no
  // longer lie before the stream's position.
  m_iTextPos = m_iTextEnd = 0;
  return KxFile::SetStreamPosition(m_file.GetFileHandle(), position) ? 0 : -1;
}

// ------------------------------------------------------------------ binary reads

bool KxFParser::DataSectionError(const char* function)
{
  return SetError(KX_LOC(function), KX_ERR_FILE_READ, u"%s. %s", kDataSectionText,
                  ~GetPositionText());
}

// The binary reads end up here. Bytes come from a section held in memory, from a streamed section,
// or from the file outside any section. Outside a section, a caller that passes eof learns of an
// end with no byte read without an error being recorded; a partly filled value counts as a short
// read and is an error.
bool KxFParser::ReadRaw(void* buffer, int count, bool* eof, bool* shortRead)
{
  if (eof) *eof = false;
  if (shortRead) *shortRead = false;
  if (count <= 0) return true;
  if (m_bInDataBlock) {
    // Never past the section's end, whatever a block's header claims.
    if (static_cast<long long>(m_iDataBlockPos) + count > m_iDataBlockSize) {
      if (shortRead) *shortRead = true;
      return DataSectionError("KxFParser::ReadBytes()");
    }
    // The bytes of a streamed section come straight from the file, while m_iDataBlockPos counts
    // them so that the same bounds check works for both kinds of section.
    if (m_bStreamedDataBlock) {
      FILE* f = m_file.GetFileHandle();
      const size_t n = f ? std::fread(buffer, 1, static_cast<size_t>(count), f) : 0;
      m_iBytesRead += static_cast<long long>(n);
      if (n != static_cast<size_t>(count)) {
        if (shortRead) *shortRead = true;
        // Tells a file that stops too soon from a read that failed for another reason.
        if (f && std::feof(f)) m_bEndedEarly = true;
        return DataSectionError("KxFParser::ReadBytes()");
      }
    } else {
      std::memcpy(buffer, m_aDataBlock.GetData() + m_iDataBlockPos, static_cast<size_t>(count));
    }
    m_iDataBlockPos += count;
    return true;
  }
  FILE* f = m_file.GetFileHandle();
  // Text may have been read ahead, so the stream must first return to the parser's own position.
  if (!f || !DropTextBuffer())
    return SetError(KX_LOC("KxFParser::ReadBytes()"), KX_ERR_FILE_READ, u"");
  const size_t n = std::fread(buffer, 1, static_cast<size_t>(count), f);
  m_iBytesRead += static_cast<long long>(n);
  if (n == static_cast<size_t>(count)) return true;
  // Asking for 4 bytes at the very end gives 0 and is a plain end of file; getting 2 of them falls
  // through to the error below.
  if (n == 0 && eof && std::feof(f)) {
    *eof = true;
    return false;
  }
  if (shortRead) *shortRead = true;
  if (std::feof(f)) m_bEndedEarly = true;
  return SetError(KX_LOC("KxFParser::ReadBytes()"), KX_ERR_FILE_READ, GetPositionText());
}

bool KxFParser::ReadFour(void* value, bool* eof)
{
  if (!ReadRaw(value, 4, eof, nullptr)) return false;
  if (m_bSwapBytes) Swap4(value);
  return true;
}

// A failed read also gives 0, so a caller that must tell it from a stored 0 has to look at eof or
// at the recorded error.
int KxFParser::ReadOneInt(bool* eof)
{
  int v = 0;
  return ReadFour(&v, eof) ? v : 0;
}

float KxFParser::ReadOneFloat(bool* eof)
{
  float v = 0.0f;
  return ReadFour(&v, eof) ? v : 0.0f;
}

// Reads all three values before touching v, so a failure leaves the caller's vector as it was. A
// null v still uses up the 12 bytes.
bool KxFParser::ReadOneVector(KxVector* v)
{
  float xyz[3];
  for (float& c : xyz)
    if (!ReadFour(&c, nullptr)) return false;
  if (v) v->Set(xyz[0], xyz[1], xyz[2]);
  return true;
}

// Delivers the field as stored: no terminator is added, so the buffer must hold 80 bytes and must
// not be taken for a C string.
bool KxFParser::ReadC80(char* buffer80)
{
  if (!buffer80) return false;
  return ReadRaw(buffer80, 80, nullptr, nullptr);
}

KxString KxFParser::ReadC80AsString(bool* eof)
{
  char buffer[80];
  if (!ReadRaw(buffer, 80, eof, nullptr)) return KxString(u"");
  // The text ends at the first zero byte or after 80 bytes, since a full field has no terminator.
  size_t n = 0;
  while (n < 80 && buffer[n] != 0) n++;
  KxString text = KxFBytesToString(buffer, n);
  return text.IsNull() ? KxString(u"") : text;
}

bool KxFParser::ReadInts(int* values, int count)
{
  if (count <= 0) return true;
  // Keeps count * 4 within an int: the largest count let through, 536870911, gives 2147483644
  // bytes.
  if (!values || count > INT_MAX / 4)
    return SetError(KX_LOC("KxFParser::ReadInts()"), KX_ERR_FILE_READ, GetPositionText());
  if (!ReadRaw(values, count * 4, nullptr, nullptr)) return false;
  if (m_bSwapBytes)
    for (int i = 0; i < count; i++) Swap4(values + i);
  return true;
}

bool KxFParser::ReadFloats(float* values, int count)
{
  if (count <= 0) return true;
  if (!values || count > INT_MAX / 4)
    return SetError(KX_LOC("KxFParser::ReadFloats()"), KX_ERR_FILE_READ, GetPositionText());
  if (!ReadRaw(values, count * 4, nullptr, nullptr)) return false;
  if (m_bSwapBytes)
    for (int i = 0; i < count; i++) Swap4(values + i);
  return true;
}

// Hands over the bytes in file order. Unlike ReadInts and ReadFloats it does not swap, as it
// cannot know how wide the values are.
bool KxFParser::ReadBytes(void* buffer, int count)
{
  if (!buffer) return false;
  return ReadRaw(buffer, count, nullptr, nullptr);
}

bool KxFParser::SkipBytes(long long count)
{
  if (count <= 0) return true;
  if (m_bInDataBlock) {
    // A skip past the section's end moves nothing and returns false without recording an error.
    if (m_iDataBlockPos + count > m_iDataBlockSize) return false;
    // A streamed section has to move the file as well; for a held one the position alone is
    // enough.
    if (m_bStreamedDataBlock && !KxFile::SkipStream(m_file.GetFileHandle(), count)) return false;
    m_iDataBlockPos += static_cast<int>(count);
    return true;
  }
  if (!m_file.IsOpen() || !DropTextBuffer()) return false;
  return KxFile::SkipStream(m_file.GetFileHandle(), count);
}

// ------------------------------------------------------------------ binary writes

bool KxFParser::WriteRaw(const void* bytes, int count)
{
  if (count <= 0) return true;
  if (!bytes) return SetError(KX_LOC("KxFParser::Write()"), KX_ERR_FILE_WRITE, u"");
  if (m_bInDataBlock) {
    // A block writes exactly what it announced; more would be lost, so it fails.
    if (static_cast<long long>(m_iDataBlockPos) + count > m_iDataBlockSize)
      return SetError(KX_LOC("KxFParser::Write()"), KX_ERR_FILE_WRITE,
                      u"More data written than announced for the data section (%d bytes)",
                      m_iDataBlockSize);
    // In a direct section the bytes go to the file at once. Staged bytes lie earlier in the
    // section, so they must be written first to keep the order.
    if (m_bDirectData) {
      if (!WriteStagedData()) return false;
      m_iDataBlockPos += count;
      return WriteOutput(bytes, static_cast<size_t>(count));
    }
    // A held section is collected here and reaches the file in WriteDataBlock, after
    // FinishWriteDataBlock has settled its size.
    std::memcpy(m_aDataBlock.GetData() + m_iDataBlockPos, bytes, static_cast<size_t>(count));
    m_iDataBlockPos += count;
    return true;
  }
  return WriteOutput(bytes, static_cast<size_t>(count));
}

bool KxFParser::WriteOutput(const void* bytes, size_t count)
{
  if (!m_outFile.IsOpen()) return SetError(KX_LOC("KxFParser::Write()"), KX_ERR_FILE_WRITE, u"");
  if (std::fwrite(bytes, 1, count, m_outFile.GetFileHandle()) != count)
    return SetError(KX_LOC("KxFParser::Write()"), KX_ERR_FILE_WRITE,
                    u"Error writing KxF file: %s: %s", ~m_sOutputFileName,
                    ~KxString(std::strerror(errno)));
  return true;
}

bool KxFParser::WriteStagedData()
{
  const int staged = m_iStagedBytes;
  // Cleared before the write, so that the same staged bytes cannot go out twice, even after a
  // failure.
  m_iStagedBytes = 0;
  return staged <= 0 || WriteOutput(m_aDataBlock.GetData(), static_cast<size_t>(staged));
}

// Gives the caller room for count bytes to fill in place, and counts them as written at once. In a
// direct section the room is a staging buffer that goes to the file at the next write, reservation
// or finish, so it must be filled before then and not used afterwards.
unsigned char* KxFParser::ReserveWriteData(int count)
{
  if (!m_bInDataBlock || count < 0 ||
      static_cast<long long>(m_iDataBlockPos) + count > m_iDataBlockSize) {
    SetError(KX_LOC("KxFParser::ReserveWriteData()"), KX_ERR_FILE_WRITE,
             u"More data written than announced for the data section (%d bytes)", m_iDataBlockSize);
    return nullptr;
  }
  if (m_bDirectData) {
    if (!WriteStagedData()) return nullptr;
    // The old staged bytes are already written, so the buffer can be replaced without keeping its
    // contents.
    if (count > m_aDataBlock.GetCapacity() && !m_aDataBlock.Alloc(count, -1, true)) {
      SetAllocError(KX_LOC("KxFParser::ReserveWriteData()"));
      return nullptr;
    }
    // Zeros, as in a held section, for the bytes a block leaves unfilled.
    if (count > 0) std::memset(m_aDataBlock.GetData(), 0, static_cast<size_t>(count));
    m_iStagedBytes = count;
    m_iDataBlockPos += count;
    return m_aDataBlock.GetData();
  }
  unsigned char* at = m_aDataBlock.GetData() + m_iDataBlockPos;
  m_iDataBlockPos += count;
  return at;
}

bool KxFParser::Write(const void* bytes, int count)
{
  return WriteRaw(bytes, count);
}

// Three floats, 12 bytes in all; the first failure stops the rest.
bool KxFParser::Write(const KxVector& v)
{
  return Write(v.x) && Write(v.y) && Write(v.z);
}

// Written in the machine's own byte order. m_bSwapBytes affects reading alone, which is why
// AppendFile refuses byte-swapped files.
bool KxFParser::Write(int value)
{
  return WriteRaw(&value, 4);
}

bool KxFParser::Write(float value)
{
  return WriteRaw(&value, 4);
}

// Writes a field of exactly 80 bytes with at least one closing zero. If 78 ASCII letters are
// followed by a two-byte character, byte 79 is its second half, so the cut moves back to 78 and
// the character is dropped whole.
bool KxFParser::WriteC80(const KxString& text)
{
  std::string bytes = KxUtf8(text);
  if (bytes.size() > 79) {
    // Cut before a character that would not fit whole.
    size_t cut = 79;
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) cut--;
    bytes.resize(cut);
  }
  bytes.resize(80, '\0');
  return WriteRaw(bytes.data(), 80);
}

bool KxFParser::WriteEndOfBlockMarker()
{
  return Write(-999);
}

// ------------------------------------------------------------------ data sections

bool KxFParser::SizeDataBlock(int size)
{
  // Stays 0 if the allocation fails, so that no size is left standing for memory that is not
  // there. The buffer is reused from section to section and grows only when a larger one is
  // needed.
  m_iDataBlockSize = 0;
  if (size > m_aDataBlock.GetCapacity() && !m_aDataBlock.Alloc(size, -1, true)) return false;
  m_iDataBlockSize = size;
  return true;
}

// Opens a section of dataSize bytes at the current position. In an uncompressed file it is
// streamed; in a compressed one it is loaded whole, unpacked if need be. Available receives the
// size after unpacking. FinishReadDataBlock must follow. For a text file this does nothing and
// succeeds.
bool KxFParser::StartReadDataBlock(int dataSize, int* available)
{
  if (available) *available = 0;
  if (!m_bBinary) return true;
  m_iDataBlockSize = 0;
  // Must be off before the reads below, or ReadRaw would take their bytes from the previous
  // section instead of the file.
  m_bInDataBlock = false;
  m_bStreamedDataBlock = false;
  m_iDataBlockPos = 0;
  if (dataSize < 0) return DataSectionError("KxFParser::StartReadDataBlock()");
  FILE* f = m_file.GetFileHandle();
  long long pos = 0;
  if (!f || !GetFilePos(&pos)) return DataSectionError("KxFParser::StartReadDataBlock()");
  const long long remaining = KxFile::GetStreamLength(f) - pos;
  if (dataSize > 0) {
    // Sizes are checked against what the file still holds before anything is allocated.
    if (dataSize > remaining) {
      m_bEndedEarly = true;
      return DataSectionError("KxFParser::StartReadDataBlock()");
    }
    // In a compressed file the first four bytes of a section give its unpacked size and count
    // toward dataSize: 1000 bytes are 4 for the size and 996 of payload.
    if (m_iCompression != 0) {
      if (dataSize < 4) return DataSectionError("KxFParser::StartReadDataBlock()");
      int uncompressed = 0;
      if (!ReadInts(&uncompressed, 1)) return false;
      const int payload = dataSize - 4;
      // A negative size marks a payload stored without packing, as FinishWriteDataBlock does for
      // small sections.
      if (uncompressed < 0) {
        if (!SizeDataBlock(payload))
          return SetAllocError(KX_LOC("KxFParser::StartReadDataBlock()"));
        if (payload > 0 && !ReadRaw(m_aDataBlock.GetData(), payload, nullptr, nullptr)) {
          // The buffer is only partly filled, so no section size may stand for it.
          m_iDataBlockSize = 0;
          return false;
        }
      } else {
        // The packed bytes need a buffer of their own, because unpacking fills m_aDataBlock while
        // reading from this one.
        if (payload > m_aPacked.GetCapacity() && !m_aPacked.Alloc(payload, -1, true))
          return SetAllocError(KX_LOC("KxFParser::StartReadDataBlock()"));
        if (payload > 0 && !ReadRaw(m_aPacked.GetData(), payload, nullptr, nullptr)) return false;
        bool allocFailed = false;
        unsigned int produced = 0;
        if (!KxFBzip2DecompressInto(m_aPacked.GetData(), static_cast<unsigned int>(payload),
                                    static_cast<unsigned int>(uncompressed), m_aDataBlock,
                                    &produced, &allocFailed)) {
          if (allocFailed) return SetAllocError(KX_LOC("KxFParser::StartReadDataBlock()"));
          return DataSectionError("KxFParser::StartReadDataBlock()");
        }
        // Later reads are bounded by what unpacking really produced, not by the size the file
        // stated.
        m_iDataBlockSize = static_cast<int>(produced);
      }
    } else {
      // The file holds the whole section (checked above); it is read as it is taken.
      if (!DropTextBuffer() || !GetFilePos(&pos))
        return DataSectionError("KxFParser::StartReadDataBlock()");
      m_bStreamedDataBlock = true;
      // Kept as an absolute file position, so that FinishReadDataBlock can reach the end whatever
      // was read or skipped in between.
      m_iDataBlockEnd = pos + dataSize;
      m_iDataBlockSize = dataSize;
    }
  }
  if (available) *available = m_iDataBlockSize;
  // Set last, so that a start that fails leaves no section open.
  m_bInDataBlock = true;
  // The state is 1 while reading, 0 while writing and -1 when no section is in use.
  m_iDataBlockState = 1;
  m_iDataBlockPos = 0;
  return true;
}

// Reads the next bytes of a streamed section into m_aDataBlock, which is free because such a
// section is not held there. The pointer is good until that buffer is used again. The count must
// fit an int.
const unsigned char* KxFParser::TakeStreamedBytes(long long count)
{
  if (count > m_aDataBlock.GetCapacity() && !m_aDataBlock.Alloc(static_cast<int>(count), -1, true))
    return nullptr;
  if (!ReadRaw(m_aDataBlock.GetData(), static_cast<int>(count), nullptr, nullptr)) return nullptr;
  return m_aDataBlock.GetData();
}

bool KxFParser::ReadDataBlockBytes(void* dst, long long count)
{
  // Asking for more than is left returns false without reading anything or recording an error.
  if (!m_bInDataBlock || count < 0 || count > GetDataBlockRemaining()) return false;
  // What is left of a section fits an int, as the section's size does.
  return ReadRaw(dst, static_cast<int>(count), nullptr, nullptr);
}

bool KxFParser::FinishReadDataBlock()
{
  if (!m_bBinary) return true;
  bool placed = true;
  if (m_bStreamedDataBlock && m_bInDataBlock) {
    // The file goes on after the section, however much of it was taken.
    FILE* f = m_file.GetFileHandle();
    // Bytes the caller did not take are passed over here, so the next read starts right behind the
    // section. A held section needs no move, as it was read whole at the start.
    placed = f && KxFile::SetStreamPosition(f, m_iDataBlockEnd);
  }
  m_bStreamedDataBlock = false;
  m_bInDataBlock = false;
  m_iDataBlockSize = 0;
  m_iDataBlockPos = 0;
  m_iDataBlockState = -1;
  return placed || DataSectionError("KxFParser::FinishReadDataBlock()");
}

// Opens a section for writing. A direct one passes its bytes to the file as they come; otherwise
// they gather in memory until WriteDataBlock. The order is start, writes, FinishWriteDataBlock for
// the size, then WriteDataBlock.
bool KxFParser::StartWriteDataBlock(int byteCount, bool direct)
{
  if (!m_bBinary) return true;
  m_bStreamedDataBlock = false;
  m_bInDataBlock = true;
  m_iDataBlockState = 0;
  m_iDataBlockPos = 0;
  m_iDataBlockSize = 0;
  m_iStagedBytes = 0;
  m_bDirectData = direct && CanWriteDataDirectly();
  if (m_bDirectData) {
    // Only the announced size is noted; memory is taken later, if ReserveWriteData asks for it.
    m_iDataBlockSize = byteCount > 0 ? byteCount : 0;
    return true;
  }
  if (byteCount > 0) {
    if (!SizeDataBlock(byteCount)) {
      m_bInDataBlock = false;
      m_iDataBlockState = -1;
      return SetAllocError(KX_LOC("KxFParser::StartWriteDataBlock()"));
    }
    // A block that writes less than it announced leaves zeros, not stale memory.
    std::memset(m_aDataBlock.GetData(), 0, static_cast<size_t>(byteCount));
  }
  return true;
}

// Closes the section and reports the bytes it takes up in the file. A direct section is complete
// in the file after this; a held one is packed if the file is compressed, but still waits for
// WriteDataBlock.
bool KxFParser::FinishWriteDataBlock(int* dataSize)
{
  if (dataSize) *dataSize = 0;
  if (!m_bBinary) return true;
  if (m_bDirectData) {
    m_bDirectData = false;
    m_bInDataBlock = false;
    bool ok = WriteStagedData();
    static const unsigned char zeros[4096] = {};
    // Fills the section with zeros up to the announced size, which readers rely on to find its
    // end. With 10000 bytes announced and 1000 written, zeros go out in runs of 4096, 4096 and
    // 808.
    for (int left = m_iDataBlockSize - m_iDataBlockPos; ok && left > 0; left -= 4096)
      ok = WriteOutput(zeros, static_cast<size_t>(left < 4096 ? left : 4096));
    if (dataSize) *dataSize = m_iDataBlockSize;
    m_iDataBlockPos = 0;
    // With the size at 0, a WriteDataBlock that follows adds no section bytes a second time.
    m_iDataBlockSize = 0;
    return ok;
  }
  m_bInDataBlock = false;
  m_iDataBlockPos = 0;
  const int n = m_iDataBlockSize;
  if (m_iCompression == 0) {
    if (dataSize) *dataSize = n;
    return true;
  }
  // Stands for a section stored without packing, unless the compression below succeeds and puts
  // the real size here.
  m_iUncompressedSize = -1;
  // Sections of up to 4096 bytes are left unpacked. For 5000 bytes the first try gets room for
  // 5500 and the second for 20000.
  if (n > 4096) {
    // First into 1.1 times the size, which almost always suffices, else four times.
    const unsigned long long sizes[2] = {
        static_cast<unsigned long long>(static_cast<float>(n) * 1.1f),
        4ull * static_cast<unsigned long long>(n)};
    bool done = false;
    for (unsigned long long capacity : sizes) {
      if (capacity > static_cast<unsigned long long>(INT_MAX)) capacity = INT_MAX;
      KxUbyteArray packed;
      if (!packed.Alloc(static_cast<int>(capacity), -1, true))
        return SetAllocError(KX_LOC("KxFParser::FinishWriteDataBlock()"));
      unsigned int produced = static_cast<unsigned int>(capacity);
      bool tooSmall = false;
      if (KxFBzip2Compress(packed.GetData(), &produced, m_aDataBlock.GetData(),
                           static_cast<unsigned int>(n), &tooSmall)) {
        // The packed result can be larger than the section was, so the buffer is sized again
        // before the copy.
        if (!SizeDataBlock(static_cast<int>(produced)))
          return SetAllocError(KX_LOC("KxFParser::FinishWriteDataBlock()"));
        std::memcpy(m_aDataBlock.GetData(), packed.GetData(), produced);
        m_iUncompressedSize = n;
        done = true;
        break;
      }
      // More room helps only if room was the problem; any other failure ends the tries.
      if (!tooSmall) break;
    }
    if (!done) return SetError(KX_LOC("KxFParser::FinishWriteDataBlock()"), KX_ERR_FILE_WRITE, u"");
  }
  // The extra four bytes are the unpacked size that WriteDataBlock puts in front, so 3000 bytes of
  // data are reported as 3004.
  if (dataSize) *dataSize = m_iDataBlockSize + 4;
  return true;
}

// Writes the held section to the file: in a compressed file first the unpacked size or -1, then
// the data, in the order StartReadDataBlock expects.
bool KxFParser::WriteDataBlock()
{
  if (!m_bBinary) return true;
  // With the section closed, Write goes to the file instead of back into the section buffer.
  m_bInDataBlock = false;
  bool ok = true;
  if (m_iCompression != 0) ok = Write(m_iUncompressedSize);
  if (ok && m_iDataBlockSize > 0) ok = Write(m_aDataBlock.GetData(), m_iDataBlockSize);
  m_iDataBlockSize = 0;
  m_iDataBlockState = -1;
  return ok;
}

// ------------------------------------------------------------------ output files

bool KxFParser::CreateOutputFile(bool binary, int compression)
{
  if (m_sOutputFileName.IsBlank())
    return SetError(KX_LOC("KxFParser::CreateOutputFile()"), KX_ERR_NO_FILENAME, u"");
  m_bBinary = binary;
  m_iCompression = static_cast<unsigned char>(compression & 0xFF);
  m_outFile.Close();
  // A new file beside the old one, which takes its place only when written whole.
  if (!m_outFile.OpenReplacing(m_sOutputFileName, KxFile::WRITE | KxFile::CREATE)) {
    KxError cause;
    m_outFile.GetError(cause, true);
    return SetError(KX_LOC("KxFParser::CreateOutputFile()"), KX_ERR_FILE_CREATE,
                    u"Error creating KxF file: %s (mode: %s)\n%s", ~m_sOutputFileName,
                    binary ? u"wb" : u"w", ~cause.GetMessage());
  }
  if (WriteFileHeader() && !HasError()) return true;
  // The new file is given up if its header could not be written, so it does not replace an
  // existing one.
  DiscardFile();
  return false;
}

// The single writes are not checked one by one, because each failure records an error that the
// last line picks up.
bool KxFParser::WriteFileHeader()
{
  if (m_bBinary) {
    Write(231272);
    Write(-160871);
    Write(251271);
    if (m_iCompression != 0) {
      // A 2 tells that the header extension follows; without compression a 1 ends the header.
      Write(2);
      WriteHeaderExtension();
    } else {
      Write(1);
    }
  } else {
    WriteLineFormatted(u"*KxF-%d.00", 1);
    WriteLine(KxString(u""));
  }
  return !HasError();
}

// Opens the file for reading first, to learn its kind from the header and to look at its last
// byte, and then opens it again for appending. Blocks written afterwards follow the m_bBinary
// setting that is in force after this check.
bool KxFParser::AppendFile(const KxString& fileName)
{
  if (fileName.IsEmpty())
    return SetError(KX_LOC("KxFParser::AppendFile()"), KX_ERR_FILE_NOT_FOUND,
                    u"KxF Parser: No file specified.");
  CloseReadFile();
  if (!m_file.Open(fileName, KxFile::READ)) {
    // The failure is recorded on the parser instead, with the file name.
    m_file.ClearError();
    return SetError(KX_LOC("KxFParser::AppendFile()"), KX_ERR_FILE_OPEN,
                    u"Append: File not found: %s", ~fileName);
  }
  m_iLineNumber = 0;
  if (!CheckFileHeader()) {
    CloseReadFile();
    return PushHeaderError("KxFParser::AppendFile()", fileName);
  }
  // Blocks are written as UTF-8 text or in this machine's byte order: appending them to
  // a UTF-16 or a byte-swapped file would leave a file that reads as garbage.
  if (m_bUnicode || m_bSwapBytes) {
    CloseReadFile();
    return SetError(KX_LOC("KxFParser::AppendFile()"), KX_ERR_UNSUPPORTED_FILE_FORMAT,
                    u"Append: blocks cannot be added to a %s file: %s",
                    m_bUnicode ? u"UTF-16 text" : u"byte-swapped binary", ~fileName);
  }
  // Matters for text files alone: it becomes true if the last byte is not a line end. An empty
  // file needs none.
  bool needsLineEnd = false;
  if (!m_bBinary) {
    FILE* f = m_file.GetFileHandle();
    const long long length = KxFile::GetStreamLength(f);
    if (length > 0 && KxFile::SetStreamPosition(f, length - 1))
      needsLineEnd = std::fgetc(f) != '\n';
  }
  CloseReadFile();
  m_outFile.Close();
  if (!m_outFile.Open(fileName, KxFile::APPEND)) {
    m_outFile.ClearError();
    return SetError(KX_LOC("KxFParser::AppendFile()"), KX_ERR_FILE_OPEN, u"");
  }
  // A last line without its line end would swallow the first keyword line.
  if (needsLineEnd) WriteLine(KxString(u""));
  return !HasError();
}

// Finishes the output file and reports whether it was written whole. It returns false if no file
// is open or if an earlier error made it give the file up.
bool KxFParser::CloseFile()
{
  if (!m_outFile.IsOpen()) return false;
  // The last buffered bytes reach the disk only at the close: a full disk shows here.
  const KxString name =
      m_outFile.GetFullPath().IsEmpty() ? m_sOutputFileName : m_outFile.GetFullPath();
  // A file whose writing failed is never put in place of the one there.
  if (HasError()) {
    DiscardFile();
    return false;
  }
  // Closing can fail even when all earlier writes succeeded, so its result decides the outcome.
  if (m_outFile.Close()) return true;
  KxError cause;
  m_outFile.GetError(cause, true);
  return SetError(KX_LOC("KxFParser::CloseFile()"), KX_ERR_FILE_WRITE,
                  u"Error writing KxF file: %s\n%s", ~name, ~cause.GetMessage());
}

// Gives up the output file. The file object's own error is cleared, while an error recorded on the
// parser stays for the caller.
void KxFParser::DiscardFile()
{
  m_outFile.Discard();
  m_outFile.ClearError();
}
