// Results at points of their own, and their per-step block.
#include <cfloat>
#include <climits>
#include <cstring>
#include <new>

#include "KxOKxFBlocksResults.h"
#include "KxOKxFBlocksSteps_p.h"

namespace {

// Pairs an arrow code with its word in text files. Binary files store the code itself, so the
// words matter to the text form alone.
struct kxfpos_Arrow {
  int code;
  const char16_t* name;
};

// The names are what text files carry, spelled as the writers always spelled them.
const kxfpos_Arrow kxfpos_Arrows[] = {
    {1, u"NORMAL_ARROW"},
    {2, u"REVERSE_ARROW"},
    {3, u"DOUBLE_ARROW"},
    {4, u"NORMAL_ARROW_OUTLINE"},
    {101, u"SYMMERRIC_ARROW"},
    {102, u"SYMMETRICREVERSE_ARROW"},
    {103, u"SYMMETRIC_DOUBLE_ARROW"},
    {104, u"SYMMETRIC_LINE"},
    {105, u"SYMMETRIC_BARRED_LINE"},
};

// An arrow type after the vector of `line`: a code, or one of the names the writer uses;
// 1 when neither follows, or a word that is no name the reader knows. A code that is not
// one whole integer is refused (false).
bool kxfpos_ArrowType(KxFBlock& block, std::string_view line, std::string_view rest, int* type)
{
  *type = 1;
  // NextWord works on a copy, so `rest` still starts before the word and ReadLineField can read
  // that same word again as a number below.
  std::string_view probe = rest;
  const std::string_view word = kxf::NextWord(probe);
  if (word.empty()) return true;
  const int named =
      KxFPositionResultBlock::GetArrowTypeFromName(KxFBytesToString(word.data(), word.size()));
  // 999 is the "no such name" answer of GetArrowTypeFromName, so no row of the table may use 999
  // as its code.
  if (named != 999) {
    *type = named;
    return true;
  }
  // The word is not empty here, so its first character exists. A digit, sign or dot marks a
  // number, which is not compared with the table: 7 is kept as 7. Other unknown words fall through
  // and leave type 1.
  const char c = word[0];
  if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')
    return block.ReadLineField(line, rest, type);
  return true;
}

}  // namespace

KxFPositionResultBlock::KxFPositionResultBlock(KxFParser* parser, int id) : KxFBlock(parser, id)
{
  SetClassName("KxFPositionResultBlock");
  // CheckReferences of the per-step block looks up its result IDs under this same number, so the
  // two must change together.
  m_iBlockType = 22;
}

KxFPositionResultBlock::~KxFPositionResultBlock() = default;

KxString KxFPositionResultBlock::GetArrowTypeName(int code)
{
  for (const kxfpos_Arrow& a : kxfpos_Arrows)
    if (a.code == code) return KxString(a.name);
  return KxString(u"UNKNOWN");
}

int KxFPositionResultBlock::GetArrowTypeFromName(const KxString& name)
{
  for (const kxfpos_Arrow& a : kxfpos_Arrows)
    if (name == a.name) return a.code;
  return 999;
}

// `rgb` must point to at least three bytes. They are copied, so the buffer need not outlive the
// call.
void KxFPositionResultBlock::SetVectorColor(const unsigned char rgb[3])
{
  for (int i = 0; i < 3; i++) m_aucVectorColor[i] = rgb[i];
}

