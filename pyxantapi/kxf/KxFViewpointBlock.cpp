// The viewpoint block.
#include "KxFViewpointBlock.h"

#include <cfloat>
#include <climits>
#include <string_view>

#include "KxFBlockLines_p.h"
#include "KxOKxFParser.h"

namespace kxfview {

// Bytes of one binary step record.
const int kStepRecord = 124;

}  // namespace kxfview

KxFViewpointBlock::KxFViewpointBlock(KxFParser* parser, int id) : KxFBlock(parser, id)
{
  SetClassName("KxFViewpointBlock");
  // The position in the keyword table, stored in binary files as block code 1014.
  m_iBlockType = 13;
}

KxFViewpointBlock::~KxFViewpointBlock() = default;

// Clearing m_bDataRead makes the next ReadBlock load the arrays from the file again. The step
// count and the parsed flag stay, so no second parse is needed.
void KxFViewpointBlock::FreeBlock()
{
  m_aViewpoints.Free();
  m_asStepNames.Free();
  m_afStepTimes.Free();
  m_aiStepNumbers.Free();
  m_bDataRead = false;
}

bool KxFViewpointBlock::WriteBlock()
{
  return Error(KxString(u"KxFViewpointBlock::WriteBlock, not implemented yet"));
}

// Finds only the step count and, in a binary file, the name. The vectors stay in the file until
// ReadBlock returns to the position saved here, but a text block is walked to its end to count and
// check its steps.
bool KxFViewpointBlock::ParseBlock()
{
  if (!SaveFilePos()) return false;
  KxFParser& p = *m_pParser;
  if (!p.IsASCII()) {
    int sizes[2] = {0, 0};
    if (!p.ReadInts(sizes, 2)) return FileError(KxString(u"Error reading block header"));
    // The known fields take 92 bytes: two sizes (8), the name (80) and the step count (4). A
    // longer header is accepted and its surplus skipped below, so a size of 100 skips 8 bytes.
    if (sizes[0] < 92 || sizes[0] > 1024) return FileError(KxString(u"Illegal header size found."));
    const KxString name = p.ReadC80AsString();
    int numSteps = 0;
    if (!p.ReadInts(&numSteps, 1) || !p.SkipBytes(sizes[0] - 92LL))
      return FileError(KxString(u"Error reading block header"));
    m_iNumSteps = numSteps;
    m_sName = name.Trimmed();
    if (!CheckEndOfBlock(sizes[1])) return false;
    m_bParsed = true;
    return true;
  }
  const KxString stepValues(u"9 values (3 vectors) must be specified for each step.");
  m_iNumSteps = 0;
  int values = 0;
  bool stepSeen = false;
  for (std::string_view line = p.ReadLineBytes(); !line.empty(); line = p.ReadLineBytes()) {
    if (line[0] == '*') {
      // The keyword line belongs to the next block, so it is put back for whoever reads on.
      p.PushBackLine();
      break;
    }
    const std::string_view word = kxf::FirstWord(line);
    if (word == "%STEP") {
      // A new step closes the one before, which must have had exactly three lines of three values;
      // a fourth line makes 12 and fails here.
      if (stepSeen && values != 9) return FileError(stepValues);
      if (m_iNumSteps == INT_MAX) return FileError(KxString(u"Too many steps in block."));
      m_iNumSteps++;
      values = 0;
      stepSeen = true;
    } else if (word == "%STEPNAME" || word == "%STEPTIME") {
    } else if (line[0] == '%') {
      return FileError(KxString(u"Illegal directive found."));
    } else {
      if (kxf::CountWords(line) != 3)
        return FileError(KxString(u"3 values must be specified on each line."));
      // Vectors belong to the step a "%STEP" line opened; before it there is none to
      // hold them.
      if (!stepSeen)
        return FileError(KxString(u"Viewpoint vectors found before the first %STEP line."));
      values += 3;
    }
  }
  // Closes the last step, which no further %STEP line checks. A text block without any step also
  // fails here, since its count is still 0.
  if (values != 9) return FileError(stepValues);
  m_bParsed = true;
  return true;
}

