// The element result tables: stresses and strains (OES1X, OSTR1) with the
// principal values, directions and von Mises values derived from the kit's
// element-node tensors, strain energies (ONRGY1) and heat fluxes (HOEF1).
// Each table holds the elements kind by kind, one identification record and
// one data record per kind.
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_LMan_p.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibWrite_p.h"
#include "vdm/vdm_NASop2io.h"
#include "vis/vis_Connect.h"
#include "vis/vis_RProp.h"
#include "vis/vis_Shape.h"
#include "vis/vis_State.h"
#include "vis/vis_SymTens.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace naswrite {
namespace {

// Equals 1/sqrt(2). Multiplying the root of a sum of squared differences by it halves the sum
// under the root, as the von Mises formula needs.
constexpr double kVonMises = 0.7071067811865476;

// The name is eight characters padded with blanks, because the writers store it as two
// four-character words, name and name + 4. A shorter string would make the second read run past
// its end.
struct ElemName {
  int code;
  const char* name;
  int corners;
};

// The corner counts size the stress entries, so QUAD8 counts 4 and TRIA6 counts 3: midside nodes
// get no entry words. An element whose code is absent here (0 or 255, for example) is skipped by
// the writers.
constexpr ElemName kNames[] = {
    {67, "HEXA    ", 8},  {68, "PENTA   ", 6}, {39, "TETRA   ", 4},
    {144, "QUAD4   ", 4}, {64, "QUAD8   ", 4}, {74, "TRIA3   ", 3},
    {75, "TRIA6   ", 3},  {34, "BAR     ", 2}, {1, "ROD     ", 2},
};

// A null result is the writers' signal to skip the element, so each caller tests it before using
// the name or corner count.
const ElemName* NameOf(int code)
{
  for (const ElemName& n : kNames)
    if (n.code == code) return &n;
  return nullptr;
}

bool IsShell(int code)
{
  return code == 144 || code == 64 || code == 74 || code == 75;
}

// The element kinds of the model in ascending code, each kind's elements
// in element order; elements that no table takes are left out.
struct ElemOrder {
  // The two arrays run in parallel: codes[i] is the code of element order[i], and order holds
  // one-based element numbers. Elements without a known kind stay in the list with code 0, sorted
  // to the front.
  std::vector<int> codes, order;
  int numshell = 0, numbar = 0;
  explicit ElemOrder(vdm_NASLib* lib)
  {
    const int n = std::max(lib->frame.numelem, 0);
    codes.assign(size_t(n), 0);
    order.assign(size_t(n), 0);
    if (n > 0) vdm_NASLib_ElemTypeCodes(lib, codes.data(), order.data(), &numshell, &numbar);
  }
};

// The element's nodes and shape, false for an element of a form the tables
// leave out (first order above 3, more than 20 nodes).
struct ElemTopo {
  int shape = 0, maxi = 0, maxj = 0, maxk = 0, nn = 0;
  int nodes[27] = {};
};

// The node count is fetched and checked before the nodes are copied, so the fixed array of 27 is
// not filled for an element that is too large. On false, t->nn and t->nodes are still unset.
bool Topology(vis_Connect* c, int e, ElemTopo* t)
{
  vis_ConnectTopology(c, e, &t->shape, &t->maxi, &t->maxj, &t->maxk);
  int nn = 0;
  vis_ConnectElemNodeSize(c, e, &nn);
  if (t->maxi > 3 || nn > 20 || nn < 1) return false;
  vis_ConnectElemNode(c, e, &t->nn, t->nodes);
  return true;
}

// Indices are one-based. An index below 1 yields 0, which the tables then carry as the id.
int UserId(vis_Connect* c, bool node, int index)
{
  int id = 0;
  if (index < 1) return 0;
  if (node)
    vis_ConnectNodeAssoc(c, VIS_USERID, 1, &index, &id);
  else
    vis_ConnectElemAssoc(c, VIS_USERID, 1, &index, &id);
  return id;
}

// An element's values (every point and section) and how they are laid out.
struct ElemValues {
  // Values run by section, then point, then component. With 4 points of 6 components, component 3
  // of point 2 in section 1 is at (1 * 4 + 2) * 6 + 3 = 39.
  std::vector<float> v;
  int npts = 0, nsec = 0, per = 0;
  bool Read(vis_State* state, int e)
  {
    int stat = 0;
    vis_StateDataStat(state, 1, &e, &stat);
    // On this return the values of the element read before are still in place, so callers must
    // test the result before calling At on a reused object.
    if (!stat) return false;
    int ndat = 0;
    vis_StateDataNum(state, e, &ndat, &npts, &nsec);
    npts = std::max(npts, 1);
    nsec = std::max(nsec, 1);
    // ndat counts the values of all points and sections together: 48 values over 4 points and 2
    // sections give 6 components. Raising both counts to at least 1 keeps this division and the
    // one in Mean defined.
    per = ndat / (npts * nsec);
    // The doubled size leaves room for complex values; At indexes only the first ndat floats.
    v.assign(size_t(std::max(ndat, 1)) * 2, 0.0f);
    vis_StateData(state, 1, &e, v.data());
    return true;
  }
  // Component k of point p in section s; 0 where none is held.
  float At(int s, int p, int k) const
  {
    // Asking for too much is allowed and relied on: PutBar reads four sections whatever the state
    // holds. Only upper bounds are tested, so indices must not be negative.
    if (s >= nsec || p >= npts || k >= per) return 0.0f;
    return v[size_t((s * npts + p) * per + k)];
  }
  void Tensor(int s, int p, float t[6]) const
  {
    for (int k = 0; k < 6; ++k) t[k] = At(s, p, k);
  }
  // Averages each component over the points of one section, summing in double to limit rounding. A
  // section that is not held gives a zero tensor.
  void Mean(int s, float t[6]) const
  {
    for (int k = 0; k < 6; ++k) {
      double sum = 0;
      for (int p = 0; p < npts; ++p) sum += At(s, p, k);
      t[k] = float(sum / npts);
    }
  }
};

// Turns magnitudes too small to matter, and negative zero, into plain zero. NaN fails the
// comparison and passes through.
float Flush(double v)
{
  return std::fabs(v) <= 1e-37 ? 0.0f : float(v);
}

// Opens the data record of a new kind on a change of code.
class KindRuns {
 public:
  // Works only if equal codes arrive next to each other, which the sorted ElemOrder ensures;
  // otherwise a kind would get several records. The caller asks Change, fills the identification
  // record, then calls Start.
  explicit KindRuns(vdm_NASop2io* io) : m_io(io) {}
  bool Change(int code) const { return code != m_code; }
  void Start(int code, const int ident[146])
  {
    // The previous kind's data record must be closed before the next identification record is
    // written.
    End();
    WriteIdent(m_io, ident);
    vdm_NASop2ioDataInit(m_io);
    m_code = code;
    m_open = true;
  }
  void End()
  {
    // The flag makes End harmless when no kind was ever started, so a table without entries closes
    // no record.
    if (m_open) vdm_NASop2ioDataTerm(m_io);
    m_open = false;
  }

