/*
 * Reads the line-based "pxfem" text format into a model in memory and answers the reader interface
 * from it. Init loads the file and passes its text to Parse, which builds a complete Model and
 * installs it only on success. The getters then copy parts of that model into the caller's records
 * and read no file themselves. Values, displacements, visibility flags and matrices share one map
 * keyed by state, result and block. Without a model, before a successful parse or after Close, the
 * getters that need one report KX_ERR_NO_DATA.
 */
#include "KxFixtureFEMReader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "KxElementType.h"
#include "KxErrorCodes.h"
#include "KxFRDataValueCollection.h"
#include "KxFRRecords.h"
#include "KxOUtils.h"
#include "KxProgress.h"

namespace kxfixture {

// Names are pairs of ID and text, added by "propname" records that must follow the property they
// refer to.
struct Property {
  int index = -1;
  std::string name;
  std::vector<std::pair<int, std::string>> names;
};

struct Group {
  int id = -1, groupBy = -1;
  std::string name;
};

struct Geometry {
  int id = -1;
  std::string name;
  std::vector<Group> groups;
};

// The load flag stays an int so that Parse can check the range 0 to 255 before GetMetaData narrows
// it to a byte; 255 remains when the record gives none. Empty sections or models mean the option
// was absent or "-", and GetMetaData then sets no list on the result.
struct Result {
  int id = -1, kind = 0, components = 0, mapping = 0, parent = -1, load = 255;
  bool group = false, noComponents = false;
  std::vector<int> sections, models;
  std::string name, unit;
};

// Entries of models and variants belong together by position. The two flags tell a "-" in the
// record, meaning no list was given, from a list, so GetMetaData can leave the state's list unset.
struct State {
  int id = -1, kind = -99;
  float value = 0.0f;
  bool hasModels = false, hasResults = false;
  std::vector<int> models, variants, results;
  std::string name;
};

struct SetItem {
  int group = -1, value = -1, subIndex = 255;
};

// The count is the number stated in the set record and is what GetMetaData passes on; the entries
// themselves arrive through "setitem" records and are returned by GetSet.
struct Set {
  int id = -1, itemType = 0, geometry = -1, variant = -1, count = 0;
  bool ids = true;
  std::string name;
  std::vector<SetItem> items;
};

// Coordinates lie in xyz as x, y, z triples, so the number of nodes is xyz.size() / 3. nodeIDs has
// one entry per node when ids is set and is empty otherwise.
struct NodeGroup {
  int geometry = -1, variant = -1, index = -1;
  bool ids = false;
  std::vector<int> nodeIDs;
  std::vector<float> xyz;
};

// Element e has its nodes in connectivity from starts[e] up to the next start, or to the end for
// the last element. elementIDs is filled only when ids is set, and types only when uniformType is
// negative. Column values are stored by column first: columnValues[column][element].
struct ElementGroup {
  int geometry = -1, variant = -1, group = -1, nodeGroup = -1, columns = 0;
  bool ids = false, nodeIDs = false, merge = false;
  int uniformType = -1;  // -1: a type per element
  std::vector<int> elementIDs, types, starts, connectivity;
  std::vector<std::vector<int>> columnValues;
};

// Values of one (state, result, block).
struct Block {
  // Which fields are filled depends on the record: "values" gives items * perItem floats,
  // displacements 3 per item with perItem 3, matrices 16 per item with perItem left at 0, and
  // visibility one flag per item with no values.
  int items = 0, perItem = 0, absolute = 0;
  std::vector<float> values;
  std::vector<unsigned char> flags;
};

}  // namespace kxfixture

// Holds the parsed file in the order of its records. It is built by Parse, replaced as a whole and
// only read by the getters.
struct KxFixtureFEMReader::Model {
  int analysis = 4;
  std::string title;
  std::vector<kxfixture::Property> properties;
  std::vector<kxfixture::Geometry> geometries;
  std::vector<std::pair<int, std::string>> sections;
  std::vector<kxfixture::Result> results;
  std::vector<kxfixture::State> states;
  std::vector<kxfixture::Set> sets;
  std::vector<kxfixture::NodeGroup> nodeGroups;
  std::vector<kxfixture::ElementGroup> elementGroups;
  // (state, result, block) -> values; blocks of displacements, visibility and matrices
  // share the map (a result has one kind).
  std::map<std::vector<int>, kxfixture::Block> blocks;
  // States whose result reads fail ("fail" records), for the read-failure paths.
  std::vector<int> failingStates;
};

namespace kxfixture {

KxString Text(const std::string& s)
{
  return KxStringFromUTF8(s.c_str(), int(s.size()));
}

// A line split into tokens, with the rest of the line after token n on request.
class Line {
 public:
  // Splits at runs of spaces and tabs and keeps each token's start offset, which Rest needs to
  // return a name with its inner spacing intact. For "geometry 1 Left  wing", Rest(2) gives "Left
  // wing" with both spaces.
  explicit Line(const std::string& text) : m_text(text)
  {
    size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) i++;
      if (i >= text.size()) break;
      size_t j = i;
      while (j < text.size() && text[j] != ' ' && text[j] != '\t') j++;
      m_starts.push_back(i);
      m_tokens.push_back(text.substr(i, j - i));
      i = j;
    }
  }
  size_t Size() const { return m_tokens.size(); }
  const std::string& Token(size_t i) const { return m_tokens[i]; }
  // The text from token i to the end of the line; empty when there is no token i.
  std::string Rest(size_t i) const
  {
    if (i >= m_tokens.size()) return std::string();
    std::string rest = m_text.substr(m_starts[i]);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
    return rest;
  }

 private:
  std::string m_text;
  std::vector<std::string> m_tokens;
  std::vector<size_t> m_starts;
};

