/*
 * Keeps each type's blocks in a vector ordered by ID and answers lookups by ID, position or
 * running number. AddBlock inserts at the lower bound, and both the binary search in
 * FindBlockIndex and the last-element read in GetNextFreeID depend on that order, so a stored
 * block's ID must not change. Lookups return borrowed pointers without adding a reference.
 */
#include "KxFBlockDB.h"

#include <algorithm>
#include <climits>
#include <new>

#include "KxOKxFBlocks.h"

KxFBlockDB::KxFBlockDB() = default;

KxFBlockDB::~KxFBlockDB()
{
  Clear();
}

bool KxFBlockDB::AddBlock(KxFBlock* block, bool* replaced)
{
  if (replaced) *replaced = false;
  if (!block || !IsValidType(block->GetBlockType())) return false;
  std::vector<KxFBlock*>& row = m_rows[block->GetBlockType()];
  const int id = block->GetID();
  auto at = std::lower_bound(row.begin(), row.end(), id,
                             [](const KxFBlock* b, int value) { return b->GetID() < value; });
  if (at != row.end() && (*at)->GetID() == id) {
    // Adding the stored block again takes no second reference and leaves *replaced false.
    if (*at == block) return true;
    block->AddRef();
    KxFBlock* old = *at;
    *at = block;
    // Released only after the slot holds the new block, so the row never lists a destroyed one.
    old->Release();
    if (replaced) *replaced = true;
    return true;
  }
  try {
    row.insert(at, block);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Counted only after the insert succeeded; a failed one leaves the caller's block untouched.
  block->AddRef();
  return true;
}

void KxFBlockDB::Clear()
{
  for (std::vector<KxFBlock*>& row : m_rows) {
    // Detach the row first: a block's destructor must never see itself still listed.
    std::vector<KxFBlock*> blocks;
    blocks.swap(row);
    for (KxFBlock* b : blocks) b->Release();
  }
}

int KxFBlockDB::FindBlockIndex(int type, int id) const
{
  if (!IsValidType(type)) return -1;
  const std::vector<KxFBlock*>& row = m_rows[type];
  const long long n = static_cast<long long>(row.size());
  // IDs are usually 1, 2, 3 ... or 0, 1, 2 ...: try those places first.
  if (id >= 0 && id < n && row[id]->GetID() == id) return id;
  // With IDs 1, 2, 3, ID 2 misses at row[2], which holds 3, and is found at row[1].
  if (id >= 1 && id - 1 < n && row[id - 1]->GetID() == id) return id - 1;
  auto at = std::lower_bound(row.begin(), row.end(), id,
                             [](const KxFBlock* b, int value) { return b->GetID() < value; });
  if (at == row.end() || (*at)->GetID() != id) return -1;
  return static_cast<int>(at - row.begin());
}

KxFBlock* KxFBlockDB::FindBlock(int type, int id) const
{
  const int index = FindBlockIndex(type, id);
  return index < 0 ? nullptr : m_rows[type][index];
}

KxFBlock* KxFBlockDB::GetBlockAt(int type, int index) const
{
  if (!IsValidType(type) || index < 0 || index >= GetNumBlocks(type)) return nullptr;
  return m_rows[type][index];
}

int KxFBlockDB::GetNumBlocks(int type) const
{
  return IsValidType(type) ? static_cast<int>(m_rows[type].size()) : 0;
}

int KxFBlockDB::GetNextFreeID(int type) const
{
  if (!IsValidType(type) || m_rows[type].empty()) return 0;
  // Gaps are not filled: IDs 1, 2, 7 give 8.
  const int last = m_rows[type].back()->GetID();
  return last < INT_MAX ? last + 1 : INT_MAX;
}

KxFBlock* KxFBlockDB::GetBlockByIndex(int n) const
{
  if (n < 0) return nullptr;
  for (const std::vector<KxFBlock*>& row : m_rows) {
    // With rows of 2, 0 and 3 blocks, n = 3 drops to 1 and picks the third row's second block.
    if (n < static_cast<int>(row.size())) return row[n];
    n -= static_cast<int>(row.size());
  }
  return nullptr;
}

int KxFBlockDB::GetTotalNumBlocks() const
{
  int total = 0;
  for (const std::vector<KxFBlock*>& row : m_rows) total += static_cast<int>(row.size());
  return total;
}
