// A sparse array of 16-bit values for indices whose range is not known in advance: the
// values live in fixed-size pages that are made on the first write into them, so that
// only the touched ranges cost memory. Entries never written read as the default value.
#ifndef KXPAGEDARRAY_H
#define KXPAGEDARRAY_H

class KxPagedArray {
 public:
  explicit KxPagedArray(int pageSize = 256, unsigned short defaultValue = 0);
  ~KxPagedArray();
  KxPagedArray(const KxPagedArray&) = delete;
  KxPagedArray& operator=(const KxPagedArray&) = delete;

  // The default for a negative index or an entry in a page that was never written.
  unsigned short Get(int index) const;
  // False (reported as an allocation error) when the page or the page table cannot be
  // made, and for a negative index.
  bool Set(int index, unsigned short value);
  // Frees every page and the page table.
  void Release();
  int GetNumPages() const { return m_iNumPages; }

 private:
  bool EnsurePageSlot(int page);

  int m_iPageSize;
  unsigned short m_usDefault;
  unsigned short** m_ppPages = nullptr;
  int m_iNumPages = 0;
};

#endif
