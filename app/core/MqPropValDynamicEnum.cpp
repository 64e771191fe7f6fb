/*
 * Implements a value that selects one item by ID from a list held in parallel arrays, where one
 * index gives the ID, the name and, if supplied, the label of the same item. Without a list, a
 * value made for a command keeps its text as the pending name, and Assign on a value that has the
 * list passes that text to FromText to find the ID. Lookups run from FromText through FindIDByText
 * and FindItemByText to mqde_Match. Filling or clearing the list leaves the selection alone, so
 * the selected ID may name no item.
 */
#include <new>

#include "MqPropInfo.h"
#include "MqPropVal.h"

MqPropValDynamicEnum::MqPropValDynamicEnum(int id, MqPropInfo* info, bool forCommand)
    : MqPropVal(MqPropInfo::kDynamicEnum, id, info, forCommand), m_sPendingName(u"")
{}

MqPropValDynamicEnum::~MqPropValDynamicEnum() = default;

bool MqPropValDynamicEnum::IsEqual(const MqPropVal& other) const
{
  if (other.GetKind() != m_iKind) return false;
  const auto& o = static_cast<const MqPropValDynamicEnum&>(other);
  return o.m_iSelectedID == m_iSelectedID && o.m_sPendingName.CompareNoCase(m_sPendingName) == 0;
}

KxString MqPropValDynamicEnum::ToText() const
{
  return GetItemName();
}

// With items 3 "Lid" and 7 "Base" and 7 selected, the text is 7 2 3:"Lid" 7:"Base". Labels and the
// pending name are not written.
KxString MqPropValDynamicEnum::ToSaveText() const
{
  KxString text = KxString::Formatted(u"%d %d", m_iSelectedID, m_aiIDs.GetCount());
  for (int i = 0; i < m_aiIDs.GetCount(); i++) {
    KxString name = i < m_asNames.GetCount() ? m_asNames[i] : KxString(u"");
    name.Replace(u'"', u'\'');
    text += KxString::Formatted(u" %d:\"%s\"", m_aiIDs[i], ~name);
  }
  return text;
}

bool MqPropValDynamicEnum::FromText(const KxString& text, int* flags)
{
  if (m_aiIDs.GetCount() == 0) {
    if (!m_bForCommand) return Fail(flags, kGeneralError);
    // The ID -1 marks the text as unresolved; Assign tests for a negative ID to tell a pending
    // name from a real selection.
    SetSelection(-1, text.Trimmed());
    return true;
  }
  if (text.IsBlank()) return Fail(flags, kMissing);
  int count = 0;
  const int id = FindIDByText(text.Trimmed(), &count);
  // A negative ID counts as no match, so an item needs an ID of 0 or more to be selectable by
  // text.
  if (id < 0) return Fail(flags, count > 1 ? kAmbiguous : kIllegal);
  Select(id);
  return true;
}

bool MqPropValDynamicEnum::FromSaveText(const KxString& text)
{
  KxString words(text);
  const int selected = words.GetFirstWord().ToInt(-1);
  const int count = words.GetNextWord().ToInt(0);
  // The selection is stored before the count is looked at: "7 0" selects 7 and keeps the present
  // items.
  m_iSelectedID = selected;
  if (count <= 0) return true;
  // The lists grow by the items really read, never by the stored count alone: a damaged
  // count must not size anything.
  KxIntArray ids;
  KxStringArray names;
  while (ids.GetCount() < count) {
    KxString token = words.GetNextToken(u' ', u'"', u'"');
    if (token.IsNull()) break;
    if (token.IsBlank()) continue;
    KxString id = token.GetFirstToken(u':');
    KxString name = token.GetRemaining();
    name.Unquote(u'"');
    // When a list cannot grow, the old items stay, but the selection read above is already in
    // place.
    if (!ids.Add(id.ToInt(-1)) || !names.Add(name)) return true;
  }
  // A count without items is read like no count: the items stay.
  if (ids.GetCount() == 0) return true;
  m_aiIDs = ids;
  m_asNames = names;
  return true;
}

bool MqPropValDynamicEnum::Assign(const MqPropVal& other, int* flags)
{
  if (other.GetKind() != m_iKind) return Fail(flags, kGeneralError);
  const auto& o = static_cast<const MqPropValDynamicEnum&>(other);
  // The other value holds only text, so it is resolved here against this object's own items.
  if (o.m_iSelectedID < 0) return FromText(o.m_sPendingName, flags);
  if (m_aiIDs.GetCount() > 0) {
    if (FindItemIndex(o.m_iSelectedID) < 0) return Fail(flags, kIllegal);
  } else if (!m_bForCommand) {
    return Fail(flags, kGeneralError);
  }
  Select(o.m_iSelectedID);
  return true;
}

