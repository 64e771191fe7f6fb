// The output database's materials as kit materials, the temperature tables among them as
// time curves, and datum systems as kit coordinate systems.
#include "vdm/vdmodbMat_p.h"

#include "vdm/odbapi/odbapi.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_MProp.h"
#include "vis/vis_RotVec.h"
#include "vis/vis_TCurve.h"
#include "vsy/vsy_Error.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace {

constexpr float kOdbMatPi = 3.14159265358979323846f;

// Single precision without the undefined overflow: magnitudes beyond the float range
// become infinite, values that are not numbers stay so.
// ------------------------------------------------------------------------- layouts
// What one row of a behaviour's table gives: the value types with their lengths and a
// fill that writes all of them, one after the other, from the row's first ncols columns;
// the temperature is the column after them.
struct OdbMatOut {
  int type;
  int length;
};

struct OdbMatLayout {
  int ncols;
  int nout;
  OdbMatOut out[3];
  void (*fill)(const double* row, double* values);
};

// The isotropic stiffness of E and nu in the packed lower triangle of the 11, 22, 33, 12,
// 23, 13 order.
void OdbMatIsoStiffness(const double* r, double* v)
{
  const double e = r[0], nu = r[1];
  const double d = (1.0 + nu) * (1.0 - 2.0 * nu);
  for (int k = 0; k < 21; ++k) v[k] = 0.0;
  v[0] = v[2] = v[5] = e * (1.0 - nu) / d;
  v[1] = v[3] = v[4] = e * nu / d;
  v[9] = v[14] = v[20] = e / (2.0 * (1.0 + nu));
}

const OdbMatLayout kOdbIsoPlain = {2, 2, {{1, 1}, {2, 1}}, [](const double* r, double* v) {
                                     v[0] = r[0];
                                     v[1] = r[1];
                                   }};
const OdbMatLayout kOdbIsoOrtho = {2, 3, {{7, 3}, {8, 3}, {9, 3}}, [](const double* r, double* v) {
                                     const double g = r[0] / (2.0 * (1.0 + r[1]));
                                     for (int k = 0; k < 3; ++k) {
                                       v[k] = r[0];
                                       v[3 + k] = r[1];
                                       v[6 + k] = g;
                                     }
                                   }};
const OdbMatLayout kOdbIsoAniso = {2, 1, {{11, 21}}, OdbMatIsoStiffness};
// E1, E2, E3, nu12, nu13, nu23, G12, G13, G23: the kit's order is 12, 23, 13.
const OdbMatLayout kOdbEngConst = {9, 3, {{7, 3}, {8, 3}, {9, 3}}, [](const double* r, double* v) {
                                     static const int from[9] = {0, 1, 2, 3, 5, 4, 6, 8, 7};
                                     for (int k = 0; k < 9; ++k) v[k] = r[from[k]];
                                   }};
// E1, E2, nu12, G12, G13, G23.
const OdbMatLayout kOdbLamina = {6, 3, {{7, 3}, {8, 3}, {9, 3}}, [](const double* r, double* v) {
                                   const double in[9] = {r[0], r[1], 0.0,  r[2], 0.0,
                                                         0.0,  r[3], r[5], r[4]};
                                   for (int k = 0; k < 9; ++k) v[k] = in[k];
                                 }};
// D1111, D1122, D2222, D1133, D2233, D3333, D1212, D1313, D2323.
const OdbMatLayout kOdbOrtho = {9, 1, {{11, 21}}, [](const double* r, double* v) {
                                  for (int k = 0; k < 21; ++k) v[k] = 0.0;
                                  for (int k = 0; k < 6; ++k) v[k] = r[k];
                                  v[9] = r[6];
                                  v[20] = r[7];
                                  v[14] = r[8];
                                }};
