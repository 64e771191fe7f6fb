#pragma once
// Writes small MARC post files for the reader tests, the fuzz seeds and the benchmark:
// binary (with or without record markers, either byte order) or formatted, classic or
// bracketed style, any revision, with element sets, dies of every type, remeshed
// increments, nodal vectors (bracketed result lists or classic node records), element
// results over integration points and die motion.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace marcfixture {

struct Node {
  int id;
  float x, y, z;
};

struct Element {
  int id;
  int type;  // the solver's element type number
  std::vector<int> nodes;
};

struct Set {
  std::string name;
  int type = 0;  // 0: element set
  std::vector<int> members;
};

struct Point {
  int id;
  float x, y, z;
};

struct Die {
  int id = 1;
  int type = 1;  // 0 deformable, 1 segments, 2 patches, 3 curves, 4 surfaces
  std::string name = "die";
  float reference[3] = {0, 0, 0};
  float axis[3] = {0, 0, 1};
  std::vector<int> elements;               // type 0 (bracketed style)
  std::vector<std::vector<int>> segments;  // types 1, 2: id, solver type, point ids
  std::vector<Point> points;               // types 1, 2
  int entities = 1;                        // types 3, 4: curves or surfaces passed over
};

// A spring or damper between two nodes; a second node of 0 holds the first to the ground.
struct Spring {
  int first, second;
};

struct Mesh {
  std::vector<Node> nodes;
  std::vector<Element> elements;
  std::vector<Set> sets;
  std::vector<Die> dies;
  int maxNodes = 8;  // H9: node slots of an element record
};

struct NodalResult {  // bracketed style
  std::string name;
  int code = 1;
  int components = 3;
  int kind = 1;
  bool present = true;
  std::vector<float> values;  // components per node, node after node
};

struct DieMotion {
  float x, y, z, angle;
};

struct Increment {
  int number = 1;
  int analysisType = 0;  // 0: the file's
  int stepType = 0;
  float t0 = 0, t1 = 0;
  bool newMesh = false;
  Mesh mesh;                         // with newMesh
  std::vector<NodalResult> results;  // bracketed
  int nodalVariables = 5;            // classic I4 (5: the row of analysis type 4)
  std::vector<float> nodeRecords;    // classic: per node the analysis type's values
  std::vector<float> elementValues;  // per element, per point, the element variables
  std::vector<DieMotion> motion;     // one per die of the file header
  bool stopAfterHeader = false;      // the file ends after block 17
};

struct ElementVariable {
  int code;
  std::string label;
};

struct File {
  bool binary = true, markers = true, swap = false, bracketed = true;
  int revision = 12;
  std::string title = "fixture";
  int analysisType = 4;
  int coordinates = 3;   // H8
  int points = 1;        // H4
  int topology = 1;      // H6
  int complexSpace = 0;  // H11
  int domains = 0, domainID = 0;
  std::vector<Spring> springs;
  int ties = 0, transforms = 0, loads = 0;
  bool setBlock = true;      // a bracketed file may leave block 13 out
  bool shortHeader = false;  // the six-word header of a domain decomposition
  std::vector<ElementVariable> elementVariables;
  Mesh mesh;
  std::vector<Increment> increments;
};

class Writer {
 public:
  explicit Writer(const File& file) : f(file) {}

  std::string Write()
  {
    header = &f.mesh;
    Begin(1);
    Text(f.title, 70);
    End();
    MeshBlocks(f.mesh, true);
    for (const Increment& inc : f.increments) IncrementBlocks(inc);
    return out;
  }

 private:
  struct W {
    bool real;
    int32_t i;
    float r;
  };
  static W I(int v) { return {false, v, 0}; }
  static W R(float v) { return {true, 0, v}; }

  void Raw(const void* p, size_t n) { out.append(static_cast<const char*>(p), n); }
  void Word(uint32_t w)
  {
    if (f.swap) w = __builtin_bswap32(w);
    Raw(&w, 4);
  }
  void Marker(size_t bytes)
  {
    if (f.markers) Word(uint32_t(bytes));
  }
  void Line(const std::string& text) { out += text + "\n"; }

