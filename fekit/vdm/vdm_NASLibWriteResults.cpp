// Result states written as OUTPUT2 result tables. OUTPUT2 keeps all states
// of one quantity in one table, so the states are staged in a scratch native
// library as they arrive; Close reads them back quantity by quantity and
// appends one table per quantity before the end of data.
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_LMan_p.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibWrite_p.h"
#include "vdm/vdm_NASop2io.h"
#include "vdm/vdm_NatLib.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Group.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace naswrite {

int ApproachCode(int solution)
{
  // Solution codes 1 to 7 of the request; statics for a code no table names.
  static const int kApproach[8] = {1, 1, 2, 8, 6, 1, 5, 9};
  return solution >= 0 && solution <= 7 ? kApproach[solution] : 1;
}

void IdentRecord(vis_RProp* rprop, int approach, int tablecode, int elemcode, int format,
                 int perentry, int words[146])
{
  std::fill(words, words + 146, 0);
  int id1 = 0, id2 = 0, id3 = 0;
  vis_RPropGetIds(rprop, &id1, &id2, &id3);
  float freq = 0, time = 0, factor = 0;
  vis_RPropValueFloat(rprop, 1, &freq);
  vis_RPropValueFloat(rprop, 3, &time);
  vis_RPropValueFloat(rprop, 0, &factor);
  words[0] = approach * 10 + 2;
  words[1] = tablecode;
  words[2] = elemcode;
  words[3] = id1;
  if (approach == 1 || approach == 2 || approach == 8) words[4] = id2;
  if (approach == 5) words[4] = RealWord(freq);
  if (approach == 6) words[4] = RealWord(time);
  if (approach == 2) words[5] = RealWord(39.47841760435743 * double(freq) * double(freq));
  if (approach == 8) words[5] = RealWord(factor);
  words[7] = id2;
  words[8] = format;
  words[9] = perentry;
  static const int texts[3] = {12, 13, 18};
  for (int t = 0; t < 3; ++t) {
    char text[256] = "";
    int flag = 0;
    vis_RPropValueFlag(rprop, texts[t], &flag);
    if (flag) vis_RPropValueString(rprop, texts[t], text);
    char padded[129];
    std::memset(padded, ' ', 128);
    padded[128] = 0;
    const size_t n = std::min<size_t>(std::strlen(text), 128);
    std::memcpy(padded, text, n);
    std::memcpy(words + 50 + 32 * t, padded, 128);
  }
}

void WriteIdent(vdm_NASop2io* io, const int words[146])
{
  vdm_NASop2ioDataInit(io);
  vdm_NASop2ioDataAdd(io, 146, words);
  vdm_NASop2ioDataTerm(io);
}

namespace {

struct TableRow {
  const char* pattern;
  int root;
  const char* table;
  int layout;     // 0 nodal, 1 stress or strain, 2 energy, 3 flux
  int tablecode;  // of the nodal tables
};

// clang-format off
constexpr TableRow kTables[] = {
    {"D.N:*", 1, "OUGV1", 0, 1},           {"V.N:*", 4, "OUGV1", 0, 10},
    {"A.N:*", 5, "OUGV1", 0, 11},          {"XF.N:*", 2, "OPG1", 0, 2},
    {"R.N:*", 3, "OQG1", 0, 3},            {"S.EL:*", 35, "OES1X", 1, 0},
    {"E.EL:*", 30, "OSTR1", 1, 0},         {"SE.E:*", 98, "ONRGY1", 2, 0},
    {"TEMP.N:*", 15, "TOUGV1", 0, 1},      {"R_HEAT_FLOW.N:*", 81, "OQG1", 0, 3},
    {"XF_HEAT_FLOW.N:*", 119, "OPG1", 0, 2}, {"TEMP_GRAD.E:*", 70, "HOEF1", 3, 0},
    {"HEAT_FLUX.E:*", 6, "HOEF1", 3, 0},
};
// clang-format on

const char* const kClose = "vdm_NASLibClose";

// While one lives, the kit's reports are held here, not handed to the handler: the staging
// library's own failures name its scratch file and its inner steps, where the write's
// failure is to name the file written and the cause. The first failure and the system's
// cause at that moment are kept.
class HeldReports {
 public:
  HeldReports() : m_outer(s_held)
  {
    vsy_ErrorGetFunc(&m_saved);
    s_held = this;
    vsy_ErrorSetFunc(&Hold);
  }
  ~HeldReports() { Release(); }
  // The reports go to the handler again (before the write's own failure is said).
  void Release()
  {
    if (m_released) return;
    m_released = true;
    vsy_ErrorSetFunc(m_saved);
    s_held = m_outer;
  }
  HeldReports(const HeldReports&) = delete;
  HeldReports& operator=(const HeldReports&) = delete;
  // The cause of the first failure: the system's where it is one of a file that cannot
  // grow, else the kit's message.
  std::string Cause() const
  {
    if (m_errno == EFBIG || m_errno == ENOSPC || m_errno == EDQUOT) return std::strerror(m_errno);
    return m_message.empty() ? "write error" : m_message;
  }

