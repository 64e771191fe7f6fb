/*
 * Builds small meshes in memory and turns them into the bytes of Fluent files. A mesh starts as
 * nodes and cells, the cells listing their faces by node number; FluPairFaces then derives the
 * interior and boundary lists, and FluCase writes its face sections from those lists, not from the
 * cells. A FluForm picks the encoding for case and data alike, so both files of a test should be
 * given the same one. FluCase and FluData return strings that a test may join or alter before
 * storing them; FluGzip puts such a string on disk compressed.
 */
#pragma once
// Fluent case and data files written by the tests: a small three-dimensional case with one
// cell of every kind (hexahedron, pyramid, tetrahedron, wedge and a polyhedron), in text or
// binary form, and data files of its fields.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace kittest {

// Node numbers count from 1 and go around the face. The turning direction is free, since
// FluPairFaces corrects it, but the first three nodes must not lie on one line because the normal
// is taken from them.
struct FluFixtureCell {
  int type;  // Fluent element type: 4 hexahedron, 5 pyramid, 2 tetrahedron, 6 wedge, 7 polyhedron
  std::vector<std::vector<int>> faces;
};

// Cell numbers count from 1; c1 is 0 for a face that one cell alone has.
struct FluFixtureFace {
  std::vector<int> nodes;  // as written: the normal points into c0
  int c0, c1;
};

// FluPairFaces appends to interior and boundary without emptying them, so it is to be run once per
// mesh, after the last cell is in.
struct FluMesh {
  std::vector<std::array<double, 3>> xyz;  // node 1..n at index 0..n-1
  std::vector<FluFixtureCell> cells;       // cell 1..m
  std::vector<FluFixtureFace> interior, boundary;
};

// Declared ahead because FluAllKinds calls it before its definition.
inline void FluPairFaces(FluMesh& m);

// The hexahedron is the unit cube and shares a face with the pyramid (x = 1), the wedge (z = 1)
// and the polyhedron (x = 0); the tetrahedron shares triangle 2 3 9 with the pyramid. The 26
// listed faces thus give 4 interior and 18 boundary ones. The polyhedron is a cube in shape and
// differs from a hexahedron by its type alone.
inline FluMesh FluAllKinds()
{
  FluMesh m;
  m.xyz = {{0, 0, 0},  {1, 0, 0},  {1, 1, 0},   {0, 1, 0},     {0, 0, 1},  {1, 0, 1},
           {1, 1, 1},  {0, 1, 1},  {2, .5, .5}, {1.5, .5, -1}, {.5, 0, 2}, {.5, 1, 2},
           {-1, 0, 0}, {-1, 1, 0}, {-1, 1, 1},  {-1, 0, 1}};
  m.cells = {
      {4, {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {1, 5, 8, 4}}},
      {5, {{2, 3, 7, 6}, {2, 3, 9}, {3, 7, 9}, {7, 6, 9}, {6, 2, 9}}},
      {2, {{2, 3, 9}, {2, 3, 10}, {3, 9, 10}, {9, 2, 10}}},
      {6, {{5, 6, 7, 8}, {5, 6, 11}, {8, 7, 12}, {6, 7, 12, 11}, {5, 11, 12, 8}}},
      {7,
       {{1, 4, 8, 5},
        {13, 14, 15, 16},
        {1, 13, 16, 5},
        {4, 14, 15, 8},
        {1, 4, 14, 13},
        {5, 8, 15, 16}}},
  };
  FluPairFaces(m);
  return m;
}

