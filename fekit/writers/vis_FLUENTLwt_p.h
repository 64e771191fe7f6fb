#pragma once
// Internal to the Fluent case writer: the writer record and its zone model, shared by the
// internal mesh, the zones and the case file.
#include <array>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "vis_FLUENTLwt.h"
#include "vis_FwtContract.h"

struct vis_Connect;
struct vis_GridFun;
struct vis_Model;

struct vis_FLUENTLwtCellZoneData {
  int part = 0;
  int first = 0;
  int zonetype = 17;
  int elemtype = 0;
  std::vector<int> types;  // cell type code of each cell, by position
  std::vector<int> elems;  // internal element index of each cell
};

struct vis_FLUENTLwtFaceZoneData {
  int first = 0;
  int facetype = 0;  // -1 once mixed
  int bctype = 0;
  std::vector<int> counts;   // node count of each face
  std::vector<int> records;  // face record (0-based) of each face
};

// One face of the cells: its owning cell, local face number and neighbour (internal
// element indices, 0 none) and the index of its face zone (0-based).
struct vis_FLUENTLwtFaceRecord {
  int owner;
  int local;
  int neighbour;
  int zone;
};

struct vis_FLUENTLwtZones {
  std::map<int, std::string> partnames;        // part id -> name of the internal mesh
  std::unordered_map<std::string, int> names;  // name -> -part id, or 1 once shared
  std::vector<int> modelelems;                 // internal element -> model element index
  std::vector<std::string> zonenames;          // cell zones, then face zones
  std::vector<int> zoneids;
  std::vector<vis_FLUENTLwtCellZoneData> cellzones;
  std::vector<vis_FLUENTLwtFaceRecord> faces;
  // Face zone key (boundary kind, higher and lower part, interface part) -> face zone (0-based).
  std::map<std::array<int, 4>, int> keys;
  std::vector<vis_FLUENTLwtFaceZoneData> facezones;
};

struct vis_FLUENTLwt {
  vis_fwt::Status status;
  vis_GridFun* gridfun;
  vis_Connect* connect;  // the model's, borrowed
  int numnodes;          // of the model
  int numelems;
  vis_Connect* mesh;  // the internal mesh, owned
  int planeaxis;      // of a two-dimensional case: the coordinate its plane holds (0 x, 1 y, 2 z)
  int dim;
  int nc, nf, nn, zc, zf;
  int faceent;  // entity type of the faces: 2 edges in two dimensions, else 3
  vis_FLUENTLwtZones* zones;
};

namespace vis_fluentlwt {

// Steps of Init: the internal mesh (false when nothing is left to zone), then the zones.
// InitMesh is the first half of Init (the model's objects fetched, the internal mesh built;
// false, with nothing kept, when there is nothing to zone); BuildZones the second.
bool InitMesh(vis_FLUENTLwt* p, vis_Model* model);
bool BuildMesh(vis_FLUENTLwt* p);
void BuildZones(vis_FLUENTLwt* p);

// Internal-mesh queries the zones and the accessors share.
using vis_fwt::ElemAssoc;
// The node list of face (edge) no of cell e as the connectivity gives it, a polygon face
// without the repeat of its first node; returns the node count.
int FaceNodes(vis_Connect* c, int faceent, int e, int no, std::vector<int>* nodes);

}  // namespace vis_fluentlwt
