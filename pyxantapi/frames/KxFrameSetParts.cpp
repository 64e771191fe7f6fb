// The part-attribute records of a frame set: one per part index of its frames, matched
// to the parts by part ID and model ID so that user settings survive regeneration.
#include <GL/gl.h>

#include "KxAPIPropertyIDs.h"
#include "KxColor.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDisplayListArray.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetPartAttributes.h"
#include "KxFrameSetTestHooks.h"
#include "KxMaterial.h"
#include "KxPart.h"
#include "KxPropertyValue.h"

namespace {

// A record matches a key on part ID (key -1 matches any) and model ID (likewise); a record
// without a part ID matches nothing.
bool kxfsp_Matches(const KxFrameSetPartAttributes& record, const KxIntQuad& key)
{
  // Tested first, since a key of -1 would otherwise accept such a record. Only b (part ID) and d
  // (model ID) of the key count: b = 15, d = -1 finds part 15 of any model.
  if (record.GetPartID() < 0) return false;
  return (key.b < 0 || record.GetPartID() == key.b) && (key.d < 0 || record.GetModelID() == key.d);
}

// The range [start, end] of a list of n records, end -1 meaning the last; false when it
// is empty or leaves the list.
bool kxfsp_Range(int n, int& start, int& end)
{
  // Both bounds are rewritten for the caller. With 5 records, -1 and -1 become 0 and 4; an end of
  // 5 is refused, not cut to 4.
  if (n <= 0) return false;
  if (end < 0) end = n - 1;
  if (start < 0) start = 0;
  return start < n && end < n && start <= end;
}

}  // namespace

// Entries already in the list stay; only those from the old size up to n are made. A record that
// cannot be allocated leaves a null entry and the result is still true, which is why the loops
// over the records test for null.
bool KxFrameSet::FillDefaultPartAttributes(KxFrameSetPartAttributesPtrArray& list, int n)
{
  int old = list.GetSize();
  if (!list.SetSize(n)) return false;
  for (int i = old; i < n; i++) {
    KxFrameSetPartAttributes* record =
        KxFramesNew<KxFrameSetPartAttributes>("KxFrameSet::SetNumPartAttributes()");
    if (record) record->SetFrameSet(this);
    list.SetAt(i, record);
  }
  return true;
}

// Shrinking drops the records at the end; growing appends default ones.
bool KxFrameSet::SetNumPartAttributes(int n)
{
  if (n < 0) return false;
  if (n == m_apPartAttributes.GetSize()) return true;
  if (n < m_apPartAttributes.GetSize()) return m_apPartAttributes.SetSize(n);
  return FillDefaultPartAttributes(m_apPartAttributes, n);
}

// The parts of frame 0 decide the list. If the parts were 10 and 20 and are now 20, 10 and 30,
// records 0 and 1 take over the settings of the old records 1 and 0, and record 2 gets defaults.
bool KxFrameSet::UpdatePartAttributes()
{
  if (GetNumFrames() == 0) return SetNumPartAttributes(0);
  KxFrame* frame = GetFrame(0);
  if (!frame) return false;
  int n = frame->GetNumParts();
  // The usual case after a regeneration: same parts in the same order, nothing to do. A changed
  // order fails the test too, because record i must describe part i.
  if (n == GetNumPartAttributes()) {
    bool same = true;
    for (int i = 0; i < n && same; i++) {
      KxPart* part = frame->GetPart(i);
      if (!part) continue;
      KxFrameSetPartAttributes* record = GetPartAttributes(i);
      KxIntQuad key = part->GetPartID();
      same = record && record->GetPartID() >= 0 && record->GetPartID() == key.b &&
             record->GetModelID() == key.d;
    }
    if (same) return true;
  }
  // Built beside the live list, which must stay whole because the old settings are looked up in it
  // during the loop.
  KxFrameSetPartAttributesPtrArray fresh;
  if (!FillDefaultPartAttributes(fresh, n))
    return SetAllocError(KX_LOC("KxFrameSet::UpdatePartAttributes()"));
  for (int i = 0; i < n; i++) {
    KxFrameSetPartAttributes* record = fresh.GetAt(i);
    if (!record) continue;
    KxPart* part = frame->GetPart(i);
    int match = part ? FindPartAttributesIndex(part->GetPartID()) : -1;
    if (match >= 0) {
      record->CopyFrom(*GetPartAttributes(match));
      continue;
    }
    // The metadata or index defaults go in first, then InitPartAttributes works on them and so has
    // the last word.
    KxFrameSetPartAttributes defaults;
    if (part) InitPartAttributesFromMetaData(part->GetPartID(), i, &defaults);
    InitPartAttributes(&defaults);
    record->CopyFrom(defaults);
  }
  // The new records go in only once the list can hold them: a failed growth leaves every
  // old record (and the user's settings in it) where it was.
  if (n > GetNumPartAttributes() && !m_apPartAttributes.SetSize(n))
    return SetAllocError(KX_LOC("KxFrameSet::UpdatePartAttributes()"));
  for (int i = 0; i < n; i++) {
    m_apPartAttributes.SetAt(i, fresh.GetAt(i));
    // The slot is cleared with false so that the record, now in the live list, is not released
    // along with the temporary one.
    fresh.SetAt(i, nullptr, false);
  }
  // Takes effect when there are fewer parts than before: the surplus old records at the end go.
  m_apPartAttributes.SetSize(n);
  return true;
}

