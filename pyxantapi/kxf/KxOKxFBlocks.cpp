#include "KxOKxFBlocks.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "KxArray.h"
#include "KxFNumbers_p.h"
#include "KxFile.h"
#include "KxFTypeCodes.h"
#include "KxOKxFParser.h"
#include "KxVector.h"
#include "platform/Text.h"

namespace {

// The keyword table: the record's position is the block type; the binary block code is
// type + 1001.
struct KeywordRecord {
  int type;
  const char16_t* keyword;
};

const KeywordRecord kKeywords[KXF_NUM_BLOCK_TYPES] = {
    {0, u"*NODES"},
    {1, u"*DUMMY1"},
    {2, u"*COLORS"},
    {3, u"*MATERIALS"},
    {4, u"*DESCRIPTION"},
    {5, u"*INDEXEDFACESET"},
    {6, u"*ELEMENTS"},
    {7, u"*PYXANTGEOMETRY"},
    {8, u"*RESULTS"},
    {9, u"*PYXANTSCALAR"},
    {10, u"*PYXANTVECTOR"},
    {11, u"*PYXANTVISIBILITY"},
    {12, u"*TRANSFORMATIONS"},
    {13, u"*VIEWPOINTS"},
    {14, u"*PYXANTCOMMANDS"},
    {15, u"*2DPLOTSERIES"},
    {16, u"*PARTATTRIBUTES"},
    {17, u"*SETTINGS"},
    {18, u"*ITEMS"},
    {19, u"*TEXTURES"},
    {20, u"*USER"},
    {21, u"*INTERNALSTRING"},
    {22, u"*POSITIONRESULTS"},
    {23, u"*PYXANTPOSITIONRESULT"},
    {24, u"*DUMMY2"},
    {25, u"*TRANSFORMATIONRESULT"},
    {26, u"*PYXANTTRANSFORMATION"},
    {27, u"*CROSSECTIONS"},
    {28, u"*DIRECTIONS"},
    {29, u"*PROPERTIES"},
    {30, u"*PYXANTSTATEINFO"},
    {31, u"*PYXANTDISPLACEMENT"},
    {32, u"*SET"},
    {33, u"*2DPLOTDATA"},
    {34, u"*ELEMENTPROPERTIES"},
    {35, u"*PROPERTIES_NEW"},
    {36, u"*UNKNOWN"},
};

std::string ToUtf8(const KxString& text)
{
  return platform::Utf16ToUtf8(~text, static_cast<size_t>(text.GetLength()));
}

// A range field "a-b" splits at the first '-' after the first character, so that a
// leading minus stays a sign.
size_t RangeDash(std::string_view field)
{
  return field.size() > 1 ? field.find('-', 1) : std::string_view::npos;
}

// A list field read whole: one integer (*first and *last both), or a range "a-b" of two.
// kNotNumber for a field that is neither, kOutOfRange for an integer beyond 32 bits.
kxf::FieldScan ScanListField(std::string_view field, int* first, int* last)
{
  const size_t dash = RangeDash(field);
  std::string_view a = field.substr(0, dash);
  kxf::FieldScan s = kxf::ScanIntField(a, first);
  if (s == kxf::FieldScan::kNumber && dash == std::string_view::npos) {
    *last = *first;
    return s;
  }
  if (s == kxf::FieldScan::kNumber) {
    std::string_view b = field.substr(dash + 1);
    s = kxf::ScanIntField(b, last);
  }
  return s == kxf::FieldScan::kNone ? kxf::FieldScan::kNotNumber : s;
}

// How many IDs one field stands for, computed wide: b - a + 1 for a range (0 when
// reversed), else 1 (a field that is no number too: its reader refuses it).
long long FieldCount(std::string_view field)
{
  int a = 0;
  int b = 0;
  if (ScanListField(field, &a, &b) != kxf::FieldScan::kNumber) return 1;
  return b < a ? 0 : static_cast<long long>(b) - a + 1;
}

}  // namespace

// ------------------------------------------------------------------ base

KxFBlock::KxFBlock(KxFParser* parser, int id) : m_iID(id), m_pParser(parser)
{
  SetClassName("KxFBlock");
}

KxFBlock::~KxFBlock() = default;

KxString KxFBlock::GetInfoText()
{
  return KxString::Formatted(u"%s - ID: %d", ~GetKeyword(), m_iID);
}

bool KxFBlock::CheckReferences()
{
  return true;
}