bool KxFViewpointBlock::ReadBlock()
{
  if (m_bDataRead) return true;
  if (!RestoreFilePos()) return false;
  KxFParser& p = *m_pParser;
  const int n = m_iNumSteps;
  // ParseBlock takes the binary count as it stands, so a negative one is stopped here and an
  // oversized one by the next test, before anything is allocated. Ten steps need 1240 bytes: per
  // step 4 for the number, 80 for the name, 4 for the time and 36 for nine floats.
  if (n < 0) return Error(KxString(u"Error allocating memory"));
  // Binary steps are read from the file directly; a count the data section cannot hold
  // comes from a damaged header.
  if (!p.IsASCII() && static_cast<long long>(n) * kxfview::kStepRecord > m_iDataSize)
    return Error(KxString(u"Error reading data section of a block into memory"));
  FreeBlock();
  if (n > 0 && (!m_aViewpoints.Alloc(3 * n, -1, true) || !m_asStepNames.Alloc(n, -1, true) ||
                !m_afStepTimes.Alloc(n, -1, true) || !m_aiStepNumbers.Alloc(n, -1, true))) {
    FreeBlock();
    return Error(KxString(u"Error allocating memory"));
  }
  if (n > 0) {
    m_aViewpoints.SetAllZero();
    m_afStepTimes.SetAll(FLT_MAX);
    m_aiStepNumbers.SetAll(1);
    m_afStepTimes[0] = 0.0f;
  }
  if (p.IsASCII()) {
    int step = 0;
    bool vectorSeen = false;
    for (std::string_view line = p.ReadLineBytes(); !line.empty(); line = p.ReadLineBytes()) {
      if (line[0] == '*') {
        p.PushBackLine();
        break;
      }
      const std::string_view word = kxf::FirstWord(line);
      if (word == "%STEP") {
        // The index moves on only after a step that had vectors, so the first %STEP line fills
        // index 0 and the second, after the first one's vectors, index 1.
        if (vectorSeen) step++;
        vectorSeen = false;
        // The arrays hold as many steps as ParseBlock counted; one more would be written past
        // their end.
        if (step >= n) {
          FreeBlock();
          return FileError(KxString(u"Internal error. Wrong number of steps."));
        }
        if (!kxf::ReadSecondWord(*this, line, &m_aiStepNumbers[step])) {
          FreeBlock();
          return false;
        }
        m_asStepNames[step] = KxString(u"");
        // Stays FLT_MAX when the step has no %STEPTIME line.
        m_afStepTimes[step] = FLT_MAX;
      } else if (word == "%STEPNAME") {
        if (step < n) m_asStepNames[step] = GetQuotedText(kxf::LineText(line));
      } else if (word == "%STEPTIME") {
        if (step < n && !kxf::ReadSecondWord(*this, line, &m_afStepTimes[step])) {
          FreeBlock();
          return false;
        }
      } else if (line[0] != '%') {
        if (step >= n) {
          FreeBlock();
          return FileError(KxString(u"Internal error. Wrong number of steps."));
        }
        // Read3DData reads the lines itself, so the first vector line goes back before the call.
        // Step 2 fills entries 6 to 8.
        p.PushBackLine();
        if (!Read3DData(nullptr, &m_aViewpoints[3 * step], nullptr, 3)) {
          FreeBlock();
          return false;
        }
        vectorSeen = true;
      }
    }
  } else {
    if (!SkipHeader()) {
      FreeBlock();
      return FileError(KxString(u"Error skipping header"));
    }
    for (int s = 0; s < n; s++) {
      int number = 0;
      float time = 0.0f;
      bool ok = p.ReadInts(&number, 1);
      const KxString name = p.ReadC80AsString();
      // Follows the record's field order and stops at the first failed read. Reading three floats
      // from x fills a whole vector, which relies on its components being adjacent in memory.
      ok = ok && p.ReadFloats(&time, 1) && p.ReadFloats(&m_aViewpoints[3 * s].x, 3) &&
           p.ReadFloats(&m_aViewpoints[3 * s + 1].x, 3) &&
           p.ReadFloats(&m_aViewpoints[3 * s + 2].x, 3);
      if (!ok) {
        FreeBlock();
        return TakeParserError("KxFViewpointBlock::ReadBlock()");
      }
      m_aiStepNumbers[s] = number;
      m_asStepNames[s] = name;
      m_afStepTimes[s] = time;
    }
  }
  // Set only after every step was read; the failure exits above free the arrays first, so a partly
  // filled block is never taken as loaded.
  m_bDataRead = true;
  return true;
}

// Takes the 0-based index, not the step number from the file. The first valid call loads the block
// and later ones use the arrays. A null pointer skips that vector, and on failure the outputs are
// left untouched.
bool KxFViewpointBlock::GetViewpoint(int step, KxVector* first, KxVector* second, KxVector* third)
{
  if (step < 0 || step >= m_iNumSteps || !ReadBlock()) return false;
  if (first) *first = m_aViewpoints[3 * step];
  if (second) *second = m_aViewpoints[3 * step + 1];
  if (third) *third = m_aViewpoints[3 * step + 2];
  return true;
}