 private:
  static void Hold(const char*, int code, const char* message)
  {
    if (!s_held || code == 0 || s_held->m_code != 0) return;
    s_held->m_errno = errno;
    s_held->m_code = code;
    s_held->m_message = message ? message : "";
  }
  static thread_local HeldReports* s_held;
  HeldReports* m_outer;
  vsy_ErrorFunc m_saved = nullptr;
  int m_code = 0, m_errno = 0;
  bool m_released = false;
  std::string m_message;
};

thread_local HeldReports* HeldReports::s_held = nullptr;

// The failure of staging, said naming the file written and the cause.
void StageFail(vdm_NASLib* lib, const char* fn, int code, const char* what, HeldReports& held,
               const std::string& cause = "")
{
  held.Release();
  const std::string message = std::string("path= ") + lib->path + ": " + what +
                              " could not be staged in a scratch file beside it (" +
                              (cause.empty() ? held.Cause() : cause) + ")";
  vdm_LibFrameFail(&lib->frame, fn, code, message.c_str());
}
constexpr int kLinkSection = 23;  // the request's "Link.Section" value
constexpr int kFrequencyValue = 1, kTimeValue = 3;

// The scratch native library's data-function table, or null after
// reporting.
bool StageBegin(vdm_NASLib* lib, vis_GridFun* gf)
{
  static const char* const fn = "vdm_NASLibWriteState";
  // The scratch file gets a name of its own beside the output: a file of
  // the user's that happens to carry the output's name and ".vdm" is never
  // emptied or removed.
  char name[VDM_NASLIB_PATH + 16];
  HeldReports held;
  if (vdm_LibraryScratchFile(lib->path, name, sizeof name) != 0) {
    StageFail(lib, fn, SYS_ERROR_FILE, "the results", held, std::strerror(errno));
    return false;
  }
  lib->stagename = name;
  lib->stagenat = vdm_NatLibBegin();
  lib->stagedf = vdm_DataFunBegin();
  lib->stagelman = vdm_LManBegin();
  vis_Model* model = vis_ModelBegin();
  vis_Connect* c = vis_ConnectBegin();
  int err = 0;
  if (!lib->stagenat || !lib->stagedf || !lib->stagelman || !model || !c) err = SYS_ERROR_MEMORY;
  if (!err) {
    vdm_NatLibDataFun(lib->stagenat, lib->stagedf);
    vdm_DataFunSetStatus(lib->stagedf, 2);
    vdm_DataFunOpen(lib->stagedf, 0, lib->stagename.c_str(), 1);
    err = vdm_DataFunError(lib->stagedf);
  }
  if (!err) {
    vdm_LManSetObject(lib->stagelman, 6003, lib->stagedf);
    vis_ConnectSetObject(c, 2070, gf);
    vis_ModelSetObject(model, 2080, c);
    vdm_LManSaveModel(lib->stagelman, model);
    err = vdm_LManError(lib->stagelman);
  }
  vis_ConnectEnd(c);
  vis_ModelEnd(model);
  if (err) {
    NASStageEnd(lib);
    StageFail(lib, fn, err == SYS_ERROR_MEMORY ? err : SYS_ERROR_FILE, "the results", held);
    return false;
  }
  return true;
}

// Up to six values of node i (every stride-th entry from offset first, for
// the pairs of a complex state) as single-precision words; values the state
// does not hold are 0. v is room the caller keeps from node to node.
void PutSix(vis_State* state, int i, int stride, int* out, std::vector<float>& v, int first = 0)
{
  int ndat = 0, npts = 0, nsec = 0;
  vis_StateDataNum(state, i, &ndat, &npts, &nsec);
  v.assign(size_t(std::max(ndat, 1)) * 2, 0.0f);
  vis_StateData(state, 1, &i, v.data());
  for (int k = 0; k < 6; ++k) {
    const size_t at = size_t(k * stride + first);
    out[k] = RealWord(k < ndat && at < v.size() ? v[at] : 0.0f);
  }
}

// The nodal records of one dataset: the identification record, then one
// entry per node that holds data.
extern "C" void vdm_NASLib_WriteNodalRecords(vdm_NASLib* lib, vis_RProp* rprop, vis_State* state,
                                             vis_State* imag, int root, int approach, int format)
{
  vdm_NASop2io* io = lib->op2io;
  const int perentry = format == 2 ? 14 : 8;
  int tablecode = 0;
  for (const TableRow& r : kTables)
    if (r.root == root) tablecode = r.tablecode;
  if (format == 2) tablecode += 1000;
  int ident[146];
  IdentRecord(rprop, approach, tablecode, 0, format, perentry, ident);
  if (root == 15 || root == 81 || root == 119) ident[22] = 1;
  vis_Connect* c = lib->stageconnect;
  int numnode = 0;
  vis_ConnectNumber(c, SYS_NODE, &numnode);
  int mode = 1, cplx = 0;
  vis_StateGetComplexMode(state, &mode);
  vis_StateGetComplex(state, &cplx);
  bool identdone = false;
  bool opened = false;
  // The nodes' user ids and types at once; the nodes then go block by block:
  // their flags and, for a real state, whose nodes all hold the same number
  // of values, their values in one call each.
  std::vector<int> uids(size_t(std::max(numnode, 1)), 0), types(uids.size(), 0);
  if (numnode > 0) {
    vis_ConnectNodeAssocArray(c, VIS_USERID, uids.data());
    vis_ConnectNodeAssocArray(c, 0, types.data());
  }
  constexpr int kBlock = 4096;
  std::vector<int> ids(kBlock), stats(kBlock);
  std::vector<float> block, one;
  int ndat = 0;
  if (!cplx && numnode > 0) {
    int first = 1, npts = 0, nsec = 0;
    vis_StateDataNum(state, first, &ndat, &npts, &nsec);
  }
  for (int from = 1; from <= numnode; from += kBlock) {
    const int n = std::min(kBlock, numnode - from + 1);
    for (int k = 0; k < n; ++k) ids[size_t(k)] = from + k;
    vis_StateDataStat(state, n, ids.data(), stats.data());
    const bool whole = !cplx && ndat > 0;
    if (whole) {
      block.assign(size_t(n) * size_t(ndat), 0.0f);
      vis_StateData(state, n, ids.data(), block.data());
    }
    for (int k = 0; k < n; ++k) {
      if (!stats[size_t(k)]) continue;
      const int i = from + k;
      if (!identdone) {
        WriteIdent(io, ident);
        identdone = true;
      }
      int w[14] = {};
      w[0] = uids[size_t(i - 1)] * 10 + 2;
      // Grids are points of type 1; only a node marked scalar (node type 2)
      // is written as a scalar point.
      w[1] = types[size_t(i - 1)] == 2 ? 2 : 1;
      if (whole) {
        const float* v = block.data() + size_t(k) * size_t(ndat);
        for (int j = 0; j < 6; ++j) w[2 + j] = RealWord(j < ndat ? v[j] : 0.0f);
        if (format == 2 && imag) PutSix(imag, i, 1, w + 8, one);
        if (format == 2 && !imag)
          for (int j = 0; j < 6; ++j) w[8 + j] = RealWord(0.0f);
      } else if (cplx && !imag && format == 2) {
        // The real and the imaginary parts, one selection each.
        vis_StateSetComplexMode(state, 1);
        PutSix(state, i, 1, w + 2, one);
        vis_StateSetComplexMode(state, 3);
        PutSix(state, i, 1, w + 8, one);
        vis_StateSetComplexMode(state, mode);
      } else {
        // A complex state read as pairs gives each value's real part first.
        const int stride = cplx && mode == 5 ? 2 : 1;
        PutSix(state, i, stride, w + 2, one);
        if (format == 2 && imag) PutSix(imag, i, 1, w + 8, one);
        if (format == 2 && !imag && stride == 2) PutSix(state, i, 2, w + 8, one, 1);
        if (format == 2 && !imag && stride == 1)
          for (int j = 0; j < 6; ++j) w[8 + j] = RealWord(0.0f);
      }
      if (!opened) {
        vdm_NASop2ioDataInit(io);
        opened = true;
      }
      vdm_NASop2ioDataAdd(io, perentry, w);
    }
  }
  if (opened) vdm_NASop2ioDataTerm(io);
}

}  // namespace

