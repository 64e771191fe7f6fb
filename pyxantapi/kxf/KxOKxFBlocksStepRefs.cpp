// The per-step result reference family: one implementation, one table row per class.
#include <climits>
#include <cstring>
#include <new>
#include <string>

#include "KxOKxFBlocksResults.h"
#include "KxOKxFBlocksSteps.h"
#include "KxOKxFBlocksSteps_p.h"

// Optional header fields after the step count, at offsets 92, 96, ... in table order.
enum KxFStepRefField {
  // An optional word is read when the stored header reaches its end, so a shorter header leaves
  // the later fields at their earlier values.
  kxfref_ResultID,
  kxfref_SectionID,
  // Binary step records carry a state word after the ID count when the low byte of this header
  // word is non-zero.
  kxfref_WithStates,
  kxfref_Scale,
  kxfref_Relative
};

// Directives beyond the common ones.
enum {
  kxfref_DescriptionID = 1,  // "%DESCRIPTION" with '#'
  kxfref_Section = 2,        // "%SECTION_ID"
  kxfref_ScaleOffset = 4,    // "%SCALE_FACTOR", "%OFFSET" with one number
  kxfref_VectorExtras = 8,   // "%OFFSET" with three numbers, component and deformation flags
  kxfref_RelativeFlag = 16,  // "%RELATIVE", "%ABSOLUTE"
  kxfref_ScaleOnly = 32      // "%SCALE_FACTOR" alone (the displacement's default scale)
};

enum KxFStepRefInfo { kxfref_InfoResult, kxfref_InfoDisplacement, kxfref_InfoTransformation };

// A row drives the parser, the writer, the reference check and the info text of its class. The
// shared code branches on these values and not on the class, so a change to a row has to keep the
// reading and the writing side consistent.
struct KxFStepRefKind {
  const char* className;
  int blockType;
  // Block type under which CheckReferences looks up the IDs listed in the steps.
  int referencedType;
  // The fixed 92 bytes plus four for each entry in fields; the writer stores this number and then
  // writes exactly those words. Adding a field means raising this value and numFields together.
  int fullHeaderSize;
  // Entries left out of an initializer become zero, which equals kxfref_ResultID, so numFields and
  // not the content marks the end of the list.
  KxFStepRefField fields[4];
  int numFields;
  // Bit set of the extra directives. A directive whose bit is missing ends in the "Illegal
  // directive found." error when a text block is parsed.
  int directives;
  KxFStepRefInfo info;
  const char16_t* noStepsText;
  // Start of the message for a missing reference; the ID is appended directly, which is why the
  // text ends in "ID = ".
  const char16_t* missingText;
};

namespace {

// Three optional words follow the fixed part: 92 + 3 * 4 = 104 bytes.
const KxFStepRefKind kxfref_Scalar = {"KxFPyxantScalarBlock",
                                      9,
                                      8,
                                      104,
                                      {kxfref_ResultID, kxfref_SectionID, kxfref_WithStates},
                                      3,
                                      kxfref_DescriptionID | kxfref_Section | kxfref_ScaleOffset,
                                      kxfref_InfoResult,
                                      u"No steps in scalar result block",
                                      u"Results block (*RESULTS) with ID = "};

// Same binary header as the scalar row. The difference lies in the text form, where the extra bit
// makes "%OFFSET" take three numbers and admits the component and deformation flags.
const KxFStepRefKind kxfref_Vector = {
    "KxFPyxantVectorBlock",
    10,
    8,
    104,
    {kxfref_ResultID, kxfref_SectionID, kxfref_WithStates},
    3,
    kxfref_DescriptionID | kxfref_Section | kxfref_ScaleOffset | kxfref_VectorExtras,
    kxfref_InfoResult,
    u"No steps in vector result block",
    u"Results block (*RESULTS) with ID = "};

// Four optional words give 92 + 4 * 4 = 108 bytes. There is no section word, so the states flag
// comes second here and not third as in the scalar and vector rows.
const KxFStepRefKind kxfref_Displacement = {
    "KxFPyxantDisplacementBlock",
    31,
    8,
    108,
    {kxfref_ResultID, kxfref_WithStates, kxfref_Scale, kxfref_Relative},
    4,
    kxfref_RelativeFlag | kxfref_ScaleOnly,
    kxfref_InfoDisplacement,
    u"No steps in displacement block",
    u"Results block (*RESULTS) with ID = "};

// Refers to blocks of type 25, not 8, and has two optional words: 92 + 2 * 4 = 100 bytes. With no
// directive bits, a text block may hold name, quoted description, result ID and the step
// directives, and nothing else.
const KxFStepRefKind kxfref_Transformation = {
    "KxFPyxantTransformationBlock",
    26,
    25,
    100,
    {kxfref_ResultID, kxfref_WithStates},
    2,
    0,
    kxfref_InfoTransformation,
    u"No steps in transformation block",
    u"Transformation results block (*TRANSFORMATIONRESULT) with ID = "};

}  // namespace

