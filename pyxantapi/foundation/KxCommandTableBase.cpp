/*
 * Holds the command items in token order and finds a command from typed text in which words may be
 * shortened. Items come in through AddCommandItems; Init then sorts them, builds a tree with one
 * word per node and indexes the IDs. Tree and index both store positions in the sorted item array,
 * so Init has to run again after items are added. Searches walk the tree word by word and return a
 * position, -1 for no match or -2 for an ambiguous text, whose candidates they can list.
 * FindCommand also remembers its hit as the current item.
 */
#include "KxCommandTableBase.h"

#include <algorithm>
#include <new>
#include <set>
#include <vector>

#include "KxTrace.h"

namespace {

// Ordinal comparison of the word's first units with the typed prefix: 0 when the word
// begins with the prefix.
int ComparePrefix(const KxString& word, const KxString& prefix)
{
  int n = prefix.GetLength();
  int m = word.GetLength();
  for (int i = 0; i < n; ++i) {
    // A word that ends inside the prefix sorts before it, as in the sorted children: "view"
    // against "views" gives -1. An empty prefix fits every word.
    if (i >= m) return -1;
    if (word[i] != prefix[i]) return word[i] < prefix[i] ? -1 : 1;
  }
  return 0;
}

// First word of a token text (ended by space, tab or comma) and the text after it and
// its separator.
KxString SplitFirstWord(const KxString& text, KxString* rest)
{
  // The scan begun by GetFirstWord is continued by GetRemaining, so both must run on the same
  // string; the copy leaves the caller's text alone.
  KxString copy = text;
  KxString word = copy.GetFirstWord();
  if (rest) *rest = copy.GetRemaining();
  return word;
}

bool IsItemAvailable(const KxOArray<KxCommandItem*, KxCommandItem*>& items, int position,
                     bool allowInternal)
{
  // Nodes that are only the beginning of longer commands carry position -1 and so count as
  // unavailable.
  if (position < 0 || position >= items.GetSize()) return false;
  const KxCommandItem* item = items.GetAt(position);
  return item && item->IsAvailable(nullptr, allowInternal);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// KxCmdTokenTreeEntry

KxCmdTokenTreeEntry::KxCmdTokenTreeEntry() : m_sWord(u""), m_iLevel(-1), m_iItemIndex(-1) {}

KxCmdTokenTreeEntry::~KxCmdTokenTreeEntry() = default;

// Turns a sorted list of token texts into child nodes, one for each different first word, and
// passes the remaining words down as that child's own list. From "view", "view reset" and "view
// zoom" comes one child "view" that receives "", "reset" and "zoom". The list must be sorted,
// because only neighbouring entries are grouped. The root has level -1, its children level 0.
bool KxCmdTokenTreeEntry::AddItems(const KxIntStringArray& items, int level)
{
  m_iLevel = level;
  int count = items.GetCount();
  int i = 0;
  // A blank text is a token that ends at this very node, so its position becomes the node's own.
  // Sorting puts it first, which is why no later entry is tested.
  if (count > 0 && items.GetName(0).IsBlank()) {
    m_iItemIndex = items.GetID(0);
    i = 1;
  }
  while (i < count) {
    KxString rest;
    KxString word = SplitFirstWord(items.GetName(i), &rest);
    KxCmdTokenTreeEntry* child = new (std::nothrow) KxCmdTokenTreeEntry;
    if (!child) return KxReportAllocError("KxCmdTokenTreeEntry::AddItems()", __FILE__, __LINE__);
    child->m_sWord = word;
    // A child that could not be added is not yet held by the array, so it is deleted here.
    if (m_children.Add(child) < 0) {
      delete child;
      return KxReportAllocError("KxCmdTokenTreeEntry::AddItems()", __FILE__, __LINE__);
    }
    KxIntStringArray sub;
    if (!sub.Add(items.GetID(i), rest))
      return KxReportAllocError("KxCmdTokenTreeEntry::AddItems()", __FILE__, __LINE__);
    ++i;
    // A duplicated token: a sibling of its own with the same word and no children.
    while (i < count && items.GetName(i) == word) {
      KxCmdTokenTreeEntry* twin = new (std::nothrow) KxCmdTokenTreeEntry;
      if (!twin) return KxReportAllocError("KxCmdTokenTreeEntry::AddItems()", __FILE__, __LINE__);
      twin->m_sWord = word;
      // AddItems is not called on such a sibling, so its level and position are set by hand. Of
      // two tokens "view reset", the second is caught one level down, where both texts are just
      // "reset"; Lookup then finds two equal words and reports an ambiguity.
      twin->m_iLevel = level + 1;
      twin->m_iItemIndex = items.GetID(i);
      if (m_children.Add(twin) < 0) {
        delete twin;
        return KxReportAllocError("KxCmdTokenTreeEntry::AddItems()", __FILE__, __LINE__);
      }
      ++i;
    }
    while (i < count) {
      KxString nextRest;
      // In a sorted list no later entry can begin with the same word, so the group ends here.
      if (SplitFirstWord(items.GetName(i), &nextRest) != word) break;
      if (!sub.Add(items.GetID(i), nextRest))
        return KxReportAllocError("KxCmdTokenTreeEntry::AddItems()", __FILE__, __LINE__);
      ++i;
    }
    if (!child->AddItems(sub, level + 1)) return false;
  }
  return true;
}

// Finds the children whose word begins with the given one by binary search, which relies on their
// sorted order. For "res" among "reset", "restore" and "view", the search hits "restore" at 1,
// widens to 0 and returns 0 with a count of 2.
int KxCmdTokenTreeEntry::FindChildren(const KxString& word, int* count) const
{
  if (count) *count = 0;
  int n = m_children.GetSize();
  if (n == 0) return -1;
  int low = 0;
  int high = n - 1;
  int hit = -1;
  while (low <= high) {
    int mid = (low + high) / 2;
    int c = ComparePrefix(m_children.GetAt(mid)->m_sWord, word);
    if (c == 0) {
      hit = mid;
      break;
    }
    if (c < 0)
      low = mid + 1;
    else
      high = mid - 1;
  }
  if (hit < 0) return -1;
  // All matches lie side by side, so widening from the hit in both directions finds the whole
  // range.
  int first = hit;
  while (first > 0 && ComparePrefix(m_children.GetAt(first - 1)->m_sWord, word) == 0) --first;
  int last = hit;
  while (last + 1 < n && ComparePrefix(m_children.GetAt(last + 1)->m_sWord, word) == 0) ++last;
  if (count) *count = last - first + 1;
  return first;
}

// Adds to both lists in the same order, so that an entry and its node share an index;
// LookupAvailable depends on this. The listed ID is -1 for a child that is not a command itself.
void KxCmdTokenTreeEntry::ListCandidates(int first, int count, KxIntStringArray* candidates,
                                         KxCmdTokenTreeEntryList* nodes) const
{
  KxString prefix(u"");
  if (m_iLevel >= 0) prefix = m_sWord + u" ";
  for (int i = first; i < first + count; ++i) {
    KxCmdTokenTreeEntry* child = m_children.GetAt(i);
    if (candidates) candidates->Add(child->m_iItemIndex, prefix + child->m_sWord);
    if (nodes) nodes->Add(child);
  }
}

// Consumes one word at each level and goes down into the child it fits. With "view reset" and
// "view zoom", the text "vi res 5" passes "view" and "reset"; there "5" fits no child, so it
// becomes the parameter text and the position of "view reset" is returned.
int KxCmdTokenTreeEntry::Lookup(const KxString& text, KxString* parameterText,
                                KxIntStringArray* candidates, KxCmdTokenTreeEntryList* nodes)
{
  if (parameterText) *parameterText = u"";
  if (candidates) candidates->Free();
  if (nodes) nodes->RemoveAll();

  KxCmdTokenTreeEntry* next = nullptr;
  KxString rest;
  int n = m_children.GetSize();
  if (text.IsBlank()) {
    // A command that ends here wins over longer ones: "view" alone runs "view" even if "view
    // reset" exists.
    if (m_iItemIndex >= 0) return m_iItemIndex;
    if (n > 1) {
      ListCandidates(0, n, candidates, nodes);
      return -2;
    }
    if (n == 0) return -1;
    // A unique beginning finds the command even when its trailing words are left out.
    next = m_children.GetAt(0);
    rest = u"";
  } else {
    KxString word = SplitFirstWord(text, &rest);
    int count = 0;
    int first = FindChildren(word, &count);
    if (first < 0) {
      // The unmatched word belongs to the parameters, so the whole text of this level is kept, not
      // just the rest after it. Without a command at this node the result is -1 and the parameter
      // text stays empty.
      if (m_iItemIndex >= 0 && parameterText) *parameterText = text;
      return m_iItemIndex;
    }
    // Of several fitting words an exact one sorts first, so only the first needs the test: "view"
    // is chosen over "viewport". The second word must differ, or duplicated tokens would hide
    // their ambiguity; it exists, since the count is at least 2 by then.
    if (count == 1) {
      next = m_children.GetAt(first);
    } else if (m_children.GetAt(first)->m_sWord == word &&
               m_children.GetAt(first + 1)->m_sWord != word) {
      next = m_children.GetAt(first);  // an exact word beats longer words
    } else {
      ListCandidates(first, count, candidates, nodes);
      return -2;
    }
  }
  int result = next->Lookup(rest, parameterText, candidates, nodes);
  // Candidates come back named from the node that listed them, and each level above adds its own
  // word: "zoom in" from node "zoom" becomes "view zoom in" at node "view". The root has no word
  // to add.
  if (result == -2 && m_iLevel >= 0 && candidates) {
    KxString prefix = m_sWord + u" ";
    for (int i = 0; i < candidates->GetCount(); ++i)
      candidates->SetName(i, prefix + candidates->GetName(i));
  }
  return result;
}

int KxCmdTokenTreeEntry::LookupAvailable(const KxString& text,
                                         const KxOArray<KxCommandItem*, KxCommandItem*>& items,
                                         bool allowInternal, KxString* parameterText,
                                         KxIntStringArray* candidates)
{
  KxIntStringArray local;
  // The filtering below needs the candidates even when the caller does not ask for them.
  KxIntStringArray* list = candidates ? candidates : &local;
  KxCmdTokenTreeEntryList nodes;
  int result = Lookup(text, parameterText, list, &nodes);
  if (result == -2) {
    // Runs backwards because removing an entry shifts those behind it. The entries still to be
    // visited keep their index and so still match their nodes.
    for (int i = list->GetCount() - 1; i >= 0; --i) {
      if (IsItemAvailable(items, list->GetID(i), allowInternal)) continue;
      if (i < nodes.GetSize() && nodes.GetAt(i)->HasAvailableItem(items, true, allowInternal))
        continue;
      list->Remove(i, 1);
    }
    if (list->GetCount() == 0) return -1;
    if (list->GetCount() > 1) return -2;
    result = list->GetID(0);
    list->Free();
  }
  // A command that is found but unavailable is answered like an unknown one. FindCommand does not
  // filter, so its caller can still ask the item for the reason.
  if (result >= 0 && !IsItemAvailable(items, result, allowInternal)) return -1;
  return result;
}

bool KxCmdTokenTreeEntry::HasAvailableItem(const KxOArray<KxCommandItem*, KxCommandItem*>& items,
                                           bool recurse, bool allowInternal) const
{
  if (m_iItemIndex >= 0 && IsItemAvailable(items, m_iItemIndex, allowInternal)) return true;
  if (!recurse) return false;
  for (int i = 0; i < m_children.GetSize(); ++i)
    if (m_children.GetAt(i)->HasAvailableItem(items, true, allowInternal)) return true;
  return false;
}

void KxCmdTokenTreeEntry::Dump() const
{
  KxString indent(u"");
  for (int i = 0; i < 2 * (m_iLevel + 1); ++i) indent += u' ';
  for (int i = 0; i < m_children.GetSize(); ++i) {
    const KxCmdTokenTreeEntry* child = m_children.GetAt(i);
    KxString label = indent + child->m_sWord;
    KxDumpMessage("Lvl: %d  Idx:%2d ... %s", child->m_iLevel, child->m_iItemIndex, ~label);
    child->Dump();
  }
}

// ---------------------------------------------------------------------------------------
// KxCommandTableBase

KxCommandTableBase::KxCommandTableBase()
{
  SetClassName("KxCommandTableBase");
}

KxCommandTableBase::~KxCommandTableBase()
{
  // The nodes hold positions, not items, so the tree can go before the items, which are deleted
  // only if the table owns them.
  delete m_pTreeRoot;
  if (m_bOwnsItems)
    for (int i = 0; i < m_items.GetSize(); ++i) delete m_items.GetAt(i);
}

bool KxCommandTableBase::AddCommandItems(KxCommandItemArray& source)
{
  m_bInitialised = false;
  for (int i = 0; i < source.GetSize(); ++i) {
    KxCommandItem* item = source.GetAt(i);
    // The slot is emptied first, so that the owning source array cannot delete an item that now
    // belongs to the table.
    source.SetAt(i, nullptr, false);
    if (!item) continue;
    KxString token = item->GetToken();
    // Tokens are later compared as exact texts and split into words, so uneven spacing must not
    // make two equal commands differ.
    token.SimplifyWhiteSpace();
    item->SetToken(token);
    if ((item->GetFlags() & KxCommandItem::kDisabled) && !m_bKeepDisabled) {
      delete item;
      continue;
    }
    if (m_items.Add(item) < 0) {
      // The item that could not be added goes back to the source. Those before it stay in the
      // table, those after it are still in the source.
      source.SetAt(i, item, false);
      return false;
    }
  }
  return true;
}

bool KxCommandTableBase::Init()
{
  // Sorting must come first, because the other two steps record positions that sorting would
  // change.
  if (!SortCommandTable() || !BuildCmdTokenTree() || !BuildCmdIDLookupArray()) return false;
  m_bInitialised = true;
  return true;
}

bool KxCommandTableBase::SortCommandTable()
{
  int n = m_items.GetSize();
  if (n == 0) {
    KxReportDebugError("KxCommandTableBase::SortCommandTable()", __FILE__, __LINE__,
                       "No items in command item array.");
    return true;
  }
  // The position in the key keeps equal tokens in insertion order; the two spaces sort a
  // token before every longer token that begins with it ("view" before "view reset").
  std::vector<KxString> keys;
  std::vector<int> order;
  try {
    keys.reserve(static_cast<size_t>(n));
    order.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      // Ten digits with leading zeros hold every int and make text order agree with number order:
      // 0000000002 comes before 0000000010.
      keys.push_back(m_items.GetAt(i)->GetToken() + KxString::Formatted("  %010d", i));
      order.push_back(i);
    }
  } catch (const std::bad_alloc&) {
    return KxReportAllocError("KxCommandTableBase::SortCommandTable()", __FILE__, __LINE__);
  }
  std::sort(order.begin(), order.end(), [&keys](int a, int b) {
    return keys[static_cast<size_t>(a)].Compare(keys[static_cast<size_t>(b)]) < 0;
  });
  // The new order is collected apart, since writing straight into the item array would overwrite
  // items not yet moved.
  std::vector<KxCommandItem*> sorted;
  sorted.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) sorted.push_back(m_items.GetAt(order[static_cast<size_t>(i)]));
  for (int i = 0; i < n; ++i) m_items.SetAt(i, sorted[static_cast<size_t>(i)]);
  return true;
}

