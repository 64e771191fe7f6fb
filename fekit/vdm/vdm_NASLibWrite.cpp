// Writing a model as OUTPUT2 data blocks: the label, the coordinate systems
// and grid points (GEOM1S), the element connections (GEOM2S), then loads,
// constraints, properties and materials, and the end of data.
#include "vdm/vdm_ConnOrder.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibWrite_p.h"
#include "vdm/vdm_NASop2io.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_Model.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_MachInfo.h"
#include "writers/vis_NASFwt.h"
#include "writers/vis_FwtContract.h"
#include "writers/vis_FwtKinds.h"
#include "writers/vis_NASFwt_p.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace naswrite {

void RecordRun::Entry(const int key[3], int n, const void* words)
{
  if (!m_open || key[0] != m_key[0] || key[1] != m_key[1] || key[2] != m_key[2]) {
    Close();
    vdm_NASop2ioDataInit(m_io);
    vdm_NASop2ioDataAdd(m_io, 3, key);
    std::copy(key, key + 3, m_key);
    m_open = true;
  }
  if (n > 0) vdm_NASop2ioDataAdd(m_io, n, words);
}

void RecordRun::Close()
{
  if (!m_open) return;
  vdm_NASop2ioDataTerm(m_io);
  m_open = false;
}

void ModelBlockHead(vdm_NASop2io* io, const char* name, const char* hname)
{
  static const int trailer[7] = {101, 0, 2048, 8, 0, 0, 0};
  vdm_NASop2ioWriteDBHead(io, name, trailer, hname, 0, nullptr);
}

void ModelBlockEnd(vdm_NASop2io* io)
{
  static const int end[3] = {65535, 65535, 65535};
  vdm_NASop2ioDataInit(io);
  vdm_NASop2ioDataAdd(io, 3, end);
  vdm_NASop2ioDataTerm(io);
  vdm_NASop2ioWriteDBTail(io);
}

vis_Connect* ModelConnect(vis_Model* model)
{
  void* obj = nullptr;
  vis_ModelGetObject(model, 2080, &obj);
  return static_cast<vis_Connect*>(obj);
}

namespace {

// Record keys of the systems by their type: rectangular, cylindrical and
// the spherical system with the polar angle from z, the one a CORD2S card
// defines. A spherical system with elevation has other local directions at
// the same point, so it is not written as a CORD2S: read back, its grids'
// displacements would point elsewhere.
bool CoordSysKey(int type, int key[3], int* code)
{
  static const int keys[3][3] = {{2101, 21, 8}, {2001, 20, 9}, {2201, 22, 10}};
  const int k = type == 1 ? 0 : type == 2 ? 1 : type == 4 ? 2 : -1;
  if (k < 0) return false;
  std::copy(keys[k], keys[k] + 3, key);
  *code = k + 1;
  return true;
}

}  // namespace

bool CoordSysWritten(vsy_HashTable* systems, int cid)
{
  if (cid <= 0) return true;
  void* data = nullptr;
  if (systems) vsy_HashTableLookup(systems, cid, &data);
  // A system the table does not hold is not ours to judge: its id stays.
  if (!data) return true;
  int type = 0, key[3], code = 0;
  vis_CoordSysInq(static_cast<vis_CoordSys*>(data), &type);
  return CoordSysKey(type, key, &code);
}

