#pragma once
// Kit-internal: what the Marc post-file parse records in a part object besides its
// mesh: the counts of every domain, the element and nodal post-variable groups, the
// increments with the positions of their results, contact-body histories.
#include "vdm/vdm_MarcLib.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct vdm_MarcLibio vdm_MarcLibio;
typedef struct vis_GridFun vis_GridFun;
struct vdm_MarcLibElemPostRow;
struct vdm_MarcLibNodePostRow;

struct vdm_MarcLibDomain {
  vdm_MarcLibio* io = nullptr;  // the domain's post-file reader, owned by an open library
  int64_t start = 0;            // this part's start in that file
  int numcode = 0;              // element post codes per point
  int numelem = 0;
  int numpoint = 0;  // integration points per element
  int numcsys = 0;
  int numdie = 0;
  int numnode = 0;
  int ncoord = 3;            // coordinates per node
  int maxnodes = 0;          // nodes per element record
  int elemoffset = 0;        // elements (and dies) of this domain's blocks so far
  std::vector<int> nodeids;  // position in the node block -> id
  // position in the node block -> node index (0: none), made by the first nodal read
  std::vector<int> nodeindices;
};

// One element post-variable group (element results of one quantity).
struct vdm_MarcLibElemGroup {
  int key = 0;
  const vdm_MarcLibElemPostRow* row = nullptr;  // nullptr: not in the table
  std::string root, qualifiers, label;
  int components = 1;
  std::vector<int> codes;          // code values (layer * 1000 + post code), ascending
  std::vector<int> positions;      // their 0-based positions in the file's code list
  std::vector<int> layers;         // distinct layers, ascending
  int minlayer = 0, maxlayer = 0;  // smallest and largest nonzero layer
  int layer0 = 0;                  // layer 0 occurs
  char filelabel[25] = "";         // the label of the group's first code in the file
};

// One nodal post variable of an increment.
struct vdm_MarcLibNodeVar {
  char label[49] = "";
  int code = 0;
  int layout = 0;       // 1 scalar, 2 or 3 three components, other six
  int complexform = 0;  // 4 or 5: an imaginary copy follows the real values
  int storage = 0;      // -1: the values follow inline
  int components = 1;
  int domain = 0;
  int64_t pos = -1;  // the first value (-1: unknown)
};

struct vdm_MarcLibNodeGroup {
  int key = 0;
  const vdm_MarcLibNodePostRow* row = nullptr;
  std::string root, qualifiers, label;
  int components = 1;
  std::vector<int> codes;  // the codes met, the completing code after its partner
};

// One increment's results as the parse found them.
struct vdm_MarcLibIncrement {
  int sequence = 0;
  int increment = 0;     // the file's number + 1 after the id offsets
  int subincrement = 0;  // + 1 likewise
  int resultcode = 0;
  int steptype = 0;
  int domain = 0;
  int64_t elempos = -1;  // the element result record (-1: none)
  int elemblock = 0;     // 52300 or 52301
  float steps[4] = {};
  std::string title;
  std::vector<vdm_MarcLibNodeVar> nodal;
};

// Block 53800's descriptor of one element type.
struct vdm_MarcLibDescriptor {
  int values[8] = {};
  int kept = 0;
  std::vector<int> codes;  // the listed post codes
};

// What a result dataset needs to find its values: kind -1 .. -4 (element results of
// 6, 1, 3, 8 components; 0 for other counts, read as zeros) or 3000 (nodal); per
// domain the first value (-1: none) and, for nodal groups completed by a second
// code, that code's values.
struct vdm_MarcLocator {
  int kind = 0;
  int components = 1;
  int root = 0;
  int group = 0;        // element group key
  int complextype = 0;  // of the dataset name
  int ip = 0;           // values per integration point (".EIP")
  int section = 0;      // -4: every element holds `layers` sections
  int layers = 1;       // layers written per element
  std::vector<int64_t> offsets;
  std::vector<int64_t> seconds;
  std::vector<int> firstcomps;   // nodal: values per node of each domain's first variable
  std::vector<int> secondcomps;  // and of its completing variable
};

struct vdm_MarcLibPost {
  vdm_MarcLibPost() = default;
  vdm_MarcLibPost(const vdm_MarcLibPost&) = delete;
  vdm_MarcLibPost& operator=(const vdm_MarcLibPost&) = delete;
  ~vdm_MarcLibPost();
  std::vector<std::unique_ptr<vdm_MarcLocator>> locators;  // of the declared results
  // The section counts of layered results: one table per part, its copies under
  // their "ELEM.SECT.E:%d" names (owned).
  vis_IdTran* sections = nullptr;
  vsy_Dictionary* sectdict = nullptr;
  int sectcounter = 0;
  // In the root: the parts of the further meshes of a remeshed analysis, in file
  // order (owned), each behind its "REMESH.L:%d" dataset.
  std::vector<vdm_MarcLib*> parts;
  // The grid function over the mesh that the contact pairs' faces refer to.
  vis_GridFun* gridfun = nullptr;
  std::vector<vdm_MarcLibDomain> domains;
  std::vector<int> codes;  // element post codes as read
  std::map<int, vdm_MarcLibElemGroup> elemgroups;
  std::map<int, vdm_MarcLibNodeGroup> nodegroups;
  int rotlink = 0;  // codes 691 or 694 met
  int layered = 0;  // block 51000 gave a nonzero layer
  int code2d = 0;   // the two-dimensional analysis code of the last such element type
  std::vector<vdm_MarcLibDescriptor> descriptors;
  std::map<int, vdm_MarcLibIncrement> increments;       // by sequence number
  std::map<std::string, std::vector<float>> histories;  // "%010d %010d" increment, body
  std::vector<float> historytimes;
  std::unordered_map<int, int> nodeindex;  // node id -> index
  std::unordered_map<int, int> elemindex;  // element id -> index
  std::vector<int> elemmap;  // file position - 1 -> kit index; empty until one is dropped
  int elemread = 0;          // element records read, every domain
  int maxelemid = 0;
  // The running increment: its 12 header words (set once one is read), title,
  // step values and sequence number.
  int header[12] = {};
  int haveheader = 0;
  std::string inctitle;
  float steps[4] = {};
  int sequence = 0;
  int lastincrement = -1;  // the file's increment number behind sequence
  int nextrecord = 0;      // element result records so far
  // The element reads' work buffers, sized at Open for the largest element of the
  // part's files: one element's point records, and its point values of every layer.
  std::vector<float> workrec;
  std::vector<double> workvals;
  // A part of a remeshed file: the increment header, title and step values of the
  // part before it, where every file of the part starts.
  int inheritheader[12] = {};
  std::string inherittitle;
  float inheritsteps[4] = {};
  int idfirst[2] = {-1, -1};
};

// Parses one part of one post file into p, domain slot domain (0-based), from start
// (0: after the title): the model into the mesh and tables, the results recorded by
// position. 0 when the file's part ended (its end, a second control block or the
// header announcing another mesh: then p->remeshnext and p->remeshstart), 1 after an
// interrupt, else the error code that was reported under "vdm_MarcLibOpen".
int vdm_MarcLib_ReadPostFile(vdm_MarcLib* p, int domain, vdm_MarcLibio* io, int64_t start);

// The layers an element result of the group holds per element: its distinct layers,
// the values of layer 0 left out when the group has other layers as well.
inline int vdm_MarcLib_GroupLayers(const vdm_MarcLibElemGroup& g)
{
  const int n = int(g.layers.size());
  return n > 1 && g.layer0 ? n - 1 : n > 0 ? n : 1;
}
