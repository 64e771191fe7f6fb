// Bounding boxes of the nodes of a vis_Connect, of all nodes or of a node
// group, with the nodes that give the extremes.
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_Group.h"
#include "vsy/vsy_Error.h"

using namespace vis_connect;

namespace vis_connectextent_file {

// Reads node coordinates in the box's precision, in the local coordinates
// of a system when one is given.
void ExtentCoords(vis_Connect* p, vis_CoordSys* cs, int v, float* x)
{
  vis_ConnectCoords(p, 1, &v, x);
  if (!cs) return;
  const float g[3] = {x[0], x[1], x[2]};
  vis_CoordSysPointToLocal(cs, g, x);
}
void ExtentCoords(vis_Connect* p, vis_CoordSys*, int v, double* x)
{
  vis_ConnectCoordsdv(p, 1, &v, x);
}

// The first node that takes part sets all six values; later ones move an
// extreme only when strictly beyond it, so ties keep the lower index.
template <typename T>
void Extent(vis_Connect* p, const char* fn, vis_Group* ingroup, vis_CoordSys* cs, T ext[6],
            int* extnode)
{
  if (!GroupFits(ingroup, p->numnode, SYS_NODE, -1)) return Fail(p, fn, SYS_ERROR_VALUE, "%s", "");
  bool first = true;
  T box[6];
  int nodes[6] = {0, 0, 0, 0, 0, 0};
  for (int v = 1; v <= p->numnode; ++v) {
    if (!NodeInGroup(ingroup, v) || !NodeLive(p, v)) continue;
    T x[3];
    ExtentCoords(p, cs, v, x);
    if (first) {
      for (int k = 0; k < 3; ++k) {
        box[k] = box[k + 3] = x[k];
        nodes[k] = nodes[k + 3] = v;
      }
      first = false;
      continue;
    }
    for (int k = 0; k < 3; ++k) {
      if (x[k] < box[k]) {
        box[k] = x[k];
        nodes[k] = v;
      }
      if (x[k] > box[k + 3]) {
        box[k + 3] = x[k];
        nodes[k + 3] = v;
      }
    }
  }
  if (first) return;
  for (int k = 0; k < 6; ++k) ext[k] = box[k];
  if (extnode)
    for (int k = 0; k < 6; ++k) extnode[k] = nodes[k];
}

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

void vis_ConnectExtent(vis_Connect* p, vis_Group* ingroup, float ext[6])
{
  Extent(p, "vis_ConnectExtent", ingroup, nullptr, ext, nullptr);
}

void vis_ConnectExtentdv(vis_Connect* p, vis_Group* ingroup, double ext[6])
{
  Extent(p, "vis_ConnectExtent", ingroup, nullptr, ext, nullptr);
}

void vis_ConnectExtentNodes(vis_Connect* p, vis_Group* ingroup, float ext[6], int extnode[6])
{
  Extent(p, "vis_ConnectExtentLoc", ingroup, nullptr, ext, extnode);
}

void vis_ConnectExtentLoc(vis_Connect* p, vis_Group* ingroup, vis_CoordSys* coordsys, float ext[6],
                          int extnode[6])
{
  const char* fn = "vis_ConnectExtentLoc";
  if (!GroupFits(ingroup, p->numnode, SYS_NODE, -1)) return Fail(p, fn, SYS_ERROR_VALUE, "%s", "");
  if (!coordsys) return Fail(p, fn, SYS_ERROR_NULLOBJECT, "CoordSys object");
  Extent(p, fn, ingroup, coordsys, ext, extnode);
}

}  // extern "C"

}  // namespace vis_connectextent_file
