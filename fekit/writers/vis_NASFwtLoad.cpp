/*
 * Writes the load section of a Nastran bulk data deck, one load case at a time, with the case's
 * table id as the set id on its load cards. For each case, node loads, temperatures,
 * accelerations, face loads, heat generation and heat boundary conditions are read from the case
 * by type number and printed as fixed-width cards. Node and element numbers are 1-based indices,
 * turned into deck ids just before printing. Extra grids, scalar points, surfaces, properties and
 * materials take their ids from the running maxima in the writer object, so those maxima must
 * already cover the ids in use when vis_NASFwtWriteLoads starts.
 */
#include "writers/vis_NASFwt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "vis/vis_Connect.h"
#include "vis/vis_ElemValue.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_GridFunIds.h"
#include "vis/vis_LCase.h"
#include "vis/vis_Shape.h"
#include "vis_FwtContract.h"
#include "vis_NASFwt_p.h"

using vis_nasfwt::CardPrint;

namespace {

constexpr double kTwoPi = 6.283185307179586;

int NodeKind(vis_NASFwt* p, int index)
{
  int kind = 0;
  vis_GridFunNodeAssoc(p->gridfun, 0, 1, &index, &kind);
  return kind;
}

// Callers skip an element whose result is 0 and branch on 1, 2, 3 and 14 to choose the card
// layout.
int Feature(vis_NASFwt* p, int index)
{
  int kind = 0;
  vis_GridFunElemAssoc(p->gridfun, 0, 1, &index, &kind);
  return kind;
}

int ElemId(vis_NASFwt* p, int index)
{
  return vis_fwt::ElemNumber(p->elemnums, p->gridfun, p->elemflag, index);
}

double Norm(const double* v)
{
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// Returns an owning string, so the text outlives the local buffer. Callers use c_str() within the
// same print statement, while the temporary still exists.
std::string Text8(double value)
{
  char text[16];
  return vis_NASFwtFormatReal8(value, text);
}

// Calls visit(index, values) for the nodes that carry a concentrated load of
// the type and exist.
template <typename Visit>
void EachLoadedNode(vis_NASFwt* p, vis_LCase* lc, int type, Visit visit)
{
  int max = 0;
  vis_LCaseConcMax(lc, type, &max);
  for (int i = 1; i <= max; ++i) {
    int flag = 0;
    vis_LCaseConcFlag(lc, i, type, &flag);
    if (!flag || NodeKind(p, i) == 0) continue;
    // Six slots, zeroed for each node; the visitors here read the first three for vectors and only
    // the first for scalars and temperatures.
    double v[6] = {0, 0, 0, 0, 0, 0};
    vis_LCaseConcdv(lc, i, type, v);
    visit(i, v);
  }
}

// Splits each vector into magnitude and unit direction, the form both cards take. For example (3,
// 0, 4) becomes 5 with direction (0.6, 0, 0.8).
void WriteVectors(vis_NASFwt* p, FILE* f, vis_LCase* lc, int sid, int type, const char* card)
{
  EachLoadedNode(p, lc, type, [&](int i, const double* v) {
    const double m = Norm(v);
    // A zero vector has no direction and would divide by zero below, so it gets no card.
    if (m == 0.0) return;
    CardPrint(f, "%s%8d%8d%8d", card, sid, vis_nasfwt::NodeId(p, i), 0);
    const double values[4] = {m, v[0] / m, v[1] / m, v[2] / m};
    vis_NASFwtWriteReals8(f, 0, 4, values, 1);
  });
}

// Writes a set default when one value dominates, then a TEMP card for each loaded node that
// differs from it.
void WriteTemperatures(vis_NASFwt* p, FILE* f, vis_LCase* lc, int sid)
{
  int max = 0;
  vis_LCaseConcMax(lc, 4, &max);
  if (max == 0) return;
  // Raised as soon as the case has a temperature range, before it is known which cards will be
  // printed.
  if (p->maxtempset < sid) p->maxtempset = sid;
  int count = 0;
  double t = 0.0;
  vis_NASFwtTempDefault(p, lc, &count, &t);
  if (count > 0) {
    CardPrint(f, "TEMPD   %8d", sid);
    vis_NASFwtWriteReal8(f, 0, t, 1);
  }
  EachLoadedNode(p, lc, 4, [&](int i, const double* v) {
    // The comparison is exact, since the default was copied from these same values. Without a
    // default, every visited node is written.
    if (count > 0 && v[0] == t) return;
    CardPrint(f, "TEMP    %8d%8d", sid, vis_nasfwt::NodeId(p, i));
    vis_NASFwtWriteReal8(f, 0, v[0], 1);
  });
}

void WriteAccelerations(vis_NASFwt* p, FILE* f, vis_LCase* lc, int sid, int ordinal)
{
  int flag = 0;
  vis_LCaseAccelFlag(lc, &flag);
  if (!flag) return;
  double g[3] = {0, 0, 0}, c[3] = {0, 0, 0}, w[3] = {0, 0, 0}, a[3] = {0, 0, 0};
  vis_LCaseAcceldv(lc, g, c, w, a);
  // The scale factor is 1.0, so the vector itself carries the size of the gravity acceleration.
  if (g[0] != 0 || g[1] != 0 || g[2] != 0) {
    CardPrint(f, "GRAV    %8d%8d", sid, 0);
    const double values[4] = {1.0, g[0], g[1], g[2]};
    vis_NASFwtWriteReals8(f, 0, 4, values, 1);
  }
  const double wn = Norm(w), an = Norm(a);
  if (wn == 0.0 && an == 0.0) return;
  int grid = 0, largest = 0;
  bool found = false;
  int count = 0;
  if (p->connect) vis_ConnectNumber(p->connect, 1, &count);
  for (int i = 1; i <= count; ++i) {
    double x[3];
    int uid = 0;
    vis_ConnectCoordsdv(p->connect, 1, &i, x);
    vis_ConnectNodeAssoc(p->connect, 10, 1, &i, &uid);
    largest = std::max(largest, uid);
    // Coordinates must match exactly; a node that is off by rounding does not count as the centre,
    // and a new grid is made. The search stops at the first match, so largest covers all nodes
    // only when none matched, the one case that uses it.
    if (x[0] == c[0] && x[1] == c[1] && x[2] == c[2]) {
      grid = uid;
      found = true;
      break;
    }
  }
  if (!found) {
    // After the largest id by the case's place among those visited, unless a
    // grid or scalar point made before holds that id already: then after
    // those. Later scalar points follow it.
    grid = largest + ordinal;
    // With a largest id of 120 and the second case, grid is 122. If maxnodeid is already 125, it
    // becomes 126.
    if (grid <= p->maxnodeid) grid = p->maxnodeid + 1;
    p->maxnodeid = grid;
    CardPrint(f, "GRID    %8d%8d", grid, 0);
    vis_NASFwtWriteReals8(f, 0, 3, c, 1);
  }
  CardPrint(f, "RFORCE  %8d%8d", sid, grid);
  // RFORCE takes revolutions per unit time, hence the division by two pi. The wn tests avoid
  // dividing by zero when only the angular acceleration is set.
  const double values[4] = {wn / kTwoPi, wn ? w[0] / wn : 0.0, wn ? w[1] / wn : 0.0,
                            wn ? w[2] / wn : 0.0};
  vis_NASFwtWriteReals8(f, 1, 4, values, 1);
  if (an != 0.0) vis_NASFwtWriteReal8(f, 1, an / kTwoPi, 1);
}

// Face pressures and tractions.
void WriteFaceLoads(vis_NASFwt* p, FILE* f, vis_LCase* lc, int sid, int maxnode)
{
  int max1 = 0, max2 = 0;
  vis_LCaseDistMax(lc, 3, 1, &max1);
  vis_LCaseDistMax(lc, 3, 2, &max2);
  std::vector<int> nodes(static_cast<size_t>(maxnode) + 32);
  std::vector<double> values(3 * (static_cast<size_t>(maxnode) + 32));
  for (int e = 1; e <= std::max(max1, max2); ++e) {
    int mask = 0, type = 1;
    vis_LCaseDistFlag(lc, 3, e, 1, &mask);
    // Tractions win: pressures on an element are looked at only when it has no traction on any
    // face.
    if (mask == 0) {
      type = 2;
      vis_LCaseDistFlag(lc, 3, e, 2, &mask);
    }
    const int feature = Feature(p, e);
    if (mask == 0 || feature == 0) continue;
    const int eid = ElemId(p, e);
    int shape = 0, maxi = 0, maxj = 0, maxk = 0, n = 0, nfaces = 0;
    vis_GridFunTopology(p->gridfun, e, &shape, &maxi, &maxj, &maxk);
    vis_GridFunElemNode(p->gridfun, e, &n, nodes.data());
    // The buffers are sized from maxnode, so a larger count is not used to index them.
    if (n < 0 || n > maxnode) continue;
    vis_GridFunElemNum(p->gridfun, 3, e, &nfaces);
    for (int face = 1; face <= nfaces && face <= 32; ++face) {
      // Bit 0 stands for face 1, so a mask of 5 selects faces 1 and 3.
      if (!(mask & (1 << (face - 1)))) continue;
      std::fill(values.begin(), values.end(), 0.0);
      vis_LCaseDistdv(lc, 3, e, face, type, 0, values.data());
      int fshape = 0, fmaxi = 0, fmaxj = 0;
      vis_GridFunElemTopo(p->gridfun, 3, e, face, &fshape, &fmaxi, &fmaxj);
      int corners[32] = {0};
      vis_ShapeCornerNodes(fshape, fmaxi, fmaxj, 0, corners);
      // Only triangular (2) and quadrilateral (3) faces can be described by the card's corner
      // values.
      const int nc = fshape == 2 ? 3 : fshape == 3 ? 4 : 0;
      if (nc == 0) continue;
      double pk[4] = {0, 0, 0, 0}, unit[3] = {0, 0, 0};
      const int comps = type == 1 ? 3 : 1;
      for (int k = 0; k < nc; ++k) {
        // Corner numbers are zero-based node positions on the face, so corner 2 of a traction
        // starts at values[6], and of a pressure at values[2].
        const double* v = values.data() + static_cast<size_t>(corners[k]) * comps;
        // A traction is reduced to a magnitude per corner plus one direction, taken from the first
        // corner, because the card has room for a single direction.
        pk[k] = type == 1 ? Norm(v) : v[0];
        if (k == 0 && type == 1 && pk[0] != 0.0)
          for (int d = 0; d < 3; ++d) unit[d] = v[d] / pk[0];
      }
      bool uniform = true;
      for (int k = 1; k < nc; ++k) uniform = uniform && pk[k] == pk[0];
      // A solid's face is identified by grid ids. The first names a corner of the face; the second
      // names the opposite corner on a quadrilateral face, or for shape 4 the node that is not on
      // the face. Face 1 there gives position 3, the fourth node, and face 4 gives position 0.
      if (feature == 1) {
        int fc = 0, fpos[32] = {0};
        vis_ShapeFaceCorners(shape, maxi, maxj, maxk, face - 1, &fc, fpos);
        auto id = [&](int pos) {
          // Positions outside the element's node list yield 0 instead of reading past it.
          return pos >= 0 && pos < n ? vis_nasfwt::NodeId(p, nodes[static_cast<size_t>(pos)]) : 0;
        };
        const int g1 = fc > 0 ? id(fpos[0]) : 0;
        int g2 = 0;
        if (shape == 7 || (shape == 6 && nc == 4))
          g2 = fc > 2 ? id(fpos[2]) : 0;
        else if (shape == 4)
          g2 = id(4 - face);
        CardPrint(f, "PLOAD4  %8d%8d", sid, eid);
        vis_NASFwtWriteReal8(f, 0, pk[0], 0);
        // Blank second to fourth pressures default to the first, so a uniform load needs one
        // number. The three fields must still be filled with blanks to keep the grid ids in their
        // columns.
        if (uniform) {
          vis_NASFwtWriteString8(f, 2, " ", 0);
        } else {
          for (int k = 1; k < 4; ++k) {
            if (k < nc)
              vis_NASFwtWriteReal8(f, 0, pk[k], 0);
            else
              CardPrint(f, "%8s", "");
          }
        }
        CardPrint(f, "%8d%8d\n", g1, g2);
        if (type == 1) vis_NASFwtWriteReals8(f, 2, 3, unit, 1);
      } else if (feature == 2) {
        const int count = uniform ? 1 : nc;
        if (type == 1) {
          CardPrint(f, "PLOAD4  %8d%8d", sid, eid);
          vis_NASFwtWriteReals8(f, 0, count, pk, 1);
          vis_NASFwtWriteReals8(f, 2, 3, unit, 1);
        } else {
          double neg[4];
          // Pressure on a solid acts into the face, but on a shell it acts along the element
          // normal, so the sign is turned for shells. Tractions keep their sign because they carry
          // their own direction.
          for (int k = 0; k < 4; ++k) neg[k] = -pk[k];
          // PLOAD2 holds one pressure per element, so varying pressures, and elements with maxi
          // above 2, use PLOAD4.
          if (uniform && maxi <= 2) {
            CardPrint(f, "PLOAD2  %8d", sid);
            vis_NASFwtWriteReal8(f, 0, neg[0], 0);
            CardPrint(f, "%8d\n", eid);
          } else {
            CardPrint(f, "PLOAD4  %8d%8d", sid, eid);
            vis_NASFwtWriteReals8(f, 0, count, neg, 1);
          }
        }
      }
    }
  }
}

// QVOL takes one rate per element, so the nodal values are averaged. The wide-field form is used,
// and the 0 fills the control node field.
void WriteHeatGeneration(vis_NASFwt* p, FILE* f, vis_LCase* lc, int sid, int maxnode)
{
  int max = 0;
  vis_LCaseElemMax(lc, 2, &max);
  std::vector<double> values(static_cast<size_t>(maxnode) + 32);
  for (int e = 1; e <= max; ++e) {
    int flag = 0;
    vis_LCaseElemFlag(lc, e, 2, &flag);
    if (!flag || Feature(p, e) == 0) continue;
    int n = 0;
    vis_GridFunElemNum(p->gridfun, 1, e, &n);
    if (n <= 0 || n > maxnode) continue;
    std::fill(values.begin(), values.end(), 0.0);
    vis_LCaseElemdv(lc, e, 2, values.data());
    double mean = 0.0;
    vis_ElemMeanValuedv(n, 1, values.data(), &mean);
    CardPrint(f, "QVOL*   %16d%16.8E%16d%16d\n", sid, mean, 0, ElemId(p, e));
  }
}

// The id of the heat-transfer surface of edge (enttype 2) or face (3) `no`
// of element e, after writing its CHBDYE card where one is needed; 0 when
// the edge or face can carry no surface.
int Surface(vis_NASFwt* p, FILE* f, int eid, int feature, int enttype, int no, int shape,
            int planar)
{
  // Such an element is itself the surface, so no card is needed and no id is used up.
  if (feature == 14) return eid;
  // Only the continuum and shell kinds have a surface the deck can name.
  if (feature != 1 && feature != 2 && feature != 3) return 0;
  if (enttype == 2 && shape != 2 && shape != 3) return 0;
  // Taken only after the checks above, so a rejected edge or face leaves no gap in the numbering.
  // Each call makes a new surface: an edge with both flux and convection gets two.
  const int s = ++p->maxelemid;
  int side = 1;
  // A shell's own face is side 1, so its edges start at 2: edge 2 becomes side 3. A planar
  // continuum element has no such face and keeps the edge number. Solid faces are renumbered
  // through the side table.
  if (enttype == 2)
    side = feature == 1 && planar == 3 ? no : no + 1;
  else if (feature == 1 && shape >= 4 && shape <= 7)
    side = no >= 1 && no <= 6 ? vis_NASFwtSideTable[shape - 4][no - 1] : 1;
  CardPrint(f, "CHBDYE  %8d%8d%8d\n", s, eid, side);
  return s;
}

// Type 5 is a flux per node; type 6 is a convection pair, ambient temperature then film
// coefficient. The buffer has two values per node to hold the pairs.
void WriteHeatBoundary(vis_NASFwt* p, FILE* f, vis_LCase* lc, int sid, int enttype, int type,
                       int maxnode)
{
  int max = 0;
  vis_LCaseDistMax(lc, enttype, type, &max);
  std::vector<double> values(2 * (static_cast<size_t>(maxnode) + 32));
  // An edge or a face has no more nodes than its element.
  std::vector<int> pos(static_cast<size_t>(maxnode) + 32);
  for (int e = 1; e <= max; ++e) {
    int mask = 0;
    vis_LCaseDistFlag(lc, enttype, e, type, &mask);
    const int feature = Feature(p, e);
    if (mask == 0 || feature == 0) continue;
    const int eid = ElemId(p, e);
    int planar = 0, shape = 0, maxi = 0, maxj = 0, maxk = 0, count = 0;
    if (enttype == 2) vis_GridFunElemAssoc(p->gridfun, 25, 1, &e, &planar);
    vis_GridFunTopology(p->gridfun, e, &shape, &maxi, &maxj, &maxk);
    vis_GridFunElemNum(p->gridfun, enttype, e, &count);
    for (int no = 1; no <= count && no <= 32; ++no) {
      if (!(mask & (1 << (no - 1)))) continue;
      int n = 0;
      vis_GridFunElemCnn(p->gridfun, enttype, e, no, &n, pos.data());
      if (n <= 0 || n > maxnode) continue;
      std::fill(values.begin(), values.end(), 0.0);
      vis_LCaseDistdv(lc, enttype, e, no, type, 0, values.data());
      const int s = Surface(p, f, eid, feature, enttype, no, shape, planar);
      // The surface card precedes the load card that refers to its id.
      if (s == 0) continue;
      if (type == 5) {
        int same = 0;
        vis_ElemValuesEqualdv(n, 1, values.data(), &same);
        if (same) {
          CardPrint(f, "QBDY1   %8d%8s%8d\n", sid, Text8(values[0]).c_str(), s);
          continue;
        }
        // Varying flux needs one value per node, in the order the deck numbers the surface's
        // nodes.
        CardPrint(f, "QBDY2   %8d%8d", sid, s);
        const bool solidFace = enttype == 3 && feature != 14 && shape >= 4 && shape <= 7;
        for (int k = 0; k < n; ++k) {
          int at = k;
          if (solidFace && k < 8 && no <= 6) {
            // Table entries are 1-based: an entry of 3 at place k prints the third value there. An
            // entry of 0, or one beyond n, leaves the place with its own value.
            const int q = vis_NASFwtFaceNodeTable[shape - 4][no - 1][k];
            if (q > 0 && q <= n) at = q - 1;
          }
          // The name, two ids and six fluxes fill 72 columns, so the seventh flux starts a
          // continuation line with a blank first field.
          if (k == 6) std::fputs("\n        ", f);
          CardPrint(f, "%8s", Text8(values[static_cast<size_t>(at)]).c_str());
        }
        std::fputc('\n', f);
      } else {
        // The ambient temperature is carried by a new scalar point with a TEMP in this set. CONV
        // ties the surface to that point and to a new PCONV, which leads to a MAT4 holding the
        // coefficient. Only the first pair of values is used, so convection is constant over the
        // surface.
        const int point = ++p->maxnodeid;
        CardPrint(f, "SPOINT  %8d\n", point);
        CardPrint(f, "TEMP    %8d%8d%8s\n", sid, point, Text8(values[0]).c_str());
        const int c = ++p->maxpropid, m = ++p->maxmatid;
        // The runs of blanks skip whole 8-column fields: two here, three on MAT4. Changing their
        // width would shift the following value into another field.
        CardPrint(f, "CONV    %8d%8d                %8d\n", s, c, point);
        CardPrint(f, "PCONV   %8d%8d\n", c, m);
        CardPrint(f, "MAT4    %8d                        %8s\n", m, Text8(values[1]).c_str());
      }
    }
  }
}

}  // namespace

// Finds a temperature worth writing as a set default, or leaves count at 0. It measures the
// longest run of equal values in node order, not the total occurrences: 20, 20, 5, 20 counts as
// two.
void vis_NASFwtTempDefault(vis_NASFwt* p, vis_LCase* lc, int* count, double* temperature)
{
  *count = 0;
  *temperature = 0.0;
  const int total = p->numnode;
  int num = 0, max = 0;
  vis_LCaseConcNum(lc, 4, &num);
  vis_LCaseConcMax(lc, 4, &max);
  double candidate = 0.0;
  // Nodes without a temperature are the first candidate, with value 0; a run replaces them only if
  // it is strictly longer.
  int candidateCount = total - num;
  int gap = candidateCount != 0;
  bool inRun = false;
  double runValue = 0.0;
  int runLength = 0;
  for (int i = 1; i <= max; ++i) {
    int flag = 0;
    vis_LCaseConcFlag(lc, i, 4, &flag);
    if (!flag) {
      // A node without a temperature sets gap but does not end the current run.
      gap = 1;
      continue;
    }
    double v[6] = {0};
    vis_LCaseConcdv(lc, i, 4, v);
    if (!inRun) {
      inRun = true, runValue = v[0], runLength = 1;
    } else if (v[0] == runValue) {
      ++runLength;
    } else {
      if (runLength > candidateCount) candidate = runValue, candidateCount = runLength;
      runValue = v[0], runLength = 1;
    }
  }
  // The last run has no following value to close it, so it is compared here.
  if (inRun && runLength > candidateCount) candidate = runValue, candidateCount = runLength;
  // A default also reaches nodes that have no temperature, so with gaps only 0 is accepted. Of 200
  // nodes, all set and 150 in a row at 20, the default is 20; with ten unset there is none. Below
  // 100 nodes no default is sought.
  if (total >= 100 && candidateCount >= total / 2 && (gap == 0 || candidate == 0.0)) {
    *count = candidateCount;
    *temperature = candidate;
  }
}

void vis_NASFwtWriteLoads(vis_NASFwt* p, FILE* f)
{
  std::fputs("$          Loads\n", f);
  int maxnode = 0;
  vis_GridFunMaxElemNode(p->gridfun, &maxnode);
  // The value becomes a buffer size in the writers below, so a negative one must not get through.
  maxnode = std::max(maxnode, 0);
  int ordinal = 0;
  vis_nasfwt::EachInTable<vis_LCase>(p->lcase, [&](int sid, vis_LCase* lc) {
    // Counts every case visited, even one without loads, because WriteAccelerations offsets new
    // centre ids by it.
    ++ordinal;
    WriteVectors(p, f, lc, sid, 1, "FORCE   ");
    WriteVectors(p, f, lc, sid, 2, "MOMENT  ");
    WriteTemperatures(p, f, lc, sid);
    WriteAccelerations(p, f, lc, sid, ordinal);
    WriteFaceLoads(p, f, lc, sid, maxnode);
    EachLoadedNode(p, lc, 3, [&](int i, const double* v) {
      CardPrint(f, "SLOAD*  %16d%16d%16.8E\n", sid, vis_nasfwt::NodeId(p, i), v[0]);
    });
    WriteHeatGeneration(p, f, lc, sid, maxnode);
    WriteHeatBoundary(p, f, lc, sid, 2, 5, maxnode);
    WriteHeatBoundary(p, f, lc, sid, 3, 5, maxnode);
    WriteHeatBoundary(p, f, lc, sid, 2, 6, maxnode);
    WriteHeatBoundary(p, f, lc, sid, 3, 6, maxnode);
  });
}