// The 21 terms by the table's columns: 11 and 12 rows first, then the 13 row, then the
// 23 row (D1123, D2223, D3323, D1223, D1323, D2323) whose terms sit before the 13 row in
// the kit's order, and the 13-23 coupling in the 13 row.
const OdbMatLayout kOdbAniso = {21, 1, {{11, 21}}, [](const double* r, double* v) {
                                  static const int to[21] = {0,  1,  2,  3,  4,  5,  6,
                                                             7,  8,  9,  15, 16, 17, 18,
                                                             20, 10, 11, 12, 13, 19, 14};
                                  for (int k = 0; k < 21; ++k) v[to[k]] = r[k];
                                }};
const OdbMatLayout kOdbDensity = {1, 1, {{0, 1}}, [](const double* r, double* v) { v[0] = r[0]; }};
const OdbMatLayout kOdbSpecHeat = {
    1, 1, {{20, 1}}, [](const double* r, double* v) { v[0] = r[0]; }};
const OdbMatLayout kOdbCondIso = {1, 1, {{19, 1}}, [](const double* r, double* v) { v[0] = r[0]; }};
const OdbMatLayout kOdbCondIsoOrtho = {
    1, 1, {{25, 3}}, [](const double* r, double* v) { v[0] = v[1] = v[2] = r[0]; }};
const OdbMatLayout kOdbCondIsoAniso = {1, 1, {{26, 6}}, [](const double* r, double* v) {
                                         v[0] = v[2] = v[5] = r[0];
                                         v[1] = v[3] = v[4] = 0.0;
                                       }};
const OdbMatLayout kOdbCondOrtho = {3, 1, {{25, 3}}, [](const double* r, double* v) {
                                      for (int k = 0; k < 3; ++k) v[k] = r[k];
                                    }};
const OdbMatLayout kOdbCondOrthoAniso = {3, 1, {{26, 6}}, [](const double* r, double* v) {
                                           v[0] = r[0];
                                           v[2] = r[1];
                                           v[5] = r[2];
                                           v[1] = v[3] = v[4] = 0.0;
                                         }};
const OdbMatLayout kOdbCondAniso = {6, 1, {{26, 6}}, [](const double* r, double* v) {
                                      for (int k = 0; k < 6; ++k) v[k] = r[k];
                                    }};

const OdbMatLayout* OdbElasticLayout(const std::string& type, int mtype)
{
  if (type == "ISOTROPIC")
    return mtype == 0 ? &kOdbIsoPlain : mtype == 2 ? &kOdbIsoOrtho : &kOdbIsoAniso;
  // A material of type 3 (an anisotropic conductivity) keeps the engineering constants
  // as moduli, ratios and shear moduli: the kit has no rule turning them into a matrix.
  if (type == "ENGINEERING_CONSTANTS") return &kOdbEngConst;
  if (type == "LAMINA") return &kOdbLamina;
  if (type == "ORTHOTROPIC") return &kOdbOrtho;
  if (type == "ANISOTROPIC") return &kOdbAniso;
  return nullptr;
}

const OdbMatLayout* OdbConductivityLayout(const std::string& type, int mtype)
{
  if (type == "ISOTROPIC")
    return mtype == 0 ? &kOdbCondIso : mtype == 2 ? &kOdbCondIsoOrtho : &kOdbCondIsoAniso;
  if (type == "ORTHOTROPIC") return mtype == 2 ? &kOdbCondOrtho : &kOdbCondOrthoAniso;
  if (type == "ANISOTROPIC") return &kOdbCondAniso;
  return nullptr;
}

int OdbMatType(const odbapi::MaterialInfo& m)
{
  int mtype = 0;
  if (m.elastic) {
    const std::string& t = m.elastic->type;
    if (t == "ENGINEERING_CONSTANTS" || t == "LAMINA") mtype = 2;
    if (t == "ORTHOTROPIC" || t == "ANISOTROPIC") mtype = 3;
  }
  if (m.conductivity) {
    const std::string& t = m.conductivity->type;
    if (t == "ORTHOTROPIC" && mtype < 2) mtype = 2;
    if (t == "ANISOTROPIC") mtype = 3;
  }
  return mtype;
}

