#pragma once
// Writes small animation files of a Radioss run for the reader tests, the fuzz seeds and
// the benchmark: both format versions, both byte orders, with or without masses, IDs, the
// 3D and 1D sections, per-part integers, skews, tensors, vectors, subsets and the
// materials and properties that end the file.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace radfixture {

struct Function {
  std::string name;
  std::vector<float> values;  // one per item, or per item the tensor's floats
};

// One element section: connectivity (4, 8 or 2 node indices per element), IDs, part
// definitions (exclusive ends) and names, element functions, tensors and masses.
struct Section {
  std::vector<int> connectivity;
  std::vector<int> ids;
  std::vector<int> partEnds;
  std::vector<std::string> partNames;
  std::vector<Function> functions;
  std::vector<Function> tensors;
  std::vector<float> masses;
};

struct Subset {
  std::string name;
  std::vector<int> lists[4];
};

// A material or property of the block that ends the file: its name and its one int.
struct Named {
  std::string name;
  int number = 0;
};

struct File {
  int magic = 21548;
  bool bigEndian = false;
  float time = 0.5f;
  std::string title = "Crash run";
  bool masses = false, ids = false, partInts = false, has3D = false, has1D = false;
  // As the solver writes: 8-bit texts and one deletion byte per element; otherwise 16-bit
  // texts and two bytes per element.
  bool solverLayout = false;
  int skews = 0;
  std::vector<float> coordinates;  // x y z per node
  std::vector<int> nodeIDs;
  std::vector<Function> nodalFunctions;
  std::vector<Function> vectors;  // 3 floats per node
  std::vector<float> nodeMasses;
  Section facets, bricks, beams;
  std::vector<Subset> subsets;
  std::vector<Named> materials, properties;
  // Names padded with blanks to their 50 characters instead of zeros.
  bool blankPadded = false;

  int Nodes() const { return int(coordinates.size() / 3); }
};

class Writer {
 public:
  Writer(bool bigEndian, bool solverLayout) : m_big(bigEndian), m_narrow(solverLayout) {}
  void Int(int v) { Put(&v, 4); }
  void Float(float v) { Put(&v, 4); }
  void Short(short v) { Put(&v, 2); }
  void Ints(const std::vector<int>& v)
  {
    for (int x : v) Int(x);
  }
  void Floats(const std::vector<float>& v)
  {
    for (float x : v) Float(x);
  }
  // A text field of `length` characters, zero-padded: 8-bit ones, or 16-bit ones stored
  // low byte first whatever the byte order of the numbers.
  void Text(const std::string& text, int length, char pad = '\0')
  {
    for (int i = 0; i < length; i++) {
      const char c = i < int(text.size()) ? text[size_t(i)] : pad;
      out += c;
      if (!m_narrow) out += '\0';
    }
  }
  void Bytes(size_t count, char value) { out.append(count, value); }
  // The deletion flags of `count` elements.
  void Flags(size_t count) { Bytes((m_narrow ? 1 : 2) * count, '\1'); }
  std::string out;

 private:
  void Put(const void* p, int size)
  {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (int i = 0; i < size; i++) out += char(b[m_big ? size - 1 - i : i]);
  }
  bool m_big;
  bool m_narrow;
};

inline int Count(const Section& s, int perElement)
{
  return int(s.connectivity.size()) / perElement;
}

inline void WriteSectionTail(Writer& w, const File& file, const Section& s, int count,
                             bool extraInts)
{
  w.Ints(s.connectivity);
  w.Flags(size_t(count));
  w.Ints(s.partEnds);
  for (const std::string& name : s.partNames) w.Text(name, 50);
  for (const Function& f : s.functions) w.Text(f.name, 81);
  for (const Function& f : s.functions) w.Floats(f.values);
  for (const Function& t : s.tensors) w.Text(t.name, 81);
  for (const Function& t : s.tensors) w.Floats(t.values);
  if (extraInts)
    for (int i = 0; i < count; i++) w.Int(7);
  if (file.masses) w.Floats(s.masses);
  if (file.ids) w.Ints(s.ids);
  if (file.partInts)
    for (size_t i = 0; i < 3 * s.partEnds.size(); i++) w.Int(3);
}

