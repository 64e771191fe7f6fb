#include "KxXmlDocument.h"

#include "KxString.h"
#include "KxUtf8_p.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <string>

KxXmlDocument::KxXmlDocument(bool withDeclaration)
{
  if (withDeclaration) SetDeclaration(KxString("1.0"), KxString("UTF-8"), KxString("yes"));
}

KxXmlDocument::~KxXmlDocument() = default;

bool KxXmlDocument::SetDeclaration(const KxString& version, const KxString& encoding,
                                   const KxString& standalone)
{
  TiXmlDeclaration declaration(KxUtf8(version), KxUtf8(encoding), KxUtf8(standalone));
  TiXmlNode* first = FirstChild();
  if (first && first->ToDeclaration()) {
    *first->ToDeclaration() = declaration;
    return true;
  }
  if (first)
    InsertBeforeChild(first, declaration);
  else
    InsertEndChild(declaration);
  return true;
}

bool KxXmlDocument::LoadFile(const KxString& fileName)
{
  const std::string path = KxUtf8(fileName);
  // A pipe or a device is not opened: the read of a pipe would wait for a writer.
  if (path.empty() || platform::SpecialFileKind(path)) return false;
  std::string data;
  if (!platform::ReadWholeFile(path, data)) return false;
  Clear();
  location.Clear();
  if (data.empty()) {
    SetError(TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
    return false;
  }
  // Line ends become LF (CR LF and a lone CR alike), up to the first zero byte, as the
  // parser's own file loading does.
  size_t out = 0;
  for (size_t in = 0; in < data.size() && data[in] != 0; ++in) {
    if (data[in] == '\r') {
      data[out++] = '\n';
      if (in + 1 < data.size() && data[in + 1] == '\n') ++in;
    } else {
      data[out++] = data[in];
    }
  }
  data.resize(out);
  return ParseText(std::move(data));
}

bool KxXmlDocument::ParseText(std::string text)
{
  const size_t size = text.size();
  text.append(kTextPadding, '\0');
  return ParseBuffer(text.data(), size);
}

bool KxXmlDocument::ParseBuffer(const char* text, size_t size)
{
  Clear();
  ClearError();
  m_pRefusal = nullptr;
  m_iErrorOffset = -1;
  m_bAllocationFailed = false;
  const char* refusal = nullptr;
  if (NestingDepth(text, text + size, kMaxDepth, &refusal) > kMaxDepth || refusal) {
    static const std::string tooDeep =
        "Elements nested more than " + std::to_string(kMaxDepth) + " levels deep";
    m_pRefusal = refusal ? refusal : tooDeep.c_str();
    SetError(TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
    return false;
  }
  try {
    Parse(text, nullptr, TIXML_DEFAULT_ENCODING);
  } catch (const std::bad_alloc&) {
    Clear();
    m_bAllocationFailed = true;
    m_pRefusal = "Allocation failed";
    SetError(TIXML_ERROR, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
    return false;
  }
  if (!Error()) return true;
  if (ErrorRow() > 0) {
    m_iErrorOffset = Offset(text, size, ErrorRow(), ErrorCol());
  } else if (ErrorId() == TIXML_ERROR_DOCUMENT_EMPTY) {
    // Nothing but white space, or text that is no markup, before the first element.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = p + size;
    if (end - p >= 3 && p[0] == 0xef && p[1] == 0xbb && p[2] == 0xbf) p += 3;
    while (p < end && *p && IsWhiteSpace(char(*p))) ++p;
    m_iErrorOffset = reinterpret_cast<const char*>(p) - text;
  } else {
    // The parser names no place where it runs out of text.
    m_iErrorOffset = std::find(text, text + size, '\0') - text;
  }
  return false;
}

long long KxXmlDocument::Offset(const char* text, size_t size, int row, int column) const
{
  if (TabSize() < 1 || row < 1 || column < 1) return -1;
  // The document is UTF-8 after a byte-order mark, or a declaration naming no encoding or
  // UTF-8; anything else is counted a byte a column.
  bool utf8 = size >= 3 && static_cast<unsigned char>(text[0]) == 0xef &&
              static_cast<unsigned char>(text[1]) == 0xbb &&
              static_cast<unsigned char>(text[2]) == 0xbf;
  for (const TiXmlNode* node = FirstChild(); node && !utf8; node = node->NextSibling()) {
    if (const TiXmlDeclaration* declaration = node->ToDeclaration()) {
      const char* encoding = declaration->Encoding();
      utf8 = !*encoding || StringEqual(encoding, "UTF-8", true, TIXML_ENCODING_UNKNOWN) ||
             StringEqual(encoding, "UTF8", true, TIXML_ENCODING_UNKNOWN);
      break;
    }
  }
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* end = p + size;
  // The marks of zero width take no column; the parser skips them as white space, so no
  // place it gives lies on one.
  const auto zeroWidth = [&](const unsigned char* at) {
    return utf8 && *at == 0xef && end - at >= 3 &&
           ((at[1] == 0xbb && at[2] == 0xbf) ||
            (at[1] == 0xbf && (at[2] == 0xbe || at[2] == 0xbf)));
  };
  int r = 0, c = 0;
  const int wantRow = row - 1, wantColumn = column - 1;
  while (p < end && *p && (r < wantRow || (r == wantRow && (c < wantColumn || zeroWidth(p))))) {
    if (*p == '\r' || *p == '\n') {
      const unsigned char other = *p == '\r' ? '\n' : '\r';
      ++p;
      if (p < end && *p == other) ++p;
      ++r;
      c = 0;
    } else if (*p == '\t') {
      ++p;
      c = (c / TabSize() + 1) * TabSize();
    } else if (!utf8 || *p < 0x80) {
      ++p;
      ++c;
    } else {
      const bool mark = zeroWidth(p);
      const int step = std::max(1, utf8ByteTable[*p]);
      p += std::min<ptrdiff_t>(step, end - p);
      if (!mark) ++c;
    }
  }
  return reinterpret_cast<const char*>(p) - text;
}

const char* KxXmlDocument::ErrorDesc() const
{
  return m_pRefusal && Error() ? m_pRefusal : TiXmlDocument::ErrorDesc();
}

int KxXmlDocument::NestingDepth(const char* text, const char* end, int limit, const char** refusal)
{
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  // A byte-order mark fixes UTF-8 from the start; otherwise a declaration at the top
  // level may choose it.
  if (end - text >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
    return NestingDepthFrom(text, end, limit, TIXML_ENCODING_UTF8, false, refusal);
  return NestingDepthFrom(text, end, limit, TIXML_ENCODING_UNKNOWN, true, refusal);
}

// Mirrors the parser step by step; wherever the parser would give up (a malformed tag, a
// text that runs to the end), counting stops too, as the parser goes no deeper there.
// The one thing that cannot be told without decoding is an encoding written with
// entities: the rest is then counted both ways and the deeper count holds.
int KxXmlDocument::NestingDepthFrom(const char* p, const char* end, int limit,
                                    TiXmlEncoding encoding, bool encodingOpen, const char** refusal)
{
  static const std::string tooMany =
      "An element with more than " + std::to_string(kMaxAttributes) + " attributes";
  static const std::string tooLong =
      "An attribute value longer than " + std::to_string(kMaxAttributeBytes) + " bytes";
  (void)end;  // the text ends at its first zero byte, within the padding at the latest
  const auto isNameStart = [](char c) {
    return IsAlpha(static_cast<unsigned char>(c), TIXML_ENCODING_UNKNOWN) || c == '_';
  };
  const auto isNameChar = [](char c) {
    return IsAlphaNum(static_cast<unsigned char>(c), TIXML_ENCODING_UNKNOWN) || c == '_' ||
           c == '-' || c == '.' || c == ':';
  };
  // One character of text or of a quoted value: the parser takes a whole UTF-8 sequence
  // from its lead byte, whatever follows it. Entities hold no markup characters, so
  // stepping through them byte by byte meets the same markup.
  const auto step = [&encoding](const char* at) -> const char* {
    if (encoding != TIXML_ENCODING_UTF8) return at + 1;
    const int n = TiXmlBase::utf8ByteTable[static_cast<unsigned char>(*at)];
    return n > 0 ? at + n : nullptr;
  };
  // The parser's own skip, which answers null at the end of the text.
  const auto skipSpace = [&encoding](const char* at) {
    const char* after = SkipWhiteSpace(at, encoding);
    return after ? after : at;
  };
  const auto skipName = [&](const char* at) {
    while (*at && isNameChar(*at)) ++at;
    return at;
  };
  // name = value, the value quoted or running to white space, '/' or '>'; null where the
  // parser refuses it. `value` and `valueEnd` get the value's raw bytes.
  const auto skipAttribute = [&](const char* at, const char** value,
                                 const char** valueEnd) -> const char* {
    if (!*at || !isNameStart(*at)) return nullptr;
    at = skipSpace(skipName(at));
    if (*at != '=') return nullptr;
    at = skipSpace(at + 1);
    if (!*at) return nullptr;
    if (*at == '\'' || *at == '"') {
      const char quote = *at++;
      *value = at;
      while (at && *at && *at != quote) at = step(at);
      if (!at || !*at) return nullptr;
      *valueEnd = at;
      return at + 1;
    }
    *value = at;
    while (*at && !IsWhiteSpace(*at) && *at != '/' && *at != '>') {
      if (*at == '\'' || *at == '"') return nullptr;
      ++at;
    }
    *valueEnd = at;
    return *at ? at : nullptr;
  };
  // The value as raw bytes: entities only shorten it, and the parser stores it whole.
  const auto valueTooLong = [&](const char* value, const char* valueEnd) {
    if (size_t(valueEnd - value) <= kMaxAttributeBytes) return false;
    *refusal = tooLong.c_str();
    return true;
  };

  int depth = 0;
  int deepest = 0;
  p = skipSpace(p);
  while (p && *p) {
    if (*p != '<') {
      // Text outside every element ends the document; inside one it runs to the next '<'.
      if (depth == 0) break;
      while (p && *p && *p != '<') p = step(p);
      if (!p || !*p) break;
      continue;
    }
    if (depth > 0 && p[1] == '/') {
      // An end tag: its name and white space up to '>'.
      p += 2;
      while (*p && *p != '>') ++p;
      if (!*p) break;
      ++p;
      --depth;
    } else if (StringEqual(p, "<?xml", true, encoding)) {
      p += 5;
      bool ambiguous = false;
      bool utf8 = true;
      while (p && *p && *p != '>') {
        p = skipSpace(p);
        if (!*p) {
          p = nullptr;
        } else if (StringEqual(p, "version", true, encoding) ||
                   StringEqual(p, "encoding", true, encoding) ||
                   StringEqual(p, "standalone", true, encoding)) {
          const bool names = StringEqual(p, "encoding", true, encoding);
          const char* value = nullptr;
          const char* valueEnd = nullptr;
          p = skipAttribute(p, &value, &valueEnd);
          if (p && valueTooLong(value, valueEnd)) return deepest;
          if (p && names) {
            const std::string chosen(value, valueEnd);
            ambiguous = chosen.find('&') != std::string::npos;
            utf8 = chosen.empty() ||
                   StringEqual(chosen.c_str(), "UTF-8", true, TIXML_ENCODING_UNKNOWN) ||
                   StringEqual(chosen.c_str(), "UTF8", true, TIXML_ENCODING_UNKNOWN);
          }
        } else {
          while (*p && *p != '>' && !IsWhiteSpace(*p)) ++p;
        }
      }
      if (!p || !*p) break;
      ++p;
      if (depth == 0 && encodingOpen) {
        if (ambiguous)
          return std::max(
              deepest,
              std::max(NestingDepthFrom(p, end, limit, TIXML_ENCODING_UTF8, false, refusal),
                       NestingDepthFrom(p, end, limit, TIXML_ENCODING_LEGACY, false, refusal)));
        encoding = utf8 ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_LEGACY;
        encodingOpen = false;
      }
    } else if (StringEqual(p, "<!--", false, encoding) ||
               StringEqual(p, "<![CDATA[", false, encoding)) {
      // Comments and CDATA run, byte by byte, to their closing marks.
      const bool comment = p[2] == '-';
      const char* close = comment ? "-->" : "]]>";
      p += comment ? 4 : 9;
      while (*p && !StringEqual(p, close, false, encoding)) ++p;
      if (!*p) break;
      p += 3;
    } else if (p[1] == '!' || !isNameStart(p[1])) {
      // Anything else the parser does not know runs to the first '>'.
      ++p;
      while (*p && *p != '>') ++p;
      if (!*p) break;
      ++p;
    } else {
      p = skipName(p + 1);
      bool opens = false;
      int attributes = 0;
      while (p) {
        p = skipSpace(p);
        if (!*p) {
          p = nullptr;
        } else if (*p == '/') {
          p = p[1] == '>' ? p + 2 : nullptr;
          break;
        } else if (*p == '>') {
          ++p;
          opens = true;
          break;
        } else {
          const char* value = nullptr;
          const char* valueEnd = nullptr;
          p = skipAttribute(p, &value, &valueEnd);
          if (p && valueTooLong(value, valueEnd)) return deepest;
          if (p && ++attributes > kMaxAttributes) {
            *refusal = tooMany.c_str();
            return deepest;
          }
        }
      }
      if (!p) break;
      if (opens && ++depth > deepest) {
        deepest = depth;
        if (deepest > limit) return deepest;
      }
    }
    if (p) p = skipSpace(p);
  }
  return deepest;
}

bool KxXmlDocument::SaveFile(const KxString& fileName)
{
  const std::string path = KxUtf8(fileName);
  if (path.empty()) return false;
  // The printer lays the document out as TinyXML prints it to a file.
  TiXmlPrinter printer;
  if (!Accept(&printer)) return false;
  return platform::WriteFileAtomic(path, printer.Str());
}