bool KxCommandTableBase::BuildCmdTokenTree()
{
  delete m_pTreeRoot;
  m_pTreeRoot = new (std::nothrow) KxCmdTokenTreeEntry;
  if (!m_pTreeRoot)
    return KxReportAllocError("KxCommandTableBase::BuildCmdTokenTree()", __FILE__, __LINE__);
  KxIntStringArray list;
  bool ok = true;
  // The ID stored with each token is the item's position, and that is what a search in the tree
  // returns.
  for (int i = 0; i < m_items.GetSize() && ok; ++i) ok = list.Add(i, m_items.GetAt(i)->GetToken());
  if (ok) ok = m_pTreeRoot->AddItems(list, -1);
  // A half-built tree is dropped, so searches answer -1 instead of missing some commands.
  if (!ok) {
    delete m_pTreeRoot;
    m_pTreeRoot = nullptr;
    return KxReportAllocError("KxCommandTableBase::BuildCmdTokenTree()", __FILE__, __LINE__);
  }
  return true;
}

bool KxCommandTableBase::BuildCmdIDLookupArray()
{
  int n = m_items.GetSize();
  if (n == 0) {
    KxReportDebugError("KxCommandTableBase::BuildCmdIDLookupArray()", __FILE__, __LINE__,
                       "No items in command item array.");
    return true;
  }
  // Emptied first, so that a second Init does not append to the old IDs; entry i must belong to
  // item i.
  m_idLookup.Free();
  for (int i = 0; i < n; ++i)
    if (!m_idLookup.Add(m_items.GetAt(i)->GetID()))
      return KxReportAllocError("KxCommandTableBase::BuildCmdIDLookupArray()", __FILE__, __LINE__);
  return m_idLookup.BuildIndex();
}