 private:
  vdm_NASop2io* m_io;
  // No element code is negative, so the first element written always counts as a change.
  int m_code = -1;
  bool m_open = false;
};

vdm_Library* StagedLibrary(vdm_NASLib* lib)
{
  vdm_Library* library = nullptr;
  if (lib->stagedf) vdm_DataFunGetLibrary(lib->stagedf, &library);
  return library;
}

// A staged dataset of the name into a new state, null when there is none.
vis_State* LoadCompanion(vdm_NASLib* lib, const char* name, int enttype, int subtype)
{
  vdm_Library* library = StagedLibrary(lib);
  if (!library || vdm_lman::FindDataset(library, name) < 0) return nullptr;
  vis_State* st = vis_StateBegin();
  vis_RProp* rp = vis_RPropBegin();
  bool ok = st && rp;
  if (ok) {
    vis_StateSetObject(st, 2070, lib->gridfun);
    ok = LoadStaged(lib, st, rp, name, enttype, subtype);
  }
  vis_RPropEnd(rp);
  if (!ok) {
    vis_StateEnd(st);
    return nullptr;
  }
  return st;
}

// Fills the entry from word 4 on: 21 words for the centre, then 21 per corner from word 25. For a
// HEXA the last corner starts at 25 + 21 * 7 = 172 and ends at word 192, the last of its 193.
void PutSolidPoints(vis_Connect* c, const ElemTopo& t, const ElemValues& ev, int corners, int* w)
{
  float tensor[6];
  // The centre's principal and von Mises values come from the averaged tensor, not from averaging
  // the corner results. Two opposite corner tensors therefore cancel to a von Mises value of 0.
  // The centre carries id 0.
  ev.Mean(0, tensor);
  vdm_NASLib_SolidPoint(tensor, 0, w + 4);
  int pos[27] = {};
  vis_ShapeCornerNodes(t.shape, t.maxi, t.maxj, t.maxk, pos);
  for (int k = 0; k < corners; ++k) {
    ev.Tensor(0, k, tensor);
    const int p = pos[k];
    const int id = p >= 0 && p < t.nn ? UserId(c, true, t.nodes[p]) : 0;
    vdm_NASLib_SolidPoint(tensor, id, w + 25 + 21 * k);
  }
}

// Writes a lower and an upper fibre of 8 words each, at minus and plus half the thickness, for the
// centre and then for each corner. The lower fibre takes section 0, the upper the last one; with a
// single section both show the same tensor.
void PutShellFibres(vis_Connect* c, const ElemTopo& t, const ElemValues& ev,
                    const std::vector<float>& thick, int code, int corners, int* w)
{
  double tmean = 0;
  for (float x : thick) tmean += x;
  tmean /= double(std::max<size_t>(thick.size(), 1));
  const int last = ev.nsec - 1;
  float tensor[6];
  // A TRIA3 entry has only the element id ahead of its fibres and ends after the centre: 1 + 16 =
  // 17 words. The other shells also have a text word and the corner count, so their corners start
  // at 3 + 16 = 19.
  const int centre = code == 74 ? 1 : 3;
  ev.Mean(0, tensor);
  vdm_NASLib_ShellFibre(float(-tmean / 2), tensor, w + centre);
  ev.Mean(last, tensor);
  vdm_NASLib_ShellFibre(float(tmean / 2), tensor, w + centre + 8);
  if (code == 74) return;
  int pos[27] = {};
  vis_ShapeCornerNodes(t.shape, t.maxi, t.maxj, t.maxk, pos);
  for (int k = 0; k < corners; ++k) {
    int* at = w + 19 + 17 * k;
    const int p = pos[k];
    at[0] = p >= 0 && p < t.nn ? UserId(c, true, t.nodes[p]) : 0;
    const float tk = size_t(k) < thick.size() ? thick[size_t(k)] : 1.0f;
    ev.Tensor(0, k, tensor);
    vdm_NASLib_ShellFibre(-tk / 2, tensor, at + 1);
    ev.Tensor(last, k, tensor);
    vdm_NASLib_ShellFibre(tk / 2, tensor, at + 9);
  }
}

// The bar's 16 words: per end the first tensor component at the four
// recovery points (sections 0 to 3), an axial value (0: not held in the
// tensors), their maximum and minimum and a margin of safety (0).
void PutBar(const ElemTopo& t, const ElemValues& ev, int* w)
{
  // The first end takes 8 words, the second 7 because it has no axial word; with the id that makes
  // 1 + 8 + 7 = 16. Sections that are not held read as 0 and take part in the maximum and minimum.
  for (int end = 0; end < 2; ++end) {
    const int p = end == 0 ? 0 : std::max(t.nn - 1, 0);
    int* at = w + 1 + 8 * end;
    float s[4];
    for (int k = 0; k < 4; ++k) s[k] = ev.At(k, p, 0);
    for (int k = 0; k < 4; ++k) at[k] = RealWord(s[k]);
    if (end == 0) {
      at[4] = RealWord(0.0);
      at[5] = RealWord(*std::max_element(s, s + 4));
      at[6] = RealWord(*std::min_element(s, s + 4));
      at[7] = RealWord(0.0);
    } else {
      at[4] = RealWord(*std::max_element(s, s + 4));
      at[5] = RealWord(*std::min_element(s, s + 4));
      at[6] = RealWord(0.0);
    }
  }
}

}  // namespace