bool MqPropValDynamicEnum::SetItems(const KxIntArray& ids, const KxStringArray& names,
                                    const KxStringArray* labels)
{
  m_aiIDs = ids;
  m_asNames = names;
  if (labels)
    m_asLabels = *labels;
  else
    m_asLabels.Free();
  // Compares the counts to notice a copy that came out short; the old items are gone by then.
  return m_aiIDs.GetCount() == ids.GetCount() && m_asNames.GetCount() == names.GetCount();
}

void MqPropValDynamicEnum::ClearItems()
{
  m_aiIDs.Free();
  m_asNames.Free();
}

bool MqPropValDynamicEnum::AddItem(int id, const KxString& name, bool front)
{
  if (!front) {
    if (!m_aiIDs.Add(id)) return false;
    if (m_asNames.Add(name)) return true;
    // Takes the ID back out, since an ID without its name would shift the pairing of the items
    // added later.
    m_aiIDs.Remove(m_aiIDs.GetCount() - 1, 1);
    return false;
  }
  if (!m_aiIDs.Insert(0, id)) return false;
  if (m_asNames.Insert(0, name)) return true;
  m_aiIDs.Remove(0, 1);
  return false;
}

bool MqPropValDynamicEnum::RemoveItem(int id)
{
  const int index = FindItemIndex(id);
  if (index < 0) return false;
  m_aiIDs.Remove(index, 1);
  if (index < m_asNames.GetCount()) m_asNames.Remove(index, 1);
  return true;
}

void MqPropValDynamicEnum::Select(int id)
{
  m_iSelectedID = id;
  m_sPendingName = u"";
}

void MqPropValDynamicEnum::SetSelection(int id, const KxString& pendingName)
{
  m_iSelectedID = id;
  // Null becomes empty text, as in the constructor.
  m_sPendingName = pendingName.IsNull() ? KxString(u"") : pendingName;
}

KxString MqPropValDynamicEnum::NameOrPending(const KxStringArray& names) const
{
  // A selected ID that has left the list gives -1 here and falls through to the pending name.
  const int index = FindItemIndex(m_iSelectedID);
  if (index >= 0 && index < names.GetCount() && !names[index].IsBlank()) return names[index];
  if (!m_sPendingName.IsBlank()) return m_sPendingName;
  return KxString(u"UNKNOWN");
}

KxString MqPropValDynamicEnum::GetItemName() const
{
  return NameOrPending(m_asNames);
}

KxString MqPropValDynamicEnum::GetItemLabel() const
{
  return NameOrPending(m_asLabels);
}

namespace {

// An exact text in any letter case at once; otherwise the one text that begins with it.
// -1 when none or several; `count` receives the number of matches.
int mqde_Match(const KxStringArray& texts, int n, const KxString& text, int* count)
{
  int found = -1, matches = 0;
  for (int i = 0; i < n; i++) {
    // An exact match ends the search even after several partial ones: with "Set 10" and "Set 1",
    // the text "set 1" gives index 1 and a count of 1, while "set" gives -1 and a count of 2.
    if (texts[i].CompareNoCase(text) == 0) {
      *count = 1;
      return i;
    }
    if (texts[i].StartsWithNoCase(text)) {
      found = i;
      matches++;
    }
  }
  *count = matches;
  return matches == 1 ? found : -1;
}

}  // namespace

int MqPropValDynamicEnum::FindItemByText(const KxString& text, int* count) const
{
  int matches = 0;
  int n = m_aiIDs.GetCount() < m_asNames.GetCount() ? m_aiIDs.GetCount() : m_asNames.GetCount();
  int index = n > 0 ? mqde_Match(m_asNames, n, text, &matches) : -1;
  // Labels are tried only when no name matched at all; an ambiguous name stays ambiguous.
  if (n > 0 && matches == 0 && m_asLabels.GetCount() == n)
    index = mqde_Match(m_asLabels, n, text, &matches);
  if (count) *count = matches;
  return index;
}

int MqPropValDynamicEnum::FindIDByText(const KxString& text, int* count) const
{
  const int index = FindItemByText(text, count);
  return index >= 0 && index < m_aiIDs.GetCount() ? m_aiIDs[index] : -1;
}
