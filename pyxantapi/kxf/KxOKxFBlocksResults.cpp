// Result fields and transformations.
#include "KxOKxFBlocksResults.h"

#include <climits>
#include <cstring>
#include <new>

#include "KxFBlockLines_p.h"
#include "KxOKxFBlocksSteps_p.h"

namespace {

// Ties a text directive to its numeric mapping type. ParseText searches the table by directive,
// WriteBlock goes the other way from type to directive.
struct kxfres_Mapping {
  const char* directive;
  int type;
};

// Row order matters: WriteBlock uses m_iMappingType directly as an index here, so the row at
// position k must hold the type whose value is k. The six rows match its range check of 0 to 5.
const kxfres_Mapping kxfres_Mappings[] = {
    {"%PER_NODE", KXF_PER_NODE},
    {"%PER_ELEMENT", KXF_PER_ELEMENT},
    {"%PER_FACE", KXF_PER_FACE},
    {"%PER_ELEMENT_NODE", KXF_PER_ELEMENT_NODE},
    {"%PER_ELEMENT_FACE", KXF_PER_ELEMENT_FACE},
    {"%PER_ELEMENT_FACE_NODE", KXF_PER_ELEMENT_FACE_NODE},
};

}  // namespace

// ------------------------------------------------------------------ result block

KxFResultBlock::KxFResultBlock(KxFParser* parser, int id) : KxFBlock(parser, id)
{
  SetClassName("KxFResultBlock");
  m_iBlockType = 8;
}

KxFResultBlock::~KxFResultBlock()
{
  delete m_pIDIndex;
}

// Drops the ID index together with the IDs it was built from. The parsed counts and flags stay,
// because ReadBlock calls this just before it allocates from them.
void KxFResultBlock::FreeValues()
{
  delete m_pIDIndex;
  m_pIDIndex = nullptr;
  m_aIDs.Free();
  m_aScalars.Free();
  m_aVectors.Free();
}

// Clearing m_bDataRead makes the next ReadBlock fetch the values from the file again. What
// ParseBlock found out is kept, so no new parse is needed.
void KxFResultBlock::FreeBlock()
{
  FreeValues();
  m_bDataRead = false;
}

// An argument of -1 accepts whatever mapping the block has. Otherwise the ID is given only if the
// type matches: a per-node block mapped to #7 answers 7 for KXF_PER_NODE and -1 for
// KXF_PER_ELEMENT.
int KxFResultBlock::GetMapToBlockID(int mappingType) const
{
  return mappingType == -1 || mappingType == m_iMappingType ? m_iMapToBlockID : -1;
}

// Notes where the block starts, then only checks and counts its content; the values are loaded
// later by ReadBlock, which returns to the saved position. The count is reset first because the
// text path adds it up line by line.
bool KxFResultBlock::ParseBlock()
{
  if (!SaveFilePos()) return false;
  m_iNumResults = 0;
  if (!(m_pParser->IsASCII() ? ParseText() : ParseBinary())) return false;
  m_bParsed = true;
  return true;
}

bool KxFResultBlock::ParseText()
{
  KxFParser& p = *m_pParser;
  std::string_view line;
  // The line that ends the loop is not part of this block. It is pushed back below for the next
  // reader, unless it is empty and there is nothing to give back.
  while (!kxfblk::IsBlockEnd(line = p.ReadLineBytes())) {
    if (line[0] != '%') {
      // Each value line is checked against the dimension and ID setting known so far, so these
      // directives must come before the values they describe. With %DIMENSION 3 and %WITH_ID a
      // line needs 4 fields, such as "12 0.5 0 1".
      const bool counted =
          m_bWithID
              ? kxfblk::CountValueLine(*this, line, m_iDimension + 1,
                                       u"#dim + 1 values when using %WITH_ID", m_iNumResults)
              : kxfblk::CountValueLine(*this, line, m_iDimension,
                                       u"#dim values when using %NO_ID (default)", m_iNumResults);
      if (!counted) return false;
      continue;
    }
    std::string_view rest;
    const std::string_view word = kxfblk::FirstWord(line, &rest);
    if (word == "%DIMENSION") {
      // Starting from 0 means that a dimension which is not filled in fails the check below,
      // instead of passing with the previous value.
      m_iDimension = 0;
      if (!ReadLineField(line, rest, &m_iDimension)) return false;
      if (m_iDimension != 1 && m_iDimension != 3)
        return FileError(KxString(u"Wrong number of dimensions. Only 1 and 3 accepted"));
    } else if (word == "%NO_ID" || word == "%WITH_ID") {
      m_bWithID = word == "%WITH_ID";
    } else if (word == "%PER_POLYGON_NODE") {
      // This mapping is refused in both cases; the #ID only decides which message is shown.
      return FileError(
          KxString(kxfblk::HasHash(line)
                       ? u"Resultsmapping %PER_POLYGON_NODE is not implemented."
                       : u"No node block ID specified in %PER_POLYGON_NODE. Missing #ID."));
    } else {
      const kxfres_Mapping* mapping = nullptr;
      // The whole word is compared, so %PER_ELEMENT does not match the longer %PER_ELEMENT_NODE,
      // and the order of the rows has no effect on this search.
      for (const kxfres_Mapping& m : kxfres_Mappings)
        if (word == m.directive) mapping = &m;
      if (!mapping) return FileError(KxString(u"Unknown Identifier found in block."));
      if (!kxfblk::HasHash(line))
        return FileError(KxString::Formatted(u"No node block ID specified in %s. Missing #ID.",
                                             ~KxString(mapping->directive)));
      m_iMappingType = mapping->type;
      m_iMapToBlockID = 0;
      if (!ReadHashNumber(line, &m_iMapToBlockID)) return false;
    }
  }
  if (!line.empty()) p.PushBackLine();
  return true;
}