namespace {

void WriteGEOM1S(vdm_NASLib* lib, vis_Model* model)
{
  vdm_NASop2io* io = lib->op2io;
  vis_Connect* c = ModelConnect(model);
  lib->frame.numnode = 0;
  if (c) vis_ConnectNumber(c, SYS_NODE, &lib->frame.numnode);
  vsy_HashTable* systems = nullptr;
  vis_ModelGetHashTable(model, 2100, &systems);
  ModelBlockHead(io, "GEOM1S", "GEOM1");
  RecordRun run(io);
  if (systems) {
    vsy_HashTableInitIter(systems);
    int cid = 0;
    void* data = nullptr;
    for (vsy_HashTableNextIter(systems, &cid, &data); data;
         vsy_HashTableNextIter(systems, &cid, &data)) {
      auto* cs = static_cast<vis_CoordSys*>(data);
      int type = 0, key[3], code = 0;
      vis_CoordSysInq(cs, &type);
      // A system of another kind has no card in this block: it is left out.
      if (!CoordSysKey(type, key, &code)) continue;
      double origin[3] = {}, axes[9] = {};
      vis_CoordSysGetOriginTriaddv(cs, origin, axes);
      int w[13] = {cid, code, 2, 0};
      for (int k = 0; k < 3; ++k) {
        w[4 + k] = RealWord(origin[k]);
        w[7 + k] = RealWord(origin[k] + axes[6 + k]);
        w[10 + k] = RealWord(origin[k] + axes[k]);
      }
      run.Entry(key, 13, w);
    }
  }
  static const int gridkey[3] = {4501, 45, 1};
  for (int i = 1; i <= lib->frame.numnode; ++i) {
    int id = 0, cd = 0, type = 0;
    float x[3] = {};
    vis_ConnectNodeAssoc(c, VIS_USERID, 1, &i, &id);
    vis_ConnectNodeAssoc(c, 4, 1, &i, &cd);
    vis_ConnectNodeAssoc(c, 0, 1, &i, &type);
    // A scalar point has an entry of its own among the elements (SPOINT), not a grid's.
    if (type == 2) continue;
    vis_ConnectCoords(c, 1, &i, x);
    // A grid whose system is left out gives its displacements in basic
    // coordinates: its state values are rotated there when staged.
    if (!CoordSysWritten(systems, cd)) cd = 0;
    const int w[8] = {id, 0, RealWord(x[0]), RealWord(x[1]), RealWord(x[2]), cd, 0, 0};
    run.Entry(gridkey, 8, w);
  }
  run.Close();
  ModelBlockEnd(io);
}

// A gap's orientation in its entry: its system (flag 1 and the system's id), its orientation
// grid (flag 2 and the grid) or its vector in the displacement system of end A (flag 1 and
// system -1); the model's own, never a vector of zero length with a flag no entry defines.
void GapOrientation(vis_Model* model, vis_Connect* c, int e, const int* ends, int w[22])
{
  int orient = 0, csys = 0, disp = 0, nn = 0;
  vis_ConnectElemAssoc(c, 30, 1, &e, &orient);
  vis_ConnectElemAssoc(c, 4, 1, &e, &csys);
  w[7] = 1;
  w[8] = -1;
  if (csys > 0) {
    w[8] = csys;
    return;
  }
  if (orient > 0) {
    vis_ConnectNodeAssoc(c, VIS_USERID, 1, &orient, &w[4]);
    w[7] = 2;
    return;
  }
  if (!ends || ends[0] <= 0 || ends[1] <= 0) return;
  vsy_HashTable* systems = nullptr;
  vsy_HashTable* elemdat = nullptr;
  vis_ModelGetHashTable(model, 2100, &systems);
  vis_ModelGetHashTable(model, 2540, &elemdat);
  vis_ConnectNodeAssoc(c, 4, 1, ends, &disp);
  vis_ConnectElemNodeSize(c, e, &nn);
  double x[2][3] = {}, vector[3] = {0, 0, 0}, v[3] = {0, 0, 0};
  vis_ConnectCoordsdv(c, 2, ends, &x[0][0]);
  const std::vector<double> given = vis_nasfwt::ElemValues(elemdat, 28, e, nn);
  for (size_t k = 0; k < 3 && k < given.size(); ++k) vector[k] = given[k];
  int err = 0;
  vis_NASFwtOrientVectorIn(systems, csys, disp, x[0], x[1], vector, v, &err);
  if (err) return;
  for (int k = 0; k < 3; ++k) w[4 + k] = RealWord(v[k]);
}

// The orientation of a beam's entry, as the model holds it: the node that orients it
// (G0, flag 2) or its orientation vector in the displacement system of its first node
// (flag 1), and its end offsets in the displacement systems of its ends. Without them
// the element could not be oriented by whoever reads the file. ends: the indices of its
// end nodes, NULL when they are not both known (the words stay 0). True when the
// orientation is the one made up for a beam the model gives none.
bool BeamOrientation(vis_Model* model, vis_Connect* c, int e, const int* ends, int w[22])
{
  if (!ends || ends[0] <= 0 || ends[1] <= 0) return false;
  vsy_HashTable* systems = nullptr;
  vsy_HashTable* elemdat = nullptr;
  vis_ModelGetHashTable(model, 2100, &systems);
  vis_ModelGetHashTable(model, 2540, &elemdat);
  int orient = 0, csys = 0, disp[2] = {0, 0}, nn = 0;
  vis_ConnectElemAssoc(c, 30, 1, &e, &orient);
  vis_ConnectElemAssoc(c, 4, 1, &e, &csys);
  vis_ConnectNodeAssoc(c, 4, 2, ends, disp);
  vis_ConnectElemNodeSize(c, e, &nn);
  double x[2][3] = {};
  vis_ConnectCoordsdv(c, 2, ends, &x[0][0]);
  bool madeUp = false;
  if (orient > 0) {
    vis_ConnectNodeAssoc(c, VIS_USERID, 1, &orient, &w[6]);
    w[9] = 2;
  } else {
    double vector[3] = {0, 0, 0}, v[3] = {0, 0, 0};
    const std::vector<double> given = vis_nasfwt::ElemValues(elemdat, 28, e, nn);
    for (size_t k = 0; k < 3 && k < given.size(); ++k) vector[k] = given[k];
    int err = 0;
    vis_NASFwtOrientVectorIn(systems, csys, disp[0], x[0], x[1], vector, v, &err);
    if (err) return false;
    // A beam the model gives no orientation: the axis every writer makes up.
    if (vis_nasfwt::BeamGivenNoAxis(csys, orient, vector, x[0], x[1])) {
      double along[3] = {x[1][0] - x[0][0], x[1][1] - x[0][1], x[1][2] - x[0][2]}, n1[3];
      const double length =
          std::sqrt(along[0] * along[0] + along[1] * along[1] + along[2] * along[2]);
      for (double& k : along) k /= length;
      vis_nasfwt::MadeUpBeamAxis(along, n1);
      vis_NASFwtToSystemIn(systems, disp[0], x[0], n1, v, &err);
      if (err) return false;
      madeUp = true;
    }
    for (int k = 0; k < 3; ++k) w[6 + k] = RealWord(v[k]);
    w[9] = 1;
  }
  const std::vector<double> offsets = vis_nasfwt::ElemValues(elemdat, 37, e, nn);
  if (offsets.size() < 6) return madeUp;
  for (int end = 0; end < 2; ++end) {
    double at[3] = {0, 0, 0};
    int err = 0;
    vis_NASFwtToSystemIn(systems, disp[end], x[end], &offsets[size_t(3 * end)], at, &err);
    if (err) continue;
    for (int k = 0; k < 3; ++k) w[12 + 3 * end + k] = RealWord(at[k]);
  }
  return madeUp;
}

// Whether rod element e was read from a CTUBE card (its card name, associations 31, 32).
bool RodIsTube(vis_Connect* c, int e)
{
  int word[2] = {0, 0};
  vis_ConnectElemAssoc(c, 31, 1, &e, &word[0]);
  vis_ConnectElemAssoc(c, 32, 1, &e, &word[1]);
  char name[9] = {};
  std::memcpy(name, word, 8);
  return std::strncmp(name, "CTUBE", 5) == 0;
}

}  // namespace