  // One record: binary words, or six values per line.
  void Rec(const std::vector<W>& words)
  {
    if (f.binary) {
      Marker(4 * words.size());
      for (const W& w : words) {
        uint32_t u;
        if (w.real)
          memcpy(&u, &w.r, 4);
        else
          memcpy(&u, &w.i, 4);
        Word(u);
      }
      Marker(4 * words.size());
      return;
    }
    std::string line;
    for (size_t k = 0; k < words.size(); k++) {
      char text[40];
      if (words[k].real)
        snprintf(text, sizeof text, "%.9g", double(words[k].r));
      else
        snprintf(text, sizeof text, "%d", int(words[k].i));
      line += (k % 6 ? " " : "") + std::string(text);
      if (k % 6 == 5 || k + 1 == words.size()) {
        Line(line);
        line.clear();
      }
    }
  }
  void Ints(const std::vector<int>& v)
  {
    std::vector<W> w;
    for (int x : v) w.push_back(I(x));
    Rec(w);
  }
  void Reals(const std::vector<float>& v)
  {
    std::vector<W> w;
    for (float x : v) w.push_back(R(x));
    Rec(w);
  }
  // Text of one character per word; formatted: one line.
  void Text(const std::string& text, size_t words)
  {
    if (!f.binary) {
      Line(text);
      return;
    }
    Marker(4 * words);
    for (size_t k = 0; k < words; k++) {
      const unsigned char c = k < text.size() ? (unsigned char)text[k] : ' ';
      // The character is the word's first byte in file order, whatever the byte order.
      const unsigned char w[4] = {c, ' ', ' ', ' '};
      Raw(w, 4);
    }
    Marker(4 * words);
  }
  // A block's header names its number and the layout of its content: 01 for the layouts
  // that carry their own count (and for the increment header of twelve words).
  void Begin(int block, int layout = 0)
  {
    if (!f.bracketed) return;
    char text[16];
    snprintf(text, sizeof text, "=beg=5%02d%02d", block, layout);
    Text(text, 70);
  }
  void End()
  {
    if (f.bracketed) Text("=end=", 5);
  }