// The dimension must be set before this call, because it decides which value arrays are made. When
// an allocation fails, the arrays already made stay and m_iNumResults keeps its old value;
// ReadBlock clears such leftovers with FreeBlock.
bool KxFPositionResultBlock::Allocate(int numResults, bool withIDs, bool setCount)
{
  if (numResults < 1) return false;
  const KxVector undefined(FLT_MAX, FLT_MAX, FLT_MAX);
  // Every point starts undefined, so a point no line fills never shows stale memory.
  if (m_iDimension == 1) {
    // Scalar points have no arrow, so m_aiArrowTypes is left alone here and WriteBlock does not
    // ask for it.
    if (!m_afScalarResults.Alloc(numResults, -1, setCount)) return false;
    // The filling goes through GetData(), up to numResults, whatever setCount says about the
    // array's own count.
    for (int i = 0; i < numResults; i++) m_afScalarResults.GetData()[i] = FLT_MAX;
  } else {
    if (!m_aVectorResults.Alloc(numResults, -1, setCount) ||
        !m_aiArrowTypes.Alloc(numResults, -1, setCount))
      return false;
    for (int i = 0; i < numResults; i++) {
      m_aVectorResults.GetData()[i] = undefined;
      // Type 1 is also what a text line without an arrow word means, so a vector point that is
      // never given a type is written without one.
      m_aiArrowTypes.GetData()[i] = 1;
    }
  }
  if (withIDs) {
    if (!m_aiIDs.Alloc(numResults, -1, setCount)) return false;
    for (int i = 0; i < numResults; i++) m_aiIDs.GetData()[i] = -1;
  }
  if (!m_aPositions.Alloc(numResults, -1, setCount)) return false;
  for (int i = 0; i < numResults; i++) m_aPositions.GetData()[i] = undefined;
  // Set last, since the point setters test against this count: the new range opens once all the
  // arrays it needs are in place.
  m_iNumResults = numResults;
  return true;
}

// Point setters write inside the allocated points only.
bool KxFPositionResultBlock::SetID(int i, int id)
{
  // Two limits apply. The count alone would not do, because FreeBlock leaves m_iNumResults as it
  // was, and a block allocated without IDs has points but no ID array. The capacity test keeps
  // such an index away from SetGrow.
  return i >= 0 && i < m_iNumResults && i < m_aiIDs.GetCapacity() && m_aiIDs.SetGrow(i, id);
}

bool KxFPositionResultBlock::SetPosition(int i, const KxVector& position)
{
  return i >= 0 && i < m_iNumResults && i < m_aPositions.GetCapacity() &&
         m_aPositions.SetGrow(i, position);
}

bool KxFPositionResultBlock::SetArrowType(int i, int type)
{
  return i >= 0 && i < m_iNumResults && i < m_aiArrowTypes.GetCapacity() &&
         m_aiArrowTypes.SetGrow(i, type);
}

// A negative ID means "no ID": the value is stored and the answer is true. With an ID of 0 or more
// the value is stored first, so a false from SetID does not undo it.
bool KxFPositionResultBlock::SetScalarResult(int i, float value, int id)
{
  if (i < 0 || i >= m_iNumResults || i >= m_afScalarResults.GetCapacity()) return false;
  m_afScalarResults.SetGrow(i, value);
  return id < 0 || SetID(i, id);
}

// Follows the same ID rule as SetScalarResult. The arrow type is not touched; it stays at the 1
// from Allocate until SetArrowType changes it.
bool KxFPositionResultBlock::SetVectorResult(int i, const KxVector& value, int id)
{
  if (i < 0 || i >= m_iNumResults || i >= m_aVectorResults.GetCapacity()) return false;
  m_aVectorResults.SetGrow(i, value);
  return id < 0 || SetID(i, id);
}

// Drops the point data but keeps m_iNumResults and the settings from the header. ReadBlock depends
// on this: it calls FreeBlock first and then sizes the arrays from m_iNumResults.
void KxFPositionResultBlock::FreeBlock()
{
  m_aiIDs.Free();
  m_aPositions.Free();
  m_afScalarResults.Free();
  m_aVectorResults.Free();
  m_aiArrowTypes.Free();
  m_bDataRead = false;
}

// Takes in the settings and the number of points, not the values. The saved file position is what
// lets ReadBlock come back for the values later.
bool KxFPositionResultBlock::ParseBlock()
{
  if (!SaveFilePos()) return false;
  // The text parser counts value lines into this member one by one, so a second parse must start
  // again from zero.
  m_iNumResults = 0;
  if (!(m_pParser->IsASCII() ? ParseText() : ParseBinary())) return false;
  m_bParsed = true;
  return true;
}