bool RodElement(vis_Connect* c, int e, bool* tube)
{
  int shape = 0, maxi = 0, maxj = 0, maxk = 0, type = 0, special = 0;
  vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
  vis_ConnectElemAssoc(c, VIS_FEATYPE, 1, &e, &type);
  vis_ConnectElemAssoc(c, 12, 1, &e, &special);
  if (shape != 1 || !((type == 4 && special == 1) || type == 5)) return false;
  *tube = RodIsTube(c, e);
  return true;
}

bool PlaneElement(vis_Connect* c, int e)
{
  int shape = 0, maxi = 0, maxj = 0, maxk = 0, type = 0, twod = 0;
  vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
  vis_ConnectElemAssoc(c, VIS_FEATYPE, 1, &e, &type);
  vis_ConnectElemAssoc(c, 25, 1, &e, &twod);
  return type == 1 && (shape == 2 || shape == 3) && twod >= 0 && twod <= 2;
}

namespace {

vis_EProp* MassProp(vis_Model* model, int pid)
{
  vsy_HashTable* props = nullptr;
  vis_ModelGetHashTable(model, 2300, &props);
  return static_cast<vis_EProp*>(vis_fwt::Lookup(props, pid));
}

// The words of a mass entry after its node: a scalar mass's (CMASS2: mass in word 1, the
// component in word 4), a point mass's (CONM2: system, mass, offset, and the inertias as the
// lower triangle I11, I21, I22, I31, I32, I33, the products negated).
void MassWords(vis_Model* model, vis_Connect* c, int e, int pid, bool scalar, int w[22])
{
  vis_EProp* prop = MassProp(model, pid);
  double mass = 0.0;
  vis_fwt::PointMass(prop, &mass);
  if (scalar) {
    const std::vector<int> dof = vis_nasfwt::PropInts(prop, 49);
    w[1] = RealWord(mass);
    w[4] = dof.empty() ? 0 : dof[0];
    return;
  }
  vis_ConnectElemAssoc(c, 4, 1, &e, &w[2]);
  w[3] = RealWord(mass);
  const std::vector<double> x = vis_nasfwt::PropDoubles(prop, 52);
  for (size_t k = 0; k < 3 && k < x.size(); ++k) w[4 + k] = RealWord(x[k]);
  std::vector<double> in = vis_nasfwt::PropDoubles(prop, 53);
  in.resize(6, 0.0);
  const double row[6] = {in[0], -in[3], in[1], -in[5], -in[4], in[2]};
  for (int k = 0; k < 6; ++k) w[7 + k] = RealWord(row[k]);
}

// The element's entry, or false when no row of the block takes it. With keyOnly, only
// whether a row takes it, which (key, nwords) and the element's id (w[0]): the rest of the
// entry's words are not made.
bool ElemEntry(vdm_NASLib* lib, vis_Model* model, vis_Connect* c, int e, std::vector<int>& nodes,
               int key[3], int w[22], int* nwords, const Supplied* supplied = nullptr,
               bool keyOnly = false, bool* madeAxis = nullptr)
{
  int shape = 0, maxi = 0, maxj = 0, maxk = 0, nn = 0;
  vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
  vis_ConnectElemNode(c, e, &nn, nodes.data());
  if (maxi > 3 || nn > 20 || nn < 1) return false;
  int eid = 0, twod = 0, special = 0, pid = 0, mid = 0, type = 0;
  vis_ConnectElemAssoc(c, VIS_USERID, 1, &e, &eid);
  vis_ConnectElemAssoc(c, 25, 1, &e, &twod);
  vis_ConnectElemAssoc(c, 12, 1, &e, &special);
  vis_ConnectElemAssoc(c, VIS_PROPID, 1, &e, &pid);
  const int modelPid = pid;
  // The property the file holds for the element, which may be one it adds.
  if (supplied) pid = supplied->pids[size_t(e - 1)];
  vis_ConnectElemAssoc(c, VIS_MATLID, 1, &e, &mid);
  vis_ConnectElemAssoc(c, VIS_FEATYPE, 1, &e, &type);
  if (twod == 0) twod = 2;
  const bool quad = maxi == 3;
  const bool plate2d = twod == 1 || twod == 2;
  auto set = [&](int k0, int k1, int k2, int n) {
    key[0] = k0, key[1] = k1, key[2] = k2;
    *nwords = n;
  };
  int corners = 0;
  bool thick = false;
  int first = 2;
  bool scalarMass = false;
  if (shape == 7 && type == 1) {
    set(7308, 73, 253, 22);
  } else if (shape == 6 && type == 1) {
    set(4108, 41, 280, 17);
  } else if (shape == 4 && type == 1) {
    set(5508, 55, 217, 12);
  } else if (shape == 3 && (type == 2 || (type == 1 && plate2d))) {
    if (quad)
      set(4701, 47, 326, 16);
    else
      set(2958, 51, 177, 14);
    corners = 4;
    thick = type == 2 || quad;
  } else if (shape == 3 && type == 1) {
    set(9008, 90, 508, 11);
  } else if (shape == 2 && (type == 2 || (type == 1 && plate2d))) {
    if (quad)
      set(4801, 48, 327, 13);
    else
      set(5959, 59, 282, 13);
    corners = 3;
    thick = true;
  } else if (shape == 2 && type == 1) {
    set(10108, 101, 512, 9);
  } else if (shape == 1 && ((type == 4 && special == 1) || type == 5)) {
    // A rod (with a torsion constant or without) is a rod: CTUBE where the deck named it
    // one, else CROD, its area and torsion constant on its property's PROD or PTUBE.
    if (RodIsTube(c, e))
      set(3701, 37, 49, 4);
    else
      set(3001, 30, 48, 4);
  } else if (shape == 1 && type == 4) {
    set(5408, 54, 261, 18);
  } else if (shape == 1 && type == 7) {
    set(1908, 19, 104, 9);
  } else if (shape == 1 && type == 9 && (special == 3 || special == 0 || special == 4)) {
    if (special == 3)
      set(2608, 26, 60, 14);
    else if (special == 0)
      set(601, 6, 73, 6);
    else
      set(201, 2, 69, 6);
  } else if (shape == 0 && type == 13 && (special == 0 || special == 1)) {
    // A scalar mass as CMASS2, of its mass and degree of freedom; a point mass as CONM2, of
    // its mass, offset and inertias (both filled in below).
    scalarMass = vis_fwt::ScalarMass(c, e, MassProp(model, modelPid));
    if (scalarMass)
      set(1101, 11, 66, 6);
    else
      set(1501, 15, 64, 13);
    first = scalarMass ? 2 : 1;
  } else {
    return false;
  }
  std::fill(w, w + 22, 0);
  w[0] = eid;
  if (first == 2) w[1] = pid;
  // Room for the node ids: the words between the first node word and the
  // thickness words, or the rest of the entry.
  const int room = thick ? std::min(10, *nwords) - first : *nwords - first;
  // The node ids at every position of the full form: a mid-edge node the
  // element does without keeps its place as 0, as the card wants it.
  int full = nn, map[32] = {};
  if (shape >= 1 && shape <= 7) vis_ShapeNodeMap(shape, maxi, maxj, maxk, &full, map);
  if (full > 20 || full < nn) return false;
  if (keyOnly) {
    w[0] = eid;
    return true;
  }
  std::vector<int> ids(size_t(full), 0), ordered(size_t(full), 0);
  int ends[27] = {};  // of a line: the indices of its two end nodes
  for (int p = 0; p < full; ++p) {
    const int k = full == nn && !(shape >= 1 && shape <= 7) ? p : map[p] - 1;
    if (k >= 0 && k < nn && nodes[size_t(k)] > 0)
      vis_ConnectNodeAssoc(c, VIS_USERID, 1, &nodes[size_t(k)], &ids[size_t(p)]);
  }
  if (shape == 7 || shape == 6) {
    const int variant = (shape == 7 && full == 8) || (shape == 6 && full == 6) ? 0 : 1;
    if (vdm_ConnOrderConvertBack(lib->frame.connorder, full, shape, variant, ids.data(),
                                 ordered.data()) != 0)
      ordered = ids;
  } else if (shape == 1) {
    // A line's two end nodes, whatever its order.
    vis_ShapeCornerNodes(shape, maxi, maxj, maxk, ends);
    ordered = ids;
    for (int k = 0; k < 2; ++k) {
      ordered[size_t(k)] = ends[k] >= 0 && ends[k] < full ? ids[size_t(ends[k])] : 0;
      const int at = ends[k] >= 0 && ends[k] < full ? map[ends[k]] - 1 : -1;
      ends[k] = at >= 0 && at < nn ? nodes[size_t(at)] : 0;
    }
  } else {
    ordered = ids;
  }
  const int lines = shape == 1 ? 2 : shape == 0 ? 1 : full;
  const int count = std::min({lines, room, full});
  for (int k = 0; k < count; ++k) w[first + k] = ordered[size_t(k)];
  if (key[0] == 1101 || key[0] == 1501) MassWords(model, c, e, modelPid, key[0] == 1101, w);
  if (key[0] == 5408 && BeamOrientation(model, c, e, ordered[0] > 0 ? ends : nullptr, w) &&
      madeAxis)
    *madeAxis = true;
  if (key[0] == 1908) GapOrientation(model, c, e, ordered[0] > 0 ? ends : nullptr, w);
  if (thick) {
    std::vector<double> t(size_t(nn), 1.0);
    if (type == 2) vis_ModelElemThickness(model, e, t.data());
    if (type == 1) std::fill(t.begin(), t.end(), PlaneThickness(model, modelPid, nullptr));
    std::vector<int> pos(size_t(std::max(nn, 27)), 0);
    vis_ShapeCornerNodes(shape, maxi, maxj, maxk, pos.data());
    for (int k = 0; k < corners && 10 + k < *nwords; ++k) {
      const int p = pos[size_t(k)];
      const double v = p >= 0 && p < nn ? t[size_t(p)] : 1.0;
      w[10 + k] = RealWord(std::fabs(v) <= 1e-37 ? 0.0 : v);
    }
  }
  // A shell's material angle in its THETA word, within a turn: a word of 512 or more names a
  // material system.
  double theta = 0.0;
  vsy_HashTable* elemdat = nullptr;
  vis_ModelGetHashTable(model, 2540, &elemdat);
  const int thetaWord = key[0] == 2958 ? 6 : key[0] == 5959 ? 5 : key[0] == 4701 ? 14 : 8;
  if (corners > 0 && type != 1 && vis_nasfwt::ShellMaterialAngle(c, elemdat, e, &theta))
    w[thetaWord] = RealWord(std::fmod(theta, 360.0));
  return true;
}

void WriteGEOM2S(vdm_NASLib* lib, vis_Model* model, const Supplied& supplied)
{
  vdm_NASop2io* io = lib->op2io;
  vis_Connect* c = ModelConnect(model);
  lib->frame.numelem = 0;
  int maxnode = 0;
  if (c) {
    vis_ConnectNumber(c, SYS_ELEM, &lib->frame.numelem);
    vis_ConnectMaxElemNode(c, &maxnode);
  }
  std::vector<int> nodes(size_t(std::max(maxnode, 1)), 0);
  ModelBlockHead(io, "GEOM2S", "IGEOM2X");
  RecordRun run(io);
  // The scalar points, one id an entry.
  static const int spointkey[3] = {5551, 49, 105};
  for (int i = 1; c && i <= lib->frame.numnode; ++i) {
    int id = 0, type = 0;
    vis_ConnectNodeAssoc(c, 0, 1, &i, &type);
    if (type != 2) continue;
    vis_ConnectNodeAssoc(c, VIS_USERID, 1, &i, &id);
    run.Entry(spointkey, 1, &id);
  }
  // An element of a kind no entry of the block takes (a rigid link, a boundary face, a
  // plot element, one of a higher order) is left out and counted; one of no kind is no
  // element of the model's mesh.
  vis_fwt::LeftOut left("of a kind the file has no entry for");
  vis_fwt::Neutral madeAxes(vis_nasfwt::kMadeUpBeamAxisCards, vis_nasfwt::kMadeUpBeamAxisReason);
  vis_fwt::HybridLost hybrid;
  vis_fwt::FormulationLost formulations;
  // The file's plane elements are shells: a plane-strain or plane-stress element written as
  // one takes bending stiffness it does not have, which is said.
  vis_fwt::Said planes(
      "plane-strain and plane-stress element(s) written as shells of membrane and bending "
      "stiffness, the export having no plane entry");
  for (int e = 1; e <= lib->frame.numelem; ++e) {
    int key[3] = {}, w[22] = {}, n = 0;
    bool made = false;
    if (ElemEntry(lib, model, c, e, nodes, key, w, &n, &supplied, false, &made)) {
      if (made) madeAxes.Add(w[0]);
      if (vis_fwt::Hybrid(c, e)) hybrid.Add(w[0]);
      formulations.Add(c, e, w[0]);
      if (PlaneElement(c, e)) planes.Add(w[0]);
      run.Entry(key, n, w);
      continue;
    }
    int feature = 0, id = 0;
    vis_ConnectElemAssoc(c, VIS_FEATYPE, 1, &e, &feature);
    vis_ConnectElemAssoc(c, VIS_USERID, 1, &e, &id);
    if (feature != 0) left.Add(id);
  }
  run.Close();
  ModelBlockEnd(io);
  left.Report("vdm_NASLibWriteModel");
  hybrid.Report("vdm_NASLibWriteModel");
  formulations.Report("vdm_NASLibWriteModel");
  planes.Report("vdm_NASLibWriteModel");
  madeAxes.Report("vdm_NASLibWriteModel");
}

}  // namespace