  void MeshBlocks(const Mesh& m, bool fileHeader)
  {
    const int elementSets = CountElementSets(m);
    int setItems = 0;
    for (const Set& s : m.sets)
      if (s.type == 0) setItems += int(s.members.size());
    std::vector<int> h(30, 0);
    h[0] = int(f.elementVariables.size());
    h[1] = int(m.nodes.size());
    h[2] = int(m.elements.size());
    h[3] = 3;
    h[4] = f.points;
    h[5] = 0;
    h[6] = f.topology;
    h[7] = f.ties;
    h[8] = f.coordinates;
    h[9] = m.maxNodes;
    h[10] = f.analysisType;
    h[11] = f.complexSpace;
    h[12] = f.transforms;
    h[13] = f.revision;
    h[14] = f.loads;
    h[15] = int(m.sets.size());
    h[16] = int(f.springs.size());
    h[17] = int(m.dies.size());
    h[18] = elementSets;
    h[24] = setItems;
    Begin(2);
    if (f.shortHeader && fileHeader) {
      Ints({f.revision, 0, 0, m.maxNodes, 0, 0});
    } else if (f.bracketed) {
      if (f.binary) {
        Ints(std::vector<int>(h.begin(), h.begin() + 18));
        Ints(std::vector<int>(h.begin() + 18, h.end()));
      } else {
        Ints(h);
      }
    } else {
      Ints(std::vector<int>(h.begin(), h.begin() + 18));
    }
    End();
    if (f.shortHeader && fileHeader) return;
    if (!f.bracketed) Ints(std::vector<int>(h.begin() + 18, h.end()));
    if (f.revision >= 7) {
      if (f.revision < 13) {
        Begin(4);
        Ints({0});
        End();
      }
      Begin(5);
      Ints({f.domains, f.domainID});
      End();
    }
    if (!f.elementVariables.empty()) {
      Begin(6);
      for (const ElementVariable& v : f.elementVariables) {
        if (f.binary) {
          Marker(100);
          Word(uint32_t(v.code));
          for (size_t k = 0; k < 24; k++) {
            const unsigned char c = k < v.label.size() ? (unsigned char)v.label[k] : ' ';
            const unsigned char w[4] = {c, ' ', ' ', ' '};
            Raw(w, 4);
          }
          Marker(100);
        } else {
          Line(std::to_string(v.code) + " " + v.label);
        }
      }
      End();
    }
    if (!m.elements.empty()) {
      Begin(7);
      for (const Element& e : m.elements) {
        std::vector<int> rec = {e.id, e.type, int(e.nodes.size())};
        for (int k = 0; k < m.maxNodes; k++)
          rec.push_back(k < int(e.nodes.size()) ? e.nodes[k] : 0);
        Ints(rec);
      }
      End();
    }
    if (!m.nodes.empty()) {
      Begin(8);
      for (const Node& n : m.nodes) {
        std::vector<W> rec = {I(n.id)};
        const float c[3] = {n.x, n.y, n.z};
        for (int k = 0; k < f.coordinates; k++) rec.push_back(R(k < 3 ? c[k] : 9.0f));
        Rec(rec);
      }
      End();
    }
    if (f.revision >= 12) Revision12Blocks();
    if (!f.springs.empty()) {
      Begin(9);
      // Id, the two nodes, two words no reader uses.
      for (size_t k = 0; k < f.springs.size(); k++)
        Ints({int(k) + 1, f.springs[k].first, f.springs[k].second, 0, 0});
      End();
    }
    if (!m.nodes.empty() || !f.binary) {
      Begin(10);
      std::vector<int> zeros(m.nodes.size(), 0);
      if (zeros.empty()) zeros.push_back(0);
      Ints(zeros);
      End();
    }
    if (f.revision >= 6 && f.ties > 0) {
      Begin(11);
      for (int k = 0; k < 2 * f.ties; k++) {
        if (f.binary)
          Ints({1, 2, 3, 4, 5, 6, 7, 8});
        else
          Line("1 2 3 4 5 6 7 8");
      }
      End();
    }
    if (f.transforms > 0) {
      Begin(12);
      for (int k = 0; k < f.transforms; k++) Ints({1, 0, 0, 0, 1, 0, 0, 0, 1});
      End();
    }
    if ((!m.sets.empty() && f.topology != 0) || (f.bracketed && f.setBlock)) {
      Begin(13, f.revision > 10 ? 1 : 0);
      if (f.revision > 10) Ints({int(m.sets.size())});
      for (const Set& s : m.sets) {
        Text(s.name, f.revision >= 11 ? 32 : 12);
        Ints({int(s.members.size()), s.type});
        if (!s.members.empty()) {
          Ints(s.members);
          if (f.revision >= 11 && (s.type == 12 || s.type == 13 || s.type == 18 || s.type == 19))
            Ints(s.members);
        }
      }
      End();
    }
    if (f.revision >= 7 && !m.dies.empty()) {
      Begin(14);
      for (const Die& d : m.dies) DieRecords(d);
      End();
    }
  }

  static int CountElementSets(const Mesh& m)
  {
    int n = 0;
    for (const Set& s : m.sets)
      if (s.type == 0) n++;
    return n;
  }

  void PointRec(const Point& p, bool threeD)
  {
    std::vector<W> rec = {I(p.id), R(p.x), R(p.y)};
    if (threeD) rec.push_back(R(p.z));
    Rec(rec);
  }

