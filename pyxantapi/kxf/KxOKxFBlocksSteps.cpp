/*
 * Parses, reads, checks and writes geometry blocks, whose steps list face sets and element blocks,
 * and supplies the step lookup and the block factory that other step-based blocks use too. A block
 * is handled in two passes: ParseBlock saves the file position and creates the steps, then
 * ReadBlock returns there and fills in their ID lists. FreeBlock drops these lists but keeps the
 * steps, so the data can be read again. Queries turn a state or step index into a step and then an
 * item number into an ID, counting the face sets first and the element blocks after them. Step
 * counts and list lengths from binary files are held against the size of their section before
 * memory is requested for them.
 */
#include "KxOKxFBlocksSteps.h"

#include <climits>
#include <new>

#include "KxFTypeCodes.h"
#include "KxOKxFBlocksGeometry.h"
#include "KxOKxFBlocksResults.h"
#include "KxOKxFBlocksSteps_p.h"

// ------------------------------------------------------------------ shared helpers

namespace kxfblk {

// Gives the number of bytes a data section can supply, which callers use to judge a step count.
// Text files have no such bound and yield LLONG_MAX, a section without data yields 0, and -1
// stands for a section that does not fit the file or cannot be examined.
long long SectionCapacity(KxFParser& p, int dataSize)
{
  if (p.IsASCII()) return LLONG_MAX;
  if (dataSize <= 0) return 0;
  // The stored section must be in the file: a header claiming more than the rest of the
  // file holds is refused before anything is sized by it.
  const long long left = p.GetFileBytesLeft();
  // A negative number of remaining bytes skips this test.
  if (left >= 0 && dataSize > left) {
    p.NoteEndedEarly();
    return -1;
  }
  if (p.GetCompression() == 0) return dataSize;
  // A compressed section starts with a four-byte integer, so a shorter one can hold nothing.
  if (dataSize < 4) return 0;
  long long position = 0;
  if (!p.GetFilePos(&position)) return -1;
  int announced = -1;
  const bool read = p.ReadInts(&announced, 1);
  // The position is restored before the outcome of the read is tested, so the file is put back
  // even when the read failed.
  if (p.SetFilePos(position) != 0 || !read) return -1;
  // A negative leading integer leaves the bytes after it as the capacity: with a data size of 1000
  // that is 996. Otherwise the integer itself is the capacity, so 5000 in a section of 1000 stored
  // bytes gives 5000.
  return announced < 0 ? dataSize - 4LL : announced;
}

// Reports a failed section read with file position, keyword and block ID. Its result is passed on
// by the read methods as their own failure; a block without a parser is reported without a
// position.
bool SectionError(KxFBlock& block, const char* location)
{
  KxFParser* p = block.GetParser();
  return block.SetError(KX_LOC(location), KX_ERR_FILE_READ, u"%s. %s\nBlock Type: %s. ID: %d",
                        u"Error reading data section of a block into memory",
                        p ? ~p->GetPositionText() : u"", ~block.GetKeyword(), block.GetID());
}

// Reads the fixed 80-byte name field. Block names are trimmed by their callers, while the geometry
// steps keep their names as stored.
KxString ReadName(KxFParser& p, bool trim)
{
  KxString name = p.ReadC80AsString();
  if (trim) name.Trim();
  return name;
}

}  // namespace kxfblk

namespace {

// Gives constructors a common function form, so that the factory can return a plain pointer to
// one. If memory runs out the result is null and no exception is thrown for the allocation.
template <class T>
KxFBlock* kxfsteps_Make(KxFParser* parser, int id)
{
  return new (std::nothrow) T(parser, id);
}

}  // namespace

// Returns the function that creates a block, not a block. The codes must agree with the block
// types set in the constructors, for example 9 here and in the scalar table row. A type not listed
// gives nullptr, so a new class also needs a case here.
KxFBlockFactory KxFStepAndResultBlockFactory(int type)
{
  switch (type) {
    case 7:
      return kxfsteps_Make<KxFPyxantGeometryBlock>;
    case 8:
      return kxfsteps_Make<KxFResultBlock>;
    case 9:
      return kxfsteps_Make<KxFPyxantScalarBlock>;
    case 10:
      return kxfsteps_Make<KxFPyxantVectorBlock>;
    case 11:
      return kxfsteps_Make<KxFPyxantVisibilityBlock>;
    case 12:
      return kxfsteps_Make<KxFTransformationBlock>;
    case 22:
      return kxfsteps_Make<KxFPositionResultBlock>;
    case 23:
      return kxfsteps_Make<KxFPyxantPositionResultBlock>;
    case 25:
      return kxfsteps_Make<KxFTransformationResultBlock>;
    case 26:
      return kxfsteps_Make<KxFPyxantTransformationBlock>;
    case 30:
      return kxfsteps_Make<KxFPyxantStateInfoBlock>;
    case 31:
      return kxfsteps_Make<KxFPyxantDisplacementBlock>;
    default:
      return nullptr;
  }
}

