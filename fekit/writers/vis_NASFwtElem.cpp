#include "writers/vis_NASFwt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vdm/vdm_Format.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GridFunIds.h"
#include "vis/vis_Shape.h"
#include "vis_FwtContract.h"
#include "vis_NASFwt_p.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntHash.h"

using vis_nasfwt::CardPrint;
using vis_nasfwt::Elem;
using vis_nasfwt::ElemValues;
using vis_nasfwt::PropDoubles;

namespace {

using vis_fwt::ElemAssoc;
using vis_fwt::Lookup;
using vis_fwt::NodeAssoc;

template <typename T, typename Get>
std::vector<T> PropValues(vis_EProp* prop, int type, Get get)
{
  std::vector<T> values;
  int flag = 0;
  if (prop) vis_EPropValueFlag(prop, type, &flag);
  if (flag != 1) return values;
  int columns = 0, locations = 0, datatype = 0;
  vis_EPropValueParams(prop, type, &columns, &locations, &datatype);
  const long long n = static_cast<long long>(columns) * locations;
  if (n <= 0 || n > (1 << 24)) return values;
  values.assign(static_cast<size_t>(n), T());
  get(prop, type, values.data());
  return values;
}

}  // namespace

namespace vis_nasfwt {

std::vector<double> PropDoubles(vis_EProp* prop, int type)
{
  return PropValues<double>(prop, type, vis_EPropValueDouble);
}

std::vector<int> PropInts(vis_EProp* prop, int type)
{
  return PropValues<int>(prop, type, vis_EPropValueInteger);
}

std::vector<double> ElemValues(vsy_HashTable* elemdat, int code, int index, int nnode)
{
  std::vector<double> values;
  auto* data = static_cast<vis_ElemDat*>(Lookup(elemdat, code));
  if (!data) return values;
  int nument = 0, parent = 0, child = 0, datatype = 0;
  vis_ElemDatInq(data, &nument, &parent, &child, &datatype);
  int rows = 1;
  switch (datatype) {
    case 0:
      rows = 1;
      break;
    case 1:
      rows = 3;
      break;
    case 2:
    case 9:
      rows = 6;
      break;
    case 3:
      rows = 9;
      break;
    case 5:
      rows = 8;
      break;
    default:
      rows = datatype > 10 ? datatype - 10 : 1;
  }
  const int entries = child == 1 ? std::max(nnode, 1) : 1;
  values.assign(static_cast<size_t>(rows) * static_cast<size_t>(entries), 0.0);
  vis_ElemDatDatadv(data, index, 0, values.data());
  return values;
}

bool ShellMaterialAngle(vis_Connect* c, vsy_HashTable* elemdat, int index, double* angle)
{
  *angle = 0.0;
  int code = 0, kind = 0;
  vis_ConnectElemAssoc(c, 13, 1, &index, &code);
  vis_ConnectElemAssoc(c, 0, 1, &index, &kind);
  if (code != -26 || (kind != 2 && kind != 3)) return false;
  const std::vector<double> v = ElemValues(elemdat, 29, index, 1);
  if (v.empty() || !std::isfinite(v[0])) return false;
  *angle = v[0];
  return v[0] != 0.0;
}

// The kind of property element e's card names (0: none) and a code of the card within the
// kind, which the line and spring kinds share among cards of different properties.
void PropertyCardOf(const Elem& e, int* kind, int* card)
{
  *kind = 0, *card = 0;
  const bool planar = e.shape == 2 || e.shape == 3;
  switch (e.feature) {
    case 1:
      // A plane continuum of no plane kind is written with a shell card; a plane-strain,
      // plane-stress or axisymmetric one with the card of its kind.
      if (planar && e.planar != 1 && e.planar != 2 && e.planar != 3)
        *kind = 2;
      else if (planar || (e.shape >= 4 && e.shape <= 7))
        *kind = 1, *card = planar && e.planar != 3 ? kCardPlaneStrain + e.planar - 1 : 0;
      break;
    case 2:
    case 3:
      if (planar) *kind = e.feature;
      break;
    case 4:
      // A rod's card is that of a rod property (its area and torsion constant).
      if (e.special == 1)
        *kind = 5;
      else
        *kind = 4, *card = std::strncmp(e.name, "CBAR", 4) == 0 ? kCardBar : kCardBeam;
      break;
    case 5:  // rod
    case 7:  // gap
      *kind = e.feature;
      break;
    case 9:
      if (e.special == 0) *kind = 9, *card = kCardSpring;
      if (e.special == 3) *kind = 9, *card = kCardBush;
      break;
    default:
      break;
  }
}

int SuppliedPropertyId(Supply* s, int* maxpropid, const Elem& e)
{
  int kind = 0, card = 0;
  PropertyCardOf(e, &kind, &card);
  if (e.prop || kind == 0) return e.pid;
  // Elements of one material keep it on their card (gaps and springs name none).
  const int mid = kind != 7 && kind != 9 ? std::max(e.mid, 0) : 0;
  const auto key = std::make_tuple(e.pid, kind * 100 + card, mid);
  const auto found = s->byKey.find(key);
  if (found != s->byKey.end()) return s->cards[found->second].id;
  // The deck's ids start at 1; an id the model gives is kept for the first card kind that
  // names it, so that the elements keep their grouping.
  const int id = e.pid > 0 && s->taken.insert(e.pid).second ? e.pid
                 : s->usedPids.empty()                      ? ++*maxpropid
                                                            : Supply::Free(&s->usedPids);
  // (Ids counted on from the largest stay above every one taken.)
  *maxpropid = std::max(*maxpropid, id);
  s->byKey.emplace(key, s->cards.size());
  s->cards.push_back({id, kind, mid});
  return id;
}

int PropertyIdOf(vis_NASFwt* p, const Elem& e)
{
  return p->supply ? SuppliedPropertyId(p->supply, &p->maxpropid, e) : e.pid;
}

}  // namespace vis_nasfwt