KxFPyxantScalarBlock::KxFPyxantScalarBlock(KxFParser* parser, int id)
    : KxFPyxantStepRefBlock(parser, id, kxfref_Scalar)
{}
KxFPyxantScalarBlock::~KxFPyxantScalarBlock() = default;

KxFPyxantVectorBlock::KxFPyxantVectorBlock(KxFParser* parser, int id)
    : KxFPyxantStepRefBlock(parser, id, kxfref_Vector)
{}
KxFPyxantVectorBlock::~KxFPyxantVectorBlock() = default;

KxFPyxantDisplacementBlock::KxFPyxantDisplacementBlock(KxFParser* parser, int id)
    : KxFPyxantStepRefBlock(parser, id, kxfref_Displacement)
{}
KxFPyxantDisplacementBlock::~KxFPyxantDisplacementBlock() = default;

KxFPyxantTransformationBlock::KxFPyxantTransformationBlock(KxFParser* parser, int id)
    : KxFPyxantStepRefBlock(parser, id, kxfref_Transformation)
{}
KxFPyxantTransformationBlock::~KxFPyxantTransformationBlock() = default;

KxFResultStep::~KxFResultStep() = default;

// The derived classes add nothing but their table row; class name and block type are taken from it
// here, so that the shared methods report errors under the right class.
KxFPyxantStepRefBlock::KxFPyxantStepRefBlock(KxFParser* parser, int id, const KxFStepRefKind& kind)
    : KxFStepBlockBase(parser, id), m_kind(kind)
{
  SetClassName(kind.className);
  m_iBlockType = kind.blockType;
}

KxFPyxantStepRefBlock::~KxFPyxantStepRefBlock() = default;

// Builds the location from the class name at run time, because one implementation serves several
// classes. The string is a named local so that its characters stay valid during the call that uses
// them.
bool KxFPyxantStepRefBlock::AllocError(const char* function)
{
  const std::string location = std::string(m_kind.className) + "::" + function;
  return SetAllocError(KX_LOC(location.c_str()));
}

// Inserts the step in ascending order of its number, so adding 2 to steps 1 and 3 puts it at index
// 1. On false the step has not been taken over and the caller still has to delete it; a null step
// and a number already in use are both refused.
bool KxFPyxantStepRefBlock::AddStep(KxFResultStep* step)
{
  if (!step) return false;
  const int at = GetStepIndex(step->m_iStepNumber);
  if (at >= 0 && m_apSteps[at]) {
    const std::string location = std::string(m_kind.className) + "::AddStep()";
    return SetError(KX_LOC(location.c_str()), KX_ERR_KXF, u"Step already defined");
  }
  return m_apSteps.InsertAt(GetStepInsertIndex(step->m_iStepNumber), step);
}

// ------------------------------------------------------------------ parse

