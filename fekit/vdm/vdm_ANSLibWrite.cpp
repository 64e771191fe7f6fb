/* The writer of ANSYS result files: a kit model (WriteModel) and its
 * displacement and stress states (WriteState), as release " 8.1" files in
 * big-endian byte form with 6 DOFs per node and room for 1000 sets. */

#include "vdm/vdm_ANSLib.h"
#include "vdm/vdm_ANSLibio.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Derive_p.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_RotAngle.h"
#include "vis/vis_Shape.h"
#include "vis/vis_State.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_IntDict.h"
#include "vsy/vsy_MachInfo.h"
#include "writers/vis_ANSElem.h"
#include "writers/vis_FwtContract.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kMaxSets = 1000;
constexpr int kNumDof = 6;
constexpr int kResHdr = 40;
constexpr int kGeoHdr = 20;
constexpr int kEtyWords = 150;
constexpr int kMinSlots = 32;
constexpr int kSolHdr = 100;
constexpr int kTimeValues = 100;
constexpr int kIndexWords = 25;
constexpr int kCorners[8] = {1, 2, 3, 4, 4, 5, 6, 8};
constexpr int kDimension[8] = {0, 1, 2, 2, 3, 3, 3, 3};

}  // namespace

/* What the writer keeps between WriteModel and the WriteState calls. */
struct vdm_ANSLibWriter {
  int failed = 0;      /* a write failed: the file gets no further writes */
  std::string refusal; /* why the model was refused, nothing of it written; "" when it was not */
  int modeldone = 0;   /* the model is in the file whole */
  int numnode = 0, numelem = 0, numsets = 0;
  int32_t resptr = 0;
  int32_t reshdr[kResHdr] = {};
  int32_t ptrdsi = 0, ptrtim = 0, ptrlsp = 0;
  std::vector<int32_t> setptr; /* low halves, then high halves */
  std::vector<double> times;
  std::vector<int32_t> steps;
  std::vector<int> written;  /* the model's element of each element written (1-based) */
  std::vector<int> elemform; /* degeneration form of each element written, 0 none */
  std::vector<int> nodenum;  /* the number the file gives each node (by index, 1-based) */
  std::vector<int> elemnum;  /* the same for each element written, by model index */
  vsy_IntDict* types = nullptr;
  vsy_IntDict* sets = nullptr;

  ~vdm_ANSLibWriter()
  {
    vsy_IntDictEnd(types);
    vsy_IntDictEnd(sets);
  }
};

namespace {

/* The file's position in words; -1 beyond what an int32 position holds. */
int64_t AnsWPos(vdm_ANSLib* lib)
{
  int32_t pos[2];
  vdm_ANSLibioTell(lib->io, pos);
  const int64_t p = int64_t(uint32_t(pos[0])) | (int64_t(pos[1]) << 32);
  return p > INT32_MAX ? -1 : p;
}

/* Each record is written whole or not at all: one that would end beyond
 * an int32 word position is refused before anything of it is written, and
 * a failed write stops the file. */
// The failure of a write of the file, naming the file and why it failed where the disk
// said so.
std::string AnsWriteErrorText(vdm_ANSLib* lib)
{
  const char* cause = lib->io ? vdm_ANSLibioWriteCause(lib->io) : "";
  if (!*cause) return "Write error";
  return std::string("Write error: filename= ") + vdm_ANSLibioPath(lib->io) + ": " + cause;
}

class AnsWriteStep {
 public:
  AnsWriteStep(vdm_ANSLib* lib, const char* fn) : lib_(lib), w_(lib->writer), fn_(fn) {}
  bool ok() const { return !w_->failed; }
  int32_t end()
  {
    vdm_ANSLibioSeekEnd(lib_->io);
    return here();
  }
  int32_t here()
  {
    const int64_t p = AnsWPos(lib_);
    return p < 0 ? 0 : int32_t(p);
  }
  bool ints(int32_t* data, int n) { return room(n + 3) && check(WriteI(data, n)); }
  bool doubles(double* data, int n) { return room(2 * int64_t(n) + 3) && check(WriteD(data, n)); }
  bool intsAt(int32_t pos, int32_t* data, int n) { return seek(pos) && ints(data, n); }
  bool readIntsAt(int32_t pos, int32_t* data, int n)
  {
    int st = 0;
    if (!seek(pos)) return false;
    vdm_ANSLibioReadInt(lib_->io, 0, n, data, &st);
    return check(st);
  }

