// XML documents: the input is the file, loaded as the program loads workspaces and
// archive members, then every element is read with every typed reader the files are
// read with.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "KxArray.h"
#include "KxColor.h"
#include "KxMatrix4.h"
#include "KxXmlDocument.h"
#include "KxXmlElement.h"
#include "platform/Text.h"

namespace {

KxString FromUtf8(const char* text)
{
  return KxString(platform::Utf8ToUtf16(text ? text : "").c_str());
}

void ReadElement(TiXmlElement* e)
{
  for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
    const KxString name = FromUtf8(a->Name());
    bool found = false;
    KxXmlElement::GetAttribute(e, name, KxString(u"default"), &found);
    KxXmlElement::GetAttribute(e, name, 7, &found);
    KxXmlElement::GetAttribute(e, name, 7LL, &found);
    KxXmlElement::GetAttribute(e, name, true, &found);
    KxXmlElement::GetAttribute(e, name, 1.5f, &found);
    KxXmlElement::GetAttribute(e, name, 2.5, &found);
    KxXmlElement::GetAttribute(e, name, KxColor3ub(1, 2, 3), &found);
  }
  const KxString text = KxXmlElement::GetText(e);
  KxXmlElement::GetID(e);
  KxIntArray ints;
  KxFloatArray floats;
  KxStringArray strings;
  KxMatrix4 matrix;
  KxXmlElement::ReadIntList(e, &ints);
  KxXmlElement::ReadFloatList(e, &floats);
  KxXmlElement::ReadStringList(e, &strings);
  KxXmlElement::ReadIntList(e, KxString(u"Value0"), &ints);
  KxXmlElement::ReadMatrix(e, matrix);
  // Paths come from files too (references between elements).
  KxXmlElement::FindElementByPath(e, text);
  KxXmlElement::GetChildElement(e, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const std::string path = fuzz::ScratchPath("document.xml");
  if (!fuzz::WriteScratch(path, std::string(reinterpret_cast<const char*>(data), size))) return 0;
  KxXmlDocument document(false);
  if (!document.LoadFile(fuzz::PathText(path))) return 0;

  // Depth first over every element, without recursion: a deep document must not need a
  // deep stack here.
  int visited = 0;
  TiXmlElement* e = KxXmlElement::FirstChildElement(&document);
  while (e && visited++ < 5000) {
    ReadElement(e);
    if (TiXmlElement* child = KxXmlElement::FirstChildElement(e)) {
      e = child;
      continue;
    }
    while (e) {
      if (TiXmlElement* next = KxXmlElement::NextSiblingElement(e)) {
        e = next;
        break;
      }
      TiXmlNode* parent = e->Parent();
      e = parent ? parent->ToElement() : nullptr;
    }
  }
  KxXmlElement::FindElement(&document, nullptr, KxString(u"Property"));
  return 0;
}
