// Step lists without step records (visibility, and the shared code of the per-step
// position results) and the state information block.
#include <climits>
#include <cstring>
#include <new>

#include "KxFTypeCodes.h"
#include "KxOKxFBlocksSteps.h"
#include "KxOKxFBlocksSteps_p.h"

// ------------------------------------------------------------------ step lists

KxFStepLists::~KxFStepLists()
{
  FreeAll();
}

// The step count decides how many ID lists are deleted, so m_iNumSteps must still be the count the
// arrays were created with; changing it first would leak lists or run past the array. The pointers
// are nulled afterwards, so a second call does nothing and GetNumResultIDs and GetResultBlockID
// answer -1 until the next read.
void KxFStepLists::FreeRead()
{
  if (m_ppiResultIDs)
    for (int i = 0; i < m_iNumSteps; i++) delete[] m_ppiResultIDs[i];
  delete[] m_ppiResultIDs;
  delete[] m_pasStepNames;
  delete[] m_pafStepTimes;
  delete[] m_paiStepNumbers;
  m_ppiResultIDs = nullptr;
  m_pasStepNames = nullptr;
  m_pafStepTimes = nullptr;
  m_paiStepNumbers = nullptr;
}

void KxFStepLists::FreeAll()
{
  // Must come before the count is zeroed, because the per-step lists are freed by that count.
  FreeRead();
  delete[] m_paiNumResultIDs;
  m_paiNumResultIDs = nullptr;
  m_iNumSteps = 0;
}

// Expects m_iNumSteps to be set already and leaves m_paiNumResultIDs alone, since in a text block
// those counts come from the first pass and size the lists in the second. The pointer array is
// zero-initialised, so a step without IDs keeps a null list and a half-finished read can be freed.
bool KxFStepLists::AllocRead()
{
  FreeRead();
  const int n = m_iNumSteps < 0 ? 0 : m_iNumSteps;
  m_ppiResultIDs = new (std::nothrow) int*[n]();
  m_pasStepNames = new (std::nothrow) KxString[n];
  m_pafStepTimes = new (std::nothrow) float[n];
  m_paiStepNumbers = new (std::nothrow) int[n];
  if (!m_ppiResultIDs || !m_pasStepNames || !m_pafStepTimes || !m_paiStepNumbers) {
    // FreeRead walks the ID lists only when their array exists; it is zeroed.
    FreeRead();
    return false;
  }
  // Defaults for steps that the file or caller does not describe further: the numbers run 1, 2, 3
  // and no step has a time.
  for (int i = 0; i < n; i++) {
    m_pasStepNames[i] = u"";
    m_pafStepTimes[i] = FLT_MAX;
    m_paiStepNumbers[i] = i + 1;
  }
  return true;
}

// Step numbers exist only after a read or SetNumSteps, so every lookup by state gives -1 on a
// block that is merely parsed. With step numbers 1 and 4, state index 2 stands for number 3 and
// still falls in the step at index 0, while state index 3 reaches the step at index 1.
int KxFStepLists::FindStep(int stateIndex) const
{
  if (!m_paiStepNumbers) return -1;
  return KxFFindStepIndex(stateIndex, m_paiStepNumbers, m_iNumSteps);
}

int KxFStepLists::GetNumResultIDs(int stateIndex) const
{
  const int s = FindStep(stateIndex);
  return s < 0 || !m_paiNumResultIDs ? -1 : m_paiNumResultIDs[s];
}

// Answers -1 for a state without a step, a step without IDs and an index outside the step's list,
// so callers can probe without asking for the count first.
int KxFStepLists::GetResultBlockID(int stateIndex, int i) const
{
  const int s = FindStep(stateIndex);
  if (s < 0 || !m_paiNumResultIDs || !m_ppiResultIDs || !m_ppiResultIDs[s] || i < 0 ||
      i >= m_paiNumResultIDs[s])
    return -1;
  return m_ppiResultIDs[s][i];
}