bool KxFResultBlock::ParseBinary()
{
  KxFParser& p = *m_pParser;
  // Header layout, in 4-byte integers: header size, data size, dimension, target block ID, mapping
  // type, ID flag, result count. That is 7 * 4 = 28 bytes, and WriteBlock writes the same order.
  int head[7] = {0, 0, 0, 0, 0, 0, 0};
  if (!p.ReadInts(head, 2)) return FileError(KxString(u"Error reading block header"));
  if (!CheckHeaderSize(head[0], 28)) return false;
  // A header may be longer than the fields known here. With a size of 32 the last 4 bytes are
  // passed over, so that the data section is still found at the right place.
  if (!p.ReadInts(head + 2, 5) || !p.SkipBytes(head[0] - 28LL))
    return FileError(KxString(u"Error reading block header"));
  m_iDimension = head[2];
  m_iMapToBlockID = head[3];
  m_iMappingType = head[4];
  m_bWithID = head[5] == 1;
  m_iNumResults = head[6];
  return CheckEndOfBlock(head[1]);
}

bool KxFResultBlock::ReadBlock()
{
  if (m_bDataRead) return true;
  // A text block without values has nothing to read, also when it ends the file.
  if (m_iNumResults <= 0) {
    // A parsed block with no results counts as read; one that was never parsed reports failure.
    m_bDataRead = m_bParsed;
    return m_bParsed;
  }
  // Parsing other blocks moves the file position, so the read goes back to the saved start and
  // past the header first.
  if (!RestoreFilePos() || !SkipHeader()) return false;
  FreeValues();
  // A read that fails halfway leaves no partial arrays behind, and m_bDataRead stays false, so a
  // later call tries again.
  if (!ReadValues()) {
    FreeValues();
    return false;
  }
  m_bDataRead = true;
  return true;
}

// Sizes the arrays from the parsed count and fills them in one go. Errors are reported here, while
// the cleanup of half-filled arrays is left to ReadBlock.
bool KxFResultBlock::ReadValues()
{
  KxFParser& p = *m_pParser;
  const int n = m_iNumResults;
  kxfblk::ReadSection section(p);
  if (!section.Start(m_iDataSize)) return SetAllocError(KX_LOC("KxFResultBlock::ReadBlock()"));
  // A binary count is checked against the section before anything is allocated.
  const long long rowBytes = (m_iDimension == 1 ? 4 : 12) + (m_bWithID ? 4 : 0);
  // A 3D row with an ID takes 12 + 4 = 16 bytes, so 1000 such results ask for 16000 bytes. A wrong
  // count in the header is thus stopped before it turns into a huge allocation.
  if (!kxfblk::SectionHolds(p, n, rowBytes))
    return kxfblk::SectionError(*this, "KxFResultBlock::ReadBlock()");
  // The last argument sets the count along with the room, so that ReadData finds n existing rows
  // to fill.
  const bool allocated =
      (m_iDimension == 1 ? m_aScalars.Alloc(n, -1, true) : m_aVectors.Alloc(n, -1, true)) &&
      (!m_bWithID || m_aIDs.Alloc(n, -1, true));
  if (!allocated) return SetAllocError(KX_LOC("KxFResultBlock::ReadBlock()"));
  // A null pointer tells ReadData that the rows hold values only.
  KxIntArray* ids = m_bWithID ? &m_aIDs : nullptr;
  if (m_iDimension == 1) {
    if (!ReadData(m_aScalars, 1, n, ids))
      return FileError(KxString(u"Error reading 1D results from KxF file"));
  } else if (!ReadData(m_aVectors, n, ids)) {
    return FileError(KxString(u"Error reading 3D results from KxF file"));
  }
  // The ID lookup is built when first asked: IDs that run on are never looked up.
  return true;
}

