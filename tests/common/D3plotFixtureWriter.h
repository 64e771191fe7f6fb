#pragma once
// Writes small d3plot families for the reader tests of the application and the kit, the
// fuzz seeds and the benchmarks: the four word formats in both byte orders (8-byte integers
// in either half), dimensions 2 to 7 (5 and 7 with material types and rigid shells),
// deletion options, nodal flags, strains, shell switches, extra values, states spread over
// files as the caller splits the word stream; and the blocks only the kit reads: further
// header words (word 58), user ids with or without a material order, ten-node solids, SPH
// elements, airbags, discrete-sphere groups, further-solver meshes, the ALE material list
// and the compressed-file word.
//
// A model gives its control words and geometry; Header() turns it into the words of a
// head file, State() into one state record whose values tell where they were read:
//   nodal word k of block b:  b * 10000 + k (+ the time for coordinates)
//   element record word w of element e of kind K: K * 100000 + e * 100 + w
// with K 1 solids, 2 thick shells, 3 beams, 4 shells (the position among the shells that
// have a record).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace d3fixture {

struct Word {
  bool isInt = true;
  double value = 0;
  bool raw = false;  // four raw bytes of a byte title, in `bytes`
  unsigned char bytes[4] = {0, 0, 0, 0};
};

inline Word I(long long v)
{
  Word w;
  w.value = double(v);
  return w;
}

inline Word F(double v)
{
  Word w;
  w.isInt = false;
  w.value = v;
  return w;
}

struct Model {
  std::string title = "PLATE TEST";
  int ndim = 3;  // as stored: 2 to 5
  int numnp = 0;
  int nglbv = 2;
  int it = 0, iu = 1, iv = 0, ia = 0;
  int nv3d = 7, nv1d = 6, nv2d = 33, nv3dt = 21;
  int neiph = 0, neips = 0, maxint = 3, narbs = 0;
  int ioshl[4] = {1000, 1000, 1000, 1000};
  int numrbe = 0;                  // with ndim 5
  std::vector<int> materialTypes;  // with ndim 5: one per material
  std::vector<float> coordinates;  // the stored dimension per node
  std::vector<std::vector<int>> solids, thickShells, beams, shells;  // nodes then material

  // What only the kit reads; each is left out of the file while empty or zero.
  int icode = 6;
  int compressed = 0;                     // word 52
  std::vector<int> extraHeader;           // word 58 counts them
  std::vector<int> aleMaterials;          // word 48 counts them
  bool aleBlank = false;                  // word 48 holds four blanks
  std::vector<std::vector<int>> tenNode;  // per solid: the tenth, then the eighth node
  std::vector<int> sphSizes;              // value counts of the SPH variables
  std::vector<std::vector<int>> sph;      // node, material
  std::vector<int> airbag;                // a, b, c, d; airbagCount airbags
  int airbagCount = 0;
  struct SphereGroup {
    std::vector<std::vector<int>> spheres;   // per sphere: a word, then the words it names
    std::vector<std::vector<float>> points;  // per point: the material, x, y, z
  };
  std::vector<SphereGroup> sphereGroups;  // discrete spheres, header of 8 words each
  struct FurtherSolver {
    int kind = 2;
    std::vector<int> nodeIds;
    std::vector<float> coordinates;
    std::vector<std::vector<int>> hexahedra;  // 8 block-local nodes, material
    std::vector<int> codes;
    int pairs = 0;  // kinds 15 and 16: the pairs passed over
  };
  std::vector<FurtherSolver> furtherSolvers;
  // User ids: with nodeIds set, NARBS is computed and the block written in the file's order
  // (solids, beams, shells, thick shells); with materialOrder set, NSORT is negative.
  std::vector<int> nodeIds, solidIds, beamIds, shellIds, thickShellIds, materialOrder;

  // A time-history database: the (first, last) ranges of the nodes, solids, beams, shells
  // and thick shells it lists (words 26, 61, 62, 63 and 64 count them), written after the
  // control words; HistoryState() writes its states.
  std::vector<std::pair<int, int>> historyRanges[5];

