// One element of a parsed VTK XML file: a light handle into the document of its
// VtkXmlFile, valid while that file lives. A handle may be null (no such element);
// every query on a null handle answers as for an element without children and
// attributes.
#ifndef VTKXMLELEMENT_H
#define VTKXMLELEMENT_H

#include <string>
#include <string_view>

class TiXmlElement;
class VtkXmlFile;

class VtkXmlElement {
 public:
  VtkXmlElement() = default;
  VtkXmlElement(const VtkXmlFile* file, const TiXmlElement* element)
      : m_pFile(file), m_pElement(element)
  {}

  bool isNull() const { return m_pElement == nullptr; }
  std::string name() const;

  // The number of child elements with the name.
  int numberOfChildren(const char* name) const;
  // The index-th child element with the name (0 = first); null when there are fewer.
  VtkXmlElement child(const char* name, int index) const;
  // The child element with the name when there is exactly one; null otherwise.
  VtkXmlElement uniqueChild(const char* name) const;

  // Attribute values; the default when the attribute is missing. Text that is no number
  // reads as 0 (so does "nan"); an integer beyond the int range is clamped.
  double attributeAsDouble(const char* name, double defaultValue) const;
  int attributeAsInt(const char* name, int defaultValue) const;
  std::string attributeAsString(const char* name, const std::string& defaultValue) const;
  bool hasAttribute(const char* name) const;

  // The character data of the element, as it stands in the file; empty when none.
  std::string_view content() const;
  // The byte of the file at which the element's start tag begins; -1 when not known.
  long long offset() const;
  const VtkXmlFile* file() const { return m_pFile; }

 private:
  const VtkXmlFile* m_pFile = nullptr;
  const TiXmlElement* m_pElement = nullptr;
};

#endif
