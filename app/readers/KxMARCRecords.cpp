/*
 * Keeps what is learned about each increment of a post file and the fixed tables that turn code
 * numbers into value counts and names. An increment holds its header words, result lists, sets and
 * one file position per block, which later reads seek back to. The result table holds one entry
 * for each combination of code, component, kind and location, and an entry builds its display name
 * from the name tables. When a list cannot grow, the adding methods return false or -1, so callers
 * must check the result. Nodal codes are numbered differently in the classic and bracketed styles,
 * so the style must accompany a code to the lookups.
 */
#include "KxMARCRecords.h"

#include <algorithm>
#include <new>

#include "KxFortranFile.h"

// ---- header words and increments ------------------------------------------------------

void KxMARCHeaderWords::Clear()
{
  for (int& w : m_aiWords) w = 0;
}

// The five groups cover words 0 to 41 without gap or overlap, so a changed range must keep meeting
// its neighbours. A block that carries no header words leaves the target as it was.
void KxMARCHeaderWords::CopyGroup(const KxMARCHeaderWords& other, int block)
{
  int first = 0, last = -1;
  switch (block) {
    case 2:
      first = 0, last = 17;
      break;
    case 3:
      first = 18, last = 29;
      break;
    case 4:
      first = 30, last = 30;
      break;
    case 5:
      first = 31, last = 32;
      break;
    case 17:
      first = 33, last = 41;
      break;
    default:
      return;
  }
  for (int i = first; i <= last; i++) m_aiWords[i] = other.m_aiWords[i];
}

// Empties the value, the words and the positions but keeps the result lists and the sets; Clear
// drops those too. After this, positions can be recorded afresh, since zero marks a block as not
// yet seen.
void KxMARCIncrement::Reset()
{
  m_fValue = 0.0f;
  m_words.Clear();
  for (long long& p : m_aiPositions) p = 0;
}

void KxMARCIncrement::Clear()
{
  m_nodal.clear();
  m_element.clear();
  m_sets.Clear();
  Reset();
}

// The first position recorded for a block stays until Reset, so passing the same block again
// cannot move it. If the file cannot tell its position the slot stays zero, and a later call may
// still fill it.
void KxMARCIncrement::RecordPosition(int block, KxFortranFile* file)
{
  if (block < 0 || block >= kBlocks || m_aiPositions[block] != 0 || !file) return;
  long long position = 0;
  if (file->GetPosition(position)) m_aiPositions[block] = position;
}

// Follows the same first-one-wins rule as RecordPosition, for a position the caller already knows.
void KxMARCIncrement::StorePosition(int block, long long position)
{
  if (block >= 0 && block < kBlocks && m_aiPositions[block] == 0) m_aiPositions[block] = position;
}

// False with the file left where it was when the block number is out of range or no position is
// recorded for it. Otherwise the result is that of the seek itself.
bool KxMARCIncrement::SeekPosition(int block, KxFortranFile* file) const
{
  if (block < 0 || block >= kBlocks || m_aiPositions[block] == 0 || !file) return false;
  return file->SetPosition(m_aiPositions[block]);
}

// Zero stands both for a block without a recorded position and for a block number out of range.
long long KxMARCIncrement::GetPosition(int block) const
{
  return block >= 0 && block < kBlocks ? m_aiPositions[block] : 0;
}

// Takes over all five groups, words 0 to 41. The value, block positions, result lists and sets of
// this increment stay its own.
void KxMARCIncrement::CopyHeaderWords(const KxMARCIncrement& other)
{
  for (int block : {2, 3, 4, 5, 17}) m_words.CopyGroup(other.m_words, block);
}

void KxMARCIncrement::GetStepTypeName(KxString& name) const
{
  KxMARCStepTypeName(name, m_words[KxMARCHeaderWords::kStepType]);
}

