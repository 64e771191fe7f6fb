#pragma once
// Kit-internal: the record of vdm_TecplotLib and its zone records.
#include <map>
#include <string>
#include <vector>

#include "vdm/vdm_LibFrame.h"
#include "vdm/vdm_TecplotLib.h"

typedef struct vdm_TecplotFile vdm_TecplotFile;
typedef struct vis_GProp vis_GProp;
typedef struct vsy_OctTree vsy_OctTree;
typedef struct vsy_Dictionary vsy_Dictionary;
typedef struct vdm_TecplotColMap vdm_TecplotColMap;
typedef struct vdm_Dataset vdm_Dataset;
struct vdm_TecplotLibWriter;

// What a zone header and its data section tell.
struct vdm_TecplotLibZone {
  std::string name;
  int femzone = 0;      // 1 finite-element zone, 0 ordered
  int feaspec = -1;     // boundary-condition index, -1 none
  int datapack = 0;     // 1 point packing, 0 block
  int parentzone = -1;  // zero-based, -1 none
  int ijk[3] = {0, 0, 0};
  std::vector<int> locvar;  // 0 node-located, 1 cell-centred
  int numnode = 0;
  int numelem = 0;
  int shpelem = 0;
  int zonetype = 0;
  int numface = 0;
  int totfacenode = 0;
  float soltime = 0.0f;
  int stanode = 0;
  int staelem = 0;
  int connshare = -1;  // zero-based zone owning the connectivity, -1 own
  int sharers = 0;     // owning zones: the step counter
  int step = 1;
  std::vector<int64_t> lncvar;  // where each variable's values begin
  std::vector<int> shrvar;      // zero-based share zone, -1 none
  std::vector<int> pasvar;      // 1 passive
  std::vector<int> format;      // data format per variable (1 float ... 6 bit)
  int read = 0;                 // the data section was read
  int64_t endpos = 0;
};

struct vdm_TecplotLib {
  vdm_Library* library = nullptr;
  vdm_LibFrame frame{};
  std::string path;
  int dblcoords = 0;
  int dblresults = 0;
  int polyconvert = 0;
  std::string coordname[3];
  vdm_TecplotFile* file = nullptr;
  char versiontext[5] = {0, 0, 0, 0, 0};
  int version = 0;
  std::string title;
  int nvar = 0;
  std::vector<std::string> varnames;
  int coordvar[3] = {-1, -1, -1};  // zero-based variables of x, y, z
  int nodeuidvar = -1;
  int elemuidvar = -1;
  vis_Connect* connect = nullptr;
  int owncmesh = 0;  // the mesh was made here
  int dimension = 3;
  std::vector<vdm_TecplotLibZone> zones;
  int numsteps = 0;
  std::map<std::string, int> parts;
  std::vector<int> zonepart;              // per zone
  vsy_Dictionary* resultvars = nullptr;   // name -> variable number (1-based)
  std::map<std::string, int> resultsets;  // result dataset name -> index
  std::vector<float> soltimes;
  std::map<int, vsy_OctTree*> octrees;       // by parent zone number (1-based)
  std::map<int, std::vector<int>> nodemaps;  // by child zone number: parent node ids
  vis_GProp* gprop = nullptr;
  int params[3] = {0, 0, 0};
  int anyboundary = 0;
  int64_t filesize = 0;
  int firstnode = 0;  // the counts of a lent mesh before the file
  int firstelem = 0;
  int grouping = 0;                        // 0: a zone per part and shape
  vdm_TecplotLibWriter* writer = nullptr;  // made by an Open for writing
};

// Thrown inside reading to stop it (the code, if any, is in the frame).
struct vdm_TecplotLibStop {};

// Reads the open file into the library (status 1); errors are reported
// under "vdm_TecplotLib_Open" and left in the frame.
void vdm_TecplotLib_Open(vdm_TecplotLib* p);
// Releases what reading built: zone records, tables, the own mesh unless
// mode 2 is set, the global properties, the solution times, the octrees.
void vdm_TecplotLib_FreeRead(vdm_TecplotLib* p);
// n values of a data format (1 float, 2 double, 3 int32, 4 short, 5 byte,
// 6 bit) as doubles; point packing stores bits one per byte. false on a
// short read (nothing reported).
bool vdm_TecplotLib_ReadValues(vdm_TecplotLib* p, int format, int64_t n, double* out, bool point);
// Bytes of n values of a data format.
int64_t vdm_TecplotLib_FormatBytes(int format, int64_t n, bool point);
void vdm_TecplotLib_ParseVarName(vdm_TecplotLib* p, const char* name, int* root, int* nqual,
                                 int* quals, char* usertext, int* imag, int* comp, int* ncomp);
void vdm_TecplotLib_AddDataset(vdm_TecplotLib* p, vdm_TecplotColMap* map, vdm_Dataset* dataset);
// The result datasets of every step and variable; 1 when an interrupt stopped it.
int vdm_TecplotLib_DefResults(vdm_TecplotLib* p);
// The values of a result dataset (a column map attached); 0 for another.
int vdm_TecplotLib_ReadResult(vdm_TecplotLib* p, vdm_Dataset* dataset, void* data);
// The column maps go before the table of contents is emptied.
void vdm_TecplotLib_ForgetColMaps(vdm_TecplotLib* p);
// A double as a float, held to the float range (NaN stays NaN).
inline float vdm_TecplotLib_Float(double d)
{
  constexpr double kMax = 3.4028234663852886e38;
  return d > kMax ? float(kMax) : d < -kMax ? float(-kMax) : float(d);
}

// Writing (an Open with a status other than 1): the scratch native library,
// the output file and the element groups; false after reporting under
// "vdm_TecplotLibOpen" with nothing left behind.
bool vdm_TecplotLib_InitWrite(vdm_TecplotLib* p);
// The output file from what the scratch library holds, then every write
// object released and the scratch file removed, on every path.
void vdm_TecplotLib_Export(vdm_TecplotLib* p);
