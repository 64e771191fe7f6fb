#pragma once
// Kit-internal: the analytic surface's record, shared by its profile and
// primitive functions and its facet, NURBS and trim-curve functions.
#include "vis/vis_ASurf.h"

typedef struct vis_Connect vis_Connect;
typedef struct vsy_DblVec vsy_DblVec;
typedef struct vsy_IntVHash vsy_IntVHash;

struct vis_ASurf {
  int ierr;
  int type;
  char* name;
  int numpnt;
  int numseg;
  int numnurbs;
  int numtrim;
  int numfacet;
  vis_Connect* connect;
  int weightoffset;
  int knotoffset;
  vsy_DblVec* weights;
  vsy_DblVec* knots;
  double fillet;
  double a[3], b[3], c[3];
  double length, width, height;
  double radius;
  double r2;
  double center[3];
  // Set by an accepted reference, placement or dimensions; Def clears it.
  int placed;
  vsy_IntVHash* idhash;
  int numelem;
  int maxorder;
};

namespace vis_asurf {

// The listings of faceted and NURBS surfaces after the header lines.
void PrintFacets(vis_ASurf* p);
void PrintNURBS(vis_ASurf* p);

}  // namespace vis_asurf