// ------------------------------------------------------------------ step base

KxFStepRecord::~KxFStepRecord() = default;

KxFStepBlockBase::~KxFStepBlockBase() = default;

// Finds the index of a step number, or -1. The early exit compares with the last step and so
// relies on ascending numbers, which GetStepInsertIndex maintains for inserted steps.
int KxFStepBlockBase::GetStepIndex(int stepNumber) const
{
  const int n = GetNumSteps();
  if (n < 1 || stepNumber > GetStep(n - 1)->m_iStepNumber) return -1;
  // Steps are usually numbered 1, 2, 3, ...
  const long long guess = static_cast<long long>(stepNumber) - 1;
  // With steps 1, 2, 3 the number 3 is found at index 2 without a search. With 10, 20, 30 the
  // guess for 20 is 19, beyond the end, and the loop below finds index 1.
  if (guess >= 0 && guess < n && GetStep(static_cast<int>(guess))->m_iStepNumber == stepNumber)
    return static_cast<int>(guess);
  for (int i = 0; i < n; i++)
    if (GetStep(i)->m_iStepNumber == stepNumber) return i;
  return -1;
}

// Returns null if no step has the number.
KxFStepRecord* KxFStepBlockBase::GetStepByNumber(int stepNumber)
{
  const int i = GetStepIndex(stepNumber);
  return i < 0 ? nullptr : GetStep(i);
}

// Returns the index of the first step with a greater number, or the count if there is none. For
// steps 1 and 4 the number 3 gives 1 and the number 9 gives 2.
int KxFStepBlockBase::GetStepInsertIndex(int stepNumber) const
{
  const int n = GetNumSteps();
  for (int i = 0; i < n; i++)
    if (GetStep(i)->m_iStepNumber > stepNumber) return i;
  return n;
}

// Takes the number of the last step, which is the highest as long as the steps are in ascending
// order; -1 means there are no steps.
int KxFStepBlockBase::GetLastStepNumber() const
{
  const int n = GetNumSteps();
  return n < 1 ? -1 : GetStep(n - 1)->m_iStepNumber;
}

// Appends to the array without clearing it, so the caller decides whether older entries stay.
void KxFStepBlockBase::GetStepNumbers(KxIntArray& numbers) const
{
  const int n = GetNumSteps();
  for (int i = 0; i < n; i++) numbers.Add(GetStep(i)->m_iStepNumber);
}

// Returns the index of the step that belongs to a state index; the callers here take a negative
// result as no such step.
int KxFStepBlockBase::FindStepForState(int stateIndex) const
{
  // A loader asks once per part: the numbers are read from the step records,
  // so that many small parts cost no list of them each.
  return KxFFindStepIndexOf(stateIndex, GetNumSteps(),
                            [this](int i) { return GetStep(i)->m_iStepNumber; });
}

// ------------------------------------------------------------------ geometry block

KxFGeometryStep::~KxFGeometryStep() = default;

KxFPyxantGeometryBlock::KxFPyxantGeometryBlock(KxFParser* parser, int id)
    : KxFStepBlockBase(parser, id)
{
  SetClassName("KxFPyxantGeometryBlock");
  m_iBlockType = 7;
}

KxFPyxantGeometryBlock::~KxFPyxantGeometryBlock() = default;

// Falls back to the description text when the block has no name of its own.
KxString KxFPyxantGeometryBlock::GetName() const
{
  return m_sName.IsBlank() ? m_sDescription : m_sName;
}

// Keeps the steps ordered by number and refuses a number that is already used. After false the
// step still belongs to the caller, which is why AddNewStep deletes it.
bool KxFPyxantGeometryBlock::AddStep(KxFGeometryStep* step)
{
  if (!step) return false;
  const int at = GetStepIndex(step->m_iStepNumber);
  if (at >= 0 && m_apSteps[at])
    return SetError(KX_LOC("KxFPyxantGeometryBlock::AddStep()"), KX_ERR_KXF,
                    u"Step %d in geometry block (ID %d) already defined", step->m_iStepNumber,
                    m_iID);
  return m_apSteps.InsertAt(GetStepInsertIndex(step->m_iStepNumber), step);
}