bool KxFPositionResultBlock::ParseText()
{
  KxFParser& p = *m_pParser;
  std::string_view line;
  while (!kxfblk::IsBlockEnd(line = p.ReadLineBytes())) {
    if (line[0] != '%') {
      // The expected number of fields follows from the settings read so far, so %DIMENSION and the
      // %MAP_ line must come before the values. With dimension 3, a mapped line has 3 + 4 = 7
      // fields (ID, three coordinates, three components) and an unmapped one 6.
      const bool counted =
          m_iMapping != 0
              ? kxfblk::CountValueLine(*this, line, m_iDimension + 4,
                                       u"#dim + 4 values when using %WITH_ID", m_iNumResults)
              : kxfblk::CountValueLine(*this, line, m_iDimension + 3,
                                       u"#dim + 3 values when using %NO_ID (default)",
                                       m_iNumResults);
      if (!counted) return false;
      continue;
    }
    std::string_view rest;
    const std::string_view word = kxfblk::FirstWord(line, &rest);
    if (word == "%DIMENSION") {
      // Cleared first, so a number that is not filled in leaves 0, which the test below refuses,
      // instead of an old dimension that would pass.
      m_iDimension = 0;
      if (!ReadLineField(line, rest, &m_iDimension)) return false;
      if (m_iDimension != 1 && m_iDimension != 3)
        return FileError(KxString(u"Wrong number of dimensions. Only 1 and 3 accepted"));
    } else if (word == "%MAPTO_ELEMENTS") {
      if (!kxfblk::HasHash(line))
        return FileError(
            KxString(u"No element block ID specified in %MAPTO_ELEMENTS. Missing #ID."));
      m_iMapToBlockID = 0;
      if (!ReadHashNumber(line, &m_iMapToBlockID)) return false;
      // Set after the ID has been read, so the flag is not raised for a line whose ID was refused.
      m_iMapToElements = 1;
    } else if (word == "%MAP_NONE" || word == "%MAP_ID" || word == "%MAP_INDEX") {
      // HasIDColumn and WriteBlock test these same numbers, and binary headers carry them as they
      // are: 0 has no ID column, 1 and 2 have one.
      m_iMapping = word == "%MAP_NONE" ? 0 : (word == "%MAP_ID" ? 1 : 2);
    } else if (word == "%GLOBAL_POSITIONS" || word == "%LOCAL_POSITIONS") {
      m_bGlobalPositions = word == "%GLOBAL_POSITIONS";
    } else if (word == "%GLOBAL_RESULTS" || word == "%LOCAL_RESULTS") {
      m_bGlobalResults = word == "%GLOBAL_RESULTS";
    } else if (word == "%SCALINGFACTOR") {
      m_fScalingFactor = 0.0f;
      if (!ReadLineField(line, rest, &m_fScalingFactor)) return false;
    } else if (word == "%VECTORCOLOR") {
      for (unsigned char& c : m_aucVectorColor) {
        int component = 255;
        if (!ReadLineField(line, rest, &component)) return false;
        // Just the low byte is kept, so values outside 0..255 wrap instead of being refused: 300
        // becomes 44 and -1 becomes 255.
        c = static_cast<unsigned char>(static_cast<unsigned int>(component) & 0xFFu);
      }
    } else {
      // An unknown directive costs a warning and parsing goes on; the per-step block ends its
      // parse in the same case.
      p.ShowWarning(KxString(u"Unknown identifier found in block."), KxString(u""));
    }
  }
  // The line that ended the loop belongs to whatever follows this block, so it is handed back for
  // the next reader. An empty line has nothing to hand back.
  if (!line.empty()) p.PushBackLine();
  return true;
}

// The header is 13 values of four bytes, 52 in all, in the order in which WriteBlock writes them.
// The first is the header's own size and the second the size of the data section.
bool KxFPositionResultBlock::ParseBinary()
{
  KxFParser& p = *m_pParser;
  int head[13] = {};
  if (!p.ReadInts(head, 2)) return FileError(KxString(u"Error reading block header"));
  if (!CheckHeaderSize(head[0], 52)) return false;
  // A longer header is accepted and its extra bytes skipped: with a stated size of 60, the last 8
  // are passed over so that the file stands at the data.
  if (!p.ReadInts(head + 2, 11) || !p.SkipBytes(head[0] - 52LL))
    return FileError(KxString(u"Error reading block header"));
  m_iDimension = head[2];
  m_iMapToElements = head[3];
  m_iMapToBlockID = head[4];
  m_iMapping = head[5];
  m_bGlobalPositions = head[6] == 1;
  m_bGlobalResults = head[7] == 1;
  m_iNumResults = head[8];
  for (int c = 0; c < 3; c++) m_aucVectorColor[c] = static_cast<unsigned char>(head[9 + c] & 0xFF);
  float scale;
  // The last header value is a float read along with the integers, so its bits are copied. A cast
  // would convert the number instead: 1.0f is stored as 0x3F800000 and would come out as
  // 1065353216.
  std::memcpy(&scale, &head[12], sizeof scale);
  m_fScalingFactor = scale;
  return CheckEndOfBlock(head[1]);
}

