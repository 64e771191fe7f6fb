// Records kept as parallel columns: integer pairs, ID–name entries and integer quads.
// Each column is an ordinary typed array that callers may hand on whole (an ID list, a
// name list); every operation here keeps the columns at equal counts.
#ifndef KXINTPAIRARRAY_H
#define KXINTPAIRARRAY_H

#include "KxArray.h"
#include "KxIntPair.h"  // the entry types KxIntCoord2D and KxIntQuad

class KxIntPairArray {
 public:
  KxIntArray first;
  KxIntArray second;

  KxIntPairArray() = default;
  KxIntPairArray(const KxIntPairArray& other) = default;
  KxIntPairArray& operator=(const KxIntPairArray& other) = default;
  bool operator==(const KxIntPairArray& other) const
  {
    return first == other.first && second == other.second;
  }
  bool operator!=(const KxIntPairArray& other) const { return !(*this == other); }

  void Free();
  int GetCount() const { return first.GetCount(); }
  // Sets both columns' counts without any check.
  void SetCount(int count);
  bool Alloc(int capacity, int growBy = -1, bool setCount = false);
  bool Resize(int capacity, int growBy = -1, bool setCount = false);

  KxIntCoord2D Get(int index) const { return KxIntCoord2D(first[index], second[index]); }
  void Set(int index, const KxIntCoord2D& pair)
  {
    first[index] = pair.first;
    second[index] = pair.second;
  }
  bool Add(const KxIntCoord2D& pair);
  void AddNoGrow(const KxIntCoord2D& pair);
  // First index >= start holding the pair; -1 when none or start is past the end.
  int Find(const KxIntCoord2D& pair, int start = 0) const;
  bool AddUnique(const KxIntCoord2D& pair, bool* added = nullptr);
  void AddUniqueNoGrow(const KxIntCoord2D& pair, bool* added = nullptr);
  void AddUniqueNoGrow(const KxIntPairArray& pairs, bool* anyAdded = nullptr);
  bool AddUnique(const KxIntPairArray& pairs, bool* anyAdded = nullptr);
  void Remove(int index, int count = -1);
  // Removes every entry whose first value is negative, keeping the order of the rest.
  void RemoveNegative();
  bool IsSorted() const;
  // Ascending by first value, then by second value.
  void Sort(bool checkSorted = true);
};

class KxIntStringArray {
 public:
  KxIntArray ids;
  KxStringArray names;

  KxIntStringArray() = default;
  KxIntStringArray(const KxIntStringArray& other) = default;
  KxIntStringArray& operator=(const KxIntStringArray& other) = default;

  void Free();
  int GetCount() const { return ids.GetCount(); }

  bool Add(int id, const KxString& name);
  void AddNoGrow(int id, const KxString& name);
  // False when the two lists differ in length.
  bool Add(const KxIntArray& newIds, const KxStringArray& newNames);
  bool AddGrow(const KxIntStringArray& other);
  bool Insert(int index, int id, const KxString& name);
  // Needs ascending IDs; false when the ID is present already.
  bool InsertSortedUnique(int id, const KxString& name);

  void Get(int index, int* id, KxString* name) const;
  int GetID(int index) const { return ids[index]; }
  KxString& GetName(int index) { return names[index]; }
  const KxString& GetName(int index) const { return names[index]; }
  void SetID(int index, int id) { ids[index] = id; }
  void SetName(int index, const KxString& name) { names[index] = name; }
  void Set(int index, int id, const KxString& name)
  {
    ids[index] = id;
    names[index] = name;
  }
  void SetAllNames(const KxString& name) { names.SetAll(name); }
  void GetIDs(KxIntArray* out) const;
  KxStringArray& GetNames(KxStringArray* out = nullptr);
  void ShiftIn(int id, const KxString& name);

  void Remove(int index, int count = -1);
  bool RemoveID(int id);
  bool RemoveIDs(const KxIntArray& idList);

  int FindID(int id, int start = 0) const;
  int FindName(const KxString& name, int start = 0, bool caseSensitive = true) const;
  int FindNameSubstring(const KxString& text, int start = 0, bool caseSensitive = true,
                        int* position = nullptr) const;
  int FindSortedID(int id, int first = 0, int last = -1) const;
  int FindSortedName(const KxString& name, int length = -1, int first = 0, int last = -1) const;
  int FindSortedNameRange(const KxString& name, int length, int first, int last, int* count) const;
  bool IsSortedByName() const { return names.IsSorted(); }

  // Rearranges both columns so that entry i becomes the old entry order[i]. False,
  // with nothing changed, when the new columns cannot be allocated.
  bool Reorder(const int* order);
  bool SortByID(bool checkSorted = true);
  bool SortByName(bool checkSorted = true);
};

// Entry i is KxIntQuad(columns[0][i], columns[1][i], columns[2][i], columns[3][i]), that
// is, the columns hold c, d, a and b.
class KxIntQuadArray {
 public:
  KxIntArray columns[4];

  KxIntQuadArray() = default;
  KxIntQuadArray(const KxIntQuadArray& other) = default;
  KxIntQuadArray& operator=(const KxIntQuadArray& other) = default;

  void Free();
  int GetCount() const { return columns[0].GetCount(); }
  void SetCount(int count);
  bool Alloc(int capacity, int growBy = -1, bool setCount = false);
  bool Resize(int capacity, int growBy = -1, bool setCount = false);

  KxIntQuad Get(int index) const
  {
    return KxIntQuad(columns[0][index], columns[1][index], columns[2][index], columns[3][index]);
  }
  bool Add(const KxIntQuad& quad);
  // First entry matching by KxIntQuad::Matches with the three flags; -1 when none.
  int Find(const KxIntQuad& quad, bool compareC, bool compareD, bool wildcard) const;
};

#endif