KxCommandItem* KxCommandTableBase::GetCurrentItem() const
{
  if (m_iCurrentItem < 0 || m_iCurrentItem >= m_items.GetSize()) return nullptr;
  return m_items.GetAt(m_iCurrentItem);
}

int KxCommandTableBase::GetIndexOfID(int id)
{
  // Once items have been added the counts differ, and every ID is answered with -1 until Init has
  // rebuilt the index.
  if (m_idLookup.GetCount() != m_items.GetSize()) return -1;
  return m_idLookup.FindIndex(id);
}

KxCommandItem* KxCommandTableBase::GetItemByID(int id)
{
  int position = GetIndexOfID(id);
  return position >= 0 ? m_items.GetAt(position) : nullptr;
}

KxString KxCommandTableBase::GetCurrentToken(const char16_t* defaultText) const
{
  KxCommandItem* item = GetCurrentItem();
  return item ? item->GetToken() : KxString(defaultText);
}

KxString KxCommandTableBase::GetTokenByID(int id, const char16_t* defaultText)
{
  KxCommandItem* item = GetItemByID(id);
  return item ? item->GetToken() : KxString(defaultText);
}

int KxCommandTableBase::FindCommand(const KxString& text, KxString* parameterText)
{
  // Cleared before the search, so that a failed or ambiguous one leaves no earlier command
  // current.
  m_iCurrentItem = -1;
  if (parameterText) *parameterText = u"";
  if (!m_pTreeRoot) return -1;
  int result = m_pTreeRoot->Lookup(text, parameterText, nullptr, nullptr);
  if (result >= 0) m_iCurrentItem = result;
  return result;
}