  int Dim() const { return ndim >= 3 ? 3 : 2; }
  bool Rigid(int material) const
  {
    return (ndim == 5 || ndim == 7) && material >= 1 && material <= int(materialTypes.size()) &&
           materialTypes[size_t(material - 1)] == 20;
  }
  int RecordShells() const
  {
    int n = 0;
    for (const auto& s : shells) n += Rigid(s[4]) ? 0 : 1;
    return n;
  }
  int Narbs() const
  {
    if (nodeIds.empty()) return narbs;
    return int((materialOrder.empty() ? 10 : 16) + nodeIds.size() + solidIds.size() +
               beamIds.size() + shellIds.size() + thickShellIds.size() + 3 * materialOrder.size());
  }
  int Mdlopt() const { return maxint < -10000 ? 2 : maxint < 0 ? 1 : 0; }
  long long StateWords() const
  {
    long long w = 1 + nglbv + (it == 1 ? numnp : 0);
    w += (long long)Dim() * numnp * ((iu == 1) + (iv == 1) + (ia == 1));
    w += (long long)solids.size() * nv3d + (long long)thickShells.size() * nv3dt +
         (long long)beams.size() * nv1d + (long long)RecordShells() * nv2d;
    if (Mdlopt() == 2)
      w += (long long)(solids.size() + thickShells.size() + beams.size() + shells.size());
    else if (Mdlopt() == 1)
      w += numnp;
    return w;
  }
};

