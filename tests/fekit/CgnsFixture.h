#pragma once
// Small CGNS files written with the CGNS library itself, for the CGNS library's tests and
// fuzz target: a base, zones with coordinates, element sections, 1-to-1 interfaces and
// holes, flow solutions, each call checked.
#include <cgnslib.h>
#include <cgns_io.h>

#include <cstdio>
#include <string>
#include <vector>

namespace cgnsfix {

class File {
 public:
  // type: CG_FILE_HDF5 or CG_FILE_ADF.
  explicit File(const std::string& path, int type = CG_FILE_HDF5)
  {
    ok = cg_set_file_type(type) == CG_OK && cg_open(path.c_str(), CG_MODE_WRITE, &fn) == CG_OK;
  }
  ~File() { Close(); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  void Close()
  {
    if (fn > 0) cg_close(fn);
    fn = 0;
  }
  int Base(const char* name, int cellDim, int physDim)
  {
    int b = 0;
    ok = ok && cg_base_write(fn, name, cellDim, physDim, &b) == CG_OK;
    return b;
  }
  // Structured zone of the given vertex sizes (1 to 3 of them), cells one fewer each.
  int StructuredZone(int b, const char* name, const std::vector<int>& verts)
  {
    cgsize_t sz[9] = {0};
    const size_t n = verts.size();
    for (size_t k = 0; k < n; ++k) {
      sz[k] = verts[k];
      sz[n + k] = verts[k] > 1 ? verts[k] - 1 : 0;
    }
    int z = 0;
    ok = ok && cg_zone_write(fn, b, name, sz, CGNS_ENUMV(Structured), &z) == CG_OK;
    return z;
  }
  // A structured zone of ni x nj x nk vertices with the lattice's coordinates from x0 on.
  int LatticeZone(int b, const char* name, int ni, int nj, int nk, double x0);
  int UnstructuredZone(int b, const char* name, int nverts, int ncells)
  {
    cgsize_t sz[3] = {nverts, ncells, 0};
    int z = 0;
    ok = ok && cg_zone_write(fn, b, name, sz, CGNS_ENUMV(Unstructured), &z) == CG_OK;
    return z;
  }
  void Coord(int b, int z, const char* name, const std::vector<double>& v)
  {
    int c = 0;
    ok = ok && cg_coord_write(fn, b, z, CGNS_ENUMV(RealDouble), name, v.data(), &c) == CG_OK;
  }
  void Section(int b, int z, const char* name, CGNS_ENUMT(ElementType_t) type, int start, int end,
               int nbndry, const std::vector<cgsize_t>& data)
  {
    int s = 0;
    ok = ok && cg_section_write(fn, b, z, name, type, start, end, nbndry, data.data(), &s) == CG_OK;
  }
  // A section of variable element size: each element's entries and their offsets.
  void PolySection(int b, int z, const char* name, CGNS_ENUMT(ElementType_t) type, int start,
                   int end, int nbndry, const std::vector<cgsize_t>& data,
                   const std::vector<cgsize_t>& offsets)
  {
    int s = 0;
    ok = ok && cg_poly_section_write(fn, b, z, name, type, start, end, nbndry, data.data(),
                                     offsets.data(), &s) == CG_OK;
  }
  void OneToOne(int b, int z, const char* name, const char* donor,
                const std::vector<cgsize_t>& range, const std::vector<cgsize_t>& drange,
                const std::vector<int>& transform)
  {
    int i = 0;
    ok = ok && cg_1to1_write(fn, b, z, name, donor, range.data(), drange.data(), transform.data(),
                             &i) == CG_OK;
  }
  // A further grid of a structured zone of the given vertex sizes (a moving grid's step).
  void Grid(int b, int z, const char* name, const cgsize_t (&n)[3], const std::vector<double>& x,
            const std::vector<double>& y, const std::vector<double>& zz)
  {
    int g = 0;
    ok = ok && cg_grid_write(fn, b, z, name, &g) == CG_OK &&
         cg_goto(fn, b, "Zone_t", z, "GridCoordinates_t", g, "end") == CG_OK &&
         cg_array_write("CoordinateX", CGNS_ENUMV(RealDouble), 3, n, x.data()) == CG_OK &&
         cg_array_write("CoordinateY", CGNS_ENUMV(RealDouble), 3, n, y.data()) == CG_OK &&
         cg_array_write("CoordinateZ", CGNS_ENUMV(RealDouble), 3, n, zz.data()) == CG_OK;
  }
  int Solution(int b, int z, const char* name, CGNS_ENUMT(GridLocation_t) location)
  {
    int s = 0;
    ok = ok && cg_sol_write(fn, b, z, name, location, &s) == CG_OK;
    return s;
  }
  void Field(int b, int z, int s, const char* name, const std::vector<double>& v)
  {
    int f = 0;
    ok = ok && cg_field_write(fn, b, z, s, CGNS_ENUMV(RealDouble), name, v.data(), &f) == CG_OK;
  }
  int fn = 0;
  bool ok = false;
};

// The coordinates of a structured block of vertex sizes ni x nj x nk at an offset, i fastest.
inline void Lattice(int ni, int nj, int nk, double x0, std::vector<double>& x,
                    std::vector<double>& y, std::vector<double>& z)
{
  x.clear(), y.clear(), z.clear();
  for (int k = 0; k < nk; ++k)
    for (int j = 0; j < nj; ++j)
      for (int i = 0; i < ni; ++i) {
        x.push_back(x0 + i);
        y.push_back(j);
        z.push_back(k);
      }
}

inline int File::LatticeZone(int b, const char* name, int ni, int nj, int nk, double x0)
{
  const int z = StructuredZone(b, name, {ni, nj, nk});
  std::vector<double> x, y, zz;
  Lattice(ni, nj, nk, x0, x, y, zz);
  Coord(b, z, "CoordinateX", x);
  Coord(b, z, "CoordinateY", y);
  Coord(b, z, "CoordinateZ", zz);
  return z;
}

// An unsteady file of two hexahedra on 3 x 2 x 2 vertices: three steps at times 0, 0.25 and
// 0.5, each with a vertex temperature (100 step + vertex index) that FlowSolutionPointers
// names. moving: the step's grid is the first one's moved 0.5 further in x per step, named
// by GridCoordinatesPointers; cells: a cell-centre pressure beside each step's temperature
// (1000 step + 1 and + 2), named by FlowSolutionCellCenterPointers when cellPointers.
// order: the solutions stored in step order, from the last step's to the first's, or the
// vertex ones in step order and the cell-centre ones from the last step's on; the pointers
// name them in step order still.
enum class StepOrder { kSteps, kReversed, kCellsReversed };
inline bool WriteUnsteadySteps(const std::string& path, bool moving, bool cells,
                               bool cellPointers = false, StepOrder order = StepOrder::kSteps)
{
  File f(path);
  const int b = f.Base("Base", 3, 3);
  const int zi = f.StructuredZone(b, "Zone", {3, 2, 2});
  std::vector<double> x, y, z;
  Lattice(3, 2, 2, 0, x, y, z);
  f.Coord(b, zi, "CoordinateX", x);
  f.Coord(b, zi, "CoordinateY", y);
  f.Coord(b, zi, "CoordinateZ", z);
  const char* grids[3] = {"GridCoordinates", "GC_2", "GC_3"};
  const cgsize_t n[3] = {3, 2, 2}, three = 3, text[2] = {32, 3};
  for (int step = 2; moving && step <= 3; ++step) {
    std::vector<double> moved = x;
    for (double& v : moved) v += 0.5 * (step - 1);
    f.Grid(b, zi, grids[step - 1], n, moved, y, z);
  }
  for (int k = 1; k <= 3; ++k) {
    const int step = order == StepOrder::kReversed ? 4 - k : k;
    const int cellStep = order == StepOrder::kSteps ? k : 4 - k;
    const std::string v = "FS_" + std::to_string(step), c = "FC_" + std::to_string(cellStep);
    std::vector<double> t(12);
    for (int k = 0; k < 12; ++k) t[size_t(k)] = 100.0 * step + k;
    f.Field(b, zi, f.Solution(b, zi, v.c_str(), CGNS_ENUMV(Vertex)), "Temperature", t);
    if (cells)
      f.Field(b, zi, f.Solution(b, zi, c.c_str(), CGNS_ENUMV(CellCenter)), "Pressure",
              {1000.0 * cellStep + 1, 1000.0 * cellStep + 2});
  }
  const double times[3] = {0, 0.25, 0.5};
  // 96 characters written, and the formatter's NUL
  char solutions[97], cellSolutions[97], coordinates[97];
  std::snprintf(solutions, sizeof solutions, "%-32s%-32s%-32s", "FS_1", "FS_2", "FS_3");
  std::snprintf(cellSolutions, sizeof cellSolutions, "%-32s%-32s%-32s", "FC_1", "FC_2", "FC_3");
  std::snprintf(coordinates, sizeof coordinates, "%-32s%-32s%-32s", grids[0], grids[1], grids[2]);
  f.ok =
      f.ok && cg_biter_write(f.fn, b, "BaseIterativeData", 3) == CG_OK &&
      cg_goto(f.fn, b, "BaseIterativeData_t", 1, "end") == CG_OK &&
      cg_array_write("TimeValues", CGNS_ENUMV(RealDouble), 1, &three, times) == CG_OK &&
      cg_ziter_write(f.fn, b, zi, "ZoneIterativeData") == CG_OK &&
      cg_goto(f.fn, b, "Zone_t", zi, "ZoneIterativeData_t", 1, "end") == CG_OK &&
      cg_array_write("FlowSolutionPointers", CGNS_ENUMV(Character), 2, text, solutions) == CG_OK &&
      (!moving || cg_array_write("GridCoordinatesPointers", CGNS_ENUMV(Character), 2, text,
                                 coordinates) == CG_OK) &&
      (!cellPointers || cg_array_write("FlowSolutionCellCenterPointers", CGNS_ENUMV(Character), 2,
                                       text, cellSolutions) == CG_OK) &&
      cg_simulation_type_write(f.fn, b, CGNS_ENUMV(TimeAccurate)) == CG_OK;
  const bool ok = f.ok;
  f.Close();
  return ok;
}

// One HEXA_8 of the unit cube moved to x = 10 with a vertex solution of the displacements
// (0.5, 0, 0) at every node, as a static result.
inline bool WriteStaticDisplacement(const std::string& path, int type)
{
  File f(path, type);
  const int b = f.Base("Base", 3, 3);
  const int z = f.UnstructuredZone(b, "Zone", 8, 1);
  f.Coord(b, z, "CoordinateX", {10, 11, 11, 10, 10, 11, 11, 10});
  f.Coord(b, z, "CoordinateY", {0, 0, 1, 1, 0, 0, 1, 1});
  f.Coord(b, z, "CoordinateZ", {0, 0, 0, 0, 1, 1, 1, 1});
  f.Section(b, z, "Hexa", CGNS_ENUMV(HEXA_8), 1, 1, 0, {1, 2, 3, 4, 5, 6, 7, 8});
  const int s = f.Solution(b, z, "Static", CGNS_ENUMV(Vertex));
  f.Field(b, z, s, "DisplacementX", std::vector<double>(8, 0.5));
  f.Field(b, z, s, "DisplacementY", std::vector<double>(8, 0.0));
  f.Field(b, z, s, "DisplacementZ", std::vector<double>(8, 0.0));
  const bool ok = f.ok;
  f.Close();
  return ok;
}

// Rewrites the variable-size sections named in the layout of files before version 3.4:
// each element's entry count ahead of its entries in ElementConnectivity, no
// ElementStartOffset, and the file's version 3.2.
inline bool CountPrefixed(const std::string& path, const std::vector<std::string>& sections)
{
  int fn = 0;
  if (cg_open(path.c_str(), CG_MODE_READ, &fn) != CG_OK) return false;
  struct Rewrite {
    std::string node;
    std::vector<int> data;
  };
  std::vector<Rewrite> rewrites;
  int nsections = 0;
  bool ok = cg_nsections(fn, 1, 1, &nsections) == CG_OK;
  for (int s = 1; ok && s <= nsections; ++s) {
    char name[33] = {0};
    CGNS_ENUMT(ElementType_t) type;
    cgsize_t start = 0, end = 0, size = 0;
    int nbndry = 0, parent = 0;
    ok = cg_section_read(fn, 1, 1, s, name, &type, &start, &end, &nbndry, &parent) == CG_OK &&
         cg_ElementDataSize(fn, 1, 1, s, &size) == CG_OK;
    bool listed = false;
    for (const std::string& n : sections) listed = listed || n == name;
    if (!ok || !listed) continue;
    std::vector<cgsize_t> data(static_cast<size_t>(size)),
        offsets(static_cast<size_t>(end - start + 2));
    ok = cg_poly_elements_read(fn, 1, 1, s, data.data(), offsets.data(), nullptr) == CG_OK;
    Rewrite r{name, {}};
    for (size_t e = 0; ok && e + 1 < offsets.size(); ++e) {
      r.data.push_back(int(offsets[e + 1] - offsets[e]));
      for (cgsize_t k = offsets[e]; k < offsets[e + 1]; ++k) r.data.push_back(int(data[size_t(k)]));
    }
    rewrites.push_back(r);
  }
  char base[33] = {0}, zone[33] = {0};
  int cellDim = 0, physDim = 0;
  cgsize_t sizes[9] = {0};
  ok = ok && cg_base_read(fn, 1, base, &cellDim, &physDim) == CG_OK &&
       cg_zone_read(fn, 1, 1, zone, sizes) == CG_OK;
  cg_close(fn);
  int cgio = 0;
  double root = 0, id = 0;
  ok = ok &&
       cgio_open_file(path.c_str(), CGIO_MODE_MODIFY, CGIO_FILE_NONE, &cgio) == CGIO_ERR_NONE &&
       cgio_get_root_id(cgio, &root) == CGIO_ERR_NONE;
  for (const Rewrite& r : rewrites) {
    const std::string at = "/" + std::string(base) + "/" + zone + "/" + r.node;
    double section = 0, offsets = 0;
    const cgsize_t n = cgsize_t(r.data.size());
    ok =
        ok &&
        cgio_get_node_id(cgio, root, (at + "/ElementConnectivity").c_str(), &id) == CGIO_ERR_NONE &&
        cgio_set_dimensions(cgio, id, "I4", 1, &n) == CGIO_ERR_NONE &&
        cgio_write_all_data(cgio, id, r.data.data()) == CGIO_ERR_NONE &&
        cgio_get_node_id(cgio, root, at.c_str(), &section) == CGIO_ERR_NONE &&
        cgio_get_node_id(cgio, root, (at + "/ElementStartOffset").c_str(), &offsets) ==
            CGIO_ERR_NONE &&
        cgio_delete_node(cgio, section, offsets) == CGIO_ERR_NONE;
  }
  const float version = 3.2f;
  ok = ok && cgio_get_node_id(cgio, root, "CGNSLibraryVersion", &id) == CGIO_ERR_NONE &&
       cgio_write_all_data(cgio, id, &version) == CGIO_ERR_NONE;
  if (cgio) cgio_close_file(cgio);
  return ok;
}

// Two hexahedra sharing a face, as polyhedra: 12 nodes at x 0.1, 1.1, 2.1, y 0.2, 1.2,
// z 0.3, 1.3 (x fastest), an NGON_n section of their 11 quadrilateral faces (elements
// 1-11), an NFACE_n section of the two cells (12-13, the shared face 11 reversed in the
// second), a vertex Temperature 10 + node index and a cell-centre Pressure 100, 200.
// surface: an NGON_n section alone instead, two quadrilaterals on the 6 nodes of z 0.3 in a
// base of cell dimension 2, with the vertex Temperature. pentagon: the surface's second
// face a pentagon (a seventh node), or the second cell a hexahedron with a face split in
// two (a polyhedron of seven faces). countPrefixed: the variable-size sections written in
// the layout of earlier file versions.
inline bool WritePolyhedra(const std::string& path, int type, bool surface, bool countPrefixed,
                           bool pentagon = false)
{
  {
    File f(path, type);
    const int b = f.Base("Base", surface ? 2 : 3, 3);
    std::vector<double> x, y, zz;
    const int nk = surface ? 1 : 2;
    const int nodes = 6 * nk + (surface && pentagon ? 1 : 0);
    for (int k = 0; k < nk; ++k)
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i)
          x.push_back(0.1 + i), y.push_back(0.2 + j), zz.push_back(0.3 + k);
    if (surface && pentagon) x.push_back(2.6), y.push_back(0.7), zz.push_back(0.3);
    std::vector<std::vector<cgsize_t>> faces;
    if (surface) {
      faces = {{1, 2, 5, 4}, {2, 3, 6, 5}};
      if (pentagon) faces[1] = {2, 3, 7, 6, 5};
    } else {
      // Cell 1's faces at x 0.1, y 0.2, y 1.2, z 0.3, z 1.3, cell 2's at x 2.1, y 0.2, y 1.2,
      // z 0.3, z 1.3, and the shared one at x 1.1.
      faces = {{1, 4, 10, 7},  {1, 2, 8, 7},   {4, 5, 11, 10}, {1, 2, 5, 4},
               {7, 8, 11, 10}, {3, 6, 12, 9},  {2, 3, 9, 8},   {5, 6, 12, 11},
               {2, 3, 6, 5},   {8, 9, 12, 11}, {2, 5, 11, 8}};
      if (pentagon) faces[5] = {3, 6, 12}, faces.push_back({3, 12, 9});
    }
    const int z = f.UnstructuredZone(b, "Zone", nodes, 2);
    f.Coord(b, z, "CoordinateX", x);
    f.Coord(b, z, "CoordinateY", y);
    f.Coord(b, z, "CoordinateZ", zz);
    std::vector<cgsize_t> data, offsets{0};
    for (const auto& face : faces) {
      data.insert(data.end(), face.begin(), face.end());
      offsets.push_back(cgsize_t(data.size()));
    }
    const int numFaces = int(faces.size());
    f.PolySection(b, z, "Faces", CGNS_ENUMV(NGON_n), 1, numFaces, 0, data, offsets);
    if (!surface) {
      std::vector<cgsize_t> cells = {1, 2, 3, 4, 5, 11, 6, 7, 8, 9, 10, -11};
      std::vector<cgsize_t> cellOffsets = {0, 6, 12};
      if (pentagon) cells.insert(cells.begin() + 7, 12), cellOffsets[2] = 13;
      f.PolySection(b, z, "Cells", CGNS_ENUMV(NFACE_n), numFaces + 1, numFaces + 2, 0, cells,
                    cellOffsets);
    }
    std::vector<double> t;
    for (int n = 1; n <= nodes; ++n) t.push_back(10.0 + n);
    f.Field(b, z, f.Solution(b, z, "Nodal", CGNS_ENUMV(Vertex)), "Temperature", t);
    if (!surface)
      f.Field(b, z, f.Solution(b, z, "Centres", CGNS_ENUMV(CellCenter)), "Pressure", {100, 200});
    if (!f.ok) return false;
  }
  if (!countPrefixed) return true;
  return CountPrefixed(path, surface ? std::vector<std::string>{"Faces"}
                                     : std::vector<std::string>{"Faces", "Cells"});
}

}  // namespace cgnsfix
