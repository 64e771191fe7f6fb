// What the post-file parser keeps of a scanned file: one increment record per increment
// (record 0 stands for the file header) with its header words, value, results, element
// sets and block positions; the reader's result table, which numbers every result the
// file offers; the element block a mesh read fills; the die record. Also the fixed
// tables of the classic style (the nodal variables of each analysis type, which nodal
// codes are vectors) and the display names of step types and post codes.
#ifndef KXMARCRECORDS_H
#define KXMARCRECORDS_H

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "KxArray.h"   // set values, die points
#include "KxString.h"  // names and labels

class KxFortranFile;

// The 42 header and increment-header words: H0..H32, I0..I5, a copy of I5, a copy of I4
// and I6 (the step type).
class KxMARCHeaderWords {
 public:
  enum : int {
    kCount = 42,
    kMeshFlag = 33,
    kAnalysisType = 36,
    kNodalVariables = 37,
    kStepType = 41
  };
  KxMARCHeaderWords() { Clear(); }
  void Clear();
  // Copies the words of one block's group (2, 3, 4, 5 or 17); other numbers copy nothing.
  void CopyGroup(const KxMARCHeaderWords& other, int block);
  int& operator[](int i) { return m_aiWords[i]; }
  int operator[](int i) const { return m_aiWords[i]; }

 private:
  int m_aiWords[kCount];
};

struct KxMARCNodalResult {
  int m_iCode = 0;
  int m_iComponents = 0;
};

struct KxMARCElementResult {
  int m_iCode = 0;
  KxString m_sLabel;
};

struct KxMARCSet {
  KxString m_sName = KxString(u"<undefined>");
  int m_iID = -1;
  int m_iIndex = -1;  // position among every set of the block
  int m_iMembers = 0;
};

class KxMARCSetList {
 public:
  // The present set's ID when the name is known; -1 when memory runs out.
  int AddSet(const KxString& name, int index, int members);
  // -1 when the ID is present or memory runs out.
  int AddCopy(const KxMARCSet& set);
  bool Assign(const KxMARCSetList& other);
  void Clear();
  int FindByName(const KxString& name) const;
  int FindByID(int id) const;
  int GetCount() const { return int(m_sets.size()); }
  const KxMARCSet* Get(int index) const { return m_sets[size_t(index)].get(); }
  int GetNextID() const { return m_iNextID; }

 private:
  std::vector<std::unique_ptr<KxMARCSet>> m_sets;
  int m_iNextID = 1;
};

class KxMARCIncrement {
 public:
  enum : int { kBlocks = 41 };
  KxMARCIncrement() = default;
  ~KxMARCIncrement() { Clear(); }
  KxMARCIncrement(const KxMARCIncrement&) = delete;
  KxMARCIncrement& operator=(const KxMARCIncrement&) = delete;

  void Reset();
  void Clear();
  // The first recording of a block's position wins.
  void RecordPosition(int block, KxFortranFile* file);
  void StorePosition(int block, long long position);
  bool SeekPosition(int block, KxFortranFile* file) const;
  long long GetPosition(int block) const;
  KxMARCHeaderWords& GetHeaderWords() { return m_words; }
  const KxMARCHeaderWords& GetHeaderWords() const { return m_words; }
  void CopyHeaderWords(const KxMARCIncrement& other);
  void GetStepTypeName(KxString& name) const;

  bool AddNodalResult(int code, int components);
  int FindNodalResult(int code) const;
  const KxMARCNodalResult& GetNodalResult(int index) const { return m_nodal[size_t(index)]; }
  int GetNodalResultCount() const { return int(m_nodal.size()); }
  bool AddElementResult(int code, const KxString& label);
  bool AddElementResults(const std::vector<KxMARCElementResult>& list);
  int FindElementResult(int code) const;
  const KxMARCElementResult& GetElementResult(int index) const { return m_element[size_t(index)]; }
  int GetElementResultCount() const { return int(m_element.size()); }
  const std::vector<KxMARCElementResult>& GetElementResults() const { return m_element; }
  bool AssignSets(const KxMARCSetList& sets) { return m_sets.Assign(sets); }
  KxMARCSetList& GetSets() { return m_sets; }
  const KxMARCSetList& GetSets() const { return m_sets; }

  float m_fValue = 0.0f;

 private:
  std::vector<KxMARCNodalResult> m_nodal;
  std::vector<KxMARCElementResult> m_element;
  KxMARCSetList m_sets;
  KxMARCHeaderWords m_words;
  long long m_aiPositions[kBlocks] = {};
};

// Kinds and locations of result-table entries.
enum : int {
  KX_MARC_SCALAR = 1,
  KX_MARC_VECTOR = 2,
  KX_MARC_COMPONENT = 3,
  KX_MARC_MAGNITUDE = 4,
  KX_MARC_AT_NODES = 1,
  KX_MARC_AT_ELEMENTS = 2
};