 private:
  int WriteI(int32_t* data, int n)
  {
    int st = 0;
    vdm_ANSLibioWriteInt(lib_->io, 0, n, data, &st);
    return st;
  }
  int WriteD(double* data, int n)
  {
    int st = 0;
    vdm_ANSLibioWriteDouble(lib_->io, 0, n, data, &st);
    return st;
  }
  bool seek(int32_t pos)
  {
    int st = 0;
    vdm_ANSLibioSeek(lib_->io, 0, pos, nullptr, &st);
    return check(st);
  }
  bool room(int64_t words)
  {
    if (w_->failed) return false;
    const int64_t p = AnsWPos(lib_);
    if (p < 0 || p + words > INT32_MAX) {
      if (w_->refusal.empty()) w_->refusal = "the file would be too large";
      vdm_LibFrameFail(&lib_->frame, fn_, SYS_ERROR_OPERATION, "File too large");
      return false;
    }
    return true;
  }
  bool check(int st)
  {
    if (w_->failed) return false;
    if (st != 0 || vdm_ANSLibioError(lib_->io) != 0) {
      w_->failed = 1;
      vdm_LibFrameFail(&lib_->frame, fn_, SYS_ERROR_FILE, AnsWriteErrorText(lib_).c_str());
      return false;
    }
    return true;
  }
  vdm_ANSLib* lib_;
  vdm_ANSLibWriter* w_;
  const char* fn_;
};

/* Text in reading order in the big-endian file: the first character is the
 * most significant byte of its word, whatever the machine. */
void AnsPutText(int32_t* words, int nwords, const char* text)
{
  const size_t n = text ? std::strlen(text) : 0;
  for (int k = 0; k < nwords; ++k) {
    uint32_t w = 0;
    for (int b = 0; b < 4; ++b) {
      const size_t i = size_t(4 * k + b);
      const unsigned char c = i < n ? static_cast<unsigned char>(text[i]) : ' ';
      w = (w << 8) | c;
    }
    words[k] = int32_t(w);
  }
}

void AnsFileHeader(int32_t* h)
{
  std::memset(h, 0, 100 * sizeof *h);
  int st = 0, sec = 0, min = 0, hour = 0, day = 0, month = 0, year = 0;
  vsy_MachInfoTimeNum(&st, &sec, &min, &hour);
  vsy_MachInfoDateNum(&st, &day, &month, &year);
  h[0] = 12;
  h[1] = 1;
  h[2] = hour * 10000 + min * 100 + sec;
  h[3] = year * 10000 + month * 100 + day;
  h[4] = -1;
  AnsPutText(h + 9, 1, " 8.1");
  h[10] = 20040329;
  AnsPutText(h + 11, 3, "INTEL NT");
  AnsPutText(h + 14, 2, "jobname");
  AnsPutText(h + 16, 3, "FULL");
  // The environment value alone: a fallback to the login name would put it
  // into every file and make the bytes depend on the machine.
  char user[13] = "";
  if (const char* u = std::getenv("USERNAME")) std::snprintf(user, sizeof user, "%s", u);
  AnsPutText(h + 19, 3, user);
  h[25] = 16384;
  AnsPutText(h + 30, 8, "jobname");
  AnsPutText(h + 40, 20, "");
  AnsPutText(h + 60, 20, "");
  h[94] = 32768;
}

struct AnsElemType {
  int feature, special, planar, shape, order, form, routine;
  int keyopt[VIS_ANSELEM_KEYOPTS];
  bool mixedLost = false;  // a hybrid element of a type that has no mixed form
};

AnsElemType AnsChooseType(vis_Connect* cn, int e)
{
  int shape = 0, i = 0, j = 0, k = 0;
  vis_ConnectTopology(cn, e, &shape, &i, &j, &k);
  // A linear element may come with order 0 from its reader (or with all three orders): the
  // type and the node count are those of order 2, else a quadratic type would be chosen for
  // its corners, or no degenerate form found.
  vis_fwt::PlainOrders(shape, &i, &j, &k);
  int feature = 0, special = 0, planar = 0;
  vis_ConnectElemAssoc(cn, 0, 1, &e, &feature);
  vis_ConnectElemAssoc(cn, 12, 1, &e, &special);
  vis_ConnectElemAssoc(cn, 25, 1, &e, &planar);
  char name[9];
  AnsElemType t{feature, special, planar, shape, i, 0, 0, {}};
  vis_ANSElemTypeChoose(1, feature, special, planar, shape, i, nullptr, name, &t.routine, t.keyopt);
  // A hybrid element keeps its formulation as the mixed form of its type.
  if (vis_fwt::Hybrid(cn, e)) t.mixedLost = !vis_ANSElemMixedForm(t.routine, t.keyopt);
  // A plot line has its meshing type, which holds no degrees of freedom.
  if (t.routine == 0 && feature == 12 && shape == 1 && i == 2) t.routine = 200;
  vis_ANSElemFormFind(shape, i, j, k, t.routine, &t.form);
  // A type of another shape that no degenerate form maps onto (a spring to ground at one
  // node, where the spring type has two) has no place for the element.
  if (t.routine != 0 && t.form == 0) {
    int ts = 0, ti = 0, tj = 0, tk = 0, native = 0, flag = 0;
    vis_ANSElemTypeTopology(t.routine, t.keyopt, 0, &ts, &ti, &tj, &tk, &native, &flag);
    if (ts != shape) t.routine = 0;
  }
  if (t.form != 0) {
    int nodes = 0;
    vis_ANSElemFormTarget(t.form, &t.shape, &nodes);
  }
  return t;
}

int AnsShapeIndex(int shape)
{
  return shape >= 0 && shape < 8 ? shape : 0;
}

// The number the file gives node n or written element e.
int AnsNodeNumber(const vdm_ANSLibWriter* w, int n)
{
  return w->nodenum[size_t(n)];
}

int AnsElemNumber(const vdm_ANSLibWriter* w, int e)
{
  return w->elemnum[size_t(e)];
}

// The file numbers its nodes and its elements once each (its reader refuses a number
// twice): a node or element whose number one before it holds (two parts numbered alike, a
// plot line beside the bar it draws) gets a new number above all of the model's, and the
// write says so. Every other keeps its own. `take` tells which of 1..count the file holds;
// numbers[i] is given for each of them.
void AnsNumbers(vis_Connect* cn, int entity, int count, const std::vector<char>& take,
                std::vector<int>* numbers, const char* what)
{
  numbers->assign(size_t(count) + 1, 0);
  int top = 0;
  for (int i = 1; i <= count; ++i) {
    int id = i;
    if (entity == SYS_NODE)
      vis_ConnectNodeAssoc(cn, 10, 1, &i, &id);
    else
      vis_ConnectElemAssoc(cn, 10, 1, &i, &id);
    (*numbers)[size_t(i)] = id;
    if (id > top) top = id;
  }
  std::unordered_set<int> seen;
  vis_fwt::Tally anew;
  for (int i = 1; i <= count; ++i) {
    if (!take[size_t(i)]) continue;
    int& id = (*numbers)[size_t(i)];
    if (seen.insert(id).second) continue;
    anew.Add(id);
    id = ++top;
  }
  if (anew.count == 0) return;
  char message[256];
  std::snprintf(message, sizeof message,
                "%d %s(s) numbered anew above the model's numbers, repeating the number of "
                "one before: first id= %d",
                anew.count, what, anew.first);
  vsy_ErrorReport("vdm_ANSLibWriteModel", SYS_ERROR_NONE, message);
}

bool AnsWriteGeometry(vdm_ANSLib* lib, AnsWriteStep& io, vis_Connect* cn,
                      const std::vector<int>& etype, const std::vector<int>& routines)
{
  vdm_ANSLibWriter* w = lib->writer;
  const int nn = w->numnode, ne = int(w->written.size()), nt = int(routines.size());
  int maxnode = 0;
  vis_ConnectMaxElemNode(cn, &maxnode);
  const int slots = maxnode > kMinSlots ? maxnode : kMinSlots;
  int32_t geo[kGeoHdr] = {};
  geo[1] = nt;
  geo[3] = nn;
  geo[4] = ne;
  geo[16] = 24;
  geo[17] = slots;
  geo[18] = kEtyWords;
  const int32_t ptrgeo = io.end();
  if (!io.ints(geo, kGeoHdr)) return false;

  std::vector<int32_t> etyindex(size_t(nt > 0 ? nt : 1), 0);
  const int32_t ptrety = io.end();
  if (!io.ints(etyindex.data(), nt)) return false;
  vsy_IntDictInitIter(w->types);
  for (;;) {
    const char* key = nullptr;
    int t = 0;
    vsy_IntDictNextIter(w->types, &key, &t);
    if (!key) break;
    int feature = 0, shape = 0, order = 0, routine = 0, keyopt[13] = {}, used = 0;
    std::sscanf(key, "%d %d %d %d%n", &feature, &shape, &order, &routine, &used);
    for (int k = 1, n = 0; k <= 12 && std::sscanf(key + used, " %d%n", &keyopt[k], &n) == 1; ++k)
      used += n;
    int nodes = 0;
    vis_ShapeNumNode(shape, order, 0, 0, &nodes);
    int32_t ety[kEtyWords] = {};
    ety[0] = t;
    ety[1] = routines[size_t(t - 1)];
    for (int k = 1; k <= 12; ++k) ety[1 + k] = keyopt[k];
    ety[33] = 63;
    ety[60] = nodes;
    ety[62] = kCorners[AnsShapeIndex(shape)];
    ety[93] = ety[62];
    etyindex[size_t(t - 1)] = io.here();
    if (!io.ints(ety, kEtyWords)) return false;
  }

  const int32_t ptrloc = io.here();
  {
    std::vector<double> loc(size_t(nn) * 7, 0.0);
    for (int n = 1; n <= nn; ++n) {
      double* v = &loc[size_t(n - 1) * 7];
      v[0] = AnsNodeNumber(w, n);
      vis_ConnectCoordsdv(cn, 1, &n, v + 1);
    }
    if (!io.doubles(loc.data(), 7 * nn)) return false;
  }

  std::vector<int32_t> eid(size_t(ne > 0 ? ne : 1), 0);
  const int32_t ptreid = io.here();
  if (!io.ints(eid.data(), ne)) return false;
  std::vector<int> kit(static_cast<size_t>(slots)), ids(static_cast<size_t>(slots));
  std::vector<int32_t> rec(size_t(10 + slots));
  for (int we = 1; we <= ne; ++we) {
    int e = w->written[size_t(we - 1)], n = 0;
    vis_ConnectElemNode(cn, e, &n, kit.data());
    for (int k = 0; k < n; ++k)
      ids[size_t(k)] =
          kit[size_t(k)] >= 1 && kit[size_t(k)] <= nn ? AnsNodeNumber(w, kit[size_t(k)]) : 0;
    const int id = AnsElemNumber(w, e);
    const int form = w->elemform[size_t(we - 1)];
    std::fill(rec.begin(), rec.end(), 0);
    if (form != 0)
      vis_ANSElemMapNodes(1, form, &n, &rec[10], ids.data());
    else
      std::copy(ids.begin(), ids.begin() + n, rec.begin() + 10);
    rec[1] = etype[size_t(we - 1)];
    rec[8] = id;
    eid[size_t(we - 1)] = io.end();
    if (!io.ints(rec.data(), 10 + n)) return false;
  }

  geo[6] = ptrety;
  geo[8] = ptrloc;
  geo[10] = ptreid;
  if (!io.intsAt(ptrety, etyindex.data(), nt) || !io.intsAt(ptreid, eid.data(), ne) ||
      !io.intsAt(ptrgeo, geo, kGeoHdr))
    return false;
  io.end();
  lib->ptrgeo = ptrgeo;
  lib->ptrety = ptrety;
  lib->ptrloc = ptrloc;
  lib->ptreid = ptreid;
  lib->maxety = nt;
  return true;
}

void AnsWriteModel(vdm_ANSLib* lib, AnsWriteStep& io, vis_Connect* cn)
{
  vdm_ANSLibWriter* w = lib->writer;
  int nn = 0, ne = 0;
  vis_ConnectNumber(cn, 1, &nn);
  vis_ConnectNumber(cn, 4, &ne);
  w->numnode = nn;
  w->numelem = ne;
  lib->numdof = kNumDof;
  lib->maxsets = kMaxSets;
  lib->numsets = 0;

  int32_t file[100];
  AnsFileHeader(file);
  if (!io.ints(file, 100)) return;

  // One ANSYS type per (feature, shape, order, routine, key options): two elements of one
  // key share it. An element of no type the file holds (a rigid link, a boundary face, an
  // element of no kind) is left out, and said so: the reader would find no element there.
  std::vector<int> etype, routines;
  w->written.clear();
  w->elemform.clear();
  vis_fwt::LeftOut untyped("of no element type of the file");
  vis_fwt::Said hybrid(
      "element(s) of a hybrid formulation written in the displacement formulation, their "
      "element type having no mixed form");
  // Reduced integration and incompatible modes are key options of their own per type, which
  // the file's types do not carry: said.
  vis_fwt::FormulationLost formulations;
  for (int e = 1; e <= ne; ++e) {
    const AnsElemType t = AnsChooseType(cn, e);
    int id = e;
    vis_ConnectElemAssoc(cn, 10, 1, &e, &id);
    if (t.routine == 0) {
      if (t.feature != 0) untyped.Add(id);
      continue;
    }
    if (t.mixedLost) hybrid.Add(id);
    formulations.Add(cn, e, id);
    // The key options tell the reader the kind (plane stress or strain, axisymmetric, a
    // membrane): elements that differ in them have types of their own.
    char key[160];
    int at = std::snprintf(key, sizeof key, "%d %d %d %d", t.feature, t.shape, t.order, t.routine);
    for (int k = 1; k <= 12 && k < VIS_ANSELEM_KEYOPTS; ++k)
      at += std::snprintf(key + at, sizeof key - size_t(at), " %d", t.keyopt[k]);
    int index = 0;
    vsy_IntDictLookup(w->types, key, &index);
    if (index == 0) {
      routines.push_back(t.routine);
      index = int(routines.size());
      vsy_IntDictInsert(w->types, key, index);
    }
    etype.push_back(index);
    w->written.push_back(e);
    w->elemform.push_back(t.form);
  }
  untyped.Report("vdm_ANSLibWriteModel");
  hybrid.Report("vdm_ANSLibWriteModel");
  formulations.Report("vdm_ANSLibWriteModel");
  const int nw = int(w->written.size());
  // A file of no element is one the reader refuses: nothing is written. A refusal, not a
  // failed write: the close says why the model was refused.
  if (nw == 0) {
    w->refusal =
        ne > 0 ? "no element is of an element type of the file" : "the model has no element";
    return vdm_LibFrameFail(&lib->frame, "vdm_ANSLibWriteModel", SYS_ERROR_OPERATION,
                            ("Nothing to write: " + w->refusal).c_str());
  }
  AnsNumbers(cn, SYS_NODE, nn, std::vector<char>(size_t(nn) + 1, 1), &w->nodenum, "node");
  {
    std::vector<char> written(size_t(ne) + 1, 0);
    for (int e : w->written) written[size_t(e)] = 1;
    AnsNumbers(cn, SYS_ELEM, ne, written, &w->elemnum, "element");
  }

  std::vector<int32_t> nod(size_t(nn > 0 ? nn : 1), 0), elm(size_t(nw > 0 ? nw : 1), 0);
  int32_t maxnod = 0, maxelm = 0;
  for (int n = 1; n <= nn; ++n) {
    const int id = AnsNodeNumber(w, n);
    nod[size_t(n - 1)] = id;
    if (id > maxnod) maxnod = id;
  }
  for (int we = 1; we <= nw; ++we) {
    const int id = AnsElemNumber(w, w->written[size_t(we - 1)]);
    elm[size_t(we - 1)] = id;
    if (id > maxelm) maxelm = id;
  }
  int32_t* rh = w->reshdr;
  rh[0] = 12;
  rh[1] = maxnod;
  rh[2] = nn;
  rh[3] = kMaxSets;
  rh[4] = kNumDof;
  rh[5] = maxelm;
  rh[6] = nw;
  w->resptr = io.here();
  if (!io.ints(rh, kResHdr)) return;
  int32_t dof[kNumDof] = {1, 2, 3, 4, 5, 6};
  if (!io.ints(dof, kNumDof)) return;
  const int32_t ptrnod = io.here();
  if (!io.ints(nod.data(), nn)) return;
  const int32_t ptrelm = io.here();
  if (!io.ints(elm.data(), nw)) return;

  w->setptr.assign(2 * kMaxSets, 0);
  w->times.assign(kMaxSets, 0.0);
  w->steps.assign(3 * kMaxSets, 0);
  w->ptrdsi = io.end();
  if (!io.ints(w->setptr.data(), 2 * kMaxSets)) return;
  w->ptrtim = io.here();
  if (!io.doubles(w->times.data(), kMaxSets)) return;
  w->ptrlsp = io.here();
  if (!io.ints(w->steps.data(), 3 * kMaxSets)) return;

  if (!AnsWriteGeometry(lib, io, cn, etype, routines)) return;

  rh[10] = w->ptrdsi;
  rh[11] = w->ptrtim;
  rh[12] = w->ptrlsp;
  rh[13] = ptrelm;
  rh[14] = ptrnod;
  rh[15] = lib->ptrgeo;
  if (!io.intsAt(w->resptr, rh, kResHdr)) return;
  io.end();
  lib->ptrdsi = w->ptrdsi;
  lib->ptrtim = w->ptrtim;
  lib->ptrlsp = w->ptrlsp;
  lib->ptrelm = ptrelm;
  lib->ptrnod = ptrnod;
  lib->maxcsy = 0;
  w->modeldone = 1;
}

/* The solution header and time record of a new set s, and the tables that
 * point at it. */
bool AnsWriteSetHeader(vdm_ANSLib* lib, AnsWriteStep& io, vis_RProp* rp, int s, int step, int sub,
                       int32_t* P)
{
  vdm_ANSLibWriter* w = lib->writer;
  int32_t h[kSolHdr] = {};
  h[0] = s;
  h[1] = int32_t(w->written.size());
  h[2] = w->numnode;
  h[4] = step;
  h[5] = sub;
  h[6] = 1;
  h[19] = kNumDof;
  for (int d = 0; d < kNumDof; ++d) h[20 + d] = d + 1;
  char text[81];
  int flag = 0;
  text[0] = 0;
  vis_RPropValueFlag(rp, 12, &flag);
  if (flag) vis_RPropValueString(rp, 12, text);
  AnsPutText(h + 50, 20, flag ? text : "");
  vis_RPropValueFlag(rp, 13, &flag);
  if (flag) vis_RPropValueString(rp, 13, text);
  AnsPutText(h + 70, 20, flag ? text : "");
  double tr[kTimeValues] = {};
  int ffreq = 0, ftime = 0, fload = 0;
  vis_RPropValueFlag(rp, 1, &ffreq);
  vis_RPropValueFlag(rp, 3, &ftime);
  vis_RPropValueFlag(rp, 0, &fload);
  if (ffreq)
    vis_RPropValueDouble(rp, 1, &tr[0]);
  else if (ftime)
    vis_RPropValueDouble(rp, 3, &tr[0]);
  if (fload) vis_RPropValueDouble(rp, 0, &tr[2]);

  *P = io.end();
  if (!io.ints(h, kSolHdr) || !io.doubles(tr, kTimeValues)) return false;
  w->reshdr[8] = s;
  w->setptr[size_t(s - 1)] = *P;
  w->setptr[size_t(kMaxSets + s - 1)] = 0;
  w->times[size_t(s - 1)] = tr[0];
  w->steps[size_t(3 * (s - 1))] = step;
  w->steps[size_t(3 * (s - 1) + 1)] = sub;
  w->steps[size_t(3 * (s - 1) + 2)] = 1;
  if (!io.intsAt(w->resptr, w->reshdr, kResHdr) ||
      !io.intsAt(w->ptrdsi, w->setptr.data(), 2 * kMaxSets))
    return false;
  int st = 0;
  vdm_ANSLibioSeek(lib->io, 0, w->ptrtim, nullptr, &st);
  if (st || !io.doubles(w->times.data(), kMaxSets)) return false;
  if (!io.intsAt(w->ptrlsp, w->steps.data(), 3 * kMaxSets)) return false;
  w->numsets = s;
  lib->numsets = s;
  return true;
}

void AnsWriteNodal(vdm_ANSLib* lib, AnsWriteStep& io, vis_State* state, int32_t P)
{
  vdm_ANSLibWriter* w = lib->writer;
  int nument = 0, parent = 0, child = 0, dtype = 0;
  vis_StateGetDef(state, &nument, &parent, &child, &dtype);
  if (nument != w->numnode || parent != 1) return;
  std::vector<double> v(size_t(w->numnode) * kNumDof, 0.0);
  for (int n = 1; n <= w->numnode; ++n) vis_StateDatadv(state, 1, &n, &v[size_t(n - 1) * kNumDof]);
  const int32_t Q = io.end();
  if (!io.doubles(v.data(), kNumDof * w->numnode)) return;
  int32_t h[kSolHdr];
  if (!io.readIntsAt(P, h, kSolHdr)) return;
  h[3] |= 512;
  h[10] = Q - P;
  if (io.intsAt(P, h, kSolHdr)) io.end();
}

void AnsWriteStress(vdm_ANSLib* lib, AnsWriteStep& io, vis_State* state, vis_GridFun* gf, int32_t P)
{
  vdm_ANSLibWriter* w = lib->writer;
  const int ne = int(w->written.size());
  int system = 0, section = 0;
  vis_StateGetSystem(state, &system);
  vis_StateGetSection(state, &section);
  if (section == 0) vis_StateSetSection(state, 1);
  int maxnode = 0, nval = 0;
  vis_GridFunMaxElemNode(gf, &maxnode);
  const int slots = maxnode > kMinSlots ? maxnode : kMinSlots;
  {
    int nument = 0, parent = 0, child = 0, dtype = 0;
    vis_StateGetDef(state, &nument, &parent, &child, &dtype);
    nval = vis_derive::components(dtype);
  }
  if (nval < 6) nval = 6;
  std::vector<double> kitv(size_t(slots) * size_t(nval)), ansv(size_t(slots) * size_t(nval));
  std::vector<int> nodes(static_cast<size_t>(slots));
  std::vector<int32_t> index(size_t(ne > 0 ? ne : 1), 0);
  std::vector<float> tm(size_t(slots) * 9);
  std::vector<double> rec(size_t(slots) * 22), eul(size_t(slots) * 3);

  auto finish = [&] {
    if (section == 0) vis_StateSetSection(state, 0);
  };
  int32_t h[kSolHdr];
  if (!io.readIntsAt(P, h, kSolHdr)) return finish();
  int32_t X = 0;
  if (h[11] == 0) {
    X = io.end();
    h[3] |= 2048;
    h[11] = X - P;
    if (!io.ints(index.data(), ne)) return finish();
    int32_t zero[kIndexWords] = {};
    for (int e = 0; e < ne; ++e) {
      index[size_t(e)] = io.here() - P;
      if (!io.ints(zero, kIndexWords)) return finish();
    }
    if (!io.intsAt(X, index.data(), ne) || !io.intsAt(P, h, kSolHdr)) return finish();
  } else {
    X = h[11] + P;
    if (!io.readIntsAt(X, index.data(), ne)) return finish();
  }
  for (int we = 1; we <= ne; ++we) {
    int e = w->written[size_t(we - 1)];
    int shape = 0, i = 0, j = 0, k = 0, n = 0, feature = 0;
    vis_GridFunTopology(gf, e, &shape, &i, &j, &k);
    if (i > 3) continue;
    vis_GridFunElemNode(gf, e, &n, nodes.data());
    if (n > slots) continue;
    vis_GridFunElemAssoc(gf, 0, 1, &e, &feature);
    if (feature != 1 && feature != 2) continue;
    const int form = w->elemform[size_t(we - 1)];
    int ns = n;
    if (form != 0) vis_ANSElemFormTarget(form, &shape, &ns);
    const int c = kCorners[AnsShapeIndex(shape)];
    const int dim = kDimension[AnsShapeIndex(shape)];
    const int32_t ipos = index[size_t(we - 1)] + P;
    int32_t irec[kIndexWords];
    if (!io.readIntsAt(ipos, irec, kIndexWords)) return finish();
    const int32_t S = io.end() - P;
    {
      // The query writes what the state holds for the element, which may be
      // more than its nodes' values; an element of no values reads zeros.
      int ndat = 0, npts = 0, nsec = 0;
      vis_StateDataNum(state, e, &ndat, &npts, &nsec);
      const size_t need = size_t(ndat > 0 ? ndat : 0) * size_t(nsec > 1 ? nsec : 1);
      kitv.assign(need > size_t(n) * size_t(nval) ? need : size_t(n) * size_t(nval), 0.0);
    }
    vis_StateDataElemNodedv(state, e, n, nodes.data(), kitv.data());
    // Six values per node: the kit block size may be larger.
    std::vector<double> six(size_t(slots) * 6);
    for (int m = 0; m < n; ++m)
      for (int q = 0; q < 6; ++q) six[size_t(m * 6 + q)] = kitv[size_t(m * nval + q)];
    const double* blocks = six.data();
    std::vector<double> reordered;
    if (form != 0) {
      reordered.assign(size_t(slots) * 6, 0.0);
      int nn = n;
      vis_ANSElemMapDoubles(1, form, &nn, 6, reordered.data(), six.data());
      blocks = reordered.data();
    }
    const int layers = feature == 2 ? 2 : 1;
    std::fill(rec.begin(), rec.end(), 0.0);
    for (int l = 0; l < layers; ++l)
      for (int m = 0; m < c; ++m)
        for (int q = 0; q < 6; ++q) rec[size_t((l * c + m) * 11 + q)] = blocks[size_t(m * 6 + q)];
    irec[2] = S;
    if (!io.doubles(rec.data(), layers * c * 11)) return finish();
    if (irec[9] == 0) {
      const int32_t U = io.here() - P;
      const int count = dim >= 1 && i == 2 ? 1 : (dim >= 1 && i == 3 ? c : 0);
      std::fill(eul.begin(), eul.end(), 0.0);
      if (count > 0 && system == 1) {
        // One block per point and section the state holds for the element.
        int ndat = 0, npts = 0, nsec = 0;
        vis_StateDataNum(state, e, &ndat, &npts, &nsec);
        const size_t blocks = size_t(npts > 0 ? npts : 1) * size_t(nsec > 0 ? nsec : 1);
        tm.assign(9 * (blocks > size_t(count) ? blocks : size_t(count)), 0.0f);
        vis_StateDirCos(state, 1, &e, tm.data());
        for (int p = 0; p < count; ++p) {
          double triad[9];
          for (int q = 0; q < 9; ++q) triad[q] = tm[size_t(p * 9 + q)];
          vis_MatToRotAnglesdv(&eul[size_t(p * 3)], triad);
        }
      }
      if (count > 0) {
        irec[9] = U;
        if (!io.doubles(eul.data(), 3 * count)) return finish();
      }
    }
    if (!io.intsAt(ipos, irec, kIndexWords)) return finish();
  }
  if (io.intsAt(X, index.data(), ne)) io.end();
  finish();
}

}  // namespace

