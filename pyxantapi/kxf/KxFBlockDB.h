#pragma once
// The parser's block database: one row per block type (0..36), each sorted by ascending
// block ID with at most one block per ID. The database holds one reference on each
// block it stores.
#include <vector>

#include "KxFTypeCodes.h"

class KxFBlock;

class KxFBlockDB {
 public:
  KxFBlockDB();
  KxFBlockDB(const KxFBlockDB&) = delete;
  KxFBlockDB& operator=(const KxFBlockDB&) = delete;
  ~KxFBlockDB();  // releases every block

  // Takes a reference and inserts the block at its sorted place in the row of its type.
  // A block of the same type and ID already there is released and removed, and
  // *replaced set. False for null, a type outside 0..36 or when the row cannot grow.
  bool AddBlock(KxFBlock* block, bool* replaced);
  void Clear();

  KxFBlock* FindBlock(int type, int id) const;
  // Position in the row, or -1.
  int FindBlockIndex(int type, int id) const;
  // Null past the end.
  KxFBlock* GetBlockAt(int type, int index) const;
  int GetNumBlocks(int type) const;
  // The highest ID plus 1; 0 for an empty row.
  int GetNextFreeID(int type) const;
  // The n-th block counting through the rows in type order; null past the end.
  KxFBlock* GetBlockByIndex(int n) const;
  int GetTotalNumBlocks() const;

 private:
  static bool IsValidType(int type) { return type >= 0 && type < KXF_NUM_BLOCK_TYPES; }

  std::vector<KxFBlock*> m_rows[KXF_NUM_BLOCK_TYPES];
};