// One behaviour's values by its layout: a curve of every row holding its temperature
// when the table depends on temperature and has more than one such row, else the first
// row holding the layout's columns as it is.
void OdbMatBehaviour(vdm_ABALib* p, vis_MProp* m, const odbapi::MaterialTable& table,
                     const OdbMatLayout& layout)
{
  const std::size_t need = std::size_t(layout.ncols);
  int width = 0;
  for (int o = 0; o < layout.nout; ++o) width += layout.out[o].length;
  std::vector<double> values(static_cast<std::size_t>(width));
  std::vector<const std::vector<double>*> full;
  const std::vector<double>* first = nullptr;
  for (const std::vector<double>& row : table.table) {
    if (row.size() < need) continue;
    if (!first) first = &row;
    if (row.size() > need) full.push_back(&row);
  }
  if (table.temperatureDependency && full.size() > 1) {
    const std::size_t n = full.size();
    std::vector<double> t(n), all(n * std::size_t(width));
    for (std::size_t i = 0; i < n; ++i) {
      t[i] = (*full[i])[need];
      layout.fill(full[i]->data(), &all[i * std::size_t(width)]);
    }
    int at = 0;
    for (int o = 0; o < layout.nout; ++o) {
      const int len = layout.out[o].length;
      std::vector<double> comps(n * std::size_t(len));
      for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < len; ++c)
          comps[i * std::size_t(len) + std::size_t(c)] =
              all[i * std::size_t(width) + std::size_t(at + c)];
      int id = 0;
      vdm_odbTCurve(p, len, int(n), t.data(), comps.data(), &id);
      vis_MPropSetValueId(m, layout.out[o].type, id);
      at += len;
    }
    return;
  }
  if (!first) return;
  layout.fill(first->data(), values.data());
  int at = 0;
  for (int o = 0; o < layout.nout; ++o) {
    const int type = layout.out[o].type;
    // Young's modulus, Poisson's ratio and the isotropic conductivity are kept in single
    // precision, as the kit's other readers give them.
    if (type == 1 || type == 2 || type == 19)
      vis_MPropSetValuef(m, type, vdm_odbprops::Narrow(values[std::size_t(at)]));
    else
      vis_MPropSetValuedv(m, type, &values[std::size_t(at)]);
    at += layout.out[o].length;
  }
}

}  // namespace

void vdm_odbMaterials(vdm_ABALib* p)
{
  vdm_odbFields& o = p->odbf;
  const std::vector<odbapi::MaterialInfo> materials = o.odb->materials();
  for (const odbapi::MaterialInfo& mat : materials) {
    vis_MProp* m = vdm_odbprops::Enter(o.mprops, &o.nummprop, vis_MPropBegin, vis_MPropEnd);
    vdm_odbprops::Name(o.mpropdict, mat.name.c_str(), m);
    vis_MPropSetId(m, o.nummprop);
    vis_MPropSetName(m, mat.name.c_str());
    const int mtype = OdbMatType(mat);
    vis_MPropDef(m, mtype);
    if (mat.elastic) {
      const OdbMatLayout* layout = OdbElasticLayout(mat.elastic->type, mtype);
      if (layout) OdbMatBehaviour(p, m, *mat.elastic, *layout);
    }
    if (mat.density) OdbMatBehaviour(p, m, *mat.density, kOdbDensity);
    if (mat.specificHeat) OdbMatBehaviour(p, m, *mat.specificHeat, kOdbSpecHeat);
    if (mat.conductivity) {
      const OdbMatLayout* layout = OdbConductivityLayout(mat.conductivity->type, mtype);
      if (layout) OdbMatBehaviour(p, m, *mat.conductivity, *layout);
    }
    // The material keeps its values in stores of its own; one that could not grow has
    // reported there.
    if (vis_MPropError(m) == SYS_ERROR_MEMORY) throw std::bad_alloc();
  }
}

void vdm_odbTCurve(vdm_ABALib* p, int nval, int npts, const double* t, const double* values,
                   int* id)
{
  vdm_odbFields& o = p->odbf;
  vis_TCurve* curve = vdm_odbprops::Enter(o.tcurves, &o.numtcurve, vis_TCurveBegin, vis_TCurveEnd);
  vis_TCurveSetId(curve, o.numtcurve);
  vis_TCurveDef(curve, 0, nval);
  vis_TCurveSetPWLineardv(curve, npts, t, values);
  if (vis_TCurveError(curve) == SYS_ERROR_MEMORY) throw std::bad_alloc();
  *id = o.numtcurve;
}

