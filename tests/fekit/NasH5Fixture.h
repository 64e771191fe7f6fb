#pragma once
// Writes NASTRAN HDF5 fixture files with the HDF5 C library: groups of compound
// tables in the layout the result library reads (NASTRAN/INPUT/NODE/GRID,
// NASTRAN/INPUT/ELEMENT/CQUAD4, NASTRAN/RESULT/…). A table is given as its columns
// and its rows; a column is a 32-bit integer, a 64-bit integer, a double, a fixed
// string, or a fixed array of integers or doubles. Header-only, so that the fuzz
// targets write their files with the same code as the tests.
#include <hdf5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace nash5 {

// A column: kind 'i' int32, 'l' int64, 'd' double (n > 1 makes an array of n), 's' a
// fixed string of n bytes.
struct Col {
  std::string name;
  char kind = 'i';
  int n = 1;
};

// One cell of a row: numbers (one, or an array's values) or a text. Missing cells
// and missing array values are written as 0.
struct Cell {
  std::vector<double> v;
  std::string s;
  Cell(int x) : v{double(x)} {}
  Cell(long x) : v{double(x)} {}
  Cell(long long x) : v{double(x)} {}
  Cell(double x) : v{x} {}
  Cell(std::initializer_list<double> x) : v(x) {}
  Cell(std::vector<double> x) : v(std::move(x)) {}
  Cell(const char* x) : s(x) {}
  Cell(std::string x) : s(std::move(x)) {}
};
using Row = std::vector<Cell>;

// Column lists of the tables the model tests use most; a test passes its own list
// for any other layout.
inline std::vector<Col> GridCols()
{
  return {{"ID", 'i'}, {"CP", 'i'}, {"X", 'd', 3}, {"CD", 'i'}, {"PS", 'i'}, {"SEID", 'i'}};
}
// An element table whose node ids are one array member: EID, PID, G (n ids).
inline std::vector<Col> ElemCols(int nodes)
{
  return {{"EID", 'i'}, {"PID", 'i'}, {"G", 'i', nodes}};
}
// A shell table: EID, PID, G, then the members the shell reader finds by name.
inline std::vector<Col> ShellCols(int nodes, bool mcid = true)
{
  std::vector<Col> c = {{"EID", 'i'},   {"PID", 'i'},   {"G", 'i', nodes}, {"THETA", 'd'},
                        {"ZOFFS", 'd'}, {"TFLAG", 'i'}, {"T", 'd', nodes}};
  if (mcid) c.push_back({"MCID", 'i'});
  return c;
}
// n members named first, first+1, …: a table read only by index.
inline std::vector<Col> IndexCols(const std::vector<char>& kinds)
{
  std::vector<Col> c;
  for (size_t i = 0; i < kinds.size(); ++i) c.push_back({"M" + std::to_string(i), kinds[i]});
  return c;
}

class NasH5File {
 public:
  // Creates (or replaces) the file; a schema other than 0 is stored as the integer
  // attribute "SCHEMA" of the root group.
  explicit NasH5File(const std::string& path, int schema = 0)
  {
    H5Eget_auto2(H5E_DEFAULT, &func_, &data_);
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    file_ = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    ok_ = file_ >= 0;
    if (ok_ && schema != 0) {
      hid_t s = H5Screate(H5S_SCALAR);
      hid_t a = H5Acreate2(file_, "SCHEMA", H5T_STD_I32LE, s, H5P_DEFAULT, H5P_DEFAULT);
      ok_ = a >= 0 && H5Awrite(a, H5T_NATIVE_INT, &schema) >= 0;
      if (a >= 0) H5Aclose(a);
      H5Sclose(s);
    }
  }
  ~NasH5File() { Close(); }
  NasH5File(const NasH5File&) = delete;
  NasH5File& operator=(const NasH5File&) = delete;

  // False once any write failed.
  bool Ok() const { return ok_; }

  // An empty group (with the groups above it).
  void Group(const std::string& path)
  {
    if (file_ < 0) return;
    hid_t lcpl = H5Pcreate(H5P_LINK_CREATE);
    H5Pset_create_intermediate_group(lcpl, 1);
    hid_t g = H5Gcreate2(file_, path.c_str(), lcpl, H5P_DEFAULT, H5P_DEFAULT);
    if (g < 0)
      ok_ = false;
    else
      H5Gclose(g);
    H5Pclose(lcpl);
  }