// Needs an earlier ParseBlock for the file position and the number of points. Once it has
// succeeded, further calls return at once until FreeBlock clears m_bDataRead.
bool KxFPositionResultBlock::ReadBlock()
{
  if (m_bDataRead) return true;
  if (!RestoreFilePos() || !SkipHeader()) return false;
  FreeBlock();
  // A block without points skips the readers, since Allocate refuses a count of 0, and still
  // counts as read. When a reader fails, the half-filled arrays are dropped so none of them can be
  // taken for results.
  if (m_iNumResults > 0 && !(m_pParser->IsASCII() ? ReadText() : ReadBinary())) {
    FreeBlock();
    return false;
  }
  m_bDataRead = true;
  return true;
}

bool KxFPositionResultBlock::ReadText()
{
  KxFParser& p = *m_pParser;
  const bool withIDs = HasIDColumn();
  if (!Allocate(m_iNumResults, withIDs, true))
    return Error(KxString(u"Error allocating memory for results"));
  // Counts the points filled, not the lines read. A skipped line does not advance it, so the next
  // complete line takes that place and the undefined points end up last: of three lines with the
  // second cut short, points 0 and 1 are filled and point 2 keeps ID -1 and FLT_MAX.
  int point = 0;
  std::string_view line;
  // The count is tested first, so no further line is taken from the file after the last point. A
  // directive among the values ends the reading too.
  while (point < m_iNumResults && !kxfblk::IsBlockEnd(line = p.ReadLineBytes()) && line[0] != '%') {
    int id = -1;
    float v[6] = {};
    std::string_view rest = line;
    bool present = true;
    if (withIDs && !ReadLineField(line, rest, &id, &present)) return false;
    if (!present) continue;
    // Three coordinates plus one scalar or three vector components; v has room for the larger
    // case.
    const int needed = m_iDimension == 1 ? 4 : 6;
    int got = 0;
    while (got < needed) {
      // A field that cannot be read fails the whole block, while a missing one just ends this
      // line.
      if (!ReadLineField(line, rest, v + got, &present)) return false;
      if (!present) break;
      got++;
    }
    if (got < needed) continue;  // a line cut short leaves its point undefined
    if (withIDs) m_aiIDs[point] = id;
    m_aPositions[point].Set(v[0], v[1], v[2]);
    if (m_iDimension == 1) {
      m_afScalarResults[point] = v[3];
    } else {
      m_aVectorResults[point].Set(v[3], v[4], v[5]);
      if (!kxfpos_ArrowType(*this, line, rest, &m_aiArrowTypes[point])) return false;
    }
    point++;
  }
  // Hands back the header of the next block. If the loop ended because all points were filled,
  // `line` is still the last value line and stays consumed.
  if (!line.empty() && line[0] == '*') p.PushBackLine();
  return true;
}

bool KxFPositionResultBlock::ReadBinary()
{
  KxFParser& p = *m_pParser;
  kxfblk::ReadSection section(p);
  if (!section.Start(m_iDataSize))
    return SetAllocError(KX_LOC("KxFPositionResultBlock::ReadBlock()"));
  const bool withIDs = HasIDColumn();
  // Bytes per point: 4 for an ID, 12 for the position, then 4 for a scalar or 16 for a vector with
  // its arrow type. A vector point with ID takes 4 + 12 + 16 = 32, a scalar point without ID 16.
  const long long pointBytes = (withIDs ? 4 : 0) + 12 + (m_iDimension == 1 ? 4 : 16);
  // Checked before Allocate, so a count that the data section cannot hold is refused before it can
  // ask for a huge amount of memory.
  if (!kxfblk::SectionHolds(p, m_iNumResults, pointBytes))
    return kxfblk::SectionError(*this, "KxFPositionResultBlock::ReadBlock()");
  if (!Allocate(m_iNumResults, withIDs, true))
    return Error(KxString(u"Error allocating memory for results"));
  bool ok = true;
  // The order ID, position, value, arrow type must match the write loop in WriteBlock. After the
  // first failed read `ok` stops all further ones.
  for (int i = 0; ok && i < m_iNumResults; i++) {
    if (withIDs) ok = p.ReadInts(&m_aiIDs[i], 1);
    ok = ok && p.ReadOneVector(&m_aPositions[i]);
    if (m_iDimension == 1)
      ok = ok && p.ReadFloats(&m_afScalarResults[i], 1);
    else
      ok = ok && p.ReadOneVector(&m_aVectorResults[i]) && p.ReadInts(&m_aiArrowTypes[i], 1);
  }
  if (!ok) return kxfblk::SectionError(*this, "KxFPositionResultBlock::ReadBlock()");
  return true;
}