bool KxFPyxantStepRefBlock::ParseBlock()
{
  // Cleared first, because a binary header too short to contain the flag does not set it, and a
  // value from an earlier parse would then give the wrong record size in ReadBinary.
  m_bWithStates = false;
  m_apSteps.RemoveAll();
  // ReadBlock returns to this position later, so it has to be saved before the parse moves on
  // through the block.
  if (!SaveFilePos()) return false;
  if (!(m_pParser->IsASCII() ? ParseText() : ParseBinary())) return false;
  m_bParsed = true;
  return true;
}

// Handles one directive line other than "%STEP" and returns false when the line is malformed or
// not allowed for this kind. The word is the directive itself, the line is the whole text and the
// rest is what follows the word.
bool KxFPyxantStepRefBlock::ApplyDirective(std::string_view word, std::string_view line,
                                           std::string_view rest)
{
  KxFParser& p = *m_pParser;
  const int d = m_kind.directives;
  if (word == "%NAME") {
    m_sName = kxfblk::QuotedText(p);
  } else if (word == "%DESCRIPTION") {
    // "%DESCRIPTION #12" stores the ID 12 for a kind that has the bit. For other kinds, or without
    // '#', the description is taken as quoted text.
    if (!(d & kxfref_DescriptionID) || !kxfblk::HasHash(rest)) {
      m_sDescription = kxfblk::QuotedText(p);
      return true;
    }
    m_iDescriptionID = 0;
    return ReadHashNumber(line, &m_iDescriptionID);
  } else if (word == "%RESULT_ID") {
    m_iResultID = 0;
    return ReadHashNumber(line, &m_iResultID);
  } else if (word == "%STEPNAME" || word == "%STEPTIME") {
    // Read in the second pass.
  } else if ((d & kxfref_Section) && word == "%SECTION_ID") {
    m_iSectionID = 0;
    return ReadHashNumber(line, &m_iSectionID);
  } else if ((d & (kxfref_ScaleOffset | kxfref_ScaleOnly)) && word == "%SCALE_FACTOR") {
    m_fScaleFactor = 0.0f;
    return ReadLineField(line, rest, &m_fScaleFactor);
  } else if ((d & kxfref_ScaleOffset) && word == "%OFFSET") {
    if (d & kxfref_VectorExtras) {
      // The numbers are collected in a local array and stored together, so a line with fewer than
      // three valid numbers fails without changing m_vOffset.
      float xyz[3] = {0.0f, 0.0f, 0.0f};
      for (float& c : xyz)
        if (!ReadLineField(line, rest, &c)) return false;
      m_vOffset.Set(xyz[0], xyz[1], xyz[2]);
    } else {
      m_fOffset = 0.0f;
      return ReadLineField(line, rest, &m_fOffset);
    }
  } else if ((d & kxfref_VectorExtras) &&
             (word == "%XVALUES" || word == "%YVALUES" || word == "%ZVALUES")) {
    // All three flags are set from the one word, so the last directive wins: "%YVALUES" after
    // "%XVALUES" leaves Y alone switched on.
    m_bXValues = word == "%XVALUES";
    m_bYValues = word == "%YVALUES";
    m_bZValues = word == "%ZVALUES";
  } else if ((d & kxfref_VectorExtras) && (word == "%DEFORMATION" || word == "%VECTOR_VALUES")) {
    m_bDeformation = word == "%DEFORMATION";
  } else if ((d & kxfref_RelativeFlag) && (word == "%RELATIVE" || word == "%ABSOLUTE")) {
    m_bRelative = word == "%RELATIVE";
  } else {
    return FileError(KxString(u"Illegal directive found."));
  }
  return true;
}

