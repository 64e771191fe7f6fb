// Damaged CGNS files, HDF5 and ADF, through the kit's CGNS open: the input's first byte
// picks the file, the rest damages it.
//   0   the rest of the input is the file itself;
//   1-4 a file written here by the CGNS library (HDF5 and ADF, each with and without
//       flow solutions), 5-7 the shared real files (when the collection is there), 8-9 a
//       file written here of the point sets and arrays the CGNS library reads whole when
//       asked for them (HDF5 and ADF: a boundary condition with data, a hole, a connection,
//       user data and a moving grid), damaged
//       by edits of five bytes each: a 24-bit offset (little-endian, taken modulo the
//       file's size), an operation (even: exclusive-or with the value, odd below 0x80: the
//       byte set to the value, from 0x80: the file cut there) and the value.
// The file is opened through the kit's CGNS library, every dataset read and the library
// closed: the open must end in the kit's codes whatever the CGNS and HDF5 libraries make
// of the bytes.
#include <cgnslib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CgnsFuzzWriter.h"
#include "FuzzFile.h"
#include "vdm/vdm_CGNSVLib.h"

namespace {

// The structure writer's input for the files written here: two zones of either kind with
// coordinates, sections, interfaces and, in the first, solutions and boundary conditions.
const uint8_t kCgdPlain[] = {0, 1, 3, 2, 0, 4, 4, 3, 0, 1,  2,  3,  9, 2, 17, 5, 6,
                             1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0,  0};
const uint8_t kCgdFlow[] = {0, 1, 3, 1, 1, 5, 4, 3, 2, 0, 1, 2, 3, 2, 1, 1, 2, 1,
                            1, 4, 4, 2, 7, 1, 3, 2, 1, 5, 6, 7, 8, 1, 2, 1, 1, 0,
                            1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 1, 3, 5, 7, 9, 1, 0};

std::string CgdWritten(int which)
{
  const bool adf = which == 2 || which == 4;
  const bool flow = which >= 3;
  static std::string written[5];
  std::string& path = written[which];
  if (!path.empty()) return path;
  path = fuzz::ScratchFile("cgnsbase") + std::to_string(which) + ".cgns";
  std::vector<uint8_t> bytes(flow ? std::begin(kCgdFlow) : std::begin(kCgdPlain),
                             flow ? std::end(kCgdFlow) : std::end(kCgdPlain));
  // The writer's first byte picks the file type: odd is ADF.
  bytes[0] = adf ? 1 : 0;
  cgnsfuzz::CgnsFuzzBytes in{bytes.data(), bytes.size()};
  cgnsfuzz::CgnsFuzzWrite(in, path);
  return path;
}

// A hexahedron with every point set and array the library reads from the file on demand.
std::string CgdPointSets(int which)
{
  static std::string written[2];
  std::string& path = written[which - 8];
  if (!path.empty()) return path;
  path = fuzz::ScratchFile("cgnspoints") + std::to_string(which) + ".cgns";
  int fn = 0, b = 0, z = 0, i = 0;
  if (cg_set_file_type(which == 9 ? CG_FILE_ADF : CG_FILE_HDF5) != CG_OK ||
      cg_open(path.c_str(), CG_MODE_WRITE, &fn) != CG_OK)
    return path;
  const cgsize_t sizes[3] = {8, 1, 0}, one = 1, eight = 8, four = 4;
  const double xyz[3][8] = {
      {0, 1, 1, 0, 0, 1, 1, 0}, {0, 0, 1, 1, 0, 0, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}};
  const char* const names[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
  const cgsize_t hexa[8] = {1, 2, 3, 4, 5, 6, 7, 8}, bottom[4] = {1, 2, 3, 4}, hole[2] = {5, 6},
                 own[2] = {1, 2}, donor[2] = {1, 2};
  const double pressure[4] = {1, 2, 3, 4}, user[3] = {7, 8, 9}, time = 0.5;
  cg_base_write(fn, "Base", 3, 3, &b);
  cg_zone_write(fn, b, "Zone", sizes, CGNS_ENUMV(Unstructured), &z);
  for (int c = 0; c < 3; ++c)
    cg_coord_write(fn, b, z, CGNS_ENUMV(RealDouble), names[c], xyz[c], &i);
  cg_section_write(fn, b, z, "Hex", CGNS_ENUMV(HEXA_8), 1, 1, 0, hexa, &i);
  int bc = 0, ds = 0, g = 0;
  cg_boco_write(fn, b, z, "Bottom", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointList), 4, bottom, &bc);
  if (cg_dataset_write(fn, b, z, bc, "D", CGNS_ENUMV(BCWall), &ds) == CG_OK &&
      cg_bcdata_write(fn, b, z, bc, ds, CGNS_ENUMV(Dirichlet)) == CG_OK &&
      cg_goto(fn, b, "Zone_t", z, "ZoneBC_t", 1, "BC_t", bc, "BCDataSet_t", ds, "BCData_t",
              CGNS_ENUMV(Dirichlet), "end") == CG_OK)
    cg_array_write("Pressure", CGNS_ENUMV(RealDouble), 1, &four, pressure);
  cg_hole_write(fn, b, z, "H", CGNS_ENUMV(Vertex), CGNS_ENUMV(PointList), 1, 2, hole, &i);
  cg_conn_write(fn, b, z, "C", CGNS_ENUMV(Vertex), CGNS_ENUMV(Abutting1to1), CGNS_ENUMV(PointList),
                2, own, "Zone", CGNS_ENUMV(Unstructured), CGNS_ENUMV(PointListDonor),
                CGNS_ENUMV(Integer), 2, donor, &i);
  if (cg_grid_write(fn, b, z, "Moved", &g) == CG_OK &&
      cg_goto(fn, b, "Zone_t", z, "GridCoordinates_t", g, "end") == CG_OK)
    for (int c = 0; c < 3; ++c) cg_array_write(names[c], CGNS_ENUMV(RealDouble), 1, &eight, xyz[c]);
  if (cg_goto(fn, b, "end") == CG_OK && cg_user_data_write("Extra") == CG_OK &&
      cg_goto(fn, b, "UserDefinedData_t", 1, "end") == CG_OK) {
    const cgsize_t three = 3;
    cg_array_write("Values", CGNS_ENUMV(RealDouble), 1, &three, user);
  }
  if (cg_biter_write(fn, b, "TimeIterValues", 1) == CG_OK &&
      cg_goto(fn, b, "BaseIterativeData_t", 1, "end") == CG_OK)
    cg_array_write("TimeValues", CGNS_ENUMV(RealDouble), 1, &one, &time);
  if (cg_ziter_write(fn, b, z, "ZoneIterativeData") == CG_OK &&
      cg_goto(fn, b, "Zone_t", z, "ZoneIterativeData_t", 1, "end") == CG_OK) {
    char text[33];
    std::snprintf(text, sizeof text, "%-32s", "Moved");
    const cgsize_t dims[2] = {32, 1};
    cg_array_write("GridCoordinatesPointers", CGNS_ENUMV(Character), 2, dims, text);
  }
  cg_close(fn);
  return path;
}

std::string CgdReal(int which)
{
  static const char* const kFiles[3] = {"cgnslib_vers-3000.cgns", "sqnz_s.adf.cgns",
                                        "cgnslib_vers-4400.cgns"};
  const char* root = std::getenv("PX_REAL_DATA");
  return std::string(root && *root ? root : "/work/shared/data/real") + "/cgns/" +
         kFiles[which - 5];
}

std::string CgdBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0 || size > (1u << 20)) return 0;
  const int which = data[0] % 10;
  std::string file;
  if (which == 0) {
    file.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  } else {
    static std::string bases[10];
    if (bases[which].empty())
      bases[which] = CgdBytes(which <= 4   ? CgdWritten(which)
                              : which >= 8 ? CgdPointSets(which)
                                           : CgdReal(which));
    file = bases[which];
    if (file.empty()) return 0;
    for (size_t at = 1; at + 5 <= size && !file.empty(); at += 5) {
      const size_t offset =
          (size_t(data[at]) | size_t(data[at + 1]) << 8 | size_t(data[at + 2]) << 16) % file.size();
      const uint8_t op = data[at + 3], value = data[at + 4];
      if (op >= 0x80)
        file.resize(offset);
      else if (op & 1)
        file[offset] = char(value);
      else
        file[offset] = char(uint8_t(file[offset]) ^ value);
    }
  }
  const std::string path = fuzz::ScratchFile("cgnsdamaged") + ".cgns";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
  }
  vdm_CGNSVLib* lib = vdm_CGNSVLibBegin();
  if (!lib) return 0;
  vdm_CGNSVLibOpen(lib, 0, path.c_str(), 26);
  if (vdm_CGNSVLibError(lib) == 0) cgnsfuzz::CgnsFuzzReadAll(lib, 0);
  vdm_CGNSVLibClose(lib);
  vdm_CGNSVLibError(lib);
  vdm_CGNSVLibEnd(lib);
  std::remove(path.c_str());
  return 0;
}
