// Result states: the direction cosines of the local system a state's values
// are given in, and the rotation of vectors and tensors between that system
// and the global one.
#include "vis/vis_CoordSys.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_ElemSys.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_MatMul.h"
#include "vis/vis_RotVec.h"
#include "vis/vis_Shape.h"
#include "vis/vis_State.h"
#include "vis/vis_State_p.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstddef>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using vsy_record::report;
using vsy_record::reportInt;

// The parenttype and systemtype value for nodes. The walk branches on it because a node has one
// point and no node list of its own.
constexpr int kTransNode = 1;
constexpr int kTransElem = 4;
// Turns degrees into radians: 90 becomes about 1.5708. FromRotAngles applies it before it builds a
// matrix.
constexpr double kTransDegree = 3.141592653589793 / 180.0;

// Kept in double like m_tm, since it is copied there bytewise; sizeof covers all nine entries.
const double kTransIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Element values an element-system kind takes per element (per node
// kinds: three for each node, counted by the caller).
int stateTrans_KindValues(int kind)
{
  switch (kind) {
    case -2:
    case -4:
    case -12:
    case -18:
    case -26:
      return 3;
    case -6:
    case -7:
      return 9;
    case -15:
    case -16:
      return 6;
    default:
      return 0;
  }
}

// These kinds take three values for each element node, so an element with 8 nodes needs 24.
bool stateTrans_PerNode(int kind)
{
  return kind == -8 || kind == -13 || kind == -19;
}

// Number of values per point for a data type, used to size a read buffer. Types 11 to 266 carry
// the count in the code itself: 13 means 3 values and 266 means 256. Unlisted types give 0.
int stateTrans_Components(int datatype)
{
  switch (datatype) {
    case 0:
      return 1;
    case 1:
      return 3;
    case 2:
    case 9:
      return 6;
    case 3:
      return 9;
    case 5:
      return 8;
    default:
      return datatype >= 11 && datatype <= 266 ? datatype - 10 : 0;
  }
}

// The walk of vis_StateDirCos over entities, with its buffers.
class stateTrans_DirCos {
 public:
  // The grid function is used at once, so callers must have checked p->gridfun before they build
  // the walk. m_nodes is sized here for the largest element and then reused.
  stateTrans_DirCos(vis_State* p, const char* fn) : m_p(p), m_fn(fn), m_gf(p->gridfun)
  {
    int m = 0;
    vis_GridFunMaxElemNode(m_gf, &m);
    m_nodes.assign(size_t(m > 0 ? m : 1), 0);
  }

  // The system id of entity id under the state's system.
  int Cid(int id)
  {
    vis_State* p = m_p;
    // A positive id names a coordinate system in csyshash, a negative one a kind of element
    // system, and 0 the global system, for which nothing has to be turned.
    switch (p->system) {
      case 1: {
        if (p->parenttype == p->systemtype) return OwnCid(p->systemtype, id);
        const int n = Nodes(id);
        // When the systems belong to the nodes, the first node with a nonzero id speaks for the
        // element: ids 0, 0, 7 give 7. For values at nodes CoordSys later asks each node again for
        // its own id.
        for (int k = 0; k < n; ++k) {
          const int c = OwnCid(kTransNode, m_nodes[size_t(k)]);
          if (c != 0) return c;
        }
        return 0;
      }
      case 2:
        // Entity sends this kind to FromRotAngles, because both entry points refuse system 2
        // without a rotation-angle state.
        return -18;
      case 3: {
        int flag = 0, cid = 0;
        // The flag has to be read first, since it decides which of the two associations holds the
        // system id.
        vis_GridFunElemAssoc(m_gf, 14, 1, &id, &flag);
        vis_GridFunElemAssoc(m_gf, flag ? 13 : 4, 1, &id, &cid);
        return cid;
      }
      default:
        return 0;
    }
  }

  // Blocks of entity id into tm (resized to hold them); false after a
  // reported failure.
  bool Entity(int id, std::vector<float>& tm)
  {
    vis_State* p = m_p;
    const int cid = Cid(id);
    const bool node = p->parenttype == kTransNode;
    // Element systems are built from an element's shape and nodes, which a lone node lacks. System
    // 2 is exempt because its directions come from the rotation angles.
    if (cid < 0 && node && p->system != 2) {
      report(p, m_fn, SYS_ERROR_OPERATION, "Element system applied to node");
      return false;
    }
    // Values at an element's children need one block of nine cosines per node, other values one
    // block per entity. With 4 nodes and 3 sections that makes 4 * 9 * 3 = 108 floats.
    const bool points = !node && p->childtype != 0;
    int n = 1;
    if (!node) n = Nodes(id);
    const int npts = points ? n : 1;
    int nsec = 1;
    // The section count matters only while all sections are selected; with a single one chosen,
    // one set of blocks is produced.
    if (!node && p->nsects && p->section == 0) vis_StateDataSect(p, 1, &id, &nsec);
    if (nsec < 1) nsec = 1;
    m_tm.assign(size_t(npts) * 9, 0.0);
    bool ok = true;
    if (cid == 0) {
      for (int k = 0; k < npts; ++k)
        std::memcpy(&m_tm[size_t(9 * k)], kTransIdentity, sizeof kTransIdentity);
    } else {
      // Coordinates are loaded before the branches below, which find them in m_xyz. For elements
      // this relies on m_nodes still holding the list from Nodes(id).
      if (node)
        vis_GridFunCoordsdv(m_gf, 1, &id, Xyz(1));
      else
        vis_GridFunCoordsdv(m_gf, n, m_nodes.data(), Xyz(n));
      // The order of the tests matters: kinds -18 and -19 use the rotation angles when that state
      // exists, and otherwise fall through to ElementSystem, which takes their values from element
      // data.
      if (cid > 0)
        ok = CoordSys(id, cid, n, npts);
      else if (cid == -6 || cid == -7)
        ok = FromDirCosState(id, n, npts);
      else if ((cid == -18 || cid == -19) && p->rotangstate)
        ok = FromRotAngles(id, n, npts, nsec);
      else
        ok = ElementSystem(id, cid, n, npts);
    }
    if (!ok) return false;
    // Rotation angles may give each section its own blocks.
    const int filled = m_tm.size() == size_t(npts) * 9 * size_t(nsec) ? nsec : 1;
    const size_t block = size_t(npts) * 9;
    tm.assign(block * size_t(nsec), 0.0f);
    for (int s = 0; s < nsec; ++s) {
      const double* src = m_tm.data() + (s < filled ? size_t(s) * block : 0);
      for (size_t i = 0; i < block; ++i) tm[size_t(s) * block + i] = vis_state::narrow(src[i]);
    }
    return true;
  }

 private:
  // The ids stay in m_nodes until the next call, and later steps read them from there. A count
  // that is not positive or exceeds the buffer becomes 0, which callers treat as an element
  // without nodes.
  int Nodes(int id)
  {
    int n = 0;
    vis_GridFunElemNode(m_gf, id, &n, m_nodes.data());
    return n > 0 && size_t(n) <= m_nodes.size() ? n : 0;
  }
  double* Xyz(int n)
  {
    // The three extra doubles keep the buffer nonempty even when n is 0.
    m_xyz.assign(size_t(3) * size_t(n) + 3, 0.0);
    return m_xyz.data();
  }
  // The system id an entity of type enttype carries itself.
  int OwnCid(int enttype, int id)
  {
    int cid = 0;
    // A translation table on the state takes precedence over the ids stored with the grid. If the
    // lookup writes nothing, cid stays 0, the global system.
    if (m_p->idtran)
      vis_IdTranGetId(m_p->idtran, id, &cid);
    else if (enttype == kTransNode)
      vis_GridFunNodeAssoc(m_gf, 4, 1, &id, &cid);
    else
      vis_GridFunElemAssoc(m_gf, 4, 1, &id, &cid);
    return cid;
  }
  // Returns null only after reporting it, so the caller needs no message of its own.
  vis_CoordSys* System(int id, int cid)
  {
    void* cs = nullptr;
    vsy_HashTableLookup(m_p->csyshash, cid, &cs);
    if (!cs) {
      char msg[80];
      vsy_CFormatString(msg, sizeof msg, "CoordSys object, index= %d, csysid= %d", id, cid);
      report(m_p, m_fn, SYS_ERROR_NULLOBJECT, msg);
    }
    return static_cast<vis_CoordSys*>(cs);
  }
  bool CoordSys(int id, int cid, int n, int npts)
  {
    vis_State* p = m_p;
    if (!p->csyshash) {
      report(p, m_fn, SYS_ERROR_NULLOBJECT, "HashTable of CoordSys object");
      return false;
    }
    vis_CoordSys* cs = System(id, cid);
    if (!cs) return false;
    if (p->parenttype == kTransNode) {
      vis_CoordSysToLocaldv(cs, m_xyz.data(), m_tm.data());
      return true;
    }
    // A single block for an element is taken at the mean of its node positions: nodes at x = 0 and
    // x = 4 give x = 2. Without nodes the point stays at the origin.
    if (npts == 1) {
      double c[3] = {0, 0, 0};
      for (int k = 0; k < n; ++k)
        for (int i = 0; i < 3; ++i) c[i] += m_xyz[size_t(3 * k + i)] / n;
      vis_CoordSysToLocaldv(cs, c, m_tm.data());
      return true;
    }
    for (int k = 0; k < npts && k < n; ++k) {
      vis_CoordSys* at = cs;
      // With node systems each point follows its own node. A node with id 0 gets the identity even
      // though another node supplied the cid that led here.
      if (p->systemtype == kTransNode) {
        const int own = OwnCid(kTransNode, m_nodes[size_t(k)]);
        if (own == 0) {
          std::memcpy(&m_tm[size_t(9 * k)], kTransIdentity, sizeof kTransIdentity);
          continue;
        }
        void* found = nullptr;
        vsy_HashTableLookup(p->csyshash, own, &found);
        if (!found) {
          report(p, m_fn, SYS_ERROR_NULLOBJECT, "CoordSys object");
          return false;
        }
        at = static_cast<vis_CoordSys*>(found);
      }
      // The node's position goes along because the axes of a coordinate system may depend on the
      // place, as in a cylindrical one.
      vis_CoordSysToLocaldv(at, &m_xyz[size_t(3 * k)], &m_tm[size_t(9 * k)]);
    }
    return true;
  }
  bool FromDirCosState(int id, int n, int npts)
  {
    vis_State* p = m_p;
    vis_State* dc = p->dircosstate;
    if (!dc) {
      report(p, m_fn, SYS_ERROR_NULLOBJECT, "State of direction cosines");
      return false;
    }
    int maxdat = 0, maxpts = 0, maxsects = 0;
    vis_StateDataDims(dc, &maxdat, &maxpts, &maxsects);
    // Sized for whichever is larger, the biggest entity of the cosine state or the blocks wanted
    // here, so that both the read and the copy below stay inside.
    std::vector<float> v(
        std::max(size_t(maxdat), size_t(npts) * 9 * size_t(std::max(maxsects, 1))) + 9, 0.0f);
    if (npts > 1 || p->childtype != 0) {
      vis_StateDataElemNode(dc, id, n, m_nodes.data(), v.data());
    } else {
      // One block per element can only be read from a state that also holds one per element, not
      // from one with values at children.
      if (dc->childtype != 0) {
        report(p, m_fn, SYS_ERROR_OPERATION, "Improper State of direction cosines");
        return false;
      }
      vis_StateData(dc, 1, &id, v.data());
    }
    // Only the first npts * 9 values are kept. m_tm keeps its size, so Entity repeats them for
    // further sections.
    for (size_t i = 0; i < size_t(npts) * 9; ++i) m_tm[i] = v[i];
    return true;
  }
  bool FromRotAngles(int id, int n, int npts, int nsec)
  {
    vis_State* p = m_p;
    vis_State* ra = p->rotangstate;
    int rsec = 1;
    // The id is compared with the angle state's own count because that state may cover fewer
    // entities than this one; rsec then stays 1.
    if (p->nsects && p->section == 0 && ra->nsects && id <= ra->nument)
      vis_StateDataSect(ra, 1, &id, &rsec);
    // One set of angles may serve many sections; otherwise the counts must agree. For 5 sections,
    // 1 or 5 angle sets are accepted and 3 are refused, as are 2 sets for a single section.
    if (p->nsects && p->section == 0 &&
        ((nsec == 1 && rsec > 1) || (nsec > 1 && rsec > 1 && rsec != nsec))) {
      reportInt(p, m_fn, SYS_ERROR_OPERATION, "Invalid number of sections in element %d", id);
      return false;
    }
    const int sets = p->nsects && p->section == 0 ? rsec : 1;
    int maxdat = 0, maxpts = 0, maxsects = 0;
    vis_StateDataDims(ra, &maxdat, &maxpts, &maxsects);
    std::vector<double> a(std::max(size_t(maxdat), size_t(npts) * 3 * size_t(sets)) + 3, 0.0);
    if (p->parenttype != kTransNode && p->childtype != 0)
      vis_StateDataElemNodedv(ra, id, n, m_nodes.data(), a.data());
    else
      vis_StateDatadv(ra, 1, &id, a.data());
    // The resulting size tells Entity whether the sections have blocks of their own, so it must
    // follow sets exactly.
    m_tm.assign(size_t(npts) * 9 * size_t(sets), 0.0);
    // Each block comes from three angles in degrees, read as one rotation vector. Points and
    // sections are run through as one flat count.
    for (int q = 0; q < npts * sets; ++q) {
      double rv[3];
      for (int i = 0; i < 3; ++i) rv[i] = a[size_t(3 * q + i)] * kTransDegree;
      vis_RotVecToRotMat(rv, &m_tm[size_t(9 * q)]);
    }
    return true;
  }
  bool ElementSystem(int id, int kind, int n, int npts)
  {
    vis_State* p = m_p;
    int shape = 0, mi = 0, mj = 0, mk = 0;
    vis_GridFunTopology(m_gf, id, &shape, &mi, &mj, &mk);
    // Kinds past the table name no system.
    if (kind < -27) {
      for (int k = 0; k < npts; ++k)
        std::memcpy(&m_tm[size_t(9 * k)], kTransIdentity, sizeof kTransIdentity);
      return true;
    }
    // Kinds that need no values skip the element data altogether, so they work without an
    // elemdathash.
    const int need = stateTrans_PerNode(kind) ? 3 * n : stateTrans_KindValues(kind);
    std::vector<double> values(size_t(need) + 9, 0.0);
    if (need > 0) {
      if (!p->elemdathash) {
        report(p, m_fn, SYS_ERROR_NULLOBJECT, "HashTable of ElemDat object");
        return false;
      }
      void* ed = nullptr;
      // The key depends on the system, so the material system and the element system can each have
      // their own data.
      vsy_HashTableLookup(p->elemdathash, p->system == 3 ? 29 : 28, &ed);
      if (!ed) {
        report(p, m_fn, SYS_ERROR_NULLOBJECT, "ElemDat object");
        return false;
      }
      vis_ElemDat* dat = static_cast<vis_ElemDat*>(ed);
      int nument = 0, parent = 0, child = 0, datatype = 0;
      vis_ElemDatInq(dat, &nument, &parent, &child, &datatype);
      // The data object may hold more per element than the kind uses, and the read delivers all of
      // it. Kind -2 needs 3 values, but six components at each of 8 nodes are 48, so the buffer
      // grows to 57.
      const int stored = stateTrans_Components(datatype) * (child == 1 ? n : 1);
      if (size_t(stored) > size_t(need)) values.resize(size_t(stored) + 9, 0.0);
      vis_ElemDatDatadv(dat, id, 0, values.data());
    }
    int nshape = 0;
    vis_ShapeNumNode(shape, mi, mj, mk, &nshape);
    // The shape's node count can differ from the n nodes the grid returned; the larger one sizes
    // the buffer so that either count fits.
    std::vector<double> nat(size_t(3) * size_t(std::max(nshape, n)) + 3, 0.0);
    // Several points are evaluated at the nodes' natural coordinates, a single one at the centre
    // of the shape.
    if (npts > 1)
      vis_ShapeNodeNat(shape, mi, mj, mk, nat.data());
    else
      vis_ShapeCenterNat(shape, nat.data());
    // The element routines read the shape's own node count of coordinates.
    if (size_t(nshape) * 3 + 3 > m_xyz.size()) m_xyz.resize(size_t(nshape) * 3 + 3, 0.0);
    for (int q = 0; q < npts; ++q) {
      const double* r = &nat[size_t(3 * q)];
      double* m = &m_tm[size_t(9 * q)];
      // The shape code selects the routine by dimension. A line uses only the first natural
      // coordinate, a point none.
      switch (shape) {
        case 0:
          vis_ElemSysPointDirCosdv(kind, values.data(), 0.0, m_xyz.data(), m);
          break;
        case 1:
          vis_ElemSysLineDirCosdv(mi, kind, values.data(), 0.0, m_xyz.data(), r[0], m);
          break;
        case 2:
        case 3:
        case 8:
          vis_ElemSysSurfDirCosdv(shape, mi, mj, kind, values.data(), 0.0, m_xyz.data(), r, m);
          break;
        default:
          vis_ElemSysSolidDirCosdv(shape, mi, mj, mk, kind, values.data(), 0.0, m_xyz.data(), r, m);
          break;
      }
    }
    return true;
  }

  vis_State* m_p;
  const char* m_fn;
  vis_GridFun* m_gf;
  std::vector<int> m_nodes;
  std::vector<double> m_xyz;
  std::vector<double> m_tm;
};

// Checks of vis_StateDirCos before the walk; false after a report.
bool stateTrans_DirCosReady(vis_State* p, const char* fn)
{
  // The grid function is tested first because the constructor of stateTrans_DirCos already calls
  // it.
  if (!p->gridfun) {
    report(p, fn, SYS_ERROR_NULLOBJECT, "GridFun object");
    return false;
  }
  if (p->system == 3 && p->parenttype == kTransNode) {
    report(p, fn, SYS_ERROR_OPERATION, "Element material system applied to node");
    return false;
  }
  if (p->system == 2 && !p->rotangstate) {
    report(p, fn, SYS_ERROR_NULLOBJECT, "State RotAng object");
    return false;
  }
  return true;
}

// The rotation-angle state reads with this state's section selection.
class stateTrans_AngleSection {
 public:
  // Without sectflag the pointer stays null, and both constructor and destructor do nothing.
  explicit stateTrans_AngleSection(vis_State* p)
      : m_ra(p->sectflag ? p->rotangstate : nullptr), m_section(m_ra ? m_ra->section : 0)
  {
    if (m_ra) m_ra->section = p->section;
  }
  // Puts the section back on every way out, including the early returns after a failed entity.
  ~stateTrans_AngleSection()
  {
    if (m_ra) m_ra->section = m_section;
  }
  stateTrans_AngleSection(const stateTrans_AngleSection&) = delete;
  stateTrans_AngleSection& operator=(const stateTrans_AngleSection&) = delete;

 private:
  // Must stay declared before m_section, whose initializer reads it.
  vis_State* m_ra;
  int m_section;
};

// Rotates one point of values v (the state's data type) by direction
// cosines t, towards the local system or towards the global one.
void stateTrans_Point(int datatype, int engstrain, bool toLocal, const float* t, float* v)
{
  // The rows of t are the local axes, so going local takes dot products with the rows and going
  // global with the columns. With rows (0,1,0), (-1,0,0), (0,0,1) the vector (1,0,0) becomes
  // (0,-1,0), and the way back returns (1,0,0). The result needs its own array because all of x is
  // read for each component.
  auto vec = [&](float* x) {
    float r[3];
    for (int i = 0; i < 3; ++i)
      r[i] = toLocal ? t[3 * i] * x[0] + t[3 * i + 1] * x[1] + t[3 * i + 2] * x[2]
                     : t[i] * x[0] + t[3 + i] * x[1] + t[6 + i] * x[2];
    std::memcpy(x, r, sizeof r);
  };
  auto mat = [&](const float* a, float* out) {
    float s[9];
    if (toLocal) {
      vis_Mat3MulBAt(t, a, s);   // A T^T
      vis_Mat3MulBA(s, t, out);  // T (A T^T)
    } else {
      vis_Mat3MulBA(t, a, s);     // A T
      vis_Mat3MulBtA(s, t, out);  // T^T (A T)
    }
  };
  switch (datatype) {
    case 1:
      vec(v);
      return;
    // Six values here are two independent vectors, not a symmetric tensor, so each triple is
    // turned by itself.
    case 9:
      vec(v);
      vec(v + 3);
      return;
    case 2: {
      // The components are stored as xx, yy, zz, xy, yz, zx. Engineering shear is twice the tensor
      // shear and does not rotate as a tensor, so it is halved here and doubled again after the
      // turn: 0.02 enters the matrix as 0.01.
      const float h = engstrain ? 0.5f : 1.0f;
      const float a[9] = {v[0],     h * v[3], h * v[5], h * v[3], v[1],
                          h * v[4], h * v[5], h * v[4], v[2]};
      float r[9];
      mat(a, r);
      const float d = engstrain ? 2.0f : 1.0f;
      v[0] = r[0];
      v[1] = r[4];
      v[2] = r[8];
      v[3] = d * r[1];
      v[4] = d * r[5];
      v[5] = d * r[2];
      return;
    }
    case 3: {
      float r[9];
      mat(v, r);
      std::memcpy(v, r, sizeof r);
      return;
    }
    default:
      return;
  }
}

}  // namespace