namespace {

// Card name of a continuum or shell element: the property's name for its
// shape when it sets one, kept to name characters in its eight columns.
std::string CardName(vis_EProp* prop, int shape, const char* fallback)
{
  int flag = 0;
  if (prop && shape >= 2 && shape <= 7) vis_EPropValueFlag(prop, 66 + shape, &flag);
  if (flag != 1) return fallback;
  char text[260] = "";
  vis_EPropValueString(prop, 66 + shape, text);
  text[sizeof text - 1] = '\0';
  const std::string name = vis_fwt::NameText(text, 8);
  return name.empty() ? std::string(fallback) : name;
}

// A card in small fields: name, id, PID and the nodes at the 1-based
// positions of `order` (0 writes an empty field), six on the first line and
// eight on each continuation line; the last node ends the line.
void WriteNodeCard(FILE* f, const std::string& name, const Elem& e, const int* order, int count)
{
  CardPrint(f, "%-8s%8d%8d", name.c_str(), e.id, e.pid);
  for (int k = 0; k < count; ++k) {
    if (k >= 6 && (k - 6) % 8 == 0) std::fputs("\n        ", f);
    CardPrint(f, "%8d", e.nodes[order[k] - 1]);
  }
  std::fputc('\n', f);
}

const int kInOrder[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};

// False when no card takes the element (a line or a point, an order beyond quadratic).
bool WriteContinuum(vis_NASFwt* p, FILE* f, Elem& e)
{
  const bool quadratic = e.maxi == 3;
  if (e.maxi > 3) return false;
  if (e.shape == 2 || e.shape == 3) {
    const bool tri = e.shape == 2;
    // A plane-strain or plane-stress element keeps its kind on the plane cards, whose
    // PPLANE carries its thickness.
    const bool plane = e.planar == 1 || e.planar == 2;
    if (plane && p->cardtable)
      vsy_IntHashInsert(p->cardtable, e.pid, vis_nasfwt::kCardPlaneStrain + e.planar - 1);
    static const char* const kPlaneCards[2][2][2] = {
        {{"CPLSTN4", "CPLSTN8"}, {"CPLSTN3", "CPLSTN6"}},
        {{"CPLSTS4", "CPLSTS8"}, {"CPLSTS3", "CPLSTS6"}}};
    const char* name = e.planar == 3 ? (tri ? "CTRIAX" : "CQUADX")
                       : plane       ? kPlaneCards[e.planar - 1][tri][quadratic]
                       : quadratic   ? (tri ? "CTRIA6" : "CQUAD8")
                                     : (tri ? "CTRIA3" : "CQUAD4");
    const int corners = tri ? 3 : 4;
    WriteNodeCard(f, plane ? std::string(name) : CardName(e.prop, e.shape, name), e, kInOrder,
                  quadratic ? 2 * corners : corners);
  } else if (e.shape == 4) {
    static const int rows[10] = {1, 3, 6, 10, 2, 5, 4, 7, 8, 9};
    const int* order = quadratic && (e.maxj & 0xffff) == 3 ? rows : kInOrder;
    WriteNodeCard(f, CardName(e.prop, 4, "CTETRA"), e, order, quadratic ? 10 : 4);
  } else if (e.shape == 6) {
    static const int penta[15] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 10, 11, 12};
    WriteNodeCard(f, CardName(e.prop, 6, "CPENTA"), e, quadratic ? penta : kInOrder,
                  quadratic ? 15 : 6);
  } else if (e.shape == 7 || e.shape == 5) {
    const std::string name = CardName(e.prop, e.shape, "CHEXA");
    if (e.shape == 5) {
      int shape = 5, n = e.n;
      vis_ShapePyrToHex(&shape, e.maxi, &n, e.nodes);
      if (shape != 7) return false;
      e.n = n;
    }
    static const int hexa[20] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                 11, 12, 17, 18, 19, 20, 13, 14, 15, 16};
    WriteNodeCard(f, name, e, quadratic ? hexa : kInOrder, quadratic ? 20 : 8);
  } else {
    return false;
  }
  return true;
}

