/*
 * Keeps a dataset's named attributes in a sorted map and renders the main fields as text, leaving
 * out the attributes, the strain type, the buckling mode and the links.
 */
#include "VdmResultInfo.h"

#include "KxArray.h"

void VdmResultInfo::AddAttribute(const KxString& name, const KxString& value)
{
  // emplace leaves an existing entry alone: adding "a" as 1 and then as 2 keeps 1.
  attributes.emplace(name, value);
}

KxString VdmResultInfo::GetAttribute(const KxString& name) const
{
  auto it = attributes.find(name);
  // An attribute stored with an empty value looks the same to the caller as a missing one.
  return it == attributes.end() ? KxString(u"") : it->second;
}

void VdmResultInfo::GetAttributeNames(KxStringArray& names) const
{
  names.Free();
  for (const auto& a : attributes) names.Add(a.first);
}

KxString VdmResultInfo::ToText() const
{
  KxString text = KxString::Formatted("VdmID          : %d \n", VdmID);
  text += "sDatasetName   : ";
  text += sDatasetName;
  text += " \n";
  text += "sContent   : ";
  text += sContent;
  text += " \n";
  text += "sUnit   : ";
  text += sUnit;
  text += " \n";
  text += KxString::Formatted("ieResMapping   : %i \n", ieResMapping);
  text += KxString::Formatted("ieResType      : %i \n", ieResType);
  text += KxString::Formatted("ieRefType      : %i \n", ieRefType);
  text += KxString::Formatted("fRefValue      : %f \n", double(fRefValue));
  text += KxString::Formatted("iResultID      : %i \n", iResultID);
  text += KxString::Formatted("iStateID       : %i \n", iStateID);
  return text;
}