namespace kxfblk {

// First pass over a text block: counts the IDs of each step without storing them, so that
// ReadStepListText can create each list at its final size. Both passes must split the lines into
// steps by the same rule. For example, "%STEP 1", "5,6", "%STEP 2", "%STEP 3", "7" gives the
// counts 2, 0, 1.
bool ParseStepListText(KxFBlock& block, KxFStepLists& steps, StepListDirectives& directives)
{
  KxFParser& p = *block.GetParser();
  KxIntArray counts;
  // Entry 0 exists before any %STEP line, so a block that lists IDs with no %STEP at all still has
  // one step.
  if (!counts.Add(0)) return block.Error(KxString(u"Error Allocation memory"));
  bool idSeen = false;
  std::string_view line;
  while (!IsBlockEnd(line = p.ReadLineBytes())) {
    const int current = counts.GetCount() - 1;
    if (line[0] != '%') {
      const int listed = KxFBlock::CountIDList(p.GetCurrentLine());
      if (!block.CountListedIDs(listed)) return false;
      // Added in 64 bits and then capped, so that many ID lines in one step cannot overflow the
      // int count.
      const long long total = static_cast<long long>(counts[current]) + listed;
      counts[current] = total > KXF_MAX_ID_LIST ? KXF_MAX_ID_LIST : static_cast<int>(total);
      idSeen = true;
      continue;
    }
    std::string_view rest;
    const std::string_view word = FirstWord(line, &rest);
    if (word == "%STEP") {
      // Until the first ID line, a %STEP only describes the step that entry 0 already stands for.
      // The flag is never reset, so later %STEP lines each open a step, even when the one before
      // had no IDs.
      if (!idSeen) continue;
      if (counts.GetCount() >= KXF_MAX_TEXT_STEPS)
        return block.FileError(
            KxString::Formatted(u"Too many steps in block (more than %d).", KXF_MAX_TEXT_STEPS));
      if (!counts.Add(0)) return block.Error(KxString(u"Error Allocation memory"));
    } else if (word != "%STEPNAME" && word != "%STEPTIME") {
      if (!directives.Apply(word, rest, line)) return false;
    }
  }
  // The line that ended the loop is not part of this step list, so it is handed back for whoever
  // reads next; an empty line has nothing to hand back.
  if (!line.empty()) p.PushBackLine();
  // The old arrays go while the old step count is still in place; only then are the new counts and
  // the new step count stored.
  steps.FreeAll();
  steps.m_paiNumResultIDs = new (std::nothrow) int[counts.GetCount()];
  if (!steps.m_paiNumResultIDs) return block.Error(KxString(u"Error Allocation memory"));
  std::memcpy(steps.m_paiNumResultIDs, counts.GetData(),
              sizeof(int) * static_cast<size_t>(counts.GetCount()));
  steps.m_iNumSteps = counts.GetCount();
  return true;
}

// Second pass over a text block: relies on the counts from ParseStepListText and repeats its step
// rule, so that current points at the step each count was made for. On failure it returns with the
// arrays partly filled and leaves it to the caller to free them.
bool ReadStepListText(KxFBlock& block, KxFStepLists& steps)
{
  KxFParser& p = *block.GetParser();
  if (!steps.AllocRead() || !steps.m_paiNumResultIDs)
    return block.Error(KxString(u"Error allocating memory"));
  const int n = steps.m_iNumSteps;
  // A first step that has no %STEP line keeps time 0; a %STEP line resets this to "no time" below.
  if (n > 0) steps.m_pafStepTimes[0] = 0.0f;
  for (int i = 0; i < n; i++) {
    if (steps.m_paiNumResultIDs[i] < 1) continue;
    steps.m_ppiResultIDs[i] = new (std::nothrow) int[steps.m_paiNumResultIDs[i]];
    if (!steps.m_ppiResultIDs[i]) return block.Error(KxString(u"Error allocating memory"));
  }
  int current = 0;
  bool idSeen = false;
  std::string_view line;
  while (n > 0 && !IsBlockEnd(line = p.ReadLineBytes())) {
    if (line[0] != '%') {
      // The list reader fetches its lines from the parser itself, so the line just looked at has
      // to go back first.
      p.PushBackLine();
      const int count = steps.m_paiNumResultIDs[current];
      if (count > 0) {
        if (!block.ReadCommaSeparatedData(steps.m_ppiResultIDs[current], count)) return false;
      } else {
        KxIntArray none;  // lines that stand for no ID (a reversed range)
        if (!block.ReadIDList(none)) return false;
      }
      idSeen = true;
      continue;
    }
    std::string_view rest;
    const std::string_view word = FirstWord(line, &rest);
    if (word == "%STEP") {
      // The index moves on only once an ID line was seen, as in the first pass. Stopping at n
      // keeps the arrays in bounds if the file now holds more steps than were counted.
      if (idSeen && ++current >= n) break;
      steps.m_paiStepNumbers[current] = 0;
      if (!block.ReadLineField(line, rest, &steps.m_paiStepNumbers[current])) return false;
      // Clears what the step held so far, so a %STEPNAME or %STEPTIME only takes effect after the
      // %STEP line it belongs to.
      steps.m_pasStepNames[current] = u"";
      steps.m_pafStepTimes[current] = FLT_MAX;
    } else if (word == "%STEPNAME") {
      steps.m_pasStepNames[current] = QuotedText(p);
    } else if (word == "%STEPTIME") {
      steps.m_pafStepTimes[current] = 0.0f;
      if (!block.ReadLineField(line, rest, &steps.m_pafStepTimes[current])) return false;
    }
  }
  return true;
}

// Reads one record per step: number (4 bytes), name (80), time (4) and ID count (4), 92 bytes in
// all, followed by 4 bytes per ID. Three steps with 2, 0 and 5 IDs take 3 * 92 + 7 * 4 = 304
// bytes. The step count must already be set from the block header.
bool ReadStepListBinary(KxFBlock& block, KxFStepLists& steps, const char* location)
{
  KxFParser& p = *block.GetParser();
  if (!block.SkipHeader()) return false;
  ReadSection section(p);
  if (!section.Start(block.GetDataSize())) return block.SetAllocError(KX_LOC(location));
  // Tested before any array is created, so a step count the data section has no room for fails
  // here instead of causing a huge allocation.
  if (!SectionHolds(p, steps.m_iNumSteps, 92)) return SectionError(block, location);
  if (!steps.AllocRead()) return block.Error(KxString(u"Error allocating memory"));
  // Binary counts stand in the step records, not in the header, so the array is made here, and
  // made anew on each read. It starts at zero, and a count is stored only once its list exists, so
  // the two agree even when reading stops halfway.
  delete[] steps.m_paiNumResultIDs;
  steps.m_paiNumResultIDs = new (std::nothrow) int[steps.m_iNumSteps > 0 ? steps.m_iNumSteps : 0]();
  if (!steps.m_paiNumResultIDs) return block.Error(KxString(u"Error Allocation memory"));
  for (int i = 0; i < steps.m_iNumSteps; i++) {
    if (!SectionHolds(p, 1, 92)) return SectionError(block, location);
    steps.m_paiStepNumbers[i] = p.ReadOneInt();
    steps.m_pasStepNames[i] = p.ReadC80AsString();
    steps.m_pafStepTimes[i] = p.ReadOneFloat();
    const int count = p.ReadOneInt();
    if (!SectionHolds(p, count, 4)) return SectionError(block, location);
    if (count < 1) continue;
    steps.m_ppiResultIDs[i] = new (std::nothrow) int[count];
    if (!steps.m_ppiResultIDs[i]) return block.Error(KxString(u"Error allocating memory"));
    steps.m_paiNumResultIDs[i] = count;
    if (!p.ReadInts(steps.m_ppiResultIDs[i], count)) return SectionError(block, location);
  }
  return true;
}

// Writes a step so that the two text passes rebuild it. A time above the limit gets no line, since
// the reader's %STEP already resets the time to "no time". With firstOfMany set, a first step
// without IDs still gets a line that stands for none; otherwise the reader would take the next
// %STEP as a description of this same step and lose one.
void WriteStepText(KxFBlock& block, int number, const KxString& name, float time, const int* ids,
                   int count, bool firstOfMany)
{
  KxFParser& p = *block.GetParser();
  p.WriteLineFormatted(u"%%STEP %d", number);
  if (!name.IsBlank()) p.WriteLine(u"%STEPNAME " + KxFBlock::QuotedForText(name));
  if (time <= KXF_NO_TIME_LIMIT) p.WriteLineFormatted(u"%%STEPTIME %g", static_cast<double>(time));
  if (count < 1 || !ids) {
    if (firstOfMany) WriteNoIDsLine(p);
    return;
  }
  KxIntArray list;
  list.AttachBorrowed(const_cast<int*>(ids), count);
  block.WriteIDList(list);
}

// The field order and sizes must match what ReadStepListBinary expects: 92 bytes, then 4 per ID.
// Stops at the first write that fails.
bool WriteStepRecord(KxFParser& p, int number, const KxString& name, float time, const int* ids,
                     int count)
{
  bool ok = p.Write(number) && p.WriteC80(name) && p.Write(time) && p.Write(count);
  for (int k = 0; ok && k < count; k++) ok = p.Write(ids[k]);
  return ok;
}

}  // namespace kxfblk

