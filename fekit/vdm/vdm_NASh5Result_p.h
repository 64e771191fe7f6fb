#pragma once
// The result half of the HDF5 road of the NASTRAN result library: the
// descriptors that say how one layout of one result table becomes one kind
// of kit dataset, the domains and states of the file's result index, the
// datasets the index defines and the readers that fill them later.
//
// The model open keeps the file and the case-control tables in its state
// (vdm_NASh5_p.h); this half reads the result groups through the same file.
#include "vdm/vdm_NASDataLoc.h"

#include <stdint.h>

#include <array>
#include <map>
#include <string>
#include <vector>

typedef struct vdm_NASLib vdm_NASLib;
typedef struct vdm_Dataset vdm_Dataset;
typedef struct vsy_HDF5File vsy_HDF5File;

// One descriptor. map[s][p][j] is the position of component j of point p of
// section s in a row's values (the value members' values one after another,
// array members whole), -1 for none.
struct vdm_NASh5Desc {
  std::string name;
  int cls = 1;       // 1 structural, 2 heat transfer
  int quantity = 0;  // kit result quantity; -1 ends a table
  int ncomp = 0;
  int comps[4] = {-1, -1, -1, -1};
  int complexcode = 0;  // 0 real, 1 real part, 3 imaginary part, 5 both (merged)
  int sectkind = 0;     // 0 none; layered: points per layer by kNASh5LayerPoints
  int location = 1;     // 1 nodal, 4 element
  int elemnode = 0;
  int nval = 1;    // values per point
  int reader = 1;  // 1 table rows, 2 rows addressed by element and grid
  std::string idmember = "ID", layermember;
  std::vector<std::string> members;
  int transform = 0;  // solid type code for the result turn, negative for strains
  signed short map[4][8][8];
  int minversion = 0, endversion = 0;  // 0: no bound
  int adjustment = 0;                  // 1 axial added to each section, 2 a margin becomes a factor

  vdm_NASh5Desc();
  bool Layered() const { return comps[0] == 57 || comps[0] == 58; }
  bool Merged() const { return complexcode == 5; }
  // Serves a file of schema version `version`.
  bool InWindow(int version) const
  {
    return (minversion == 0 || minversion <= version) && (endversion == 0 || endversion > version);
  }
};

// The points per layer of a layered descriptor by its section kind.
int vdm_NASh5LayerPoints(int sectkind);

// The result tables the descriptors are written for, in table order.
const std::vector<const char*>& vdm_NASh5TableNames();
// The descriptor table, ended by a descriptor of quantity -1.
const std::vector<vdm_NASh5Desc>& vdm_NASh5ResultDescs();

// The descriptor dictionary: "%d %s" from n (0, 1, ... among descriptors of
// one name in table order) and the name. With complexpairs the real and the
// imaginary descriptor of a complex table become one descriptor of complex
// code 5 whose value members are the real part's followed by the imaginary
// part's; a part whose partner is missing is left out.
void vdm_NASh5BuildDescs(const vdm_NASh5Desc* table, int complexpairs,
                         std::map<std::string, vdm_NASh5Desc>* dict);

// One row of the result domains.
struct vdm_NASh5Domain {
  int id = 0, subcase = 0, m2 = 0, analysis = 0;
  double m4 = 0.0, m5 = 0.0;
  int m6 = 0, m7 = 0, random = 0;
  int m9[5] = {};
  int state = 0;  // within the subcase, from 1
  std::string title, subtitle, label;
};

// Numbers the states of the domains in row order: two domains of one subcase
// with the same key (members 2, 4, 5, 6 and 8) share a state, a new key takes
// the next number from 1.
void vdm_NASh5NumberStates(std::vector<vdm_NASh5Domain>* domains);

// What the result half keeps of a file beside the model open's state (its
// file, schema version, subcases and element flags).
struct vdm_NASh5Results {
  // The descriptor dictionary and the domains by id.
  std::map<std::string, vdm_NASh5Desc> descs;
  std::map<int, vdm_NASh5Domain> domains;
  int soltype = 1, eigenkind = 0;
  // Rows per result table by its path, taken before the index is walked.
  std::map<std::string, int64_t> tablerows;
};

// The result half's state with its descriptor dictionary, made once per
// open (null when memory runs out).
vdm_NASh5Results* vdm_NASLib_H5InitResults(vdm_NASLib* lib);