bool ToInt(const std::string& s, int& out)
{
  // strtol would turn an empty string into 0 without setting errno, so it is refused first.
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  // The whole token has to be a number: "12x" leaves *end at 'x' and fails. The INT_MIN and
  // INT_MAX tests matter where long is wider than int.
  if (errno || *end || v < INT_MIN || v > INT_MAX) return false;
  out = int(v);
  return true;
}

bool ToFloat(const std::string& s, float& out)
{
  if (s.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // Only NaN differs from itself, so this refuses "nan", while "inf" passes and is limited to the
  // largest float below.
  if (*end || !(v == v)) return false;
  // Out-of-range text becomes the undefined marker rather than an overflow.
  out = v > 3.4e38 ? 3.40282346638528859811704183484516925440e+38f
                   : (v < -3.4e38 ? -3.40282346638528859811704183484516925440e+38f : float(v));
  return true;
}

// "a:b:c" or "-".
bool ToIntList(const std::string& s, std::vector<int>& out)
{
  out.clear();
  // "-" is a valid empty list. An empty string is not, because the last line of the function
  // refuses a list without entries.
  if (s == "-") return true;
  std::stringstream in(s);
  std::string part;
  while (std::getline(in, part, ':')) {
    int v;
    // An empty part fails here: "1:2:3" gives 1, 2, 3, but "1::3" is refused.
    if (!ToInt(part, v)) return false;
    out.push_back(v);
  }
  return !out.empty();
}

}  // namespace kxfixture

KxFixtureFEMReader::KxFixtureFEMReader(bool queryByReader) : m_bQueryByReader(queryByReader) {}

KxFixtureFEMReader::~KxFixtureFEMReader() {}

KxFEMReader* KxFixtureFEMReader::CreateInstance()
{
  // The new reader keeps the query setting but not the loaded model. With the nothrow form, a
  // failed allocation gives null instead of an exception.
  return new (std::nothrow) KxFixtureFEMReader(m_bQueryByReader);
}

bool KxFixtureFEMReader::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  if (fileNames.GetCount() < 1) return false;
  int bytes = 0;
  std::unique_ptr<char[]> path(fileNames[0].ToUTF8(&bytes));
  if (!path) return false;
  std::ifstream in(path.get(), std::ios::binary);
  char head[6] = {0};
  in.read(head, 5);
  // Only the first five bytes are compared, so a file starting with "pxfem 2" is recognised here
  // and refused by Parse, which checks the version.
  return in.gcount() == 5 && std::memcmp(head, "pxfem", 5) == 0;
}

bool KxFixtureFEMReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  info.m_sName = KxString(u"PXFEM");
  info.m_sKey = KxString(u"pxf");
  info.m_sDescription = KxString(u"PXFEM Text Fixture");
  info.m_sFileFilter = KxString(u"*.pxfem");
  info.m_bQueryByReader = m_bQueryByReader;
  return true;
}

bool KxFixtureFEMReader::Init(const KxStringArray& fileNames, KxProgress* progress)
{
  if (fileNames.GetCount() < 1)
    return SetError(KX_LOC("KxFixtureFEMReader::Init()"), KX_ERR_NO_FILENAME, "");
  int bytes = 0;
  std::unique_ptr<char[]> path(fileNames[0].ToUTF8(&bytes));
  // A path that could not be converted becomes an empty name; opening that fails, so the case ends
  // in the file-not-found error below.
  std::ifstream in(path ? path.get() : "", std::ios::binary);
  if (!in)
    return SetError(KX_LOC("KxFixtureFEMReader::Init()"), KX_ERR_FILE_NOT_FOUND, u"File name '%s'",
                    ~fileNames[0]);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  KxProgressSetPercent(progress, 50);
  // Parse has already recorded the error with its line number, so it is not replaced here.
  if (!Parse(text.data(), text.size())) return false;
  KxProgressSetPercent(progress, 100);
  return true;
}

bool KxFixtureFEMReader::Close()
{
  m_model.reset();
  return true;
}

