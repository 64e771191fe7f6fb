/*
 * Loads a whole VTK XML file into a buffer, gives the parser a thinned copy of it and answers
 * queries on the resulting elements. parse() reads the bytes and passes them to parseText(), where
 * prepare() leaves out bulk data and notes where each copied piece came from. Those notes let
 * sourceOffset() turn a place in the parsed text into a byte of the file. Views of cut contents
 * and appended data point into the buffer, so another parse or the end of the object invalidates
 * them.
 */
#include "VtkXmlFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <climits>

#include "KxError.h"
#include "KxXmlDocument.h"
#include "platform/FileSystem.h"

namespace {

// The attribute that ties a DataArray whose content was cut out to its cut.
const char kCutAttribute[] = "__pxcut";

// Asked of the character right after a tag name, so that a longer name beginning with DataArray is
// not taken for it.
bool IsNameEnd(char c)
{
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '>' || c == '/';
}

bool StartsWithAt(const std::string& s, size_t at, const char* text)
{
  const size_t n = std::strlen(text);
  return at + n <= s.size() && s.compare(at, n, text) == 0;
}

// The position of the '>' that ends the tag opened at `at`, quotes respected; npos when
// the tag does not end.
size_t TagEnd(const std::string& s, size_t at)
{
  // The quote character now open, 0 outside quotes. A '>' in a value such as b="x>y" does not end
  // the tag.
  char quote = 0;
  for (size_t i = at; i < s.size(); i++) {
    const char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return std::string::npos;
}

std::string Utf8(const KxString& text)
{
  int bytes = 0;
  std::unique_ptr<char[]> utf8(text.ToUTF8(&bytes));
  return utf8 ? std::string(utf8.get()) : std::string();
}

void Fill(KxError* error, int code, const KxString& message)
{
  if (!error) return;
  error->Clear();
  error->SetLocation(KX_LOC("VtkXmlFile::parse()"));
  error->SetCode(code);
  error->SetMessage(message);
}

// The file's bytes, as many as the file system says it has. Devices, pipes and other
// things that are not regular files are refused: a collection may name any path, and
// reading such a thing would never end.
bool ReadRegularFile(const std::string& path, std::string& text)
{
  int kind = platform::GetPathKind(path);
  if (kind == 3) kind = platform::GetPathKind(platform::ResolvePath(path));
  if (kind != 1) return false;
  FILE* f = platform::OpenFile(path, "rb");
  if (!f) return false;
  platform::FileStatus status;
  // The size comes from the open stream, so it belongs to the very file being read; 2^40 bytes or
  // more is refused before any memory is taken for it.
  bool ok =
      platform::GetStreamStatus(f, status) && !status.isDir && status.size < (uint64_t(1) << 40);
  if (ok) {
    text.resize(size_t(status.size));
    // A short read is a failure. An empty file passes here and fails in parseText() for want of a
    // root element.
    ok = std::fread(&text[0], 1, text.size(), f) == text.size();
  }
  std::fclose(f);
  return ok;
}

}  // namespace

VtkXmlFile::VtkXmlFile(const KxString& path) : m_sPath(path) {}

VtkXmlFile::~VtkXmlFile() = default;

bool VtkXmlFile::parse(KxError* error)
{
  std::string text;
  if (!ReadRegularFile(Utf8(m_sPath), text)) {
    Fill(error, KX_ERR_FILE_NOT_FOUND,
         KxString::Formatted(u"Error reading Vtu file %s : cannot read the file", ~m_sPath));
    return false;
  }
  return parseText(std::move(text), error);
}

bool VtkXmlFile::parseText(std::string text, KxError* error)
{
  m_buffer = std::move(text);
  // Reset before prepare() runs, since it appends to these lists and sets the flags only when it
  // meets an AppendedData tag.
  m_cuts.clear();
  m_copies.clear();
  m_bHasAppended = m_bAppendedClosed = false;
  m_appendedStart = m_appendedLength = 0;
  m_document.reset(new KxXmlDocument(false));
  m_text = prepare();
  m_textSize = m_text.size();
  m_text.append(KxXmlDocument::kTextPadding, '\0');
  // A text can parse without error and still hold no element, for example just a comment; it is
  // refused too, so that root() is not null after success.
  if (!m_document->ParseBuffer(m_text.data(), m_textSize) || !m_document->RootElement()) {
    std::string description = m_document->Error() ? m_document->ErrorDesc() : "no root element";
    // A text refused before the parser ran has no place.
    const long long at =
        m_document->Error() ? m_document->ErrorOffset() : static_cast<long long>(stopWithoutRoot());
    if (at >= 0) {
      // The parser's descriptions end in a full stop; the place follows their words.
      if (!description.empty() && description.back() == '.') description.pop_back();
      // A tag that does not close before the text ends failed for that end.
      const char* text = m_text.data();
      const char* from = text + std::min(size_t(at), m_textSize);
      // A zero byte counts as the end of the text here. With no '>' before that end, place() is
      // given it so that the message can name it.
      const char* stop = std::find(from, text + m_textSize, '\0');
      const bool open = std::find(from, stop, '>') == stop;
      description += " at " + place(sourceOffset(size_t(at)),
                                    open ? sourceOffset(size_t(stop - text)) : std::string::npos);
    }
    Fill(error, KX_ERR_FILE_READ,
         KxString::Formatted(u"Error reading Vtu file %s : %hs", ~m_sPath, description.c_str()));
    // Dropped only after the message is built, because the place lookups above read both the
    // document and its text.
    m_document.reset();
    m_text.clear();
    return false;
  }
  return true;
}

size_t VtkXmlFile::stopWithoutRoot() const
{
  const size_t end =
      size_t(std::find(m_text.data(), m_text.data() + m_textSize, '\0') - m_text.data());
  const TiXmlNode* last = m_document->LastChild();
  if (!last) return end;
  const long long start =
      m_document->Offset(m_text.data(), m_textSize, last->Row(), last->Column());
  if (start < 0) return end;
  // Each node the parser reads outside an element ends at its closing mark.
  size_t stop = std::string::npos;
  if (last->ToComment())
    stop = m_text.find("-->", size_t(start));
  else if (last->ToText())
    stop = m_text.find("]]>", size_t(start));
  // Both closing marks are three bytes long. For a comment holding just "x" and a line feed after
  // it, the mark is found at 5, stop becomes 8 and the white space loop moves it to 9.
  if (stop != std::string::npos)
    stop += 3;
  else if ((stop = TagEnd(m_text, size_t(start))) != std::string::npos)
    stop++;
  if (stop == std::string::npos || stop > end) return end;
  while (stop < end && std::isspace(static_cast<unsigned char>(m_text[stop]))) stop++;
  return stop;
}

size_t VtkXmlFile::sourceOffset(size_t parsed) const
{
  // The copies are sorted by their parsed start because prepare() only appends, so a binary search
  // finds the last one that starts at or before the byte.
  auto after = std::upper_bound(m_copies.begin(), m_copies.end(), parsed,
                                [](size_t at, const Copy& c) { return at < c.parsed; });
  if (after == m_copies.begin()) return 0;
  const Copy& c = *(after - 1);
  // With copies {0, 0, 19} and {32, 23, 12}, parsed byte 34 gives 23 + 2 = 25. Byte 25 lies in
  // inserted text and is held to the end of the first copy, 19.
  return c.source + std::min(parsed - c.parsed, c.length);
}

std::string VtkXmlFile::place(size_t offset, size_t end) const
{
  offset = std::min(offset, m_buffer.size());
  std::string text = "line " + std::to_string(lineOf(offset)) + ", byte " + std::to_string(offset);
  // A place followed by nothing but white space is where the text ends, for a reader.
  if (end == std::string::npos || end < offset) {
    end = offset;
    while (end < m_buffer.size() && std::isspace(static_cast<unsigned char>(m_buffer[end]))) end++;
  }
  const bool zero = end < m_buffer.size() && m_buffer[end] == '\0';
  if (!zero && end < m_buffer.size()) return text;
  if (end == offset) return text + (zero ? " (a zero byte)" : " (the file ends there)");
  return text + (zero ? " (a zero byte at byte " : " (the file ends at byte ") +
         std::to_string(end) + ")";
}

int VtkXmlFile::lineOf(size_t offset) const
{
  // LF, CR LF and a lone CR each end a line.
  const char* p = m_buffer.data();
  const char* end = p + std::min(offset, m_buffer.size());
  long long lines = 1 + std::count(p, end, '\n');
  for (const char* q = p; (q = static_cast<const char*>(std::memchr(q, '\r', size_t(end - q))));
       q++)
    if (q + 1 == m_buffer.data() + m_buffer.size() || q[1] != '\n') lines++;
  return int(std::min<long long>(lines, INT_MAX));
}

long long VtkXmlFile::elementOffset(const TiXmlElement* element) const
{
  if (!element || !m_document) return -1;
  const long long at =
      m_document->Offset(m_text.data(), m_textSize, element->Row(), element->Column());
  return at < 0 ? -1 : static_cast<long long>(sourceOffset(size_t(at)));
}

long long VtkXmlFile::offsetOf(const char* p) const
{
  // Compared as addresses: `p` may point into another block.
  const uintptr_t begin = reinterpret_cast<uintptr_t>(m_buffer.data());
  const uintptr_t at = reinterpret_cast<uintptr_t>(p);
  // One past the last byte is accepted, so the end of a view that reaches the end of the file maps
  // to size(). Text held by the parser gives -1.
  if (!p || at < begin || at > begin + m_buffer.size()) return -1;
  return static_cast<long long>(at - begin);
}

// Scans the buffer once from front to back, copying up to each cut. Where a tag, comment or CDATA
// section does not close, the scan stops and the rest is copied as it stands, leaving the verdict
// to the parser.
std::string VtkXmlFile::prepare()
{
  const std::string& s = m_buffer;
  std::string out;
  out.reserve(s.size() < 65536 ? s.size() + 64 : 65536);
  size_t copied = 0;  // s[copied, ...) is still to be copied
  // Copies s[copied, copied + n) and notes where it went.
  auto copy = [&](size_t n) {
    n = std::min(n, s.size() - copied);
    if (n > 0) m_copies.push_back(Copy{out.size(), copied, n});
    out.append(s, copied, n);
  };
  size_t i = 0;
  while ((i = s.find('<', i)) != std::string::npos) {
    // Comments and CDATA sections are stepped over whole, since a DataArray tag inside them is
    // only text.
    if (StartsWithAt(s, i, "<!--")) {
      const size_t end = s.find("-->", i + 4);
      if (end == std::string::npos) break;
      i = end + 3;
      continue;
    }
    if (StartsWithAt(s, i, "<![CDATA[")) {
      const size_t end = s.find("]]>", i + 9);
      if (end == std::string::npos) break;
      i = end + 3;
      continue;
    }
    if (StartsWithAt(s, i, "<AppendedData") && i + 13 < s.size() && IsNameEnd(s[i + 13])) {
      const size_t end = TagEnd(s, i);
      if (end == std::string::npos) break;
      copy(end + 1 - copied);
      // Marks the whole buffer as done, so that the final copy adds nothing behind the end tags
      // put in here.
      copied = s.size();
      if (s[end - 1] == '/') {
        out += "</VTKFile>";
        break;
      }
      // Raw bytes follow the underscore; the parser sees an empty element.
      size_t start = end + 1;
      while (start < s.size() && s[start] != '_') start++;
      // Without an underscore, start is the file's size and the block is empty.
      if (start < s.size()) start++;
      // Searched from the back, because the raw bytes may hold the same characters by chance.
      size_t stop = s.rfind("</AppendedData>");
      m_bAppendedClosed = stop != std::string::npos && stop >= start;
      if (!m_bAppendedClosed) stop = s.size();
      m_bHasAppended = true;
      m_appendedStart = start;
      m_appendedLength = stop - start;
      out += "</AppendedData></VTKFile>";
      break;
    }
    if (StartsWithAt(s, i, "<DataArray") && i + 10 < s.size() && IsNameEnd(s[i + 10])) {
      const size_t end = TagEnd(s, i);
      if (end == std::string::npos) break;
      if (s[end - 1] != '/') {
        const size_t next = s.find('<', end + 1);
        // A cut is served as raw bytes, so content with an entity stays with the parser. So does
        // content in which a child, comment or CDATA section comes before the end tag.
        if (next != std::string::npos && StartsWithAt(s, next, "</DataArray") &&
            std::memchr(s.data() + end + 1, '&', next - end - 1) == nullptr) {
          // Stops short of the '>' so that the index attribute lands inside the tag. A 20-byte tag
          // at the start of the file with 3 bytes of content gives copy {0, 0, 19}, 13 inserted
          // bytes and cut (20, 3); the end tag at byte 23 then goes to parsed byte 32.
          copy(end - copied);
          out += ' ';
          out += kCutAttribute;
          out += "=\"" + std::to_string(m_cuts.size()) + "\">";
          m_cuts.emplace_back(end + 1, next - end - 1);
          copied = next;
          i = next;
          continue;
        }
      }
      i = end + 1;
      continue;
    }
    i++;
  }
  if (copied < s.size()) copy(s.size() - copied);
  return out;
}

VtkXmlElement VtkXmlFile::root() const
{
  return m_document ? VtkXmlElement(this, m_document->RootElement()) : VtkXmlElement();
}

std::string_view VtkXmlFile::appendedData() const
{
  if (!m_bHasAppended) return std::string_view();
  return std::string_view(m_buffer.data() + m_appendedStart, m_appendedLength);
}

std::string_view VtkXmlFile::cutContent(size_t index) const
{
  if (index >= m_cuts.size()) return std::string_view();
  return std::string_view(m_buffer.data() + m_cuts[index].first, m_cuts[index].second);
}

// ---- VtkXmlElement ------------------------------------------------------------------

std::string VtkXmlElement::name() const
{
  return m_pElement ? std::string(m_pElement->Value()) : std::string();
}

int VtkXmlElement::numberOfChildren(const char* name) const
{
  int count = 0;
  if (!m_pElement) return 0;
  for (const TiXmlElement* e = m_pElement->FirstChildElement(name); e;
       e = e->NextSiblingElement(name))
    count++;
  return count;
}

VtkXmlElement VtkXmlElement::child(const char* name, int index) const
{
  if (!m_pElement || index < 0) return VtkXmlElement();
  const TiXmlElement* e = m_pElement->FirstChildElement(name);
  // Walks from the first match on each call, so visiting many children by index takes quadratic
  // time.
  for (int i = 0; e && i < index; i++) e = e->NextSiblingElement(name);
  return e ? VtkXmlElement(m_pFile, e) : VtkXmlElement();
}

VtkXmlElement VtkXmlElement::uniqueChild(const char* name) const
{
  return numberOfChildren(name) == 1 ? child(name, 0) : VtkXmlElement();
}

bool VtkXmlElement::hasAttribute(const char* name) const
{
  return m_pElement && m_pElement->Attribute(name) != nullptr;
}

double VtkXmlElement::attributeAsDouble(const char* name, double defaultValue) const
{
  const char* text = m_pElement ? m_pElement->Attribute(name) : nullptr;
  if (!text) return defaultValue;
  const double value = std::strtod(text, nullptr);
  // NaN would break every ordering built on these values.
  return std::isnan(value) ? 0.0 : value;
}

int VtkXmlElement::attributeAsInt(const char* name, int defaultValue) const
{
  const char* text = m_pElement ? m_pElement->Attribute(name) : nullptr;
  if (!text) return defaultValue;
  // Reads the leading digits only, so "12.7" gives 12. strtoll stops at the limits of long long,
  // so longer numbers still reach the clamps: 3000000000 becomes 2147483647.
  const long long value = std::strtoll(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return int(value);
}

std::string VtkXmlElement::attributeAsString(const char* name,
                                             const std::string& defaultValue) const
{
  const char* text = m_pElement ? m_pElement->Attribute(name) : nullptr;
  // An attribute that is present but empty gives the empty string, not the default.
  return text ? std::string(text) : defaultValue;
}

long long VtkXmlElement::offset() const
{
  return m_pFile ? m_pFile->elementOffset(m_pElement) : -1;
}

std::string_view VtkXmlElement::content() const
{
  if (!m_pElement) return std::string_view();
  if (const char* cut = m_pElement->Attribute(kCutAttribute)) {
    // The index is the one prepare() wrote into the tag.
    if (m_pFile) return m_pFile->cutContent(size_t(std::strtoull(cut, nullptr, 10)));
    return std::string_view();
  }
  const char* text = m_pElement->GetText();
  return text ? std::string_view(text) : std::string_view();
}
