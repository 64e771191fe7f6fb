// The property sections of the input deck: sections and orientations of the
// element properties, the per-element spring, mass and gap definitions,
// beam normals and nodal shell thicknesses, then the materials as
// temperature tables and the initial temperatures their reference
// temperatures give.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "vdm/vdm_NASLib.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_ElemSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_GridFunIds.h"
#include "vis/vis_MProp.h"
#include "vis/vis_TCurve.h"
#include "vis_ABAFwt_p.h"
#include "vis_FwtContract.h"
#include "vis_NASFwt_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntHash.h"

using vis_fwt::Print;

namespace {

int AbaPropInt(vis_EProp* e, int type, int value)
{
  const std::vector<int> v = abafwt::EPropInts(e, type);
  return v.empty() ? value : v[0];
}

double AbaPropReal(vis_EProp* e, int type, double value)
{
  const std::vector<double> v = abafwt::EPropDoubles(e, type);
  return v.empty() ? value : v[0];
}

bool AbaPropSet(vis_EProp* e, int type)
{
  int flag = 0;
  vis_EPropValueFlag(e, type, &flag);
  return flag != 0;
}

// Calls visit(key, object) in ascending key order.
template <class T, class Visit>
void AbaEachOrdered(vsy_HashTable* table, Visit visit)
{
  vsy_HashTableInitIterOrder(table);
  int key = 0;
  void* object = nullptr;
  for (vsy_HashTableNextIter(table, &key, &object); object;
       vsy_HashTableNextIter(table, &key, &object))
    visit(key, static_cast<T*>(object));
}

// Whether a section line names the orientation of system id: coded
// (negative) orientations always, a system of the model only when the deck
// has a form for its type (rectangular, cylindrical, spherical). A system
// the model lacks is still named.
bool AbaOrientNamed(vis_ABAFwt* p, int id)
{
  // Of the element rules, the first edge (-9) alone is an orientation the deck defines.
  if (id <= 0) return id == -9;
  auto* cs = static_cast<vis_CoordSys*>(abafwt::Lookup(p->coordsys, id));
  int type = 1;
  if (cs) vis_CoordSysInq(cs, &type);
  return type >= 1 && type <= 3;
}

void AbaUseMaterial(vis_ABAFwt* p, int mid)
{
  vsy_IntHashInsert(p->materials, mid, 1);
}

void AbaNodeCoords(vis_ABAFwt* p, int node, double x[3])
{
  x[0] = x[1] = x[2] = 0.0;
  vis_GridFunCoordsdv(p->gridfun, 1, &node, x);
}

int AbaNodeIdOf(vis_ABAFwt* p, int index)
{
  int id = 0;
  vis_GridFunNodeIds(p->gridfun, p->nodeflag, 1, &index, &id);
  return id;
}

int AbaElemIdOf(vis_ABAFwt* p, int index)
{
  return vis_fwt::ElemNumber(p->elemnums, p->gridfun, p->elemflag, index);
}

int AbaElemAssocOf(vis_ABAFwt* p, int type, int index)
{
  int value = 0;
  vis_GridFunElemAssoc(p->gridfun, type, 1, &index, &value);
  return value;
}

// The material angle of each shell property's elements: the first shell's, how many of
// its shells give another (whose angle one orientation of the property cannot carry) and
// the first of them.
struct AbaShellAngle {
  double angle = 0.0;
  bool given = false;  // some shell of the property has an angle
  int differ = 0, firstDiffer = 0;
};

std::map<int, AbaShellAngle> AbaShellAngles(vis_ABAFwt* p)
{
  std::map<int, AbaShellAngle> out;
  if (!p->connect) return out;
  std::map<int, bool> seen;
  for (int e = 1; e <= p->numel; ++e) {
    const int feature = AbaElemAssocOf(p, 0, e);
    if (feature != 2 && feature != 3) continue;
    double theta = 0.0;
    vis_nasfwt::ShellMaterialAngle(p->connect, p->elemdat, e, &theta);
    const int pid = AbaElemAssocOf(p, 2, e);
    AbaShellAngle& a = out[pid];
    if (!seen[pid]) {
      seen[pid] = true;
      a.angle = theta;
    } else if (theta != a.angle && a.differ++ == 0) {
      a.firstDiffer = AbaElemIdOf(p, e);
    }
    a.given = a.given || theta != 0.0;
  }
  return out;
}

int AbaNodeKind(vis_ABAFwt* p, int index)
{
  int kind = 0;
  vis_GridFunNodeAssoc(p->gridfun, 0, 1, &index, &kind);
  return kind;
}

// The nodes of element e (indices).
std::vector<int> AbaElemNodes(vis_ABAFwt* p, int e)
{
  int maxnode = 0, n = 0;
  vis_GridFunMaxElemNode(p->gridfun, &maxnode);
  std::vector<int> nodes(size_t(std::max(maxnode, 20)));
  vis_GridFunElemNode(p->gridfun, e, &n, nodes.data());
  nodes.resize(size_t(std::max(n, 0)));
  return nodes;
}

// A model's tabulated curve for a material value given as a curve id.
vis_TCurve* AbaMatCurve(vis_ABAFwt* p, vis_MProp* m, int type)
{
  int id = 0;
  vis_MPropValueId(m, type, &id);
  return static_cast<vis_TCurve*>(abafwt::Lookup(p->tcurves, id));
}

// The value of a material constant (first component) or of its curve at its
// first point; 0 when not set.
double AbaMatFirst(vis_ABAFwt* p, vis_MProp* m, int type)
{
  int flag = 0, length = 0, datatype = 0;
  vis_MPropValueFlag(m, type, &flag);
  if (flag == 1) {
    vis_MPropGetParams(m, type, &length, &datatype);
    std::vector<double> v(size_t(std::max(length, 1)), 0.0);
    vis_MPropValueDouble(m, type, v.data());
    return v[0];
  }
  vis_TCurve* c = flag == 2 ? AbaMatCurve(p, m, type) : nullptr;
  if (!c) return 0.0;
  int npts = 0, ctype = 0, nval = 0;
  vis_TCurveNumPoints(c, &npts);
  vis_TCurveInq(c, &ctype, &nval);
  if (npts < 1 || nval < 1) return 0.0;
  std::vector<double> v(size_t(nval), 0.0);
  const int first = 1;
  vis_TCurveDepdv(c, 1, &first, v.data());
  return v[0];
}

// One point of a merged curve: its temperature and its components.
struct AbaPoint {
  double t;
  std::vector<double> v;
};

std::vector<AbaPoint> AbaCurvePoints(vis_TCurve* c)
{
  std::vector<AbaPoint> points;
  int npts = 0, type = 0, nval = 0;
  vis_TCurveNumPoints(c, &npts);
  vis_TCurveInq(c, &type, &nval);
  for (int k = 1; k <= npts; ++k) {
    AbaPoint pt{0.0, std::vector<double>(size_t(std::max(nval, 1)), 0.0)};
    vis_TCurveIndepdv(c, 1, &k, &pt.t);
    vis_TCurveEvaldv(c, 1, &pt.t, pt.v.data());
    points.push_back(pt);
  }
  return points;
}

// The temperature ending of a table line: an empty field for a single
// point, else the temperature.
void AbaTempEnding(FILE* f, size_t npts, double t)
{
  if (npts == 1)
    vis_ABAFwtWriteEmpty(f, 1, 1);
  else
    vis_ABAFwtWriteValue(f, 1, t, 1);
}

}  // namespace

std::string vis_ABAFwtOrientName(int id, const char* prefix)
{
  std::string name;
  if (id == 0)
    name = prefix;
  else if (id == -9)
    vis_fwt::Format(&name, "%s%s", prefix, "_FIRSTEDGE");
  else
    vis_fwt::Format(&name, "%s%d", prefix, id);
  return abafwt::DeckName(name.c_str());
}

