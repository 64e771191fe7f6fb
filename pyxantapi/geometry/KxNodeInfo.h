// One node as node lookups report it: user ID, coordinates and the index of the node in
// the array it came from. A plain value, copied freely.
#ifndef KXNODEINFO_H
#define KXNODEINFO_H

#include "KxVector.h"

struct KxNodeInfo {
  int id = -1;           // user ID; -1 for none
  KxVector coordinate;   // (0, 0, 0) until set
  int sourceIndex = -1;  // index in the node array it came from; -1 for none

  void Set(float x, float y, float z, int nodeID, int index)
  {
    coordinate = KxVector(x, y, z);
    id = nodeID;
    sourceIndex = index;
  }
  void Set(const KxVector& p, int nodeID, int index) { Set(p.x, p.y, p.z, nodeID, index); }
  // Moves the node; ID and index stay.
  void Translate(const KxVector& offset) { coordinate = coordinate + offset; }
};

#endif
