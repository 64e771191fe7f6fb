#include <map>
#include <new>
#include <vector>

#include "KxIFSReaders.h"
#include "KxIFSText_p.h"

namespace {

const char kVrml1Header[] = "#VRML V1.0 ascii";
const int kVrmlMaxDepth = 256;

struct VrmlToken {
  char kind = 0;  // 0 end, 'w' word or number, 's' string, else the bracket itself
  std::string text;
  int line = 1;
};

// Words, strings and brackets of a VRML 1.0 file; commas and comments are blanks.
class VrmlTokens {
 public:
  explicit VrmlTokens(const std::string& bytes) : m_bytes(bytes) {}

  VrmlToken Next()
  {
    if (m_bPeeked) {
      m_bPeeked = false;
      return m_peeked;
    }
    return Read();
  }
  const VrmlToken& Peek()
  {
    if (!m_bPeeked) {
      m_peeked = Read();
      m_bPeeked = true;
    }
    return m_peeked;
  }
  // Whether the token after the peeked one opens a node body, without consuming either.
  bool SecondIsBrace()
  {
    Peek();
    const size_t pos = m_pos;
    const int line = m_line;
    const VrmlToken second = Read();
    m_pos = pos;
    m_line = line;
    return second.kind == '{';
  }

 private:
  VrmlToken Read()
  {
    VrmlToken token;
    for (;;) {
      while (m_pos < m_bytes.size() &&
             (KxIFSText::IsBlank(m_bytes[m_pos]) || m_bytes[m_pos] == ',')) {
        if (m_bytes[m_pos] == '\n') m_line++;
        m_pos++;
      }
      if (m_pos < m_bytes.size() && m_bytes[m_pos] == '#') {
        while (m_pos < m_bytes.size() && m_bytes[m_pos] != '\n') m_pos++;
        continue;
      }
      break;
    }
    token.line = m_line;
    if (m_pos >= m_bytes.size()) return token;
    const char c = m_bytes[m_pos];
    if (c == '{' || c == '}' || c == '[' || c == ']' || c == '(' || c == ')' || c == '|') {
      token.kind = c;
      m_pos++;
      return token;
    }
    if (c == '"') {
      token.kind = 's';
      m_pos++;
      while (m_pos < m_bytes.size() && m_bytes[m_pos] != '"') {
        if (m_bytes[m_pos] == '\\' && m_pos + 1 < m_bytes.size()) m_pos++;
        if (m_bytes[m_pos] == '\n') m_line++;
        token.text += m_bytes[m_pos++];
      }
      if (m_pos < m_bytes.size()) m_pos++;
      return token;
    }
    token.kind = 'w';
    while (m_pos < m_bytes.size()) {
      const char d = m_bytes[m_pos];
      if (KxIFSText::IsBlank(d) || d == ',' || d == '#' || d == '"' || d == '{' || d == '}' ||
          d == '[' || d == ']' || d == '(' || d == ')' || d == '|')
        break;
      token.text += d;
      m_pos++;
    }
    return token;
  }

  const std::string& m_bytes;
  size_t m_pos = 0;
  int m_line = 1;
  VrmlToken m_peeked;
  bool m_bPeeked = false;
};

// The points an IndexedFaceSet indexes: a run of the reader's points.
struct VrmlCoordinates {
  int start = -1;  // -1: no Coordinate3 in effect
  int count = 0;
};

// The nodes of a file, read into points and polygons; the reader checks and keeps them.
class VrmlParser {
 public:
  explicit VrmlParser(const std::string& bytes) : m_tokens(bytes) {}

  // False with the fault's message and line.
  bool Run()
  {
    while (m_tokens.Peek().kind != 0)
      if (!Node(0)) return false;
    return true;
  }
  int NumPoints() const { return int(m_points.size() / 3); }

  std::vector<double> m_points;  // x, y, z
  std::vector<int> m_polygons;   // each polygon's size, then its corners
  std::string m_sError;
  int m_iErrorLine = 0;

 private:
  bool Fail(const VrmlToken& at, const std::string& message)
  {
    m_sError = message;
    m_iErrorLine = at.line;
    return false;
  }
  bool Node(int depth)
  {
    // Nodes nest by recursion; a bound keeps a hostile file from exhausting the stack.
    if (depth > kVrmlMaxDepth) return Fail(m_tokens.Peek(), "nodes nested too deeply");
    VrmlToken type = m_tokens.Next();
    std::string name;
    if (type.kind == 'w' && type.text == "USE") {
      const VrmlToken used = m_tokens.Next();
      if (used.kind != 'w') return Fail(used, "USE needs a name");
      auto found = m_defined.find(used.text);
      if (found != m_defined.end()) m_current = found->second;
      return true;
    }
    if (type.kind == 'w' && type.text == "DEF") {
      const VrmlToken defined = m_tokens.Next();
      if (defined.kind != 'w') return Fail(defined, "DEF needs a name");
      name = defined.text;
      type = m_tokens.Next();
    }
    if (type.kind != 'w') return Fail(type, "a node type is expected");
    const VrmlToken open = m_tokens.Next();
    if (open.kind != '{') return Fail(open, "'{' is expected after " + type.text);
    const bool separator = type.text == "Separator";
    const VrmlCoordinates saved = m_current;
    const bool coordinates = type.text == "Coordinate3";
    const bool faces = type.text == "IndexedFaceSet";
    if (coordinates) m_current = VrmlCoordinates{NumPoints(), 0};
    for (;;) {
      const VrmlToken& next = m_tokens.Peek();
      if (next.kind == '}') {
        m_tokens.Next();
        break;
      }
      if (next.kind != 'w') return Fail(next, "a field or node is expected in " + type.text);
      if (next.text == "DEF" || next.text == "USE" || m_tokens.SecondIsBrace()) {
        if (!Node(depth + 1)) return false;
        continue;
      }
      const VrmlToken field = m_tokens.Next();
      bool done;
      if (coordinates && field.text == "point")
        done = Points();
      else if (faces && field.text == "coordIndex")
        done = FaceIndices();
      else
        done = SkipValue();
      if (!done) return false;
    }
    if (coordinates) {
      m_current.count = NumPoints() - m_current.start;
      if (!name.empty()) m_defined[name] = m_current;
    } else if (separator) {
      m_current = saved;
    }
    return true;
  }