void NASStageEnd(vdm_NASLib* lib)
{
  // The scratch file goes: what its library fails to write at its end is lost with it.
  HeldReports held;
  vdm_LManEnd(lib->stagelman);
  lib->stagelman = nullptr;
  if (lib->stagedf) {
    vdm_DataFunClose(lib->stagedf);
    vdm_DataFunEnd(lib->stagedf);
  }
  lib->stagedf = nullptr;
  vdm_NatLibEnd(lib->stagenat);
  lib->stagenat = nullptr;
  if (!lib->stagename.empty()) std::remove(lib->stagename.c_str());
  lib->stagename.clear();
  lib->stagesections = 0;
}

bool LoadStaged(vdm_NASLib* lib, vis_State* state, vis_RProp* rprop, const char* name, int enttype,
                int subtype)
{
  vis_RPropDef(rprop, enttype, subtype);
  vis_RPropSetDatasetIndex(rprop, -1);
  vis_RPropSetDatasetName(rprop, name);
  vdm_LManLoadState(lib->stagelman, state, rprop);
  if (const int code = vdm_LManError(lib->stagelman)) {
    vdm_LibFrameFailText(&lib->frame, kClose, code, "dataset= %s", name);
    return false;
  }
  return true;
}

// One table of count staged datasets; 0 when the file takes no table.
extern "C" int vdm_NASLib_WriteResultTable(vdm_NASLib* lib, vis_State* state, vis_RProp* rprop,
                                           vdm_Library* library, const int* indices, int count)
{
  if (count <= 0) return 1;
  vdm_Dataset* first = nullptr;
  vdm_LibraryGetDataset(library, indices[0], &first);
  if (!first) return 1;
  int root = -1, enttype = 0, subtype = 0, dtype = 0;
  vdm_DatasetGetRoot(first, &root);
  vdm_DatasetGetEntType(first, &enttype, &subtype);
  vdm_DatasetGetType(first, &dtype);
  const bool linked = vdm_lman::FindAttribute(first, "Link.Complex") >= 0;
  const int format = linked || dtype == 6 || dtype == 7 ? 2 : 1;
  const TableRow* row = nullptr;
  for (const TableRow& r : kTables)
    if (r.root == root) row = &r;
  if (!row) return 1;
  const int approach = ApproachCode(lib->stagesolution);
  vdm_NASop2io* io = lib->op2io;
  // The tables go in place of the end of data of a written model: a file
  // without one (no model was written) gets no table rather than blocks
  // that no label starts.
  vdm_NASop2ioRewindEOD(io);
  if (const int code = vdm_NASop2ioError(io)) {
    vdm_LibFrameFail(&lib->frame, kClose, code, "Results need the model written first");
    return 0;
  }
  static const int trailer[7] = {101, 0, 144, 0, 0, 0, 0};
  static const int header[5] = {12, 18, 3, 0, 1};
  vdm_NASop2ioWriteDBHead(io, row->table, trailer, row->table, 5, header);
  vis_State* imag = nullptr;
  vis_State* flux = nullptr;
  if (format == 2 && linked) {
    imag = vis_StateBegin();
    if (imag) vis_StateSetObject(imag, 2070, lib->gridfun);
  }
  for (int k = 0; k < count; ++k) {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(library, indices[k], &ds);
    if (!ds) continue;
    char name[256] = "";
    vdm_DatasetGetName(ds, name);
    if (!LoadStaged(lib, state, rprop, name, enttype, subtype)) continue;
    bool haveimag = false;
    if (imag) {
      const std::string link = vdm_lman::AttributeText(ds, "Link.Complex");
      vis_RProp* ir = vis_RPropBegin();
      // An imaginary part that was never staged is not a failure: the
      // group is written with imaginary words of zero.
      if (ir && !link.empty() && vdm_lman::FindDataset(library, link.c_str()) >= 0)
        haveimag = LoadStaged(lib, imag, ir, link.c_str(), enttype, subtype);
      vis_RPropEnd(ir);
    }
    switch (row->layout) {
      case 0:
        vdm_NASLib_WriteNodalRecords(lib, rprop, state, haveimag ? imag : nullptr, root, approach,
                                     format);
        break;
      case 1:
        vdm_NASLib_WriteStressRecords(lib, rprop, state, root, approach, format);
        break;
      case 2:
        vdm_NASLib_WriteEnergyRecords(lib, rprop, state, root, approach);
        break;
      default: {
        if (root == 70) {
          // The fluxes of the same step go beside the gradients.
          vis_RPropSetType(rprop, 6);
          char fluxname[256] = "";
          vis_RPropGetDatasetName(rprop, fluxname);
          const int at = vdm_lman::FindDataset(library, fluxname);
          bool haveflux = false;
          if (at >= 0) {
            if (!flux) {
              flux = vis_StateBegin();
              if (flux) vis_StateSetObject(flux, 2070, lib->gridfun);
            }
            vis_RProp* fr = vis_RPropBegin();
            if (flux && fr) haveflux = LoadStaged(lib, flux, fr, fluxname, enttype, subtype);
            vis_RPropEnd(fr);
          }
          // The request names the gradients again for the record texts.
          LoadStaged(lib, state, rprop, name, enttype, subtype);
          vdm_NASLib_WriteFluxRecords(lib, rprop, state, haveflux ? flux : nullptr, approach);
        } else {
          vdm_NASLib_WriteFluxRecords(lib, rprop, nullptr, state, approach);
        }
        break;
      }
    }
  }
  vdm_NASop2ioWriteDBTail(io);
  vdm_NASop2ioWriteEOD(io);
  vis_StateEnd(imag);
  vis_StateEnd(flux);
  return 1;
}