// Shell thicknesses at the corners from element data code 2, unless they
// are those of the property; empty when none are to be written.
std::vector<double> ShellThicknesses(vis_NASFwt* p, const Elem& e, int corners)
{
  std::vector<double> t;
  const std::vector<double> values = ElemValues(p->elemdat, 2, e.index, e.n);
  if (values.empty()) return t;
  int pos[32] = {0};
  vis_ShapeCornerNodes(e.shape, e.maxi, e.maxj, e.maxk, pos);
  std::vector<double> own = PropDoubles(e.prop, 7);
  bool same = true;
  for (int k = 0; k < corners; ++k) {
    const size_t at = static_cast<size_t>(pos[k]);
    t.push_back(at < values.size() ? values[at] : 0.0);
    const double mine = static_cast<size_t>(k) < own.size() ? own[static_cast<size_t>(k)] : 0.0;
    if (std::fabs(t.back() - mine) > 0.0000002) same = false;
  }
  if (same || t[0] == 0.0) t.clear();
  return t;
}

// False when no card takes the element (a shell line, such as an axisymmetric one, an
// order beyond quadratic).
// The THETA field of a shell card: the element's material angle, blank for none.
void WriteTheta(FILE* f, double theta)
{
  if (theta != 0.0)
    vis_NASFwtWriteReal8(f, 0, theta, 0);
  else
    CardPrint(f, "%8s", "");
}