// ------------------------------------------------------------------ visibility

namespace {

class kxfvis_Directives : public kxfblk::StepListDirectives {
 public:
  explicit kxfvis_Directives(KxFPyxantVisibilityBlock& block) : m_block(block) {}
  // Receives the directives that ParseStepListText does not handle itself. The values go straight
  // into the block during the first pass, so they are known without ReadBlock. An unknown word
  // makes the whole parse fail.
  bool Apply(std::string_view word, std::string_view, std::string_view line) override
  {
    bool applied = false;
    if (!kxfblk::ApplyNameDirective(m_block, word, line, m_block.m_sName, m_block.m_sDescription,
                                    m_block.m_iDescriptionID, &applied))
      return false;
    if (applied) {
    } else if (word == "%DEFAULTVISIBLE" || word == "%DEFAULTINVISIBLE") {
      m_block.m_bDefaultVisible = word == "%DEFAULTVISIBLE";
    } else {
      return m_block.FileError(KxString(u"Illegal directive found."));
    }
    return true;
  }

 private:
  KxFPyxantVisibilityBlock& m_block;
};

}  // namespace

KxFPyxantVisibilityBlock::KxFPyxantVisibilityBlock(KxFParser* parser, int id) : KxFBlock(parser, id)
{
  SetClassName("KxFPyxantVisibilityBlock");
  m_iBlockType = 11;
}