  void DieRecords(const Die& d)
  {
    const bool threeD = f.coordinates >= 3;
    const std::vector<float> vectors = {d.reference[0], d.reference[1], d.reference[2],
                                        d.axis[0],      d.axis[1],      d.axis[2]};
    if (f.bracketed) {
      Ints({d.id, d.type, d.type == 0 ? 0 : d.entities, 0});
      Text(d.name, 24);
      Reals(vectors);
    } else {
      Ints({d.id, d.type, d.entities});
      if (d.type == 0) return;
      Reals(vectors);
    }
    if (d.type == 0) {
      Ints({int(d.elements.size())});
      if (!d.elements.empty()) Ints(d.elements);
      return;
    }
    if (d.type == 1 || d.type == 2) {
      const int passes = f.bracketed ? d.entities : 1;
      for (int e = 0; e < passes; e++) {
        // Every pass repeats the segments and points (the tests use one entity).
        Ints({int(d.segments.size()), int(d.points.size())});
        for (const std::vector<int>& s : d.segments) Ints(s);
        for (const Point& p : d.points) PointRec(p, threeD);
      }
      return;
    }
    for (int e = 0; e < d.entities; e++) {
      if (d.type == 3) {
        const int n = 2, k = 2;
        Ints({0, n, 0, k, 0, 0});
        for (int p = 0; p < n; p++) Reals({float(p), 0, 0});
        Reals(std::vector<float>(n, 1.0f));
        Reals(std::vector<float>(n + k, 0.5f));
      } else {
        const int nu = 2, nv = 2, ku = 2, kv = 2, t = 1;
        Ints({0, nu, nv, ku, kv, t});
        for (int p = 0; p < nu * nv; p++) Reals({float(p), 1, 0});
        Reals(std::vector<float>(nu * nv, 1.0f));
        Reals(std::vector<float>(ku + kv + nu + nv, 0.25f));
        const int q = 3;
        if (f.bracketed) {
          Ints({0, q, 0, 0, 0, 0});
          for (int p = 0; p < q; p++)
            Reals(threeD ? std::vector<float>{0, 0, 0} : std::vector<float>{0, 0});
        } else {
          Ints({q, 0, 0});
          for (int p = 0; p < q; p++) Reals({0, 0});
        }
      }
    }
  }

  void Revision12Blocks()
  {
    for (int b = 30; b <= 36; b++) {
      Begin(b);
      if (b == 30) {
        Ints({2});
        if (f.binary) {
          Ints({1, 2, 3, 4});
          Ints({5, 6, 7, 8});
        } else {
          Ints({1, 2, 3, 4, 5, 6});
        }
      } else if (b == 33) {
        Ints({1});
        Ints({7, 8});
      } else if (b == 34) {
        Ints({1});
        Ints({1, 3});
        Ints({1, 2, 3});
        Ints({4, 5, 6});
      } else {
        Ints({0});
      }
      End();
    }
  }

