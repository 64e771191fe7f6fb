/*
 * Reads a MARC post file through a KxFortranFile, binary or formatted, in a classic style or in
 * one that brackets its blocks with begin and end records. DetectFileType sets the form, byte
 * order, framing and style, and Open relies on them when it reads the header and scans the
 * increments. Entry 0 of m_increments stands for the header and its mesh, later entries for the
 * increments behind the "****" separators, each with header words and block positions. The getters
 * seek to a recorded position, or walk the blocks from the nearest known one, then read. They
 * share one stream position and the cached dies and element types, so any helper that moves the
 * stream has to run before the seek for the data.
 */
#include "KxMARCFileDataReader.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "KxFortranFile.h"
#include "KxMatrix4.h"
#include "KxOSort.h"
#include "KxVector.h"

namespace {

// Header word numbers.
enum : int {
  // Indices into KxMARCHeaderWords. Slots 0 to 17 come from block 2, 18 to 29 from block 3 or from
  // the second record of a bracketed block 2, 30 from block 4, 31 and 32 from block 5, and 33
  // onward from block 17.
  kH0 = 0,
  kH1 = 1,
  kH2 = 2,
  kH4 = 4,
  kH6 = 6,
  kH7 = 7,
  kH8 = 8,
  kH9 = 9,
  kH10 = 10,
  kH11 = 11,
  kH12 = 12,
  kH13 = 13,
  kH14 = 14,
  kH15 = 15,
  kH16 = 16,
  kH17 = 17,
  kH18 = 18,
  kH31 = 31,
  kH32 = 32,
  kI0 = 33,
  kI3 = 36,
  kI4 = 37,
  // Slot 41 breaks the run of the names above because block 17 puts second copies of its sixth and
  // fifth words into slots 39 and 40.
  kI6 = 41
};

// Open refuses a higher revision with a message of its own. ReadBlock limits its topology and
// solution space checks to revisions up to this one, so that a newer file gets as far as that
// message.
const int kMarcRevisionLimit = 12;
// Values per node of one nodal variable: far beyond any tensor; larger counts are no
// counts of a post file (each component becomes a result of the table).
const int kMarcMaxComponents = 256;
// Counts the terminating NUL, as fgets does. ReadLine and SkipLines must use the same value: a
// line longer than 389 characters is taken in several pieces, and both have to count those pieces
// alike. m_acLine needs room for this many characters.
const int kMarcLineBuffer = 390;  // at most 389 characters per read

// Products of counts taken from the file, held below overflow (they only ever meet the
// size of the file, which is smaller).
long long MarcMul(long long a, long long b)
{
  // An overflow gives 2^60 whatever the sign of the true product, so it fails a comparison with
  // the bytes left in the file instead of passing as a small number. The limit also leaves
  // headroom for callers that add a few products or marker sizes afterwards.
  long long product = 0;
  if (__builtin_mul_overflow(a, b, &product) || product > (1LL << 60)) return 1LL << 60;
  if (product < -(1LL << 60)) return -(1LL << 60);
  return product;
}

long long MarcLines(long long values)
{
  // Formatted records hold six values a line, rounded up to whole lines: 6 values take one line, 7
  // take two, and zero or a negative count takes none.
  return values > 0 ? (values + 5) / 6 : 0;
}

void MarcAppend(KxString* message, const KxString& text)
{
  // The message is optional because the scan and the seeks run the same block readers without one.
  if (message) *message += text;
}

bool MarcIsBlankLine(const char* line)
{
  // Only a bare line end or an empty string counts; a line holding spaces does not.
  return strcmp(line, "\n") == 0 || strcmp(line, "\r\n") == 0 || line[0] == '\0';
}

KxString MarcLineText(const char* line)
{
  KxString text(line);
  text.TrimRight(true);
  return text;
}

// Element type table: solver numbers to the library's types and their node orders.
struct MarcTypeRow {
  // The library's type number, paired with the node count that type needs. GetElements sizes the
  // connectivity from this count and not from the count in the element's own record.
  int type;
  int nodes;
  // The list only refers to its numbers. They live as long as the table because the table is
  // initialised directly from braces at namespace scope; a row filled in some other way would need
  // storage of its own.
  std::initializer_list<int> solver;
};

// A solver number may stand in one row only, since the lookup takes the first match. Solver type
// 7, for example, is found in the row of library type 9 and gives eight nodes. A number in no row
// becomes type 21 with no nodes.
const MarcTypeRow kMarcTypeRows[] = {
    {0, 2, {1, 5, 9, 13, 14, 15, 16, 17, 25, 36, 52, 78, 79, 98}},
    {1, 3, {45, 64, 65, 77}},
    {2, 3, {2, 6, 37, 38, 50, 138}},
    {3, 6, {49, 124, 125, 126, 128, 129, 131, 132}},
    {4, 4, {3,  10, 11,  18,  19,  20,  39,  40,  68,  75,  80,  81,  82,
            83, 85, 111, 112, 114, 115, 116, 118, 119, 121, 122, 139, 140}},
    {5, 8, {22, 24, 26, 27, 28, 29, 30, 32, 33, 34, 41, 42, 46, 47, 48, 53,
            54, 55, 56, 58, 59, 60, 62, 63, 66, 67, 69, 70, 72, 73, 74}},
    {7, 4, {134, 135, 157}},
    {8, 10, {127, 130, 133}},
    {9, 8, {7, 43, 84, 113, 117, 120, 123, 149}},
    {11, 20, {21, 23, 35, 44, 57, 61, 71}},
};

// Entry i is the slot in the file's record from which library node i is taken. The order turns
// each four-node face the other way round: nodes 11 12 13 14 15 16 17 18 become 11 14 13 12 15 18
// 17 16.
const int kMarcHexOrder[8] = {0, 3, 2, 1, 4, 7, 6, 5};
// The mid-edge slots have to follow the swapped corners. Library corners 0 and 1 come from slots 0
// and 3, so node 8 between them comes from slot 11, which lies between those corners in the usual
// twenty-node numbering.
const int kMarcHex20Order[20] = {0, 3, 2,  1,  4,  7,  6,  5,  11, 10,
                                 9, 8, 15, 14, 13, 12, 16, 19, 18, 17};
// Swapping the second and third nodes reverses the orientation of the tetrahedron, as the
// hexahedron orders do for theirs.
const int kMarcTetOrder[4] = {0, 2, 1, 3};

// Chosen by solver number. Null means that the nodes keep the order of the file, which GetElements
// handles by using the plain index.
const int* MarcNodeOrder(int solverType)
{
  switch (solverType) {
    case 7:
    case 43:
    case 84:
    case 113:
      return kMarcHexOrder;
    case 21:
    case 35:
    case 44:
    case 57:
    case 61:
    case 71:
      return kMarcHex20Order;
    case 134:
      return kMarcTetOrder;
    default:
      return nullptr;
  }
}

}  // namespace

// A linear search through the table. An unknown number gives type 21 and sets the node count to 0,
// and callers treat 21 as an element without connectivity. The node count is optional, so nodes
// may be null.
int KxMARCMapElementType(int solverType, int* nodes)
{
  for (const MarcTypeRow& row : kMarcTypeRows) {
    for (int s : row.solver) {
      if (s != solverType) continue;
      if (nodes) *nodes = row.nodes;
      return row.type;
    }
  }
  if (nodes) *nodes = 0;
  return 21;
}

// The number of integration points by which GetScalarResult divides an element's sum, so no branch
// may give 0. The lists are tried in order and a number in none of them has four: type 7 gives 8,
// type 21 gives 27, type 11 gives 4. Numbers outside 1 to 148 give 1.
int KxMARCIntegrationPoints(int t)
{
  if (t < 1 || t > 148) return 1;
  auto in = [t](std::initializer_list<int> list) {
    return std::find(list.begin(), list.end(), t) != list.end();
  };
  if (in({1,   2,   6,   9,   12,  36,  37,  38,  49,  50,  51,  68,  97,  98,  99,  100, 114,
          115, 116, 117, 118, 119, 120, 121, 122, 123, 134, 135, 136, 137, 138, 140, 141}))
    return 1;
  if (in({31, 45, 76, 77, 78, 79, 89, 90})) return 2;
  if (in({5, 13, 14, 15, 16, 17, 25, 52, 64, 65, 87, 88, 124, 125, 126, 128, 129, 131, 132}))
    return 3;
  if (in({91, 92, 101, 102})) return 6;
  if (t == 8) return 7;
  if (in({7, 43, 57, 61, 71, 109, 113})) return 8;
  if (in({4, 26, 27, 28, 29, 30, 32, 33, 34, 41, 42, 62, 63, 66, 67, 84, 86, 93, 94, 96, 103, 104}))
    return 9;
  if (in({46, 47, 48, 142, 143, 144, 145})) return 10;
  if (in({105, 107, 110})) return 12;
  if (in({23, 146, 147, 148})) return 20;
  if (in({21, 35, 44, 106, 108})) return 27;
  if (t == 24) return 28;
  return 4;
}

// ---- construction and state -----------------------------------------------------------

KxMARCFileDataReader::KxMARCFileDataReader()
{
  KxMARCFileDataReader::Reset();
}

KxMARCFileDataReader::~KxMARCFileDataReader()
{
  Close();
}

// Puts plain members back to their starting values and frees nothing. The file pointer is
// forgotten without being deleted, which is why Close deletes the file before it comes here.
void KxMARCFileDataReader::Reset()
{
  m_pFile = nullptr;
  m_bBracketed = false;
  m_sTitle = KxString(u"UNKNOWN");
  m_iFirstDiePart = 0;
  m_iDieCount = 0;
  m_bHasNewMeshes = false;
  m_bFirstIncrementNewMesh = false;
  // INT_MAX stands for "nothing loaded". Zero cannot serve as the mark, because 0 is the index of
  // the header's mesh.
  m_iDiesLoadedFor = INT_MAX;
  m_iDieRecords = 0;
  m_iDiePointTotal = 0;
  m_iElementTypesLoadedFor = INT_MAX;
  m_iElementTypeCount = 0;
  m_bBlockBegun = false;
}

void KxMARCFileDataReader::SetFile(KxFortranFile* file)
{
  // The reader owns the file, so a different one replaces and deletes the old. Handing in the
  // pointer it already holds must not delete it. The increments scanned from the old file stay
  // until Open or Close clears them.
  if (m_pFile != file) delete m_pFile;
  m_pFile = file;
}

// Ownership goes to the caller, and a later Close or destructor finds no file to delete.
KxFortranFile* KxMARCFileDataReader::ReleaseFile()
{
  KxFortranFile* file = m_pFile;
  m_pFile = nullptr;
  return file;
}

void KxMARCFileDataReader::FreeDies()
{
  // Drops the die records together with their counts, so that loops over m_iDieRecords never
  // outrun the array. The mark of the mesh they were loaded for is left to the callers.
  m_pDies.reset();
  m_iDieRecords = 0;
  m_iDiePointTotal = 0;
}

void KxMARCFileDataReader::Close()
{
  // The null test lets Close run repeatedly, as it does when Open fails and the destructor
  // follows.
  if (m_pFile) {
    m_pFile->Close();
    delete m_pFile;
  }
  m_pFile = nullptr;
  m_asPartNames.Free();
  FreeDies();
  m_piElementTypes.reset();
  m_increments.clear();
  m_table.Clear();
  m_sLastMessage = KxString();
  Reset();
}

// ---- form and style ------------------------------------------------------------------

int KxMARCFileDataReader::DetectFileType()
{
  // Gives 1 when the form could be settled and -8 when the file is closed, too short or
  // undecidable.
  if (!m_pFile || !m_pFile->IsOpen()) return -8;
  m_pFile->SetSwap(false);
  m_pFile->Rewind();
  FILE* stream = m_pFile->GetFileHandle();
  const bool binary = m_pFile->CheckBinary();
  bool markers = false, swap = false, bracketed = false;
  if (binary) {
    // 288 bytes are the first record of 70 words with a length word on either side: 4 + 280 + 4.
    // When the words at offsets 0 and 284 are equal, the records are framed. Comparing raw bytes
    // makes the test independent of the byte order, which is not known yet.
    unsigned char head[288];
    if (fread(head, 1, sizeof head, stream) != sizeof head) return -8;
    markers = memcmp(head + 284, head, 4) == 0;
    char text[71];
    const int start = markers ? 4 : 0;
    // Text in binary files holds one character per 4-byte word, in the word's first byte.
    for (int i = 0; i < 70; i++) text[i] = char(head[start + 4 * i]);
    text[70] = '\0';
    bracketed = strstr(text, "=beg=50100") != nullptr;
    unsigned char word[4];
    // The probed word has a known small value. In a classic file it is word 6 of block 2, behind
    // the title: 280 + 24 = 304, or 288 + 4 + 24 = 316 when framed. In a bracketed file it is word
    // 13, the revision, behind three 70-word records and one of five words: 860 + 52 = 912, or 892
    // + 4 + 52 = 948 when framed.
    if (!m_pFile->SetPosition(bracketed ? (markers ? 948 : 912) : (markers ? 316 : 304)) ||
        fread(word, 1, 4, stream) != 4)
      return -8;
    // The word as the other byte order would give it.
    unsigned int reversed = 0;
    for (int i = 0; i < 4; i++) reversed |= unsigned(word[i]) << (8 * (3 - i));
    unsigned int probe = 1;
    unsigned char first = 0;
    memcpy(&first, &probe, 1);
    if (first == 0) {  // a big-endian host reads the bytes the other way round
      reversed = 0;
      for (int i = 0; i < 4; i++) reversed |= unsigned(word[i]) << (8 * i);
    }
    if (bracketed) {
      // A revision that is small in the reversed order means the file was written in the other
      // order. Revision 11 stored as 00 00 00 0B reads as 11 when reversed on a little-endian
      // host, so swapping is turned on; stored as 0B 00 00 00 it reverses to 184549376 and
      // swapping stays off.
      swap = reversed <= 999;
    } else {
      // Zero looks the same in both byte orders and decides nothing. Otherwise the word is
      // expected to be 1, the value ReadBlock demands of word 6.
      if (reversed == 0) return -8;
      swap = reversed == 1;
    }
  } else {
    char line[391];
    m_pFile->Rewind();
    if (!fgets(line, sizeof line, stream)) return -8;
    bracketed = strstr(line, "=beg=50100") != nullptr;
  }
  // The results are stored only after all probes have succeeded, and the stream is back at its
  // start for the first reading pass.
  m_pFile->Rewind();
  m_pFile->SetBinary(binary);
  m_pFile->SetSwap(swap);
  m_pFile->SetRecordMarkers(markers);
  m_bBracketed = bracketed;
  return 1;
}