// Creates an empty step whose state starts out equal to its number. Nothing is left behind on
// failure, whether memory ran out or the number was refused.
bool KxFPyxantGeometryBlock::AddNewStep(int number)
{
  KxFGeometryStep* step = new (std::nothrow) KxFGeometryStep;
  if (!step) return SetAllocError(KX_LOC("KxFPyxantGeometryBlock::ParseBlock()"));
  step->m_iStepNumber = number;
  step->m_iState = number;
  if (AddStep(step)) return true;
  delete step;
  return false;
}

// First pass: afterwards the steps exist but have no ID lists. The two flags are cleared because a
// short binary header does not set them and they determine the record size in ReadBinary.
bool KxFPyxantGeometryBlock::ParseBlock()
{
  m_bWithStates = false;
  m_bWithGeometryIDs = false;
  m_apSteps.RemoveAll();
  if (!SaveFilePos()) return false;
  if (!(m_pParser->IsASCII() ? ParseText() : ParseBinary())) return false;
  m_bParsed = true;
  return true;
}

bool KxFPyxantGeometryBlock::ParseText()
{
  KxFParser& p = *m_pParser;
  // Step 1 exists from the start, so a block that lists IDs without any "%STEP" line still has a
  // step to hold them.
  if (!AddNewStep(1)) return false;
  KxFGeometryStep* current = m_apSteps[0];
  // Before the first data line "%STEP" renumbers the initial step, afterwards it adds one. Thus
  // "%STEP 3", an ID line, "%STEP 4" gives the steps 3 and 4, not 1, 3 and 4.
  bool idSeen = false;
  std::string_view line;
  while (!kxfblk::IsBlockEnd(line = p.ReadLineBytes())) {
    if (line[0] != '%') {
      idSeen = true;
      continue;
    }
    std::string_view rest;
    const std::string_view word = kxfblk::FirstWord(line, &rest);
    if (word == "%NAME") {
      m_sName = kxfblk::QuotedText(p);
    } else if (word == "%DESCRIPTION") {
      // With '#' the directive refers to a description block by its ID; otherwise the text itself
      // follows in quotes.
      if (kxfblk::HasHash(line)) {
        m_iDescriptionID = 0;
        if (!ReadHashNumber(line, &m_iDescriptionID)) return false;
      } else {
        m_sDescription = kxfblk::QuotedText(p);
      }
    } else if (word == "%STEP") {
      int n = 0;
      if (!ReadLineField(line, rest, &n)) return false;
      if (idSeen) {
        if (!AddNewStep(n)) return false;
        // The new step is looked up by number because it need not be the last: 2 added to steps 1
        // and 3 ends up at index 1. A repeated number has already ended the parse in the line
        // above.
        current = m_apSteps[GetStepIndex(n)];
      } else {
        current->m_iStepNumber = n;
        current->m_iState = n;
      }
    } else if (word != "%GEOMETRY_ID" && word != "%STEPNAME" && word != "%STEPTIME" &&
               word != "%INDEXEDFACESET" && word != "%ELEMENTS") {
      return FileError(KxString(u"Illegal directive found."));
    }
  }
  // Gives back the line that ended the block, so that it is read again as the start of whatever
  // follows.
  if (!line.empty()) p.PushBackLine();
  return true;
}

