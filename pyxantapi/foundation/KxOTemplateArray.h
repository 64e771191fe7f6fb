// Arrays of object pointers (and small plain records): one generic growable array,
// KxOArray, and on top of it the pointer arrays whose ownership, parent and lookup
// behaviour are template arguments:
//
//   KxAEX<T*, R, P*, PP>   release policy R, parent type P, parent policy PP
//   KxAIP<...>             + lookups by the element's integer ID (element has GetID())
//   KxAINP<...>            + lookups by name (element has GetName() giving a KxString)
//
// Release policies: KxANRC deletes the elements (the array owns them), KxARC holds one
// reference to each (elements derive from KxRefCountClass), KxAND leaves them alone.
// Parent policies: KxANP does nothing; KxAP sets a non-null element's public
// `m_pParent` (of type P*) to the array's parent when it is added.
//
// A concrete array is a one-line derivation, for example
//   class KxViewIPArray : public KxAIP<KxView*, KxANRC<KxView*>, KxViewManager*,
//                                      KxAP<KxView*, KxViewManager*>> {};
//
// Unlike the typed arrays of KxArray.h, the automatic growth step is taken from the
// count (count / 8 clamped into 4..1024), is selected by a growBy of 0, and the first
// allocation is exactly the size asked for. No lookup or access checks its index.
#ifndef KXOTEMPLATEARRAY_H
#define KXOTEMPLATEARRAY_H

#include <climits>
#include <cstddef>
#include <new>
#include <type_traits>

#include "KxArray.h"   // subsets of indices are KxIntArrays
#include "KxObject.h"  // KxRefCountClass for the counting policy, KxReportAllocError
#include "KxString.h"  // names of the INP level

// Initial value of a new slot: null for pointers, the default value for records.
template <class T>
inline void KxOArrayInitSlot(T& slot)
{
  slot = T();
}

// Growth of the arrays of pointers, compiled once in KxOTemplateArray.cpp rather than in
// every file for every element type: a pointer slot is moved by copying its bytes and
// starts as null (all bits zero), so nothing in it depends on what the pointers point to.
// The buffer is raw storage that only KxOArrayFreeSlots releases. The counts are the
// array's own fields; the rule is that of KxOArray::SetSize.
bool KxOArraySetSlotCount(void*& data, int& count, int& capacity, int& growBy, int newSize,
                          int newGrowBy, size_t slotSize);
void KxOArrayFreeSlots(void* data);
// The capacity that growing from `capacity` to hold newSize elements gives: growBy when it
// is not 0, else count / 8 clamped into 4..1024, and never less than newSize.
int KxOArrayGrownCapacity(int count, int capacity, int growBy, int newSize);

template <class T, class A>
class KxOArray {
  // Pointer elements take the shared growth code; records need their own copies.
  static constexpr bool kSharedGrowth = std::is_pointer<T>::value;

 public:
  KxOArray() = default;
  ~KxOArray() { FreeBuffer(); }
  KxOArray(const KxOArray&) = delete;
  KxOArray& operator=(const KxOArray&) = delete;

  int GetSize() const { return m_iCount; }
  int GetCapacity() const { return m_iCapacity; }
  T GetAt(int index) const { return m_pData[index]; }
  T& ElementAt(int index) { return m_pData[index]; }
  const T& ElementAt(int index) const { return m_pData[index]; }
  T& operator[](int index) { return m_pData[index]; }
  const T& operator[](int index) const { return m_pData[index]; }
  T* GetData() { return m_pData; }
  void SetAt(int index, A value) { m_pData[index] = value; }

  // growBy -1 keeps the stored step. New slots are initialised; shrinking keeps the
  // capacity. False (reported as an allocation failure) with the array unchanged when
  // growing fails, and for a negative size.
  bool SetSize(int newSize, int growBy = -1)
  {
    if constexpr (kSharedGrowth) {
      void* data = m_pData;
      bool done =
          KxOArraySetSlotCount(data, m_iCount, m_iCapacity, m_iGrowBy, newSize, growBy, sizeof(T));
      m_pData = static_cast<T*>(data);
      return done;
    } else
      return SetRecordCount(newSize, growBy);
  }

