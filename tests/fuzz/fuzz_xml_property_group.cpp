// Property groups in XML: the input is a document whose "Property" elements are read
// into a group, as workspace and archive loading does. What is read must survive being
// written and read again: the writer and the reader agree on every value they store.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "KxObject.h"
#include "KxPropertyGroup.h"
#include "KxPropertyValue.h"
#include "KxXmlDocument.h"
#include "KxXmlElement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const std::string path = fuzz::ScratchPath("properties.xml");
  if (!fuzz::WriteScratch(path, std::string(reinterpret_cast<const char*>(data), size))) return 0;
  KxXmlDocument document(false);
  if (!document.LoadFile(fuzz::PathText(path))) return 0;

  // Every element that holds properties, as the loaders look for them.
  int groups = 0;
  for (TiXmlElement* e = KxXmlElement::FirstChildElement(&document); e && groups < 64;
       e = KxXmlElement::NextSiblingElement(e), ++groups) {
    KxRefPtr<KxPropertyGroup> read(new KxPropertyGroup(0, 0));
    if (!KxXmlElement::ReadPropertyGroup(e, read.get())) continue;

    KxXmlElement written(KxString(u"Group"));
    fuzz::Check(KxXmlElement::WritePropertyGroup(&written, read.get()), "group written");
    KxRefPtr<KxPropertyGroup> again(new KxPropertyGroup(0, 0));
    fuzz::Check(KxXmlElement::ReadPropertyGroup(&written, again.get()), "written group read");
    fuzz::Check(again->GetNumProperties() == read->GetNumProperties(),
                "every written value is read back");
    for (int i = 0; i < read->GetNumProperties(); ++i) {
      const KxPropertyValue* a = read->GetPropertyByIndex(i);
      const KxPropertyValue* b = again->GetPropertyByIndex(i);
      fuzz::Check(a->GetID() == b->GetID(), "ID read back");
      fuzz::Check(a->GetType() == b->GetType(), "type read back");
      fuzz::Check(a->ToString() == b->ToString(), "value read back");
    }
  }
  return 0;
}
