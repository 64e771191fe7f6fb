/*
 * Connects the property sheet of one data set to the case: its visibility in the frame generator,
 * its colour in the display record, and its name and content in the database. A set exists twice
 * in the database, as a data set in the manager and as an info record in the metadata, both under
 * the object's ID. CreateSet and DeleteSet keep the two in step, and UpdateSetAttributes has to
 * follow such a change so that the case's display records match. The links are collected anew in
 * each method.
 */
#include "MqPOSet.h"

#include <new>

#include "KxDataMetaDataInfo.h"
#include "KxDataSet.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrameGenerator.h"
#include "KxFrameSetSetAttributes.h"
#include "KxViewManager.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqPropInfo.h"
#include "MqViewCase.h"
#include "MqViewManager.h"

namespace {

// What a set object reaches through its case; any link may be missing.
struct SetObjectLinks {
  // When this is null the other four are null too, so a test on any of them also covers the case.
  MqViewCase* viewCase = nullptr;
  KxFrameGenerator* generator = nullptr;
  KxDatabase* database = nullptr;
  KxDataSetManager* sets = nullptr;
  KxDatabaseMetaData* meta = nullptr;
};

SetObjectLinks LinksOf(const MqPropertiesObject& object)
{
  SetObjectLinks links;
  MqObjectClass* objectClass = object.GetObjectClass();
  links.viewCase = objectClass ? objectClass->GetViewCase() : nullptr;
  if (!links.viewCase) return links;
  links.generator = links.viewCase->GetFrameGenerator();
  links.database = links.viewCase->GetDatabase();
  // Sets and metadata both hang on the database; either can be missing without the other.
  links.sets = links.database ? links.database->GetDataSetManager() : nullptr;
  links.meta = links.database ? links.database->GetMetaData() : nullptr;
  return links;
}

void RedrawSetCase(const MqViewCase* viewCase)
{
  KxViewManager* views = MqGetViewManager();
  if (views && viewCase) views->RedrawViewsShowingFrameSet(viewCase->GetID(), false);
}

void RedrawAllViews()
{
  if (KxViewManager* views = MqGetViewManager()) views->RedrawAll(false);
}

}  // namespace

MqPOSet::MqPOSet() : MqPropertiesObject(16)
{
  SetClassName("MqPOSet");
}

MqPOSet::~MqPOSet() = default;

bool MqPOSet::ApplyValue(int index, int* errorFlags, int* updateFlags)
{
  int ignoredErrors = 0, ignoredUpdates = 0;
  if (!errorFlags) errorFlags = &ignoredErrors;
  if (!updateFlags) updateFlags = &ignoredUpdates;
  *errorFlags = 0;
  *updateFlags = 0;
  const SetObjectLinks links = LinksOf(*this);
  MqPropVal* value = index >= 0 && index < GetNumValues() ? GetValue(index) : nullptr;
  // Missing links answer false with both flag words at 0, which sets this apart from a refused
  // value.
  if (!links.viewCase || !value) return false;
  bool changed = false;
  switch (value->GetID()) {
    case 100: {
      if (!links.generator) return false;
      if (value->GetBool()) {
        bool added = false;
        if (!links.generator->AddVisibleSetID(GetID(), &added)) {
          *errorFlags = MqPropVal::kGeneralError;
          return false;
        }
        // `added` stays false for a set that was visible already, so applying the same state twice
        // ends as unchanged and does not redraw.
        changed = added;
      } else {
        changed = links.generator->RemoveVisibleSetID(GetID());
      }
      // Gives 9. A colour change sets just bit 1.
      if (changed) *updateFlags |= 1 | 8;
      break;
    }
    case 101: {
      // Without a display record for the set the colour has nowhere to go.
      KxFrameSetSetAttributes* attributes = links.viewCase->FindSetAttributes(GetID());
      if (!attributes) return false;
      attributes->m_color = value->GetColor();
      *updateFlags |= 1;
      // The colour is not compared with the old one, so each apply counts as a change and redraws
      // the case.
      changed = true;
      break;
    }
    // The report is made on reading and cannot be edited, so applying it succeeds without doing
    // anything.
    case 102:
      *errorFlags = MqPropVal::kUnchanged;
      return true;
    default:
      ReportError(u"Internal error applying properties.");
      *errorFlags = MqPropVal::kGeneralError;
      return false;
  }
  if (changed)
    RedrawSetCase(links.viewCase);
  else
    *errorFlags = MqPropVal::kUnchanged;
  return true;
}

