/*
 * Builds a neutral file in memory: each block method of the writer appends one complete block to a
 * single growing string and returns the writer, so calls chain and blocks stand in call order, and
 * Text() hands out the result. The line-end and exponent switches act while lines are appended, so
 * they must be set before the first block; the unclosed switch is read only by Text(). Fields are
 * joined by plain concatenation because the number helpers end each value with its comma. Ids and
 * references between blocks are written as given, without checks.
 */
#pragma once
// Femap neutral files written by the tests themselves: blocks of text lines
// between "   -1" delimiters, with LF or CR LF line ends, the last block
// optionally left unclosed, reals optionally with 'D' exponents.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace neufixture {

// A real neutral file of the shared data folder (PX_REAL_DATA overrides it).
inline std::string NeuRealFile(const std::string& name)
{
  // A variable that is set but empty still counts as set, and the path then starts at
  // "/femap_neu/".
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/femap_neu/" + name;
}

struct NeuNode {
  int id, defcs, outcs;
  double x, y, z;
};

struct NeuElem {
  int id, prop, type, topo;
  std::vector<int> line2, line3;        // up to ten node ids each
  // Give at most four: the flag line has four places, while node lines are written for every list
  // that is not empty.
  std::vector<std::vector<int>> lists;  // node lists of the four list flags
};

struct NeuValue {
  int id;
  double value;
};

struct NeuVector {
  int set, id;
  std::string title;
  std::vector<int> comps;  // up to 20 component vector ids
  int entkind;             // 7 nodal, 8 elemental
  int hdr0;                // 2 or 3: element-node values
  std::vector<NeuValue> values;
};

class NeuWriter {
 public:
  bool crlf = false;
  bool fortran = false;  // 'D' exponents
  bool unclosed = false;