// Reads the header and creates the announced number of empty steps. The first 92 bytes are the two
// sizes, the name and the step count; the two flag words after them are optional.
bool KxFPyxantGeometryBlock::ParseBinary()
{
  KxFParser& p = *m_pParser;
  int sizes[2] = {0, 0};
  if (!p.ReadInts(sizes, 2)) return FileError(KxString(u"Error reading block header"));
  if (!CheckHeaderSize(sizes[0], 92)) return false;
  m_sName = kxfblk::ReadName(p, true);
  int count = 0;
  if (!p.ReadInts(&count, 1)) return FileError(KxString(u"Error reading block header"));
  int read = 92;
  int word = 0;
  // The stored size decides which flags exist. A header of 96 bytes has the states flag but not
  // the geometry flag, and the geometry IDs are then taken from the step numbers when the records
  // are read.
  if (sizes[0] >= 96) {
    if (!p.ReadInts(&word, 1)) return FileError(KxString(u"Error reading block header"));
    m_bWithStates = (word & 0xFF) != 0;
    read = 96;
  }
  if (sizes[0] >= 100) {
    if (!p.ReadInts(&word, 1)) return FileError(KxString(u"Error reading block header"));
    m_bWithGeometryIDs = (word & 0xFF) != 0;
    read = 100;
  }
  // Skips header bytes after the known words, so the data section starts at the right place: a
  // header of 112 bytes leaves 12 to skip.
  if (!p.SkipBytes(static_cast<long long>(sizes[0]) - read))
    return FileError(KxString(u"Error reading block header"));
  // Every step takes a 104-byte record at least; a count the section cannot hold is
  // refused before any step is made.
  if (!kxfblk::StepCountFits(count, 104, kxfblk::SectionCapacity(p, sizes[1])))
    return FileError(KxString(u"Illegal number of steps in block header."));
  // The array takes all steps in one allocation (the first sizing of an empty array is
  // exact), not in many small growths.
  if (count > 0 && !kxfblk::ReserveSteps(m_apSteps, count))
    return SetAllocError(KX_LOC("KxFPyxantGeometryBlock::ParseBlock()"));
  for (int i = 0; i < count; i++) {
    KxFGeometryStep* step = new (std::nothrow) KxFGeometryStep;
    if (!step) return SetAllocError(KX_LOC("KxFPyxantGeometryBlock::ParseBlock()"));
    // Stands in until ReadBinary stores the number from the record.
    step->m_iStepNumber = i + 1;
    if (m_apSteps.Add(step) < 0) {
      delete step;
      return SetAllocError(KX_LOC("KxFPyxantGeometryBlock::ParseBlock()"));
    }
  }
  return CheckEndOfBlock(sizes[1]);
}

// Second pass, which needs the position and the steps from ParseBlock. The flag for read data is
// set last, so after a failure the next call starts over with empty lists.
bool KxFPyxantGeometryBlock::ReadBlock()
{
  if (m_bDataRead) return true;
  if (!RestoreFilePos()) return false;
  if (m_apSteps.GetSize() < 1) return Error(KxString(u"No steps in geometry block"));
  FreeBlock();
  if (!(m_pParser->IsASCII() ? ReadText() : ReadBinary())) {
    FreeBlock();
    return false;
  }
  // Comes after the read because the geometry IDs are stored in the step records and can be
  // compared only when all of them are known.
  if (!ReassignGeometryIDs()) return false;
  m_bDataRead = true;
  return true;
}

// Both functions capture the list choice by reference: the directive hook changes it, and the next
// ID line then goes to the list it selects. Until a directive is met, IDs count as face sets.
bool KxFPyxantGeometryBlock::ReadText()
{
  bool faceSets = true;  // the list chosen last stays in force, also into later steps
  return kxfblk::ReadStepRecordsText(
      *this, m_apSteps.GetSize(), [this](int i) { return m_apSteps[i]; },
      [&](int i) -> KxIntArray& {
        return faceSets ? m_apSteps[i]->m_aIFSIDs : m_apSteps[i]->m_aElementBlockIDs;
      },
      [&](int i, std::string_view word, std::string_view line, std::string_view rest) {
        if (word == "%GEOMETRY_ID") {
          m_apSteps[i]->m_iGeometryID = 0;
          return ReadLineField(line, rest, &m_apSteps[i]->m_iGeometryID);
        }
        if (word == "%INDEXEDFACESET" || word == "%ELEMENTS") faceSets = word == "%INDEXEDFACESET";
        return true;
      });
}

