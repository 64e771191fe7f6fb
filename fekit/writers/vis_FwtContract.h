#pragma once
/* What every model writer shares: the opening of a write (the output file,
 * the model's grid function and connectivity, the node and element counts),
 * the report of a failure with the code kept for the writer's Error, and the
 * test of the surface elements that the facet writers take. Internal to the
 * writers. */
#include <cstdio>

struct vis_Model;
struct vis_GridFun;
struct vis_Connect;

namespace vis_fwt {

struct Opening {
  FILE* file = nullptr;
  vis_GridFun* gridfun = nullptr;
  vis_Connect* connect = nullptr;  // NULL: the model has no connectivity
  int numnodes = 0;
  int numelems = 0;
};

/* The error slot of a writer: the code its Error reads and clears. */
struct Status {
  int ierr = 0;
};

/* Opens path with mode, fetches the grid function (required) and the
   connectivity, and counts nodes and elements. False after a failure, which
   is reported under entry: code 6 with "path= %s" when the file cannot be
   opened, code 5 with "GridFun" when the model has none (the file is then
   closed, empty). */
bool Open(vis_Model* model, const char* path, const char* mode, const char* entry, Status* status,
          Opening* o);

/* Element index of the connectivity as a facet source: true for a triangle,
   quadrilateral or polygon of at most parabolic edges, no interior nodes and
   a nonzero feature kind; its shape, maxi and node list are given back
   (nodes holds at least the connectivity's largest node count). */
bool SurfaceElement(vis_Connect* connect, int index, int* shape, int* maxi, int* nnodes,
                    int* nodes);

}  // namespace vis_fwt
