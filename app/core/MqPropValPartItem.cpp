/*
 * Holds one node, element, element node or coordinate and converts it between command text, short
 * item text, workspace text and a picked part item. ReadDisplayText reads item text into a
 * Content, and Take stores it only after all of it was accepted, so a refused text changes
 * nothing. An item is named by a part index and an item number, which is either a user ID or a
 * zero-based index. GetPartItem turns these into a part item of a frame and keeps the result, so
 * that later calls can skip the search.
 */
#include <cfloat>
#include <climits>
#include <cmath>
#include <initializer_list>

#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMPart.h"
#include "KxDatabase.h"
#include "KxFrame.h"
#include "KxFrameSet.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "MqPropInfo.h"
#include "MqPropVal.h"

// What the short item text and the command text set, read before anything is stored.
struct MqPropValItemSpec::Content {
  // Zero-based; -1 leaves the part undetermined.
  int partIndex;
  int itemNumber;
  bool userID;
  // 255 stands for no sub-item.
  unsigned char subItem;
  KxVector coordinate;
  bool reset;  // the text was blank
};

namespace {

// A defined coordinate component: not above 2.99e38.
bool mqis_Defined(float v)
{
  // FLT_MAX, about 3.4e38, lies above the limit, so the coordinate that Reset sets counts as
  // undefined. A NaN fails the comparison as well.
  return v <= 2.99e38f;
}

// The number at the start of the text (trailing text ignored), when there is one and it
// fits an int.
bool mqis_ReadInt(const KxString& text, int* value)
{
  if (text.IsBlank()) return false;
  // The fallback LLONG_MIN lies below INT_MIN, so text without a number is refused by the same
  // range test as a number that is too large.
  const long long v = text.ToInt64(LLONG_MIN);
  if (v < INT_MIN || v > INT_MAX) return false;
  *value = int(v);
  return true;
}

// The user ID's index among the part's nodes (item type 1) or elements; -1 none.
int mqis_FindUserID(const KxDataFEMPart* part, int itemType, int userID)
{
  if (!part) return -1;
  // Types 4 and 5 both search the elements, as an element node is named by its element plus a
  // sub-item.
  if (itemType == 1) return part->GetNodes() ? part->GetNodes()->FindNodeByID(userID) : -1;
  return part->GetElements() ? part->GetElements()->FindElementByUserID(userID) : -1;
}

}  // namespace

MqPropValItemSpec::MqPropValItemSpec(int id, MqPropInfoItemSpec* info, bool forCommand)
    : MqPropVal(MqPropInfo::kItemSpec, id, info, forCommand)
{
  // Makes the coordinate undefined from the start, so that ToSaveText leaves it out until one is
  // set.
  Reset();
}

MqPropValItemSpec::~MqPropValItemSpec() = default;

KxString MqPropValItemSpec::GetItemTypeKeyword(int itemType)
{
  switch (itemType) {
    case 1:
      return KxString(u"node");
    case 4:
      return KxString(u"element");
    case 5:
      return KxString(u"elementnode");
    case 11:
      return KxString(u"coordinate");
    default:
      return KxString(u"");
  }
}

bool MqPropValItemSpec::IsEqual(const MqPropVal& other) const
{
  if (other.GetKind() != m_iKind) return false;
  const auto& o = static_cast<const MqPropValItemSpec&>(other);
  if (o.m_iItemType != m_iItemType) return false;
  // A coordinate ignores part and item fields, which may be left over from an earlier item; the
  // other types ignore the coordinate in turn.
  if (m_iItemType == 11) return o.m_vCoordinate == m_vCoordinate;
  return o.m_iPartIndex == m_iPartIndex && o.m_iItemNumber == m_iItemNumber &&
         o.m_bUserID == m_bUserID && o.m_partItem == m_partItem;
}

KxString MqPropValItemSpec::ToText() const
{
  return GetItemTypeKeyword(m_iItemType) + u" " + GetDisplayText();
}