int KxFBlock::AddRef()
{
  return ++m_iRefCount;
}

int KxFBlock::Release()
{
  if (--m_iRefCount < 1) {
    delete this;
    return 0;
  }
  return m_iRefCount;
}

KxString KxFBlock::GetKeyword(int type)
{
  for (const KeywordRecord& r : kKeywords)
    if (r.type == type) return KxString(r.keyword);
  return KxString(u"*UNKNOWN");
}

int KxFBlock::GetBlockTypeFromKeyword(const KxString& keyword)
{
  for (const KeywordRecord& r : kKeywords)
    if (keyword == r.keyword) return r.type;
  return KXF_BLOCK_TYPE_UNKNOWN;
}

bool KxFBlock::SaveFilePos()
{
  BeginListedIDs();
  if (m_pParser) m_iFileLine = m_pParser->GetLineNumber();
  return m_pParser && m_pParser->GetFilePos(&m_filePos);
}

bool KxFBlock::RestoreFilePos()
{
  BeginListedIDs();
  if (!m_pParser || m_pParser->SetFilePos(m_filePos) != 0) return false;
  if (m_iFileLine >= 0) m_pParser->SetLineNumber(m_iFileLine);
  return true;
}

void KxFBlock::BeginListedIDs()
{
  if (m_pParser) m_pParser->AddListedIDs(-m_iListedIDs);
  m_iListedIDs = 0;
}

bool KxFBlock::CountListedIDs(long long count)
{
  if (!m_pParser || count <= 0) return true;
  m_iListedIDs += count;
  const long long fileTotal = m_pParser->AddListedIDs(count);
  const long long limit = m_pParser->GetIDListLimit();
  if (m_iListedIDs > limit)
    return FileError(KxString::Formatted(
        u"Too many IDs in the lists of the block (more than %lld for a file of %lld bytes).", limit,
        m_pParser->GetReadFileSize()));
  if (fileTotal > limit)
    return FileError(KxString::Formatted(
        u"Too many IDs in the lists of the file (more than %lld for a file of %lld bytes).", limit,
        m_pParser->GetReadFileSize()));
  return true;
}

bool KxFBlock::ReParseAt(KxFBlock* other)
{
  if (!other || !m_pParser) return false;
  m_filePos = other->m_filePos;
  m_iFileLine = other->m_iFileLine;
  m_bParsed = false;
  m_bDataRead = false;
  return RestoreFilePos() && ParseBlock();
}

// ------------------------------------------------------------------ frame steps

bool KxFBlock::WriteBlockHeader()
{
  if (!m_pParser) return false;
  if (m_pParser->IsASCII()) {
    m_pParser->WriteLine(GetKeyword() + u" " + KxString(m_iID));
  } else {
    m_pParser->Write(KxFTypeToBlockCode(m_iBlockType));
    m_pParser->Write(m_iID);
  }
  return !m_pParser->HasError();
}

bool KxFBlock::WriteEndOfBlock()
{
  if (!m_pParser) return false;
  if (m_pParser->IsASCII())
    m_pParser->WriteLine(KxString(u""));
  else
    m_pParser->WriteEndOfBlockMarker();
  return !m_pParser->HasError();
}

bool KxFBlock::SkipHeader()
{
  if (!m_pParser) return false;
  if (m_pParser->IsASCII()) {
    for (;;) {
      std::string_view line = m_pParser->ReadLineBytes();
      if (line.empty()) return false;
      if (line[0] != '%') {
        m_pParser->PushBackLine();
        return true;
      }
    }
  }
  int sizes[2] = {0, 0};  // header size; the data size is known from the first pass
  if (!m_pParser->ReadInts(sizes, 2)) return false;
  return m_pParser->SkipBytes(static_cast<long long>(sizes[0]) - 8);
}

bool KxFBlock::CheckEndOfBlock(int dataSize)
{
  if (!m_pParser || m_pParser->IsASCII()) return false;
  if (!m_pParser->SkipBytes(dataSize)) return false;
  int marker = 0;
  if (m_pParser->ReadInts(&marker, 1) && m_pParser->IsEndOfBlockMarker(marker)) {
    m_iDataSize = dataSize;
    return true;
  }
  return FileError(KxString(u"End of block marker not found at expected position."));
}

bool KxFBlock::CheckHeaderSize(int size, int minimum)
{
  if (size >= minimum && size <= 1024) return true;
  return FileError(KxString(u"Illegal header size found."));
}