bool WriteShell(vis_NASFwt* p, FILE* f, Elem& e)
{
  if (e.maxi > 3) return false;
  const bool quadratic = e.maxi == 3;
  double theta = 0.0;
  vis_nasfwt::ShellMaterialAngle(p->connect, p->elemdat, e.index, &theta);
  if (e.shape == 2) {
    const std::vector<double> t = ShellThicknesses(p, e, 3);
    if (!quadratic) {
      const std::string name = CardName(e.prop, 2, "CTRIA3");
      CardPrint(f, "%-8s%8d%8d%8d%8d%8d", name.c_str(), e.id, e.pid, e.nodes[0], e.nodes[1],
                e.nodes[2]);
      WriteTheta(f, theta);
      std::fputc('\n', f);
      if (!t.empty()) vis_NASFwtWriteReals8(f, 3, 3, t.data(), 1);
    } else {
      static const int rows[6] = {1, 3, 6, 2, 5, 4};
      const int* order = (e.maxj & 0xffff) == 0 ? kInOrder : rows;
      WriteNodeCard(f, CardName(e.prop, 2, "CTRIA6"), e, order, 6);
      // The continuation: THETA, ZOFFS, the corner thicknesses.
      if (theta != 0.0 || !t.empty()) {
        std::fputs("        ", f);
        WriteTheta(f, theta);
        if (!t.empty())
          vis_NASFwtWriteReals8(f, 1, 3, t.data(), 1);
        else
          std::fputc('\n', f);
      }
    }
  } else if (e.shape == 3) {
    const std::vector<double> t = ShellThicknesses(p, e, 4);
    if (!quadratic) {
      const std::string name = CardName(e.prop, 3, "CQUAD4");
      CardPrint(f, "%-8s%8d%8d%8d%8d%8d%8d", name.c_str(), e.id, e.pid, e.nodes[0], e.nodes[1],
                e.nodes[2], e.nodes[3]);
      WriteTheta(f, theta);
      std::fputc('\n', f);
      if (!t.empty()) vis_NASFwtWriteReals8(f, 3, 4, t.data(), 1);
    } else {
      const std::string name = CardName(e.prop, 3, "CQUAD8");
      CardPrint(f, "%-8s%8d%8d%8d%8d%8d%8d%8d%8d\n", name.c_str(), e.id, e.pid, e.nodes[0],
                e.nodes[1], e.nodes[2], e.nodes[3], e.nodes[4], e.nodes[5]);
      CardPrint(f, "        %8d%8d", e.nodes[6], e.nodes[7]);
      if (!t.empty())
        vis_NASFwtWriteReals8(f, 0, 4, t.data(), 0);
      else
        CardPrint(f, "%32s", "");
      WriteTheta(f, theta);
      std::fputc('\n', f);
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace

void vis_NASFwtExpandElemNodes(vis_NASFwt*, int shape, int maxi, int maxj, int maxk, int* nodes)
{
  if ((maxj >> 16) == 0) return;
  int full = 0, map[64] = {0};
  int n = 0;
  vis_ShapeNumNode(shape, maxi, maxj & 0xffff, maxk, &n);
  if (n <= 0 || n > 64) return;
  vis_ShapeNodeMap(shape, maxi, maxj, maxk, &full, map);
  if (full <= 0 || full > 64) return;
  // From the last position down: a stored node never moves towards the front.
  for (int k = full - 1; k >= 0; --k) nodes[k] = map[k] > 0 ? nodes[map[k] - 1] : 0;
}

void vis_NASFwtWriteGrids(vis_NASFwt* p, FILE* f)
{
  std::fputs("$          Grid points\n", f);
  vis_Connect* c = p->connect;
  int count = 0;
  vis_ConnectNumber(c, 1, &count);
  // A grid naming a displacement system the model does not hold, or of a kind the deck has
  // no card for, is written in the basic one (its constraints and results then read there).
  vis_fwt::Said basic(
      "grid(s) written in the basic displacement system, the model holding no system of the "
      "deck's kinds by the id they name (grid ids)");
  for (int i = 1; i <= count; ++i) {
    const int kind = NodeAssoc(c, 0, i);
    if (kind != 1 && kind != 2) continue;
    const int id = vis_nasfwt::NodeId(p, i);
    if (kind == 2) {
      CardPrint(f, "SPOINT  %8d\n", id);
      continue;
    }
    double xyz[3] = {0, 0, 0};
    vis_ConnectCoordsdv(c, 1, &i, xyz);
    char text[3][40];
    for (int k = 0; k < 3; ++k) vdm_FormatExp(xyz[k], 16, 0, 1, 0, text[k]);
    CardPrint(f, "GRID*   %16d%16d%16s%16s\n", id, 0, text[0], text[1]);
    const int cd = NodeAssoc(c, 4, i), written = vis_nasfwt::DeckSystem(p, cd);
    if (cd > 0 && written == 0) basic.Add(id);
    CardPrint(f, "*       %16s%16d\n", text[2], written);
  }
  basic.Report("vis_NASFwtWriteModel");
}

void vis_NASFwtWriteCoordSys(vis_NASFwt* p, FILE* f)
{
  std::fputs("$          Coordinate systems\n", f);
  vis_nasfwt::EachInTable<vis_CoordSys>(p->coordsys, [&](int key, vis_CoordSys* cs) {
    int type = 0;
    vis_CoordSysInq(cs, &type);
    const char* name = type == 1   ? "CORD2R* "
                       : type == 2 ? "CORD2C* "
                       : type == 4 ? "CORD2S* "
                                   : nullptr;
    // The deck has no card for the other kinds of system: none rather than
    // continuation lines without their card.
    if (!name) return;
    double o[3] = {0, 0, 0}, axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    vis_CoordSysGetOriginTriaddv(cs, o, axes);
    const double b[3] = {o[0] + axes[6], o[1] + axes[7], o[2] + axes[8]};
    const double cpt[3] = {o[0] + axes[0], o[1] + axes[1], o[2] + axes[2]};
    CardPrint(f, "%s%16d%16d", name, key, 0);
    vis_NASFwtWriteReals16(f, 0, 2, o, 1);
    std::fputs("*       ", f);
    const double line2[4] = {o[2], b[0], b[1], b[2]};
    vis_NASFwtWriteReals16(f, 0, 4, line2, 1);
    std::fputs("*       ", f);
    vis_NASFwtWriteReals16(f, 0, 3, cpt, 1);
  });
}

void vis_NASFwtWriteElems(vis_NASFwt* p, FILE* f)
{
  vis_Connect* c = p->connect;
  int count = 0;
  vis_ConnectNumber(c, 4, &count);
  if (count <= 0) return;
  if (!p->cardtable) {
    p->cardtable = vsy_IntHashBegin();
    if (p->cardtable) vsy_IntHashDef(p->cardtable, 16);
  } else {
    vsy_IntHashClear(p->cardtable);
  }
  int maxnode = 0;
  vis_ConnectMaxElemNode(c, &maxnode);
  // Room for the element's list, its expansion to the full quadratic shape and
  // a pyramid taken as a hexahedron.
  std::vector<int> nodes(static_cast<size_t>(std::max(maxnode, 0) + 64), 0);
  const bool vectors = Lookup(p->elemdat, 28) != nullptr;
  std::fputs("$          Elements\n", f);
  vis_fwt::LeftOut polygons("polygons and polyhedra, which the deck has no card for"),
      noCard("of a kind the deck has no card for"),
      scalars("scalar elements other than springs, bushes and dampers"),
      undirected("springs and dampers of no degrees of freedom (read with no behaviour)"),
      rigid("rigid elements of a pattern no rigid card of the deck holds");
  vis_fwt::Said noAmbient(
      "convection condition(s) left out, the model giving the heat-transfer face no ambient "
      "point");
  p->noambient = &noAmbient;
  vis_fwt::AbsentMidsides byCorners;
  p->bycorners = &byCorners;
  vis_fwt::HybridLost hybrid;
  vis_fwt::FormulationLost formulations;
  vis_fwt::Neutral madeAxes(vis_nasfwt::kMadeUpBeamAxisCards, vis_nasfwt::kMadeUpBeamAxisReason);
  p->madeaxes = &madeAxes;
  for (int index = 1; index <= count; ++index) {
    Elem e;
    e.index = index;
    vis_ConnectTopology(c, index, &e.shape, &e.maxi, &e.maxj, &e.maxk);
    if (e.shape == 8 || e.shape == 9) {
      const int id = p->elemnums->Of(index);
      polygons.Add(id != 0 ? id : index);
      continue;
    }
    std::fill(nodes.begin(), nodes.end(), 0);
    e.nodes = nodes.data();
    vis_ConnectElemNode(c, index, &e.n, e.nodes);
    if (e.n < 0 || e.n > maxnode) continue;
    e.first[0] = e.n > 0 ? e.nodes[0] : 0;
    e.first[1] = e.n > 1 ? e.nodes[1] : 0;
    e.disp = e.first[0] > 0 ? vis_nasfwt::DeckSystem(p, NodeAssoc(c, 4, e.first[0])) : 0;
    e.id = p->elemnums->Of(index);
    if (e.id == 0) e.id = ++p->maxelemid;
    e.pid = ElemAssoc(c, 2, index);
    e.mid = ElemAssoc(c, 1, index);
    e.csys = ElemAssoc(c, 4, index);
    e.feature = ElemAssoc(c, 0, index);
    e.special = ElemAssoc(c, 12, index);
    e.planar = ElemAssoc(c, 25, index);
    const int word[2] = {ElemAssoc(c, 31, index), ElemAssoc(c, 32, index)};
    std::memcpy(e.name, word, 8);
    e.name[8] = '\0';
    const int orient = ElemAssoc(c, 30, index);
    e.orient = orient > 0 ? vis_nasfwt::NodeId(p, orient) : 0;
    if (vectors && (e.feature == 4 || e.feature == 7 || e.feature == 9)) {
      const std::vector<double> v = ElemValues(p->elemdat, 28, index, e.n);
      for (size_t k = 0; k < 3 && k < v.size(); ++k) e.vector[k] = v[k];
    }
    e.prop = static_cast<vis_EProp*>(Lookup(p->eprop, e.pid));
    e.pid = vis_nasfwt::PropertyIdOf(p, e);
    if (e.n > 0) vis_GridFunNodeIds(p->gridfun, p->nodeflag, e.n, e.nodes, e.nodes);
    if (e.maxi == 3) vis_NASFwtExpandElemNodes(p, e.shape, e.maxi, e.maxj, e.maxk, e.nodes);
    switch (e.feature) {
      case 1:
        if (!WriteContinuum(p, f, e)) {
          noCard.Add(e.id);
          break;
        }
        if (vis_fwt::Hybrid(c, index)) hybrid.Add(e.id);
        formulations.Add(c, index, e.id);
        break;
      case 2:
      case 3:
        if (!WriteShell(p, f, e)) noCard.Add(e.id);
        break;
      default:
        // A spring or damper read from another format acts between the degrees of freedom
        // its behaviour names: without them its card would name none.
        if (e.feature == 9 && e.special == 6 && !vis_nasfwt::DofsGiven(e.prop)) {
          undirected.Add(e.id);
          break;
        }
        // An element of no kind (0) is no element of the model's mesh: nothing to say.
        if (!vis_nasfwt::WriteOtherCard(p, f, e)) {
          if (e.feature != 0) (e.feature == 10 ? rigid : noCard).Add(e.id);
        } else if (e.feature == 4 && vis_fwt::Hybrid(c, index)) {
          hybrid.Add(e.id);
        }
        if (e.feature == 9 && vis_nasfwt::ScalarCard(e.special, e.prop) == 0) scalars.Add(e.id);
        break;
    }
  }
  for (const vis_fwt::LeftOut* l : {&polygons, &noCard, &scalars, &undirected, &rigid})
    l->Report("vis_NASFwtWriteModel");
  noAmbient.Report("vis_NASFwtWriteModel");
  byCorners.Report("vis_NASFwtWriteModel");
  hybrid.Report("vis_NASFwtWriteModel");
  formulations.Report("vis_NASFwtWriteModel");
  madeAxes.Report("vis_NASFwtWriteModel");
  p->noambient = nullptr;
  p->bycorners = nullptr;
  p->madeaxes = nullptr;
}