KxString MqPropValItemSpec::ToSaveText() const
{
  const KxPartItem& p = m_partItem;
  // The order of these ten numbers is the format that FromSaveText reads by position, so both must
  // change together.
  KxString text = KxString::Formatted(u"%d %d %d %d %d %d %d %d %d %d", m_iItemType, m_iPartIndex,
                                      m_iItemNumber, m_bUserID ? 1 : 0, p.key.a, p.key.b, p.key.c,
                                      p.key.d, p.item, int(p.subItem));
  const KxVector& c = m_vCoordinate;
  if (mqis_Defined(c.x) && mqis_Defined(c.y) && mqis_Defined(c.z))
    text += KxString::Formatted(u" %f %f %f", double(c.x), double(c.y), double(c.z));
  return text;
}

bool MqPropValItemSpec::FromText(const KxString& text, int* flags)
{
  if (text.IsBlank()) return Fail(flags, kMissing);
  KxString words = text.Trimmed();
  KxString keyword = words.GetFirstWord();
  const KxString item = words.GetRemaining().Trimmed();
  if (keyword.IsBlank() || item.IsBlank()) return Fail(flags, kIncomplete);
  keyword.MakeLower();
  int itemType = 0;
  for (int type : {1, 4, 5, 11})
    if (keyword == GetItemTypeKeyword(type)) itemType = type;
  const auto* info = static_cast<const MqPropInfoItemSpec*>(m_pPropInfo);
  // Without a description, each of the four known types is accepted.
  if (itemType == 0 || (info && !info->IsItemTypeAllowed(itemType))) return Fail(flags, kIllegal);
  Content content;
  if (!ReadDisplayText(item, itemType, content)) return Fail(flags, kIllegal);
  // The type must be stored before Take, which decides by it whether the part item is replaced.
  m_iItemType = itemType;
  Take(content);
  return true;
}

bool MqPropValItemSpec::FromSaveText(const KxString& text)
{
  KxString words(text);
  KxString word = words.GetFirstWord();
  int ints[10];
  // Defaults by position: type, part index, item number, user-ID flag (on), four key numbers, part
  // item index and sub-item. A bad word costs only its own field; the words after it keep their
  // places.
  const int defaults[10] = {0, 0, 0, 1, -1, -1, -1, -1, -1, 0};
  for (int i = 0; i < 10; i++) {
    if (i > 0) word = words.GetNextWord();
    if (i == 3) {
      ints[i] = word.ToBool(1) == 0 ? 0 : 1;
    } else if (!mqis_ReadInt(word, &ints[i])) {
      ints[i] = defaults[i];
    }
  }
  float coordinate[3];
  for (float& v : coordinate) {
    v = words.GetNextWord().ToFloat(FLT_MAX);
    // A missing coordinate ends up as FLT_MAX, the undefined mark, which matches ToSaveText
    // writing no coordinate when it is undefined.
    if (!std::isfinite(v)) v = FLT_MAX;
  }
  m_iItemType = ints[0];
  m_iPartIndex = ints[1];
  m_iItemNumber = ints[2];
  m_bUserID = ints[3] != 0;
  // A number that does not fit the byte becomes 0 instead of being cut: 300 would otherwise turn
  // into 44.
  const int subItem = ints[9] >= 0 && ints[9] <= 255 ? ints[9] : 0;
  m_partItem.key.a = ints[4];
  m_partItem.key.b = ints[5];
  m_partItem.key.c = ints[6];
  m_partItem.key.d = ints[7];
  m_partItem.item = ints[8];
  m_partItem.subItem = static_cast<unsigned char>(subItem);
  m_vCoordinate.Set(coordinate[0], coordinate[1], coordinate[2]);
  return true;
}

bool MqPropValItemSpec::Assign(const MqPropVal& other, int* flags)
{
  if (other.GetKind() != m_iKind) return Fail(flags, kGeneralError);
  const auto& o = static_cast<const MqPropValItemSpec&>(other);
  // Copies the part item too, so a pick or an item already found needs no new search. The allowed
  // types are not checked here, and the unchanged bit is not reported.
  m_iItemType = o.m_iItemType;
  m_vCoordinate = o.m_vCoordinate;
  m_iPartIndex = o.m_iPartIndex;
  m_iItemNumber = o.m_iItemNumber;
  m_bUserID = o.m_bUserID;
  m_partItem = o.m_partItem;
  return true;
}

