// Node keywords of the input-deck library: *NODE, *NCOPY, *NFILL, *NGEN and
// *NMAP, with the node placement and node-set sorting they share.
#include "vdm/vdm_ABAFil.h"

#include "vdm/vdm_ABACardReader.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CSystem.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_ShapeFunc.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// One parameter of the current keyword card: its name, value text and index.
struct AbaNodeParam {
  // Both texts have room for VDM_ABAFIL_NAME characters, the size vdm_ABAFil_GetParam is handed
  // here without a length, so the buffers must not become shorter than that constant.
  char name[VDM_ABAFIL_NAME];
  char value[VDM_ABAFIL_NAME];
  // Zero-based position of the parameter on the card, the same index that the keyword handlers
  // pass on when they log it or read its value as a number.
  int index;
};

void AbaNodeGetParam(vdm_ABAFil* p, int i, AbaNodeParam* out)
{
  vdm_ABAFil_GetParam(p, i, out->name, out->value);
  out->index = i;
}

// Compares only the first n characters, so a keyword's short forms and its full spelling both
// match: with "NS" and 2, the name NSET is accepted. The comparison is case-sensitive, and n must
// not exceed the length of the literal, or a longer name could no longer match.
bool AbaNodeIs(const AbaNodeParam& prm, const char* name, size_t n)
{
  return std::strncmp(prm.name, name, n) == 0;
}

// The SYSTEM value of the node keywords: 1 R, 2 C, 3 S (0 none).
int AbaNodeSystem(const char* value)
{
  static const char* const kSystems[] = {"R", "C", "S"};
  return vdm_ABAFilMatchValue(value, kSystems, 3, 1);
}

// Item numbers k count from 1 here, unlike the card reader's own data calls, which count from 0.
void AbaNodeItemVec(vdm_ABAFil* p, int k, double v[3])
{
  for (int i = 0; i < 3; ++i) v[i] = vdm_ABAFilItemDouble(p, k + i);
}

// The position of a node as the generating keywords work with it. Inside an
// instance the stored positions are placed already, while the keywords
// work in the part's coordinates and place what they make: a stored
// position is taken back through the inverse placement (R is a rotation,
// so its inverse is its transpose), and the result is placed once.
void AbaNodeCoords(vdm_ABAFil* p, int index, double x[3])
{
  x[0] = x[1] = x[2] = 0.0;
  // An index of 0, which stands for no node, or one beyond numnp reads nothing and leaves the
  // origin as the stored position.
  if (index >= 1 && index <= p->numnp) vis_ConnectCoordsdv(p->connect, 1, &index, x);
  if (!p->in_instance || !p->curdomain) return;
  const vdm_ABAFilDomain* d = p->curdomain;
  // Worked example: with offset (10,0,0) and a quarter turn about z, the part point (1,0,0) is
  // stored as (10,1,0). Subtracting the offset gives (0,1,0), and multiplying by the columns of R
  // instead of its rows returns (1,0,0).
  const double y[3] = {x[0] - d->offset[0], x[1] - d->offset[1], x[2] - d->offset[2]};
  for (int i = 0; i < 3; ++i)
    x[i] = d->rotation[0][i] * y[0] + d->rotation[1][i] * y[1] + d->rotation[2][i] * y[2];
}

// Turns a node index back into the deck's id. It relies on vdm_ABAFilSetNode storing the id under
// the same association number, 10, so the two calls must change together.
int AbaNodeId(vdm_ABAFil* p, int index)
{
  int id = 0;
  vis_ConnectNodeAssoc(p->connect, 10, 1, &index, &id);
  return id;
}

int AbaNodeSetSize(vis_IdTran* set)
{
  int n = 0;
  vis_IdTranInq(set, &n);
  return n;
}

// Entries are counted from 1 to AbaNodeSetSize, and the value returned is a node index, not a deck
// id, because vdm_ABAFilSetNode puts indices into the sets.
int AbaNodeEntry(vis_IdTran* set, int i)
{
  int v = 0;
  vis_IdTranGetId(set, i, &v);
  return v;
}