bool KxFixtureFEMReader::Parse(const char* text, size_t size)
{
  using namespace kxfixture;
  // The former model goes first and the new one is installed only at the end. A failed parse
  // therefore leaves no model, neither the old one nor half of the new one.
  m_model.reset();
  std::unique_ptr<Model> model(new Model);
  std::vector<std::string> lines;
  {
    std::string current;
    // Carriage returns are dropped so that Windows line ends read the same, and blank lines are
    // kept so that line numbers in errors match the file.
    for (size_t i = 0; i < size; i++) {
      if (text[i] == '\n') {
        lines.push_back(current);
        current.clear();
      } else if (text[i] != '\r')
        current.push_back(text[i]);
    }
    // Keeps a last line that has no newline at its end.
    if (!current.empty()) lines.push_back(current);
  }
  const KxString where = KX_LOC("KxFixtureFEMReader::Parse()");
  size_t at = 0;
  // The position has already moved past the line being read, so it equals that line's number
  // counted from 1. The result of SetError is handed on as the result of Parse.
  auto fail = [&](const char* what) {
    return SetError(where, KX_ERR_UNSUPPORTED_FILE_FORMAT, u"Line %d: %s", int(at),
                    ~KxString(what));
  };
  // The next line that is not blank or a comment; false at the end.
  auto next = [&](Line& out) {
    while (at < lines.size()) {
      const std::string& raw = lines[at++];
      Line line(raw);
      if (line.Size() == 0 || line.Token(0)[0] == '#') continue;
      // The caller's Line is replaced only when a usable line was found; at the end of the text it
      // keeps its old contents.
      out = line;
      return true;
    }
    return false;
  };
  Line line("");
  // The first usable line must be exactly "pxfem 1"; comments and blank lines may come before it.
  if (!next(line) || line.Size() != 2 || line.Token(0) != "pxfem" || line.Token(1) != "1")
    return fail("not a pxfem file of version 1");
  // Counted records take one line each: a count beyond the lines left is damage.
  auto countFits = [&](int count) { return count >= 0 && size_t(count) <= lines.size() - at; };

  while (next(line)) {
    // The key refers into the current line. The counted records below read into Line objects of
    // their own, because fetching into this one would change the key while it is in use.
    const std::string& key = line.Token(0);
    int a = 0, b = 0, c = 0, d = 0, e = 0;
    if (key == "analysis") {
      if (line.Size() != 2 || !ToInt(line.Token(1), model->analysis)) return fail("bad analysis");
    } else if (key == "title") {
      model->title = line.Rest(1);
    } else if (key == "property") {
      if (line.Size() < 3 || !ToInt(line.Token(1), a)) return fail("bad property");
      Property p;
      p.index = a;
      p.name = line.Rest(2);
      model->properties.push_back(p);
    } else if (key == "propname") {
      if (line.Size() < 4 || !ToInt(line.Token(1), a) || !ToInt(line.Token(2), b))
        return fail("bad property name");
      Property* p = nullptr;
      // The search runs to the end, so if an index was given twice the name goes to the later
      // property.
      for (Property& q : model->properties)
        if (q.index == a) p = &q;
      if (!p) return fail("property name of an unknown property");
      p->names.emplace_back(b, line.Rest(3));
    } else if (key == "geometry") {
      if (line.Size() < 3 || !ToInt(line.Token(1), a)) return fail("bad geometry");
      Geometry g;
      g.id = a;
      g.name = line.Rest(2);
      model->geometries.push_back(g);
    } else if (key == "group") {
      if (line.Size() < 5 || !ToInt(line.Token(1), a) || !ToInt(line.Token(2), b) ||
          !ToInt(line.Token(3), c))
        return fail("bad group");
      Geometry* g = nullptr;
      // The pointer is used at once, before another geometry can be added and move the vector's
      // elements.
      for (Geometry& q : model->geometries)
        if (q.id == a) g = &q;
      if (!g) return fail("group of an unknown geometry");
      Group group;
      group.id = b;
      group.groupBy = c;
      group.name = line.Rest(4);
      g->groups.push_back(group);
    } else if (key == "section") {
      if (line.Size() < 3 || !ToInt(line.Token(1), a)) return fail("bad section");
      model->sections.emplace_back(a, line.Rest(2));
    } else if (key == "result") {
      Result r;
      // Seven fixed tokens come before the name, so at least eight are needed. The name is the
      // rest of the line and may contain spaces.
      if (line.Size() < 8 || !ToInt(line.Token(1), r.id) || !ToInt(line.Token(2), r.kind) ||
          !ToInt(line.Token(3), r.components) || !ToInt(line.Token(4), r.mapping) ||
          !ToInt(line.Token(5), r.parent))
        return fail("bad result");
      if (line.Token(6) != "-") {
        std::stringstream options(line.Token(6));
        std::string option;
        // Options form one token separated by commas, such as "group,sections=1:2,unit=mm". An
        // option therefore cannot contain a space or a comma; lists inside it use colons.
        while (std::getline(options, option, ',')) {
          if (option == "group")
            r.group = true;
          else if (option == "nocomp")
            r.noComponents = true;
          else if (option.rfind("sections=", 0) == 0) {
            // Cuts off the 9 characters of "sections=", so "sections=1:2" passes "1:2" on.
            if (!ToIntList(option.substr(9), r.sections)) return fail("bad sections");
          } else if (option.rfind("models=", 0) == 0) {
            if (!ToIntList(option.substr(7), r.models)) return fail("bad models");
          } else if (option.rfind("unit=", 0) == 0) {
            r.unit = option.substr(5);
          } else if (option.rfind("load=", 0) == 0) {
            // The value ends up in an unsigned char, where 256 would wrap to 0.
            if (!ToInt(option.substr(5), r.load) || r.load < 0 || r.load > 255)
              return fail("bad load flag");
          } else
            return fail("unknown result option");
        }
      }
      r.name = line.Rest(7);
      model->results.push_back(r);
    } else if (key == "fail") {
      if (line.Size() != 2 || !ToInt(line.Token(1), a)) return fail("bad fail record");
      // The ID is not checked against the states, so a "fail" record may come before the state it
      // names.
      model->failingStates.push_back(a);
    } else if (key == "state") {
      State s;
      if (line.Size() < 7 || !ToInt(line.Token(1), s.id) || !ToInt(line.Token(2), s.kind) ||
          !ToFloat(line.Token(3), s.value))
        return fail("bad state");
      if (line.Token(4) != "-") {
        s.hasModels = true;
        std::stringstream pairs(line.Token(4));
        std::string pair;
        // Takes pairs of geometry and variant: "1/0:2/3" gives models 1 and 2 with variants 0 and
        // 3. Both vectors grow together, so they stay equally long.
        while (std::getline(pairs, pair, ':')) {
          const size_t slash = pair.find('/');
          if (slash == std::string::npos || !ToInt(pair.substr(0, slash), a) ||
              !ToInt(pair.substr(slash + 1), b))
            return fail("bad state geometry");
          s.models.push_back(a);
          s.variants.push_back(b);
        }
      }
      if (line.Token(5) != "-") {
        s.hasResults = true;
        if (!ToIntList(line.Token(5), s.results)) return fail("bad state results");
      }
      s.name = line.Rest(6);
      model->states.push_back(s);
    } else if (key == "set") {
      Set s;
      // The seventh token must be one of the two words, which lets the assignment below treat
      // anything but "ids" as positions.
      if (line.Size() < 8 || !ToInt(line.Token(1), s.id) || !ToInt(line.Token(2), s.itemType) ||
          !ToInt(line.Token(3), s.geometry) || !ToInt(line.Token(4), s.variant) ||
          !ToInt(line.Token(5), s.count) ||
          (line.Token(6) != "ids" && line.Token(6) != "positions"))
        return fail("bad set");
      s.ids = line.Token(6) == "ids";
      s.name = line.Rest(7);
      model->sets.push_back(s);
    } else if (key == "setitem") {
      SetItem item;
      // The sub-index is limited to 0 to 255 because GetSet stores it in a byte.
      if (line.Size() != 5 || !ToInt(line.Token(1), a) || !ToInt(line.Token(2), item.group) ||
          !ToInt(line.Token(3), item.value) || !ToInt(line.Token(4), item.subIndex) ||
          item.subIndex < 0 || item.subIndex > 255)
        return fail("bad set item");
      Set* s = nullptr;
      for (Set& q : model->sets)
        if (q.id == a) s = &q;
      if (!s) return fail("item of an unknown set");
      s->items.push_back(item);
    } else if (key == "nodes") {
      NodeGroup g;
      // The count is held against the remaining lines before the loop, so a damaged count cannot
      // demand more nodes than the file could contain.
      if (line.Size() != 6 || !ToInt(line.Token(1), g.geometry) ||
          !ToInt(line.Token(2), g.variant) || !ToInt(line.Token(3), g.index) ||
          !ToInt(line.Token(4), a) || !countFits(a) ||
          (line.Token(5) != "ids" && line.Token(5) != "noids"))
        return fail("bad node group");
      g.ids = line.Token(5) == "ids";
      for (int i = 0; i < a; i++) {
        Line node("");
        // A node line holds the ID, if the group has IDs, and three coordinates: four tokens or
        // three, with no extras allowed.
        if (!next(node) || node.Size() != size_t(g.ids ? 4 : 3)) return fail("bad node");
        size_t t = 0;
        if (g.ids) {
          if (!ToInt(node.Token(t++), b)) return fail("bad node ID");
          g.nodeIDs.push_back(b);
        }
        for (int k = 0; k < 3; k++) {
          float v;
          if (!ToFloat(node.Token(t++), v)) return fail("bad coordinate");
          g.xyz.push_back(v);
        }
      }
      model->nodeGroups.push_back(g);
    } else if (key == "elements") {
      ElementGroup g;
      // The column count is bounded by the limit of the record that GetGeometry later allocates,
      // so a group that parses has no more columns than that record allows.
      if (line.Size() != 8 || !ToInt(line.Token(1), g.geometry) ||
          !ToInt(line.Token(2), g.variant) || !ToInt(line.Token(3), g.group) ||
          !ToInt(line.Token(4), g.nodeGroup) || !ToInt(line.Token(5), a) || !countFits(a) ||
          !ToInt(line.Token(6), g.columns) || g.columns < 0 ||
          g.columns > KxFRElementGroup::kMaxColumns)
        return fail("bad element group");
      if (line.Token(7) != "-") {
        std::stringstream options(line.Token(7));
        std::string option;
        while (std::getline(options, option, ',')) {
          if (option == "ids")
            g.ids = true;
          else if (option == "nodeids")
            g.nodeIDs = true;
          else if (option == "merge")
            g.merge = true;
          else if (option.rfind("type=", 0) == 0) {
            // A negative type has the same effect as leaving the option out: each element line
            // then has to give its own type.
            if (!ToInt(option.substr(5), g.uniformType)) return fail("bad type");
          } else
            return fail("unknown element option");
        }
      }
      // The outer vector is sized even for a group without elements, so one inner vector exists
      // per column.
      g.columnValues.resize(size_t(g.columns));
      for (int i = 0; i < a; i++) {
        Line element("");
        if (!next(element)) return fail("missing element");
        size_t t = 0;
        // Reads the next token and moves on, or fails at the end of the line. The optional parts
        // of an element line can then be taken in order without computing token positions.
        auto take = [&](int& v) { return t < element.Size() && ToInt(element.Token(t++), v); };
        if (g.ids) {
          if (!take(b)) return fail("bad element ID");
          g.elementIDs.push_back(b);
        }
        if (g.uniformType < 0) {
          if (!take(c)) return fail("bad element type");
          g.types.push_back(c);
        }
        for (int k = 0; k < g.columns; k++) {
          if (!take(d)) return fail("bad column value");
          g.columnValues[size_t(k)].push_back(d);
        }
        // The node count must match the tokens left. In a group with IDs, own types and one
        // column, "10 4 7 3 1 2 3" is element 10 of type 4 with column value 7 and three nodes:
        // after the count four of seven tokens are used, and three remain.
        if (!take(e) || e < 0 || size_t(e) != element.Size() - t)
          return fail("bad element node list");
        // Recorded before the nodes are added, so it is the offset of this element's first node.
        // Elements with 3 and 4 nodes start at 0 and 3.
        g.starts.push_back(int(g.connectivity.size()));
        for (int k = 0; k < e; k++) {
          int node;
          if (!take(node)) return fail("bad element node");
          g.connectivity.push_back(node);
        }
      }
      model->elementGroups.push_back(g);
    } else if (key == "values" || key == "displacements" || key == "visibility") {
      const bool isValues = key == "values";
      const bool isDisplacements = key == "displacements";
      Block block;
      // A visibility record has no sixth token, the one that holds the values per item or the
      // absolute flag in the other two kinds.
      if (line.Size() != size_t(key == "visibility" ? 5 : 6) || !ToInt(line.Token(1), a) ||
          !ToInt(line.Token(2), b) || !ToInt(line.Token(3), c) ||
          !ToInt(line.Token(4), block.items) || block.items < 0)
        return fail("bad value block");
      if (isValues && (!ToInt(line.Token(5), block.perItem) || block.perItem < 1 ||
                       block.perItem > 16 || !countFits(block.items)))
        return fail("bad value block");
      if (isDisplacements && (!ToInt(line.Token(5), block.absolute) || !countFits(block.items)))
        return fail("bad displacement block");
      // Displacements are also read as three-component results (their components).
      if (isDisplacements) block.perItem = 3;
      if (isValues || isDisplacements) {
        // Each item has a line to itself and must supply exactly this many values, so the stored
        // total is items * width.
        const int width = isValues ? block.perItem : 3;
        for (int i = 0; i < block.items; i++) {
          Line values("");
          if (!next(values) || values.Size() != size_t(width)) return fail("bad values");
          for (int k = 0; k < width; k++) {
            float v;
            if (!ToFloat(values.Token(size_t(k)), v)) return fail("bad value");
            block.values.push_back(v);
          }
        }
      } else {
        // Flags stand together on one line, unlike values, which is why the count is compared with
        // the tokens of that line and not with the lines left.
        Line flags("");
        if (!next(flags) || flags.Size() != size_t(block.items)) return fail("bad visibility");
        for (size_t k = 0; k < flags.Size(); k++) {
          if (!ToInt(flags.Token(k), d) || d < 0 || d > 255) return fail("bad visibility flag");
          block.flags.push_back((unsigned char)d);
        }
      }
      // A later record with the same state, result and block replaces the earlier one, also when
      // it is of another kind. The getters therefore have to cope with a block whose values or
      // flags do not suit them.
      model->blocks[{a, b, c}] = block;
    } else if (key == "matrices") {
      Block block;
      if (line.Size() != 4 || !ToInt(line.Token(1), a) || !ToInt(line.Token(2), b) ||
          !ToInt(line.Token(3), block.items) || !countFits(block.items))
        return fail("bad matrices");
      for (int i = 0; i < block.items; i++) {
        Line values("");
        // Each matrix is one line of 16 numbers, stored in the order written.
        if (!next(values) || values.Size() != 16) return fail("bad matrix");
        for (size_t k = 0; k < 16; k++) {
          float v;
          if (!ToFloat(values.Token(k), v)) return fail("bad matrix value");
          block.values.push_back(v);
        }
      }
      // Matrices belong to a state and result as a whole and are filed under block -1. That index
      // adds nothing to the block count in CollectBlocks, so they do not appear among the numbered
      // blocks.
      model->blocks[{a, b, -1}] = block;
    } else
      return fail("unknown record");
  }
  // Reached only when each record was accepted; from here on the getters can see the model.
  m_model = std::move(model);
  return true;
}