int KxCommandTableBase::LookupCandidates(const KxString& text, KxIntStringArray& candidates,
                                         bool availableOnly)
{
  candidates.Free();
  if (!m_pTreeRoot) return -1;
  if (availableOnly)
    return m_pTreeRoot->LookupAvailable(text, m_items, !m_bInternalHidden, nullptr, &candidates);
  return m_pTreeRoot->Lookup(text, nullptr, &candidates, nullptr);
}

int KxCommandTableBase::CompleteCommand(const KxString& text, KxString& completed, KxString* rest,
                                        bool availableOnly)
{
  completed = u"";
  KxIntStringArray candidates;
  int result = LookupCandidates(text, candidates, availableOnly);
  if (result >= 0) {
    completed = GetToken(result);
  } else if (result == -2 && candidates.GetCount() > 0) {
    // An ambiguous text is completed as far as all candidates agree: "view reset" and "view
    // restore" give "view res".
    const KxString& first = candidates.GetName(0);
    int common = first.GetLength();
    for (int i = 1; i < candidates.GetCount(); ++i) {
      const KxString& other = candidates.GetName(i);
      int k = 0;
      while (k < common && k < other.GetLength() && other[k] == first[k]) ++k;
      common = k;
    }
    completed = first.Left(common);
  }
  if (rest) {
    int fields = completed.CountFields();
    if (fields == 0) {
      *rest = text;
    } else {
      *rest = u"";
      // As many words are skipped as the completion has, and what follows is the rest: "vi res 5"
      // completed to "view reset" leaves "5". When nothing was completed, the whole text is
      // returned.
      if (text.CountFields() > fields) {
        KxString copy = text;
        copy.GetFirstWord();
        for (int i = 1; i < fields; ++i) copy.GetNextWord();
        *rest = copy.GetRemaining();
      }
    }
  }
  return result;
}