  NeuWriter& Header(const std::string& title, const std::string& version)
  {
    Begin(100);
    Line(title);
    Line(version + ",");
    return End();
  }
  NeuWriter& Nodes(const std::vector<NeuNode>& nodes)
  {
    Begin(403);
    for (const NeuNode& n : nodes)
      Line(I(n.id) + I(n.defcs) + I(n.outcs) + "1,46,0,0,0,0,0,0," + R(n.x) + R(n.y) + R(n.z) +
           "0,");
    return End();
  }
  NeuWriter& Elements(const std::vector<NeuElem>& elems)
  {
    Begin(404);
    for (const NeuElem& e : elems) {
      Line(I(e.id) + "124," + I(e.prop) + I(e.type) + I(e.topo) + "1,0,0,0,0,0,0,");
      Line(Ten(e.line2));
      Line(Ten(e.line3));
      Line(R(0) + R(0) + R(1) + "0,0,0,0,0,");
      Line(R(0) + R(0) + R(0));
      Line(R(0) + R(0) + R(0));
      std::string l7;
      for (int i = 0; i < 12; ++i) l7 += "0,";
      // A flag must be 1 exactly when lines for that list follow below. Lists {{}, {5, 6}} give
      // the flags 0,1,0,0 and then the lines for 5 and 6 and one -1 line.
      for (size_t k = 0; k < 4; ++k) l7 += k < e.lists.size() && !e.lists[k].empty() ? "1," : "0,";
      Line(l7);
      for (const std::vector<int>& l : e.lists) {
        if (l.empty()) continue;
        for (int n : l) Line(I(n) + "0,0,0,0,0,0,0,0,");
        Line("-1,0,0,0,0,0,0,0,0,");
      }
    }
    return End();
  }
  NeuWriter& CoordSys(int id, int type, const std::string& title, const double origin[3],
                      const double angles[3])
  {
    Begin(405);
    Line(I(id) + "0," + I(type) + "0,");
    Line(title);
    Line(R(origin[0]) + R(origin[1]) + R(origin[2]));
    Line(R(angles[0]) + R(angles[1]) + R(angles[2]));
    return End();
  }
  NeuWriter& Group(int id, const std::string& title, const std::vector<int>& nodes,
                   const std::vector<int>& elems)
  {
    Begin(408);
    Line(I(id) + "0,0,");
    Line(title);
    for (int i = 3; i <= 23; ++i) Line("0,0,0,");
    Line("0,");
    Line("1,");  // one rule with one entry
    Line("1,2,1,0,");
    Line("-1,-1,-1,-1,");
    Line("-1,");
    Line("9,");
    Line("7,");
    // With no nodes or elements, the 7 or 8 line and its closing -1 are still written.
    for (int n : nodes) Line(I(n));
    Line("-1,");
    Line("8,");
    for (int e : elems) Line(I(e));
    Line("-1,");
    Line("-1,");
    return End();
  }
  // One constraint set: node id and six freedom flags per node.
  NeuWriter& Constraints(int id, const std::vector<std::vector<int>>& nodes)
  {
    Begin(506);
    Line(I(id) + "0,");
    Line("constraint title");
    for (const std::vector<int>& n : nodes) {
      std::string l = I(n[0]) + "0,0,";
      // Each entry needs seven numbers, the node id at index 0 and the flags at 1 to 6; a shorter
      // one would be read past its end.
      for (int k = 1; k <= 6; ++k) l += I(n[size_t(k)]);
      Line(l);
      Line("0,0,0,");
    }
    Line("-1,0,0,0,0,0,0,0,0,");
    for (int i = 0; i < 5; ++i) Line("-1,");
    return End();
  }
  NeuWriter& NodeList(int type, int value, const std::vector<std::pair<int, int>>& ranges)
  {
    Begin(514);
    Line(I(type) + I(value));
    for (const auto& r : ranges) Line(I(r.first) + I(r.second));
    Line("-1,0,");
    return End();
  }
  NeuWriter& OutputSet(int id, const std::string& title, int atype, double value)
  {
    Begin(450);
    Line(I(id));
    Line(title);
    Line("0," + I(atype));
    Line(R(value));
    Line("1,");
    Line("a note");
    return End();
  }
  NeuWriter& Vectors(const std::vector<NeuVector>& vectors, bool version10 = false)
  {
    Begin(451);
    for (const NeuVector& v : vectors) {
      Line(I(v.set) + I(v.id) + "1,");
      Line(v.title);
      Line(R(0) + R(0) + R(0));
      std::vector<int> c = v.comps;
      // Padding first makes the split at ten valid for any length: three components give three ids
      // and seven zeros, then a line of ten zeros. Components past the twentieth are dropped.
      c.resize(20, 0);
      Line(Ten(std::vector<int>(c.begin(), c.begin() + 10)));
      Line(Ten(std::vector<int>(c.begin() + 10, c.end())));
      // Nothing ties this extra line to the version text passed to Header(); the caller keeps the
      // two in step.
      if (version10) Line("0,0,0,");
      Line("0,0,1," + I(v.entkind));
      Line("1," + I(v.hdr0) + "1");
      for (const NeuValue& x : v.values) Line(I(x.id) + R(x.value));
      Line("-1,0.,");
    }
    return End();
  }
  // A block the library does not read, and a comment line after it.
  NeuWriter& Unknown(int id)
  {
    Begin(id);
    Line("1,2,3,");
    End();
    text += "$COM a comment between blocks" + Eol();
    return *this;
  }
  std::string Text() const
  {
    if (!unclosed) return text;
    // Drop the last closing delimiter.
    const std::string d = "   -1" + Eol();
    // Cuts by length, 6 characters with LF and 7 with CR LF, without looking at the content. The
    // last block must therefore end in its delimiter, which is not so after Unknown(), and crlf
    // must be unchanged since then. The stored text stays whole.
    return text.size() >= d.size() ? text.substr(0, text.size() - d.size()) : text;
  }

  std::string text;

 private:
  std::string Eol() const { return crlf ? "\r\n" : "\n"; }
  void Line(const std::string& s) { text += s + Eol(); }
  void Begin(int id)
  {
    Line("   -1");
    Line("   " + std::to_string(id));
  }
  NeuWriter& End()
  {
    Line("   -1");
    return *this;
  }
  static std::string I(int v) { return std::to_string(v) + ","; }
  std::string R(double v) const
  {
    char b[64];
    if (!fortran) {
      // Nine significant digits bring back any float exactly, but not every double.
      std::snprintf(b, sizeof b, "%.9g,", v);
      return b;
    }
    // 0.5 becomes 5.0000000000000000E-01 and then 5.0000000000000000D-01.
    std::snprintf(b, sizeof b, "%.16E,", v);
    std::string s = b;
    for (char& c : s)
      if (c == 'E') c = 'D';
    return s;
  }
  static std::string Ten(std::vector<int> v)
  {
    // Works on its own copy: short lists are filled with zeros, longer ones cut to ten.
    v.resize(10, 0);
    std::string s;
    for (int x : v) s += I(x);
    return s;
  }
};

}  // namespace neufixture
