/*
 * Reads the result files, meshes and text data files of a forming simulation and hands them out as
 * geometries, states and results. Init turns one file name into geometries, which hold domains,
 * which hold file prefixes, and lists the increment numbers; a state is a position in that sorted
 * list. GetMetaData then records which result blocks the first increment holds, and GetResults
 * finds a block again by counting, so both passes must accept the same blocks. Byte order and the
 * end-of-file mark belong to the reader, not to a stream, so one binary file is finished before
 * the next is opened.
 */
#include "MqDevedReader.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <unistd.h>

#include "KxError.h"
#include "KxFile.h"
#include "KxFileFinder.h"
#include "KxFrameSetPartAttributes.h"
#include "MqDevedReaderHost.h"
#include "KxMath.h"
#include "KxMatrix4.h"
#include "KxVector.h"
#include "KxOSort.h"
#include "KxSystemUtils.h"
#include "platform/FileSystem.h"

namespace {

// The location text of the error records. Calls pass either __LINE__ or a fixed number, so the
// number in a message need not be a line of this file.
KxString DevedWhere(const char* function, int line)
{
  return KxMakeLocation("MqDevedReader", function, line);
}

// A 1-based number of the file made 0-based; the least int stays (negative) instead of
// overflowing, so the range checks after the read refuse it.
int DevedFromOneBased(int value)
{
  return value > INT_MIN ? value - 1 : INT_MIN;
}

// ASCII digits alone, so that parsing numbers and splitting file names do not depend on the
// locale.
bool DevedIsDigit(char16_t c)
{
  return c >= u'0' && c <= u'9';
}

// Space and tab; line ends do not count, and DevedToInt passes over those by itself.
bool DevedIsBlank(char16_t c)
{
  return c == u' ' || c == u'\t';
}

// The integer at the start of the text (after blanks, with a sign); `fallback` when the
// text does not start with one. Values beyond the int range are clamped.
int DevedToInt(const KxString& text, int fallback)
{
  const int n = text.GetLength();
  int i = 0;
  while (i < n && (DevedIsBlank(text[i]) || text[i] == u'\r' || text[i] == u'\n')) i++;
  bool negative = false;
  // The sign is consumed either way and a minus sets the flag. A sign without a digit after it
  // falls to the next test, so "-x" gives `fallback` and not 0.
  if (i < n && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  if (i >= n || !DevedIsDigit(text[i])) return fallback;
  long long value = 0;
  for (; i < n && DevedIsDigit(text[i]); i++) {
    value = value * 10 + (text[i] - u'0');
    // Clamping inside the loop keeps value * 10 + digit far within 64 bits however many digits
    // follow. The limit is 2147483648 so that "-2147483648" still gives the least int;
    // "3000000000" ends as 2147483647 through the test after the loop.
    if (value > 2147483648LL) value = 2147483648LL;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) value = 2147483647LL;
  return int(value);
}

// The key of a data-file line: the text before the first equals sign, trimmed, in upper
// case (the whole line when there is none).
KxString DevedLineKey(const KxString& line)
{
  const int eq = line.Find(u'=');
  KxString key = eq < 0 ? line : line.Left(eq);
  key.Trim();
  key.MakeUpper();
  return key;
}

// Everything after the first equals sign (empty without one).
KxString DevedValueRest(const KxString& line)
{
  const int eq = line.Find(u'=');
  return eq < 0 ? KxString(u"") : line.Mid(eq + 1);
}

// The next word after the first equals sign: ended by a blank, a tab or a comma.
KxString DevedValueWord(const KxString& line)
{
  const KxString rest = DevedValueRest(line);
  const int n = rest.GetLength();
  int i = 0;
  while (i < n && DevedIsBlank(rest[i])) i++;
  int j = i;
  while (j < n && !DevedIsBlank(rest[j]) && rest[j] != u',') j++;
  // For "NOMGEN = part1, x" the rest is " part1, x", i stops at 1 and j at 6, which gives "part1".
  // A value with blanks in it is cut at the first one, so labels are taken with DevedValueRest
  // instead.
  return rest.Mid(i, j - i).Trimmed();
}

bool DevedHasOneOf(const KxString& text, const char16_t* a, const char16_t* b)
{
  return text == a || text == b;
}

// Text files: how the bytes of a line become characters.
enum DevedTextEncoding : int {
  // Also the answer of GetTextEncoding for a stream that was not registered by OpenTextFile.
  kDeved8Bit = 0,
  kDevedUtf8 = 1,
  kDevedUtf16LE = 2,
  kDevedUtf16BE = 3
};

// The bytes taken by the mark at the start of the file, which is also the offset of the first
// line: reading begins there after the open and again when ReadDataFile rewinds for its second
// pass.
int DevedBomSize(int encoding)
{
  return encoding == kDevedUtf8 ? 3
                                : (encoding == kDevedUtf16LE || encoding == kDevedUtf16BE ? 2 : 0);
}

// Strict UTF-8 into UTF-16 units; false when the bytes are not valid UTF-8.
bool DevedDecodeUtf8(const std::string& bytes, std::u16string& out)
{
  out.clear();
  const size_t n = bytes.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    unsigned int cp = 0;
    size_t extra = 0;
    if (c < 0x80) {
      cp = c;
    } else if (c >= 0xC2 && c <= 0xDF) {
      cp = c & 0x1Fu;
      extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      cp = c & 0x0Fu;
      extra = 2;
    } else if (c >= 0xF0 && c <= 0xF4) {
      cp = c & 0x07u;
      extra = 3;
    } else {
      // Leads 0x80 to 0xC1 and those above 0xF4 end here: the first are continuation bytes or
      // two-byte forms of values below 0x80, the others would code beyond 0x10FFFF.
      return false;
    }
    // i + extra is the index of the sequence's last byte, so it has to be below n; a sequence cut
    // by the end makes the text invalid.
    if (extra && i + extra >= n) return false;
    for (size_t k = 1; k <= extra; k++) {
      const unsigned char d = static_cast<unsigned char>(bytes[i + k]);
      if ((d & 0xC0u) != 0x80u) return false;
      // The bytes E2 82 AC give 0x2, then 0x2 << 6 | 0x02 = 0x82, then 0x82 << 6 | 0x2C = 0x20AC.
      cp = (cp << 6) | (d & 0x3Fu);
    }
    // Forms longer than the value needs and surrogate halves are refused. Two-byte forms need no
    // test, since leads below 0xC2 were turned away above.
    if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    if (cp >= 0x10000) {
      // A surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give 0xD83D and
      // whose lower ten bits 0x200 give 0xDE00.
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FFu)));
    } else {
      out.push_back(char16_t(cp));
    }
    i += extra + 1;
  }
  return true;
}

// Bytes of 8-bit text: UTF-8 when they are valid UTF-8, else one character per byte.
KxString DevedDecode8Bit(const std::string& bytes, bool utf8Only)
{
  std::u16string units;
  // A failed decode leaves the characters before the bad byte in `units`, so they are cleared
  // before the bytes are taken singly (0xE9 becomes U+00E9). With `utf8Only` that decoded
  // beginning is what is returned.
  if (!DevedDecodeUtf8(bytes, units) && !utf8Only) {
    units.clear();
    for (char c : bytes) units.push_back(char16_t(static_cast<unsigned char>(c)));
  }
  KxString text(u"");
  text.Set(units.c_str(), int(units.size()));
  return text;
}

// UTF-16 units into UTF-8 bytes; false for an unpaired surrogate.
bool DevedEncodeUtf8(const std::u16string& units, std::string& out)
{
  // Bytes are appended to `out`, which is not cleared first. After a false return it may hold the
  // part made so far, so callers drop it.
  for (size_t i = 0; i < units.size(); i++) {
    unsigned int cp = units[i];
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) return false;
      // The ++i consumes the low half, or the loop would meet it next and refuse it as unpaired.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00u);
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      return false;
    }
    if (cp < 0x80) {
      out.push_back(char(cp));
    } else if (cp < 0x800) {
      // 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
      out.push_back(char(0xC0 | (cp >> 6)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(char(0xE0 | (cp >> 12)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (cp >> 18)));
      out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    }
  }
  return true;
}

// The text as UTF-8 bytes for C library calls: paths for fopen, and the digits that ParseStateTime
// gives to strtod. A name with an unpaired surrogate comes back empty, which the callers that open
// files test before using it.
std::string DevedNativeName(const KxString& name)
{
  std::string bytes;
  std::u16string units(~name);
  if (!DevedEncodeUtf8(units, bytes)) return std::string();
  return bytes;
}

// A double stored as a float: values beyond the float range become infinities rather
// than an undefined conversion.
float DevedToFloat(double value)
{
  // NaN fails both comparisons and stays NaN. A double just above FLT_MAX becomes infinite too,
  // although rounding could have brought it back to FLT_MAX.
  if (value > double(FLT_MAX)) return HUGE_VALF;
  if (value < -double(FLT_MAX)) return -HUGE_VALF;
  return float(value);
}

// The values of one data record, read in large pieces: 4-byte floats or 8-byte doubles
// in the file's byte order. The caller has checked that `count` values lie in the file.
class DevedValueStream {
 public:
  // Reading starts where the file stands, just behind the record's length word, and takes no more
  // than `count` values from it. Once they have all been drawn the file stands behind the last
  // one, so the caller can go on with ReadInt.
  DevedValueStream(FILE* file, bool swap, bool doubles, long long count)
      : m_file(file), m_swap(swap), m_doubles(doubles), m_left(count)
  {}
  // False when the file ends early.
  bool Next(double& value)
  {
    // Fill loads whole values, so m_pos meets m_end exactly and a value does not straddle two
    // fillings.
    if (m_pos == m_end && !Fill()) return false;
    // A whole word swapped at once: a byte at a time costs the inner loop of every read.
    const unsigned char* p = m_buffer + m_pos;
    if (m_doubles) {
      uint64_t word;
      // memcpy avoids alignment and aliasing trouble, and swapping the integer means that a
      // pattern in the wrong order is not loaded as a floating number.
      std::memcpy(&word, p, 8);
      if (m_swap) word = __builtin_bswap64(word);
      double d;
      std::memcpy(&d, &word, 8);
      value = d;
      m_pos += 8;
    } else {
      uint32_t word;
      std::memcpy(&word, p, 4);
      if (m_swap) word = __builtin_bswap32(word);
      float f;
      std::memcpy(&f, &word, 4);
      value = f;
      m_pos += 4;
    }
    return true;
  }

 private:
  bool Fill()
  {
    // False both when the promised count is used up and when the file gives nothing more. A short
    // read is kept, and the next call tries for the rest.
    if (m_left <= 0) return false;
    const int width = m_doubles ? 8 : 4;
    // 65536 bytes hold 16384 floats or 8192 doubles without remainder.
    const long long room = (long long)sizeof(m_buffer) / width;
    const long long want = m_left < room ? m_left : room;
    const size_t got = fread(m_buffer, size_t(width), size_t(want), m_file);
    if (got == 0) return false;
    m_left -= (long long)got;
    m_pos = 0;
    m_end = got * size_t(width);
    return true;
  }

  FILE* m_file;
  bool m_swap;
  bool m_doubles;
  // Values not yet taken from the file; those waiting in the buffer are already subtracted.
  long long m_left;
  // Byte offsets of the next value and of the end of the loaded bytes. They are equal when the
  // buffer is empty, as at the start.
  size_t m_pos = 0;
  size_t m_end = 0;
  // Part of the object, so a stream declared in a function takes 64 KiB of its stack.
  unsigned char m_buffer[65536];
};

// The extension for building file names from a kind. OUT falls to the empty default, since its
// domains carry the full file name as prefix. DR3 has its 3D spelling here; GetExtension replaces
// it for FG2 runs.
const char16_t* DevedKindExtension(int kind)
{
  switch (kind) {
    case FG3:
      return u".fg3";
    case FR3:
      return u".fr3";
    case DIE:
      return u".die";
    case DR3:
      return u".dr3";
    case MRK:
      return u".mrk";
    case MAY:
      return u".may";
    case IN3:
      return u".in3";
    case TH3:
      return u".th3";
    case DON:
      return u".don";
    case FG2:
      return u".fg2";
    default:
      return u"";
  }
}

// The part of a path after its last separator.
KxString DevedFilePart(const KxString& name)
{
  // Slash and backslash both separate, so names written on Windows split as well. Without a
  // separator i ends at -1 and the whole name is returned.
  const int n = name.GetLength();
  int i = n - 1;
  while (i >= 0 && name[i] != u'/' && name[i] != u'\\') i--;
  return name.Mid(i + 1);
}

// The extension (from the last dot) of the file-name part; empty when the part has no
// dot after its first character.
KxString DevedNameExtension(const KxString& name)
{
  const KxString part = DevedFilePart(name);
  // The search runs backwards, so "run.v2.fg3" gives ".fg3". A dot at position 0, as in ".don",
  // does not start an extension.
  const int dot = part.Find(u'.', part.GetLength() - 1, false);
  if (dot <= 0) return KxString(u"");
  return part.Mid(dot);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Domains and geometries

MqDevedDomain::MqDevedDomain(MqDevedReader* reader) : m_pReader(reader) {}

MqDevedDomain::~MqDevedDomain() {}

MqDevedGeometry::MqDevedGeometry() {}

MqDevedGeometry::~MqDevedGeometry() {}

// Takes ownership and sets the back pointer through which GetDomainState learns whether the
// geometry is remeshed. The pointer stays good when the reader's list grows, since geometries are
// held by unique_ptr and keep their address. A null domain is ignored.
void MqDevedGeometry::AddDomain(std::unique_ptr<MqDevedDomain> domain)
{
  if (!domain) return;
  domain->m_pGeometry = this;
  m_apDomains.push_back(std::move(domain));
}

// The first domain speaks for the geometry, as the domains of one geometry are made with the same
// kind. An empty geometry, such as that of an .out file with a die count of 0, has NO_KIND.
int MqDevedGeometry::GetKind() const
{
  return m_apDomains.empty() ? NO_KIND : m_apDomains[0]->m_iFileKind;
}

// ---------------------------------------------------------------------------------------
// The reader

MqDevedReader::MqDevedReader()
{
  m_sClassName = KxString(u"MqDevedReader");
  Reset();
}

MqDevedReader::~MqDevedReader()
{
  // Also closes the streams CloseFile has put aside and has the host close dialogs that refer to
  // this reader.
  Close();
}

// Null when memory is short; the reader keeps no pointer to the new instance, which belongs to the
// caller.
KxFEMReader* MqDevedReader::CreateInstance()
{
  return new (std::nothrow) MqDevedReader;
}

// The extension decides which of two tests runs: a .don file is judged by its first lines, another
// file by its first binary record, whose text must begin with a dot and stand between two equal
// length words. False can also mean a failed open or read; then an error is set.
bool MqDevedReader::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  const char* function = "MqDevedReader::IsKnownDatabaseType()";
  if (fileNames.GetCount() < 1) return false;
  const KxString& name = fileNames[0];
  const KxString extension = DevedNameExtension(name);
  if (DevedHasOneOf(extension, u".don", u".DON")) {
    FILE* file = OpenTextFile(name);
    if (!file) return SetError(DevedWhere(function, __LINE__), KX_ERR_FILE_OPEN, KxString(u""));
    KxString line;
    // A file that gives no line at all stays refused.
    bool accepted = false;
    // A data file shows its kind within its first lines; a file whose first 40 lines all
    // begin with ".FILE" is refused without being read to its end.
    for (int i = 0; i < 40 && ReadLine(file, line); ++i) {
      if (line.Contains(KxString(u".FICHIER")) || line.Contains(KxString(u".INCREMENT")) ||
          !line.StartsWith(KxString(u".FILE"))) {
        accepted = true;
        break;
      }
    }
    CloseFile(file);
    return accepted;
  }
  FILE* file = OpenBinaryFile(name);
  if (!file) return SetError(DevedWhere(function, __LINE__), KX_ERR_FILE_OPEN, KxString(u""));
  bool accepted = false;
  // Records are framed by their byte length before and after the data, as in Fortran unformatted
  // files. OpenBinaryFile has decided the byte order by now; in the wrong order a length of 80
  // would read as 1342177280 and fail the range test.
  const int length = ReadInt(file);
  if (length >= 1 && length <= 512) {
    unsigned char bytes[512];
    // A file shorter than its first record promises is reported as a read error, not just refused.
    if (fread(bytes, 1, size_t(length), file) != size_t(length)) {
      CloseFile(file);
      return SetError(DevedWhere(function, __LINE__), KX_ERR_FILE_READ, KxString(u""));
    }
    // && goes from left to right, so m_bEOF is looked at after the closing length has been read
    // and covers that read too.
    accepted = bytes[0] == '.' && ReadInt(file) == length && !m_bEOF;
  }
  CloseFile(file);
  return accepted;
}

bool MqDevedReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  info.m_sName = tr(KxString(u"Transvalor File Reader"));
  info.m_sKey = KxString(u"deved");
  info.m_sDescription = tr(KxString(u"Transvalor File"));
  // GetFileKind also knows .die, .dr3, .dr2 and .mrk, which are not offered in this filter.
  info.m_sFileFilter = KxString(u"*.fg3;*.fg2;*.fr3;*.may;*.in3;*.th3;*.don");
  info.m_bFlag1 = false;
  info.m_bFlag2 = false;
  info.m_iFirstInteger = 1;
  info.m_iSecondInteger = 1;
  return true;
}

// Builds the geometry list from the first file name, then lists the increments, looks for dies and
// reads the element type. The order matters: FindAnalysisFiles needs the prefix of a simulation
// domain and may itself add .dr3 dies, so other dies are sought after it, and CheckElementType
// opens the first increment it listed.
bool MqDevedReader::Init(const KxStringArray& fileNames, KxProgress*)
{
  const char* function = "MqDevedReader::Init()";
  // A reader used for a second file must start without the geometries, increments and open streams
  // of the first.
  Close();
  if (fileNames.GetCount() < 1)
    return SetError(DevedWhere(function, __LINE__), KX_ERR_FEM_INTERFACE,
                    "Unknown Transvalor file format");
  const KxString name = fileNames[0];
  // Used as a plain text prefix: file names and search patterns are appended to it directly, here
  // and in the methods below.
  m_sDirectory = KxFile::GetPath(name, true);
  m_iFileKind = GetFileKind(name);
  const KxString lanceDat = m_sDirectory + u"LANCE.DAT";

  if (m_iFileKind == DON) {
    // Three sources of parallel information in turn; the first that succeeds has already added its
    // geometry through AddParallelFiles and ends the search. When none does, an error left behind
    // by one of them ends Init, and without an error the file is opened as a serial run.
    const bool parallel = ReadParallelInfoFromParallelSection(name) ||
                          ReadParallelInfoFrom_LANCE_DAT(lanceDat) ||
                          FindParallelInfoFromDataFiles(name);
    if (!parallel) {
      if (HasError())
        return PushError(DevedWhere(function, __LINE__), "Error reading parallel files");
      // This also changes m_iFileKind from DON to the kind of the result files found, which
      // FindAnalysisFiles needs for its search pattern.
      if (!OpenDataFile(name, nullptr))
        return PushError(DevedWhere(function, __LINE__), KX_ERR_FILE_OPEN, KxString(u""));
    }
  } else if (IsSimulationKind(m_iFileKind)) {
    // A result file names no other parts, so a launch file beside it is tried first. Otherwise the
    // prefix is the name without number and extension: "run12.fg3" gives "run".
    if (!ReadParallelInfoFrom_LANCE_DAT(lanceDat))
      AddGeometry(m_iFileKind, GetRootName(name), KxString(u""));
  } else if (m_iFileKind == MAY) {
    // The full name serves as prefix, as the mesh is one file without an increment number. Dies
    // come from an .out file beside it if there is one; the answer of that search is not looked
    // at.
    AddGeometry(MAY, name, KxString(u""));
    FindOutDieFile();
  } else if (m_iFileKind != NO_KIND) {
    AddGeometry(m_iFileKind, GetRootName(name), KxString(u""));
  }

  if (m_iFileKind == NO_KIND)
    return SetError(DevedWhere(function, __LINE__), KX_ERR_FEM_INTERFACE,
                    "Unknown Transvalor file format");
  if (IsSimulationKind(m_iFileKind) || m_iFileKind == DON) {
    if (!FindAnalysisFiles()) return false;
    // Dies may already have come from the data file or from .dr3 files. If not, *.die files are
    // searched for, and when there are none, an .out file.
    if (GetNumDieDomains() == 0 && !FindDieFiles()) FindOutDieFile();
    if (!CheckElementType())
      return SetError(DevedWhere(function, __LINE__), KX_ERR_FEM_INTERFACE,
                      "Wrong element types found in file. Only support for "
                      "Tetrahedrons/trinagles or Hexahedrons/Quads");
  }
  if (m_asMarkingGridFiles.GetCount() > 0 && !AddMarkingGridGeometries())
    return SetError(DevedWhere(function, __LINE__), KX_ERR_FEM_INTERFACE,
                    "Error adding marking grids");
  return true;
}

// The dialogs go before Reset, which clears the two pointers that tell whether there are dialogs
// to close.
bool MqDevedReader::Close()
{
  m_apGeometries.clear();
  // The dialogs belong to the application, which closes them; each forgets itself.
  if ((m_pTensorDialog || m_pSensorDialog) && GetHost()) GetHost()->CloseDialogs(*this);
  return Reset();
}

bool MqDevedReader::Reset()
{
  // A starting value, as is the mark below: DecideByteOrder sets both for each binary file opened
  // for reading records.
  m_bSwapBytes = false;
  m_bEOF = false;
  m_iFileKind = FG3;
  m_bFiveDigitIncrements = false;
  // While this is on, results whose header holds the word CACHE are left out both of the catalogue
  // and of the count by which ReadGroupResult finds a block. Changing it between the two would
  // shift the numbering.
  m_bSkipCacheResults = true;
  m_apGeometries.clear();
  m_aiIncrements.Free();
  m_pTensorDialog = nullptr;
  m_pSensorDialog = nullptr;
  CloseAllFiles();
  return true;
}