// A named set to work on (OLD SET, *NMAP's NSET): the name as given, else
// in its scoped form; a miss is reported as an unresolved reference.
vis_IdTran* AbaNodeFindSet(vdm_ABAFil* p, const char* name)
{
  void* found = nullptr;
  vdm_ABAFilLookupScoped(p, p->nset_names, name, &found);
  if (!found) {
    char scoped[VDM_ABAFIL_NAME * 3];
    vdm_ABAFilScopedName(p, name, scoped);
    vdm_ABAFilLookupScoped(p, p->nset_names, scoped, &found);
    // The error names the scoped form, the last one tried, and the null result tells the caller to
    // give up on the keyword.
    if (!found) vdm_ABAFilReportError(p, 4, scoped);
  }
  return static_cast<vis_IdTran*>(found);
}

// Reads the next card whatever it is; a card that is not a data card reads
// as one without items.
bool AbaNodeCard(vdm_ABAFil* p)
{
  int status = 0;
  vdm_ABACardReaderReadData(p->reader, 1, &status);
  return status == 2;
}

// Lets a handler read its fixed sequence of cards without stopping at an absent one: when the last
// read gave no data card, the item is not asked for and counts as zero.
double AbaNodeItemOrZero(vdm_ABAFil* p, bool card, int k)
{
  return card ? vdm_ABAFilItemDouble(p, k) : 0.0;
}

void AbaNodeVecOrZero(vdm_ABAFil* p, bool card, int k, double v[3])
{
  for (int i = 0; i < 3; ++i) v[i] = AbaNodeItemOrZero(p, card, k + i);
}

double AbaNodeNorm(const double v[3])
{
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// A vector of zero length is left as it is, which avoids a division by zero; callers then go on
// with a zero axis.
void AbaNodeUnit(double v[3])
{
  const double n = AbaNodeNorm(v);
  if (n != 0.0)
    for (int i = 0; i < 3; ++i) v[i] /= n;
}

// The result must not share storage with a or b, since c[0] is written before a[0] and b[0] are
// read for the other components.
void AbaNodeCross(const double a[3], const double b[3], double c[3])
{
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// The three quadratic Lagrange values in the order start, third point, end,
// whatever order the kit's line function lists them in.
void AbaNodeParabola(double xi, double w[3])
{
  double at[3][3], v[3];
  const double r[3] = {-1.0, 0.0, 1.0};
  // Each Lagrange function is 1 at its own point and 0 at the other two. Evaluating the line at
  // -1, 0 and 1 therefore shows which slot belongs to the start, the third point and the end, and
  // the 0.5 threshold below tells 1 from 0 despite rounding.
  for (int k = 0; k < 3; ++k) vis_ShapeLineLagrangedv(1, 3, r[k], at[k], nullptr);
  vis_ShapeLineLagrangedv(1, 3, xi, v, nullptr);
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 3; ++j)
      if (at[k][j] > 0.5) w[k] = v[j];
}

// An id made by adding to another, or 0 when it leaves the positive int
// range (such a node is not made).
int AbaNodeIdSum(int64_t id, int64_t add)
{
  // The sum is formed in 64 bits so that it cannot wrap before the range test: 2147483647 plus 1
  // gives 0 here rather than a negative id.
  const int64_t v = id + add;
  return v >= 1 && v <= INT32_MAX ? int(v) : 0;
}

}  // namespace