// ------------------------------------------------------------------ ID lists

bool KxFBlock::ReadIDList(KxIntArray& ids)
{
  if (!m_pParser) return false;
  for (;;) {
    std::string_view line = m_pParser->ReadLineBytes();
    if (line.empty() || line[0] == '*' || line[0] == '%') {
      m_pParser->PushBackLine();
      return true;
    }
    // The line's IDs are counted first: the cap is checked and the room made once,
    // before anything is stored.
    long long total = ids.GetCount();
    std::string_view rest = line;
    for (std::string_view field = kxf::NextWord(rest); !field.empty();
         field = kxf::NextWord(rest)) {
      int first = 0;
      int last = 0;
      const kxf::FieldScan s = ScanListField(field, &first, &last);
      if (s != kxf::FieldScan::kNumber)
        return RefuseField(s == kxf::FieldScan::kOutOfRange, field, kxf::FieldNumber(line, field));
      if (last >= first) total += static_cast<long long>(last) - first + 1;
    }
    if (total > KXF_MAX_ID_LIST)
      return Error(KxString::Formatted(u"Too many IDs in list (more than %d). %s", KXF_MAX_ID_LIST,
                                       ~m_pParser->GetPositionText()));
    if (!CountListedIDs(total - ids.GetCount())) return false;
    if (total > ids.GetCapacity()) {
      long long capacity = 2LL * ids.GetCapacity();
      if (capacity < total) capacity = total;
      if (capacity > KXF_MAX_ID_LIST) capacity = KXF_MAX_ID_LIST;
      if (!ids.Resize(static_cast<int>(capacity)))
        return SetAllocError(KX_LOC("KxFBlock::ReadIDList()"));
    }
    rest = line;
    for (std::string_view field = kxf::NextWord(rest); !field.empty();
         field = kxf::NextWord(rest)) {
      int first = 0;
      int last = 0;
      ScanListField(field, &first, &last);  // every field read whole above
      for (long long id = first; id <= last; id++) ids.Add(static_cast<int>(id));
    }
  }
}

void KxFBlock::WriteIDList(const KxIntArray& ids)
{
  if (!m_pParser) return;
  const int n = ids.GetCount();
  KxString text(u"");
  for (int i = 0; i < n; i++) {
    text += KxString(ids[i]);
    if (i + 1 < n) text += u", ";
    if ((i + 1) % 10 == 9) {
      m_pParser->WriteLine(text);
      text = u"";
    }
  }
  if (!text.IsBlank()) m_pParser->WriteLine(text);
}

int KxFBlock::CountIDList(const KxString& line)
{
  const std::string bytes = ToUtf8(line);
  std::string_view rest(bytes);
  long long total = 0;
  for (std::string_view field = kxf::NextWord(rest); !field.empty(); field = kxf::NextWord(rest)) {
    total += FieldCount(field);
    if (total > KXF_MAX_ID_LIST) return KXF_MAX_ID_LIST;
  }
  return static_cast<int>(total);
}

KxString KxFBlock::GetQuotedText(const KxString& line)
{
  const int first = line.Find(u'"');
  if (first < 0) return KxString(u"");
  const int second = line.Find(u'"', first + 1);
  if (second < 0) return line.Mid(first + 1);
  return line.Mid(first + 1, second - first - 1);
}

KxString KxFBlock::QuotedForText(const KxString& text)
{
  const char16_t* units = ~text;
  const int n = text.GetLength();
  std::u16string out(1, u'"');
  out.reserve(static_cast<size_t>(n) + 2);
  int bytes = 0;
  for (int i = 0; i < n; i++) {
    char16_t u = units[i];
    const bool high = u >= 0xD800 && u <= 0xDBFF;
    const bool pair = high && i + 1 < n && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
    if (u == u'"')
      u = u'\'';
    else if ((u < 0x20 && u != u'\t') || u == 0x7F)
      u = u' ';
    else if (!pair && u >= 0xD800 && u <= 0xDFFF)
      u = 0xFFFD;
    const int size = pair ? 4 : (u < 0x80 ? 1 : (u < 0x800 ? 2 : 3));
    if (bytes + size > kMaxQuotedTextBytes) break;
    bytes += size;
    out += u;
    if (pair) out += units[++i];
  }
  out += u'"';
  return KxString(out.c_str());
}