// Writes either form from the arrays in memory, so a block that comes from a file must have gone
// through ReadBlock first.
bool KxFPositionResultBlock::WriteBlock()
{
  const int n = GetNumItems();
  if (n <= 0) return Error(KxString(u"No results in block"));
  if (m_iDimension != 1 && m_iDimension != 3)
    return Error(KxString(u"Result has illegal dimension."));
  // Required whatever the mapping is, even for %MAP_NONE, because the text form puts this ID in
  // its %MAPTO_ELEMENTS line each time.
  if (m_iMapToBlockID < 0) return Error(KxString(u"No map to block ID (element) specified."));
  if (!WriteBlockHeader()) return Error(KxString(u"Error writing the header"));
  const bool withIDs = HasIDColumn();
  // The IDs must match the count exactly, while the arrays below may be longer than n; their
  // surplus is not written.
  if (withIDs && m_aiIDs.GetCount() != n)
    return Error(KxString(u"Num IDs differs from num. results"));
  // Every point the count names must be there.
  const bool vectors = m_iDimension == 3;
  if (m_aPositions.GetCount() < n ||
      (vectors ? m_aVectorResults.GetCount() < n || m_aiArrowTypes.GetCount() < n
               : m_afScalarResults.GetCount() < n))
    return Error(KxString(u"Num positions differs from num. results"));
  KxFParser& p = *m_pParser;
  if (p.IsASCII()) {
    p.WriteLineFormatted(u"%%DIMENSION %d", m_iDimension);
    p.WriteLineFormatted(u"%%MAPTO_ELEMENTS #%d", m_iMapToBlockID);
    // Another mapping writes no line. HasIDColumn is false for it as well, so the value lines
    // carry no ID and fit the mapping 0 that a fresh block starts with.
    if (m_iMapping >= 0 && m_iMapping <= 2)
      p.WriteLine(KxString(m_iMapping == 0 ? u"%MAP_NONE"
                                           : (m_iMapping == 1 ? u"%MAP_ID" : u"%MAP_INDEX")));
    p.WriteLine(KxString(m_bGlobalPositions ? u"%GLOBAL_POSITIONS" : u"%LOCAL_POSITIONS"));
    p.WriteLine(KxString(m_bGlobalResults ? u"%GLOBAL_RESULTS" : u"%LOCAL_RESULTS"));
    if (vectors) {
      p.WriteLineFormatted(u"%%VECTORCOLOR %d %d %d", m_aucVectorColor[0], m_aucVectorColor[1],
                           m_aucVectorColor[2]);
      // 1 is the value a fresh block starts with, so leaving the line out loses nothing.
      if (m_fScalingFactor != 1.0f)
        p.WriteLineFormatted(u"%%SCALINGFACTOR %g", static_cast<double>(m_fScalingFactor));
    }
    for (int i = 0; i < n; i++) {
      KxString text = withIDs ? KxString::Formatted(u"%d ", m_aiIDs[i]) : KxString(u"");
      const KxVector& at = m_aPositions[i];
      // %g keeps six significant digits, so the text form rounds: 123456.789 is written as 123457.
      // The binary form stores the floats themselves.
      text += KxString::Formatted(u"%g %g %g", static_cast<double>(at.x), static_cast<double>(at.y),
                                  static_cast<double>(at.z));
      if (!vectors) {
        text += KxString::Formatted(u" %g", static_cast<double>(m_afScalarResults[i]));
      } else {
        const KxVector& v = m_aVectorResults[i];
        text += KxString::Formatted(u" %g %g %g", static_cast<double>(v.x),
                                    static_cast<double>(v.y), static_cast<double>(v.z));
        // Type 1 is left out because the reader assumes it when no word follows. A code outside
        // the table is written as UNKNOWN, which the reader does not know either, so it comes back
        // as 1.
        if (m_aiArrowTypes[i] != 1) text += u" " + GetArrowTypeName(m_aiArrowTypes[i]);
      }
      p.WriteLine(text);
    }
    return WriteEndOfBlock();
  }
  // Computed in 64 bits, because the product can pass the int that StartWriteDataBlock takes. At
  // 32 bytes per point, 67108863 points still fit and one more gives 2147483648, which is refused.
  const long long size = static_cast<long long>(n) * ((withIDs ? 4 : 0) + 12 + (vectors ? 16 : 4));
  if (size > INT_MAX) return Error(KxString(u"Block too large to be written"));
  if (!p.StartWriteDataBlock(static_cast<int>(size)))
    return SetAllocError(KX_LOC("KxFPositionResultBlock::WriteBlock()"));
  bool ok = true;
  for (int i = 0; ok && i < n; i++) {
    if (withIDs) ok = p.Write(m_aiIDs[i]);
    ok = ok && p.Write(m_aPositions[i]);
    ok = ok && (vectors ? p.Write(m_aVectorResults[i]) && p.Write(m_aiArrowTypes[i])
                        : p.Write(m_afScalarResults[i]));
  }
  // The header carries the size of the data, so the values are collected first, then the header is
  // written, and WriteDataBlock puts the data after it.
  int dataSize = 0;
  ok = ok && p.FinishWriteDataBlock(&dataSize);
  // 52 is the size of these 13 values of four bytes, this one included. ParseBinary reads them by
  // position, so a change in order or number has to be made in both places.
  ok = ok && p.Write(52) && p.Write(dataSize) && p.Write(m_iDimension) &&
       p.Write(m_iMapToElements) && p.Write(m_iMapToBlockID) && p.Write(m_iMapping) &&
       p.Write(m_bGlobalPositions ? 1 : 0) && p.Write(m_bGlobalResults ? 1 : 0) && p.Write(n) &&
       p.Write(static_cast<int>(m_aucVectorColor[0])) &&
       p.Write(static_cast<int>(m_aucVectorColor[1])) &&
       p.Write(static_cast<int>(m_aucVectorColor[2])) && p.Write(m_fScalingFactor);
  if (!ok || !p.WriteDataBlock()) return FileError(KxString(u"Error writing data block to file"));
  return WriteEndOfBlock();
}

