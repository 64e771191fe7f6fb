#pragma once
// Writes whole Marc post files for the post-file parse tests and the fuzz seeds: the
// blocks of a model and its increments in any of the reader's forms (formatted with
// 'E' or 'D' exponents, binary words, framed records), either byte order.
#include "MarcFixture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace kittest {

struct MarcForm {
  int form;   // 1 formatted, 2 binary words, 3 framed records
  bool swap;  // byte-reversed binary
  bool dexp;  // formatted reals with 'D' exponents
  const char* name;
};

inline const std::vector<MarcForm>& MarcForms()
{
  static const std::vector<MarcForm> forms = {
      {1, false, false, "formattedE"}, {1, false, true, "formattedD"},
      {2, false, false, "binaryLE"},   {2, true, false, "binaryBE"},
      {3, false, false, "framedLE"},   {3, true, false, "framedBE"}};
  return forms;
}

class MarcPost {
 public:
  explicit MarcPost(const MarcForm& f) : m_f(f), m_img(f.form, f.swap) {}

  void Block(int key, const std::string& title = "block") { m_img.Header(key, title); }
  void Ints(const std::vector<int>& v) { m_img.Ints(v); }
  void Floats(const std::vector<float>& v)
  {
    if (m_f.form != 1) {
      m_img.Floats(v);
      return;
    }
    std::string line;
    for (size_t k = 0; k < v.size(); ++k) {
      char b[32];
      std::snprintf(b, sizeof b, "%13.6E", double(v[k]));
      if (m_f.dexp)
        for (char* c = b; *c; ++c)
          if (*c == 'E') *c = 'D';
      line += b;
      if (k % 6 == 5 || k + 1 == v.size()) {
        m_img.Text(line + "\n");
        line.clear();
      }
    }
  }
  // A text of len characters (a line of its own when formatted).
  void Text(const std::string& s, size_t len)
  {
    std::string t = s.substr(0, len);
    t.resize(len, ' ');
    if (m_f.form == 1) {
      m_img.Text(t + "\n");
      return;
    }
    const std::vector<int32_t> w = m_img.TextWords(t);
    m_img.Ints(std::vector<int>(w.begin(), w.end()));
  }
  // An integer and a text on one line.
  void IntText(int v, const std::string& s, size_t len)
  {
    if (m_f.form != 1) {
      Ints({v});
      Text(s, len);
      return;
    }
    char b[16];
    std::snprintf(b, sizeof b, "%13d", v);
    std::string t = s.substr(0, len);
    t.resize(len, ' ');
    m_img.Text(std::string(b) + t + "\n");
  }
  std::string Bytes() { return m_img.Bytes(); }

 private:
  MarcForm m_f;
  MarcImage m_img;
};

// A control block of 30 integers from the counts the parse uses.
struct MarcControl {
  int codes = 0, nodes = 0, elements = 0, points = 1, coords = 3, maxnodes = 4, systems = 0,
      revision = 13, dies = 0, bodies = 0;
  std::vector<int> Words() const
  {
    std::vector<int> v(30, 0);
    v[0] = codes;
    v[1] = nodes;
    v[2] = elements;
    v[4] = points;
    v[8] = coords;
    v[9] = maxnodes;
    v[12] = systems;
    v[13] = revision;
    v[16] = dies;
    v[17] = bodies;
    return v;
  }
};

// An increment header of 12 integers.
inline std::vector<int> MarcIncrementHeader(int remesh, int inc, int resultcode, int nodalvars,
                                            int steptype)
{
  std::vector<int> v(12, 0);
  v[0] = remesh;
  v[1] = inc;
  v[3] = resultcode;
  v[4] = nodalvars;
  v[6] = steptype;
  return v;
}

// An increment's title, header and step values (time 1): what opens the results of a
// one-step file.
inline void MarcFirstIncrement(MarcPost& m, const std::string& title, int resultcode, int nodalvars)
{
  m.Block(51600, "increment title");
  m.Text(title, 70);
  m.Block(51701, "increment");
  m.Ints(MarcIncrementHeader(0, 0, resultcode, nodalvars, 0));
  m.Block(51800, "step values");
  m.Floats({1, 1, 0, 0, 0, 0});
}