bool KxFPyxantGeometryBlock::ReadBinary()
{
  KxFParser& p = *m_pParser;
  if (!SkipHeader()) return false;
  kxfblk::ReadSection section(p);
  if (!section.Start(m_iDataSize))
    return SetAllocError(KX_LOC("KxFPyxantGeometryBlock::ReadBlock()"));
  // A record: the step number, the 80-byte name, the time and the words after it.
  const int wordsAfterTime = 4 + (m_bWithStates ? 1 : 0) + (m_bWithGeometryIDs ? 1 : 0);
  // Without the optional words a record takes 4 + 80 + 4 + 16 = 104 bytes, with both of them 112.
  const int recordBytes = 4 + 80 + 4 + 4 * wordsAfterTime;
  for (int i = 0; i < m_apSteps.GetSize(); i++) {
    KxFGeometryStep* step = m_apSteps[i];
    int number = 0;
    int words[6] = {0, 0, 0, 0, 0, 0};  // element IDs, face sets, 2 reserved, state, geometry
    if (!kxfblk::SectionHolds(p, 1, recordBytes) || !p.ReadInts(&number, 1))
      return kxfblk::SectionError(*this, "KxFPyxantGeometryBlock::ReadBlock()");
    step->m_iStepNumber = number;
    step->m_sName = kxfblk::ReadName(p, false);
    step->m_fTime = p.ReadOneFloat();
    if (!p.ReadInts(words, wordsAfterTime))
      return kxfblk::SectionError(*this, "KxFPyxantGeometryBlock::ReadBlock()");
    // The position of the geometry ID depends on the state word: with both flags the state is
    // words[4] and the geometry ID words[5]; without states the geometry ID moves to words[4].
    int k = 4;
    step->m_iState = m_bWithStates ? words[k++] : number;
    // A negative state counts as not given and is replaced by the step number.
    if (step->m_iState < 0) step->m_iState = number;
    step->m_iGeometryID = m_bWithGeometryIDs ? words[k] : number;
    // Held in 64 bits, since the sum of two large counts can exceed the range of an int.
    const long long numElements = words[0];
    const long long numFaceSets = words[1];
    // Each count is tested for its sign before they are added; otherwise -5 and 10 would pass as 5
    // entries.
    if (numElements < 0 || numFaceSets < 0 ||
        !kxfblk::SectionHolds(p, numElements + numFaceSets, 4))
      return kxfblk::SectionError(*this, "KxFPyxantGeometryBlock::ReadBlock()");
    // In the file the element block IDs come before the face set IDs, the reverse of the order in
    // which items are numbered.
    KxIntArray* lists[2] = {&step->m_aElementBlockIDs, &step->m_aIFSIDs};
    const int counts[2] = {words[0], words[1]};
    for (int l = 0; l < 2; l++) {
      if (counts[l] < 1) continue;
      if (!lists[l]->Alloc(counts[l], -1, true))
        return SetAllocError(KX_LOC("KxFPyxantGeometryBlock::ReadBlock()"));
      if (!p.ReadInts(lists[l]->GetData(), counts[l]))
        return kxfblk::SectionError(*this, "KxFPyxantGeometryBlock::ReadBlock()");
    }
  }
  return true;
}

// Makes the geometry IDs distinct. They are copied and sorted, so that equal ones become
// neighbours and the steps keep their order. The IDs 4, 7, 4 sort to 4, 4, 7, and all steps are
// then renumbered 1, 2, 3, including the one that was unique.
bool KxFPyxantGeometryBlock::ReassignGeometryIDs()
{
  const int n = m_apSteps.GetSize();
  KxIntArray ids;
  if (!ids.Alloc(n, -1, true)) return SetAllocError(KX_LOC("KxFPyxantGeometryBlock::ReadBlock()"));
  bool anySet = false;
  for (int i = 0; i < n; i++) {
    ids[i] = m_apSteps[i]->m_iGeometryID;
    anySet = anySet || ids[i] >= 0;
  }
  ids.Sort();
  bool duplicate = false;
  for (int i = 1; i < n && !duplicate; i++) duplicate = ids[i] == ids[i - 1];
  if (!duplicate) return true;
  // If no step has an ID of 0 or more, the numbers are assigned without a warning, as no stored ID
  // is being replaced.
  if (anySet)
    m_pParser->ShowWarning(KxString(u"Non-unique Geometry IDs used. IDs are reassigned."),
                           KxString(u""));
  for (int i = 0; i < n; i++) m_apSteps[i]->m_iGeometryID = i + 1;
  return true;
}