namespace {

// A copy of a node state held in the nodes' own systems with the values of
// the nodes whose system the model block leaves out rotated to global, as
// the grids of those nodes name no system; null when no node needs it.
vis_State* LeftOutSystemsToGlobal(vis_State* state, vis_GridFun* gf)
{
  int nument = 0, parent = 0, child = 0, dtype = 0, system = 0, systype = 0;
  vis_StateGetDef(state, &nument, &parent, &child, &dtype);
  vis_StateGetSystem(state, &system);
  vis_StateGetSystemType(state, &systype);
  void* table = nullptr;
  vis_StateGetHashTable(state, 2100, &table);
  if (parent != SYS_NODE || system != 1 || systype != 1 || !table || nument <= 0) return nullptr;
  auto* systems = static_cast<vsy_HashTable*>(table);
  vis_Group* group = nullptr;
  for (int i = 1; i <= nument; ++i) {
    int cd = 0;
    vis_GridFunNodeAssoc(gf, 4, 1, &i, &cd);
    if (CoordSysWritten(systems, cd)) continue;
    if (!group && (group = vis_GroupBegin())) vis_GroupDef(group, nument, SYS_NODE, 0);
    if (group) vis_GroupSetIndex(group, i, 1);
  }
  if (!group) return nullptr;
  vis_State* copy = vis_StateBegin();
  if (copy) {
    vis_StateCopy(copy, state);
    // The copy takes the values, not what the state refers to.
    vis_StateSetObject(copy, 2070, gf);
    vis_StateSetHashTable(copy, 2100, table);
    vis_StateSetSystem(copy, 1);
    vis_StateSetSystemType(copy, 1);
    vis_StateTransform(copy, 0, group);
  }
  vis_GroupEnd(group);
  return copy;
}

// Whether the file can hold results of the root: those of a table above, and those the
// tables read beside their own (the shells' thicknesses, the strain energy densities).
// What is none of these would be staged and then left out of the file without a word.
bool TableWrites(int root)
{
  for (const TableRow& row : kTables)
    if (row.root == root) return true;
  for (const char* companion : {"THICKNESS", "SE_DENSITY"}) {
    int known = -1;
    vdm_DatasetRootIndex(companion, &known);
    if (known >= 0 && known == root) return true;
  }
  return false;
}

}  // namespace

}  // namespace naswrite

