// The universal-file load and restraint sets, units, symmetry and thermal groups: what the
// scan hands over for datasets 790, 791, 164, 2490 and 4001 to 4004.
#include "vdm/vdm_SDRCLib.h"

#include "vdm/vdm_SDRCLib_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_ElemTang.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_RCase.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeNorm.h"
#include "vis/vis_UProp.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntVec.h"
#include "vsy/vsy_Str.h"

#include <cmath>
#include <cstring>

namespace {

using sdrc::SdrcText;

// File face 1..6 to kit face by kit shape 0..7.
const int kSdrcFaces[8][6] = {{0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1},
                              {1, 1, 1, 1, 1, 1}, {1, 2, 4, 3, 0, 0}, {0, 0, 0, 0, 0, 0},
                              {1, 2, 3, 5, 4, 0}, {1, 2, 3, 6, 4, 5}};

// The index starts at 0, and SdrcEdgeFrameLoad takes a result of 0 or less as a label that has no
// node. The load and restraint branches hand the result on without testing it.
int SdrcNodeIndex(vdm_SDRCLib* p, int label)
{
  int index = 0;
  vis_IdTranIndex(p->nodeIds, label, &index);
  return index;
}

// Same convention as SdrcNodeIndex: SdrcKitFace, SdrcEdgeFrameLoad and the symmetry reader work
// only with a result above 0.
int SdrcElemIndex(vdm_SDRCLib* p, int label)
{
  int index = 0;
  vis_IdTranIndex(p->elemIds, label, &index);
  return index;
}

// Kit face of a file face on element index e; 0 where the shape has no such face (shapes
// beyond the table and faces above 6 included), which the load case refuses.
int SdrcKitFace(vdm_SDRCLib* p, int e, int face)
{
  // A face number of 0 or below counts as face 1, so a record without a face still names one. This
  // has to come before the table lookup, which uses face - 1.
  if (face <= 0) face = 1;
  if (e <= 0 || face > 6) return 0;
  int shape = 0, maxi = 0, maxj = 0, maxk = 0;
  vis_ConnectTopology(p->connect, e, &shape, &maxi, &maxj, &maxk);
  // Both bounds guard the eight rows of kSdrcFaces. For shape 7, file faces 4, 5 and 6 become kit
  // faces 6, 4 and 5, while for shape 4 file faces 3 and 4 change places.
  if (shape < 0 || shape > 7) return 0;
  return kSdrcFaces[shape][face - 1];
}

// Right-handed product c = a × b. c must be a different array from a and b, because c[0] is
// written while a[0] and b[0] are still needed.
void SdrcCross(const double a[3], const double b[3], double c[3])
{
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// A vector of length 0 is left as it is instead of being divided by 0; in SdrcEdgeFrameLoad it
// then adds nothing to the load.
void SdrcUnit(double v[3])
{
  const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (n > 0)
    for (int i = 0; i < 3; ++i) v[i] /= n;
}

// The edge load of a surface element in its edge frame turned into a global vector at
// each end of the edge: b·n + c·t + a·(n × t). False where the element has no surface
// frame (not a triangle or quadrilateral, or an edge it does not have).
bool SdrcEdgeFrameLoad(vdm_SDRCLib* p, int e, int edge, const double a[2], const double b[2],
                       const double c[2], double out[6])
{
  if (e <= 0 || edge < 1) return false;
  int shape = 0, maxi = 0, maxj = 0, maxk = 0;
  vis_ConnectTopology(p->connect, e, &shape, &maxi, &maxj, &maxk);
  if (shape != 2 && shape != 3) return false;
  int n = 0;
  vis_ConnectElemNodeSize(p->connect, e, &n);
  // The count is checked before the node labels are fetched, because the arrays here hold 64
  // nodes. Fewer than three nodes span no surface.
  if (n < 3 || n > 64) return false;
  int labels[64], nodes[64];
  vis_ConnectElemNode(p->connect, e, &n, labels);
  // The element gives node labels while the coordinate call takes node indices. One label that
  // cannot be resolved gives up the whole frame before any coordinate is read.
  for (int i = 0; i < n; ++i) {
    nodes[i] = SdrcNodeIndex(p, labels[i]);
    if (nodes[i] <= 0) return false;
  }
  double xyz[64 * 3], nat[64 * 3];
  vis_ConnectCoordsdv(p->connect, n, nodes, xyz);
  vis_ShapeNodeNat(shape, maxi, maxj, maxk, nat);
  int ne = 0, pos[64];
  // Edges count from 1 in the file and from 0 in this call. pos receives positions within the
  // element's own node list, so it indexes xyz and nat directly, not the model's nodes.
  vis_ShapeEdgeNodes(shape, maxi, maxj, maxk, edge - 1, &ne, pos);
  if (ne < 2) return false;
  float edgeXyz[64 * 3];
  for (int k = 0; k < ne; ++k)
    for (int i = 0; i < 3; ++i) edgeXyz[3 * k + i] = float(xyz[3 * pos[k] + i]);
  // End 0 is the first node of the edge at natural coordinate -1, end 1 the last at +1; an edge
  // with a middle node has ne = 3 and uses pos[0] and pos[2]. The frame is worked out anew at each
  // end, so a curved edge gets two different directions. out[0..2] belongs to end 0 and out[3..5]
  // to end 1.
  for (int end = 0; end < 2; ++end) {
    const int at = pos[end == 0 ? 0 : ne - 1];
    const double rs[2] = {nat[3 * at], nat[3 * at + 1]};
    double normal[3] = {0, 0, 0};
    vis_ShapeNormSurfdv(shape, maxi, maxj, xyz, rs, normal);
    SdrcUnit(normal);
    float tf[3] = {0, 0, 0};
    vis_ElemLineTangNat(ne, edgeXyz, end == 0 ? -1.f : 1.f, tf);
    double t[3] = {tf[0], tf[1], tf[2]}, bn[3];
    SdrcUnit(t);
    // The order normal × tangent sets the sign of a. With normal (0,0,1) and tangent (1,0,0) the
    // result is (0,1,0), which points into an element whose edges run counterclockwise about its
    // normal.
    SdrcCross(normal, t, bn);
    for (int i = 0; i < 3; ++i)
      out[3 * end + i] = b[end] * normal[i] + c[end] * t[i] + a[end] * bn[i];
  }
  return true;
}

// Load records of one dataset 790; true when a kit call was made.
bool SdrcLoadRecords(vdm_SDRCLib* p, SdrcText& t, int type, vis_LCase* lc)
{
  bool stored = false;
  double v[6];
  int f[8];
  // Type 12 holds a single record, so it stays outside the record loop. The case is touched only
  // after all five rows are in. The first vector passed is row 0 minus row 1: (0,0,-9) and (0,0,1)
  // give (0,0,-10).
  if (type == 12) {
    double r[5][3];
    for (auto& row : r)
      if (!t.Reals(25, 3, row)) return stored;
    if (!t.Skip(1)) return stored;
    const double grav[3] = {r[0][0] - r[1][0], r[0][1] - r[1][1], r[0][2] - r[1][2]};
    vis_LCaseSetAcceldv(lc, grav, r[2], r[3], r[4]);
    return true;
  }
  // Each pass starts on the first line of a record, so every branch has to consume exactly its
  // record's lines, including those it has no use for. The delimiter ends the set; a read that
  // fails in mid-record ends it too, and what was stored before then is kept.
  for (;;) {
    if (!t.Line() || t.Delimiter()) return stored;
    switch (type) {
      case 1:
      case 15: {
        // Two ten-column integers, then six flags of two columns: f[2..4] go with the first vector
        // and f[5..7] with the second.
        static const int w[] = {10, 10, 2, 2, 2, 2, 2, 2};
        sdrc::SdrcScanForm(t.line, w, 8, f);
        double a[3], b[3];
        if (!t.Reals(25, 3, a) || !t.Reals(25, 3, b) || !t.Skip(type == 1 ? 1 : 4)) return stored;
        const int node = SdrcNodeIndex(p, f[0]);
        // One set flag passes the whole vector, including components whose own flag is 0. With
        // flags 0 0 0 the vector is not stored at all.
        if (f[2] || f[3] || f[4]) vis_LCaseSetConcdv(lc, node, 1, a), stored = true;
        if (f[5] || f[6] || f[7]) vis_LCaseSetConcdv(lc, node, 2, b), stored = true;
        break;
      }
      case 2:
      case 16:
      case 3:
      case 9: {
        vdm_SDRCScanInts(t.line, 10, 4, f);
        double a = 0, b = 0;
        if (!t.Reals(25, 1, &a)) return stored;
        if (type == 9 && !t.Reals(25, 1, &b)) return stored;
        if (!t.Skip(1)) return stored;
        const int e = SdrcElemIndex(p, f[1]);
        const int face = SdrcKitFace(p, e, f[2]);
        if (type == 9) {
          // The value from the second line goes first: lines holding 5 and then 7 are passed as
          // {7, 5}. Type 7 below puts its pairs in the same order.
          const double ba[2] = {b, a};
          vis_LCaseAddDistCentdv(lc, 3, e, face, 6, ba);
        } else {
          vis_LCaseAddDistCentdv(lc, 3, e, face, type == 3 ? 5 : 2, &a);
        }
        stored = true;
        break;
      }
      case 4: {
        vdm_SDRCScanInts(t.line, 10, 4, f);
        // Four pairs, each holding the values at the two ends of the edge. a, b and c are
        // components in the edge frame and may be combined; d is always stored as a load of its
        // own.
        double a[2], b[2], c[2], d[2];
        if (!t.Reals(25, 2, a) || !t.Reals(25, 2, b) || !t.Reals(25, 2, c) || !t.Reals(25, 2, d) ||
            !t.Skip(1))
          return stored;
        const int e = SdrcElemIndex(p, f[1]), edge = f[2];
        const bool hasa = a[0] != 0 || a[1] != 0, hasb = b[0] != 0 || b[1] != 0;
        const bool hasc = c[0] != 0 || c[1] != 0;
        // A load made of b alone keeps its own load type and needs no surface frame. Only a
        // mixture has to be turned into global vectors by SdrcEdgeFrameLoad.
        if (hasb && !hasa && !hasc) {
          vis_LCaseAddDistCorndv(lc, 2, e, edge, 3, b);
        } else if (hasa && !hasb && !hasc) {
          // A load across the edge in the element's plane alone is an edge pressure
          // (positive a points into the element, as a pressure does); kept as one, it
          // reads back as written, and on elements without a surface frame too.
          vis_LCaseAddDistCorndv(lc, 2, e, edge, 2, a);
        } else if (SdrcEdgeFrameLoad(p, e, edge, a, b, c, v)) {
          vis_LCaseAddDistCorndv(lc, 2, e, edge, 1, v);
        }
        if (d[0] != 0 || d[1] != 0) vis_LCaseAddDistCorndv(lc, 2, e, edge, 4, d);
        stored = true;
        break;
      }
      case 5:
      case 7: {
        vdm_SDRCScanInts(t.line, 10, 4, f);
        double a[2], b[2];
        if (!t.Reals(25, 2, a)) return stored;
        if (type == 7 && !t.Reals(25, 2, b)) return stored;
        if (!t.Skip(1)) return stored;
        const int e = SdrcElemIndex(p, f[1]);
        if (type == 5) {
          vis_LCaseAddDistCorndv(lc, 2, e, f[2], 5, a);
        } else {
          // The two lines are regrouped by edge end, with b ahead of a at each: a = (10, 20) and b
          // = (1, 2) become 1, 10, 2, 20.
          const double corners[4] = {b[0], a[0], b[1], a[1]};
          vis_LCaseAddDistCorndv(lc, 2, e, f[2], 6, corners);
        }
        stored = true;
        break;
      }
      case 6: {
        static const int w[] = {10, 10};
        sdrc::SdrcScanForm(t.line, w, 2, f);
        double value = 0;
        // The value stands on the record's own line from column 21. The length test keeps the
        // pointer inside the string, and a shorter line stores the value 0.
        if (std::strlen(t.line) > 20) vdm_SDRCScanReals(t.line + 20, 25, 1, &value);
        vis_LCaseSetConcdv(lc, SdrcNodeIndex(p, f[0]), 3, &value);
        stored = true;
        break;
      }
      case 14: {
        vdm_SDRCScanInts(t.line, 10, 3, f);
        int sw[4] = {0, 0, 0, 0};
        double a[3], b[3];
        if (!t.Line()) return stored;
        vdm_SDRCScanInts(t.line, 10, 4, sw);
        if (!t.Reals(25, 3, a) || !t.Reals(25, 3, b)) return stored;
        // The vectors are used only when the first three switches are 0. All lines of the record
        // have been read by then, so a record passed over here leaves the reader at the start of
        // the next one. A vector of zeros makes no load.
        if (sw[0] == 0 && sw[1] == 0 && sw[2] == 0) {
          const int e = SdrcElemIndex(p, f[0]);
          if (a[0] != 0 || a[1] != 0 || a[2] != 0) vis_LCaseAddDistCentdv(lc, 2, e, 1, 1, a);
          if (b[0] != 0 || b[1] != 0 || b[2] != 0) vis_LCaseAddDistCentdv(lc, 2, e, 1, 7, b);
        }
        stored = true;
        break;
      }
      default:
        // The records of a type not handled here have an unknown length, so the rest of the
        // dataset is passed over up to its delimiter.
        t.SkipToDelimiter();
        return stored;
    }
  }
}

// Restraint records of one dataset 791; true when a kit call was made.
bool SdrcRestraintRecords(vdm_SDRCLib* p, SdrcText& t, int type, vis_RCase* rc)
{
  bool stored = false;
  // Types 1 and 3 share the record layout read at the end of the loop and type 2 has its own. Any
  // other type makes no restraint, so a case newly begun for it is ended by SdrcReadCaseSet.
  if (type != 1 && type != 2 && type != 3) {
    t.SkipToDelimiter();
    return false;
  }
  for (;;) {
    if (!t.Line() || t.Delimiter()) return stored;
    if (type == 2) {
      int f[3] = {0, 0, 0};
      vdm_SDRCScanInts(t.line, 10, 3, f);
      double w[2];
      if (!t.Reals(25, 2, w)) return stored;
      const int node = SdrcNodeIndex(p, f[0]);
      double value = 0;
      // f[2] selects the value: 0, 1 and 3 take the first number, 2 the mean of both, so 20 and 30
      // give 25. Any other code drops the record, whose two lines are already consumed.
      if (f[2] == 0 || f[2] == 1 || f[2] == 3)
        value = w[0];
      else if (f[2] == 2)
        value = 0.5 * (w[0] + w[1]);
      else
        continue;
      vis_RCaseSetSPCdv(rc, node, 7, 2, &value, 0);
      stored = true;
      continue;
    }
    static const int widths[] = {10, 10, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    int f[11];
    sdrc::SdrcScanForm(t.line, widths, 11, f);
    int set[6];
    // kind decides which of the six directions are restrained: 1 and 5 all of them, 2 the first
    // three, 7 those flagged in the file. The flags are copied first, so kind 7 needs no branch of
    // its own.
    const int kind = f[9];
    for (int i = 0; i < 6; ++i) set[i] = f[2 + i];
    if (kind == 1 || kind == 5) {
      for (int& s : set) s = 1;
    } else if (kind == 2) {
      set[0] = set[1] = set[2] = 1;
    } else if (kind != 7) {
      // The skip matches what a used record consumes after its first line: two lines of reals plus
      // 1 for type 1, or plus 5 for type 3, hence 3 and 7.
      if (!t.Skip(type == 1 ? 3 : 7)) return stored;
      continue;
    }
    double values[6];
    if (!t.Reals(25, 3, values) || !t.Reals(25, 3, values + 3) || !t.Skip(type == 1 ? 1 : 5))
      return stored;
    const int node = SdrcNodeIndex(p, f[0]);
    // A direction that is set is stored even when its value is 0, since that is a restraint
    // holding it at 0. Directions count from 1 in the kit.
    for (int i = 0; i < 6; ++i)
      if (set[i]) vis_RCaseSetSPCdv(rc, node, i + 1, 2, &values[i], 0), stored = true;
  }
}

// Labels read eight to a text line or in binary groups of up to eight, handed to add.
template <typename Add>
bool SdrcReadLabels(vdm_SDRCLib* p, SdrcText& t, int n, Add add)
{
  // A count of 19 is read as groups of 8, 8 and 3. A count of 0 or below reads nothing and
  // succeeds, so callers need no test for an empty list.
  int labels[8];
  for (int done = 0; done < n;) {
    const int k = n - done < 8 ? n - done : 8;
    if (p->binary) {
      if (!t.BinaryInts(k, labels)) return false;
    } else {
      if (!t.Line()) return false;
      // The array is cleared for each line so that a short line cannot pass on labels left from
      // the line before.
      std::memset(labels, 0, sizeof labels);
      vdm_SDRCScanInts(t.line, 10, k, labels);
    }
    for (int i = 0; i < k; ++i) add(labels[i]);
    done += k;
  }
  return true;
}

// Labels fit in what is left of the file: binary four bytes each, text ten columns each.
bool SdrcLabelsFit(vdm_SDRCLib* p, int n)
{
  // The product is formed in 64 bits because a corrupt count could overflow an int. Five labels
  // need 50 bytes in text form and 20 in binary.
  return n <= 0 || int64_t(n) * (p->binary ? 4 : 10) <= sdrc::SdrcRemaining(&p->file);
}

// One dataset 790 or 791: the set number and type, the name line, then the records into
// the case of that number. A case made here that received nothing is ended again.
template <typename Case, typename Prepare, typename Records>
void SdrcReadCaseSet(vdm_SDRCLib* p, int* eof, vsy_HashTable* table, Case* (*begin)(),
                     void (*end)(Case*), Prepare prepare, Records records)
{
  *eof = 0;
  SdrcText t{&p->file, eof};
  int head[2] = {0, 0};
  if (!t.Line()) return;
  vdm_SDRCScanInts(t.line, 10, 2, head);
  if (!t.Skip(1)) return;
  void* found = nullptr;
  // A set number met before continues the same case, so several datasets can add to one set.
  // prepare runs only for a case begun here.
  vsy_HashTableLookup(table, head[0], &found);
  Case* c = found ? static_cast<Case*>(found) : begin();
  if (!c) return t.SkipToDelimiter();
  if (!found) prepare(c);
  const bool stored = records(p, t, head[1], c);
  // A case found in the table already belongs to it and is kept whether or not this dataset added
  // anything. A new one passes to the table when something was stored, and is ended here
  // otherwise.
  if (found) return;
  if (stored)
    vsy_HashTableInsert(table, head[0], c);
  else
    end(c);
}

}  // namespace

extern "C" {

void vdm_SDRCLibReadLoadSets(vdm_SDRCLib* p, int* eof)
{
  SdrcReadCaseSet<vis_LCase>(
      p, eof, p->loadTable, vis_LCaseBegin, vis_LCaseEnd,
      [p](vis_LCase* lc) {
        // The grid function is attached to a new load case before its records arrive, and only
        // when the library has one.
        if (p->gridFun) vis_LCaseSetObject(lc, VIS_GRIDFUN, p->gridFun);
      },
      SdrcLoadRecords);
}

void vdm_SDRCLibReadRestraintSets(vdm_SDRCLib* p, int* eof)
{
  SdrcReadCaseSet<vis_RCase>(
      p, eof, p->restraintTable, vis_RCaseBegin, vis_RCaseEnd, [](vis_RCase*) {},
      SdrcRestraintRecords);
}

void vdm_SDRCLibReadUnits(vdm_SDRCLib* p, int* eof)
{
  *eof = 0;
  SdrcText t{&p->file, eof};
  int code = 0, mode = 2;
  double factor[3] = {1, 1, 1}, offset = 0;
  if (p->binary) {
    char text[21];
    double d[4];
    int end = 0;
    if (!t.BinaryInts(1, &code) || !t.BinaryText(20, text) || !t.BinaryInts(1, &mode) ||
        !t.BinaryDoubles(4, d) || !t.BinaryInts(1, &end))
      return;
    for (int i = 0; i < 3; ++i) factor[i] = d[i];
    offset = d[3];
  } else {
    if (!t.Line()) return;
    vdm_SDRCFieldInt(t.line, 0, 10, &code);
    char columns[11] = {};
    // The mode stands in columns 31 to 40 and may be absent. Lenient reading is on for this one
    // field and off again before the factors are read; a field that yields no integer gives mode
    // 2.
    if (std::strlen(t.line) > 30) vsy_StrCopyN(t.line + 30, 10, columns);
    vdm_SDRCFileLenient(1);
    if (vdm_SDRCScanInts(columns, 10, 1, &mode) != 1) mode = 2;
    vdm_SDRCFileLenient(0);
    if (!t.Reals(25, 3, factor) || !t.Reals(25, 1, &offset)) return;
    t.SkipToDelimiter();
    if (*eof) return;
  }
  // A zero factor would make the length or mass factor infinite: such a system is read
  // over like an unknown unit code.
  if (code < 1 || code > 10 || factor[0] == 0 || factor[1] == 0) return;
  if (!p->units) p->units = vis_UnitsBegin();
  if (!p->units) return;
  int temperature = 0;
  // In mode 2 the offset decides, and 273.15 is the Celsius one; in other modes the temperature
  // factor does. The offset's tolerance is 273.15 times 2e-7, the same relative tolerance used for
  // the other factors.
  if (mode == 2)
    temperature = std::fabs(offset - 273.15) < 5.462999999999999e-05 ? 302 : 304;
  else
    temperature = std::fabs(factor[2] - 1) < 2e-7 ? 301 : 303;
  // Indexed by the unit code, which the test above holds to 1..10. The entry 11, for code 9,
  // stands for the user unit and starts a search by factor.
  static const int kLength[11] = {0, 1, 9, 1, 9, 3, 2, 8, 3, 11, 3};
  // The file's factors count its units per SI unit, so the length unit in metres is the
  // reciprocal. Mass follows from force and length with time in seconds: a length factor of 1000
  // and a force factor of 1 give 0.001 m and 1000 kg.
  const double length = 1 / factor[0];
  const double mass = factor[0] / factor[1];
  // Returns the first unit of the range whose SI factor agrees within a relative 2e-7, else none.
  // The comparison is strict, so a unit whose factor stays 0 can never match.
  const auto search = [&](int type, int first, int last, double value, int none) {
    for (int u = first; u <= last; ++u) {
      double s = 0;
      vis_UnitsGetSIFactor(p->units, type, u, &s);
      if (std::fabs(value - s) < std::fabs(2e-7 * s)) return u;
    }
    return none;
  };
  int lengthUnit = kLength[code];
  if (lengthUnit == 11) {
    lengthUnit = search(1, 1, 10, length, 11);
    // The kit refuses these as a base unit; the file's factor is kept under the user unit.
    if (lengthUnit == 5 || lengthUnit == 6 || lengthUnit == 7 || lengthUnit == 10) lengthUnit = 11;
  }
  const int massUnit = search(2, 101, 108, mass, 109);
  vis_UnitsSetBase(p->units, 1, lengthUnit);
  vis_UnitsSetBase(p->units, 2, massUnit);
  vis_UnitsSetBase(p->units, 4, temperature);
  vis_UnitsSetConv(p->units, 1, 1);
  vis_UnitsSetConv(p->units, 2, 101);
  vis_UnitsSetConv(p->units, 4, 301);
  // The file's own factors are set even when a named unit was matched, after the base units and
  // the conversion targets have been chosen.
  vis_UnitsSetFactor(p->units, 1, length);
  vis_UnitsSetFactor(p->units, 2, mass);
  vis_UnitsSetFactor(p->units, 4, factor[2]);
  vis_UnitsSetFactor(p->units, 5, offset);
}

void vdm_SDRCLibReadSymmetry(vdm_SDRCLib* p, int* eof)
{
  *eof = 0;
  SdrcText t{&p->file, eof};
  // w[0] is the id, w[2] the coordinate system, w[3] the sector count and w[4] the number of
  // element labels. w[1] is used in neither form; the text form skips its line and leaves it 0.
  int w[5] = {0, 0, 0, 0, 0};
  if (p->binary) {
    if (!t.BinaryInts(5, w)) return;
  } else {
    if (!t.Line()) return;
    vdm_SDRCScanInts(t.line, 10, 1, &w[0]);
    if (!t.Skip(1) || !t.Line()) return;
    vdm_SDRCScanInts(t.line, 10, 3, &w[2]);
  }
  const int n = w[4];
  if (!SdrcLabelsFit(p, n)) {
    *eof = 1;
    return;
  }
  if (!p->symmetryIds) {
    p->symmetryIds = vsy_IntVecBegin();
    p->symmetryCoordSys = vsy_IntVecBegin();
    p->symmetrySectors = vsy_IntVecBegin();
  }
  // The map is sized by the element count and filled through elemIds, so the elements have to be
  // known before this dataset is read. It is made once and shared by later symmetry datasets.
  if (n > 0 && !p->symmetryElemIds) {
    p->symmetryElemIds = vis_IdTranBegin();
    if (p->symmetryElemIds) vis_IdTranDef(p->symmetryElemIds, p->frame.numelem);
  }
  if (!p->symmetryIds || !p->symmetryCoordSys || !p->symmetrySectors) return;
  // The three vectors are parallel and count from 1, so the counter is raised first and then used
  // as the common position.
  p->numSymmetries += 1;
  vsy_IntVecSet(p->symmetryIds, p->numSymmetries, w[0]);
  vsy_IntVecSet(p->symmetryCoordSys, p->numSymmetries, w[2]);
  vsy_IntVecSet(p->symmetrySectors, p->numSymmetries, w[3]);
  const bool ok = SdrcReadLabels(p, t, n, [&](int label) {
    const int e = SdrcElemIndex(p, label);
    // The element is marked with the file's symmetry id, not with the position in the vectors.
    // Labels that are not in the model are passed over.
    if (e > 0 && p->symmetryElemIds) vis_IdTranSetId(p->symmetryElemIds, e, w[0]);
  });
  if (!ok) return;
  if (p->binary) {
    int end = 0;
    t.BinaryInts(1, &end);
  } else {
    t.SkipToDelimiter();
  }
}

void vdm_SDRCLibReadThermalGroups(vdm_SDRCLib* p, int dataset, int* eof)
{
  *eof = 0;
  SdrcText t{&p->file, eof};
  char name[VDM_SDRCFILE_LINE];
  int count = 0;
  if (p->binary) {
    if (!t.BinaryText(-80, name) || !t.BinaryInts(1, &count)) return;
  } else {
    if (!t.Line()) return;
    std::strcpy(name, t.line);
    if (!t.Line()) return;
    vdm_SDRCScanInts(t.line, 10, 1, &count);
  }
  sdrc::SdrcChomp(name);
  int len = 0;
  vsy_StrLenTrim(name, &len);
  name[len] = 0;
  // A record is four lines (text) or 28 words (binary) at the least.
  if (count < 0 || int64_t(count) * (p->binary ? 112 : 8) > sdrc::SdrcRemaining(&p->file)) {
    *eof = 1;
    return;
  }
  struct Value {
    const char* name;
    // The number counts from 1, so field 4 is f[3].
    int field;  // 0 the area, else f1..f8
  };
  static const Value k4001[] = {{"Convecting area", 0},   {"Stream id", 1},
                                {"Node id inlet", 4},     {"Node id outlet", 5},
                                {"Element id outlet", 6}, {"Element id wall", 7}};
  static const Value k4002[] = {{"Convecting area", 0}, {"Void id", 1}, {"Temperature type", 3}};
  static const Value k4003[] = {{"Convecting area", 0}, {"Zone id", 1}, {"Temperature type", 3}};
  static const Value k4004[] = {
      {"Convecting area", 0}, {"Void id", 1}, {"Region Index", 2}, {"Temperature type", 4}};
  const Value* values = dataset == 4001   ? k4001
                        : dataset == 4002 ? k4002
                        : dataset == 4003 ? k4003
                                          : k4004;
  // These counts must equal the lengths of the tables chosen above, since the fill loop runs over
  // them without another bound.
  const int numValues = dataset == 4001 ? 6 : dataset == 4004 ? 4 : 3;
  for (int r = 0; r < count; ++r) {
    // The second rows of integers and reals are read only to move past them. Of the reals just the
    // first, the area, is used, and it is the only one the text form fills.
    int f[8] = {}, ignored[8];
    float reals[6] = {}, more[6];
    if (p->binary) {
      if (!t.BinaryInts(8, f) || !t.BinaryInts(8, ignored) || !t.BinaryFloats(6, reals) ||
          !t.BinaryFloats(6, more))
        return;
    } else {
      if (!t.Line()) return;
      vdm_SDRCScanInts(t.line, 10, 8, f);
      if (!t.Skip(1) || !t.Line()) return;
      double area = 0;
      vdm_SDRCScanReals(t.line, 13, 1, &area);
      reals[0] = float(area);
      if (!t.Skip(1)) return;
    }
    // In 4004 the second integer is the region index, which moves the element count to the third.
    // Only 4001 lists nodes, and its node count is the third integer.
    const int numElems = dataset == 4004 ? f[2] : f[1];
    const int numNodes = dataset == 4001 ? f[2] : 0;
    if (!SdrcLabelsFit(p, numElems) || !SdrcLabelsFit(p, numNodes)) {
      *eof = 1;
      return;
    }
    vis_IdTran* group = vis_IdTranBegin();
    vis_UProp* up = vis_UPropBegin();
    if (!group || !up) {
      vis_IdTranEnd(group);
      vis_UPropEnd(up);
      *eof = 1;
      return;
    }
    vis_IdTranSetName(group, name);
    vis_IdTranSetLabel(group, f[0]);
    vis_IdTranSetUProp(group, up);
    p->numElemGroups += 1;
    // The group enters the table before its labels are read. If the file ends among the labels,
    // the return below leaves a partly filled group that the table already holds.
    vsy_HashTableInsert(p->elemGroupTable,
                        sdrc::SdrcFreeGroupKey(p->elemGroupTable, p->numElemGroups), group);
    for (int i = 0; i < numValues; ++i) {
      // The area is declared as type 2 and set as a float, the other values as type 1 and set as
      // integers. Property ids count from 1.
      vis_UPropSetType(up, i + 1, values[i].name, 1, values[i].field == 0 ? 2 : 1);
      if (values[i].field == 0)
        vis_UPropSetValuef(up, i + 1, reals[0]);
      else
        vis_UPropSetValuei(up, i + 1, f[values[i].field - 1]);
    }
    // Labels go into the group as read, without the lookup to indices that the symmetry reader
    // makes.
    if (!SdrcReadLabels(p, t, numElems, [&](int label) { vis_IdTranAddId(group, label); })) return;
    if (numNodes > 0) {
      vis_IdTran* nodes = vis_IdTranBegin();
      vis_UProp* nodeProp = vis_UPropBegin();
      if (!nodes || !nodeProp) {
        vis_IdTranEnd(nodes);
        vis_UPropEnd(nodeProp);
        *eof = 1;
        return;
      }
      vis_IdTranSetName(nodes, name);
      vis_IdTranSetLabel(nodes, f[0]);
      // The node group gets a property object of its own with the same values, so the two groups
      // share none. The copy relies on up having been filled above.
      vis_UPropCopy(nodeProp, up);
      vis_IdTranSetUProp(nodes, nodeProp);
      p->numNodeGroups += 1;
      vsy_HashTableInsert(p->nodeGroupTable,
                          sdrc::SdrcFreeGroupKey(p->nodeGroupTable, p->numNodeGroups), nodes);
      if (!SdrcReadLabels(p, t, numNodes, [&](int label) { vis_IdTranAddId(nodes, label); }))
        return;
    }
  }
  // The closing word, or the rest up to the delimiter in text form, is consumed so that the scan
  // goes on at the next dataset.
  if (p->binary) {
    int end = 0;
    t.BinaryInts(1, &end);
  } else {
    t.SkipToDelimiter();
  }
}

}  // extern "C"
