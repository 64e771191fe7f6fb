/*
 * Works out how a Radioss animation file is laid out, notes the byte offset of its arrays and
 * reads those arrays on demand. ScanFile comes first: it sets the counts, flags and offsets that
 * the reading methods rely on, without loading mesh or result values. BuildResultTable then turns
 * the offsets into entries, and ReadResult, ReadVector and GetResultInfos work on positions in
 * that table. A reading method opens the file for its own duration unless it is open already.
 * Elements form one sequence, 2D then 3D then 1D, which connectivity, part indices and element
 * results share. Failures come back as false or null, with the last message kept per thread.
 */
#include "KxRadiossParser.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "KxArray.h"
#include "KxFRRecords.h"
#include "KxFile.h"
#include "KxObject.h"
#include "KxOUtils.h"
#include "platform/FileSystem.h"

namespace {

const int kRadiossTextLength = 81;  // characters of a title, function or tensor name
const int kRadiossPartNameLength = 50;
// This table and the next are indexed by section: 0 is 2D, 1 is 3D and 2 is 1D, the order of the
// sections in the file and in the element sequence.
const char* const kRadiossSectionNames[3] = {"2D", "3D", "1D"};
const int kRadiossNodesPerElement[3] = {4, 8, 2};

// Lays out the arrays of a section one behind the other and refuses any array that would
// pass the file's end. Counts are checked before they are multiplied, so no product can
// overflow 64 bits.
class RadiossLayout {
 public:
  // A start behind the file's end is accepted here; the first Take then fails.
  RadiossLayout(int64_t start, int64_t fileSize) : m_iAt(start), m_iSize(fileSize) {}

  // The offset of count1 x count2 items of itemSize bytes, or -1 (and the layout fails).
  int64_t Take(int64_t itemSize, int64_t count1, int64_t count2 = 1)
  {
    // Failure sticks: after one array that does not fit, later calls return -1 as well, so a
    // caller can chain its calls and ask Failed() once at the end. Testing m_iAt against the size
    // keeps the room below from going negative.
    if (m_bFailed || count1 < 0 || count2 < 0 || m_iAt > m_iSize) return Fail();
    const int64_t at = m_iAt;
    // An empty array takes no bytes but still gets a valid offset, so a section without items of
    // some kind does not fail.
    if (count1 == 0 || count2 == 0) return at;
    const int64_t room = m_iSize - m_iAt;
    int64_t bytes = itemSize;
    // With 100 bytes left, 9 items of 12 bytes are refused because 12 > 100 / 9 = 11; 8 items
    // pass, as 100 / 8 = 12, and move the layout on by 96.
    if (bytes > room / count1) return Fail();
    bytes *= count1;
    if (bytes > room / count2) return Fail();
    bytes *= count2;
    m_iAt += bytes;
    return at;
  }
  int64_t End() const { return m_iAt; }
  bool Failed() const { return m_bFailed; }

 private:
  int64_t Fail()
  {
    m_bFailed = true;
    return -1;
  }
  int64_t m_iAt;
  int64_t m_iSize;
  bool m_bFailed = false;
};

// Reverses each 4-byte word in place, so ints and floats are handled alike: bytes 01 02 03 04
// become 04 03 02 01.
void RadiossSwap4(void* data, int64_t count)
{
  unsigned char* p = static_cast<unsigned char*>(data);
  for (int64_t i = 0; i < count; i++, p += 4) {
    unsigned char t = p[0];
    p[0] = p[3];
    p[3] = t;
    t = p[1];
    p[1] = p[2];
    p[2] = t;
  }
}

// Reports a message with the section's name in place of %s.
void RadiossSectionError(const char* format, int section)
{
  // snprintf cuts a longer message at 127 characters. The section must be 0 to 2, as it indexes
  // the name table.
  char text[128];
  snprintf(text, sizeof text, format, kRadiossSectionNames[section]);
  KxRadiossWriteError(text);
}

// Closes the parser's file on leaving an operation, unless it was open before.
class RadiossOpenFile {
 public:
  explicit RadiossOpenFile(KxRadiossParser& parser) : m_parser(parser) {}
  ~RadiossOpenFile()
  {
    if (m_bOpened) m_parser.Close();
  }
  RadiossOpenFile(const RadiossOpenFile&) = delete;
  RadiossOpenFile& operator=(const RadiossOpenFile&) = delete;
  // The argument is the parser's file handle as the operation found it. When it is null, this
  // object opens the file and its destructor closes it. When it is set, the file is left open at
  // the end, so a nested call such as ReadNodeIDs inside ReadSection does not close the file under
  // its caller.
  bool Open(FILE* current)
  {
    if (current) return true;
    m_bOpened = true;
    return m_parser.Open();
  }