  // A one-dimensional compound dataset at the full path (groups above it made as
  // needed); chunked with deflate when compress is set.
  void Table(const std::string& path, const std::vector<Col>& cols, const std::vector<Row>& rows,
             bool compress = false)
  {
    if (file_ < 0) return;
    std::vector<size_t> offset;
    size_t size = 0;
    std::vector<hid_t> types;
    for (const Col& c : cols) {
      hid_t t = MemberType(c);
      offset.push_back(size);
      size += H5Tget_size(t);
      types.push_back(t);
    }
    hid_t ct = H5Tcreate(H5T_COMPOUND, std::max<size_t>(size, 1));
    for (size_t i = 0; i < cols.size(); ++i)
      if (H5Tinsert(ct, cols[i].name.c_str(), offset[i], types[i]) < 0) ok_ = false;
    std::vector<unsigned char> buf(std::max<size_t>(1, size * rows.size()), 0);
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t i = 0; i < cols.size() && i < rows[r].size(); ++i)
        Put(cols[i], rows[r][i], buf.data() + r * size + offset[i]);
    const hsize_t n = rows.size();
    hid_t space = H5Screate_simple(1, &n, nullptr);
    hid_t lcpl = H5Pcreate(H5P_LINK_CREATE);
    H5Pset_create_intermediate_group(lcpl, 1);
    hid_t dcpl = H5Pcreate(H5P_DATASET_CREATE);
    if (compress && n > 0) {
      const hsize_t chunk = std::min<hsize_t>(n, 64);
      H5Pset_chunk(dcpl, 1, &chunk);
      H5Pset_deflate(dcpl, 6);
    }
    hid_t d = H5Dcreate2(file_, path.c_str(), ct, space, lcpl, dcpl, H5P_DEFAULT);
    if (d < 0 || (n > 0 && H5Dwrite(d, ct, H5S_ALL, H5S_ALL, H5P_DEFAULT, buf.data()) < 0))
      ok_ = false;
    if (d >= 0) H5Dclose(d);
    H5Pclose(dcpl);
    H5Pclose(lcpl);
    H5Sclose(space);
    H5Tclose(ct);
    for (hid_t t : types) H5Tclose(t);
  }

  // Flushes and closes the file; false when that failed or a write before did.
  bool Close()
  {
    if (file_ >= 0) {
      if (H5Fclose(file_) < 0) ok_ = false;
      file_ = -1;
      H5Eset_auto2(H5E_DEFAULT, func_, data_);
    }
    return ok_;
  }

 private:
  static hid_t MemberType(const Col& c)
  {
    if (c.kind == 's') {
      hid_t t = H5Tcopy(H5T_C_S1);
      H5Tset_size(t, size_t(std::max(1, c.n)));
      H5Tset_strpad(t, H5T_STR_NULLPAD);
      return t;
    }
    const hid_t base = c.kind == 'd'   ? H5T_NATIVE_DOUBLE
                       : c.kind == 'l' ? H5T_NATIVE_INT64
                                       : H5T_NATIVE_INT32;
    if (c.n <= 1) return H5Tcopy(base);
    const hsize_t dim = hsize_t(c.n);
    return H5Tarray_create2(base, 1, &dim);
  }

  static double Clamp(double v, double lo, double hi)
  {
    return std::isnan(v) ? 0.0 : std::min(hi, std::max(lo, v));
  }

  static void Put(const Col& c, const Cell& cell, unsigned char* p)
  {
    if (c.kind == 's') {
      std::memcpy(p, cell.s.data(), std::min(cell.s.size(), size_t(std::max(1, c.n))));
      return;
    }
    const int n = std::max(1, c.n);
    for (int k = 0; k < n && k < int(cell.v.size()); ++k) {
      const double v = cell.v[size_t(k)];
      if (c.kind == 'd') {
        std::memcpy(p + size_t(k) * 8, &v, 8);
      } else if (c.kind == 'l') {
        const int64_t x = int64_t(Clamp(v, -9.2e18, 9.2e18));
        std::memcpy(p + size_t(k) * 8, &x, 8);
      } else {
        const int32_t x = int32_t(Clamp(v, -2147483648.0, 2147483647.0));
        std::memcpy(p + size_t(k) * 4, &x, 4);
      }
    }
  }

  hid_t file_ = -1;
  bool ok_ = false;
  H5E_auto2_t func_ = nullptr;
  void* data_ = nullptr;
};

}  // namespace nash5