extern "C" {

// Writes the blocks of the ids one after another without gaps. Their sizes vary with points and
// sections, so the caller's tm must hold the sum over all ids. A bad id or a failed entity ends
// the walk; blocks written before it remain.
void vis_StateDirCos(vis_State* p, int n, const int* ids, float* tm)
{
  const char* fn = "vis_StateDirCos";
  if (!stateTrans_DirCosReady(p, fn)) return;
  // Must be in force before the first Entity call, so that the angles are read for the same
  // section as the values.
  stateTrans_AngleSection angles(p);
  stateTrans_DirCos walk(p, fn);
  std::vector<float> blocks;
  float* out = tm;
  for (int i = 0; i < n; ++i) {
    if (ids[i] < 1 || ids[i] > p->nument)
      return reportInt(p, fn, SYS_ERROR_VALUE, "id= %d", ids[i]);
    if (!walk.Entity(ids[i], blocks)) return;
    std::memcpy(out, blocks.data(), blocks.size() * sizeof(float));
    out += blocks.size();
  }
}

void vis_StateTransform(vis_State* p, int system, vis_Group* group)
{
  const char* fn = "vis_StateTransform";
  // Scalars and types from 10 up have no directions to turn, so the call returns without a report
  // and leaves the system as it is.
  if (p->datatype == 0 || p->datatype >= 10) return;
  if (p->datatype == 5)
    return report(p, fn, SYS_ERROR_OPERATION, "Can not transform element resultants");
  if (!p->sized || system == p->system) return;
  // One end of the change must be the global system. Going from system 1 to system 3 takes two
  // calls, the first of them with 0.
  if (system != 0 && p->system != 0)
    return report(p, fn, SYS_ERROR_OPERATION, "Transform requires a global system");
  // A rotation is linear, so it can be applied to the real and the imaginary part separately, but
  // not to magnitudes and phases.
  if (p->complex && (p->complexmode != 5 || p->magphase))
    return report(p, fn, SYS_ERROR_OPERATION, "Transform requires real/imaginary data");
  int code = 0;
  if (vis_GroupCheckDef(group, p->nument, p->parenttype, 0, &code) != 0)
    return report(p, fn, code, "");
  if (!p->gridfun) return report(p, fn, SYS_ERROR_NULLOBJECT, "GridFun object");
  // Exactly one of the two systems is nonzero at this point, and that is the one whose cosines are
  // needed in either direction.
  const int local = p->system != 0 ? p->system : system;
  if (local == 2 && !p->rotangstate)
    return report(p, fn, SYS_ERROR_NULLOBJECT, "State RotAng object");
  // Face and edge states keep their values: their points have no single
  // element system to turn by.
  if (vis_state::isFaceState(p)) {
    p->system = system;
    return;
  }
  const bool toLocal = system != 0;
  {
    vis_state::StoredView view(p, false);
    const int complexmode = p->complexmode;
    // Cid and Entity read p->system, so the local system must be set even while the values are
    // still global. The final value is assigned after the loop.
    p->system = local;
    const int ncomp = p->ncomp;
    stateTrans_DirCos walk(p, fn);
    stateTrans_AngleSection angles(p);
    std::vector<float> tm, re, im;
    for (int id = 1; id <= p->nument; ++id) {
      if (!vis_state::inGroup(group, id) || !p->stat[id]) continue;
      // Entities in the global system would only be multiplied by the identity.
      if (walk.Cid(id) == 0) continue;
      int ndat = 0, npts = 0, nsec = 0;
      vis_StateDataNum(p, id, &ndat, &npts, &nsec);
      // One row per point and section, with absent counts taken as 1 so that a node still has one
      // row to turn.
      const size_t rows = size_t(npts > 0 ? npts : 1) * size_t(nsec > 0 ? nsec : 1);
      if (!walk.Entity(id, tm)) break;
      const size_t nblocks = tm.size() / 9;
      if (nblocks == 0) continue;
      const size_t nvals = rows * size_t(ncomp);
      const int parts = p->complex ? 2 : 1;
      for (int part = 0; part < parts; ++part) {
        std::vector<float>& v = part == 0 ? re : im;
        v.assign(nvals + 9, 0.0f);
        // Real and imaginary parts are read, turned by the same cosines and written back in turn.
        // Read and write must happen under the same mode, so the mode changes only at the top of
        // each pass.
        if (p->complex) vis_StateSetComplexMode(p, part == 0 ? 1 : 3);
        vis_StateData(p, 1, &id, v.data());
        for (size_t q = 0; q < rows; ++q) {
          // Rows beyond the available blocks use the last one, so a single block serves all rows
          // of an element.
          const float* t = tm.data() + 9 * (q < nblocks ? q : nblocks - 1);
          stateTrans_Point(p->datatype, p->engstrain, toLocal, t, v.data() + q * size_t(ncomp));
        }
        vis_StateSetData(p, id, v.data());
      }
      // The caller's mode comes back before the next entity, so vis_StateDataNum counts under the
      // same mode each time.
      if (p->complex) vis_StateSetComplexMode(p, complexmode);
    }
    if (p->complex && p->complexmode != complexmode) vis_StateSetComplexMode(p, complexmode);
  }
  // Set only after the loop, since the walk needed the local system until then.
  p->system = system;
}

}  // extern "C"