// Writes what the arrays hold now, as text or binary. The dimension, target and mapping are
// checked before the header goes out, so a block refused for one of these leaves no trace in the
// file.
bool KxFResultBlock::WriteBlock()
{
  if (m_iDimension != 1 && m_iDimension != 3)
    return Error(KxString(u"Result has illegal dimension."));
  if (m_iMapToBlockID < 0)
    return Error(KxString(u"No map to block ID (node or element) specified."));
  // The mapping type becomes a table index in the text branch, so it must lie within the six rows.
  if (m_iMappingType < 0 || m_iMappingType > 5)
    return Error(KxString(u"Result has illegal mapping type."));
  if (!WriteBlockHeader()) return Error(KxString(u"Error writing the header"));
  // The count comes from the arrays and not from m_iNumResults, so blocks filled in memory are
  // written in full.
  const int n = GetNumResults();
  if (m_aIDs.GetCount() > 0 && m_aIDs.GetCount() != n)
    return Error(KxString(u"Num IDs differs from num. results"));
  // Whether IDs are written depends on the ID array alone; the m_bWithID flag from parsing plays
  // no part.
  const bool withIDs = m_aIDs.GetCount() > 0;
  KxFParser& p = *m_pParser;
  if (p.IsASCII()) {
    // These directives must precede the values, since ParseText needs the dimension and the ID
    // setting to check the first value line.
    p.WriteLine(KxString(withIDs ? u"%WITH_ID" : u"%NO_ID"));
    p.WriteLineFormatted(u"%%DIMENSION %d", m_iDimension);
    p.WriteLine(KxString::Formatted(u"%s #%d", ~KxString(kxfres_Mappings[m_iMappingType].directive),
                                    m_iMapToBlockID));
    for (int i = 0; i < n; i++) {
      if (m_iDimension == 1) {
        const double v = m_aScalars[i];
        if (withIDs)
          p.WriteLineFormatted(u"%d %g", m_aIDs[i], v);
        else
          p.WriteLineFormatted(u"%g", v);
      } else {
        const KxVector& v = m_aVectors[i];
        if (withIDs)
          p.WriteLineFormatted(u"%d %g %g %g", m_aIDs[i], static_cast<double>(v.x),
                               static_cast<double>(v.y), static_cast<double>(v.z));
        else
          p.WriteLineFormatted(u"%g %g %g", static_cast<double>(v.x), static_cast<double>(v.y),
                               static_cast<double>(v.z));
      }
    }
    return WriteEndOfBlock();
  }
  // The product is formed in 64 bits because it can exceed an int: 200 million 3D results need
  // 2,400,000,000 bytes, above INT_MAX. Once the check below has passed, the int products further
  // down cannot overflow either.
  const long long size =
      static_cast<long long>(n) * ((m_iDimension == 1 ? 4 : 12) + (withIDs ? 4 : 0));
  if (size > INT_MAX) return Error(KxString(u"Block too large to be written"));
  // Takes the data size as an argument because, unless data is written directly, the size is known
  // only after the section is finished. The field order must match the one ParseBinary reads.
  auto writeHeader = [&](int dataSize) {
    return p.Write(28) && p.Write(dataSize) && p.Write(m_iDimension) && p.Write(m_iMapToBlockID) &&
           p.Write(m_iMappingType) && p.Write(withIDs ? 1 : 0) && p.Write(n);
  };
  // When writing directly, the header with the computed size must reach the file before the first
  // value. Otherwise the data is collected first, and the header follows with the size that
  // FinishWriteDataBlock reports.
  const bool direct = p.CanWriteDataDirectly();
  if (direct && !writeHeader(static_cast<int>(size)))
    return FileError(KxString(u"Error writing data block to file"));
  if (!p.StartWriteDataBlock(static_cast<int>(size), direct))
    return SetAllocError(KX_LOC("KxFResultBlock::WriteBlock()"));
  bool ok = true;
  // The vectors are copied as raw bytes, so this relies on KxVector being exactly three packed
  // 4-byte floats.
  const int valueBytes = m_iDimension == 1 ? 4 : 12;
  const unsigned char* values = m_iDimension == 1
                                    ? reinterpret_cast<const unsigned char*>(m_aScalars.GetData())
                                    : reinterpret_cast<const unsigned char*>(m_aVectors.GetData());
  if (n > 0) {
    // Results without an array behind them make the write fail instead of reading through a null
    // pointer.
    ok = values != nullptr;
    if (ok && !withIDs) {
      ok = p.Write(values, n * valueBytes);
    } else if (ok) {
      // Rows filled in place, in pieces: an ID, then one value or three.
      const int* ids = m_aIDs.GetData();
      const int rowBytes = 4 + valueBytes;
      // Rounds down to whole rows, so no row is split between two pieces. With 16-byte rows, a
      // piece of 100 bytes would hold 6 rows and leave 4 bytes unused.
      const int piece = KxFParser::kWritePieceBytes / rowBytes;
      for (int first = 0; ok && first < n;) {
        // The last piece takes only the remaining rows: 14 rows in pieces of 6 go out as 6, 6 and
        // 2.
        const int rows = n - first < piece ? n - first : piece;
        unsigned char* out = p.ReserveWriteData(rows * rowBytes);
        ok = out != nullptr;
        for (int i = first; ok && i < first + rows; i++, out += rowBytes) {
          // The byte copy places no alignment demand on the output buffer. IDs and values come
          // from two separate arrays, and row i takes element i of both.
          std::memcpy(out, ids + i, 4);
          std::memcpy(out + 4, values + static_cast<size_t>(i) * valueBytes,
                      static_cast<size_t>(valueBytes));
        }
        first += rows;
      }
    }
  }
  int dataSize = 0;
  ok = ok && p.FinishWriteDataBlock(&dataSize);
  // Without direct writing the header goes out here, after the data is complete but before
  // WriteDataBlock puts it into the file. The chain of ok keeps later steps from running after a
  // failure.
  ok = ok && (direct || writeHeader(dataSize));
  if (!ok || !p.WriteDataBlock()) return FileError(KxString(u"Error writing data block to file"));
  return WriteEndOfBlock();
}

// Looks up the target block for per-node and per-element mappings only; the other mapping types
// pass without a lookup. It needs ParseBlock but not ReadBlock, as the target ID is in the header
// part.
bool KxFResultBlock::CheckReferences()
{
  if (!m_bParsed) return Error(KxString(u"Results block not parsed."));
  if (m_iMappingType == KXF_PER_NODE && !m_pParser->GetBlock(0, m_iMapToBlockID))
    return Error(KxString::Formatted(u"Node block (*NODES) with id = %d not found in file",
                                     m_iMapToBlockID));
  if (m_iMappingType == KXF_PER_ELEMENT && !m_pParser->GetBlock(6, m_iMapToBlockID))
    return Error(KxString::Formatted(u"Element block (*ELEMENTS) with id = %d not found in file",
                                     m_iMapToBlockID));
  return true;
}

KxString KxFResultBlock::GetInfoText()
{
  return KxFBlock::GetInfoText() +
         KxString::Formatted(u"\nNum dim: %d\nNum results: %d\nMap to block: #%d\nMapping type: %d",
                             m_iDimension, GetNumResults(), m_iMapToBlockID, m_iMappingType);
}

// Counts the values held in memory, so a block that was parsed but not yet read gives 0, while
// m_iNumResults already has the count from the file.
int KxFResultBlock::GetNumResults() const
{
  return m_iDimension == 1 ? m_aScalars.GetCount() : m_aVectors.GetCount();
}