extern "C" {

int vdm_ANSLib_Written(vdm_ANSLib* lib)
{
  return lib->writer && lib->writer->modeldone && !lib->writer->failed;
}

int vdm_ANSLib_WriteFailed(vdm_ANSLib* lib)
{
  return lib->writer && lib->writer->failed;
}

const char* vdm_ANSLib_Refusal(vdm_ANSLib* lib)
{
  return lib->writer ? lib->writer->refusal.c_str() : "";
}

void vdm_ANSLib_EndWriter(vdm_ANSLib* lib)
{
  delete lib->writer;
  lib->writer = nullptr;
}

void vdm_ANSLibWriteModel(vdm_ANSLib* lib, vis_Model* model)
{
  static const char* const fn = "vdm_ANSLibWriteModel";
  vdm_LibFrame* f = &lib->frame;
  if (!lib->io || f->status != 2 || lib->writer) {
    vdm_LibFrameFail(f, fn, SYS_ERROR_FILE, "File not opened with VDM_STATUS_NEW");
    return;
  }
  vis_Connect* cn = nullptr;
  if (model) vis_ModelGetObject(model, VIS_CONNECT, reinterpret_cast<void**>(&cn));
  if (!cn) {
    vdm_LibFrameFail(f, fn, SYS_ERROR_NULLOBJECT, "Connect object");
    return;
  }
  auto* w = new (std::nothrow) vdm_ANSLibWriter;
  if (w) w->types = vsy_IntDictBegin();
  if (w) w->sets = vsy_IntDictBegin();
  if (!w || !w->types || !w->sets) {
    delete w;
    vdm_LibFrameFail(f, fn, SYS_ERROR_MEMORY, "");
    return;
  }
  lib->writer = w;
  AnsWriteStep io(lib, fn);
  AnsWriteModel(lib, io, cn);
}

void vdm_ANSLibWriteState(vdm_ANSLib* lib, vis_RProp* rp, vis_State* state)
{
  static const char* const fn = "vdm_ANSLibWriteState";
  vdm_LibFrame* f = &lib->frame;
  vdm_ANSLibWriter* w = lib->writer;
  if (!w) {
    vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION, "Model not saved");
    return;
  }
  vis_GridFun* gf = nullptr;
  if (state) vis_StateGetObject(state, VIS_GRIDFUN, reinterpret_cast<void**>(&gf));
  if (!gf || !rp) {
    vdm_LibFrameFail(f, fn, SYS_ERROR_NULLOBJECT, "GridFun object");
    return;
  }
  if (w->failed) {
    vdm_LibFrameFail(f, fn, SYS_ERROR_FILE, AnsWriteErrorText(lib).c_str());
    return;
  }
  // The grid function is walked over the written model's elements: one of
  // another size would be read past its end.
  int nn = 0, ne = 0;
  vis_GridFunNumber(gf, 1, &nn);
  vis_GridFunNumber(gf, 4, &ne);
  if (nn != w->numnode || ne != w->numelem) {
    vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION, "State does not match model");
    return;
  }
  // The file holds the nodal solution of the structural degrees of freedom (displacements)
  // and element stresses: any other state (temperatures, heat flows, strains) has no record
  // here, and a set made for it would hold nothing. Refused, naming the state; the file keeps
  // what was written before.
  int type = 0;
  vis_RPropGetType(rp, &type);
  if (type != 1 && type != 35) {
    char name[256] = "";
    vis_RPropGetDatasetName(rp, name);
    char message[400];
    std::snprintf(message, sizeof message,
                  "State not written, the file holding displacements and stresses alone: %s "
                  "(type= %d)",
                  name, type);
    vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION, message);
    return;
  }
  int step = 0, sub = 0, third = 0;
  vis_RPropGetIds(rp, &step, &sub, &third);
  char key[32];
  std::snprintf(key, sizeof key, "%d %d", step, sub);
  int s = 0;
  vsy_IntDictLookup(w->sets, key, &s);
  AnsWriteStep io(lib, fn);
  int32_t P = 0;
  if (s == 0) {
    if (w->numsets >= kMaxSets) {
      vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION, "Too many sets");
      return;
    }
    s = w->numsets + 1;
    vsy_IntDictInsert(w->sets, key, s);
    if (!AnsWriteSetHeader(lib, io, rp, s, step, sub, &P)) return;
  } else {
    P = w->setptr[size_t(s - 1)];
  }
  if (type == 1)
    AnsWriteNodal(lib, io, state, P);
  else if (type == 35)
    AnsWriteStress(lib, io, state, gf, P);
}

}  // extern "C"