 private:
  KxRadiossParser& m_parser;
  bool m_bOpened = false;
};

// Accepts one optional sign followed by digits only: "12", "-3" and "+4" pass, while "12a", a lone
// "-" and an empty word do not.
bool RadiossIsIntegerWord(const KxString& word)
{
  int i = 0;
  if (word.GetLength() > 0 && (word[0] == u'-' || word[0] == u'+')) i = 1;
  if (i >= word.GetLength()) return false;
  for (; i < word.GetLength(); i++)
    if (word[i] < u'0' || word[i] > u'9') return false;
  return true;
}

bool RadiossIsSpace(char16_t c)
{
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

// Floats per item of each entry type.
int RadiossComponents(int type)
{
  // The 1D force and moment entries (types 101 to 109) count as one component here, although the
  // file stores nine floats per beam: each entry picks out one of the nine.
  if (type == 110) return 3;
  if (type == 119) return 6;
  return 1;
}

}  // namespace

namespace {
// The last message of the parser on this thread, which the reader gives as the cause of a
// failed open.
thread_local std::string g_radiossLastMessage;
}  // namespace

// Each report replaces the one before on this thread, so the outermost caller's wording is what
// remains: a short read inside ReadNodeCoordinates ends up as "Error reading node coordinates".
void KxRadiossWriteError(const char* message)
{
  g_radiossLastMessage = message;
  KxReportDebugError("KxRadiossWriteError", "KxRadiossParser", 4346, "%s", ~KxString(message));
}

// The reference follows later reports on the same thread; copy the string to keep a message.
const std::string& KxRadiossLastMessage()
{
  return g_radiossLastMessage;
}

KxRadiossParser::KxRadiossParser() {}

KxRadiossParser::~KxRadiossParser()
{
  Close();
}

// An open file is left at its present position. The name is converted to UTF-8 for the platform
// call, and a failed conversion is reported like a file that cannot be opened.
bool KxRadiossParser::Open()
{
  if (m_pFile) return true;
  int bytes = 0;
  std::unique_ptr<char[]> path(m_sFileName.ToUTF8(&bytes));
  m_pFile = path ? platform::OpenFile(path.get(), "rb") : nullptr;
  if (!m_pFile) {
    KxRadiossWriteError("Couldn't open file");
    return false;
  }
  return true;
}

void KxRadiossParser::Close()
{
  if (m_pFile) fclose(m_pFile);
  // Clearing the handle makes a second Close do nothing and lets Open start again.
  m_pFile = nullptr;
}

// Offsets count from the start of the file. The -1 that marks an absent array is refused here, so
// reading such an array fails at the seek.
bool KxRadiossParser::SetPosition(int64_t offset)
{
  if (!m_pFile || offset < 0 || !platform::SeekStream(m_pFile, offset, SEEK_SET)) {
    KxRadiossWriteError("Error setting position in file");
    return false;
  }
  return true;
}

// Reads without swapping or reporting; the callers do both. A short read counts as failure even
// though part of the buffer may be filled. With a count of 0 the buffer is not touched, so the
// null pointer of an empty vector is fine, but the file must still be open.
bool KxRadiossParser::ReadRaw(void* buffer, int64_t itemSize, int64_t count)
{
  if (!m_pFile || count < 0) return false;
  if (count == 0) return true;
  return fread(buffer, size_t(itemSize), size_t(count), m_pFile) == size_t(count);
}

bool KxRadiossParser::ReadInt(int* value)
{
  if (!ReadRaw(value, 4, 1)) {
    KxRadiossWriteError("Error reading int from file");
    return false;
  }
  if (m_bSwap) RadiossSwap4(value, 1);
  return true;
}

// The caller provides room for count values. Swapping follows a complete read only, so after a
// failure the buffer's content has no meaning.
bool KxRadiossParser::ReadInts(int* values, int64_t count)
{
  if (!ReadRaw(values, 4, count)) {
    KxRadiossWriteError("Error reading ints from file");
    return false;
  }
  if (m_bSwap) RadiossSwap4(values, count);
  return true;
}

bool KxRadiossParser::ReadFloats(float* values, int64_t count)
{
  if (!ReadRaw(values, 4, count)) {
    KxRadiossWriteError("Error reading floats from file");
    return false;
  }
  if (m_bSwap) RadiossSwap4(values, count);
  return true;
}

// Consumes the whole field of count characters even when the text ends earlier, so the stream
// stands at the next field afterwards.
bool KxRadiossParser::ReadString(KxString& text, int count)
{
  // The extra element stays zero and ends a text that fills its field completely.
  std::vector<char16_t> buffer(size_t(count) + 1, u'\0');
  if (m_iCharBytes == 1) {
    // Solver-written files: one 8-bit character per position.
    std::vector<unsigned char> bytes(size_t(count), 0);
    if (!ReadRaw(bytes.data(), 1, count)) {
      KxRadiossWriteError("Error reading string from file");
      return false;
    }
    for (int i = 0; i < count; i++) buffer[size_t(i)] = char16_t(bytes[size_t(i)]);
    text = KxString(buffer.data());
    return true;
  }
  if (!ReadRaw(buffer.data(), 2, count)) {
    KxRadiossWriteError("Error reading string from file");
    return false;
  }
  // Characters are stored in the writer's order and are not swapped; the field ends at
  // its first zero or at its end.
  text = KxString(buffer.data());
  return true;
}

// Values are single bytes, so the byte order of the file plays no part.
bool KxRadiossParser::ReadBooleans(unsigned char* values, int64_t count)
{
  if (!ReadRaw(values, 1, count)) {
    KxRadiossWriteError("Error reading booleans from file");
    return false;
  }
  return true;
}

bool KxRadiossParser::ReadShorts(short* values, int64_t count)
{
  if (!ReadRaw(values, 2, count)) {
    KxRadiossWriteError("Error reading shorts from file");
    return false;
  }
  if (m_bSwap) {
    // Swapping works on bytes: the two bytes of each short trade places.
    unsigned char* p = reinterpret_cast<unsigned char*>(values);
    for (int64_t i = 0; i < count; i++, p += 2) {
      const unsigned char t = p[0];
      p[0] = p[1];
      p[1] = t;
    }
  }
  return true;
}

// Closes the file and empties what a scan or a later read has set. ScanFile calls it before each
// layout it tries, so that nothing from a failed walk is taken for part of the next. The file name
// and the character and flag widths are left alone, and the mesh markers are cleared, so they have
// to be set after a scan.
void KxRadiossParser::Reset()
{
  Close();
  m_iFileSize = 0;
  m_iEnd = 0;
  m_bScanned = false;
  m_iMagic = 0;
  m_fTime = 0.0f;
  for (int& flag : m_aiFlags) flag = 0;
  m_bSwap = false;
  m_sStateTitle = KxString(u"");
  m_iNodes = m_iFacets = m_iParts2D = m_iNodalFunctions = m_iFunctions2D = 0;
  m_iVectors = m_iTensors2D = m_iSkews = 0;
  m_iBricks = m_iParts3D = m_iFunctions3D = m_iTensors3D = 0;
  m_iBeams = m_iParts1D = m_iFunctions1D = m_iTensors1D = 0;
  m_iStart2D = m_iStart3D = m_iStart1D = m_iStartSubsets = 0;
  // From here on, -1 means that the file has no such array; 0 would be a valid file offset.
  m_iCoordinates = m_iNodeIDs = m_iNodeMasses = m_iNodalValues = -1;
  m_iFunctionNames2D = m_iVectorNames = m_iVectorValues = -1;
  m_iTensorNames2D = m_iTensorValues2D = -1;
  for (int s = 0; s < 3; s++)
    m_aiConnectivity[s] = m_aiPartDefinitions[s] = m_aiPartNames[s] = m_aiElementValues[s] =
        m_aiElementMasses[s] = m_aiElementIDs[s] = -1;
  m_iFunctionNames3D = m_iFunctionNames1D = -1;
  m_iTensorNames3D = m_iTensorValues3D = m_iTensorNames1D = m_iTensorValues1D = -1;
  m_pfCoordinates.reset();
  m_piNodeIDs.reset();
  m_aEntries.clear();
  m_bTableBuilt = false;
  m_asMaterialNames.clear();
  m_asPropertyNames.clear();
  m_aiMaterialNumbers.clear();
  m_aiPropertyNumbers.clear();
  m_bEqualMesh = m_bOwnDisplacement = m_bNewMesh = false;
}

// Tries the layouts in turn and keeps the first whose walk ends exactly at the file's size with at
// least one node. On failure the parser is left empty apart from the file name, with the reason as
// the thread's last message. The file is closed in either case.
bool KxRadiossParser::ScanFile(const KxString& fileName)
{
  // The solver writes 8-bit texts and one deletion byte per element; the older form has
  // 16-bit texts and two bytes per element. Only a walk that accounts for every byte to
  // the end of the file decides the layout: the wrong one reads garbage counts behind
  // the first text of other length.
  struct Layout {
    int charBytes;
    int flagBytes[3];
  };
  // Each row gives the bytes per character, then the deletion bytes per 2D, 3D and 1D element. The
  // second row differs from the first only in its two bytes per 3D element.
  const Layout layouts[] = {{1, {1, 1, 1}}, {1, {1, 2, 1}}, {2, {2, 2, 2}}};
  // When no walk ends at the end, the reason given is that of the layout the title reads
  // in: a 16-bit title has a zero behind its first character.
  unsigned char title[2] = {0, 0};
  Reset();
  m_sFileName = fileName;
  if (Open()) {
    // The first title starts at byte 8, behind the 4-byte magic and the 4-byte time. The bytes 'R'
    // 0 point to the 16-bit layout, 'R' 'u' to the 8-bit one. A failed read sets the first byte to
    // 0, which also selects the first 8-bit layout.
    if (!SetPosition(8) || fread(title, 1, 2, m_pFile) != 2) title[0] = 0;
    Close();
  }
  const Layout* told = title[0] != 0 && title[1] == 0 ? &layouts[2] : &layouts[0];
  std::string toldMessage;
  int64_t toldEnd = -1;
  for (const Layout& layout : layouts) {
    Reset();
    m_sFileName = fileName;
    m_iCharBytes = layout.charBytes;
    for (int k = 0; k < 3; k++) m_aiFlagBytes[k] = layout.flagBytes[k];
    // Cleared for each attempt, so an empty message afterwards means that this walk reported
    // nothing.
    g_radiossLastMessage.clear();
    // A file that cannot be opened fails under any layout, so the loop ends here with Open's
    // message as the reason.
    if (!Open()) return false;
    const bool ok = ScanSections();
    Close();
    // A run's file always holds its nodes: a walk over no nodes at all is the zero
    // padding of a text of the other width read as counts.
    if (ok && m_iEnd == m_iFileSize && m_iNodes > 0) return m_bScanned = true;
    // Messages of the other layouts are dropped, since they describe garbage. An end of -1 stands
    // for a walk that broke off; a walk that finished too early keeps the byte it reached for the
    // message below.
    if (&layout == told) {
      toldMessage = g_radiossLastMessage;
      toldEnd = ok ? m_iEnd : -1;
      if (ok && m_iEnd == m_iFileSize) toldMessage = "The file holds no nodes";
    }
  }
  // Drops what the last attempt left behind, so that a failed parser shows zero counts and no
  // offsets.
  Reset();
  m_sFileName = fileName;
  if (toldMessage.empty()) {
    char text[160];
    // The end is passed with either format; the second has no place for it, and printf-style
    // functions ignore surplus arguments.
    snprintf(text, sizeof text,
             toldEnd >= 0 ? "The sections of the file end at byte %lld, before its end"
                          : "The sections of the file cannot be walked to its end",
             (long long)toldEnd);
    toldMessage = text;
  }
  KxRadiossWriteError(toldMessage.c_str());
  return false;
}

// Walks the open file from the magic to the material and property block, using the widths ScanFile
// has set. Only counts, header fields and names are read; the large arrays are stepped over and
// their offsets kept. True means that the walk was completed, not that it reached the end of the
// file: ScanFile compares m_iEnd with the size.
bool KxRadiossParser::ScanSections()
{
  platform::FileStatus status;
  if (!platform::GetStreamStatus(m_pFile, status)) {
    KxRadiossWriteError("Error accessing file");
    return false;
  }
  m_iFileSize = int64_t(status.size);
  // A file written on a machine of the other byte order has its magic reversed.
  m_bSwap = KxFile::IsByteSwappedStream(m_pFile, 1, 65535);
  // Only the first of the three texts is used, for the state title. The other two are read so that
  // the stream arrives at the flags.
  KxString texts[3];
  if (!ReadInt(&m_iMagic) || !ReadFloats(&m_fTime, 1)) return false;
  for (KxString& text : texts)
    if (!ReadString(text, kRadiossTextLength)) return false;
  const int64_t textBytes = int64_t(kRadiossTextLength) * m_iCharBytes;
  const int64_t partNameBytes = int64_t(kRadiossPartNameLength) * m_iCharBytes;
  if (!ReadInts(m_aiFlags, 10)) return false;
  m_sStateTitle = texts[0] + KxString::Formatted("%g", double(m_fTime));
  // The header is 8 bytes, three texts and ten flags, so the 2D section starts at 8 + 243 + 40 =
  // 291 with 8-bit texts and at 8 + 486 + 40 = 534 with 16-bit ones.
  if (!platform::TellStream(m_pFile, m_iStart2D)) {
    KxRadiossWriteError("Error accessing file");
    return false;
  }
  // The magic decides the extras of a file: 21548 adds a skew count in the 2D section, and one
  // more count and one more 4-byte array in the 1D section.
  const bool v2 = m_iMagic == kMagic21548;
  // Flags 0, 1 and 4 announce optional arrays in each section. Flags 2 and 3, tested further down,
  // tell whether the 3D and 1D sections exist.
  const bool masses = m_aiFlags[0] == 1, ids = m_aiFlags[1] == 1, partInts = m_aiFlags[4] == 1;
  auto negative = [](std::initializer_list<int> counts) {
    for (int c : counts)
      if (c < 0) return true;
    return false;
  };
  // A section whose arrays would pass the file's end keeps no counts, so that nothing is
  // later allocated or read for it.
  auto tooShort = [this](int section) {
    RadiossSectionError("The %s section passes the end of the file", section);
    // ReadNodeCoordinates and ReadNodeIDs test these offsets rather than a count, so clearing the
    // counts alone would not stop them.
    if (section == 0) m_iCoordinates = m_iNodeIDs = -1;
    if (section == 0)
      m_iNodes = m_iFacets = m_iParts2D = m_iNodalFunctions = m_iFunctions2D = m_iVectors =
          m_iTensors2D = m_iSkews = 0;
    else if (section == 1)
      m_iBricks = m_iParts3D = m_iFunctions3D = m_iTensors3D = 0;
    else
      m_iBeams = m_iParts1D = m_iFunctions1D = m_iTensors1D = 0;
    return false;
  };

  // 2D section.
  int counts[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  if (!ReadInts(counts, v2 ? 8 : 7)) return false;
  m_iNodes = counts[0];
  m_iFacets = counts[1];
  m_iParts2D = counts[2];
  m_iNodalFunctions = counts[3];
  m_iFunctions2D = counts[4];
  m_iVectors = counts[5];
  m_iTensors2D = counts[6];
  m_iSkews = v2 ? counts[7] : 0;
  if (negative({m_iNodes, m_iFacets, m_iParts2D, m_iNodalFunctions, m_iFunctions2D, m_iVectors,
                m_iTensors2D, m_iSkews}))
    return tooShort(0);
  // The arrays start behind the counts, 8 x 4 = 32 or 7 x 4 = 28 bytes in. The order of the Take
  // calls is the order in the file: moving, adding or dropping one shifts every offset after it.
  // Calls whose result is not kept only step over an array.
  RadiossLayout l2(m_iStart2D + (v2 ? 32 : 28), m_iFileSize);
  l2.Take(12, m_iSkews);
  m_iCoordinates = l2.Take(12, m_iNodes);
  m_aiConnectivity[0] = l2.Take(16, m_iFacets);
  l2.Take(m_aiFlagBytes[0], m_iFacets);
  m_aiPartDefinitions[0] = l2.Take(4, m_iParts2D);
  m_aiPartNames[0] = l2.Take(partNameBytes, m_iParts2D);
  l2.Take(6, m_iNodes);
  // The names form one list, nodal functions first and facet functions behind them;
  // BuildResultTable splits it at m_iNodalFunctions.
  m_iFunctionNames2D = l2.Take(textBytes, int64_t(m_iNodalFunctions) + m_iFunctions2D);
  // Values are stored function by function: those of function k start 4 x nodes x k bytes into the
  // array. The other value arrays are grouped by function, vector or tensor in the same way.
  m_iNodalValues = l2.Take(4, m_iNodes, m_iNodalFunctions);
  m_aiElementValues[0] = l2.Take(4, m_iFacets, m_iFunctions2D);
  m_iVectorNames = l2.Take(textBytes, m_iVectors);
  m_iVectorValues = l2.Take(12, m_iNodes, m_iVectors);
  m_iTensorNames2D = l2.Take(textBytes, m_iTensors2D);
  m_iTensorValues2D = l2.Take(12, m_iFacets, m_iTensors2D);
  // The optional blocks differ in their order: masses have the facets before the nodes, IDs have
  // the nodes before the facets.
  if (masses) {
    m_aiElementMasses[0] = l2.Take(4, m_iFacets);
    m_iNodeMasses = l2.Take(4, m_iNodes);
  }
  if (ids) {
    m_iNodeIDs = l2.Take(4, m_iNodes);
    m_aiElementIDs[0] = l2.Take(4, m_iFacets);
  }
  if (partInts) l2.Take(12, m_iParts2D);
  // One test covers the whole section, because a failed Take makes those after it fail too.
  if (l2.Failed()) return tooShort(0);
  m_iStart3D = l2.End();

  // 3D section.
  m_iStart1D = m_iStart3D;
  if (m_aiFlags[2] == 1) {
    if (!SetPosition(m_iStart3D) || !ReadInts(counts, 4)) return false;
    m_iBricks = counts[0];
    m_iParts3D = counts[1];
    m_iFunctions3D = counts[2];
    m_iTensors3D = counts[3];
    if (negative({m_iBricks, m_iParts3D, m_iFunctions3D, m_iTensors3D})) return tooShort(1);
    // Four counts take 16 bytes, and a brick has eight 4-byte node indices, 32 bytes. The arrays
    // follow the order of the 2D section without its nodal and vector arrays.
    RadiossLayout l3(m_iStart3D + 16, m_iFileSize);
    m_aiConnectivity[1] = l3.Take(32, m_iBricks);
    l3.Take(m_aiFlagBytes[1], m_iBricks);
    m_aiPartDefinitions[1] = l3.Take(4, m_iParts3D);
    m_aiPartNames[1] = l3.Take(partNameBytes, m_iParts3D);
    m_iFunctionNames3D = l3.Take(textBytes, m_iFunctions3D);
    m_aiElementValues[1] = l3.Take(4, m_iBricks, m_iFunctions3D);
    m_iTensorNames3D = l3.Take(textBytes, m_iTensors3D);
    m_iTensorValues3D = l3.Take(24, m_iBricks, m_iTensors3D);
    if (masses) m_aiElementMasses[1] = l3.Take(4, m_iBricks);
    if (ids) m_aiElementIDs[1] = l3.Take(4, m_iBricks);
    if (partInts) l3.Take(12, m_iParts3D);
    if (l3.Failed()) return tooShort(1);
    m_iStart1D = l3.End();
  }

  // 1D section.
  m_iStartSubsets = m_iStart1D;
  if (m_aiFlags[3] == 1) {
    if (!SetPosition(m_iStart1D) || !ReadInts(counts, v2 ? 5 : 4)) return false;
    m_iBeams = counts[0];
    m_iParts1D = counts[1];
    m_iFunctions1D = counts[2];
    m_iTensors1D = counts[3];
    if (negative({m_iBeams, m_iParts1D, m_iFunctions1D, m_iTensors1D})) return tooShort(2);
    // The fifth count of a 21548 file moves the arrays from byte 16 to byte 20 of the section.
    RadiossLayout l1(m_iStart1D + (v2 ? 20 : 16), m_iFileSize);
    m_aiConnectivity[2] = l1.Take(8, m_iBeams);
    l1.Take(m_aiFlagBytes[2], m_iBeams);
    m_aiPartDefinitions[2] = l1.Take(4, m_iParts1D);
    m_aiPartNames[2] = l1.Take(partNameBytes, m_iParts1D);
    m_iFunctionNames1D = l1.Take(textBytes, m_iFunctions1D);
    m_aiElementValues[2] = l1.Take(4, m_iBeams, m_iFunctions1D);
    m_iTensorNames1D = l1.Take(textBytes, m_iTensors1D);
    // Nine floats per beam, which BuildResultTable offers as nine separate results.
    m_iTensorValues1D = l1.Take(36, m_iBeams, m_iTensors1D);
    if (v2) l1.Take(4, m_iBeams);
    if (masses) m_aiElementMasses[2] = l1.Take(4, m_iBeams);
    if (ids) m_aiElementIDs[2] = l1.Take(4, m_iBeams);
    if (partInts) l1.Take(12, m_iParts1D);
    if (l1.Failed()) return tooShort(2);
    m_iStartSubsets = l1.End();
  }

  // The records that receive whole arrays count in ints: 3 n coordinates, the
  // connectivity and six tensor values per element must fit.
  const int64_t elements = int64_t(m_iFacets) + m_iBricks + m_iBeams;
  // The sums are formed in 64 bits, so the test itself cannot overflow. The largest node count
  // that passes is 715827882, as three times that is 2147483646, one below INT_MAX.
  if (3 * int64_t(m_iNodes) > INT_MAX || 6 * elements > INT_MAX ||
      4 * int64_t(m_iFacets) + 8 * int64_t(m_iBricks) + 2 * int64_t(m_iBeams) > INT_MAX ||
      int64_t(m_iParts2D) + m_iParts3D + m_iParts1D > INT_MAX) {
    tooShort(0);
    tooShort(1);
    return tooShort(2);
  }

  // Subsets: a count, then per subset a name, an int and four counted int lists. They
  // are walked to find the material and property block behind them.
  int subsets = 0;
  if (!SetPosition(m_iStartSubsets) || !ReadInt(&subsets)) return false;
  // Keeps the file offset by arithmetic alongside the reads, so that lists can be skipped and the
  // space left is known. The 20 bytes in the bound below are one int and four list counts: with
  // 8-bit names a subset takes at least 70 bytes, so 7000 remaining bytes admit at most 100
  // subsets.
  int64_t at = m_iStartSubsets + 4;
  // Each subset takes at least its name and 20 bytes, which bounds the walk by the file's
  // size.
  if (subsets < 0 || int64_t(subsets) > (m_iFileSize - at) / (partNameBytes + 20)) {
    KxRadiossWriteError("Error reading subsets");
    return false;
  }
  for (int s = 0; s < subsets; s++) {
    KxString name;
    int value = 0;
    if (!ReadString(name, kRadiossPartNameLength) || !ReadInt(&value)) return false;
    at += partNameBytes + 4;
    for (int list = 0; list < 4; list++) {
      int count = 0;
      if (!ReadInt(&count)) return false;
      at += 4;
      if (count < 0 || int64_t(count) > (m_iFileSize - at) / 4) {
        KxRadiossWriteError("Error reading subsets");
        return false;
      }
      at += 4 * int64_t(count);
      // The members of the list are passed over; only its length matters for finding the next
      // count.
      if (!SetPosition(at)) return false;
    }
  }
  // The material and property block ends the file: their counts, then per material its
  // name, then one int per material, and the same for the properties. Runs without a
  // part hierarchy write both counts 0.
  int catalogue[2] = {0, 0};
  if (!SetPosition(at) || !ReadInts(catalogue, 2)) return false;
  at += 8;
  // An entry takes its name and one int, 54 bytes with 8-bit names and 104 with 16-bit ones.
  // Testing the counts against the remaining bytes before the resizes keeps a garbage count from
  // asking for a huge allocation.
  const int64_t perEntry = partNameBytes + 4;
  if (catalogue[0] < 0 || catalogue[1] < 0 ||
      int64_t(catalogue[0]) + catalogue[1] > (m_iFileSize - at) / perEntry) {
    KxRadiossWriteError("Error reading materials and properties");
    return false;
  }
  std::vector<KxString>* names[2] = {&m_asMaterialNames, &m_asPropertyNames};
  std::vector<int>* numbers[2] = {&m_aiMaterialNumbers, &m_aiPropertyNumbers};
  // The materials are complete, names and then numbers, before the properties begin. Name i and
  // number i belong together.
  for (int k = 0; k < 2; k++) {
    names[k]->resize(size_t(catalogue[k]));
    numbers[k]->resize(size_t(catalogue[k]));
    for (KxString& name : *names[k]) {
      if (!ReadString(name, kRadiossPartNameLength)) return false;
      // Space padded by some writers, zero padded by others.
      name.TrimRight();
    }
    if (!ReadInts(numbers[k]->data(), catalogue[k])) return false;
  }
  // Two materials and one property with 8-bit names end 3 x 54 = 162 bytes behind the two counts.
  m_iEnd = at + perEntry * (int64_t(catalogue[0]) + catalogue[1]);
  return true;
}

// Loads x, y, z per node at the first call and returns the kept array after that. The parser owns
// the array, which lasts until the next Reset or the parser's end.
const float* KxRadiossParser::ReadNodeCoordinates()
{
  if (m_pfCoordinates) return m_pfCoordinates.get();
  if (m_iCoordinates < 0) return nullptr;
  RadiossOpenFile file(*this);
  std::unique_ptr<float[]> coordinates(new (std::nothrow) float[3 * size_t(m_iNodes) + 1]);
  if (!coordinates) return nullptr;
  if (!file.Open(m_pFile) || !SetPosition(m_iCoordinates) ||
      !ReadFloats(coordinates.get(), 3 * int64_t(m_iNodes))) {
    KxRadiossWriteError("Error reading node coordinates");
    return nullptr;
  }
  // Stored only after a complete read, so a failed call leaves nothing behind and the next call
  // tries again.
  m_pfCoordinates = std::move(coordinates);
  return m_pfCoordinates.get();
}

// Kept and owned like the coordinates. Null without a message means that the file has no IDs. Only
// a call that really loads them moves the file position.
const int* KxRadiossParser::ReadNodeIDs()
{
  if (m_piNodeIDs) return m_piNodeIDs.get();
  if (!HasIDs() || m_iNodeIDs < 0) return nullptr;
  RadiossOpenFile file(*this);
  std::unique_ptr<int[]> ids(new (std::nothrow) int[size_t(m_iNodes) + 1]);
  if (!ids) return nullptr;
  if (!file.Open(m_pFile) || !SetPosition(m_iNodeIDs) || !ReadInts(ids.get(), m_iNodes)) {
    KxRadiossWriteError("Error reading node ids");
    return nullptr;
  }
  m_piNodeIDs = std::move(ids);
  return m_piNodeIDs.get();
}

bool KxRadiossParser::ReadElements(int* connectivity, int* elementIDs, int* partIndex,
                                   int* startIndex, int* elementTypes)
{
  // The caller's arrays must hold the elements of all sections, the connectivity 4, 8 and 2
  // entries per facet, brick and beam. The sections have to be read in this order, because
  // GenerateElementIDs takes the IDs of earlier sections from the caller's array.
  RadiossOpenFile file(*this);
  if (!file.Open(m_pFile)) return false;
  if (!ReadSection(0, connectivity, elementIDs, partIndex, startIndex, elementTypes)) return false;
  if (m_aiFlags[2] == 1 &&
      !ReadSection(1, connectivity, elementIDs, partIndex, startIndex, elementTypes))
    return false;
  if (m_aiFlags[3] == 1 &&
      !ReadSection(2, connectivity, elementIDs, partIndex, startIndex, elementTypes))
    return false;
  return true;
}

bool KxRadiossParser::ReadSection(int which, int* connectivity, int* elementIDs, int* partIndex,
                                  int* startIndex, int* elementTypes)
{
  const int counts[3] = {m_iFacets, m_iBricks, m_iBeams};
  const int parts[3] = {m_iParts2D, m_iParts3D, m_iParts1D};
  const int count = counts[which];
  const int perElement = kRadiossNodesPerElement[which];
  // Sums over the sections before this one give its place in the shared arrays: with 10 facets and
  // 5 bricks, beams start at element 15 and at connectivity entry 10 x 4 + 5 x 8 = 80.
  int elementOffset = 0, connectivityOffset = 0, partOffset = 0;
  for (int s = 0; s < which; s++) {
    elementOffset += counts[s];
    connectivityOffset += counts[s] * kRadiossNodesPerElement[s];
    partOffset += parts[s];
  }
  int* nodes = connectivity + connectivityOffset;
  if (!SetPosition(m_aiConnectivity[which]) || !ReadInts(nodes, int64_t(count) * perElement)) {
    RadiossSectionError("Error reading %s connectivities", which);
    return false;
  }
  int* ids = elementIDs + elementOffset;
  if (HasIDs()) {
    if (!SetPosition(m_aiElementIDs[which]) || !ReadInts(ids, count)) {
      RadiossSectionError("Error reading ids for %s elements", which);
      return false;
    }
    // Equal IDs on the first two elements, such as 0 and 0, are taken as a section without a
    // numbering of its own. Only this pair is compared, and a section of one element keeps its ID.
    if (count >= 2 && ids[0] == ids[1] && !GenerateElementIDs(which, elementIDs, ids)) return false;
  } else {
    // Without IDs the elements are numbered from 0 across the sections: behind 10 facets the first
    // brick gets 10.
    for (int i = 0; i < count; i++) ids[i] = elementOffset + i;
  }
  std::vector<int> definitions(static_cast<size_t>(parts[which]));
  if (!SetPosition(m_aiPartDefinitions[which]) ||
      !ReadInts(definitions.data(), int64_t(definitions.size()))) {
    RadiossSectionError("Error reading part definitions for %s", which);
    return false;
  }
  // Null leaves the connectivity as zero-based node indices. With IDs in the file, failing to load
  // them fails the section, as indices would then pass for IDs.
  const int* nodeIDs = nullptr;
  if (HasIDs() && !(nodeIDs = ReadNodeIDs())) return false;

  const int numDefinitions = int(definitions.size());
  // Only moves forward while the elements are visited, so the part ends must not fall. With ends
  // 4, 4, 9, elements 0 to 3 get part 0, part 1 stays empty and elements 4 to 8 get part 2.
  int part = 0;
  for (int i = 0; i < count; i++) {
    int* element = nodes + int64_t(i) * perElement;
    startIndex[elementOffset + i] = connectivityOffset + i * perElement;
    for (int k = 0; k < perElement; k++) {
      // Indices come from the file: one outside the node range would read beyond the
      // node-ID array and give the model an unknown node.
      if (element[k] < 0 || element[k] >= m_iNodes) {
        RadiossSectionError("Error reading %s connectivities", which);
        return false;
      }
      // From here on the element holds IDs when the file has them, and the type tests below
      // compare those.
      if (nodeIDs) element[k] = nodeIDs[element[k]];
    }
    // Repeated nodes tell the shape of a facet: 7 8 9 9 gives type 2, 7 8 8 7 gives type 0 in a
    // 21547 file, and 7 8 9 10 gives type 4. The test of the last two nodes comes first, so 7 7 7
    // 7 is type 2. Bricks get type 9, and beams keep 0.
    int type = 0;
    if (which == 0) {
      if (element[2] == element[3])
        type = 2;
      else if (m_iMagic == kMagic21547 && element[3] == element[0] && element[1] == element[2])
        type = 0;
      else
        type = 4;
    } else if (which == 1) {
      type = 9;
    }
    elementTypes[elementOffset + i] = type;
    // Definition j is the exclusive end of part j; elements before the first belong to
    // part 0, those at or beyond the last to the last part.
    while (part < numDefinitions - 1 && i >= definitions[size_t(part)]) part++;
    // Adding the offset numbers the parts across the sections, matching the IDs ReadPartNames
    // hands out; -1 marks a section without parts.
    partIndex[elementOffset + i] = numDefinitions > 0 ? partOffset + part : -1;
  }
  return true;
}

// Numbers the section upward from one above the largest ID in the other sections: if that is 500,
// its elements become 501, 502 and so on. The IDs in the section itself are ignored and
// overwritten.
bool KxRadiossParser::GenerateElementIDs(int which, const int* elementIDs, int* ids)
{
  const int counts[3] = {m_iFacets, m_iBricks, m_iBeams};
  const bool present[3] = {true, m_aiFlags[2] == 1, m_aiFlags[3] == 1};
  // The largest ID of any element, wherever it stands in its section: a section's IDs need
  // not rise, so its last one may be far below others that the new ones would repeat.
  int64_t largest = INT64_MIN;
  int64_t offset = 0;
  std::vector<int> read;
  // The offset advances in the loop header, so sections skipped by continue are counted too.
  for (int s = 0; s < 3; offset += counts[s], s++) {
    if (s == which || !present[s] || counts[s] <= 0) continue;
    const int* sectionIDs = elementIDs + offset;
    // Sections behind this one are not in the caller's array yet, so their IDs come from the file.
    // Earlier ones are taken from the array, including any that were generated.
    if (s > which) {
      if (m_aiElementIDs[s] < 0) continue;
      read.resize(size_t(counts[s]));
      if (!SetPosition(m_aiElementIDs[s]) || !ReadInts(read.data(), counts[s])) {
        RadiossSectionError("Error reading ids for %s elements", which);
        return false;
      }
      sectionIDs = read.data();
    }
    for (int i = 0; i < counts[s]; i++) largest = std::max<int64_t>(largest, sectionIDs[i]);
  }
  // (no other section: the numbering starts at 1)
  if (largest == INT64_MIN) largest = 0;
  const int count = counts[which];
  // The last new ID is largest + count and has to fit an int: above 2147483600 there is room for
  // 47 elements, not for 48.
  if (largest + count > INT_MAX) {
    RadiossSectionError("Error reading ids for %s elements", which);
    return false;
  }
  for (int i = 0; i < count; i++) ids[i] = int(largest + 1 + i);
  return true;
}

// Appends the cleaned names in section order, with IDs that run on from 0 across the sections, as
// the part indices of ReadElements do. After a failure the arrays keep what was added so far.
bool KxRadiossParser::ReadPartNames(KxStringArray& names, KxIntArray& partIDs)
{
  RadiossOpenFile file(*this);
  if (!file.Open(m_pFile)) return false;
  const int parts[3] = {m_iParts2D, m_iParts3D, m_iParts1D};
  int id = 0;
  for (int s = 0; s < 3; s++) {
    // An absent section has the offset -1, which the seek would refuse, so it is passed over
    // first.
    if (parts[s] == 0) continue;
    if (!SetPosition(m_aiPartNames[s])) return false;
    for (int p = 0; p < parts[s]; p++, id++) {
      KxString name;
      if (!ReadString(name, kRadiossPartNameLength)) return false;
      if (!names.Add(CleanPartName(name)) || !partIDs.Add(id)) return false;
    }
  }
  return true;
}

// Names of the form "<id> <n> <n> <n> <n> <text>" carry numbers that mean nothing to the
// user: they become "<id> <text>".
KxString KxRadiossParser::CleanPartName(const KxString& name)
{
  const KxString trimmed = name.Trimmed();
  const int length = trimmed.GetLength();
  std::vector<KxString> words;
  // Holds the position just behind each word, so that the text after the fifth word can be cut out
  // with its inner spacing intact.
  std::vector<int> ends;
  // The two inner loops move i on: the first skips spaces, the second runs to the end of a word.
  for (int i = 0; i < length;) {
    while (i < length && RadiossIsSpace(trimmed[i])) i++;
    const int start = i;
    while (i < length && !RadiossIsSpace(trimmed[i])) i++;
    if (i > start) {
      words.push_back(trimmed.Mid(start, i - start));
      ends.push_back(i);
    }
  }
  int numbers = 0;
  for (const KxString& word : words)
    if (RadiossIsIntegerWord(word)) numbers++;
  // Integer words are counted wherever they stand, and three are enough to treat the name as
  // numbered. "Door 12" has one and is only trimmed.
  if (numbers < 3) return trimmed;
  KxString remaining;
  // "7 1 1 0 0 Left door" becomes "7 Left door". A first word that is no integer is dropped with
  // the next four: "A 1 2 3 x Door" becomes "Door". With five words or fewer no text remains.
  if (words.size() > 5) remaining = trimmed.Mid(ends[4]).Trimmed();
  KxString result = RadiossIsIntegerWord(words[0]) ? words[0] + u" " : KxString(u"");
  return result + remaining;
}

// ---- the result table ----

const KxRadiossResultEntry* KxRadiossParser::GetEntry(int position) const
{
  // The table is empty until BuildResultTable has run, so each position gives null before that.
  // The pointer refers into the table and is lost with the next Reset.
  if (position < 0 || position >= int(m_aEntries.size())) return nullptr;
  return &m_aEntries[size_t(position)];
}

// Runs once per scan. m_bEqualMesh must have its final value before the first call, because it
// decides whether the computed displacement is added and the table is not built again when it
// changes.
bool KxRadiossParser::BuildResultTable()
{
  if (m_bTableBuilt) return true;
  // Set before the work, so a build that breaks off is not repeated and the entries made up to
  // then stay; GetResultInfos accepts such a table unless it is empty.
  m_bTableBuilt = true;
  RadiossOpenFile file(*this);
  if (!file.Open(m_pFile)) return false;
  // 64-bit copies keep the offset products below from overflowing: 4 bytes x 100 million nodes x
  // function 6 is already 2.4 billion.
  const int64_t n = m_iNodes, f = m_iFacets, b = m_iBricks, m = m_iBeams;
  // The entry's ID is its position in the table. The type tells the readers where the values
  // belong and how they are stored; location 1 means nodes and 2 elements. The group index is the
  // number within its own kind.
  auto add = [this](int type, int64_t offset, const KxString& name, int location, int items,
                    int perItem, int group) {
    KxRadiossResultEntry entry;
    entry.m_iType = type;
    entry.m_iOffset = offset;
    entry.m_iID = int(m_aEntries.size());
    entry.m_sName = name;
    entry.m_iLocation = location;
    entry.m_iNumItems = items;
    entry.m_iValuesPerItem = perItem;
    entry.m_iGroupIndex = group;
    m_aEntries.push_back(entry);
  };
  // Reads count names at offset, handing each with its number to make.
  auto names = [this](int64_t offset, int count, const char* message, auto make) {
    // Returning before the seek matters for absent sections, whose name offset is -1.
    if (count == 0) return true;
    if (!SetPosition(offset)) return false;
    for (int k = 0; k < count; k++) {
      KxString name;
      if (!ReadString(name, kRadiossTextLength)) {
        KxRadiossWriteError(message);
        return false;
      }
      make(k, name);
    }
    return true;
  };
  const int nodal = m_iNodalFunctions;
  // With 2 nodal and 3 facet functions, names 0 and 1 become nodal entries and names 2 to 4 become
  // facet functions 0 to 2.
  if (!names(m_iFunctionNames2D, m_iNodalFunctions + m_iFunctions2D, "Error reading 2D resultinfo",
             [&](int k, const KxString& name) {
               if (k < nodal)
                 add(2, m_iNodalValues + 4 * n * k, name, 1, m_iNodes, 1, k);
               else
                 add(3, m_aiElementValues[0] + 4 * f * (k - nodal), name, 2, m_iFacets, 1,
                     k - nodal);
             }))
    return false;
  if (!names(m_iFunctionNames3D, m_iFunctions3D, "Error reading 3D resultinfo",
             [&](int k, const KxString& name) {
               add(4, m_aiElementValues[1] + 4 * b * k, name, 2, m_iBricks, 1, k);
             }))
    return false;
  if (!names(m_iFunctionNames1D, m_iFunctions1D, "Error reading 1D resultinfo",
             [&](int k, const KxString& name) {
               add(1, m_aiElementValues[2] + 4 * m * k, name, 2, m_iBeams, 1, k);
             }))
    return false;
  if (m_aiFlags[0] == 1) {
    // The beam, facet and brick masses share this name on purpose of the lookup in ReadResult,
    // which gathers element entries of one name into a single result.
    const KxString elementMass(u"Element Mass");
    if (m_aiFlags[3] == 1 && m > 0) add(5, m_aiElementMasses[2], elementMass, 2, m_iBeams, 1, 0);
    add(6, m_iNodeMasses, KxString(u"Node Mass"), 1, m_iNodes, 1, 0);
    if (f > 0) add(7, m_aiElementMasses[0], elementMass, 2, m_iFacets, 1, 0);
    if (m_aiFlags[2] == 1 && b > 0) add(8, m_aiElementMasses[1], elementMass, 2, m_iBricks, 1, 0);
  }
  if (!names(m_iTensorNames2D, m_iTensors2D, "Error reading 2D tensor resultinfo",
             [&](int k, const KxString& name) {
               add(110, m_iTensorValues2D + 12 * f * k, name, 2, m_iFacets, 3, k);
             }))
    return false;
  if (m_aiFlags[2] == 1 &&
      !names(m_iTensorNames3D, m_iTensors3D, "Error reading 3D tensor resultinfo",
             [&](int k, const KxString& name) {
               add(119, m_iTensorValues3D + 24 * b * k, name, 2, m_iBricks, 6, k);
             }))
    return false;
  // Name c goes with float c of a beam's nine, so this order has to match the file's. The nine
  // entries of a tensor share one offset and differ in their type, 101 + c.
  static const char16_t* const kComponentNames[9] = {
      u"Axial Force %s", u"XY Shear Force %s", u"XZ Shear Force %s", u"Moment 1 %s", u"Moment 2 %s",
      u"Moment 3 %s",    u"Moment 4 %s",       u"Moment 5 %s",       u"Moment 6 %s"};
  if (m_aiFlags[3] == 1 &&
      !names(m_iTensorNames1D, m_iTensors1D, "Error reading 1D tensor resultinfo",
             [&](int k, const KxString& name) {
               for (int c = 0; c < 9; c++)
                 add(101 + c, m_iTensorValues1D + 36 * m * k,
                     KxString::Formatted(kComponentNames[c], ~name), 2, m_iBeams, 9, k);
             }))
    return false;
  if (!names(m_iVectorNames, m_iVectors, "Error reading vector resultinfo",
             [&](int k, const KxString& name) {
               add(KxRadiossResultEntry::kVector, m_iVectorValues + 12 * n * k, name, 1, m_iNodes,
                   3, k);
               if (name == u"Displacement") m_bOwnDisplacement = true;
             }))
    return false;
  // Has to stay the last entry, since GetVisibleEntryCount looks for it only at the end of the
  // table. The offset is -1 because its values are computed from coordinates, not read.
  if (m_bEqualMesh)
    add(KxRadiossResultEntry::kComputedDisplacement, -1, KxString(u"Displacement"), 1, m_iNodes, 3,
        0);
  return true;
}

int KxRadiossParser::GetVisibleEntryCount() const
{
  const int count = int(m_aEntries.size());
  // A file with its own displacement vector shows that one, not the computed entry. When
  // there is no computed entry, every entry stays exposed: the vector must stay visible.
  if (m_bOwnDisplacement && count > 0 &&
      m_aEntries.back().m_iType == KxRadiossResultEntry::kComputedDisplacement)
    return count - 1;
  return count;
}

// Returns the first exact, case-sensitive match among the visible entries. It does not build the
// table, so BuildResultTable has to run before it.
int KxRadiossParser::FindDisplacementEntry() const
{
  const int visible = GetVisibleEntryCount();
  for (int e = 0; e < visible; e++)
    if (m_aEntries[size_t(e)].m_sName == u"Displacement") return e;
  return -1;
}

bool KxRadiossParser::GetResultInfos(KxFRList<KxFRResult>& results)
{
  if (!BuildResultTable() && m_aEntries.empty()) return false;
  const int visible = GetVisibleEntryCount();
  for (int e = 0; e < visible; e++) {
    const KxRadiossResultEntry& entry = m_aEntries[size_t(e)];
    bool seen = false;
    // Entries of one name appear once in the list, under the position of the first. ReadResult
    // finds the other element entries by name.
    for (int p = 0; p < e && !seen; p++) seen = m_aEntries[size_t(p)].m_sName == entry.m_sName;
    if (seen) continue;
    KxFRResult* info = new (std::nothrow) KxFRResult;
    if (!info || results.Add(info) < 0) {
      // A record the list did not accept is still held here and has to be deleted; after a
      // successful Add it is filled in through the same pointer.
      delete info;
      return false;
    }
    info->m_iID = e;
    info->m_sName = entry.m_sName;
    info->m_iMapping = entry.m_iLocation == 1 ? 1 : 2;
    // Kind 4 is a tensor, 3 a displacement, 2 another vector and 1 a scalar. The nine beam
    // components fall through to the scalars.
    if (entry.m_iType == 110 || entry.m_iType == 119) {
      info->m_iKind = 4;
      info->m_iNumComponents = entry.m_iType == 110 ? 3 : 6;
    } else if (entry.m_iType >= KxRadiossResultEntry::kVector) {
      const bool displacement = entry.m_iType == KxRadiossResultEntry::kComputedDisplacement ||
                                entry.m_sName.CompareNoCase(KxString(u"Displacement")) == 0;
      info->m_iKind = displacement ? 3 : 2;
      info->m_iNumComponents = 3;
    } else {
      info->m_iKind = 1;
      info->m_iNumComponents = 1;
    }
  }
  return true;
}

// Reads a scalar or tensor result; types from 1000 up are refused and go through ReadVector. A
// nodal result is one array of the file, while an element result covers the whole element sequence
// and may be put together from several entries.
std::unique_ptr<float[]> KxRadiossParser::ReadResult(int position, int* numComponents,
                                                     int* numValues)
{
  const KxRadiossResultEntry* entry = GetEntry(position);
  if (!entry || entry->m_iType >= 1000) return nullptr;
  const int64_t items = entry->m_iLocation == 1 ? int64_t(m_iNodes) : int64_t(GetNumElements());
  const int components = RadiossComponents(entry->m_iType);
  const int64_t count = items * components;
  if (numComponents) *numComponents = components;
  // The cast holds the value: ScanSections limits six values per element, and three per node, to
  // INT_MAX.
  if (numValues) *numValues = int(count);
  std::unique_ptr<float[]> values(new (std::nothrow) float[size_t(count) + 1]);
  if (!values) return nullptr;
  RadiossOpenFile file(*this);
  if (!file.Open(m_pFile)) return nullptr;
  if (entry->m_iLocation == 1) {
    if (!SetPosition(entry->m_iOffset) || !ReadFloats(values.get(), count)) {
      KxRadiossWriteError("Error reading results");
      return nullptr;
    }
    return values;
  }
  // FLT_MAX marks elements without a value, such as the bricks of a result that only the facets
  // have.
  for (int64_t i = 0; i < count; i++) values[size_t(i)] = FLT_MAX;
  // "Element Mass", for example, is filled from up to three entries, one per section. The
  // component counts must agree, so a scalar and a tensor of one name are not mixed, and one
  // failed slice gives up the whole result.
  for (const KxRadiossResultEntry& other : m_aEntries)
    if (other.m_iType < 1000 && other.m_sName == entry->m_sName &&
        RadiossComponents(other.m_iType) == components &&
        !ReadElementSlice(other, components, values.get()))
      return nullptr;
  return values;
}

// Copies one entry's values to the place of its section in the array for all elements. Nodal
// entries of the same name are passed over as a success.
bool KxRadiossParser::ReadElementSlice(const KxRadiossResultEntry& entry, int components,
                                       float* values)
{
  const int type = entry.m_iType;
  if (entry.m_iLocation == 1) return true;
  // Facets start at 0, bricks behind the facets and beams behind both: with 10 facets and 5
  // bricks, bricks start at 10 and beams at 15.
  int64_t start = 0;
  if (type == 4 || type == 8 || type == 119)
    start = m_iFacets;
  else if (type == 1 || type == 5 || (type >= 101 && type <= 109))
    start = int64_t(m_iFacets) + m_iBricks;
  const int64_t items = entry.m_iNumItems;
  const int64_t perItem = entry.m_iValuesPerItem;
  std::vector<float> slice;
  if (!SetPosition(entry.m_iOffset)) return false;
  slice.resize(size_t(items * perItem));
  if (!ReadFloats(slice.data(), items * perItem)) {
    KxRadiossWriteError("Error reading results");
    return false;
  }
  // The data pointer of an empty vector may be null, which memcpy must not be given even for zero
  // bytes.
  if (slice.empty()) return true;
  if (type >= 101 && type <= 109) {
    // The beam records are read whole and one float is taken from each: type 103 takes floats 2,
    // 11, 20 and so on.
    for (int64_t i = 0; i < items; i++) values[start + i] = slice[size_t(9 * i + (type - 101))];
  } else if (type == 110 || type == 119) {
    // The section's start counts elements, so it is scaled by the components: behind 10 facets,
    // the first brick's six values begin at float 60.
    std::memcpy(values + components * start, slice.data(), sizeof(float) * slice.size());
  } else {
    std::memcpy(values + start, slice.data(), sizeof(float) * slice.size());
  }
  return true;
}

// The reference coordinates matter only for the computed displacement; a vector stored in the file
// is read without them, so null and 0 will do there.
std::unique_ptr<float[]> KxRadiossParser::ReadVector(int position, const float* reference,
                                                     int referenceNodes)
{
  const KxRadiossResultEntry* entry = GetEntry(position);
  if (!entry) return nullptr;
  if (entry->m_iType > 10000) return DeriveDisplacement(reference, referenceNodes);
  if (entry->m_iType != KxRadiossResultEntry::kVector) return nullptr;
  std::unique_ptr<float[]> values(new (std::nothrow) float[3 * size_t(m_iNodes) + 1]);
  if (!values) return nullptr;
  RadiossOpenFile file(*this);
  if (!file.Open(m_pFile) || !SetPosition(entry->m_iOffset) ||
      !ReadFloats(values.get(), 3 * int64_t(m_iNodes))) {
    KxRadiossWriteError("Error reading vectors");
    return nullptr;
  }
  return values;
}

// Subtracts the reference positions from this file's own, pairing nodes by their place in the
// file. Only the node counts are compared here, so the caller has to pass coordinates of a file
// with the same node order.
std::unique_ptr<float[]> KxRadiossParser::DeriveDisplacement(const float* reference,
                                                             int referenceNodes)
{
  if (!reference || referenceNodes != m_iNodes) return nullptr;
  const float* coordinates = ReadNodeCoordinates();
  if (!coordinates) return nullptr;
  const size_t count = 3 * size_t(m_iNodes);
  std::unique_ptr<float[]> values(new (std::nothrow) float[count + 1]);
  if (!values) return nullptr;
  // A coordinate of 12.5 against 10 in the reference gives 2.5; a file measured against itself
  // gives zeros.
  for (size_t i = 0; i < count; i++) values[i] = coordinates[i] - reference[i];
  return values;
}