extern "C" {

void vdm_NASLibWriteState(vdm_NASLib* lib, vis_RProp* rprop, vis_State* state)
{
  static const char* const fn = "vdm_NASLibWriteState";
  vdm_LibFrame* f = &lib->frame;
  if (!f->open || f->status == 1 || !lib->op2io) {
    vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION, "Library not open for writing");
    return;
  }
  void* obj = nullptr;
  if (state) vis_StateGetObject(state, 2070, &obj);
  auto* gf = static_cast<vis_GridFun*>(obj);
  if (!gf || !rprop) {
    vdm_LibFrameFail(f, fn, SYS_ERROR_NULLOBJECT, "GridFun object");
    return;
  }
  int root = -1;
  vis_RPropGetType(rprop, &root);
  if (!naswrite::TableWrites(root)) {
    char name[256] = "";
    vis_RPropGetDatasetName(rprop, name);
    name[sizeof name - 1] = '\0';
    const std::string what = std::string("Result ") + name + " cannot be written to OUTPUT2";
    vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION, what.c_str());
    return;
  }
  if (!lib->stagelman && !naswrite::StageBegin(lib, gf)) return;
  vis_RPropGetAnalysis(rprop, &lib->stageanalysis);
  vis_RPropGetSolution(rprop, &lib->stagesolution);
  // A state loaded from a kit library comes as statics (or modes, with a
  // frequency) whatever it was: one that carries a time is a transient
  // step, and is written as one so that its time survives.
  int hastime = 0, hasfreq = 0;
  vis_RPropValueFlag(rprop, naswrite::kTimeValue, &hastime);
  vis_RPropValueFlag(rprop, naswrite::kFrequencyValue, &hasfreq);
  if (lib->stagesolution <= 1 && hastime && !hasfreq) lib->stagesolution = 4;
  vdm_LManSetParami(lib->stagelman, 7, 1);
  // The staging library keeps an element's sections only through the
  // section dataset the request links: a state with sections whose request
  // names none gets one of its own, or its top fibres would come back as
  // the first section.
  int nument = 0, parent = 0, child = 0, dtype = 0, sectflag = 0, linked = 0;
  vis_StateGetDef(state, &nument, &parent, &child, &dtype);
  vis_StateGetSectFlag(state, &sectflag);
  vis_RPropValueFlag(rprop, naswrite::kLinkSection, &linked);
  vis_RProp* own = nullptr;
  if (parent == SYS_ELEM && sectflag && !linked && (own = vis_RPropBegin())) {
    vis_RPropCopy(own, rprop);
    // Two ids, which no section dataset of a reader carries.
    char name[64];
    vsy_CFormatString(name, sizeof name, "ELEM.SECT.E:0:%d", ++lib->stagesections);
    vis_RPropSetValuec(own, naswrite::kLinkSection, name);
  }
  vis_State* global = naswrite::LeftOutSystemsToGlobal(state, gf);
  int code = 0;
  {
    naswrite::HeldReports held;
    vdm_LManSaveState(lib->stagelman, global ? global : state, own ? own : rprop);
    code = vdm_LManError(lib->stagelman);
    if (code) {
      char name[256] = "";
      vis_RPropGetDatasetName(rprop, name);
      name[sizeof name - 1] = '\0';
      const std::string what = std::string("the state ") + name;
      naswrite::StageFail(lib, fn, code == SYS_ERROR_MEMORY ? code : SYS_ERROR_FILE, what.c_str(),
                          held);
    }
  }
  vis_StateEnd(global);
  vis_RPropEnd(own);
}