// The words of a head file: title, control words, material types and geometry.
inline std::vector<Word> Header(const Model& m, bool floatTitle)
{
  std::vector<Word> w(64, I(0));
  if (floatTitle) {
    // Four characters per word: three code values below 100 and the exponent letter
    // '@' (values below 1, whose upper four bytes never look like a dimension word).
    std::string t = m.title;
    t.resize(40, ' ');
    for (int k = 0; k < 10; k++) {
      const int c1 = (unsigned char)t[size_t(4 * k)], c2 = (unsigned char)t[size_t(4 * k + 1)],
                c3 = (unsigned char)t[size_t(4 * k + 2)];
      const int e = 0;
      w[size_t(k)] = F((c1 * 10000.0 + c2 * 100.0 + c3) * std::pow(10.0, e - 6));
    }
  } else {
    std::string t = m.title;
    t.resize(40, ' ');
    for (int k = 0; k < 10; k++) {
      Word r;
      r.raw = true;
      std::memcpy(r.bytes, t.data() + 4 * k, 4);
      w[size_t(k)] = r;
    }
  }
  w[11] = I(1);  // file type: a state database
  {
    Word release;
    release.raw = true;
    std::memcpy(release.bytes, "R971", 4);
    w[13] = release;
  }
  w[14] = F(971.0);
  w[15] = I(m.ndim);
  w[16] = I(m.numnp);
  w[17] = I(m.icode);
  w[18] = I(m.nglbv);
  w[19] = I(m.it);
  w[20] = I(m.iu);
  w[21] = I(m.iv);
  w[22] = I(m.ia);
  w[23] = I(m.tenNode.empty() ? (long long)m.solids.size() : -(long long)m.solids.size());
  w[27] = I(m.nv3d);
  w[28] = I((long long)m.beams.size());
  w[30] = I(m.nv1d);
  w[31] = I((long long)m.shells.size());
  w[33] = I(m.nv2d);
  w[34] = I(m.neiph);
  w[35] = I(m.neips);
  w[36] = I(m.maxint);
  w[37] = I((long long)m.sph.size());
  w[39] = I(m.Narbs());
  w[40] = I((long long)m.thickShells.size());
  w[42] = I(m.nv3dt);
  for (int k = 0; k < 4; k++) w[size_t(43 + k)] = I(m.ioshl[k]);
  if (m.aleBlank) {
    Word blank;
    blank.raw = true;
    std::memcpy(blank.bytes, "    ", 4);
    w[47] = blank;
  } else {
    w[47] = I((long long)m.aleMaterials.size());
  }
  if (!m.furtherSolvers.empty()) {
    w[48] = I(67108864);
    w[49] = I((long long)m.furtherSolvers.size());
  }
  w[51] = I(m.compressed);
  if (!m.sphereGroups.empty())
    w[54] = I(1000000);
  else if (m.airbagCount > 0)
    w[54] = I(m.airbagCount);
  w[25] = I((long long)m.historyRanges[0].size());
  for (int g = 1; g < 5; g++) w[size_t(59 + g)] = I((long long)m.historyRanges[g].size());
  w[57] = I((long long)m.extraHeader.size());
  for (int v : m.extraHeader) w.push_back(I(v));
  if (!m.sphereGroups.empty()) {
    w.push_back(I((long long)m.sphereGroups.size()));
    for (const auto& g : m.sphereGroups) {
      w.push_back(I((long long)g.spheres.size()));
      w.push_back(I((long long)g.points.size()));
      for (int k = 2; k < 8; k++) w.push_back(I(0));
    }
  }
  for (const auto& group : m.historyRanges)
    for (const auto& r : group) {
      w.push_back(I(r.first));
      w.push_back(I(r.second));
    }
  if (m.ndim == 5 || m.ndim == 7) {
    w.push_back(I(m.numrbe));
    w.push_back(I((long long)m.materialTypes.size()));
    for (int t : m.materialTypes) w.push_back(I(t));
  }
  for (int v : m.aleMaterials) w.push_back(I(v));
  if (!m.sph.empty()) {
    w.push_back(I((long long)m.sphSizes.size() + 1));
    for (int v : m.sphSizes) w.push_back(I(v));
  }
  if (m.airbagCount > 0) {
    for (int v : m.airbag) w.push_back(I(v));
    const long long n = (long long)m.airbag[0] + m.airbag[1] + m.airbag[3];
    for (long long k = 0; k < n * (m.airbag[1] == 13 ? 3 : 9); k++) w.push_back(I(k));
  }
  for (float c : m.coordinates) w.push_back(F(c));
  for (const auto* block : {&m.solids, &m.thickShells, &m.beams, &m.shells})
    for (const auto& item : *block)
      for (int v : item) w.push_back(I(v));
  if (m.nodeIds.empty()) {
    for (int k = 0; k < m.narbs; k++) w.push_back(I(k));
  } else {
    w.push_back(I(m.materialOrder.empty() ? 1 : -1));
    for (int k = 1; k < 10; k++) w.push_back(I(0));
    if (!m.materialOrder.empty()) {
      for (int k = 0; k < 5; k++) w.push_back(I(0));
      w.push_back(I((long long)m.materialOrder.size()));
    }
    for (const auto* ids : {&m.nodeIds, &m.solidIds, &m.beamIds, &m.shellIds, &m.thickShellIds})
      for (int v : *ids) w.push_back(I(v));
    for (int v : m.materialOrder) w.push_back(I(v));
    for (size_t k = 0; k < 2 * m.materialOrder.size(); k++) w.push_back(I(0));
  }
  for (const auto& t : m.tenNode)
    for (int v : t) w.push_back(I(v));
  for (const auto& e : m.sph)
    for (int v : e) w.push_back(I(v));
  for (const auto& g : m.sphereGroups) {
    for (const auto& sphere : g.spheres) {
      w.push_back(I(sphere[0]));
      w.push_back(I((long long)sphere.size() - 1));
      for (size_t k = 1; k < sphere.size(); k++) w.push_back(I(sphere[k]));
    }
    for (const auto& point : g.points) {
      w.push_back(I(0));
      w.push_back(I((long long)point[0]));
      for (int k = 1; k < 4; k++) w.push_back(F(point[size_t(k)]));
    }
  }
  for (int k = 0; k < m.airbagCount; k++)
    for (int j = 0; j < (m.airbag[0] == 5 ? 5 : 4); j++) w.push_back(I(j));
  for (const auto& b : m.furtherSolvers) {
    w.push_back(I(b.kind));
    if (b.kind == 2) {
      w.push_back(I((long long)b.nodeIds.size()));
      w.push_back(I((long long)b.nodeIds.size()));
      w.push_back(I((long long)b.hexahedra.size()));
      for (int v : b.nodeIds) w.push_back(I(v));
      for (float c : b.coordinates) w.push_back(F(c));
      for (const auto& h : b.hexahedra)
        for (int v : h) w.push_back(I(v));
      w.push_back(I((long long)b.codes.size()));
      for (int v : b.codes) w.push_back(I(v));
      for (int k = 0; k < 3; k++) w.push_back(I(0));
    } else {
      w.push_back(I((long long)b.codes.size()));
      for (int v : b.codes) w.push_back(I(v));
      w.push_back(I(b.pairs));
      for (int k = 0; k < 2 * b.pairs; k++) w.push_back(I(k));
    }
  }
  return w;
}