// First pass over a text block: it applies the block directives and creates one step per "%STEP",
// while the ID lines are merely noticed. ReadText collects the IDs later.
bool KxFPyxantStepRefBlock::ParseText()
{
  KxFParser& p = *m_pParser;
  // A block may list IDs without any "%STEP" line, so step 1 exists from the start.
  KxFResultStep* first = new (std::nothrow) KxFResultStep;
  if (!first) return AllocError("ParseBlock()");
  first->m_iStepNumber = 1;
  first->m_iState = 1;
  if (!AddStep(first)) {
    delete first;
    return AllocError("ParseBlock()");
  }
  KxFResultStep* current = first;
  // A record refused for its number stays current for the lines that follow it; this
  // block owns it until the parse moves on.
  KxFResultStep* refused = nullptr;
  // Tells whether a data line has been met. Until then "%STEP" renumbers the first step;
  // afterwards it adds a new one. For "%STEP 5", an ID line, "%STEP 6", the initial step becomes 5
  // and step 6 is created.
  bool idSeen = false;
  bool ok = true;
  std::string_view line;
  // The flag is tested before the next line is read, so an error stops the reading at once and
  // still passes through the cleanup after the loop.
  while (ok && !kxfblk::IsBlockEnd(line = p.ReadLineBytes())) {
    if (line[0] != '%') {
      idSeen = true;
      continue;
    }
    std::string_view rest;
    const std::string_view word = kxfblk::FirstWord(line, &rest);
    if (word != "%STEP") {
      ok = ApplyDirective(word, line, rest);
      continue;
    }
    int n = 0;
    if (!ReadLineField(line, rest, &n)) {
      ok = false;
      continue;
    }
    if (idSeen) {
      KxFResultStep* step = new (std::nothrow) KxFResultStep;
      if (!step) {
        ok = AllocError("ParseBlock()");
        continue;
      }
      step->m_iStepNumber = n;
      // The previously refused step may still be the current one, but current is set to the new
      // step right after, before it is used again.
      delete refused;
      refused = AddStep(step) ? nullptr : step;
      current = step;
    }
    // For an added step the number is already right and the state is what gets set; for the
    // initial step both replace the default of 1.
    current->m_iStepNumber = n;
    current->m_iState = n;
  }
  delete refused;
  if (!ok) return false;
  // A non-empty line is the one that ended this block. It is pushed back so that the next read
  // returns it again.
  if (!line.empty()) p.PushBackLine();
  return true;
}

// Reads the header and creates one empty step per announced record; the record contents are left
// to ReadBinary. The fixed part is two sizes, an 80-byte name and the step count: 8 + 80 + 4 = 92
// bytes.
bool KxFPyxantStepRefBlock::ParseBinary()
{
  KxFParser& p = *m_pParser;
  int head[3] = {0, 0, 0};  // header size, data size, step count
  if (!p.ReadInts(head, 2)) return FileError(KxString(u"Error reading block header"));
  if (!CheckHeaderSize(head[0], 92)) return false;
  m_sName = kxfblk::ReadName(p, true);
  if (!p.ReadInts(head + 2, 1)) return FileError(KxString(u"Error reading block header"));
  // Neither the stored header nor the known fields may be overrun. With a scalar header of 100
  // bytes, result and section ID are read at 92 and 96, and the states word is left out because
  // 100 + 4 exceeds the limit.
  const int limit = head[0] < m_kind.fullHeaderSize ? head[0] : m_kind.fullHeaderSize;
  int read = 92;
  for (int f = 0; f < m_kind.numFields && read + 4 <= limit; f++, read += 4) {
    int word = 0;
    if (!p.ReadInts(&word, 1)) return FileError(KxString(u"Error reading block header"));
    switch (m_kind.fields[f]) {
      case kxfref_ResultID:
        m_iResultID = word;
        break;
      case kxfref_SectionID:
        m_iSectionID = word;
        break;
      case kxfref_WithStates:
        // The low byte alone decides, so the upper three bytes of the word have no influence.
        m_bWithStates = (word & 0xFF) != 0;
        break;
      case kxfref_Scale: {
        float scale;
        static_assert(sizeof scale == sizeof word, "a header word holds a float");
        // Copies the bits unchanged; a conversion from int to float would alter the value, and a
        // pointer cast would break the aliasing rules.
        std::memcpy(&scale, &word, sizeof scale);
        m_fScaleFactor = scale;
        break;
      }
      case kxfref_Relative:
        m_bRelative = (word & 0xFF) != 0;
        break;
    }
  }
  // Steps over header bytes beyond the known fields, so that a longer header still leaves the file
  // at the start of the data section. A 120-byte scalar header has 120 - 104 = 16 bytes to skip.
  if (!p.SkipBytes(static_cast<long long>(head[0]) - read))
    return FileError(KxString(u"Error reading block header"));
  const int count = head[2];
  // Every step takes a record of at least 92 bytes.
  if (!kxfblk::StepCountFits(count, 92, kxfblk::SectionCapacity(p, head[1])))
    return FileError(KxString(u"Illegal number of steps in block header."));
  // The array takes all steps in one allocation (the first sizing of an empty array is
  // exact), not in many small growths.
  if (count > 0 && !kxfblk::ReserveSteps(m_apSteps, count)) return AllocError("ParseBlock()");
  for (int i = 0; i < count; i++) {
    KxFResultStep* step = new (std::nothrow) KxFResultStep;
    if (!step) return AllocError("ParseBlock()");
    // Provisional number; ReadBinary replaces it with the one stored in the record.
    step->m_iStepNumber = i + 1;
    if (m_apSteps.Add(step) < 0) {
      // A step that could not be added does not belong to the array, so it has to be deleted here.
      delete step;
      return AllocError("ParseBlock()");
    }
  }
  return CheckEndOfBlock(head[1]);
}