// The faces of the cells, once each, in first-met order; each turned so that its normal
// points into its first cell.
inline void FluPairFaces(FluMesh& m)
{
  // A plain mean of the nodes, enough to tell inside from outside for convex cells such as these.
  const auto centroid = [&](const std::vector<int>& ids) {
    std::array<double, 3> c{0, 0, 0};
    for (int id : ids)
      for (int k = 0; k < 3; ++k)
        c[size_t(k)] += m.xyz[size_t(id - 1)][size_t(k)] / double(ids.size());
    return c;
  };
  // Keyed by the sorted node numbers, so that two cells listing a face from different corners or
  // in opposite directions meet at one entry; the value is its index in all.
  std::map<std::vector<int>, size_t> seen;
  std::vector<FluFixtureFace> all;
  for (size_t ci = 0; ci < m.cells.size(); ++ci) {
    std::vector<int> cellnodes;
    for (const auto& f : m.cells[ci].faces) cellnodes.insert(cellnodes.end(), f.begin(), f.end());
    // A node belongs to several faces of its cell; without dropping the repeats it would weigh
    // more than once in the mean.
    std::sort(cellnodes.begin(), cellnodes.end());
    cellnodes.erase(std::unique(cellnodes.begin(), cellnodes.end()), cellnodes.end());
    const auto cc = centroid(cellnodes);
    for (std::vector<int> f : m.cells[ci].faces) {
      std::vector<int> key = f;
      std::sort(key.begin(), key.end());
      auto it = seen.find(key);
      if (it != seen.end()) {
        // The second cell only adds its number. The stored node order stays, still pointing into
        // c0.
        all[it->second].c1 = int(ci) + 1;
        continue;
      }
      const auto& a = m.xyz[size_t(f[0] - 1)];
      const auto& b = m.xyz[size_t(f[1] - 1)];
      const auto& c = m.xyz[size_t(f[2] - 1)];
      const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      const double v[3] = {c[0] - b[0], c[1] - b[1], c[2] - b[2]};
      const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                           u[0] * v[1] - u[1] * v[0]};
      const auto fc = centroid(f);
      // Positive when the normal leaves the cell. For face 5 6 7 8 of the cube the normal is (0,
      // 0, 1) and the step from cell to face centre (0, 0, 0.5), which gives 0.5, so the face is
      // stored as 8 7 6 5.
      const double out = n[0] * (fc[0] - cc[0]) + n[1] * (fc[1] - cc[1]) + n[2] * (fc[2] - cc[2]);
      if (out > 0) std::reverse(f.begin(), f.end());
      // Taken before the push, when the size is still the index the new face will get.
      seen[key] = all.size();
      all.push_back({f, int(ci) + 1, 0});
    }
  }
  for (const FluFixtureFace& f : all) (f.c1 ? m.interior : m.boundary).push_back(f);
}

// A block of n^3 hexahedra, all of whose faces are quadrilaterals.
inline FluMesh FluHexBlock(int n)
{
  FluMesh m;
  const int w = n + 1;
  for (int k = 0; k <= n; ++k)
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) m.xyz.push_back({double(i), double(j), double(k)});
  // Has to match the order of the loops above, i running fastest. With n = 2, w is 3 and node(1,
  // 1, 1) is 1 + 1 + 3 * (1 + 3) = 14.
  const auto node = [w](int i, int j, int k) { return 1 + i + w * (j + w * k); };
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const int a = node(i, j, k), b = node(i + 1, j, k), c = node(i + 1, j + 1, k),
                  d = node(i, j + 1, k), e = node(i, j, k + 1), f = node(i + 1, j, k + 1),
                  g = node(i + 1, j + 1, k + 1), h = node(i, j + 1, k + 1);
        m.cells.push_back(
            {4,
             {{a, d, c, b}, {e, f, g, h}, {a, b, f, e}, {b, c, g, f}, {c, d, h, g}, {a, e, h, d}}});
      }
  FluPairFaces(m);
  return m;
}

// Text or binary (3 single, 4 double) sections, either byte order, with or without the
// machine section.
struct FluForm {
  // 0 is text; 4 writes reals as doubles, and another nonzero value writes them as floats.
  int binary = 0;
  bool reversed = false;
  bool machine = true;
  // When set, it must fit the interior and boundary faces alike: 4 suits FluHexBlock, but not
  // FluAllKinds, which mixes triangles and quadrilaterals.
  int facetype = 0;  // face sections of that one node count, written without counts
};

inline std::string FluHex(int v)
{
  char b[16];
  std::snprintf(b, sizeof b, "%x", v);
  return b;
}