// ---- low-level reads ---------------------------------------------------------------

bool KxMARCFileDataReader::ReadLine()
{
  // A failed read leaves an empty line and not the text of the line before, which a later
  // comparison could mistake for new input.
  m_acLine[0] = '\0';
  return m_pFile && m_pFile->ReadString(m_acLine, kMarcLineBuffer);
}

bool KxMARCFileDataReader::SkipLines(long long n)
{
  // Nothing to skip succeeds even without a file.
  return n <= 0 || (m_pFile && m_pFile->SkipLines(n, kMarcLineBuffer));
}

bool KxMARCFileDataReader::SkipValues(long long n)
{
  return SkipLines(MarcLines(n));
}

bool KxMARCFileDataReader::ReadIntRec(int* values, int n)
{
  // A binary record is framed by its length words, while formatted numbers may spread over several
  // lines. Dropping the rest of the last line puts the stream at the start of the next record: 12
  // integers at six a line use up two lines.
  if (m_pFile->IsBinary()) return m_pFile->ReadIntRecord(values, n);
  return m_pFile->ReadInts(values, n) && m_pFile->SkipRestOfLine();
}

bool KxMARCFileDataReader::ReadFloatRec(float* values, int n)
{
  if (m_pFile->IsBinary()) return m_pFile->ReadFloatRecord(values, n);
  return m_pFile->ReadFloats(values, n) && m_pFile->SkipRestOfLine();
}

bool KxMARCFileDataReader::SkipRec(long long words, long long lines)
{
  // Callers give the size in both units because the form decides which one counts: lines in a
  // formatted file, 4-byte words in a binary one.
  if (!m_pFile->IsBinary()) return SkipLines(lines);
  // A record never reaches past the end of the file.
  const long long bytes = 4 * std::max(0LL, words);
  // Compared before moving, since a seek beyond the end of a file can succeed and the damage would
  // only show at a later read. The 8 bytes are the length words around the record.
  if (bytes + (m_pFile->HasRecordMarkers() ? 8 : 0) > m_pFile->GetRemaining()) return false;
  return m_pFile->SkipRecord(bytes);
}

bool KxMARCFileDataReader::ReadNameRec(KxString& name, int words)
{
  if (m_pFile->IsBinary()) {
    // The width matters in binary files only, where a name of 32 words fills 128 bytes. In a
    // formatted file the name is a line of its own, however long.
    if (m_pFile->ReadTextRecord(name, words) != words) return false;
  } else {
    if (!ReadLine()) return false;
    name = MarcLineText(m_acLine);
  }
  name.Trim(true);
  return true;
}

bool KxMARCFileDataReader::ReadIdPoint(int& id, float point[3], bool threeD)
{
  KxVector v;
  // A two-dimensional point arrives with z set to 0, so callers can always copy three coordinates.
  // In a formatted file the rest of the line is dropped to reach the next point.
  if (!m_pFile->ReadIdPointRecord(id, v, threeD)) return false;
  if (!m_pFile->IsBinary() && !m_pFile->SkipRestOfLine()) return false;
  point[0] = v.x;
  point[1] = v.y;
  point[2] = v.z;
  return true;
}

bool KxMARCFileDataReader::CheckCount(long long count, long long bytes, int block)
{
  // Guards allocations against absurd counts, with the stream standing at the data, as the
  // remaining bytes are measured from there. Formatted text needs at least one character where
  // binary has a 4-byte word. 1000 nodes of 16 bytes need 16000 bytes in binary form, but 4000
  // characters pass as formatted. Dividing the remainder instead of multiplying the count avoids
  // overflow; negative counts fail.
  const long long least = m_pFile->IsBinary() ? std::max(1LL, bytes) : std::max(1LL, bytes / 4);
  if (count >= 0 && (count == 0 || count <= m_pFile->GetRemaining() / least)) return true;
  m_sLastMessage =
      KxString::Formatted(u"Block %d counts more items than the rest of the file holds.", block);
  return false;
}

// A coarser test than CheckCount, against the size of the whole file. It does not depend on the
// stream position, so it suits counts whose mesh block lies elsewhere, perhaps in an earlier
// increment.
bool KxMARCFileDataReader::FitsFile(long long count, int block)
{
  // Every node or element has a record of its mesh somewhere in the file.
  if (count <= m_pFile->GetFileSize() / 2) return true;
  m_sLastMessage =
      KxString::Formatted(u"Block %d counts more items than the rest of the file holds.", block);
  return false;
}

// ---- bracket checks ----------------------------------------------------------------

bool KxMARCFileDataReader::BeginCheck(int block)
{
  // Classic files have no begin records, and block -1 asks for no check; neither moves the stream.
  // Otherwise one record is consumed even when it does not match, so a caller that can do without
  // the block has to use ProbeBlock.
  if (!m_bBracketed || block == -1) {
    m_bBlockBegun = true;
    return true;
  }
  KxString text;
  if (m_pFile->IsBinary()) {
    if (m_pFile->ReadTextRecord(text, 70) != 70) text = KxString();
  } else {
    text = ReadLine() ? KxString(m_acLine) : KxString();
  }
  // Block 7 expects text starting with "=beg=507" and block 23 "=beg=523", while 0 accepts the
  // start of any block. Comparing only the prefix leaves the digits behind it open.
  const KxString prefix =
      block <= 0 ? KxString(u"=beg=") : KxString::Formatted(u"=beg=5%02d", block);
  m_bBlockBegun = text.StartsWith(prefix);
  return m_bBlockBegun;
}

// For a block that may be absent: when the next record opens something else, the stream returns to
// where it was and the following block can still be read.
bool KxMARCFileDataReader::ProbeBlock(int block)
{
  long long position = 0;
  m_pFile->GetPosition(position);
  if (BeginCheck(block)) return true;
  m_pFile->SetPosition(position);
  return false;
}

// The end record holds five words in binary form and is a line of its own in formatted files.
// Reaching it exactly proves that the block had the size computed for it.
bool KxMARCFileDataReader::EndCheck()
{
  if (!m_bBracketed) return true;
  KxString text;
  if (m_pFile->IsBinary()) {
    if (m_pFile->ReadTextRecord(text, 5) != 5) return false;
  } else {
    if (!ReadLine()) return false;
    text = KxString(m_acLine);
  }
  return text.StartsWith(KxString(u"=end="));
}

int KxMARCFileDataReader::BeginFailed(int block, KxString* message)
{
  MarcAppend(message, KxString::Formatted(u"Error reading start of block %d.", block));
  MarcAppend(message, KxString(u"\nUnsupported file version or corrupted file."));
  return -4;
}

int KxMARCFileDataReader::EndFailed(int block, KxString* message)
{
  MarcAppend(message, KxString(u"The file doesn't seem to comply with the MARC Post File format "
                               u"documentation.\n"));
  MarcAppend(message, KxString::Formatted(u"Block %d doesn't have the expected size.", block));
  MarcAppend(message,
             KxString(u"The file version may be unsupported or the file may be corrupted."));
  return -4;
}

// ---- block layout ------------------------------------------------------------------

bool KxMARCFileDataReader::IsBlockPresent(const KxMARCIncrement* increment, int block) const
{
  // Decides from header words and style alone, without touching the stream. SkipBlock and the
  // walks treat an absent block as having no length, so a wrong answer here shifts the reading of
  // everything behind it.
  const KxMARCHeaderWords& w = increment->GetHeaderWords();
  const int firstRevision = FirstWord(kH13);
  const bool loads = FirstWord(kH10) != 60 && FirstWord(kH10) != 61;
  switch (block) {
    case 1:
    case 2:
    case 17:
    case 24:
      return true;
    case 3:
      // In a bracketed file the twelve words of block 3 are part of block 2, where ReadBlock takes
      // them.
      return !m_bBracketed;
    case 4:
    case 5:
    case 16:
      return firstRevision >= 7;
    case 6:
      return w[kH0] > 0;
    case 7:
      return w[kH2] > 0;
    case 8:
      return w[kH1] > 0;
    case 9:
      return w[kH16] > 0;
    case 10:
      // A formatted file keeps at least one line for this block even when there are no nodes,
      // which SkipBlock allows for with its minimum of one line.
      return w[kH1] > 0 || !m_pFile->IsBinary();
    case 11:
      return firstRevision >= 6 && w[kH7] > 0;
    case 12:
      return w[kH12] > 0 && FirstWord(kH6) != 0;
    case 13:
      // A bracketed file may still lack the block, whatever is answered here; WalkSets probes for
      // its begin record and reports the absence as -2.
      return (w[kH15] > 0 && FirstWord(kH6) != 0) || m_bBracketed;
    case 14:
      return firstRevision >= 7 && w[kH17] > 0;
    case 18:
      return w[kI3] != 60 && w[kI3] != 61;
    case 20:
      return FirstWord(kH14) > 0 && loads;
    case 21:
      return w[kH16] > 0 && loads;
    case 22:
      return FirstWord(kH17) > 0 && loads;
    case 23:
      // Element values are present only when this word exceeds 100. Its last two digits are the
      // analysis type, which other methods take with % 100, so 101 means type 1 with element
      // values.
      return w[kI3] > 100 && w[kH0] > 0 && w[kH2] > 0;
    default:
      return block >= 30 && block <= 36 && firstRevision >= 12;
  }
}

int KxMARCFileDataReader::NextBlock(const KxMARCIncrement* increment, int block) const
{
  // Follows the order of the blocks in the file, which is not numeric. From revision 12 on, 30 to
  // 36 stand between 8 and 9. The header ends after 14, whereas an increment goes on to 20. An
  // increment opens with 16, 17 and 18, then comes to 2 if it brings a new mesh and to 20 if not.
  // The result -1 means that nothing follows.
  const bool header = !m_increments.empty() && increment == m_increments[0].get();
  switch (block) {
    case 8:
      return FirstWord(kH13) >= 12 ? 30 : 9;
    case 36:
      return 9;
    case 14:
      return header ? -1 : 20;
    case 18:
      return increment->GetHeaderWords()[kI0] != 0 ? 2 : 20;
    case 24:
      return -1;
    default:
      if ((block >= 1 && block <= 13) || (block >= 16 && block <= 17) ||
          (block >= 20 && block <= 23) || (block >= 30 && block <= 35))
        return block + 1;
      return -1;
  }
}

