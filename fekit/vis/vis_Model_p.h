#pragma once
// Kit-internal: the model record, for code that holds one in its own memory
// (vis_ModelConstruct and vis_ModelDestruct).
#include "vis/vis_Model.h"

struct vis_Connect;
struct vis_GridFun;
struct vsy_HashTable;
struct vsy_List;

struct vis_Model {
  int ierr;
  int intparam;
  vis_Connect* connect;
  int gridfunflag;  // 1 when the grid function is the caller's
  vis_GridFun* gridfun;
  void* units;
  void* gprop;
  vsy_HashTable* tables[14];
  vsy_List* sprops;
  int nmsg;
  char msgs[5][256];
  int failed[11];  // by vis_model_file::kFailCodes
  int jacobian;
};