bool KxFixtureFEMReader::StateFails(int stateID) const
{
  // Reads the model without a null test, so callers must check m_model first, as the getters do.
  const std::vector<int>& failing = m_model->failingStates;
  return std::find(failing.begin(), failing.end(), stateID) != failing.end();
}

bool KxFixtureFEMReader::GetMetaData(KxFRMetaData& metaData, KxProgress* progress)
{
  using namespace kxfixture;
  // Copies the descriptive records only. Coordinates, elements, set items and values are fetched
  // later through the other getters by the IDs given here.
  if (!m_model) return SetError(KX_LOC("KxFixtureFEMReader::GetMetaData()"), KX_ERR_NO_DATA, "");
  const Model& m = *m_model;
  metaData.m_iAnalysisType = m.analysis;
  metaData.m_sAnalysisTitle = Text(m.title);
  for (const Property& p : m.properties) {
    KxFRElementProperty* property = new KxFRElementProperty;
    property->m_iIndex = p.index;
    property->m_sName = Text(p.name);
    for (const auto& n : p.names) {
      KxFRElementPropertyName* name = new KxFRElementPropertyName;
      name->m_iID = n.first;
      name->m_sName = Text(n.second);
      property->m_apNames.Add(name);
    }
    metaData.m_apElementProperties.Add(property);
  }
  for (const Geometry& g : m.geometries) {
    KxFRGeometry* geometry = new KxFRGeometry;
    geometry->m_iID = g.id;
    geometry->m_sName = Text(g.name);
    for (const Group& gr : g.groups) {
      KxFRGeometryGroup* group = new KxFRGeometryGroup;
      group->m_iID = gr.id;
      group->m_iGroupByIndex = gr.groupBy;
      group->m_sName = Text(gr.name);
      geometry->m_apGroups.Add(group);
    }
    metaData.m_apGeometries.Add(geometry);
  }
  for (const auto& s : m.sections) {
    KxFRResultSection* section = new KxFRResultSection;
    section->m_iID = s.first;
    section->m_sName = Text(s.second);
    metaData.m_apResultSections.Add(section);
  }
  for (const Result& r : m.results) {
    KxFRResult* result = new KxFRResult;
    result->m_iID = r.id;
    result->m_iKind = r.kind;
    result->m_iNumComponents = r.components;
    result->m_iMapping = r.mapping;
    result->m_iParentID = r.parent;
    result->m_bGroup = r.group;
    result->m_bNoComponents = r.noComponents;
    result->m_ucLoadDefault = (unsigned char)r.load;
    result->m_sName = Text(r.name);
    result->m_sUnit = Text(r.unit);
    // The list is set only when there is something in it, so a result without sections keeps the
    // record's default.
    if (!r.sections.empty()) {
      KxIntArray ids;
      ids.Set(r.sections.data(), int(r.sections.size()));
      result->SetSectionIDs(&ids);
    }
    if (!r.models.empty()) {
      KxIntArray ids;
      ids.Set(r.models.data(), int(r.models.size()));
      result->SetModelIDs(&ids);
    }
    metaData.m_apResults.Add(result);
  }
  for (const State& s : m.states) {
    KxFRState* state = new KxFRState;
    state->m_iID = s.id;
    state->m_iReferenceKind = s.kind;
    state->m_fReferenceValue = s.value;
    state->m_sName = Text(s.name);
    // Tests the flag, not the vectors, so the geometries are set only when the state record listed
    // them.
    if (s.hasModels) {
      KxIntArray models, variants;
      models.Set(s.models.data(), int(s.models.size()));
      variants.Set(s.variants.data(), int(s.variants.size()));
      state->SetGeometries(&models, &variants);
    }
    if (s.hasResults) {
      KxIntArray ids;
      if (!s.results.empty()) ids.Set(s.results.data(), int(s.results.size()));
      state->SetResultIDs(&ids);
    }
    metaData.m_apStates.Add(state);
  }
  for (const Set& s : m.sets) {
    KxFRSetInfo* set = new KxFRSetInfo;
    set->m_iID = s.id;
    set->m_sName = Text(s.name);
    set->m_iGeometryID = s.geometry;
    set->m_iVariant = s.variant;
    set->m_iItemType = s.itemType;
    // Passes on the stated count without adding up the items read for the set.
    set->m_iNumItems = s.count;
    metaData.m_apSetInfos.Add(set);
  }
  KxProgressSetPercent(progress, 100);
  return true;
}

