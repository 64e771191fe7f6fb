/*
 * Creates and deletes annotations as property objects of class 128 in the active case. New and
 * AddSelectedItems both go through NewObject, which adds, names, fills and selects the object and
 * then informs the UI link. AddSelectedItems depends on that selection, because the property
 * commands it applies afterwards name no annotation. The static helpers share one set of kind
 * codes and have to change together.
 */
#include "MqCMAnnotation.h"

#include <QCoreApplication>

#include <vector>

#include "KxAnnotation.h"
#include "KxCommandHandlerBase.h"
#include "KxFrame.h"
#include "KxPart.h"
#include "KxQString.h"
#include "KxSelection.h"
#include "KxSelectionManager.h"
#include "MqObjectClass.h"
#include "MqObjectClassManager.h"
#include "MqPOAnnotation.h"
#include "MqPropInfo.h"
#include "MqPropVal.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"

namespace {
// Without a translation Qt gives back the source text, so the result is the English word.
KxString NoteTr(const char* text)
{
  return KxQToKxString(QCoreApplication::translate("MqApplication", text));
}

// Null when the case, its class manager or the class is missing, so callers need only one test.
MqObjectClass* NoteClass(MqViewCase* viewCase)
{
  MqObjectClassManager* classes = viewCase ? viewCase->GetOCManager() : nullptr;
  return classes ? classes->GetClass(128) : nullptr;
}
}  // namespace

MqCMAnnotation::MqCMAnnotation() : MqCommandModule(128)
{
  SetClassName("MqCMAnnotation");
}

MqCMAnnotation::~MqCMAnnotation() = default;

int MqCMAnnotation::KindOfWord(const KxString& word)
{
  // Blanks around the word and its case do not matter: " Angle " gives 5.
  const KxString lower = word.Trimmed().ToLower();
  if (lower == KxString(u"note")) return 1;
  if (lower == KxString(u"distance")) return 2;
  if (lower == KxString(u"line")) return 3;
  if (lower == KxString(u"angle")) return 5;
  return 0;
}

KxString MqCMAnnotation::KindName(int kind)
{
  switch (kind) {
    case 1:
      return NoteTr("Note");
    case 2:
      return NoteTr("Distance");
    case 3:
      return NoteTr("Line");
    case 5:
      return NoteTr("Angle");
    default:
      return KxString(u"");
  }
}

int MqCMAnnotation::GetItemPropertyID(int kind, int k)
{
  if (kind == 1 && k == 0) return 305;
  if (kind == 2 && (k == 0 || k == 1)) return 307 + k;
  // The items of an angle have consecutive IDs, so k = 2 gives 320. A line has no position
  // property here and ends at -1.
  if (kind == 5 && k >= 0 && k <= 2) return 318 + k;
  return -1;
}

int MqCMAnnotation::GetNumItems(int kind)
{
  // AddSelectedItems refuses a kind with 0 items, which also keeps it from dividing by zero.
  return kind == 1 ? 1 : kind == 2 ? 2 : kind == 5 ? 3 : 0;
}

int MqCMAnnotation::New(const KxString& name, int kind)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100173);
  return NewObject(name, kind, true);
}

int MqCMAnnotation::NewObject(const KxString& name, int kind, bool log)
{
  if (!IsProjectLoaded()) return 17;
  MqObjectClass* notes = NoteClass(GetActiveViewCase(true));
  if (!notes) return 17;
  int index = -1;
  auto* note = dynamic_cast<MqPOAnnotation*>(notes->AddCreatePropertiesObject(-1, &index));
  if (!note) return ReportError(u"%s", u"Error adding new annotation, out of memory");
  const KxString unique = notes->MakeUniqueName(name.IsBlank() ? KindName(kind) : name.Trimmed());
  note->SetName(unique);
  if (!note->CreateAnnotation(kind)) {
    // The object is already in the class at this point, so a failure has to take it out again by
    // its index.
    notes->RemovePropertiesObject(index);
    return ReportError(u"%s", u"Error adding new annotation, out of memory");
  }
  // Comes after CreateAnnotation, so that the values are read from an annotation that exists.
  note->CreateValues();
  note->ReadAllValues();
  if (log) LogCommandFormat(u"\"%s\", %s", ~unique, ~KindName(kind));
  const int changed = notes->SelectObject(index, true, false, false);
  MqUILink* link = GetUILink();
  if (link) link->ObjectSelectionChanged(changed);
  ReportInfo(u"Added new annotation \"%s\"", ~unique);
  if (link) link->ObjectAddedDeleted(128);
  // AddSelectedItems compares with this value and stops at any other.
  return 256;
}

int MqCMAnnotation::Delete(const KxString& name, bool bestMatch)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100174);
  if (!IsProjectLoaded()) return 17;
  MqObjectClass* notes = NoteClass(GetActiveViewCase(true));
  if (!notes) return 17;
  std::vector<int> found;
  if (notes->FindByName(name, bestMatch, &found) < 0)
    return ReportError(u"Couldn't find any annotations matching name \"%s\"", ~name);
  // Only the first match is deleted; others of the same name stay.
  if (found.size() > 1)
    ReportWarning(u"Multiple (%d) annotations matching name, selecting first match",
                  int(found.size()));
  LogCommandQuoted(name);
  // The annotation is deleted through its property object, so this must happen before that object
  // is removed from the class.
  if (auto* note = dynamic_cast<MqPOAnnotation*>(notes->GetPropertiesObject(found.front())))
    note->DeleteAnnotation();
  notes->RemovePropertiesObject(found.front());
  if (MqUILink* link = GetUILink()) link->ObjectAddedDeleted(128);
  return ReportInfo(u"Deleted annotation \"%s\"", ~name);
}