  bool SetAtGrow(int index, A value)
  {
    if (index >= m_iCount && !SetSize(index + 1, -1)) return false;
    m_pData[index] = value;
    return true;
  }

  // The new index, or -1 when growing failed.
  int Add(A value) { return SetAtGrow(m_iCount, value) ? m_iCount - 1 : -1; }

  // Inserts n copies of the value at index; beyond the count the array is extended.
  bool InsertAt(int index, A value, int n = 1)
  {
    if (n < 1) return true;
    if (index < m_iCount) {
      int oldCount = m_iCount;
      if (!SetSize(m_iCount + n, -1)) return false;
      for (int i = oldCount - 1; i >= index; i--) m_pData[i + n] = m_pData[i];
      for (int i = index; i < index + n; i++) KxOArrayInitSlot(m_pData[i]);
    } else if (!SetSize(index + n, -1))
      return false;
    for (int i = index; i < index + n; i++) m_pData[i] = value;
    return true;
  }

  // Removes n elements from index; the capacity stays.
  void RemoveAt(int index, int n = 1)
  {
    if (n < 1) return;
    if (index + n > m_iCount) n = m_iCount - index;
    for (int i = index; i + n < m_iCount; i++) m_pData[i] = m_pData[i + n];
    m_iCount -= n;
  }

 protected:
  T* m_pData = nullptr;
  int m_iCount = 0;
  int m_iCapacity = 0;
  int m_iGrowBy = 0;

 private:
  // SetSize for records, which are copied and initialised one by one.
  bool SetRecordCount(int newSize, int growBy)
  {
    if (growBy != -1) m_iGrowBy = growBy;
    if (newSize < 0) return false;
    if (newSize == 0) {
      FreeBuffer();
      m_pData = nullptr;
      m_iCount = m_iCapacity = 0;
      return true;
    }
    if (!m_pData) {
      m_pData = KxAllocationFailsNow() ? nullptr : new (std::nothrow) T[size_t(newSize)];
      if (!m_pData) return KxReportAllocError("KxOArray::SetSize()", "KxOTemplateArray", 649);
      for (int i = 0; i < newSize; i++) KxOArrayInitSlot(m_pData[i]);
      m_iCapacity = newSize;
    } else if (newSize <= m_iCapacity) {
      for (int i = m_iCount; i < newSize; i++) KxOArrayInitSlot(m_pData[i]);
    } else {
      int capacity = KxOArrayGrownCapacity(m_iCount, m_iCapacity, m_iGrowBy, newSize);
      T* buffer = KxAllocationFailsNow() ? nullptr : new (std::nothrow) T[size_t(capacity)];
      if (!buffer) return KxReportAllocError("KxOArray::SetSize()", "KxOTemplateArray", 699);
      for (int i = 0; i < m_iCount; i++) buffer[i] = m_pData[i];
      for (int i = m_iCount; i < newSize; i++) KxOArrayInitSlot(buffer[i]);
      delete[] m_pData;
      m_pData = buffer;
      m_iCapacity = capacity;
    }
    m_iCount = newSize;
    return true;
  }

  void FreeBuffer()
  {
    if constexpr (kSharedGrowth)
      KxOArrayFreeSlots(m_pData);
    else
      delete[] m_pData;
  }
};

// Placeholder parent type of arrays without a parent.
class KxADP {};

// Release policies: Acquire when a pointer is stored, Release when the array lets go.
template <class TP>
struct KxANRC {
  static void Acquire(TP) {}
  static void Release(TP element) { delete element; }
};
template <class TP>
struct KxARC {
  static void Acquire(TP element) { KxRefCountClass::AddRef(element); }
  static void Release(TP element) { KxRefCountClass::Release(element); }
};
template <class TP>
struct KxAND {
  static void Acquire(TP) {}
  static void Release(TP) {}
};

// Parent policies.
template <class TP, class PPtr>
struct KxANP {
  static void SetParent(TP, PPtr) {}
};
template <class TP, class PPtr>
struct KxAP {
  static void SetParent(TP element, PPtr parent) { element->m_pParent = parent; }
};