// Between parsing and reading the arrays are still empty, so the parsed flag answers. After that
// the arrays do, and reserved room is enough: after AllocResults with IDs but without setCount,
// this is true before the first ID is added.
bool KxFResultBlock::HasIDs() const
{
  if (m_bParsed && !m_bDataRead) return m_bWithID;
  return m_aIDs.GetCount() > 0 || m_aIDs.GetCapacity() > 0;
}

// Turns an ID into a zero-based row, or -1 if there is none. It does not load the block, so the
// values must already be in memory.
int KxFResultBlock::GetResultIndex(int id)
{
  // Without IDs the rows are numbered from 1: with 5 results, ID 1 gives row 0, ID 5 gives row 4,
  // and IDs 0 and 6 give -1.
  if (!HasIDs()) return id >= 1 && id <= GetNumResults() ? id - 1 : -1;
  if (m_aIDs.GetCount() < 1) return -1;
  bool failed = false;
  // The index is passed by address so that the first lookup can create it and later ones reuse it.
  // The failed flag tells a memory shortage apart from an ID that is simply not there.
  const int at = kxf::FindID(&m_pIDIndex, &m_aIDs, id, &failed);
  if (failed) SetAllocError(KX_LOC("KxFResultBlock::GetResultIndex()"));
  return at;
}

// Loads the block on first use and returns the block's own array, not a copy. Null means either
// that the read failed or that the results are not 1D.
KxFloatArray* KxFResultBlock::Get1DResults()
{
  return ReadBlock() && m_iDimension == 1 ? &m_aScalars : nullptr;
}

KxVectorArray* KxFResultBlock::Get3DResults()
{
  return ReadBlock() && m_iDimension == 3 ? &m_aVectors : nullptr;
}

KxIntArray* KxFResultBlock::GetIDs()
{
  return ReadBlock() && m_aIDs.GetCount() > 0 ? &m_aIDs : nullptr;
}

// Set the dimension first, as it selects the array. With setCount the rows exist at once and
// SetResult fills them by index; without it the count stays 0 and AddResult appends until the
// reserved room is used up.
bool KxFResultBlock::AllocResults(int count, bool withIDs, bool setCount)
{
  if (count < 1) return false;
  FreeValues();
  const bool ok = (m_iDimension == 1 ? m_aScalars.Alloc(count, -1, setCount)
                                     : m_aVectors.Alloc(count, -1, setCount)) &&
                  (!withIDs || m_aIDs.Alloc(count, -1, setCount));
  if (!ok) return SetAllocError(KX_LOC("KxFResultBlock::AllocResults()"));
  return true;
}

// The index follows the IDs; any change to them drops it.
#define KXFRES_DROP_INDEX() \
  do {                      \
    delete m_pIDIndex;      \
    m_pIDIndex = nullptr;   \
  } while (false)

// A negative id means that no ID is given. The value is stored before the ID array is checked, so
// false can also mean that the value was set but no ID row exists for it.
bool KxFResultBlock::SetResult(int index, float value, int id)
{
  if (m_iDimension != 1 || index < 0 || index >= m_aScalars.GetCount()) return false;
  m_aScalars[index] = value;
  if (id < 0) return true;
  if (index >= m_aIDs.GetCount()) return false;
  KXFRES_DROP_INDEX();
  m_aIDs[index] = id;
  return true;
}

bool KxFResultBlock::SetResult(int index, const KxVector& value, int id)
{
  if (m_iDimension != 3 || index < 0 || index >= m_aVectors.GetCount()) return false;
  m_aVectors[index] = value;
  if (id < 0) return true;
  if (index >= m_aIDs.GetCount()) return false;
  KXFRES_DROP_INDEX();
  m_aIDs[index] = id;
  return true;
}

// Appends only into room reserved by AllocResults and never grows the arrays. Value and ID share a
// row only if they are added in step, so pass an ID for all rows or for none.
bool KxFResultBlock::AddResult(float value, int id)
{
  if (m_iDimension != 1 || m_aScalars.GetCount() >= m_aScalars.GetCapacity()) return false;
  m_aScalars.Add(value);
  if (id < 0) return true;
  if (m_aIDs.GetCount() >= m_aIDs.GetCapacity()) return false;
  KXFRES_DROP_INDEX();
  return m_aIDs.Add(id);
}

bool KxFResultBlock::AddResult(const KxVector& value, int id)
{
  if (m_iDimension != 3 || m_aVectors.GetCount() >= m_aVectors.GetCapacity()) return false;
  m_aVectors.Add(value);
  if (id < 0) return true;
  if (m_aIDs.GetCount() >= m_aIDs.GetCapacity()) return false;
  KXFRES_DROP_INDEX();
  return m_aIDs.Add(id);
}

// Copies whole arrays in. Null ids leave the present IDs as they are, and WriteBlock later insists
// that their number equals the number of values. The closing count comparison reveals a copy that
// did not succeed.
bool KxFResultBlock::SetResults(const KxFloatArray& values, const KxIntArray* ids)
{
  if (m_iDimension != 1) return false;
  KXFRES_DROP_INDEX();
  m_aScalars = values;
  if (ids) m_aIDs = *ids;
  return m_aScalars.GetCount() == values.GetCount();
}

bool KxFResultBlock::SetResults(const KxVectorArray& values, const KxIntArray* ids)
{
  if (m_iDimension != 3) return false;
  KXFRES_DROP_INDEX();
  m_aVectors = values;
  if (ids) m_aIDs = *ids;
  return m_aVectors.GetCount() == values.GetCount();
}