// ------------------------------------------------------------------ read

bool KxFPyxantStepRefBlock::ReadBlock()
{
  // Loads the ID lists of the steps made by ParseBlock, which must have run before, since both the
  // file position and the steps come from it. A second call returns at once until FreeBlock clears
  // the flag.
  if (m_bDataRead) return true;
  if (!RestoreFilePos()) return false;
  if (m_apSteps.GetSize() < 1) return Error(KxString(m_kind.noStepsText));
  // Drops lists left over from earlier, so that the IDs now read do not mix with old ones.
  FreeBlock();
  if (!(m_pParser->IsASCII() ? ReadText() : ReadBinary())) {
    // A failed read may have filled some of the steps; their lists are emptied so that no partial
    // result remains.
    FreeBlock();
    return false;
  }
  m_bDataRead = true;
  return true;
}

// Hands the shared text reader access to the steps and to their ID lists. The last function is its
// hook for further directives; it accepts them all, because ParseText has already rejected the
// illegal ones.
bool KxFPyxantStepRefBlock::ReadText()
{
  return kxfblk::ReadStepRecordsText(
      *this, m_apSteps.GetSize(), [this](int i) { return m_apSteps[i]; },
      [this](int i) -> KxIntArray& { return m_apSteps[i]->m_aResultIDs; },
      [](int, std::string_view, std::string_view, std::string_view) { return true; });
}

bool KxFPyxantStepRefBlock::ReadBinary()
{
  KxFParser& p = *m_pParser;
  if (!SkipHeader()) return false;
  kxfblk::ReadSection section(p);
  if (!section.Start(m_iDataSize)) return AllocError("ReadBlock()");
  const std::string location = std::string(m_kind.className) + "::ReadBlock()";
  // Step number 4, name 80, time 4 and ID count 4 make 92 bytes; the state word makes it 96.
  const int recordBytes = m_bWithStates ? 96 : 92;
  for (int i = 0; i < m_apSteps.GetSize(); i++) {
    KxFResultStep* step = m_apSteps[i];
    // The fixed part is checked as a whole before it is read, since the single reads below are not
    // checked one by one.
    if (!kxfblk::SectionHolds(p, 1, recordBytes))
      return kxfblk::SectionError(*this, location.c_str());
    step->m_iStepNumber = p.ReadOneInt();
    step->m_sName = p.ReadC80AsString();
    step->m_fTime = p.ReadOneFloat();
    const int k = p.ReadOneInt();
    // Without a stored state the step number serves as the state, and a negative state is replaced
    // the same way: step 7 with state -1 gets state 7.
    step->m_iState = m_bWithStates ? p.ReadOneInt() : step->m_iStepNumber;
    if (step->m_iState < 0) step->m_iState = step->m_iStepNumber;
    // The ID count comes from the file, so it is held against the rest of the section before
    // memory is requested for it.
    if (!kxfblk::SectionHolds(p, k, 4)) return kxfblk::SectionError(*this, location.c_str());
    if (k < 1) continue;
    if (!step->m_aResultIDs.Alloc(k, -1, true)) return AllocError("ReadBlock()");
    if (!p.ReadInts(step->m_aResultIDs.GetData(), k))
      return kxfblk::SectionError(*this, location.c_str());
  }
  return true;
}