// ------------------------------------------------------------------ errors

bool KxFBlock::Error(const KxString& message)
{
  return PushError(KX_LOC("KxFBlock::Error()"), KX_ERR_KXF, u"%s\nBlock Type: %s. ID: %d", ~message,
                   ~GetKeyword(), m_iID);
}

bool KxFBlock::FileError(const KxString& message)
{
  if (m_pParser && m_pParser->HasError()) {
    KxError parserError;
    m_pParser->GetError(parserError, false);
    const KxString text = parserError.GetText(false, 0);
    if (!HasError()) {
      if (!text.IsBlank())
        return SetErrorFrom(KX_LOC("KxFBlock::FileError()"), *m_pParser, KX_ERR_KXF,
                            u"%s\nBlock Type: %s. ID: %d\n%s", ~message, ~GetKeyword(), m_iID,
                            ~text);
      return SetErrorFrom(KX_LOC("KxFBlock::FileError()"), *m_pParser, KX_ERR_KXF,
                          u"%s\nBlock Type: %s. ID: %d", ~message, ~GetKeyword(), m_iID);
    }
    m_pParser->ClearError();
    if (!text.IsBlank())
      return PushError(KX_LOC("KxFBlock::FileError()"), KX_ERR_KXF,
                       u"%s\nBlock Type: %s. ID: %d\n%s", ~message, ~GetKeyword(), m_iID, ~text);
  }
  return PushError(KX_LOC("KxFBlock::FileError()"), KX_ERR_KXF, u"%s\nBlock Type: %s. ID: %d",
                   ~message, ~GetKeyword(), m_iID);
}

bool KxFBlock::TakeParserError(const char* function)
{
  return SetErrorFrom(KX_LOC(function), *m_pParser,
                      u"Error reading block data\nBlock Type: %s. ID: %d", ~GetKeyword(), m_iID);
}

// ------------------------------------------------------------------ generic readers
//
// Text rows are one significant line each, their fields ending at a blank, tab or comma.
// Every field present must be one whole number (an integer within 32 bits); else the
// read is refused, naming the line and the field. Up to 8 int columns (3 float columns)
// the row's end ends its values and the values after it keep what the buffer held; in
// wider rows a missing field takes a default.
// Binary rows are [ID] followed by the columns as int32 or float.

bool KxFBlock::CheckRowBytes(long long rows, long long valuesPerRow, const char* function)
{
  // In a data section every row must be there before anything is stored.
  const long long remaining = m_pParser->GetDataBlockRemaining();
  if (remaining < 0 || rows * valuesPerRow * 4 <= remaining) return true;
  return SetError(KX_LOC(function), KX_ERR_FILE_READ, u"%s. %s\nBlock Type: %s. ID: %d",
                  u"Error reading data section of a block into memory",
                  ~m_pParser->GetPositionText(), ~GetKeyword(), m_iID);
}

bool KxFBlock::RefuseField(bool outOfRange, std::string_view at, int field)
{
  return SetError(KX_LOC("KxFBlock::ReadData()"), KX_ERR_FILE_READ, u"%s",
                  ~m_pParser->FieldRefusalText(outOfRange, GetKeyword(), at, field));
}

namespace {

kxf::FieldScan ScanRowValue(std::string_view& line, int* value)
{
  return kxf::ScanIntField(line, value);
}

kxf::FieldScan ScanRowValue(std::string_view& line, float* value)
{
  return kxf::ScanFloatField(line, value);
}

}  // namespace

template <class T>
bool KxFBlock::ReadLineFieldOf(std::string_view line, std::string_view& rest, T* value,
                               bool* present)
{
  T read = *value;
  const kxf::FieldScan s = ScanRowValue(rest, &read);
  if (present) *present = s == kxf::FieldScan::kNumber;
  if (s == kxf::FieldScan::kNumber) *value = read;
  if (s == kxf::FieldScan::kNumber || s == kxf::FieldScan::kNone) return true;
  return RefuseField(s == kxf::FieldScan::kOutOfRange, rest, kxf::FieldNumber(line, rest));
}

bool KxFBlock::ReadLineField(std::string_view line, std::string_view& rest, int* value,
                             bool* present)
{
  return ReadLineFieldOf(line, rest, value, present);
}

bool KxFBlock::ReadLineField(std::string_view line, std::string_view& rest, float* value,
                             bool* present)
{
  return ReadLineFieldOf(line, rest, value, present);
}