int KxCommandTableBase::GetMatchingCommands(const KxString& text, KxIntStringArray& list,
                                            bool availableOnly)
{
  int result = LookupCandidates(text, list, availableOnly);
  if (result >= 0) {
    // A unique match leaves no candidates behind, so it is entered here as the only one, under its
    // full token.
    list.Free();
    list.Add(result, GetToken(result));
  }
  return result;
}

int KxCommandTableBase::FindCommandsByToken(const KxString& token, KxIntStringArray& list,
                                            bool availableOnly)
{
  int added = 0;
  int position = -1;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    const KxCommandItem* item = m_items.GetAt(i);
    // Only the full token counts here, not a shortened one. Matches are appended without clearing
    // the list; several of them give -2, with all their positions listed.
    if (item->GetToken() != token) continue;
    if (availableOnly && !item->IsAvailable(nullptr, !m_bInternalHidden)) continue;
    list.Add(i, item->GetToken());
    position = i;
    ++added;
  }
  if (added == 0) return -1;
  return added == 1 ? position : -2;
}

bool KxCommandTableBase::CheckDuplicateTokens(KxIntArray* positions)
{
  bool found = false;
  // Compares neighbours only, so the items must be sorted by then.
  for (int i = 1; i < m_items.GetSize(); ++i) {
    if (m_items.GetAt(i)->GetToken() != m_items.GetAt(i - 1)->GetToken()) continue;
    found = true;
    if (!positions) continue;
    int count = positions->GetCount();
    // Keeps a position from being entered twice in a longer run: equal tokens at 3, 4 and 5 give
    // 3, 4, 5.
    if (count == 0 || (*positions)[count - 1] != i - 1) positions->Add(i - 1);
    positions->Add(i);
  }
  return found;
}

bool KxCommandTableBase::CheckDuplicateIDs(KxIntArray* ids, KxIntArray* positions)
{
  std::set<int> seen;
  std::vector<int> repeated;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    int id = m_items.GetAt(i)->GetID();
    // The insertion fails when the ID was seen before, and the search keeps each repeated ID
    // listed once.
    if (!seen.insert(id).second &&
        std::find(repeated.begin(), repeated.end(), id) == repeated.end())
      repeated.push_back(id);
  }
  if (ids)
    for (int id : repeated) ids->Add(id);
  // A second pass is needed because the first holder of an ID is not yet known as a duplicate when
  // it is met: IDs 7, 9, 7, 7 give positions 0, 2 and 3.
  if (positions) {
    for (int i = 0; i < m_items.GetSize(); ++i) {
      int id = m_items.GetAt(i)->GetID();
      if (std::find(repeated.begin(), repeated.end(), id) != repeated.end()) positions->Add(i);
    }
  }
  return !repeated.empty();
}
