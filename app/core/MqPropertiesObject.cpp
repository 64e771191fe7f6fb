/*
 * Keeps one object's values in an array that runs index for index with the property descriptions
 * of its object class. Subclasses move a single value to or from the library through ApplyValue
 * and ReadValue, while the loops here choose which indices are visited and who is notified. The
 * object class has to be set before CreateValues, because descriptions, the frame set and widget
 * refreshes are all reached through it. Load fills values that already exist, so it belongs after
 * CreateValues, and what it reads waits in the array until it is applied.
 */
#include "MqPropertiesObject.h"

#include <cstdarg>
#include <new>

#include "KxXmlElement.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "KxViewManager.h"
#include "MqPODisplacement.h"
#include "MqPOCutplane.h"
#include "MqPOIsosurface.h"
#include "MqPOIsovolume.h"
#include "MqPOAnnotation.h"
#include "MqPOParticleTrace.h"
#include "MqPOPlot.h"
#include "MqPOPart.h"
#include "MqPOScalar.h"
#include "MqPOSet.h"
#include "MqPOVector.h"
#include "MqPOView.h"
#include "MqPOViewcase.h"
#include "MqPropInfo.h"
#include "MqUILink.h"
#include "MqViewCase.h"
#include "MqViewManager.h"

MqPropertiesObject::MqPropertiesObject(int classType) : m_iClassType(classType)
{
  SetClassName("MqPropertiesObject");
}

MqPropertiesObject::~MqPropertiesObject()
{
  m_apValues.RemoveAll();
  // The object class is only pointed at, not owned, so it is not deleted here.
  m_pObjectClass = nullptr;
}

MqPropertiesObject* MqPropertiesObject::Create(int classType)
{
  // A type without a properties object of its own yet gets one whose values reach no
  // library object.
  if (!MqObjectClass::IsKnownType(classType)) return nullptr;
  // The types listed are single bits, which lets Deselect join several into one mask. A failed
  // allocation also gives null, so a null result does not prove that the type is unknown.
  switch (classType) {
    case 1:
      return new (std::nothrow) MqPOScalar;
    case 2:
      return new (std::nothrow) MqPOVector;
    case 4:
      return new (std::nothrow) MqPODisplacement;
    case 8:
      return new (std::nothrow) MqPOPart;
    case 16:
      return new (std::nothrow) MqPOSet;
    case 32:
      return new (std::nothrow) MqPOCutplane;
    case 64:
      return new (std::nothrow) MqPOIsosurface;
    case 8192:
      return new (std::nothrow) MqPOIsovolume;
    case 256:
      return new (std::nothrow) MqPOView;
    case 512:
      return new (std::nothrow) MqPOViewcase;
    case 1024:
      return new (std::nothrow) MqPOPlot;
    case 4096:
      return new (std::nothrow) MqPOParticleTrace;
    case 128:
      return new (std::nothrow) MqPOAnnotation;
    default:
      // The fallback keeps the number it was asked for, so Load's class type check still accepts
      // the entry it saved.
      return new (std::nothrow) MqDummyPropertiesObject(classType);
  }
}

void MqPropertiesObject::ReadAllValues()
{
  for (int i = 0; i < GetNumValues(); i++) {
    // The flags start at 0 for each value; otherwise one value's unchanged bit could trigger a
    // notification for the next.
    int flags = 0;
    ReadValue(i, &flags);
    MqPropVal* value = GetValue(i);
    MqPropInfo* info = GetPropInfo(i);
    if ((flags & MqPropVal::kUnchanged) && value && info && info->m_bNotifyOnChange)
      OnValueChanged(value);
  }
}

void MqPropertiesObject::ApplyAllValues()
{
  // While this is set RefreshValue returns at once, so a refresh requested during an ApplyValue
  // cannot overwrite values still waiting for their turn with the library's state.
  m_bApplyingAll = true;
  for (int i = 0; i < GetNumValues(); i++) {
    MqPropInfo* info = GetPropInfo(i);
    if (!GetValue(i) || !info || info->m_bReadOnly || info->m_iKind == MqPropInfo::kVoid) continue;
    int errorFlags = 0, updateFlags = 0;
    // The result is ignored, so a value that fails does not keep the later ones from being
    // applied.
    ApplyValue(i, &errorFlags, &updateFlags);
  }
  m_bApplyingAll = false;
}