// One geometry with one domain and one prefix, as for a serial run or a single die. For DIE and
// MAY the prefix is the whole file name; for kinds that come in a series it is the part before the
// increment number.
bool MqDevedReader::AddGeometry(int kind, const KxString& prefix, const KxString& label)
{
  std::unique_ptr<MqDevedGeometry> geometry(new (std::nothrow) MqDevedGeometry);
  std::unique_ptr<MqDevedDomain> domain(new (std::nothrow) MqDevedDomain(this));
  if (!geometry || !domain || !domain->m_asPrefixes.Add(prefix))
    return SetAllocError(DevedWhere("MqDevedReader::AddGeometry()", 4651));
  domain->m_iFileKind = kind;
  domain->m_sLabel = label;
  geometry->AddDomain(std::move(domain));
  m_apGeometries.push_back(std::move(geometry));
  return true;
}

// The loop runs backwards so that an erase moves just those geometries already visited. `labels`
// collects the names of the removed domains, which Find_DR3_Die passes on to their successors.
// Positions serve as geometry ids, so this belongs before the meta data are given out.
bool MqDevedReader::RemoveGeometriesOfKind(int kind, KxStringArray* labels)
{
  bool removed = false;
  for (int g = int(m_apGeometries.size()) - 1; g >= 0; g--) {
    if (m_apGeometries[size_t(g)]->GetKind() != kind) continue;
    if (labels)
      for (const auto& domain : m_apGeometries[size_t(g)]->m_apDomains)
        labels->Add(domain->m_sLabel);
    m_apGeometries.erase(m_apGeometries.begin() + g);
    removed = true;
  }
  return removed;
}

int MqDevedReader::GetFileKind(const KxString& name)
{
  // Only the extension of the file-name part counts: a folder named like a result
  // file must not make other files look like Deved files.
  const KxString extension = DevedNameExtension(name);
  // .dr3 and .dr2 share one kind; which spelling a built name gets is decided in GetExtension.
  // .out is not listed, so such a file is reached through another one and cannot be opened first.
  static const struct {
    const char16_t* extension;
    int kind;
  } kKinds[] = {{u".fg3", FG3}, {u".fg2", FG2}, {u".fr3", FR3}, {u".die", DIE},
                {u".dr3", DR3}, {u".dr2", DR3}, {u".mrk", MRK}, {u".may", MAY},
                {u".in3", IN3}, {u".th3", TH3}, {u".don", DON}};
  for (const auto& entry : kKinds)
    if (extension == entry.extension) return entry.kind;
  return NO_KIND;
}

// For FG2 runs the die results are named .dr2, so the spelling follows the kind of the run.
// m_iFileKind has to be settled before a die result name is built.
KxString MqDevedReader::GetExtension(int kind) const
{
  if (kind == DR3 && m_iFileKind == FG2) return KxString(u".dr2");
  return KxString(DevedKindExtension(kind));
}

// Cuts the extension and the digits before it: "part_12.fg3" gives "part_". A file named by digits
// leaves its folder, so "/run/12.fg3" gives "/run/", to which a number and an extension can be
// appended again.
KxString MqDevedReader::GetRootName(const KxString& name)
{
  const int length = name.GetLength();
  int pos = name.Find(u'.', length - 1, false);
  if (pos < 0) pos = length;
  for (int i = pos - 1; i >= 1; i--)
    if (!DevedIsDigit(name[i])) return name.Left(i + 1);
  return name;
}

// The kinds that carry the part's own results; the die results of DR3 count as dies instead.
bool MqDevedReader::IsSimulationKind(int kind)
{
  return kind == FG3 || kind == FR3 || kind == IN3 || kind == TH3 || kind == FG2;
}

bool MqDevedReader::IsDieKind(int kind)
{
  return kind == DIE || kind == OUT || kind == DR3;
}

// Ids given out in the meta data are positions in this list. They come back from outside, hence
// the range check; null for an id that does not exist.
MqDevedGeometry* MqDevedReader::GetGeometryAt(int index) const
{
  if (index < 0 || index >= int(m_apGeometries.size())) return nullptr;
  return m_apGeometries[size_t(index)].get();
}

// The first geometry of a simulation kind. Its position, given in `index`, is the model id of the
// part results; it is -1 when null is returned.
MqDevedGeometry* MqDevedReader::GetSimulationGeometry(int* index) const
{
  for (size_t g = 0; g < m_apGeometries.size(); g++)
    if (IsSimulationKind(m_apGeometries[g]->GetKind())) {
      if (index) *index = int(g);
      return m_apGeometries[g].get();
    }
  if (index) *index = -1;
  return nullptr;
}

MqDevedGeometry* MqDevedReader::GetDieResultGeometry(int* index) const
{
  for (size_t g = 0; g < m_apGeometries.size(); g++)
    if (m_apGeometries[g]->GetKind() == DR3) {
      if (index) *index = int(g);
      return m_apGeometries[g].get();
    }
  if (index) *index = -1;
  return nullptr;
}

MqDevedDomain* MqDevedReader::GetSimulationDomain() const
{
  for (const auto& geometry : m_apGeometries)
    for (const auto& domain : geometry->m_apDomains)
      if (IsSimulationKind(domain->m_iFileKind)) return domain.get();
  return nullptr;
}

// The prefix of the first part of the first simulation domain. Increments are listed from this one
// prefix, so the other parts and domains are taken to have files with the same numbers.
KxString MqDevedReader::GetSimulationPrefix() const
{
  const MqDevedDomain* domain = GetSimulationDomain();
  if (!domain || domain->m_asPrefixes.GetCount() < 1) return KxString(u"");
  return domain->m_asPrefixes[0];
}

// Counts domains, not geometries: one .out or .dr3 geometry holds a domain for each of its dies.
int MqDevedReader::GetNumDieDomains() const
{
  int count = 0;
  for (const auto& geometry : m_apGeometries)
    for (const auto& domain : geometry->m_apDomains)
      if (IsDieKind(domain->m_iFileKind)) count++;
  return count;
}

// A geometry is listed once however many dies it holds, since the ids name the models that the
// rigid-body result applies to. They agree with those of GetGeometryMetaData.
KxIntArray MqDevedReader::GetDieGeometryIds() const
{
  KxIntArray ids;
  for (size_t g = 0; g < m_apGeometries.size(); g++)
    for (const auto& domain : m_apGeometries[g]->m_apDomains)
      if (IsDieKind(domain->m_iFileKind)) {
        ids.Add(int(g));
        break;
      }
  return ids;
}

// Serves as the title when the files give none. A simulation geometry decides even when it is not
// the first; without one the first geometry does.
KxString MqDevedReader::GetFileKindName() const
{
  if (m_apGeometries.empty()) return KxString(u"");
  const MqDevedGeometry* simulation = GetSimulationGeometry(nullptr);
  const int kind = simulation ? simulation->GetKind() : m_apGeometries[0]->GetKind();
  const char16_t* text = u"Unknown";
  switch (kind) {
    case FG3:
      text = u"DEVED3 simulation";
      break;
    case FR3:
      text = u"TFORM3 simulation";
      break;
    case IN3:
      text = u"REM3D simulation";
      break;
    case TH3:
      text = u"THERCAST simulation";
      break;
    case FG2:
      text = u"DEVED2 simulation";
      break;
    case DIE:
      text = u"Die file (.die)";
      break;
    case OUT:
      text = u"Die file (.out)";
      break;
    case DR3:
      text = u"Die result file (.dr3)";
      break;
    case MRK:
      text = u"Marking grid";
      break;
    case MAY:
      text = u"Initial mesh (.may)";
      break;
    default:
      break;
  }
  return tr(KxString(text), KxString(u""));
}

// Does not close at once: the stream joins a waiting list that is closed in one go when a sixth
// arrives, or by Reset or OnModelChanged. It must not be used afterwards. Its encoding is
// forgotten here so that a later stream at the same address does not inherit it.
void MqDevedReader::CloseFile(FILE* file)
{
  if (!file) return;
  ForgetTextFile(file);
  m_apPendingFiles.push_back(file);
  if (m_apPendingFiles.size() > 5) CloseAllFiles();
}

void MqDevedReader::CloseAllFiles()
{
  for (FILE* file : m_apPendingFiles) fclose(file);
  m_apPendingFiles.clear();
}

// ---------------------------------------------------------------------------------------
// Binary records and blocks

FILE* MqDevedReader::OpenBinaryFile(const KxString& name)
{
  FILE* file = KxFile::OpenStream(name, KxFile::READ);
  if (file) DecideByteOrder(file);
  return file;
}

// Sets the two members that describe the current binary file: the swap flag, from the file's
// content, and a cleared end-of-file mark. Opening a second file before the first is finished
// would have the first read in the other's byte order.
void MqDevedReader::DecideByteOrder(FILE* file)
{
  m_bSwapBytes = KxFile::IsByteSwappedStream(file, 0, 2000);
  m_bEOF = false;
}

// The size that record lengths and header counts are compared with before memory is reserved or
// bytes are skipped. -1 means that the position cannot be told; callers test rest >= 0 first, so
// an unknown size lets the read go ahead and fail by itself.
long long MqDevedReader::GetRemainingBytes(FILE* file)
{
  long long position = 0;
  if (!KxFile::GetStreamPosition(file, &position)) return -1;
  const long long length = KxFile::GetStreamLength(file);
  if (length < position) return 0;
  return length - position;
}

// One word of the file in the run's byte order; 0 and the end-of-file mark when short.
template <typename T>
static T DevedReadWord(FILE* file, bool swapBytes, bool* eof)
{
  T value = T(0);
  // 0 is also a valid word, so whoever must tell the two apart looks at the mark. It stays set
  // until the next binary open or a Reset.
  if (!file || fread(&value, sizeof(T), 1, file) != 1) {
    *eof = true;
    return T(0);
  }
  if (swapBytes) KxFile::SwapBytes(&value, unsigned(sizeof(T)), 1);
  return value;
}

int MqDevedReader::ReadInt(FILE* file)
{
  return DevedReadWord<int32_t>(file, m_bSwapBytes, &m_bEOF);
}

float MqDevedReader::ReadFloat(FILE* file)
{
  return DevedReadWord<float>(file, m_bSwapBytes, &m_bEOF);
}

double MqDevedReader::ReadDouble(FILE* file)
{
  return DevedReadWord<double>(file, m_bSwapBytes, &m_bEOF);
}

// Reads one framed text record. At the end of the file the length reads as 0, and the call returns
// true with empty text and m_bEOF set, so a loop has to test the mark after the call, as FindBlock
// does.
bool MqDevedReader::ReadBlockToChar(FILE* file, KxString& out)
{
  const char* function = "MqDevedReader::ReadBlockToChar()";
  if (!file) return false;
  const int length = ReadInt(file);
  if (length < 0) return false;
  const long long rest = GetRemainingBytes(file);
  // At most 511 characters are kept. The rest of a longer record is skipped so that the closing
  // length is still read at its place.
  const int n = length < 511 ? length : 511;
  char bytes[512];
  if ((rest >= 0 && length > rest) || fread(bytes, 1, size_t(n), file) != size_t(n))
    return SetError(DevedWhere(function, __LINE__), KX_ERR_FEM_INTERFACE,
                    "Error reading character block.");
  if (length > n) KxFile::SkipStream(file, length - n);
  ReadInt(file);
  // One character per byte: the records hold names and keys in 8-bit text.
  std::u16string units;
  for (int i = 0; i < n; i++) units.push_back(char16_t(static_cast<unsigned char>(bytes[i])));
  out.Set(units.c_str(), int(units.size()));
  out.Trim();
  return true;
}

bool MqDevedReader::SkipRecord(FILE* file)
{
  if (!file) return false;
  const int length = ReadInt(file);
  if (length > 0) {
    const long long rest = GetRemainingBytes(file);
    if (rest >= 0 && length > rest) {
      // A record that runs past the file ends the file.
      KxFile::SeekStreamToEnd(file);
      // The mark, not the return value, is what ends the loops that call this.
      m_bEOF = true;
      return true;
    }
    KxFile::SkipStream(file, length);
  }
  // A length of -4 is treated as a word standing alone. Reading a closing length after it would
  // leave the file four bytes off.
  if (length != -4) ReadInt(file);
  return true;
}

// Walks the file block by block, a block being three records: keyword, header and data. It returns
// with the file behind the matching keyword, so the caller reads the header next and must also
// read or skip the data record before it calls again, or the records fall out of step.
bool MqDevedReader::FindBlock(FILE* file, const KxString& keywords, KxString* found)
{
  KxStringArray list;
  KxString rest = keywords;
  for (int i = 0;; i++) {
    const int bar = rest.Find(u'|');
    const KxString item = bar < 0 ? rest : rest.Left(bar);
    // ".VALNOE|.VALELTVOL" gives two entries. A blank item ends the list except in first place, so
    // the list has at least one entry.
    if (i > 0 && item.IsBlank()) break;
    list.Add(item);
    if (bar < 0) break;
    rest = rest.Mid(bar + 1);
  }
  KxString keyword;
  // The search goes forward from where the file stands. A block before that point is found by
  // opening the file again, as GetInitialMeshGeometry does.
  while (!m_bEOF) {
    if (!ReadBlockToChar(file, keyword)) return false;
    // A keyword whose record ran into the end of the file may be empty and is not compared.
    if (m_bEOF) break;
    for (int i = 0; i < list.GetCount(); i++)
      if (keyword == list[i]) {
        if (found) *found = list[i];
        return true;
      }
    // The header and the data record of a block that is not wanted.
    SkipRecord(file);
    SkipRecord(file);
  }
  return false;
}

// Doubles are narrowed through DevedToFloat. The caller has compared the count with the file's
// size, so an early end is a failed read; values before it have already been written to `out`.
bool MqDevedReader::ReadFloatValues(FILE* file, float* out, long long count, bool doubles)
{
  DevedValueStream stream(file, m_bSwapBytes, doubles, count);
  double value = 0.0;
  for (long long i = 0; i < count; i++) {
    if (!stream.Next(value)) {
      m_bEOF = true;
      return false;
    }
    out[i] = DevedToFloat(value);
  }
  return true;
}

// `count` counts items of `perItem` numbers and must agree with the record's length, while `type`
// gives the width. Ten nodes of three RE8 numbers need 10 * 3 * 8 = 240 bytes; up to 23 bytes more
// are accepted and passed over, a 24th would make an eleventh item.
bool MqDevedReader::ReadFloatBlockCounted(FILE* file, float* values, int count,
                                          const KxString& type, int perItem)
{
  const char* function = "MqDevedReader::ReadFloatBlock()";
  if (!file) return false;
  // From here on a failure leaves the file inside the record, so callers close it instead of
  // searching for the next block.
  const int length = ReadInt(file);
  bool doubles = false;
  if (type == u"RE8")
    doubles = true;
  else if (type != u"RE4")
    return SetError(DevedWhere(function, __LINE__), KX_ERR_INCONSISTENT_DATA,
                    "Illegal type (RE4/RE8) specified");
  const int itemBytes = (doubles ? 8 : 4) * perItem;
  if (count < 0 || length < 0 || count != length / itemBytes)
    return SetError(DevedWhere(function, __LINE__), KX_ERR_INCONSISTENT_DATA,
                    doubles ? "Number of nodes (RE8) not matching number of bytes."
                            : "Number of nodes (RE4) not matching number of bytes.");
  const long long rest = GetRemainingBytes(file);
  if (rest >= 0 && length > rest)
    return SetError(DevedWhere(function, __LINE__), KX_ERR_INCONSISTENT_DATA,
                    "Data record longer than the rest of the file.");
  if (!values && count > 0) return false;
  if (!ReadFloatValues(file, values, (long long)count * perItem, doubles))
    return SetError(DevedWhere(function, __LINE__), KX_ERR_INCONSISTENT_DATA,
                    "Data record longer than the rest of the file.");
  // Bytes of a record that is not a whole number of items belong to no value.
  const long long unused = length - (long long)count * itemBytes;
  if (unused > 0) KxFile::SkipStream(file, unused);
  ReadInt(file);
  return true;
}

// Here `count` is the number of plain values, whatever they mean: GetTransformations passes dies
// times numbers per die, and element results pass the length of their packed list.
bool MqDevedReader::ReadFloatBlock(FILE* file, float* values, int count, const KxString& type)
{
  return ReadFloatBlockCounted(file, values, count, type, 1);
}

// `count` is the number of nodes; `xyz` must have room for three times as many floats.
bool MqDevedReader::ReadFloatBlockVector(FILE* file, float* xyz, int count, const KxString& type)
{
  return ReadFloatBlockCounted(file, xyz, count, type, 3);
}

// Reads a packed list of entries, each a count followed by that many sets of six numbers, and
// stores the mean of the sets. On entry `count` is the room in `entries` in tensors, on return the
// number read. It is set to 0 first, so a failure reports none.
bool MqDevedReader::ReadFloatBlockTensor(FILE* file, float* entries, int* count,
                                         const KxString& type)
{
  const char* function = "MqDevedReader::ReadFloatBlock()";
  if (!file || !count) return false;
  const int capacity = *count;
  *count = 0;
  const int length = ReadInt(file);
  bool doubles = false;
  if (type == u"RE8")
    doubles = true;
  else if (type != u"RE4")
    return SetError(DevedWhere(function, __LINE__), KX_ERR_INCONSISTENT_DATA,
                    "Illegal type (RE4/RE8) specified");
  const int width = doubles ? 8 : 4;
  const long long rest = GetRemainingBytes(file);
  if (length < 0 || (rest >= 0 && length > rest))
    return SetError(DevedWhere(function, __LINE__), KX_ERR_INCONSISTENT_DATA,
                    "Data record longer than the rest of the file.");
  // Counts numbers, not tensors, and includes the count words: an entry with two sets takes 1 + 12
  // = 13 numbers, or 52 bytes as RE4.
  const long long total = length / width;
  DevedValueStream stream(file, m_bSwapBytes, doubles, total);
  long long consumed = 0;
  int read = 0;
  double value = 0.0;
  while (consumed < total) {
    // Tested before the count word is taken, so that the entry cleared below lies within the
    // caller's buffer.
    if (read >= capacity || !entries)
      return SetError(DevedWhere(function, __LINE__), KX_ERR_INCONSISTENT_DATA,
                      "More tensor entries than values reserved (%d).", capacity);
    if (!stream.Next(value)) break;
    consumed++;
    float* entry = entries + 6 * (long long)read;
    for (int c = 0; c < 6; c++) entry[c] = 0.0f;
    // The count is a whole number stored with the block's width; NaN counts as none.
    const double k = std::isnan(value) ? -1.0 : std::trunc(value);
    // In an 8-byte block a count of 0 is followed by one set, just as a count of 1 is; in a 4-byte
    // block nothing follows it.
    const bool oneSet = k == 1.0 || (doubles && k == 0.0);
    if (oneSet || k > 1.0) {
      // Limited while still a double, so that a huge count cannot overflow the conversion. The
      // next test then refuses it, since six times `total` does not fit into the record.
      const long long sets = oneSet ? 1 : (long long)std::fmin(k, double(total));
      if (consumed + 6 * sets > total)
        return SetError(DevedWhere(function, __LINE__), KX_ERR_INCONSISTENT_DATA,
                        "Tensor entry %d runs past its record.", read + 1);
      double sum[6] = {0, 0, 0, 0, 0, 0};
      for (long long s = 0; s < sets; s++)
        for (int c = 0; c < 6; c++) {
          // A number the file no longer gives counts as 0 instead of repeating the one before.
          if (!stream.Next(value)) value = 0.0;
          sum[c] += value;
        }
      consumed += 6 * sets;
      for (int c = 0; c < 6; c++) entry[c] = DevedToFloat(sum[c] / double(sets));
    }
    // A count of 0 in a 4-byte block, or a negative count, gives a zero entry.
    read++;
  }
  *count = read;
  const long long unused = length - consumed * width;
  if (unused > 0) KxFile::SkipStream(file, unused);
  ReadInt(file);
  return true;
}

// Looks up one item of a header such as "NOM = T, DIM = 1, NBVAL = 20" and returns its trimmed
// value, here "20" for NBVAL. Empty when the key is missing. The first match counts, and a blank
// item ends the search, so keys behind ", ," are not seen.
KxString MqDevedReader::GetKeyValue(const KxString& list, const char* key)
{
  const KxString wanted(key);
  KxString rest = list;
  while (true) {
    const int comma = rest.Find(u',');
    const KxString item = comma < 0 ? rest : rest.Left(comma);
    if (item.IsBlank()) return KxString(u"");
    const int eq = item.Find(u'=');
    if (eq >= 0 && item.Left(eq).Trimmed() == wanted) {
      KxString value = item.Mid(eq + 1);
      // A value is cut at a second equals sign: from "A = 1 B = 2" the value of A is "1 B".
      const int next = value.Find(u'=');
      if (next >= 0) value = value.Left(next);
      return value.Trimmed();
    }
    if (comma < 0) return KxString(u"");
    rest = rest.Mid(comma + 1);
  }
}

// NOM_F3 goes before NOM when it is not blank. Results of further domains are matched to those of
// the first by this name, so both sides have to get it here.
KxString MqDevedReader::GetResultName(const KxString& header)
{
  const KxString name = GetKeyValue(header, "NOM_F3");
  if (!name.IsBlank()) return name;
  return GetKeyValue(header, "NOM");
}

// Rewrites a UTF-16 file in place as UTF-8 without a mark, which OpenTextFile then reads as 8-bit
// text and decodes as UTF-8. False, with the file left alone, also when it has no UTF-16 mark, so
// false need not mean a failure.
bool MqDevedReader::ConvertToAnsi(const KxString& fileName)
{
  const std::string path = DevedNativeName(fileName);
  FILE* in = path.empty() ? nullptr : fopen(path.c_str(), "rb");
  if (!in) return false;
  std::string bytes;
  char chunk[65536];
  size_t got;
  while ((got = fread(chunk, 1, sizeof(chunk), in)) > 0) bytes.append(chunk, got);
  fclose(in);
  if (bytes.size() < 2) return false;
  const unsigned char b0 = static_cast<unsigned char>(bytes[0]);
  const unsigned char b1 = static_cast<unsigned char>(bytes[1]);
  const bool little = b0 == 0xFF && b1 == 0xFE;
  if (!little && !(b0 == 0xFE && b1 == 0xFF)) return false;
  std::u16string units;
  // Starts behind the mark; an odd byte at the end is dropped.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const unsigned char lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
    const unsigned char hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
    units.push_back(char16_t(lo | (hi << 8)));
  }
  std::string text;
  if (!DevedEncodeUtf8(units, text)) return false;
  // Written beside the file first, under a name of its own, so that a failure leaves the
  // original as it was; the new file keeps the original's mode and owner.
  platform::ReplacementFile out;
  if (!out.Begin(path)) return false;
  // write may take fewer bytes than offered, so the loop goes on from `done`, and an interrupted
  // call is repeated. A return of 0 makes no headway and counts as a failure, or the loop would
  // not end.
  for (size_t done = 0; done < text.size();) {
    const ssize_t put = write(out.Descriptor(), text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      out.Fail(put < 0 ? errno : 0);
      return false;
    }
    done += size_t(put);
  }
  return out.Commit();
}

