#include "MqPOSet.h"

#include "KxDataMetaDataInfo.h"
#include "KxDataSet.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "MqObjectClass.h"
#include "MqPropInfo.h"
#include "MqPropVal.h"
#include "MqViewCase.h"

namespace {
const int kSetInformationProperty = 102;

KxDatabase* SetObjectDatabase(const MqPropertiesObject& object)
{
  MqObjectClass* objectClass = object.GetObjectClass();
  MqViewCase* viewCase = objectClass ? objectClass->GetViewCase() : nullptr;
  return viewCase ? viewCase->GetDatabase() : nullptr;
}
}  // namespace

MqPOSet::MqPOSet() : MqPropertiesObject(16) {}

MqPOSet::~MqPOSet() = default;

bool MqPOSet::ApplyValue(int index, int* errorFlags, int* updateFlags)
{
  if (errorFlags) *errorFlags = 0;
  if (updateFlags) *updateFlags = 0;
  const MqPropInfo* info = GetPropInfo(index);
  if (!info || info->GetID() != kSetInformationProperty) return false;
  // The page is read-only: nothing to push, nothing changed.
  if (errorFlags) *errorFlags = MqPropVal::kUnchanged;
  return true;
}

bool MqPOSet::ReadValue(int index, int* flags)
{
  int local = 0;
  int* out = flags ? flags : &local;
  *out = MqPropVal::kUnchanged;
  MqPropVal* value = index >= 0 && index < GetNumValues() ? GetValue(index) : nullptr;
  if (!value) return true;
  const MqPropInfo* info = GetPropInfo(index);
  if (!info || info->GetID() != kSetInformationProperty) return false;
  MqObjectClass* objectClass = GetObjectClass();
  MqViewCase* viewCase = objectClass ? objectClass->GetViewCase() : nullptr;
  if (!viewCase) return false;
  *out = 0;
  value->SetString(viewCase->MakeSetReport(GetID()), out);
  return true;
}

KxDataSet* MqPOSet::GetDataSet() const
{
  KxDatabase* database = SetObjectDatabase(*this);
  KxDataSetManager* sets = database ? database->GetDataSetManager() : nullptr;
  return sets ? sets->GetSetByID(GetID()) : nullptr;
}

KxDataSetInfo* MqPOSet::GetDataSetInfo() const
{
  KxDatabase* database = SetObjectDatabase(*this);
  KxDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
  return meta ? meta->m_apSetInfo.GetByID(GetID()) : nullptr;
}