template <class TP, class R, class PPtr, class PP>
class KxAEX : public KxOArray<TP, TP> {
  typedef KxOArray<TP, TP> Base;

 public:
  KxAEX() = default;
  virtual ~KxAEX() { SetSize(0, -1); }

  void SetParent(PPtr parent) { m_pParent = parent; }
  PPtr GetParent() const { return m_pParent; }

  // Releases the elements beyond newSize first.
  bool SetSize(int newSize, int growBy = -1)
  {
    for (int i = newSize < 0 ? 0 : newSize; i < this->m_iCount; i++)
      ReleaseElement(this->m_pData[i]);
    return Base::SetSize(newSize, growBy);
  }
  void RemoveAll() { SetSize(0, -1); }
  // With release, the elements of the run are released; without, they are handed back.
  void RemoveAt(int index, int n = 1, bool release = true)
  {
    if (release)
      for (int i = index; i < index + n && i < this->m_iCount; i++)
        ReleaseElement(this->m_pData[i]);
    Base::RemoveAt(index, n);
  }
  void SetAt(int index, TP element, bool release = true)
  {
    if (this->m_pData[index] == element) return;
    if (release) ReleaseElement(this->m_pData[index]);
    AcquireElement(element);
    this->m_pData[index] = element;
  }
  // The element is acquired (and told its parent) before the array grows; on a failed
  // growth (-1) the caller still owns that reference.
  int Add(TP element)
  {
    AcquireElement(element);
    if (element) PP::SetParent(element, m_pParent);
    return Base::Add(element);
  }

 protected:
  static void AcquireElement(TP element)
  {
    if (element) R::Acquire(element);
  }
  static void ReleaseElement(TP element)
  {
    if (element) R::Release(element);
  }

  PPtr m_pParent = nullptr;
};

template <class TP, class R, class PPtr, class PP>
class KxAIP : public KxAEX<TP, R, PPtr, PP> {
 public:
  KxAIP() = default;
  ~KxAIP() override = default;

  // The first index (or first listed index, in the list's order) holding the ID.
  int FindIndexByID(int id, const KxIntArray* subset = nullptr) const
  {
    return FindIndexWhere(0, subset, [id](TP e) { return e && e->GetID() == id; });
  }
  TP GetByID(int id, const KxIntArray* subset = nullptr) const
  {
    int i = FindIndexByID(id, subset);
    return i >= 0 ? this->m_pData[i] : nullptr;
  }
  bool RemoveByID(int id)
  {
    int i = FindIndexByID(id, nullptr);
    if (i < 0) return false;
    this->RemoveAt(i, 1, true);
    return true;
  }
  // The smallest i in 0..count-1 that no element has as its ID; count when all are.
  int GetFreeID() const
  {
    int n = this->m_iCount;
    bool* used = new (std::nothrow) bool[size_t(n > 0 ? n : 1)]();
    if (!used) {
      // Without the table, test each candidate directly.
      for (int id = 0; id < n; id++)
        if (FindIndexByID(id, nullptr) < 0) return id;
      return n;
    }
    for (int i = 0; i < n; i++) {
      TP e = this->m_pData[i];
      if (e && e->GetID() >= 0 && e->GetID() < n) used[e->GetID()] = true;
    }
    int id = 0;
    while (id < n && used[id]) id++;
    delete[] used;
    return id;
  }

 protected:
  // The first index from start (negative: 0) whose element matches, or with a subset
  // the first listed index at or after start, in the list's order; -1 when none.
  template <class Match>
  int FindIndexWhere(int start, const KxIntArray* subset, Match match) const
  {
    if (subset) {
      for (int k = 0; k < subset->GetCount(); k++) {
        int i = (*subset)[k];
        if (i >= start && match(this->m_pData[i])) return i;
      }
      return -1;
    }
    for (int i = start < 0 ? 0 : start; i < this->m_iCount; i++)
      if (match(this->m_pData[i])) return i;
    return -1;
  }
};

template <class TP, class R, class PPtr, class PP>
class KxAINP : public KxAIP<TP, R, PPtr, PP> {
 public:
  KxAINP() = default;
  ~KxAINP() override = default;