extern "C" {

// The common way for the node keywords to create or redefine a node. The position is expected in
// global axes but before any instance placement, which is applied here exactly once; callers that
// start from a stored node must first undo its placement with AbaNodeCoords.
void vdm_ABAFilSetNode(vdm_ABAFil* p, int id, const double position[3], int setflag,
                       vis_IdTran* set)
{
  int index = vdm_ABAFilIdIndex(p->nodemap, id);
  // A known id keeps its index and only gets a new position, so elements and sets that refer to
  // that index stay valid. A new id takes the next index, and numnp has to grow before the index
  // is used.
  if (index == 0) {
    index = ++p->numnp;
    vdm_ABAFilIdMade(p->nodemap, id, index);
  }
  if (setflag && set) vis_IdTranAddId(set, index);
  vdm_ABAFilNodeDefined(p, index);
  // The caller's array is const and may be used again, so the placement works on a copy.
  double x[3] = {position[0], position[1], position[2]};
  if (p->in_instance && p->curdomain) vdm_ABAFilDomainTransform(p, p->curdomain, x, x);
  vis_ConnectSetCoordsdv(p->connect, index, x);
  vis_ConnectSetNodeAssoc(p->connect, 10, index, id);
}

// Reads the parameters first and then one node per data card. A position passes through up to
// three stages in a fixed order: the keyword's own system, the active system of the deck, and the
// instance placement inside vdm_ABAFilSetNode.
void vdm_ABAFil_Node(vdm_ABAFil* p)
{
  vis_IdTran* set = nullptr;
  int system = 1;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    AbaNodeParam prm;
    AbaNodeGetParam(p, i, &prm);
    if (AbaNodeIs(prm, "IN", 2)) {
      int status = 0;
      vdm_ABACardReaderOpenInput(p->reader, prm.value, &status);
      if (status) return vdm_ABAFilReportError(p, 6, prm.value);
    } else if (AbaNodeIs(prm, "NS", 2)) {
      set = vdm_ABAFilNodeSetRule(p, prm.value);
      if (!set) return;
    } else if (AbaNodeIs(prm, "SY", 2)) {
      system = AbaNodeSystem(prm.value);
      if (!system) return vdm_ABAFil_LogParamValue(p, i);
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  // System 1 is rectangular and needs no conversion, so frame_a is set up, and later applied, only
  // for cylindrical or spherical input.
  if (system != 1) vis_CSystemDef(p->frame_a, system);
  for (;;) {
    int status = 0;
    vdm_ABACardReaderReadData(p->reader, 1, &status);
    // Status 2 is a data card. Status 3 is logged before the keyword ends, while any other status
    // ends it without a message.
    if (status == 3) return vdm_ABAFil_LogDataLine(p);
    if (status != 2) return;
    // A card without items (a blank line) defines nothing: there is no
    // node 0; neither is there a node of an id that is not a number.
    if (vdm_ABAFilNumItems(p) == 0) continue;
    int type = 0;
    vdm_ABACardReaderDataType(p->reader, 0, &type);
    // The reader's item 0 and vdm_ABAFilItemInt's item 1 are the same field. It is converted only
    // when its type is integer; otherwise id stays 0 and the card is logged below and skipped.
    const int id = type == 1 ? vdm_ABAFilItemInt(p, 1) : 0;
    if (type == 1 && id < 0) {
      // a node no element may name: passed over, it would leave the deck without a word
      int line = 0;
      vdm_ABACardReaderGetInteger(p->reader, 1, &line);
      char file[VDM_ABAFIL_PATH];
      vdm_ABACardReaderGetFileName(p->reader, file);
      char message[VDM_ABAFIL_PATH + 96];
      std::snprintf(message, sizeof message, "Negative node id, node= %d, line= %d, filename= %s",
                    id, line, file);
      // Unlike the other bad cards, which are logged and passed over, this one fails the frame and
      // leaves the rest of the keyword's cards unread.
      return vdm_LibFrameFail(&p->frame, "vdm_ABAFilOpen", SYS_ERROR_VALUE, message);
    }
    if (type != 1 || id <= 0) {
      vdm_ABAFil_LogDataLine(p);
      continue;
    }
    double x[3];
    AbaNodeItemVec(p, 2, x);
    if (system != 1) vis_CSystemToGlobaldv(p->frame_a, 1, x, x);
    if (p->systemactive) vis_CSystemToGlobaldv(p->system, 1, x, x);
    vdm_ABAFilSetNode(p, id, x, set != nullptr, set);
  }
}

// Copies the nodes of OLD SET either by a shift with rotation or by a reflection; when both are
// given, the shift is done. New ids are the old id plus a multiple of the id change, so a change
// of 100 with two copies turns node 5 into 105 and 205.
void vdm_ABAFil_Ncopy(vdm_ABAFil* p)
{
  int change = 0, multiple = 1, shift = 0, reflect = 0;
  vis_IdTran* newset = nullptr;
  vis_IdTran* oldset = nullptr;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    AbaNodeParam prm;
    AbaNodeGetParam(p, i, &prm);
    if (AbaNodeIs(prm, "CHAN", 4)) {
      vdm_ABACardReaderParamInt(p->reader, i, &change);
    } else if (AbaNodeIs(prm, "MULT", 4)) {
      vdm_ABACardReaderParamInt(p->reader, i, &multiple);
    } else if (AbaNodeIs(prm, "SHIF", 4)) {
      shift = 1;
    } else if (AbaNodeIs(prm, "REFL", 4)) {
      static const char* const kReflections[] = {"POINT", "LINE", "MIRROR"};
      reflect = vdm_ABAFilMatchValue(prm.value, kReflections, 3, 2);
      if (!reflect) return vdm_ABAFil_LogParamValue(p, i);
    } else if (AbaNodeIs(prm, "NEW", 3)) {
      newset = vdm_ABAFilNodeSetRule(p, prm.value);
      if (!newset) return;
    } else if (AbaNodeIs(prm, "OLD", 3)) {
      oldset = AbaNodeFindSet(p, prm.value);
      if (!oldset) return;
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  // Without OLD SET there is nothing to copy: the missing parameter is
  // reported like every other one.
  if (!oldset) return vdm_ABAFilReportError(p, 2, "OLD SET");
  const int n = AbaNodeSetSize(oldset);
  // The members are listed before any copy is made, so nodes added to a set during copying do not
  // feed the loop.
  std::vector<int> old(size_t(n > 0 ? n : 0));
  for (int i = 1; i <= n; ++i) old[size_t(i - 1)] = AbaNodeEntry(oldset, i);
  if (shift) {
    bool card = AbaNodeCard(p);
    double t[3], a[3], b[3];
    AbaNodeVecOrZero(p, card, 1, t);
    card = AbaNodeCard(p);
    AbaNodeVecOrZero(p, card, 1, a);
    AbaNodeVecOrZero(p, card, 4, b);
    const double angle = AbaNodeItemOrZero(p, card, 7);
    // The axis runs from a to b. If all six values are zero there is no axis, and the copy is a
    // pure translation.
    const bool rotate = a[0] != 0 || a[1] != 0 || a[2] != 0 || b[0] != 0 || b[1] != 0 || b[2] != 0;
    vis_CSystemSetTwoPointsdv(p->frame_b, 2, a, b);
    // The translation is added once to each copy, whatever j is, while the angle and the id change
    // grow with j. With an angle of 30 and three copies, the turns are 30, 60 and 90 degrees about
    // the same axis.
    for (int j = 1; j <= multiple; ++j) {
      for (const int index : old) {
        double x[3];
        AbaNodeCoords(p, index, x);
        for (int k = 0; k < 3; ++k) x[k] += t[k];
        if (rotate) {
          double c[3];
          vis_CSystemToLocaldv(p->frame_b, 1, x, c);
          c[1] += j * angle;
          vis_CSystemToGlobaldv(p->frame_b, 1, c, x);
        }
        const int id = AbaNodeIdSum(AbaNodeId(p, index), int64_t(j) * change);
        if (id) vdm_ABAFilSetNode(p, id, x, newset != nullptr, newset);
      }
    }
  } else if (reflect) {
    bool card = AbaNodeCard(p);
    double a[3], b[3], c[3];
    AbaNodeVecOrZero(p, card, 1, a);
    AbaNodeVecOrZero(p, card, 4, b);
    // Each kind of reflection becomes one sign change in a suitable local system. Negating the
    // radius of a spherical system reflects through its origin, negating the radius of a
    // cylindrical one reflects through its axis, and negating the third rectangular coordinate
    // mirrors across the plane of the first two.
    if (reflect == 1) {
      vis_CSystemSetOrigindv(p->frame_b, 3, a);
    } else if (reflect == 2) {
      vis_CSystemSetTwoPointsdv(p->frame_b, 2, a, b);
    } else {
      // Only the mirror needs a third point, so only it reads a second card. Reading one for the
      // other kinds would consume a card that is not theirs.
      card = AbaNodeCard(p);
      AbaNodeVecOrZero(p, card, 1, c);
      vis_CSystemSetPointsdv(p->frame_b, 0, 1, a, b, c);
    }
    for (const int index : old) {
      double x[3], l[3];
      AbaNodeCoords(p, index, x);
      vis_CSystemToLocaldv(p->frame_b, 1, x, l);
      if (reflect == 3)
        l[2] = -l[2];
      else
        l[0] = -l[0];
      vis_CSystemToGlobaldv(p->frame_b, 1, l, x);
      const int id = AbaNodeIdSum(AbaNodeId(p, index), change);
      if (id) vdm_ABAFilSetNode(p, id, x, newset != nullptr, newset);
    }
  }
  if (newset) vdm_ABAFilSortNodeSet(p, newset);
}

// Fills the space between two node sets. Members are paired by their place in the sets, and each
// pair is joined by n intervals, which gives n - 1 new nodes.
void vdm_ABAFil_Nfill(vdm_ABAFil* p)
{
  double bias = 0.0;
  int hasbias = 0, twostep = 0;
  vis_IdTran* set = nullptr;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    AbaNodeParam prm;
    AbaNodeGetParam(p, i, &prm);
    if (AbaNodeIs(prm, "BIA", 3)) {
      vdm_ABACardReaderParamDouble(p->reader, i, &bias);
      hasbias = 1;
    } else if (AbaNodeIs(prm, "NSE", 3)) {
      set = vdm_ABAFilNodeSetRule(p, prm.value);
      if (!set) return;
    } else if (AbaNodeIs(prm, "TWO", 3)) {
      twostep = 1;
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  for (;;) {
    int status = 0;
    vdm_ABACardReaderReadData(p->reader, 1, &status);
    if (status != 2) break;
    if (vdm_ABAFilNumItems(p) == 0) continue;
    vis_IdTran* bound[2] = {nullptr, nullptr};
    for (int k = 0; k < 2; ++k) {
      char name[VDM_ABAFIL_NAME];
      // The two set names are the reader's items 0 and 1, and the interval count and id increment
      // that follow are items 3 and 4 in the count from 1.
      vdm_ABACardReaderDataString(p->reader, k, name);
      void* found = nullptr;
      vdm_ABAFilLookupScoped(p, p->nset_names, name, &found);
      if (!found) {
        vdm_ABAFilReportError(p, 4, name);
        // Earlier cards may already have added nodes to the set, so it is sorted on this early
        // exit as well.
        if (set) vdm_ABAFilSortNodeSet(p, set);
        return;
      }
      bound[k] = static_cast<vis_IdTran*>(found);
    }
    const int n = vdm_ABAFilItemInt(p, 3);
    int d = vdm_ABAFilItemInt(p, 4);
    // With an increment of 0 all new nodes would get the id of the first bound node and overwrite
    // it, so 1 is used.
    if (d == 0) d = 1;
    // An interval count below one, or a bias that is not a positive
    // number, would divide by zero or loop without end: the card is logged
    // and makes nothing.
    if (n < 1 || (hasbias && !(bias > 0.0 && std::isfinite(bias)))) {
      vdm_ABAFil_LogDataLine(p);
      continue;
    }
    // When the sets differ in size, the surplus members of the longer one have no partner and are
    // left out.
    const int m = std::min(AbaNodeSetSize(bound[0]), AbaNodeSetSize(bound[1]));
    for (int j = 1; j <= m; ++j) {
      const int a = AbaNodeEntry(bound[0], j), b = AbaNodeEntry(bound[1], j);
      if (set) {
        vis_IdTranAddId(set, a);
        vis_IdTranAddId(set, b);
      }
      const int ida = AbaNodeId(p, a);
      double xa[3], xb[3], l[3];
      AbaNodeCoords(p, a, xa);
      AbaNodeCoords(p, b, xb);
      for (int k = 0; k < 3; ++k) l[k] = xb[k] - xa[k];
      double f = 1.0;
      if (hasbias) {
        double sum = 0.0;
        int power = 0;
        for (int i = 1; i <= n; ++i) {
          // Sums the relative interval lengths, each 1/bias of the one before. For n = 3 and bias
          // 2 that is 1 + 1/2 + 1/4 = 1.75, so the intervals take 4/7, 2/7 and 1/7 of the
          // distance. With the two-step option the power rises only after every second interval:
          // for n = 4 and bias 2 the shares are 1/3, 1/3, 1/6 and 1/6.
          sum += std::pow(bias, -power);
          if (!twostep || i % 2 == 0) ++power;
        }
        f = AbaNodeNorm(l) == 0.0 ? 1.0 : 1.0 / sum;
      }
      double x[3] = {xa[0], xa[1], xa[2]};
      int power = 0;
      for (int i = 1; i <= n - 1; ++i) {
        // Positions are accumulated from the first bound node, so the power here must advance
        // exactly as in the sum above, or the last interval would not end at the second bound
        // node.
        for (int k = 0; k < 3; ++k) x[k] += hasbias ? f * l[k] / std::pow(bias, power) : l[k] / n;
        if (!twostep || i % 2 == 0) ++power;
        const int id = AbaNodeIdSum(ida, int64_t(i) * d);
        if (id) vdm_ABAFilSetNode(p, id, x, set != nullptr, set);
      }
    }
  }
  if (set) vdm_ABAFilSortNodeSet(p, set);
}

void vdm_ABAFil_Ngen(vdm_ABAFil* p)
{
  int line = 0, system = 1;
  vis_IdTran* set = nullptr;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    AbaNodeParam prm;
    AbaNodeGetParam(p, i, &prm);
    if (AbaNodeIs(prm, "LIN", 3)) {
      static const char* const kLines[] = {"P", "C"};
      line = vdm_ABAFilMatchValue(prm.value, kLines, 2, 1);
      if (!line) return vdm_ABAFil_LogParamValue(p, i);
    } else if (AbaNodeIs(prm, "NSE", 3)) {
      set = vdm_ABAFilNodeSetRule(p, prm.value);
      if (!set) return;
    } else if (AbaNodeIs(prm, "SYS", 3)) {
      system = AbaNodeSystem(prm.value);
      if (!system) return vdm_ABAFil_LogParamValue(p, i);
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  for (;;) {
    int status = 0;
    vdm_ABACardReaderReadData(p->reader, 1, &status);
    if (status != 2) break;
    if (vdm_ABAFilNumItems(p) == 0) continue;
    int ia = vdm_ABAFilItemInt(p, 1), ib = vdm_ABAFilItemInt(p, 2);
    // The ids are kept because vdm_ABAFilNodeRef replaces ia and ib with node indices, while the
    // new ids are counted from the deck's numbers.
    const int id1 = ia, id2 = ib;
    vdm_ABAFilNodeRef(p, &ia, 0);
    vdm_ABAFilNodeRef(p, &ib, 1);
    if (p->frame.ierr) return;
    int d = vdm_ABAFilItemInt(p, 3);
    if (d == 0) d = 1;
    if (set) {
      if (ia) vis_IdTranAddId(set, ia);
      if (ib) vis_IdTranAddId(set, ib);
    }
    double xa[3], xb[3], xc[3] = {0, 0, 0};
    AbaNodeCoords(p, ia, xa);
    AbaNodeCoords(p, ib, xb);
    // The difference is taken in 64 bits, since two int ids can lie further apart than an int
    // holds. Ids 1 to 10 in steps of 3 give a span of 3 and the new ids 4 and 7. A negative step
    // works when the ids run downwards; a step pointing the wrong way gives a negative span and
    // makes nothing.
    const int64_t span = (int64_t(id2) - int64_t(id1)) / d;
    if (span <= 1) continue;
    // More nodes than ids exist is a damaged card, not a generation; so is one card making
    // more nodes than a model of any deck holds (a few bytes of text would take the memory
    // and the hours of a large model).
    constexpr int64_t kNgenMost = 10000000;
    if (span > kNgenMost) {
      vdm_ABAFil_LogDataLine(p);
      continue;
    }
    const int k = int(span);
    if (line != 0) {
      // The third point is an existing node if item 4 is not zero; otherwise its coordinates are
      // items 5 to 7, read in the keyword's system and converted to global axes. For an arc this
      // point is the centre.
      int ic = vdm_ABAFilItemInt(p, 4);
      if (ic != 0) {
        int index = vdm_ABAFilIdIndex(p->nodemap, ic);
        // A third node no node has gives no curve: the card is logged.
        if (index == 0) {
          vdm_ABAFil_LogDataLine(p);
          continue;
        }
        AbaNodeCoords(p, index, xc);
      } else {
        double c[3];
        AbaNodeItemVec(p, 5, c);
        // frame_b is used here only to convert the third point and is set up again for the arc, so
        // xc must be global before that happens.
        vis_CSystemDef(p->frame_b, system);
        vis_CSystemToGlobaldv(p->frame_b, 1, c, xc);
      }
    }
    double ca[3] = {0, 0, 0}, stepc[3] = {0, 0, 0};
    if (line == 2) {
      double nrm[3], e1[3], e2[3], xbc[3], axes[9];
      AbaNodeItemVec(p, 8, nrm);
      for (int q = 0; q < 3; ++q) {
        e1[q] = xa[q] - xc[q];
        xbc[q] = xb[q] - xc[q];
      }
      AbaNodeUnit(e1);
      // Without a given normal, the one used is perpendicular to both radii and turns the first
      // towards the second, which selects the arc shorter than 180 degrees. A given normal can
      // select the longer way round.
      if (nrm[0] == 0 && nrm[1] == 0 && nrm[2] == 0) AbaNodeCross(e1, xbc, nrm);
      AbaNodeUnit(nrm);
      AbaNodeCross(nrm, e1, e2);
      for (int q = 0; q < 3; ++q) {
        axes[q] = e1[q];
        axes[3 + q] = e2[q];
        axes[6 + q] = nrm[q];
      }
      // The first axis points from the centre to the first end node, so that node lies at angle
      // zero and angles grow counterclockwise about the normal.
      vis_CSystemSetOriginTriaddv(p->frame_b, 2, xc, axes);
      double cb[3];
      vis_CSystemToLocaldv(p->frame_b, 1, xa, ca);
      vis_CSystemToLocaldv(p->frame_b, 1, xb, cb);
      for (double* c : {ca, cb}) {
        // Brings both angles into the range 0 to 360, so an end reported at -90 degrees becomes
        // 270 and the arc runs forward to it.
        c[1] = std::fmod(c[1], 360.0);
        if (c[1] < 0) c[1] += 360.0;
      }
      // Equal angles mean a full circle, not an empty arc: with k = 4 the step becomes 90 degrees.
      if (ca[1] == cb[1]) cb[1] += 360.0;
      // Radius and axial position are interpolated along with the angle, so ends at different
      // radii or heights are joined by a smooth spiral instead of a jump.
      for (int q = 0; q < 3; ++q) stepc[q] = (cb[q] - ca[q]) / k;
    }
    for (int i = 1; i <= k - 1; ++i) {
      double x[3];
      if (line == 0) {
        for (int q = 0; q < 3; ++q) x[q] = xa[q] + i * (xb[q] - xa[q]) / k;
      } else if (line == 1) {
        double w[3] = {0, 0, 0};
        // Maps i onto the range -1 to 1. For k = 4 and i = 1 it gives -0.5, with weights 0.375 for
        // the start, 0.75 for the third point and -0.125 for the end, which add up to 1.
        AbaNodeParabola(i * (2.0 / k) - 1.0, w);
        for (int q = 0; q < 3; ++q) x[q] = w[0] * xa[q] + w[1] * xc[q] + w[2] * xb[q];
      } else {
        double c[3];
        for (int q = 0; q < 3; ++q) c[q] = ca[q] + i * stepc[q];
        vis_CSystemToGlobaldv(p->frame_b, 1, c, x);
      }
      const int id = AbaNodeIdSum(id1, int64_t(i) * d);
      if (id) vdm_ABAFilSetNode(p, id, x, set != nullptr, set);
    }
  }
  if (set) vdm_ABAFilSortNodeSet(p, set);
}

// Moves the nodes of an existing set in place: the stored coordinates are scaled, read as
// coordinates of the chosen system and converted to global ones. No node, id or set membership is
// created, so the result is written directly instead of through vdm_ABAFilSetNode.
void vdm_ABAFil_Nmap(vdm_ABAFil* p)
{
  int type = 0, hasnset = 0;
  vis_IdTran* set = nullptr;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    AbaNodeParam prm;
    AbaNodeGetParam(p, i, &prm);
    if (AbaNodeIs(prm, "TYPE", 4)) {
      static const char* const kinds[] = {"RECTANGULAR", "CYLINDRICAL", "SPHERICAL", "TOROIDAL",
                                          "DIAMOND"};
      type = vdm_ABAFilMatchValue(prm.value, kinds, 5, 2);
      if (!type) return vdm_ABAFil_LogParamValue(p, i);
    } else if (AbaNodeIs(prm, "NSET", 4)) {
      hasnset = 1;
      void* found = nullptr;
      vdm_ABAFilLookupScoped(p, p->nset_names, prm.value, &found);
      if (!found) return vdm_ABAFilReportError(p, 4, prm.value);
      set = static_cast<vis_IdTran*>(found);
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  // Without a TYPE there is no mapping to do, and the keyword ends before its data cards are read.
  if (!type) return;
  if (!hasnset) return vdm_ABAFilReportError(p, 2, "NSET");
  double a[3], b[3], c[3], e[3], s[3];
  bool card = AbaNodeCard(p);
  // The item counts are kept because a rectangular mapping with exactly three items on the first
  // card and none on the second is a plain translation by a, with no axes to build.
  const int k1 = card ? vdm_ABAFilNumItems(p) : 0;
  AbaNodeVecOrZero(p, card, 1, a);
  AbaNodeVecOrZero(p, card, 4, b);
  card = AbaNodeCard(p);
  const int k2 = card ? vdm_ABAFilNumItems(p) : 0;
  AbaNodeVecOrZero(p, card, 1, c);
  AbaNodeVecOrZero(p, card, 4, e);
  card = AbaNodeCard(p);
  AbaNodeVecOrZero(p, card, 1, s);
  // A scale factor of zero, which is also what an absent card gives, means no scaling; used as it
  // stands it would flatten the nodes onto a plane.
  for (double& v : s)
    if (v == 0.0) v = 1.0;
  const bool translate = type == 1 && k1 == 3 && k2 == 0;
  double u[3][3];
  if (type == 1 && !translate) {
    if (b[0] == 0 && b[1] == 0 && b[2] == 0) b[0] = 1.0;
    if (c[0] == 0 && c[1] == 0 && c[2] == 0) c[1] = 1.0;
    vis_CSystemSetPointsdv(p->frame_b, 0, 1, a, b, c);
  } else if (type == 2 || type == 3) {
    vis_CSystemSetPointsdv(p->frame_b, 2, type, a, b, c);
  } else if (type == 4) {
    double ab[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    vis_CSystemSetRadiusdv(p->frame_b, AbaNodeNorm(ab));
    vis_CSystemSetPointsdv(p->frame_b, 0, 5, a, b, c);
  } else if (type == 5) {
    for (int q = 0; q < 3; ++q) {
      u[0][q] = b[q] - a[q];
      u[1][q] = c[q] - a[q];
      u[2][q] = e[q] - a[q];
    }
    // The three directions are made unit length but not perpendicular, so the mapping may be
    // skewed while distances along each axis are kept.
    for (auto& axis : u) AbaNodeUnit(axis);
  }
  const int n = AbaNodeSetSize(set);
  for (int i = 1; i <= n; ++i) {
    const int index = AbaNodeEntry(set, i);
    // Skips entries that do not name an existing node, whose coordinates could be neither read nor
    // written.
    if (index < 1 || index > p->numnp) continue;
    double q[3], x[3];
    AbaNodeCoords(p, index, q);
    for (int k = 0; k < 3; ++k) q[k] *= s[k];
    if (translate) {
      for (int k = 0; k < 3; ++k) x[k] = q[k] + a[k];
    } else if (type <= 3) {
      vis_CSystemToGlobaldv(p->frame_b, 1, q, x);
    } else if (type == 4) {
      // The second and third coordinates change places, and the former second is taken from 180:
      // (2, 30, 90) is passed on as (2, 90, 150).
      const double t[3] = {q[0], q[2], 180.0 - q[1]};
      vis_CSystemToGlobaldv(p->frame_b, 1, t, x);
    } else {
      for (int k = 0; k < 3; ++k) x[k] = a[k] + q[0] * u[0][k] + q[1] * u[1][k] + q[2] * u[2][k];
    }
    // AbaNodeCoords took the instance placement off, so it has to be put back once before the
    // position is stored.
    if (p->in_instance && p->curdomain) vdm_ABAFilDomainTransform(p, p->curdomain, x, x);
    vis_ConnectSetCoordsdv(p->connect, index, x);
  }
}

}  // extern "C"