// The meaning of count depends on the dimension: count floats for 1D, count vectors, so 3 * count
// floats, for 3D. IDs, if given, need one entry per result.
bool KxFResultBlock::SetResults(const void* values, int count, const int* ids)
{
  if (count < 1 || !values) return false;
  KXFRES_DROP_INDEX();
  bool ok = m_iDimension == 1 ? m_aScalars.Set(static_cast<const float*>(values), count)
                              : m_aVectors.Set(static_cast<const KxVector*>(values), count);
  if (ok && ids) ok = m_aIDs.Set(ids, GetNumResults());
  if (!ok) return SetAllocError(KX_LOC("KxFResultBlock::SetResults()"));
  return true;
}

// Attaches the caller's memory instead of copying it, so that memory must stay valid for as long
// as the block uses it. This avoids a second copy of large results that are only to be written.
bool KxFResultBlock::ShareResults(const void* values, int count, const int* ids)
{
  if (count < 1 || !values || (m_iDimension != 1 && m_iDimension != 3)) return false;
  KXFRES_DROP_INDEX();
  // Only read from here on: WriteBlock never changes the arrays.
  if (m_iDimension == 1)
    m_aScalars.AttachBorrowed(static_cast<float*>(const_cast<void*>(values)), count);
  else
    m_aVectors.AttachBorrowed(static_cast<KxVector*>(const_cast<void*>(values)), count);
  if (ids) m_aIDs.AttachBorrowed(const_cast<int*>(ids), count);
  return true;
}

#undef KXFRES_DROP_INDEX

// ------------------------------------------------------------------ matrices

void KxFMatrixFromFileValues(const float values[12], KxMatrix4& matrix)
{
  // The file stores four rows of three values, the matrix four groups of four, so each fourth slot
  // is skipped. Value k = 5 goes to 1 * 4 + 2 = 6, and the last row, k = 9 to 11, lands in m[12]
  // to m[14].
  for (int k = 0; k < 12; k++) matrix.m[(k / 3) * 4 + k % 3] = values[k];
  // The slots absent from the file get the constants 0, 0, 0 and 1 of an affine transformation.
  matrix.m[3] = matrix.m[7] = matrix.m[11] = 0.0f;
  matrix.m[15] = 1.0f;
}

void KxFMatrixToFileValues(const KxMatrix4& matrix, float values[12])
{
  // Uses the same index rule in reverse. The four skipped slots are lost, so only matrices with 0,
  // 0, 0, 1 there come back unchanged.
  for (int k = 0; k < 12; k++) values[k] = matrix.m[(k / 3) * 4 + k % 3];
}

// ------------------------------------------------------------------ transformations

KxFTransformationBlock::KxFTransformationBlock(KxFParser* parser, int id) : KxFBlock(parser, id)
{
  SetClassName("KxFTransformationBlock");
  m_iBlockType = 12;
}

KxFTransformationBlock::~KxFTransformationBlock()
{
  FreeBlock();
}

// Resets the pointers after deleting, so repeated calls do no harm; AllocSteps and the destructor
// both rely on that. m_iNumSteps is kept, because AllocSteps reads it right after this call.
void KxFTransformationBlock::FreeBlock()
{
  delete[] m_pasStepNames;
  delete[] m_pafStepTimes;
  delete[] m_paiStepNumbers;
  delete[] m_paElementTransformations;
  delete[] m_paIFSTransformations;
  m_pasStepNames = nullptr;
  m_pafStepTimes = nullptr;
  m_paiStepNumbers = nullptr;
  m_paElementTransformations = nullptr;
  m_paIFSTransformations = nullptr;
  m_bDataRead = false;
}

bool KxFTransformationBlock::ParseBlock()
{
  if (!SaveFilePos()) return false;
  m_iNumSteps = 0;
  if (!(m_pParser->IsASCII() ? ParseText() : ParseBinary())) return false;
  m_bParsed = true;
  return true;
}

bool KxFTransformationBlock::ParseText()
{
  KxFParser& p = *m_pParser;
  // Counts the numbers since the last %STEP, which is enough to tell whether whole matrices were
  // given.
  long long values = 0;
  bool firstStep = true;
  std::string_view line;
  while (!kxfblk::IsBlockEnd(line = p.ReadLineBytes())) {
    if (line[0] == '%') {
      std::string_view rest;
      const std::string_view word = kxfblk::FirstWord(line, &rest);
      if (word == "%NAME") {
        m_sName = kxfblk::QuotedText(p);
      } else if (word == "%WITH_ID" || word == "%NO_ID") {
        m_bWithID = word == "%WITH_ID";
      } else if (word == "%STEP") {
        if (m_iNumSteps == INT_MAX) return FileError(KxString(u"Too many steps in block."));
        m_iNumSteps++;
        // Each %STEP closes the step before it. Without IDs a matrix has 12 numbers, with IDs 13,
        // so two matrices make 24 or 26; a remainder means that one is incomplete.
        if ((!m_bWithID && values % 12 != 0) || (m_bWithID && !firstStep && values % 13 != 0))
          return FileError(KxString(u"12 or 13 values must be specified for matrix in each step."));
        values = 0;
        firstStep = false;
      } else if (word != "%INDEXEDFACESET" && word != "%ELEMENTS" && word != "%STEPNAME" &&
                 word != "%STEPTIME") {
        return FileError(KxString(u"Illegal directive found."));
      }
      continue;
    }
    const int fields = kxfblk::CountFields(line);
    // A multiple of 13 means that a new matrix begins, so this line must hold the block ID alone.
    // Four lines of three follow, 1 + 4 * 3 = 13, and the next ID is due.
    if (m_bWithID && values % 13 == 0) {
      if (fields != 1)
        return FileError(KxString(u"The block ID must be specifed on a separate line."));
      values += 1;
    } else {
      if (fields != 3) return FileError(KxString(u"3 values must be specified on each line."));
      values += 3;
    }
  }
  if (!line.empty()) p.PushBackLine();
  // No %STEP follows the last step, so its count is checked here.
  if ((!m_bWithID && values % 12 != 0) || (m_bWithID && values % 13 != 0))
    return FileError(KxString(u"12 or 13 values must be specified for each step."));
  return true;
}