bool KxMARCFileDataReader::SkipBlock(KxMARCIncrement* increment, int block, KxString* message)
{
  // The stream must stand at the start of the block. An absent block succeeds without moving it.
  if (!IsBlockPresent(increment, block)) return true;
  const KxMARCHeaderWords& w = increment->GetHeaderWords();
  const bool binary = m_pFile->IsBinary();
  // Words per record, number of records, and lines of the whole block in a formatted file. The
  // cases fill these in for blocks of fixed layout; blocks whose size depends on their contents
  // are walked and return directly.
  long long e = 0, r = 0, l = 0;
  switch (block) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 17:
    case 18: {
      KxMARCIncrement scratch;
      // These blocks are passed over by reading them into a throwaway increment. It needs the
      // header words, which decide presence and size, but whatever is read must not overwrite the
      // words of the real one.
      scratch.CopyHeaderWords(*increment);
      if (block == 18) return ReadIncrementValue(&scratch);
      return ReadBlock(&scratch, block, message) == 1;
    }
    case 13:
      // Set lists have different lengths, so the block can only be passed over by walking it set
      // by set.
      return ReadSetNames(increment, w[kH15], nullptr, nullptr) >= 0;
    case 14:
      return ReadDies(increment, kDieSkip, nullptr, nullptr, nullptr, nullptr, nullptr);
    case 24:
      if (m_bBracketed) {
        KxMARCIncrement scratch;
        scratch.CopyHeaderWords(*increment);
        return ReadNodalResultList(&scratch) == 1;
      } else {
        const int type = w[kI3] % 100;
        e = std::max(0, KxMARCAnalysisNodalValuesFirst(w[kI4], type, FirstWord(kH8)));
        r = w[kH1];
        // Nodal values run on without a line break between nodes, so the lines are counted over
        // the whole product. In blocks 7 and 8 each record starts a new line and the lines are
        // counted per record instead.
        l = MarcLines(MarcMul(e, r));
      }
      break;
    case 1:
    case 16:
      e = 70, r = 1, l = 1;
      break;
    case 6:
      e = 25, r = w[kH0], l = r;
      break;
    case 7:
      // An element record holds three words and then the node slots: with 20 slots it has 23 words
      // and takes four formatted lines.
      e = FirstWord(kH9) + 3LL, r = w[kH2], l = MarcMul(r, MarcLines(e));
      break;
    case 8:
      e = FirstWord(kH8) + 1LL, r = w[kH1], l = MarcMul(r, MarcLines(e));
      break;
    case 9:
      e = 5, r = w[kH16], l = r;
      break;
    case 10:
      e = w[kH1], r = 1, l = std::max(1LL, MarcLines(e));
      break;
    case 11:
      e = 8, r = 2LL * w[kH7], l = r;
      break;
    case 12:
      e = 9, r = w[kH12], l = 2 * r;
      break;
    case 20:
      e = FirstWord(kH14), r = 1, l = MarcLines(e);
      break;
    case 21:
      e = 2, r = w[kH16], l = r;
      break;
    case 22:
      e = m_bBracketed ? 36 : 18, r = FirstWord(kH17), l = r * (m_bBracketed ? 6 : 3);
      break;
    case 23:
      // One record per element and integration point, each with a value for every element
      // variable.
      e = w[kH0], r = MarcMul(w[kH2], w[kH4]), l = MarcMul(r, MarcLines(e));
      break;
    default:
      if (block >= 30 && block <= 36) return SkipRevision12Block(block);
      return true;
  }
  if (r <= 0 || (binary && e <= 0) || (!binary && l <= 0)) return true;
  BeginCheck(block);
  // The whole distance is computed at once. A framed file adds 8 bytes to each record, so 1000
  // nodes with three coordinates take (16 + 8) * 1000 = 24000 bytes.
  const long long bytes = MarcMul(MarcMul(4, e) + (m_pFile->HasRecordMarkers() ? 8 : 0), r);
  if (binary && bytes > m_pFile->GetRemaining())
    m_sLastMessage =
        KxString::Formatted(u"Block %d counts more items than the rest of the file holds.", block);
  const bool moved =
      binary ? bytes <= m_pFile->GetRemaining() && m_pFile->Skip(bytes) : SkipLines(l);
  if (!moved || !EndCheck()) {
    MarcAppend(message, KxString(u"The file doesn't seem to comply with the MARC Post File "
                                 u"format documentation.\n"));
    MarcAppend(message, KxString::Formatted(u"Block %d doesn't have the expected size.", block));
    return false;
  }
  return true;
}

bool KxMARCFileDataReader::FindText(const char* text)
{
  const size_t length = strlen(text);
  size_t matched = 0;
  if (m_pFile->IsBinary()) {
    FILE* stream = m_pFile->GetFileHandle();
    unsigned char word[4];
    while (fread(word, 1, 4, stream) == 4) {
      // The low two bytes are compared with one character, because binary text uses a word per
      // character. The stream has to be aligned to words for this to match.
      const unsigned value = unsigned(word[0]) | (unsigned(word[1]) << 8);
      if (value == (unsigned char)text[matched]) {
        if (++matched == length) return true;
      } else {
        // After a mismatch the search restarts from the current word alone. That is enough for a
        // text whose beginning does not recur before its last character, as with "=end=".
        matched = value == (unsigned char)text[0] ? 1 : 0;
      }
    }
    return false;
  }
  while (ReadLine())
    if (strncmp(m_acLine, text, length) == 0) return true;
  return false;
}

bool KxMARCFileDataReader::SkipRevision12Block(int block)
{
  if (!BeginCheck(block)) return false;
  const bool binary = m_pFile->IsBinary();
  // The block starts with its number of items. Each item carries its own counts, so most of these
  // blocks have to be walked item by item.
  int n = 0;
  if (!ReadIntRec(&n, 1)) return false;
  // A record of k words: binary one record, formatted six values per line.
  auto skip = [&](long long k) { return SkipRec(k, MarcLines(k)); };
  // k records of `words` words each.
  auto skipEach = [&](long long k, long long words) {
    // In formatted form each of these records fits on one line, so the line count is simply k,
    // unlike a long record folded at six values.
    if (k <= 0) return true;
    if (binary) {
      const long long bytes = MarcMul(k, 4 * words + (m_pFile->HasRecordMarkers() ? 8 : 0));
      return bytes <= m_pFile->GetRemaining() && m_pFile->Skip(bytes);
    }
    return SkipLines(k);
  };
  bool ok = true;
  if (n > 0) {
    switch (block) {
      case 30:
        // The two forms differ in more than notation: binary has a record of four words per item,
        // formatted text has three values per item run on at six a line. Five items give 15
        // values, which is three lines.
        ok = binary ? skipEach(n, 4) : SkipValues(3LL * n);
        break;
      case 31:
        for (int i = 0; i < n && ok; i++) {
          int g[6];
          ok = ReadIntRec(g, 6);
          if (!ok) break;
          // Negative counts are taken as 0, so a skip can never move the stream backwards.
          const long long c = std::max(0, g[2]), h = std::max(0, g[3]);
          ok = skip(3 * c) && skip(3 * (c + h));
          if (ok && g[1] == -4) ok = skip(3 * c);
          if (ok && (g[1] == -6 || g[1] == 4)) ok = skipEach(c, 3);
          if (ok && g[1] == 6) ok = skipEach(c, 5);
        }
        break;
      case 32:
        for (int i = 0; i < n && ok; i++) {
          int g[7];
          ok = ReadIntRec(g, 7);
          if (!ok) break;
          const long long u = std::max(0, g[2]), a = std::max(0, g[3]), v = std::max(0, g[4]),
                          b = std::max(0, g[5]), wc = g[6];
          ok = skip(MarcMul(3 * u, v)) && skip(3 * (v + b + a + u));
          if (ok && g[1] == -9) ok = skip(MarcMul(3 * u, v));
          if (ok && g[1] == 9) ok = skipEach(MarcMul(u, v), 3);
          if (ok && wc > 0) ok = skip(wc);
        }
        break;
      case 33:
        ok = skip(2LL * n);
        break;
      case 34:
      case 35:
        for (int i = 0; i < n && ok; i++) {
          int g[2];
          ok = ReadIntRec(g, 2) && skip(std::max(0, g[1])) && skip(std::max(0, g[1]));
        }
        break;
      case 36:
        for (int i = 0; i < n && ok; i++) {
          KxString name;
          int g[9];
          ok = ReadNameRec(name, 32) && ReadIntRec(g, 9) && skip(std::max(0, g[7])) &&
               skip(std::max(0, g[7]));
          if (ok && g[3] > 0) ok = skip(g[3]) && skip(g[3]);
          if (ok && g[8] > 0) ok = skip(g[8]);
          if (ok && g[4] == -1) {
            // The items run on to the next end record, which closes the block.
            if (!FindText("=end=")) return false;
            // The search stops right behind the last character of the end record, with the
            // record's trailing length word still to be passed. EndCheck must not run afterwards,
            // as the end record is already used up.
            if (binary) return m_pFile->SkipRecordMarker();
            return true;
          }
          for (int j = 0; ok && j < g[4]; j++) ok = skip(2) && skip(80);
        }
        break;
      default:
        break;
    }
  }
  return ok && EndCheck();
}

// ---- header blocks -----------------------------------------------------------------

int KxMARCFileDataReader::ReadBlock(KxMARCIncrement* increment, int block, KxString* message)
{
  // Reads one header block into the increment's words and leaves the stream behind it. The answer
  // is 1 on success or when the block does not apply, -8 without a file or topology, -5 for
  // unreadable or refused contents, and -4 when the begin or end record does not fit or the block
  // is not handled here.
  if (!m_pFile || !increment) return -8;
  if (block == 3 && m_bBracketed) return 1;
  if ((block == 4 || block == 5) && !IsBlockPresent(increment, block)) return 1;
  // Recorded in front of the begin record, so that a later seek can check that record again.
  increment->RecordPosition(block, m_pFile);
  if (!BeginCheck(block)) return BeginFailed(block, message);
  KxMARCHeaderWords& w = increment->GetHeaderWords();
  const bool binary = m_pFile->IsBinary();
  // Only the first entry sets the title and is tested for supported contents. The scratch
  // increments used for skipping are never that entry, so they change nothing in the reader.
  const bool header = !m_increments.empty() && increment == m_increments[0].get();
  switch (block) {
    case 1: {
      KxString title;
      if (binary) {
        if (m_pFile->ReadTextRecord(title, 70) != 70) return -5;
      } else {
        if (!ReadLine()) return -5;
        title = MarcLineText(m_acLine);
        if (title.GetLength() > 70) return -5;
      }
      title.TrimRight(true);
      if (header) m_sTitle = title;
      break;
    }
    case 2: {
      int v[18] = {};
      bool shortHeader = false;
      if (binary && m_pFile->HasRecordMarkers()) {
        long long position = 0;
        int length = 0;
        m_pFile->GetPosition(position);
        const bool peeked = m_pFile->Read(&length, 4, 1) == 1;
        m_pFile->SetPosition(position);
        if (!peeked) return -5;
        // A leading length word of 24 bytes announces six words in place of eighteen. The word was
        // only peeked at, since the record reader passes over it itself.
        if (length == 24) {
          if (!m_pFile->ReadIntRecord(v, 6)) return -5;
          shortHeader = true;
        }
      }
      if (!shortHeader) {
        if (binary) {
          KxFortranRecord record(m_pFile);
          if (!m_pFile->ReadInts(v, 18)) return -5;
        } else {
          if (!m_pFile->ReadInts(v, 6)) return -5;
          long long position = 0;
          m_pFile->GetPosition(position);
          // A formatted short header can be told only by what follows its six numbers: the rest of
          // that line is empty and the next line is the end record. In either case the stream goes
          // back to just behind the sixth number and continues from there, so the peeked lines are
          // not lost.
          if (m_bBracketed && ReadLine() && MarcIsBlankLine(m_acLine) && ReadLine() &&
              MarcLineText(m_acLine).Trimmed() == u"=end=") {
            shortHeader = true;
            m_pFile->SetPosition(position);
            m_pFile->SkipRestOfLine();
          } else {
            m_pFile->SetPosition(position);
            if (!m_pFile->ReadInts(v + 6, 12)) return -5;
          }
        }
      }
      // Clears the slots of block 3 as well, so that values copied from an earlier increment do
      // not survive next to a new mesh. Slots from 30 on belong to other blocks and are kept.
      for (int i = 0; i <= 29; i++) w[i] = 0;
      if (shortHeader) {
        // A short header supplies just the revision and the node slots per element; the remaining
        // words of this group stay 0.
        w[kH13] = v[0];
        w[kH9] = v[3];
      } else {
        for (int i = 0; i < 18; i++) w[i] = v[i];
        if (m_bBracketed) {
          // The twelve words that a classic file keeps in block 3, stored in the same slots so
          // that later code need not know the style.
          int s[12];
          if (binary ? !m_pFile->ReadIntRecord(s, 12) : !m_pFile->ReadInts(s, 12)) return -5;
          for (int i = 0; i < 12; i++) w[18 + i] = s[i];
        }
        if (!binary) m_pFile->SkipRestOfLine();
      }
      if (header) {
        const int revision = w[kH13];
        if (revision <= 0 || revision >= 1000) {
          MarcAppend(message, KxString(u"Unsupported MARC post file revision."));
          return -5;
        }
        if (revision <= kMarcRevisionLimit && w[kH6] != 1) {
          MarcAppend(message, KxString(u"No topological data on file."));
          return -8;
        }
        if (revision <= kMarcRevisionLimit && w[kH11] == 1) {
          MarcAppend(message, KxString(u"Unsupported: Complex Solution Space"));
          return -5;
        }
      }
      break;
    }
    case 3: {
      int v[12];
      if (!ReadIntRec(v, 12)) return -5;
      for (int i = 0; i < 12; i++) w[18 + i] = v[i];
      break;
    }
    case 4:
      if (!ReadIntRec(&w[30], 1)) return -5;
      break;
    case 5: {
      int v[2];
      if (!ReadIntRec(v, 2)) return -5;
      w[kH31] = v[0];
      w[kH32] = v[1];
      break;
    }
    case 17: {
      int v[12] = {};
      // A classic record has six words and a bracketed one twelve. The seventh, which steers the
      // choice in ReadIncrementValue, exists only in the latter and is 0 otherwise.
      if (!ReadIntRec(v, m_bBracketed ? 12 : 6)) return -5;
      for (int i = 0; i < 6; i++) w[kI0 + i] = v[i];
      w[39] = v[5];
      w[40] = v[4];
      w[kI6] = m_bBracketed ? v[6] : 0;
      break;
    }
    default:
      return -4;
  }
  if (!EndCheck()) return EndFailed(block, message);
  return 1;
}

int KxMARCFileDataReader::ReadHeaderBlocks(KxMARCIncrement* increment, KxString* message)
{
  // Block 2 has to come first, because its revision decides whether blocks 3 and 4 are read at
  // all. Any result other than 1 ends the sequence and is handed on.
  int result = ReadBlock(increment, 2, message);
  if (result != 1) return result;
  if (increment->GetHeaderWords()[kH13] < 13) {
    if ((result = ReadBlock(increment, 3, message)) != 1) return result;
    if ((result = ReadBlock(increment, 4, message)) != 1) return result;
  }
  return ReadBlock(increment, 5, message);
}