bool KxFixtureFEMReader::GetGeometry(const KxFRGeometrySpec& spec, KxFRGeometryData& data,
                                     KxProgress* progress)
{
  using namespace kxfixture;
  if (!m_model) return SetError(KX_LOC("KxFixtureFEMReader::GetGeometry()"), KX_ERR_NO_DATA, "");
  const Model& m = *m_model;
  // Node groups by their index; missing positions stay empty groups.
  int numNodeGroups = 0, numElementGroups = 0;
  // The group count is the highest index plus one: groups with indices 0 and 2 give three groups,
  // of which number 1 stays empty. Counting the records would give two and shift the last one.
  for (const NodeGroup& g : m.nodeGroups)
    if (g.geometry == spec.m_iGeometryID && g.variant == spec.m_iVariant &&
        g.index + 1 > numNodeGroups)
      numNodeGroups = g.index + 1;
  for (const ElementGroup& g : m.elementGroups)
    if (g.geometry == spec.m_iGeometryID && g.variant == spec.m_iVariant &&
        g.group + 1 > numElementGroups)
      numElementGroups = g.group + 1;
  for (int i = 0; i < numNodeGroups; i++) {
    KxFRNodeGroup* group = new KxFRNodeGroup;
    // Added before it is filled, so a position with no data still takes its place in the list.
    data.AddNodeGroup(group);
    for (const NodeGroup& g : m.nodeGroups) {
      if (g.geometry != spec.m_iGeometryID || g.variant != spec.m_iVariant || g.index != i)
        continue;
      const int n = int(g.xyz.size() / 3);
      if (n < 1 || !group->Allocate(n, g.ids)) continue;
      for (int k = 0; k < n; k++) {
        // Node k has its coordinates at 3k, 3k + 1 and 3k + 2; for node 2 these are entries 6, 7
        // and 8.
        group->SetCoordinate(k, g.xyz[size_t(3 * k)], g.xyz[size_t(3 * k + 1)],
                             g.xyz[size_t(3 * k + 2)]);
        if (g.ids) group->SetID(k, g.nodeIDs[size_t(k)]);
      }
    }
  }
  // The filter may be null, in which case each element group is filled.
  const KxIntArray* filter = spec.GetFilter();
  for (int i = 0; i < numElementGroups; i++) {
    KxFRElementGroup* group = new KxFRElementGroup;
    data.AddElementGroup(group);
    // Groups outside the filter keep their position, empty.
    if (filter && filter->Find(i) < 0) continue;
    for (const ElementGroup& g : m.elementGroups) {
      if (g.geometry != spec.m_iGeometryID || g.variant != spec.m_iVariant || g.group != i)
        continue;
      const int n = int(g.starts.size());
      // The last two arguments ask for IDs and for a type per element. They use the same
      // conditions as the SetID and SetType calls below, and have to stay in step with them.
      if (n < 1 ||
          !group->Allocate(n, int(g.connectivity.size()), g.columns, g.ids, g.uniformType < 0))
        continue;
      group->m_iNodeGroupIndex = g.nodeGroup;
      group->m_bMergeNodes = g.merge;
      group->m_bNodeIDs = g.nodeIDs;
      // Set only for groups of one type; the others receive their types element by element.
      if (g.uniformType >= 0) group->m_iUniformType = g.uniformType;
      for (int e = 0; e < n; e++) {
        group->SetStartIndex(e, g.starts[size_t(e)]);
        if (g.ids) group->SetID(e, g.elementIDs[size_t(e)]);
        if (g.uniformType < 0) group->SetType(e, g.types[size_t(e)]);
        for (int c = 0; c < g.columns; c++)
          group->SetColumnValue(c, e, g.columnValues[size_t(c)][size_t(e)]);
      }
      // Connectivity is copied as one run, since the start indices set above already divide it
      // between the elements.
      for (size_t k = 0; k < g.connectivity.size(); k++)
        group->SetConnectivityAt(int(k), g.connectivity[k]);
    }
  }
  KxProgressSetPercent(progress, 100);
  return true;
}