bool vis_ABAFwtWriteOrient(vis_ABAFwt* p, FILE* f, int id, const std::string& name,
                           std::set<std::string>* registry)
{
  if (id == 0 || registry->count(name) || !AbaOrientNamed(p, id)) return false;
  if (id < 0) {
    registry->insert(name);
    Print(f, "*ORIENTATION, NAME=%s, DEFINITION=OFFSET TO NODES\n", name.c_str());
    std::fputs("2, 3\n3, 0.\n", f);
    return true;
  }
  auto* cs = static_cast<vis_CoordSys*>(abafwt::Lookup(p->coordsys, id));
  if (!cs || !AbaOrientNamed(p, id)) return false;
  registry->insert(name);
  int type = 0;
  vis_CoordSysInq(cs, &type);
  double o[3] = {0, 0, 0}, t[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  vis_CoordSysGetOriginTriaddv(cs, o, t);
  Print(f, "*ORIENTATION, NAME=%s", name.c_str());
  if (type == 1) {
    std::fputc('\n', f);
    vis_ABAFwtWriteValues(f, 0, 3, &t[0], 0);
    vis_ABAFwtWriteValues(f, 1, 3, &t[3], 1);
  } else {
    std::fputs(type == 2 ? ", SYSTEM=CYLINDRICAL\n" : ", SYSTEM=SPHERICAL\n", f);
    const double b[3] = {o[0] + t[6], o[1] + t[7], o[2] + t[8]};
    vis_ABAFwtWriteValues(f, 0, 3, o, 0);
    vis_ABAFwtWriteValues(f, 1, 3, b, 1);
  }
  return true;
}

void vis_ABAFwtWriteEmpty(FILE* f, int lead, int end)
{
  if (lead) std::fputs(", ", f);
  if (end == 1) std::fputc('\n', f);
  if (end == 2) std::fputs(",\n", f);
}

int vis_ABAFwtMergeMatValues(vis_ABAFwt* p, vis_MProp* m, int n, const int* types,
                             vis_TCurve* target)
{
  std::vector<vis_TCurve*> sources, made;
  std::vector<int> lengths;
  double lowest = 0.0;
  bool anyCurve = false;
  for (int k = 0; k < n; ++k) {
    int flag = 0;
    vis_MPropValueFlag(m, types[k], &flag);
    vis_TCurve* c = flag == 2 ? AbaMatCurve(p, m, types[k]) : nullptr;
    int npts = 0;
    if (c) vis_TCurveNumPoints(c, &npts);
    for (int j = 1; j <= npts; ++j) {
      double t = 0.0;
      vis_TCurveIndepdv(c, 1, &j, &t);
      lowest = anyCurve ? std::min(lowest, t) : t;
      anyCurve = true;
    }
  }
  int unset = 0, total = 0;
  for (int k = 0; k < n; ++k) {
    int flag = 0, length = 0, datatype = 0;
    vis_MPropValueFlag(m, types[k], &flag);
    vis_MPropGetParams(m, types[k], &length, &datatype);
    length = std::max(length, 1);
    vis_TCurve* c = flag == 2 ? AbaMatCurve(p, m, types[k]) : nullptr;
    int ctype = 0, nval = 0, npts = 0;
    if (c) {
      vis_TCurveInq(c, &ctype, &nval);
      vis_TCurveNumPoints(c, &npts);
    }
    // A curve the model does not hold, or one of another width, counts as
    // not set.
    if (c && (nval != length || npts < 1)) c = nullptr;
    if (!c) {
      std::vector<double> v(size_t(length), 0.0);
      if (flag == 1)
        vis_MPropValueDouble(m, types[k], v.data());
      else
        ++unset;
      c = vis_TCurveBegin();
      if (!c) continue;
      vis_TCurveDef(c, 0, length);
      vis_TCurveSetPWLineardv(c, 1, &lowest, v.data());
      made.push_back(c);
    }
    sources.push_back(c);
    total += length;
  }
  vis_TCurveDef(target, 0, total);
  if (!sources.empty()) vis_TCurveMerge(target, int(sources.size()), sources.data());
  for (vis_TCurve* c : made) vis_TCurveEnd(c);
  return unset;
}

namespace {

// An option of a material: its table when one of the types is set.
template <class Lines>
void AbaOption(vis_ABAFwt* p, FILE* f, vis_MProp* m, vis_TCurve* curve,
               std::initializer_list<int> types, const char* keyword, Lines lines)
{
  const std::vector<int> list(types);
  if (vis_ABAFwtMergeMatValues(p, m, int(list.size()), list.data(), curve) == int(list.size()))
    return;
  const std::vector<AbaPoint> points = AbaCurvePoints(curve);
  if (points.empty()) return;
  if (!keyword) return;
  std::fputs(keyword, f);
  for (const AbaPoint& pt : points) {
    lines(pt.v.data());
    AbaTempEnding(f, points.size(), pt.t);
  }
}

}  // namespace

namespace {

// The materials the sections name that the deck defines none of (the model holds no such
// material, or one of film values alone): a neutral one each, marked as made up, so that
// no section names a material the deck does not define.
void AbaWriteSuppliedMaterials(vis_ABAFwt* p, FILE* f, const std::set<int>& defined)
{
  vis_fwt::Neutral notice("material(s)",
                          "for sections naming a material the model does not hold, or none");
  for (int mid : vis_fwt::SortedKeys(p->materials)) {
    if (defined.count(mid)) continue;
    if (notice.count == 0)
      std::fputs(
          "** made up (modulus 1.0, no value of the model) for sections naming a\n"
          "** material the model does not hold, or none\n",
          f);
    Print(f, "*MATERIAL, NAME=MID%d\n*ELASTIC, TYPE=ISOTROPIC\n", mid);
    const double neutral[2] = {1.0, 0.0};
    vis_ABAFwtWriteValues(f, 0, 2, neutral, 1);
    notice.Add(mid);
  }
  notice.Report("vis_ABAFwtWriteModel");
}

}  // namespace

void vis_ABAFwtWriteMats(vis_ABAFwt* p, FILE* f, int analysis)
{
  std::set<int> defined;
  // A material a section names that gives no elastic law the deck writes (a density alone,
  // a user material whose constants the model does not hold, a thermal one) takes a neutral
  // modulus beside its own values, and in a heat transfer analysis a neutral conductivity
  // where it gives none, marked as made up: a section naming a material of no law is
  // refused.
  vis_fwt::Neutral law("material modulus(es)", vis_fwt::kMadeUpModulusReason);
  vis_fwt::Neutral conductivity("material conductivit(ies)",
                                "1.0 for materials that give no conductivity in a heat "
                                "transfer analysis");
  if (!p->mprops) return AbaWriteSuppliedMaterials(p, f, defined);
  std::fputs("**         Material properties\n", f);
  vis_TCurve* curve = vis_TCurveBegin();
  if (!curve) return;
  bool initial = false;
  AbaEachOrdered<vis_MProp>(p->mprops, [&](int mid, vis_MProp* m) {
    auto set = [&](int type) {
      int flag = 0;
      vis_MPropValueFlag(m, type, &flag);
      return flag != 0;
    };
    if (set(21) && !set(19) && !set(25) && !set(26)) return;
    defined.insert(mid);
    Print(f, "*MATERIAL, NAME=MID%d\n", mid);
    int flag = 0;
    vis_MPropValueFlag(m, 6, &flag);
    if (flag == 1 && AbaMatFirst(p, m, 6) != 0.0) initial = true;
    int kind = 0;
    vis_MPropInq(m, &kind);
    auto values = [&](int n, int end) {
      return [f, n, end](const double* v) { vis_ABAFwtWriteValues(f, 0, n, v, end); };
    };
    auto one = [f](const double* v) { vis_ABAFwtWriteValue(f, 0, v[0], 0); };
    if (kind == 0) {
      AbaOption(p, f, m, curve, {1, 2}, "*ELASTIC, TYPE=ISOTROPIC\n", values(2, 0));
      AbaOption(p, f, m, curve, {4}, "*EXPANSION, TYPE=ISO\n", one);
      AbaOption(p, f, m, curve, {19}, "*CONDUCTIVITY, TYPE=ISO\n", one);
    } else if (kind == 2) {
      AbaOption(p, f, m, curve, {7, 8, 9}, "*ELASTIC, TYPE=ENGINEERING CONSTANTS\n",
                [f](const double* v) {
                  // Stored orders: moduli 1 2 3, ratios and shear moduli 12 23 13.
                  const double line[8] = {v[0], v[1], v[2], v[3], v[5], v[4], v[6], v[8]};
                  vis_ABAFwtWriteValues(f, 0, 8, line, 1);
                  vis_ABAFwtWriteValue(f, 0, v[7], 0);
                });
      AbaOption(p, f, m, curve, {10}, "*EXPANSION, TYPE=ORTHO\n", values(3, 0));
      AbaOption(p, f, m, curve, {25}, "*CONDUCTIVITY, TYPE=ORTHO\n", values(3, 0));
    } else if (kind == 4) {
      // The small-strain elastic values a hyperelastic material gives.
      AbaOption(p, f, m, curve, {1, 2}, "*ELASTIC, TYPE=ISOTROPIC\n", values(2, 0));
    }
    {
      // A hyperelastic law of the first order (C10, C01, D1), of any material that gives one.
      int order = 0;
      vis_MPropValueFlag(m, 31, &flag);
      if (flag == 1) vis_MPropValueInteger(m, 31, &order);
      double cij[27] = {}, di[6] = {};
      vis_MPropValueFlag(m, 29, &flag);
      if (flag == 1) vis_MPropValueDouble(m, 29, cij);
      vis_MPropValueFlag(m, 30, &flag);
      if (flag == 1) vis_MPropValueDouble(m, 30, di);
      if (order == 1 && cij[0] != 0.0) {
        std::fputs("*HYPERELASTIC, MOONEY-RIVLIN\n", f);
        const double line[3] = {cij[0], cij[1], di[0]};
        vis_ABAFwtWriteValues(f, 0, 3, line, 1);
      }
    }
    const bool elastic = (kind == 0 && set(1)) || (kind == 2 && set(7)) || (kind == 3 && set(11)) ||
                         (kind == 4 && (set(1) || set(29)));
    const bool conducts =
        (kind == 0 && set(19)) || (kind == 2 && set(25)) || (kind == 3 && set(26));
    int used = 0;
    vsy_IntHashLookup(p->materials, mid, &used);
    const double neutral[2] = {1.0, 0.0};
    if (used && !elastic) {
      std::fputs("** made up (modulus 1.0, no value of the model)\n*ELASTIC, TYPE=ISOTROPIC\n", f);
      vis_ABAFwtWriteValues(f, 0, 2, neutral, 1);
      law.Add(mid);
    }
    if (used && analysis == 2 && !conducts) {
      std::fputs("** made up (conductivity 1.0, no value of the model)\n*CONDUCTIVITY, TYPE=ISO\n",
                 f);
      vis_ABAFwtWriteValues(f, 0, 1, neutral, 1);
      conductivity.Add(mid);
    }
    if (kind == 3) {
      AbaOption(p, f, m, curve, {11}, "*ELASTIC, TYPE=ANISOTROPIC\n", [f](const double* c) {
        const int rows[3][8] = {{1, 2, 3, 4, 5, 6, 7, 8},
                                {9, 10, 16, 17, 18, 19, 21, 11},
                                {12, 13, 14, 20, 15, 0, 0, 0}};
        for (int r = 0; r < 3; ++r) {
          double line[8];
          const int n = r < 2 ? 8 : 5;
          for (int k = 0; k < n; ++k) line[k] = c[rows[r][k] - 1];
          vis_ABAFwtWriteValues(f, 0, n, line, r < 2 ? 2 : 0);
        }
      });
      // The kit keeps the shear terms as xy, yz, zx; the deck's order is
      // 12, 13, 23.
      AbaOption(p, f, m, curve, {12}, "*EXPANSION, TYPE=ANISO\n", [f](const double* a) {
        const double line[6] = {a[0], a[1], a[2], a[3], a[5], a[4]};
        vis_ABAFwtWriteValues(f, 0, 6, line, 0);
      });
      AbaOption(p, f, m, curve, {26}, "*CONDUCTIVITY, TYPE=ANISO\n", values(6, 0));
    }
    // Density and specific heat only when their first value is not 0.
    for (const auto& option :
         {std::make_pair(0, "*DENSITY\n"), std::make_pair(20, "*SPECIFIC HEAT\n")}) {
      const int type = option.first;
      const int list[1] = {type};
      if (vis_ABAFwtMergeMatValues(p, m, 1, list, curve) == 1) continue;
      const std::vector<AbaPoint> points = AbaCurvePoints(curve);
      if (points.empty() || points[0].v[0] == 0.0) continue;
      std::fputs(option.second, f);
      for (const AbaPoint& pt : points) {
        vis_ABAFwtWriteValue(f, 0, pt.v[0], 0);
        AbaTempEnding(f, points.size(), pt.t);
      }
    }
  });
  vis_TCurveEnd(curve);
  law.Report("vis_ABAFwtWriteModel");
  conductivity.Report("vis_ABAFwtWriteModel");
  AbaWriteSuppliedMaterials(p, f, defined);
  if (!initial) return;

  // Initial temperatures from the materials' reference temperatures.
  std::vector<double> temps(size_t(p->numnp) + 1, 0.0);
  std::fputs("**         Initial Temperatures\n", f);
  for (int e = 1; e <= p->numel; ++e) {
    const int pid = AbaElemAssocOf(p, 2, e);
    auto* eprop = pid ? static_cast<vis_EProp*>(abafwt::Lookup(p->eprops, pid)) : nullptr;
    if (!eprop) continue;
    const int mid = AbaPropInt(eprop, 0, AbaElemAssocOf(p, 1, e));
    auto* m = mid ? static_cast<vis_MProp*>(abafwt::Lookup(p->mprops, mid)) : nullptr;
    if (!m) continue;
    int flag = 0;
    vis_MPropValueFlag(m, 6, &flag);
    const double t = flag == 1 ? AbaMatFirst(p, m, 6) : 0.0;
    for (int node : AbaElemNodes(p, e))
      if (node >= 1 && node <= p->numnp) temps[size_t(node)] = t;
  }
  std::fputs("*INITIAL CONDITIONS, TYPE=TEMPERATURE\n", f);
  // The longest run of equal values in node order; the first of equal runs.
  double t0 = 0.0;
  int longest = 0;
  for (int i = 1; i <= p->numnp;) {
    int j = i;
    while (j + 1 <= p->numnp && temps[size_t(j + 1)] == temps[size_t(i)]) ++j;
    if (j - i + 1 > longest) longest = j - i + 1, t0 = temps[size_t(i)];
    i = j + 1;
  }
  if (longest > 1) {
    Print(f, "%s", p->allnodes);
    vis_ABAFwtWriteValue(f, 1, t0, 1);
  }
  for (int i = 1; i <= p->numnp; ++i) {
    if (longest >= 2 && temps[size_t(i)] == t0) continue;
    if (AbaNodeKind(p, i) == 2) continue;
    Print(f, "%d", AbaNodeIdOf(p, i));
    vis_ABAFwtWriteValue(f, 1, temps[size_t(i)], 1);
  }
}

void vis_ABAFwtWriteSurfBehavior(FILE* f, vis_EProp* e)
{
  const double c = AbaPropReal(e, 34, 0.0), ka = AbaPropReal(e, 36, 0.0),
               kb = AbaPropReal(e, 37, 0.0), mu1 = AbaPropReal(e, 39, 0.0),
               mu2 = AbaPropReal(e, 40, 0.0);
  std::fputs("*SURFACE BEHAVIOR", f);
  if (AbaPropInt(e, 45, 0)) std::fputs(", NO SEPARATION", f);
  if (ka != 0.0) {
    std::fputs(", PRESSURE-OVERCLOSURE=TABULAR\n", f);
    const double zero[2] = {0.0, 0.0};
    vis_ABAFwtWriteValues(f, 0, 2, zero, 1);
    if (c != 0.0) {
      const double row[2] = {c * kb, c};
      vis_ABAFwtWriteValues(f, 0, 2, row, 1);
    }
    const double last[2] = {c * kb + ka, c + 1.0};
    vis_ABAFwtWriteValues(f, 0, 2, last, 1);
  } else {
    std::fputs(", PRESSURE-OVERCLOSURE=HARD\n", f);
  }
  const int rough = AbaPropInt(e, 46, 0);
  if (rough == 0 && mu1 == 0.0 && mu2 == 0.0) return;
  if (rough) {
    std::fputs("*FRICTION, ROUGH\n", f);
  } else if (mu1 == mu2) {
    std::fputs("*FRICTION\n", f);
    vis_ABAFwtWriteValue(f, 0, mu1, 2);
  } else {
    std::fputs("*FRICTION, ANISOTROPIC\n", f);
    const double mu[2] = {mu1, mu2};
    vis_ABAFwtWriteValues(f, 0, 2, mu, 2);
  }
}

namespace {

// Springs, masses and rotary inertias: one definition per element set the
// element section wrote for them.
void AbaWriteSpringsMasses(vis_ABAFwt* p, FILE* f, std::set<std::string>* orients)
{
  std::set<std::string> sets;
  // The rotational coefficients of viscous dampers an axial dashpot has no place for.
  vis_fwt::Said rotational(
      "viscous damper rotational coefficient(s) left out, an axial dashpot taking none");
  vis_fwt::Said unoriented(
      "spring and mass orientation(s) left out, of an element rule no orientation of the deck "
      "takes (element ids)");
  for (int e = 1; e <= p->numel; ++e) {
    const int kind = AbaElemAssocOf(p, 0, e);
    if ((kind != 9 && kind != 13) || !vis_ABAFwtElemWritten(p, e)) continue;
    const int pid = AbaElemAssocOf(p, 2, e), csys = AbaElemAssocOf(p, 4, e);
    auto* eprop = static_cast<vis_EProp*>(abafwt::Lookup(p->eprops, pid));
    if (!eprop) continue;
    int pkind = 0;
    vis_EPropInq(eprop, &pkind);
    std::string name;
    if (pkind == 9) {
      const int card = vis_nasfwt::ScalarCard(AbaElemAssocOf(p, 12, e), eprop);
      vis_fwt::Format(&name, "PID%d_CID%d", pid, csys);
      if (card == vis_nasfwt::kCardViscous) {
        // An axial dashpot: no degrees of freedom (a line of none), its coefficient; a
        // rotational coefficient the element has no place for is said.
        if (!sets.insert(name).second) continue;
        Print(f, "*DASHPOT, ELSET=%s\n,\n", name.c_str());
        vis_ABAFwtWriteValue(
            f, 0, AbaPropSet(eprop, 76) ? AbaPropReal(eprop, 76, 0.0) : AbaPropReal(eprop, 48, 0.0),
            2);
        const std::vector<double> cr = abafwt::EPropDoubles(eprop, 77);
        if (!cr.empty() && cr[0] != 0.0) rotational.Add(AbaElemIdOf(p, e));
        continue;
      }
      // A spring or dashpot acts between two degrees of freedom, or (SPRING1, DASHPOT1, of
      // a point's one node) from one to ground: without them it has no definition in the
      // deck.
      int shape = -1, maxi = 0, maxj = 0, maxk = 0;
      if (p->connect) vis_ConnectTopology(p->connect, e, &shape, &maxi, &maxj, &maxk);
      const bool grounded = shape == 0;
      const int dof1 = AbaPropInt(eprop, 49, 0), dof2 = AbaPropInt(eprop, 50, 0);
      if (grounded ? !AbaPropSet(eprop, 49) && !AbaPropSet(eprop, 50)
                   : !AbaPropSet(eprop, 49) || !AbaPropSet(eprop, 50))
        continue;
      if (!sets.insert(name).second) continue;
      const bool damper = card == vis_nasfwt::kCardDamper;
      if (csys < 0 && !AbaOrientNamed(p, csys)) unoriented.Add(AbaElemIdOf(p, e));
      Print(f, damper ? "*DASHPOT, ELSET=%s" : "*SPRING, ELSET=%s", name.c_str());
      const std::string orient = vis_ABAFwtOrientName(csys, "CID");
      if (AbaOrientNamed(p, csys))
        Print(f, ", ORIENTATION=%s\n", orient.c_str());
      else
        std::fputc('\n', f);
      // The data line of a grounded one gives its node's degree of freedom alone.
      if (grounded)
        Print(f, "%d\n", dof1 != 0 ? dof1 : dof2);
      else
        Print(f, "%d,%d\n", dof1, dof2);
      vis_ABAFwtWriteValue(f, 0, AbaPropReal(eprop, damper ? 48 : 47, 0.0), 2);
      vis_ABAFwtWriteOrient(p, f, csys, orient, orients);
    } else if (pkind == 13) {
      double mass = 0.0;
      vis_fwt::PointMass(eprop, &mass);
      if (mass != 0.0) {
        vis_fwt::Format(&name, "PID%d", pid);
        if (sets.insert(name).second) {
          Print(f, "*MASS, ELSET=%s\n", name.c_str());
          vis_ABAFwtWriteValue(f, 0, mass, 2);
        }
      }
      const std::vector<double> inertia = abafwt::EPropDoubles(eprop, 53);
      if (inertia.size() < 6) continue;
      name.clear();
      vis_fwt::Format(&name, "PID%d_CID%d", pid, csys);
      if (!sets.insert(name).second) continue;
      if (csys < 0 && !AbaOrientNamed(p, csys)) unoriented.Add(AbaElemIdOf(p, e));
      Print(f, "*ROTARY INERTIA, ELSET=%s", name.c_str());
      const std::string orient = vis_ABAFwtOrientName(csys, "CID");
      if (AbaOrientNamed(p, csys))
        Print(f, ", ORIENTATION=%s\n", orient.c_str());
      else
        std::fputc('\n', f);
      // The kit keeps the products as xy, yz, zx; the deck's line reads
      // I12, I13, I23.
      const double line[6] = {inertia[0], inertia[1], inertia[2],
                              inertia[3], inertia[5], inertia[4]};
      vis_ABAFwtWriteValues(f, 0, 6, line, 1);
      vis_ABAFwtWriteOrient(p, f, csys, orient, orients);
    }
  }
  rotational.Report("vis_ABAFwtWriteModel");
  unoriented.Report("vis_ABAFwtWriteModel");
}

void AbaWriteGaps(vis_ABAFwt* p, FILE* f)
{
  std::set<std::string> sets;
  for (int e = 1; e <= p->numel; ++e) {
    if (AbaElemAssocOf(p, 0, e) != 7 || !vis_ABAFwtElemWritten(p, e)) continue;
    const int pid = AbaElemAssocOf(p, 2, e), csys = AbaElemAssocOf(p, 4, e);
    auto* eprop = static_cast<vis_EProp*>(abafwt::Lookup(p->eprops, pid));
    int pkind = 0;
    if (eprop) vis_EPropInq(eprop, &pkind);
    if (pkind != 7) continue;
    double d[3] = {1.0, 0.0, 0.0};
    if (csys < 1) {
      Print(f, "*GAP, ELSET=PID%d_ID%d\n", pid, AbaElemIdOf(p, e));
      const std::vector<int> nodes = AbaElemNodes(p, e);
      double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
      if (nodes.size() >= 2) {
        AbaNodeCoords(p, nodes[0], a);
        AbaNodeCoords(p, nodes[1], b);
      }
      for (int k = 0; k < 3; ++k) d[k] = b[k] - a[k];
      const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      if (length != 0.0)
        for (double& v : d) v /= length;
    } else {
      std::string name;
      vis_fwt::Format(&name, "PID%d_CID%d", pid, csys);
      if (!sets.insert(name).second) continue;
      Print(f, "*GAP, ELSET=%s\n", name.c_str());
      if (auto* cs = static_cast<vis_CoordSys*>(abafwt::Lookup(p->coordsys, csys))) {
        double o[3], t[9];
        vis_CoordSysGetOriginTriaddv(cs, o, t);
        for (int k = 0; k < 3; ++k) d[k] = t[k];
      }
    }
    // A closed stiffness puts the clearance in the pressure-overclosure table.
    const double clearance = AbaPropReal(eprop, 36, 0.0) != 0.0 ? 0.0 : AbaPropReal(eprop, 34, 0.0);
    const double line[5] = {clearance, d[0], d[1], d[2], 1.0};
    vis_ABAFwtWriteValues(f, 0, 5, line, 2);
    vis_ABAFwtWriteSurfBehavior(f, eprop);
  }
}

// The direction n1 of a beam's first section axis (unit, across the beam; its y axis) as
// the model gives it: towards its orientation node (association 30), along its orientation
// vector (element data 28), or by the axis rule of its element system; false when the model
// gives none of them. x: the beam's unit axis from its first node a.
bool AbaBeamAxis(vis_ABAFwt* p, vis_ElemDat* vectors, int e, const std::vector<int>& nodes,
                 const double a[3], const double x[3], std::vector<double>* values, double n1[3])
{
  auto across = [&](const double r[3]) { return vis_nasfwt::AcrossBeam(r, x, n1); };
  const int orient = AbaElemAssocOf(p, 30, e);
  if (orient > 0 && orient <= p->numnp) {
    double o[3];
    AbaNodeCoords(p, orient, o);
    const double r[3] = {o[0] - a[0], o[1] - a[1], o[2] - a[2]};
    if (across(r)) return true;
  }
  int exist = 0;
  if (vectors) vis_ElemDatExist(vectors, e, 0, &exist);
  std::fill(values->begin(), values->end(), 0.0);
  const int code = AbaElemAssocOf(p, 4, e);
  if (exist) {
    vis_ElemDatDatadv(vectors, e, 0, values->data());
    if (across(values->data())) return true;
  }
  // A rule of its own system: the element's axes at its centre.
  if (!vis_nasfwt::BeamAxisRule(code) || nodes.size() < 2) return false;
  int shape = 0, maxi = 0, maxj = 0, maxk = 0;
  vis_GridFunTopology(p->gridfun, e, &shape, &maxi, &maxj, &maxk);
  std::vector<double> xyz(3 * nodes.size(), 0.0);
  for (size_t k = 0; k < nodes.size(); ++k) AbaNodeCoords(p, nodes[k], &xyz[3 * k]);
  double m[9];
  vis_ElemSysLineDirCosdv(maxi, code, values->data(), 0.0, xyz.data(), 0.0, m);
  // The solver's own default (code -3) takes its reference, (0, 0, -1) or (1, 0, 0) along
  // z, as the third axis of the rule: that is the deck's first section axis.
  return across(code == -3 ? &m[6] : &m[3]);
}

// The beam normals: n2, across the beam and its first section axis n1, at each node of every
// beam written. The first section axis is the model's (AbaBeamAxis); a beam the model gives
// none takes the solver's default (0, 0, -1), or (1, 0, 0) for a beam along z (where the
// default lies along the beam and leaves its section axes undefined), said as made up.
void AbaWriteNormals(vis_ABAFwt* p, FILE* f, int analysis)
{
  auto* normals = static_cast<vis_ElemDat*>(abafwt::Lookup(p->elemdat, 28));
  // A heat-transfer deck keeps the normals of the beams that carry vectors alone.
  if (analysis != 1 && (p->beamclass == 0 || !normals)) return;
  int maxnode = 0;
  vis_GridFunMaxElemNode(p->gridfun, &maxnode);
  std::vector<double> v(size_t(std::max(maxnode, 1) + 1) * 18, 0.0);
  vis_fwt::Neutral madeUp(vis_nasfwt::kMadeUpBeamAxisCards, vis_nasfwt::kMadeUpBeamAxisReason);
  bool first = true;
  for (int e = 1; e <= p->numel; ++e) {
    if (!vis_ABAFwtElemWritten(p, e)) continue;
    const int pid = AbaElemAssocOf(p, 2, e);
    auto* eprop = static_cast<vis_EProp*>(abafwt::Lookup(p->eprops, pid));
    int pkind = 0, truss = 0;
    if (eprop) vis_EPropInq(eprop, &pkind);
    vsy_IntHashLookup(p->trussprops, pid, &truss);
    // The beams: of a beam property, or of none (written on a section made up for them).
    const bool beam = AbaElemAssocOf(p, 0, e) == 4 && !truss && (pkind == 4 || !eprop);
    if (!beam || (analysis != 1 && pkind != 4)) continue;
    const std::vector<int> nodes = AbaElemNodes(p, e);
    double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    if (nodes.size() >= 2) {
      AbaNodeCoords(p, nodes[0], a);
      AbaNodeCoords(p, nodes[1], b);
    }
    auto clean = [](double* x) {
      for (int k = 0; k < 3; ++k)
        if (std::fabs(x[k]) <= 1e-12) x[k] = 0.0;
    };
    double x[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    clean(x);
    const double lx = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    if (lx == 0.0)
      x[0] = 1.0, x[1] = x[2] = 0.0;
    else
      for (double& c : x) c /= lx;
    clean(x);
    double n1[3];
    if (!AbaBeamAxis(p, normals, e, nodes, a, x, &v, n1)) {
      vis_nasfwt::MadeUpBeamAxis(x, n1);
      madeUp.Add(AbaElemIdOf(p, e));
    }
    double n[3] = {x[1] * n1[2] - x[2] * n1[1], x[2] * n1[0] - x[0] * n1[2],
                   x[0] * n1[1] - x[1] * n1[0]};
    const double ln = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (double& c : n) c = ln == 0.0 ? 0.0 : c / ln;
    clean(n);
    if (first) std::fputs("*NORMAL, TYPE=ELEMENT\n", f);
    first = false;
    const int id = AbaElemIdOf(p, e);
    for (int node : nodes) {
      Print(f, "%d,%d", id, AbaNodeIdOf(p, node));
      vis_ABAFwtWriteValues(f, 1, 3, n, 1);
    }
  }
  madeUp.Report("vis_ABAFwtWriteModel");
}

// The nodal thicknesses of the shells of the properties whose sections take them: each
// element's own at its corners. A node holds one thickness, so that where shells of other
// thicknesses meet at a node the elements of their own values are given theirs before those
// of their section's, and every element given another thickness at a corner than its own is
// counted.
void AbaWriteNodalThickness(vis_ABAFwt* p, FILE* f)
{
  struct Shell {
    int e;
    bool own;
    std::vector<int> nodes;
    std::vector<double> t;
  };
  std::vector<Shell> shells;
  for (int e = 1; e <= p->numel; ++e) {
    const int pid = AbaElemAssocOf(p, 2, e);
    auto* eprop = static_cast<vis_EProp*>(abafwt::Lookup(p->eprops, pid));
    int pkind = 0, listed = 0;
    if (eprop) vis_EPropInq(eprop, &pkind);
    vsy_IntHashLookup(p->thickprops, pid, &listed);
    if (pkind != 2 || !listed || !vis_ABAFwtElemWritten(p, e)) continue;
    Shell s{e, false, AbaElemNodes(p, e), {}};
    s.t = vis_ABAFwtCornerThickness(p, e, eprop, &s.own);
    shells.push_back(std::move(s));
  }
  std::vector<double> t(size_t(p->numnp) + 1, 0.0);
  for (bool own : {false, true})
    for (const Shell& s : shells)
      if (s.own == own)
        for (size_t k = 0; k < s.nodes.size() && k < s.t.size(); ++k)
          if (s.nodes[k] >= 1 && s.nodes[k] <= p->numnp && s.t[k] > 0.0)
            t[size_t(s.nodes[k])] = s.t[k];
  vis_fwt::Said other(
      "shell(s) given another shell's thickness at a shared corner, a node holding one nodal "
      "thickness (element ids)");
  for (const Shell& s : shells)
    for (size_t k = 0; k < s.nodes.size() && k < s.t.size(); ++k)
      if (s.nodes[k] >= 1 && s.nodes[k] <= p->numnp && s.t[k] > 0.0 &&
          std::fabs(t[size_t(s.nodes[k])] - s.t[k]) > 1e-6 * s.t[k]) {
        other.Add(AbaElemIdOf(p, s.e));
        break;
      }
  other.Report("vis_ABAFwtWriteModel");
  std::fputs("*NODAL THICKNESS\n", f);
  for (int i = 1; i <= p->numnp; ++i) {
    if (AbaNodeKind(p, i) == 2 || t[size_t(i)] == 0.0) continue;
    Print(f, "%d", AbaNodeIdOf(p, i));
    vis_ABAFwtWriteValue(f, 1, t[size_t(i)], 1);
  }
}

}  // namespace

std::vector<double> vis_ABAFwtCornerThickness(vis_ABAFwt* p, int e, vis_EProp* eprop, bool* own)
{
  *own = false;
  const double section = vis_nasfwt::ShellThickness(eprop);
  const std::vector<int> nodes = AbaElemNodes(p, e);
  std::vector<double> t(nodes.size(), section);
  auto* thickness = static_cast<vis_ElemDat*>(abafwt::Lookup(p->elemdat, 2));
  if (!thickness || nodes.empty()) return t;
  int maxnode = 0;
  vis_GridFunMaxElemNode(p->gridfun, &maxnode);
  std::vector<double> values(size_t(std::max(maxnode, 1) + 1) * 18, 0.0);
  vis_ElemDatDatadv(thickness, e, 1, values.data());
  for (size_t k = 0; k < t.size(); ++k) {
    if (values[k] == 0.0) continue;
    t[k] = values[k];
    if (std::fabs(values[k] - section) > 1e-6 * std::fabs(section)) *own = true;
  }
  return t;
}

namespace {

// The plane kind (1 plane strain, 2 plane stress) of the plane continuum elements of each
// property that has them.
std::map<int, int> AbaPlaneProperties(vis_ABAFwt* p)
{
  std::map<int, int> plane;
  for (int e = 1; e <= p->numel; ++e) {
    const int planar = AbaElemAssocOf(p, 25, e);
    if (AbaElemAssocOf(p, 0, e) != 1 || (planar != 1 && planar != 2)) continue;
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_GridFunTopology(p->gridfun, e, &shape, &maxi, &maxj, &maxk);
    if (shape == 2 || shape == 3) plane.emplace(AbaElemAssocOf(p, 2, e), planar);
  }
  return plane;
}

// An element set of the ids, eight a line.
void AbaWriteElset(FILE* f, const std::string& name, const std::vector<int>& ids)
{
  Print(f, "*ELSET, ELSET=%s\n", name.c_str());
  for (size_t k = 0; k < ids.size(); ++k)
    Print(f, "%d%s", ids[k], k + 1 == ids.size() || k % 8 == 7 ? "\n" : ", ");
}

// Calls visit(e, pid, form, mid) for every element the deck writes that the model gives no
// property, with its section form (1 solid, 2 plane stress, 3 shell, 4 membrane, 5 beam, 6
// rod or line) and material. The associations are read a block of elements at a time, and
// the property looked up once for a run of elements of one id: the pass runs over every
// element of the model, and most have their property.
template <typename Visit>
void AbaEachUnsectioned(vis_ABAFwt* p, int analysis, Visit visit)
{
  constexpr int kBlock = 1024;
  std::vector<int> index(kBlock), pid(kBlock), feature(kBlock), planar(kBlock), special(kBlock),
      mid(kBlock);
  int lastPid = 0;
  bool known = false, sectioned = false;
  for (int first = 1; first <= p->numel; first += kBlock) {
    const int n = std::min(kBlock, p->numel - first + 1);
    for (int k = 0; k < n; ++k) index[size_t(k)] = first + k;
    const auto assoc = [&](int type, std::vector<int>& out) {
      vis_GridFunElemAssoc(p->gridfun, type, n, index.data(), out.data());
    };
    assoc(2, pid);
    bool fetched = false;
    for (int k = 0; k < n; ++k) {
      if (!known || pid[size_t(k)] != lastPid) {
        lastPid = pid[size_t(k)];
        sectioned = abafwt::Lookup(p->eprops, lastPid) != nullptr;
        known = true;
      }
      const int e = index[size_t(k)];
      if (sectioned || !vis_ABAFwtElemWritten(p, e)) continue;
      if (!fetched) {
        assoc(0, feature);
        assoc(25, planar);
        assoc(12, special);
        assoc(1, mid);
        fetched = true;
      }
      int form = 0;
      switch (feature[size_t(k)]) {
        case 1:
          form = 1;
          if (planar[size_t(k)] == 2) {
            int shape = 0, maxi = 0, maxj = 0, maxk = 0;
            vis_GridFunTopology(p->gridfun, e, &shape, &maxi, &maxj, &maxk);
            if (shape == 2 || shape == 3) form = 2;
          }
          break;
        case 2:
          form = 3;
          break;
        case 3:
          form = 4;
          break;
        case 4:
          form = analysis == 1 && special[size_t(k)] != 1 ? 5 : 6;
          break;
        case 5:
          form = 6;
          break;
        default:
          break;
      }
      if (form != 0) visit(e, pid[size_t(k)], form, mid[size_t(k)]);
    }
  }
}

// The sections of the elements the model gives no property: a section for every element
// the deck writes, without which an analysis refuses the deck. Each names the elements' own
// material (a neutral one, made up by the material pass, where they name none the model
// holds) and carries neutral values marked as made up: a shell or membrane 1.0 thick, a
// plane-stress element 1.0 thick, a beam a unit square, a rod or line a unit area. One per
// property id, section form and material, on the property's set where its elements have no
// other form or material, else on a set of its own. The elements of a set of its own are
// gathered by a second pass, for those property ids alone: the deck's heap does not grow
// with the model where every property id has one section.
void AbaWriteMadeUpSections(vis_ABAFwt* p, FILE* f, int analysis)
{
  struct Group {
    int first = 0;             // the first element's index
    std::vector<int> members;  // every element's index, for a set of its own
  };
  using Key = std::tuple<int, int, int>;  // property id, form, material
  std::map<Key, Group> groups;
  std::map<int, int> perPid;
  Key lastKey{};
  bool any = false;
  AbaEachUnsectioned(p, analysis, [&](int e, int pid, int form, int mid) {
    const Key key(pid, form, mid);
    if (any && key == lastKey) return;
    any = true;
    lastKey = key;
    Group& g = groups[key];
    if (g.first == 0) {
      g.first = e;
      ++perPid[pid];
    }
  });
  if (groups.empty()) return;
  // The shells' own thickness where the model gives every shell of a group one and the same
  // at each corner (0 where it gives none or several): the section takes it.
  std::map<Key, double> own;
  AbaEachUnsectioned(p, analysis, [&](int e, int pid, int form, int mid) {
    if (form != 3) return;
    bool given = false;
    const std::vector<double> t = vis_ABAFwtCornerThickness(p, e, nullptr, &given);
    double one = t.empty() ? 0.0 : t[0];
    for (double v : t) one = v == one ? one : 0.0;
    const auto [at, fresh] = own.emplace(Key(pid, form, mid), one);
    if (!fresh && at->second != one) at->second = 0.0;
  });
  bool mixed = false;
  for (const auto& [pid, count] : perPid) mixed = mixed || count > 1;
  if (mixed) {
    Group* last = nullptr;
    lastKey = Key{};
    AbaEachUnsectioned(p, analysis, [&](int e, int pid, int form, int mid) {
      if (perPid[pid] <= 1) return;
      const Key key(pid, form, mid);
      if (!last || key != lastKey) {
        last = &groups[key];
        lastKey = key;
      }
      last->members.push_back(e);
    });
  }
  std::fputs(
      "** made up (no value of the model: a shell, membrane or plane-stress element 1.0\n"
      "** thick, a beam a unit square, a rod a unit area) for elements the model gives no\n"
      "** property\n",
      f);
  vis_fwt::Neutral notice("section(s)", "for elements the model gives no property");
  // A made-up section carries no orientation: the material angles of its shells are lost.
  vis_fwt::Said anglesLeftOut(
      "shell material angle(s) left out, the section made up for them carrying no orientation "
      "(element ids)");
  AbaEachUnsectioned(p, analysis, [&](int e, int, int form, int) {
    if (form != 3 && form != 4) return;
    double theta = 0.0;
    vis_nasfwt::ShellMaterialAngle(p->connect, p->elemdat, e, &theta);
    if (theta != 0.0) anglesLeftOut.Add(AbaElemIdOf(p, e));
  });
  char elset[256];
  for (const auto& [key, group] : groups) {
    const auto [pid, form, mid] = key;
    vis_ABAFwtElsetName(p, pid, elset);
    std::string name = elset;
    if (perPid[pid] > 1) {
      vis_fwt::Format(&name, "_MID%d_F%d", mid, form);
      std::vector<int> ids;
      ids.reserve(group.members.size());
      for (int member : group.members) ids.push_back(AbaElemIdOf(p, member));
      AbaWriteElset(f, name, ids);
    }
    const char* card = form == 3   ? "*SHELL SECTION"
                       : form == 4 ? "*MEMBRANE SECTION"
                       : form == 5 ? "*BEAM SECTION"
                                   : "*SOLID SECTION";
    Print(f, "%s, ELSET=%s, MATERIAL=MID%d%s\n", card, name.c_str(), mid,
          form == 5 ? ", SECTION=RECT" : "");
    // A beam section's direction line is the solver's default first axis.
    const auto given = own.find(key);
    if (form == 5) {
      std::fputs("1., 1.\n0., 0., -1.\n", f);
    } else if (given != own.end() && given->second > 0.0) {
      std::fputs("** the shells' own thickness\n", f);
      vis_ABAFwtWriteValue(f, 0, given->second, 2);
    } else if (form != 1) {
      std::fputs("1.,\n", f);
    }
    AbaUseMaterial(p, mid);
    notice.Add(AbaElemIdOf(p, group.first));
  }
  notice.Report("vis_ABAFwtWriteModel");
  anglesLeftOut.Report("vis_ABAFwtWriteModel");
}

// The surface sections of the surface elements (boundary and heat-transfer faces in a
// structural deck), without which an analysis refuses them: the model gives no section of
// them, so each set of them (one per property) gets one of no values, marked as made up,
// on a set of their own.
void AbaWriteSurfaceSections(vis_ABAFwt* p, FILE* f, int analysis)
{
  if (analysis != 1) return;
  std::map<int, std::vector<int>> faces;  // property id -> element ids
  for (int e = 1; e <= p->numel; ++e) {
    if (AbaElemAssocOf(p, 0, e) != 14) continue;
    const int special = AbaElemAssocOf(p, 12, e);
    if ((special != 6 && special != 37) || !vis_ABAFwtElemWritten(p, e)) continue;
    faces[AbaElemAssocOf(p, 2, e)].push_back(AbaElemIdOf(p, e));
  }
  if (faces.empty()) return;
  std::fputs("** made up (no value of the model) for surface elements the model gives no section\n",
             f);
  vis_fwt::Neutral notice("surface section(s)", "for surface elements the model gives no section");
  for (const auto& [pid, ids] : faces) {
    std::string name;
    vis_fwt::Format(&name, "SURF_PID%d", pid);
    AbaWriteElset(f, name, ids);
    Print(f, "*SURFACE SECTION, ELSET=%s\n", name.c_str());
    notice.Add(ids.front());
  }
  notice.Report("vis_ABAFwtWriteModel");
}

}  // namespace

void vis_ABAFwtWriteProps(vis_ABAFwt* p, FILE* f, int analysis)
{
  AbaWriteMadeUpSections(p, f, analysis);
  AbaWriteSurfaceSections(p, f, analysis);
  if (!p->eprops) return AbaWriteNormals(p, f, analysis);
  std::set<std::string> orients;
  vis_TCurve* curve = vis_TCurveBegin();
  std::fputs("**         Element properties\n", f);
  int springs = 0, masses = 0, gaps = 0;
  bool nodalThickness = false;
  char elset[256];
  const std::map<int, int> plane = AbaPlaneProperties(p);
  vis_fwt::Neutral madeThickness("section thickness(es)",
                                 "1.0 for plane-stress elements whose property gives no thickness");
  vis_fwt::Neutral beamModulus("beam section modulus(es)", vis_fwt::kMadeUpModulusReason);
  const std::map<int, AbaShellAngle> shellAngles = AbaShellAngles(p);
  vis_fwt::Said anglesLeftOut(
      "shell material angle(s) left out, the section's orientation taking its first shell's "
      "angle (element ids)");
  vis_fwt::TaperLost tapers;
  vis_fwt::Said trussTorsion(
      "rod torsion constant(s) left out, rods written as trusses carrying axial force alone "
      "(property ids)");
  AbaEachOrdered<vis_EProp>(p->eprops, [&](int pid, vis_EProp* e) {
    int kind = 0;
    vis_EPropInq(e, &kind);
    const int mcsys = AbaPropInt(e, 5, 0);
    const int mid = AbaPropInt(e, 0, 0);
    const std::string orient = vis_ABAFwtOrientName(mcsys, "MCID");
    // A section names the set of its property's elements: without one written there is
    // no such set.
    if (kind >= 1 && kind <= 5 && !vis_ABAFwtPropWritten(p, pid)) return;
    switch (kind) {
      case 1:
        if (mcsys > 0 && vis_ABAFwtWriteOrient(p, f, mcsys, orient, &orients))
          std::fputs("1, 0.\n", f);
        vis_ABAFwtElsetName(p, pid, elset);
        Print(f, "*SOLID SECTION, ELSET=%s, MATERIAL=MID%d", elset, mid);
        if (mcsys > 0 && AbaOrientNamed(p, mcsys)) Print(f, ", ORIENTATION=%s", orient.c_str());
        std::fputc('\n', f);
        AbaUseMaterial(p, mid);
        // The data line of plane elements gives their thickness.
        if (const auto found = plane.find(pid); found != plane.end()) {
          const double given = AbaPropReal(e, 7, 0.0);
          if (given > 0.0) {
            vis_ABAFwtWriteValue(f, 0, given, 2);
          } else if (found->second == 2) {
            madeThickness.Add(pid);
            vis_ABAFwtWriteValue(f, 0, 1.0, 2);
          }
        }
        break;
      case 2:
      case 3: {
        // Shells of a material angle, or measured from their first edge: that edge turned by
        // the angle about their normal, an orientation of the property's own.
        std::string shellOrient = orient;
        bool oriented = AbaOrientNamed(p, mcsys);
        const auto angles = shellAngles.find(pid);
        if (angles != shellAngles.end() && (angles->second.given || mcsys == -26)) {
          shellOrient = abafwt::DeckName(("ANGLE-PID" + std::to_string(pid)).c_str());
          oriented = true;
          Print(f, "*ORIENTATION, NAME=%s, DEFINITION=OFFSET TO NODES\n2, 3\n3, ",
                shellOrient.c_str());
          vis_ABAFwtWriteValue(f, 0, angles->second.angle, 1);
          for (int k = 0; k < angles->second.differ; ++k)
            anglesLeftOut.Add(angles->second.firstDiffer);
        } else {
          vis_ABAFwtWriteOrient(p, f, mcsys, shellOrient, &orients);
        }
        int listed = 0;
        vsy_IntHashLookup(p->thickprops, pid, &listed);
        vis_ABAFwtElsetName(p, pid, elset);
        // A laminate of plies that one layer does not equal: a composite section, a line a
        // ply of its thickness, material and angle (with the elements' own thicknesses, the
        // plies' share of them).
        const std::vector<vis_nasfwt::Ply> layers =
            kind == 2 ? vis_nasfwt::LaminatePlies(e, p->mprops) : std::vector<vis_nasfwt::Ply>{};
        if (!layers.empty()) {
          Print(f, "*SHELL SECTION, ELSET=%s, COMPOSITE", elset);
          if (oriented) Print(f, ", ORIENTATION=%s", shellOrient.c_str());
          if (listed) nodalThickness = true;
          std::fputs(listed ? ", NODAL THICKNESS\n" : "\n", f);
          for (const vis_nasfwt::Ply& ply : layers) {
            vis_ABAFwtWriteValue(f, 0, ply.t, 0);
            Print(f, ", 3, MID%d", ply.mid);
            vis_ABAFwtWriteValue(f, 1, ply.angle, 1);
            AbaUseMaterial(p, ply.mid);
          }
          break;
        }
        // A laminate that one layer equals is written as one shell: its first ply's material.
        const std::vector<int> plies = abafwt::EPropInts(e, 99);
        const int shellMid = mid > 0 || plies.empty() ? mid : plies[0];
        Print(f,
              kind == 2 ? "*SHELL SECTION, ELSET=%s, MATERIAL=MID%d"
                        : "*MEMBRANE SECTION, ELSET=%s, MATERIAL=MID%d",
              elset, shellMid);
        AbaUseMaterial(p, shellMid);
        if (oriented) Print(f, ", ORIENTATION=%s", shellOrient.c_str());
        double thickness = 0.0;
        if (listed) {
          std::fputs(", NODAL THICKNESS\n", f);
          nodalThickness = true;
        } else {
          std::fputc('\n', f);
          thickness = vis_nasfwt::ShellThickness(e);
        }
        vis_ABAFwtWriteValue(f, 0, thickness, 0);
        if (kind == 2 && analysis == 2) Print(f, ",%d", 1);
        std::fputc('\n', f);
        break;
      }
      case 4: {
        int truss = 0;
        vsy_IntHashLookup(p->trussprops, pid, &truss);
        if (analysis == 1 && !truss) {
          auto* m = static_cast<vis_MProp*>(abafwt::Lookup(p->mprops, mid));
          int mkind = -1;
          if (m) vis_MPropInq(m, &mkind);
          if (!curve) break;
          // The section carries its material's elastic values; one the model holds none of
          // (none, of another kind, or of no modulus) is a unit modulus, marked as made up:
          // a beam of no section would be refused.
          std::vector<AbaPoint> points;
          if (mkind == 0 || mkind == 4) {
            const int types[3] = {1, 2, 4};
            vis_ABAFwtMergeMatValues(p, m, 3, types, curve);
            points = AbaCurvePoints(curve);
          }
          bool elastic = !points.empty();
          for (const AbaPoint& pt : points) elastic = elastic && pt.v[0] > 0.0;
          if (!elastic) {
            std::fputs("** made up (modulus 1.0, no value of the model)\n", f);
            points.assign(1, AbaPoint{0.0, {1.0, 0.0, 0.0}});
            beamModulus.Add(pid);
          }
          if (vis_fwt::Tapered(e)) tapers.Add(pid);
          vis_ABAFwtElsetName(p, pid, elset);
          Print(f, "*BEAM GENERAL SECTION, ELSET=%s", elset);
          const int shape = AbaPropInt(e, 81, 0);
          if (shape == 5) std::fputs(", SECTION=CIRC", f);
          if (shape == 6) std::fputs(", SECTION=PIPE", f);
          if (shape == 8) std::fputs(", SECTION=RECT", f);
          const double density = m ? AbaMatFirst(p, m, 0) : 0.0;
          if (density != 0.0) vis_ABAFwtWriteParam(f, "DENSITY", density);
          std::fputc('\n', f);
          AbaUseMaterial(p, mid);
          std::vector<double> dims = abafwt::EPropDoubles(e, 82);
          dims.resize(std::max<size_t>(dims.size(), 5), 0.0);
          if (shape == 5) {
            vis_ABAFwtWriteValue(f, 0, dims[0], 1);
          } else if (shape == 6 || shape == 8) {
            // A pipe's radius and wall, a rectangle's sides.
            vis_ABAFwtWriteValues(f, 0, 2, dims.data(), 1);
          } else {
            // Shapes without a section form of their own are written by
            // their section properties: those the property gives, else those its
            // dimensions give.
            std::vector<double> line = {AbaPropReal(e, 14, 0.0), AbaPropReal(e, 15, 0.0),
                                        AbaPropReal(e, 17, 0.0), AbaPropReal(e, 16, 0.0),
                                        AbaPropReal(e, 18, 0.0)};
            double v[5] = {};
            int lacking = 0;
            if (line[0] == 0.0 && line[1] == 0.0 && line[3] == 0.0 && shape != 0 &&
                vdm_NASLibBeamSection(e, 0, v, &lacking) && lacking == 0)
              line = {v[0], v[2], v[3], v[1], v[4]};
            if (AbaPropSet(e, 25)) {
              line.push_back(0.0);
              line.push_back(AbaPropReal(e, 25, 0.0));
            }
            vis_ABAFwtWriteValues(f, 0, int(line.size()), line.data(), 1);
          }
          const double direction[3] = {0.5773, 0.5773, 0.5773};
          vis_ABAFwtWriteValues(f, 0, 3, direction, 1);
          for (const AbaPoint& pt : points) {
            const double E = pt.v[0], nu = pt.v.size() > 1 ? pt.v[1] : 0.0;
            std::vector<double> line = {E, E / (2.0 * (1.0 + nu)), pt.v.size() > 2 ? pt.v[2] : 0.0};
            if (points.size() > 1) line.push_back(pt.t);
            vis_ABAFwtWriteValues(f, 0, int(line.size()), line.data(), 1);
          }
          const double y1 = AbaPropReal(e, 23, 0.0), y2 = AbaPropReal(e, 24, 0.0);
          const double s1 = AbaPropReal(e, 21, 0.0), s2 = AbaPropReal(e, 22, 0.0);
          if (y1 != 0.0 || y2 != 0.0) {
            std::fputs("*CENTROID\n", f);
            const double c[2] = {y1, y2};
            vis_ABAFwtWriteValues(f, 0, 2, c, 1);
          }
          if (y1 != 0.0 || y2 != 0.0 || s1 != 0.0 || s2 != 0.0) {
            std::fputs("*SHEAR CENTER\n", f);
            const double s[2] = {y1 + s1, y2 + s2};
            vis_ABAFwtWriteValues(f, 0, 2, s, 1);
          }
          if (AbaPropSet(e, 30)) {
            std::fputs("*SECTION POINTS\n", f);
            for (int type : {30, 31, 32, 33}) {
              std::vector<double> pt = abafwt::EPropDoubles(e, type);
              if (pt.size() < 2) continue;
              const double s[2] = {y1 + pt[0], y2 + pt[1]};
              vis_ABAFwtWriteValues(f, 0, 2, s, 1);
            }
          }
          break;
        }
        // A truss carries axial force alone: the rod's torsion constant has no place on it.
        if (analysis == 1 && truss && AbaPropReal(e, 18, 0.0) != 0.0) trussTorsion.Add(pid);
      }
        [[fallthrough]];
      case 5:
        vis_ABAFwtElsetName(p, pid, elset);
        Print(f, "*SOLID SECTION, ELSET=%s, MATERIAL=MID%d\n", elset, mid);
        AbaUseMaterial(p, mid);
        if (AbaPropSet(e, 14)) {
          vis_ABAFwtWriteValue(f, 0, AbaPropReal(e, 14, 0.0), 2);
        } else {
          // A rod of a section given by its dimensions (a tube, a round bar): their area.
          double v[5] = {};
          int lacking = 0;
          if (vdm_NASLibBeamSection(e, 0, v, &lacking) && lacking == 0)
            vis_ABAFwtWriteValue(f, 0, v[0], 2);
        }
        break;
      case 7:
        ++gaps;
        break;
      case 9:
        ++springs;
        break;
      case 13:
        ++masses;
        break;
      default:
        break;
    }
  });
  vis_TCurveEnd(curve);
  madeThickness.Report("vis_ABAFwtWriteModel");
  beamModulus.Report("vis_ABAFwtWriteModel");
  trussTorsion.Report("vis_ABAFwtWriteModel");
  tapers.Report("vis_ABAFwtWriteModel");
  anglesLeftOut.Report("vis_ABAFwtWriteModel");
  if (springs || masses) AbaWriteSpringsMasses(p, f, &orients);
  if (gaps) AbaWriteGaps(p, f);
  AbaWriteNormals(p, f, analysis);
  if (nodalThickness) AbaWriteNodalThickness(p, f);
}
