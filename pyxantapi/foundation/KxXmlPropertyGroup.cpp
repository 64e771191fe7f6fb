// The "Property" elements of a property group: part of KxXmlElement, kept apart so that
// the plain XML wrapper does not depend on the property catalogue.
#include "KxXmlElement.h"

#include "KxAPIProperties.h"
#include "KxOUtils.h"
#include "KxPropertyGroup.h"
#include "KxPropertyValue.h"

#include <cstring>

namespace {
// The attribute text as it stands (blank included); empty when missing.
KxString RawText(const TiXmlElement* e, const char* name)
{
  const char* raw = e->Attribute(name);
  return raw ? KxStringFromUTF8(raw, static_cast<int>(std::strlen(raw))) : KxString(u"");
}
}  // namespace

bool KxXmlElement::WritePropertyGroup(TiXmlNode* node, const KxPropertyGroup* group)
{
  if (!node || !group) return false;
  const KxAPIProperties* catalogue = KxAPIProperties::GetInstance();
  for (int i = 0; i < group->GetNumProperties(); ++i) {
    const KxPropertyValue* value = group->GetPropertyByIndex(i);
    if (!value) continue;
    KxXmlElement* e = AddTextElement(node, KxString("Property"), KxString(u""));
    if (!e) return false;
    const KxString identifier = catalogue->GetIdentifier(value->GetID());
    if (!identifier.IsEmpty()) {
      e->SetAttribute(KxString("ID"), identifier);
      e->SetAttribute(KxString("Value"), value->ToString());
    } else {
      // IDs without a row (user IDs) carry their type, so they read back typed.
      e->SetAttribute(KxString("ID"), KxString::Formatted("%d", value->GetID()));
      e->SetAttribute(KxString("Value"),
                      KxString::Formatted("%d:", value->GetType()) + value->ToString());
    }
  }
  return true;
}

bool KxXmlElement::ReadPropertyGroup(TiXmlNode* node, KxPropertyGroup* group)
{
  if (!group) return false;
  const KxAPIProperties* catalogue = KxAPIProperties::GetInstance();
  for (TiXmlElement* e = FirstChildElement(node, KxString("Property")); e;
       e = e->NextSiblingElement("Property")) {
    const KxString idText = RawText(e, "ID");
    const KxString valueText = RawText(e, "Value");
    const KxPropertyDefinition* row = catalogue->FindDefinition(idText);
    if (row) {
      KxPropertyValue* value = group->AddCreateProperty(row->GetID(), false);
      if (!value) return false;
      value->FromString(valueText, row->GetType());
      continue;
    }
    const int id = idText.ToInt(0);
    if (!KxAPIProperties::IsUserPropertyID(id)) continue;  // unknown: skipped silently
    KxPropertyValue* value = group->AddCreateProperty(id, false);
    if (!value) return false;
    const int colon = valueText.Find(u':');
    const KxString typeText = colon < 0 ? valueText : valueText.Left(colon);
    const KxString text = colon < 0 ? KxString(u"") : valueText.Mid(colon + 1);
    value->FromString(text, typeText.ToInt(6));
  }
  return true;
}