  // Numbers of a field: one value or a bracketed list.
  bool Numbers(std::vector<double>& values, const char* what)
  {
    const bool list = m_tokens.Peek().kind == '[';
    if (list) m_tokens.Next();
    for (;;) {
      const VrmlToken& next = m_tokens.Peek();
      if (list && next.kind == ']') {
        m_tokens.Next();
        return true;
      }
      double value;
      if (next.kind != 'w' || !KxIFSText::ToDouble(next.text, value)) {
        if (!list && !values.empty()) return true;
        return Fail(next, std::string("a number is expected in ") + what);
      }
      m_tokens.Next();
      values.push_back(value);
    }
  }

  bool Points()
  {
    const VrmlToken at = m_tokens.Peek();
    std::vector<double> values;
    if (!Numbers(values, "point")) return false;
    if (values.size() % 3 != 0) return Fail(at, "the points need three numbers each");
    m_points.insert(m_points.end(), values.begin(), values.end());
    return true;
  }

  bool FaceIndices()
  {
    const VrmlToken at = m_tokens.Peek();
    std::vector<double> values;
    if (!Numbers(values, "coordIndex")) return false;
    if (m_current.start < 0) return Fail(at, "an IndexedFaceSet without Coordinate3 points");
    std::vector<int> polygon;
    for (size_t i = 0; i <= values.size(); i++) {
      if (i == values.size() || values[i] == -1) {
        if (!polygon.empty()) {
          m_polygons.push_back(int(polygon.size()));
          m_polygons.insert(m_polygons.end(), polygon.begin(), polygon.end());
        }
        polygon.clear();
        continue;
      }
      const double v = values[i];
      if (!(v >= 0 && v < m_current.count && v == double(int(v))))
        return Fail(at, "a coordIndex names no point of the Coordinate3 in effect");
      polygon.push_back(m_current.start + int(v));
    }
    return true;
  }

  bool SkipValue()
  {
    const VrmlToken first = m_tokens.Next();
    double number;
    if (first.kind == '[' || first.kind == '(') {
      const char close = first.kind == '[' ? ']' : ')';
      for (;;) {
        const VrmlToken t = m_tokens.Next();
        if (t.kind == close) return true;
        if (t.kind == 0) return Fail(first, "the file ends inside a field value");
        if (t.kind == '{' || t.kind == '}') return Fail(t, "a brace inside a field value");
      }
    }
    if (first.kind == 'w' && KxIFSText::ToDouble(first.text, number)) {
      while (m_tokens.Peek().kind == 'w' && KxIFSText::ToDouble(m_tokens.Peek().text, number))
        m_tokens.Next();
      return true;
    }
    if (first.kind == 'w' || first.kind == 's') return true;
    return Fail(first, "a field value is expected");
  }

  VrmlTokens m_tokens;
  VrmlCoordinates m_current;
  std::map<std::string, VrmlCoordinates> m_defined;
};

}  // namespace

KxIFSReaderVRML1::KxIFSReaderVRML1() : KxIFSReader(104, "VRML", "VRML File", "*.wrl;*.vrml") {}

KxIFSReaderVRML1::~KxIFSReaderVRML1() {}

KxIFSReader* KxIFSReaderVRML1::CreateInstance() const
{
  return new (std::nothrow) KxIFSReaderVRML1;
}

bool KxIFSReaderVRML1::Recognise(const std::string& head, long long) const
{
  return head.compare(0, sizeof kVrml1Header - 1, kVrml1Header) == 0;
}

bool KxIFSReaderVRML1::Parse(const std::string& bytes)
{
  if (!Recognise(bytes, (long long)bytes.size()))
    return Malformed("KxIFSReaderVRML1::Parse()", "The file does not begin with \"%hs\"",
                     kVrml1Header);
  VrmlParser parser(bytes);
  if (!parser.Run())
    return Malformed("KxIFSReaderVRML1::Parse()", "Line %d: %hs", parser.m_iErrorLine,
                     parser.m_sError.c_str());
  for (size_t i = 0; i < parser.m_points.size(); i += 3)
    if (!AddPoint(parser.m_points[i], parser.m_points[i + 1], parser.m_points[i + 2])) return false;
  for (size_t i = 0; i < parser.m_polygons.size(); i += size_t(parser.m_polygons[i]) + 1)
    AddPolygon(parser.m_polygons.data() + i + 1, parser.m_polygons[i]);
  return true;
}