  // Exact name equality: both null, or the same units.
  int FindIndexByName(const KxString& name, int start = 0, const KxIntArray* subset = nullptr) const
  {
    return this->FindIndexWhere(start, subset, [&name](TP e) { return NameEquals(e, name); });
  }

  int FindIndexByNameSubstring(const KxString& text, int start = 0, bool caseSensitive = true,
                               int* position = nullptr, const KxIntArray* subset = nullptr) const
  {
    if (position) *position = -1;
    return this->FindIndexWhere(start, subset,
                                [&](TP e) { return Contains(e, text, caseSensitive, position); });
  }

  // The elements whose name contains the text earliest (case-insensitive); with
  // preferExact, a name of exactly the text's length found at position 0 keeps out
  // later candidates of other lengths. Returns the first best hit or -1.
  int FindBestByName(const KxString& text, int* count = nullptr, KxIntArray* found = nullptr,
                     bool preferExact = false, const KxIntArray* subset = nullptr) const
  {
    if (count) *count = 0;
    if (found) found->Free();
    int best = INT_MAX;
    int result = -1;
    bool exactLength = false;
    int textLength = text.GetLength();
    int position = -1;
    for (int i = FindIndexByNameSubstring(text, 0, false, &position, subset); i >= 0;
         i = FindIndexByNameSubstring(text, i + 1, false, &position, subset)) {
      int nameLength = this->m_pData[i]->GetName().GetLength();
      if (position < best) {
        best = position;
        result = i;
        if (count) *count = 1;
        if (found) {
          found->Free();
          found->Add(i);
        }
        exactLength = preferExact && position == 0 && nameLength == textLength;
      } else if (position == best && (!(preferExact && exactLength) || nameLength == textLength)) {
        if (count) (*count)++;
        if (found) found->Add(i);
      }
    }
    return result;
  }

  int FindAllByName(const KxString& name, bool best, KxIntArray& found,
                    const KxIntArray* subset = nullptr) const
  {
    found.Free();
    if (best)
      FindBestByName(name, nullptr, &found, true, subset);
    else
      for (int i = FindIndexByName(name, 0, subset); i >= 0;
           i = FindIndexByName(name, i + 1, subset))
        found.Add(i);
    return found.GetCount() > 0 ? found[0] : -1;
  }

  // The base itself when no element has it (or "base 1" with numberFirst), else the
  // base with the first free number: "base 2", or "base (2)" with parentheses.
  KxString& GetUniqueName(KxString& out, const KxString& base, bool numberFirst = false,
                          bool parentheses = true) const
  {
    const char16_t* format = parentheses ? u"%s (%d)" : u"%s %d";
    int number = 1;
    out = numberFirst ? KxString::Formatted(format, ~base, number) : base;
    while (FindIndexByName(out, 0, nullptr) >= 0 && number < INT_MAX) {
      number++;
      out = KxString::Formatted(format, ~base, number);
    }
    return out;
  }

 private:
  static bool NameEquals(TP e, const KxString& name)
  {
    if (!e) return false;
    KxString n = e->GetName();
    if (n.IsNull() || name.IsNull()) return n.IsNull() && name.IsNull();
    return n == name;
  }
  static bool Contains(TP e, const KxString& text, bool caseSensitive, int* position)
  {
    if (!e) return false;
    int at = e->GetName().Find(text, 0, true, caseSensitive);
    if (at < 0) return false;
    if (position) *position = at;
    return true;
  }
};

// Shorthands of the common combinations without a parent.
template <class TP>
class KxTemplateIPArray_NRP : public KxAIP<TP, KxANRC<TP>, KxADP*, KxANP<TP, KxADP*>> {};
template <class TP>
class KxTemplateIPArray_NDP : public KxAIP<TP, KxAND<TP>, KxADP*, KxANP<TP, KxADP*>> {};
template <class TP, class R>
class KxTemplateIPArray_NP : public KxAIP<TP, R, KxADP*, KxANP<TP, KxADP*>> {};
template <class TP>
class KxTemplateINPArray_NRP : public KxAINP<TP, KxANRC<TP>, KxADP*, KxANP<TP, KxADP*>> {};

#endif
