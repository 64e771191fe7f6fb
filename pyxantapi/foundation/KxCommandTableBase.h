#pragma once
// KxCommandTableBase: the commands of the command language and the matching of typed
// lines against their tokens with abbreviated words ("v res" finds "view reset" when no
// other command fits). Matching is case-sensitive and runs over a word tree
// (KxCmdTokenTreeEntry) built once from the sorted table.
//
// Lookups return a position (index into the sorted items) for one command, -1 for none
// and -2 for several (ambiguous).
#include "KxArray.h"  // the ID lookup is held by value
#include "KxCommandItem.h"
#include "KxIntPairArray.h"  // candidate lists (KxIntStringArray)

class KxCmdTokenTreeEntry;

// Non-owning list of tree nodes (the candidate nodes of a lookup).
class KxCmdTokenTreeEntryList : public KxAEX<KxCmdTokenTreeEntry*, KxAND<KxCmdTokenTreeEntry*>,
                                             KxADP*, KxANP<KxCmdTokenTreeEntry*, KxADP*>> {};

// One word of the tree. Children are owned and kept in word order (UTF-16 units), equal
// words adjacent; two items with the same token give two sibling nodes.
class KxCmdTokenTreeEntry {
 public:
  KxCmdTokenTreeEntry();
  ~KxCmdTokenTreeEntry();
  KxCmdTokenTreeEntry(const KxCmdTokenTreeEntry&) = delete;
  KxCmdTokenTreeEntry& operator=(const KxCmdTokenTreeEntry&) = delete;

  // `items` holds (position, what remains of the token below this node), in sorted
  // order. False (reported as an allocation failure) when a node cannot be made.
  bool AddItems(const KxIntStringArray& items, int level);
  // Plain lookup of typed text. Candidates of an ambiguous result (-2) are listed as
  // (item position or -1 for an inner node, the token words from the first one).
  int Lookup(const KxString& text, KxString* parameterText, KxIntStringArray* candidates,
             KxCmdTokenTreeEntryList* nodes);
  // Lookup among the commands that are available.
  int LookupAvailable(const KxString& text, const KxOArray<KxCommandItem*, KxCommandItem*>& items,
                      bool allowInternal, KxString* parameterText, KxIntStringArray* candidates);
  // First child whose word begins with `word`, and the number of such children; -1
  // when none.
  int FindChildren(const KxString& word, int* count) const;
  bool HasAvailableItem(const KxOArray<KxCommandItem*, KxCommandItem*>& items, bool recurse,
                        bool allowInternal) const;
  void Dump() const;

  const KxString& GetWord() const { return m_sWord; }
  int GetLevel() const { return m_iLevel; }
  int GetItemIndex() const { return m_iItemIndex; }
  int GetNumChildren() const { return m_children.GetSize(); }
  KxCmdTokenTreeEntry* GetChild(int index) const { return m_children.GetAt(index); }

 private:
  // Lists children [first, first + count) as candidates of an ambiguous lookup.
  void ListCandidates(int first, int count, KxIntStringArray* candidates,
                      KxCmdTokenTreeEntryList* nodes) const;

  KxString m_sWord;
  KxAEX<KxCmdTokenTreeEntry*, KxANRC<KxCmdTokenTreeEntry*>, KxADP*,
        KxANP<KxCmdTokenTreeEntry*, KxADP*>>
      m_children;
  int m_iLevel;
  int m_iItemIndex;
};

class KxCommandTableBase : public KxObject {
 public:
  KxCommandTableBase();
  ~KxCommandTableBase() override;
  KxCommandTableBase(const KxCommandTableBase&) = delete;
  KxCommandTableBase& operator=(const KxCommandTableBase&) = delete;

  // Makes the found command current; the parameter text receives what follows it.
  virtual int FindCommand(const KxString& text, KxString* parameterText);
  // Completion of a typed line: the command's token, or the common beginning of the
  // candidates when ambiguous; `rest` receives the typed text after the completed words.
  virtual int CompleteCommand(const KxString& text, KxString& completed, KxString* rest,
                              bool availableOnly);
  virtual int GetMatchingCommands(const KxString& text, KxIntStringArray& list, bool availableOnly);
  // Whole tokens only, no abbreviation.
  virtual int FindCommandsByToken(const KxString& token, KxIntStringArray& list,
                                  bool availableOnly);

  // Takes every item out of `source` (its slots become null) and owns it; tokens are
  // normalised to single spaces. Disabled items (flag 16) are deleted unless the table
  // keeps them. False when an item cannot be appended; it and the items after it stay
  // in the source. The table must be initialised again afterwards.
  bool AddCommandItems(KxCommandItemArray& source);
  // Sorts, builds the word tree and the ID lookup; false when memory runs out.
  bool Init();
  bool IsInitialised() const { return m_bInitialised; }

  int GetNumItems() const { return m_items.GetSize(); }
  KxCommandItem* GetItem(int position) const { return m_items.GetAt(position); }
  KxCommandItem* GetCurrentItem() const;
  int GetIndexOfID(int id);
  KxCommandItem* GetItemByID(int id);
  const KxString& GetToken(int position) const { return m_items.GetAt(position)->GetToken(); }
  KxString GetCurrentToken(const char16_t* defaultText) const;
  KxString GetTokenByID(int id, const char16_t* defaultText);
  void SetInternalCommandsHidden(bool hidden) { m_bInternalHidden = hidden; }
  void SetKeepDisabled(bool keep) { m_bKeepDisabled = keep; }

  // Positions of neighbouring items with equal tokens (sorted, no repeats).
  bool CheckDuplicateTokens(KxIntArray* positions);
  // IDs that occur more than once, and the positions of the items carrying them.
  bool CheckDuplicateIDs(KxIntArray* ids, KxIntArray* positions);

  bool SortCommandTable();
  bool BuildCmdTokenTree();
  bool BuildCmdIDLookupArray();
  KxCmdTokenTreeEntry* GetTreeRoot() const { return m_pTreeRoot; }

 private:
  int LookupCandidates(const KxString& text, KxIntStringArray& candidates, bool availableOnly);

  bool m_bInitialised = false;
  bool m_bOwnsItems = true;
  KxOArray<KxCommandItem*, KxCommandItem*> m_items;
  KxIntIndexArray m_idLookup;
  KxCmdTokenTreeEntry* m_pTreeRoot = nullptr;
  int m_iCurrentItem = -1;
  bool m_bInternalHidden = false;
  bool m_bKeepDisabled = false;
};