// The first match in index order wins, so a key with -1 for both IDs gives the first record that
// has a part ID.
int KxFrameSet::FindPartAttributesIndex(const KxIntQuad& key) const
{
  for (int i = 0; i < m_apPartAttributes.GetSize(); i++) {
    KxFrameSetPartAttributes* record = m_apPartAttributes.GetAt(i);
    if (record && kxfsp_Matches(*record, key)) return i;
  }
  return -1;
}

KxFrameSetPartAttributes* KxFrameSet::FindPartAttributes(const KxIntQuad& key) const
{
  int index = FindPartAttributesIndex(key);
  return index < 0 ? nullptr : m_apPartAttributes.GetAt(index);
}

// A null list asks for all entries, null ones included, at their own index. Otherwise keys without
// a match are left out, so the result can be shorter than the list and its positions need not
// follow the keys.
int KxFrameSet::GetPartAttributesArray(const KxPartKeyList* list,
                                       KxFrameSetPartAttributesArray* out) const
{
  if (!out) return 0;
  out->RemoveAll();
  if (!list) {
    if (!out->SetSize(m_apPartAttributes.GetSize())) return 0;
    for (int i = 0; i < m_apPartAttributes.GetSize(); i++)
      out->SetAt(i, m_apPartAttributes.GetAt(i));
    return out->GetSize();
  }
  int n = list->partIDs.GetCount();
  for (int i = 0; i < n; i++) {
    // The part IDs set the number of keys; a shorter array reads as -1, which matches any. Parts
    // 10 and 20 with the single model 3 ask for part 10 of model 3 and part 20 of any model.
    auto at = [i](const KxIntArray& a) { return i < a.GetCount() ? a[i] : -1; };
    KxIntQuad key;
    key.a = at(list->geometryIDs);
    key.b = at(list->partIDs);
    key.c = at(list->stateIDs);
    key.d = at(list->modelIDs);
    if (KxFrameSetPartAttributes* record = FindPartAttributes(key)) out->Add(record);
  }
  return out->GetSize();
}

bool KxFrameSet::GetPartAttributeIDs(int start, int end, KxIntArray* partIDs,
                                     KxIntArray* modelIDs) const
{
  if (!partIDs || !kxfsp_Range(GetNumPartAttributes(), start, end)) return false;
  int count = end - start + 1;
  if (!partIDs->Alloc(count, -1, false)) return false;
  if (modelIDs && !modelIDs->Alloc(count, -1, false)) return false;
  for (int i = start; i <= end; i++) {
    // A null record still adds -1, so that entry j keeps belonging to record start + j.
    int part = -1, model = -1;
    if (KxFrameSetPartAttributes* record = GetPartAttributes(i)) record->GetPartIDs(&part, &model);
    partIDs->Add(part);
    if (modelIDs) modelIDs->Add(model);
  }
  return true;
}

