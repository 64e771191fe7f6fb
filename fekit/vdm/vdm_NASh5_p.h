#pragma once
// The HDF5 road of the NASTRAN result library: what an open keeps of the file
// for the dataset reads that follow, and the readers of its model tables. The
// file access itself is vsy_HDF5File; the model is built with the helpers the
// deck, OUTPUT2 and XDB readers use.
#include <stdint.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct vdm_NASLib vdm_NASLib;
typedef struct vsy_HDF5File vsy_HDF5File;

// The longest node member a solid row and a shell row may have, and the most
// plies a lay-up may have once mirrored: rows beyond them are reported and left
// out.
constexpr int kNASh5SolidNodes = 20;
constexpr int kNASh5ShellNodes = 10;
constexpr int kNASh5MaxPlies = 1024;
// The entry the open's and the result index's reports are made under.
constexpr const char* kNASh5OpenName = "vdm_NASLibOpen";

struct vdm_NASh5Subcase {
  int analysis = 1;  // 1 structural, 2 heat
  std::string title, subtitle, label;
};

struct vdm_NASh5State {
  vsy_HDF5File* io = nullptr;
  int version = 0;
  // Card name, blank padded to 8 characters, to its element-table row: the last
  // row of a name for this file's dialect.
  std::unordered_map<std::string, int> elemrows;
  // Work buffers of the tables that refer to rows of other tables, and the
  // node list of the rigid element being made.
  std::vector<int> ibuf1, ibuf2;
  std::vector<double> dbuf1, dbuf2;
  std::vector<int> nodelist;
  int hasshells = 0, haselemcs = 0, haspins = 0, haselemsys = 0, hasnodecd = 0;
  int numrods = 0;
  std::map<int, vdm_NASh5Subcase> subcases;
};

// Opens the HDF5 file named by the library's path and reads its model: 0 or
// the code left in the library (6 "No nodes defined", 6 "No elements
// defined", the undefined-connection report's code). The library must be set
// to file type 34 by the caller.
int vdm_NASLib_OpenHDF5(vdm_NASLib* lib);
// Ends the file and frees the branch's state; nothing when there is none.
void vdm_NASLib_FreeHDF5(vdm_NASLib* lib);

// The rows of a dataset of the current group: each() per row until it returns
// non-zero; that code or 0.
template <typename Each>
int vdm_NASh5Rows(vdm_NASLib* lib, const char* name, Each each);
// The members of the group at path (kind 1 group, 2 dataset): visit(kind, name)
// until it returns non-zero; nothing when the group is missing.
template <typename Visit>
int vdm_NASh5Group(vdm_NASLib* lib, const char* path, Visit visit);

// One row's members by index; -1 or a missing member gives the fallback.
int vdm_NASh5Int(vdm_NASLib* lib, int member, int fallback = 0);
double vdm_NASh5Real(vdm_NASLib* lib, int member, double fallback = 0.0);
// n values of an array member into out (the rest of out stays as it was);
// false when the member holds more than n values.
bool vdm_NASh5Ints(vdm_NASLib* lib, int member, int n, int* out);
bool vdm_NASh5Reals(vdm_NASLib* lib, int member, int n, double* out);
// The number of values of a member of the current table.
int vdm_NASh5Size(vdm_NASLib* lib, int member);

// The element, matrix, material and property tables: 0 or the open's code.
int vdm_NASLib_H5Elements(vdm_NASLib* lib);
int vdm_NASLib_H5Materials(vdm_NASLib* lib);
int vdm_NASLib_H5Properties(vdm_NASLib* lib);

// A row of a table reported and left out, under the open's name.
void vdm_NASh5Skip(const char* table, int id, const char* why, int count);
int vdm_NASh5Memory(vdm_NASLib* lib);

#include "vdm/vdm_NASh5Walk_p.h"