// ---------------------------------------------------------------------------------------
// Text files

FILE* MqDevedReader::OpenTextFile(const KxString& name)
{
  // A FILE* cannot carry its encoding, so the stream is registered with it below. ReadLine looks
  // it up for each line and CloseFile removes it, so text files have to be closed through
  // CloseFile.
  FILE* file = KxFile::OpenStream(name, KxFile::READ);
  if (!file) return nullptr;
  unsigned char bom[3] = {0, 0, 0};
  const size_t got = fread(bom, 1, 3, file);
  // The value for text without a mark, which DevedDecode8Bit still takes as UTF-8, line by line,
  // where it is valid.
  int encoding = kDeved8Bit;
  if (got >= 3 && bom[0] == 0xEF && bom[1] == 0xBB && bom[2] == 0xBF)
    encoding = kDevedUtf8;
  else if (got >= 2 && bom[0] == 0xFF && bom[1] == 0xFE)
    encoding = kDevedUtf16LE;
  else if (got >= 2 && bom[0] == 0xFE && bom[1] == 0xFF)
    encoding = kDevedUtf16BE;
  // Goes back to just behind the mark, that is to byte 0, 2 or 3, since three bytes were read for
  // the test.
  KxFile::SetStreamPosition(file, DevedBomSize(encoding));
  // An entry left from an earlier stream at the same address would be found first and give the
  // wrong encoding.
  ForgetTextFile(file);
  m_aTextFiles.emplace_back(file, encoding);
  return file;
}

int MqDevedReader::GetTextEncoding(FILE* file) const
{
  for (const auto& entry : m_aTextFiles)
    if (entry.first == file) return entry.second;
  return kDeved8Bit;
}

void MqDevedReader::ForgetTextFile(FILE* file)
{
  for (size_t i = 0; i < m_aTextFiles.size(); i++)
    if (m_aTextFiles[i].first == file) {
      m_aTextFiles.erase(m_aTextFiles.begin() + long(i));
      return;
    }
}

namespace {

// One raw line of a text file: at most 1022 characters (the rest comes with the next
// call), without its LF and a CR before it. False at the end of the file.
bool DevedReadTextChunk(FILE* file, int encoding, KxString& out)
{
  // The limit counts characters in UTF-16 text and bytes in 8-bit text. The pieces of a longer
  // line look like separate lines to the callers.
  const int kMax = 1022;
  if (!file) return false;
  if (encoding == kDevedUtf16LE || encoding == kDevedUtf16BE) {
    std::u16string units;
    // Tells an empty line, which is a line, from the end of the file, where nothing was read at
    // all.
    bool any = false;
    unsigned char pair[2];
    while (int(units.size()) < kMax && fread(pair, 1, 2, file) == 2) {
      any = true;
      const char16_t unit = encoding == kDevedUtf16LE ? char16_t(pair[0] | (pair[1] << 8))
                                                      : char16_t(pair[1] | (pair[0] << 8));
      if (unit == u'\n') break;
      units.push_back(unit);
    }
    if (!any) return false;
    if (!units.empty() && units.back() == u'\r') units.pop_back();
    out.Set(units.c_str(), int(units.size()));
    return true;
  }
  std::string bytes;
  bool any = false;
  int c = 0;
  while (int(bytes.size()) < kMax && (c = fgetc(file)) != EOF) {
    any = true;
    if (c == '\n') break;
    bytes.push_back(char(c));
  }
  if (!any) return false;
  // A chunk cut inside a UTF-8 sequence takes the rest of that sequence along.
  if (int(bytes.size()) == kMax) {
    // Steps back over at most three continuation bytes to the lead byte. For a chunk ending in E2
    // 82 it finds E2, which needs 3 bytes where 2 are there, so one more is read.
    size_t lead = bytes.size();
    while (lead > 0 && bytes.size() - lead < 3 &&
           (static_cast<unsigned char>(bytes[lead - 1]) & 0xC0u) == 0x80u)
      lead--;
    if (lead > 0) {
      const unsigned char first = static_cast<unsigned char>(bytes[lead - 1]);
      const size_t need = first >= 0xF0 ? 4 : (first >= 0xE0 ? 3 : (first >= 0xC0 ? 2 : 1));
      while (bytes.size() - (lead - 1) < need && (c = fgetc(file)) != EOF) {
        // A byte that does not continue the sequence belongs to the next chunk and is put back.
        // This chunk is then not valid UTF-8 and is taken one character per byte.
        if ((c & 0xC0) != 0x80) {
          ungetc(c, file);
          break;
        }
        bytes.push_back(char(c));
      }
    }
  }
  if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
  out = DevedDecode8Bit(bytes, false);
  return true;
}

}  // namespace

// A line of a data file without its comment: text from the first exclamation mark on is dropped
// and blanks are trimmed, so a comment line comes back empty, with true. LANCE.DAT is read with
// DevedReadTextChunk instead.
bool MqDevedReader::ReadLine(FILE* file, KxString& out)
{
  if (!DevedReadTextChunk(file, GetTextEncoding(file), out)) return false;
  const int bang = out.Find(u'!');
  if (bang >= 0) out = out.Left(bang);
  out.Trim();
  return true;
}

// ---------------------------------------------------------------------------------------
// Data files

bool MqDevedReader::ReadDataFile(const KxString& name, MqDevedDataFileInfo& info)
{
  // Two passes. The first finds out the layout: an .OBJETS line, an .INCREMENT section with a
  // domain count in NBSD, or neither. The second starts again behind the byte-order mark and lets
  // the method for that layout fill `info`.
  const char* function = "MqDevedReader::ReadDataFile()";
  FILE* file = OpenTextFile(name);
  if (!file)
    return SetError(DevedWhere(function, __LINE__), KX_ERR_FILE_OPEN,
                    u"Error opening data file: %s", ~name);
  KxString line;
  int numDomains = 0;
  bool objects = false;
  while (ReadLine(file, line)) {
    KxString upper = line.ToUpper();
    if (upper == u".OBJETS") objects = true;
    if (upper != u".INCREMENT") continue;
    bool closed = false;
    while (ReadLine(file, line)) {
      upper = line.ToUpper();
      if (DevedHasOneOf(upper, u".FIN INCREMENT", u".FININCREMENT")) {
        closed = true;
        break;
      }
      // With several sections the last NBSD counts. A value that is not a number gives 0, which
      // leads to the layout with one domain.
      const int eq = line.Find(u'=');
      if (eq >= 0 && line.Left(eq).Trimmed() == u"NBSD")
        numDomains = DevedToInt(DevedValueWord(line), 0);
    }
    // A section without its end line means that the file ended inside it.
    if (!closed) {
      CloseFile(file);
      return SetError(DevedWhere(function, __LINE__), KX_ERR_FILE_READ, KxString(u""));
    }
  }
  KxFile::SetStreamPosition(file, DevedBomSize(GetTextEncoding(file)));
  bool ok;
  // The object layout goes first when a domain count was found too. Its opening line is noticed
  // outside .INCREMENT sections, whose lines the inner loop uses up.
  if (objects) {
    ok = ReadObjectBlockDataFile(file, info);
    if (!ok)
      PushError(DevedWhere(function, __LINE__), KX_ERR_FILE_READ,
                "Error reading .don file with .OBJETS block");
  } else if (numDomains >= 1) {
    ok = ReadIncrementDataFile(file, info, numDomains);
    if (!ok)
      PushError(DevedWhere(function, __LINE__), KX_ERR_FILE_READ,
                "Error reading .don file with .INCREMENT block");
  } else {
    ok = ReadFileBlockDataFile(file, info);
  }
  CloseFile(file);
  return ok;
}

// Reads the layout with one domain, in a French form (.FICHIER with NOMGEN, FOUT and FMAY) or an
// English one (.FILE with REFER, then .TOOLS). Whichever opening line comes first decides. The
// first form names its dies by one FOUT file, the second by a list of tool files.
bool MqDevedReader::ReadFileBlockDataFile(FILE* file, MqDevedDataFileInfo& info)
{
  const char* function = "MqDevedReader::ReadDataFile()";
  KxString line, upper;
  bool fichier = false;
  while (true) {
    if (!ReadLine(file, line))
      return SetError(DevedWhere(function, __LINE__), KX_ERR_INCONSISTENT_DATA, KxString(u""));
    upper = line.ToUpper();
    if (upper == u".FICHIER") {
      fichier = true;
      break;
    }
    if (upper == u".FILE") break;
  }
  if (fichier) {
    while (true) {
      if (!ReadLine(file, line))
        return SetError(DevedWhere(function, __LINE__), KX_ERR_FILE_READ, KxString(u""));
      upper = line.ToUpper();
      if (DevedHasOneOf(upper, u".FIN FICHIER", u".FINFICHIER")) return true;
      const KxString key = DevedLineKey(line);
      if (key == u"NOMGEN") {
        // Made on demand, so that a repeated NOMGEN replaces the prefix. The number of prefixes is
        // the number of domains, and adding one here would add a domain.
        if (info.m_asPrefixes.GetCount() < 1) info.m_asPrefixes.Add(KxString(u""));
        info.m_asPrefixes[0] = m_sDirectory + DevedValueWord(line);
      } else if (key == u"FOUT") {
        info.m_sOutFile = m_sDirectory + DevedValueWord(line);
      } else if (key.Contains(KxString(u"FMAY"))) {
        if (info.m_asLabels.GetCount() < 1) info.m_asLabels.Add(KxString(u""));
        info.m_asLabels[0] = DevedValueRest(line).Trimmed();
      }
    }
  }
  while (true) {
    if (!ReadLine(file, line))
      return SetError(DevedWhere(function, __LINE__), KX_ERR_FILE_READ, KxString(u""));
    upper = line.ToUpper();
    if (DevedHasOneOf(upper, u".END FILE", u".ENDFILE")) break;
    if (DevedLineKey(line) == u"REFER") {
      if (info.m_asPrefixes.GetCount() < 1) info.m_asPrefixes.Add(KxString(u""));
      info.m_asPrefixes[0] = m_sDirectory + DevedValueWord(line);
    }
  }
  while (true) {
    // The tools are optional: a file that ends after its .FILE section is complete. Once .TOOLS
    // has begun, its end line is required.
    if (!ReadLine(file, line)) return true;
    if (line.ToUpper() == u".TOOLS") break;
  }
  while (true) {
    if (!ReadLine(file, line))
      return SetError(DevedWhere(function, __LINE__), KX_ERR_FILE_READ, KxString(u""));
    upper = line.ToUpper();
    if (DevedHasOneOf(upper, u".END TOOLS", u".ENDTOOLS")) return true;
    // The key has to contain FILE, not equal it, so numbered keys count too. Each such line adds
    // one die file, in file order.
    if (DevedLineKey(line).Contains(KxString(u"FILE")))
      info.m_asToolFiles.Add(m_sDirectory + DevedValueWord(line));
  }
}

// For domain i this advances to the line that contains "..SOUS-DOMAINEi", then to .FICHIER, and
// takes the name keys up to .FIN FICHIER. The file is read once, forward, so the domains have to
// stand in ascending order.
bool MqDevedReader::ReadIncrementDataFile(FILE* file, MqDevedDataFileInfo& info, int numDomains)
{
  const char* function = "MqDevedReader::ReadIncrementDataFile()";
  KxString line;
  for (int i = 1; i <= numDomains; i++) {
    // Both lists get an entry for the domain before its section is read: "Domain 2" as label of
    // the second and an empty prefix. The assignments below can then rely on index i - 1.
    if (!info.m_asLabels.SetGrow(i - 1, KxString::Formatted(u"Domain %d", i)) ||
        !info.m_asPrefixes.SetGrow(i - 1, KxString(u"")))
      return SetAllocError(DevedWhere(function, __LINE__));
    // "..SOUS-DOMAINE10" contains the marker of domain 1 as well; with ascending domains the
    // shorter number is met first.
    const KxString marker = KxString::Formatted(u"..SOUS-DOMAINE%d", i);
    do {
      if (!ReadLine(file, line))
        return SetError(DevedWhere(function, __LINE__), KX_ERR_INCONSISTENT_DATA, KxString(u""));
    } while (!line.Contains(marker));
    do {
      if (!ReadLine(file, line))
        return SetError(DevedWhere(function, __LINE__), KX_ERR_FILE_READ, KxString(u""));
    } while (line != u".FICHIER");
    while (true) {
      if (!ReadLine(file, line))
        return SetError(DevedWhere(function, __LINE__), KX_ERR_FILE_READ, KxString(u""));
      if (line == u".FIN FICHIER") break;
      const KxString key = DevedLineKey(line);
      if (key == u"NOMGEN")
        info.m_asPrefixes[i - 1] = m_sDirectory + DevedValueWord(line);
      else if (key.Contains(KxString(u"FMAY")))
        info.m_asLabels[i - 1] = DevedValueRest(line).Trimmed();
    }
  }
  return true;
}

// Reads the layout in which an object or tool is one line of comma-separated items, such as
// "OBJET1, NAME = part, NOMGEN = part1". The number behind the word is the 1-based position in the
// lists. A .PARALLEL section may follow the block, and the NBSD count is compared at the end.
bool MqDevedReader::ReadObjectBlockDataFile(FILE* file, MqDevedDataFileInfo& info)
{
  const char* function = "MqDevedReader::ReadObjectBlockDataFile()";
  KxString line;
  do {
    if (!ReadLine(file, line))
      return SetError(DevedWhere(function, __LINE__), KX_ERR_INCONSISTENT_DATA, KxString(u""));
  } while (line.ToUpper() != u".OBJETS");
  // -1 stands for a block without an NBSD line, for which the comparison at the end is left out.
  int declared = -1;
  while (true) {
    if (!ReadLine(file, line))
      return SetError(DevedWhere(function, __LINE__), KX_ERR_INCONSISTENT_DATA, KxString(u""));
    if (line == u".FIN OBJETS") break;
    const KxString key = DevedLineKey(line);
    if (key == u"FOUT") {
      info.m_sOutFile = m_sDirectory + DevedValueRest(line).Trimmed();
    } else if (key == u"NBSD") {
      declared = DevedToInt(DevedValueRest(line), 0);
    } else if (key == u"NBPROC") {
      // NBPROC = count, name = index
      const KxString rest = DevedValueRest(line);
      const int comma = rest.Find(u',');
      // "NBPROC = 4, x = 2" gives 4 processors and, from the second item, the zero-based index 1.
      // Without a second item the index is 0.
      info.m_iNumProcessors = DevedToInt(comma < 0 ? rest : rest.Left(comma), 1);
      const int index = comma < 0 ? 1 : DevedToInt(DevedValueRest(rest.Mid(comma + 1)), 1);
      info.m_iProcessorIndex = index - 1;
    } else if (key == u"PROJECTNAME") {
      info.m_sProjectName = DevedValueRest(line);
    } else if (key == u"SIMULATIONNAME") {
      info.m_sSimulationName = DevedValueRest(line);
    } else {
      KxStringArray items;
      KxString rest = line;
      // A line without a comma still gives one item, so items[0] exists below.
      while (true) {
        const int comma = rest.Find(u',');
        items.Add(comma < 0 ? rest : rest.Left(comma));
        if (comma < 0) break;
        rest = rest.Mid(comma + 1);
      }
      const KxString first = items[0].Trimmed().ToUpper();
      const bool tool = first.StartsWith(KxString(u"OUTIL"));
      if (!tool && !first.StartsWith(KxString(u"OBJET"))) continue;
      // OUTIL and OBJET both have five letters, so the number starts at position 5 for either:
      // "OBJET12" gives 12. It becomes a list position, and the range test keeps a wild number
      // from filling the list with empty entries.
      const int n = DevedToInt(first.Mid(5), 0);
      if (n < 1 || n > 100000)
        return SetError(DevedWhere(function, __LINE__), KX_ERR_FEM_INTERFACE,
                        tool ? u"Error parsing \"OUTILX, ..\" info. \nLine: %s"
                             : u"Error parsing \"OBJET, ..\" info. \nLine: %s",
                        ~line);
      if (tool) {
        // For a tool the item right behind the word is the one looked at, and it reaches to the
        // end of the line, so a tool name may contain commas.
        const int comma = line.Find(u',');
        const KxString item = comma < 0 ? KxString(u"") : line.Mid(comma + 1);
        if (DevedLineKey(item) == u"NAME") {
          while (info.m_asToolNames.GetCount() < n) info.m_asToolNames.Add(KxString(u""));
          // The loop above has filled gaps with empty names, so the tools may come in a different
          // order than their numbers.
          info.m_asToolNames[n - 1] = DevedValueRest(item).Trimmed();
        }
        continue;
      }
      for (int i = 1; i < items.GetCount() && !items[i].IsBlank(); i++) {
        const KxString itemKey = DevedLineKey(items[i]);
        KxStringArray* target = itemKey == u"NOMGEN" ? &info.m_asPrefixes
                                : itemKey == u"NAME" ? &info.m_asLabels
                                                     : nullptr;
        if (!target) continue;
        // The room is made first, with a check, because the results of the single additions below
        // are not looked at.
        if (target->GetCapacity() < n && !target->Resize(n))
          return SetAllocError(DevedWhere(function, __LINE__));
        while (target->GetCount() < n) target->Add(KxString(u""));
        const KxString value = DevedValueRest(items[i]).Trimmed();
        (*target)[n - 1] = target == &info.m_asPrefixes ? m_sDirectory + value : value;
      }
    }
  }
  // A file without this section is accepted: the loop ends with the file and the parallel fields
  // of `info` keep their starting values.
  while (ReadLine(file, line)) {
    if (line.ToUpper() != u".PARALLEL") continue;
    while (true) {
      if (!ReadLine(file, line))
        return SetError(DevedWhere(function, __LINE__), KX_ERR_INCONSISTENT_DATA, KxString(u""));
      if (line == u".FIN PARALLEL") break;
      const KxString key = DevedLineKey(line);
      if (key == u"NPROC")
        info.m_iParallelProcs = DevedToInt(DevedValueRest(line), -1);
      else if (key == u"ROOTNAME")
        info.m_sRootName = DevedValueRest(line).Trimmed();
    }
    break;
  }
  // A file that declares no count is taken by its object lines.
  if (declared >= 0 && declared != info.m_asPrefixes.GetCount())
    return SetError(DevedWhere(function, __LINE__), KX_ERR_INCONSISTENT_DATA,
                    "Error reading data file.\nThe number of domains specified with the NBSD "
                    "does not match the domains specified with the \"OBJETX, xxx\" lines.");
  return true;
}

// The first match, or an empty string. The name comes without its folder, so callers put
// m_sDirectory in front of it again.
KxString MqDevedReader::FindFirstInDirectory(const KxString& pattern) const
{
  KxFileFinder finder;
  return finder.FindFirst(~pattern);
}

// Makes the simulation geometry, one domain per prefix, and then adds the dies the data file
// names. A kind of DON is replaced by that of the result files found for the first prefix; a kind
// set before is kept unless .fg3 files are there.
bool MqDevedReader::OpenDataFile(const KxString& name, MqDevedGeometry** geometryOut)
{
  const char* function = "MqDevedReader::OpenDataFile()";
  if (geometryOut) *geometryOut = nullptr;
  MqDevedDataFileInfo info;
  if (!ReadDataFile(name, info))
    return PushError(DevedWhere(function, __LINE__), KX_ERR_FILE_READ,
                     u"Error reading data file: %s", ~name);
  if (info.m_asPrefixes.GetCount() < 1)
    return SetError(DevedWhere(function, __LINE__), KX_ERR_INCONSISTENT_DATA,
                    "Error reading data file: No domains found");
  const KxString prefix = info.m_asPrefixes[0];
  auto exists = [&](const char16_t* ending) {
    return !FindFirstInDirectory(prefix + u"*" + ending).IsEmpty();
  };
  if (exists(u".fg3")) m_iFileKind = FG3;
  // The first ending with a match wins, so the order decides when results of several kinds share
  // one prefix.
  static const struct {
    const char16_t* ending;
    int kind;
  } kEndings[] = {{u".fg3.lnk", FG3}, {u".fg2.lnk", FG2}, {u".fg2", FG2},
                  {u".fr3", FR3},     {u".in3", IN3},     {u".th3", TH3}};
  for (const auto& entry : kEndings) {
    if (m_iFileKind != DON) break;
    if (exists(entry.ending)) m_iFileKind = entry.kind;
  }
  if (m_iFileKind == DON)
    return SetError(DevedWhere(function, __LINE__), KX_ERR_FEM_INTERFACE,
                    u"No analysis files found. \nPrefix: %s", ~prefix);

  std::unique_ptr<MqDevedGeometry> geometry(new (std::nothrow) MqDevedGeometry);
  if (!geometry) return SetAllocError(DevedWhere(function, __LINE__));
  for (int i = 0; i < info.m_asPrefixes.GetCount(); i++) {
    std::unique_ptr<MqDevedDomain> domain(new (std::nothrow) MqDevedDomain(this));
    if (!domain || !domain->m_asPrefixes.Add(info.m_asPrefixes[i]))
      return SetAllocError(DevedWhere(function, __LINE__));
    if (i < info.m_asLabels.GetCount()) domain->m_sLabel = info.m_asLabels[i];
    domain->m_iFileKind = m_iFileKind;
    geometry->AddDomain(std::move(domain));
  }
  // The pointer stays good after the move below, since the geometry itself does not move.
  // AddParallelFiles adds further prefixes through it.
  if (geometryOut) *geometryOut = geometry.get();
  m_apGeometries.push_back(std::move(geometry));
  // An .out file holds its dies in one geometry, labelled with the tool names by position, whereas
  // each tool file becomes a geometry of its own.
  if (!info.m_sOutFile.IsBlank() && !Add_OUT_DieGeometry(info.m_sOutFile, &info.m_asToolNames))
    return PushError(DevedWhere(function, __LINE__), KX_ERR_FILE_READ,
                     "Error adding .out die file");
  for (int i = 0; i < info.m_asToolFiles.GetCount(); i++)
    if (!AddGeometry(DIE, info.m_asToolFiles[i], KxString(u"")))
      return PushError(DevedWhere(function, __LINE__), KX_ERR_ALLOC, KxString(u""));
  m_sProjectName = info.m_sProjectName;
  m_sSimulationName = info.m_sSimulationName;
  return true;
}

