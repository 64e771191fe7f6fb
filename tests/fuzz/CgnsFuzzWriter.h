#pragma once
// The CGNS writer of the structure fuzz target: a byte string chooses a small file's
// structure (zone kinds and sizes, coordinate names, section types, ranges and node
// values, 1-to-1 ranges and transforms, general connections with point lists, holes, flow
// solutions with their fields, vertex boundary conditions and families, moving-grid
// pointers), which the CGNS library writes. The kit's CGNS tests read the fuzz seeds'
// files through it too.
#include <cgnslib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "vdm/vdm_CGNSVLib.h"

namespace cgnsfuzz {

struct CgnsFuzzBytes {
  const uint8_t* data;
  size_t size, pos = 0;
  int Next() { return pos < size ? data[pos++] : 0; }
  // A value in lo..hi.
  int In(int lo, int hi) { return lo + Next() % (hi - lo + 1); }
  // A small signed value, mostly in range of a zone of up to 6 per direction.
  int Small() { return int(int8_t(Next())) / 16; }
};

inline void CgnsFuzzWrite(CgnsFuzzBytes& in, const std::string& path)
{
  int fn = 0;
  if (cg_set_file_type(in.Next() & 1 ? CG_FILE_ADF : CG_FILE_HDF5) != CG_OK ||
      cg_open(path.c_str(), CG_MODE_WRITE, &fn) != CG_OK)
    return;
  static const char* const kCoordNames[8] = {"CoordinateX", "CoordinateY",     "CoordinateZ",
                                             "CoordinateR", "CoordinateTheta", "CoordinatePhi",
                                             "Density",     "CoordinateX"};
  const int nbases = in.In(1, 2);
  for (int bb = 1; bb <= nbases; ++bb) {
    const int cellDim = in.In(1, 3), physDim = in.In(cellDim, 3);
    int b = 0;
    if (cg_base_write(fn, ("Base" + std::to_string(bb)).c_str(), cellDim, physDim, &b) != CG_OK)
      break;
    const int nzones = in.In(1, 3);
    struct Written {
      int z, nverts, ncells;
    };
    std::vector<Written> written;
    for (int zz = 1; zz <= nzones; ++zz) {
      const bool structured = in.Next() & 1;
      cgsize_t sz[9] = {0};
      int nverts = 1, z = 0;
      if (structured) {
        for (int d = 0; d < cellDim; ++d) {
          sz[d] = in.In(1, 6);
          sz[cellDim + d] = sz[d] > 1 ? sz[d] - 1 : 0;
          nverts *= int(sz[d]);
        }
      } else {
        sz[0] = nverts = in.In(1, 40);
        sz[1] = in.In(1, 20);
      }
      const std::string name = "Z" + std::to_string(zz);
      if (cg_zone_write(fn, b, name.c_str(), sz,
                        structured ? CGNS_ENUMV(Structured) : CGNS_ENUMV(Unstructured),
                        &z) != CG_OK)
        continue;
      int ncells = structured ? 1 : int(sz[1]);
      for (int d = 0; structured && d < cellDim; ++d) ncells *= int(sz[cellDim + d]);
      written.push_back({z, nverts, ncells});
      const int ncoords = in.In(0, 3);
      for (int c = 0; c < ncoords; ++c) {
        std::vector<double> v(static_cast<size_t>(nverts));
        for (double& x : v) x = in.Small();
        int ci = 0;
        cg_coord_write(fn, b, z, CGNS_ENUMV(RealDouble), kCoordNames[in.Next() % 8], v.data(), &ci);
      }
      if (!structured) {
        const int nsec = in.In(0, 3);
        int start = 1;
        for (int s = 0; s < nsec; ++s) {
          const int type = in.In(2, 26);
          const int count = in.In(1, 6);
          int npe = 0;
          const bool variable = type == CGNS_ENUMV(MIXED) || type == CGNS_ENUMV(NGON_n) ||
                                type == CGNS_ENUMV(NFACE_n);
          std::vector<cgsize_t> data, offsets{0};
          for (int e = 0; e < count; ++e) {
            int n = 0;
            if (type == CGNS_ENUMV(MIXED)) {
              const int et = in.In(2, 24);
              data.push_back(et);
              if (cg_npe(CGNS_ENUMT(ElementType_t)(et), &n) != CG_OK || n <= 0) n = in.In(1, 4);
            } else if (variable) {
              n = in.In(1, 6);
            } else if (cg_npe(CGNS_ENUMT(ElementType_t)(type), &npe) != CG_OK || npe <= 0) {
              break;
            } else {
              n = npe;
            }
            for (int k = 0; k < n; ++k) data.push_back(in.In(-1, nverts + 1));
            offsets.push_back(cgsize_t(data.size()));
          }
          if (data.empty()) continue;
          // Element numbers may leave gaps between sections; the data always fits the range.
          start += in.Next() % 8 == 0 ? in.In(0, 3) : 0;
          const int end = start + int(offsets.size()) - 2;
          int si = 0;
          if (variable)
            cg_poly_section_write(fn, b, z, ("S" + std::to_string(s)).c_str(),
                                  CGNS_ENUMT(ElementType_t)(type), start, end, in.In(0, 2),
                                  data.data(), offsets.data(), &si);
          else
            cg_section_write(fn, b, z, ("S" + std::to_string(s)).c_str(),
                             CGNS_ENUMT(ElementType_t)(type), start, end, in.In(0, 2), data.data(),
                             &si);
          start = end + 1;
        }
      }
      // Interfaces to any zone (written before the donor may exist), and holes.
      const int nconn = in.In(0, 2);
      for (int c = 0; c < nconn; ++c) {
        const std::string donor = "Z" + std::to_string(in.In(1, 3));
        if (structured && (in.Next() & 1)) {
          cgsize_t r[6], d[6];
          int t[3];
          for (int k = 0; k < 6; ++k) r[k] = in.In(0, 6), d[k] = in.In(0, 6);
          for (int k = 0; k < 3; ++k) t[k] = in.In(-4, 4);
          int ii = 0;
          cg_1to1_write(fn, b, z, ("I" + std::to_string(c)).c_str(), donor.c_str(), r, d, t, &ii);
        } else {
          const int npts = in.In(1, 4);
          std::vector<cgsize_t> pts(size_t(3 * npts)), dpts(size_t(3 * npts));
          for (cgsize_t& v : pts) v = in.In(0, 7);
          for (cgsize_t& v : dpts) v = in.In(0, 7);
          int ii = 0;
          cg_conn_write(fn, b, z, ("C" + std::to_string(c)).c_str(), CGNS_ENUMV(Vertex),
                        CGNS_ENUMV(Abutting1to1), CGNS_ENUMV(PointList), npts, pts.data(),
                        donor.c_str(), CGNS_ENUMV(Unstructured), CGNS_ENUMV(PointListDonor),
                        CGNS_ENUMV(Integer), npts, dpts.data(), &ii);
        }
      }
      if (in.Next() % 4 == 0) {
        const bool range = in.Next() & 1;
        const int idim = structured ? cellDim : 1;
        const int npts = range ? 2 : in.In(1, 4);
        std::vector<cgsize_t> pts(size_t(idim * npts));
        for (cgsize_t& v : pts) v = in.In(-1, 7);
        int hi = 0;
        cg_hole_write(fn, b, z, "H", in.Next() & 1 ? CGNS_ENUMV(Vertex) : CGNS_ENUMV(CellCenter),
                      range ? CGNS_ENUMV(PointRange) : CGNS_ENUMV(PointList), 1, npts, pts.data(),
                      &hi);
      }
    }
    // Solutions come after every zone's structure, so that inputs without them keep their
    // meaning.
    static const char* const kSolNames[4] = {"Flow", "Flow 5 0 0", "Flow 7 0 0", "Other"};
    static const char* const kFields[10] = {
        "VelocityX", "VelocityY",      "VelocityR",    "VelocityTheta", "Pressure",
        "MyField",   "SecTopStressXX", "Pressure_TOT", "StressXY",      "Sec2Density"};
    const CGNS_ENUMT(GridLocation_t)
        kLocations[3] = {CGNS_ENUMV(Vertex), CGNS_ENUMV(CellCenter), CGNS_ENUMV(FaceCenter)};
    for (const Written& w : written) {
      const int nsols = in.In(0, 2);
      for (int k = 0; k < nsols; ++k) {
        int si = 0;
        const auto loc = kLocations[in.Next() % 3];
        if (cg_sol_write(fn, b, w.z, kSolNames[in.Next() % 4], loc, &si) != CG_OK) continue;
        const int nfields = in.In(1, 4);
        // Room for any location's values of a small zone.
        std::vector<double> v(size_t(4 * (w.nverts + w.ncells) + 64));
        for (int f = 0; f < nfields; ++f) {
          for (double& x : v) x = in.Small();
          int fi = 0;
          cg_field_write(fn, b, w.z, si, CGNS_ENUMV(RealDouble), kFields[in.Next() % 10], v.data(),
                         &fi);
        }
      }
    }
    // Boundary conditions at vertices (lists or ranges of any points), some of a family.
    if (in.Next() & 1) {
      int fam = 0, fbc = 0;
      if (cg_family_write(fn, b, "inlet", &fam) == CG_OK && (in.Next() & 1))
        cg_fambc_write(fn, b, fam, "inflow", CGNS_ENUMT(BCType_t)(in.In(0, 26)), &fbc);
    }
    for (const Written& w : written) {
      const int nbcs = in.In(0, 2);
      for (int k = 0; k < nbcs; ++k) {
        const bool range = in.Next() & 1;
        const int npts = range ? 2 : in.In(1, 4);
        std::vector<cgsize_t> pts(size_t(3 * npts));
        for (cgsize_t& v : pts) v = in.In(-1, 8);
        const int type = in.In(0, 26);
        int bc = 0;
        if (cg_boco_write(fn, b, w.z, ("B" + std::to_string(k)).c_str(), CGNS_ENUMT(BCType_t)(type),
                          range ? CGNS_ENUMV(PointRange) : CGNS_ENUMV(PointList), npts, pts.data(),
                          &bc) != CG_OK)
          continue;
        auto there = [&] {
          return cg_goto(fn, b, "Zone_t", w.z, "ZoneBC_t", 1, "BC_t", bc, "end") == CG_OK;
        };
        if (type == CGNS_ENUMV(FamilySpecified) && there()) cg_famname_write("inlet");
        // Faces, cells and edges as well as vertices, and data sets of scalars and vectors.
        static const CGNS_ENUMT(GridLocation_t) kBCLocations[7] = {
            CGNS_ENUMV(Vertex),      CGNS_ENUMV(CellCenter),  CGNS_ENUMV(FaceCenter),
            CGNS_ENUMV(IFaceCenter), CGNS_ENUMV(JFaceCenter), CGNS_ENUMV(KFaceCenter),
            CGNS_ENUMV(EdgeCenter)};
        const int extra = in.Next();
        if ((extra & 1) && there()) cg_gridlocation_write(kBCLocations[in.Next() % 7]);
        int ds = 0;
        if (!(extra & 2) || cg_dataset_write(fn, b, w.z, bc, "D", CGNS_ENUMV(BCWall), &ds) != CG_OK)
          continue;
        const int kind = extra & 4 ? 2 : 3;  // Dirichlet or Neumann
        if (cg_bcdata_write(fn, b, w.z, bc, ds, CGNS_ENUMT(BCDataType_t)(kind)) != CG_OK ||
            cg_goto(fn, b, "Zone_t", w.z, "ZoneBC_t", 1, "BC_t", bc, "BCDataSet_t", ds, "BCData_t",
                    kind, "end") != CG_OK)
          continue;
        static const char* const kArrays[5] = {"VelocityX", "VelocityY", "VelocityZ", "Pressure",
                                               "Velocity"};
        const int narrays = in.In(1, 3);
        for (int a = 0; a < narrays; ++a) {
          const cgsize_t len = in.In(1, 24);
          std::vector<double> v(static_cast<size_t>(len));
          for (double& x : v) x = in.Small();
          cg_array_write(kArrays[in.Next() % 5], CGNS_ENUMV(RealDouble), 1, &len, v.data());
        }
      }
    }
    // Flow-equation sets under zones, with any governing equations and gas model.
    for (const Written& w : written) {
      if (!(in.Next() & 1) || cg_goto(fn, b, "Zone_t", w.z, "end") != CG_OK ||
          cg_equationset_write(in.In(1, 3)) != CG_OK ||
          cg_goto(fn, b, "Zone_t", w.z, "FlowEquationSet_t", 1, "end") != CG_OK)
        continue;
      // 8 is no governing-equations type, and no value of the enumeration either: the
      // library would refuse it and write nothing, so it is not passed at all.
      const int governing = in.In(0, 8);
      if (governing < 8) cg_governing_write(CGNS_ENUMT(GoverningEquationsType_t)(governing));
      if (in.Next() & 1) cg_model_write("GasModel_t", CGNS_ENUMT(ModelType_t)(in.In(0, 22)));
    }
    const int nsteps = in.In(0, 2);
    if (nsteps > 0 && cg_biter_write(fn, b, "TimeIterValues", nsteps) == CG_OK &&
        cg_goto(fn, b, "BaseIterativeData_t", 1, "end") == CG_OK) {
      const cgsize_t n = nsteps;
      const double times[2] = {0.5, 1.0};
      cg_array_write("TimeValues", CGNS_ENUMV(RealDouble), 1, &n, times);
      for (const Written& w : written) {
        if (!(in.Next() & 1) || cg_ziter_write(fn, b, w.z, "ZoneIterativeData") != CG_OK ||
            cg_goto(fn, b, "Zone_t", w.z, "ZoneIterativeData_t", 1, "end") != CG_OK)
          continue;
        static const char* const kPointers[2] = {"FlowSolutionPointers", "GridCoordinatesPointers"};
        // Two names of 32 characters each, blank-padded, and the terminator the
        // formatting adds after them.
        char text[2 * 32 + 1];
        // The two names taken one after the other: as arguments of one call their order
        // would be the compiler's.
        const char* solution = kSolNames[in.Next() % 4];
        const char* grid = in.Next() & 1 ? "GridCoordinates" : "Moved";
        std::snprintf(text, sizeof text, "%-32s%-32s", solution, grid);
        const cgsize_t dims[2] = {32, n};
        cg_array_write(kPointers[in.Next() & 1], CGNS_ENUMV(Character), 2, dims, text);
      }
    }
  }
  cg_close(fn);
}

// Reads every dataset of the library, the further bases' as well.
inline void CgnsFuzzReadAll(vdm_CGNSVLib* lib, int depth)
{
  int n = 0;
  vdm_CGNSVLibGetNumDatasets(lib, &n);
  for (int i = 0; i < n; ++i) {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_CGNSVLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
    if (type == 0) {
      vdm_CGNSVLibLibDataset(lib, 1, i);
      if (vdm_CGNSVLibError(lib) == 0 && depth < 4) {
        CgnsFuzzReadAll(lib, depth + 1);
        vdm_CGNSVLibLibDataset(lib, 2, 0);
      }
      continue;
    }
    if (lrec < 0 || lrec > 1000000) continue;
    // lrec counts the dataset's values; the product covers a header that says otherwise.
    const int64_t count = std::max<int64_t>({lrec, int64_t(nrow) * ncol, 1});
    if (count > 1000000) continue;
    std::vector<unsigned char> values(size_t(count) * 16 + 16);
    vdm_CGNSVLibReadDataset(lib, i, values.data());
    vdm_CGNSVLibError(lib);
  }
}

}  // namespace cgnsfuzz