bool KxFBlock::ReadHashNumber(std::string_view line, int* value, bool* found)
{
  const size_t hash = line.find('#');
  if (found) *found = hash != std::string_view::npos;
  if (hash == std::string_view::npos) return true;
  // The number ends at the next '#' as well.
  const size_t next = line.find('#', hash + 1);
  std::string_view upTo = line.substr(0, next);
  std::string_view rest = upTo.substr(hash + 1);
  return ReadLineField(upTo, rest, value);
}

namespace {

// A text row's [ID and] columns, each field read whole. In a narrow row the first missing
// field ends the row and the fields after it keep what the buffer held; in a wide one each
// missing field takes `missingID` or `missing`. Returns 0, or the field (1 the row's
// first) that is not a whole number, with `*at` at its start and `*outOfRange` telling
// why.
template <class T>
int ScanRow(std::string_view line, int* id, T* row, int columns, bool narrow, int missingID,
            T missing, std::string_view* at, bool* outOfRange)
{
  const int fields = columns + (id ? 1 : 0);
  for (int k = 0; k < fields; k++) {
    const bool isID = id && k == 0;
    T* value = isID ? nullptr : row + (k - (id ? 1 : 0));
    const kxf::FieldScan s = isID ? kxf::ScanIntField(line, id) : ScanRowValue(line, value);
    if (s == kxf::FieldScan::kNumber) continue;
    if (s == kxf::FieldScan::kNone) {
      if (narrow) return 0;
      if (isID)
        *id = missingID;
      else
        *value = missing;
      continue;
    }
    *at = line;
    *outOfRange = s == kxf::FieldScan::kOutOfRange;
    return k + 1;
  }
  return 0;
}

bool ReadValues(KxFParser& p, int* values, int count)
{
  return p.ReadInts(values, count);
}

bool ReadValues(KxFParser& p, float* values, int count)
{
  return p.ReadFloats(values, count);
}

// n 4-byte words from src to dst, each reversed when Swap is set. Written as a plain
// loop over whole words so that the compiler turns it into vector shuffles.
template <bool Swap>
inline void CopyWords(void* dst, const unsigned char* src, size_t n)
{
  if (!Swap) {
    std::memcpy(dst, src, 4 * n);
    return;
  }
  unsigned char* d = static_cast<unsigned char*>(dst);
  for (size_t i = 0; i < n; i++) {
    std::uint32_t v;
    std::memcpy(&v, src + 4 * i, 4);
    v = __builtin_bswap32(v);
    std::memcpy(d + 4 * i, &v, 4);
  }
}

// Rows of an ID and Columns words, the width known when compiling (0: `columns`).
template <bool Swap, int Columns, class T>
void SplitRowsWithIds(T* values, int columns, int rows, int* ids, const unsigned char* src)
{
  const size_t width = Columns > 0 ? static_cast<size_t>(Columns) : static_cast<size_t>(columns);
  for (int r = 0; r < rows; r++, src += 4 * (width + 1)) {
    CopyWords<Swap>(ids + r, src, 1);
    CopyWords<Swap>(values + width * static_cast<size_t>(r), src + 4, width);
  }
}

template <bool Swap, class T>
void SplitRows(T* values, int columns, int rows, int* ids, const unsigned char* src)
{
  if (!ids) {
    CopyWords<Swap>(values, src, static_cast<size_t>(columns) * static_cast<size_t>(rows));
    return;
  }
  // The common widths (scalars, vectors) get loops without a call per row.
  switch (columns) {
    case 1:
      return SplitRowsWithIds<Swap, 1>(values, columns, rows, ids, src);
    case 2:
      return SplitRowsWithIds<Swap, 2>(values, columns, rows, ids, src);
    case 3:
      return SplitRowsWithIds<Swap, 3>(values, columns, rows, ids, src);
    default:
      return SplitRowsWithIds<Swap, 0>(values, columns, rows, ids, src);
  }
}

}  // namespace

