#pragma once
// Helpers shared by the step and result block sources. Internal to the KxF layer.
#include <climits>
#include <string_view>

#include "KxFNumbers_p.h"
#include "KxOKxFBlocks.h"
#include "KxOKxFBlocksSteps.h"
#include "KxOKxFParser.h"

namespace kxfblk {

// A block ends at the end of the file or at the next keyword line.
inline bool IsBlockEnd(std::string_view line)
{
  return line.empty() || line[0] == '*';
}

// The directive word of a line and, through `rest`, what follows it.
inline std::string_view FirstWord(std::string_view line, std::string_view* rest)
{
  *rest = line;
  return kxf::NextWord(*rest);
}

// Fields of a value line: separated by blanks, tabs or commas.
inline int CountFields(std::string_view line)
{
  int n = 0;
  while (!kxf::NextWord(line).empty()) n++;
  return n;
}

// A value line of a text block's first pass: with the parser's checks on, its fields must
// number `fields` (the message names the rule otherwise); then it counts.
inline bool CountValueLine(KxFBlock& block, std::string_view line, int fields, const char16_t* rule,
                           int& count)
{
  if (!block.GetParser()->GetSkipChecks() && CountFields(line) != fields)
    return block.FileError(KxString(u"Error in results values. \nEach line must contain ") +
                           KxString(rule));
  if (count == INT_MAX) return block.FileError(KxString(u"Too many values in block."));
  count++;
  return true;
}

inline bool HasHash(std::string_view line)
{
  return line.find('#') != std::string_view::npos;
}

// Quoted text of the parser's current line.
inline KxString QuotedText(KxFParser& p)
{
  return KxFBlock::GetQuotedText(p.GetCurrentLine());
}

// "%NAME" and "%DESCRIPTION" (a quoted text, or '#' and the ID of a description block);
// *applied false for any other word. False when the ID is refused.
inline bool ApplyNameDirective(KxFBlock& block, std::string_view word, std::string_view line,
                               KxString& name, KxString& description, int& descriptionID,
                               bool* applied)
{
  KxFParser& p = *block.GetParser();
  *applied = true;
  if (word == "%NAME") {
    name = QuotedText(p);
  } else if (word == "%DESCRIPTION") {
    if (!HasHash(line)) {
      description = QuotedText(p);
      return true;
    }
    descriptionID = 0;
    return block.ReadHashNumber(line, &descriptionID);
  } else {
    *applied = false;
  }
  return true;
}

// Second pass over a text block whose steps are records: ID lines go to the list that
// `listOf(step index)` names; "%STEP" moves to the next record once IDs were read,
// stopping at the last record (a step refused while parsing leaves more sections than
// records); "%STEPNAME" and "%STEPTIME" fill the current record; any other directive goes
// to `other(step index, word, line, rest)`, which gives false after refusing the line.
template <class StepAt, class ListOf, class Other>
bool ReadStepRecordsText(KxFBlock& block, int n, StepAt stepAt, ListOf listOf, Other other)
{
  KxFParser& p = *block.GetParser();
  int current = 0;
  bool idSeen = false;
  std::string_view line;
  while (n > 0 && !IsBlockEnd(line = p.ReadLineBytes())) {
    KxFStepRecord* step = stepAt(current);
    if (line[0] != '%') {
      p.PushBackLine();
      if (!block.ReadIDList(listOf(current))) return false;
      idSeen = true;
      continue;
    }
    std::string_view rest;
    const std::string_view word = FirstWord(line, &rest);
    if (word == "%STEP") {
      if (idSeen && ++current >= n) break;
    } else if (word == "%STEPNAME") {
      step->m_sName = QuotedText(p);
    } else if (word == "%STEPTIME") {
      step->m_fTime = 0.0f;
      if (!block.ReadLineField(line, rest, &step->m_fTime)) return false;
    } else if (!other(current, word, line, rest)) {
      return false;
    }
  }
  return true;
}

// A text body's "%STEP" lines that come before its first ID line all name its first
// step. A first step that lists nothing is therefore followed by an ID line that stands
// for no ID (a range written high to low), which keeps the next "%STEP" a step of its own.
inline void WriteNoIDsLine(KxFParser& p)
{
  p.WriteLine(KxString(u"1-0"));
}

// Keeps a data section open for reading and ends it on every path, so that a read that
// fails half-way leaves the parser reading from the file again.
class ReadSection {
 public:
  explicit ReadSection(KxFParser& parser) : m_parser(parser) {}
  ReadSection(const ReadSection&) = delete;
  ReadSection& operator=(const ReadSection&) = delete;
  ~ReadSection()
  {
    if (m_open) m_parser.FinishReadDataBlock();
  }
  bool Start(int dataSize)
  {
    m_open = m_parser.StartReadDataBlock(dataSize);
    return m_open;
  }

