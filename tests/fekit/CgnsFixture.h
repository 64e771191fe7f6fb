#pragma once
// Small CGNS files written with the CGNS library itself, for the CGNS library's tests and
// fuzz target: a base, zones with coordinates, element sections, 1-to-1 interfaces and
// holes, flow solutions, each call checked.
#include <cgnslib.h>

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
inline bool WriteUnsteadySteps(const std::string& path, bool moving, bool cells,
                               bool cellPointers = false)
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
  for (int step = 1; step <= 3; ++step) {
    const std::string v = "FS_" + std::to_string(step), c = "FC_" + std::to_string(step);
    std::vector<double> t(12);
    for (int k = 0; k < 12; ++k) t[size_t(k)] = 100.0 * step + k;
    f.Field(b, zi, f.Solution(b, zi, v.c_str(), CGNS_ENUMV(Vertex)), "Temperature", t);
    if (cells)
      f.Field(b, zi, f.Solution(b, zi, c.c_str(), CGNS_ENUMV(CellCenter)), "Pressure",
              {1000.0 * step + 1, 1000.0 * step + 2});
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

}  // namespace cgnsfix