int KxMARCFileDataReader::ReadHeader(KxMARCIncrement* increment, bool readTitle, KxString* message)
{
  if (readTitle) {
    const int result = ReadBlock(increment, 1, message);
    if (result != 1) return result;
  } else {
    bool ok = false;
    // The second pass over the header has no need of the title. Locating block 1 moves the stream
    // to block 2 and records both positions on the way.
    LocateBlock(increment, 1, &ok, message);
    if (!ok) return -5;
  }
  return ReadHeaderBlocks(increment, message);
}

int KxMARCFileDataReader::ReadElementPostCodes(const KxMARCIncrement* increment,
                                               std::vector<KxMARCElementResult>& list)
{
  const int count = increment->GetHeaderWords()[kH0];
  if (count <= 0) return 1;
  // Each entry has 25 words, a code and 24 characters, so 100 bytes in binary form.
  if (!CheckCount(count, 100, 6)) return -5;
  if (!BeginCheck(6)) return BeginFailed(6, nullptr);
  for (int i = 0; i < count; i++) {
    KxMARCElementResult result;
    if (m_pFile->IsBinary()) {
      KxFortranRecord record(m_pFile);
      if (!m_pFile->ReadInts(&result.m_iCode, 1) || m_pFile->ReadChars(result.m_sLabel, 24) != 24)
        return -5;
    } else {
      if (!ReadLine()) return -5;
      KxString line = MarcLineText(m_acLine);
      line.TrimLeft();
      const int blank = line.Find(u' ');
      // A formatted entry is a code, a blank and the label: "11 Some label" gives 11 and "Some
      // label". A line without a blank is a code alone, and text that is no number gives 0.
      result.m_iCode = (blank < 0 ? line : line.Left(blank)).ToInt(0);
      result.m_sLabel = blank < 0 ? KxString(u"") : line.Mid(blank);
    }
    result.m_sLabel.Trim(true);
    // A code without a label takes its name from the table of known post codes, if that has one to
    // give.
    if (result.m_sLabel.IsBlank()) KxMARCElementPostCodeName(result.m_sLabel, result.m_iCode);
    try {
      list.push_back(result);
    } catch (const std::bad_alloc&) {
      return -6;
    }
  }
  EndCheck();  // the block's end is not relied on
  return 1;
}

bool KxMARCFileDataReader::ReadIncrementValue(KxMARCIncrement* increment)
{
  increment->RecordPosition(18, m_pFile);
  KxMARCHeaderWords& w = increment->GetHeaderWords();
  increment->m_fValue = 0.0f;
  if (!IsBlockPresent(increment, 18)) return true;
  if (!BeginCheck(18)) return false;
  // From revision 10 on, a separate record in front tells how many values follow; before that
  // there are six.
  const bool counted = FirstWord(kH13) >= 10;
  float t[3] = {0.0f, 0.0f, 0.0f};
  if (m_pFile->IsBinary()) {
    int n = 6;
    if (counted && !m_pFile->ReadIntRecord(&n, 1)) return false;
    if (n < 0 || !CheckCount(n, 4, 18)) return false;
    KxFortranRecord record(m_pFile);
    const int read = std::min(n, 3);
    // At most three values are kept, but the rest of the record must be passed over too, so that
    // its trailing length word is met when the record object goes out of scope.
    if (!m_pFile->ReadFloats(t, read) || !m_pFile->Skip(4LL * (n - read))) return false;
  } else {
    if (counted && !ReadLine()) return false;
    if (!ReadLine()) return false;
    KxString line(m_acLine);
    // Words that the line lacks count as 0. With a count record present, exactly three further
    // lines follow this one and are skipped below.
    for (int i = 0; i < 3; i++) t[i] = line.GetWord(i).ToFloat(0.0f);
    if (counted && !SkipLines(3)) return false;
  }
  const int step = w[kI6];
  // Values 1 to 4 of this word select the second number, anything else the first. Classic files
  // have 0 here and therefore use the first.
  increment->m_fValue = step >= 1 && step <= 4 ? t[1] : t[0];
  return EndCheck();
}

// ---- sets --------------------------------------------------------------------------

// Walks the sets of block 13 from the current position. The visitor gets the ordinal, the
// trimmed name, the member count and the set type; it answers 1 when it read the member
// list itself, 0 to have it passed over, 2 to stop at once with success and -1 to fail.
// Result: -1 failure, -2 a bracketed file without the block, else 1.
int KxMARCFileDataReader::WalkSets(const KxMARCIncrement* mesh, int count, const SetVisitor& visit)
{
  if (!IsBlockPresent(mesh, 13)) return 1;
  if (m_bBracketed && !ProbeBlock(13)) return -2;
  const int revision = FirstWord(kH13);
  // The caller's count comes from the header words; from revision 11 on the block states its own
  // number, which takes its place.
  int n = count;
  if (revision > 10 && !ReadIntRec(&n, 1)) return -1;
  for (int i = 0; i < n; i++) {
    KxString name;
    int v[2];
    if (!ReadNameRec(name, revision >= 11 ? 32 : 12) || !ReadIntRec(v, 2)) return -1;
    const int members = v[0], type = v[1];
    const int answer = visit(i, name, members, type);
    if (answer < 0) return -1;
    // Stopping early leaves the stream in the middle of the block, without a check of its end, so
    // the caller has to seek before it reads anything else.
    if (answer == 2) return 1;
    const bool second = revision >= 11 && (type == 12 || type == 13 || type == 18 || type == 19);
    // Four set types store a second list of the same length. A visitor that answered 1 has read
    // the first, leaving one list to skip for those types and none for the others. Empty sets have
    // no list.
    const int lists = members <= 0 ? 0 : (second ? 2 : 1) - answer;
    for (int j = 0; j < lists; j++)
      if (!SkipRec(members, MarcLines(members))) return -1;
  }
  return EndCheck() ? 1 : -1;
}

int KxMARCFileDataReader::ReadSetNames(const KxMARCIncrement* increment, int count,
                                       KxStringArray* names, KxMARCSetList* sets)
{
  int found = 0;
  const int result =
      WalkSets(increment, count, [&](int i, const KxString& name, int members, int type) {
        // Only sets of type 0 with members are listed. The ordinal passed to AddSet still counts
        // all sets of the block, because GetSetMembers finds the set again by it.
        if (type != 0 || members <= 0) return 0;
        if (names && !names->Add(name)) return -1;
        if (sets && sets->AddSet(name, i, members) < 0) return -1;
        found++;
        return 0;
      });
  // A bracketed file without the block is no error: the header's count is returned and the lists
  // stay as they are.
  if (result == -2) return count;
  return result < 0 ? -1 : found;
}

bool KxMARCFileDataReader::GetSetMembers(int k, int setID, KxIntArray& members)
{
  m_sLastMessage = KxString();
  if (m_increments.empty() || k < 0 || k >= GetIncrementCount()) return false;
  const KxMARCSetList& list = m_increments[size_t(k)]->GetSets();
  const int index = list.FindByID(setID);
  if (index < 0) return false;
  const int ordinal = list.Get(index)->m_iIndex;
  // The members come from the block the set list was read from: the mesh of increment k.
  const int m = PositionAtBlock(k, 13, false);
  if (m < 0) return false;
  const KxMARCIncrement* mesh = m_increments[size_t(m)].get();
  // Tells a set that was reached from a walk that ended without meeting the ordinal, which also
  // finishes with 1.
  bool read = false;
  const int result =
      WalkSets(mesh, mesh->GetHeaderWords()[kH15], [&](int i, const KxString&, int count, int) {
        if (i != ordinal) return 0;
        read = true;
        members.Free();
        // An empty set is a success with no members, and nothing is allocated for it.
        if (count <= 0) return 2;
        if (!CheckCount(count, 4, 13) || !members.Alloc(count, -1, true)) return -1;
        if (ReadIntRec(members.GetData(), count)) return 2;
        members.Free();
        return -1;
      });
  return result == 1 && read;
}

bool KxMARCFileDataReader::AssignSetParts(const KxMARCIncrement* mesh, int elementCount,
                                          KxIntArray& parts, const KxMARCElementBlock& elements)
{
  int current = 0;
  std::vector<int> ids;
  const int result = WalkSets(
      mesh, mesh->GetHeaderWords()[kH15], [&](int, const KxString& name, int count, int type) {
        if (type != 0 || count <= 0) return 0;
        const int at = m_asPartNames.Find(name);
        // Part 0 is the unnamed part and parts from m_iFirstDiePart on belong to dies, so only
        // names in between count. With no such name the part of the preceding set stays in force,
        // which is 0 before the first.
        if (at >= 1 && at < m_iFirstDiePart) current = at;
        if (!CheckCount(count, 4, 13)) return -1;
        try {
          ids.assign(size_t(count), 0);
        } catch (const std::bad_alloc&) {
          return -1;
        }
        if (!ReadIntRec(ids.data(), count)) return -1;
        for (int j = 0; j < count && j < elementCount; j++) {
          // While the file has a single mesh, element number 5 is taken to be the fifth element,
          // index 4. With new meshes the numbers may have gaps, so they are looked up through the
          // sorted order of the ids.
          int index = ids[size_t(j)] - 1;
          if (m_bHasNewMeshes) {
            const int position =
                elements.m_piIDOrder
                    ? KxBinarySearchIntIndexed(elements.m_piIDs, elements.m_piIDOrder,
                                               ids[size_t(j)], 0, elementCount - 1, nullptr)
                    : -1;
            index = position >= 0 ? elements.m_piIDOrder[position] : -1;
          }
          if (index < 0 || index >= elementCount) continue;
          // Where sets overlap, the flag decides: with it the first set to claim an element keeps
          // it, without it the last one wins. Numbers outside the mesh were passed over above.
          if (!m_bFirstSetPriority || parts[index] == 0) parts[index] = current;
        }
        return 1;
      });
  // A mesh without the set block counts as success and leaves the parts at their initial values.
  return result != -1;
}

// ---- dies --------------------------------------------------------------------------

bool KxMARCFileDataReader::ReadDies(const KxMARCIncrement* mesh, DieMode mode, KxStringArray* names,
                                    KxMARCElementBlock* block, DieCounts* counts,
                                    KxIntArray* dieParts, const KxMARCElementBlock* elements)
{
  // Walks all dies of the mesh, the mode choosing what is kept: totals, points and elements,
  // names, the parts of deformable elements, or nothing. To collect, callers make one pass to
  // count, allocate, seek back to the block, and make a second pass.
  const int dies = mesh->GetHeaderWords()[kH17];
  if (dies <= 0 || !IsBlockPresent(mesh, 14)) return true;
  if (!CheckCount(dies, 12, 14)) return false;
  if (!BeginCheck(14)) return false;
  // While collecting, these running totals are also the next free positions in the element block,
  // so they start at 0 on every walk. They reach the caller only after each die was read.
  DieCounts running;
  if (mode == kDieCollect) {
    FreeDies();
    m_pDies.reset(new (std::nothrow) KxMARCDie[size_t(dies)]);
    if (!m_pDies) return false;
    m_iDieRecords = dies;
  }
  for (int d = 0; d < dies; d++)
    if (!ReadDie(mesh, d, mode, names, block, &running, dieParts, elements)) return false;
  if (counts) *counts = running;
  if (mode == kDieCollect) m_iDiePointTotal = int(std::min<long long>(running.points, INT_MAX));
  return EndCheck();
}