inline std::string Write(const File& file)
{
  const bool v2 = file.magic == 21548;
  Writer w(file.bigEndian, file.solverLayout);
  w.Int(file.magic);
  w.Float(file.time);
  w.Text(file.title, 81);
  w.Text("second text", 81);
  w.Text("", 81);
  const int flags[10] = {file.masses, file.ids, file.has3D, file.has1D, file.partInts,
                         0,           0,        0,          0,          0};
  for (int f : flags) w.Int(f);

  const int n = file.Nodes();
  const int f = Count(file.facets, 4);
  w.Int(n);
  w.Int(f);
  w.Int(int(file.facets.partEnds.size()));
  w.Int(int(file.nodalFunctions.size()));
  w.Int(int(file.facets.functions.size()));
  w.Int(int(file.vectors.size()));
  w.Int(int(file.facets.tensors.size()));
  if (v2) {
    w.Int(file.skews);
    for (int k = 0; k < 6 * file.skews; k++) w.Short(short(k));
  }
  w.Floats(file.coordinates);
  w.Ints(file.facets.connectivity);
  w.Flags(size_t(f));
  w.Ints(file.facets.partEnds);
  for (const std::string& name : file.facets.partNames) w.Text(name, 50);
  for (int k = 0; k < 3 * n; k++) w.Short(short(k));
  for (const Function& fn : file.nodalFunctions) w.Text(fn.name, 81);
  for (const Function& fn : file.facets.functions) w.Text(fn.name, 81);
  for (const Function& fn : file.nodalFunctions) w.Floats(fn.values);
  for (const Function& fn : file.facets.functions) w.Floats(fn.values);
  for (const Function& v : file.vectors) w.Text(v.name, 81);
  for (const Function& v : file.vectors) w.Floats(v.values);
  for (const Function& t : file.facets.tensors) w.Text(t.name, 81);
  for (const Function& t : file.facets.tensors) w.Floats(t.values);
  if (file.masses) {
    w.Floats(file.facets.masses);
    w.Floats(file.nodeMasses);
  }
  if (file.ids) {
    w.Ints(file.nodeIDs);
    w.Ints(file.facets.ids);
  }
  if (file.partInts)
    for (size_t i = 0; i < 3 * file.facets.partEnds.size(); i++) w.Int(3);

  if (file.has3D) {
    const int b = Count(file.bricks, 8);
    w.Int(b);
    w.Int(int(file.bricks.partEnds.size()));
    w.Int(int(file.bricks.functions.size()));
    w.Int(int(file.bricks.tensors.size()));
    WriteSectionTail(w, file, file.bricks, b, false);
  }
  if (file.has1D) {
    const int m = Count(file.beams, 2);
    w.Int(m);
    w.Int(int(file.beams.partEnds.size()));
    w.Int(int(file.beams.functions.size()));
    w.Int(int(file.beams.tensors.size()));
    if (v2) w.Int(0);
    WriteSectionTail(w, file, file.beams, m, v2);
  }
  w.Int(int(file.subsets.size()));
  for (const Subset& s : file.subsets) {
    w.Text(s.name, 50);
    w.Int(1);
    for (const std::vector<int>& list : s.lists) {
      w.Int(int(list.size()));
      w.Ints(list);
    }
  }
  w.Int(int(file.materials.size()));
  w.Int(int(file.properties.size()));
  for (const std::vector<Named>* list : {&file.materials, &file.properties}) {
    for (const Named& entry : *list) w.Text(entry.name, 50, file.blankPadded ? ' ' : '\0');
    for (const Named& entry : *list) w.Int(entry.number);
  }
  return w.out;
}

// A plate of nx x ny quads in the plane z = dz over (nx + 1) x (ny + 1) nodes, split into
// two parts, with a nodal function, a facet function, a vector and a 2D tensor.
inline File Plate(int nx, int ny, float dz = 0.0f)
{
  File file;
  for (int j = 0; j <= ny; j++)
    for (int i = 0; i <= nx; i++) {
      file.coordinates.push_back(float(i));
      file.coordinates.push_back(float(j));
      file.coordinates.push_back(dz);
      file.nodeIDs.push_back(100 + j * (nx + 1) + i);
    }
  for (int j = 0; j < ny; j++)
    for (int i = 0; i < nx; i++) {
      const int a = j * (nx + 1) + i;
      for (int v : {a, a + 1, a + nx + 2, a + nx + 1}) file.facets.connectivity.push_back(v);
      file.facets.ids.push_back(1000 + j * nx + i);
    }
  const int n = file.Nodes(), f = nx * ny;
  file.facets.partEnds = {f / 2, f};
  file.facets.partNames = {"1 0 0 0 0 Hood", "Roof"};
  Function temperature{"Temperature", {}}, strain{"Plastic Strain", {}}, velocity{"Velocity", {}};
  Function stress{"Stress", {}};
  for (int i = 0; i < n; i++) {
    temperature.values.push_back(20.0f + float(i));
    for (int c = 0; c < 3; c++) velocity.values.push_back(float(c + 1));
  }
  for (int e = 0; e < f; e++) {
    strain.values.push_back(0.01f * float(e));
    for (int c = 0; c < 3; c++) stress.values.push_back(float(10 * e + c));
  }
  file.nodalFunctions = {temperature};
  file.facets.functions = {strain};
  file.vectors = {velocity};
  file.facets.tensors = {stress};
  file.facets.masses.assign(size_t(f), 2.0f);
  file.nodeMasses.assign(size_t(n), 0.5f);
  return file;
}

// Adds one brick on top of the plate's first four nodes and four new ones, and one beam
// between nodes 0 and 1, each in a part of its own with a function of the given name.
inline void AddBrickAndBeam(File& file, const std::string& brickFunction)
{
  const int base = file.Nodes();
  for (int k = 0; k < 4; k++) {
    file.coordinates.push_back(float(k % 2));
    file.coordinates.push_back(float(k / 2));
    file.coordinates.push_back(1.0f);
    file.nodeIDs.push_back(900 + k);
  }
  for (Function& fn : file.nodalFunctions) fn.values.resize(size_t(file.Nodes()), 1.0f);
  for (Function& v : file.vectors) v.values.resize(3 * size_t(file.Nodes()), 1.0f);
  file.nodeMasses.resize(size_t(file.Nodes()), 0.5f);
  file.has3D = file.has1D = true;
  file.bricks.connectivity = {0, 1, 4, 3, base, base + 1, base + 3, base + 2};
  file.bricks.ids = {5000};
  file.bricks.partEnds = {1};
  file.bricks.partNames = {"Block"};
  file.bricks.functions = {{brickFunction, {7.5f}}};
  file.bricks.tensors = {{"Stress", {1, 2, 3, 4, 5, 6}}};
  file.bricks.masses = {4.0f};
  file.beams.connectivity = {0, 1};
  file.beams.ids = {6000};
  file.beams.partEnds = {1};
  file.beams.partNames = {"Bar"};
  file.beams.functions = {};
  std::vector<float> forces;
  for (int c = 0; c < 9; c++) forces.push_back(float(c + 1));
  file.beams.tensors = {{"Beam Forces", forces}};
  file.beams.masses = {1.0f};
}

}  // namespace radfixture