// Empties the ID lists but keeps the steps with their numbers, names and times, so ReadBlock can
// fill them again.
void KxFPyxantStepRefBlock::FreeBlock()
{
  for (int i = 0; i < m_apSteps.GetSize(); i++) m_apSteps[i]->m_aResultIDs.Free();
  m_bDataRead = false;
}

// ------------------------------------------------------------------ write

bool KxFPyxantStepRefBlock::WriteBlock()
{
  const int n = m_apSteps.GetSize();
  // A block without steps is refused before anything is written.
  if (n < 1) return Error(KxString(u"No steps in block"));
  if (!WriteBlockHeader()) return Error(KxString(u"Error writing the header"));
  KxFParser& p = *m_pParser;
  if (p.IsASCII()) {
    if (!m_sName.IsBlank()) p.WriteLine(u"%NAME " + QuotedForText(m_sName));
    if (m_kind.directives & kxfref_RelativeFlag)
      p.WriteLine(KxString(m_bRelative ? u"%RELATIVE" : u"%ABSOLUTE"));
    // Negative IDs count as not set and are left out of the text form, whereas the binary header
    // below stores them as they are.
    if (m_iResultID >= 0) p.WriteLineFormatted(u"%%RESULT_ID #%d", m_iResultID);
    if ((m_kind.directives & kxfref_Section) && m_iSectionID >= 0)
      p.WriteLineFormatted(u"%%SECTION_ID #%d", m_iSectionID);
    WriteTextDirectives();
    for (int i = 0; i < n; i++) {
      const KxFResultStep* step = m_apSteps[i];
      p.WriteLineFormatted(u"%%STEP %d", step->m_iStepNumber);
      if (!step->m_sName.IsBlank()) p.WriteLine(u"%STEPNAME " + QuotedForText(step->m_sName));
      if (step->m_fTime <= KXF_NO_TIME_LIMIT)
        p.WriteLineFormatted(u"%%STEPTIME %g", static_cast<double>(step->m_fTime));
      if (step->m_aResultIDs.GetCount() > 0)
        WriteIDList(step->m_aResultIDs);
      else if (i == 0 && n > 1)
        kxfblk::WriteNoIDsLine(p);
    }
    return WriteEndOfBlock();
  }
  // A record takes 96 bytes plus 4 per ID, so two steps with 3 and 0 IDs need 96 + 12 + 96 = 204.
  // The sum is 64 bits wide so that it can be compared with INT_MAX before it is narrowed.
  long long size = 0;
  for (int i = 0; i < n; i++) size += 96 + 4LL * m_apSteps[i]->m_aResultIDs.GetCount();
  if (size > INT_MAX) return Error(KxString(u"Block too large to be written"));
  if (!p.StartWriteDataBlock(static_cast<int>(size))) return AllocError("WriteBlock()");
  // The field order must match ReadBinary: number, name, time, ID count, state, IDs.
  for (int i = 0; i < n; i++) {
    const KxFResultStep* step = m_apSteps[i];
    p.Write(step->m_iStepNumber);
    p.WriteC80(step->m_sName);
    p.Write(step->m_fTime);
    p.Write(step->m_aResultIDs.GetCount());
    p.Write(step->m_iState);
    for (int k = 0; k < step->m_aResultIDs.GetCount(); k++) p.Write(step->m_aResultIDs[k]);
  }
  // The header contains the size of the data section, so the records are finished first, then the
  // header is written, and the records follow with WriteDataBlock.
  int dataSize = 0;
  bool ok = p.FinishWriteDataBlock(&dataSize);
  ok = ok && p.Write(m_kind.fullHeaderSize) && p.Write(dataSize) && p.WriteC80(m_sName) &&
       p.Write(n);
  // Writes the optional words in table order, the same order in which ParseBinary takes them. The
  // full header is written even if the block was read from a shorter one.
  for (int f = 0; ok && f < m_kind.numFields; f++) {
    switch (m_kind.fields[f]) {
      case kxfref_ResultID:
        ok = p.Write(m_iResultID);
        break;
      case kxfref_SectionID:
        ok = p.Write(m_iSectionID);
        break;
      case kxfref_WithStates:
        // The flag is 1 whatever m_bWithStates says, because the records written above contain the
        // state word.
        ok = p.Write(1);
        break;
      case kxfref_Scale:
        ok = p.Write(m_fScaleFactor);
        break;
      case kxfref_Relative:
        ok = p.Write(m_bRelative ? 1 : 0);
        break;
    }
  }
  if (!ok || !p.WriteDataBlock()) return FileError(KxString(u"Error writing data block to file"));
  return WriteEndOfBlock();
}

