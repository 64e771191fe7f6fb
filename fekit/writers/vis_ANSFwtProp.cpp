// The property sections of the ANSYS command file: shell and beam sections,
// materials with their temperature tables, and node and element components.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "vis/vis_EProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_MProp.h"
#include "vis/vis_TCurve.h"
#include "vis_ANSFwt_p.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntHash.h"

using vis_fwt::Print;

namespace {

using vis_ansfwt::Lookup;
using vis_ansfwt::PropDoubles;
using vis_ansfwt::PropInt;

// n integers of a property value, zeros where it has none.
std::vector<int> PropInts(vis_EProp* prop, int type, int n)
{
  std::vector<int> out(size_t(std::max(n, 0)), 0);
  int flag = 0;
  vis_EPropValueFlag(prop, type, &flag);
  if (flag != 1 || n <= 0) return out;
  int columns = 0, locations = 0, datatype = 0;
  vis_EPropValueParams(prop, type, &columns, &locations, &datatype);
  std::vector<int> values(size_t(std::max(std::max(1, columns) * std::max(1, locations), n)), 0);
  vis_EPropValueInteger(prop, type, values.data());
  std::copy(values.begin(), values.begin() + n, out.begin());
  return out;
}

std::vector<double> PropDoubleList(vis_EProp* prop, int type, int n)
{
  std::vector<double> out(size_t(std::max(n, 0)), 0.0);
  if (n > 0) PropDoubles(prop, type, n, out.data());
  return out;
}

bool PropSet(vis_EProp* prop, int type)
{
  int flag = 0;
  vis_EPropValueFlag(prop, type, &flag);
  return flag != 0;
}

// False when the property gives no section (no thickness, no layers).
bool WriteShell(FILE* f, int pid, vis_EProp* prop)
{
  // A shell of other bending and shear materials (layout 4) is a shell of its thickness and
  // membrane material: the section has room for one.
  const int layout = PropInt(prop, 89, 0);
  if (layout == 0 || layout == 4) {
    double t[4];
    PropDoubles(prop, 7, 4, t);
    if (t[0] == 0.0) return false;
    Print(f, "SECTYPE,%d,SHELL\n", pid);
    std::fputs("SECDATA", f);
    vis_ANSFwtWriteValue(f, 1, t[0], 0);
    Print(f, ",%d", PropInt(prop, 0, 0));
    vis_ANSFwtWriteValue(f, 2, 0.0, 1);
  } else if (layout == 2) {
    Print(f, "SECTYPE,%d,SHELL\n", pid);
    const int n = PropInt(prop, 96, 0);
    const std::vector<double> thick = PropDoubleList(prop, 97, n);
    const std::vector<double> angle = PropDoubleList(prop, 98, n);
    const std::vector<int> mat = PropInts(prop, 99, n);
    const std::vector<int> points = PropInts(prop, 100, n);
    for (int k = 0; k < n; ++k) {
      const size_t i = size_t(k);
      std::fputs("SECDATA", f);
      vis_ANSFwtWriteValue(f, 1, thick[i], 0);
      Print(f, ",%d", mat[i]);
      vis_ANSFwtWriteValue(f, 1, angle[i], 0);
      if (points[i] != 0) Print(f, ",%d", points[i]);
      std::fputc('\n', f);
    }
  } else {
    return false;
  }
  if (PropSet(prop, 11)) {
    double mass = 0.0;
    PropDoubles(prop, 11, 1, &mass);
    std::fputs("SECCONTROL", f);
    const double fields[4] = {0.0, 0.0, 0.0, mass};
    vis_ANSFwtWriteValues(f, 2, 4, fields, 1);
  }
  return true;
}

// The shear modulus of a general beam section from its material.
double ShearModulus(vis_ANSFwt* p, int mid)
{
  vis_MProp* m = static_cast<vis_MProp*>(Lookup(p->mprops, mid));
  if (!m) return 0.0;
  int type = 0;
  vis_MPropInq(m, &type);
  auto value = [m](int t, int n, double* out) {
    for (int k = 0; k < n; ++k) out[k] = 0.0;
    int flag = 0;
    vis_MPropValueFlag(m, t, &flag);
    if (flag == 1) vis_MPropValueDouble(m, t, out);
  };
  if (type != 0) {
    double g[3];
    value(9, 3, g);
    return g[0];
  }
  double e = 0.0, nu = 0.0;
  value(1, 1, &e);
  value(2, 1, &nu);
  return e / (2.0 * (1.0 + nu));
}

// False when no section form takes the property's section.
bool WriteBeam(vis_ANSFwt* p, FILE* f, int pid, vis_EProp* prop)
{
  const int code = PropInt(prop, 81, 0);
  const std::vector<double> d = PropDoubleList(prop, 82, 40);
  if (code == 0) {
    const double g = ShearModulus(p, PropInt(prop, 0, 0));
    double a = 0, iyy = 0, izz = 0, iyz = 0, j = 0, y = 0, z = 0, s19 = 0, s20 = 0, mass = 0;
    PropDoubles(prop, 14, 1, &a);
    PropDoubles(prop, 15, 1, &iyy);
    PropDoubles(prop, 16, 1, &izz);
    PropDoubles(prop, 17, 1, &iyz);
    PropDoubles(prop, 18, 1, &j);
    PropDoubles(prop, 21, 1, &y);
    PropDoubles(prop, 22, 1, &z);
    const bool has19 = PropDoubles(prop, 19, 1, &s19);
    const bool has20 = PropDoubles(prop, 20, 1, &s20);
    const bool hasMass = PropDoubles(prop, 11, 1, &mass);
    // A vanishing moment of inertia makes the section singular in the solver.
    if (!(iyy > 1e-37)) iyy = 1e-37;
    if (!(izz > 1e-37)) izz = 1e-37;
    Print(f, "SECTYPE,%d,BEAM,ASEC\n", pid);
    std::fputs("SECDATA", f);
    const double values[10] = {a, iyy, iyz, izz, 0.0, j, 0.0, 0.0, y, z};
    vis_ANSFwtWriteValues(f, 1, 10, values, 1);
    if (hasMass || has19 || has20) {
      std::fputs("SECCONTROL", f);
      vis_ANSFwtWriteValue(f, 2, s20 * a * g, 0);
      std::fputc(',', f);
      vis_ANSFwtWriteValue(f, 2, s19 * a * g, 0);
      vis_ANSFwtWriteValue(f, 2, mass, 1);
    }
    return true;
  }
  const char* name = nullptr;
  std::vector<int> order;
  // A tube card's circle of a wall thinner than its radius is a tube.
  const bool tube = code == 6 || (code == 5 && d[1] > 0.0 && d[1] < d[0]);
  switch (code) {
    case 5:
      name = tube ? "CTUBE" : "CSOLID", order = {0};
      break;
    case 8:
      name = "RECT", order = {0, 1};
      break;
    case 20:
      name = "QUAD", order = {0, 1, 2, 3, 4, 5, 6, 7};
      break;
    case 6:
      name = "CTUBE";
      break;
    case 13:
      name = "CHAN", order = {0, 1, 2, 3, 4, 5};
      break;
    case 4:
      name = "I", order = {0, 1, 2, 3, 4, 5};
      break;
    case 12:
      if (PropInt(prop, 102, 0) != 0) name = "Z", order = {0, 1, 2, 3, 4, 5};
      break;
    case 3:
      name = "L", order = {0, 1, 2, 3};
      break;
    case 11:
      if (PropInt(prop, 103, 0) != 0) name = "T", order = {0, 1, 2, 3};
      break;
    case 21:
      name = "HATS", order = {0, 1, 2, 3, 4, 5, 6, 7, 8};
      break;
    case 2:
      name = "HREC", order = {0, 1, 4, 5, 2, 3};
      break;
    default:
      break;
  }
  if (!name) return false;
  Print(f, "SECTYPE,%d,BEAM,%s\n", pid, name);
  std::vector<double> values;
  if (tube) {
    // The tube is given by its outer radius and wall: the inner radius comes first.
    values = {d[0] - d[1], d[0]};
  } else {
    for (int k : order) values.push_back(d[size_t(k)]);
  }
  std::fputs("SECDATA", f);
  vis_ANSFwtWriteValues(f, 1, int(values.size()), values.data(), 1);
  return true;
}

// The n doubles of a material value (flag 1), zeros otherwise; the value's flag.
int MatValue(vis_MProp* m, int type, int n, double* out)
{
  for (int k = 0; k < n; ++k) out[k] = 0.0;
  int flag = 0;
  vis_MPropValueFlag(m, type, &flag);
  if (flag == 1) vis_MPropValueDouble(m, type, out);
  return flag;
}

void WritePlain(FILE* f, const char* label, int mid, double value)
{
  Print(f, "MP,%s,%d", label, mid);
  vis_ANSFwtWriteValue(f, 1, value, 1);
}

// A value given by a curve: its temperature table and the values at those temperatures.
// A curve the model does not hold writes nothing.
bool WriteTable(vis_ANSFwt* p, FILE* f, vis_MProp* m, int type, const char* label, int mid)
{
  int id = 0;
  vis_MPropValueId(m, type, &id);
  vis_TCurve* curve = static_cast<vis_TCurve*>(Lookup(p->tcurves, id));
  if (!curve) return false;
  vis_ANSFwtWriteMPTemp(f, curve);
  vis_ANSFwtWriteMPData(f, label, mid, curve);
  return true;
}

// False when nothing is written.
bool WriteIsoValue(vis_ANSFwt* p, FILE* f, vis_MProp* m, int type, const char* label, int mid)
{
  double value = 0.0;
  const int flag = MatValue(m, type, 1, &value);
  if (flag == 1) WritePlain(f, label, mid, value);
  return flag == 1 || (flag == 2 && WriteTable(p, f, m, type, label, mid));
}

// Runs of consecutive increasing ids: a single id as itself, a longer run as its first id
// and its negated last id.
std::vector<int> Runs(const std::vector<int>& ids)
{
  std::vector<int> out;
  for (size_t k = 0; k < ids.size();) {
    size_t end = k;
    while (end + 1 < ids.size() && ids[end + 1] == ids[end] + 1 && ids[end] < ids[end + 1]) ++end;
    out.push_back(ids[k]);
    if (end > k) out.push_back(-ids[end]);
    k = end + 1;
  }
  return out;
}

// The material's commands; false when it gives no value the file holds. A material that
// gives values but no modulus (a thermal one, one of a density alone, a hyperelastic law the
// file has no command of) is listed in lacking, for a made-up modulus beside its own
// values.
bool WriteMaterial(vis_ANSFwt* p, FILE* f, int mid, vis_MProp* m, std::vector<int>* lacking)
{
  int type = 0;
  vis_MPropInq(m, &type);
  double v[3];
  bool any = false;
  const auto iso = [&](int value, const char* label) {
    const bool written = WriteIsoValue(p, f, m, value, label, mid);
    any = written || any;
    return written;
  };
  const auto plain = [&](int value, const char* label) {
    if (MatValue(m, value, 1, v) != 1) return;
    WritePlain(f, label, mid, v[0]);
    any = true;
  };
  if (MatValue(m, 6, 1, v) != 0) WritePlain(f, "REFT", mid, v[0]), any = true;
  // A hyperelastic material's small-strain elastic values, where it gives them, are an
  // isotropic material's.
  bool modulus = false;
  if (type == 0 || type == 4) {
    modulus = iso(1, "EX");
    iso(2, "NUXY");
    iso(4, "ALPX");
    if (type == 0) plain(19, "KXX");
  } else if (type == 2) {
    if (MatValue(m, 7, 3, v) == 1) {
      const char* const labels[3][3] = {
          {"EX", "EY", "EZ"}, {"PRXY", "PRYZ", "PRXZ"}, {"GXY", "GYZ", "GXZ"}};
      for (int row = 0; row < 3; ++row) {
        if (row > 0) MatValue(m, 7 + row, 3, v);
        for (int k = 0; k < 3; ++k) WritePlain(f, labels[row][k], mid, v[k]);
      }
      any = modulus = true;
    }
    if (MatValue(m, 10, 3, v) == 1) {
      WritePlain(f, "ALPX", mid, v[0]);
      WritePlain(f, "ALPY", mid, v[1]);
      WritePlain(f, "ALPZ", mid, v[2]);
      any = true;
    }
  }
  plain(0, "DENS");
  plain(20, "C");
  // A material that gives values but no modulus (of any kind) keeps them beside a made-up
  // one.
  if (any && !modulus) lacking->push_back(mid);
  return any;
}

}  // namespace