template <class T>
bool KxFBlock::ReadBinaryRows(T* values, int columns, int rows, int* ids)
{
  static_assert(sizeof(T) == 4, "rows hold 4-byte values");
  KxFParser& p = *m_pParser;
  const long long perRow = static_cast<long long>(columns) + (ids ? 1 : 0);
  if (!CheckRowBytes(rows, perRow, "KxFBlock::ReadData()")) return false;
  // Rows without IDs in our byte order are the section's bytes as they stand: they go
  // straight into place.
  if (!ids && !p.IsSwapBytes() && p.GetDataBlockRemaining() >= rows * perRow * 4) {
    if (p.ReadDataBlockBytes(values, rows * perRow * 4)) return true;
    return TakeParserError("KxFBlock::ReadData()");
  }
  // Else from a data section the rows are taken in sweeps over pieces of about a MiB of its
  // bytes (a section read from the file passes through a buffer that stays in the
  // cache), swapped on the way when the file's byte order is not ours.
  const int piece = static_cast<int>(std::max(1LL, (1LL << 20) / (perRow * 4)));
  int done = 0;
  for (; done < rows; done += piece) {
    const int n = rows - done < piece ? rows - done : piece;
    const unsigned char* src = p.TakeDataBlockBytes(n * perRow * 4);
    if (!src) break;
    T* at = values + static_cast<long long>(done) * columns;
    int* idsAt = ids ? ids + done : nullptr;
    if (p.IsSwapBytes())
      SplitRows<true>(at, columns, n, idsAt, src);
    else
      SplitRows<false>(at, columns, n, idsAt, src);
  }
  if (done >= rows) return true;
  values += static_cast<long long>(done) * columns;
  if (ids) ids += done;
  rows -= done;
  for (int r = 0; r < rows; r++) {
    if ((ids && !p.ReadInts(ids + r, 1)) ||
        !ReadValues(p, values + static_cast<long long>(r) * columns, columns))
      return TakeParserError("KxFBlock::ReadData()");
  }
  return true;
}

bool KxFBlock::ReadIntRows(int* values, int columns, int rows, int* ids, bool)
{
  KxFParser& p = *m_pParser;
  if (!p.IsASCII()) return ReadBinaryRows(values, columns, rows, ids);
  for (int r = 0; r < rows; r++) {
    std::string_view line = p.ReadLineBytes();
    if (line.empty()) return Error(KxString(u"Unexpected end of file in the block's data"));
    int* row = values + static_cast<long long>(r) * columns;
    std::string_view at;
    bool range = false;
    if (const int bad =
            ScanRow(line, ids ? ids + r : nullptr, row, columns, columns <= 8, 0, 0, &at, &range))
      return RefuseField(range, at, bad);
  }
  return true;
}

bool KxFBlock::ReadFloatRows(float* values, int columns, int rows, int* ids, bool arrayDefaults)
{
  KxFParser& p = *m_pParser;
  if (!p.IsASCII()) return ReadBinaryRows(values, columns, rows, ids);
  for (int r = 0; r < rows; r++) {
    std::string_view line = p.ReadLineBytes();
    if (line.empty()) return Error(KxString(u"Unexpected end of file in the block's data"));
    float* row = values + static_cast<long long>(r) * columns;
    if (columns <= 3 && arrayDefaults) {
      row[0] = FLT_MAX;
      if (ids) ids[r] = -1;
    }
    std::string_view at;
    bool range = false;
    if (const int bad =
            ScanRow(line, ids ? ids + r : nullptr, row, columns, columns <= 3,
                    arrayDefaults ? -1 : 0, arrayDefaults ? FLT_MAX : 0.0f, &at, &range))
      return RefuseField(range, at, bad);
  }
  return true;
}

bool KxFBlock::ReadData(KxIntArray& values, int columns, int rows, KxIntArray* ids)
{
  if (!m_bParsed) return Error(KxString(u"Block not parsed"));
  if (rows <= 0 || columns <= 0) return Error(KxString(u"No values in block. Cannot read block"));
  const long long n = static_cast<long long>(columns) * rows;
  if (n > 0x7FFFFFFF || (ids && ids->GetCapacity() < rows))
    return Error(KxString(u"Illegal number of values in block"));
  if (!m_pParser->IsASCII() &&
      !CheckRowBytes(rows, columns + (ids ? 1LL : 0LL), "KxFBlock::ReadData()"))
    return false;
  if (values.GetCapacity() < n && !values.Resize(static_cast<int>(n), -1, true))
    return SetAllocError(KX_LOC("KxFBlock::ReadData()"));
  return ReadIntRows(values.GetData(), columns, rows, ids ? ids->GetData() : nullptr, true);
}