extern "C" void vdm_NASLib_WriteStressRecords(vdm_NASLib* lib, vis_RProp* rprop, vis_State* state,
                                              int root, int approach, int format)
{
  (void)format;  // entries hold real values: the real part of a complex state
  vis_Connect* c = lib->stageconnect;
  vdm_NASop2io* io = lib->op2io;
  ElemOrder eo(lib);
  int section = 0;
  vis_StateGetSection(state, &section);
  // The section is state shared with the caller, so the old one is kept and put back after the
  // loop.
  vis_StateSetSection(state, 0);
  vis_State* thickstate = nullptr;
  if (eo.numshell > 0) thickstate = LoadCompanion(lib, "THICKNESS.EL", 4, 1);
  KindRuns runs(io);
  ElemValues ev, tv;
  std::vector<int> w;
  for (size_t at = 0; at < eo.order.size(); ++at) {
    const int e = eo.order[at], code = eo.codes[at];
    const ElemName* kind = NameOf(code);
    if (!kind) continue;
    ElemTopo t;
    if (!Topology(c, e, &t) || !ev.Read(state, e)) continue;
    const int corners = kind->corners;
    const bool solid = code == 67 || code == 68 || code == 39;
    // Words per entry, which must match what the Put functions fill: HEXA 193, PENTA 151, TETRA
    // 109, QUAD4 and QUAD8 87, TRIA6 70, TRIA3 17, rod 5. The last case is the bar, the only kind
    // left.
    const int perentry = solid           ? 21 * corners + 25
                         : code == 74    ? 17
                         : IsShell(code) ? 17 * corners + 19
                         : code == 1     ? 5
                                         : 16;
    // Reached only after the element's topology and values were accepted, so a kind without usable
    // elements leaves no empty record.
    if (runs.Change(code)) {
      int ident[146];
      IdentRecord(rprop, approach, 5, code, 1, perentry, ident);
      ident[10] = root == 30 ? 15 : 1;
      runs.Start(code, ident);
    }
    // Clearing the entry for each element keeps unset words, such as a rod's margin and torsion,
    // at zero instead of carrying over the previous element.
    w.assign(size_t(perentry), 0);
    // The first word is ten times the user id plus 2: element 17 is written as 172. The other
    // tables here do the same.
    w[0] = UserId(c, false, e) * 10 + 2;
    if (solid) {
      w[1] = 0;
      w[2] = TextWord("GRID");
      w[3] = corners;
      PutSolidPoints(c, t, ev, corners, w.data());
    } else if (IsShell(code)) {
      // Thickness stays at 1 for every node when no thickness dataset was loaded or it has no data
      // for this element.
      std::vector<float> thick(size_t(t.nn), 1.0f);
      if (thickstate && tv.Read(thickstate, e))
        for (int k = 0; k < t.nn; ++k) thick[size_t(k)] = tv.At(0, k, 0);
      if (code != 74) {
        w[1] = TextWord("CEN/");
        w[2] = corners;
      }
      PutShellFibres(c, t, ev, thick, code, corners, w.data());
    } else if (code == 1) {
      // A rod: its axial value, the first tensor component of its nodes;
      // the margin, torsion and torsion margin are not held in the tensors.
      float tensor[6];
      ev.Mean(0, tensor);
      w[1] = RealWord(tensor[0]);
    } else {
      PutBar(t, ev, w.data());
    }
    vdm_NASop2ioDataAdd(io, perentry, w.data());
  }
  runs.End();
  vis_StateSetSection(state, section);
  vis_StateEnd(thickstate);
}