 private:
  KxFParser& m_parser;
  bool m_open = false;
};

// The most bytes the data section of `dataSize` stored bytes, which starts at the
// parser's position, can hold once unpacked: the stored size, or for compressed files
// the size the section announces. The position is left where it was. -1 when the file
// cannot be read there.
long long SectionCapacity(KxFParser& p, int dataSize);

// Whether `count` records of at least `recordBytes` each fit into `capacity` bytes;
// counts are taken in 64 bits and negative ones refused.
inline bool CountFits(long long count, long long recordBytes, long long capacity)
{
  return count >= 0 && count * recordBytes <= capacity;
}

// More steps than any analysis writes. A compressed section may announce any unpacked
// size, so its capacity alone does not keep a damaged header from making millions of
// step records one by one.
constexpr int kMaxSteps = 1000000;

// Whether a block header's step count is plausible and fits into `capacity` bytes.
inline bool StepCountFits(long long count, long long recordBytes, long long capacity)
{
  return count <= kMaxSteps && CountFits(count, recordBytes, capacity);
}

// Room for `count` steps in an empty owning array, made in one allocation; false when
// that fails.
template <class Array>
bool ReserveSteps(Array& steps, int count)
{
  steps.RemoveAll();
  if (!steps.SetSize(count)) return false;
  steps.RemoveAt(0, count);  // the slots are null: nothing is released
  return true;
}

// In an open data section: whether `count` × `recordBytes` are still there. Outside a
// section (text files) always true.
inline bool SectionHolds(KxFParser& p, long long count, long long recordBytes)
{
  const long long remaining = p.GetDataBlockRemaining();
  return count >= 0 && (remaining < 0 || count * recordBytes <= remaining);
}

// Records 1105 "Error reading data section of a block into memory" on the block.
bool SectionError(KxFBlock& block, const char* location);

// The 80-byte name field of a step record or header, trimmed when asked.
KxString ReadName(KxFParser& p, bool trim);

}  // namespace kxfblk

// ------------------------------------------------------------------ step lists

namespace kxfblk {

// The block's own directives of a step-list text; false ends the parse (the handler
// has recorded why).
class StepListDirectives {
 public:
  virtual ~StepListDirectives() = default;
  virtual bool Apply(std::string_view word, std::string_view rest, std::string_view line) = 0;
};

// First pass: counts the steps (at most KXF_MAX_TEXT_STEPS) and the IDs of each into
// `steps`; "%STEP", "%STEPNAME" and "%STEPTIME" are handled here, other directives by
// the block.
bool ParseStepListText(KxFBlock& block, KxFStepLists& steps, StepListDirectives& directives);
// Second passes: names, times, numbers and the ID lists. The binary form checks every
// count against the data section before anything is allocated.
bool ReadStepListText(KxFBlock& block, KxFStepLists& steps);
bool ReadStepListBinary(KxFBlock& block, KxFStepLists& steps, const char* location);
// The text lines of one step ("%STEP", name, time, IDs). `firstOfMany`: the step is the
// first of several, and one without IDs gets WriteNoIDsLine.
void WriteStepText(KxFBlock& block, int number, const KxString& name, float time, const int* ids,
                   int count, bool firstOfMany);
// One 92-byte step record and its IDs into the open data section.
bool WriteStepRecord(KxFParser& p, int number, const KxString& name, float time, const int* ids,
                     int count);

}  // namespace kxfblk