bool KxFTransformationBlock::ParseBinary()
{
  KxFParser& p = *m_pParser;
  int head[2] = {0, 0};
  if (!p.ReadInts(head, 2)) return FileError(KxString(u"Error reading block header"));
  // The 96 bytes are two sizes, an 80-byte name, the ID flag and the step count: 8 + 80 + 8.
  if (!CheckHeaderSize(head[0], 96)) return false;
  m_sName = kxfblk::ReadName(p, true);
  int words[2] = {0, 0};  // with IDs, step count
  if (!p.ReadInts(words, 2) || !p.SkipBytes(head[0] - 96LL))
    return FileError(KxString(u"Error reading block header"));
  m_bWithID = words[0] == 1;
  m_iNumSteps = words[1];
  // The count becomes an array size in AllocSteps, so a negative one must be stopped here.
  if (m_iNumSteps < 0) return FileError(KxString(u"Illegal number of steps in block header."));
  return CheckEndOfBlock(head[1]);
}

// Creates the per-step arrays, which share one index: entry s of each belongs to step s. With 0
// steps the zero-length arrays still have non-null pointers, so the check below passes.
bool KxFTransformationBlock::AllocSteps()
{
  FreeBlock();
  const int n = m_iNumSteps;
  m_pasStepNames = new (std::nothrow) KxString[n];
  m_pafStepTimes = new (std::nothrow) float[n];
  m_paiStepNumbers = new (std::nothrow) int[n];
  m_paElementTransformations = new (std::nothrow) KxFTransformationItemArray[n];
  m_paIFSTransformations = new (std::nothrow) KxFTransformationItemArray[n];
  if (!m_pasStepNames || !m_pafStepTimes || !m_paiStepNumbers || !m_paElementTransformations ||
      !m_paIFSTransformations) {
    FreeBlock();
    return Error(KxString(u"Error allocating memory"));
  }
  for (int i = 0; i < n; i++) {
    m_pasStepNames[i] = u"";
    // Defaults for steps that do not state their own: the third step, i = 2, gets time 2.0 and
    // number 3.
    m_pafStepTimes[i] = static_cast<float>(i);
    m_paiStepNumbers[i] = i + 1;
  }
  return true;
}

bool KxFTransformationBlock::ReadBlock()
{
  if (m_bDataRead) return true;
  if (!RestoreFilePos()) return false;
  if (!(m_pParser->IsASCII() ? ReadText() : ReadBinary())) {
    FreeBlock();
    return false;
  }
  m_bDataRead = true;
  return true;
}

// Second pass over the text, relying on ParseText for the step count and the layout of the
// matrices. It sorts each matrix into the current step and into the element or face-set list.
bool KxFTransformationBlock::ReadText()
{
  KxFParser& p = *m_pParser;
  if (!AllocSteps()) return false;
  int s = 0;
  bool firstStep = true;
  // Matrices go to the element list until a directive says otherwise. The choice stays in force
  // across %STEP lines.
  bool elements = true;
  std::string_view line;
  while (!kxfblk::IsBlockEnd(line = p.ReadLineBytes())) {
    std::string_view rest;
    if (line[0] == '%') {
      const std::string_view word = kxfblk::FirstWord(line, &rest);
      if (word == "%STEP") {
        // The first %STEP keeps index 0, so matrices placed before any %STEP join the first step.
        if (!firstStep) s++;
        firstStep = false;
        if (s >= m_iNumSteps) break;
        m_paiStepNumbers[s] = 0;
        if (!ReadLineField(line, rest, &m_paiStepNumbers[s])) return false;
        m_pasStepNames[s] = u"";
        // Replaces the default time, so that a step without %STEPTIME can be recognised by
        // FLT_MAX.
        m_pafStepTimes[s] = FLT_MAX;
      } else if (word == "%STEPNAME" && s < m_iNumSteps) {
        m_pasStepNames[s] = kxfblk::QuotedText(p);
      } else if (word == "%STEPTIME" && s < m_iNumSteps) {
        m_pafStepTimes[s] = 0.0f;
        if (!ReadLineField(line, rest, &m_pafStepTimes[s])) return false;
      } else if (word == "%INDEXEDFACESET" || word == "%ELEMENTS") {
        elements = word == "%ELEMENTS";
      }
      continue;
    }
    // Matrices of a block without steps have nowhere to go: they are passed over.
    if (s >= m_iNumSteps) continue;
    KxFTransformationItem item;
    rest = line;
    if (m_bWithID) {
      item.iBlockID = 0;
      if (!ReadLineField(line, rest, &item.iBlockID)) return false;
    } else {
      // Without IDs this line is already the first matrix row, so it goes back for ReadData to
      // read all four rows together. With IDs the line held only the ID and is used up.
      p.PushBackLine();
    }
    float values[12] = {};
    if (!ReadData(values, 3, 4, nullptr)) return false;
    KxFMatrixFromFileValues(values, item.matrix);
    KxFTransformationItemArray& list =
        elements ? m_paElementTransformations[s] : m_paIFSTransformations[s];
    if (list.Add(item) < 0) return SetAllocError(KX_LOC("KxFTransformationBlock::ReadBlock()"));
  }
  if (!line.empty()) p.PushBackLine();
  return true;
}