// The first data file creates the geometry; each further one adds the prefix of its processor part
// to the domains. Entry p of m_asPrefixes is then part p, and the read loops go through the parts
// in this order, which fixes the node and element numbers of a domain.
bool MqDevedReader::AddParallelFiles(const KxStringArray& names)
{
  const char* function = "MqDevedReader::AddParallelFiles()";
  MqDevedGeometry* geometry = nullptr;
  for (int i = 0; i < names.GetCount(); i++) {
    // Names from LANCE.DAT come as they stand in the file; blanks behind them would spoil the
    // path.
    const KxString path = (m_sDirectory + names[i]).Trimmed();
    if (i == 0) {
      if (!OpenDataFile(path, &geometry) || !geometry)
        return PushError(DevedWhere(function, __LINE__), KX_ERR_FILE_OPEN, KxString(u""));
      continue;
    }
    MqDevedDataFileInfo info;
    if (!ReadDataFile(path, info)) return false;
    for (size_t j = 0; j < geometry->m_apDomains.size(); j++)
      if (int(j) < info.m_asPrefixes.GetCount())
        geometry->m_apDomains[j]->m_asPrefixes.Add(info.m_asPrefixes[int(j)]);
  }
  return true;
}

// With ROOTNAME = job_ and NPROC = 3 the files job_1.don to job_3.don are looked for beside the
// data file, and at least two must exist. A data file that cannot be read gives false as well,
// with its error left for Init to see.
bool MqDevedReader::ReadParallelInfoFromParallelSection(const KxString& name)
{
  MqDevedDataFileInfo info;
  if (!ReadDataFile(name, info) || info.m_iParallelProcs <= 1) return false;
  const KxString folder = KxFile::GetPath(name, true);
  KxStringArray candidates;
  // The processor count comes from the file; more than the launch file allows is not
  // searched for.
  const int processors = info.m_iParallelProcs < 10000 ? info.m_iParallelProcs : 10000;
  for (int i = 1; i <= processors; i++) {
    const KxString candidate = KxString::Formatted(u"%s%d.don", ~info.m_sRootName, i);
    if (KxFile::Access(~(folder + candidate), 3)) candidates.Add(candidate);
  }
  if (candidates.GetCount() < 2 || !AddParallelFiles(candidates)) return false;
  ReportInfo(
      KxString::Formatted(u"Parallel info read from .PARALLEL section of .don file. Num "
                          u"Procs:%d - Root filename: \"%s\"",
                          info.m_iParallelProcs, ~info.m_sRootName));
  return true;
}

// The launch file has the number of processors n, then n - 1 machine names, then n data files, one
// item per line: for 3 processors 1 + 2 + 3 = 6 lines. A missing file is no error and just gives
// false, while a malformed one sets an error.
bool MqDevedReader::ReadParallelInfoFrom_LANCE_DAT(const KxString& path)
{
  const char* function = "MqDevedReader::ReadParallelInfoFrom_LANCE_DAT()";
  if (!KxFile::Access(~path, 3)) return false;
  FILE* file = OpenTextFile(path);
  if (!file) return false;
  // Looked up once, as the lines are read with DevedReadTextChunk; ReadLine would cut a file name
  // at an exclamation mark.
  const int encoding = GetTextEncoding(file);
  KxString line;
  if (!DevedReadTextChunk(file, encoding, line)) {
    CloseFile(file);
    return SetError(DevedWhere(function, __LINE__), KX_ERR_FEM_INTERFACE,
                    "Error reading number of processors.");
  }
  const int processors = DevedToInt(line, 0);
  if (processors < 1 || processors > 10000) {
    CloseFile(file);
    return SetError(DevedWhere(function, __LINE__), KX_ERR_FEM_INTERFACE,
                    "Number of processors is not correct.");
  }
  for (int i = 0; i < processors - 1; i++)
    if (!DevedReadTextChunk(file, encoding, line)) {
      CloseFile(file);
      return SetError(DevedWhere(function, __LINE__), KX_ERR_FEM_INTERFACE,
                      "Error skipping machine names");
    }
  KxStringArray names;
  for (int i = 0; i < processors; i++) {
    if (!DevedReadTextChunk(file, encoding, line)) {
      CloseFile(file);
      return SetError(DevedWhere(function, __LINE__), KX_ERR_FEM_INTERFACE,
                      "Error reading analysis file");
    }
    names.Add(line);
  }
  CloseFile(file);
  return AddParallelFiles(names);
}

// For data files that state their processor count and index but not the names of the others. The
// .don files of the folder are read, and one with the same project and simulation name goes into
// the slot of its index; three processors need the indices 0, 1 and 2, in whatever order they are
// found.
bool MqDevedReader::FindParallelInfoFromDataFiles(const KxString& name)
{
  const char* function = "MqDevedReader::FindParallelInfoFromDataFiles()";
  MqDevedDataFileInfo info;
  if (!ReadDataFile(name, info) || info.m_iNumProcessors <= 1) return false;
  if (info.m_iNumProcessors > 10000)
    return SetError(DevedWhere(function, __LINE__), KX_ERR_INCONSISTENT_DATA,
                    "Number of processors is not correct.");
  KxStringArray list;
  // The slots are made beforehand so that a file can go to its index; one that is still empty
  // after the search is a missing part.
  for (int i = 0; i < info.m_iNumProcessors; i++)
    if (!list.Add(KxString(u""))) return SetAllocError(DevedWhere(function, __LINE__));
  KxFileFinder finder;
  for (KxString found = finder.FindFirst(~(m_sDirectory + u"*.don")); !found.IsEmpty();
       found = finder.FindNext()) {
    MqDevedDataFileInfo other;
    // A data file that cannot be read ends the search, whatever run it belongs to.
    if (!ReadDataFile(m_sDirectory + found, other)) return false;
    if (other.m_sProjectName == info.m_sProjectName &&
        other.m_sSimulationName == info.m_sSimulationName && other.m_iProcessorIndex >= 0 &&
        other.m_iProcessorIndex < info.m_iNumProcessors)
      list[other.m_iProcessorIndex] = found;
  }
  for (int i = 0; i < list.GetCount(); i++)
    if (list[i].IsEmpty())
      return SetError(DevedWhere(function, __LINE__), KX_ERR_INCONSISTENT_DATA,
                      u"Could not find all parallel files as specified in the %s file.", ~name);
  return AddParallelFiles(list);
}

// Fills m_aiIncrements with the numbers in the names that match the prefix and extension, looking
// at .lnk shortcuts when there are no plain files. run10.fg3 and run2.fg3 give 10 and 2, sorted to
// 2 and 10; from then on state 0 means increment 2.
bool MqDevedReader::FindAnalysisFiles()
{
  const char* function = "MqDevedReader::FindAnalysisFiles()";
  m_bFiveDigitIncrements = false;
  if (m_iFileKind == DIE || m_iFileKind == MRK) return true;
  const KxString pattern = GetSimulationPrefix() + u"*" + GetExtension(m_iFileKind);
  for (int pass = 0; pass < 2 && m_aiIncrements.GetCount() == 0; pass++) {
    KxFileFinder finder;
    const KxString search = pass == 0 ? pattern : pattern + u".lnk";
    for (KxString found = finder.FindFirst(~search); !found.IsEmpty(); found = finder.FindNext()) {
      const KxString number = GetIncrementNumber(found);
      if (!m_aiIncrements.Add(DevedToInt(number, 0)))
        return SetAllocError(DevedWhere(function, __LINE__));
      // A leading zero, as in "00012", shows that the run pads its numbers, and names are then
      // built with five digits for the whole run. The number "0" alone is no such sign, hence the
      // length test.
      if (number.GetLength() > 1 && number[0] == u'0') m_bFiveDigitIncrements = true;
    }
  }
  if (m_aiIncrements.GetCount() == 0)
    return SetError(DevedWhere(function, __LINE__), KX_ERR_FEM_INTERFACE,
                    u"No analysis files found. \nSearching for:\n%s", ~pattern);
  m_aiIncrements.Sort();
  // Comes last, as it builds the name of the first die result file from the sorted list and the
  // padding found above. Its answer is not needed: a run without such files is complete.
  Find_DR3_Die();
  return true;
}

// Returns the digits before the extension as text, so that leading zeros can be seen:
// "run00012.fg3.lnk" gives "00012". A name without digits there gives empty text, which the caller
// turns into 0.
KxString MqDevedReader::GetIncrementNumber(const KxString& name)
{
  if (name.IsBlank()) return KxString(u"-1");
  KxString text = name;
  if (DevedNameExtension(text) == u".lnk") text = text.Left(text.GetLength() - 4);
  const int dot = text.Find(u'.', text.GetLength() - 1, false);
  if (dot < 0) return KxString(u"-1");
  // Only a name that is all digits before its dot has no prefix; a one-letter prefix
  // ("b1.fg3") is a prefix.
  int i = dot - 1;
  while (i >= 0 && DevedIsDigit(text[i])) i--;
  if (i < 0) return KxString(u"-1");
  return text.Mid(i + 1, dot - i - 1);
}

KxString MqDevedReader::GetIncrementFileName(int increment, int part,
                                             const MqDevedDomain* domain) const
{
  // "run", 12 and ".fg3" give "run12.fg3", or "run00012.fg3" when the run pads its numbers. A
  // missing domain or part gives an empty name, which OpenIncrementFile tests for.
  if (!domain || part < 0 || part >= domain->m_asPrefixes.GetCount()) return KxString(u"");
  const KxString extension = GetExtension(m_iFileKind);
  return m_bFiveDigitIncrements
             ? KxString::Formatted(u"%s%05d%s", ~domain->m_asPrefixes[part], increment, ~extension)
             : KxString::Formatted(u"%s%d%s", ~domain->m_asPrefixes[part], increment, ~extension);
}

namespace {

// The file for binary reading, or the target of a shortcut beside it.
FILE* DevedOpenOrShortcut(const KxString& name)
{
  FILE* file = KxFile::OpenStream(name, KxFile::READ);
  if (file) return file;
  // The shortcut is named like the file with .lnk behind it, the form FindAnalysisFiles accepts in
  // its second pass.
  const KxString shortcut = name + u".lnk";
  KxString target;
  if (KxFile::Access(~shortcut, 3) && KxResolveShortcut(shortcut, target) &&
      target.GetLength() <= 260)
    file = KxFile::OpenStream(target, KxFile::READ);
  return file;
}

}  // namespace

// `state` is a position in m_aiIncrements, `part` a processor part and `domainIndex` a domain of
// the simulation geometry. Null for an index out of range as well as for a file that does not
// open, without an error set: some callers, such as the title lookup, can do without the file.
FILE* MqDevedReader::OpenIncrementFile(int state, int part, int domainIndex)
{
  MqDevedGeometry* geometry = GetSimulationGeometry(nullptr);
  if (!geometry || domainIndex < 0 || domainIndex >= int(geometry->m_apDomains.size()) ||
      state < 0 || state >= m_aiIncrements.GetCount())
    return nullptr;
  const MqDevedDomain* domain = geometry->m_apDomains[size_t(domainIndex)].get();
  const KxString name = GetIncrementFileName(m_aiIncrements[state], part, domain);
  if (name.IsBlank()) return nullptr;
  FILE* file = DevedOpenOrShortcut(name);
  if (file) DecideByteOrder(file);
  return file;
}

// Takes an increment number, not a state index. The number is padded as in the simulation's own
// files.
KxString MqDevedReader::GetDieResultFileName(int increment) const
{
  const MqDevedGeometry* geometry = GetDieResultGeometry(nullptr);
  if (!geometry || geometry->m_apDomains.empty() ||
      geometry->m_apDomains[0]->m_asPrefixes.GetCount() < 1)
    return KxString(u"");
  const KxString& prefix = geometry->m_apDomains[0]->m_asPrefixes[0];
  const KxString extension = GetExtension(DR3);
  return m_bFiveDigitIncrements ? KxString::Formatted(u"%s%05d%s", ~prefix, increment, ~extension)
                                : KxString::Formatted(u"%s%d%s", ~prefix, increment, ~extension);
}

// A state outside the list gives increment 0, so a grid file opened by itself, for which no
// increments are listed, is read under the number 0.
KxString MqDevedReader::GetMarkingGridFileName(int state, const KxString& prefix) const
{
  const int increment = state >= 0 && state < m_aiIncrements.GetCount() ? m_aiIncrements[state] : 0;
  return m_bFiveDigitIncrements ? KxString::Formatted(u"%s%05d%s", ~prefix, increment, u".mrk")
                                : KxString::Formatted(u"%s%d%s", ~prefix, increment, u".mrk");
}

// With several .out files in the folder the first one found is taken. No names are at hand here,
// so the dies are labelled by file name and number.
bool MqDevedReader::FindOutDieFile()
{
  const KxString found = FindFirstInDirectory(m_sDirectory + u"*.out");
  if (found.IsEmpty()) return false;
  return Add_OUT_DieGeometry(m_sDirectory + found, nullptr);
}

// Orders die files as the data file mentions them; those not mentioned follow in the order given.
// Order matters because GetTransformations assigns movements to dies by position. Without a data
// file the names are sorted instead.
KxStringArray MqDevedReader::SortByDataFile(const KxStringArray& names)
{
  KxString dataFile = FindFirstInDirectory(m_sDirectory + u"*.don");
  if (dataFile.IsEmpty()) dataFile = FindFirstInDirectory(m_sDirectory + u"*.DON");
  KxStringArray result;
  if (dataFile.IsEmpty()) {
    result = names;
    result.Sort(false);
    return result;
  }
  FILE* file = OpenTextFile(m_sDirectory + dataFile);
  if (!file) return result;
  std::vector<bool> taken(size_t(names.GetCount()), false);
  // The data file names the dies without their folder: a line is matched against the
  // file-name part, which a line holding the whole path contains as well.
  KxString line;
  while (names.GetCount() > 1 && DevedReadTextChunk(file, GetTextEncoding(file), line)) {
    // One line places at most one name, the first not yet taken that it contains.
    for (int i = 0; i < names.GetCount(); i++)
      if (!taken[size_t(i)] && line.Contains(DevedFilePart(names[i]))) {
        result.Add(names[i]);
        taken[size_t(i)] = true;
        break;
      }
  }
  CloseFile(file);
  for (int i = 0; i < names.GetCount(); i++)
    if (!taken[size_t(i)]) result.Add(names[i]);
  return result;
}

// ---------------------------------------------------------------------------------------
// Dies and element types

bool MqDevedReader::FindDieFiles()
{
  // Each *.die file becomes a geometry of its own, with the whole file name as prefix. The data
  // file is consulted for the order when there are several.
  KxStringArray files;
  KxFileFinder finder;
  for (KxString found = finder.FindFirst(~(m_sDirectory + u"*.die")); !found.IsEmpty();
       found = finder.FindNext())
    files.Add(m_sDirectory + found);
  if (files.GetCount() == 0) return false;
  if (files.GetCount() > 1) files = SortByDataFile(files);
  for (int i = 0; i < files.GetCount(); i++) AddGeometry(DIE, files[i], KxString(u""));
  return true;
}

// Reads just the start of the header to learn the number of dies and makes one geometry with a
// domain for each. The domains carry the same full file name; the mesh is read later, by
// Get_OUT_DieGeometry.
bool MqDevedReader::Add_OUT_DieGeometry(const KxString& fileName, const KxStringArray* names)
{
  const char* function = "MqDevedReader::Add_OUT_DieGeometry()";
  FILE* file = OpenBinaryFile(fileName);
  if (!file)
    return SetError(DevedWhere(function, 6254), KX_ERR_FILE_READ,
                    "*.die file exists, but not readable.");
  // The file begins with the header's length, the polygon count, the node count and the die count;
  // the two in the middle are not needed here.
  const int headerLength = ReadInt(file);
  ReadInt(file);
  ReadInt(file);
  const int dies = ReadInt(file);
  const bool eof = m_bEOF;
  // headerLength counts from behind its own word, and three words of 4 bytes have been read since,
  // so 12 is added to compare like with like.
  const long long rest = GetRemainingBytes(file) + 12;
  CloseFile(file);
  // The header holds two integers per die besides five others; a count it cannot hold
  // is not a die count.
  if (eof || dies < 0 || (long long)headerLength < 4LL * (2LL * dies + 5) ||
      (rest >= 0 && headerLength > rest))
    return SetError(DevedWhere(function, __LINE__), KX_ERR_FILE_READ,
                    u"Die count of %s does not fit its header.", ~fileName);
  std::unique_ptr<MqDevedGeometry> geometry(new (std::nothrow) MqDevedGeometry);
  if (!geometry) return SetAllocError(DevedWhere(function, 6269));
  const KxString part = DevedFilePart(fileName);
  for (int i = 0; i < dies; i++) {
    std::unique_ptr<MqDevedDomain> domain(new (std::nothrow) MqDevedDomain(this));
    if (!domain || !domain->m_asPrefixes.Add(fileName))
      return SetAllocError(DevedWhere(function, 6276));
    // Names are matched by position. A die beyond them is called by the file and its number, such
    // as "tool.out - 2" for the second.
    domain->m_sLabel = names && i < names->GetCount()
                           ? (*names)[i]
                           : KxString::Formatted(u"%s - %d", ~part, i + 1);
    domain->m_iFileKind = OUT;
    geometry->AddDomain(std::move(domain));
  }
  m_apGeometries.push_back(std::move(geometry));
  return true;
}

// One file per increment holds the dies together and is not split by processor, so there is
// neither part nor domain to give. Null without an error when there is no such file.
FILE* MqDevedReader::OpenDieResultFile(int state)
{
  if (state < 0 || state >= m_aiIncrements.GetCount()) return nullptr;
  const KxString name = GetDieResultFileName(m_aiIncrements[state]);
  if (name.IsBlank()) return nullptr;
  FILE* file = DevedOpenOrShortcut(name);
  if (file) DecideByteOrder(file);
  return file;
}

// Puts the dies of the .dr3 files in place of those of an .out file when the first increment has
// such a file. The result is one DR3 geometry with a domain per die, all on the same prefix. False
// when there is no file, before anything has been changed.
bool MqDevedReader::Find_DR3_Die()
{
  const char* function = "MqDevedReader::Find_DR3_Die()";
  if (m_aiIncrements.GetCount() < 1) return false;
  const KxString prefix = GetSimulationPrefix();
  const KxString extension = GetExtension(DR3);
  const int first = m_aiIncrements[0];
  const KxString name = m_bFiveDigitIncrements
                            ? KxString::Formatted(u"%s%05d%s", ~prefix, first, ~extension)
                            : KxString::Formatted(u"%s%d%s", ~prefix, first, ~extension);
  if (!KxFile::Access(~name, 0) && !KxFile::Access(~(name + u".lnk"), 0)) return false;
  KxStringArray dieNames;
  // The names are saved for the new dies. Keeping the old geometry would have both counted by
  // GetNumDieDomains and shift the positions used in GetTransformations.
  RemoveGeometriesOfKind(OUT, &dieNames);
  AddGeometry(DR3, prefix, KxString(u""));
  MqDevedGeometry* geometry = GetDieResultGeometry(nullptr);
  FILE* file = geometry ? OpenDieResultFile(0) : nullptr;
  if (!file) return SetError(DevedWhere(function, 6145), KX_ERR_FILE_NOT_FOUND, KxString(u""));
  int dies = 1;
  KxString header;
  // The block lists the first node of each die plus a closing entry, so 4 values mean 3 dies.
  // Without the block the count stays at 1.
  if (FindBlock(file, KxString(u".UTIL_OUTIL"), nullptr) && ReadBlockToChar(file, header))
    dies = DevedToInt(GetKeyValue(header, "NBVAL"), 0) - 1;
  CloseFile(file);
  // A die count beyond what the folder could describe is not believed.
  if (dies > 100000) dies = 100000;
  // AddGeometry has already made the first die, so the loop below starts at the second; a count
  // below 2 leaves just this one.
  MqDevedDomain* base = geometry->m_apDomains[0].get();
  if (dieNames.GetCount() > 0) base->m_sLabel = dieNames[0];
  const KxString part =
      base->m_asPrefixes.GetCount() > 0 ? DevedFilePart(base->m_asPrefixes[0]) : KxString(u"");
  for (int i = 1; i < dies; i++) {
    std::unique_ptr<MqDevedDomain> domain(new (std::nothrow) MqDevedDomain(this));
    if (!domain) return SetAllocError(DevedWhere(function, 6173));
    domain->m_sLabel =
        i < dieNames.GetCount() ? dieNames[i] : KxString::Formatted(u"%s - %d", ~part, i + 1);
    domain->m_iFileKind = base->m_iFileKind;
    domain->m_asPrefixes = base->m_asPrefixes;
    geometry->AddDomain(std::move(domain));
  }
  return true;
}

