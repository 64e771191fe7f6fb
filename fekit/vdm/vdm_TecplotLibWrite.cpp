// Writing models and result states as one binary Tecplot file of version 112. Models and
// states go first into a scratch native library beside the output; Close turns what it
// holds into one zone per element group and step, later steps sharing the coordinates and
// connectivity of the first.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "vdm/vdm_Attribute.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_FaceLoops_p.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_LMan_p.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vdm/vdm_NatLib.h"
#include "vdm/vdm_NatLibio.h"
#include "vdm/vdm_TecplotFile.h"
#include "vdm/vdm_TecplotLib.h"
#include "vdm/vdm_TecplotLib_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Enum.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_Shape.h"
#include "vis/vis_State.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"

struct vdm_TecplotLibWriterGroup {
  std::string name;
  std::vector<int> elems;  // element ids, in the mesh's order
  std::vector<int> nodes;  // distinct corner nodes, ascending (made at Close)
};

struct vdm_TecplotLibWriter {
  vdm_NatLib* nat = nullptr;
  vdm_DataFun* df = nullptr;
  vdm_LMan* lman = nullptr;
  vis_Model* model = nullptr;  // the stored model loaded back at Close
  std::string scratch;         // the scratch library's file
  vdm_TecplotFile* out = nullptr;
  int modelsaved = 0;
  int refused = 0;  // a model was given and refused: nothing is written
  int dimension = 3;
  std::map<int, vdm_TecplotLibWriterGroup> groups;  // part * 10 + family
  std::map<int, int> boundary;                      // part with boundary elements -> 1 mixed,
                                                    // boundary index + 2
  std::map<std::string, int> results;               // dataset root -> last native dataset
  std::vector<int> states;                          // every state dataset written
  std::map<std::string, int> steps;                 // "%8d %8d %8d" -> native dataset + 1
  int werr = 0;                                     // a write of the output failed
};