// Attributes stored with the FEM part in the metadata are preferred. Without a database, metadata
// or stored attributes, the defaults for the index are used.
void KxFrameSet::InitPartAttributesFromMetaData(const KxIntQuad& key, int index,
                                                KxFrameSetPartAttributes* attributes)
{
  if (!attributes) return;
  KxDatabase* database = GetDatabase();
  const KxDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
  const KxDataFEMPartInfo* info =
      metaData ? metaData->FindFEMPartInfo(KxIntCoord2D(key.a, key.b)) : nullptr;
  if (info && info->GetPartAttributes()) {
    attributes->CopyFrom(*info->GetPartAttributes());
    return;
  }
  KxFrameSetPartAttributes defaults;
  defaults.SetDefaults(index);
  // Gives the record its identity, by which FindPartAttributesIndex finds it again after the next
  // regeneration.
  defaults.SetPartIDs(key.b, key.d);
  attributes->CopyFrom(defaults);
}

// The index must name an existing record.
void KxFrameSet::CopyPartAttributes(int index, const KxFrameSetPartAttributes& source)
{
  m_apPartAttributes.GetAt(index)->CopyFrom(source);
}

// The name comes from the database of the first frame's state. Whatever is missing on the way
// there gives an empty string, which UpdatePartLegend replaces with a text made of the IDs.
KxString KxFrameSet::GetPartName(int index) const
{
  KxFrame* frame = GetNumFrames() > 0 ? GetFrame(0) : nullptr;
  if (!frame || index < 0 || index >= frame->GetNumParts()) return KxString();
  KxPart* part = frame->GetPart(index);
  KxDataState* state = frame->GetDataState();
  KxDatabase* database = state ? state->GetDatabase() : nullptr;
  if (!part || !database || !database->GetMetaData()) return KxString();
  KxIntQuad key = part->GetPartID();
  const KxDataFEMPartInfo* info =
      database->GetMetaData()->FindFEMPartInfo(KxIntCoord2D(key.a, key.b));
  return info ? info->GetName() : KxString();
}

// True when at least one record changed. False therefore means either a refused range or a value
// that was already set everywhere.
bool KxFrameSet::SetPartAttributesProperty(const KxPropertyValue& value, int start, int end)
{
  if (!kxfsp_Range(GetNumPartAttributes(), start, end)) return false;
  bool changed = false;
  // SetProperty stands before the || on purpose: the other way round, the first change would
  // short-circuit the call for all later records.
  for (int i = start; i <= end; i++)
    if (KxFrameSetPartAttributes* record = GetPartAttributes(i))
      changed = record->SetProperty(value) || changed;
  return changed;
}

// Succeeds only if all records in the range agree: 2, 2, 2 gives 2, while 2, 2, 3 gives false. The
// output is written at the very end, so a failure leaves the caller's value as it was. Null
// records have no say, and a range of nothing else is a failure.
bool KxFrameSet::GetPartAttributesProperty(KxPropertyValue* value, int start, int end) const
{
  if (!value || !kxfsp_Range(GetNumPartAttributes(), start, end)) return false;
  KxPropertyValue common(value->GetID());
  bool any = false;
  for (int i = start; i <= end; i++) {
    KxFrameSetPartAttributes* record = GetPartAttributes(i);
    if (!record) continue;
    KxPropertyValue read(value->GetID());
    if (!record->GetProperty(&read)) return false;
    if (!any) {
      common = read;
      any = true;
    } else if (read != common)
      return false;
  }
  if (any) *value = common;
  return any;
}

namespace {

// The typed range forms: a value of the ID with the content, or the common value read
// back into the output when every record agrees.
template <class Store>
bool kxfsp_SetTyped(KxFrameSet& fs, int id, int start, int end, Store store)
{
  KxPropertyValue v(id);
  store(v);
  return fs.SetPartAttributesProperty(v, start, end);
}

// The reader runs only after agreement, so the typed getters leave their output untouched on
// failure.
template <class Read>
bool kxfsp_GetTyped(const KxFrameSet& fs, int id, int start, int end, Read read)
{
  KxPropertyValue v(id);
  if (!fs.GetPartAttributesProperty(&v, start, end)) return false;
  read(v);
  return true;
}

}  // namespace

bool KxFrameSet::SetPartAttributesBool(int id, bool value, int start, int end)
{
  return kxfsp_SetTyped(*this, id, start, end, [=](KxPropertyValue& v) { v.SetBool(value); });
}

bool KxFrameSet::GetPartAttributesBool(int id, bool* value, int start, int end) const
{
  return kxfsp_GetTyped(*this, id, start, end, [=](const KxPropertyValue& v) {
    // The output may be null; the call then only tells whether the records agree. The other typed
    // getters allow the same.
    if (value) *value = v.GetBool() != 0;
  });
}