// The rows first .. first + count - 1 lie in the result table at path.
bool vdm_NASh5RowsInTable(const vdm_NASh5Results* st, const std::string& path, int64_t first,
                          int64_t count);
// The layer ids of the rows of one locator entry of a layered descriptor,
// appended to the lists of their elements (by element index, from 1).
void vdm_NASh5ReadLayers(vdm_NASLib* lib, const vdm_NASh5Desc* desc, const char* path,
                         int64_t first, int64_t count, std::vector<std::vector<int>>* lists);
// The entities a located dataset's columns are: 1 nodes, 4 elements, 0 none.
int vdm_NASLib_H5EntityType(vdm_NASLib* lib, int idst);
// The values of a result dataset of a library of file type 34 into data
// (lrec floats), which the caller has made ready (zeros, or undefined values
// for the table reader's datasets in mode 1) and in which it may have
// selected columns; the model's datasets are read as for every file type.
void vdm_NASLib_H5ReadDataset(vdm_NASLib* lib, int idst, int64_t lrec, float* data);

// A dataset's locator entry: the result table's path, the descriptor, the
// domain and the table rows that feed the dataset.
struct vdm_NASh5Entry {
  const char* path;
  const vdm_NASh5Desc* desc;
  int domain, first, count;
};
// each(entry) for every entry of a locator, in the order they were added;
// each returns false to stop.
template <typename Each>
void vdm_NASh5EachEntry(vdm_NASDataLoc* loc, Each each)
{
  if (!loc) return;
  vdm_NASDataLocInitItems(loc);
  for (;;) {
    char path[256];
    void* object = nullptr;
    vdm_NASh5Entry e{path, nullptr, 0, 0, 0};
    vdm_NASDataLocNextItem(loc, path, &object, &e.domain, &e.first, &e.count);
    if (!path[0]) return;
    e.desc = static_cast<const vdm_NASh5Desc*>(object);
    if (!each(e)) return;
  }
}

// The text attribute `name` of a dataset, empty when it has none.
std::string vdm_NASh5AttText(vdm_Dataset* ds, const char* name);

// Ends the result half's state (nothing when there is none).
void vdm_NASLib_H5ResultFree(vdm_NASLib* lib);

// The result index of the open file: the domains, then a dataset per
// (descriptor, subcase, state) of every nodal and elemental index table.
void vdm_NASLib_H5Results(vdm_NASLib* lib);
// Defines (or finds) the dataset of one index row and descriptor and adds
// the row to its locator; with a group dictionary the dataset is kept there
// for vdm_NASLib_H5ElemSections, else added to the library. Its library or
// group index, -1 when nothing was defined.
typedef std::map<std::string, vdm_Dataset*> vdm_NASh5ElemGroup;
int vdm_NASLib_H5DefResult(vdm_NASLib* lib, const vdm_NASh5Desc* desc, const char* path,
                           const vdm_NASh5Domain* domain, int64_t first, int64_t count,
                           vdm_NASh5ElemGroup* group);
// Completes a dataset of an element group (sections, layers, record length)
// and adds it to the library; seen holds the names handled in full.
void vdm_NASLib_H5ElemSections(vdm_NASLib* lib, vdm_Dataset* ds,
                               std::map<std::string, vdm_Dataset*>* seen);

// The rows of one locator entry placed into a dataset's values (lrec
// floats): ids (one per row, stride apart) and values (vstride per row).
// layers: the per-element counters of a layered descriptor, or null.
// Rows that name no node or element, or fall outside the dataset, are left
// out.
struct vdm_NASh5RowBlock {
  const int64_t* ids = nullptr;
  int idstride = 1;
  const int64_t* nodes = nullptr;  // the grid-addressed reader's node ids
  int nodestride = 1;
  const double* values = nullptr;
  int vstride = 0;
  int64_t count = 0;
};
void vdm_NASh5PlaceTable(vdm_NASLib* lib, const vdm_NASh5Desc* desc, const vdm_NASh5RowBlock* rows,
                         int sectioned, const std::vector<int64_t>* starts,
                         std::vector<int>* layers, int64_t lrec, float* data);
void vdm_NASh5PlaceGrid(vdm_NASLib* lib, const vdm_NASh5Desc* desc, const vdm_NASh5RowBlock* rows,
                        int64_t lrec, float* data);