void vdm_NASLib_WriteResults(vdm_NASLib* lib)
{
  if (!lib->stagelman) return;
  vis_Model* model = vis_ModelBegin();
  vis_State* state = vis_StateBegin();
  vis_RProp* rprop = vis_RPropBegin();
  vdm_Library* library = nullptr;
  if (lib->stagedf) vdm_DataFunGetLibrary(lib->stagedf, &library);
  if (model && state && rprop && library) {
    vdm_LManLoadModel(lib->stagelman, model);
    void* obj = nullptr;
    vis_ModelGetObject(model, 2080, &obj);
    lib->stageconnect = static_cast<vis_Connect*>(obj);
    if (const int code = vdm_LManError(lib->stagelman)) {
      vdm_LibFrameFail(&lib->frame, naswrite::kClose, code, "Load model");
    } else if (lib->stageconnect) {
      vis_ConnectGridFun(lib->stageconnect, lib->gridfun);
      vis_ConnectNumber(lib->stageconnect, SYS_NODE, &lib->frame.numnode);
      vis_ConnectNumber(lib->stageconnect, SYS_ELEM, &lib->frame.numelem);
      vis_StateSetObject(state, 2070, lib->gridfun);
      int n = 0;
      vdm_LibraryGetNumDatasets(library, &n);
      std::vector<int> indices(size_t(std::max(n, 1)), 0);
      int heatgrad = 0;
      for (const naswrite::TableRow& row : naswrite::kTables) {
        // Fluxes have a table of their own only where no gradients are.
        if (row.root == 6 && heatgrad > 0) continue;
        int num = 0;
        vdm_LibrarySearchDataset(library, row.pattern, n, indices.data(), &num);
        num = std::min(num, n);
        if (row.root == 70) heatgrad = num;
        if (!vdm_NASLib_WriteResultTable(lib, state, rprop, library, indices.data(), num)) break;
      }
    }
  } else {
    vdm_LibFrameFail(&lib->frame, naswrite::kClose, SYS_ERROR_MEMORY, "Results");
  }
  vis_RPropEnd(rprop);
  vis_StateEnd(state);
  naswrite::NASStageEnd(lib);
  lib->stageconnect = nullptr;
  if (model) {
    vis_ModelDelete(model);
    vis_ModelEnd(model);
  }
}

}  // extern "C"