extern "C" void vdm_NASLib_WriteEnergyRecords(vdm_NASLib* lib, vis_RProp* rprop, vis_State* state,
                                              int root, int approach)
{
  (void)root;  // one table holds strain energies only
  vis_Connect* c = lib->stageconnect;
  vdm_NASop2io* io = lib->op2io;
  // One sum per value of an entity: room for as many as the state holds.
  int maxdat = 0, maxpts = 0, maxsects = 0;
  vis_StateDataDims(state, &maxdat, &maxpts, &maxsects);
  std::vector<float> sums(size_t(std::max(maxdat, 1)) * 2, 0.0f);
  vis_StateSum(state, nullptr, sums.data());
  // Percentages refer to this sum of the first component, not to the sum of a kind.
  const float total = sums[0];
  int id1 = 0, id2 = 0, id3 = 0;
  vis_RPropGetIds(rprop, &id1, &id2, &id3);
  char densname[256] = "";
  vdm_DatasetBuildName(0, 51, 0, nullptr, "", 0, 4, 0, id1, id2, id3, densname);
  // The density is optional: without the dataset, or for an element it does not hold, the density
  // word is 0.
  vis_State* density = LoadCompanion(lib, densname, 4, 0);
  ElemOrder eo(lib);
  KindRuns runs(io);
  ElemValues ev, dv;
  double runsum = 0;
  // Closing entry of a kind: a fixed id in place of an element's, the energy sum of the kind, a
  // zero percentage and an integer -1. It reads runsum at the moment of the call.
  auto subtotal = [&]() {
    const int w[4] = {1000000000, RealWord(runsum), RealWord(0.0), -1};
    vdm_NASop2ioDataAdd(io, 4, w);
  };
  bool any = false;
  for (size_t at = 0; at < eo.order.size(); ++at) {
    const int e = eo.order[at], code = eo.codes[at];
    const ElemName* kind = NameOf(code);
    if (!kind || !ev.Read(state, e)) continue;
    if (runs.Change(code)) {
      // The subtotal belongs to the kind just finished, so it must be added before Start closes
      // that record and before runsum is reset. The flag skips it ahead of the first kind.
      if (any) subtotal();
      int ident[146];
      IdentRecord(rprop, approach, 18, 0, 1, 4, ident);
      ident[2] = RealWord(total);
      // Approaches 2 and 8 store the second id here and approach 1 stores zero; any other keeps
      // what IdentRecord set.
      ident[4] = approach == 2 || approach == 8 ? id2 : ident[4];
      if (approach == 1) ident[4] = 0;
      ident[5] = TextWord(kind->name);
      ident[6] = TextWord(kind->name + 4);
      ident[8] = approach;
      ident[9] = 4;
      ident[10] = 0;
      ident[11] = RealWord(total);
      runs.Start(code, ident);
      runsum = 0;
      any = true;
    }
    const float energy = ev.At(0, 0, 0);
    float dens = 0;
    if (density && dv.Read(density, e)) dens = dv.At(0, 0, 0);
    // An energy of 2.5 in a total of 50 gives 100 * 2.5 / 50 = 5 percent. A zero total gives 0
    // percent, avoiding a division by zero.
    const int w[4] = {UserId(c, false, e) * 10 + 2, RealWord(energy),
                      RealWord(total != 0 ? 100.0 * energy / total : 0.0), RealWord(dens)};
    vdm_NASop2ioDataAdd(io, 4, w);
    runsum += energy;
  }
  if (any) subtotal();
  runs.End();
  vis_StateEnd(density);
}