// Writes the text or the binary form from the loaded lists; steps whose IDs have not been read are
// written without any.
bool KxFPyxantGeometryBlock::WriteBlock()
{
  const int n = m_apSteps.GetSize();
  if (n < 1) return Error(KxString(u"No steps in block"));
  if (!WriteBlockHeader()) return Error(KxString(u"Error writing the header"));
  KxFParser& p = *m_pParser;
  if (p.IsASCII()) {
    if (!m_sName.IsBlank()) p.WriteLine(u"%NAME " + QuotedForText(m_sName));
    for (int i = 0; i < n; i++) {
      const KxFGeometryStep* step = m_apSteps[i];
      p.WriteLineFormatted(u"%%STEP %d", step->m_iStepNumber);
      if (!step->m_sName.IsBlank()) p.WriteLine(u"%STEPNAME " + QuotedForText(step->m_sName));
      if (step->m_fTime <= KXF_NO_TIME_LIMIT)
        p.WriteLineFormatted(u"%%STEPTIME %g", static_cast<double>(step->m_fTime));
      if (step->m_iGeometryID >= 0) p.WriteLineFormatted(u"%%GEOMETRY_ID %d", step->m_iGeometryID);
      if (step->m_aIFSIDs.GetCount() > 0) {
        p.WriteLine(KxString(u"%INDEXEDFACESET"));
        WriteIDList(step->m_aIFSIDs);
      }
      if (step->m_aElementBlockIDs.GetCount() > 0) {
        p.WriteLine(KxString(u"%ELEMENTS"));
        WriteIDList(step->m_aElementBlockIDs);
      }
      // An empty first step needs a data line of its own. Otherwise ParseText would apply the next
      // "%STEP" to it and the block would come back with one step fewer.
      if (i == 0 && n > 1 && step->m_aIFSIDs.GetCount() < 1 &&
          step->m_aElementBlockIDs.GetCount() < 1)
        kxfblk::WriteNoIDsLine(p);
    }
    return WriteEndOfBlock();
  }
  // Records are written with both optional words: 4 + 80 + 4 + 6 * 4 = 112 bytes, plus 4 per ID. A
  // step with two element blocks and one face set takes 124. The 64-bit sum allows the test
  // against INT_MAX.
  long long size = 0;
  for (int i = 0; i < n; i++)
    size += 112 + 4LL * (m_apSteps[i]->m_aElementBlockIDs.GetCount() +
                         m_apSteps[i]->m_aIFSIDs.GetCount());
  if (size > INT_MAX) return Error(KxString(u"Block too large to be written"));
  if (!p.StartWriteDataBlock(static_cast<int>(size)))
    return SetAllocError(KX_LOC("KxFPyxantGeometryBlock::WriteBlock()"));
  for (int i = 0; i < n; i++) {
    const KxFGeometryStep* step = m_apSteps[i];
    p.Write(step->m_iStepNumber);
    p.WriteC80(step->m_sName);
    p.Write(step->m_fTime);
    p.Write(step->m_aElementBlockIDs.GetCount());
    p.Write(step->m_aIFSIDs.GetCount());
    // Fills the two reserved words that ReadBinary reads but does not use.
    p.Write(0);
    p.Write(-1);
    p.Write(step->m_iState);
    p.Write(step->m_iGeometryID);
    for (int k = 0; k < step->m_aElementBlockIDs.GetCount(); k++)
      p.Write(step->m_aElementBlockIDs[k]);
    for (int k = 0; k < step->m_aIFSIDs.GetCount(); k++) p.Write(step->m_aIFSIDs[k]);
  }
  int dataSize = 0;
  // Has to precede the header, which contains the final data size; the collected records are
  // written after it by WriteDataBlock.
  bool ok = p.FinishWriteDataBlock(&dataSize);
  // The header is 100 bytes long: two sizes, name, step count and two flags. Both flags are 1
  // because the records above contain a state and a geometry ID.
  ok = ok && p.Write(100) && p.Write(dataSize) && p.WriteC80(m_sName) && p.Write(n) && p.Write(1) &&
       p.Write(1);
  if (!ok || !p.WriteDataBlock()) return FileError(KxString(u"Error writing data block to file"));
  return WriteEndOfBlock();
}

// Checks the description reference first, as it is known from parsing alone. The lists can be
// checked only after ReadBlock, and without them the result is true. The first ID that leads to no
// block of type 5 or 6 ends the check.
bool KxFPyxantGeometryBlock::CheckReferences()
{
  if (!m_bParsed) return Error(KxString(u"Geometry block not parsed."));
  if (m_iDescriptionID >= 1 && !m_pParser->GetBlock(4, m_iDescriptionID))
    return Error(KxString::Formatted(
        u"Description block (*DESCRIPTION) with ID = %d not found in file.", m_iDescriptionID));
  if (!m_bDataRead) return true;
  for (int i = 0; i < m_apSteps.GetSize(); i++) {
    const KxFGeometryStep* step = m_apSteps[i];
    for (int k = 0; k < step->m_aIFSIDs.GetCount(); k++)
      if (!m_pParser->GetBlock(5, step->m_aIFSIDs[k]))
        return Error(
            KxString::Formatted(u"Indexed face set (*INDEXEDFACESET) with ID = %d not found in "
                                u"file. Referenced in step %d",
                                step->m_aIFSIDs[k], step->m_iStepNumber));
    for (int k = 0; k < step->m_aElementBlockIDs.GetCount(); k++)
      if (!m_pParser->GetBlock(6, step->m_aElementBlockIDs[k]))
        return Error(KxString::Formatted(
            u"Element block (*ELEMENTS) with ID = %d not found in file. Referenced in step %d",
            step->m_aElementBlockIDs[k], step->m_iStepNumber));
  }
  return true;
}

