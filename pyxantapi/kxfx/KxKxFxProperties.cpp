/*
 * Converts between a property group and the XML properties document of a case, one level of child
 * groups deep. CreateXml writes each subgroup as an element with its class, ID, object-ID path and
 * values; ReadXml empties a root group and rebuilds such children under it. The two agree on
 * element and attribute names and keep no state between calls, and both report failures through
 * the error base class.
 */
#include "KxKxFxProperties.h"

#include "KxArray.h"
#include "KxOKxFxAccess.h"
#include "KxPropertyGroupAPI.h"
#include "KxXmlDocument.h"
#include "KxXmlElement.h"

KxKxFxProperties::KxKxFxProperties()
{
  SetClassName("KxKxFxProperties");
}

KxKxFxProperties::~KxKxFxProperties() = default;

bool KxKxFxProperties::CreateXml(KxXmlDocument* document, const KxPropertyGroupAPI& group)
{
  const KxString loc = KX_LOC("KxKxFxProperties::CreateXml()");
  if (!document) return SetError(loc, KX_ERR_NO_DATA, "Destination Xml document is NULL");
  TiXmlElement* root =
      KxXmlElement::AddElement(document, KxString("Properties"), -1, KxString(KX_KXFX_NAMESPACE));
  if (!root) return SetAllocError(loc);
  for (int i = 0; i < group.GetNumSubGroups(); ++i) {
    const KxPropertyGroup* child = group.GetSubGroup(i);
    // A null subgroup is skipped rather than treated as an error, so the document can hold fewer
    // elements than the group has children.
    if (!child) continue;
    KxXmlElement* e =
        KxXmlElement::AddElement(root, KxString("KxPropertyGroupAPI"), -1, KxString());
    if (!e) return SetAllocError(loc);
    e->SetAttribute(KxString("KxClassType"), child->GetClass());
    e->SetAttribute(KxString("ID"), child->GetID());
    const KxPropertyGroupAPI* api = group.GetGroup(i);
    KxIntArray path;
    if (api) path = api->GetObjectIDs();
    if (!KxXmlElement::WriteIntList(e, KxString("Contextlist"), path) ||
        !KxXmlElement::WritePropertyGroup(e, child))
      return SetAllocError(loc);
  }
  return true;
}

bool KxKxFxProperties::ReadXml(KxXmlDocument* document, KxPropertyGroupAPI* root)
{
  const KxString loc = KX_LOC("KxKxFxProperties::ReadXml()");
  if (!root) return SetError(loc, KX_ERR_NO_DATA, "Destination property group is NULL");
  // The root is reset before the document is checked, so a null document still leaves it emptied,
  // with class 100 and ID 1, besides the error.
  root->RemoveAllProperties();
  root->RemoveAllSubGroups();
  root->SetClass(100);
  root->SetID(1);
  TiXmlElement* top = document ? document->RootElement() : nullptr;
  if (!top) return SetError(loc, KX_ERR_NO_DATA, "Properties document has no root element");
  for (TiXmlElement* e = KxXmlElement::FirstChildElement(top, KxString("KxPropertyGroupAPI")); e;
       e = e->NextSiblingElement("KxPropertyGroupAPI")) {
    // A missing attribute gives -1, and the child is still created with it.
    const int classID = KxXmlElement::GetAttribute(e, KxString("KxClassType"), -1);
    const int id = KxXmlElement::GetAttribute(e, KxString("ID"), -1);
    KxPropertyGroupAPI* child = root->AddCreateGroup(id, classID);
    if (!child) return SetAllocError(loc);
    // A group without a Contextlist element has an empty path.
    KxIntArray path;
    KxXmlElement::ReadIntList(e, KxString("Contextlist"), &path);
    child->SetObjectIDs(path);
    if (!KxXmlElement::ReadPropertyGroup(e, child)) return SetAllocError(loc);
  }
  return true;
}