namespace tecwrite {

constexpr int kTecBoundaryEnum = 23;
const char* const kTecClose = "vdm_TecplotLibClose";
// Attribute value types.
constexpr int kAttInt = 1, kAttFloat = 2, kAttString = 3, kAttDouble = 4;

int TecShapeDim(int shape)
{
  return shape <= 1 ? 1 : (shape == 2 || shape == 3 || shape == 8) ? 2 : 3;
}

// Zone type of a shape family: lines, triangles, quadrilaterals, tetrahedra, bricks,
// polygons, polyhedra.
int TecZoneTypeOfFamily(int family)
{
  static const int kType[10] = {1, 1, 2, 3, 4, 5, 5, 5, 6, 7};
  return family >= 0 && family <= 9 ? kType[family] : 1;
}

int TecZoneCorners(int zonetype)
{
  static const int kCorners[6] = {0, 2, 3, 4, 4, 8};
  return zonetype >= 1 && zonetype <= 5 ? kCorners[zonetype] : 0;
}

int TecFamily(int grouping, int shape, unsigned mask)
{
  if (grouping == 0) return shape == 5 || shape == 6 ? 7 : shape;
  const auto only = [mask](unsigned allowed) { return mask && (mask & ~allowed) == 0; };
  const auto bits = [](std::initializer_list<int> shapes) {
    unsigned b = 0;
    for (int s : shapes) b |= 1u << s;
    return b;
  };
  if (mask == bits({1})) return 1;
  if (mask == bits({2})) return 2;
  if (mask == bits({3})) return 3;
  if (mask == bits({4})) return 4;
  if (only(bits({5, 6, 7}))) return 7;
  if (only(bits({4, 5, 6, 7, 9}))) return 9;
  if (only(bits({2, 3, 8}))) return 8;
  const int dim = TecShapeDim(shape);
  if (dim == 1) return 1;
  const unsigned same = dim == 2 ? bits({2, 3, 8}) : bits({4, 5, 6, 7, 9});
  return (mask & same) == (1u << shape) ? shape : dim == 2 ? 8 : 9;
}

// A standard element's corners in the order of its family's zone type: a point
// becomes the line [n, n], a pyramid and a wedge bricks with repeated corners.
void TecConvertCorners(int shape, int ncorner, const int* corners, int zonecorners, int* out)
{
  static const int kPyramid[8] = {0, 1, 2, 3, 4, 4, 4, 4};
  static const int kWedge[8] = {0, 1, 2, 2, 3, 4, 5, 5};
  const int* map = nullptr;
  if (zonecorners == 8 && shape == 5) map = kPyramid;
  if (zonecorners == 8 && shape == 6) map = kWedge;
  for (int c = 0; c < zonecorners; ++c) {
    const int from = map ? map[c] : std::min(c, ncorner - 1);
    out[c] = corners[std::max(from, 0)];
  }
}

// An element of the mesh with its corner nodes (the whole list of a polygon or
// polyhedron). The corner positions of the last topology met are kept: a mesh
// holds few. A standard element's node list is read where the mesh holds it.
struct TecElem {
  int shape = -1, maxi = 0, maxj = 0, maxk = 0;
  const int* list = nullptr;  // the node list: the mesh's own, or nodes'
  size_t count = 0;
  std::vector<int> nodes;  // a copy, of a polygon or polyhedron or a list handed out by copy
  std::vector<int> corners;
  int topo[4] = {-2, 0, 0, 0};
  std::vector<int> pos;
};

bool TecGetElem(vis_Connect* c, int id, TecElem& e)
{
  vis_ConnectTopology(c, id, &e.shape, &e.maxi, &e.maxj, &e.maxk);
  e.corners.clear();
  e.list = nullptr;
  e.count = 0;
  if (e.shape < 0) return false;
  int num = 0;
  const int* list = nullptr;
  vis_ConnectElemNodePtr(c, id, &num, &list);
  if (list) {
    if (e.shape == 8 || e.shape == 9) {
      e.nodes.assign(list, list + std::max(num, 0));
      list = e.nodes.data();
    }
  } else {
    // A mesh served by a grid function hands its lists out by copy only.
    vis_ConnectElemNodeSize(c, id, &num);
    if (num <= 0) return false;
    if (e.nodes.size() < size_t(num)) e.nodes.resize(size_t(num));
    vis_ConnectElemNode(c, id, &num, e.nodes.data());
    e.nodes.resize(size_t(std::max(num, 0)));
    list = e.nodes.data();
  }
  if (num <= 0) return false;
  e.list = list;
  e.count = size_t(num);
  if (e.shape == 8 || e.shape == 9) {
    e.corners = e.nodes;
    return true;
  }
  const int topo[4] = {e.shape, e.maxi, e.maxj, e.maxk};
  if (!std::equal(topo, topo + 4, e.topo)) {
    std::copy(topo, topo + 4, e.topo);
    int n = 0;
    vis_ShapeNumCorner(e.shape, num, &n);
    e.pos.assign(e.count + 8 + size_t(std::max(n, 0)), -1);
    vis_ShapeCornerNodes(e.shape, e.maxi, e.maxj, e.maxk, e.pos.data());
    e.pos.resize(size_t(std::max(n, 0)));
  }
  for (int p : e.pos)
    if (p >= 0 && size_t(p) < e.count) e.corners.push_back(e.list[size_t(p)]);
  return true;
}

// The faces (family 9) or edges (family 8) of an element, as global node lists.
std::vector<std::vector<int>> TecElemSides(const TecElem& e, int family)
{
  std::vector<std::vector<int>> sides;
  if (family == 8) {
    std::vector<int> ring;
    if (e.shape == 8) {
      std::vector<std::vector<int>> loops = vdm_FaceLoops(e.nodes);
      if (!loops.empty()) ring = loops[0];
    } else {
      ring = e.corners;
    }
    for (size_t k = 0; ring.size() > 1 && k < ring.size(); ++k)
      sides.push_back({ring[k], ring[(k + 1) % ring.size()]});
    return sides;
  }
  if (e.shape == 9) return vdm_FaceLoops(e.nodes);
  int nface = 0;
  vis_ShapeNumFace(e.shape, 0, &nface);
  for (int f = 0; f < nface; ++f) {
    int n = 0, pos[8];
    vis_ShapeFaceCorners(e.shape, e.maxi, e.maxj, e.maxk, f, &n, pos);
    std::vector<int> face;
    for (int k = 0; k < n; ++k)
      if (pos[k] >= 0 && size_t(pos[k]) < e.count) face.push_back(e.list[size_t(pos[k])]);
    if (!face.empty()) sides.push_back(std::move(face));
  }
  return sides;
}

// Faces of a polygonal or polyhedral zone with their left and right elements.
struct TecFaces {
  std::vector<int> offsets{0};  // into nodes, one more than faces
  std::vector<int> nodes;       // zone-local, 0-based
  std::vector<int> left, right;
  int Count() const { return int(left.size()); }
};

struct TecExport {
  vdm_TecplotLib* p = nullptr;
  vdm_TecplotLibWriter* w = nullptr;
  vis_Connect* mesh = nullptr;
  int numnode = 0;
  std::vector<int> resultids;  // native datasets of the result dictionary, in order
  std::vector<int> nrows;      // components of each
  std::vector<int> located;    // 1 cell-centred
  std::vector<std::string> rootnames;
  int nvar = 0;
  std::map<int, TecFaces> faces;  // by group key, families 8 and 9
  // By group key, the other families: each element's corners in its zone type's order as
  // node numbers of the mesh (0 for an element without nodes), made with the group's nodes.
  std::map<int, std::vector<int>> corners;
  std::vector<int> locations;  // per variable
  std::vector<int> localof;    // zone-local number of a node of the group being written

  bool Failed() const { return p->frame.ierr != 0; }
  // A write of the scratch library that fell short (the folder's file system full): what
  // was saved into it is not what reads back, and the close fails naming why.
  bool ScratchFailed()
  {
    const char* why = w->df ? vdm_NatLibioWriteFailure(w->nat->io) : "";
    if (!*why) return false;
    const std::string text =
        "filename= " + p->path + ": its scratch library beside it: " + w->scratch + ": " + why;
    // The scratch library is closed first: what it says of itself comes before the close's
    // failure, the last word of the write.
    vdm_DataFunClose(w->df);
    vdm_DataFunEnd(w->df);
    w->df = nullptr;
    if (!Failed()) Fail(SYS_ERROR_FILE, text.c_str());
    return true;
  }
  void Fail(int code, const char* message)
  {
    vdm_LibFrameFail(&p->frame, kTecClose, code, message);
  }

  void Ints(std::initializer_list<int> v)
  {
    std::vector<int> a(v);
    Ints(a);
  }
  void Ints(const std::vector<int>& v)
  {
    int err = 0;
    vdm_TecplotFileWriteInts(w->out, int64_t(v.size()), v.data(), &err);
    w->werr |= err;
  }
  void Floats(const std::vector<float>& v)
  {
    int err = 0;
    vdm_TecplotFileWriteFloats(w->out, int64_t(v.size()), v.data(), &err);
    w->werr |= err;
  }
  void Float(float v) { Floats(std::vector<float>{v}); }
  void Doubles(const std::vector<double>& v)
  {
    int err = 0;
    vdm_TecplotFileWriteDoubles(w->out, int64_t(v.size()), v.data(), &err);
    w->werr |= err;
  }
  void Text(const std::string& s)
  {
    int err = 0;
    vdm_TecplotFileWriteString(w->out, s.c_str(), &err);
    w->werr |= err;
  }