KxFPyxantVisibilityBlock::~KxFPyxantVisibilityBlock() = default;

// Leaves the name, the default visibility and the step count known, but no step numbers or lists;
// those need ReadBlock.
bool KxFPyxantVisibilityBlock::ParseBlock()
{
  if (!SaveFilePos()) return false;
  KxFParser& p = *m_pParser;
  m_steps.FreeAll();
  if (p.IsASCII()) {
    kxfvis_Directives directives(*this);
    if (!kxfblk::ParseStepListText(*this, m_steps, directives)) return false;
  } else {
    int head[2] = {0, 0};
    if (!p.ReadInts(head, 2)) return FileError(KxString(u"Error reading block header"));
    // 96 bytes are the known header: two sizes (8), the name (80), the visibility and the step
    // count (8). A longer header is accepted and its extra bytes are skipped below.
    if (!CheckHeaderSize(head[0], 96)) return false;
    m_sName = kxfblk::ReadName(p, true);
    int words[2] = {0, 0};  // default visibility, step count
    if (!p.ReadInts(words, 2) || !p.SkipBytes(static_cast<long long>(head[0]) - 96))
      return FileError(KxString(u"Error reading block header"));
    // Only the low byte carries the flag; the upper three bytes are ignored.
    m_bDefaultVisible = (words[0] & 0xFF) != 0;
    m_steps.m_iNumSteps = words[1] < 0 ? 0 : words[1];
    if (!CheckEndOfBlock(head[1])) return false;
  }
  m_bParsed = true;
  return true;
}

bool KxFPyxantVisibilityBlock::ReadBlock()
{
  if (m_bDataRead) return true;
  if (!RestoreFilePos()) return false;
  const bool ok = m_pParser->IsASCII() ? kxfblk::ReadStepListText(*this, m_steps)
                                       : kxfblk::ReadStepListBinary(
                                             *this, m_steps, "KxFPyxantVisibilityBlock::ReadBlock");
  if (!ok) {
    // Drops partly read arrays but keeps the step count, so the block stays parsed and can be read
    // again.
    m_steps.FreeRead();
    return false;
  }
  m_bDataRead = true;
  return true;
}

bool KxFPyxantVisibilityBlock::SetNumSteps(int n)
{
  if (n < 0) return false;
  m_steps.FreeAll();
  // Set after FreeAll, which zeroes it, and before AllocRead, which sizes the arrays by it. The ID
  // counts start at zero to match the null lists.
  m_steps.m_iNumSteps = n;
  m_steps.m_paiNumResultIDs = new (std::nothrow) int[n]();
  if (!m_steps.m_paiNumResultIDs || !m_steps.AllocRead()) {
    m_steps.FreeAll();
    return SetAllocError(KX_LOC("KxFPyxantVisibilityBlock::SetNumSteps()"));
  }
  return true;
}