bool KxFrameSet::SetPartAttributesInt(int id, int value, int start, int end)
{
  return kxfsp_SetTyped(*this, id, start, end, [=](KxPropertyValue& v) { v.SetInt(value); });
}

bool KxFrameSet::GetPartAttributesInt(int id, int* value, int start, int end) const
{
  return kxfsp_GetTyped(*this, id, start, end, [=](const KxPropertyValue& v) {
    if (value) *value = v.GetInt();
  });
}

bool KxFrameSet::SetPartAttributesFloat(int id, float value, int start, int end)
{
  return kxfsp_SetTyped(*this, id, start, end, [=](KxPropertyValue& v) { v.SetFloat(value); });
}

bool KxFrameSet::GetPartAttributesFloat(int id, float* value, int start, int end) const
{
  return kxfsp_GetTyped(*this, id, start, end, [=](const KxPropertyValue& v) {
    if (value) *value = v.GetFloat();
  });
}

bool KxFrameSet::SetPartAttributesColor(int id, const unsigned char* rgb, int start, int end)
{
  // Checked before the lambda below reads the three bytes.
  if (!rgb) return false;
  return kxfsp_SetTyped(*this, id, start, end, [=](KxPropertyValue& v) {
    v.SetColor3ub(KxColor3ub(rgb[0], rgb[1], rgb[2]));
  });
}

bool KxFrameSet::GetPartAttributesColor(int id, unsigned char* rgb, int start, int end) const
{
  return kxfsp_GetTyped(*this, id, start, end, [=](const KxPropertyValue& v) {
    if (!rgb) return;
    KxColor3ub c = v.GetColor3ub();
    rgb[0] = c.r;
    rgb[1] = c.g;
    rgb[2] = c.b;
  });
}

// Gives 1 as soon as one part calls for it, 0 when only scalar fringes were found, and 2 when
// there are none. A drawn part of type 0 gives 0; adding a part of type 2 turns the answer into 1.
int KxFrameSet::GetFringeMappingState() const
{
  if (GetNumPartAttributes() == 0) return 2;
  bool scalarFringes = false;
  for (int i = 0; i < GetNumPartAttributes(); i++) {
    KxFrameSetPartAttributes* record = GetPartAttributes(i);
    if (!record) continue;
    int type = record->GetFringesType();
    // Stands before the test of the drawing switch, so type 2 decides even where fringe colours
    // are off.
    if (type == 2) return 1;
    if (!record->GetDrawFringeColors()) continue;
    if (type == 3) {
      // Type 3 takes its answer from the generator: a colour source other than 2 gives 1. With
      // source 2 it counts as scalar only if a fringe result is set, and otherwise adds nothing.
      if (!m_pFrameGenerator || m_pFrameGenerator->GetItemColorSource() != 2) return 1;
      if (m_pFrameGenerator->GetFringeResultID().first >= 0) scalarFringes = true;
    } else if (type == 0 || type == 1)
      scalarFringes = true;
  }
  return scalarFringes ? 0 : 2;
}

// List i holds the material of record i and is compiled again only when the material's change
// counter differs from the stamp. The result is true even if the lists could not be made.
bool KxFrameSet::UpdatePartDisplayLists(KxDrawContext*, KxDisplayListArray* lists, bool force)
{
  if (!lists) return true;
  int n = GetNumPartAttributes();
  // A material is GL state and not an image, so a texture object could not hold it.
  lists->SetUseDisplayLists(true);
  if (lists->GetNumLists() != n) {
    lists->DeleteAll();
    if (!lists->SetNumLists(n) || !lists->GenerateAll()) return true;
    // The new lists are empty, so all of them are compiled whatever their stamps say.
    force = true;
  }
  for (int i = 0; i < n; i++) {
    KxFrameSetPartAttributes* record = GetPartAttributes(i);
    if (!record) continue;
    int counter = record->Material().changeCounter;
    if (!force && lists->GetStamp(i) == counter) continue;
    KxMaterial material;
    record->Material().GetMaterial(material);
    // GL_COMPILE only records the calls of Apply; the current material stays as it is until the
    // list is called.
    glNewList(lists->GetName(i), GL_COMPILE);
    material.Apply();
    glEndList();
    lists->SetStamp(i, counter);
  }
  return true;
}