extern "C" {

void vis_ANSFwtWriteSections(vis_ANSFwt* p, FILE* f)
{
  std::set<int> written;
  vis_fwt::TaperLost tapers;
  if (p->eprops) {
    std::fputs("C***       Element properties\n", f);
    vis_fwt::EachEntry<vis_EProp>(p->eprops, [&](int pid, vis_EProp* prop) {
      int type = 0;
      vis_EPropInq(prop, &type);
      // A membrane's property is a shell section of its thickness, as a shell's.
      if (((type == 2 || type == 3) && WriteShell(f, pid, prop)) ||
          (type == 4 && WriteBeam(p, f, pid, prop))) {
        written.insert(pid);
        if (type == 4 && vis_fwt::Tapered(prop)) tapers.Add(pid);
      }
    });
  }
  tapers.Report("vis_ANSFwtWriteModel");
  // A section the elements select that the model gives no values of (a shell of no
  // thickness, a beam of a section no form takes, a property the model does not hold): a
  // neutral one, so that no element selects a section the file does not define.
  vis_fwt::Neutral notice("section(s)",
                          "a shell 1.0 thick, a beam of a unit section, for "
                          "elements whose property gives no section");
  for (int section : vis_fwt::SortedKeys(p->sections)) {
    if (written.count(section)) continue;
    if (notice.count == 0)
      std::fputs(
          "C***       made up (no value of the model) for elements whose property gives "
          "no section\n",
          f);
    int kind = 0;
    vsy_IntHashLookup(p->sections, section, &kind);
    if (kind == 4)
      Print(f, "SECTYPE,%d,BEAM,ASEC\nSECDATA,1.,1.,0.,1.,0.,1.\n", section);
    else
      Print(f, "SECTYPE,%d,SHELL\nSECDATA,1.\n", section);
    notice.Add(section);
  }
  notice.Report("vis_ANSFwtWriteModel");
}

void vis_ANSFwtWriteMPTemp(FILE* f, vis_TCurve* curve)
{
  int n = 0;
  vis_TCurveNumPoints(curve, &n);
  std::fputs("MPTEMP\n", f);
  for (int k = 1; k <= n; ++k) {
    double t = 0.0;
    vis_TCurveIndepdv(curve, 1, &k, &t);
    if (k % 6 == 1) Print(f, "MPTEMP,%d", k);
    vis_ANSFwtWriteValue(f, 1, t, k % 6 == 0 || k == n);
  }
}

void vis_ANSFwtWriteMPData(FILE* f, const char* label, int mid, vis_TCurve* curve)
{
  int n = 0, type = 0, nval = 0;
  vis_TCurveNumPoints(curve, &n);
  vis_TCurveInq(curve, &type, &nval);
  std::vector<double> y(size_t(std::max(nval, 1)), 0.0);
  for (int k = 1; k <= n; ++k) {
    double t = 0.0;
    vis_TCurveIndepdv(curve, 1, &k, &t);
    vis_TCurveEvaldv(curve, 1, &t, y.data());
    if (k % 6 == 1) Print(f, "MPDATA,%s,%d,%d", label, mid, k);
    vis_ANSFwtWriteValue(f, 1, y[0], k % 6 == 0 || k == n);
  }
}

void vis_ANSFwtWriteMaterials(vis_ANSFwt* p, FILE* f, int physics)
{
  // The materials whose commands are written: a material the elements select that the model
  // does not hold, or holds no value of the file's (a hyperelastic or fluid one), gets a
  // neutral one.
  std::set<int> written;
  if (p->mprops) std::fputs("C***       Material properties\n", f);
  std::vector<int> lacking;
  vis_fwt::EachEntry<vis_MProp>(p->mprops, [&](int mid, vis_MProp* m) {
    if (WriteMaterial(p, f, mid, m, &lacking)) written.insert(mid);
  });
  // A material of no modulus keeps what it gives beside a modulus of 1.0: a structural
  // element of a material of no modulus is refused.
  vis_fwt::Neutral modulus("material modulus(es)", vis_fwt::kMadeUpModulusReason);
  for (int mid : lacking) {
    if (!written.count(mid)) continue;
    if (modulus.count == 0)
      std::fputs("C***       made up (modulus 1.0, no value of the model) for materials of none\n",
                 f);
    Print(f, "MP,EX,%d,1.\n", mid);
    modulus.Add(mid);
  }
  modulus.Report("vis_ANSFwtWriteModel");
  vis_fwt::Neutral notice("material(s)",
                          "modulus or conductivity 1.0, for elements selecting a "
                          "material the model gives no value of, or none");
  for (int mid : vis_fwt::SortedKeys(p->materials)) {
    if (written.count(mid)) continue;
    if (notice.count == 0)
      std::fputs(
          "C***       made up (no value of the model) for elements selecting a material "
          "the model gives no value of, or none\n",
          f);
    if (physics == 2) Print(f, "MP,KXX,%d,1.\n", mid);
    Print(f, "MP,EX,%d,1.\n", mid);
    notice.Add(mid);
  }
  notice.Report("vis_ANSFwtWriteModel");
}

void vis_ANSFwtWriteSets(vis_ANSFwt* p, FILE* f, int kind)
{
  const bool nodes = kind == 1;
  vsy_HashTable* table = nodes ? p->nodesets : p->elemsets;
  if (!table) return;
  std::fputs(nodes ? "C***       Node sets\n" : "C***       Element sets\n", f);
  vis_fwt::LeftOutSets empty;
  if (nodes) empty.what = "node";
  vsy_HashTableInitIter(table);
  for (;;) {
    int key = 0;
    void* data = nullptr;
    vsy_HashTableNextIter(table, &key, &data);
    if (!data) break;
    vis_IdTran* set = static_cast<vis_IdTran*>(data);
    int count = 0;
    vis_IdTranInq(set, &count);
    if (count <= 0) continue;
    char name[96] = "";
    vis_IdTranGetName(set, name);
    std::string text = name;
    if (text.empty()) vis_fwt::Format(&text, nodes ? "NODE_SET%d" : "ELEM_SET%d", key);
    // The name is a parameter of the command line: nothing in it may end the field or the
    // line.
    text = vis_fwt::NameText(text.c_str(), 0);
    std::vector<int> ids;
    for (int k = 1; k <= count; ++k) {
      int index = 0;
      vis_IdTranGetId(set, k, &index);
      if (index <= 0) continue;
      int entityKind = 0, id = 0;
      if (nodes) {
        // Only the nodes the node pass wrote: a scalar point has no N command.
        id = p->connect && vis_ansfwt::NodeWritten(p->connect, index) ? vis_ansfwt::NodeId(p, index)
                                                                      : 0;
      } else {
        // Only the elements the element pass wrote.
        vis_GridFunElemAssoc(p->gridfun, 0, 1, &index, &entityKind);
        id = entityKind && vis_ansfwt::ElemType(p, index) != 0 ? vis_ansfwt::ElemId(p, index) : 0;
      }
      if (id != 0) ids.push_back(id);
    }
    // A component left with no node or element of the file would name what the solver does
    // not know (or nothing): it is left out, with a notice.
    if (ids.empty()) {
      empty.Add(text);
      continue;
    }
    std::vector<int> numbers = Runs(ids);
    if (numbers.empty()) numbers.push_back(0);
    Print(f, nodes ? "CMBLOCK,%-s,NODE,%d\n" : "CMBLOCK,%-s,ELEM,%d\n", text.c_str(),
          int(numbers.size()));
    std::fputs("(8i10)\n", f);
    for (size_t k = 0; k < numbers.size(); ++k) {
      Print(f, "%10d", numbers[k]);
      if (k % 8 == 7 || k + 1 == numbers.size()) std::fputc('\n', f);
    }
  }
  empty.Report("vis_ANSFwtWriteModel");
}

}  // extern "C"