// The directives a text block reads beyond name, relative flag, result and section:
// each written when it differs from what a block without it gets, so that a text copy
// keeps what the block was read with.
void KxFPyxantStepRefBlock::WriteTextDirectives()
{
  KxFParser& p = *m_pParser;
  const int d = m_kind.directives;
  // A description ID takes precedence over the description text, so at most one "%DESCRIPTION"
  // line is written.
  if ((d & kxfref_DescriptionID) && m_iDescriptionID > 0)
    p.WriteLineFormatted(u"%%DESCRIPTION #%d", m_iDescriptionID);
  else if (!m_sDescription.IsBlank())
    p.WriteLine(u"%DESCRIPTION " + QuotedForText(m_sDescription));
  if ((d & (kxfref_ScaleOffset | kxfref_ScaleOnly)) && m_fScaleFactor != 1.0f)
    p.WriteLineFormatted(u"%%SCALE_FACTOR %g", static_cast<double>(m_fScaleFactor));
  // One number or three, matching what ApplyDirective expects for this kind.
  if ((d & kxfref_ScaleOffset) && (d & kxfref_VectorExtras)) {
    if (m_vOffset.x != 0.0f || m_vOffset.y != 0.0f || m_vOffset.z != 0.0f)
      p.WriteLineFormatted(u"%%OFFSET %g %g %g", static_cast<double>(m_vOffset.x),
                           static_cast<double>(m_vOffset.y), static_cast<double>(m_vOffset.z));
  } else if ((d & kxfref_ScaleOffset) && m_fOffset != 0.0f) {
    p.WriteLineFormatted(u"%%OFFSET %g", static_cast<double>(m_fOffset));
  }
  if (!(d & kxfref_VectorExtras)) return;
  if (m_bXValues) p.WriteLine(KxString(u"%XVALUES"));
  if (m_bYValues) p.WriteLine(KxString(u"%YVALUES"));
  if (m_bZValues) p.WriteLine(KxString(u"%ZVALUES"));
  if (m_bDeformation) p.WriteLine(KxString(u"%DEFORMATION"));
}

// ------------------------------------------------------------------ queries

bool KxFPyxantStepRefBlock::CheckReferences()
{
  // Needs a parsed block. If the ID lists are not loaded there is nothing to compare, and the
  // result is true. Otherwise the first ID without a matching block ends the check with an error
  // that names the ID and the step.
  if (!m_bParsed) return Error(KxString(u"Block not parsed."));
  if (!m_bDataRead) return true;
  for (int i = 0; i < m_apSteps.GetSize(); i++) {
    const KxFResultStep* step = m_apSteps[i];
    for (int k = 0; k < step->m_aResultIDs.GetCount(); k++)
      if (!m_pParser->GetBlock(m_kind.referencedType, step->m_aResultIDs[k]))
        return Error(KxString::Formatted(u"%s%d not found in file. Referenced in step %d",
                                         m_kind.missingText, step->m_aResultIDs[k],
                                         step->m_iStepNumber));
  }
  return true;
}