// The new list is complete before the old one is deleted, so running out of memory leaves the step
// as it was. Fails as well when the per-step arrays are absent, as after FreeBlock.
bool KxFPyxantVisibilityBlock::SetStep(int index, int stepNumber, const KxString& name, float time,
                                       const KxIntArray& resultIDs)
{
  if (index < 0 || index >= m_steps.m_iNumSteps || !m_steps.m_ppiResultIDs) return false;
  const int n = resultIDs.GetCount();
  int* ids = nullptr;
  if (n > 0) {
    ids = new (std::nothrow) int[n];
    if (!ids) return SetAllocError(KX_LOC("KxFPyxantVisibilityBlock::SetStep()"));
    std::memcpy(ids, resultIDs.GetData(), sizeof(int) * static_cast<size_t>(n));
  }
  delete[] m_steps.m_ppiResultIDs[index];
  m_steps.m_ppiResultIDs[index] = ids;
  m_steps.m_paiNumResultIDs[index] = n;
  m_steps.m_paiStepNumbers[index] = stepNumber;
  m_steps.m_pasStepNames[index] = name;
  m_steps.m_pafStepTimes[index] = time;
  return true;
}

bool KxFPyxantVisibilityBlock::WriteBlock()
{
  const int n = m_steps.m_iNumSteps;
  // After FreeBlock, or before ReadBlock, the step count can be positive while the arrays are
  // missing; such a block cannot be written.
  if (n <= 0 || !m_steps.m_paiStepNumbers || !m_steps.m_paiNumResultIDs)
    return Error(KxString(u"No steps in block"));
  if (!WriteBlockHeader()) return Error(KxString(u"Error writing the header"));
  KxFParser& p = *m_pParser;
  if (p.IsASCII()) {
    if (!m_sName.IsBlank()) p.WriteLine(u"%NAME " + QuotedForText(m_sName));
    p.WriteLine(KxString(m_bDefaultVisible ? u"%DEFAULTVISIBLE" : u"%DEFAULTINVISIBLE"));
    for (int i = 0; i < n; i++)
      kxfblk::WriteStepText(*this, m_steps.m_paiStepNumbers[i], m_steps.m_pasStepNames[i],
                            m_steps.m_pafStepTimes[i], m_steps.m_ppiResultIDs[i],
                            m_steps.m_paiNumResultIDs[i], i == 0 && n > 1);
    return WriteEndOfBlock();
  }
  long long size = 0;
  // Summed in 64 bits so that the limit test sees the true size. Two steps with 3 and 0 IDs give 2
  // * 92 + 12 = 196 bytes.
  for (int i = 0; i < n; i++) size += 92 + 4LL * m_steps.m_paiNumResultIDs[i];
  if (size > INT_MAX) return Error(KxString(u"Block too large to be written"));
  if (!p.StartWriteDataBlock(static_cast<int>(size)))
    return SetAllocError(KX_LOC("KxFPyxantVisibilityBlock::WriteBlock()"));
  bool ok = true;
  for (int i = 0; ok && i < n; i++)
    ok = kxfblk::WriteStepRecord(p, m_steps.m_paiStepNumbers[i], m_steps.m_pasStepNames[i],
                                 m_steps.m_pafStepTimes[i], m_steps.m_ppiResultIDs[i],
                                 m_steps.m_paiNumResultIDs[i]);
  int dataSize = 0;
  ok = ok && p.FinishWriteDataBlock(&dataSize);
  // The header holds the size of the data, which is known only once the records are finished. So
  // the records are collected first, then the 96 header bytes are written in the order ParseBlock
  // reads them, and the data section follows.
  ok = ok && p.Write(96) && p.Write(dataSize) && p.WriteC80(m_sName) &&
       p.Write(m_bDefaultVisible ? 1 : 0) && p.Write(n);
  if (!ok || !p.WriteDataBlock()) return FileError(KxString(u"Error writing data block to file"));
  return WriteEndOfBlock();
}

bool KxFPyxantVisibilityBlock::CheckReferences()
{
  if (!m_bParsed) return Error(KxString(u"Block not parsed."));
  // Before the lists are read there are no IDs to look up, so true here does not mean that the
  // references exist.
  if (!m_bDataRead) return true;
  for (int s = 0; s < m_steps.m_iNumSteps; s++)
    for (int i = 0; m_steps.m_ppiResultIDs[s] && i < m_steps.m_paiNumResultIDs[s]; i++)
      if (!m_pParser->GetBlock(8, m_steps.m_ppiResultIDs[s][i]))
        return Error(KxString::Formatted(
            u"Results block (*RESULTS) with ID = %d not found in file. Referenced in step %d",
            m_steps.m_ppiResultIDs[s][i], m_steps.m_paiStepNumbers[s]));
  return true;
}