  vdm_Library* Lib()
  {
    vdm_Library* lib = nullptr;
    vdm_DataFunGetLibrary(w->df, &lib);
    return lib;
  }
  vdm_Dataset* Dataset(int idx)
  {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(Lib(), idx, &ds);
    return ds;
  }

  void Header();
  bool GroupNodes();
  bool BuildFaces(int key, const vdm_TecplotLibWriterGroup& g);
  void SetLocal(const vdm_TecplotLibWriterGroup& g);
  void ZoneHeader(const std::string* stepkey, int key, const vdm_TecplotLibWriterGroup& g,
                  std::map<double, int>& strands);
  void ZoneData(int step, const std::string* stepkey, int q, int key,
                const vdm_TecplotLibWriterGroup& g);
  void Connectivity(int key, const vdm_TecplotLibWriterGroup& g);
  void Run();

  // The states of the step being written, loaded once for all its zones.
  int loadedstep = -1;
  std::vector<vis_State*> loaded;
  void ReleaseStates()
  {
    for (vis_State*& st : loaded) {
      vis_StateEnd(st);
      st = nullptr;
    }
  }
  ~TecExport() { ReleaseStates(); }
  // NULL when the state cannot be loaded (its zones read zeros).
  vis_State* State(int step, size_t r, int idst, bool cell)
  {
    if (step != loadedstep) {
      ReleaseStates();
      loaded.assign(resultids.size(), nullptr);
      loadedstep = step;
    }
    if (loaded[r]) return loaded[r];
    vis_State* state = vis_StateBegin();
    vis_RProp* request = vis_RPropBegin();
    char dsname[256] = "";
    vdm_DatasetGetName(Dataset(idst), dsname);
    vis_RPropDef(request, cell ? SYS_ELEM : SYS_NODE, 0);
    vis_RPropSetDatasetName(request, dsname);
    vdm_LManLoadState(w->lman, state, request);
    vis_RPropEnd(request);
    if (vdm_LManError(w->lman)) {
      vis_StateEnd(state);
      return nullptr;
    }
    return loaded[r] = state;
  }
};

std::string TecAttText(vdm_Dataset* ds, const char* name, bool* found)
{
  *found = false;
  const int ia = vdm_lman::FindAttribute(ds, name);
  if (ia < 0) return "";
  vdm_Attribute* att = nullptr;
  vdm_DatasetGetAttribute(ds, ia, &att);
  if (!att) return "";
  char aname[256] = "";
  int length = 0, type = 0;
  vdm_AttributeInq(att, aname, &length, &type);
  char text[512] = "";
  *found = true;
  if (type == kAttInt) {
    int v = 0;
    vdm_AttributeInteger(att, &v);
    vsy_CFormatString(text, sizeof text, "%d", v);
  } else if (type == kAttFloat) {
    float v = 0;
    vdm_AttributeFloat(att, &v);
    vsy_CFormatString(text, sizeof text, "%e", double(v));
  } else if (type == kAttDouble) {
    double v = 0;
    vdm_AttributeDouble(att, &v);
    vsy_CFormatString(text, sizeof text, "%e", v);
  } else if (type == kAttString) {
    return vdm_lman::AttributeText(ds, name);
  } else {
    *found = false;
  }
  return text;
}

double TecAttTime(vdm_Dataset* ds)
{
  const int ia = ds ? vdm_lman::FindAttribute(ds, "Time") : -1;
  if (ia < 0) return 0.0;
  vdm_Attribute* att = nullptr;
  vdm_DatasetGetAttribute(ds, ia, &att);
  char aname[256] = "";
  int length = 0, type = 0;
  vdm_AttributeInq(att, aname, &length, &type);
  if (type == kAttFloat) {
    float v = 0;
    vdm_AttributeFloat(att, &v);
    return double(v);
  }
  if (type == kAttDouble) {
    double v = 0;
    vdm_AttributeDouble(att, &v);
    return v;
  }
  return 0.0;
}

void TecExport::Header()
{
  Ints({0});
  Text("Tecplot Export");
  for (const auto& r : w->results) {
    vdm_Dataset* ds = Dataset(r.second);
    int nrow = 0;
    vdm_DatasetGetNumRow(ds, &nrow);
    int ent = 0, sub = 0;
    vdm_DatasetGetEntType(ds, &ent, &sub);
    resultids.push_back(r.second);
    nrows.push_back(std::max(nrow, 0));
    located.push_back(ent != SYS_NODE);
    rootnames.push_back(r.first);
  }
  nvar = w->dimension;
  for (int n : nrows) nvar += n;
  Ints({nvar});
  static const char* const kCoord[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
  for (int a = 0; a < w->dimension; ++a) {
    Text(kCoord[a]);
    locations.push_back(0);
  }
  for (size_t r = 0; r < resultids.size(); ++r) {
    vdm_Dataset* ds = Dataset(resultids[r]);
    std::string base = vdm_lman::AttributeText(ds, "Contents");
    const std::string cplx = vdm_lman::AttributeText(ds, "Complex");
    if (!cplx.empty()) base += " " + cplx;
    char dtext[256] = "";
    int datatype = -1;
    vdm_DatasetGetDataType(ds, dtext, &datatype);
    for (int k = 1; k <= nrows[r]; ++k) {
      std::string name = base;
      // A scalar's one value keeps the name alone; without a data type the
      // components carry no suffix either.
      if (datatype > 0) {
        char label[256] = "";
        vdm_DatasetCompLabel(datatype, k, label);
        if (!label[0]) vsy_CFormatString(label, sizeof label, "s%d", k);
        name += std::string(" ") + label;
      }
      Text(name);
      locations.push_back(located[r]);
    }
  }
}

// The groups' nodes: distinct corner nodes in ascending order.
bool TecExport::GroupNodes()
{
  localof.assign(size_t(numnode) + 1, -1);
  std::vector<char> seen(size_t(numnode) + 1, 0);
  TecElem e;
  // The file's cells hold corners alone: an element with more nodes (midside nodes of a
  // quadratic one) is written by its corners, and said so.
  int byCorners = 0, firstByCorners = 0;
  for (auto& entry : w->groups) {
    vdm_TecplotLibWriterGroup& g = entry.second;
    const int family = entry.first % 10;
    const bool standard = family != 8 && family != 9;
    const int zc = TecZoneCorners(TecZoneTypeOfFamily(family));
    std::vector<int>* conn = standard ? &corners[entry.first] : nullptr;
    if (conn) conn->reserve(g.elems.size() * size_t(zc));
    std::vector<int> all;
    int out[8];
    for (int id : g.elems) {
      if (!TecGetElem(mesh, id, e) || e.corners.empty()) {
        if (conn) conn->insert(conn->end(), size_t(zc), 0);
        continue;
      }
      if (conn) {
        TecConvertCorners(e.shape, int(e.corners.size()), e.corners.data(), zc, out);
        conn->insert(conn->end(), out, out + zc);
        if (e.count > e.corners.size() && byCorners++ == 0)
          vis_ConnectElemAssoc(mesh, VIS_USERID, 1, &id, &firstByCorners);
      }
      for (size_t k = 0; k < e.corners.size(); ++k) {
        const int n = e.corners[k];
        if (n < 1 || n > numnode) {
          char msg[128];
          vsy_CFormatString(msg, sizeof msg, "Invalid node in element= %d, ix[%d]= %d", id, int(k),
                            n);
          Fail(SYS_ERROR_OPERATION, msg);
          return false;
        }
        if (!seen[size_t(n)]) all.push_back(n);
        seen[size_t(n)] = 1;
      }
    }
    // Ascending: a group holding much of the mesh is read off the marks in
    // one pass, a small one sorted.
    if (all.size() > size_t(numnode) / 16) {
      size_t k = 0;
      for (int n = 1; n <= numnode; ++n)
        if (seen[size_t(n)]) all[k++] = n, seen[size_t(n)] = 0;
    } else {
      std::sort(all.begin(), all.end());
      for (int n : all) seen[size_t(n)] = 0;
    }
    g.nodes = std::move(all);
    if (!standard && !BuildFaces(entry.first, g)) return false;
  }
  if (byCorners > 0) {
    char msg[160];
    vsy_CFormatString(msg, sizeof msg,
                      "%d element(s) written by their corners, the file holding no midside "
                      "nodes: first id= %d",
                      byCorners, firstByCorners);
    vsy_ErrorReport(kTecClose, SYS_ERROR_NONE, msg);
  }
  return true;
}

// Zone-local numbers of the group's nodes (those of other groups are not asked).
void TecExport::SetLocal(const vdm_TecplotLibWriterGroup& g)
{
  for (size_t k = 0; k < g.nodes.size(); ++k) localof[size_t(g.nodes[k])] = int(k);
}

bool TecExport::BuildFaces(int key, const vdm_TecplotLibWriterGroup& g)
{
  const int family = key % 10;
  TecFaces& f = faces[key];
  SetLocal(g);
  const auto local = [this](int node) { return localof[size_t(node)]; };
  std::map<std::vector<int>, std::vector<int>> byKey;  // face key -> faces made with it
  TecElem e;
  for (size_t k = 0; k < g.elems.size(); ++k) {
    if (!TecGetElem(mesh, g.elems[k], e)) continue;
    const int elem = int(k);
    for (std::vector<int>& side : TecElemSides(e, family)) {
      std::vector<int> sorted(side);
      std::sort(sorted.begin(), sorted.end());
      sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
      if (sorted.size() < size_t(family == 8 ? 2 : 3)) continue;
      std::vector<int> faceKey(sorted.begin(), sorted.begin() + (family == 8 ? 2 : 3));
      bool isLeft = false;
      if (family == 8) {
        isLeft = side[0] < side[1];
      } else {
        const int tri[3] = {faceKey[0], faceKey[1], faceKey[2]};
        isLeft = vdm_TriOrderReversed(int(side.size()), side.data(), tri) == 0;
      }
      std::vector<int>& made = byKey[faceKey];
      int face = -1;
      for (int m : made)
        if ((isLeft ? f.left : f.right)[size_t(m)] < 0) {
          face = m;
          break;
        }
      if (face < 0) {
        if (family == 9 && !made.empty()) {
          char msg[128];
          vsy_CFormatString(msg, sizeof msg, "Invalid adjacent elements on face [%d-%d-%d]",
                            faceKey[0], faceKey[1], faceKey[2]);
          Fail(SYS_ERROR_OPERATION, msg);
          return false;
        }
        face = f.Count();
        made.push_back(face);
        f.left.push_back(-1);
        f.right.push_back(-1);
        if (family == 8) {
          f.nodes.push_back(local(faceKey[0]));
          f.nodes.push_back(local(faceKey[1]));
        } else {
          // A face is written once, as its left element lists it.
          if (!isLeft) std::reverse(side.begin(), side.end());
          for (int n : side) f.nodes.push_back(local(n));
        }
        f.offsets.push_back(int(f.nodes.size()));
      }
      (isLeft ? f.left : f.right)[size_t(face)] = elem;
    }
  }
  return true;
}

std::string TecStepName(const std::string& root, int id1, int id2, int id3)
{
  char name[512];
  if (id3)
    vsy_CFormatString(name, sizeof name, "%s:%d:%d:%d", root.c_str(), id1, id2, id3);
  else if (id2)
    vsy_CFormatString(name, sizeof name, "%s:%-d:%-d", root.c_str(), id1, id2);
  else if (id1)
    vsy_CFormatString(name, sizeof name, "%s:%-d", root.c_str(), id1);
  else
    vsy_CFormatString(name, sizeof name, "%s", root.c_str());
  return name;
}

void TecStepIds(const std::string* stepkey, int* ids)
{
  ids[0] = ids[1] = ids[2] = 0;
  if (stepkey) vsy_CFormatScan(stepkey->c_str(), "%d %d %d", &ids[0], &ids[1], &ids[2]);
}

void TecExport::ZoneHeader(const std::string* stepkey, int key, const vdm_TecplotLibWriterGroup& g,
                           std::map<double, int>& strands)
{
  const int family = key % 10;
  int ids[3];
  TecStepIds(stepkey, ids);
  vdm_Dataset* stepds = stepkey ? Dataset(w->steps[*stepkey] - 1) : nullptr;
  Float(299.0f);
  std::string name = g.name;
  if (stepkey && (w->steps.size() > 1 || ids[0] || ids[1] || ids[2])) {
    char text[400];
    vsy_CFormatString(text, sizeof text, "%s Step %d Incr %d", g.name.c_str(), ids[0], ids[1]);
    name = text;
  }
  Text(name);
  const double time = TecAttTime(stepds);
  Ints({-1, strands[time]++});
  Doubles({time});
  Ints({-1, TecZoneTypeOfFamily(family), 1});
  Ints(locations);
  Ints({0, 0, int(g.nodes.size())});
  if (family == 8 || family == 9) {
    const TecFaces& f = faces[key];
    Ints({f.Count(), int(f.nodes.size()), 0, 0});
  }
  Ints({int(g.elems.size()), 0, 0, 0});
  if (stepds) {
    static const char* const kAux[7] = {"LoadFactor", "Frequency", "Eigenvalue", "Time",
                                        "TimeStep",   "Title",     "Subtitle"};
    for (const char* aux : kAux) {
      bool found = false;
      const std::string value = TecAttText(stepds, aux, &found);
      if (!found) continue;
      Ints({1});
      Text(aux);
      Ints({0});
      Text(value);
    }
  }
  if (!g.elems.empty()) {
    int first = g.elems[0], featype = 0, part = 0;
    vis_ConnectElemAssoc(mesh, VIS_FEATYPE, 1, &first, &featype);
    vis_ConnectElemAssoc(mesh, VIS_PARTID, 1, &first, &part);
    const auto b = w->boundary.find(part);
    const char* bname = nullptr;
    if (featype == 14 && b != w->boundary.end() && b->second > 2)
      bname = vis_EnumName(kTecBoundaryEnum, b->second - 2);
    if (bname) {
      Ints({1});
      Text("Common.BoundaryCondition");
      Ints({0});
      Text(bname);
    }
  }
  Ints({0});
}

void TecExport::Connectivity(int key, const vdm_TecplotLibWriterGroup& g)
{
  const int family = key % 10;
  if (family == 8 || family == 9) {
    const TecFaces& f = faces[key];
    if (family == 9) Ints(f.offsets);
    Ints(f.nodes);
    Ints(f.left);
    Ints(f.right);
    return;
  }
  // The corners become zone-local numbers where they stand; an element without nodes
  // (never in a group) keeps the zone's first node.
  std::vector<int>& conn = corners[key];
  SetLocal(g);
  for (int& n : conn) n = n > 0 ? localof[size_t(n)] : 0;
  Ints(conn);
  std::vector<int>().swap(conn);
}

void TecExport::ZoneData(int step, const std::string* stepkey, int q, int key,
                         const vdm_TecplotLibWriterGroup& g)
{
  int ids[3];
  TecStepIds(stepkey, ids);
  Float(299.0f);
  Ints(std::vector<int>(size_t(nvar), 1));
  // Which results have a state for this step.
  std::vector<int> stateds(resultids.size(), -1);
  std::vector<int> passive(size_t(nvar), 0);
  bool anypassive = false;
  for (size_t r = 0, v = size_t(w->dimension); r < resultids.size(); v += size_t(nrows[r]), ++r) {
    if (stepkey)
      stateds[r] =
          vdm_lman::FindDataset(Lib(), TecStepName(rootnames[r], ids[0], ids[1], ids[2]).c_str());
    if (stateds[r] < 0) {
      for (int k = 0; k < nrows[r]; ++k) passive[v + size_t(k)] = 1;
      anypassive = anypassive || nrows[r] > 0;
    }
  }
  if (anypassive) {
    Ints({1});
    Ints(passive);
  } else {
    Ints({0});
  }
  std::vector<int> shared(size_t(nvar), -1);
  if (step > 0) {
    for (int a = 0; a < w->dimension; ++a) shared[size_t(a)] = q;
    Ints({1});
    Ints(shared);
    Ints({q});
  } else {
    Ints({0, -1});
  }
  int64_t minmaxpos = 0;
  vdm_TecplotFileTell(w->out, &minmaxpos);
  std::vector<double> minmax;
  for (int v = 0; v < nvar; ++v)
    if (shared[size_t(v)] < 0 && !passive[size_t(v)]) minmax.push_back(0), minmax.push_back(0);
  Doubles(minmax);
  size_t mm = 0;
  const auto values = [&](const std::vector<float>& vals) {
    double lo = 0, hi = 0;
    if (!vals.empty()) {
      const auto range = std::minmax_element(vals.begin(), vals.end());
      lo = double(*range.first);
      hi = double(*range.second);
    }
    minmax[mm++] = lo;
    minmax[mm++] = hi;
    Floats(vals);
  };
  if (step == 0) {
    const int n = int(g.nodes.size());
    std::vector<double> xyz(size_t(n) * 3);
    if (n) vis_ConnectCoordsdv(mesh, n, g.nodes.data(), xyz.data());
    std::vector<float> axis(static_cast<size_t>(n));
    for (int a = 0; a < w->dimension; ++a) {
      for (int k = 0; k < n; ++k) axis[size_t(k)] = vdm_TecplotLib_Float(xyz[size_t(3 * k + a)]);
      values(axis);
    }
  }
  for (size_t r = 0; r < resultids.size(); ++r) {
    if (stateds[r] < 0 || nrows[r] <= 0) continue;
    const bool cell = located[r] != 0;
    const std::vector<int>& ents = cell ? g.elems : g.nodes;
    vis_State* state = State(step, r, stateds[r], cell);
    std::vector<float> all;
    int ndat = 0;
    if (state && !ents.empty()) {
      int maxpts = 0, maxsec = 0;
      vis_StateDataDims(state, &ndat, &maxpts, &maxsec);
      ndat = std::max(ndat, 1);
      all.assign(ents.size() * size_t(ndat), 0.0f);
      // Entities beyond the state (a state of another mesh) read zeros.
      int nument = 0, parent = 0, child = 0, datatype = 0;
      vis_StateGetDef(state, &nument, &parent, &child, &datatype);
      std::vector<int> in;
      for (int id : ents)
        if (id >= 1 && id <= nument) in.push_back(id);
      if (in.size() == ents.size()) vis_StateData(state, int(in.size()), in.data(), all.data());
    }
    const int stride = std::max(ndat / nrows[r], 1);
    std::vector<float> comp(ents.size());
    for (int c = 0; c < nrows[r]; ++c) {
      const size_t at = size_t(c * stride);
      for (size_t k = 0; k < ents.size(); ++k)
        comp[k] = at < size_t(ndat) && !all.empty() ? all[k * size_t(ndat) + at] : 0.0f;
      values(comp);
    }
  }
  if (step == 0) Connectivity(key, g);
  // The ranges now known go where their zeros were written.
  int64_t endpos = 0;
  int err = 0;
  vdm_TecplotFileTell(w->out, &endpos);
  vdm_TecplotFileSeek(w->out, minmaxpos, &err);
  w->werr |= err;
  Doubles(minmax);
  vdm_TecplotFileSeek(w->out, endpos, &err);
  w->werr |= err;
}

void TecExport::Run()
{
  Header();
  if (w->modelsaved && !w->groups.empty()) {
    if (ScratchFailed()) return;
    vdm_LManLoadModel(w->lman, w->model);
    // The model read back wrong because the scratch library lost a write is that write's
    // failure, not a damaged file.
    if (int code = vdm_LManError(w->lman)) {
      if (!ScratchFailed()) Fail(code, "Load model");
      return;
    }
    void* obj = nullptr;
    vis_ModelGetObject(w->model, 2080, &obj);
    mesh = static_cast<vis_Connect*>(obj);
    if (!mesh) return Fail(SYS_ERROR_NULLOBJECT, "Connect object");
    vis_ConnectNumber(mesh, SYS_NODE, &numnode);
    if (!GroupNodes()) return;
  }
  std::vector<const std::string*> stepkeys;
  for (const auto& s : w->steps) stepkeys.push_back(&s.first);
  if (stepkeys.empty()) stepkeys.push_back(nullptr);
  std::map<double, int> strands;
  if (mesh)
    for (const std::string* key : stepkeys)
      for (const auto& g : w->groups) ZoneHeader(key, g.first, g.second, strands);
  Float(357.0f);
  if (!mesh) return;
  for (size_t s = 0; s < stepkeys.size(); ++s) {
    int q = 0;
    for (const auto& g : w->groups) ZoneData(int(s), stepkeys[s], q++, g.first, g.second);
  }
}

void TecReleaseWriter(vdm_TecplotLib* p)
{
  vdm_TecplotLibWriter* w = p->writer;
  if (!w) return;
  if (w->out) {
    vdm_TecplotFileClose(w->out);
    vdm_TecplotFileEnd(w->out);
  }
  if (w->model) {
    vis_ModelDelete(w->model);
    vis_ModelEnd(w->model);
  }
  vdm_LManEnd(w->lman);
  if (w->df) {
    vdm_DataFunClose(w->df);
    vdm_DataFunEnd(w->df);
  }
  vdm_NatLibEnd(w->nat);
  if (!w->scratch.empty()) std::remove(w->scratch.c_str());
  delete w;
  p->writer = nullptr;
}

}  // namespace tecwrite

bool vdm_TecplotLib_InitWrite(vdm_TecplotLib* p)
{
  const char* fn = "vdm_TecplotLibOpen";
  vdm_LibFrame* f = &p->frame;
  auto* w = new (std::nothrow) vdm_TecplotLibWriter;
  if (!w) {
    vdm_LibFrameFail(f, fn, SYS_ERROR_MEMORY, "");
    return false;
  }
  p->writer = w;
  // The scratch library gets a name of its own beside the output: a file of
  // the user's that happens to carry the output's name and ".vdm" is never
  // emptied.
  std::vector<char> name(p->path.size() + 16, '\0');
  if (vdm_LibraryScratchFile(p->path.c_str(), name.data(), name.size()) != 0) {
    const std::string cause = std::strerror(errno);
    tecwrite::TecReleaseWriter(p);
    vdm_LibFrameFailText(f, fn, SYS_ERROR_FILE, "filename= %s", (p->path + ": " + cause).c_str());
    return false;
  }
  w->scratch = name.data();
  w->nat = vdm_NatLibBegin();
  w->df = vdm_DataFunBegin();
  w->lman = vdm_LManBegin();
  w->model = vis_ModelBegin();
  w->out = vdm_TecplotFileBegin();
  if (!w->nat || !w->df || !w->lman || !w->model || !w->out) {
    tecwrite::TecReleaseWriter(p);
    vdm_LibFrameFail(f, fn, SYS_ERROR_MEMORY, "");
    return false;
  }
  vdm_NatLibDataFun(w->nat, w->df);
  vdm_DataFunSetFlags(w->df, 16);
  vdm_DataFunSetStatus(w->df, 2);
  vdm_DataFunOpen(w->df, 0, w->scratch.c_str(), 1);
  int ierr = vdm_DataFunError(w->df);
  if (ierr) {
    tecwrite::TecReleaseWriter(p);
    vdm_LibFrameFailText(f, fn, ierr, "filename= %s", p->path.c_str());
    return false;
  }
  vdm_LManSetObject(w->lman, 6003, w->df);
  vdm_TecplotFileOpenWrite(w->out, p->path.c_str(), &ierr);
  int err = 0;
  if (!ierr) vdm_TecplotFileWriteHeader(w->out, &err);
  if (ierr || err) {
    const std::string cause = ierr ? vdm_TecplotFileWriteCause(w->out) : "";
    tecwrite::TecReleaseWriter(p);
    vdm_LibFrameFail(f, fn, SYS_ERROR_FILE,
                     ("filename= " + p->path + (cause.empty() ? "" : ": " + cause)).c_str());
    return false;
  }
  return true;
}

void vdm_TecplotLib_Export(vdm_TecplotLib* p)
{
  vdm_TecplotLibWriter* w = p->writer;
  if (!w) return;
  // A model refused, or none given, leaves nothing to write: the file at the path stays
  // as it was, and the close says so.
  if (!w->modelsaved || w->refused) {
    vdm_LibFrameFail(&p->frame, tecwrite::kTecClose, SYS_ERROR_OPERATION,
                     (std::string("Nothing written, ") +
                      (w->refused ? "the model was refused" : "no model was given") +
                      ": the file there is left as it was: filename= " + p->path)
                         .c_str());
    return tecwrite::TecReleaseWriter(p);
  }
  tecwrite::TecExport ex;
  ex.p = p;
  ex.w = w;
  ex.Run();
  // What the states read back from a scratch library that lost a write is not theirs.
  ex.ScratchFailed();
  int err = 0;
  vdm_TecplotFileFlush(w->out, &err);
  w->werr |= err;
  char cause[256] = "";
  if (!w->werr && !p->frame.ierr) {
    vdm_TecplotFileCommit(w->out, cause, int(sizeof cause), &err);
    w->werr |= err;
  }
  if (w->werr && !cause[0])
    std::snprintf(cause, sizeof cause, "%s", vdm_TecplotFileWriteCause(w->out));
  if (w->werr && !p->frame.ierr)
    vdm_LibFrameFail(&p->frame, tecwrite::kTecClose, SYS_ERROR_FILE,
                     ("filename= " + p->path + (cause[0] ? ": " : "") + cause).c_str());
  tecwrite::TecReleaseWriter(p);
}

extern "C" {

void vdm_TecplotLibSetParami(vdm_TecplotLib* p, int type, int value)
{
  if (type != 1)
    return vdm_LibFrameFailInt(&p->frame, "vdm_TecplotLibSetParami", SYS_ERROR_ENUM, "type= %d",
                               type);
  p->grouping = value;
}

void vdm_TecplotLibWriteModel(vdm_TecplotLib* p, vis_Model* model)
{
  const char* fn = "vdm_TecplotLibWriteModel";
  vdm_TecplotLibWriter* w = p->writer;
  if (!w) return vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_OPERATION, "Library not open");
  void* obj = nullptr;
  if (model) vis_ModelGetObject(model, 2080, &obj);
  auto* c = static_cast<vis_Connect*>(obj);
  if (!c) {
    w->refused = 1;
    return vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_NULLOBJECT, "Connect object");
  }
  vdm_LManSaveModel(w->lman, model);
  if (int code = vdm_LManError(w->lman)) {
    w->refused = 1;
    return vdm_LibFrameFail(&p->frame, fn, code, "Save model");
  }
  w->modelsaved = 1;
  int numelem = 0;
  vis_ConnectNumber(c, SYS_ELEM, &numelem);
  w->dimension = 3;
  w->groups.clear();
  w->boundary.clear();
  // Part ids and element kinds of the whole mesh at once, the shapes kept for the second
  // pass.
  std::vector<int> parts(size_t(std::max(numelem, 0))), featypes(parts.size());
  std::vector<signed char> shapes(parts.size());
  if (numelem > 0) {
    vis_ConnectElemAssocArray(c, VIS_PARTID, parts.data());
    vis_ConnectElemAssocArray(c, VIS_FEATYPE, featypes.data());
  }
  std::map<int, unsigned> masks;
  // First pass: each part's shapes and boundary kind.
  unsigned lastmask = 0;
  int lastpart = 0;
  for (int id = 1; id <= numelem; ++id) {
    int shape = -1, mi = 0, mj = 0, mk = 0;
    vis_ConnectTopology(c, id, &shape, &mi, &mj, &mk);
    shapes[size_t(id - 1)] = static_cast<signed char>(shape < 0 || shape > 9 ? -1 : shape);
    if (shape < 0 || shape > 9) continue;
    const int part = parts[size_t(id - 1)];
    // Elements of a part mostly follow one another with few shapes: the part's mask is
    // looked up again only when something new is met.
    const unsigned bit = 1u << (shape == 0 ? 1 : shape);
    if (id == 1 || part != lastpart || !(lastmask & bit)) {
      lastmask = masks[part] |= bit;
      lastpart = part;
    }
    if (featypes[size_t(id - 1)] == 14) {
      int& entry = w->boundary[part];
      if (entry != 1) {
        int special = 0;
        vis_ConnectElemAssoc(c, 12, 1, &id, &special);
        if (entry == 0)
          entry = special + 2;
        else if (entry != special + 2)
          entry = 1;
      }
    }
  }
  // Second pass: each element into its part's group of its shape family. A rigid or
  // constraint element ties nodes together and bounds nothing: the file has no cell for it.
  vdm_TecplotLibWriterGroup* last = nullptr;
  int lastkey = -1, rigid = 0, firstRigid = 0;
  for (int id = 1; id <= numelem; ++id) {
    const int shape = shapes[size_t(id - 1)];
    if (shape < 0) continue;
    if (featypes[size_t(id - 1)] == 10 || featypes[size_t(id - 1)] == 11) {
      if (rigid++ == 0) vis_ConnectElemAssoc(c, VIS_USERID, 1, &id, &firstRigid);
      continue;
    }
    const int part = parts[size_t(id - 1)];
    const int family = tecwrite::TecFamily(p->grouping, shape, masks[part]);
    const int key = part * 10 + family;
    if (!last || key != lastkey) {
      auto g = w->groups.find(key);
      if (g == w->groups.end()) {
        g = w->groups.emplace(key, vdm_TecplotLibWriterGroup{}).first;
        char name[128] = "";
        if (part > 0) vis_ConnectPartName(c, part, name);
        if (!name[0] && part > 0) vsy_CFormatString(name, sizeof name, "%dd-%d", family, part);
        if (!name[0]) vsy_CFormatString(name, sizeof name, "%dd", family);
        g->second.name = name;
      }
      last = &g->second;
      lastkey = key;
    }
    last->elems.push_back(id);
  }
  // Of rigid elements alone the file would hold no cell: nothing is written.
  if (rigid > 0 && w->groups.empty()) {
    w->refused = 1;
    return vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_OPERATION,
                            "Nothing to write: every element is a rigid or constraint element, "
                            "which the file has no cell for");
  }
  if (rigid > 0) {
    char msg[160];
    vsy_CFormatString(msg, sizeof msg,
                      "%d element(s) left out, rigid elements, which the file has no cell for: "
                      "first id= %d",
                      rigid, firstRigid);
    vsy_ErrorReport(fn, SYS_ERROR_NONE, msg);
  }
}