// Returns -1 if no step belongs to the state and 0 if the step has no IDs loaded.
int KxFPyxantStepRefBlock::GetNumResultIDs(int stateIndex) const
{
  const int s = FindStepForState(stateIndex);
  return s < 0 ? -1 : m_apSteps[s]->m_aResultIDs.GetCount();
}

// Returns the ID at position i of the step for the state, or -1 if the state or the position is
// out of range.
int KxFPyxantStepRefBlock::GetResultBlockID(int stateIndex, int i) const
{
  const int s = FindStepForState(stateIndex);
  if (s < 0 || i < 0 || i >= m_apSteps[s]->m_aResultIDs.GetCount()) return -1;
  return m_apSteps[s]->m_aResultIDs[i];
}

// A state index of -1 asks for a match in any step and is answered by calling the method once per
// step index. For a state without a step the ID count is -1, so the loop does not run and the
// result is false.
bool KxFPyxantStepRefBlock::HasResultWithMapping(int mappingType, int stateIndex)
{
  if (stateIndex == -1) {
    for (int s = 0; s < m_apSteps.GetSize(); s++)
      if (HasResultWithMapping(mappingType, s)) return true;
    return false;
  }
  const int n = GetNumResultIDs(stateIndex);
  for (int i = 0; i < n; i++) {
    // The cast relies on KxFStepAndResultBlockFactory creating a KxFResultBlock for type 8. IDs
    // that lead to no block are passed over.
    auto* block =
        static_cast<KxFResultBlock*>(m_pParser->GetBlock(8, GetResultBlockID(stateIndex, i)));
    if (block && block->m_iMappingType == mappingType) return true;
  }
  return false;
}

// Adds the fields that suit the kind to the base text. Step details appear once the data has been
// read, and for the first three steps at most, though with all their IDs.
KxString KxFPyxantStepRefBlock::GetInfoText()
{
  KxString text = KxFBlock::GetInfoText();
  const int n = m_apSteps.GetSize();
  switch (m_kind.info) {
    case kxfref_InfoResult:
      text += KxString::Formatted(u"\nName: %s\nResultID: %d, SectionID: %d\nNum Steps: %d",
                                  ~m_sName, m_iResultID, m_iSectionID, n);
      break;
    case kxfref_InfoDisplacement:
      text += KxString::Formatted(
          u"\nName: %s\nResultID: %d\nDefault Scale Factor: %f\nRelative results: %d\nNum Steps: "
          u"%d",
          ~m_sName, m_iResultID, static_cast<double>(m_fScaleFactor), m_bRelative ? 1 : 0, n);
      break;
    case kxfref_InfoTransformation:
      text += KxString::Formatted(u"\nName: %s\nNum Steps: %d\nResult ID: %d", ~m_sName, n,
                                  m_iResultID);
      break;
  }
  if (!m_bDataRead) return text;
  for (int i = 0; i < n && i < 3; i++) {
    const KxFResultStep* step = m_apSteps[i];
    if (m_kind.info == kxfref_InfoTransformation)
      text += KxString::Formatted(u"\nSTEP Idx:%d, State:%d, StepNum:%d, Name:%s\n", i + 1,
                                  step->m_iState, step->m_iStepNumber, ~step->m_sName);
    else
      text += KxString::Formatted(u"\n%%STEP Idx:%d - State:%d, StepNum:%d, Name:%s\n", i + 1,
                                  step->m_iState, step->m_iStepNumber, ~step->m_sName);
    for (int k = 0; k < step->m_aResultIDs.GetCount(); k++)
      text += KxString::Formatted(u"%d, ", step->m_aResultIDs[k]);
  }
  return text;
}