bool KxMARCFileDataReader::ReadDie(const KxMARCIncrement* mesh, int d, DieMode mode,
                                   KxStringArray* names, KxMARCElementBlock* block,
                                   DieCounts* counts, KxIntArray* dieParts,
                                   const KxMARCElementBlock* elements)
{
  KxMARCDie* record = mode == kDieCollect ? &m_pDies[size_t(d)] : nullptr;
  const bool binary = m_pFile->IsBinary();
  const bool threeD = FirstWord(kH8) >= 3;
  int type = 0, entities = 0;
  float vectors[6];
  if (m_bBracketed) {
    int h[4];
    KxString name;
    if (!ReadIntRec(h, 4) || !ReadNameRec(name, 24) || !ReadFloatRec(vectors, 6)) return false;
    type = h[1];
    entities = h[2];
    if (mode == kDieNames && names && !names->Add(name)) return false;
  } else {
    int h[3];
    if (!ReadIntRec(h, 3)) return false;
    type = h[1];
    entities = h[2];
    // In a classic file a die of type 0 ends with its header record; it has neither vectors nor
    // entities.
    if (type == 0) return true;
    if (!ReadFloatRec(vectors, 6)) return false;
  }
  if (record) {
    for (int i = 0; i < 3; i++) {
      // Kept for GetDieDisplacements, which moves the die relative to this reference point and
      // turns it about this axis.
      record->m_afReference[i] = vectors[i];
      record->m_afAxis[i] = vectors[3 + i];
    }
  }
  // k records of `words` values each.
  auto skipRecords = [&](long long k, long long words) {
    if (k <= 0) return true;
    if (binary) {
      const long long bytes = MarcMul(k, 4 * words + (m_pFile->HasRecordMarkers() ? 8 : 0));
      return bytes <= m_pFile->GetRemaining() && m_pFile->Skip(bytes);
    }
    return SkipLines(MarcMul(k, MarcLines(words)));
  };
  auto skipRecord = [&](long long words) { return SkipRec(words, MarcLines(words)); };
  if (type == 0) {
    if (!m_bBracketed) return true;
    int e = 0;
    // In bracketed files a die of type 0 is a list of element numbers. It matters only when
    // elements are being mapped to parts and is otherwise skipped as one record.
    if (!ReadIntRec(&e, 1) || !CheckCount(e, 4, 14)) return false;
    if (e <= 0) return true;
    if (mode != kDieMap || !dieParts || !elements) return skipRecord(e);
    std::vector<int> ids;
    try {
      ids.assign(size_t(e), 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    if (!ReadIntRec(ids.data(), e)) return false;
    const int n = std::min(elements->m_iElements, dieParts->GetCount());
    for (int id : ids) {
      const int position = n > 0
                               ? KxBinarySearchIntIndexed(elements->m_piIDs, elements->m_piIDOrder,
                                                          id, 0, n - 1, nullptr)
                               : -1;
      // Die parts follow the set parts. With m_iFirstDiePart at 4, the elements of the second die,
      // d = 1, get part 5. A number the mesh does not hold is ignored.
      if (position >= 0) (*dieParts)[elements->m_piIDOrder[position]] = m_iFirstDiePart + d;
    }
    return true;
  }
  if (type == 1 || type == 2) {
    // Only a bracketed file repeats these records per entity; a classic die has a single run of
    // them.
    const int passes = m_bBracketed ? entities : 1;
    for (int i = 0; i < passes; i++)
      if (!ReadEntity12(mesh, d, type, mode, block, counts, record)) return false;
    return true;
  }
  // These two types are passed over in every mode and add nothing to the totals, but their records
  // must be measured exactly to reach the next die.
  if (type == 3 || type == 4) {
    for (int i = 0; i < entities; i++) {
      int g[6];
      if (!ReadIntRec(g, 6)) return false;
      if (type == 3) {
        const long long n = std::max(0, g[1]), k = std::max(0, g[3]);
        if (!skipRecords(n, 3) || !skipRecord(n) || !skipRecord(n + k)) return false;
        continue;
      }
      const long long nu = std::max(0, g[1]), nv = std::max(0, g[2]), ku = std::max(0, g[3]),
                      kv = std::max(0, g[4]);
      const long long points = MarcMul(nu, nv);
      if (!skipRecords(points, 3) || !skipRecord(points) || !skipRecord(ku + kv + nu + nv))
        return false;
      for (int t = 0; t < g[5]; t++) {
        int c[6];
        if (!ReadIntRec(c, m_bBracketed ? 6 : 3)) return false;
        const long long q = std::max(0, m_bBracketed ? c[1] : c[0]);
        if (!skipRecords(q, m_bBracketed ? (threeD ? 3 : 2) : 2)) return false;
      }
    }
  }
  return true;
}

bool KxMARCFileDataReader::ReadEntity12(const KxMARCIncrement*, int d, int type, DieMode mode,
                                        KxMARCElementBlock* block, DieCounts* counts,
                                        KxMARCDie* record)
{
  const bool threeD = FirstWord(kH8) >= 3;
  int sp[2];
  if (!ReadIntRec(sp, 2)) return false;
  const int s = sp[0], p = sp[1];
  // A record is an id, a solver type and its nodes: two for type 1, four for type 2.
  const int words = type == 1 ? 4 : 6;
  const int nodes = type == 1 ? 2 : 4;
  if (!CheckCount(s, 4 * words, 14) || !CheckCount(p, 12, 14)) return false;
  const bool binary = m_pFile->IsBinary();
  const int markers = m_pFile->HasRecordMarkers() ? 8 : 0;
  // Outside the collecting mode the counts alone settle the distance. With 10 segments and 11
  // points in three dimensions, framed, that is 10 * 24 + 11 * 24 = 504 bytes. The totals gathered
  // here size the arrays of the collecting pass.
  if (mode != kDieCollect) {
    counts->elements += s;
    counts->connectivity += s * nodes;
    counts->points += p;
    if (binary) {
      const long long bytes =
          MarcMul(s, 4 * words + markers) + MarcMul(p, 4 * (threeD ? 4 : 3) + markers);
      return bytes <= m_pFile->GetRemaining() && m_pFile->Skip(bytes);
    }
    return SkipLines(MarcMul(s, MarcLines(words)) + p);
  }
  const long long firstConnectivity = counts->connectivity;
  // GetNodes and LoadDies pass a block with room for points only, in which case the segments are
  // read past and merely counted.
  const bool storeElements = block && block->m_iElements > 0;
  for (int i = 0; i < s; i++) {
    int v[6];
    if (!ReadIntRec(v, words)) return false;
    if (!storeElements) continue;
    const int e = int(counts->elements);
    const int c = int(counts->connectivity);
    // The arrays were sized by an earlier walk of the same block. Checking again before each write
    // keeps this pass inside them if its counts differ.
    if (e >= block->m_iElements || c + nodes > block->m_iConnectivity) return false;
    int mappedNodes = 0;
    int mapped = KxMARCMapElementType(v[1], &mappedNodes);
    // A segment stays a two-node line and a patch a four-node face, whatever the number.
    if (mappedNodes != nodes) mapped = type == 1 ? 0 : 4;
    block->m_piIDs[e] = v[0];
    block->m_piTypes[e] = mapped;
    block->m_piStarts[e] = c;
    for (int j = 0; j < nodes; j++) block->m_piConnectivity[c + j] = v[2 + j];
    block->m_aiSetValues[e] = m_iFirstDiePart + d;
    counts->elements++;
    counts->connectivity += nodes;
  }
  if (!storeElements) {
    counts->elements += s;
    counts->connectivity += s * nodes;
  }
  // The die record gathers the points of all its entities.
  std::unique_ptr<float[]> points(new (std::nothrow) float[3 * size_t(record->m_iPoints + p)]);
  std::unique_ptr<int[]> ids(new (std::nothrow) int[size_t(record->m_iPoints + p) + 1]);
  if (!points || !ids) return false;
  // A die with several entities reaches this point once for each, so the arrays grow and the
  // points of earlier entities are carried over first.
  if (record->m_iPoints > 0) {
    memcpy(points.get(), record->m_pfPoints.get(), sizeof(float) * 3 * size_t(record->m_iPoints));
    memcpy(ids.get(), record->m_piPointIDs.get(), sizeof(int) * size_t(record->m_iPoints));
  }
  const bool storePoints = block && block->m_iPoints > 0;
  for (int i = 0; i < p; i++) {
    int id = 0;
    float xyz[3];
    if (!ReadIdPoint(id, xyz, threeD)) return false;
    const int at = record->m_iPoints + i;
    memcpy(points.get() + 3 * size_t(at), xyz, sizeof xyz);
    ids[size_t(at)] = id;
    if (storePoints) {
      const long long k = counts->points + i;
      if (k >= block->m_iPoints) return false;
      block->m_aPoints[int(k)] = KxVector(xyz[0], xyz[1], xyz[2]);
      block->m_aiPointIDs[int(k)] = id;
    }
  }
  // Every segment or patch refers to points of its own entity.
  if (storeElements) {
    // The ids of this entity alone, sorted for the binary search. A reference into another entity
    // of the same die is rejected as well.
    std::vector<int> own(ids.get() + record->m_iPoints, ids.get() + record->m_iPoints + p);
    std::sort(own.begin(), own.end());
    for (long long c = firstConnectivity; c < counts->connectivity; c++) {
      if (!std::binary_search(own.begin(), own.end(), block->m_piConnectivity[c])) {
        m_sLastMessage =
            KxString::Formatted(u"Die %d of block 14 refers to point %d, which it does not hold.",
                                d + 1, block->m_piConnectivity[c]);
        return false;
      }
    }
  }
  // The record changes only now, when all points are read and checked. The count had to keep its
  // old value until here, as it was the offset of the new points.
  record->m_iPoints += p;
  record->m_pfPoints = std::move(points);
  record->m_piPointIDs = std::move(ids);
  counts->points += p;
  return true;
}

// ---- positions ---------------------------------------------------------------------

bool KxMARCFileDataReader::NextIncrement()
{
  if (!m_pFile || !m_pFile->IsOpen()) return false;
  if (m_pFile->IsBinary()) {
    FILE* stream = m_pFile->GetFileHandle();
    // The separator is a single word of four asterisks, searched for word by word from the current
    // position, which must be aligned to words. In a framed file the stream then stands in front
    // of the record's trailing length word, which FinishSeparator takes.
    unsigned char word[4];
    while (fread(word, 1, 4, stream) == 4)
      if (word[0] == '*' && word[1] == '*' && word[2] == '*' && word[3] == '*') return true;
    return false;
  }
  while (ReadLine())
    if (strncmp(m_acLine, "****", 4) == 0) return true;
  return false;
}

bool KxMARCFileDataReader::FinishSeparator()
{
  if (!m_pFile->IsBinary() || !m_pFile->HasRecordMarkers()) return true;
  int marker = 0;
  // Read and not skipped, so that a file ending right at the separator is noticed here; a seek
  // could succeed where no data is left.
  return m_pFile->Read(&marker, 4, 1) == 1;
}

bool KxMARCFileDataReader::GoToIncrement(int k)
{
  if (!m_pFile || m_increments.empty()) return false;
  // The header has no separator in front of it; it starts at the beginning of the file.
  if (k <= 0) return m_pFile->Rewind();
  const int last = GetIncrementCount() - 1;
  int from = 0;
  // Finds the nearest increment at or before k whose start is already known, 0 meaning unknown, so
  // that only the stretch from there has to be searched. Without one the search starts at the top
  // of the file.
  for (int j = std::min(k, last); j >= 1; j--) {
    if (m_increments[size_t(j)]->GetPosition(0) != 0) {
      if (!m_increments[size_t(j)]->SeekPosition(0, m_pFile)) return false;
      from = j;
      break;
    }
  }
  if (from == 0 && !m_pFile->Rewind()) return false;
  while (from < k) {
    if (!NextIncrement()) return false;
    from++;
    // Each start met on the way is recorded, which shortens later seeks. The position lies behind
    // the separator word, so callers still finish the separator.
    if (from <= last) m_increments[size_t(from)]->RecordPosition(0, m_pFile);
  }
  return true;
}

int KxMARCFileDataReader::FindMeshIncrement(int k) const
{
  if (k <= 0 || m_increments.empty()) return 0;
  k = std::min(k, GetIncrementCount() - 1);
  // A nonzero word marks an increment that brings its own mesh. The latest one at or before k
  // applies, else the header: with new meshes in increments 3 and 7, k = 5 gives 3 and k = 2 gives
  // 0.
  for (int j = k; j >= 1; j--)
    if (m_increments[size_t(j)]->GetHeaderWords()[kI0] != 0) return j;
  return 0;
}

bool KxMARCFileDataReader::LocateBlock(KxMARCIncrement* increment, int block, bool* ok,
                                       KxString* message)
{
  // The stream stands at this block, so its position is certain. If the next block is already
  // known the stream jumps there, otherwise it skips this block by its size and records where the
  // next one begins. Either way it ends at the next block.
  increment->RecordPosition(block, m_pFile);
  const int next = NextBlock(increment, block);
  bool done;
  if (next > 0 && increment->GetPosition(next) != 0)
    done = increment->SeekPosition(next, m_pFile);
  else
    done = SkipBlock(increment, block, message);
  if (done && next > 0) increment->RecordPosition(next, m_pFile);
  if (ok) *ok = done;
  return done;
}

bool KxMARCFileDataReader::LocateBlocks(KxMARCIncrement* increment, int first, int last)
{
  return WalkTo(increment, first, NextBlock(increment, last));
}

// Locates the blocks from `from` on, in file order, until the file stands at `target`.
bool KxMARCFileDataReader::WalkTo(KxMARCIncrement* increment, int from, int target)
{
  // The increment's header words must already be filled in, because they give the sizes of the
  // blocks and their order. A negative target walks to the last block of the increment, while a
  // positive one that is never met makes the walk fail.
  int block = from;
  while (block > 0 && block != target) {
    bool ok = false;
    if (!LocateBlock(increment, block, &ok, nullptr) || !ok) return false;
    block = NextBlock(increment, block);
  }
  return block == target || target < 0;
}

bool KxMARCFileDataReader::SeekBlock(int k, int block)
{
  if (!m_pFile || k < 0 || k >= GetIncrementCount()) return false;
  KxMARCIncrement* increment = m_increments[size_t(k)].get();
  if (increment->GetPosition(block) != 0) return increment->SeekPosition(block, m_pFile);
  // The title block starts at offset 0, which the position table cannot tell from "unknown", so it
  // is handled apart.
  if (k == 0 && block == 1) return m_pFile->Rewind();
  if (!GoToIncrement(k)) return false;
  if (k > 0 && !FinishSeparator()) return false;
  // Increments begin with block 16 and the header with block 1. Each block passed on the way is
  // recorded, so the next seek to it is direct.
  if (!WalkTo(increment, k > 0 ? 16 : 1, block)) return false;
  increment->RecordPosition(block, m_pFile);
  return true;
}

int KxMARCFileDataReader::PositionAtBlock(int k, int block, bool enterBlock)
{
  if (m_increments.empty()) return -1;
  // Mesh blocks exist only in increments with a mesh of their own, so k is first turned into that
  // increment. Its index is the answer, or -1 on failure.
  const int m = FindMeshIncrement(k);
  if (!SeekBlock(m, block)) return -1;
  // Consumes the begin record for callers that read raw data straight away. Block 14 is left alone
  // since ReadDies checks its own begin record.
  if (m_bBracketed && enterBlock && block != 14 &&
      IsBlockPresent(m_increments[size_t(m)].get(), block) && !BeginCheck(0))
    return -1;
  return m;
}

bool KxMARCFileDataReader::PositionAtResults(int k)
{
  return k >= 1 && SeekBlock(k, 20);
}

bool KxMARCFileDataReader::PositionAtNodalResults(int k)
{
  // Stops in front of the begin record, which ReadNodalValues checks itself.
  return k >= 1 && SeekBlock(k, 24);
}

bool KxMARCFileDataReader::PositionAtElementResults(int k)
{
  // Also passes the begin record, as GetScalarResult goes directly to the values.
  return k >= 1 && SeekBlock(k, 23) && BeginCheck(23);
}

// ---- open and scan -----------------------------------------------------------------

int KxMARCFileDataReader::Open(KxString& message, KxProgress* progress, bool*)
{
  int result = -8;
  m_sLastMessage = KxString();
  m_increments.clear();
  m_table.Clear();
  m_asPartNames.Free();
  if (m_pFile && m_pFile->IsOpen()) {
    try {
      // Entry 0 is the header. Its position among the entries is how ReadBlock and NextBlock
      // recognise it, so it has to be in the list before anything is read.
      m_increments.emplace_back(new KxMARCIncrement);
    } catch (const std::bad_alloc&) {
      Close();
      return -6;
    }
    KxMARCIncrement* header = m_increments[0].get();
    m_pFile->Rewind();
    result = ReadHeader(header, true, &message);
    if (result == 1) {
      const KxMARCHeaderWords& w = header->GetHeaderWords();
      if (w[kH13] > kMarcRevisionLimit) {
        message += KxString::Formatted(u"MARC Post File revision %d is not supported.\n", w[kH13]);
        message +=
            KxString::Formatted(u"Supported: Up to and including revision %d.", kMarcRevisionLimit);
        // Zero means a readable file of an unsupported kind, apart from the negative codes for
        // errors; the message says why.
        result = 0;
      } else if (w[kH31] >= 2 && w[kH32] == 0) {
        message += u"This is a top level MARC Post File of a domain decomposition analysis.\n";
        message += u"This application doesn't support reading post files from multiple domains.\n";
        message += u"The files from the individual domains must be opened separately.";
        result = 0;
      } else {
        OnScanStart(progress, KxString(u"Scanning MARC Post File..."));
        bool ok = false;
        // Passing over the post codes and the connectivity tests early whether the counts in the
        // header fit the file, before the long scan begins.
        LocateBlock(header, 6, &ok, &message);
        if (ok) LocateBlock(header, 7, &ok, &message);
        if (!ok) {
          result = -5;
        } else {
          result = Scan(progress);
          if (result == 1) {
            BuildResultTable();
            result = BuildPartNames();
            if (result == 1) return 1;
          }
        }
      }
    }
  }
  if (message.IsEmpty()) message = m_sLastMessage;
  // Every failing path ends here, and Close deletes the file object too, so another attempt needs
  // a new SetFile.
  Close();
  return result;
}

int KxMARCFileDataReader::Scan(KxProgress* progress)
{
  m_bHasNewMeshes = false;
  KxMARCIncrement* header = m_increments[0].get();
  // Starts over from the top: the header is read a second time, now keeping the post codes, the
  // sets and the block positions.
  m_pFile->Rewind();
  int result = ReadHeader(header, false, nullptr);
  if (result != 1) return result;
  std::vector<KxMARCElementResult> elementResults;
  header->RecordPosition(6, m_pFile);
  if ((result = ReadElementPostCodes(header, elementResults)) != 1) return result;
  if (!WalkTo(header, 7, 13)) return -4;
  header->RecordPosition(13, m_pFile);
  if (ReadSetNames(header, header->GetHeaderWords()[kH15], nullptr, &header->GetSets()) < 0)
    return -4;
  header->RecordPosition(14, m_pFile);
  header->AddElementResults(elementResults);

  const long long size = m_pFile->GetFileSize();
  while (NextIncrement()) {
    std::unique_ptr<KxMARCIncrement> increment(new (std::nothrow) KxMARCIncrement);
    if (!increment) return -6;
    // The index of the last entry so far: 0 while the first increment behind the header is being
    // read, which is how a new mesh in that increment is recognised below.
    const int i = GetIncrementCount() - 1;
    long long position = 0;
    m_pFile->GetPosition(position);
    increment->StorePosition(0, position);
    const int percent = size > 0 ? int(double(position) / double(size) * 100.0 + 0.5) : 0;
    OnScanProgress(progress, percent,
                   KxString::Formatted(u"Scanning MARC Post File... (%d%%)", percent));
    KxMARCIncrement* current = increment.get();
    const KxMARCIncrement* previous = m_increments.back().get();
    // A file that ends inside an increment keeps that increment as far as it was read.
    bool complete =
        FinishSeparator() && WalkTo(current, 16, 17) && ReadBlock(current, 17, nullptr) == 1;
    const bool newMesh = current->GetHeaderWords()[kI0] != 0;
    if (newMesh) {
      m_bHasNewMeshes = true;
      if (i == 0) m_bFirstIncrementNewMesh = true;
    } else {
      // Without a new mesh the counts of the previous increment still hold. Copying them lets
      // later code take node and element counts from any increment without looking for its mesh.
      for (int block : {2, 3, 4, 5})
        current->GetHeaderWords().CopyGroup(previous->GetHeaderWords(), block);
    }
    complete = complete && ReadIncrementValue(current);
    if (complete && newMesh) {
      // Only a new mesh brings a new list of element variables. Otherwise the list of the last
      // mesh stays in elementResults and is given to this increment as well.
      elementResults.clear();
      complete = ReadHeaderBlocks(current, nullptr) == 1;
      current->RecordPosition(6, m_pFile);
      complete =
          complete && ReadElementPostCodes(current, elementResults) == 1 && WalkTo(current, 7, 13);
      current->RecordPosition(13, m_pFile);
      complete = complete && ReadSetNames(current, current->GetHeaderWords()[kH15], nullptr,
                                          &current->GetSets()) >= 0;
      complete = complete && WalkTo(current, 14, 20);
    }
    if (!current->AddElementResults(elementResults)) return -6;
    if (complete) {
      if (m_bBracketed) {
        // A bracketed file describes its nodal variables in block 24. A classic one does not, so
        // its variables follow from the analysis type.
        complete = WalkTo(current, 20, 24) && ReadNodalResultList(current) == 1;
      } else {
        result = AddNodalPostCodes(current);
        if (result != 1) return result;
      }
    }
    try {
      m_increments.push_back(std::move(increment));
    } catch (const std::bad_alloc&) {
      return -6;
    }
    // An increment that was cut short is kept as the last one; what follows it could not be
    // located reliably.
    if (!complete) break;
  }
  return 1;
}

int KxMARCFileDataReader::AddNodalPostCodes(KxMARCIncrement* increment)
{
  int n = 0;
  int codes[10];
  if (!KxMARCAnalysisNodalCodes(increment->GetHeaderWords()[kI3] % 100, &n, codes)) return -4;
  for (int code : codes) {
    // Negative entries in the code list are unused places.
    if (code < 0) continue;
    // A vector has as many components as the mesh has coordinates, any other variable has one.
    const int components = KxMARCIsVectorNodalCode(code, false) ? FirstWord(kH8) : 1;
    if (components > kMarcMaxComponents) return -4;
    if (!increment->AddNodalResult(code, components)) return -6;
  }
  return 1;
}

int KxMARCFileDataReader::ReadNodalResultList(KxMARCIncrement* increment)
{
  increment->RecordPosition(24, m_pFile);
  if (!BeginCheck(24)) return -4;
  const long long nodes = std::max(0, increment->GetHeaderWords()[kH1]);
  int head[2];
  if (!ReadIntRec(head, 2)) return -4;
  for (int j = 0; j < head[0]; j++) {
    KxString name;
    int d[12];
    // From these twelve words d[0] is the code, d[3] the number of components, d[5] tells whether
    // there are one or two value lists, and d[6] is -1 when the values are stored in the file.
    // ReadNodalValues relies on the same layout.
    if (!ReadNameRec(name, 48) || !ReadIntRec(d, 12) || d[3] > kMarcMaxComponents) return -4;
    if (!increment->AddNodalResult(d[0], d[3])) return -6;
    if (d[6] != -1) continue;
    // All nodes of a variable form one record: 3 components at 1000 nodes are 3000 words, or 500
    // formatted lines.
    const long long values = MarcMul(std::max(0, d[3]), nodes);
    const int lists = d[5] == 4 || d[5] == 5 ? 2 : 1;
    for (int l = 0; l < lists; l++)
      if (!SkipRec(values, MarcLines(values))) return -4;
  }
  return EndCheck() ? 1 : -4;
}

void KxMARCFileDataReader::BuildResultTable()
{
  m_table.Clear();
  // Starts at 1, since the header holds no nodal or element values.
  for (size_t k = 1; k < m_increments.size(); k++) {
    const KxMARCIncrement& increment = *m_increments[k];
    for (int i = 0; i < increment.GetNodalResultCount(); i++) {
      const KxMARCNodalResult& r = increment.GetNodalResult(i);
      // A single component is a scalar whatever its code. Several form a vector if the code is
      // one, and otherwise become separate components.
      if (r.m_iComponents == 1)
        m_table.AddNodalScalar(r.m_iCode);
      else if (KxMARCIsVectorNodalCode(r.m_iCode, m_bBracketed))
        m_table.AddNodalVector(r.m_iCode, r.m_iComponents);
      else
        m_table.AddNodalComponents(r.m_iCode, r.m_iComponents);
    }
    for (int i = 0; i < increment.GetElementResultCount(); i++) {
      const KxMARCElementResult& r = increment.GetElementResult(i);
      m_table.AddElementComponents(r.m_iCode, 1, ~r.m_sLabel);
    }
  }
}

int KxMARCFileDataReader::BuildPartNames()
{
  if (m_asPartNames.GetCount() > 0) return 1;
  std::vector<KxString> setNames, dieNames;
  int dieCount = FirstWord(kH17);
  int b = std::max(0, FirstWord(kH18));
  // Every set and every die takes some bytes of the file: counts beyond its size are
  // no counts of this file.
  const long long size = m_pFile->GetFileSize();
  auto beyond = [&](long long count, int block) {
    if (count <= size / 4) return false;
    m_sLastMessage =
        KxString::Formatted(u"Block %d counts more items than the rest of the file holds.", block);
    return true;
  };
  // The element-set names (and die names) of one mesh; a failed read keeps what was found.
  auto collect = [&](int m, bool merge) {
    const KxMARCIncrement* mesh = m_increments[size_t(m)].get();
    const KxMARCHeaderWords& w = mesh->GetHeaderWords();
    // A classic file says with this word how many sets are parts; with none there are no names to
    // fetch.
    if (!m_bBracketed && w[kH18] <= 0) return 0;
    KxStringArray names;
    KxMARCSetList sets;
    if (SeekBlock(m, 13)) ReadSetNames(mesh, w[kH15], &names, &sets);
    const int take = m_bBracketed ? names.GetCount() : std::min(names.GetCount(), w[kH18]);
    int added = 0;
    for (int i = 0; i < take; i++) {
      // A later mesh adds only names not met before, so a part keeps its number through all
      // meshes. The returned count is what the caller adds to the set parts.
      if (merge && std::find(setNames.begin(), setNames.end(), names[i]) != setNames.end())
        continue;
      setNames.push_back(names[i]);
      added++;
    }
    if (m_bBracketed && w[kH17] > 0 && SeekBlock(m, 14)) {
      KxStringArray dies;
      ReadDies(mesh, kDieNames, &dies, nullptr, nullptr, nullptr, nullptr);
      for (int i = 0; i < dies.GetCount(); i++) dieNames.push_back(dies[i]);
    }
    return added;
  };
  try {
    if (beyond(b, 13) || beyond(dieCount, 14)) return -5;
    // The result is dropped because b already starts with the header's own number of sets.
    collect(0, false);
    for (int k = 1; k < GetIncrementCount(); k++) {
      const KxMARCHeaderWords& w = m_increments[size_t(k)]->GetHeaderWords();
      if (w[kI0] == 0) continue;
      dieCount = std::max(dieCount, w[kH17]);
      if (beyond(dieCount, 14)) return -5;
      b += collect(k, true);
    }
  } catch (const std::bad_alloc&) {
    return -6;
  }
  m_iDieCount = std::max(0, dieCount);
  // Part 0 is unnamed, 1 to b are sets and the dies follow. Three sets and two named dies give
  // sets 1 to 3, dies 4 and 5, and six names in all.
  m_iFirstDiePart = b + 1;
  const long long total = (long long)b + (long long)dieNames.size() + 1;
  if (total > INT_MAX || !m_asPartNames.Alloc(int(total), -1, true)) return -6;
  m_asPartNames[0] = KxString(u"Noname");
  // The header may announce more sets than could be read. Their names stay empty so that the die
  // parts keep their numbers.
  for (int i = 0; i < b; i++)
    m_asPartNames[1 + i] = size_t(i) < setNames.size() ? setNames[size_t(i)] : KxString(u"");
  for (size_t i = 0; i < dieNames.size(); i++) m_asPartNames[b + 1 + int(i)] = dieNames[i];
  return 1;
}

// ---- mesh --------------------------------------------------------------------------

bool KxMARCFileDataReader::GetNodes(int k, float*& coordinates, int*& ids, int& count,
                                    float*& diePoints, int*& diePointIDs, int& diePointCount)
{
  // Cleared first, so a failure leaves null pointers and zero counts. The arrays are handed over
  // only at the end and belong to the caller, to be released with delete[].
  coordinates = diePoints = nullptr;
  ids = diePointIDs = nullptr;
  count = diePointCount = 0;
  m_sLastMessage = KxString();
  const int m = PositionAtBlock(k, 8);
  if (m < 0) return false;
  const KxMARCIncrement* mesh = m_increments[size_t(m)].get();
  const int c = FirstWord(kH8);
  const int n = mesh->GetHeaderWords()[kH1];
  // From here on n is at least 1, which the clamp of the chunk size below needs as its upper
  // bound.
  if (c < 2 || n <= 0 || !CheckCount(n, 4LL * (c + 1), 8)) return false;
  std::unique_ptr<float[]> xyz(new (std::nothrow) float[3 * size_t(n)]);
  std::unique_ptr<int[]> nodeIDs(new (std::nothrow) int[size_t(n)]);
  if (!xyz || !nodeIDs) return false;
  const int keep = std::min(c, 3);
  if (m_pFile->IsBinary()) {
    const int words = c + 1;
    // About 1 MB of rows a read, never more rows than the mesh has: a buffer sized for
    // the read alone costs a small file more than its whole read.
    const int chunk = std::clamp((1 << 18) / words, 1, n);
    std::unique_ptr<float[]> buffer(new (std::nothrow) float[size_t(chunk) * size_t(words)]);
    if (!buffer) return false;
    for (int first = 0; first < n; first += chunk) {
      const int rows = std::min(chunk, n - first);
      if (!m_pFile->ReadRawRecords(buffer.get(), rows, words)) return false;
      for (int r = 0; r < rows; r++) {
        const float* row = buffer.get() + size_t(r) * size_t(words);
        float* out = xyz.get() + 3 * size_t(first + r);
        // The first word of a row is an integer lying in a float buffer. Copying its bytes keeps
        // the value, where an assignment would convert it.
        memcpy(&nodeIDs[size_t(first + r)], row, sizeof(int));
        out[2] = 0.0f;
        for (int j = 0; j < keep; j++) out[j] = row[1 + j];
      }
    }
  } else {
    for (int i = 0; i < n; i++) {
      float* out = xyz.get() + 3 * size_t(i);
      out[2] = 0.0f;
      if (!m_pFile->ScanInt(&nodeIDs[size_t(i)])) return false;
      for (int j = 0; j < c; j++) {
        float value = 0.0f;
        if (!m_pFile->ScanFloat(&value)) return false;
        // Coordinates beyond the third are still read, to stay in step with the numbers, and then
        // dropped.
        if (j < 3) out[j] = value;
      }
      if (!m_pFile->SkipRestOfLine()) return false;
    }
  }
  if (mesh->GetHeaderWords()[kH17] > 0) {
    DieCounts counts;
    // The dies take two walks, one to count and one to collect, with a seek before each because
    // the first leaves the stream behind the block.
    if (PositionAtBlock(k, 14) < 0 ||
        !ReadDies(mesh, kDieCount, nullptr, nullptr, &counts, nullptr, nullptr))
      return false;
    if (counts.points > INT_MAX) return false;
    // Room for points only: the segments and patches are of no use here, and ReadEntity12 then
    // just counts them.
    KxMARCElementBlock block;
    if (counts.points > 0 &&
        (!block.Allocate(0, 0, int(counts.points)) || PositionAtBlock(k, 14) < 0 ||
         !ReadDies(mesh, kDieCollect, nullptr, &block, &counts, nullptr, nullptr)))
      return false;
    if (counts.points > 0) {
      std::unique_ptr<float[]> points(new (std::nothrow) float[3 * size_t(counts.points)]);
      std::unique_ptr<int[]> pointIDs(new (std::nothrow) int[size_t(counts.points)]);
      if (!points || !pointIDs) return false;
      for (int i = 0; i < block.m_iPoints; i++) {
        points[3 * size_t(i)] = block.m_aPoints[i].x;
        points[3 * size_t(i) + 1] = block.m_aPoints[i].y;
        points[3 * size_t(i) + 2] = block.m_aPoints[i].z;
        pointIDs[size_t(i)] = block.m_aiPointIDs[i];
      }
      diePointCount = block.m_iPoints;
      diePointIDs = pointIDs.release();
      diePoints = points.release();
      m_iDiesLoadedFor = m;
    }
  }
  coordinates = xyz.release();
  ids = nodeIDs.release();
  count = n;
  return true;
}

int KxMARCFileDataReader::GetElements(int k, KxMARCElementBlock& elements,
                                      KxMARCElementBlock& dieElements)
{
  elements.Free();
  dieElements.Free();
  m_sLastMessage = KxString();
  const int m = PositionAtBlock(k, 7);
  if (m < 0) return -4;
  const KxMARCIncrement* mesh = m_increments[size_t(m)].get();
  const KxMARCHeaderWords& w = mesh->GetHeaderWords();
  const int n = w[kH2];
  const int s = std::max(0, FirstWord(kH9));
  if (n <= 0) return 1;
  // An element record has its id, solver type and node count in front of the node slots.
  const int words = s + 3;
  if (!CheckCount(n, 4LL * words, 7)) return -4;
  std::unique_ptr<int[]> records(new (std::nothrow) int[size_t(n) * size_t(words)]);
  if (!records) return -6;
  if (m_pFile->IsBinary()) {
    if (!m_pFile->ReadRawRecords(records.get(), n, words)) return -4;
  } else if (!m_pFile->ReadLineInts(records.get(), n, words, MarcLines(words), kMarcLineBuffer)) {
    return -4;
  }
  // Mapped types and the connectivity they need; a record never gives more nodes than
  // its slots, and an element short of its type's nodes keeps none.
  std::unique_ptr<int[]> mapped(new (std::nothrow) int[size_t(n)]);
  if (!mapped) return -6;
  long long length = 0;
  for (int e = 0; e < n; e++) {
    const int* row = records.get() + size_t(e) * size_t(words);
    int nodes = 0;
    int type = KxMARCMapElementType(row[1], &nodes);
    const int f = std::clamp(row[2], 0, s);
    // A count in the record below what its type needs makes the element type 21, without
    // connectivity. Solver type 7 needs eight nodes, so a record giving six is kept as an element
    // but loses its nodes.
    if (type != 21 && f < nodes) type = 21;
    mapped[size_t(e)] = type;
    if (type != 21) length += nodes;
  }
  if (length > INT_MAX || !elements.Allocate(n, int(length), 0)) return -6;
  std::unique_ptr<int[]> solverTypes(new (std::nothrow) int[size_t(n)]);
  if (!solverTypes) return -6;
  int c = 0;
  for (int e = 0; e < n; e++) {
    const int* row = records.get() + size_t(e) * size_t(words);
    solverTypes[size_t(e)] = row[1];
    elements.m_piIDs[e] = row[0];
    elements.m_piTypes[e] = mapped[size_t(e)];
    // Set for elements without connectivity too, so their range in the connectivity is empty and
    // not undefined.
    elements.m_piStarts[e] = c;
    if (mapped[size_t(e)] == 21) continue;
    int nodes = 0;
    KxMARCMapElementType(row[1], &nodes);
    // The slots stay inside the row: an element that gets here has at least as many slots as its
    // type has nodes, and the order tables only permute those.
    const int* order = MarcNodeOrder(row[1]);
    for (int i = 0; i < nodes; i++)
      elements.m_piConnectivity[c++] = row[3 + (order ? order[i] : i)];
  }
  records.reset();
  // The solver's own numbers are kept for GetScalarResult, since the library type no longer tells
  // the number of integration points.
  m_piElementTypes = std::move(solverTypes);
  m_iElementTypeCount = n;
  m_iElementTypesLoadedFor = m;
  // Needed before the parts are assigned, because both the sets and the dies look up element
  // numbers through this order.
  if (!elements.BuildIDOrder()) return -6;

  KxIntArray setParts, dieParts;
  if (!setParts.Alloc(n, -1, true) || !dieParts.Alloc(n, -1, true)) return -6;
  setParts.SetAllZero();
  dieParts.SetAllZero();
  if (w[kH18] > 0 && m_asPartNames.GetCount() > 0) {
    if (PositionAtBlock(k, 13, false) < 0 || !AssignSetParts(mesh, n, setParts, elements))
      return -4;
  }
  if (w[kH17] > 0) {
    DieCounts counts;
    if (PositionAtBlock(k, 14) < 0 ||
        !ReadDies(mesh, kDieCount, nullptr, nullptr, &counts, nullptr, nullptr))
      return -4;
    if (counts.points > 0) {
      if (counts.elements > INT_MAX || counts.connectivity > INT_MAX || counts.points > INT_MAX ||
          !dieElements.Allocate(int(counts.elements), int(counts.connectivity), int(counts.points)))
        return -6;
      if (PositionAtBlock(k, 14) < 0 ||
          !ReadDies(mesh, kDieCollect, nullptr, &dieElements, &counts, nullptr, nullptr))
        return -4;
      if (!dieElements.BuildIDOrder()) return -6;
      m_iDiesLoadedFor = m;
    }
    // A further walk maps the elements listed by deformable dies, which only bracketed files have.
    // It needs the finished id order of the elements, not that of the dies.
    if (m_bBracketed && (PositionAtBlock(k, 14) < 0 ||
                         !ReadDies(mesh, kDieMap, nullptr, nullptr, nullptr, &dieParts, &elements)))
      return -4;
  }
  // A set takes precedence over a die. An element in neither ends up in part 0, the unnamed one.
  for (int e = 0; e < n; e++)
    elements.m_aiSetValues[e] = setParts[e] != 0 ? setParts[e] : dieParts[e];
  return 1;
}

bool KxMARCFileDataReader::LoadDies(int k)
{
  if (m_iDieCount <= 0) return true;
  const int m = FindMeshIncrement(k);
  // The dies are those of a mesh, so increments that share a mesh do not read them again.
  if (m == m_iDiesLoadedFor) return true;
  const KxMARCIncrement* mesh = m_increments[size_t(m)].get();
  m_iDiesLoadedFor = m;
  if (mesh->GetHeaderWords()[kH17] <= 0) {
    FreeDies();
    return true;
  }
  DieCounts counts;
  if (PositionAtBlock(k, 14) < 0 ||
      !ReadDies(mesh, kDieCount, nullptr, nullptr, &counts, nullptr, nullptr))
    return true;
  KxMARCElementBlock block;
  // Only the die records kept by the reader are wanted. The block serves as a place for the points
  // during the walk and is dropped afterwards.
  if (counts.points > 0 && counts.points <= INT_MAX && block.Allocate(0, 0, int(counts.points)) &&
      PositionAtBlock(k, 14) >= 0)
    ReadDies(mesh, kDieCollect, nullptr, &block, &counts, nullptr, nullptr);
  return true;
}

void KxMARCFileDataReader::EnsureElementTypes(int k)
{
  const int m = FindMeshIncrement(k);
  if (m_iElementTypesLoadedFor == m && m_piElementTypes) return;
  // The elements are read in full just for the solver types that GetElements stores on the way.
  // Its failure is not reported, as the averages can do without the types. The read moves the
  // stream, so callers seek to their results afterwards.
  KxMARCElementBlock elements, dies;
  GetElements(k, elements, dies);
}

// ---- results -----------------------------------------------------------------------

int KxMARCFileDataReader::ReadNodeRecords(int nodes, int length, float*& values)
{
  values = nullptr;
  // No nodes or no values is a success with a null array, and callers have to allow for that.
  if (nodes <= 0 || length <= 0) return 1;
  if (!CheckCount(nodes, 4LL * length, 24)) return -4;
  std::unique_ptr<float[]> buffer(new (std::nothrow) float[size_t(nodes) * size_t(length)]);
  if (!buffer) return -6;
  if (m_pFile->IsBinary()) {
    if (!m_pFile->ReadRawRecords(buffer.get(), nodes, length)) return -4;
  } else {
    const long long total = (long long)nodes * length;
    // Formatted values are read in runs of 2^20 because the reader takes its count as an int,
    // while nodes times length may exceed one.
    for (long long first = 0; first < total; first += 1 << 20) {
      const int count = int(std::min<long long>(1 << 20, total - first));
      if (!m_pFile->ReadFloats(buffer.get() + first, count)) return -4;
    }
  }
  values = buffer.release();
  return 1;
}

int KxMARCFileDataReader::ReadNodalValues(int nodes, int code, float*& values, int& components)
{
  values = nullptr;
  components = 0;
  if (!BeginCheck(24)) return -4;
  int head[2];
  if (!ReadIntRec(head, 2)) return -4;
  std::unique_ptr<float[]> found;
  bool present = false;
  for (int j = 0; j < head[0]; j++) {
    KxString name;
    int d[12];
    if (!ReadNameRec(name, 48) || !ReadIntRec(d, 12)) return -4;
    const int c = std::max(0, d[3]);
    const long long count = MarcMul(c, std::max(0, nodes));
    // Values are in the file only when d[6] is -1, in one list or two. The variables in front of
    // the wanted one are passed over by these counts.
    const int lists = d[6] == -1 ? (d[5] == 4 || d[5] == 5 ? 2 : 1) : 0;
    if (d[0] != code) {
      for (int l = 0; l < lists; l++)
        if (!SkipRec(count, MarcLines(count))) return -4;
      continue;
    }
    // A code listed twice gives the values of its last listing.
    if (count > INT_MAX || (lists > 0 && !CheckCount(count, 4, 24))) return -4;
    found.reset(new (std::nothrow) float[size_t(count) + 1]);
    if (!found) return -6;
    present = true;
    components = c;
    if (lists == 0) {
      // A variable that is listed without stored values counts as present, with zeros everywhere.
      std::fill(found.get(), found.get() + count, 0.0f);
      continue;
    }
    if (m_pFile->IsBinary()) {
      if (!m_pFile->ReadRawRecords(found.get(), 1, int(count))) return -4;
    } else if (!m_pFile->ReadFloats(found.get(), int(count)) || !m_pFile->SkipRestOfLine()) {
      return -4;
    }
    // Of two lists the first holds the result; the second is passed over to reach the next
    // variable.
    if (lists == 2 && !SkipRec(count, MarcLines(count))) return -4;
  }
  if (!EndCheck()) return -4;
  // The code is absent from this increment, which is told apart from a read error by -8.
  if (!present) return -8;
  values = found.release();
  return 1;
}

// The values of one nodal variable of increment k, read from its block 24: per node
// `length` values, the variable's `components` from `offset` on.
int KxMARCFileDataReader::ReadNodalVariable(int k, int index, int code,
                                            std::unique_ptr<float[]>& values, int& length,
                                            int& offset, int& components)
{
  const KxMARCIncrement* increment = m_increments[size_t(k)].get();
  const KxMARCHeaderWords& w = increment->GetHeaderWords();
  const int nodes = std::max(0, w[kH1]);
  if (!PositionAtNodalResults(k) || !FitsFile(nodes, 8)) return -4;
  float* raw = nullptr;
  int result;
  offset = 0;
  if (m_bBracketed) {
    result = ReadNodalValues(nodes, code, raw, components);
    length = components;
  } else {
    const int type = w[kI3] % 100;
    // Called with the number of variables, the function gives the values per node; called with an
    // index, it gives where that variable starts. If the first takes three values and the second
    // one, a node has four and the second starts at 3. A bracketed file stores each variable
    // apart, hence offset 0.
    length = KxMARCAnalysisNodalValuesFirst(w[kI4], type, FirstWord(kH8));
    offset = KxMARCAnalysisNodalValuesFirst(index, type, FirstWord(kH8));
    components = increment->GetNodalResult(index).m_iComponents;
    // Keeps every later access by node and component inside the node's own row.
    if (length <= 0 || offset < 0 || offset + components > length) return -8;
    result = ReadNodeRecords(nodes, length, raw);
  }
  values.reset(raw);
  return result;
}

namespace {

// The value of one node from its components; undefined when the component is missing.
float MarcNodalValue(const float* v, int components, int kind, int component)
{
  if (kind == KX_MARC_MAGNITUDE) {
    // Components a variable lacks count as 0 here, so a plane vector gives its plane length. The
    // other kinds mark a missing component with FLT_MAX.
    const float x = components > 0 ? v[0] : 0.0f, y = components > 1 ? v[1] : 0.0f,
                z = components > 2 ? v[2] : 0.0f;
    return std::sqrt(x * x + y * y + z * z);
  }
  if (kind == KX_MARC_SCALAR) return components > 0 ? v[0] : FLT_MAX;
  return component >= 0 && component < components ? v[component] : FLT_MAX;
}

}  // namespace

int KxMARCFileDataReader::GetScalarResult(const KxMARCResultEntry& entry, int k, float*& values,
                                          int& count)
{
  values = nullptr;
  count = 0;
  m_sLastMessage = KxString();
  // Index 0 is the header and has no results. A result the increment does not hold also gives -7.
  if (k < 1 || k >= GetIncrementCount()) return -7;
  const KxMARCIncrement* increment = m_increments[size_t(k)].get();
  const KxMARCHeaderWords& w = increment->GetHeaderWords();
  if (entry.m_iLocation == KX_MARC_AT_NODES) {
    const int index = increment->FindNodalResult(entry.m_iCode);
    if (index < 0) return -7;
    // Comes before the values are read, since loading dies moves the stream; ReadNodalVariable
    // seeks for itself.
    LoadDies(k);
    const int nodes = std::max(0, w[kH1]);
    std::unique_ptr<float[]> data;
    int length = 0, offset = 0, components = 0;
    const int result = ReadNodalVariable(k, index, entry.m_iCode, data, length, offset, components);
    if (result != 1) return result;
    std::unique_ptr<float[]> out(new (std::nothrow) float[size_t(nodes) + 1]);
    if (!out) return -6;
    // A whole vector is no scalar of the classic style: its values stay undefined.
    const bool unserved = !m_bBracketed && entry.m_iKind == KX_MARC_VECTOR;
    for (int i = 0; i < nodes; i++)
      out[size_t(i)] = unserved || !data
                           ? FLT_MAX
                           : MarcNodalValue(data.get() + size_t(i) * size_t(length) + offset,
                                            components, entry.m_iKind, entry.m_iComponent);
    values = out.release();
    count = nodes;
    return 1;
  }
  if (entry.m_iLocation != KX_MARC_AT_ELEMENTS) return 0;
  const int index = increment->FindElementResult(entry.m_iCode);
  if (index < 0) return -7;
  if (m_bHasNewMeshes) LoadDies(k);
  // May read the whole mesh and move the stream, so it has to be done before the seek to block 23.
  EnsureElementTypes(k);
  const int elements = std::max(0, w[kH2]);
  const int points = w[kH4];
  const int variables = w[kH0];
  if (index >= variables) return -8;
  if (!FitsFile(elements, 7)) return -4;
  std::unique_ptr<float[]> out(new (std::nothrow) float[size_t(elements) + 1]);
  if (!out) return -6;
  if (points <= 0) {
    // No integration point: nothing to average, and an empty block to read.
    std::fill(out.get(), out.get() + elements, FLT_MAX);
  } else {
    if (!PositionAtElementResults(k)) return -4;
    if (!CheckCount(MarcMul(elements, points), 4LL * variables, 23)) return -4;
    // About 1 MB a read, for no more elements than the block has.
    const int chunk = std::max(1, std::min((1 << 18) / std::max(1, points * variables), elements));
    std::unique_ptr<float[]> buffer(
        new (std::nothrow) float[size_t(chunk) * size_t(points) * size_t(variables)]);
    if (!buffer) return -6;
    const bool types = m_piElementTypes && m_iElementTypeCount >= elements;
    for (int first = 0; first < elements; first += chunk) {
      const int rows = std::min(chunk, elements - first);
      if (m_pFile->IsBinary()) {
        if (!m_pFile->ReadRawRecords(buffer.get(), (long long)rows * points, variables)) return -4;
      } else {
        if (!m_pFile->ReadFloatRows(buffer.get(), (long long)rows * points, variables)) return -4;
      }
      for (int e = 0; e < rows; e++) {
        // Points at the wanted variable in the first integration point of the element; the next
        // point's value lies one row of variables further on.
        const float* v = buffer.get() + size_t(e) * size_t(points) * size_t(variables) + index;
        double sum = 0.0;
        for (int p = 0; p < points; p++) sum += v[size_t(p) * size_t(variables)];
        // The file gives each element the same number of point rows, but a type may use fewer.
        // With 8 rows, solver type 11 is divided by its 4 points, which is the mean when the
        // unused rows hold 0. Without known types the number of rows is the divisor.
        const int divisor =
            points < 2 || !types ? points : KxMARCIntegrationPoints(m_piElementTypes[first + e]);
        // Averages of huge values stay finite floats.
        out[size_t(first + e)] =
            float(std::clamp(sum / divisor, -double(FLT_MAX), double(FLT_MAX)));
      }
    }
  }
  values = out.release();
  count = elements;
  return 1;
}

int KxMARCFileDataReader::GetVectorResult(const KxMARCResultEntry& entry, int k, float*& vectors,
                                          int& count, float** dieDisplacements, int* dieCount)
{
  vectors = nullptr;
  count = 0;
  if (dieDisplacements) *dieDisplacements = nullptr;
  if (dieCount) *dieCount = 0;
  m_sLastMessage = KxString();
  if (k < 1 || k >= GetIncrementCount()) return -7;
  const KxMARCIncrement* increment = m_increments[size_t(k)].get();
  const KxMARCHeaderWords& w = increment->GetHeaderWords();
  const int index = increment->FindNodalResult(entry.m_iCode);
  if (index < 0) return -7;
  LoadDies(k);
  std::unique_ptr<float[]> dies;
  int dieTotal = 0;
  // Dies move only with the displacement result, and only if the loaded die points belong to the
  // mesh of this increment; otherwise the motions would be applied to the wrong points.
  if (entry.IsDisplacementCode() && m_iDiePointTotal > 0 &&
      m_iDiesLoadedFor == FindMeshIncrement(k) && IsBlockPresent(increment, 22) &&
      SeekBlock(k, 22)) {
    float* displacements = nullptr;
    const int result = GetDieDisplacements(displacements, dieTotal);
    dies.reset(displacements);
    // Die motions that cannot be read fail the whole call, before any nodal values are fetched.
    if (result != 1) return result;
  }
  const int nodes = std::max(0, w[kH1]);
  std::unique_ptr<float[]> data;
  int length = 0, offset = 0, components = 0;
  const int result = ReadNodalVariable(k, index, entry.m_iCode, data, length, offset, components);
  if (result != 1) return result;
  std::unique_ptr<float[]> out(new (std::nothrow) float[3 * size_t(nodes) + 1]);
  if (!out) return -6;
  for (int i = 0; i < nodes; i++) {
    const float* v = data ? data.get() + size_t(i) * size_t(length) + offset : nullptr;
    // A plane vector gets z = 0 and components beyond the third are dropped, so the result has
    // three floats per node in every case.
    for (int j = 0; j < 3; j++) out[3 * size_t(i) + j] = v && j < components ? v[j] : 0.0f;
  }
  vectors = out.release();
  count = nodes;
  // Handed over only when the caller asked for both the array and its count; otherwise the array
  // is freed on return.
  if (dieDisplacements && dieCount && dies) {
    *dieDisplacements = dies.release();
    *dieCount = dieTotal;
  }
  return 1;
}

int KxMARCFileDataReader::GetDieDisplacements(float*& displacements, int& count)
{
  displacements = nullptr;
  count = 0;
  // The stream must stand in front of block 22, where GetVectorResult has put it.
  if (!BeginCheck(22)) return -4;
  const int dies = std::max(0, FirstWord(kH17));
  const int words = m_bBracketed ? 36 : 18;
  if (!CheckCount(dies, 4LL * words, 22)) return -4;
  std::vector<float> motion;
  try {
    motion.assign(size_t(dies) * 4, 0.0f);
  } catch (const std::bad_alloc&) {
    return -6;
  }
  for (int d = 0; d < dies; d++) {
    float record[36];
    if (!ReadFloatRec(record, words)) return -4;
    // Four values per die are kept: the current position of its reference point and, from the
    // sixth word, the angle about its axis.
    motion[4 * size_t(d)] = record[0];
    motion[4 * size_t(d) + 1] = record[1];
    motion[4 * size_t(d) + 2] = record[2];
    motion[4 * size_t(d) + 3] = record[5];
  }
  if (!EndCheck()) return -4;
  std::unique_ptr<float[]> out(new (std::nothrow) float[3 * size_t(m_iDiePointTotal) + 1]);
  if (!out) return -6;
  std::fill(out.get(), out.get() + 3 * size_t(m_iDiePointTotal), 0.0f);
  int at = 0;
  for (int d = 0; d < m_iDieRecords; d++) {
    const KxMARCDie& die = m_pDies[size_t(d)];
    if (d < dies) {
      const float* m = &motion[4 * size_t(d)];
      KxMatrix4 matrix;
      // The shift leads from the die's stored reference point to its current position, and the
      // rotation uses the stored axis. What is returned for each point is its moved position less
      // its original one.
      matrix.Translate(KxVector(m[0] - die.m_afReference[0], m[1] - die.m_afReference[1],
                                m[2] - die.m_afReference[2]));
      matrix.Rotate(KxVector(die.m_afAxis[0], die.m_afAxis[1], die.m_afAxis[2]), m[3]);
      for (int p = 0; p < die.m_iPoints && at + p < m_iDiePointTotal; p++) {
        const float* point = die.m_pfPoints.get() + 3 * size_t(p);
        KxVector moved(point[0], point[1], point[2]);
        moved.Transform(matrix);
        float* o = out.get() + 3 * size_t(at + p);
        o[0] = moved.x - point[0];
        o[1] = moved.y - point[1];
        o[2] = moved.z - point[2];
      }
    }
    // Advances for dies without a motion record too. Their points keep zero displacement, and the
    // order stays that of the die points returned by GetNodes.
    at += die.m_iPoints;
  }
  displacements = out.release();
  count = m_iDiePointTotal;
  return 1;
}