bool MqPOSet::ReadValue(int index, int* flags)
{
  int ignored = 0;
  if (!flags) flags = &ignored;
  *flags = MqPropVal::kUnchanged;
  MqPropVal* value = index >= 0 && index < GetNumValues() ? GetValue(index) : nullptr;
  if (!value) return true;
  *flags = 0;
  // From here on a missing link answers false with the flags at 0; the unchanged flag set above
  // applies only to an index without a value.
  const SetObjectLinks links = LinksOf(*this);
  if (!links.viewCase) return false;
  int set = 0;
  switch (value->GetID()) {
    case 100:
      if (!links.generator) return false;
      // Find gives a position in the list, so 0 already means visible and the test must be >= 0.
      value->SetBool(links.generator->GetVisibleSetIDs().Find(GetID()) >= 0, &set);
      break;
    case 101: {
      const KxFrameSetSetAttributes* attributes = links.viewCase->FindSetAttributes(GetID());
      if (!attributes) return false;
      value->SetColor(attributes->m_color, &set);
      break;
    }
    case 102:
      value->SetString(links.viewCase->MakeSetReport(GetID()), &set);
      break;
    default:
      set = MqPropVal::kUnchanged;
      break;
  }
  if (set & MqPropVal::kUnchanged) *flags = MqPropVal::kUnchanged;
  return true;
}

void MqPOSet::OnValueChanged(MqPropVal*) {}

void MqPOSet::OnRename(int* updateFlags)
{
  KxDataSetInfo* info = GetDataSetInfo();
  if (!info) return;
  // The object already carries the new name; this copies it to the metadata. Without an info
  // record the flags are not touched and nothing is redrawn.
  info->m_sName = GetName();
  if (updateFlags) *updateFlags = 0x60;
  RedrawSetCase(LinksOf(*this).viewCase);
}

// The set belongs to its manager, so callers must not delete the pointer, and it ends with
// DeleteSet.
KxDataSet* MqPOSet::GetDataSet() const
{
  const SetObjectLinks links = LinksOf(*this);
  return links.sets ? links.sets->GetSetByID(GetID()) : nullptr;
}

KxDataSetInfo* MqPOSet::GetDataSetInfo() const
{
  const SetObjectLinks links = LinksOf(*this);
  return links.meta ? links.meta->m_apSetInfo.GetByID(GetID()) : nullptr;
}

// Builds the set in two steps and undoes the first if the second fails, so no set is left without
// its info record. Until AddSet or Add succeeds the new object belongs to this method and is
// deleted here; afterwards the manager or the metadata owns it. The ID must be set and not
// negative.
bool MqPOSet::CreateSet()
{
  const SetObjectLinks links = LinksOf(*this);
  if (!links.viewCase || !links.sets || !links.meta || GetID() < 0) return false;
  auto* set = new (std::nothrow) KxDataSet;
  if (!set) return false;
  set->SetID(GetID());
  set->SetItemType(4);
  // The file knows nothing of a set made here: the workspace keeps it, empty or not.
  set->SetModified(true);
  if (links.sets->AddSet(set) < 0) {
    delete set;
    return false;
  }
  links.sets->IncrementChangeCounter();
  auto* info = new (std::nothrow) KxDataSetInfo;
  if (!info) {
    // The manager owns the set by now, so it is removed through the manager and not with delete.
    links.sets->DeleteSet(GetID());
    return false;
  }
  info->m_iID = GetID();
  info->m_sName = GetName();
  info->m_type = 4;
  info->m_iNumItems = -1;
  if (links.meta->m_apSetInfo.Add(info) < 0) {
    delete info;
    links.sets->DeleteSet(GetID());
    return false;
  }
  // Runs once both entries exist, and before the set is made visible.
  links.viewCase->UpdateSetAttributes();
  if (links.generator) links.generator->AddVisibleSetID(GetID());
  return true;
}

void MqPOSet::ClearSet()
{
  const SetObjectLinks links = LinksOf(*this);
  if (!links.sets || !links.meta) return;
  KxDataSetInfo* info = links.meta->m_apSetInfo.GetByID(GetID());
  KxDataSet* set = links.sets->GetSetByID(GetID());
  // Both records are looked up before either is changed, so a missing one leaves the other as it
  // was. The set keeps its ID, name and visibility and loses only its items.
  if (!info || !set) return;
  info->m_iNumItems = -1;
  set->Clear();
  set->SetModified(true);
  links.sets->IncrementChangeCounter();
  links.viewCase->UpdateSetAttributes();
  RedrawAllViews();
}

void MqPOSet::DeleteSet()
{
  const SetObjectLinks links = LinksOf(*this);
  if (!links.generator || !links.sets || !links.meta) return;
  // The set is hidden first, so the generator no longer lists the ID when the set and its info
  // record go. Unlike in CreateSet, a missing generator stops the whole operation.
  links.generator->RemoveVisibleSetID(GetID());
  links.meta->m_apSetInfo.RemoveByID(GetID());
  links.sets->DeleteSet(GetID());
  links.viewCase->UpdateSetAttributes();
  RedrawAllViews();
}