bool KxFTransformationBlock::ReadBinary()
{
  KxFParser& p = *m_pParser;
  if (!SkipHeader()) return false;
  kxfblk::ReadSection section(p);
  if (!section.Start(m_iDataSize))
    return SetAllocError(KX_LOC("KxFTransformationBlock::ReadBlock()"));
  // Each step takes at least 96 bytes even without matrices, which bounds the step count before
  // AllocSteps trusts it.
  if (!kxfblk::SectionHolds(p, m_iNumSteps, 96))
    return kxfblk::SectionError(*this, "KxFTransformationBlock::ReadBlock()");
  if (!AllocSteps()) return false;
  const long long itemBytes = 48 + (m_bWithID ? 4 : 0);
  for (int s = 0; s < m_iNumSteps; s++) {
    // The check before the loop did not include matrices, and those of earlier steps have used up
    // part of the section, so each step is checked again.
    if (!kxfblk::SectionHolds(p, 1, 96))
      return kxfblk::SectionError(*this, "KxFTransformationBlock::ReadBlock()");
    m_paiStepNumbers[s] = p.ReadOneInt();
    m_pasStepNames[s] = kxfblk::ReadName(p, true);
    m_pafStepTimes[s] = p.ReadOneFloat();
    // Values in a braced list are evaluated from left to right, so the element count is surely
    // read first. Plain function arguments would not promise that.
    const int counts[2] = {p.ReadOneInt(), p.ReadOneInt()};  // element, face-set matrices
    // The counts are added in 64 bits, so two large ones cannot overflow. With IDs a matrix takes
    // 4 + 48 = 52 bytes: 3 element and 2 face-set matrices need 260.
    if (counts[0] < 0 || counts[1] < 0 ||
        !kxfblk::SectionHolds(p, static_cast<long long>(counts[0]) + counts[1], itemBytes))
      return kxfblk::SectionError(*this, "KxFTransformationBlock::ReadBlock()");
    KxFTransformationItemArray* lists[2] = {&m_paElementTransformations[s],
                                            &m_paIFSTransformations[s]};
    for (int l = 0; l < 2; l++) {
      if (counts[l] > 0 && !lists[l]->SetSize(0, counts[l]))
        return SetAllocError(KX_LOC("KxFTransformationBlock::ReadBlock()"));
      for (int i = 0; i < counts[l]; i++) {
        KxFTransformationItem item;
        if (m_bWithID) item.iBlockID = p.ReadOneInt();
        float values[12];
        if (!p.ReadFloats(values, 12))
          return kxfblk::SectionError(*this, "KxFTransformationBlock::ReadBlock()");
        KxFMatrixFromFileValues(values, item.matrix);
        if (lists[l]->Add(item) < 0)
          return SetAllocError(KX_LOC("KxFTransformationBlock::ReadBlock()"));
      }
    }
  }
  return true;
}

bool KxFTransformationBlock::WriteBlock()
{
  return Error(KxString(u"KxFTransformationBlock::WriteBlock, not implemented yet"));
}

bool KxFTransformationBlock::CheckReferences()
{
  if (!m_bParsed) return Error(KxString(u"Block not parsed."));
  // Without IDs there is nothing to look up, and before ReadBlock the step arrays are null, so the
  // loop must not run.
  if (!m_bWithID || !m_bDataRead) return true;
  for (int s = 0; s < m_iNumSteps; s++) {
    const KxFTransformationItemArray& ifs = m_paIFSTransformations[s];
    for (int i = 0; i < ifs.GetSize(); i++)
      if (!m_pParser->GetBlock(5, ifs[i].iBlockID))
        return Error(KxString::Formatted(
            u"Indexed face set block (*INDEXEDFACESET) with ID = %d not found in file.",
            ifs[i].iBlockID));
    const KxFTransformationItemArray& elements = m_paElementTransformations[s];
    for (int i = 0; i < elements.GetSize(); i++)
      if (!m_pParser->GetBlock(6, elements[i].iBlockID))
        return Error(KxString::Formatted(
            u"Element block (*ELEMENTS) with ID = %d not found in file.", elements[i].iBlockID));
  }
  return true;
}

// ------------------------------------------------------------------ transformation result

KxFTransformationResultBlock::KxFTransformationResultBlock(KxFParser* parser, int id)
    : KxFBlock(parser, id)
{
  SetClassName("KxFTransformationResultBlock");
  m_iBlockType = 25;
}

KxFTransformationResultBlock::~KxFTransformationResultBlock()
{
  delete m_pMatrix;
}

// Stores a copy and reuses the matrix object if there is one. If it cannot be allocated, m_pMatrix
// stays null, which WriteBlock answers with false.
void KxFTransformationResultBlock::SetMatrix(const KxMatrix4& matrix)
{
  if (!m_pMatrix) m_pMatrix = new (std::nothrow) KxMatrix4;
  if (m_pMatrix) *m_pMatrix = matrix;
}

void KxFTransformationResultBlock::FreeBlock()
{
  delete m_pMatrix;
  m_pMatrix = nullptr;
  m_bDataRead = false;
}

KxString KxFTransformationResultBlock::GetInfoText()
{
  KxString text =
      KxFBlock::GetInfoText() + KxString::Formatted(u"\nIFS block ID: %d\nElement block ID: %d",
                                                    m_iIFSBlockID, m_iElementBlockID);
  if (!m_pMatrix) return text;
  const float* m = m_pMatrix->m;
  static const char16_t* const kRows[4] = {
      u"\n %8.6f  %8.6f  %8.6f  %8.6f\n", u" %8.6f  %8.6f  %8.6f  %8.6f\n",
      u" %8.6f  %8.6f  %8.6f  %8.6f\n", u" %8.6f  %8.6f  %8.6f  %8.6f"};
  // Line r shows m[r], m[4 + r], m[8 + r] and m[12 + r], so the rows of the file appear as columns
  // here. For a matrix read from a file the last line is 0 0 0 1.
  for (int r = 0; r < 4; r++)
    text += KxString::Formatted(kRows[r], static_cast<double>(m[r]), static_cast<double>(m[4 + r]),
                                static_cast<double>(m[8 + r]), static_cast<double>(m[12 + r]));
  return text;
}

