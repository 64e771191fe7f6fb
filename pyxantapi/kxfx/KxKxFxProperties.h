#pragma once
// The properties document of a KxFx case (CaseC\Properties.xml): the view and frame-set
// settings of the case as one property group with child groups.
//
// Layout (UTF-8, with the XML declaration):
//   <Properties xmlns="(the KxFx namespace)">
//     <KxPropertyGroupAPI KxClassType="(class)" ID="(group ID)">   one per child group
//       <Contextlist><Value0>(ID)</Value0>...</Contextlist>        the object-ID path
//       <Property ID="(identifier)" Value="(text)"/>               one per value
//     </KxPropertyGroupAPI>
//   </Properties>
// The values are written as every property document of the library writes them
// (KxXmlElement::WritePropertyGroup): known IDs by identifier, user IDs by number with
// their value type. The values of the top group itself and deeper child levels are not
// part of the document.
#include "KxError.h"   // base class
#include "KxObject.h"  // base class

class KxPropertyGroupAPI;
class KxXmlDocument;

class KxKxFxProperties : public KxObject, public KxErrorBase {
 public:
  KxKxFxProperties();
  ~KxKxFxProperties() override;

  // Fills the (empty) document. False with 1002 when an element cannot be made.
  bool CreateXml(KxXmlDocument* document, const KxPropertyGroupAPI& group);
  // Empties the root group, gives it class 100 and ID 1, and adds one child per
  // KxPropertyGroupAPI element. False with 1006 for a missing group or a document
  // without a root element, 1002 when a child cannot be created.
  bool ReadXml(KxXmlDocument* document, KxPropertyGroupAPI* root);
};