void MqPropertiesObject::OnValueChanged(MqPropVal*) {}

void MqPropertiesObject::UpdateEnabledStates() {}

void MqPropertiesObject::OnRename(int*) {}

MqObjectClass* MqPropertiesObject::GetChildClass()
{
  return nullptr;
}

bool MqPropertiesObject::SetSelected(bool selected)
{
  if (m_bSelected == selected) return false;
  m_bSelected = selected;
  return true;
}

int MqPropertiesObject::Deselect(MqObjectClass* starter)
{
  // Taken before the flag is cleared. A selected object of type 1024 whose child class reports
  // 2048 returns 3072.
  int bits = m_bSelected ? m_iClassType : 0;
  m_bSelected = false;
  MqObjectClass* child = GetChildClass();
  if (child && child != starter) bits |= child->UnselectAllExcept(nullptr);
  return bits;
}

// Linear search in which null slots are skipped and the first value with the ID wins.
int MqPropertiesObject::GetValueIndex(int propertyID) const
{
  for (int i = 0; i < GetNumValues(); i++) {
    const MqPropVal* value = m_apValues.GetAt(i);
    if (value && value->GetID() == propertyID) return i;
  }
  return -1;
}

MqPropVal* MqPropertiesObject::GetPropVal(int propertyID) const
{
  const int index = GetValueIndex(propertyID);
  return index >= 0 ? m_apValues.GetAt(index) : nullptr;
}

MqPropInfo* MqPropertiesObject::GetPropInfo(int index) const
{
  return m_pObjectClass ? m_pObjectClass->GetPropInfo(index) : nullptr;
}

KxFrameSet* MqPropertiesObject::GetFrameSet() const
{
  return m_pObjectClass ? m_pObjectClass->GetViewCase() : nullptr;
}

// Unlike ReadAllValues this looks at no change flag, so the caller decides when a notification is
// due.
void MqPropertiesObject::NotifyIfWatched(int index, MqPropVal* value)
{
  MqPropInfo* info = GetPropInfo(index);
  if (value && info && info->m_bNotifyOnChange) OnValueChanged(value);
}

void MqPropertiesObject::RedrawViewsOfFrameSet() const
{
  KxFrameSet* frameSet = GetFrameSet();
  KxViewManager* views = MqGetViewManager();
  if (views && frameSet) views->RedrawViewsShowingFrameSet(frameSet->GetID(), false);
}

void MqPropertiesObject::CreateValues()
{
  if (!m_pObjectClass) return;
  m_apValues.RemoveAll();
  const int count = m_pObjectClass->GetNumPropInfos();
  if (!m_apValues.SetSize(count)) return;
  for (int i = 0; i < count; i++) {
    MqPropInfo* info = m_pObjectClass->GetPropInfo(i);
    // A separator has a description and merely yields a null value, so a missing description ends
    // the fill.
    if (!info) break;
    m_apValues.SetAt(i, info->CreateValue(false));
  }
}

void MqPropertiesObject::SetValueEnabled(int propertyID, bool enabled, bool reload)
{
  MqPropVal* value = GetPropVal(propertyID);
  if (!value) return;
  value->SetEnabled(enabled);
  if (m_pObjectClass) m_pObjectClass->RefreshPropWidget(propertyID, reload);
}

void MqPropertiesObject::RefreshValue(int propertyID)
{
  if (m_bApplyingAll) return;
  const int index = GetValueIndex(propertyID);
  if (index < 0) return;
  int flags = 0;
  // The widget is reloaded only after a read that succeeded and changed the value.
  if (ReadValue(index, &flags) && !(flags & MqPropVal::kUnchanged) && m_pObjectClass)
    m_pObjectClass->RefreshPropWidget(propertyID, true);
}

