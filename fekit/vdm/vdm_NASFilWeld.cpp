// Fastener and weld cards. CFAST is a point or line element of the first
// pass; CWELD is counted by the first pass (a deck of welds alone is not
// empty) and registered by the second, since its patch forms copy the node
// lists of elements that must exist by then.
#include "vdm/vdm_NASElemTable.h"
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASFilMesh.h"
#include "vdm/vdm_NASFilio.h"
#include "vis/vis_Connect.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"

#include <cstring>
#include <vector>

namespace {

constexpr const char* kNasWeldFn = "vdm_NASFil_ssCWELD";

int NasWeldInt(vdm_NASFil* p, int field)
{
  return vdm_NASFilioFieldInt(p->reader, field);
}

bool NasWeldHas(const char* text, const char* word)
{
  return std::strstr(text, word) != nullptr;
}

// Shape, order and node list of the element of user id eid; false when
// there is none.
bool NasWeldPatch(vdm_NASFil* p, int eid, int* shape, int* maxi, std::vector<int>& nodes)
{
  int index = 0;
  if (eid > 0 && p->frame.numelem > 0) vis_ConnectElemIndex(p->connect, eid, &index);
  if (index <= 0) return false;
  int maxj = 0, maxk = 0, n = 0;
  vis_ConnectTopology(p->connect, index, shape, maxi, &maxj, &maxk);
  vis_ConnectElemNodeSize(p->connect, index, &n);
  if (n < 1) return false;
  std::vector<int> list(size_t(n), 0);
  vis_ConnectElemNode(p->connect, index, &n, list.data());
  nodes.insert(nodes.end(), list.begin(), list.begin() + n);
  return true;
}

// The grid patch of fields first .. first + 7 up to the first zero; its
// order 2 for three or four nodes, else 3.
int NasWeldGrids(vdm_NASFil* p, int first, std::vector<int>& nodes)
{
  int count = 0;
  for (; count < 8; ++count) {
    const int g = NasWeldInt(p, first + count);
    if (g == 0) break;
    nodes.push_back(g);
  }
  return count == 3 || count == 4 ? 2 : 3;
}

}  // namespace

extern "C" {

void vdm_NASFil_ssCFAST(vdm_NASFil* p)
{
  const int row = vdm_NASElemTableFind("CFAST", 0);
  const int eid = NasWeldInt(p, 0), pid = NasWeldInt(p, 1);
  const int gs = NasWeldInt(p, 5), ga = NasWeldInt(p, 6), gb = NasWeldInt(p, 7);
  int nodes[2] = {gs, 0};
  if (gs) {
    vdm_NASFil_AddElem(p, row, eid, 0, pid, 0, 1, 0, 0, nodes);
  } else if (ga) {
    nodes[0] = ga, nodes[1] = gb;
    vdm_NASFil_AddElem(p, row, eid, 0, pid, 1, 2, 0, 0, nodes);
  }
}

void vdm_NASFil_ssCWELD(vdm_NASFil* p, int pass)
{
  if (pass == 1) {
    p->numweld += 1;
    return;
  }
  const int eid = NasWeldInt(p, 0), pid = NasWeldInt(p, 1), gs = NasWeldInt(p, 2);
  int ga = NasWeldInt(p, 4), gb = NasWeldInt(p, 5);
  char type[VDM_NASFILIO_FIELD], sptyp[VDM_NASFILIO_FIELD];
  vsy_CFormatString(type, sizeof type, "%s", vdm_NASFilioFieldText(p->reader, 3));
  vsy_CFormatString(sptyp, sizeof sptyp, "%s", vdm_NASFilioFieldText(p->reader, 6));
  std::vector<int> nodes;
  int shapeA = 0, maxiA = 0, shapeB = 0, maxiB = 0;
  bool patch = true;
  if (NasWeldHas(type, "ELEMID") || NasWeldHas(type, "ELPAT")) {
    const int shida = NasWeldInt(p, 8), shidb = NasWeldInt(p, 9);
    const bool a = NasWeldPatch(p, shida, &shapeA, &maxiA, nodes);
    if (!a || !NasWeldPatch(p, shidb, &shapeB, &maxiB, nodes)) {
      // reported and passed over: one bad weld must not make the deck
      // unopenable
      char msg[96];
      vsy_CFormatString(msg, sizeof msg, "Undefined element, weld= %d, element= %d", eid,
                        a ? shidb : shida);
      vsy_ErrorReport(kNasWeldFn, SYS_ERROR_VALUE, msg);
      return;
    }
    if (!ga) ga = gs;
    if (!gb) gb = gs;
  } else if (NasWeldHas(type, "GRIDID")) {
    static const struct {
      const char* code;
      int a, b;
    } codes[] = {{"QQ", 3, 3}, {"TT", 2, 2}, {"QT", 3, 2}, {"TQ", 2, 3}, {"Q", 3, 0}, {"T", 2, 0}};
    bool found = false;
    for (const auto& c : codes) {
      if (!NasWeldHas(sptyp, c.code)) continue;
      shapeA = c.a, shapeB = c.b, found = true;
      break;
    }
    if (!found) return vdm_NASFil_Unrecognized(p, -5);
    maxiA = NasWeldGrids(p, 8, nodes);
    const size_t countA = nodes.size();
    // a patch without grids has nothing to register
    if (countA == 0) return vdm_NASFil_Unrecognized(p, -5);
    if (shapeB) {
      maxiB = NasWeldGrids(p, 16, nodes);
      if (nodes.size() == countA) return vdm_NASFil_Unrecognized(p, -5);
      if (!ga) ga = gs;
      if (!gb) gb = gs;
    } else {
      nodes.push_back(gs);
      maxiB = 1;
    }
  } else if (NasWeldHas(type, "ALIGN") || NasWeldHas(type, "PARTPAT")) {
    if (NasWeldHas(type, "PARTPAT")) {
      if (!ga) ga = gs;
      if (!gb) gb = gs;
    }
    nodes = {ga, gb};
    patch = false;
  } else {
    // a TYPE of none of the weld words: no topology to register
    return vdm_NASFil_Unrecognized(p, -5);
  }
  const int row = vdm_NASElemTableFind("CWELD", 0);
  const int index = vdm_NASFil_AddElem(p, row, eid, 0, pid, patch ? 0 : 1,
                                       patch ? int(nodes.size()) : 2, 0, 0, nodes.data());
  if (!index || !patch) return;
  vdm_NASFil_SetEndTopology(p->connect, index, shapeA, maxiA, shapeB, maxiB, ga, gb);
  p->haveendtopo = 1;
  if (ga || gb) p->haveendcon = 1;
}

}  // extern "C"
