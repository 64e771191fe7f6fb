#pragma once
// Kit-internal: the group parameters and stored normals of vis_Connect and
// the helpers that the group, id-translation, merge and extent files share.

typedef struct vis_Group vis_Group;

// Settings of the group operations; they keep their values for the life of
// the object (redefining the mesh does not reset them).
struct vis_ConnectGroupParam {
  float featangle, featcos;
  int assoctype, assocval;
  float viewmatrix[16];
  int featsign;
  int groupshape, groupdim;
  float groupbox[6];
  int nthstep, nthfirst;
  int groupcount;
  float curvtol;
  float cellsize;
  int seednode, seedelem, seededge, seedface;
  vis_Group* seedgroup;
  int curvmode;
  int featnonman;
  // Single-precision coordinates of one element (3 x groupworksize floats).
  float* groupwork;
  int groupworksize;
};

typedef struct vis_ElemDat vis_ElemDat;
typedef struct vis_GridFun vis_GridFun;

// Face normals (parent type 3) and edge tangents (parent type 2) set on
// the object, per node of the face or edge; both created by their first
// Set and kept until the object ends. Their element data learn face and
// edge sizes through owngridfun, a grid function over the object itself.
struct vis_ConnectNormals {
  vis_ElemDat* normdat;
  vis_ElemDat* tangdat;
  vis_GridFun* owngridfun;
};

struct vis_Connect;

namespace vis_connect {

// The defaults of a new object.
void GroupDefaults(vis_Connect* p);
// Frees the group scratch (clearing or destroying the object).
void GroupFree(vis_Connect* p);
// Ends the stored normals and tangents (destroying the object).
void NormalsFree(vis_Connect* p);
// Whether a node takes part in node loops: a node whose feature type is 0
// is deleted or undefined once feature types exist.
bool NodeLive(vis_Connect* p, int node);
// Dimension of a shape code (0 for none and points).
int ShapeDim(int shape);
// Whether the group is defined for nument entities of the parent type (and
// the child type when child >= 0); a NULL group always fits.
bool GroupFits(vis_Group* g, int nument, int parent, int child);
// Membership of a node in a node group (NULL: every node).
bool NodeInGroup(vis_Group* g, int node);
// Membership of an element in a plain element group or, with children, any
// flag set (NULL: every element).
bool ElemIn(vis_Group* g, int elem);

}  // namespace vis_connect
