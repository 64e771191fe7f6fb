// One result state appended to a universal file as an analysis dataset (2414).
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vdm/vdm_DatasetName.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_GridFunIds.h"
#include "vis/vis_RProp.h"
#include "vis/vis_Shape.h"
#include "vis/vis_State.h"
#include "vis_FwtContract.h"
#include "vis_SDRCLwtResultTypes.h"
#include "vis_SDRCLwt_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_MachInfo.h"
#include "vsy/vsy_RecordError_p.h"

using vis_fwt::Print;

namespace {

const char kSdrcStateEntry[] = "vis_SDRCLwtWriteState";

// Data characteristic and default result type code by the state's data type.
bool Characteristic(int datatype, int* characteristic, int* fallback)
{
  // Each row holds a data type, its characteristic and its fallback code. Data type 2 gives
  // characteristic 4 and code 97.
  static const int kTable[][3] = {{0, 1, 94}, {1, 2, 95}, {9, 3, 96},
                                  {2, 4, 97}, {3, 5, 98}, {5, 6, 99}};
  for (const auto& row : kTable)
    if (row[0] == datatype) {
      *characteristic = row[1];
      *fallback = row[2];
      return true;
    }
  // Neither output is touched for a data type outside the table, so the caller's zeros stand.
  return false;
}

int ModelType(int analysis)
{
  return analysis == 1 ? 1 : analysis == 2 ? 2 : analysis == 5 ? 3 : 0;
}

// Solutions outside 0 to 7 give 0; inside, the solution is the index, so 3 gives 6 and 7 gives 3.
int AnalysisType(int solution)
{
  static const int kMap[8] = {0, 1, 2, 6, 4, 10, 5, 3};
  return solution >= 0 && solution <= 7 ? kMap[solution] : 0;
}

// The fallback stands in only for a property that is not set; one set to an empty text comes back
// empty.
std::string RPropText(vis_RProp* r, int type, const char* fallback)
{
  int flag = 0;
  vis_RPropValueFlag(r, type, &flag);
  if (!flag) return fallback;
  char text[256] = {0};
  vis_RPropValueString(r, type, text);
  text[sizeof text - 1] = 0;
  return text;
}

// Gives 0 for a property that is not set.
float RPropReal(vis_RProp* r, int type)
{
  int flag = 0;
  vis_RPropValueFlag(r, type, &flag);
  float value = 0;
  if (flag) vis_RPropValueFloat(r, type, &value);
  return value;
}

// Writes one record of values, six to a line, a line feed after the last.
struct Record {
  FILE* f;
  bool integer;
  std::vector<double> values;
  // Put empties the values after writing, so one Record serves the whole state. With no values it
  // writes nothing, not even a line feed.
  void Put()
  {
    const size_t n = values.size();
    for (size_t k = 0; k < n; ++k) {
      const double v = values[k];
      if (integer) {
        // Cut toward zero; values outside the int range keep its bounds.
        const double t = std::isnan(v) ? 0.0 : std::trunc(v);
        // The bounds are compared as doubles before the cast, because converting a double outside
        // the int range is undefined.
        const int i = t >= double(INT_MAX) ? INT_MAX : t <= double(INT_MIN) ? INT_MIN : int(t);
        Print(f, "%13d", i);
      } else {
        vis_SDRCLwtPutReal13(f, v, 0);
      }
      // Eight values end their lines after the sixth and the eighth; six values get one line feed,
      // not two.
      if ((k + 1) % 6 == 0 || k + 1 == n) std::fputc('\n', f);
    }
    values.clear();
  }
};

}  // namespace