extern "C" void vdm_NASLib_WriteFluxRecords(vdm_NASLib* lib, vis_RProp* rprop, vis_State* gradstate,
                                            vis_State* fluxstate, int approach)
{
  vis_Connect* c = lib->stageconnect;
  vdm_NASop2io* io = lib->op2io;
  // The gradient state, when given, decides which elements get an entry; one held by the flux
  // state alone is then left out. Either state may be null, and with neither nothing is written.
  vis_State* lead = gradstate ? gradstate : fluxstate;
  if (!lead) return;
  ElemOrder eo(lib);
  KindRuns runs(io);
  ElemValues gv, fv;
  for (size_t at = 0; at < eo.order.size(); ++at) {
    const int e = eo.order[at], code = eo.codes[at];
    const ElemName* kind = NameOf(code);
    int stat = 0;
    vis_StateDataStat(lead, 1, &e, &stat);
    if (!kind || !stat) continue;
    if (runs.Change(code)) {
      int ident[146];
      IdentRecord(rprop, approach, 4, code, 1, 10, ident);
      runs.Start(code, ident);
    }
    // Both flags are needed because gv and fv keep the previous element's values after a failed
    // Read. A missing half is written as zeros.
    const bool hasgrad = gradstate && gv.Read(gradstate, e);
    const bool hasflux = fluxstate && fv.Read(fluxstate, e);
    // Ten words: id, two name words, three gradient components, three flux components and a
    // closing zero.
    int w[10] = {UserId(c, false, e) * 10 + 2, TextWord(kind->name), TextWord(kind->name + 4)};
    for (int k = 0; k < 3; ++k) {
      w[3 + k] = RealWord(hasgrad ? gv.At(0, 0, k) : 0.0f);
      w[6 + k] = RealWord(hasflux ? fv.At(0, 0, k) : 0.0f);
    }
    w[9] = 0;
    vdm_NASop2ioDataAdd(io, 10, w);
  }
  runs.End();
}

}  // namespace naswrite