int Supplied::Material(int mid)
{
  if (mid > 0) return mid;
  if (neutralMid == 0) neutralMid = ++maxmatid;
  return neutralMid;
}

void SupplyProperties(vdm_NASLib* lib, vis_Model* model, Supplied* s)
{
  vis_Connect* c = ModelConnect(model);
  vsy_HashTable* props = nullptr;
  vsy_HashTable* mats = nullptr;
  vis_ModelGetHashTable(model, 2300, &props);
  vis_ModelGetHashTable(model, 2310, &mats);
  int numelem = 0, maxnode = 0;
  vis_ConnectNumber(c, SYS_ELEM, &numelem);
  vis_ConnectMaxElemNode(c, &maxnode);
  s->pids.assign(size_t(std::max(numelem, 0)), 0);
  if (props) vsy_HashTableMaxKey(props, &s->maxpropid);
  if (mats) vsy_HashTableMaxKey(mats, &s->maxmatid);
  s->maxpropid = std::max(s->maxpropid, 0);
  s->maxmatid = std::max(s->maxmatid, 0);
  // A new material id goes above every id a property names, held or not.
  vis_fwt::EachEntry<vis_EProp>(props, [&](int, vis_EProp* p) {
    s->maxmatid = std::max(s->maxmatid, vis_nasfwt::GivenMaterial(p));
    for (int type : {1, 2}) {
      const std::vector<int> mid = vis_nasfwt::PropInts(p, type);
      if (!mid.empty()) s->maxmatid = std::max(s->maxmatid, mid[0]);
    }
  });
  // The elements' attributes a whole mesh at a time: a call an element and attribute costs
  // more than the look-up itself on a mesh of a million elements.
  const size_t count = s->pids.size();
  std::vector<int> features(count), mids(count), specials(count), planars(count), words(2 * count);
  if (count > 0) {
    vis_ConnectElemAssocArray(c, VIS_PROPID, s->pids.data());
    vis_ConnectElemAssocArray(c, VIS_MATLID, mids.data());
    vis_ConnectElemAssocArray(c, VIS_FEATYPE, features.data());
    vis_ConnectElemAssocArray(c, 12, specials.data());
    vis_ConnectElemAssocArray(c, 25, planars.data());
    vis_ConnectElemAssocArray(c, 31, words.data());
    vis_ConnectElemAssocArray(c, 32, words.data() + count);
  }
  for (const int pid : s->pids) s->maxpropid = std::max(s->maxpropid, pid);
  std::vector<int> nodes(size_t(std::max(maxnode, 1)), 0);
  for (int e = 1; e <= numelem; ++e) {
    int key[3] = {}, w[22] = {}, n = 0;
    if (!ElemEntry(lib, model, c, e, nodes, key, w, &n, nullptr, true)) continue;
    const size_t at = size_t(e - 1);
    vis_nasfwt::Elem x;
    x.pid = s->pids[at];
    x.mid = mids[at];
    x.feature = features[at];
    // Gaps keep the ids they give: the file holds no entry of their properties.
    if (x.feature == 7) continue;
    x.special = specials[at];
    x.planar = planars[at];
    vis_ConnectTopology(c, e, &x.shape, &x.maxi, &x.maxj, &x.maxk);
    const int word[2] = {words[at], words[count + at]};
    std::memcpy(x.name, word, 8);
    x.name[8] = '\0';
    x.prop = static_cast<vis_EProp*>(vis_fwt::Lookup(props, x.pid));
    s->pids[size_t(e - 1)] = vis_nasfwt::SuppliedPropertyId(&s->supply, &s->maxpropid, x);
  }
}