// Codes are not checked for duplicates here. The order of calls is the order of the list, and
// FindNodalResult reports the first match. On false the list is unchanged.
bool KxMARCIncrement::AddNodalResult(int code, int components)
{
  try {
    m_nodal.push_back({code, components});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

int KxMARCIncrement::FindNodalResult(int code) const
{
  for (size_t i = 0; i < m_nodal.size(); i++)
    if (m_nodal[i].m_iCode == code) return int(i);
  return -1;
}

bool KxMARCIncrement::AddElementResult(int code, const KxString& label)
{
  try {
    m_element.push_back({code, label});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Stops at the first entry that cannot be added; those added before it stay in the list.
bool KxMARCIncrement::AddElementResults(const std::vector<KxMARCElementResult>& list)
{
  for (const KxMARCElementResult& r : list)
    if (!AddElementResult(r.m_iCode, r.m_sLabel)) return false;
  return true;
}

int KxMARCIncrement::FindElementResult(int code) const
{
  for (size_t i = 0; i < m_element.size(); i++)
    if (m_element[i].m_iCode == code) return int(i);
  return -1;
}

// ---- sets ------------------------------------------------------------------------

int KxMARCSetList::AddSet(const KxString& name, int index, int members)
{
  // A name identifies a set: adding it again returns the existing ID and ignores the new index and
  // member count. FindByName gives a position in the list, which is why it is turned into an ID
  // here.
  const int present = FindByName(name);
  if (present >= 0) return m_sets[size_t(present)]->m_iID;
  std::unique_ptr<KxMARCSet> set(new (std::nothrow) KxMARCSet);
  if (!set) return -1;
  set->m_sName = name;
  set->m_iID = m_iNextID;
  set->m_iIndex = index;
  set->m_iMembers = members;
  try {
    m_sets.push_back(std::move(set));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  // The counter moves on only after the set is in the list, so a failed addition uses up no ID.
  return m_iNextID++;
}

// Keeps the ID of the source, unlike AddSet, which hands out the next one. Returns -1 both when
// the ID is already taken and when memory runs out. Names are not compared.
int KxMARCSetList::AddCopy(const KxMARCSet& source)
{
  if (FindByID(source.m_iID) >= 0) return -1;
  std::unique_ptr<KxMARCSet> set(new (std::nothrow) KxMARCSet);
  if (!set) return -1;
  *set = source;
  try {
    m_sets.push_back(std::move(set));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  // Keeps later IDs clear of the copied ones. With the next ID at 1, copying a set with ID 7 moves
  // it to 8, and the following AddSet gives out 8.
  if (m_iNextID <= source.m_iID) m_iNextID = source.m_iID + 1;
  return source.m_iID;
}

// Copies every set with its ID, so IDs held for the other list are valid in this one too. A failed
// copy leaves the list empty rather than half filled; the earlier content is lost either way.
bool KxMARCSetList::Assign(const KxMARCSetList& other)
{
  // Without this test Clear would destroy the very sets that are about to be copied.
  if (&other == this) return true;
  Clear();
  for (const auto& set : other.m_sets) {
    if (AddCopy(*set) < 0) {
      Clear();
      return false;
    }
  }
  return true;
}

// Numbering starts again at 1, so IDs kept from before the call may later name different sets.
void KxMARCSetList::Clear()
{
  m_sets.clear();
  m_iNextID = 1;
}

// Returns the position in the list, not the set's ID, or -1. FindByID does the same for an ID.
int KxMARCSetList::FindByName(const KxString& name) const
{
  for (size_t i = 0; i < m_sets.size(); i++)
    if (m_sets[i]->m_sName == name) return int(i);
  return -1;
}

int KxMARCSetList::FindByID(int id) const
{
  for (size_t i = 0; i < m_sets.size(); i++)
    if (m_sets[i]->m_iID == id) return int(i);
  return -1;
}

// ---- result table ------------------------------------------------------------------

bool KxMARCResultTable::Add(int code, int component, int kind, int location, const char16_t* label)
{
  // Code, component, kind and location together identify an entry. Adding the same four again
  // counts as success and keeps the first entry with its ID and label, even if the new label
  // differs.
  if (Find(code, component, kind, location) >= 0) return true;
  std::unique_ptr<KxMARCResultEntry> entry(new (std::nothrow) KxMARCResultEntry);
  if (!entry) return false;
  entry->m_iID = NextID();
  entry->m_iCode = code;
  entry->m_iComponent = component;
  entry->m_iKind = kind;
  entry->m_iLocation = location;
  // Without a label the entry is named from its code in GetName.
  if (label) entry->m_sLabel = KxString(label);
  try {
    // The index is written first, with the position the entry is about to take, the current size.
    // If either step throws, the catch removes the key again, so the index cannot point past the
    // end of the list. Erasing a key that was not inserted does no harm.
    m_index.emplace(Key(code, component, kind, location), int(m_entries.size()));
    m_entries.push_back(std::move(entry));
  } catch (const std::bad_alloc&) {
    m_index.erase(Key(code, component, kind, location));
    return false;
  }
  return true;
}

// IDs start at 1 and continue from the last entry, so they rise in the order of adding.
int KxMARCResultTable::NextID() const
{
  return m_entries.empty() ? 1 : m_entries.back()->m_iID + 1;
}

// Returns a position in the list, counted from 0, while IDs start at 1; do not pass one where the
// other is expected.
int KxMARCResultTable::Find(int code, int component, int kind, int location) const
{
  const auto at = m_index.find(Key(code, component, kind, location));
  return at == m_index.end() ? -1 : at->second;
}

// The table keeps ownership of the entry. Entries are allocated one by one, so the pointer stays
// valid when the list grows.
const KxMARCResultEntry* KxMARCResultTable::FindByID(int id) const
{
  for (const auto& e : m_entries)
    if (e->m_iID == id) return e.get();
  return nullptr;
}

// For n = 3 this adds five entries in order: the vector, components 0, 1 and 2, and the magnitude.
// Vector and magnitude both use component -1 and are told apart by their kind. The vector entry
// also serves as the mark that the code has been handled.
bool KxMARCResultTable::AddNodalVector(int code, int n)
{
  if (Find(code, -1, KX_MARC_VECTOR, KX_MARC_AT_NODES) >= 0) return true;
  if (!Add(code, -1, KX_MARC_VECTOR, KX_MARC_AT_NODES)) return false;
  for (int i = 0; i < n; i++)
    if (!Add(code, i, KX_MARC_COMPONENT, KX_MARC_AT_NODES)) return false;
  return Add(code, -1, KX_MARC_MAGNITUDE, KX_MARC_AT_NODES);
}

// Adds n independent scalars, without a vector or a magnitude entry. With n of zero nothing is
// added and the call succeeds.
bool KxMARCResultTable::AddNodalComponents(int code, int n)
{
  for (int i = 0; i < n; i++)
    if (!Add(code, i, KX_MARC_SCALAR, KX_MARC_AT_NODES)) return false;
  return true;
}

// All n entries carry the same label, so a label that is not blank gives them the same name in
// GetName; the component number tells them apart.
bool KxMARCResultTable::AddElementComponents(int code, int n, const char16_t* label)
{
  for (int i = 0; i < n; i++)
    if (!Add(code, i, KX_MARC_SCALAR, KX_MARC_AT_ELEMENTS, label)) return false;
  return true;
}

// ---- element block -----------------------------------------------------------------

void KxMARCElementBlock::Reset()
{
  // The plain arrays are let go without being deleted, so this suits a block whose arrays someone
  // else has taken over. To discard arrays the block still owns, call Free, which deletes them
  // before coming here. The set values and the points are released in both cases.
  m_iElements = m_iConnectivity = m_iPoints = 0;
  m_piTypes = m_piIDs = m_piStarts = m_piConnectivity = m_piIDOrder = nullptr;
  m_aiSetValues.Free();
  m_aPoints.Free();
  m_aiPointIDs.Free();
}

void KxMARCElementBlock::Free()
{
  delete[] m_piTypes;
  delete[] m_piIDs;
  delete[] m_piStarts;
  delete[] m_piConnectivity;
  delete[] m_piIDOrder;
  Reset();
}

// Drops the old content first, then allocates for the new counts; a count of zero or less gets no
// array. The plain integer arrays are not initialised, so the caller has to fill them. The ID
// order stays null until BuildIDOrder is called.
bool KxMARCElementBlock::Allocate(int elements, int connectivity, int points)
{
  Free();
  bool ok = true;
  if (elements > 0) {
    ok = m_aiSetValues.Alloc(elements, -1, true);
    m_piTypes = new (std::nothrow) int[size_t(elements)];
    m_piIDs = new (std::nothrow) int[size_t(elements)];
    m_piStarts = new (std::nothrow) int[size_t(elements)];
    ok = ok && m_piTypes && m_piIDs && m_piStarts;
  }
  if (ok && connectivity > 0) {
    m_piConnectivity = new (std::nothrow) int[size_t(connectivity)];
    ok = m_piConnectivity != nullptr;
  }
  if (ok && points > 0)
    ok = m_aiPointIDs.Alloc(points, -1, true) && m_aPoints.Alloc(points, -1, true);
  // All or nothing: whatever was allocated before the failure is deleted, and arrays that were not
  // obtained are null, which delete accepts.
  if (!ok) {
    Free();
    return false;
  }
  // The counts are set last, once every array exists, so a block with a count above zero has the
  // matching arrays.
  m_iElements = std::max(elements, 0);
  m_iConnectivity = std::max(connectivity, 0);
  m_iPoints = std::max(points, 0);
  return true;
}

// Fills the order with element positions sorted by ID, leaving the elements where they are: IDs
// 30, 10, 20 give the order 1, 2, 0. The IDs must be filled in beforehand, and the order must be
// built again whenever they change.
bool KxMARCElementBlock::BuildIDOrder()
{
  delete[] m_piIDOrder;
  m_piIDOrder = nullptr;
  // An empty block succeeds with a null order, so users of the order must look at the element
  // count first.
  if (m_iElements <= 0) return true;
  m_piIDOrder = new (std::nothrow) int[size_t(m_iElements)];
  if (!m_piIDOrder) return false;
  for (int i = 0; i < m_iElements; i++) m_piIDOrder[i] = i;
  const int* ids = m_piIDs;
  // A stable sort keeps elements with equal IDs in their stored order, so the first one stored is
  // also the first one found.
  std::stable_sort(m_piIDOrder, m_piIDOrder + m_iElements,
                   [ids](int a, int b) { return ids[a] < ids[b]; });
  return true;
}

void KxMARCElementBlock::SetAllSetValues(int value)
{
  for (int i = 0; i < m_aiSetValues.GetCount(); i++) m_aiSetValues[i] = value;
}

// ---- analysis-type table -----------------------------------------------------------

namespace {

// The count and the codes are separate facts. Several rows, such as 13 with a count of 4, state
// how many nodal results there are but list no codes, so -1 must be tested even in slots below n.
struct MarcAnalysisRow {
  int n;
  int codes[10];
};

// Fills all ten slots for the rows without listed codes. It is undefined right after the table.
#define MARC_NONE -1, -1, -1, -1, -1, -1, -1, -1, -1, -1
// Rows 1..74; a row lists its codes, the rest of its ten slots empty.
const MarcAnalysisRow kMarcAnalysisRows[74] = {
    {2, {1, 2, -1, -1, -1, -1, -1, -1, -1, -1}},    // 1
    {3, {1, 2, 3, -1, -1, -1, -1, -1, -1, -1}},     // 2
    {4, {1, 4, 5, 2, -1, -1, -1, -1, -1, -1}},      // 3
    {5, {1, 4, 5, 2, 3, -1, -1, -1, -1, -1}},       // 4
    {3, {1, 2, 4, -1, -1, -1, -1, -1, -1, -1}},     // 5
    {4, {1, 2, 4, 3, -1, -1, -1, -1, -1, -1}},      // 6
    {1, {15, -1, -1, -1, -1, -1, -1, -1, -1, -1}},  // 7
    {2, {15, 6, -1, -1, -1, -1, -1, -1, -1, -1}},   // 8
    {2, {15, 7, -1, -1, -1, -1, -1, -1, -1, -1}},   // 9
    {3, {15, 7, 6, -1, -1, -1, -1, -1, -1, -1}},    // 10
    {1, {1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},   // 11
    {2, {1, 3, -1, -1, -1, -1, -1, -1, -1, -1}},    // 12
    {4, {MARC_NONE}},                               // 13
    {5, {MARC_NONE}},                               // 14
    {2, {9, 8, -1, -1, -1, -1, -1, -1, -1, -1}},    // 15
    {4, {9, 8, 13, 12, -1, -1, -1, -1, -1, -1}},    // 16
    {4, {MARC_NONE}},                               // 17
    {6, {MARC_NONE}},                               // 18
    {3, {1, 2, 15, -1, -1, -1, -1, -1, -1, -1}},    // 19
    {5, {1, 2, 15, 3, 6, -1, -1, -1, -1, -1}},      // 20
    {5, {1, 4, 5, 2, 15, -1, -1, -1, -1, -1}},      // 21
    {7, {1, 4, 5, 2, 15, 3, 6, -1, -1, -1}},        // 22
    {4, {1, 2, 15, 7, -1, -1, -1, -1, -1, -1}},     // 23
    {6, {1, 2, 15, 7, 3, 6, -1, -1, -1, -1}},       // 24
    {6, {1, 4, 5, 2, 15, 7, -1, -1, -1, -1}},       // 25
    {8, {1, 4, 5, 2, 15, 7, 3, 6, -1, -1}},         // 26
    {2, {1, 20, -1, -1, -1, -1, -1, -1, -1, -1}},   // 27
    {1, {1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},   // 28
    {5, {19, 16, 17, 18, 14, -1, -1, -1, -1, -1}},  // 29
    {2, {1, 3, -1, -1, -1, -1, -1, -1, -1, -1}},    // 30
    {2, {1, 20, -1, -1, -1, -1, -1, -1, -1, -1}},   // 31
    {3, {1, 20, 3, -1, -1, -1, -1, -1, -1, -1}},    // 32
    {3, {MARC_NONE}},                               // 33
    {4, {MARC_NONE}},                               // 34
    {3, {MARC_NONE}},                               // 35
    {4, {MARC_NONE}},                               // 36
    {1, {2, -1, -1, -1, -1, -1, -1, -1, -1, -1}},   // 37
    {0, {MARC_NONE}},                               // 38
    {1, {1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},   // 39
    {2, {1, 3, -1, -1, -1, -1, -1, -1, -1, -1}},    // 40
    {4, {1, 2, 15, 4, -1, -1, -1, -1, -1, -1}},     // 41
    {6, {1, 4, 15, 4, 3, 6, -1, -1, -1, -1}},       // 42
    {2, {23, 24, -1, -1, -1, -1, -1, -1, -1, -1}},  // 43
    {0, {MARC_NONE}},                               // 44
    {2, {21, 22, -1, -1, -1, -1, -1, -1, -1, -1}},  // 45
    {0, {MARC_NONE}},                               // 46
    {2, {19, 25, -1, -1, -1, -1, -1, -1, -1, -1}},  // 47
    {2, {21, 22, -1, -1, -1, -1, -1, -1, -1, -1}},  // 48
    {4, {8, 9, 10, 11, -1, -1, -1, -1, -1, -1}},    // 49
    {1, {26, -1, -1, -1, -1, -1, -1, -1, -1, -1}},  // 50
    {3, {1, 2, 3, -1, -1, -1, -1, -1, -1, -1}},     // 51
    {5, {1, 4, 2, 3, 27, -1, -1, -1, -1, -1}},      // 52
    {7, {1, 4, 2, 15, 3, 6, 27, -1, -1, -1}},       // 53
    {4, {1, 2, 3, 27, -1, -1, -1, -1, -1, -1}},     // 54
    {6, {1, 4, 5, 2, 6, 27, -1, -1, -1, -1}},       // 55
    {5, {1, 2, 4, 3, 27, -1, -1, -1, -1, -1}},      // 56
    {6, {1, 2, 15, 3, 6, 27, -1, -1, -1, -1}},      // 57
    {8, {1, 4, 5, 2, 15, 3, 6, 27, -1, -1}},        // 58
    {7, {1, 2, 15, 4, 3, 6, 27, -1, -1, -1}},       // 59
    {3, {MARC_NONE}},                               // 60
    {3, {MARC_NONE}},                               // 61
    {3, {MARC_NONE}},                               // 62
    {4, {4, 19, 2, 6, -1, -1, -1, -1, -1, -1}},     // 63
    {3, {4, 2, 3, -1, -1, -1, -1, -1, -1, -1}},     // 64
    {7, {4, 19, 15, 2, 28, 3, 6, -1, -1, -1}},      // 65
    {6, {4, 15, 2, 28, 3, 6, -1, -1, -1, -1}},      // 66
    {6, {4, 19, 15, 2, 28, 3, -1, -1, -1, -1}},     // 67
    {5, {4, 15, 2, 28, 3, -1, -1, -1, -1, -1}},     // 68
    {6, {1, 4, 19, 2, 3, 29, -1, -1, -1, -1}},      // 69
    {5, {1, 4, 2, 3, 29, -1, -1, -1, -1, -1}},      // 70
    {9, {1, 4, 19, 15, 2, 28, 3, 29, 6, -1}},       // 71
    {8, {1, 4, 15, 2, 28, 3, 29, 6, -1, -1}},       // 72
    {8, {1, 4, 19, 15, 2, 28, 6, 29, -1, -1}},      // 73
    {7, {1, 4, 15, 2, 28, 3, 29, -1, -1, -1}},      // 74
};
#undef MARC_NONE

// Types count from 1 and the array from 0. Null for a type outside the table; each caller turns
// that into its own failure value.
const MarcAnalysisRow* MarcRow(int type)
{
  return type >= 1 && type <= 74 ? &kMarcAnalysisRows[type - 1] : nullptr;
}

}  // namespace

// Zero is returned for an unknown type but also for known ones such as 38.
// KxMARCAnalysisNodalCodes tells the two apart through its return value.
int KxMARCAnalysisNodalCount(int type)
{
  const MarcAnalysisRow* row = MarcRow(type);
  return row ? row->n : 0;
}

// All ten slots are written, including the -1 fillers, so the array must have room for ten
// whatever the count is. The count pointer may be null. For an unknown type neither output is
// touched.
bool KxMARCAnalysisNodalCodes(int type, int* n, int codes[10])
{
  const MarcAnalysisRow* row = MarcRow(type);
  if (!row) return false;
  if (n) *n = row->n;
  for (int i = 0; i < 10; i++) codes[i] = row->codes[i];
  return true;
}

// The same number can be a vector in one style and a scalar in the other: 7 is a fluid velocity
// when bracketed but a nodal voltage in the classic list. These ranges therefore have to agree
// with the two name tables below.
bool KxMARCIsVectorNodalCode(int code, bool bracketed)
{
  if (bracketed)
    return (code >= 1 && code <= 7) || code == 9 || code == 10 || (code >= 27 && code <= 31) ||
           (code >= 34 && code <= 37);
  return (code >= 1 && code <= 5) || (code >= 27 && code <= 29);
}

// Values per node for all listed codes, a vector counting as the given number of components. Type
// 20 lists 1, 2, 15, 3 and 6; with 3 components that makes 3 + 3 + 1 + 3 + 1 = 11. Zero for an
// unknown type.
int KxMARCAnalysisNodalValues(int type, int components)
{
  const MarcAnalysisRow* row = MarcRow(type);
  if (!row) return 0;
  int values = 0;
  for (int i = 0; i < std::min(row->n, 10); i++) {
    // Empty slots add nothing here, so type 13 gives 0 although its count is 4.
    // KxMARCCountNodalValues below treats them differently.
    if (row->codes[i] < 0) continue;
    values += KxMARCIsVectorNodalCode(row->codes[i], false) ? components : 1;
  }
  return values;
}

// An empty slot counts as one value here: codes 1, 15 and -1 with 3 components give 3 + 1 + 1 = 5.
// The codes are read in the classic numbering, and the array must hold at least count of them.
int KxMARCCountNodalValues(int count, const int* codes, int components)
{
  int values = 0;
  for (int i = 0; i < count; i++)
    values += codes[i] >= 0 && KxMARCIsVectorNodalCode(codes[i], false) ? components : 1;
  return values;
}

// Values taken by the first count codes of the row, which is also the offset of the code after
// them. For type 20 with count 3 and 3 components, the codes 1, 2 and 15 give 7, where code 3
// starts. An unknown type gives -1 because 0 is a proper answer for a count of 0.
int KxMARCAnalysisNodalValuesFirst(int count, int type, int components)
{
  const MarcAnalysisRow* row = MarcRow(type);
  if (!row) return -1;
  // The clamp keeps the reading inside the ten slots. A count beyond the listed codes still adds
  // one value for each empty slot.
  return KxMARCCountNodalValues(std::clamp(count, 0, 10), row->codes, components);
}

// ---- names -------------------------------------------------------------------------

void KxMARCStepTypeName(KxString& name, int type)
{
  static const char16_t* const kNames[] = {u"Time", u"Frequency", u"Buckle factor",
                                           u"Real harmonic", u"Complex harmonic"};
  name = type >= 0 && type <= 4 ? kNames[type] : u"(Unknown step type)";
}

namespace {

// Indexed by code - 1, so the order is fixed by the numbering. An entry moved here would also put
// the ranges in KxMARCIsVectorNodalCode out of step.
const char16_t* const kMarcBracketedNodalNames[40] = {u"Displacement",
                                                      u"Rotation",
                                                      u"External Force",
                                                      u"External Moment",
                                                      u"Reaction Force",
                                                      u"Reaction Moment",
                                                      u"Fluid Velocity",
                                                      u"Fluid Pressure",
                                                      u"External Fluid Force",
                                                      u"Reaction Fluid Force",
                                                      u"Sound Pressure",
                                                      u"External Sound Source",
                                                      u"Readction Sound Source",
                                                      u"Temperature",
                                                      u"External Heat Flux",
                                                      u"Reaction Heat Flux",
                                                      u"Electric Potential",
                                                      u"External Electric Charge",
                                                      u"Reaction Electric Charge",
                                                      u"Magnetic Potential",
                                                      u"External Electric Current",
                                                      u"Reaction Electric Current",
                                                      u"Pore Pressure",
                                                      u"External Mass Flux",
                                                      u"Reaction Mass Flux",
                                                      u"Bearing Pressure",
                                                      u"Bearing Force",
                                                      u"Velocity",
                                                      u"Rotational Velocity",
                                                      u"Acceleration",
                                                      u"Rotational Acceleration",
                                                      u"Modal Mass",
                                                      u"Rotational Modal Mass",
                                                      u"Contact Normal Stress",
                                                      u"Contact Normal Force",
                                                      u"Contact Friction Stress",
                                                      u"Contact Friction Force",
                                                      u"Contact Status",
                                                      u"Contact Touched Body",
                                                      u"Herrmann Variable"};

// The classic numbering, also indexed by code - 1 and not interchangeable with the list above: 15
// is the temperatures here but the external heat flux there.
const char16_t* const kMarcClassicNodalNames[29] = {u"Displacements",
                                                    u"External Applied Forces",
                                                    u"Reaction Forces",
                                                    u"Velocities",
                                                    u"Accelerations",
                                                    u"Fluxes",
                                                    u"Nodal Voltage",
                                                    u"Imaginary Part of Complex Displacements",
                                                    u"Real Part of Complex Displacements",
                                                    u"Imaginary Part of Complex External Forces",
                                                    u"Real Part of Complex External Forces",
                                                    u"Imaginary Part of Complex Reactions",
                                                    u"Real Part of Complex Reactions",
                                                    u"Mass Fluxes",
                                                    u"Temperatures",
                                                    u"Force in X-Direction",
                                                    u"Force in Y-Direction",
                                                    u"Force in Z-Direction",
                                                    u"Pressure",
                                                    u"Modal Mass",
                                                    u"Magnetic Potential",
                                                    u"Current",
                                                    u"Electric Potential",
                                                    u"Charge",
                                                    u"Acoustic Source",
                                                    u"Pore Pressure",
                                                    u"Friction Force",
                                                    u"Externally Applied Flux",
                                                    u"Reaction Force in Fluid"};

// Rows of the element scalar table: a range of base codes, its text and the offset whose
// difference to the base gives the component number (-1: the text has no number).
struct MarcElementName {
  int first, last;
  const char16_t* text;
  // Zero is a real offset, as codes 1 to 6 are their own component numbers, so the mark for no
  // number has to be negative. A text with %d needs an offset of zero or more, because the number
  // is filled in only then.
  int offset;
};

// The ranges include both ends and do not overlap, so a code matches one row at most. Codes in the
// gaps, such as 30, keep the user-defined name.
const MarcElementName kMarcElementNames[] = {
    {1, 6, u"Strain component %d", 0},
    {7, 7, u"Equivalent plastic strain", -1},
    {8, 8, u"Equivalent creep strain", -1},
    {9, 9, u"Total temperature", -1},
    {10, 10, u"Increment of total temperature", -1},
    {11, 16, u"Stress component %d", 10},
    {17, 17, u"Equivalent von Mises stress", -1},
    {18, 18, u"Mean normal stress", -1},
    {19, 19, u"User selected variable", -1},
    {20, 20, u"Thickness of element", -1},
    {21, 26, u"Total plastic strain component %d", 20},
    {27, 27, u"Equivalent plastic strain", -1},
    {28, 28, u"Plastic strain rate", -1},
    {29, 29, u"Total value of second state variable", -1},
    {31, 36, u"Creep strain component %d", 30},
    {37, 37, u"Equivalent creep strain", -1},
    {38, 38, u"Total swelling strain", -1},
    {39, 39, u"Total value of third state variable", -1},
    {41, 46, u"Cauchy stress component %d", 40},
    {47, 47, u"Equivalent Cauchy stress", -1},
    {48, 48, u"Strain energy density", -1},
    {49, 49, u"Thickness strain for plane stress", -1},
    {51, 56, u"Harmonic stress real component %d", 50},
    {57, 57, u"Equivalent real harmonic stress", -1},
    {58, 58, u"Elastic strain energy density", -1},
    {59, 59, u"Equivalent stress/yield stress", -1},
    {61, 66, u"Harmonic stress imaginary component %d", 60},
    {67, 67, u"Equivalent imaginary harmonic stress", -1},
    {68, 68, u"Plastic strain energy density", -1},
    {71, 76, u"Thermal strain component %d", 70},
    {78, 78, u"Volume", -1},
    {81, 86, u"Cracking strain component %d", 80},
    {87, 87, u"Voltage", -1},
    {88, 88, u"Current", -1},
    {89, 89, u"Heat generated", -1},
    {91, 103, u"Failure index %d", 90},
    {108, 109, u"Interlaminar shear for thick composite elements %d", 107},
    {111, 116, u"Stress in preferred coord syst component %d", 110},
    {121, 126, u"Elastic strain component %d", 120},
    {127, 127, u"Equivalent elastic strain", -1},
    {130, 130, u"Electric potential", -1},
    {131, 133, u"Electric field intensity component %d", 130},
    {134, 136, u"Electric displacement component %d", 133},
    {137, 139, u"Lorentz force component %d", 136},
    {140, 140, u"Magnetic potential", -1},
    {141, 143, u"Magnetic induction component %d", 140},
    {144, 146, u"Magnetic field intensity component %d", 143},
    {147, 149, u"Current density component %d", 146},
    {151, 153, u"Electric field intensity imaginary component %d", 150},
    {154, 156, u"Electric displacement imaginary component %d", 153},
    {157, 159, u"Lorentz force imaginary component %d", 156},
    {161, 163, u"Magnetic induction imaginary component %d", 160},
    {164, 166, u"Magnetic field intensity imaginary component %d", 163},
    {167, 169, u"Current density component %d", 166},
    {171, 171, u"Porosity", -1},
    {172, 172, u"Void ratio", -1},
    {173, 173, u"Pore pressure", -1},
    {174, 174, u"Preconsolidation pressure", -1},
    {175, 175, u"Equivalent viscoplastic strain rate", -1},
    {176, 176, u"Relative density", -1},
    {177, 177, u"Void volume fraction", -1},
    {180, 180, u"Total temperature", -1},
    {181, 183, u"Temperature gradient T component %d", 180},
    {184, 186, u"Flux component %d", 183},
    {190, 190, u"Pressure", -1},
    {191, 193, u"Pressure gradient component %d", 190},
    {194, 196, u"Mass flux vector component %d", 193},
};

// Each name covers one decade of codes starting at 301: 301 to 306 use the first, 311 to 316 the
// second, and 461 to 466 the last.
const char16_t* const kMarcTensorNames[17] = {u"Total strains",
                                              u"Stress",
                                              u"Plastic strain",
                                              u"Creep strain",
                                              u"Cauchy stress",
                                              u"Real harmonic stress",
                                              u"Imaginary harmonic stress",
                                              u"Thermal strain",
                                              u"Cracking strain",
                                              u"Stresses in preferred dir",
                                              u"Elastic strain",
                                              u"Stress in global coord sys",
                                              u"Elastic strain in global coord sys",
                                              u"Plastic strain in global coord sys",
                                              u"Creep strain in global coord sys",
                                              u"Velocity strains",
                                              u"Total strain in preferred dir"};

// Ordered by the last digit of the code, 1 to 6.
const char16_t* const kMarcTensorComponents[6] = {u"11", u"22", u"33", u"12", u"23", u"31"};

}  // namespace

void KxMARCNodalPostCodeName(KxString& name, int code, bool bracketed)
{
  if (bracketed && code >= 1 && code <= 40)
    name = kMarcBracketedNodalNames[code - 1];
  else if (!bracketed && code >= 1 && code <= 29)
    name = kMarcClassicNodalNames[code - 1];
  else
    name = u"UNKNOWN";
}

void KxMARCElementPostCodeName(KxString& name, int code)
{
  // The thousands hold the layer and the rest the base code: 2017 is layer 2 of base 17, giving
  // the von Mises text followed by "Layer 2". Layer 0 adds no suffix.
  const int layer = code / 1000;
  const int base = code - 1000 * layer;
  // Set first as the fallback; the branches below replace it only when they find a name.
  name = KxString::Formatted(u"User defined (%d)", base);
  if (base >= 1 && base <= 300) {
    for (const MarcElementName& row : kMarcElementNames) {
      if (base < row.first || base > row.last) continue;
      // The row's text is itself the format string. Base 45 lies in the row with offset 40 and
      // becomes "Cauchy stress component 5".
      name = row.offset < 0 ? KxString(row.text) : KxString::Formatted(row.text, base - row.offset);
      break;
    }
  } else if (base >= 301 && base <= 466) {
    // The last digit picks the component and the decade the tensor. For 324 the digit is 4 and
    // (324 - 4 - 300) / 10 is 2, which gives "Plastic strain tensor comp 12". Last digits 0 and 7
    // to 9 keep the user-defined name.
    const int d = base % 10;
    if (d >= 1 && d <= 6)
      name = KxString(kMarcTensorNames[(base - d - 300) / 10]) + u" tensor comp " +
             kMarcTensorComponents[d - 1];
  }
  if (layer > 0) name += KxString::Formatted(u" Layer %d", layer);
}

// A label with visible text is used as it stands, without any component or layer suffix. Otherwise
// the name is built from the code, using the file's style for nodal results.
void KxMARCResultEntry::GetName(KxString& name, bool bracketed) const
{
  if (!m_sLabel.IsEmpty()) {
    // A label made up of blanks, tabs or line ends counts as no label, so the result does not
    // appear with an invisible name.
    bool blank = true;
    for (int i = 0; i < m_sLabel.GetLength() && blank; i++) {
      const char16_t c = m_sLabel[i];
      blank = c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
    }
    if (!blank) {
      name = m_sLabel;
      return;
    }
  }
  if (m_iLocation == KX_MARC_AT_NODES) {
    KxMARCNodalPostCodeName(name, m_iCode, bracketed);
    if (m_iKind == KX_MARC_COMPONENT) {
      // Components 0 to 2 become axis letters, so component 1 of classic code 1 reads
      // "Displacements Y". A higher component gets no suffix.
      if (m_iComponent >= 0 && m_iComponent <= 2)
        name += m_iComponent == 0 ? u" X" : m_iComponent == 1 ? u" Y" : u" Z";
    } else if (m_iKind == KX_MARC_MAGNITUDE) {
      name += u" Magnitude";
    } else if (m_iComponent >= 0 && m_iKind != KX_MARC_SCALAR) {
      // Vector entries made by AddNodalVector have component -1 and so keep the plain name.
      // Scalars are excluded too, so several scalar components of one code share a name.
      name += KxString::Formatted(u" Comp %d", m_iComponent);
    }
  } else if (m_iLocation == KX_MARC_AT_ELEMENTS) {
    KxMARCElementPostCodeName(name, m_iCode);
  } else {
    // A location that is neither nodes nor elements clears the name, so no earlier text is left in
    // the caller's string.
    name = u"";
  }
}