// The item type stays as it is; a caller that changes the kind of item also needs SetItemType.
void MqPropValItemSpec::Set(int partIndex, int itemNumber, bool isUserID,
                            const KxPartItem& partItem)
{
  m_iPartIndex = partIndex;
  m_iItemNumber = itemNumber;
  m_bUserID = isUserID;
  m_partItem = partItem;
  m_vCoordinate.Set(0.0f, 0.0f, 0.0f);
}

void MqPropValItemSpec::Reset()
{
  m_iItemType = 0;
  m_iPartIndex = -1;
  m_iItemNumber = -1;
  m_bUserID = false;
  m_partItem.Reset();
  m_vCoordinate.Set(FLT_MAX, FLT_MAX, FLT_MAX);
}

// Part index 2 and item number 14 give "3:#15" for an index and "3:14" for a user ID; sub-item 2
// adds ".2". User IDs and sub-items are printed as stored, without adding 1.
KxString MqPropValItemSpec::GetDisplayText() const
{
  if (m_iItemType == 11)
    return KxString::Formatted(u"%g %g %g", double(m_vCoordinate.x), double(m_vCoordinate.y),
                               double(m_vCoordinate.z));
  if (m_iItemNumber < 0) return KxString(u"");
  KxString text(u"");
  // One-based numbers are printed wide: a stored index may be the largest int.
  if (m_iPartIndex >= 0) text += KxString::Formatted(u"%lld:", m_iPartIndex + 1LL);
  if (m_bUserID)
    text += KxString(m_iItemNumber);
  else
    text += KxString::Formatted(u"#%lld", m_iItemNumber + 1LL);
  if (m_partItem.subItem != 255) text += KxString::Formatted(u".%d", int(m_partItem.subItem));
  return text;
}

bool MqPropValItemSpec::ReadDisplayText(const KxString& input, int itemType, Content& out) const
{
  // Text without a colon keeps the part the value has now.
  out.partIndex = m_iPartIndex;
  out.itemNumber = -1;
  out.userID = false;
  out.subItem = 255;
  out.coordinate = m_vCoordinate;
  out.reset = false;
  if (itemType == 11) {
    KxString words(input);
    float xyz[3];
    for (int i = 0; i < 3; i++) {
      const KxString word = i == 0 ? words.GetFirstWord() : words.GetNextWord();
      if (!word.IsNumeric()) return false;
      xyz[i] = word.ToFloat(FLT_MAX);
      if (!std::isfinite(xyz[i]) || !mqis_Defined(xyz[i])) return false;
    }
    // Reading a coordinate carries the item fields over unchanged, so Take writes back what was
    // there.
    out.partIndex = m_iPartIndex;
    out.itemNumber = m_iItemNumber;
    out.userID = m_bUserID;
    out.subItem = m_partItem.subItem;
    out.coordinate.Set(xyz[0], xyz[1], xyz[2]);
    return true;
  }
  const KxString text = input.Trimmed();
  if (text.IsBlank()) {
    out.reset = true;
    return true;
  }
  KxString rest = text;
  const int colon = text.Find(u':');
  if (colon >= 0) {
    // An empty part number leaves the part undetermined.
    const KxString part = text.Left(colon).Trimmed();
    int number = 0;
    if (!part.IsBlank() && !mqis_ReadInt(part, &number)) return false;
    // Subtracting 1 below would overflow for this number.
    if (number == INT_MIN) return false;
    // "3:" gives index 2; an empty part number leaves 0 and so gives -1, undetermined.
    out.partIndex = number - 1;
    rest = text.Mid(colon + 1).Trimmed();
    // "3:" names the part and no item.
    if (rest.IsBlank()) return true;
  }
  const int dot = rest.Find(u'.');
  const KxString number = dot >= 0 ? rest.Left(dot) : rest;
  const KxString sub = dot >= 0 ? rest.Mid(dot + 1) : KxString(u"");
  const bool index = number.StartsWith(KxString(u"#"));
  int value = 0;
  if (!mqis_ReadInt(index ? number.Mid(1) : number, &value)) return false;
  // An index counts from 1 in the text, a user ID may be 0: "#1" is index 0, "#0" is refused and
  // "0" is user ID 0.
  if (index ? value < 1 : value < 0) return false;
  out.itemNumber = index ? value - 1 : value;
  out.userID = !index;
  if (!sub.IsBlank()) {
    int byte = 0;
    if (!mqis_ReadInt(sub, &byte) || byte < 0 || byte > 255) return false;
    out.subItem = static_cast<unsigned char>(byte);
  }
  return true;
}