bool KxFBlock::ReadData(int* values, int columns, int rows, int* ids)
{
  if (!m_bParsed) return Error(KxString(u"Block not parsed"));
  if (rows <= 0 || columns <= 0 || !values)
    return Error(KxString(u"No nodes in block. Cannot read block"));
  if (static_cast<long long>(columns) * rows > 0x7FFFFFFF)
    return Error(KxString(u"Illegal number of values in block"));
  return ReadIntRows(values, columns, rows, ids, false);
}

bool KxFBlock::ReadData(KxFloatArray& values, int columns, int rows, KxIntArray* ids)
{
  if (!m_bParsed) return Error(KxString(u"Block not parsed"));
  if (rows <= 0 || columns <= 0) return Error(KxString(u"No nodes in block. Cannot read block"));
  const long long n = static_cast<long long>(columns) * rows;
  if (values.GetCapacity() < n || (ids && ids->GetCapacity() < rows))
    return Error(KxString(u"Illegal number of values in block"));
  return ReadFloatRows(values.GetData(), columns, rows, ids ? ids->GetData() : nullptr, true);
}

bool KxFBlock::ReadData(float* values, int columns, int rows, int* ids)
{
  if (!m_bParsed) return Error(KxString(u"Block not parsed"));
  if (rows <= 0 || columns <= 0 || !values)
    return Error(KxString(u"No nodes in block. Cannot read block"));
  if (static_cast<long long>(columns) * rows > 0x7FFFFFFF)
    return Error(KxString(u"Illegal number of values in block"));
  return ReadFloatRows(values, columns, rows, ids, false);
}

bool KxFBlock::ReadData(KxVectorArray& values, int rows, KxIntArray* ids)
{
  if (!m_bParsed) return Error(KxString(u"Block not parsed"));
  if (rows <= 0) return Error(KxString(u"No nodes in block. Cannot read block"));
  if (values.GetCapacity() < rows || (ids && ids->GetCapacity() < rows))
    return Error(KxString(u"Illegal number of values in block"));
  KxVector* v = values.GetData();
  int* idData = ids ? ids->GetData() : nullptr;
  KxFParser& p = *m_pParser;
  if (!p.IsASCII()) {
    static_assert(sizeof(KxVector) == 3 * sizeof(float), "vectors are three floats");
    return ReadFloatRows(&v[0].x, 3, rows, idData, false);
  }
  KxVector previous(0.0f, 0.0f, 0.0f);
  for (int r = 0; r < rows; r++) {
    std::string_view line = p.ReadLineBytes();
    if (line.empty()) return Error(KxString(u"Unexpected end of file in the block's data"));
    // A row that does not scan whole repeats the previous row's vector.
    float xyz[3] = {previous.x, previous.y, previous.z};
    std::string_view at;
    bool range = false;
    if (const int bad =
            ScanRow(line, idData ? idData + r : nullptr, xyz, 3, true, 0, 0.0f, &at, &range))
      return RefuseField(range, at, bad);
    v[r].Set(xyz[0], xyz[1], xyz[2]);
    previous = v[r];
  }
  return true;
}

bool KxFBlock::Read3DData(int* ids, KxVector* first, KxVector* second, int rows)
{
  if (!m_bParsed) return Error(KxString(u"Block not parsed"));
  if (rows <= 0 || !first) return Error(KxString(u"No nodes in block. Cannot read block"));
  KxFParser& p = *m_pParser;
  if (!p.IsASCII()) {
    const long long perRow = (ids ? 1 : 0) + 3 + (second ? 3 : 0);
    if (!CheckRowBytes(rows, perRow, "KxFBlock::Read3DData()")) return false;
    for (int r = 0; r < rows; r++) {
      if ((ids && !p.ReadInts(ids + r, 1)) || !p.ReadFloats(&first[r].x, 3) ||
          (second && !p.ReadFloats(&second[r].x, 3)))
        return TakeParserError("KxFBlock::Read3DData()");
    }
    return true;
  }
  for (int r = 0; r < rows; r++) {
    std::string_view line = p.ReadLineBytes();
    if (line.empty()) return Error(KxString(u"Unexpected end of file in the block's data"));
    float xyz[6] = {first[r].x, first[r].y, first[r].z, 0.0f, 0.0f, 0.0f};
    if (second) {
      xyz[3] = second[r].x;
      xyz[4] = second[r].y;
      xyz[5] = second[r].z;
    }
    std::string_view at;
    bool range = false;
    if (const int bad =
            ScanRow(line, ids ? ids + r : nullptr, xyz, second ? 6 : 3, true, 0, 0.0f, &at, &range))
      return RefuseField(range, at, bad);
    first[r].Set(xyz[0], xyz[1], xyz[2]);
    if (second) second[r].Set(xyz[3], xyz[4], xyz[5]);
  }
  return true;
}

