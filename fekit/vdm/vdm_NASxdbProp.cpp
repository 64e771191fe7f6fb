// The XDB property and material tables. Every row goes to the builder the
// deck and OUTPUT2 readers use for the same card, so a model read from a
// database carries the same properties and materials as its deck.
#include "vdm/vdm_NASxdb_p.h"

#include "vdm/vdm_NASFilMat.h"
#include "vdm/vdm_NASFilProp.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibModel_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"

#include <cstring>

namespace {

// The longest material row read (MAT9).
constexpr int kMatColumns = 32;

double D(vdm_NASLib* lib, int c)
{
  return vdm_NASxdbReal(lib, c);
}

int I(vdm_NASLib* lib, int c)
{
  return vdm_NASxdbInt(lib, c);
}

int XdbPropRow(vdm_NASLib* lib, const char* name)
{
  vsy_Dictionary* d = lib->propdict;
  auto is = [name](const char* n) { return std::strcmp(name, n) == 0; };
  if (is("PSHELL  ")) {
    const bool z1 = !vdm_NASxdbBlank(lib, 9), z2 = !vdm_NASxdbBlank(lib, 10);
    return vdm_NASFil_PropPSHELL(d, I(lib, 1), I(lib, 2), I(lib, 4), I(lib, 6), I(lib, 11),
                                 vdm_NASxdbBlank(lib, 3) ? 0.0 : D(lib, 3), D(lib, 8), D(lib, 5),
                                 D(lib, 7), z1, z2, z1 ? D(lib, 9) : 0.0, z2 ? D(lib, 10) : 0.0);
  }
  if (is("PBAR    ")) {
    // Each stress recovery point has the same place at both ends.
    double pts[4][4];
    for (int k = 0; k < 4; ++k) {
      pts[k][0] = pts[k][2] = D(lib, 11 + 2 * k);
      pts[k][1] = pts[k][3] = D(lib, 12 + 2 * k);
    }
    return vdm_NASFil_PropPBAR(d, I(lib, 1), I(lib, 2), D(lib, 3), D(lib, 4), D(lib, 5), D(lib, 6),
                               D(lib, 7), D(lib, 9), D(lib, 10), D(lib, 8), pts[0], pts[1], pts[2],
                               pts[3]);
  }
  if (is("PSHEAR  "))
    return vdm_NASFil_PropPSHEAR(d, I(lib, 1), I(lib, 2), D(lib, 3), D(lib, 4), D(lib, 5),
                                 D(lib, 6));
  if (is("PHBDY   ")) return vdm_NASFil_PropPHBDY(d, I(lib, 1), D(lib, 2));
  if (is("PBUSH   ")) {
    double v[6][3];
    for (int g = 0; g < 6; ++g)
      for (int k = 0; k < 3; ++k) v[g][k] = D(lib, 2 + 3 * g + k);
    return vdm_NASFil_PropPBUSH(d, I(lib, 1), v[0], v[1], v[2], v[3], v[4], v[5], D(lib, 20),
                                D(lib, 21), D(lib, 22), D(lib, 23));
  }
  if (is("PROD    "))
    return vdm_NASFil_PropPROD(d, I(lib, 1), I(lib, 2), D(lib, 3), D(lib, 4), D(lib, 5), D(lib, 6));
  if (is("PTUBE   "))
    return vdm_NASFil_PropPTUBE(d, I(lib, 1), I(lib, 2), D(lib, 3), D(lib, 4), D(lib, 6),
                                D(lib, 5));
  if (is("PDAMP   ")) return vdm_NASFil_PropPDAMP(d, I(lib, 1), D(lib, 2));
  if (is("PELAS   ")) return vdm_NASFil_PropPELAS(d, I(lib, 1), D(lib, 2), D(lib, 3), D(lib, 4));
  if (is("PMASS   ")) return vdm_NASFil_PropPMASS(d, I(lib, 1), D(lib, 2));
  if (is("PVISC   ")) return vdm_NASFil_PropPVISC(d, I(lib, 1), D(lib, 2), D(lib, 3));
  if (is("PWELD   ")) return vdm_NASFil_PropPWELD(d, I(lib, 1), I(lib, 2), D(lib, 3));
  if (is("PGAP    "))
    return vdm_NASFil_PropPGAP(d, I(lib, 1), D(lib, 2), D(lib, 3), D(lib, 4), D(lib, 5), D(lib, 6),
                               D(lib, 7), D(lib, 8), D(lib, 9), D(lib, 10), D(lib, 11));
  if (is("PSOLID  "))
    return vdm_NASFil_PropSolid(d, "PSOLID  ", I(lib, 1), I(lib, 2), 1, I(lib, 3), 0.0, 0.0);
  // PBEAM: the two end stations; end B's columns are end A's + 16.
  double A[2], I1[2], I2[2], I12[2], J[2], NSM[2], CW[2], N1[2], N2[2];
  double pts[4][4];
  for (int e = 0; e < 2; ++e) {
    const int b = 3 + 16 * e;
    A[e] = D(lib, b);
    I1[e] = D(lib, b + 1);
    I2[e] = D(lib, b + 2);
    I12[e] = D(lib, b + 3);
    J[e] = D(lib, b + 4);
    NSM[e] = D(lib, b + 5);
    CW[e] = D(lib, 39 + e);
    N1[e] = D(lib, 45 + 2 * e);
    N2[e] = D(lib, 46 + 2 * e);
    for (int k = 0; k < 4; ++k) {
      pts[k][2 * e] = D(lib, b + 6 + 2 * k) - N1[e];
      pts[k][2 * e + 1] = D(lib, b + 7 + 2 * k) - N2[e];
    }
  }
  const double K1[2] = {D(lib, 33), D(lib, 33)}, K2[2] = {D(lib, 34), D(lib, 34)};
  const double S1[2] = {-N1[0], -N1[1]}, S2[2] = {-N2[0], -N2[1]};
  return vdm_NASFil_PropPBEAM(d, I(lib, 1), I(lib, 2), A, I1, I2, I12, J, K1, K2, CW, N1, N2, S1,
                              S2, NSM, pts[0], pts[1], pts[2], pts[3]);
}

// The material record type the shared material entry reader takes for an
// entity name; 0 none, -1 the fluid material.
int XdbMatType(const char* name)
{
  static const struct {
    const char* name;
    int type;
  } kTypes[] = {{"MAT1    ", 77},  {"MAT2    ", 78},  {"MAT3    ", 122}, {"MAT4    ", 234},
                {"MAT5    ", 235}, {"MAT8    ", 288}, {"MAT9    ", 300}, {"MAT10   ", -1}};
  for (const auto& t : kTypes)
    if (std::strcmp(t.name, name) == 0) return t.type;
  return 0;
}

int XdbMatRow(vdm_NASLib* lib, int type)
{
  // Word k of the entry is column k + 1.
  double w[kMatColumns];
  for (int k = 0; k < kMatColumns; ++k) w[k] = D(lib, k + 1);
  const int mid = I(lib, 1);
  if (type < 0) return vdm_NASFil_MatFluid(lib->mprops, mid, w[1], w[2], w[3]);
  if (type == 122) {
    // The shear modulus, expansions, reference temperature and damping lie
    // one column further than in the OUTPUT2 entry.
    for (int k = 9; k <= 14; ++k) w[k] = w[k + 1];
  } else if (type == 234 && vdm_NASxdbBlank(lib, 4)) {
    w[3] = 1.0;
  } else if (type == 300) {
    if (w[19] == 0.0) w[19] = w[16];
    if (w[21] == 0.0) w[21] = w[19];
  }
  return vdm_NASLibMaterialEntry(lib->mprops, type, mid, w);
}

}  // namespace