namespace kxfixture {

// The blocks of one state and result in block order, missing positions empty.
template <class Data, class Fill>
void CollectBlocks(const KxFixtureFEMReader::Model& m, const KxFRResultSpec& spec, Data& data,
                   Fill fill)
{
  // Finds the highest block index of this state and result, plus one. With blocks 0 and 2 the
  // caller receives three blocks, and block 1 is added but not filled.
  int count = 0;
  for (const auto& entry : m.blocks)
    if (entry.first[0] == spec.m_iStateID && entry.first[1] == spec.m_iResultID &&
        entry.first[2] + 1 > count)
      count = entry.first[2] + 1;
  for (int i = 0; i < count; i++) {
    // The block type is taken from what the container's GetBlock returns, so the same code serves
    // results, displacements and visibility.
    auto block = new typename std::remove_pointer<decltype(data.GetBlock(0))>::type;
    data.Add(block);
    auto found = m.blocks.find({spec.m_iStateID, spec.m_iResultID, i});
    // The fill function runs only for blocks present in the file and can rely on getting a real
    // source.
    if (found != m.blocks.end()) fill(found->second, *block);
  }
}

}  // namespace kxfixture

bool KxFixtureFEMReader::GetResults(const KxFRResultSpec& spec, KxFRResultData& data,
                                    KxProgress* progress)
{
  // The missing model is reported first because StateFails reads it.
  if (!m_model) return SetError(KX_LOC("KxFixtureFEMReader::GetResults()"), KX_ERR_NO_DATA, "");
  if (StateFails(spec.m_iStateID))
    return SetError(KX_LOC("KxFixtureFEMReader::GetResults()"), KX_ERR_FILE_READ,
                    u"State %d cannot be read", spec.m_iStateID);
  kxfixture::CollectBlocks(
      *m_model, spec, data, [](const kxfixture::Block& from, KxFRResultBlock& to) {
        if (from.items < 1 || !to.Allocate(from.items, from.perItem, true)) return;
        // A block of another kind under the same key may hold more.
        const size_t n = std::min(from.values.size(), size_t(from.items) * size_t(from.perItem));
        for (size_t k = 0; k < n; k++) to.GetValues()[k] = from.values[k];
      });
  KxProgressSetPercent(progress, 100);
  return true;
}