// The model of the parse tests: five nodes, a quadrilateral, a truss, an element of
// a type above the table, a die, element codes in two layers, a coordinate system,
// node and element sets, a deformable and a rigid contact body, and two increments
// with element, nodal and history results.
inline std::string MarcModelFile(const MarcForm& form)
{
  MarcPost m(form);
  m.Block(50100, "title");
  m.Text("beam model", 70);
  MarcControl ctl;
  ctl.codes = 3;
  ctl.nodes = 5;
  ctl.elements = 3;
  ctl.systems = 1;
  ctl.dies = 1;
  ctl.bodies = 2;
  m.Block(50200, "control");
  m.Ints(ctl.Words());
  m.Block(50600, "element post codes");
  m.IntText(11, "Stress xx", 24);
  m.IntText(1038, "Swelling layer 1", 24);
  m.IntText(999, "Mystery", 24);
  m.Block(50700, "elements");
  m.Ints({1, 10, 0, 10, 20, 30, 40});
  m.Ints({2, 9, 0, 40, 50, 0, 0});
  m.Ints({3, 250, 0, 10, 30, 50, 0});
  m.Block(50800, "nodes");
  const float xyz[5][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 2, 0.5f}};
  for (int k = 0; k < 5; ++k) {
    m.Ints({10 * (k + 1)});
    m.Floats({xyz[k][0], xyz[k][1], xyz[k][2]});
  }
  m.Block(50900, "dies");
  m.Ints({1, 10, 20, 0, 0});
  m.Block(51000, "layers");
  m.Ints({0, 1000, 2000, 0, 0});
  m.Block(51200, "systems");
  m.Floats({0, -1, 0, 1, 0, 0, 0, 0, 1});
  m.Block(51301, "sets");
  m.Ints({4});
  m.Text("EDGE", 32);
  m.Ints({3, 1});
  m.Ints({10, 30, 99});
  m.Text("PLATE", 32);
  m.Ints({2, 0});
  m.Ints({1, 2});
  m.Text("EDGE", 32);
  m.Ints({1, 1});
  m.Ints({50});
  m.Text("SPRINGS", 32);
  m.Ints({2, 12});
  m.Ints({1, 2});
  m.Ints({7, 7});
  m.Block(51400, "contact bodies");
  m.Ints({1, 0, 1, 0});
  m.Text("plate", 24);
  m.Floats({0, 0, 0, 0, 0, 0});
  m.Ints({2});
  m.Ints({1, 2});
  m.Ints({2, 1, 1, 0});
  m.Text("wall", 24);
  m.Floats({0, 0, 0, 0, 0, 0});
  m.Ints({1, 2});
  m.Ints({0, 0, 100, 200});
  m.Ints({100});
  m.Floats({0, -1});
  m.Ints({200});
  m.Floats({2, -1});
  for (int inc = 0; inc < 2; ++inc) {
    m.Block(51600, "increment title");
    m.Text(inc ? "second" : "first", 70);
    m.Block(51701, "increment");
    m.Ints(MarcIncrementHeader(0, inc, 101, inc + 1, 0));
    m.Block(51800, "step values");
    m.Floats({0.5f * float(inc + 1), 1, 0, 0, 0, 0});
    m.Block(52200, "histories");
    std::vector<float> h(72);
    for (size_t k = 0; k < h.size(); ++k) h[k] = float(k) + 100.f * float(inc);
    m.Floats(h);
    m.Block(52300, "element results");
    std::vector<float> e(9);
    for (size_t k = 0; k < e.size(); ++k) e[k] = float(k);
    m.Floats(e);
    m.Block(52400, "nodal results");
    m.Ints({inc + 1, 0});
    for (int var = 0; var <= inc; ++var) {
      m.Text(var ? "Rotation" : "Displacement", 48);
      std::vector<int> w(12, 0);
      w[0] = var + 1;
      w[3] = 3;
      w[6] = -1;
      m.Ints(w);
      std::vector<float> values(15);
      for (size_t k = 0; k < values.size(); ++k) values[k] = 0.25f * float(k);
      m.Floats(values);
    }
    m.Block(53000, "tail");
    m.Ints({0});
  }
  return m.Bytes();
}

}  // namespace kittest
