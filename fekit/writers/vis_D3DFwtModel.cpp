// The LS-DYNA keyword deck of a model: nodes, elements, parts with their sections, elastic
// materials, the constraints of one restraint case and the face pressures of one load case.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vdm/vdm_Format.h"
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
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"
#include "writers/vis_D3DFwt.h"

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

const char* Keyword(int feature)
{
  switch (feature) {
    case 1:
      return "*ELEMENT_SOLID\n";
    case 2:
    case 3:
      return "*ELEMENT_SHELL\n";
    case 4:
      return "*ELEMENT_BEAM\n";
    case 13:
      return "*ELEMENT_MASS\n";
    default:
      return nullptr;
  }
}

// Working arrays of the element pass, sized once for its largest element.
struct ElemWork {
  std::vector<int> nodes, ids;
  std::vector<double> xyz, data;
};

// The orientation node of beam e: its first node moved along the element's local y axis.
// Returns the new node's id.
int OrientationNode(vis_D3DFwt* p, vis_ElemDat* orient, int e, int shape, int maxi, int n,
                    ElemWork* w)
{
  vis_ConnectCoordsdv(p->connect, n, w->nodes.data(), w->xyz.data());
  std::fill(w->data.begin(), w->data.end(), 0.0);
  vis_ElemDatDatadv(orient, e, 0, w->data.data());
  int code = 0;
  vis_ConnectElemAssoc(p->connect, 4, 1, &e, &code);
  double centre[3] = {0, 0, 0};
  vis_ShapeCenterNat(shape, centre);
  double m[9];
  vis_ElemSysLineDirCosdv(maxi, code, w->data.data(), 0.0, w->xyz.data(), centre[0], m);
  const double point[3] = {w->xyz[0] + m[3], w->xyz[1] + m[4], w->xyz[2] + m[5]};
  const int id = ++p->maxnode;
  std::string card = "*NODE\n";
  vis_fwt::Format(&card, "%8d", id);
  Reals(&card, point, 3, 16);
  card.push_back('\n');
  Put(p->file, card);
  return id;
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

void WriteElements(vis_D3DFwt* p)
{
  FILE* f = p->file;
  Print(f, "$***       Elements\n");
  int maxnodes = 0;
  vis_ConnectMaxElemNode(p->connect, &maxnodes);
  const int room = std::max(maxnodes, 10) + 1;
  vis_ElemDat* orient = static_cast<vis_ElemDat*>(Lookup(p->elemdat, 28));
  ElemWork w;
  w.nodes.assign(size_t(room), 0);
  w.ids.assign(size_t(room), 0);
  w.xyz.assign(3 * size_t(room), 0.0);
  w.data.assign(size_t(orient ? ElemDatRoom(orient, room) : 1), 0.0);
  int current = -1;
  int numelems = 0;
  vis_ConnectNumber(p->connect, 4, &numelems);
  for (int e = 1; e <= numelems; ++e) {
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(p->connect, e, &shape, &maxi, &maxj, &maxk);
    if (shape == 8 || shape == 9) continue;
    const int order = maxi == 0 ? 2 : maxi;
    int n = 0;
    vis_ConnectElemNode(p->connect, e, &n, w.nodes.data());
    n = std::min(n, room - 1);
    vis_GridFunNodeIds(p->gridfun, p->nodeflag, n, w.nodes.data(), w.ids.data());
    int eid = 0;
    vis_GridFunElemIds(p->gridfun, p->elemflag, 1, &e, &eid);
    int feature = 0, pid = 0, planar = 0;
    vis_ConnectElemAssoc(p->connect, 0, 1, &e, &feature);
    vis_ConnectElemAssoc(p->connect, 2, 1, &e, &pid);
    vis_ConnectElemAssoc(p->connect, 25, 1, &e, &planar);
    if (planar != 0 || feature == 0 || feature == 10 || feature == 11) continue;
    const char* keyword = Keyword(feature);
    if (!keyword) continue;
    if (feature != current) {
      Print(f, "%s", keyword);
      current = feature;
    }
    const int* id = w.ids.data();
    if (feature == 1) {
      if (order == 2) {
        int nd[8];
        if (shape == 4) {
          for (int k = 0; k < 8; ++k) nd[k] = id[std::min(k, 3)];
        } else if (shape == 5) {
          for (int k = 0; k < 8; ++k) nd[k] = id[std::min(k, 4)];
        } else if (shape == 6) {
          const int from[8] = {3, 4, 1, 0, 5, 5, 2, 2};
          for (int k = 0; k < 8; ++k) nd[k] = id[from[k]];
        } else if (shape == 7) {
          for (int k = 0; k < 8; ++k) nd[k] = id[k];
        } else {
          continue;  // a plane or line shape has no solid card
        }
        Print(f, "%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d\n", eid, pid, nd[0], nd[1], nd[2], nd[3], nd[4],
              nd[5], nd[6], nd[7]);
      } else if (order == 3 && shape == 4 && n >= 10) {
        Print(f, "%8d%8d\n", eid, pid);
        Print(f, "%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d\n", id[0], id[1], id[2], id[3], id[4], id[5],
              id[6], id[7], id[8], id[9]);
      }
    } else if (feature == 2 || feature == 3) {
      if (order != 2 || (shape != 2 && shape != 3)) continue;
      Print(f, "%8d%8d%8d%8d%8d%8d\n", eid, pid, id[0], id[1], id[2], shape == 2 ? id[2] : id[3]);
    } else if (feature == 4) {
      if (orient) {
        w.ids[size_t(n)] = OrientationNode(p, orient, e, shape, maxi, n, &w);
        ++n;
        // The node's keyword line ended the element block: the beam's line comes again.
        Print(f, "%s", keyword);
      }
      if (order != 2) continue;
      if (n == 2)
        Print(f, "%8d%8d%8d%8d\n", eid, pid, id[0], id[1]);
      else if (n == 3)
        Print(f, "%8d%8d%8d%8d%8d\n", eid, pid, id[0], id[1], id[2]);
    } else if (feature == 13) {
      double mass = 0.0;
      if (auto* eprop = static_cast<vis_EProp*>(Lookup(p->eprop, pid))) {
        const std::vector<double> v = EPropDoubles(eprop, 51);
        if (!v.empty()) mass = v[0];
      }
      std::string card;
      vis_fwt::Format(&card, "%8d%8d", eid, n > 0 ? id[0] : 0);
      Real(&card, mass, 16);
      card.push_back('\n');
      Put(f, card);
    }
  }
}

void WriteParts(vis_D3DFwt* p)
{
  FILE* f = p->file;
  Print(f, "$***       Element properties\n");
  vis_fwt::EachEntry<vis_EProp>(p->eprop, [f](int key, vis_EProp* eprop) {
    Print(f, "*PART\n");
    char name[257] = "";
    vis_EPropGetName(eprop, name);
    std::string heading = vis_fwt::LineText(name, kLineWidth, kLineLead);
    if (heading.empty()) vis_fwt::Format(&heading, "element property %d", key);
    Print(f, "%s\n", heading.c_str());
    const int mid = EPropInt(eprop, 0);
    Print(f, "%10d%10d%10d\n", key, key, mid);
    int eclass = 0;
    vis_EPropInq(eprop, &eclass);
    if (eclass == 1) {
      Print(f, "*SECTION_SOLID\n");
      Print(f, "%10d\n", key);
    } else if (eclass == 2) {
      std::string card = "*SECTION_SHELL\n";
      vis_fwt::Format(&card, "%10d%10d", key, 2);
      const std::vector<double> shear = EPropDoubles(eprop, 9);
      Real(&card, shear.empty() ? 5.0 / 6.0 : shear[0], 10);
      card.push_back('\n');
      // The card has room for four thicknesses.
      const std::vector<double> t = EPropDoubles(eprop, 7);
      for (size_t k = 0; k < 4; ++k) Real(&card, k < t.size() ? t[k] : 0.0, 10);
      Real(&card, 0.0, 10);
      const std::vector<double> nsm = EPropDoubles(eprop, 11);
      Real(&card, nsm.empty() ? 0.0 : nsm[0], 10);
      card.push_back('\n');
      Put(f, card);
    }
  });
}

void WriteMaterials(vis_D3DFwt* p, vsy_HashTable* mprops)
{
  FILE* f = p->file;
  Print(f, "$***       Material properties\n");
  vis_fwt::EachEntry<vis_MProp>(mprops, [f](int key, vis_MProp* mprop) {
    int mtype = 0;
    vis_MPropInq(mprop, &mtype);
    if (mtype != 0) return;
    double v[3] = {0.0, 0.0, 0.0};
    for (int type = 0; type < 3; ++type) {
      int flag = 0;
      vis_MPropValueFlag(mprop, type, &flag);
      if (flag != 1) continue;
      int length = 0, datatype = 0;
      vis_MPropGetParams(mprop, type, &length, &datatype);
      std::vector<double> values(size_t(std::max(length, 1)), 0.0);
      vis_MPropValueDouble(mprop, type, values.data());
      v[type] = values[0];
    }
    std::string card = "*MAT_ELASTIC\n";
    vis_fwt::Format(&card, "%10d", key);
    Reals(&card, v, 3, 10);
    card.push_back('\n');
    Put(f, card);
  });
}

void WriteRestraints(vis_D3DFwt* p)
{
  if (!p->rcase) return;
  FILE* f = p->file;
  Print(f, "$***       Restraints\n");
  auto* rcase = static_cast<vis_RCase*>(Lookup(p->rcase, SPropInt(p->sprop, 8)));
  if (!rcase) return;
  int max = 0;
  vis_RCaseSPCMax(rcase, &max);
  bool first = true;
  for (int i = 1; i <= max; ++i) {
    int ntags = 0, tags[32];
    vis_RCaseSPCTag(rcase, i, &ntags, tags);
    if (ntags <= 0) continue;
    int kind = 0;
    vis_GridFunNodeAssoc(p->gridfun, 0, 1, &i, &kind);
    if (kind == 0) continue;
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
}

void WriteLoadCurve(vis_D3DFwt* p)
{
  p->loadcurve = ++p->maxcurve;
  Print(p->file, "*DEFINE_CURVE\n");
  Print(p->file, "%10d%10d%10f%10f%10f%10f\n", p->loadcurve, 0, 1.0, 1.0, 0.0, 1.0);
}

void WriteLoads(vis_D3DFwt* p, int lid)
{
  if (!p->lcase) return;
  FILE* f = p->file;
  Print(f, "$***       Loads\n");
  auto* lcase = static_cast<vis_LCase*>(Lookup(p->lcase, lid));
  if (!lcase) return;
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
      Print(f, "%10d%10f%10f%10d%10d%10d%10d\n", p->loadcurve, values[0], 0.0, corner[0], corner[1],
            corner[2], corner[3]);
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
  if (p->connect) {
    vis_d3dfwt::WriteNodes(p);
    vis_d3dfwt::WriteElements(p);
  }
  if (p->eprop) vis_d3dfwt::WriteParts(p);
  if (mprops) vis_d3dfwt::WriteMaterials(p, mprops);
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
