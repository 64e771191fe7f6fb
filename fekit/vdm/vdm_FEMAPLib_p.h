#pragma once
// Kit-internal: the output sets, output vectors and result datasets of the
// Femap neutral-file library, shared by its open and its dataset reads.
#include "vdm/vdm_FEMAPLib.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

typedef struct vdm_Dataset vdm_Dataset;

struct vdm_FEMAPLibVector {
  int64_t pos = 0;  // file position of the first value line
  int line = 0;     // the line number there
  char title[81] = "";
  std::u16string wide;  // a title read as wide text (empty otherwise)
  int quantity = 0;     // its "Quantity-%d" number
  int setid = 0;
  int vecid = 0;
  int comp[20] = {};
  int entkind = 0;  // 7 nodal, 8 elemental
  int layout = 0;
  int hdr[2] = {};
  int cplx = 0;  // 0 .. 4
  int partner = 0;
  int section = 0;
  int done = 0;
};

struct vdm_FEMAPLibSet {
  int id = 0;
  int atype = 0;
  int kind = 0, second = 1, third = 1;  // from the analysis-type table
  char title[81] = "";
  float value = 0.f;
  std::map<int, vdm_FEMAPLibVector> vectors;  // by vector id
};

// What feeds one result dataset.
struct vdm_FEMAPLibFeed {
  const vdm_FEMAPLibVector* vector;
  int position;  // among the values of an entity (of an element node)
  int section;   // the quantity row's section position
};
struct vdm_FEMAPLibSource {
  std::vector<vdm_FEMAPLibFeed> feeds;
  int entkind = 0;     // 7 nodal, 8 elemental
  int elemnode = 0;    // values per element node
  int nrow = 1;        // values per entity (node, element or element node)
  int maxsection = 0;  // highest bar stress point met
  int sectflags = 0;   // 1 bottom, 2 middle, 4 top
  int sections = 0;    // slices per entity record (0: no section table)
};

struct vdm_FEMAPLibResults {
  std::map<int, vdm_FEMAPLibSet> sets;               // by set id
  std::map<std::string, vdm_Dataset*> keyed;         // "%d %s %d" -> kept dataset
  std::map<std::string, vdm_Dataset*> seconds;       // second parts kept whole, by name
  std::vector<vdm_FEMAPLibSource*> sources;          // every private record, for Close
  std::vector<std::u16string> widetitles;            // distinct wide titles in order met
  std::vector<std::pair<int64_t, int>> constraints;  // blocks 506: position, line
  std::string path;                                  // the file, named by refusals
  // Node lists of block 514 by list type: first and last node id, value; a
  // later range wins over an earlier one.
  struct NodeRange {
    int first, last, value;
  };
  std::vector<NodeRange> nodelists[4];
};

// Open's passes over blocks 450 and 451; 0 when reading is to stop (reported).
int vdm_FEMAPLib_ReadOutputSets(vdm_FEMAPLib* p);
int vdm_FEMAPLib_ReadOutputVectors(vdm_FEMAPLib* p);
// Open steps 12 to 14's result part: complex kinds, the two passes. 0 after an
// interrupt.
int vdm_FEMAPLib_BuildResults(vdm_FEMAPLib* p);
// Fills a result dataset; 0 when the dataset is not a result of this library.
int vdm_FEMAPLib_ReadResult(vdm_FEMAPLib* p, vdm_Dataset* ds, void* data);
void vdm_FEMAPLib_FreeResults(vdm_FEMAPLib* p);

// A field a getter of the file's reader could not take (vdm_FEMAPLibioTakeBadField) reported
// under fn with the file, the line and the field: "Id out of range" for an integer beyond the
// int range, else "Not a number". True when one was reported.
bool vdm_FEMAPLib_FailBadField(vdm_FEMAPLib* p, const char* fn);