// Counts list entries over all steps, so a block listed in two steps counts twice. The total is 0
// before the lists are read, and it is capped at INT_MAX.
int KxFPyxantGeometryBlock::GetNumItems()
{
  if (!m_bParsed) return 0;
  long long total = 0;
  for (int i = 0; i < m_apSteps.GetSize(); i++)
    total += m_apSteps[i]->m_aIFSIDs.GetCount() + m_apSteps[i]->m_aElementBlockIDs.GetCount();
  return total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

// Releases the ID lists only; numbers, names, times and geometry IDs of the steps remain.
void KxFPyxantGeometryBlock::FreeBlock()
{
  for (int i = 0; i < m_apSteps.GetSize(); i++) {
    m_apSteps[i]->m_aIFSIDs.Free();
    m_apSteps[i]->m_aElementBlockIDs.Free();
  }
  m_bDataRead = false;
}

// Describes at most the first three steps, and those only when the data has been read.
KxString KxFPyxantGeometryBlock::GetInfoText()
{
  KxString text = KxFBlock::GetInfoText();
  text += KxString::Formatted(u"\nName: %s\nNum Steps: %d", ~GetName(), m_apSteps.GetSize());
  if (!m_bDataRead) return text;
  for (int i = 0; i < m_apSteps.GetSize() && i < 3; i++) {
    const KxFGeometryStep* step = m_apSteps[i];
    text += KxString::Formatted(u"\nSTEP Idx:%d - Geo:%d, State:%d, StepNum:%d, Name:%s", i + 1,
                                step->GetGeometryID(), step->m_iState, step->m_iStepNumber,
                                ~step->m_sName);
    if (step->m_aIFSIDs.GetCount() > 0) {
      text += u"\n%INDEXEDFACESET\n";
      for (int k = 0; k < step->m_aIFSIDs.GetCount(); k++)
        text += KxString::Formatted(u"%d, ", step->m_aIFSIDs[k]);
    }
    if (step->m_aElementBlockIDs.GetCount() > 0) {
      text += u"\n%ELEMENTS\n";
      for (int k = 0; k < step->m_aElementBlockIDs.GetCount(); k++)
        text += KxString::Formatted(u"%d, ", step->m_aElementBlockIDs[k]);
    }
  }
  return text;
}

// Takes a step index, not a state index. An index out of range counts as an empty step, so callers
// may loop over the result without a test of their own.
int KxFPyxantGeometryBlock::GetNumIFSBlocks(int stepIndex) const
{
  if (stepIndex < 0 || stepIndex >= m_apSteps.GetSize()) return 0;
  return m_apSteps[stepIndex]->m_aIFSIDs.GetCount();
}

int KxFPyxantGeometryBlock::GetNumElementBlocks(int stepIndex) const
{
  if (stepIndex < 0 || stepIndex >= m_apSteps.GetSize()) return 0;
  return m_apSteps[stepIndex]->m_aElementBlockIDs.GetCount();
}

// Face sets occupy the first item numbers of a step, so the item is used directly as the list
// index; any item beyond them gives -1.
int KxFPyxantGeometryBlock::GetIFSBlockID(int stateIndex, int item) const
{
  const int s = FindStepForState(stateIndex);
  if (s < 0 || item < 0 || item >= GetNumIFSBlocks(s)) return -1;
  return m_apSteps[s]->m_aIFSIDs[item];
}

int KxFPyxantGeometryBlock::GetElementBlockID(int stateIndex, int item) const
{
  const int s = FindStepForState(stateIndex);
  if (s < 0) return -1;
  // Element blocks are numbered after the face sets. With 3 face sets and 2 element blocks, items
  // 3 and 4 become entries 0 and 1, while items 2 and 5 give -1.
  const int e = item - GetNumIFSBlocks(s);
  if (item < 0 || e < 0 || e >= GetNumElementBlocks(s)) return -1;
  return m_apSteps[s]->m_aElementBlockIDs[e];
}

// Finds the step with the most items. Of equal steps the first one wins, and if no step has items
// *stepIndex is left as it was.
int KxFPyxantGeometryBlock::GetMaxItemsPerStep(int* stepIndex) const
{
  int best = 0;
  for (int i = 0; i < m_apSteps.GetSize(); i++) {
    const int n = GetNumIFSBlocks(i) + GetNumElementBlocks(i);
    if (n > best) {
      best = n;
      if (stepIndex) *stepIndex = i;
    }
  }
  return best;
}

// Finds the block behind an item of a step; a negative step index selects the fullest step.
// isElementBlock must not be null, and it is not written on the early returns, so callers set it
// to false beforehand. It tells which cast fits the returned block.
KxFBlock* KxFPyxantGeometryBlock::FindItemBlock(int item, int stepIndex, bool* isElementBlock)
{
  if (stepIndex < 0) {
    stepIndex = -1;
    if (GetMaxItemsPerStep(&stepIndex) == 0) return nullptr;
  }
  if (stepIndex >= m_apSteps.GetSize() || item < 0 || !m_pParser) return nullptr;
  const KxFGeometryStep* step = m_apSteps[stepIndex];
  const int faceSets = step->m_aIFSIDs.GetCount();
  *isElementBlock = item >= faceSets;
  if (item < faceSets) return m_pParser->GetBlock(5, step->m_aIFSIDs[item]);
  if (item - faceSets >= step->m_aElementBlockIDs.GetCount()) return nullptr;
  return m_pParser->GetBlock(6, step->m_aElementBlockIDs[item - faceSets]);
}

// Like FindItemBlock, but starts from a state index. An element block is tried first; for the
// number of a face set that lookup gives -1 and the face set is tried next. IDs below 1 count as
// no block.
KxFBlock* KxFPyxantGeometryBlock::FindItemBlockForState(int stateIndex, int item,
                                                        bool* isElementBlock)
{
  if (!m_pParser) return nullptr;
  const int elementID = GetElementBlockID(stateIndex, item);
  *isElementBlock = elementID >= 1;
  if (elementID >= 1) return m_pParser->GetBlock(6, elementID);
  const int faceSetID = GetIFSBlockID(stateIndex, item);
  return faceSetID >= 1 ? m_pParser->GetBlock(5, faceSetID) : nullptr;
}

// The name is emptied if the item has no block, so it does not keep an earlier value.
void KxFPyxantGeometryBlock::GetItemName(KxString& name, int item, int stepIndex)
{
  bool element = false;
  KxFBlock* block = FindItemBlock(item, stepIndex, &element);
  if (!block)
    name = u"";
  else
    name = element ? static_cast<KxFElementBlock*>(block)->GetName()
                   : static_cast<KxFIndexedFaceSetBlock*>(block)->GetName();
}

int KxFPyxantGeometryBlock::GetItemPartID(int item, int stepIndex)
{
  bool element = false;
  KxFBlock* block = FindItemBlock(item, stepIndex, &element);
  if (!block) return -1;
  return element ? static_cast<KxFElementBlock*>(block)->GetPartID()
                 : static_cast<KxFIndexedFaceSetBlock*>(block)->GetPartID();
}

// Copies the colour to the caller. On false, which also covers a block without a colour of its
// own, *color is unchanged.
bool KxFPyxantGeometryBlock::GetItemColor(KxVector* color, int item, int stepIndex)
{
  bool element = false;
  KxFBlock* block = FindItemBlock(item, stepIndex, &element);
  if (!block || !color) return false;
  const KxVector* own = element ? static_cast<KxFElementBlock*>(block)->GetColor()
                                : static_cast<KxFIndexedFaceSetBlock*>(block)->GetColor();
  if (!own) return false;
  *color = *own;
  return true;
}

// A missing item is reported as 0 here, not as -1 as in GetItemPartID.
int KxFPyxantGeometryBlock::GetItemNodeBlockID(int stateIndex, int item)
{
  bool element = false;
  KxFBlock* block = FindItemBlockForState(stateIndex, item, &element);
  if (!block) return 0;
  return element ? static_cast<KxFElementBlock*>(block)->m_iNodeBlockID
                 : static_cast<KxFIndexedFaceSetBlock*>(block)->GetNodeBlockID();
}

// Frees the data of the block the item refers to. The lists in this block stay, so the item
// numbers remain valid; an item without a block is ignored.
void KxFPyxantGeometryBlock::FreeItemBlock(int stateIndex, int item)
{
  bool element = false;
  if (KxFBlock* block = FindItemBlockForState(stateIndex, item, &element)) block->FreeBlock();
}

// Appends one entry per step in step order, without clearing the array first.
void KxFPyxantGeometryBlock::GetGeometryIDs(KxIntArray& ids) const
{
  for (int i = 0; i < m_apSteps.GetSize(); i++) ids.Add(m_apSteps[i]->GetGeometryID());
}

// Returns the geometry ID of the first step that lists the element block, even if later steps list
// it too, and -1 if none does.
int KxFPyxantGeometryBlock::FindGeometryIDOfElementBlock(int elementBlockID) const
{
  for (int i = 0; i < m_apSteps.GetSize(); i++)
    if (m_apSteps[i]->m_aElementBlockIDs.Find(elementBlockID) >= 0)
      return m_apSteps[i]->GetGeometryID();
  return -1;
}
