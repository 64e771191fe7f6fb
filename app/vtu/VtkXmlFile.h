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

  // Places in the file, for messages. Where a byte lies: "line L, byte B" (bytes from 0,
  // lines from 1), followed by " (the file ends there)" at the file's size, " (a zero
  // byte)" on a zero byte, and " (the file ends at byte N)" or " (a zero byte at byte N)"
  // when that end is `end`, or, without `end`, when only white space lies before it.
  std::string place(size_t offset, size_t end = std::string::npos) const;
  // The line of a byte of the file.
  int lineOf(size_t offset) const;
  // The byte of the file at which an element's start tag begins; -1 when not known.
  long long elementOffset(const TiXmlElement* element) const;
  // The byte of the file that `p` points at, when it points into the file's bytes (into
  // a cut DataArray content or the appended block); -1 otherwise.
  long long offsetOf(const char* p) const;
  // The byte of the file at which the appended block begins; whether the block has its
  // end tag (without one it runs to the end of the file).
  size_t appendedStart() const { return m_appendedStart; }
  bool appendedClosed() const { return m_bAppendedClosed; }

 private:
  // The text handed to the XML parser, with DataArray contents and appended data cut.
  std::string prepare();
  // The byte of the file a byte of the parsed text was copied from; a byte that was put
  // in while preparing lies where the copy before it ends.
  size_t sourceOffset(size_t parsed) const;
  // Where the parser stopped in a text that holds no element: after its last node and
  // the white space behind it.
  size_t stopWithoutRoot() const;

  KxString m_sPath;
  std::string m_buffer;
  // The text the document was parsed from (it keeps the parser's places meaningful),
  // followed by the parser's padding, and its pieces copied from the buffer.
  std::string m_text;
  size_t m_textSize = 0;
  struct Copy {
    size_t parsed, source, length;
  };
  std::vector<Copy> m_copies;
  std::unique_ptr<KxXmlDocument> m_document;
  std::vector<std::pair<size_t, size_t>> m_cuts;  // (start, length) in the buffer
  size_t m_appendedStart = 0;
  size_t m_appendedLength = 0;
  bool m_bHasAppended = false;
  bool m_bAppendedClosed = false;
};

#endif