extern "C" {

// Both arrays need room for numelem entries. On return they are in kind order, and codes[i]
// belongs to element order[i], not to element i + 1. The bar count covers code 34 only, not rods.
void vdm_NASLib_ElemTypeCodes(vdm_NASLib* lib, int* codes, int* order, int* numshell, int* numbar)
{
  *numshell = *numbar = 0;
  vis_Connect* c = lib->stageconnect;
  const int n = lib->frame.numelem;
  for (int e = 1; e <= n; ++e) {
    // Resetting these for each element leaves code 0 for any shape and type pair that no case
    // below matches. Solids go by shape alone, while shells and lines also need the right type;
    // maxi of 3 selects the QUAD8 and TRIA6 codes.
    int shape = 0, maxi = 0, maxj = 0, maxk = 0, type = 0, code = 0;
    if (c) {
      vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
      vis_ConnectElemAssoc(c, VIS_FEATYPE, 1, &e, &type);
    }
    if (!c)
      code = 0;
    else if (shape == 7)
      code = 67;
    else if (shape == 6)
      code = 68;
    else if (shape == 4)
      code = 39;
    else if (shape == 5 && lib->flavour == 7)
      code = 255;
    else if (shape == 3 && type == 2)
      code = maxi == 3 ? 64 : 144;
    else if (shape == 2 && type == 2)
      code = maxi == 3 ? 75 : 74;
    else if (shape == 1 && type == 5)
      code = 1;
    else if (shape == 1 && type == 4)
      code = 34;
    codes[e - 1] = code;
    order[e - 1] = e;
    if (naswrite::IsShell(code)) ++*numshell;
    if (code == 34) ++*numbar;
  }
  // Kinds in ascending code; within a kind the elements keep their order.
  std::stable_sort(order, order + n, [codes](int a, int b) { return codes[a - 1] < codes[b - 1]; });
  // The sort looks codes up by element number, so they can be rearranged only afterwards, through
  // a copy. Codes 67, 34, 67 for elements 1 to 3 give order 2, 1, 3 and codes 34, 67, 67.
  std::vector<int> sorted(size_t(std::max(n, 0)));
  for (int k = 0; k < n; ++k) sorted[size_t(k)] = codes[order[k] - 1];
  std::copy(sorted.begin(), sorted.end(), codes);
}

// Packs one point into 21 words. The tensor holds the three normal components first, then the
// shears. Each principal value is followed by its own direction, so s1 goes with vec[2] and s3
// with vec[0].
void vdm_NASLib_SolidPoint(const float tensor[6], int gridid, int record[21])
{
  float val[3], vec[3][3];
  vis_SymTensPrinc(tensor, 0, val, 1, vec);
  // Ascending values: the first principal stress is the largest.
  const float s1 = val[2], s2 = val[1], s3 = val[0];
  // A pure pull of 100 gives principals 100, 0, 0, hence sqrt(100^2 + 0 + 100^2) * 0.7071 = 100.
  const double vm =
      naswrite::kVonMises * std::sqrt(double(s1 - s2) * (s1 - s2) + double(s2 - s3) * (s2 - s3) +
                                      double(s3 - s1) * (s3 - s1));
  const float words[21] = {0,         tensor[0], tensor[3], s1,
                           vec[2][0], vec[2][1], vec[2][2], float((double(s1) + s2 + s3) / 3),
                           float(vm), tensor[1], tensor[4], s2,
                           vec[1][0], vec[1][1], vec[1][2], tensor[2],
                           tensor[5], s3,        vec[0][0], vec[0][1],
                           vec[0][2]};
  // Word 0 is left out of the loop because the grid id is stored as a plain integer, not as the
  // bits of a real.
  for (int k = 1; k < 21; ++k) record[k] = naswrite::RealWord(words[k]);
  record[0] = gridid;
}

void vdm_NASLib_ShellFibre(float z, const float tensor[6], int record[8])
{
  // Only the in-plane components are used: the two normals and, at index 3, their shear.
  const float t2[3] = {tensor[0], tensor[1], tensor[3]};
  float val[2], vec[2][2];
  vis_SymTens2DPrinc(t2, 0, val, 1, vec);
  const float major = val[1], minor = val[0];
  // Rounding can push a unit vector's component slightly past 1, where acos would return NaN.
  const double cx = std::clamp(double(vec[1][0]), -1.0, 1.0);
  const double angle = naswrite::Flush(std::acos(cx) * 180.0 / 3.141592653589793);
  // Same formula as for solids with the third principal value at zero. Pure shear with 100 and
  // -100 gives sqrt(200^2 + 100^2 + 100^2) * 0.7071 = 173.2.
  const double vm = naswrite::kVonMises * std::sqrt(double(major - minor) * (major - minor) +
                                                    double(minor) * minor + double(major) * major);
  const float words[8] = {z,     tensor[0], tensor[1], tensor[3], float(angle),
                          major, minor,     float(vm)};
  for (int k = 0; k < 8; ++k) record[k] = naswrite::RealWord(words[k]);
}

}  // extern "C"