void vdm_odbDatumCoordSys(vdm_ABALib* p, const odbapi::DatumCsys& datum, int axis, float angle)
{
  vdm_odbFields& o = p->odbf;
  const float rad = angle * kOdbMatPi / 180.0f;
  double r[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  if (rad != 0.0f) {
    double rv[3] = {0.0, 0.0, 0.0};
    if (axis >= 0 && axis <= 2) rv[axis] = rad;
    vis_RotVecToRotMat(rv, r);
  }
  vis_CoordSys* cs = vdm_odbprops::Enter(o.csys, &o.csysid, vis_CoordSysBegin, vis_CoordSysEnd);
  vis_CoordSysSetId(cs, o.csysid);
  if (datum.type >= 1 && datum.type <= 3) vis_CoordSysDef(cs, datum.type);
  const odbapi::Vec3* rows[3] = {&datum.xAxis, &datum.yAxis, &datum.zAxis};
  float a[9], triad[9];
  for (int i = 0; i < 3; ++i) {
    a[3 * i] = vdm_odbprops::Narrow(rows[i]->x);
    a[3 * i + 1] = vdm_odbprops::Narrow(rows[i]->y);
    a[3 * i + 2] = vdm_odbprops::Narrow(rows[i]->z);
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      if (rad == 0.0f) {
        triad[3 * i + j] = a[3 * i + j];
        continue;
      }
      float s = 0.0f;
      for (int k = 0; k < 3; ++k) s += float(r[3 * i + k]) * a[3 * k + j];
      triad[3 * i + j] = s;
    }
  const float origin[3] = {vdm_odbprops::Narrow(datum.origin.x),
                           vdm_odbprops::Narrow(datum.origin.y),
                           vdm_odbprops::Narrow(datum.origin.z)};
  vis_CoordSysSetOriginTriad(cs, origin, triad);
}

void vdm_odbProps(vdm_ABALib* p)
{
  vdm_odbReleaseProps(p);
  vdm_odbFields& o = p->odbf;
  o.gridfun = vis_GridFunBegin();
  if (!o.gridfun) throw std::bad_alloc();
  vis_ConnectGridFun(p->connect, o.gridfun);
  vdm_odbprops::Table(o.mprops);
  vdm_odbprops::Dict(o.mpropdict);
  vdm_odbprops::Table(o.tcurves);
  vdm_odbprops::Table(o.csys);
  vdm_odbprops::Table(o.eprops);
  vdm_odbprops::Dict(o.epropdict);
  vdm_odbMaterials(p);
  vdm_odbSections(p);
}

void vdm_odbReleaseProps(vdm_ABALib* p)
{
  vdm_odbFields& o = p->odbf;
  const struct {
    vsy_HashTable** table;
    void (*end)(void*);
  } owned[] = {
      {&o.eprops, [](void* x) { vis_EPropEnd(static_cast<vis_EProp*>(x)); }},
      {&o.csys, [](void* x) { vis_CoordSysEnd(static_cast<vis_CoordSys*>(x)); }},
      {&o.mprops, [](void* x) { vis_MPropEnd(static_cast<vis_MProp*>(x)); }},
      {&o.tcurves, [](void* x) { vis_TCurveEnd(static_cast<vis_TCurve*>(x)); }},
  };
  for (const auto& t : owned) {
    if (*t.table) vsy_HashTableForEach(*t.table, t.end);
    vsy_HashTableEnd(*t.table);
    *t.table = nullptr;
  }
  vsy_DictionaryEnd(o.epropdict);
  vsy_DictionaryEnd(o.mpropdict);
  o.epropdict = o.mpropdict = nullptr;
  o.numeprop = o.csysid = o.nummprop = o.numtcurve = 0;
  vis_GridFunEnd(o.gridfun);
  o.gridfun = nullptr;
}