  void IncrementBlocks(const Increment& inc)
  {
    if (f.binary) {
      Marker(4);
      const uint32_t stars = 0x2A2A2A2Au;
      Raw(&stars, 4);
      Marker(4);
    } else {
      Line("****");
    }
    if (inc.newMesh) header = &inc.mesh;
    const Mesh& m = *header;
    if (f.revision >= 7) {
      Begin(16);
      Text("increment", 70);
      End();
    }
    const int type = inc.analysisType ? inc.analysisType : f.analysisType;
    const bool elementResults = !inc.elementValues.empty();
    const int i3 = type + (elementResults ? 100 : 0);
    int variables = int(inc.results.size());
    if (!f.bracketed) variables = inc.nodalVariables;
    Begin(17, 1);
    std::vector<int> words = {inc.newMesh ? 1 : 0, inc.number, 0, i3, variables, 0};
    if (f.bracketed)
      for (int v : {inc.stepType, 0, 0, 0, 0, 0}) words.push_back(v);
    Ints(words);
    End();
    if (inc.stopAfterHeader) return;
    if (i3 != 60 && i3 != 61) {
      Begin(18, f.revision >= 10 ? 1 : 0);
      std::vector<float> values = {inc.t0, inc.t1, 0, 0, 0, 0};
      if (f.revision >= 10) {
        values.resize(24, 0.0f);
        Ints({int(values.size())});
      }
      Reals(values);  // formatted from revision 10: one line of values and three more
      End();
    }
    if (inc.newMesh) MeshBlocks(inc.mesh, false);
    const bool loads = f.analysisType != 60 && f.analysisType != 61;
    if (f.loads > 0 && loads) {
      Begin(20);
      Ints(std::vector<int>(f.loads, 0));
      End();
    }
    if (!f.springs.empty() && loads) {
      Begin(21);
      for (size_t k = 0; k < f.springs.size(); k++) Ints({0, 0});
      End();
    }
    if (!f.mesh.dies.empty() && loads) {
      Begin(22);
      for (size_t d = 0; d < f.mesh.dies.size(); d++) {
        std::vector<float> rec(f.bracketed ? 36 : 18, 0.0f);
        if (d < inc.motion.size()) {
          rec[0] = inc.motion[d].x;
          rec[1] = inc.motion[d].y;
          rec[2] = inc.motion[d].z;
          rec[5] = inc.motion[d].angle;
        } else {
          for (int k = 0; k < 3; k++) rec[size_t(k)] = f.mesh.dies[d].reference[k];
        }
        Reals(rec);
      }
      End();
    }
    // An empty block (no integration points) occupies nothing.
    if (elementResults && !f.elementVariables.empty() && !m.elements.empty() && f.points > 0) {
      Begin(23);
      const size_t per = f.elementVariables.size();
      for (size_t k = 0; k + per <= inc.elementValues.size(); k += per)
        Reals(std::vector<float>(inc.elementValues.begin() + long(k),
                                 inc.elementValues.begin() + long(k + per)));
      End();
    }
    Begin(24);
    if (f.bracketed) {
      Ints({int(inc.results.size()), 0});
      for (const NodalResult& r : inc.results) {
        Text(r.name, 48);
        Ints({r.code, 0, 0, r.components, 0, r.kind, r.present ? -1 : 0, 0, 0, 0, 0, 0});
        if (r.present) {
          Reals(r.values);
          if (r.kind == 4 || r.kind == 5) Reals(r.values);
        }
      }
    } else if (f.binary) {
      const size_t nodes = m.nodes.size();
      const size_t length = nodes ? inc.nodeRecords.size() / nodes : 0;
      for (size_t n = 0; n < nodes; n++)
        Reals(std::vector<float>(inc.nodeRecords.begin() + long(n * length),
                                 inc.nodeRecords.begin() + long((n + 1) * length)));
    } else {
      Reals(inc.nodeRecords);
    }
    End();
  }

  File f;
  const Mesh* header = nullptr;
  std::string out;
};

inline std::string Write(const File& file)
{
  return Writer(file).Write();
}

// A unit hexahedron of eight nodes (solver type 7) with an element set and, when asked,
// one rigid die of two segments.
inline Mesh Hexahedron(bool withDie)
{
  Mesh m;
  const float c[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                         {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  for (int i = 0; i < 8; i++) m.nodes.push_back({i + 1, c[i][0], c[i][1], c[i][2]});
  // The solver lists each face the other way round: the reader turns this into 1 … 8.
  m.elements.push_back({1, 7, {1, 4, 3, 2, 5, 8, 7, 6}});
  m.sets.push_back({"HEXSET", 0, {1}});
  if (withDie) {
    Die d;
    d.id = 1;
    d.type = 1;
    d.name = "RIGID";
    d.reference[0] = 2.0f;
    d.axis[2] = 1.0f;
    d.segments = {{101, 9, 201, 202}, {102, 9, 202, 203}};
    d.points = {{201, 2, 0, 0}, {202, 2, 1, 0}, {203, 2, 2, 0}};
    m.dies.push_back(d);
  }
  return m;
}

}  // namespace marcfixture