// Looks at the .DESCRIPTION_ELT blocks of the first increment and sets the type codes of the first
// simulation domain: 2 and 7 for triangles and tetrahedra, 4 and 9 for quads and hexahedra. A file
// with both families is refused, one that describes neither counts as the former.
bool MqDevedReader::CheckElementType()
{
  const char* function = "MqDevedReader::CheckElementType()";
  FILE* file = OpenIncrementFile(0, 0, 0);
  if (!file) return false;
  bool tetrahedral = false, hexahedral = false;
  KxString header;
  while (FindBlock(file, KxString(u".DESCRIPTION_ELT"), nullptr)) {
    if (!ReadBlockToChar(file, header)) break;
    const int dim = DevedToInt(GetKeyValue(header, "DIM"), 0);
    const int nodes = DevedToInt(GetKeyValue(header, "NEL"), 0);
    if ((dim == 3 && nodes == 4) || (dim == 2 && nodes == 3)) tetrahedral = true;
    if ((dim == 3 && nodes == 8) || (dim == 2 && nodes == 4)) hexahedral = true;
    SkipRecord(file);
  }
  CloseFile(file);
  if (tetrahedral && hexahedral)
    return SetError(DevedWhere(function, 6838), KX_ERR_FEM_INTERFACE,
                    "Both tetrahedrons/triangles and hexahedrons/quads not allowed.");
  MqDevedDomain* domain = GetSimulationDomain();
  if (domain) {
    domain->m_iSurfaceElementType = hexahedral ? 4 : 2;
    domain->m_iVolumeElementType = hexahedral ? 9 : 7;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Meshes

namespace {

// Nodes per element for the type codes in use: 2 triangle, 4 quad, 7 tetrahedron, 9 hexahedron, 18
// point. 0 marks an unknown code, with which Get_DR3_DieGeometry takes no elements.
int DevedNodesOfType(int type)
{
  switch (type) {
    case 2:
      return 3;
    case 4:
      return 4;
    case 7:
      return 4;
    case 9:
      return 8;
    case 18:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

bool MqDevedReader::ReadIntRecord(FILE* file, std::vector<int>& values, long long count,
                                  const char* function)
{
  // The record must hold exactly `count` integers. This and the rest of the file are compared
  // before the vector is sized, so a wrong header number is refused before it costs memory.
  // `count` has 64 bits because it is a product of header numbers.
  const int length = ReadInt(file);
  const long long rest = GetRemainingBytes(file);
  if (length < 0 || (long long)length != 4 * count || (rest >= 0 && length > rest))
    return SetError(DevedWhere(function, __LINE__), KX_ERR_INCONSISTENT_DATA,
                    "Record of %d bytes does not hold %I64d integers.", length, count);
  values.resize(size_t(count));
  if (count > 0 && fread(values.data(), 4, size_t(count), file) != size_t(count))
    return SetError(DevedWhere(function, __LINE__), KX_ERR_INCONSISTENT_DATA,
                    "Record of %d bytes does not hold %I64d integers.", length, count);
  if (m_bSwapBytes && count > 0) KxFile::SwapBytes(values.data(), 4, int(count));
  ReadInt(file);
  return true;
}

// The record of a state, made on demand. Without remeshing one mesh serves the states and they
// share record 0; with it each has its own. m_iState marks the record as used, which
// EnsureStateLoaded tests. The pointer leads into a vector that may grow, so it must not be kept
// across a call for a later state.
MqDevedDomainState* MqDevedReader::GetDomainState(MqDevedDomain* domain, int state)
{
  if (!domain || state < 0) return nullptr;
  const bool remeshing = !domain->m_pGeometry || domain->m_pGeometry->m_bRemeshing;
  const size_t index = remeshing ? size_t(state) : 0;
  if (domain->m_aStates.size() <= index) domain->m_aStates.resize(index + 1);
  domain->m_aStates[index].m_iState = remeshing ? state : 0;
  return &domain->m_aStates[index];
}

// Reads the mesh of one geometry at one state. .out and .dr3 files have methods of their own, as
// one file holds several dies. Otherwise domain i gives element group i and node group i, linked
// through m_iNodeGroupIndex.
bool MqDevedReader::GetGeometry(const KxFRGeometrySpec& spec, KxFRGeometryData& data, KxProgress*)
{
  const char* function = "MqDevedReader::GetGeometry()";
  MqDevedGeometry* geometry = GetGeometryAt(spec.m_iGeometryID);
  const int kind = geometry ? geometry->GetKind() : NO_KIND;
  if (kind == OUT) return Get_OUT_DieGeometry(geometry, data);
  if (kind == DR3) return Get_DR3_DieGeometry(geometry, spec, data);
  if (!geometry)
    return SetError(DevedWhere(function, 910), KX_ERR_FEM_INTERFACE,
                    tr(KxString(u"Illegal file type found")));
  for (size_t i = 0; i < geometry->m_apDomains.size(); i++) {
    MqDevedDomain* domain = geometry->m_apDomains[i].get();
    std::unique_ptr<KxFRElementGroup> elements(new (std::nothrow) KxFRElementGroup);
    if (!elements) return SetAllocError(DevedWhere(function, 872));
    std::unique_ptr<KxFRNodeGroup> nodes(new (std::nothrow) KxFRNodeGroup);
    if (!nodes) return SetAllocError(DevedWhere(function, 876));
    bool ok;
    switch (domain->m_iFileKind) {
      case DIE:
        ok = domain->m_asPrefixes.GetCount() > 0 &&
             ReadTriangularMesh(domain->m_asPrefixes[0], nodes.get(), elements.get(), true);
        break;
      case MRK:
        ok = domain->m_asPrefixes.GetCount() > 0 &&
             ReadTriangularMesh(GetMarkingGridFileName(spec.m_iStateID, domain->m_asPrefixes[0]),
                                nodes.get(), elements.get(), false);
        break;
      case MAY:
        ok = GetInitialMeshGeometry(domain, *elements, *nodes);
        break;
      case FG3:
      case FR3:
      case IN3:
      case TH3:
      case FG2:
        ok = ReadSimulationDomainGeometry(domain, spec.m_iStateID, *elements, *nodes, int(i));
        break;
      default:
        return SetError(DevedWhere(function, 910), KX_ERR_FEM_INTERFACE,
                        tr(KxString(u"Illegal file type found")));
    }
    if (!ok) {
      // Some readers return false without an error, for instance for an initial mesh without
      // nodes; this gives the caller a reason.
      if (!HasError())
        SetError(DevedWhere(function, __LINE__), KX_ERR_FEM_INTERFACE,
                 u"No mesh in the files of %s", ~domain->m_sLabel);
      return false;
    }
    elements->m_iNodeGroupIndex = int(i);
    if ((nodes->GetNumNodes() > 0 && !nodes->GenerateIDs(1)) ||
        (elements->m_iNumElements > 0 && !elements->GenerateIDs(1)))
      return SetAllocError(DevedWhere(function, 917));
    // The group is released after it has been added, not before: when the addition fails the
    // unique_ptr still frees it. The other lists are filled in the same way.
    if (!data.AddElementGroup(elements.get())) return SetAllocError(DevedWhere(function, 918));
    elements.release();
    if (!data.AddNodeGroup(nodes.get())) return SetAllocError(DevedWhere(function, 918));
    nodes.release();
  }
  return true;
}

bool MqDevedReader::ReadSimulationDomainGeometry(MqDevedDomain* domain, int state,
                                                 KxFRElementGroup& elements, KxFRNodeGroup& nodes,
                                                 int domainIndex)
{
  // Nodes first: the element reader checks node numbers against the counts per part that
  // GetResultFileNodes records.
  if (!GetResultFileNodes(domain, state, &nodes, domainIndex) ||
      !GetResultFileElementsIntoGroup(domain, state, domainIndex))
    return false;
  // Surface elements beside volume elements are not shown. They stay in the domain, where surface
  // results are matched to volume faces.
  if (domain->m_VolumeElements.m_iNumElements > 0)
    elements = domain->m_VolumeElements;
  else
    elements = domain->m_SurfaceElements;
  return true;
}

// Joins the node positions of the domain's parts into one list, in part order, and records how
// many each part has. With `nodes` null, as EnsureStateLoaded calls it, the counts are all that is
// kept.
bool MqDevedReader::GetResultFileNodes(MqDevedDomain* domain, int state, KxFRNodeGroup* nodes,
                                       int domainIndex)
{
  const char* function = "MqDevedReader::GetResultFileNodes()";
  MqDevedDomainState* record = GetDomainState(domain, state);
  if (!record) return SetError(DevedWhere(function, 2932), KX_ERR_FILE_OPEN, KxString(u""));
  // The state may be read again, and the counts would otherwise be appended to the old ones.
  record->m_aiPartNodeCounts.Free();
  std::vector<float> gathered;
  const int parts = domain->m_asPrefixes.GetCount();
  for (int p = 0; p < parts; p++) {
    FILE* file = domain->m_iFileKind == DR3 ? OpenDieResultFile(state)
                                            : OpenIncrementFile(state, p, domainIndex);
    if (!file) return SetError(DevedWhere(function, 2932), KX_ERR_FILE_OPEN, KxString(u""));
    int n = 0;
    KxString header;
    if (FindBlock(file, KxString(u".POSITIONS"), nullptr) && ReadBlockToChar(file, header)) {
      n = DevedToInt(GetKeyValue(header, "NBVAL"), 0);
      if (n > 0) {
        const long long rest = GetRemainingBytes(file);
        // Twelve bytes, three RE4 numbers, are the least a node takes, so the test holds for RE8
        // too. It comes before the vector is enlarged.
        if (rest >= 0 && 12LL * n > rest) {
          CloseFile(file);
          return SetError(DevedWhere(function, 2954), KX_ERR_INCONSISTENT_DATA,
                          "%d node positions do not fit in the rest of the file.", n);
        }
        const size_t at = gathered.size();
        gathered.resize(at + 3 * size_t(n));
        if (!ReadFloatBlockVector(file, gathered.data() + at, n, GetKeyValue(header, "TYPE"))) {
          CloseFile(file);
          return PushError(DevedWhere(function, 2954), KX_ERR_FILE_READ, KxString(u""));
        }
      }
    }
    // A part without positions is recorded as 0, so that the position of an entry stays the part
    // number.
    record->m_aiPartNodeCounts.Add(n);
    CloseFile(file);
  }
  if (!nodes) return true;
  const int count = int(gathered.size() / 3);
  if (count < 1) return true;
  if (!nodes->Allocate(count, false)) return SetAllocError(DevedWhere(function, 2963));
  for (int i = 0; i < count; i++)
    nodes->SetCoordinate(i, gathered[3 * size_t(i)], gathered[3 * size_t(i) + 1],
                         gathered[3 * size_t(i) + 2]);
  return true;
}

namespace {

// Elements gathered over the parts of a domain before they become one element set.
struct DevedElementList {
  // Node indices of the elements, one after another. Element e begins at starts[e] and comes from
  // part parts[e], so `starts` and `parts` have the same length.
  std::vector<int> connectivity;
  std::vector<int> starts;
  std::vector<int> parts;
};

// The elements as one set; with `withParts` each carries the index of its processor part.
bool DevedFillElements(const DevedElementList& list, int type, bool merge, bool withParts,
                       KxFRElementGroup& out)
{
  // An empty list succeeds and leaves `out` untouched, so a mesh without volume or without surface
  // elements is no error.
  const int count = int(list.starts.size());
  if (count < 1) return true;
  if (!out.Allocate(count, int(list.connectivity.size()), withParts ? 1 : 0, false, false))
    return false;
  for (int e = 0; e < count; e++) {
    out.SetStartIndex(e, list.starts[size_t(e)]);
    // Column 0 is the one extra column reserved by the allocation above when parts are wanted.
    if (withParts) out.SetColumnValue(0, e, list.parts[size_t(e)]);
  }
  for (size_t k = 0; k < list.connectivity.size(); k++)
    out.SetConnectivityAt(int(k), list.connectivity[k]);
  out.m_iUniformType = type;
  out.m_bMergeNodes = merge;
  return true;
}

}  // namespace

// Reads the .CONNECTIONS blocks of the parts into the domain's surface and volume groups, with
// node numbers moved to the joint list. GetResultFileNodes must have run for this state, or the
// part's node count is 0 and its elements are refused.
bool MqDevedReader::GetResultFileElementsIntoGroup(MqDevedDomain* domain, int state,
                                                   int domainIndex)
{
  const char* function = "MqDevedReader::GetResultFileElementsIntoGroup()";
  MqDevedDomainState* record = GetDomainState(domain, state);
  if (!record) return SetError(DevedWhere(function, 2686), KX_ERR_FILE_OPEN, KxString(u""));
  DevedElementList surface, volume;
  const int parts = domain->m_asPrefixes.GetCount();
  // Number of nodes in the parts before. When part 0 has 100 nodes, node 5 in the file of part 1
  // becomes 100 + 5 - 1 = 104.
  int offset = 0;
  std::vector<int> values;
  for (int p = 0; p < parts; p++) {
    const int partNodes =
        p < record->m_aiPartNodeCounts.GetCount() ? record->m_aiPartNodeCounts[p] : 0;
    FILE* file = domain->m_iFileKind == DR3 ? OpenDieResultFile(state)
                                            : OpenIncrementFile(state, p, domainIndex);
    if (!file) return SetError(DevedWhere(function, 2686), KX_ERR_FILE_OPEN, KxString(u""));
    KxString header;
    while (FindBlock(file, KxString(u".CONNECTIONS"), nullptr) && ReadBlockToChar(file, header)) {
      const KxString type = GetKeyValue(header, "TYPE");
      // The header says just surface (2D) or volume (3D); whether that is a triangle or a quad
      // comes from the domain's type codes, which CheckElementType sets.
      int elementType;
      if (type == u"2D")
        elementType = domain->m_iSurfaceElementType;
      else if (type == u"3D")
        elementType = domain->m_iVolumeElementType;
      else {
        CloseFile(file);
        return SetError(DevedWhere(function, 2728), KX_ERR_FEM_INTERFACE, "Unknown element type.");
      }
      const int k = DevedNodesOfType(elementType);
      const int l = DevedToInt(GetKeyValue(header, "NBVAL"), 0);
      if (l < 0) {
        CloseFile(file);
        return SetError(DevedWhere(function, __LINE__), KX_ERR_INCONSISTENT_DATA,
                        "Negative element count %d.", l);
      }
      // A row has one number before its k nodes, hence k + 1 here and the + 1 in the row pointer
      // below: ten tetrahedra take 50 integers.
      if (!ReadIntRecord(file, values, (long long)l * (k + 1), function)) {
        CloseFile(file);
        return false;
      }
      DevedElementList& list = elementType == 7 || elementType == 9 ? volume : surface;
      // The block's elements appended in one go rather than a call per entry.
      const size_t first = list.starts.size(), at = list.connectivity.size();
      list.starts.resize(first + size_t(l));
      list.parts.resize(first + size_t(l), p);
      list.connectivity.resize(at + size_t(l) * size_t(k));
      // Taken after the resize, which may move the storage.
      int* connectivity = list.connectivity.data() + at;
      for (int j = 0; j < l; j++) {
        list.starts[first + size_t(j)] = int(at + size_t(j) * size_t(k));
        const int* row = values.data() + size_t(j) * size_t(k + 1) + 1;
        for (int n = 0; n < k; n++) {
          const int v = row[n];
          // Compared with the nodes of this part alone, before the offset is added; a larger
          // number would quietly point into the next part.
          if (v < 1 || v > partNodes) {
            CloseFile(file);
            return SetError(DevedWhere(function, __LINE__), KX_ERR_INCONSISTENT_DATA,
                            "Node %d of element %d lies outside the %d nodes of its part.", v,
                            j + 1, partNodes);
          }
          *connectivity++ = offset + v - 1;
        }
      }
    }
    CloseFile(file);
    offset += partNodes;
  }
  // The old groups go after the parts have been read without error, so a read that fails above
  // leaves them and m_iLoadedState as they were.
  domain->m_VolumeElements = KxFRElementGroup();
  domain->m_SurfaceElements = KxFRElementGroup();
  if (!DevedFillElements(volume, domain->m_iVolumeElementType, true, true,
                         domain->m_VolumeElements))
    return SetAllocError(DevedWhere(function, 2808));
  if (!DevedFillElements(surface, domain->m_iSurfaceElementType, false, true,
                         domain->m_SurfaceElements))
    return SetAllocError(DevedWhere(function, 2850));
  domain->m_iLoadedState = state;
  const KxFRElementGroup& loaded = domain->m_VolumeElements.m_iNumElements > 0
                                       ? domain->m_VolumeElements
                                       : domain->m_SurfaceElements;
  // The counts kept are those of the set that is shown, volume elements when there are some.
  // ReadGroupResult sizes its block by them.
  record->m_iNumElements = loaded.m_iNumElements;
  record->m_iConnectivityLength = loaded.m_iConnectivityLength;
  return true;
}

// Reads a mesh from one file without increments or parts: the first .POSITIONS block and the first
// .CONNECTIONS block.
bool MqDevedReader::GetInitialMeshGeometry(MqDevedDomain* domain, KxFRElementGroup& elements,
                                           KxFRNodeGroup& nodes)
{
  const char* function = "MqDevedReader::GetInitialMeshGeometry()";
  if (domain->m_asPrefixes.GetCount() < 1) return false;
  const KxString& name = domain->m_asPrefixes[0];
  FILE* file = OpenBinaryFile(name);
  if (!file) return SetError(DevedWhere(function, 3244), KX_ERR_FILE_OPEN, KxString(u""));
  KxString header;
  if (!FindBlock(file, KxString(u".POSITIONS"), nullptr) || !ReadBlockToChar(file, header)) {
    CloseFile(file);
    return SetError(DevedWhere(function, 3278), KX_ERR_FEM_INTERFACE,
                    "Could not find nodes in may file.");
  }
  const int n = DevedToInt(GetKeyValue(header, "NBVAL"), 0);
  const long long rest = GetRemainingBytes(file);
  if (n <= 0 || (rest >= 0 && 12LL * n > rest)) {
    CloseFile(file);
    // No error is set for a mesh without nodes; GetGeometry supplies one.
    if (n <= 0) return false;
    return SetError(DevedWhere(function, __LINE__), KX_ERR_INCONSISTENT_DATA,
                    "%d node positions do not fit in the rest of the file.", n);
  }
  std::vector<float> xyz(3 * size_t(n));
  const bool read = ReadFloatBlockVector(file, xyz.data(), n, GetKeyValue(header, "TYPE"));
  CloseFile(file);
  if (!read) return false;
  if (!nodes.Allocate(n, false)) return SetAllocError(DevedWhere(function, 3267));
  for (int i = 0; i < n; i++)
    nodes.SetCoordinate(i, xyz[3 * size_t(i)], xyz[3 * size_t(i) + 1], xyz[3 * size_t(i) + 2]);

  // Opened afresh because FindBlock searches forward and the connections may stand before the
  // positions.
  file = OpenBinaryFile(name);
  if (!file) return false;
  if (!FindBlock(file, KxString(u".CONNECTIONS"), nullptr) || !ReadBlockToChar(file, header)) {
    CloseFile(file);
    return true;
  }
  const KxString type = GetKeyValue(header, "TYPE");
  int elementType;
  if (type == u"2D")
    elementType = domain->m_iSurfaceElementType;
  else if (type == u"3D")
    elementType = domain->m_iVolumeElementType;
  else {
    CloseFile(file);
    return SetError(DevedWhere(function, 3322), KX_ERR_FEM_INTERFACE, "Unknown element type.");
  }
  const int k = DevedNodesOfType(elementType);
  const int l = DevedToInt(GetKeyValue(header, "NBVAL"), 0);
  // Below 1 for a count of 0 or less and also for a type code without known nodes, where k is 0.
  if ((long long)l * k < 1) {
    CloseFile(file);
    return SetError(DevedWhere(function, 3330), KX_ERR_FEM_INTERFACE,
                    "No nodes in initial mesh file");
  }
  std::vector<int> values;
  const bool ok = ReadIntRecord(file, values, (long long)l * (k + 1), function);
  CloseFile(file);
  if (!ok) return false;
  DevedElementList list;
  for (int j = 0; j < l; j++) {
    list.starts.push_back(j * k);
    list.parts.push_back(0);
    for (int m = 0; m < k; m++) {
      // The same row layout as in the result files: one number, then the k nodes.
      const int v = values[size_t(j) * size_t(k + 1) + 1 + size_t(m)];
      if (v < 1 || v > n)
        return SetError(DevedWhere(function, __LINE__), KX_ERR_INCONSISTENT_DATA,
                        "Node %d of element %d lies outside the %d nodes of its part.", v, j + 1,
                        n);
      list.connectivity.push_back(v - 1);
    }
  }
  if (!DevedFillElements(list, elementType, false, false, elements))
    return SetAllocError(DevedWhere(function, 3336));
  return true;
}

// Reads header, coordinates and triangles in one go and deals them out to one node group and one
// element group per die. The dies lie one after another in the file. The triangles number the
// nodes of the whole file, which is turned into numbers within the die.
bool MqDevedReader::Get_OUT_DieGeometry(MqDevedGeometry* geometry, KxFRGeometryData& data)
{
  const char* function = "MqDevedReader::Get_OUT_DieGeometry()";
  if (!geometry || geometry->m_apDomains.empty() ||
      geometry->m_apDomains[0]->m_asPrefixes.GetCount() < 1)
    return SetError(DevedWhere(function, 3442), KX_ERR_FILE_NOT_FOUND, KxString(u""));
  FILE* file = OpenBinaryFile(geometry->m_apDomains[0]->m_asPrefixes[0]);
  if (!file) return SetError(DevedWhere(function, 3442), KX_ERR_FILE_NOT_FOUND, KxString(u""));
  // Closes the file on the way out, so it serves just the checks made while the file is open.
  auto fail = [&](int line, int code, const char* message) {
    CloseFile(file);
    return SetError(DevedWhere(function, line), code, message);
  };
  const int headerLength = ReadInt(file);
  const int polygons = ReadInt(file);
  const int numNodes = ReadInt(file);
  const int dies = ReadInt(file);
  if (numNodes <= 0 || polygons <= 0 || dies <= 0)
    return fail(3456, KX_ERR_FEM_INTERFACE,
                "Error in .out file: Num Nodes, polygons or parts <= 0.");
  const long long rest = GetRemainingBytes(file);
  // The header, the coordinates and the connectivity must all lie in the file.
  if ((long long)headerLength != 4LL * (2LL * dies + 5) ||
      (rest >= 0 && 8LL * dies + 24LL * numNodes + 12LL * polygons > rest))
    return fail(3500, KX_ERR_FEM_INTERFACE, "Header start/end does not match.KX_FALSE");
  // One more word, passed over. The header then has three counts, this word, a polygon end per die
  // and a node start per die plus one, 2 * dies + 5 words: for 2 dies 9 words or 36 bytes.
  ReadInt(file);
  std::vector<int> ends(static_cast<size_t>(dies));
  std::vector<int> starts(static_cast<size_t>(dies) + 1);
  // Less one, the stored number is the end of the die's polygons, exclusive and counted from 0:
  // with 10 and 15 polygons the file has 11 and 26, giving 10 and 25. The starts work alike: 1,
  // 101 and 151 give 0, 100 and 150.
  for (int q = 0; q < dies; q++) ends[size_t(q)] = DevedFromOneBased(ReadInt(file));
  for (int q = 0; q <= dies; q++) starts[size_t(q)] = DevedFromOneBased(ReadInt(file));
  if (ReadInt(file) != headerLength)
    return fail(3500, KX_ERR_FEM_INTERFACE, "Header start/end does not match.KX_FALSE");
  if (starts[size_t(dies)] != numNodes)
    return fail(3506, KX_ERR_INCONSISTENT_DATA, "Last node part does not match number of nodes.");
  if (ends[size_t(dies) - 1] != polygons)
    return fail(3512, KX_ERR_INCONSISTENT_DATA, "Last connect does not match number of connects.");
  // Each die's nodes and polygons follow those of the die before.
  for (int q = 0; q < dies; q++)
    if (starts[size_t(q)] < 0 || starts[size_t(q)] > starts[size_t(q) + 1] || ends[size_t(q)] < 0 ||
        (q > 0 && ends[size_t(q)] < ends[size_t(q) - 1]))
      return fail(__LINE__, KX_ERR_INCONSISTENT_DATA, "Die parts of the .out file out of order.");
  geometry->m_aiDiePartNodeStarts.Free();
  for (int q = 0; q <= dies; q++) geometry->m_aiDiePartNodeStarts.Add(starts[size_t(q)]);
  std::vector<float> xyz(3 * size_t(numNodes));
  // The coordinates of an .out file are doubles, and there is no header to say so, hence the fixed
  // type.
  if (!ReadFloatBlockVector(file, xyz.data(), numNodes, KxString(u"RE8"))) {
    CloseFile(file);
    return PushError(DevedWhere(function, 3523), KX_ERR_FILE_READ, KxString(u""));
  }
  const int connectLength = ReadInt(file);
  // Three 4-byte numbers per triangle, without the leading number that the rows of result files
  // have.
  if (connectLength != 12 * polygons)
    return fail(3547, KX_ERR_FEM_INTERFACE, "Header start/end does not match.KX_FALSE");
  std::vector<int> triangles(3 * size_t(polygons));
  if (fread(triangles.data(), 4, triangles.size(), file) != triangles.size())
    return fail(3547, KX_ERR_FEM_INTERFACE, "Header start/end does not match.KX_FALSE");
  if (m_bSwapBytes) KxFile::SwapBytes(triangles.data(), 4, int(triangles.size()));
  if (ReadInt(file) != connectLength)
    return fail(3547, KX_ERR_FEM_INTERFACE, "Header start/end does not match.KX_FALSE");
  CloseFile(file);

  int firstPolygon = 0;
  for (int q = 0; q < dies; q++) {
    const int first = starts[size_t(q)], count = starts[size_t(q) + 1] - first;
    const int polygonCount = ends[size_t(q)] - firstPolygon;
    std::unique_ptr<KxFRNodeGroup> nodes(new (std::nothrow) KxFRNodeGroup);
    std::unique_ptr<KxFRElementGroup> elements(new (std::nothrow) KxFRElementGroup);
    if (!nodes || !elements) return SetAllocError(DevedWhere(function, 3562));
    if (count > 0) {
      if (!nodes->Allocate(count, false) || !nodes->GenerateIDs(1))
        return SetAllocError(DevedWhere(function, 3566));
      for (int i = 0; i < count; i++) {
        const size_t at = 3 * size_t(first + i);
        nodes->SetCoordinate(i, xyz[at], xyz[at + 1], xyz[at + 2]);
      }
    }
    if (polygonCount > 0) {
      if (!elements->Allocate(polygonCount, 3 * polygonCount, 0, false, false) ||
          !elements->GenerateIDs(1))
        return SetAllocError(DevedWhere(function, 3572));
      for (int t = 0; t < polygonCount; t++) {
        elements->SetStartIndex(t, 3 * t);
        for (int c = 0; c < 3; c++) {
          // From a 1-based number in the whole file to an index within the die: with `first` 100,
          // number 101 becomes 0. A triangle that reaches into another die's nodes is refused
          // below.
          const int local = triangles[3 * size_t(firstPolygon + t) + size_t(c)] - 1 - first;
          if (local < 0 || local >= count)
            return SetError(DevedWhere(function, __LINE__), KX_ERR_INCONSISTENT_DATA,
                            "Node of polygon %d lies outside die %d.", firstPolygon + t + 1, q + 1);
          elements->SetConnectivityAt(3 * t + c, local);
        }
      }
      elements->m_iUniformType = 2;
    }
    elements->m_iNodeGroupIndex = q;
    if (!data.AddElementGroup(elements.get())) return SetAllocError(DevedWhere(function, 3573));
    elements.release();
    if (!data.AddNodeGroup(nodes.get())) return SetAllocError(DevedWhere(function, 3573));
    nodes.release();
    firstPolygon = ends[size_t(q)];
  }
  return true;
}

// Reads a text mesh: a line with the counts of nodes and triangles, a line per node, a line per
// triangle. Either target may be null, but not both. Too few lines are an error, while text after
// the last triangle is not looked at.
bool MqDevedReader::ReadTriangularMesh(const KxString& fileName, KxFRNodeGroup* nodes,
                                       KxFRElementGroup* elements, bool fourthNumber)
{
  const char* function = "MqDevedReader::ReadTriangularMesh()";
  if (!nodes && !elements)
    return SetError(DevedWhere(function, 3674), KX_ERR_NO_DATA, KxString(u""));
  const std::string path = DevedNativeName(fileName);
  FILE* file = path.empty() ? nullptr : fopen(path.c_str(), "rb");
  if (!file)
    return SetError(DevedWhere(function, 3677), KX_ERR_FILE_OPEN, u"Error opening file: %s",
                    ~fileName);
  std::string text;
  char chunk[65536];
  size_t got;
  while ((got = fread(chunk, 1, sizeof(chunk), file)) > 0) text.append(chunk, got);
  fclose(file);
  size_t at = 0;
  auto nextLine = [&](std::string& line) {
    // A last line without a line feed still counts; `at` then lies one past the end and the next
    // call ends here.
    if (at >= text.size()) return false;
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    line.assign(text, at, end - at);
    at = end + 1;
    return true;
  };
  std::string line;
  long numNodes = -1, numTriangles = -1;
  // A node or triangle needs a line, so a count above the number of bytes in the file cannot be
  // true. Refusing it keeps the allocations below in proportion to the file.
  if (!nextLine(line) || std::sscanf(line.c_str(), "%ld %ld", &numNodes, &numTriangles) != 2 ||
      numNodes < 0 || numTriangles < 0 || numNodes > long(text.size()) ||
      numTriangles > long(text.size()))
    return SetError(DevedWhere(function, 3683), KX_ERR_FEM_INTERFACE,
                    "Invalid specification found in tri-mesh file.");
  const int n = int(numNodes), t = int(numTriangles);
  if (nodes && n > 0 && !nodes->Allocate(n, false))
    return SetAllocError(DevedWhere(function, 3697));
  if (elements && t > 0 && !elements->Allocate(t, 3 * t, 0, false, false))
    return SetAllocError(DevedWhere(function, 3709));
  for (int i = 0; i < n; i++) {
    if (!nextLine(line))
      return SetError(DevedWhere(function, __LINE__), KX_ERR_FEM_INTERFACE,
                      "Invalid specification found in tri-mesh file.");
    // The node lines are passed over even when they are not wanted, because the triangles stand
    // behind them.
    if (!nodes) continue;
    // Components the line does not give keep this value: a line with two numbers leaves z at
    // FLT_MAX.
    float xyz[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    const char* p = line.c_str();
    for (float& v : xyz) {
      char* end = nullptr;
      const double value = std::strtod(p, &end);
      if (end == p) break;
      v = DevedToFloat(value);
      p = end;
    }
    nodes->SetCoordinate(i, xyz[0], xyz[1], xyz[2]);
  }
  if (!elements || t < 1) return true;
  bool allPoints = true;
  for (int k = 0; k < t; k++) {
    if (!nextLine(line))
      return SetError(DevedWhere(function, __LINE__), KX_ERR_FEM_INTERFACE,
                      "Invalid specification found in tri-mesh file.");
    long v[3] = {0, 0, 0};
    if (std::sscanf(line.c_str(), "%ld %ld %ld", &v[0], &v[1], &v[2]) != 3 || v[0] < 1 ||
        v[0] > n || v[1] < 1 || v[1] > n || v[2] < 1 || v[2] > n)
      return SetError(DevedWhere(function, __LINE__), KX_ERR_INCONSISTENT_DATA,
                      "Triangle %d names a node outside the %d nodes of the mesh.", k + 1, n);
    elements->SetStartIndex(k, 3 * k);
    for (int c = 0; c < 3; c++) elements->SetConnectivityAt(3 * k + c, int(v[c]) - 1);
    if (v[0] != v[1] || v[1] != v[2]) allPoints = false;
  }
  (void)fourthNumber;  // the fourth number of a die's triangle is not used
  elements->m_iUniformType = 2;
  if (allPoints) {
    // Triangles collapsed to one node each are points.
    KxFRElementGroup points;
    if (!points.Allocate(t, t, 0, false, false))
      return SetAllocError(DevedWhere(function, __LINE__));
    for (int k = 0; k < t; k++) {
      points.SetStartIndex(k, k);
      // Entry 3 * k is the first node of triangle k; the other two are equal to it.
      points.SetConnectivityAt(k, elements->GetConnectivityAt(3 * k));
    }
    points.m_iUniformType = 18;
    *elements = points;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Meta data

namespace {

// Fixed result IDs of the groups.
const int kDevedPartGroup = 1000000;
// The group ids and the displacement's 999999 lie far above the running numbers from 0 that the
// catalogue gives to results. GetResults and GetDisplacements recognise 999999 by its value.
const int kDevedDieGroup = 1000001;
const int kDevedPartAdvancedGroup = 1000002;
const int kDevedDieAdvancedGroup = 1000003;

}  // namespace

// The order of the three calls matters: GetStateMetaData sets the remeshing flags, by which
// GetResultMetaData decides whether to offer the geometry displacement.
bool MqDevedReader::GetMetaData(KxFRMetaData& metaData, KxProgress*)
{
  metaData.m_iAnalysisType = 1;
  metaData.m_sOccurrenceHeading = tr(KxString(u"Time"), KxString(u""));
  if (!GetGeometryMetaData(metaData) || !GetStateMetaData(metaData.m_apStates) ||
      !GetResultMetaData(metaData.m_apResults))
    return false;
  KxString title;
  FILE* file = OpenIncrementFile(0, 0, 0);
  if (file) {
    // The title is the header record of the first .COMMENT block; the name and time of a state
    // come from the record after it.
    if (FindBlock(file, KxString(u".COMMENT"), nullptr)) ReadBlockToChar(file, title);
    CloseFile(file);
  }
  if (title.IsBlank()) title = GetFileKindName();
  metaData.m_sAnalysisTitle = title.Trimmed();
  KxString description(u"");
  if (!m_sProjectName.IsBlank())
    description =
        KxString::Formatted(u"%s: %s", ~tr(KxString(u"Project"), KxString(u"")), ~m_sProjectName);
  if (!m_sProjectName.IsBlank() && !m_sSimulationName.IsBlank()) description += u" - ";
  if (!m_sSimulationName.IsBlank())
    description += KxString::Formatted(u"%s: %s", ~tr(KxString(u"Simulation"), KxString(u"")),
                                       ~m_sSimulationName);
  metaData.m_sAnalysisDescription = description.Trimmed();
  return true;
}

// Ids are positions in m_apGeometries and in its domain lists, and GetGeometryAt takes them back
// as such. Adding or removing geometries after this would shift them.
bool MqDevedReader::GetGeometryMetaData(KxFRMetaData& metaData)
{
  const char* function = "MqDevedReader::GetGeometryMetaData()";
  for (size_t g = 0; g < m_apGeometries.size(); g++) {
    std::unique_ptr<KxFRGeometry> info(new (std::nothrow) KxFRGeometry);
    if (!info) return SetAllocError(DevedWhere(function, 1521));
    info->m_iID = int(g);
    info->m_sName = KxString::Formatted(u"Geo ID %d", int(g));
    const auto& domains = m_apGeometries[g]->m_apDomains;
    for (size_t i = 0; i < domains.size(); i++) {
      std::unique_ptr<KxFRGeometryGroup> part(new (std::nothrow) KxFRGeometryGroup);
      if (!part) return SetAllocError(DevedWhere(function, 1521));
      part->m_iID = int(i);
      part->m_iReserved = int(i);
      part->m_sName = domains[i]->m_sLabel;
      // A domain without a label appears under the file-name part of its first prefix.
      if (part->m_sName.IsBlank() && domains[i]->m_asPrefixes.GetCount() > 0)
        part->m_sName = DevedFilePart(domains[i]->m_asPrefixes[0]);
      if (info->m_apGroups.Add(part.get()) < 0) return SetAllocError(DevedWhere(function, 1521));
      part.release();
    }
    if (metaData.m_apGeometries.Add(info.get()) < 0)
      return SetAllocError(DevedWhere(function, 1521));
    info.release();
  }
  return true;
}

// Takes the file over and closes it. Remeshing counts as on unless the .INFO header says
// "remeshing = 0", also when there is no file. Taking it as on costs repeated reading of an
// unchanged mesh; taking it as off would show one mesh for states that have their own.
bool MqDevedReader::ReadRemeshingFlag(FILE* file)
{
  if (!file) return true;
  bool remeshing = true;
  KxString header;
  if (FindBlock(file, KxString(u".INFO"), nullptr) && ReadBlockToChar(file, header)) {
    // The value is all text after the sign: "remeshing = 0, x" keeps remeshing on.
    const int eq = header.Find(u'=');
    if (eq >= 0 && header.Left(eq).Trimmed().ToLower() == u"remeshing" &&
        header.Mid(eq + 1).Trimmed() == u"0")
      remeshing = false;
  }
  CloseFile(file);
  return remeshing;
}

// Two forms: "t = 0.5 / 2.0" gives 0.5, the text between the equals sign and the slash; otherwise
// the second word counts, so "INC 0.25, x" gives 0.25. Text that does not begin with a number
// gives 0.
float MqDevedReader::ParseStateTime(const KxString& comment)
{
  KxString value;
  const int eq = comment.Find(u'=');
  if (eq >= 0 && comment.Left(eq).Trimmed().ToLower() == u"t") {
    value = comment.Mid(eq + 1);
    const int slash = value.Find(u'/');
    if (slash >= 0) value = value.Left(slash);
  } else {
    // The second blank-separated word, without its commas.
    const int n = comment.GetLength();
    int i = 0;
    while (i < n && comment[i] != u' ') i++;
    while (i < n && comment[i] == u' ') i++;
    int j = i;
    while (j < n && comment[j] != u' ') j++;
    value = comment.Mid(i, j - i);
    value.Remove(u',');
  }
  value.Trim();
  const std::string text = DevedNativeName(value);
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  if (text.empty() || end == text.c_str()) return 0.0f;
  return DevedToFloat(number);
}

// One state per increment, its id being the position in m_aiIncrements. The geometries also learn
// here whether they are remeshed, which decides how GetDomainState files what is read later.
bool MqDevedReader::GetStateMetaData(KxFRList<KxFRState>& states)
{
  const char* function = "MqDevedReader::GetStateMetaData()";
  // An initial mesh has no increments, so it gets one state of its own.
  if (m_iFileKind == MAY) {
    std::unique_ptr<KxFRState> state(new (std::nothrow) KxFRState);
    if (!state) return SetAllocError(DevedWhere(function, 1604));
    state->m_iID = 0;
    state->m_sName = KxString(u"Step No. 1");
    if (states.Add(state.get()) < 0) return SetAllocError(DevedWhere(function, 1604));
    state.release();
    return true;
  }
  const bool simulationRemeshing = ReadRemeshingFlag(OpenIncrementFile(0, 0, 0));
  const bool dieRemeshing = ReadRemeshingFlag(OpenDieResultFile(0));
  for (const auto& geometry : m_apGeometries) {
    const int kind = geometry->GetKind();
    // Die results have a flag of their own, read from their own file, so the dies can keep one
    // mesh while the part is remeshed. Marking grids keep the value they have.
    if (kind == DR3)
      geometry->m_bRemeshing = dieRemeshing;
    else if (kind != MRK)
      geometry->m_bRemeshing = simulationRemeshing;
  }
  KxIntArray ids;
  for (size_t g = 0; g < m_apGeometries.size(); g++)
    if (!ids.Add(int(g))) return SetAllocError(DevedWhere(function, 1640));
  for (int s = 0; s < m_aiIncrements.GetCount(); s++) {
    std::unique_ptr<KxFRState> state(new (std::nothrow) KxFRState);
    if (!state) return SetAllocError(DevedWhere(function, 1641));
    state->m_iID = s;
    state->m_sName = KxString::Formatted(u"Step No. %d", m_aiIncrements[s]);
    FILE* file = OpenIncrementFile(s, 0, 0);
    if (file) {
      KxString comment;
      // The header of the block is skipped; the text wanted here is its data record. When it is
      // missing the state keeps its "Step No." name and gets no time.
      if (FindBlock(file, KxString(u".COMMENT"), nullptr) && SkipRecord(file) &&
          ReadBlockToChar(file, comment)) {
        state->m_sName = comment;
        state->m_fReferenceValue = ParseStateTime(comment);
        state->m_iReferenceKind = 1;
      }
      CloseFile(file);
    }
    // For each geometry the state whose mesh applies: `s` when it has a mesh per state, else 0.
    // With a remeshed part and fixed dies, state 3 has 3 and 0. Kinds DIE and OUT get 0 whatever
    // their flag says.
    KxIntArray variants;
    for (const auto& geometry : m_apGeometries) {
      const int kind = geometry->GetKind();
      const bool ownMesh =
          geometry->m_bRemeshing && (kind == FG3 || kind == FR3 || kind == DR3 || kind == MRK ||
                                     kind == IN3 || kind == TH3 || kind == FG2);
      if (!variants.Add(ownMesh ? s : 0)) return SetAllocError(DevedWhere(function, 1650));
    }
    state->SetGeometries(&ids, &variants);
    if (states.Add(state.get()) < 0) return SetAllocError(DevedWhere(function, 1650));
    state.release();
  }
  return true;
}

namespace {

// One registered result of a geometry's catalogue.
struct DevedCatalogueEntry {
  // The name with its suffix, which keeps a node result and an element result of the same name
  // apart.
  KxString name;
  // Set by ",ADVA" in the header; puts the result under the "Advanced" group.
  bool advanced = false;
};

// The dimension, mapping and suffix of a result block; false when it is ignored.
bool DevedClassify(const KxString& keyword, const KxString& header, const KxString& dimText,
                   const KxString& type, int* dimension, int* mapping, const char16_t** suffix)
{
  // Whether the header has a DIM item at all (the item list ends at a blank item).
  bool hasDim = false;
  KxString rest = header;
  while (!hasDim) {
    const int comma = rest.Find(u',');
    const KxString item = comma < 0 ? rest : rest.Left(comma);
    if (item.IsBlank()) break;
    const int eq = item.Find(u'=');
    hasDim = eq >= 0 && item.Left(eq).Trimmed() == u"DIM";
    if (comma < 0) break;
    rest = rest.Mid(comma + 1);
  }
  // -1 stands for a header without DIM, which counts as a scalar. A DIM that is no number gives 0,
  // with which node and volume blocks are ignored.
  const int dim = hasDim ? DevedToInt(dimText, 0) : -1;
  const bool node = keyword == u".VALNOE", volume = keyword == u".VALELTVOL",
             surface = keyword == u".VALELTSURF";
  // Mapping 1 is a value per node, 2 per volume element and 4 per surface element; ReadGroupResult
  // tells the cases apart by these numbers.
  if (node && (dim == 1 || dim < 0)) {
    if (type != u"RE4" && type != u"RE8") return false;
    *dimension = 1, *mapping = 1, *suffix = u" [node]";
  } else if (surface && dim != 3) {
    *dimension = 1, *mapping = 4, *suffix = u" [surface]";
  } else if (volume && (dim == 1 || dim < 0)) {
    *dimension = 1, *mapping = 2, *suffix = u" [3D element]";
  } else if (dim == 3 && (node || volume || surface)) {
    *dimension = 3, *mapping = node ? 1 : (volume ? 2 : 4);
    *suffix = node ? u" [node]" : u" [3D element]";
  } else if (dim == 6 && (node || volume)) {
    *dimension = 6, *mapping = node ? 1 : 2;
    *suffix = node ? u" [node]" : u" [3D element]";
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Builds the catalogue from the block headers of the first increment; entry r becomes result id r,
// part results first and die results behind them. Each domain keeps the ids of its accepted blocks
// in file order, so that ReadGroupResult can find a block by counting. IsAcceptedResultBlock has
// to make the same choice.
bool MqDevedReader::GetResultMetaData(KxFRList<KxFRResult>& results)
{
  const char* function = "MqDevedReader::GetResultMetaData()";
  m_asResultNames.Free();
  int simulationIndex = -1, dieIndex = -1;
  MqDevedGeometry* simulation = GetSimulationGeometry(&simulationIndex);
  std::vector<DevedCatalogueEntry> catalogue;
  bool partAdvanced = false, dieAdvanced = false, diePositions = false;
  if (simulation) {
    simulation->m_aiResultDimensions.Free();
    simulation->m_aiResultMappings.Free();
    simulation->m_asResultUnits.Free();
    for (auto& domain : simulation->m_apDomains) domain->m_aiResultIds.Free();
    for (size_t d = 0; d < simulation->m_apDomains.size(); d++) {
      MqDevedDomain* domain = simulation->m_apDomains[d].get();
      int part = 0;
      FILE* file = OpenIncrementFile(0, part, int(d));
      if (!file) return SetError(DevedWhere(function, 1808), KX_ERR_FILE_NOT_FOUND, KxString(u""));
      bool first = true;
      KxString keyword, header;
      while (FindBlock(file, KxString(u".VALNOE|.VALELTVOL|.VALELTSURF|.POS_OUTILS"), &keyword) &&
             ReadBlockToChar(file, header)) {
        const KxString dimText = GetKeyValue(header, "DIM");
        const KxString type = GetKeyValue(header, "TYPE");
        const KxString unit = GetKeyValue(header, "UNIT").Trimmed();
        const int values = DevedToInt(GetKeyValue(header, "NBVAL"), 0);
        // Judged by the first block of the file alone. `first` stays true when the next part is
        // opened, so the test repeats until a part has values or the last one is reached.
        if (first && values < 1 && part < domain->m_asPrefixes.GetCount() - 1) {
          // A part without values for this domain: the catalogue comes from the next.
          CloseFile(file);
          file = OpenIncrementFile(0, ++part, int(d));
          if (!file)
            return SetError(DevedWhere(function, 1836), KX_ERR_FILE_NOT_FOUND, KxString(u""));
          continue;
        }
        first = false;
        const bool advanced = header.Contains(KxString(u",ADVA"));
        if (advanced) partAdvanced = true;
        // Not a result with values of its own here; it makes the rigid-body result for the dies
        // appear at the end.
        if (keyword == u".POS_OUTILS") diePositions = true;
        int dimension = 0, mapping = 0;
        const char16_t* suffix = u"";
        const bool cached = m_bSkipCacheResults && header.Contains(KxString(u"CACHE"));
        if (!cached && keyword != u".POS_OUTILS" &&
            DevedClassify(keyword, header, dimText, type, &dimension, &mapping, &suffix)) {
          const KxString name = GetResultName(header).Trimmed() + suffix;
          int id = -1;
          // The first domain defines the catalogue and the others are matched to it by name. A
          // result that the first one lacks gets -1 but still takes its place in the list, or the
          // count of blocks would be off for those behind it.
          if (d == 0) {
            id = int(catalogue.size());
            catalogue.push_back({name, advanced});
            simulation->m_aiResultDimensions.Add(dimension);
            simulation->m_aiResultMappings.Add(mapping);
            simulation->m_asResultUnits.Add(unit);
            // Scalar node and volume results with VETAT in their header, and without CACHE, are
            // also listed by name.
            if (dimension == 1 && keyword != u".VALELTSURF" &&
                header.Contains(KxString(u"VETAT")) && !header.Contains(KxString(u"CACHE")))
              m_asResultNames.Add(name);
          } else {
            for (size_t c = 0; c < catalogue.size() && id < 0; c++)
              if (catalogue[c].name == name) id = int(c);
          }
          domain->m_aiResultIds.Add(id);
        }
        SkipRecord(file);
      }
      CloseFile(file);
    }
  }
  // Ids below this are part results. A die result r has the position r - partResults in the tables
  // of its own geometry.
  const int partResults = int(catalogue.size());
  MqDevedGeometry* dies = GetDieResultGeometry(&dieIndex);
  if (dies) {
    dies->m_aiResultDimensions.Free();
    dies->m_aiResultMappings.Free();
    dies->m_asResultUnits.Free();
    for (auto& domain : dies->m_apDomains) domain->m_aiResultIds.Free();
    FILE* file = OpenDieResultFile(0);
    if (!file) return SetError(DevedWhere(function, 2043), KX_ERR_FILE_OPEN, KxString(u""));
    KxString header;
    while (FindBlock(file, KxString(u".VALNOE"), nullptr) && ReadBlockToChar(file, header)) {
      const int dim = DevedToInt(GetKeyValue(header, "DIM"), 0);
      const bool advanced = header.Contains(KxString(u",ADVA"));
      if (advanced) dieAdvanced = true;
      const bool cached = m_bSkipCacheResults && header.Contains(KxString(u"CACHE"));
      // The same test as in the die branch of IsAcceptedResultBlock; the two have to stay alike.
      if (!cached && (dim == 1 || dim == 3 || dim == 6)) {
        dies->m_aiResultDimensions.Add(dim);
        dies->m_aiResultMappings.Add(1);
        dies->m_asResultUnits.Add(GetKeyValue(header, "UNIT").Trimmed());
        // Kept with the first die alone, as one block in the file holds the values of the dies
        // together and GetDieResults reads it through this domain.
        if (!dies->m_apDomains.empty())
          dies->m_apDomains[0]->m_aiResultIds.Add(int(catalogue.size()));
        catalogue.push_back({GetResultName(header).Trimmed() + u" [die node]", advanced});
      }
      SkipRecord(file);
    }
    CloseFile(file);
  }

  // Adds one entry to `results`. A group has no dimension, mapping, unit or model, so for it those
  // arguments go unused. False means that memory ran out.
  auto emit = [&](int id, const KxString& name, int parent, bool group, int dimension, int mapping,
                  const KxString& unit, int geometry) {
    std::unique_ptr<KxFRResult> info(new (std::nothrow) KxFRResult);
    if (!info) return false;
    info->m_iID = id;
    info->m_sName = name;
    info->m_iParentID = parent;
    info->m_bGroup = group;
    if (!group) {
      info->m_iNumComponents = dimension;
      // Kind 1 is a scalar and 4 a tensor of six; three components are kind 3 when given per node
      // and 2 when given per element.
      info->m_iKind = dimension == 1 ? 1 : (dimension == 6 ? 4 : (mapping == 1 ? 3 : 2));
      info->m_iMapping = mapping;
      info->m_sUnit = unit;
      info->m_ucLoadDefault = 0;
      const KxIntArray models(geometry);
      info->SetModelIDs(&models);
    }
    if (results.Add(info.get()) < 0) return false;
    info.release();
    return true;
  };
  if (simulation) {
    if (!emit(kDevedPartGroup, tr(KxString(u"Part results"), KxString(u"")), -1, true, 0, 0,
              KxString(u""), 0) ||
        (partAdvanced &&
         !emit(kDevedPartAdvancedGroup, tr(KxString(u"Part results (Advanced)"), KxString(u"")), -1,
               true, 0, 0, KxString(u""), 0)))
      return SetAllocError(DevedWhere(function, 2152));
    for (int r = 0; r < partResults; r++)
      if (!emit(r, catalogue[size_t(r)].name,
                catalogue[size_t(r)].advanced ? kDevedPartAdvancedGroup : kDevedPartGroup, false,
                simulation->m_aiResultDimensions[r], simulation->m_aiResultMappings[r],
                simulation->m_asResultUnits[r], simulationIndex))
        return SetAllocError(DevedWhere(function, 2182));
  }
  if (dies) {
    if (!emit(kDevedDieGroup, tr(KxString(u"Die results"), KxString(u"")), -1, true, 0, 0,
              KxString(u""), 0) ||
        (dieAdvanced &&
         !emit(kDevedDieAdvancedGroup, tr(KxString(u"Die results (Advanced)"), KxString(u"")), -1,
               true, 0, 0, KxString(u""), 0)))
      return SetAllocError(DevedWhere(function, 2234));
    for (int r = partResults; r < int(catalogue.size()); r++) {
      const int local = r - partResults;
      // Die results keep kind 3 for vectors whatever their mapping.
      if (!emit(r, catalogue[size_t(r)].name,
                catalogue[size_t(r)].advanced ? kDevedDieAdvancedGroup : kDevedDieGroup, false,
                dies->m_aiResultDimensions[local], 1, dies->m_asResultUnits[local], dieIndex))
        return SetAllocError(DevedWhere(function, 2261));
    }
  }
  if (diePositions && GetNumDieDomains() > 0) {
    std::unique_ptr<KxFRResult> info(new (std::nothrow) KxFRResult);
    if (!info) return SetAllocError(DevedWhere(function, 2303));
    // The first number behind the catalogue, so it does not meet the id of another result.
    info->m_iID = int(catalogue.size());
    info->m_sName = KxString(u"Rigid body transformation result for dies");
    // The 4 by 4 matrix that GetTransformations gives per die.
    info->m_iNumComponents = 16;
    info->m_iKind = 6;
    info->m_ucLoadDefault = 1;
    const KxIntArray dieGeometries = GetDieGeometryIds();
    info->SetModelIDs(&dieGeometries);
    if (results.Add(info.get()) < 0) return SetAllocError(DevedWhere(function, 2303));
    info.release();
  }
  // With one mesh for the states, node i is the same node throughout, so its position in a state
  // can serve as displacement. GetDisplacements answers this id from the .POSITIONS blocks.
  if (simulation && !simulation->m_bRemeshing) {
    std::unique_ptr<KxFRResult> info(new (std::nothrow) KxFRResult);
    if (!info) return SetAllocError(DevedWhere(function, 2334));
    info->m_iID = 999999;
    info->m_sName = KxString(u"Geometry Displacement");
    info->m_iParentID = kDevedPartGroup;
    info->m_iNumComponents = 3;
    info->m_iKind = 3;
    info->m_iMapping = 1;
    info->m_ucLoadDefault = 1;
    const KxIntArray model(simulationIndex);
    info->SetModelIDs(&model);
    if (results.Add(info.get()) < 0) return SetAllocError(DevedWhere(function, 2334));
    info.release();
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Surface results on volume faces

namespace {

// Local node positions of the faces. Face j of volume element v has the number 4 * v + j, or 6 * v
// + j for hexahedra, and results on faces are stored under it. The order of the faces therefore
// matters, while that within a face is lost when its nodes are sorted.
const int kDevedTetFaces[4][3] = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}};
const int kDevedHexFaces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                  {1, 2, 6, 5}, {2, 3, 7, 6}, {0, 3, 7, 4}};

// The face table of the matching: k sorted node indices per face.
struct DevedFaceTable {
  // Face f takes the k entries from f * k on. Volume faces stand before surface faces, so
  // comparing a face number with `base` tells them apart.
  std::vector<int> nodes;
  int k = 3;
  int base = 0;  // first surface face
  bool Equal(int a, int b) const
  {
    for (int i = 0; i < k; i++)
      if (nodes[size_t(a) * size_t(k) + size_t(i)] != nodes[size_t(b) * size_t(k) + size_t(i)])
        return false;
    return true;
  }
};

// (surface element, volume face) when one face is a surface face and the other an equal
// volume face.
bool MatchFacePair(int a, int b, const DevedFaceTable& table, int* surface, int* volume)
{
  // The comparisons agree when both faces are of the same sort, which is no match. Surface faces
  // have the higher numbers, so with `base` 8 the faces 3 and 9 give surface element 1 and volume
  // face 3.
  if ((a < table.base) == (b < table.base) || !table.Equal(a, b)) return false;
  *surface = (a > b ? a : b) - table.base;
  *volume = a < b ? a : b;
  return true;
}

// A bucket can hold different faces whose keys fell together, so nodes are compared. A surface
// face takes the first equal volume face of the bucket.
void MatchBucketFaces(const std::vector<int>& bucket, KxIntArray& map, const DevedFaceTable& table)
{
  int surface = 0, volume = 0;
  if (bucket.size() == 2) {
    if (MatchFacePair(bucket[0], bucket[1], table, &surface, &volume)) map[surface] = volume;
    return;
  }
  for (int face : bucket) {
    if (face < table.base) continue;
    for (int other : bucket)
      if (other < table.base && table.Equal(face, other)) {
        map[face - table.base] = other;
        break;
      }
  }
}

}  // namespace

// Makes the domain's two groups those of `state` and reads them just when another state is loaded.
// After a failure both are empty and m_iLoadedState is -1, so the next call tries again. The node
// counts of the state have to be recorded before.
bool MqDevedDomain::LoadElements(int state, int domainIndex)
{
  if (m_iLoadedState == state) return true;
  m_SurfaceElements = KxFRElementGroup();
  m_VolumeElements = KxFRElementGroup();
  if (!m_pReader || !m_pReader->GetResultFileElementsIntoGroup(this, state, domainIndex)) {
    m_SurfaceElements = KxFRElementGroup();
    m_VolumeElements = KxFRElementGroup();
    m_iLoadedState = -1;
    return false;
  }
  m_iLoadedState = state;
  return true;
}

// Finds for each surface element the volume face with the same nodes and stores that face's
// number, or -1, in the state's record. The sorted nodes of the faces are hashed, so a face is
// compared with those in its bucket and not with the whole mesh. A map already made is kept.
bool MqDevedDomain::UpdateSurfaceToVolumeMapping(int state, int domainIndex)
{
  MqDevedDomainState* record = m_pReader ? m_pReader->GetDomainState(this, state) : nullptr;
  if (!record) return false;
  if (record->m_aiSurfaceFaceMap.GetCount() > 0) return true;
  if (!LoadElements(state, domainIndex)) return false;
  const int surfaces = m_SurfaceElements.m_iNumElements;
  const int volumes = m_VolumeElements.m_iNumElements;
  KxIntArray& map = record->m_aiSurfaceFaceMap;
  if (surfaces < 1) return true;
  if (!map.Alloc(surfaces, -1, true)) return false;
  if (volumes < 1) {
    // Without volume elements the surface elements themselves are shown, so each maps to itself.
    for (int i = 0; i < surfaces; i++) map[i] = i;
    return true;
  }
  const bool tetrahedral = m_iVolumeElementType == 7;
  DevedFaceTable table;
  table.k = tetrahedral ? 3 : 4;
  const int faces = tetrahedral ? 4 : 6;
  // Added up in 64 bits, since face numbers are ints: 400 million hexahedra would have 2.4 billion
  // faces, which is refused.
  const long long total = (long long)faces * volumes + surfaces;
  if (total > INT_MAX) return false;
  table.base = faces * volumes;
  table.nodes.resize(size_t(total) * size_t(table.k));
  int* out = table.nodes.data();
  for (int v = 0; v < volumes; v++) {
    const int start = m_VolumeElements.GetStartIndex(v);
    for (int j = 0; j < faces; j++)
      for (int i = 0; i < table.k; i++)
        *out++ = m_VolumeElements.GetConnectivityAt(
            start + (tetrahedral ? kDevedTetFaces[j][i] : kDevedHexFaces[j][i]));
  }
  const int surfaceNodes = DevedNodesOfType(m_SurfaceElements.m_iUniformType);
  for (int i = 0; i < surfaces; i++) {
    // Places the element has no node for are filled with -1 - i, a negative number of its own that
    // equals no node index.
    const int start = m_SurfaceElements.GetStartIndex(i);
    // A surface element with fewer nodes than a face matches nothing.
    for (int n = 0; n < table.k; n++)
      *out++ = n < surfaceNodes ? m_SurfaceElements.GetConnectivityAt(start + n) : -1 - i;
  }
  // Equal node sets give equal keys once each face's nodes are in ascending order; a
  // sorting network keeps this pass cheap for millions of faces.
  auto order = [](int& a, int& b) {
    if (b < a) std::swap(a, b);
  };
  for (long long f = 0; f < total; f++) {
    int* n = table.nodes.data() + f * table.k;
    // Three compare-and-swap steps sort three nodes and five sort four: 7, 2, 5 becomes 2, 7, 5
    // and then 2, 5, 7.
    if (table.k == 3) {
      order(n[0], n[1]), order(n[1], n[2]), order(n[0], n[1]);
    } else {
      order(n[0], n[1]), order(n[2], n[3]), order(n[0], n[2]), order(n[1], n[3]), order(n[1], n[2]);
    }
  }
  for (int i = 0; i < surfaces; i++) map[i] = -1;

  KxHash hash;
  if (!hash.Init(int(total), int(total))) return false;
  for (int f = 0; f < int(total); f++) {
    const int* n = table.nodes.data() + size_t(f) * size_t(table.k);
    // Computed unsigned in 64 bits: large node numbers must not overflow.
    uint64_t key =
        uint64_t(uint32_t(n[0])) + 769u * uint64_t(uint32_t(n[1])) + 97u * uint64_t(uint32_t(n[2]));
    if (table.k == 4) key += 13u * uint64_t(uint32_t(n[3]));
    // Equal faces get equal keys and so meet in one bucket; others may land there too, which is
    // why the nodes are compared afterwards. Nodes 1, 2, 3 give 1 + 1538 + 291 = 1830, with 100
    // faces bucket 30.
    if (!hash.Insert(int(key % uint64_t(total)), f)) return false;
  }
  std::vector<int> bucket;
  int surface = 0, volume = 0;
  for (int b = 0; b < hash.m_iNumBuckets; b++) {
    const KxHashItem* item = hash.m_ppBuckets[b];
    // A face alone in its bucket has no partner; its map entry stays -1 if it is a surface face.
    if (!item || !item->m_pNext) continue;
    if (!item->m_pNext->m_pNext) {
      if (MatchFacePair(item->m_iValue, item->m_pNext->m_iValue, table, &surface, &volume))
        map[surface] = volume;
      continue;
    }
    bucket.clear();
    for (; item; item = item->m_pNext) bucket.push_back(item->m_iValue);
    MatchBucketFaces(bucket, map, table);
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Results

bool MqDevedReader::OnModelChanged()
{
  // Closes the streams that CloseFile has put aside, so that they do not stay open on files of the
  // former model.
  CloseAllFiles();
  return true;
}

// Whether a block counts in the numbering of results. It must repeat the choice GetResultMetaData
// made when it listed them, CACHE flag included, or the block found by counting is not the one
// that was asked for.
bool MqDevedReader::IsAcceptedResultBlock(const KxString& keyword, const KxString& header,
                                          bool dieResults) const
{
  if (m_bSkipCacheResults && header.Contains(KxString(u"CACHE"))) return false;
  if (dieResults) {
    const int dim = DevedToInt(GetKeyValue(header, "DIM"), 0);
    return keyword == u".VALNOE" && (dim == 1 || dim == 3 || dim == 6);
  }
  int dimension = 0, mapping = 0;
  const char16_t* suffix = nullptr;
  return DevedClassify(keyword, header, GetKeyValue(header, "DIM"), GetKeyValue(header, "TYPE"),
                       &dimension, &mapping, &suffix);
}

// Results need the node counts and element numbers of a state even when its mesh was not asked for
// first. A record marked as used counts as loaded. Nodes go before elements, which are checked
// against their counts. `line` is the number shown in the error.
bool MqDevedReader::EnsureStateLoaded(MqDevedDomain* domain, int state, int domainIndex, int line)
{
  const bool remeshing = !domain->m_pGeometry || domain->m_pGeometry->m_bRemeshing;
  const size_t index = remeshing ? size_t(state) : 0;
  if (index < domain->m_aStates.size() && domain->m_aStates[index].m_iState >= 0) return true;
  if (!GetResultFileNodes(domain, state, nullptr, domainIndex)) return false;
  if (!GetResultFileElementsIntoGroup(domain, state, domainIndex))
    return SetError(DevedWhere("MqDevedReader::GetResults()", line), KX_ERR_FEM_INTERFACE,
                    "Error reading elements before getting results");
  return true;
}

// Answers by the kind of the geometry. One without results of its own, such as a .die mesh,
// succeeds with no blocks. The displacement id is served by GetDisplacements and refused here.
bool MqDevedReader::GetResults(const KxFRResultSpec& spec, KxFRResultData& data, KxProgress*)
{
  if (spec.m_iResultID == 999999)
    return SetError(DevedWhere("MqDevedReader::GetResults()", 955), KX_ERR_NOT_IMPLEMENTED,
                    "Geometry displacements are currently not available as scalars or vectors");
  MqDevedGeometry* geometry = GetGeometryAt(spec.m_iModelID);
  const int kind = geometry ? geometry->GetKind() : NO_KIND;
  if (IsSimulationKind(kind)) return GetPartResults(geometry, spec, data);
  if (kind == DR3) return GetDieResults(geometry, spec, data);
  return true;
}

// Adds one block per domain, in domain order and even when it is empty, so that block i belongs to
// the mesh of domain i from GetGeometry.
bool MqDevedReader::GetPartResults(MqDevedGeometry* geometry, const KxFRResultSpec& spec,
                                   KxFRResultData& data)
{
  for (size_t i = 0; i < geometry->m_apDomains.size(); i++) {
    MqDevedDomain* domain = geometry->m_apDomains[i].get();
    if (spec.m_iStateID < 0 || spec.m_iStateID >= m_aiIncrements.GetCount())
      return SetError(DevedWhere("MqDevedReader::ReadGroupResult()", 4045),
                      KX_ERR_INCONSISTENT_DATA, KxString(u""));
    if (!EnsureStateLoaded(domain, spec.m_iStateID, int(i), 3917)) return false;
    std::unique_ptr<KxFRResultBlock> block(new (std::nothrow) KxFRResultBlock);
    if (!block) return SetAllocError(DevedWhere("MqDevedReader::GetPartResults()", 3922));
    if (!ReadGroupResult(geometry, domain, spec, *block, int(i))) return false;
    if (!data.Add(block.get()))
      return SetAllocError(DevedWhere("MqDevedReader::GetPartResults()", 3922));
    block.release();
  }
  return true;
}

// One block for the dies together, as Get_DR3_DieGeometry gives them one joint node group.
bool MqDevedReader::GetDieResults(MqDevedGeometry* geometry, const KxFRResultSpec& spec,
                                  KxFRResultData& data)
{
  const char* function = "MqDevedReader::GetDieResults()";
  if (geometry->m_apDomains.empty()) return true;
  MqDevedDomain* domain = geometry->m_apDomains[0].get();
  std::unique_ptr<KxFRResultBlock> block(new (std::nothrow) KxFRResultBlock);
  if (!block) return SetAllocError(DevedWhere(function, 3971));
  if (spec.m_iStateID < 0 || spec.m_iStateID >= m_aiIncrements.GetCount())
    return SetError(DevedWhere("MqDevedReader::ReadGroupResult()", 4045), KX_ERR_INCONSISTENT_DATA,
                    KxString(u""));
  if (!EnsureStateLoaded(domain, spec.m_iStateID, 0, 3980)) return false;
  if (!ReadGroupResult(geometry, domain, spec, *block, 0)) return false;
  const int c = domain->m_aiResultIds.Find(spec.m_iResultID);
  if (c < 0) return SetError(DevedWhere(function, 3990), KX_ERR_INCONSISTENT_DATA, KxString(u""));
  if (c >= geometry->m_aiResultMappings.GetCount() || geometry->m_aiResultMappings[c] != 1)
    return SetError(DevedWhere(function, 3999), KX_ERR_FEM_INTERFACE,
                    "Invalid result mapping. Only per-node result allowed for .dr3 die results");
  if (!data.Add(block.get())) return SetAllocError(DevedWhere(function, 3971));
  block.release();
  return true;
}

// Reads one result of one domain. Two positions are in play: c in the first domain's list leads to
// the tables of the geometry, L in this domain's own list is the number of accepted blocks before
// it in the file. The values of the parts are joined in part order.
bool MqDevedReader::ReadGroupResult(MqDevedGeometry* geometry, MqDevedDomain* domain,
                                    const KxFRResultSpec& spec, KxFRResultBlock& values,
                                    int domainIndex)
{
  const char* function = "MqDevedReader::ReadGroupResult()";
  const int state = spec.m_iStateID;
  if (state < 0 || state >= m_aiIncrements.GetCount())
    return SetError(DevedWhere(function, 4045), KX_ERR_INCONSISTENT_DATA, KxString(u""));
  const int c = geometry->m_apDomains.empty()
                    ? -1
                    : geometry->m_apDomains[0]->m_aiResultIds.Find(spec.m_iResultID);
  // A result the first domain does not list has no table entry.
  if (c < 0 || c >= geometry->m_aiResultMappings.GetCount() ||
      c >= geometry->m_aiResultDimensions.GetCount())
    return SetError(DevedWhere(function, 4106), KX_ERR_INCONSISTENT_DATA,
                    "Result %d is not listed for this geometry.", spec.m_iResultID);
  const int mapping = geometry->m_aiResultMappings[c];
  const int K = geometry->m_aiResultDimensions[c];
  MqDevedDomainState* record = GetDomainState(domain, state);
  if (!record) return SetAllocError(DevedWhere(function, 4065));
  const int E = record->m_iNumElements;
  // A mesh without elements gives an empty block and no error.
  if (E <= 0) return true;
  const bool dies = domain->m_iFileKind == DR3;
  const bool bothSets =
      domain->m_VolumeElements.m_iNumElements > 0 && domain->m_SurfaceElements.m_iNumElements > 0;
  // With both sets loaded the volume mesh is shown, and surface values go to its faces. The block
  // then has 4 or 6 entries per volume element, so 100 tetrahedra have 400, and the face map says
  // which one a surface element's value belongs to.
  const bool onFaces = mapping == 4 && bothSets;
  long long items = 0;
  // For dies the number of values comes from the block itself, so their allocation waits until it
  // has been found.
  if (!dies) {
    if (mapping == 1) {
      for (int p = 0; p < record->m_aiPartNodeCounts.GetCount(); p++)
        items += record->m_aiPartNodeCounts[p] > 0 ? record->m_aiPartNodeCounts[p] : 0;
      if (items <= 0) return true;
    } else if (mapping == 2 || mapping == 4) {
      items = onFaces ? (long long)E * (domain->m_iVolumeElementType == 7 ? 4 : 6) : E;
    } else {
      return true;
    }
    if (items > INT_MAX || !values.Allocate(int(items), K, true))
      return SetAllocError(DevedWhere(function, 4077));
  }
  const int L = domain->m_aiResultIds.Find(spec.m_iResultID);
  if (L < 0) return true;
  if (L >= geometry->m_aiResultMappings.GetCount())
    return SetError(DevedWhere(function, 4106), KX_ERR_INCONSISTENT_DATA, KxString(u""));

  // Running positions across the parts. nodeOffset counts nodes and surfacePosition surface
  // elements; `position` counts floats for tensors and items for other element values, which do
  // not mix since K is fixed for the call.
  long long nodeOffset = 0, position = 0, surfacePosition = 0;
  std::vector<float> buffer;
  for (int p = 0; p < domain->m_asPrefixes.GetCount(); p++) {
    FILE* file = dies ? OpenDieResultFile(state) : OpenIncrementFile(state, p, domainIndex);
    if (!file) return SetError(DevedWhere(function, 4127), KX_ERR_FILE_OPEN, KxString(u""));
    auto fail = [&](int line, int code, const KxString& message) {
      CloseFile(file);
      return SetError(DevedWhere(function, line), code, message);
    };
    KxString keyword, header;
    int counted = -1;
    bool found = false;
    while (FindBlock(file, KxString(u".VALNOE|.VALELTVOL|.VALELTSURF"), &keyword) &&
           ReadBlockToChar(file, header)) {
      if (!IsAcceptedResultBlock(keyword, header, dies)) {
        SkipRecord(file);
        continue;
      }
      // `counted` starts at -1, so the first accepted block is number 0 and L = 2 takes the third.
      if (++counted == L) {
        found = true;
        break;
      }
      SkipRecord(file);
    }
    const int partNodes =
        p < record->m_aiPartNodeCounts.GetCount() ? record->m_aiPartNodeCounts[p] : 0;
    const int n = found ? DevedToInt(GetKeyValue(header, "NBVAL"), 0) : 0;
    // A part without values still has nodes. They have to be passed, or the values of the next
    // part would fall on the wrong ones.
    if (n < 1) {
      CloseFile(file);
      nodeOffset += partNodes > 0 ? partNodes : 0;
      continue;
    }
    KxString type = GetKeyValue(header, "TYPE");
    // A header without TYPE is read as 4-byte floats.
    if (type.IsEmpty()) type = KxString(u"RE4");
    const int dim = DevedToInt(GetKeyValue(header, "DIM"), 0);
    if (dies && !values.Allocate(n, K, true)) {
      CloseFile(file);
      return SetAllocError(DevedWhere(function, 4210));
    }
    float* out = values.GetValues();
    // The room in floats. The numbers in the file decide how much is written below, so each branch
    // compares with this before it copies or stores.
    const long long capacity = (long long)values.m_iNumItems * (K > 0 ? K : 1);
    const KxString beyond(u"More values than the items of the domain.");
    if (K == 6) {
      buffer.assign(size_t(n) * 6, 0.0f);
      int entries = n;
      if (!ReadFloatBlockTensor(file, buffer.data(), &entries, type)) {
        CloseFile(file);
        return PushError(DevedWhere(function, 4232), KX_ERR_FILE_READ, KxString(u""));
      }
      // `entries` is now the number of tensors actually read. They are placed one after another,
      // for node and element results alike.
      if (position + 6LL * entries > capacity)
        return fail(__LINE__, KX_ERR_INCONSISTENT_DATA, beyond);
      std::copy(buffer.begin(), buffer.begin() + 6 * entries, out + position);
      position += 6LL * entries;
    } else if (mapping == 1) {
      const long long count = (long long)n * K;
      if (nodeOffset * K + count > capacity || count > INT_MAX)
        return fail(__LINE__, KX_ERR_INCONSISTENT_DATA, beyond);
      // nodeOffset * K is the first float of this part: after 100 nodes with three components,
      // writing begins at 300.
      if (!ReadFloatBlock(file, out + nodeOffset * K, int(count), type)) {
        CloseFile(file);
        return false;
      }
    } else if (K == 3 || K == 1) {
      if (K == 3 && mapping != 2 && mapping != 4) {
        CloseFile(file);
        nodeOffset += partNodes;
        continue;
      }
      if (K == 1 && mapping != 2 && mapping != 4)
        return fail(4614, KX_ERR_INCONSISTENT_DATA, KxString(u""));
      // Vectors on the surface go through the face map even without volume elements, where it maps
      // each element to itself; scalars do so when both sets are there.
      const bool faces = mapping == 4 && (K == 3 || bothSets);
      const KxIntArray* map = nullptr;
      if (faces) {
        if (!domain->UpdateSurfaceToVolumeMapping(state, domainIndex)) {
          CloseFile(file);
          return SetError(DevedWhere(function, 4367), KX_ERR_FEM_INTERFACE,
                          "Update of 2D -> 3D mapping FAILED");
        }
        map = &GetDomainState(domain, state)->m_aiSurfaceFaceMap;
      }
      // Here n is the length of a packed list, not a number of elements: each element has a count
      // followed by that many values of `per` numbers.
      buffer.assign(size_t(n), 0.0f);
      if (!ReadFloatBlock(file, buffer.data(), n, type)) {
        CloseFile(file);
        return PushError(DevedWhere(function, 4383), KX_ERR_FILE_READ, KxString(u""));
      }
      const int per = dim <= 1 ? 1 : dim;
      // With one number per value the list 2, 10, 20, 1, 5 gives the mean 15 to the first element
      // and 5 to the second.
      for (size_t at = 0; at < buffer.size();) {
        const double count = buffer[at++];
        float result[3] = {0.0f, 0.0f, 0.0f};
        if (K == 3) {
          // Written as a negated range so that NaN, for which both comparisons are false, is
          // refused as well.
          if (!(count >= 0.0 && count <= 19.0))
            return fail(4330, KX_ERR_FILE_READ,
                        KxString(u"Illegal number-of-values in reading vector results"));
          const size_t w = size_t(count);
          if (at + 3 * w > buffer.size()) return fail(__LINE__, KX_ERR_INCONSISTENT_DATA, beyond);
          for (size_t t = 0; t < w; t++)
            for (int c3 = 0; c3 < 3; c3++) result[c3] += buffer[at + 3 * t + size_t(c3)];
          if (w > 0)
            for (float& r : result) r /= float(w);
          at += 3 * w;
        } else {
          const double entries = count;
          // Compared as doubles before the conversion, so that a huge count cannot wrap around;
          // the negated test refuses NaN.
          if (!(entries >= 0.0) || entries * per > double(buffer.size() - at))
            return fail(__LINE__, KX_ERR_INCONSISTENT_DATA, beyond);
          const size_t e = size_t(entries);
          double sum = 0.0;
          for (size_t t = 0; t < e; t++) {
            // A value of several numbers is reduced to one for the scalar: three count by their
            // length, so (3, 4, 0) adds 5, and other dimensions by their mean.
            const float* v = buffer.data() + at + t * size_t(per);
            if (per == 1)
              sum += v[0];
            else if (per == 3)
              sum += std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
            else {
              double mean = 0.0;
              for (int q = 0; q < per; q++) mean += v[q];
              sum += mean / per;
            }
          }
          at += e * size_t(per);
          // An element without values is undefined when it lies on faces of the volume mesh and 0
          // otherwise.
          result[0] = e > 0 ? DevedToFloat(sum / double(e)) : (faces ? KX_FLOAT_UNDEFINED : 0.0f);
        }
        long long target;
        if (faces) {
          // Surface elements that match no volume face, and those beyond the map, get
          // no value.
          const long long j = surfacePosition++;
          target = j < map->GetCount() ? (*map)[int(j)] : -1;
          if (target < 0) continue;
        } else {
          target = position++;
        }
        if ((target + 1) * K > capacity) return fail(__LINE__, KX_ERR_INCONSISTENT_DATA, beyond);
        for (int c3 = 0; c3 < K; c3++) out[target * K + c3] = result[c3];
      }
    }
    CloseFile(file);
    nodeOffset += partNodes > 0 ? partNodes : 0;
  }
  return true;
}

// Two sources: id 999999 gives the node positions of the state, while other ids are read through
// GetResults and the first three components of each item are copied.
bool MqDevedReader::GetDisplacements(const KxFRResultSpec& spec, KxFRDisplacementData& data,
                                     KxProgress* progress)
{
  const char* function = "MqDevedReader::GetDisplacements()";
  if (spec.m_iResultID == 999999) {
    MqDevedGeometry* geometry = GetGeometryAt(spec.m_iModelID);
    const int kind = geometry ? geometry->GetKind() : NO_KIND;
    if (!IsSimulationKind(kind))
      return SetError(
          DevedWhere(function, 1057), KX_ERR_FEM_INTERFACE, u"%s: %d",
          ~tr(KxString(u"No remeshing not supported for this file type"), KxString(u"")), kind);
    for (size_t i = 0; i < geometry->m_apDomains.size(); i++) {
      KxFRNodeGroup nodes;
      if (!GetResultFileNodes(geometry->m_apDomains[i].get(), spec.m_iStateID, &nodes, int(i)))
        return false;
      std::unique_ptr<KxFRDisplacementBlock> block(new (std::nothrow) KxFRDisplacementBlock);
      if (!block) return SetAllocError(DevedWhere(function, 1063));
      // Tells that the vectors are positions, not differences from an earlier state.
      block->m_iAbsolute = 1;
      if (nodes.GetNumNodes() > 0) {
        block->m_iNumItems = nodes.GetNumNodes();
        // The number of nodes is taken just before, while the group still has its coordinates.
        block->SetVectors(nodes.DetachCoordinates());
      }
      if (!data.Add(block.get())) return SetAllocError(DevedWhere(function, 1063));
      block.release();
    }
    return true;
  }
  KxFRResultData results;
  if (!GetResults(spec, results, progress)) return false;
  // One displacement block per result block, even an empty one, so that their positions still
  // agree with the node groups.
  for (int b = 0; b < results.GetNumBlocks(); b++) {
    const KxFRResultBlock* values = results.GetBlock(b);
    std::unique_ptr<KxFRDisplacementBlock> block(new (std::nothrow) KxFRDisplacementBlock);
    if (!block) return SetAllocError(DevedWhere(function, 1093));
    // Only three-component values are displacements; others give an empty block.
    if (values->m_iNumItems > 0 && values->m_iFloatsPerItem >= 3 && values->GetValues()) {
      if (!block->Allocate(values->m_iNumItems)) return SetAllocError(DevedWhere(function, 1104));
      for (int i = 0; i < values->m_iNumItems; i++)
        for (int c = 0; c < 3; c++)
          block->GetVectors()[3 * i + c] = values->GetValues()[i * values->m_iFloatsPerItem + c];
    }
    if (!data.Add(block.get())) return SetAllocError(DevedWhere(function, 1123));
    block.release();
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Die movement

int MqDevedGeometry::GetDieOfNode(int node) const
{
  // With the starts 0, 100 and 150, node 99 is in die 0 and node 100 in die 1. A node at or beyond
  // the last start, or a list of fewer than two, gives die 0.
  const int m = m_aiDiePartNodeStarts.GetCount();
  if (m < 2) return 0;
  for (int i = 1; i < m; i++)
    if (node < m_aiDiePartNodeStarts[i]) return i - 1;
  return 0;
}

// The `perDie` numbers of a die are read as up to five vectors: a translation, a rotation and its
// centre and, with 15 numbers, a second rotation and centre. They are applied as first rotation,
// translation, second rotation, and this order must stay, since turning and shifting cannot be
// exchanged.
bool MqDevedReader::CreateDieMatrix(KxMatrix4Array& matrices, const float* values, int perDie,
                                    int dies)
{
  if (dies < 0 || !matrices.Resize(dies, -1, true))
    return SetAllocError(DevedWhere("MqDevedReader::CreateDieMatrix()", 3127));
  // Vectors that `perDie` has no room for stay zero: with 6 numbers the die turns about the
  // origin, with 3 it is just shifted.
  float vectors[5][3] = {};
  // Shifts the centre `c` to the origin, turns and shifts back. The direction of `r` is the axis
  // and its length the angle, so (0, 0, 0.5) turns by 0.5 about z.
  auto rotate = [](KxMatrix4& m, const float* r, const float* c) {
    const double length =
        std::sqrt(double(r[0]) * r[0] + double(r[1]) * r[1] + double(r[2]) * r[2]);
    m.Translate(-c[0], -c[1], -c[2]);
    // A rotation vector of (about) zero length turns nothing.
    if (length * length > 1e-60)
      m.RotateRightHanded(
          KxVector(float(r[0] / length), float(r[1] / length), float(r[2] / length)),
          float(length));
    m.Translate(c[0], c[1], c[2]);
  };
  for (int i = 0; i < dies; i++) {
    const float* w = values + (long long)i * perDie;
    for (int v = 0; v < 5; v++)
      if (perDie >= 3 * (v + 1))
        for (int k = 0; k < 3; k++) vectors[v][k] = w[3 * v + k];
    KxMatrix4& m = matrices[i];
    m.SetIdentity();
    rotate(m, vectors[1], vectors[2]);
    m.Translate(vectors[0][0], vectors[0][1], vectors[0][2]);
    if (perDie == 15) rotate(m, vectors[3], vectors[4]);
  }
  return true;
}

// Gives one matrix for each die of the model asked for. The .POS_OUTILS block in the first part of
// the first domain has NBVAL dies of DIM numbers. Without the block, or with an empty one, no
// matrices are given and that is no error.
bool MqDevedReader::GetTransformations(const KxFRResultSpec& spec, KxMatrix4Array& matrices,
                                       KxProgress*)
{
  const char* function = "MqDevedReader::GetTransformations()";
  FILE* file = OpenIncrementFile(spec.m_iStateID, 0, 0);
  if (!file) return SetError(DevedWhere(function, 1154), KX_ERR_FILE_NOT_FOUND, KxString(u""));
  KxString header;
  if (!FindBlock(file, KxString(u".POS_OUTILS"), nullptr) || !ReadBlockToChar(file, header)) {
    CloseFile(file);
    return true;
  }
  const int n = DevedToInt(GetKeyValue(header, "NBVAL"), 0);
  const int d = DevedToInt(GetKeyValue(header, "DIM"), 0);
  const long long rest = GetRemainingBytes(file);
  if (n <= 0 || d <= 0) {
    CloseFile(file);
    return true;
  }
  if (rest >= 0 && 4LL * n * d > rest) {
    CloseFile(file);
    return SetError(DevedWhere(function, 1175), KX_ERR_FILE_READ, KxString(u""));
  }
  std::vector<float> values(size_t(n) * size_t(d));
  if (!ReadFloatBlock(file, values.data(), n * d, GetKeyValue(header, "TYPE"))) {
    CloseFile(file);
    return PushError(DevedWhere(function, 1175), KX_ERR_FILE_READ, KxString(u""));
  }
  CloseFile(file);
  KxMatrix4Array all;
  if (!CreateDieMatrix(all, values.data(), d, n))
    return PushError(
        DevedWhere(function, 1195), KX_ERR_FEM_INTERFACE,
        tr(KxString(u"Error creating transformation matrices for die."), KxString(u"")));
  // Counts the dies of the geometries in list order, which is taken as the order of the movement
  // block. It goes on for dies of other models too, so the second of two .die geometries gets
  // entry 1.
  int l = 0;
  for (size_t g = 0; g < m_apGeometries.size(); g++)
    for (const auto& domain : m_apGeometries[g]->m_apDomains) {
      if (!IsDieKind(domain->m_iFileKind)) continue;
      // Dies beyond the movement block keep their place (the identity).
      if (int(g) == spec.m_iModelID) {
        KxMatrix4 m;
        m.SetIdentity();
        if (!matrices.Add(l < all.GetCount() ? all[l] : m))
          return SetAllocError(DevedWhere(function, __LINE__));
      }
      l++;
    }
  return true;
}

// Reads from .UTIL_OUTIL the first node of each die, by which GetDieOfNode splits the joint mesh.
// Without that block the list stays as it was and the call succeeds; an empty list puts the nodes
// in die 0.
bool MqDevedReader::ReadDieSeparators(MqDevedGeometry* geometry, int state)
{
  const char* function = "MqDevedReader::ReadDieSeparators()";
  FILE* file = OpenDieResultFile(state);
  if (!file) {
    const int increment =
        state >= 0 && state < m_aiIncrements.GetCount() ? m_aiIncrements[state] : -1;
    return SetError(DevedWhere(function, 3067), KX_ERR_FILE_NOT_FOUND, u"Cannot open .dr3 file: %s",
                    ~GetDieResultFileName(increment));
  }
  KxString header;
  if (FindBlock(file, KxString(u".UTIL_OUTIL"), nullptr) && ReadBlockToChar(file, header)) {
    const int k = DevedToInt(GetKeyValue(header, "NBVAL"), 0);
    const long long rest = GetRemainingBytes(file);
    // k + 1 words: the length word of the record, which is passed over below, and the k numbers.
    if (k > 0 && rest >= 0 && 4LL * (k + 1) > rest) {
      CloseFile(file);
      return SetError(DevedWhere(function, __LINE__), KX_ERR_INCONSISTENT_DATA,
                      "%d die separators do not fit in the rest of the file.", k);
    }
    if (k > 0) {
      ReadInt(file);
      geometry->m_aiDiePartNodeStarts.Free();
      for (int i = 0; i < k; i++)
        geometry->m_aiDiePartNodeStarts.Add(DevedFromOneBased(ReadInt(file)));
    }
  }
  CloseFile(file);
  return true;
}

// The dies share one node group, and each becomes an element group that refers to it with index 0.
// The node values of the file can then be used as they stand, in one block for the dies together.
bool MqDevedReader::Get_DR3_DieGeometry(MqDevedGeometry* geometry, const KxFRGeometrySpec& spec,
                                        KxFRGeometryData& data)
{
  const char* function = "MqDevedReader::Get_DR3_DieGeometry()";
  const int state = spec.m_iStateID;
  if (geometry->m_apDomains.empty() || !ReadDieSeparators(geometry, state)) return false;
  MqDevedDomain* domain = geometry->m_apDomains[0].get();
  std::unique_ptr<KxFRNodeGroup> nodes(new (std::nothrow) KxFRNodeGroup);
  if (!nodes) return SetAllocError(DevedWhere(function, 2504));
  if (!GetResultFileNodes(domain, state, nodes.get(), 0)) return false;
  if (nodes->GetNumNodes() > 0 && !nodes->GenerateIDs(1))
    return SetAllocError(DevedWhere(function, 2504));
  if (!data.AddNodeGroup(nodes.get())) return SetAllocError(DevedWhere(function, 2504));
  nodes.release();
  // After the nodes, whose counts are needed to check and shift the node numbers of the elements.
  if (!GetResultFileElementsIntoGroup(domain, state, 0)) return false;
  const KxFRElementGroup& source = domain->m_VolumeElements.m_iNumElements > 0
                                       ? domain->m_VolumeElements
                                       : domain->m_SurfaceElements;
  const int E = source.m_iNumElements;
  const int k = DevedNodesOfType(source.m_iUniformType);
  // Goes through the elements once per die, so they keep their file order within a die.
  for (size_t die = 0; die < geometry->m_apDomains.size(); die++) {
    std::unique_ptr<KxFRElementGroup> block(new (std::nothrow) KxFRElementGroup);
    if (!block) return SetAllocError(DevedWhere(function, 2541));
    DevedElementList list;
    for (int j = 0; j < E && k > 0; j++) {
      const int start = source.GetStartIndex(j);
      // The last node of an element decides its die; its other nodes are taken to lie in the same
      // one.
      if (geometry->GetDieOfNode(source.GetConnectivityAt(start + k - 1)) != int(die)) continue;
      list.starts.push_back(int(list.connectivity.size()));
      list.parts.push_back(0);
      for (int n = 0; n < k; n++) list.connectivity.push_back(source.GetConnectivityAt(start + n));
    }
    // A die without elements still adds an empty group, so that the position of a group stays the
    // number of its die.
    if (!DevedFillElements(list, source.m_iUniformType, false, false, *block) ||
        (block->m_iNumElements > 0 && !block->GenerateIDs(1)))
      return SetAllocError(DevedWhere(function, 2555));
    block->m_iNodeGroupIndex = 0;
    if (!data.AddElementGroup(block.get())) return SetAllocError(DevedWhere(function, 2541));
    block.release();
  }
  return true;
}