int MqCMAnnotation::AddSelectedItems(int kind)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100175);
  const int perNote = GetNumItems(kind);
  if (perNote == 0) return ReportError(u"%s", u"Unsupported annotation type");
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(false);
  MqObjectClassManager* classes = viewCase ? viewCase->GetOCManager() : nullptr;
  if (!classes) return ReportError(u"%s", u"Invalid object class manager");
  MqObjectClass* notes = classes->GetClass(128);
  if (!notes) return ReportError(u"%s", u"Invalid object class");
  MqView* view = GetActiveView(true);
  if (!view) return 17;
  KxFrame* frame = view->GetCurrentFrame();
  if (!frame) return ReportError(u"%s", u"No current frame");
  KxSelectionManager* selection = viewCase->GetSelectionManager();
  const int selected = selection ? selection->GetNumItems() : 0;
  // Also covers a missing selection manager: selected is then 0 and perNote at least 1, so
  // selection is not null below this point.
  if (selected < perNote) {
    ReportInfo(u"%s", u"No items to be added as annotations");
    return 1;
  }
  const int type = selection->GetSelectionType();
  // Whole division leaves out an incomplete last group: seven items make three distances and the
  // seventh is not used.
  const int made = selected / perNote;
  for (int n = 0; n < made; n++) {
    // The blank name makes NewObject use the kind's name. If one fails, the annotations made
    // before it stay.
    const int result = NewObject(KxString(u""), kind, false);
    if (result != 256) return result;
    for (int k = 0; k < perNote; k++) {
      // Groups are consecutive in selection order: for an angle, n = 1 and k = 2 reads item 5.
      const KxSelectItem* item = selection->GetItem(n * perNote + k);
      const int propertyID = GetItemPropertyID(kind, k);
      MqPropInfo* info = notes->GetPropInfoByID(propertyID);
      MqPropVal* value = info ? info->CreateValue(true) : nullptr;
      auto* position = dynamic_cast<MqPropValItemSpec*>(value);
      if (!position || !item) {
        // The value may exist and only be of the wrong class, so it is freed here; deleting null
        // does nothing.
        delete value;
        return ReportError(u"%s", u"Error adding new annotation, out of memory");
      }
      // An x above 2.99e38 counts as having no picked point.
      const bool picked = item->intersectPoint.x <= 2.99e38f;
      KxPartItem partItem;
      KxVector point;
      bool placed = true;
      // Types 1 and 5 use the picked point when there is one and otherwise refer to the item
      // itself. Types 2 and 4 are turned into a coordinate through GetPosition.
      if (type == 11 || ((type == 1 || type == 5) && picked)) {
        position->SetItemType(11);
        position->SetCoordinate(item->intersectPoint);
      } else if (type == 1 || type == 5) {
        placed =
            item->GetPartItem(partItem, type) && position->SetFromPick(viewCase, type, partItem);
      } else if (type == 2 || type == 4) {
        placed = item->GetPosition(viewCase, partItem, type, &point);
        position->SetItemType(11);
        position->SetCoordinate(point);
      } else {
        delete value;
        return ReportError(u"%s", u"Unsupported annotation item-type");
      }
      // An item that could not be placed leaves the annotation at the position it was created
      // with, and the command goes on.
      if (placed) notes->ApplyCommand(propertyID, *value, 0);
      delete value;
      if (kind == 1) {
        // An index outside the frame's parts leaves part null, the text blank and the note reading
        // N/A.
        const int partIndex = item->GetFramePartIndex(viewCase);
        KxPart* part = partIndex >= 0 && partIndex < frame->GetNumParts()
                           ? frame->GetPart(partIndex)
                           : nullptr;
        KxString text;
        // Asked for here because the branch that uses a picked coordinate does not fill partItem.
        if (part && item->GetPartItem(partItem, type))
          part->AppendScalarValueText(type, partItem, KxGetAnnotationNumberFormat(frame), text);
        const KxString label(u"\nScl: ");
        // Drops the leading label and its line break, so that only what follows, such as 3.5, is
        // shown.
        if (text.StartsWith(label)) text = text.Mid(label.GetLength());
        notes->ApplyIntCommand(303, 0, 0);
        MqPropVal* textValue =
            notes->GetPropInfoByID(304) ? notes->GetPropInfoByID(304)->CreateValue(true) : nullptr;
        if (textValue) {
          textValue->SetString(text.IsBlank() ? KxString(u"N/A") : text, nullptr);
          notes->ApplyCommand(304, *textValue, 0);
          delete textValue;
        }
      }
    }
  }
  if (made == 1) return ReportInfo(u"%s", u"Added 1 new annotation");
  return ReportInfo(u"Added %d new annotations ", made);
}