// ------------------------------------------------------------------ state information

KxFPyxantStateInfoBlock::KxFPyxantStateInfoBlock(KxFParser* parser, int id) : KxFBlock(parser, id)
{
  SetClassName("KxFPyxantStateInfoBlock");
  m_iBlockType = 30;
}

KxFPyxantStateInfoBlock::~KxFPyxantStateInfoBlock() = default;

bool KxFPyxantStateInfoBlock::AddStateInfo(KxFStateInfo* info)
{
  if (!info) return false;
  return m_apStateInfos.Add(info) >= 0;
}

KxFStateInfo* KxFPyxantStateInfoBlock::FindStateInfo(int stateID)
{
  const int i = FindStateInfoIndex(stateID);
  return i < 0 ? nullptr : m_apStateInfos[i];
}

// Searches in list order, so of several records with the same ID the first one is found.
// AddStateInfo does not reject duplicates.
int KxFPyxantStateInfoBlock::FindStateInfoIndex(int stateID) const
{
  for (int i = 0; i < m_apStateInfos.GetSize(); i++)
    if (m_apStateInfos[i]->m_iStateID == stateID) return i;
  return -1;
}

KxFStateInfo* KxFPyxantStateInfoBlock::FindStateInfoByStep(int step)
{
  for (int i = 0; i < m_apStateInfos.GetSize(); i++)
    if (m_apStateInfos[i]->m_iStep == step) return m_apStateInfos[i];
  return nullptr;
}

// Takes the step of the last record in the list, not the largest step; the two agree only if
// records were added in ascending order, as nothing here sorts them.
int KxFPyxantStateInfoBlock::GetLastStep() const
{
  const int n = m_apStateInfos.GetSize();
  return n < 1 ? -1 : m_apStateInfos[n - 1]->m_iStep;
}

// With IDs 0 and 3, n is 2 and 3 is taken; 0 is taken too, so the result is 1. With IDs 1 and 2,
// the result is 3.
int KxFPyxantStateInfoBlock::GetFreeStateID() const
{
  const int n = m_apStateInfos.GetSize();
  if (FindStateInfoIndex(n + 1) < 0) return n + 1;
  // n records and n + 1 taken: one of 0 .. n - 1 is free.
  for (int id = 0; id < n; id++)
    if (FindStateInfoIndex(id) < 0) return id;
  return n + 1;
}

// Falls back to the number found by ParseBlock while no records are loaded.
int KxFPyxantStateInfoBlock::GetNumItems()
{
  return m_apStateInfos.GetSize() > 0 ? m_apStateInfos.GetSize() : m_iNumStates;
}

// The parsed state count stays, so GetNumItems still answers and ReadBlock can load the records
// again.
void KxFPyxantStateInfoBlock::FreeBlock()
{
  m_apStateInfos.RemoveAll();
  m_apStateInfos.SetSize(0, -1);
  m_bDataRead = false;
}

bool KxFPyxantStateInfoBlock::ParseBlock()
{
  if (!SaveFilePos()) return false;
  m_iNumStates = 0;
  KxFParser& p = *m_pParser;
  if (p.IsASCII()) {
    std::string_view line;
    while (!kxfblk::IsBlockEnd(line = p.ReadLineBytes())) {
      std::string_view rest;
      if (kxfblk::FirstWord(line, &rest) == "%STATE_ID") m_iNumStates++;
    }
    if (!line.empty()) p.PushBackLine();
  } else {
    int head[3] = {0, 0, 0};
    if (!p.ReadInts(head, 2)) return FileError(KxString(u"Error reading block header"));
    // The known header is three ints: its own size, the data size and the state count.
    if (!CheckHeaderSize(head[0], 12)) return false;
    if (!p.ReadInts(head + 2, 1) || !p.SkipBytes(static_cast<long long>(head[0]) - 12))
      return FileError(KxString(u"Error reading block header"));
    m_iNumStates = head[2];
    if (!CheckEndOfBlock(head[1])) return false;
  }
  m_bParsed = true;
  return true;
}