bool KxFPositionResultBlock::CheckReferences()
{
  // The mapping and the block ID tested below come from the parse.
  if (!m_bParsed) return Error(KxString(u"Results block not parsed."));
  if (m_iMapping == 0 && !m_pParser->GetBlock(0, m_iMapToBlockID))
    return Error(KxString::Formatted(u"Node block (*NODES) with id = %d not found in file",
                                     m_iMapToBlockID));
  if (m_iMapping == 1 && !m_pParser->GetBlock(6, m_iMapToBlockID))
    return Error(KxString::Formatted(u"Element block (*ELEMENTS) with id = %d not found in file",
                                     m_iMapToBlockID));
  return true;
}

// ------------------------------------------------------------------ per-step block

namespace {

// Handles the directives of this block while ParseStepListText walks through the text. The results
// go straight into the block's public members, and a false from Apply ends the parse.
class kxfpos_Directives : public kxfblk::StepListDirectives {
 public:
  // Keeps a reference, so the block must outlive this object; ParseBlock creates it on the stack
  // for a single call.
  explicit kxfpos_Directives(KxFPyxantPositionResultBlock& block) : m_block(block) {}
  bool Apply(std::string_view word, std::string_view, std::string_view line) override
  {
    KxFParser& p = *m_block.GetParser();
    // Keeps two answers apart: the return value says whether the directive could be read,
    // `applied` whether the word was one of the name directives at all.
    bool applied = false;
    if (!kxfblk::ApplyNameDirective(m_block, word, line, m_block.m_sName, m_block.m_sDescription,
                                    m_block.m_iDescriptionID, &applied))
      return false;
    // Nothing is left to do for a name directive; the empty branch keeps it from reaching the
    // warning below.
    if (applied) {
    } else if (word == "%RESULT_ID") {
      m_block.m_iResultID = 0;
      if (!m_block.ReadHashNumber(line, &m_block.m_iResultID)) return false;
    } else {
      // Ends the parse with the warning alone.
      p.ShowWarning(KxString(u"Unknown directive found."), KxString(u""));
      return false;
    }
    return true;
  }