void MqPropertiesObject::ReportError(const char16_t* format, ...) const
{
  va_list args;
  va_start(args, format);
  if (MqUILink* link = MqGetUILink()) link->Error(KxString::FormattedV(format, args));
  // Reached with or without a link, since every va_start needs its va_end; without a link the
  // message is dropped.
  va_end(args);
}

void MqPropertiesObject::ReportLibraryError(KxErrorBase* source, const char16_t* format, ...) const
{
  va_list args;
  va_start(args, format);
  if (MqUILink* link = MqGetUILink()) link->Error(source, KxString::FormattedV(format, args));
  va_end(args);
}

bool MqPropertiesObject::Save(TiXmlElement* element) const
{
  if (!element) return false;
  KxXmlElement::SetAttribute(element, u"ID", m_iID);
  KxXmlElement::SetAttribute(element, u"Name", m_sName);
  KxXmlElement::SetAttribute(element, u"ClassType", m_iClassType);
  KxXmlElement::SetAttribute(element, u"ClassSubType", m_iClassSubType);
  for (int i = 0; i < GetNumValues(); i++) {
    const MqPropVal* value = m_apValues.GetAt(i);
    const MqPropInfo* info = GetPropInfo(i);
    // The same filter as in ApplyAllValues, so the entry holds just the values that would be
    // applied.
    if (!value || !info || info->m_bReadOnly || info->m_iKind == MqPropInfo::kVoid) continue;
    auto* property = new (std::nothrow) TiXmlElement("Property");
    if (!property)
      return KxReportAllocError("MqPropertiesObject::Save()", "MqPropertiesObject", __LINE__);
    KxXmlElement::SetAttribute(property, u"ID", value->GetID());
    KxXmlElement::SetAttribute(property, u"Value", value->ToSaveText());
    // The element takes ownership of the linked child, so it is not deleted here.
    element->LinkEndChild(property);
  }
  return true;
}

bool MqPropertiesObject::Load(const TiXmlElement* element)
{
  if (!element) return false;
  bool found = false;
  const int id = KxXmlElement::GetAttribute(element, u"ID", -1, &found);
  if (!found) return false;
  const KxString name = KxXmlElement::GetAttribute(element, u"Name", u"", &found);
  if (!found || name.IsBlank()) return false;
  bool typeFound = false, subTypeFound = false;
  const int classType = KxXmlElement::GetAttribute(element, u"ClassType", 0, &typeFound);
  const int subType = KxXmlElement::GetAttribute(element, u"ClassSubType", 0, &subTypeFound);
  if (!typeFound || !subTypeFound || classType != m_iClassType) return false;
  // Identity is assigned only after all the checks above, which keeps a rejected entry from
  // altering the object. The sub-type is taken over, whereas the class type has to match.
  m_iID = id;
  m_sName = name;
  m_iClassSubType = subType;
  for (const TiXmlElement* property = element->FirstChildElement("Property"); property;
       property = property->NextSiblingElement("Property")) {
    const int propertyID = KxXmlElement::GetAttribute(property, u"ID", -1, &found);
    if (!found) return false;
    const KxString text = KxXmlElement::GetAttribute(property, u"Value", u"", &found);
    // Values are matched by property ID, not position, so reordered descriptions still load and an
    // unknown ID is skipped.
    MqPropVal* value = GetPropVal(propertyID);
    // A missing or blank text keeps the current value. For an MqPropValResultID, "2 99 5 1" sets
    // database 2, location filter 99, result 5 and section 1.
    if (found && !text.IsBlank() && value) value->FromSaveText(text);
  }
  return true;
}

MqDummyPropertiesObject::MqDummyPropertiesObject(int classType) : MqPropertiesObject(classType)
{
  SetClassName("MqDummyPropertiesObject");
}

MqDummyPropertiesObject::~MqDummyPropertiesObject() = default;

bool MqDummyPropertiesObject::ApplyValue(int, int*, int*)
{
  return false;
}

// The flags stay untouched, so ReadAllValues notifies nobody and RefreshValue leaves the widget
// alone.
bool MqDummyPropertiesObject::ReadValue(int, int*)
{
  return false;
}