// Creates one empty record per state counted by ParseBlock, then lets ReadText or ReadBinary fill
// them in order. The section object is declared outside the binary branch so that it lives until
// ReadBinary is done.
bool KxFPyxantStateInfoBlock::ReadBlock()
{
  if (m_bDataRead) return true;
  if (!RestoreFilePos()) return false;
  if (m_iNumStates <= 0) return true;
  KxFParser& p = *m_pParser;
  // The records are made only once the data section shows room for them.
  kxfblk::ReadSection section(p);
  if (!p.IsASCII()) {
    if (!SkipHeader()) return false;
    if (!section.Start(m_iDataSize))
      return SetAllocError(KX_LOC("KxFPyxantStateInfoBlock::ReadBlock()"));
    if (!kxfblk::SectionHolds(p, m_iNumStates, 112))
      return kxfblk::SectionError(*this, "KxFPyxantStateInfoBlock::ReadBlock()");
  }
  // Records added by hand before the read keep their places; the file's records are appended and
  // filled from this index on.
  const int first = m_apStateInfos.GetSize();
  for (int i = 0; i < m_iNumStates; i++) {
    KxFStateInfo* info = new (std::nothrow) KxFStateInfo;
    if (!info || !AddStateInfo(info)) {
      delete info;
      return Error(KxString(u"Error allocating memory"));
    }
  }
  if (!(p.IsASCII() ? ReadText(first) : ReadBinary(first))) return false;
  for (int i = 0; i < m_apStateInfos.GetSize(); i++) {
    KxFStateInfo* info = m_apStateInfos[i];
    // The ID is settled before the name, because the default name uses it: a record with ID -1,
    // step 4 and a blank name becomes ID 4, "State 4".
    if (info->m_iStateID < 0) info->m_iStateID = info->m_iStep;
    if (info->m_sStateName.IsBlank())
      info->m_sStateName = KxString::Formatted(u"State %d", info->m_iStateID);
  }
  m_bDataRead = true;
  return true;
}

// Each %STATE_ID line moves on to the next prepared record, and the directives after it apply to
// that record until the next %STATE_ID.
bool KxFPyxantStateInfoBlock::ReadText(int first)
{
  KxFParser& p = *m_pParser;
  KxFStateInfo* current = nullptr;
  int next = first;
  std::string_view line;
  while (!kxfblk::IsBlockEnd(line = p.ReadLineBytes())) {
    std::string_view rest;
    const std::string_view word = kxfblk::FirstWord(line, &rest);
    if (word == "%STATE_ID") {
      // The first pass counted these lines; a file that changed since then stops here.
      if (next >= m_apStateInfos.GetSize()) break;
      current = m_apStateInfos[next++];
      current->m_iStateID = 0;
      if (!ReadLineField(line, rest, &current->m_iStateID)) return false;
      continue;
    }
    static const char* const kDirectives[] = {"%STEP",      "%STATE_NAME",    "%REF_VALUE",
                                              "%REF_TIME",  "%REF_FREQUENCY", "%REF_LOADCASE",
                                              "%REF_OTHER", "%GROUP",         "%PARENT"};
    int d = 0;
    while (d < 9 && word != kDirectives[d]) d++;
    // Unknown lines are skipped before the test for a current record, so they are harmless even
    // ahead of the first %STATE_ID, where a known directive is an error.
    if (d == 9) continue;
    if (!current)
      return Error(KxString(u"STATE_ID not defined before ") + KxString(kDirectives[d]));
    // The case numbers are positions in kDirectives. A new directive has to be added to the table,
    // to both bounds of 9 and to the switch together.
    switch (d) {
      case 0:
        current->m_iStep = 0;
        if (!ReadLineField(line, rest, &current->m_iStep)) return false;
        break;
      case 1:
        current->m_sStateName = kxfblk::QuotedText(p);
        break;
      case 2:
        current->m_fRefValue = 0.0f;
        if (!ReadLineField(line, rest, &current->m_fRefValue)) return false;
        break;
      case 3:
      case 4:
      case 5:
      case 6:
        // The four %REF_ kind words sit at positions 3 to 6 in the order of the type codes:
        // %REF_LOADCASE is at 5 and gives 2, load case.
        current->m_iRefType = d - 3;
        break;
      case 7:
        current->m_bGroup = true;
        break;
      default:
        current->m_iParentStateID = 0;
        if (!ReadLineField(line, rest, &current->m_iParentStateID)) return false;
        break;
    }
  }
  if (!line.empty()) p.PushBackLine();
  return true;
}