namespace {

// The first user id that two grids, or two elements of one kind of entry, share; 0 when
// none does. Read back, such a file gives one grid or element for both: the second
// instance of a part would be lost without a word.
int RepeatedId(vdm_NASLib* lib, vis_Model* model, vis_Connect* c, const char** what)
{
  int numnode = 0, numelem = 0, maxnode = 0;
  vis_ConnectNumber(c, SYS_NODE, &numnode);
  vis_ConnectNumber(c, SYS_ELEM, &numelem);
  vis_ConnectMaxElemNode(c, &maxnode);
  std::vector<int> ids(size_t(std::max(numnode, 1)), 0);
  if (numnode > 0) vis_ConnectNodeAssocArray(c, VIS_USERID, ids.data());
  std::vector<std::pair<int, int>> seen;
  for (int i = 0; i < numnode; ++i) seen.emplace_back(ids[size_t(i)], i);
  std::sort(seen.begin(), seen.end());
  int first = 0, at = numnode;
  for (size_t k = 1; k < seen.size(); ++k)
    if (seen[k].first == seen[k - 1].first && seen[k].second < at) {
      first = seen[k].first;
      at = seen[k].second;
    }
  if (at < numnode) {
    *what = "Grid id %d repeats";
    return first;
  }
  // Elements: by their entry's key and id, in element order.
  std::vector<int> nodes(size_t(std::max(maxnode, 1)), 0);
  std::vector<std::array<int, 3>> entries;
  for (int e = 1; e <= numelem; ++e) {
    int key[3] = {}, w[22] = {}, n = 0;
    if (ElemEntry(lib, model, c, e, nodes, key, w, &n, nullptr, true))
      entries.push_back({key[0], w[0], e});
  }
  std::sort(entries.begin(), entries.end());
  at = numelem + 1;
  for (size_t k = 1; k < entries.size(); ++k)
    if (entries[k][0] == entries[k - 1][0] && entries[k][1] == entries[k - 1][1] &&
        entries[k][2] < at) {
      first = entries[k][1];
      at = entries[k][2];
    }
  *what = "Element id %d repeats";
  return at <= numelem ? first : 0;
}

}  // namespace
}  // namespace naswrite