 private:
  KxFPyxantPositionResultBlock& m_block;
};

}  // namespace

KxFPyxantPositionResultBlock::KxFPyxantPositionResultBlock(KxFParser* parser, int id)
    : KxFStepBlockBase(parser, id)
{
  SetClassName("KxFPyxantPositionResultBlock");
  // Differs from the 22 of the blocks this one refers to.
  m_iBlockType = 23;
}

KxFPyxantPositionResultBlock::~KxFPyxantPositionResultBlock() = default;

bool KxFPyxantPositionResultBlock::AddStep(KxFResultStep* step)
{
  if (!step) return false;
  // The step number is the key, so two steps with the same number are refused even when their
  // names or times differ.
  const int at = GetStepIndex(step->m_iStepNumber);
  if (at >= 0 && m_apSteps[at])
    return SetError(KX_LOC("KxFPyxantPositionResultBlock::AddStep()"), KX_ERR_KXF,
                    u"Step already defined");
  // The place comes from the step number, not from the order of the AddStep calls.
  return m_apSteps.InsertAt(GetStepInsertIndex(step->m_iStepNumber), step);
}

bool KxFPyxantPositionResultBlock::ParseBlock()
{
  if (!SaveFilePos()) return false;
  KxFParser& p = *m_pParser;
  // Drops the lists of an earlier parse before new ones are built. Steps added with AddStep are
  // kept elsewhere and stay.
  m_steps.FreeAll();
  if (p.IsASCII()) {
    kxfpos_Directives directives(*this);
    if (!kxfblk::ParseStepListText(*this, m_steps, directives)) return false;
  } else {
    int head[3] = {0, 0, 0};
    if (!p.ReadInts(head, 2)) return FileError(KxString(u"Error reading block header"));
    // 96 bytes are four integers (header size, data size, result ID, number of steps) and a name
    // of 80 bytes.
    if (!CheckHeaderSize(head[0], 96)) return false;
    // The integers cannot be read in one go, because the name lies between the result ID and the
    // number of steps.
    if (!p.ReadInts(head + 2, 1)) return FileError(KxString(u"Error reading block header"));
    m_iResultID = head[2];
    m_sName = kxfblk::ReadName(p, true);
    int count = 0;
    if (!p.ReadInts(&count, 1) || !p.SkipBytes(head[0] - 96LL))
      return FileError(KxString(u"Error reading block header"));
    // A negative count is taken as 0, so loops over the steps do not run at all.
    m_steps.m_iNumSteps = count < 0 ? 0 : count;
    if (!CheckEndOfBlock(head[1])) return false;
  }
  m_bParsed = true;
  return true;
}

bool KxFPyxantPositionResultBlock::ReadBlock()
{
  if (m_bDataRead) return true;
  if (!RestoreFilePos()) return false;
  const bool ok =
      m_pParser->IsASCII()
          ? kxfblk::ReadStepListText(*this, m_steps)
          : kxfblk::ReadStepListBinary(*this, m_steps, "KxFPyxantPositionResultBlock::ReadBlock()");
  if (!ok) {
    // Removes what was read before the failure; m_bDataRead is still false, so a later call tries
    // again.
    m_steps.FreeRead();
    return false;
  }
  m_bDataRead = true;
  return true;
}

