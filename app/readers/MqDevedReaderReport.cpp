// The report data a Deved run leaves for the report builder: XML files whose elements and
// attributes become key/value pairs.
#include <cstring>

#include "KxArray.h"
#include "KxFileFinder.h"
#include "KxOUtils.h"
#include "KxXmlDocument.h"
#include "MqDevedReader.h"

namespace {

// Text of the file as written: UTF-8 when it holds bytes outside printable ASCII.
KxString DevedReportText(const char* text)
{
  if (!text) return KxString(u"");
  for (const char* c = text; *c; c++)
    if (static_cast<unsigned char>(*c) >= 0x80)
      return KxStringFromUTF8(text, int(std::strlen(text)));
  return KxString(text);
}

void DevedReportSet(KxStringArray& keys, KxStringArray& values, const KxString& key,
                    const KxString& value)
{
  for (int i = 0; i < keys.GetCount(); i++)
    if (keys[i] == key) {
      values[i] = value;
      return;
    }
  keys.Add(key);
  values.Add(value);
}

// The rows of every element below `element`, their names led by `prefix`.
void DevedReportKeys(const TiXmlElement* element, const KxString& prefix, KxStringArray& keys,
                     KxStringArray& values, int depth)
{
  // Report files are small; a nesting this deep is damage, not data.
  if (depth > 256) return;
  for (const TiXmlElement* child = element->FirstChildElement(); child;
       child = child->NextSiblingElement()) {
    const KxString tag = DevedReportText(child->Value());
    const KxString name = prefix.IsEmpty() ? tag : prefix + u"." + tag;
    for (const TiXmlAttribute* attribute = child->FirstAttribute(); attribute;
         attribute = attribute->Next())
      DevedReportSet(keys, values, name + u"." + DevedReportText(attribute->Name()),
                     DevedReportText(attribute->Value()));
    if (const char* text = child->GetText())
      DevedReportSet(keys, values, name, DevedReportText(text));
    DevedReportKeys(child, name, keys, values, depth + 1);
  }
}

}  // namespace

bool MqDevedReader::AddReportData(KxStringArray& keys, KxStringArray& values) const
{
  KxFileFinder finder;
  for (KxString file = finder.FindFirst(~(m_sDirectory + u"ReportBuilder*.xml")); !file.IsBlank();
       file = finder.FindNext()) {
    KxXmlDocument document(false);
    if (!document.LoadFile(m_sDirectory + file)) return false;
    const TiXmlElement* root = document.RootElement();
    if (!root) return false;
    for (const TiXmlElement* child = root->FirstChildElement(); child;
         child = child->NextSiblingElement())
      DevedReportKeys(child, KxString(), keys, values, 0);
  }
  return true;
}