// The bytes are in the order of the machine running the test, so reversed means the opposite of
// that order.
template <typename T>
std::string FluRaw(const std::vector<T>& v, bool reversed)
{
  std::string s(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
  if (reversed)
    for (size_t i = 0; i < v.size(); ++i)
      for (size_t k = 0; k < sizeof(T) / 2; ++k)
        std::swap(s[i * sizeof(T) + k], s[i * sizeof(T) + sizeof(T) - 1 - k]);
  return s;
}

// One section whose body holds integers (hexadecimal in text) or reals.
inline std::string FluSection(const FluForm& f, int id, const std::string& header,
                              const std::vector<int>& ints, const std::vector<double>& reals,
                              int perline)
{
  if (f.binary == 0) {
    std::string s = "(" + std::to_string(id) + " (" + header + ")(\n";
    // Integers win when both lists are filled; with both empty the body is empty.
    size_t n = ints.empty() ? reals.size() : ints.size();
    for (size_t i = 0; i < n; ++i) {
      if (ints.empty()) {
        char b[40];
        std::snprintf(b, sizeof b, "%.17g", reals[i]);
        s += b;
      } else {
        s += FluHex(ints[i]);
      }
      s += (i + 1) % size_t(perline) == 0 ? "\n" : " ";
    }
    return s + "))\n";
  }
  // The section number tells the precision: 10 becomes 2010 for single and 3010 for double, also
  // for bodies of integers.
  const int full = id + (f.binary == 4 ? 3000 : 2000);
  std::string body;
  if (!ints.empty()) {
    // Integers take 32 bits in both binary forms; the precision changes reals alone.
    std::vector<int32_t> v(ints.begin(), ints.end());
    body = FluRaw(v, f.reversed);
  } else if (f.binary == 4) {
    body = FluRaw(reals, f.reversed);
  } else {
    std::vector<float> v(reals.begin(), reals.end());
    body = FluRaw(v, f.reversed);
  }
  return "(" + std::to_string(full) + " (" + header + ")\n(" + body + ")\nEnd of Binary Section " +
         std::to_string(full) + ")\n";
}

inline std::string FluCase(const FluMesh& m, const FluForm& f)
{
  const int nn = int(m.xyz.size()), nc = int(m.cells.size());
  const int ni = int(m.interior.size()), nb = int(m.boundary.size());
  std::string s = "(0 \"fluent 6.3 fixture case\")\n(2 3)\n";
  if (f.machine) s += std::string("(4 (60 ") + (f.reversed ? "1" : "0") + " 0 1 2 4 8))\n";
  // Sections of zone 0 declare the totals ahead of the bodies, in hexadecimal: 16 nodes are
  // written as 10.
  s += "(10 (0 1 " + FluHex(nn) + " 0))\n(12 (0 1 " + FluHex(nc) + " 0))\n(13 (0 1 " +
       FluHex(ni + nb) + " 0))\n";
  std::vector<double> xyz;
  for (const auto& p : m.xyz) xyz.insert(xyz.end(), p.begin(), p.end());
  s += FluSection(f, 10, "1 1 " + FluHex(nn) + " 1 3", {}, xyz, 3);
  std::vector<int> types;
  for (const auto& c : m.cells) types.push_back(c.type);
  // The closing 0 of the header stands for mixed cells, so the body gives a type per cell.
  s += FluSection(f, 12, "2 1 " + FluHex(nc) + " 1 0", types, {}, 8);
  // A section no pass reads, in the file's own encoding.
  s += FluSection(f, 40, "1 2", {7, 7}, {}, 8);
  const auto faces = [&](const std::vector<FluFixtureFace>& list, int zone, int first, int type) {
    std::vector<int> v;
    for (const FluFixtureFace& face : list) {
      if (!f.facetype) v.push_back(int(face.nodes.size()));
      v.insert(v.end(), face.nodes.begin(), face.nodes.end());
      v.push_back(face.c0);
      v.push_back(face.c1);
    }
    // An empty list gives a range ending one before its start, such as 1 to 0 for the interior of
    // a single-cell block.
    return FluSection(f, 13,
                      std::to_string(zone) + " " + FluHex(first) + " " +
                          FluHex(first + int(list.size()) - 1) + " " + FluHex(type) + " " +
                          FluHex(f.facetype),
                      v, {}, 1 << 20);
  };
  // Face numbers run on from one zone to the next: with 4 interior faces the boundary starts at 5.
  s += faces(m.interior, 3, 1, 2);
  s += faces(m.boundary, 4, ni + 1, 3);
  // The zone numbers must be those of the cell section (2) and the boundary faces (4) above.
  s += "(45 (2 fluid solid-block)())\n(45 (4 wall outer-wall)())\n";
  return s;
}

// One data section: field, zone, values per entity, first and last entity.
inline std::string FluData(const FluForm& f, int sectionid, int field, int zone, int size,
                           int first, int last, const std::vector<double>& values, int phase = 0)
{
  // These numbers are decimal, unlike the ranges in FluCase: entity 16 is written 16 here and 10
  // there.
  const std::string header = std::to_string(field) + " " + std::to_string(zone) + " " +
                             std::to_string(size) + " 0 " + std::to_string(phase) + " " +
                             std::to_string(first) + " " + std::to_string(last);
  if (f.binary == 0) {
    std::string s = "(" + std::to_string(sectionid) + " (" + header + ")(\n";
    for (double v : values) {
      char b[40];
      std::snprintf(b, sizeof b, "%.17g\n", v);
      s += b;
    }
    return s + "))\n";
  }
  const int full = sectionid + (f.binary == 4 ? 3000 : 2000);
  std::string body;
  if (f.binary == 4) {
    body = FluRaw(values, f.reversed);
  } else {
    std::vector<float> v(values.begin(), values.end());
    body = FluRaw(v, f.reversed);
  }
  return "(" + std::to_string(full) + " (" + header + ")\n(" + body + ")\nEnd of Binary Section " +
         std::to_string(full) + ")\n";
}

// Replaces an existing file and returns the path as given, so that the call can stand where a file
// name is wanted.
inline std::string FluGzip(const std::string& path, const std::string& bytes)
{
  gzFile z = gzopen(path.c_str(), "wb");
  gzwrite(z, bytes.data(), unsigned(bytes.size()));
  gzclose(z);
  return path;
}

}  // namespace kittest