bool KxFPyxantPositionResultBlock::WriteBlock()
{
  // The steps added with AddStep, else the step lists read from a file.
  struct Step {
    int number;
    // The name and the IDs are borrowed from the step or the lists, not copied, so neither may
    // change while a Step is in use.
    const KxString* name;
    float time;
    const int* ids;
    int count;
  };
  const bool added = GetNumSteps() > 0;
  // Added steps replace the lists from the file and are not merged with them: a block read with
  // five steps and given two more by AddStep writes two. Lists that were parsed but not yet read
  // count as 0, so ReadBlock must come first.
  const int n = added ? GetNumSteps() : (m_bDataRead ? m_steps.m_iNumSteps : 0);
  if (n <= 0) return Error(KxString(u"No steps in block"));
  auto stepAt = [&](int i) {
    if (added) {
      const KxFResultStep* s = m_apSteps[i];
      return Step{s->m_iStepNumber, &s->m_sName, s->m_fTime, s->m_aResultIDs.GetData(),
                  s->m_aResultIDs.GetCount()};
    }
    // A step without an ID list gets the count 0, whatever its stored number says, so the writers
    // do not follow a null pointer.
    return Step{m_steps.m_paiStepNumbers[i], &m_steps.m_pasStepNames[i], m_steps.m_pafStepTimes[i],
                m_steps.m_ppiResultIDs[i],
                m_steps.m_ppiResultIDs[i] ? m_steps.m_paiNumResultIDs[i] : 0};
  };
  if (!WriteBlockHeader()) return Error(KxString(u"Error writing the header"));
  KxFParser& p = *m_pParser;
  if (p.IsASCII()) {
    if (!m_sName.IsBlank()) p.WriteLine(u"%NAME " + QuotedForText(m_sName));
    if (!m_sDescription.IsBlank()) p.WriteLine(u"%DESCRIPTION " + QuotedForText(m_sDescription));
    // The default of -1 writes no line; GetResultID then answers with the block's own ID.
    if (m_iResultID >= 0) p.WriteLineFormatted(u"%%RESULT_ID #%d", m_iResultID);
    for (int i = 0; i < n; i++) {
      const Step s = stepAt(i);
      // The last argument is true for the first step when there are several; a lone step gets
      // false.
      kxfblk::WriteStepText(*this, s.number, *s.name, s.time, s.ids, s.count, i == 0 && n > 1);
    }
    return WriteEndOfBlock();
  }
  long long size = 0;
  // Each step takes 92 fixed bytes and 4 per result ID, so one with three IDs takes 104. The sum
  // is kept in 64 bits for the limit test below.
  for (int i = 0; i < n; i++) size += 92 + 4LL * stepAt(i).count;
  if (size > INT_MAX) return Error(KxString(u"Block too large to be written"));
  if (!p.StartWriteDataBlock(static_cast<int>(size)))
    return SetAllocError(KX_LOC("KxFPyxantPositionResultBlock::WriteBlock()"));
  bool ok = true;
  for (int i = 0; ok && i < n; i++) {
    const Step s = stepAt(i);
    ok = kxfblk::WriteStepRecord(p, s.number, *s.name, s.time, s.ids, s.count);
  }
  int dataSize = 0;
  ok = ok && p.FinishWriteDataBlock(&dataSize);
  // The same 96 bytes that ParseBlock expects. The description has no place in this header, so the
  // text form alone keeps it.
  ok = ok && p.Write(96) && p.Write(dataSize) && p.Write(m_iResultID) && p.WriteC80(m_sName) &&
       p.Write(n);
  if (!ok || !p.WriteDataBlock()) return FileError(KxString(u"Error writing data block to file"));
  return WriteEndOfBlock();
}

bool KxFPyxantPositionResultBlock::CheckReferences()
{
  if (!m_bParsed) return Error(KxString(u"Block not parsed."));
  // The IDs are known after ReadBlock only. Before that, true means that nothing was checked, not
  // that the blocks were found.
  if (!m_bDataRead) return true;
  // Steps without an ID list are passed over. The first ID without a "*POSITIONRESULTS" block ends
  // the check and is named in the error along with its step number.
  for (int s = 0; s < m_steps.m_iNumSteps; s++)
    for (int i = 0; m_steps.m_ppiResultIDs[s] && i < m_steps.m_paiNumResultIDs[s]; i++)
      if (!m_pParser->GetBlock(22, m_steps.m_ppiResultIDs[s][i]))
        return Error(
            KxString::Formatted(u"Position results block (*POSITIONRESULTS) with ID = %d not found "
                                u"in file. Referenced in step %d",
                                m_steps.m_ppiResultIDs[s][i], m_steps.m_paiStepNumbers[s]));
  return true;
}