// One state record at `time`; coordinates are the initial ones plus `time` in each
// component.
inline std::vector<Word> State(const Model& m, float time)
{
  std::vector<Word> w;
  w.push_back(F(time));
  for (int g = 0; g < m.nglbv; g++) w.push_back(F(g));
  if (m.it == 1)
    for (int k = 0; k < m.numnp; k++) w.push_back(F(10000 + k));
  const int dim = m.Dim();
  if (m.iu == 1)
    for (int k = 0; k < m.numnp * dim; k++) w.push_back(F(double(m.coordinates[size_t(k)]) + time));
  if (m.iv == 1)
    for (int k = 0; k < m.numnp * dim; k++) w.push_back(F(30000 + k));
  if (m.ia == 1)
    for (int k = 0; k < m.numnp * dim; k++) w.push_back(F(40000 + k));
  auto records = [&w](int kind, size_t count, int words) {
    for (size_t e = 0; e < count; e++)
      for (int k = 0; k < words; k++) w.push_back(F(kind * 100000.0 + double(e) * 100 + k));
  };
  records(1, m.solids.size(), m.nv3d);
  records(2, m.thickShells.size(), m.nv3dt);
  records(3, m.beams.size(), m.nv1d);
  records(4, size_t(m.RecordShells()), m.nv2d);
  const long long deletion = m.StateWords() - (long long)w.size();
  for (long long k = 0; k < deletion; k++) w.push_back(F(1.0));
  return w;
}

// One state of a time-history database at `time`: the time, the globals, the node block
// (a leading word, then per listed node its coordinates plus `time`, the temperature words
// 50000 + 100 * j + k of the j-th listed node, velocities 30000 + 100 * j + c and
// accelerations 40000 + 100 * j + c) and the element block: per class (solids, thick
// shells, shells, beams) a leading word, then per listed element its nodal record (the node
// numbers, their coordinates plus `time`, their velocities 30000 + 3 * (node - 1) + c;
// beams have none) and its values K * 100000 + e * 100 + w + `time` as State() numbers them.
inline std::vector<Word> HistoryState(const Model& m, float time)
{
  std::vector<Word> w;
  w.push_back(F(time));
  for (int g = 0; g < m.nglbv; g++) w.push_back(F(g));
  const int it = m.it % 10;
  const int temps = (it == 0 ? 0 : it == 1 ? 1 : it == 2 ? 4 : 6) + (m.it >= 10 ? 1 : 0);
  auto coord = [&](int node, int c) {
    return double(m.coordinates[size_t(3 * (node - 1) + c)]) + time;
  };
  w.push_back(F(0));
  int j = 0;
  for (const auto& r : m.historyRanges[0])
    for (int n = r.first; n <= r.second; n++, j++) {
      if (m.iu)
        for (int c = 0; c < 3; c++) w.push_back(F(coord(n, c)));
      for (int k = 0; k < temps; k++) w.push_back(F(50000 + 100 * j + k));
      if (m.iv)
        for (int c = 0; c < 3; c++) w.push_back(F(30000 + 100 * j + c));
      if (m.ia)
        for (int c = 0; c < 3; c++) w.push_back(F(40000 + 100 * j + c));
    }
  const struct {
    int group, kind, nodes, values;
    const std::vector<std::vector<int>>* elements;
  } classes[4] = {{1, 1, 8, m.nv3d, &m.solids},
                  {4, 2, 8, m.nv3dt, &m.thickShells},
                  {3, 4, 4, m.nv2d, &m.shells},
                  {2, 3, 0, m.nv1d, &m.beams}};
  for (const auto& k : classes) {
    w.push_back(F(0));
    for (const auto& r : m.historyRanges[k.group])
      for (int e = r.first; e <= r.second; e++) {
        const std::vector<int>& el = (*k.elements)[size_t(e - 1)];
        for (int n = 0; n < k.nodes; n++) w.push_back(I(el[size_t(n)]));
        for (int n = 0; n < k.nodes; n++)
          for (int c = 0; c < 3; c++) w.push_back(F(coord(el[size_t(n)], c)));
        for (int n = 0; n < k.nodes; n++)
          for (int c = 0; c < 3; c++) w.push_back(F(30000 + 3 * (el[size_t(n)] - 1) + c));
        for (int v = 0; v < k.values; v++)
          w.push_back(F(k.kind * 100000.0 + double(e - 1) * 100 + v + time));
      }
  }
  return w;
}