void MqPropValItemSpec::Take(const Content& content)
{
  if (content.reset) {
    // Reset also clears the item type to 0, not just the item.
    Reset();
    return;
  }
  m_iPartIndex = content.partIndex;
  m_iItemNumber = content.itemNumber;
  m_bUserID = content.userID;
  m_vCoordinate = content.coordinate;
  if (m_iItemType == 11) return;
  // The text names the item anew: a part item kept from an earlier pick would name
  // another one.
  m_partItem.Reset();
  // Keeps the sub-item through the reset, since GetPartItem reads it from here when it builds the
  // part item.
  m_partItem.subItem = content.subItem;
}

bool MqPropValItemSpec::SetDisplayText(const KxString& text)
{
  Content content;
  if (!ReadDisplayText(text, m_iItemType, content)) return false;
  Take(content);
  return true;
}

bool MqPropValItemSpec::SetFromPick(const KxFrameSet* frameSet, int itemType,
                                    const KxPartItem& partItem)
{
  if (itemType == 11 || !frameSet) return false;
  const KxDatabase* database = frameSet->GetDatabase();
  const KxDataFEMGeometry* geometry = database ? database->GetFEMGeometry(partItem.key.a) : nullptr;
  const KxDataFEMPart* part = geometry ? geometry->FindPart(partItem.key.b) : nullptr;
  // Nothing has been stored up to here or in the node and element checks below, so each refusal
  // leaves the value whole.
  if (!part) return false;
  const KxIntArray* userIDs = nullptr;
  if (itemType == 1) {
    if (!part->GetNodes()) return false;
    userIDs = part->GetNodes()->GetIDArray();
  } else {
    if (!part->GetElements()) return false;
    userIDs = part->GetElements()->GetUserIDs();
  }
  const int index = partItem.item;
  // An index outside the ID list, or a negative ID in it, counts as having no user ID, and the
  // index is used instead.
  const int userID = userIDs && index >= 0 && index < userIDs->GetCount() ? (*userIDs)[index] : -1;
  m_iItemType = itemType;
  // Storing the picked part item lets GetPartItem return it directly when it is complete for the
  // type.
  m_partItem = partItem;
  m_iItemNumber = userID >= 0 ? userID : index;
  m_bUserID = userID >= 0;
  m_iPartIndex = frameSet->FindPartAttributesIndex(partItem.key);
  return true;
}

bool MqPropValItemSpec::GetPartItem(const KxFrame* frame, KxPartItem& partItem)
{
  if (m_iItemType == 11) return false;
  // A stored part item wins over the part index and item number, and the frame is not consulted.
  // Code that changes those two must therefore also replace or reset the part item, as Take and
  // Set do.
  if (m_partItem.IsValidFor(m_iItemType)) {
    partItem = m_partItem;
    return true;
  }
  if (!frame) return false;
  const KxPart* part = nullptr;
  int index = -1;
  if (m_iPartIndex == -1) {
    // An index means something only within a known part, whereas a user ID can be searched for in
    // all parts.
    if (!m_bUserID) return false;
    // The first part that has the user ID wins when several parts use the same one.
    for (int i = 0; i < frame->GetNumParts() && index < 0; i++) {
      const KxPart* candidate = frame->GetPart(i);
      index = candidate ? mqis_FindUserID(candidate->GetFEMPart(), m_iItemType, m_iItemNumber) : -1;
      if (index >= 0) part = candidate;
    }
    if (!part) return false;
  } else {
    if (m_iPartIndex < 0 || m_iPartIndex >= frame->GetNumParts()) return false;
    part = frame->GetPart(m_iPartIndex);
    if (!part) return false;
    index =
        m_bUserID ? mqis_FindUserID(part->GetFEMPart(), m_iItemType, m_iItemNumber) : m_iItemNumber;
    if (index < 0) return false;
  }
  // The part and index are new, but the sub-item is passed through from the text or the stored
  // value, as the search does not find one.
  m_partItem.Set(part->GetPartID(), index, m_partItem.subItem);
  partItem = m_partItem;
  return true;
}