bool KxFPyxantStateInfoBlock::ReadBinary(int first)
{
  KxFParser& p = *m_pParser;
  for (int i = first; i < m_apStateInfos.GetSize(); i++) {
    KxFStateInfo* info = m_apStateInfos[i];
    int head[4] = {0, 0, 0, 0};  // record size, reserved, state ID, step
    if (!p.ReadInts(head, 2))
      return kxfblk::SectionError(*this, "KxFPyxantStateInfoBlock::ReadBlock()");
    // The size counts the whole record, its own 4 bytes included. The known fields take 16 + 80 +
    // 4 + 12 = 112 bytes; a record of 120 is read the same way and its last 8 bytes are skipped. A
    // smaller size would make that skip negative.
    if (head[0] < 112 || head[0] > 1024) return FileError(KxString(u"Illegal header size found."));
    // Eight bytes of the record are already consumed, so only the rest has to fit. This one test
    // covers the name and the float below, whose reads are not checked singly.
    if (!kxfblk::SectionHolds(p, 1, head[0] - 8LL) || !p.ReadInts(head + 2, 2))
      return kxfblk::SectionError(*this, "KxFPyxantStateInfoBlock::ReadBlock()");
    info->m_iStateID = head[2];
    info->m_iStep = head[3];
    info->m_sStateName = p.ReadC80AsString();
    info->m_fRefValue = p.ReadOneFloat();
    int tail[3] = {0, 0, 0};  // kind, group, parent
    if (!p.ReadInts(tail, 3) || !p.SkipBytes(head[0] - 112LL))
      return kxfblk::SectionError(*this, "KxFPyxantStateInfoBlock::ReadBlock()");
    info->m_iRefType = tail[0];
    info->m_bGroup = (tail[1] & 0xFF) != 0;
    info->m_iParentStateID = tail[2];
  }
  return true;
}

bool KxFPyxantStateInfoBlock::WriteBlock()
{
  const int n = m_apStateInfos.GetSize();
  if (n < 1) return Error(KxString(u"No state info in block"));
  if (!WriteBlockHeader()) return Error(KxString(u"Error writing the header"));
  KxFParser& p = *m_pParser;
  if (p.IsASCII()) {
    static const char16_t* const kKinds[] = {u"%REF_TIME", u"%REF_FREQUENCY", u"%REF_LOADCASE",
                                             u"%REF_OTHER"};
    for (int i = 0; i < n; i++) {
      const KxFStateInfo* info = m_apStateInfos[i];
      // Has to be the first line of a record, since ReadText refuses the other directives until it
      // has seen one.
      p.WriteLineFormatted(u"%%STATE_ID %d", info->m_iStateID);
      if (info->m_iStep > 0) p.WriteLineFormatted(u"%%STEP %d", info->m_iStep);
      if (!info->m_sStateName.IsBlank())
        p.WriteLine(u"%STATE_NAME " + QuotedForText(info->m_sStateName));
      if (info->m_fRefValue <= KXF_NO_TIME_LIMIT)
        p.WriteLineFormatted(u"%%REF_VALUE %g", static_cast<double>(info->m_fRefValue));
      // The range test protects the table index; a kind outside 0 to 3 gets no line and reads back
      // as 0, time.
      if (info->m_iRefType >= 0 && info->m_iRefType <= 3)
        p.WriteLine(KxString(kKinds[info->m_iRefType]));
      if (info->m_bGroup) p.WriteLine(KxString(u"%GROUP"));
      if (info->m_iParentStateID >= 0) p.WriteLineFormatted(u"%%PARENT %d", info->m_iParentStateID);
    }
    return WriteEndOfBlock();
  }
  // Tested by division because n * 112 is computed as an int: up to 19173961 records fit.
  if (n > INT_MAX / 112) return Error(KxString(u"Block too large to be written"));
  if (!p.StartWriteDataBlock(n * 112))
    return SetAllocError(KX_LOC("KxFPyxantStateInfoBlock::WriteBlock()"));
  bool ok = true;
  for (int i = 0; ok && i < n; i++) {
    const KxFStateInfo* info = m_apStateInfos[i];
    ok = p.Write(112) && p.Write(0) && p.Write(info->m_iStateID) && p.Write(info->m_iStep) &&
         p.WriteC80(info->m_sStateName) && p.Write(info->m_fRefValue) &&
         p.Write(info->m_iRefType) && p.Write(info->m_bGroup ? 1 : 0) &&
         p.Write(info->m_iParentStateID);
  }
  int dataSize = 0;
  ok = ok && p.FinishWriteDataBlock(&dataSize);
  ok = ok && p.Write(12) && p.Write(dataSize) && p.Write(n);
  if (!ok || !p.WriteDataBlock()) return FileError(KxString(u"Error writing data block to file"));
  return WriteEndOfBlock();
}
