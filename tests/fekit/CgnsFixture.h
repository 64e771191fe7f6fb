#pragma once
// Small CGNS files written with the CGNS library itself, for the CGNS library's tests and
// fuzz target: a base, zones with coordinates, element sections, 1-to-1 interfaces and
// holes, flow solutions, each call checked.
#include <cgnslib.h>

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

}  // namespace cgnsfix