bool KxFBlock::Read1DData(int* ids, KxVector* positions, float* scalars, int rows)
{
  if (!m_bParsed) return Error(KxString(u"Block not parsed"));
  if (rows <= 0 || !positions || !scalars)
    return Error(KxString(u"No nodes in block. Cannot read block"));
  KxFParser& p = *m_pParser;
  if (!p.IsASCII()) {
    if (!CheckRowBytes(rows, (ids ? 1 : 0) + 4, "KxFBlock::Read1DData()")) return false;
    for (int r = 0; r < rows; r++) {
      if ((ids && !p.ReadInts(ids + r, 1)) || !p.ReadFloats(&positions[r].x, 3) ||
          !p.ReadFloats(scalars + r, 1))
        return TakeParserError("KxFBlock::Read1DData()");
    }
    return true;
  }
  for (int r = 0; r < rows; r++) {
    std::string_view line = p.ReadLineBytes();
    if (line.empty()) return Error(KxString(u"Unexpected end of file in the block's data"));
    float values[4] = {positions[r].x, positions[r].y, positions[r].z, scalars[r]};
    std::string_view at;
    bool range = false;
    if (const int bad =
            ScanRow(line, ids ? ids + r : nullptr, values, 4, true, 0, 0.0f, &at, &range))
      return RefuseField(range, at, bad);
    positions[r].Set(values[0], values[1], values[2]);
    scalars[r] = values[3];
  }
  return true;
}

bool KxFBlock::ReadCommaSeparatedData(int* values, int count)
{
  if (!m_pParser || !values) return false;
  if (!m_pParser->IsASCII()) {
    if (!m_pParser->ReadInts(values, count))
      return TakeParserError("KxFBlock::ReadCommaSeparatedData()");
    return true;
  }
  KxIntArray list;
  if (!ReadIDList(list)) return false;
  if (list.GetCount() != count)
    return FileError(KxString(u"ReadCommaSeparatedData: Internal error. To many values found."));
  if (count > 0) std::memcpy(values, list.GetData(), sizeof(int) * static_cast<size_t>(count));
  return true;
}

// ------------------------------------------------------------------ unknown block

KxFUnknownBlock::KxFUnknownBlock(KxFParser* parser, int id, int sourceBlockType)
    : KxFBlock(parser, id), m_iSourceBlockType(sourceBlockType)
{
  // The class name stays "KxFBlock" and the type stays 36: the block lives in the
  // "*UNKNOWN" row.
}

KxFUnknownBlock::~KxFUnknownBlock() = default;

bool KxFUnknownBlock::ParseBlock()
{
  if (!SaveFilePos()) return false;
  KxFParser& p = *m_pParser;
  if (p.IsASCII()) {
    for (;;) {
      std::string_view line = p.ReadLineBytes();
      if (line.empty()) break;
      if (line[0] == '*') {
        p.PushBackLine();
        break;
      }
    }
  } else {
    int sizes[2] = {0, 0};  // header size, data size
    if (!p.ReadInts(sizes, 2)) return FileError(KxString(u"Error reading block header"));
    m_iHeaderSize = sizes[0];
    p.SkipBytes(static_cast<long long>(m_iHeaderSize) - 8);
    if (!CheckEndOfBlock(sizes[1])) return false;
  }
  m_bParsed = true;
  return true;
}

bool KxFUnknownBlock::ReadBlock()
{
  if (m_bDataRead) return true;
  if (!RestoreFilePos()) return false;
  if (!SkipHeader()) return FileError(KxString(u"Error skipping header"));
  if (!CheckEndOfBlock(m_iDataSize)) return false;
  m_bDataRead = true;
  return true;
}

bool KxFUnknownBlock::WriteBlock()
{
  return false;
}

int KxFUnknownBlock::GetNumItems()
{
  const long long n = static_cast<long long>(m_iHeaderSize) + m_iDataSize;
  return n > 0x7FFFFFFF ? 0x7FFFFFFF : (n < -0x7FFFFFFF ? -0x7FFFFFFF : static_cast<int>(n));
}

void KxFUnknownBlock::FreeBlock() {}