extern "C" {

void vdm_NASLibWriteModel(vdm_NASLib* lib, vis_Model* model)
{
  static const char* const fn = "vdm_NASLibWriteModel";
  if (!lib->frame.open || lib->frame.status == 1 || !lib->op2io) {
    vdm_LibFrameFail(&lib->frame, fn, SYS_ERROR_OPERATION, "Library not open for writing");
    return;
  }
  if (!model || !naswrite::ModelConnect(model)) {
    vdm_LibFrameFail(&lib->frame, fn, SYS_ERROR_NULLOBJECT, "Connect object");
    return;
  }
  vdm_ConnOrderSetLibType(lib->frame.connorder, 10);
  // The file names grids and elements by their user ids alone: a model whose ids repeat
  // (two instances of one part) is refused before anything is written.
  const char* what = "";
  if (const int id = naswrite::RepeatedId(lib, model, naswrite::ModelConnect(model), &what)) {
    vdm_LibFrameFailInt(&lib->frame, fn, SYS_ERROR_OPERATION, what, id);
    lib->refused = 1;
    return;
  }
  int status = 0, day = 1, month = 1, year = 2000;
  vsy_MachInfoDateNum(&status, &day, &month, &year);
  if (year < 100) year += 2000;
  vdm_NASop2ioWriteLabel(lib->op2io, day, month, year);
  naswrite::Supplied supplied;
  naswrite::SupplyProperties(lib, model, &supplied);
  naswrite::WriteGEOM1S(lib, model);
  naswrite::WriteGEOM2S(lib, model, supplied);
  naswrite::WriteGEOM3S(lib, model);
  naswrite::WriteGEOM4S(lib, model);
  naswrite::WriteEPTS(lib, model, &supplied);
  naswrite::WriteMPT(lib, model, supplied);
  vdm_NASop2ioWriteEOD(lib->op2io);
}

}  // extern "C"