// Finds the target ID and checks the form of the lines; the matrix itself is left to ReadBlock.
// The number of matrix rows is not counted here, so a missing row shows up only when reading.
bool KxFTransformationResultBlock::ParseBlock()
{
  if (!SaveFilePos()) return false;
  KxFParser& p = *m_pParser;
  if (p.IsASCII()) {
    std::string_view line;
    while (!kxfblk::IsBlockEnd(line = p.ReadLineBytes())) {
      std::string_view rest;
      if (line[0] == '%') {
        const std::string_view word = kxfblk::FirstWord(line, &rest);
        if (word == "%IFS_BLOCK_ID" || word == "%ELEMENT_BLOCK_ID") {
          // The reference lets one piece of code fill whichever of the two IDs the directive
          // names.
          int& id = word == "%IFS_BLOCK_ID" ? m_iIFSBlockID : m_iElementBlockID;
          id = 0;
          if (!ReadHashNumber(line, &id)) return false;
        } else {
          p.ShowWarning(KxString(u"Unknown Identifier found in transformation result block."),
                        KxString(u""));
        }
      } else if (!p.GetSkipChecks() && kxfblk::CountFields(line) != 3) {
        return FileError(KxString(u"Error in matrix. \nEach line must contain 3 values."));
      }
    }
    if (!line.empty()) p.PushBackLine();
  } else {
    int head[4] = {0, 0, 0, 0};
    if (!p.ReadInts(head, 2)) return FileError(KxString(u"Error reading block header"));
    if (!CheckHeaderSize(head[0], 16)) return false;
    if (!p.ReadInts(head + 2, 2) || !p.SkipBytes(head[0] - 16LL))
      return FileError(KxString(u"Error reading block header"));
    // The header is four integers, 16 bytes: header size, data size, face-set ID and element ID.
    m_iIFSBlockID = head[2];
    m_iElementBlockID = head[3];
    if (!CheckEndOfBlock(head[1])) return false;
  }
  m_bParsed = true;
  return true;
}

bool KxFTransformationResultBlock::ReadBlock()
{
  if (m_bDataRead) return true;
  if (!RestoreFilePos() || !SkipHeader()) return false;
  KxFParser& p = *m_pParser;
  float values[12] = {};
  if (p.IsASCII()) {
    for (int row = 0; row < 4; row++) {
      std::string_view line = p.ReadLineBytes();
      if (kxfblk::IsBlockEnd(line))
        return FileError(KxString(u"Error reading transformation matrix"));
      std::string_view rest = line;
      // Values are stored row by row: row 2, column 1 goes to values[7]. This is the order
      // KxFMatrixFromFileValues expects.
      for (int c = 0; c < 3; c++)
        if (!ReadLineField(line, rest, &values[3 * row + c])) return false;
    }
  } else {
    // The twelve values are written without a data section; the header says how many
    // bytes lie before the end marker.
    if (m_iDataSize < 48 || !p.ReadFloats(values, 12))
      return FileError(KxString(u"Error reading transformation matrix"));
  }
  // The matrix is touched only after all twelve values have arrived, so a failed read leaves an
  // earlier matrix as it was.
  if (!m_pMatrix) m_pMatrix = new (std::nothrow) KxMatrix4;
  if (!m_pMatrix) return SetAllocError(KX_LOC("KxFTransformationResultBlock::ReadBlock()"));
  KxFMatrixFromFileValues(values, *m_pMatrix);
  m_bDataRead = true;
  return true;
}

bool KxFTransformationResultBlock::WriteBlock()
{
  // A result belongs to a face set or to an element block, so both IDs at once are refused. If
  // neither is set the block is still written, in text form without an ID line.
  if (m_iIFSBlockID >= 0 && m_iElementBlockID >= 0) return false;
  if (!WriteBlockHeader()) return Error(KxString(u"Error writing the header"));
  if (!m_pMatrix) return false;
  KxFParser& p = *m_pParser;
  float values[12];
  KxFMatrixToFileValues(*m_pMatrix, values);
  if (p.IsASCII()) {
    if (m_iIFSBlockID >= 0)
      p.WriteLineFormatted(u"%%IFS_BLOCK_ID #%d", m_iIFSBlockID);
    else if (m_iElementBlockID >= 0)
      p.WriteLineFormatted(u"%%ELEMENT_BLOCK_ID #%d", m_iElementBlockID);
    for (int row = 0; row < 4; row++)
      p.WriteLineFormatted(u"%g %g %g", static_cast<double>(values[3 * row]),
                           static_cast<double>(values[3 * row + 1]),
                           static_cast<double>(values[3 * row + 2]));
  } else {
    // A 16-byte header, then 12 floats of 4 bytes, which makes 48 bytes of data. ReadBlock asks
    // for at least these 48 before it reads the matrix.
    const int32_t head[4] = {16, 48, m_iIFSBlockID, m_iElementBlockID};
    bool ok = p.Write(head, sizeof head);
    for (int k = 0; ok && k < 12; k++) ok = p.Write(values[k]);
    if (!ok) return FileError(KxString(u"Error writing data block to file"));
  }
  return WriteEndOfBlock();
}