bool KxFixtureFEMReader::GetDisplacements(const KxFRResultSpec& spec, KxFRDisplacementData& data,
                                          KxProgress* progress)
{
  if (!m_model)
    return SetError(KX_LOC("KxFixtureFEMReader::GetDisplacements()"), KX_ERR_NO_DATA, "");
  if (StateFails(spec.m_iStateID))
    return SetError(KX_LOC("KxFixtureFEMReader::GetDisplacements()"), KX_ERR_FILE_READ,
                    u"State %d cannot be read", spec.m_iStateID);
  kxfixture::CollectBlocks(*m_model, spec, data,
                           [](const kxfixture::Block& from, KxFRDisplacementBlock& to) {
                             if (from.items < 1 || !to.Allocate(from.items)) return;
                             to.m_iAbsolute = from.absolute;
                             // The target holds three floats per item, but a "values" block under
                             // the same key may have another width. Ten items of width 1 supply 10
                             // floats for 30 places, and ten of width 6 supply 60, of which 30 are
                             // taken.
                             const size_t n = std::min(from.values.size(), 3 * size_t(from.items));
                             for (size_t k = 0; k < n; k++) to.GetVectors()[k] = from.values[k];
                           });
  KxProgressSetPercent(progress, 100);
  return true;
}

bool KxFixtureFEMReader::GetVisibility(const KxFRResultSpec& spec, KxFRVisibilityData& data,
                                       KxProgress* progress)
{
  if (!m_model) return SetError(KX_LOC("KxFixtureFEMReader::GetVisibility()"), KX_ERR_NO_DATA, "");
  if (StateFails(spec.m_iStateID))
    return SetError(KX_LOC("KxFixtureFEMReader::GetVisibility()"), KX_ERR_FILE_READ,
                    u"State %d cannot be read", spec.m_iStateID);
  kxfixture::CollectBlocks(
      *m_model, spec, data, [](const kxfixture::Block& from, KxFRVisibilityBlock& to) {
        if (from.items < 1 || !to.Allocate(from.items)) return;
        to.m_iNumItems = from.items;
        for (int k = 0; k < from.items; k++)
          to.GetFlags()[k] = size_t(k) < from.flags.size() ? from.flags[size_t(k)] : 1;
      });
  KxProgressSetPercent(progress, 100);
  return true;
}