void vdm_TecplotLibWriteState(vdm_TecplotLib* p, vis_RProp* rprop, vis_State* state)
{
  const char* fn = "vdm_TecplotLibWriteState";
  vdm_TecplotLibWriter* w = p->writer;
  if (!w) return vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_OPERATION, "Library not open");
  if (!rprop || !state)
    return vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_NULLOBJECT, "State object");
  int hist = 0, parent = 0, child = 0;
  vis_RPropGetHist(rprop, &hist);
  vis_RPropGetDef(rprop, &parent, &child);
  // A zone holds one value per node or cell: histories and other entities
  // (element-node values among them) have no place in it.
  if (hist || (parent != SYS_NODE && parent != SYS_ELEM) || child != 0) return;
  vdm_Library* lib = nullptr;
  vdm_DataFunGetLibrary(w->df, &lib);
  int before = 0;
  vdm_LibraryGetNumDatasets(lib, &before);
  vdm_LManSaveState(w->lman, state, rprop);
  if (int code = vdm_LManError(w->lman)) return vdm_LibFrameFail(&p->frame, fn, code, "Save state");
  int after = 0;
  vdm_LibraryGetNumDatasets(lib, &after);
  if (after <= before) return;
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(lib, before, &ds);
  char base[256] = "";
  int id1 = 0, id2 = 0, id3 = 0;
  vdm_DatasetSplitName(ds, base, &id1, &id2, &id3);
  w->results[base] = before;
  w->states.push_back(before);
  char key[64];
  vsy_CFormatString(key, sizeof key, "%8d %8d %8d", id1, id2, id3);
  w->steps[key] = before + 1;
}

}  // extern "C"
