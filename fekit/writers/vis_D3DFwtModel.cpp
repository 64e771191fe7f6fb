// The LS-DYNA keyword deck of a model: nodes, elements, parts with their sections, elastic
// materials, the constraints of one restraint case and the face pressures of one load case.
// Every part, section and material the deck names it defines: neutral ones, marked as made
// up and counted in a notice, where the model gives none; what no card holds is counted.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "vdm/vdm_Format.h"
#include "vdm/vdm_NASLib.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_ElemSys.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_GridFunIds.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MProp.h"
#include "vis/vis_Model.h"
#include "vis/vis_RCase.h"
#include "vis/vis_SProp.h"
#include "vis/vis_Shape.h"
#include "vis_FwtContract.h"
#include "vis_FwtKinds.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"
#include "writers/vis_D3DFwt.h"
#include "writers/vis_NASFwt_p.h"

struct vis_D3DFwt : vis_fwt::Writer {
  vsy_HashTable *csys, *eprop, *mprop, *lcase, *rcase, *elemdat;
  vis_SProp* sprop;  // the first solution property, NULL when none
  int maxnode;       // largest node id met or generated
  int maxcurve;      // largest curve id
  int loadcurve;     // id of the deck's load curve, 0 until written
};

using vis_fwt::Print;

namespace vis_d3dfwt {
namespace {

// Deck titles and part headings are single 80-column lines; a leading '*' would make
// them keyword lines, a leading '$' comment lines that leave their keyword without its
// card.
constexpr int kLineWidth = 80;
constexpr const char* kLineLead = "*$";

// A real field of width w appended to a card: the compact text right-aligned, one blank
// behind it when it leaves room for one.
void Real(std::string* card, double x, int w)
{
  char text[40];
  vdm_FormatField(x, w, 1, 1, text);
  const size_t n = std::strlen(text);
  const size_t room = n <= size_t(w - 2) ? size_t(w - 1) : size_t(w);
  if (n < room) card->append(room - n, ' ');
  card->append(text, n);
  if (room < size_t(w)) card->push_back(' ');
}

void Reals(std::string* card, const double* x, int n, int w)
{
  for (int k = 0; k < n; ++k) Real(card, x[k], w);
}

// A card is made whole, then written with one call.
void Put(FILE* f, const std::string& card)
{
  std::fwrite(card.data(), 1, card.size(), f);
}

int NodeId(vis_D3DFwt* p, int index)
{
  int id = 0;
  vis_GridFunNodeIds(p->gridfun, p->nodeflag, 1, &index, &id);
  return id;
}

// The n doubles of a plain value type of an element property; empty when the type holds
// no numbers.
std::vector<double> EPropDoubles(vis_EProp* eprop, int type)
{
  int flag = 0;
  vis_EPropValueFlag(eprop, type, &flag);
  if (flag != 1) return {};
  int columns = 0, locations = 0, datatype = 0;
  vis_EPropValueParams(eprop, type, &columns, &locations, &datatype);
  const int n = std::max(columns, 1) * std::max(locations, 1);
  std::vector<double> v(size_t(n), 0.0);
  vis_EPropValueDouble(eprop, type, v.data());
  return v;
}

int EPropInt(vis_EProp* eprop, int type)
{
  int flag = 0;
  vis_EPropValueFlag(eprop, type, &flag);
  if (flag != 1) return 0;
  int columns = 0, locations = 0, datatype = 0;
  vis_EPropValueParams(eprop, type, &columns, &locations, &datatype);
  std::vector<int> v(size_t(std::max(columns, 1) * std::max(locations, 1)), 0);
  vis_EPropValueInteger(eprop, type, v.data());
  return v[0];
}

using vis_fwt::Lookup;

int SPropInt(vis_SProp* sprop, int type)
{
  int flag = 0;
  vis_SPropValueFlag(sprop, type, &flag);
  if (flag != 1) return 0;
  int length = 0, datatype = 0;
  vis_SPropValueParams(sprop, type, &length, &datatype);
  std::vector<int> v(size_t(std::max(length, 1)), 0);
  vis_SPropValueInteger(sprop, type, v.data());
  return v[0];
}

std::string SPropText(vis_SProp* sprop, int type)
{
  int flag = 0;
  vis_SPropValueFlag(sprop, type, &flag);
  if (flag != 1) return std::string();
  int length = 0, datatype = 0;
  vis_SPropValueParams(sprop, type, &length, &datatype);
  std::vector<char> text(size_t(std::max(length, 0)) + 257, '\0');
  vis_SPropValueString(sprop, type, text.data());
  text.back() = '\0';
  return text.data();
}

void WriteCoordSystems(vis_D3DFwt* p)
{
  FILE* f = p->file;
  Print(f, "$***       Coordinate systems\n");
  Print(f, "*DEFINE_COORDINATE_SYSTEM\n");
  std::string card;
  vis_fwt::EachEntry<vis_CoordSys>(p->csys, [f, &card](int key, vis_CoordSys* cs) {
    double o[3], axes[9];
    vis_CoordSysGetOriginTriaddv(cs, o, axes);
    const double x[3] = {o[0] + axes[0], o[1] + axes[1], o[2] + axes[2]};
    const double y[3] = {o[0] + axes[3], o[1] + axes[4], o[2] + axes[5]};
    card.clear();
    vis_fwt::Format(&card, "%10d", key);
    Reals(&card, o, 3, 10);
    Reals(&card, x, 3, 10);
    card.push_back('\n');
    Reals(&card, y, 3, 10);
    card.push_back('\n');
    Put(f, card);
  });
}

void WriteNodes(vis_D3DFwt* p)
{
  FILE* f = p->file;
  Print(f, "$***       Nodes\n");
  Print(f, "*NODE\n");
  p->maxnode = 0;
  int numnodes = 0;
  vis_ConnectNumber(p->connect, 1, &numnodes);
  std::string card;
  for (int i = 1; i <= numnodes; ++i) {
    const int id = NodeId(p, i);
    p->maxnode = std::max(p->maxnode, id);
    int kind = 0;
    vis_ConnectNodeAssoc(p->connect, 0, 1, &i, &kind);
    if (kind == 0 || kind == 2) continue;
    double x[3];
    vis_ConnectCoordsdv(p->connect, 1, &i, x);
    card.clear();
    vis_fwt::Format(&card, "%8d", id);
    Reals(&card, x, 3, 16);
    card.push_back('\n');
    Put(f, card);
  }
}

// The card form of an element, which also tells the section its part needs: solids, shells
// (membranes too), the deck's plane elements (shells of the xy plane under a plane-strain,
// plane-stress or axisymmetric section), beams, rods and lines as trusses, and masses.
enum Form {
  kNoForm,
  kSolid,
  kShell,
  kPlaneStrain,
  kPlaneStress,
  kAxisymmetric,
  kBeam,
  kTruss,
  kMass
};

// Why an element has no card.
enum Unwritten { kWritten, kPolygon, kNoCard, kOffPlane, kRigid, kNoKind };

struct Classified {
  int form = kNoForm;
  int why = kWritten;
};

// Node indices of one element, room for the largest.
struct ElemNodes {
  std::vector<int> nodes;
  int n = 0;
};

// Whether every node of the element lies on z = 0, the plane of the deck's plane elements.
bool OnPlane(vis_Connect* c, const ElemNodes& w)
{
  for (int k = 0; k < w.n; ++k) {
    double x[3] = {0, 0, 0};
    vis_ConnectCoordsdv(c, 1, &w.nodes[size_t(k)], x);
    if (x[2] != 0.0) return false;
  }
  return true;
}

// The form of element e (its node list read into w when the form depends on the nodes).
Classified Classify(vis_Connect* c, int e, ElemNodes* w)
{
  int shape = 0, maxi = 0, maxj = 0, maxk = 0;
  vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
  const int feature = vis_fwt::ElemAssoc(c, 0, e);
  Classified r;
  if (feature == 0) {
    r.why = kNoKind;
  } else if (shape == 8 || shape == 9) {
    r.why = kPolygon;
  } else if (feature == 10 || feature == 11) {
    r.why = kRigid;
  } else if (feature == 1 && shape >= 4 && shape <= 7) {
    r.form = kSolid;
  } else if (feature == 1 && (shape == 2 || shape == 3)) {
    vis_ConnectElemNode(c, e, &w->n, w->nodes.data());
    w->n = std::min(w->n, int(w->nodes.size()));
    const int planar = vis_fwt::ElemAssoc(c, 25, e);
    if (!OnPlane(c, *w))
      r.why = kOffPlane;
    else
      r.form = planar == 2 ? kPlaneStress : planar == 3 ? kAxisymmetric : kPlaneStrain;
  } else if ((feature == 2 || feature == 3) && (shape == 2 || shape == 3)) {
    r.form = kShell;
  } else if (feature == 4 && shape == 1 && vis_fwt::ElemAssoc(c, 12, e) != 1) {
    r.form = kBeam;
  } else if ((feature == 4 || feature == 5) && shape == 1) {
    // Rods, also those of the beam kind (special type 1), take their area alone.
    r.form = kTruss;
  } else if (feature == 13) {
    r.form = kMass;
  } else {
    r.why = kNoCard;
  }
  return r;
}

// The parts of the deck: one per property and form its elements need, under the property's
// id for the first form met, a new id above every property id for the others and for
// elements the model gives no property. A part made up for elements of no property names
// the material the elements name where the model holds it (mid, 0 for the neutral one).
struct Parts {
  struct Part {
    int id, pid, form, mid;
  };
  std::vector<Part> list;  // in the order first met
  std::map<std::tuple<int, int, int>, size_t> byKey;
  std::set<int> taken;
  int maxid = 0;
  int Of(int pid, int form, int mid)
  {
    const auto key = std::make_tuple(pid, form, mid);
    const auto found = byKey.find(key);
    if (found != byKey.end()) return list[found->second].id;
    const int id = pid > 0 && taken.insert(pid).second ? pid : ++maxid;
    byKey.emplace(key, list.size());
    list.push_back({id, pid, form, mid});
    return id;
  }
};

const char* Keyword(int form)
{
  switch (form) {
    case kSolid:
      return "*ELEMENT_SOLID\n";
    case kShell:
    case kPlaneStrain:
    case kPlaneStress:
    case kAxisymmetric:
      return "*ELEMENT_SHELL\n";
    case kBeam:
    case kTruss:
      return "*ELEMENT_BEAM\n";
    default:
      return "*ELEMENT_MASS\n";
  }
}

// Working arrays of the element pass, sized once for its largest element.
struct ElemWork {
  ElemNodes list;
  std::vector<int> ids, corners, pos;
  std::vector<double> xyz, data;
};

// A node of the deck's own at point, on a keyword line of its own; its id.
int NewNode(vis_D3DFwt* p, const double point[3])
{
  const int id = ++p->maxnode;
  std::string card = "*NODE\n";
  vis_fwt::Format(&card, "%8d", id);
  Reals(&card, point, 3, 16);
  card.push_back('\n');
  Put(p->file, card);
  return id;
}

// The orientation node of beam e: its first node moved along the element's local y axis.
// Returns the new node's id.
int OrientationNode(vis_D3DFwt* p, vis_ElemDat* orient, int e, int shape, int maxi, ElemWork* w)
{
  const int n = w->list.n;
  vis_ConnectCoordsdv(p->connect, n, w->list.nodes.data(), w->xyz.data());
  std::fill(w->data.begin(), w->data.end(), 0.0);
  vis_ElemDatDatadv(orient, e, 0, w->data.data());
  int code = 0;
  vis_ConnectElemAssoc(p->connect, 4, 1, &e, &code);
  double centre[3] = {0, 0, 0};
  vis_ShapeCenterNat(shape, centre);
  double m[9];
  vis_ElemSysLineDirCosdv(maxi, code, w->data.data(), 0.0, w->xyz.data(), centre[0], m);
  const double point[3] = {w->xyz[0] + m[3], w->xyz[1] + m[4], w->xyz[2] + m[5]};
  return NewNode(p, point);
}

// Values per entity of element data, enough for any system code's definition.
int ElemDatRoom(vis_ElemDat* data, int maxnodes)
{
  int nument = 0, parent = 0, child = 0, datatype = 0;
  vis_ElemDatInq(data, &nument, &parent, &child, &datatype);
  int rows = datatype >= 11 ? datatype - 10 : 9;
  if (child != 0) rows *= maxnodes;
  return 2 * std::max(rows, 3 * maxnodes) + 9;
}

constexpr const char* kEntry = "vis_D3DFwtWriteModel";

// The largest property id the model names, of its table or of its elements, for the new
// part ids above it; and whether any element of a kind can be written.
struct Survey {
  int maxpid = 0;
  int kinds = 0, writable = 0;
};

Survey SurveyModel(vis_Connect* c, vsy_HashTable* eprops)
{
  Survey s;
  if (eprops) vsy_HashTableMaxKey(eprops, &s.maxpid);
  if (!c) return s;
  int numelems = 0, maxnodes = 0;
  vis_ConnectNumber(c, 4, &numelems);
  vis_ConnectMaxElemNode(c, &maxnodes);
  ElemNodes w;
  w.nodes.assign(size_t(std::max(maxnodes, 1)), 0);
  for (int e = 1; e <= numelems; ++e) {
    s.maxpid = std::max(s.maxpid, vis_fwt::ElemAssoc(c, 2, e));
    const Classified k = Classify(c, e, &w);
    s.kinds += k.why != kNoKind;
    s.writable += k.why == kWritten;
  }
  return s;
}

void WriteElements(vis_D3DFwt* p, vsy_HashTable* mprops, Parts* parts)
{
  FILE* f = p->file;
  Print(f, "$***       Elements\n");
  int maxnodes = 0;
  vis_ConnectMaxElemNode(p->connect, &maxnodes);
  const int room = std::max(maxnodes, 10) + 1;
  vis_ElemDat* orient = static_cast<vis_ElemDat*>(Lookup(p->elemdat, 28));
  ElemWork w;
  w.list.nodes.assign(size_t(room), 0);
  w.ids.assign(size_t(room), 0);
  w.corners.assign(size_t(room), 0);
  w.pos.assign(size_t(room), 0);
  w.xyz.assign(3 * size_t(room), 0.0);
  w.data.assign(size_t(orient ? ElemDatRoom(orient, room) : 1), 0.0);
  vis_fwt::LeftOut polygons("polygons and polyhedra, which no keyword card holds"),
      noCard("of a kind the deck has no card for (springs, gaps, plot and surface elements)"),
      offPlane("plane elements off the plane z = 0, where the deck's plane elements lie"),
      rigid("rigid and constraint elements, which the deck writer does not write"),
      scalarMasses(vis_fwt::kScalarMassesLeftOut), unequalMasses(vis_fwt::kUnequalMassesLeftOut);
  vis_fwt::Said massTerms(vis_fwt::kMassTermsLeftOut);
  vis_fwt::Neutral madeAxes(vis_nasfwt::kMadeUpBeamAxisCards, vis_nasfwt::kMadeUpBeamAxisReason);
  vis_fwt::ByCorners byCorners(
      "the deck writer having a quadratic card for ten-node tetrahedra alone");
  vis_fwt::LeftOut* const leftOut[] = {nullptr, &polygons, &noCard, &offPlane, &rigid, nullptr};
  vis_fwt::HybridLost hybrid;
  vis_fwt::FormulationLost formulations;
  const char* current = nullptr;
  int numelems = 0, numnodes = 0;
  vis_ConnectNumber(p->connect, 4, &numelems);
  vis_ConnectNumber(p->connect, 1, &numnodes);
  for (int e = 1; e <= numelems; ++e) {
    const int eid = p->elemnums->Of(e);
    w.list.n = 0;
    const Classified k = Classify(p->connect, e, &w.list);
    if (k.why != kWritten) {
      // An element of no kind (0) is no element of the model's mesh: nothing to say.
      if (leftOut[k.why]) leftOut[k.why]->Add(eid);
      continue;
    }
    if (k.form == kMass) {
      auto* mprop = static_cast<vis_EProp*>(Lookup(p->eprop, vis_fwt::ElemAssoc(p->connect, 2, e)));
      double mass = 0.0;
      if (vis_fwt::ScalarMass(p->connect, e, mprop)) {
        scalarMasses.Add(eid);
        continue;
      }
      if (vis_fwt::MassMatrix(mprop) && !vis_fwt::PointMass(mprop, &mass)) {
        unequalMasses.Add(eid);
        continue;
      }
      if (vis_fwt::MassMatrixBeyond(mprop, false)) massTerms.Add(eid);
    }
    if (vis_fwt::Hybrid(p->connect, e)) hybrid.Add(eid);
    formulations.Add(p->connect, e, eid);
    int shape = 0, given = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(p->connect, e, &shape, &given, &maxj, &maxk);
    maxi = given;
    vis_fwt::PlainOrders(shape, &maxi, &maxj, &maxk);
    int n = 0;
    vis_ConnectElemNode(p->connect, e, &n, w.list.nodes.data());
    n = std::min(n, room - 1);
    w.list.n = n;
    vis_GridFunNodeIds(p->gridfun, p->nodeflag, n, w.list.nodes.data(), w.ids.data());
    // A ten-node tetrahedron with all its nodes has its quadratic card; every other element
    // of midside nodes is written by its corners.
    const bool tet10 =
        k.form == kSolid && shape == 4 && maxi == 3 && maxj == 0 && maxk == 0 && n == 10;
    const bool linear = maxi == 2 && maxj == 0 && maxk == 0;
    int ncorners = n;
    if (!linear && !tet10 && shape >= 1) {
      int count = 0;
      vis_ShapeNumCorner(shape, n, &count);
      const std::vector<int>& pos = w.pos;
      vis_ShapeCornerNodes(shape, maxi, maxj, maxk, w.pos.data());
      for (int c = 0; c < count && c < room; ++c)
        w.corners[size_t(c)] =
            pos[size_t(c)] >= 0 && pos[size_t(c)] < n ? w.ids[size_t(pos[size_t(c)])] : 0;
      std::copy(w.corners.begin(), w.corners.begin() + count, w.ids.begin());
      ncorners = count;
      byCorners.Add(eid);
    }
    const int* id = w.ids.data();
    const char* keyword = Keyword(k.form);
    const int pid = vis_fwt::ElemAssoc(p->connect, 2, e);
    int mid = 0;
    if (!Lookup(p->eprop, pid)) {
      mid = vis_fwt::ElemAssoc(p->connect, 1, e);
      if (!Lookup(mprops, mid)) mid = 0;
    }
    const int part = k.form == kMass ? 0 : parts->Of(pid, k.form, mid);
    // A beam's third node orients it: the node the model gives it, else a new one along its
    // orientation data.
    const int node = k.form == kBeam ? vis_fwt::ElemAssoc(p->connect, 30, e) : 0;
    double point[3];
    if (node > 0 && node <= numnodes) {
      vis_GridFunNodeIds(p->gridfun, p->nodeflag, 1, &node, &w.ids[size_t(ncorners)]);
      ++ncorners;
    } else if (k.form == kBeam &&
               vis_nasfwt::MadeUpOrientationPoint(p->connect, p->elemdat, e, point)) {
      // A beam the model gives no orientation: a node on the axis every writer makes up.
      w.ids[size_t(ncorners++)] = NewNode(p, point);
      madeAxes.Add(eid);
      current = nullptr;
    } else if (k.form == kBeam && orient) {
      w.list.n = n;
      w.ids[size_t(ncorners)] = OrientationNode(p, orient, e, shape, given, &w);
      ++ncorners;
      // The node's keyword line ended the element block: the beam's line comes again.
      current = nullptr;
    }
    if (keyword != current) {
      Print(f, "%s", keyword);
      current = keyword;
    }
    if (k.form == kSolid) {
      if (tet10) {
        Print(f, "%8d%8d\n", eid, part);
        Print(f, "%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d\n", id[0], id[1], id[2], id[3], id[4], id[5],
              id[6], id[7], id[8], id[9]);
        continue;
      }
      int nd[8];
      if (shape == 4) {
        for (int c = 0; c < 8; ++c) nd[c] = id[std::min(c, 3)];
      } else if (shape == 5) {
        for (int c = 0; c < 8; ++c) nd[c] = id[std::min(c, 4)];
      } else if (shape == 6) {
        const int from[8] = {3, 4, 1, 0, 5, 5, 2, 2};
        for (int c = 0; c < 8; ++c) nd[c] = id[from[c]];
      } else {
        for (int c = 0; c < 8; ++c) nd[c] = id[c];
      }
      Print(f, "%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d\n", eid, part, nd[0], nd[1], nd[2], nd[3], nd[4],
            nd[5], nd[6], nd[7]);
    } else if (k.form == kMass) {
      // A mass, or the one translational mass of a mass matrix.
      double mass = 0.0;
      vis_fwt::PointMass(static_cast<vis_EProp*>(Lookup(p->eprop, pid)), &mass);
      std::string card;
      vis_fwt::Format(&card, "%8d%8d", eid, n > 0 ? id[0] : 0);
      Real(&card, mass, 16);
      card.push_back('\n');
      Put(f, card);
    } else if (k.form == kBeam || k.form == kTruss) {
      if (ncorners >= 3)
        Print(f, "%8d%8d%8d%8d%8d\n", eid, part, id[0], id[1], id[2]);
      else
        Print(f, "%8d%8d%8d%8d\n", eid, part, id[0], id[1]);
    } else {
      // A triangle is a shell whose third node is also its fourth.
      Print(f, "%8d%8d%8d%8d%8d%8d\n", eid, part, id[0], id[1], id[2], shape == 2 ? id[2] : id[3]);
    }
  }
  for (const vis_fwt::LeftOut* l :
       {&polygons, &noCard, &offPlane, &rigid, &scalarMasses, &unequalMasses})
    l->Report(kEntry);
  byCorners.Report(kEntry);
  hybrid.Report(kEntry);
  formulations.Report(kEntry);
  massTerms.Report(kEntry);
  madeAxes.Report(kEntry);
}

// The material a part names: its property's own, or the one neutral material made up for
// the parts whose property names none.
struct Materials {
  std::set<int> named;  // the material ids parts name
  int neutral = 0;
  int maxid = 0;
  int Of(int mid)
  {
    if (mid <= 0) {
      if (neutral == 0) neutral = ++maxid;
      mid = neutral;
    }
    named.insert(mid);
    return mid;
  }
};

// The form a property's own kind gives a part that no element names.
int FormOfKind(int eclass)
{
  switch (eclass) {
    case 1:
      return kSolid;
    case 2:
    case 3:
      return kShell;
    case 4:
      return kBeam;
    case 5:
      return kTruss;
    default:
      return kNoForm;
  }
}

// What the section cards made up, counted for their notices.
struct SectionNotices {
  vis_fwt::Neutral beams{"beam section(s)",
                         "a unit area, bending inertia or torsion constant where the property "
                         "gives none"};
  vis_fwt::Neutral thickness{"shell section(s)",
                             "a thickness of 1.0 where the property gives none"};
  // The beam section is uniform: a property that gives end B another section is written as
  // end A's.
  vis_fwt::TaperLost tapers;
};

void WriteSection(FILE* f, vis_EProp* eprop, int secid, int form, SectionNotices* notices)
{
  if (form == kSolid) {
    Print(f, "*SECTION_SOLID\n");
    Print(f, "%10d\n", secid);
    return;
  }
  if (form == kBeam || form == kTruss) {
    // A beam is the resultant beam of its area, bending inertias (about its local s axis,
    // towards the orientation node, and its t axis) and torsion constant; a rod or line a
    // truss of its area.
    std::string card = "*SECTION_BEAM\n";
    vis_fwt::Format(&card, "%10d%10d", secid, form == kBeam ? 2 : 3);
    Real(&card, 1.0, 10);
    Real(&card, 2.0, 10);
    Real(&card, 0.0, 10);
    Real(&card, 0.0, 10);
    const std::vector<double> nsm = EPropDoubles(eprop, 11);
    Real(&card, nsm.empty() ? 0.0 : nsm[0], 10);
    card.push_back('\n');
    // The property's values, or those its section's dimensions give (a tube, a bar of a
    // standard shape); what it lacks of them 1.0.
    double section[5] = {};
    int lacking = 0;
    const bool known = vdm_NASLibBeamSection(eprop, 0, section, &lacking) != 0;
    // A, ISS (the inertia about the local s axis: I2), ITT (I1), J.
    const double values[4] = {section[0], section[2], section[1], section[4]};
    const int count = form == kBeam ? 4 : 1;
    // (a truss takes its area alone)
    bool madeUp = !known || (form == kBeam ? lacking != 0 : (lacking & 2) != 0);
    for (int k = 0; k < count; ++k) {
      const bool given = known && values[k] > 0.0;
      madeUp = madeUp || !given;
      Real(&card, given ? values[k] : 1.0, 10);
    }
    card.push_back('\n');
    Put(f, card);
    if (madeUp) notices->beams.Add(secid);
    return;
  }
  const int elform = form == kShell         ? 2
                     : form == kPlaneStress ? 12
                     : form == kPlaneStrain ? 13
                                            : 15;
  std::string card = "*SECTION_SHELL\n";
  vis_fwt::Format(&card, "%10d%10d", secid, elform);
  const std::vector<double> shear = EPropDoubles(eprop, 9);
  Real(&card, shear.empty() ? 5.0 / 6.0 : shear[0], 10);
  card.push_back('\n');
  // The card has room for four thicknesses. A shell or plane element of no thickness is
  // 1.0 thick (of unit depth), said but for plane-strain and axisymmetric elements, whose
  // depth is their form's.
  std::vector<double> t = EPropDoubles(eprop, 7);
  // A laminate given by its plies alone: as thick as they are together.
  if (t.empty() || t[0] <= 0.0) {
    const double plies = vis_nasfwt::ShellThickness(eprop);
    if (plies > 0.0) t.assign(1, plies);
  }
  if (t.empty() || t[0] <= 0.0) {
    if (form == kShell || form == kPlaneStress) notices->thickness.Add(secid);
    t.assign(4, 1.0);
  }
  if (form != kShell) t.resize(4, t[0]);
  for (size_t k = 0; k < 4; ++k) Real(&card, k < t.size() ? t[k] : 0.0, 10);
  Real(&card, 0.0, 10);
  const std::vector<double> nsm = EPropDoubles(eprop, 11);
  Real(&card, nsm.empty() ? 0.0 : nsm[0], 10);
  card.push_back('\n');
  Put(f, card);
}

void WritePart(FILE* f, const std::string& heading, int id, int mid)
{
  Print(f, "*PART\n");
  Print(f, "%s\n", heading.c_str());
  Print(f, "%10d%10d%10d\n", id, id, mid);
}

void WriteParts(vis_D3DFwt* p, vsy_HashTable* mprops, Parts* parts, Materials* mats)
{
  FILE* f = p->file;
  Print(f, "$***       Element properties\n");
  std::map<int, std::vector<const Parts::Part*>> byPid;
  for (const Parts::Part& part : parts->list) byPid[part.pid].push_back(&part);
  SectionNotices notices;
  // The shell section has one material: a laminate of plies of other materials or
  // directions is one layer of its thickness, said.
  vis_fwt::Neutral oneLayer("shell section(s)", vis_nasfwt::kOneLayerReason);
  vis_fwt::EachEntry<vis_EProp>(p->eprop, [&](int key, vis_EProp* eprop) {
    char name[257] = "";
    vis_EPropGetName(eprop, name);
    std::string heading = vis_fwt::LineText(name, kLineWidth, kLineLead);
    if (heading.empty()) vis_fwt::Format(&heading, "element property %d", key);
    int eclass = 0;
    vis_EPropInq(eprop, &eclass);
    std::vector<Parts::Part> own;
    for (const Parts::Part* part : byPid[key]) own.push_back(*part);
    // A property no element names is written as the part its own kind gives, where its
    // kind has a section.
    if (own.empty() && FormOfKind(eclass) != kNoForm)
      own.push_back({key, key, FormOfKind(eclass), 0});
    bool line = false;
    for (const Parts::Part& part : own) {
      // A laminate's part is of its plies' material, as a shell of it.
      WritePart(f, heading, part.id, mats->Of(vis_nasfwt::GivenMaterial(eprop)));
      WriteSection(f, eprop, part.id, part.form, &notices);
      if (part.form == kShell && !vis_nasfwt::LaminatePlies(eprop, mprops).empty())
        oneLayer.Add(part.id);
      line = line || part.form == kBeam || part.form == kTruss;
    }
    // (Counted once per property, however many parts it gives.)
    if (line && vis_fwt::Tapered(eprop)) notices.tapers.Add(key);
  });
  vis_fwt::Neutral madeUp("part(s)", "for elements the model gives no property");
  for (const Parts::Part& part : parts->list) {
    if (Lookup(p->eprop, part.pid)) continue;
    if (madeUp.count == 0)
      Print(f,
            "$ made up (a unit section, a shell 1.0 thick, the elements' material or a\n"
            "$ neutral one) for elements the model gives no property\n");
    std::string heading;
    vis_fwt::Format(&heading, "part %d made up, of no property of the model", part.id);
    WritePart(f, heading, part.id, mats->Of(part.mid));
    // A solid or plane part takes a solid's property, which gives no thickness: the section
    // of a plane-stress one is 1.0 thick, and says so.
    const int kind = part.form == kBeam ? 4 : part.form == kTruss ? 5 : part.form == kShell ? 2 : 1;
    vis_EProp* neutral = vis_nasfwt::NeutralProperty(kind, 0);
    if (!neutral) return vsy_record::report(&p->status, kEntry, SYS_ERROR_MEMORY, "");
    WriteSection(f, neutral, part.id, part.form, &notices);
    vis_EPropEnd(neutral);
    madeUp.Add(part.id);
  }
  madeUp.Report(kEntry);
  oneLayer.Report(kEntry);
  notices.beams.Report(kEntry);
  notices.thickness.Report(kEntry);
  notices.tapers.Report(kEntry);
}

void WriteElastic(FILE* f, int mid, const double v[3])
{
  std::string card = "*MAT_ELASTIC\n";
  vis_fwt::Format(&card, "%10d", mid);
  Reals(&card, v, 3, 10);
  card.push_back('\n');
  Put(f, card);
}

// The value of a material's constant that a card takes (flag 1); false when the material
// gives none (or a table, which no elastic card holds).
bool MaterialValue(vis_MProp* m, int type, double* v)
{
  int flag = 0;
  vis_MPropValueFlag(m, type, &flag);
  if (flag != 1) return false;
  int length = 0, datatype = 0;
  vis_MPropGetParams(m, type, &length, &datatype);
  std::vector<double> values(size_t(std::max(length, 1)), 0.0);
  vis_MPropValueDouble(m, type, values.data());
  *v = values[0];
  return true;
}

// Whether the deck's elastic card holds the material: an isotropic one, or the small-strain
// elastic values a hyperelastic one gives.
bool ElasticCard(vis_MProp* m)
{
  int mtype = -1;
  vis_MPropInq(m, &mtype);
  double e = 0.0;
  return mtype == 0 || (mtype == 4 && MaterialValue(m, 1, &e));
}

void WriteMaterials(vis_D3DFwt* p, vsy_HashTable* mprops, const Materials& mats)
{
  FILE* f = p->file;
  Print(f, "$***       Material properties\n");
  // A material of no modulus (a thermal one, a modulus of a table) keeps its density and
  // ratio beside a modulus of 1.0, marked as made up: an elastic card of modulus 0 is
  // refused by the solver.
  vis_fwt::Neutral modulus("material modulus(es)", vis_fwt::kMadeUpModulusReason);
  vis_fwt::EachEntry<vis_MProp>(mprops, [&](int key, vis_MProp* mprop) {
    if (!ElasticCard(mprop)) return;
    double v[3] = {0.0, 0.0, 0.0};
    for (int type = 0; type < 3; ++type) MaterialValue(mprop, type, &v[type]);
    if (!(v[1] > 0.0)) {
      Print(f, "$ made up (modulus 1.0, no value of the model) for a material of no modulus\n");
      v[1] = 1.0;
      modulus.Add(key);
    }
    WriteElastic(f, key, v);
  });
  modulus.Report(kEntry);
  // The materials parts name that the deck has no card of: held by no table, or of a kind
  // (orthotropic, anisotropic, hyperelastic alone) the writer has no card for.
  std::vector<int> missing;
  for (int mid : mats.named) {
    auto* m = static_cast<vis_MProp*>(Lookup(mprops, mid));
    if (!m || !ElasticCard(m)) missing.push_back(mid);
  }
  if (missing.empty()) return;
  Print(f,
        "$ made up (modulus 1.0, no value of the model) for parts naming a material the\n"
        "$ model does not hold, of a kind the deck writer has no card for, or none\n");
  vis_fwt::Neutral notice("material card(s)",
                          "for parts naming a material the model does not hold, of a kind the "
                          "deck writer has no card for, or none");
  for (int mid : missing) {
    // A material of the model keeps the density it gives beside the neutral modulus.
    double neutral[3] = {0.0, 1.0, 0.0};
    if (auto* m = static_cast<vis_MProp*>(Lookup(mprops, mid))) MaterialValue(m, 0, &neutral[0]);
    WriteElastic(f, mid, neutral);
    notice.Add(mid);
  }
  notice.Report(kEntry);
}

void WriteRestraints(vis_D3DFwt* p)
{
  if (!p->rcase) return;
  FILE* f = p->file;
  Print(f, "$***       Restraints\n");
  // Case 0 holds reference degrees of freedom (SUPORT), which are no restraints: a solution
  // naming no restraint case has none.
  const int rid = SPropInt(p->sprop, 8);
  auto* rcase = rid != 0 ? static_cast<vis_RCase*>(Lookup(p->rcase, rid)) : nullptr;
  if (!rcase) return;
  int max = 0;
  vis_RCaseSPCMax(rcase, &max);
  bool first = true;
  vis_fwt::Said unwritten(
      "restraint(s) left out, on points the deck has no node for (scalar points) (node ids)");
  for (int i = 1; i <= max; ++i) {
    int ntags = 0, tags[32];
    vis_RCaseSPCTag(rcase, i, &ntags, tags);
    if (ntags <= 0) continue;
    int kind = 0;
    vis_GridFunNodeAssoc(p->gridfun, 0, 1, &i, &kind);
    if (kind == 0) continue;
    if (kind == 2) {
      unwritten.Add(NodeId(p, i));
      continue;
    }
    int flags[6] = {0, 0, 0, 0, 0, 0};
    bool any = false;
    for (int t = 0; t < ntags && t < 32; ++t) {
      int ckind = 0, master = 0;
      double value[2] = {0.0, 0.0};
      vis_RCaseSPCdv(rcase, i, tags[t], &ckind, value, &master);
      const bool restrained = ckind == 1 || (ckind == 2 && value[0] == 0.0);
      if (restrained && tags[t] >= 1 && tags[t] <= 6) {
        flags[tags[t] - 1] = 1;
        any = true;
      }
    }
    if (!any) continue;
    if (first) Print(f, "*BOUNDARY_SPC_NODE\n");
    first = false;
    Print(f, "%10d%10d%10d%10d%10d%10d%10d%10d\n", NodeId(p, i), 0, flags[0], flags[1], flags[2],
          flags[3], flags[4], flags[5]);
  }
  unwritten.Report(kEntry);
}

void WriteLoadCurve(vis_D3DFwt* p)
{
  // The model gives its loads no history: a constant ordinate of 1 over the run, scaled by
  // 1 and offset by nothing, applies them in full from the start.
  p->loadcurve = ++p->maxcurve;
  std::string card = "*DEFINE_CURVE\n";
  vis_fwt::Format(&card, "%10d%10d", p->loadcurve, 0);
  const double scales[4] = {1.0, 1.0, 0.0, 0.0};
  Reals(&card, scales, 4, 10);
  card.push_back('\n');
  for (double abscissa : {0.0, 1.0}) {
    const double point[2] = {abscissa, 1.0};
    Reals(&card, point, 2, 20);
    card.push_back('\n');
  }
  Put(p->file, card);
}

// The concentrated forces and moments of a load case, each nonzero component in the
// global system as a point load of its degree of freedom (1 to 3 forces, 5 to 7 moments) on
// the constant load curve; those on points the deck writes no node for (scalar points) are
// left out, counted.
void WriteNodeLoads(vis_D3DFwt* p, vis_LCase* lcase)
{
  int max = 0, nodes = 0;
  vis_LCaseConcMax(lcase, 7, &max);
  vis_ConnectNumber(p->connect, 1, &nodes);
  std::string card;
  bool header = false;
  vis_fwt::Said unwritten(
      "concentrated load(s) left out, on points the deck has no node for (scalar points)");
  for (int i = 1; i <= max && i <= nodes; ++i) {
    int flag = 0, kind = 0;
    vis_LCaseConcFlag(lcase, i, 7, &flag);
    if (!flag) continue;
    const int id = NodeId(p, i);
    vis_ConnectNodeAssoc(p->connect, 0, 1, &i, &kind);
    if (kind == 0 || kind == 2) {
      unwritten.Add(id);
      continue;
    }
    for (int type = 1; type <= 2; ++type) {
      int has = 0;
      vis_LCaseConcFlag(lcase, i, type, &has);
      double v[6] = {0, 0, 0, 0, 0, 0};
      if (has) vis_LCaseConcdv(lcase, i, type, v);
      for (int c = 0; c < 3; ++c) {
        if (v[c] == 0.0) continue;
        if (p->loadcurve == 0) WriteLoadCurve(p);
        if (!header) card += "*LOAD_NODE_POINT\n";
        header = true;
        vis_fwt::Format(&card, "%10d%10d%10d", id, type == 1 ? c + 1 : c + 5, p->loadcurve);
        const double scale[1] = {v[c]};
        Reals(&card, scale, 1, 10);
        card.push_back('\n');
      }
    }
  }
  if (!card.empty()) Put(p->file, card);
  unwritten.Report(kEntry);
}

void WriteLoads(vis_D3DFwt* p, int lid)
{
  if (!p->lcase) return;
  FILE* f = p->file;
  Print(f, "$***       Loads\n");
  auto* lcase = static_cast<vis_LCase*>(Lookup(p->lcase, lid));
  if (!lcase) return;
  WriteNodeLoads(p, lcase);
  int max = 0;
  vis_LCaseDistMax(lcase, 3, 2, &max);
  if (max <= 0) return;
  if (p->loadcurve == 0) WriteLoadCurve(p);
  Print(f, "*LOAD_SEGMENT\n");
  int maxnodes = 0;
  vis_GridFunMaxElemNode(p->gridfun, &maxnodes);
  const size_t room = size_t(std::max(maxnodes, 8));
  std::vector<int> nodes(room), ids(room);
  std::vector<double> values(2 * room);
  std::string card;
  for (int e = 1; e <= max; ++e) {
    int mask = 0;
    vis_LCaseDistFlag(lcase, 3, e, 2, &mask);
    if (mask == 0) continue;
    int feature = 0;
    vis_GridFunElemAssoc(p->gridfun, 0, 1, &e, &feature);
    if (feature == 0) continue;
    int nfaces = 0;
    vis_GridFunElemNum(p->gridfun, 3, e, &nfaces);
    for (int face = 1; face <= nfaces && face <= 31; ++face) {
      if (!(unsigned(mask) & (1u << (face - 1)))) continue;
      std::fill(values.begin(), values.end(), 0.0);
      vis_LCaseDistdv(lcase, 3, e, face, 2, 0, values.data());
      int n = 0;
      vis_GridFunElemCon(p->gridfun, 3, e, face, &n, nodes.data());
      if (n <= 0) continue;
      n = std::min(n, int(room));
      vis_GridFunNodeIds(p->gridfun, p->nodeflag, n, nodes.data(), ids.data());
      int corner[4];
      for (int k = 0; k < 4; ++k) corner[k] = ids[size_t(std::min(k, n - 1))];
      // Every value within its ten columns, whatever its size.
      card.clear();
      vis_fwt::Format(&card, "%10d", p->loadcurve);
      const double scale[2] = {values[0], 0.0};
      Reals(&card, scale, 2, 10);
      vis_fwt::Format(&card, "%10d%10d%10d%10d\n", corner[0], corner[1], corner[2], corner[3]);
      Put(f, card);
    }
  }
}

}  // namespace
}  // namespace vis_d3dfwt

