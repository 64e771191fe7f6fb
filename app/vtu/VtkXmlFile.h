// A VTK XML file (".vtu", ".pvd") read whole into memory and parsed.
//
// The element structure is parsed by the XML document class; the bulk of such a file is
// not: the text of every DataArray element whose content holds no markup is cut out
// before parsing and served from the file buffer (VtkXmlElement::content), and raw
// appended data after the "_" of an AppendedData element, which is no XML at all, stays
// in the buffer as the appended block. This keeps the parser's work proportional to the
// number of elements, not to the size of the data.
#ifndef VTKXMLFILE_H
#define VTKXMLFILE_H

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "KxString.h"       // the path
#include "VtkXmlElement.h"  // the root handle

class KxError;
class KxXmlDocument;

class VtkXmlFile {
 public:
  explicit VtkXmlFile(const KxString& path);
  ~VtkXmlFile();
  VtkXmlFile(const VtkXmlFile&) = delete;
  VtkXmlFile& operator=(const VtkXmlFile&) = delete;

  // Reads and parses the file. False with 1101 when it cannot be read, 1105 with the
  // parser's description when it is no well-formed XML; the error is filled when given.
  bool parse(KxError* error);
  // Parses text held in memory instead of the file (the path only names it in messages).
  bool parseText(std::string text, KxError* error);

  // The document's root element; null before a successful parse.
  VtkXmlElement root() const;
  const KxString& path() const { return m_sPath; }
  // The bytes of the file.
  size_t size() const { return m_buffer.size(); }

  // The bytes after the "_" of the AppendedData element up to its end tag (to the end of
  // the file when the tag is missing); whether the file has such a block.
  bool hasAppendedData() const { return m_bHasAppended; }
  std::string_view appendedData() const;

  // The content cut out of a DataArray before parsing, by its index; empty for an
  // unknown index.
  std::string_view cutContent(size_t index) const;

 private:
  // The text handed to the XML parser, with DataArray contents and appended data cut.
  std::string prepare();

  KxString m_sPath;
  std::string m_buffer;
  std::unique_ptr<KxXmlDocument> m_document;
  std::vector<std::pair<size_t, size_t>> m_cuts;  // (start, length) in the buffer
  size_t m_appendedStart = 0;
  size_t m_appendedLength = 0;
  bool m_bHasAppended = false;
};

#endif