// The bytes of words in a format (0 and 1 four-byte integers or floats, 2 and 3 eight-byte
// ones), reversed per word when `swap`.
inline std::string Bytes(const std::vector<Word>& words, int format, bool swap, int half = 0)
{
  const int size = format >= 2 ? 8 : 4;
  std::string out;
  out.reserve(words.size() * size_t(size));
  for (const Word& w : words) {
    unsigned char b[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    if (w.raw) {
      // Byte titles are never reversed; in 8-byte words they stand in the integer half.
      std::memcpy(b + (size == 8 && half == 1 && !swap ? 4 : 0), w.bytes, 4);
      out.append(reinterpret_cast<const char*>(b), size_t(size));
      continue;
    }
    const bool asInt = w.isInt && (format == 0 || format == 2);
    if (size == 4) {
      if (asInt) {
        const int32_t v = int32_t(w.value);
        std::memcpy(b, &v, 4);
      } else {
        const float v = float(w.value);
        std::memcpy(b, &v, 4);
      }
    } else if (asInt && half == 1) {
      // The integer in the upper four bytes of the word's value.
      const uint64_t v = uint64_t(uint32_t(int32_t(w.value))) << 32;
      std::memcpy(b, &v, 8);
    } else if (asInt) {
      const int64_t v = int64_t(w.value);
      std::memcpy(b, &v, 8);
    } else {
      const double v = w.value;
      std::memcpy(b, &v, 8);
    }
    if (swap)
      for (int k = 0; k < size / 2; k++) std::swap(b[k], b[size - 1 - k]);
    out.append(reinterpret_cast<const char*>(b), size_t(size));
  }
  return out;
}

inline bool WriteFile(const std::string& path, const std::string& bytes)
{
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

inline void Append(std::vector<Word>& to, const std::vector<Word>& words)
{
  to.insert(to.end(), words.begin(), words.end());
}

// A small mixed model: 8 nodes in a unit cube, one hexahedron, one thick shell, one
// beam and two shells (materials 1 to 4).
inline Model Cube()
{
  Model m;
  m.numnp = 8;
  m.coordinates = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
  m.solids = {{1, 2, 3, 4, 5, 6, 7, 8, 1}};
  m.thickShells = {{1, 2, 3, 4, 5, 6, 7, 8, 2}};
  m.beams = {{1, 7, 0, 0, 0, 3}};
  m.shells = {{1, 2, 6, 5, 4}, {2, 3, 7, 6, 4}};
  return m;
}

}  // namespace d3fixture