struct KxMARCResultEntry {
  // The label when it is not blank, else a name made from the post code.
  void GetName(KxString& name, bool bracketed) const;
  bool IsDisplacementCode() const { return m_iCode == 1; }

  int m_iID = 0;
  int m_iCode = 0;
  int m_iComponent = 0;
  int m_iKind = -1;
  int m_iLocation = -1;
  KxString m_sLabel;
};

class KxMARCResultTable {
 public:
  // Nothing is added when an entry of the same code, component, kind and location is
  // present, whatever the label. False only when memory runs out.
  bool Add(int code, int component, int kind, int location, const char16_t* label = nullptr);
  int NextID() const;
  int Find(int code, int component, int kind, int location) const;
  const KxMARCResultEntry* FindByID(int id) const;
  bool AddNodalScalar(int code) { return Add(code, 0, KX_MARC_SCALAR, KX_MARC_AT_NODES); }
  bool AddElementScalar(int code) { return Add(code, 0, KX_MARC_SCALAR, KX_MARC_AT_ELEMENTS); }
  // The whole vector, its n components and its magnitude, on consecutive IDs; true at
  // once when the whole vector is present.
  bool AddNodalVector(int code, int n);
  bool AddNodalComponents(int code, int n);
  bool AddElementComponents(int code, int n, const char16_t* label);
  void Clear()
  {
    m_entries.clear();
    m_index.clear();
  }
  int GetCount() const { return int(m_entries.size()); }
  const KxMARCResultEntry* Get(int index) const { return m_entries[size_t(index)].get(); }

 private:
  using Key = std::tuple<int, int, int, int>;  // code, component, kind, location
  std::vector<std::unique_ptr<KxMARCResultEntry>> m_entries;
  std::map<Key, int> m_index;  // the position of each entry, for the duplicate test
};

// The elements of one mesh part (or the die segments and patches), filled by the parser
// and handed over array by array.
class KxMARCElementBlock {
 public:
  KxMARCElementBlock() { Reset(); }
  ~KxMARCElementBlock() { Free(); }
  KxMARCElementBlock(const KxMARCElementBlock&) = delete;
  KxMARCElementBlock& operator=(const KxMARCElementBlock&) = delete;

  void Reset();
  void Free();
  bool Allocate(int elements, int connectivity, int points);
  bool BuildIDOrder();
  void SetAllSetValues(int value);
  int* TakeElementTypes() { return Take(m_piTypes); }
  int* TakeElementIDs() { return Take(m_piIDs); }
  int* TakeStartIndices() { return Take(m_piStarts); }
  int* TakeConnectivity() { return Take(m_piConnectivity); }
  // The set values' buffer; the array is left empty.
  int* TakeSetValues() { return m_aiSetValues.Detach(); }

  int m_iElements = 0;
  int m_iConnectivity = 0;
  int m_iPoints = 0;
  int* m_piTypes = nullptr;
  int* m_piIDs = nullptr;
  KxIntArray m_aiSetValues;
  int* m_piStarts = nullptr;
  int* m_piConnectivity = nullptr;
  int* m_piIDOrder = nullptr;
  KxVectorArray m_aPoints;
  KxIntArray m_aiPointIDs;

 private:
  static int* Take(int*& array)
  {
    int* taken = array;
    array = nullptr;
    return taken;
  }
};

struct KxMARCDie {
  KxMARCDie() = default;
  KxMARCDie(const KxMARCDie&) = delete;
  KxMARCDie& operator=(const KxMARCDie&) = delete;

  int m_iPoints = 0;
  float m_afReference[3] = {0.0f, 0.0f, 0.0f};
  float m_afAxis[3] = {0.0f, 0.0f, 0.0f};
  std::unique_ptr<float[]> m_pfPoints;  // three per point
  std::unique_ptr<int[]> m_piPointIDs;
};

// ---- the fixed tables of the classic style --------------------------------------------

int KxMARCAnalysisNodalCount(int type);
// n and the row's ten slots (-1 empty); false outside 1..74.
bool KxMARCAnalysisNodalCodes(int type, int* n, int codes[10]);
bool KxMARCIsVectorNodalCode(int code, bool bracketed);
int KxMARCAnalysisNodalValues(int type, int components);
int KxMARCCountNodalValues(int count, const int* codes, int components);
int KxMARCAnalysisNodalValuesFirst(int count, int type, int components);

// ---- names -------------------------------------------------------------------------

void KxMARCStepTypeName(KxString& name, int type);
void KxMARCNodalPostCodeName(KxString& name, int code, bool bracketed);
void KxMARCElementPostCodeName(KxString& name, int code);

#endif
