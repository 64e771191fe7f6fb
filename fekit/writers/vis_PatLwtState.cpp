// One result state as a Patran result file: values per node as a nodal file, values per
// element (or per element node, averaged) as an element file.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_Format.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_GridFunIds.h"
#include "vis_FwtKinds.h"
#include "vis/vis_RProp.h"
#include "vis/vis_Shape.h"
#include "vis/vis_State.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_RecordError_p.h"
#include "writers/vis_PatLwt.h"
#include "writers/vis_PatLwt_p.h"

using vis_fwt::Print;

namespace vis_patlwt {
namespace {

// Headings are single lines of at most 255 characters.
constexpr int kHeadingWidth = 255;

std::string RealOf(double x, int width)
{
  char text[40];
  vdm_FormatExp(x, width, 2, 1, 0, text);
  return text;
}

// The request's string of value type, or the description when it is not set.
std::string Heading(vis_RProp* rprop, int type, const std::string& description)
{
  int flag = 0;
  vis_RPropValueFlag(rprop, type, &flag);
  if (flag != 1) return description;
  int length = 0, datatype = 0;
  vis_RPropValueParams(rprop, type, &length, &datatype);
  // The reported length only sizes the buffer: a negative one counts as 0, and 257 spare bytes are
  // added. The last byte is cleared again after the call, so LineText finds an end of string
  // within the buffer.
  std::vector<char> text(size_t(std::max(length, 0)) + 257, '\0');
  vis_RPropValueString(rprop, type, text.data());
  text.back() = '\0';
  return vis_fwt::LineText(text.data(), kHeadingWidth, nullptr);
}

std::string Description(vis_RProp* rprop)
{
  int type = 0, nqua = 0, iqua[4] = {-1, -1, -1, -1};
  char cqua[256] = "";
  vis_RPropGetType(rprop, &type);
  vis_RPropGetQual(rprop, &nqua, iqua, cqua);
  char text[256] = "";
  // The qualifier array has four entries, so the count is clamped to 0 through 4 before the two
  // are passed together.
  vdm_DatasetContentsText(type, std::min(std::max(nqua, 0), 4), iqua, cqua, text);
  return vis_fwt::LineText(text, kHeadingWidth, nullptr);
}

bool HasData(vis_State* state, int id)
{
  int stat = 0;
  vis_StateDataStat(state, 1, &id, &stat);
  return stat != 0;
}

// Values written a fixed number to a line, a line feed after the last.
void Values(FILE* f, const double* v, int n, int perline)
{
  for (int j = 0; j < n; ++j) {
    Print(f, "%s", RealOf(v[j], 13).c_str());
    // One test covers both reasons to break, so a full last line gets a single line feed: 10
    // values at 5 to a line break after j = 4 and j = 9, and 7 values after j = 4 and j = 6.
    if (j % perline == perline - 1 || j == n - 1) Print(f, "\n");
  }
}

}  // namespace

// Nodal states are read twice, because the line of counts ahead of the values holds the largest id
// and magnitude; element states are read once. Failures go to p->status under the name of the
// public entry point.
void WriteState(vis_PatLwt* p, vis_State* state, vis_RProp* rprop, const char* path)
{
  const char* fn = "vis_PatLwtWriteState";
  FILE* f = vis_fwt::OpenOutput(path, "w", fn, &p->status);
  if (!f) return;
  int rtype = 0;
  vis_RPropGetType(rprop, &rtype);
  int n = 0, parent = 0, child = 0, datatype = 0, section = 0;
  vis_StateGetDef(state, &n, &parent, &child, &datatype);
  vis_StateGetSection(state, &section);
  // A state without a section leaves an output file with no lines in it, and no error is reported
  // here.
  if (section == 0) {
    vis_fwt::Close(f, path, fn, &p->status);
    return;
  }
  int k = 0;
  vis_StateGetDeriveNum(state, &k);
  k = std::max(k, 0);
  void* obj = nullptr;
  vis_StateGetObject(state, 2070, &obj);
  vis_GridFun* gridfun = static_cast<vis_GridFun*>(obj);
  const bool nodal = parent == 1;
  // Nodal values can be written without a grid, numbered by index. Element values cannot, since
  // the kind, number and shape of each element come from it.
  if (!nodal && !gridfun) {
    vis_fwt::Abandon(f);
    return vsy_record::report(&p->status, fn, SYS_ERROR_NULLOBJECT, "GridFun");
  }
  p->gridfun = gridfun;
  // The results name the elements by the numbers the model's neutral file gives them.
  if (gridfun) {
    int nodeflag = 0, elemflag = 0;
    vis_GridFunIdDups(gridfun, &nodeflag, &elemflag);
    // The writer owns these numbers. They are rebuilt for each state with a grid, and the previous
    // set is released first.
    delete p->elemnums;
    p->elemnums = new vis_fwt::ElemNumbers();
    p->elemnums->Build(gridfun, elemflag);
  }
  (nodal ? p->numnodes : p->numelems) = n;
  int maxdat = 0, maxpts = 0, maxsects = 0;
  vis_StateDataDims(state, &maxdat, &maxpts, &maxsects);
  // At least three values beyond the larger of maxdat, k and 3, so reads of k values or of the
  // first three stay inside even when the state reports zero sizes.
  std::vector<double> values(size_t(std::max({maxdat, k, 3})) + 3, 0.0);
  std::vector<double> mean(size_t(std::max(k, 1)), 0.0);

  // The node's id, 0 when it is not written.
  auto nodeId = [&](int i) {
    // Without a grid the index itself is the id, so 0 can only come from a node of kind 0 or from
    // the numbering of a grid.
    if (!gridfun) return i;
    if (NodeKind(p, i) == 0) return 0;
    return NodeId(p, i);
  };
  int maxid = 0, maxnode = 0;
  double maxmag = 0.0;
  // Only result type 1 is scanned; for other types the line of counts carries 0 for the largest
  // id, the magnitude and its node.
  if (nodal && rtype == 1) {
    for (int i = 1; i <= n; ++i) {
      const int id = nodeId(i);
      if (id == 0 && gridfun) continue;
      if (!HasData(state, i)) continue;
      maxid = std::max(maxid, id);
      vis_StateDatadv(state, 1, &i, values.data());
      // A derived quantity of fewer than three values: only those are scanned.
      for (int j = 0; j < 3 && j < k; ++j)
        if (std::fabs(values[size_t(j)]) >= maxmag) {
          // The magnitude is that of a single component, not of the vector: 3, -4, 0 gives 4.
          // Equal values count too, so a tie goes to the later node, and an all-zero field still
          // names a node.
          maxmag = std::fabs(values[size_t(j)]);
          maxnode = id;
        }
    }
  }
  const std::string description = Description(rprop);
  Print(f, "%s\n", Heading(rprop, 12, description).c_str());
  if (nodal)
    Print(f, "%9d%9d%s%9d%9d\n", n, maxid, RealOf(maxmag, 15).c_str(), maxnode, k);
  else
    Print(f, "%5d\n", k);
  Print(f, "%s\n", Heading(rprop, 13, description).c_str());
  Print(f, "%s\n", Heading(rprop, 18, description).c_str());
  if (nodal) {
    for (int i = 1; i <= n; ++i) {
      const int id = nodeId(i);
      if (id == 0 && gridfun) continue;
      if (!HasData(state, i)) continue;
      // Cleared for each node, so an entry the state leaves unset prints as 0 and not as the value
      // of the node before.
      std::fill(values.begin(), values.end(), 0.0);
      vis_StateDatadv(state, 1, &i, values.data());
      Print(f, "%8d", id);
      Values(f, values.data(), k, 5);
    }
  } else {
    for (int e = 1; e <= n; ++e) {
      if (ElemKind(p, e) == 0) continue;
      const int id = ElemId(p, e);
      int shape = 0, maxi = 0, maxj = 0, maxk = 0;
      vis_GridFunTopology(gridfun, e, &shape, &maxi, &maxj, &maxk);
      if (!HasData(state, e)) continue;
      std::fill(values.begin(), values.end(), 0.0);
      vis_StateDatadv(state, 1, &e, values.data());
      Print(f, "%8d%8d\n", id, PatranShape(shape));
      const double* v = values.data();
      // Values per element node lie in blocks of k, one block per node. With k = 2, four nodes and
      // ndat = 8 there are 4 blocks, and component 1 is the mean of v[1], v[3], v[5] and v[7].
      // With child 0 the delivered values are written as they are.
      if (child != 0) {
        int nn = 0;
        vis_ShapeNumNode(shape, maxi, maxj, maxk, &nn);
        // Never past what the state delivered for the element.
        int ndat = 0, npts = 0, nsec = 0;
        vis_StateDataNum(state, e, &ndat, &npts, &nsec);
        const int blocks = k > 0 ? std::min(nn, ndat / k) : 0;
        for (int j = 0; j < k; ++j) {
          double sum = 0.0;
          for (int b = 0; b < blocks; ++b) sum += v[size_t(b) * size_t(k) + size_t(j)];
          mean[size_t(j)] = nn > 0 ? sum / nn : 0.0;
        }
        v = mean.data();
      }
      Values(f, v, k, 6);
    }
  }
  vis_fwt::Close(f, path, fn, &p->status);
}

}  // namespace vis_patlwt

extern "C" void vis_PatLwtWriteState(vis_PatLwt* p, vis_State* state, vis_RProp* rprop,
                                     const char* path)
{
  vis_patlwt::WriteState(p, state, rprop, path);
}