extern "C" {

// Everything that can refuse the state is checked before the first delimiter is written, so
// Abandon has no partial dataset to deal with. The call also replaces the writer's grid function,
// duplicate flags and element numbers with those of this state.
void vis_SDRCLwtWriteState(vis_SDRCLwt* p, vis_State* state, vis_RProp* rprop, const char* path)
{
  FILE* f = vis_fwt::OpenOutput(path, "a+", kSdrcStateEntry, &p->status);
  if (!f) return;
  // A failed write takes back what it added, and only that: the file is cut to the size
  // it had, or goes when the write made it.
  const long had = vis_fwt::SizeOf(f);
  const long keep = had > 0 ? had : -1;
  // Without a result request the state is written as one that names nothing.
  vis_RProp* own = rprop ? nullptr : vis_RPropBegin();
  if (!rprop) rprop = own;
  if (!rprop) {
    vis_fwt::Abandon(f);
    return vsy_record::report(&p->status, kSdrcStateEntry, SYS_ERROR_MEMORY, "Creation Failure");
  }
  // Ends the request made here on every return below. A request passed in by the caller is not in
  // own and stays the caller's.
  struct Release {
    vis_RProp* r;
    ~Release() { vis_RPropEnd(r); }
  } release{own};
  int type = -1, nqual = 0, qual[VIS_RPROP_MAXQUA] = {-1, -1, -1, -1};
  char squal[256] = {0};
  int analysis = 0, solution = 0, id1 = 0, id2 = 0, id3 = 0;
  vis_RPropGetType(rprop, &type);
  vis_RPropGetQual(rprop, &nqual, qual, squal);
  vis_RPropGetAnalysis(rprop, &analysis);
  vis_RPropGetSolution(rprop, &solution);
  vis_RPropGetIds(rprop, &id1, &id2, &id3);
  // A 0 in the request means not given; the writer's own values, which an earlier WriteModel may
  // have set, take its place.
  if (analysis == 0) analysis = p->analysis;
  if (solution == 0) solution = p->solution;
  if (nqual < 0 || nqual > VIS_RPROP_MAXQUA) nqual = 0;

  int nument = 0, parent = 0, child = 0, datatype = 0, ncomp = 0, section = 0;
  int layered = 0, integer = 0, complexmode = 1;
  vis_StateGetDef(state, &nument, &parent, &child, &datatype);
  vis_StateGetDeriveNum(state, &ncomp);
  vis_StateGetSection(state, &section);
  vis_StateGetLayerFlag(state, &layered);
  vis_StateGetIntData(state, &integer);
  vis_StateGetComplexMode(state, &complexmode);
  // NodeId and ElemId work from the writer, so the state's grid function has to be stored there.
  // It may be null except for results at element nodes; entities are then numbered by index and
  // none is skipped for its kind.
  void* object = nullptr;
  vis_StateGetObject(state, 2070, &object);
  p->gridfun = static_cast<vis_GridFun*>(object);

  // 1 is data at nodes, 3 at element nodes, 2 on elements and 7 on elements by layer. The value
  // also selects the record layout in the loop below.
  int location = 0;
  if (parent == 1) {
    location = 1;
  } else if (parent == 4 && child != 0) {
    location = 3;
    if (!p->gridfun) {
      vis_fwt::Abandon(f);
      return vsy_record::report(&p->status, kSdrcStateEntry, SYS_ERROR_NULLOBJECT, "GridFun");
    }
  } else if (parent == 4) {
    location = layered ? 7 : 2;
  } else {
    vis_fwt::Abandon(f);
    char message[64];
    std::snprintf(message, sizeof message, "improper entity= %d", parent);
    return vsy_record::report(&p->status, kSdrcStateEntry, SYS_ERROR_OPERATION, message);
  }
  if (complexmode != 1 && complexmode != 5) {
    vis_fwt::Abandon(f);
    return vsy_record::report(&p->status, kSdrcStateEntry, SYS_ERROR_OPERATION,
                              "Improper State complex mode");
  }
  // Values stored per component: complex mode 5 holds two for each, so every size and offset below
  // is scaled by this.
  const int vpc = complexmode == 5 ? 2 : 1;

  int code = -1, rowcomps = 0;
  vis_SDRCLwtResultTypeFind(type, nqual, qual, squal, &code, &rowcomps);
  int characteristic = 0, fallback = 0;
  const bool known = Characteristic(datatype, &characteristic, &fallback);
  // Only code 0 gives way to the data type's fallback; a specific code from the table stays.
  if (code == 0 && known) code = fallback;
  // The component count overrules the data type: one component is always written as characteristic
  // 1 and three as 2.
  if (ncomp == 1) characteristic = 1;
  if (ncomp == 3) characteristic = 2;

  // Counted only after the checks above, so a refused state uses up no label.
  p->numresults += 1;
  std::fputs(vis_sdrclwt::kDelimiter, f);
  std::fputs("  2414\n", f);
  Print(f, "%10d\n", p->numresults);
  std::string name = RPropText(rprop, 9, "");
  {
    // RPropText returns the same empty text for a name not set and one set empty, so the flag is
    // asked again: only a name not set is replaced by the generated label.
    int flag = 0;
    vis_RPropValueFlag(rprop, 9, &flag);
    if (!flag) {
      char label[256] = {0};
      vdm_DatasetContentsText(type, nqual, qual, squal, label);
      name = label;
    }
  }
  Print(f, "%s\n", vis_sdrclwt::RecordText(name.c_str()).c_str());
  Print(f, "%10d\n", location);
  for (int t : {12, 13, 18})
    Print(f, "%s\n", vis_sdrclwt::RecordText(RPropText(rprop, t, "NONE").c_str()).c_str());
  char today[256] = {0}, now[256] = {0};
  int status = 0;
  vsy_MachInfoDate(&status, today);
  vsy_MachInfoTime(&status, now);
  Print(f, "Creation time %-12s%8s\n", today, now);
  std::string qualline = "NONE";
  if (nqual == 1 && code >= 0) {
    int rowqual = 0, rowq[2] = {-1, -1};
    char rowname[256] = {0};
    vis_SDRCLwtResultQualGet(code, &rowqual, rowq, rowname);
    // The qualifier is spelled out only when the code does not already imply it. A row without
    // qualifiers counts as -1, so a request whose qualifier is also -1 keeps NONE.
    if (qual[0] != (rowqual > 0 ? rowq[0] : -1)) {
      char qname[256] = {0};
      int kind = 0;
      vdm_DatasetQualName(qual[0], qname, &kind);
      qualline = std::string("NX_UNV_DATASET_QUALIFIER ") + qname;
    }
  }
  Print(f, "%s\n", qualline.c_str());
  Print(f, "%10d%10d%10d%10d%10d%10d\n", ModelType(analysis), AnalysisType(solution),
        characteristic, code,
        integer            ? 1
        : complexmode == 5 ? 5
                           : 2,
        ncomp);
  int loadset = 0, mode = 0, step = 0, frequency = 0;
  float time = 0, freq = 0, eigen = 0;
  // The solution decides what the request's ids mean. With id1 = 1 and id2 = 3, solution 2 writes
  // mode 3 and no load set, while solution 4 writes load set 1 and step 3. Solutions without a
  // case leave all of these at 0.
  switch (solution) {
    case 1:
      // The flag comes from the model's first solution step; it makes id2 a step instead of the
      // load set.
      if (p->nonlinear) {
        loadset = id1, step = id2, time = RPropReal(rprop, 3);
      } else {
        loadset = id2;
      }
      break;
    case 2:
      mode = id2, freq = RPropReal(rprop, 1);
      break;
    case 3:
      loadset = id1, mode = id2, eigen = RPropReal(rprop, 2);
      break;
    case 4:
      loadset = id1, step = id2, time = RPropReal(rprop, 3);
      break;
    case 6:
      loadset = id1, frequency = id2, freq = RPropReal(rprop, 1);
      break;
    case 7:
      loadset = id1, mode = id2;
      break;
    default:
      break;
  }
  Print(f, "%10d%10d%10d%10d%10d%10d%10d%10d\n", 1, 0, id1, 0, loadset, mode, step, frequency);
  Print(f, "%10d%10d\n", 0, 0);
  const double reals[6] = {time, freq, eigen, 0, 0, 0};
  for (int k = 0; k < 6; ++k) vis_SDRCLwtPutReal13(f, reals[k], k == 5);
  for (int k = 0; k < 6; ++k) vis_SDRCLwtPutReal13(f, 0, k == 5);

  // The flags may still describe the grid function of an earlier write, so they are found anew
  // before any id is looked up.
  p->nodeflag = p->elemflag = 0;
  if (p->gridfun) vis_GridFunIdDups(p->gridfun, &p->nodeflag, &p->elemflag);
  // The results name the elements by the numbers the model's file gives them.
  if (p->gridfun) {
    // The old numbers belong to the previous grid function; the writer owns them, so they are
    // deleted before being replaced.
    delete p->elemnums;
    p->elemnums = new vis_fwt::ElemNumbers();
    p->elemnums->Build(p->gridfun, p->elemflag);
  }

  // The kit positions of the components in written order.
  std::vector<int> comps(size_t(ncomp > 0 ? ncomp : 0));
  for (int c = 0; c < ncomp; ++c) comps[size_t(c)] = c;
  // Six components of data type 2 are written in another order than the kit holds them: the second
  // value written is the kit's fourth component, and the last is its third.
  if (datatype == 2 && ncomp == 6) comps = {0, 3, 1, 5, 4, 2};

  int maxdat = 0, maxpts = 0, maxsects = 0;
  vis_StateDataDims(state, &maxdat, &maxpts, &maxsects);
  std::vector<double> values;
  std::vector<int> codes, numbers;
  Record record{f, integer != 0 && location != 1 && location != 3, {}};
  // Appends the components of one node (or element position) block starting at base.
  const auto block = [&](size_t base) {
    for (int c : comps)
      for (int r = 0; r < vpc; ++r) {
        // A component's values lie side by side. For complex data, component 3 of a block at base
        // 0 is read from 6 and 7. Positions past the data give 0.
        const size_t at = base + size_t(c) * size_t(vpc) + size_t(r);
        record.values.push_back(at < values.size() ? values[at] : 0.0);
      }
  };
  const size_t perblock = size_t(ncomp > 0 ? ncomp : 0) * size_t(vpc);
  for (int i = 1; i <= nument; ++i) {
    if (p->gridfun) {
      const int kind = location == 1 ? vis_sdrclwt::NodeKind(p->gridfun, i)
                                     : vis_sdrclwt::ElemKind(p->gridfun, i);
      if (kind == 0) continue;
    }
    int stat = 0;
    vis_StateDataStat(state, 1, &i, &stat);
    if (!stat) continue;
    int ndat = 0, npts = 0, nsec = 0;
    vis_StateDataNum(state, i, &ndat, &npts, &nsec);
    // Sized for the larger of this entity's count and the state's maximum, and zeroed so that
    // nothing of the previous entity remains.
    values.assign(size_t(std::max(std::max(ndat, maxdat), 1)), 0.0);
    vis_StateDatadv(state, 1, &i, values.data());
    int number = i;
    if (p->gridfun) number = location == 1 ? vis_sdrclwt::NodeId(p, i) : vis_sdrclwt::ElemId(p, i);
    if (location == 1) {
      Print(f, "%10d\n", number);
      block(0);
      record.Put();
    } else if (location == 2 || location == 7) {
      // With a section selected in the state, one position is written; otherwise there is one for
      // each point of each section.
      const int positions = section != 0 ? 1 : std::max(npts * nsec, 0);
      if (location == 2) {
        // The count covers the whole record: six real components at four positions give 24.
        Print(f, "%10d%10d\n", number, vpc * ncomp * positions);
        for (int q = 0; q < positions; ++q) block(size_t(q) * perblock);
        record.Put();
      } else {
        const size_t room = size_t(std::max(std::max(maxsects, nsec), 1));
        codes.assign(room, 0);
        numbers.assign(room, 0);
        vis_StateDataLayers(state, i, codes.data(), numbers.data());
        for (int q = 0; q < positions; ++q) {
          const int layer = size_t(q) < room ? codes[size_t(q)] : 0;
          const int id = size_t(q) < room ? numbers[size_t(q)] : 0;
          const int at = layer == 7 ? 1 : layer == 1 ? 2 : layer == 8 ? 3 : 0;
          Print(f, "%10d%10d%10d%10d\n", number, id, at, vpc * ncomp);
          block(size_t(q) * perblock);
          record.Put();
        }
      }
    } else {
      int shape = 0, maxi = 0, maxj = 0, maxk = 0;
      vis_GridFunTopology(p->gridfun, i, &shape, &maxi, &maxj, &maxk);
      // A maxi of 0 is taken as 2, which also lets the element pass the test for maxi up to 3
      // below.
      if (maxi == 0) maxi = 2;
      if (shape == 0 || shape == 8 || shape == 9) continue;
      // maxj carries two numbers: its low 16 bits are tested here, its high 16 bits further down.
      const bool serendipity = maxi <= 3 && (maxj & 0xffff) == 0 && maxk == 0;
      if (shape != 2 && shape != 4 && !serendipity) continue;
      int n = npts;
      const int positions = section != 0 ? 1 : nsec;
      // 64 is the size of slots, which is filled by node position.
      if (n <= 0 || n > 64) continue;
      // Data node (1-based) of each kit node position, 0 for a missing midside node.
      int slots[64] = {0};
      for (int k = 0; k < n; ++k) slots[k] = k + 1;
      if (maxi == 3 && (maxj & 0xffff) == 0 && (maxj >> 16) != 0) {
        // The expansion gets copies, since maxj and maxk are still needed unchanged for the
        // lagrange test. It may change n, while npts keeps the number of points in the data.
        int mi = maxi, mj = maxj;
        vis_ShapeSerExpand(shape, &n, &mi, &mj, slots);
      }
      const bool lagrange = (shape == 2 && maxj == 3) || (shape == 4 && maxj == 3 && maxk == 3);
      const int* order = nullptr;
      if (!vis_sdrclwt::NodeOrder(shape, n, lagrange, &order)) order = nullptr;
      Print(f, "%10d%10d%10d%10d\n", number, 1, n, vpc * ncomp * positions);
      for (int k = 0; k < n; ++k) {
        // Two steps lead to the data: order turns the written position into a kit position, and
        // slots turns that into a data node. Without an order the kit's own is used.
        const int slot = slots[order ? order[k] : k];
        // A slot of 0 or beyond the data takes the first data node, which keeps the index inside
        // the element's values.
        const int node = (slot > 0 && slot <= npts ? slot : 1) - 1;
        // Points run fastest in the data, sections slowest. With four points, node index 2 of the
        // second section is block 6. One record gathers all sections of a node.
        for (int q = 0; q < positions; ++q)
          block((size_t(q) * size_t(npts) + size_t(node)) * perblock);
        record.Put();
      }
    }
  }
  std::fputs(vis_sdrclwt::kDelimiter, f);
  // Passing keep lets a failure found at closing restore the file's earlier length.
  vis_fwt::Close(f, path, kSdrcStateEntry, &p->status, keep);
}

}  // extern "C"