bool KxFixtureFEMReader::GetTransformations(const KxFRResultSpec& spec, KxMatrix4Array& matrices,
                                            KxProgress* progress)
{
  if (!m_model)
    return SetError(KX_LOC("KxFixtureFEMReader::GetTransformations()"), KX_ERR_NO_DATA, "");
  if (StateFails(spec.m_iStateID))
    return SetError(KX_LOC("KxFixtureFEMReader::GetTransformations()"), KX_ERR_FILE_READ,
                    u"State %d cannot be read", spec.m_iStateID);
  auto found = m_model->blocks.find({spec.m_iStateID, spec.m_iResultID, -1});
  // Emptied before the lookup result is used, so a state without matrices returns an empty array
  // and not the matrices of an earlier call.
  matrices.Free();
  if (found != m_model->blocks.end() &&
      found->second.values.size() >= 16 * size_t(found->second.items))
    for (int i = 0; i < found->second.items; i++) {
      KxMatrix4 matrix;
      // Matrix i starts at 16 * i: the second one takes entries 16 to 31, in file order.
      for (int k = 0; k < 16; k++) matrix.m[k] = found->second.values[size_t(16 * i + k)];
      matrices.Add(matrix);
    }
  KxProgressSetPercent(progress, 100);
  return true;
}

bool KxFixtureFEMReader::GetSet(int setID, KxFRSet& set, KxProgress* progress)
{
  if (!m_model) return SetError(KX_LOC("KxFixtureFEMReader::GetSet()"), KX_ERR_NO_DATA, "");
  for (const kxfixture::Set& s : m_model->sets) {
    if (s.id != setID) continue;
    set.m_bIDs = s.ids;
    // A set without items is still a success and reports only whether its entries are IDs.
    if (!s.items.empty() && set.Allocate(int(s.items.size())))
      for (size_t i = 0; i < s.items.size(); i++) {
        KxFRSetItem& item = set.GetItem(int(i));
        // Geometry and variant are given once per set in the file but once per item in the record,
        // so they are repeated here.
        item.m_iGeometryID = s.geometry;
        item.m_iVariant = s.variant;
        item.m_iGroupIndex = s.items[i].group;
        item.m_iValue = s.items[i].value;
        item.m_ucSubIndex = (unsigned char)s.items[i].subIndex;
      }
    KxProgressSetPercent(progress, 100);
    return true;
  }
  return SetError(KX_LOC("KxFixtureFEMReader::GetSet()"), KX_ERR_INCONSISTENT_DATA,
                  "No set with ID %d", setID);
}

bool KxFixtureFEMReader::QueryResult(const KxFRQuerySpec& spec, KxFRDataValueCollection& values,
                                     KxProgress* progress)
{
  using namespace kxfixture;
  if (!m_model) return SetError(KX_LOC("KxFixtureFEMReader::QueryResult()"), KX_ERR_NO_DATA, "");
  const Model& m = *m_model;
  // Walks each combination of state, result and item, and adds one value for each that can be
  // resolved. The rest are skipped without an error, so the collection may hold fewer values than
  // were asked for.
  for (int s = 0; s < spec.m_aiStateIDs.GetCount(); s++)
    for (int r = 0; r < spec.m_aiResultIDs.GetCount(); r++) {
      const int state = spec.m_aiStateIDs[s], result = spec.m_aiResultIDs[r];
      // Stays 0 for an unknown result ID, which leads to the element branch below.
      int mapping = 0;
      for (const Result& q : m.results)
        if (q.id == result) mapping = q.mapping;
      for (int i = 0; i < spec.m_items.GetNumItems(); i++) {
        const KxFRSetItem& item = spec.m_items.GetItem(i);
        auto found = m.blocks.find({state, result, item.m_iGroupIndex});
        // Visibility and matrix blocks have perItem 0 and cannot be read as values per item.
        if (found == m.blocks.end() || found->second.perItem < 1) continue;
        const Block& block = found->second;
        // The group's IDs: node IDs for a per-node result, element IDs otherwise.
        const std::vector<int>* ids = nullptr;
        if (mapping == 1) {
          for (const NodeGroup& g : m.nodeGroups)
            if (g.geometry == item.m_iGeometryID && g.variant == item.m_iVariant &&
                g.index == item.m_iGroupIndex && g.ids)
              ids = &g.nodeIDs;
        } else {
          for (const ElementGroup& g : m.elementGroups)
            if (g.geometry == item.m_iGeometryID && g.variant == item.m_iVariant &&
                g.group == item.m_iGroupIndex && g.ids)
              ids = &g.elementIDs;
        }
        int position = item.m_iValue;
        if (ids)
          for (size_t k = 0; k < ids->size(); k++)
            if ((*ids)[k] == item.m_iValue) position = int(k);
        // Covers negative item values as well as those past the end of the block, before the
        // position is used as an offset.
        if (position < 0 || position >= block.items) continue;
        KxFRDataValue value;
        value.m_iStateID = state;
        value.m_iResultID = result;
        value.m_iGroupIndex = item.m_iGroupIndex;
        // The caller's own item value is returned, not the position found for it, so the answer
        // can be matched with the question.
        value.m_iItemValue = item.m_iValue;
        value.m_ucSubIndex = item.m_ucSubIndex;
        // Values of one item lie together: with 6 per item, position 4 starts at entry 24 and
        // takes entries 24 to 29.
        value.m_afValues.Set(block.values.data() + size_t(position) * size_t(block.perItem),
                             block.perItem);
        values.AddValue(value);
      }
    }
  KxProgressSetPercent(progress, 100);
  return true;
}