int vdm_NASLib_XDBProperty(vdm_NASLib* lib)
{
  static const char* const kProps[] = {"PSHEAR  ", "PTUBE   ", "PSHELL  ", "PBAR    ", "PBEAM   ",
                                       "PBUSH   ", "PHBDY   ", "PSOLID  ", "PROD    ", "PDAMP   ",
                                       "PELAS   ", "PMASS   ", "PGAP    ", "PVISC   ", "PWELD   "};
  const char* name = lib->xdb->entity;
  bool prop = false;
  for (const char* p : kProps) prop = prop || std::strcmp(p, name) == 0;
  const int mat = XdbMatType(name);
  if (!prop && !mat) return -1;
  return vdm_NASxdbEachRow(lib, [&]() {
    // Under a caller's connectivity the rows are walked and not taken.
    if (lib->userconnect) return 0;
    int code = 0;
    if (prop)
      code = vdm_NASLibPropTables(lib) ? XdbPropRow(lib, name) : SYS_ERROR_MEMORY;
    else {
      if (mat == 234) lib->thermalmat = 1;
      if (!lib->mprops) lib->mprops = vsy_HashTableBegin();
      code = lib->mprops ? XdbMatRow(lib, mat) : SYS_ERROR_MEMORY;
    }
    if (code) vdm_LibFrameFail(&lib->frame, "vdm_NASLibOpen", code, "Element properties");
    return code;
  });
}