extern "C" {

vis_D3DFwt* vis_D3DFwtBegin(void)
{
  return vis_fwt::BeginWriter(vis_D3DFwtConstruct);
}

void vis_D3DFwtConstruct(vis_D3DFwt* p)
{
  if (!p) return vsy_ErrorReport("D3DFwt", SYS_ERROR_MEMORY, "Creation Failure");
  std::memset(static_cast<void*>(p), 0, sizeof *p);
}

void vis_D3DFwtDestruct(vis_D3DFwt* p)
{
  p->status.ierr = 0;
  delete p->elemnums;
  p->elemnums = nullptr;
}

void vis_D3DFwtEnd(vis_D3DFwt* p)
{
  vis_fwt::EndWriter(p, vis_D3DFwtDestruct);
}

int vis_D3DFwtError(vis_D3DFwt* p)
{
  return vsy_record::takeError(&p->status);
}

void vis_D3DFwtWriteModel(vis_D3DFwt* p, vis_Model* model, const char* path)
{
  // A deck of none of the model's elements is no deck of the model: refused before anything
  // is opened. A model without elements still has its nodes written.
  vis_Connect* mesh = nullptr;
  vsy_HashTable* eprops = nullptr;
  if (model) {
    vis_ModelGetObject(model, 2080, reinterpret_cast<void**>(&mesh));
    vis_ModelGetHashTable(model, 2300, &eprops);
  }
  const vis_d3dfwt::Survey survey = vis_d3dfwt::SurveyModel(mesh, eprops);
  if (survey.kinds > 0 && survey.writable == 0) {
    char why[160];
    std::snprintf(why, sizeof why,
                  "Nothing to write: none of the model's %d element(s) is of a kind a keyword "
                  "card holds",
                  survey.kinds);
    return vsy_record::report(&p->status, vis_d3dfwt::kEntry, SYS_ERROR_OPERATION, why);
  }
  if (!vis_fwt::Start(model, path, "w", "vis_D3DFwtWriteModel", p)) return;
  vsy_HashTable* tcurve = nullptr;
  vsy_HashTable* mprops = nullptr;
  vis_ModelGetHashTable(model, 2100, &p->csys);
  vis_ModelGetHashTable(model, 2300, &p->eprop);
  vis_ModelGetHashTable(model, 2310, &mprops);
  vis_ModelGetHashTable(model, 2320, &p->lcase);
  vis_ModelGetHashTable(model, 2330, &p->rcase);
  vis_ModelGetHashTable(model, 2540, &p->elemdat);
  vis_ModelGetHashTable(model, 2560, &tcurve);
  vsy_List* steps = nullptr;
  vis_ModelGetList(model, 2280, &steps);
  p->sprop = nullptr;
  if (steps) {
    void* obj = nullptr;
    vsy_ListGet(steps, 1, &obj);
    p->sprop = static_cast<vis_SProp*>(obj);
  }
  p->maxcurve = 0;
  if (tcurve) vsy_HashTableMaxKey(tcurve, &p->maxcurve);
  p->loadcurve = 0;

  FILE* f = p->file;
  Print(f, "$ LS-DYNA input deck\n");
  Print(f, "*KEYWORD\n");
  if (p->sprop) {
    const std::string title = vis_fwt::LineText(vis_d3dfwt::SPropText(p->sprop, 19).c_str(),
                                                vis_d3dfwt::kLineWidth, vis_d3dfwt::kLineLead);
    if (!title.empty()) {
      Print(f, "*TITLE\n");
      Print(f, "%s\n", title.c_str());
    }
  }
  if (p->csys) vis_d3dfwt::WriteCoordSystems(p);
  vis_d3dfwt::Parts parts;
  parts.maxid = survey.maxpid;
  vis_d3dfwt::Materials mats;
  if (mprops) vsy_HashTableMaxKey(mprops, &mats.maxid);
  vis_fwt::EachEntry<vis_EProp>(p->eprop, [&mats](int, vis_EProp* eprop) {
    mats.maxid = std::max(mats.maxid, vis_d3dfwt::EPropInt(eprop, 0));
  });
  if (p->connect) {
    vis_d3dfwt::WriteNodes(p);
    vis_d3dfwt::WriteElements(p, mprops, &parts);
  }
  if (p->eprop || !parts.list.empty()) vis_d3dfwt::WriteParts(p, mprops, &parts, &mats);
  if (mprops || !mats.named.empty()) vis_d3dfwt::WriteMaterials(p, mprops, mats);
  vis_fwt::ReportSupports(model, p->gridfun, p->nodeflag, "vis_D3DFwtWriteModel");
  if (p->sprop) {
    vis_d3dfwt::WriteRestraints(p);
    const int nlcase = vis_d3dfwt::SPropInt(p->sprop, 2);
    const int lid = vis_d3dfwt::SPropInt(p->sprop, 3);
    if (nlcase != 0 && lid != 0) vis_d3dfwt::WriteLoads(p, lid);
  }
  Print(f, "*END\n");
  vis_fwt::Close(f, path, "vis_D3DFwtWriteModel", &p->status);
  p->file = nullptr;
}

}  // extern "C"
