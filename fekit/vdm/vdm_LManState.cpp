// Loading result datasets into states and saving states as result datasets.
// Every size a walk over the values needs comes from the file: each is
// checked against the buffer read before it is used, and a dataset that does
// not fit is refused with SYS_ERROR_FORMAT.
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_LMan_p.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RProp.h"
#include "vis/vis_Shape.h"
#include "vis/vis_State.h"
#include "vis/vis_StateFill_p.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_Pack.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using vsy_record::report;
using vsy_record::reportInt;

constexpr uint32_t kStUndef32 = 0xffffffffu;
constexpr uint64_t kStUndef64 = ~uint64_t(0);

// A buffer of raw dataset values, released at the end of its scope. The
// library's read fills it whole; it is not cleared before.
struct StRawBuffer {
  unsigned char* data = nullptr;
  size_t bytes = 0;
  StRawBuffer() = default;
  StRawBuffer(const StRawBuffer&) = delete;
  StRawBuffer& operator=(const StRawBuffer&) = delete;
  ~StRawBuffer() { vsy_Free(data); }
  bool Allocate(size_t n)
  {
    vsy_Free(data);
    bytes = n;
    data = static_cast<unsigned char*>(vsy_Malloc(n ? n : 1));
    return data != nullptr;
  }
};

bool StIsUndefined(const unsigned char* v, int size)
{
  if (size == 4) {
    uint32_t b;
    std::memcpy(&b, v, 4);
    return b == kStUndef32;
  }
  uint64_t b;
  std::memcpy(&b, v, 8);
  return b == kStUndef64;
}

// What a load needs of the request, the library and the dataset.
struct StLoad {
  vdm_LMan* p;
  const char* fn;
  vdm_Library* lib = nullptr;
  int parent = 0, child = 0;
  int nument = 0;
  vis_GridFun* gridfun = nullptr;
  int idst = -1;
  vdm_Dataset* ds = nullptr;
  char name[256] = "";
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  int datatype = 0;
  int mult = 1;   // 2 for complex values
  int vsize = 4;  // bytes of one buffer value
  int64_t nvalues = 0;

  bool Fail(int code, const char* msg)
  {
    report(p, fn, code, msg);
    return false;
  }
  bool FailInt(int code, const char* fmt, int v)
  {
    reportInt(p, fn, code, fmt, v);
    return false;
  }
};

// An integer link dataset read whole.
struct StIntLink {
  std::vector<int> values;
  int nrow = 0, ncol = 0;
  bool present = false;
};

bool StReadIntLink(StLoad& L, const char* attname, StIntLink& link)
{
  if (vdm_lman::FindAttribute(L.ds, attname) < 0) return true;
  const std::string target = vdm_lman::AttributeText(L.ds, attname);
  link.present = vdm_lman::ReadInts(L.p, L.fn, L.lib, target, link.values, &link.nrow, &link.ncol);
  return link.present;
}

// Steps shared by both loads up to the data type (common preparation 1..11).
bool StPrepare(StLoad& L, vis_IdTran* idtran, bool withidtran, vis_State* state, vis_RProp* request)
{
  vdm_LMan* p = L.p;
  if (withidtran && !idtran) return L.Fail(SYS_ERROR_NULLOBJECT, "IdTran object");
  if (!state) return L.Fail(SYS_ERROR_NULLOBJECT, "State object");
  if (!request) return L.Fail(SYS_ERROR_NULLOBJECT, "RProp object");
  if (!p->datafun) return L.Fail(SYS_ERROR_NULLOBJECT, "DataFun object");
  vdm_DataFunGetLibrary(p->datafun, &L.lib);
  if (!L.lib) return L.Fail(SYS_ERROR_NULLOBJECT, "DataFun object");
  vis_RPropGetDef(request, &L.parent, &L.child);
  if (L.parent == 1) vdm_DataFunGetNumEntities(p->datafun, 1, &L.nument);
  if (L.parent >= 2 && L.parent <= 4) vdm_DataFunGetNumEntities(p->datafun, 4, &L.nument);
  void* gf = nullptr;
  vis_StateGetObject(state, 2070, &gf);
  L.gridfun = static_cast<vis_GridFun*>(gf);
  if ((L.child == 1 || L.child == 12) && !L.gridfun)
    return L.Fail(SYS_ERROR_NULLOBJECT, "GridFun object");
  int index = -1;
  vis_RPropGetDatasetIndex(request, &index);
  if (index >= 0) {
    L.idst = index;
  } else {
    char name[256] = "";
    vis_RPropGetDatasetName(request, name);
    L.idst = vdm_lman::FindDataset(L.lib, name);
    if (L.idst < 0) {
      const std::string msg = std::string("Dataset not found= ") + name;
      return L.Fail(SYS_ERROR_VALUE, msg.c_str());
    }
  }
  vdm_LibraryGetDataset(L.lib, L.idst, &L.ds);
  if (!L.ds) return L.FailInt(SYS_ERROR_VALUE, "Dataset not found= %d", L.idst);
  int enttype = 0, subtype = 0;
  vdm_DatasetGetEntType(L.ds, &enttype, &subtype);
  if (enttype != L.parent || subtype != L.child)
    return L.Fail(SYS_ERROR_OPERATION, "Non matching entity types");
  vdm_DatasetInq(L.ds, L.name, &L.lrec, &L.nrow, &L.ncol, &L.type);
  if (std::strncmp(L.name, "HIST.", 5) == 0) return L.Fail(SYS_ERROR_OPERATION, "History dataset");
  if (L.parent == 13 || L.parent == 14) L.nument = L.ncol;
  vis_RPropSetDatasetName(request, L.name);
  if (L.type != 1 && L.type != 2 && L.type != 4 && L.type != 6 && L.type != 7)
    return L.FailInt(SYS_ERROR_FORMAT, "type= %d", L.type);
  // Particles and modes are the dataset's columns: each a column of the record.
  if (L.lrec < 0 || L.nrow < 0 || L.ncol < 0 ||
      ((L.parent == 13 || L.parent == 14) && L.ncol > L.lrec))
    return L.Fail(SYS_ERROR_FORMAT, "Dataset size");
  char text[256] = "";
  int datatype = -1;
  vdm_DatasetGetDataType(L.ds, text, &datatype);
  if (datatype < 0) {
    // Without a data type the shape must tell: a scalar or a vector per entity.
    if (L.ncol == L.nument && L.nrow == 1)
      datatype = 0;
    else if (L.ncol == L.nument && L.nrow == 3)
      datatype = 1;
    else
      return L.Fail(SYS_ERROR_FORMAT, "DataType missing");
  }
  L.datatype = datatype;
  vdm_lman::CopyValues(L.ds, request);
  return true;
}

// Steps 12 to 14: the adjusted data type, precision and the definition.
bool StDefineState(StLoad& L, vis_State* state)
{
  int datatype = L.datatype;
  if (datatype == 10) datatype = 10 + L.nrow;
  if (datatype == 1 && L.nrow == 6) datatype = 9;
  int ncomp = 0;
  vdm_DatasetDataTypeNumValues(datatype, &ncomp);
  // The walk takes rows values per point; the state stores its component
  // count: both must agree, or the stores would read past a block.
  if (ncomp != L.nrow) return L.FailInt(SYS_ERROR_FORMAT, "nrow= %d", L.nrow);
  const int loadpre = L.p->loadpre;
  const bool single = loadpre == 2 || (loadpre == 0 && (L.type == 1 || L.type == 2 || L.type == 6));
  vis_StatePre(state, single ? 2 : 4);
  vis_StateDef(state, L.nument, L.parent, L.child, datatype);
  if (vis_StateError(state)) return L.Fail(SYS_ERROR_FORMAT, "State definition");
  L.mult = 1;
  if (L.type == 6 || L.type == 7) {
    vis_StateSetComplexMode(state, 5);
    L.mult = 2;
    vis_StateSetMagPhase(state, vdm_lman::AttributeText(L.ds, "Complex") == "MagnitudePhase");
  }
  if (L.type == 1) vis_StateSetIntData(state, 1);
  L.vsize = (L.type == 1 || L.type == 2 || L.type == 6) ? 4 : 8;
  L.nvalues = int64_t(L.mult) * L.lrec;
  return true;
}

// Sub-entities of one block: points of an element or nodes of a face or edge.
int StSubEntities(StLoad& L, int id, int no)
{
  int n = 1;
  if (L.child == 12) {
    n = 0;
    vis_GridFunNumEIP(L.gridfun, id, &n);
  } else if (L.child == 1 && (L.parent == 2 || L.parent == 3)) {
    int shape = 0, maxi = 0, maxj = 0;
    vis_GridFunElemTopo(L.gridfun, L.parent, id, no, &shape, &maxi, &maxj);
    n = 0;
    vis_ShapeNumNode(shape, maxi, maxj, 0, &n);
  } else if (L.child == 1) {
    n = 0;
    vis_GridFunElemNum(L.gridfun, 1, id, &n);
  }
  return n < 0 ? 0 : n;
}

bool StFaceNumberFits(StLoad& L, int id, int no)
{
  if (L.parent != 2 && L.parent != 3) return true;
  if (!L.gridfun) return no >= 1;
  int n = 0;
  vis_GridFunElemNum(L.gridfun, L.parent, id, &n);
  return no >= 1 && no <= n;
}

void StStoreBlock(StLoad& L, vis_State* state, int id, int no, bool twoRow, unsigned char* block,
                  int64_t n)
{
  for (int64_t k = 0; L.type == 1 && k < n; ++k) {
    int v;
    std::memcpy(&v, block + 4 * k, 4);
    const float f = float(v);
    std::memcpy(block + 4 * k, &f, 4);
  }
  if (L.vsize == 4) {
    const float* v = reinterpret_cast<const float*>(block);
    if (twoRow)
      vis_StateSetDataElemEnt(state, id, no, v);
    else
      vis_StateSetData(state, id, v);
  } else {
    const double* v = reinterpret_cast<const double*>(block);
    if (twoRow)
      vis_StateSetDataElemEntdv(state, id, no, v);
    else
      vis_StateSetDatadv(state, id, v);
  }
}

// Step 16: systems and strain type after the data.
void StFinish(StLoad& L, vis_State* state, bool byname)
{
  vis_StateSetSystem(state, 0);
  if (vdm_lman::FindAttribute(L.ds, "Link.Cid") >= 0) {
    const std::string cid = vdm_lman::AttributeText(L.ds, "Link.Cid");
    vis_StateSetSystem(state, byname && cid == "EMT.CID.E" ? 3 : 1);
    const int idst = vdm_lman::FindDataset(L.lib, cid.c_str());
    vdm_Dataset* ds = nullptr;
    if (idst >= 0) vdm_LibraryGetDataset(L.lib, idst, &ds);
    int enttype = 0, subtype = 0;
    if (ds) vdm_DatasetGetEntType(ds, &enttype, &subtype);
    if (ds && enttype != L.parent) vis_StateSetSystemType(state, enttype);
  }
  if (vdm_lman::FindAttribute(L.ds, "Link.RotAng") >= 0) vis_StateSetSystem(state, 2);
  if (vdm_lman::FindAttribute(L.ds, "StrainType") >= 0)
    vis_StateSetEngStrain(state, vdm_lman::AttributeText(L.ds, "StrainType") == "Engineering");
}

struct StLinks {
  StIntLink index, section, layers;
};

// The section and index datasets checked against the entities: every entity
// number, face or edge number and section count fits before anything is
// handed to the state.
bool StCheckLinks(StLoad& L, StLinks& k, std::vector<int>& packed)
{
  if (k.index.present) {
    if (k.index.nrow != 1 && k.index.nrow != 2)
      return L.FailInt(SYS_ERROR_FORMAT, "Index rows= %d", k.index.nrow);
    for (int i = 0; i < k.index.ncol; ++i) {
      const int id = k.index.values[size_t(i) * size_t(k.index.nrow)];
      if (id < 1 || id > L.nument) return L.FailInt(SYS_ERROR_FORMAT, "index= %d", id);
      if (k.index.nrow == 2 && !StFaceNumberFits(L, id, k.index.values[size_t(i) * 2 + 1]))
        return L.FailInt(SYS_ERROR_FORMAT, "index= %d", id);
    }
  }
  if (!k.section.present) return true;
  // Every element has its section value: a dataset that stops short would leave the last
  // elements' data unaccounted for.
  if (k.section.values.size() < size_t(L.nument))
    return L.FailInt(SYS_ERROR_FORMAT, "Section dataset size= %d", int(k.section.values.size()));
  packed.assign(size_t(L.nument), 0);
  std::memcpy(packed.data(), k.section.values.data(), packed.size() * sizeof(int));
  int64_t total = 0;
  for (int v : packed) {
    int code = 0, count = 0;
    vsy_UnpackTypeNum(v, &code, &count);
    total += count;
  }
  if (k.layers.present && total > int64_t(k.layers.values.size()))
    return L.Fail(SYS_ERROR_FORMAT, "Layers dataset size");
  return true;
}

int StSectionsOf(const std::vector<int>& packed, int id)
{
  if (packed.empty()) return 1;
  if (id < 1 || size_t(id) > packed.size()) return 0;
  int code = 0, count = 0;
  vsy_UnpackTypeNum(packed[size_t(id - 1)], &code, &count);
  return count;
}

// The layers of element id from its count packed layer codes.
void StSetLayers(vis_State* state, int id, const int* packed, int count)
{
  std::vector<int> codes(static_cast<size_t>(count)), numbers(static_cast<size_t>(count));
  for (int s = 0; s < count; ++s)
    vsy_UnpackTypeNum(packed[s], &codes[size_t(s)], &numbers[size_t(s)]);
  vis_StateSetDataLayers(state, id, codes.data(), numbers.data());
}

// The data loop over a whole dataset. With idtran only its listed entities
// are stored (the whole-dataset form of the id-table load).
bool StDataLoop(StLoad& L, vis_State* state, const StLinks& k, const std::vector<int>& packed,
                unsigned char* buf, vis_IdTran* idtran)
{
  const bool undef = L.p->undefdata != 0;
  const bool report19 = undef && L.p->nodatareport && !idtran;
  const bool twoRow = k.index.present && k.index.nrow == 2;
  const int loop = k.index.present ? k.index.ncol : L.nument;
  int64_t offset = 0;
  for (int i = 0; i < loop; ++i) {
    int id = i + 1, no = 1;
    if (k.index.present) {
      id = k.index.values[size_t(i) * size_t(k.index.nrow)];
      if (twoRow) no = k.index.values[size_t(i) * 2 + 1];
    }
    const int64_t sections = StSectionsOf(packed, id);
    const int64_t n = int64_t(L.mult) * L.nrow * StSubEntities(L, id, no) * sections;
    if (n == 0) continue;
    if (offset + n > L.nvalues) return L.FailInt(SYS_ERROR_FORMAT, "index= %d", id);
    unsigned char* block = buf + offset * L.vsize;
    offset += n;
    if (idtran) {
      int pos = 0;
      vis_IdTranIndex(idtran, id, &pos);
      if (pos == 0) continue;
    }
    bool defined = true;
    if (undef && idtran) {
      defined = false;
      for (int64_t j = 0; j < n; ++j) {
        if (StIsUndefined(block + j * L.vsize, L.vsize))
          std::memset(block + j * L.vsize, 0, size_t(L.vsize));
        else
          defined = true;
      }
    } else if (undef) {
      defined = !StIsUndefined(block, L.vsize);
      if (report19) {
        bool seen = defined, told = false;
        for (int64_t j = 0; j < n; ++j) {
          unsigned char* v = block + j * L.vsize;
          if (StIsUndefined(v, L.vsize)) {
            if (seen && !told) {
              vsy_CFormatPrint(vsy_GetPrintFile(), "NODATA, ind= %d, j= %d, nix= %d, nsec= %d\n",
                               id, int(j), int(StSubEntities(L, id, no)), int(sections));
              told = true;
            }
            std::memset(v, 0, size_t(L.vsize));
          } else if (!seen) {
            if (!told)
              vsy_CFormatPrint(vsy_GetPrintFile(), "NODATA, ind= %d, j= %d, nix= %d, nsec= %d\n",
                               id, int(j), int(StSubEntities(L, id, no)), int(sections));
            told = true;
            seen = true;
            defined = true;
          }
        }
      }
    }
    if (defined) StStoreBlock(L, state, id, no, twoRow, block, n);
  }
  return true;
}

// Whether the whole dataset can go into the state in one call: single
// values, one block of rows per entity in entity order, and the state's own
// rule for undefined entities (its first value) is the one asked for.
bool StPlain(const StLoad& L, const StLinks& k)
{
  return L.type == 2 && L.child == 0 && (L.parent == 1 || L.parent == 4 || L.parent >= 13) &&
         !k.index.present && !k.section.present && L.p->undefdata && !L.p->nodatareport &&
         L.nvalues >= int64_t(L.nument) * L.nrow;
}

void StLoadWhole(StLoad& L, vis_State* state, vis_RProp* request, vis_IdTran* idtran,
                 StRawBuffer* given)
{
  StLinks k;
  if (!StReadIntLink(L, "Link.Index", k.index) || !StReadIntLink(L, "Link.Section", k.section) ||
      !StReadIntLink(L, "Link.Layers", k.layers))
    return;
  if (!idtran) {
    int solution = 0;
    vis_RPropGetSolution(request, &solution);
    if (solution == 0)
      vis_RPropSetSolution(request, vdm_lman::FindAttribute(L.ds, "Frequency") >= 0 ? 2 : 1);
  }
  if (!StDefineState(L, state)) return;
  std::vector<int> packed;
  if (!StCheckLinks(L, k, packed)) return;
  if (k.section.present) {
    if (!idtran) {
      vis_StateSetSectLayers(state, packed.data(),
                             k.layers.present ? k.layers.values.data() : nullptr);
    } else {
      size_t layer = 0;
      for (int e = 1; e <= L.nument; ++e) {
        int laypos = 0, count = 0, pos = 0;
        vsy_UnpackTypeNum(packed[size_t(e - 1)], &laypos, &count);
        if (count == 0) continue;
        vis_IdTranIndex(idtran, e, &pos);
        if (pos != 0) {
          vis_StateSetDataSect(state, e, count);
          if (laypos != 0) vis_StateSetDataLayPos(state, e, laypos);
          if (k.layers.present) StSetLayers(state, e, &k.layers.values[layer], count);
        }
        layer += size_t(count);
      }
    }
  }
  if (k.index.present && k.index.nrow == 2)
    for (int i = 0; i < k.index.ncol; ++i)
      vis_StateSetDataEnt(state, k.index.values[size_t(i) * 2], 1,
                          &k.index.values[size_t(i) * 2 + 1]);
  if (L.p->undefdata) vdm_DataFunSetMode(L.p->datafun, 1, 1);
  // A plain dataset of exactly one block per entity goes from the library
  // straight into the state's storage.
  float* direct = !given && !idtran && StPlain(L, k) && L.nvalues == int64_t(L.nument) * L.nrow
                      ? vis_state::FillValues(state, L.fn)
                      : nullptr;
  if (direct) {
    vdm_DataFunReadDataset(L.p->datafun, L.idst, direct);
    const bool ok = !vdm_DataFunError(L.p->datafun);
    // A failed read leaves no half-filled entities behind.
    if (ok)
      vis_state::FinishFill(state);
    else
      vis_StateClear(state);
    if (L.p->undefdata) vdm_DataFunSetMode(L.p->datafun, 1, 0);
    if (ok) StFinish(L, state, true);
    return;
  }
  StRawBuffer own;
  StRawBuffer* buf = given;
  if (!buf) {
    if (!own.Allocate(size_t(L.nvalues) * size_t(L.vsize))) {
      if (L.p->undefdata) vdm_DataFunSetMode(L.p->datafun, 1, 0);
      L.Fail(SYS_ERROR_MEMORY, "");
      return;
    }
    vdm_DataFunReadDataset(L.p->datafun, L.idst, own.data);
    buf = &own;
  }
  bool ok = !vdm_DataFunError(L.p->datafun);
  if (ok && !idtran && StPlain(L, k))
    vis_StateSetDataArray(state, 0, nullptr, reinterpret_cast<const float*>(buf->data));
  else if (ok)
    ok = StDataLoop(L, state, k, packed, buf->data, idtran);
  if (L.p->undefdata) vdm_DataFunSetMode(L.p->datafun, 1, 0);
  if (ok) StFinish(L, state, !idtran);
}

// A link dataset read by columns: its integers and where the values of each
// listed entity start (-1 where the library holds none).
struct StColLink {
  std::vector<int> values;
  std::vector<int64_t> offsets;
  bool present = false;
  bool whole = false;  // the library delivered the whole dataset
};

bool StReadColLink(StLoad& L, const char* attname, int nids, const int* ids, StColLink& link)
{
  if (vdm_lman::FindAttribute(L.ds, attname) < 0) return true;
  const std::string target = vdm_lman::AttributeText(L.ds, attname);
  link.present =
      vdm_lman::ReadIntCols(L.p, L.fn, L.lib, target, nids, ids, link.values, link.offsets);
  link.whole = link.present && link.offsets[0] == -2;
  return link.present;
}

// Offsets of a link dataset that came whole, as a column read would give
// them: starts[e - 1] is where element e's values begin.
void StWholeOffsets(StColLink& link, const std::vector<int64_t>& starts, int nids, const int* ids)
{
  for (int k = 0; k < nids; ++k) {
    const size_t e = size_t(ids[k] - 1);
    link.offsets[size_t(k)] = e < starts.size() ? starts[e] : -1;
  }
  link.offsets[size_t(nids)] = -1;
}

// Sections and layers of the listed elements from link datasets read by
// columns, handed to the state once it is defined; nsect[k] the sections listed entity k holds in the state (1
// without a section dataset, 0 for an element the section dataset marks as
// without data).
bool StColumnSections(StLoad& L, vis_State* state, int nids, const int* ids,
                      std::vector<int>& nsect)
{
  nsect.assign(size_t(nids), 1);
  StColLink sect, lays;
  if (!StReadColLink(L, "Link.Section", nids, ids, sect) ||
      !StReadColLink(L, "Link.Layers", nids, ids, lays))
    return false;
  if (!sect.present) return StDefineState(L, state);
  if (sect.values.size() < size_t(L.nument))
    return L.FailInt(SYS_ERROR_FORMAT, "Section dataset size= %d", int(sect.values.size()));
  if (sect.whole) {
    std::vector<int64_t> starts(sect.values.size());
    for (size_t e = 0; e < starts.size(); ++e) starts[e] = int64_t(e);
    StWholeOffsets(sect, starts, nids, ids);
  }
  if (lays.present && lays.whole) {
    // The layers of each element follow those of the elements before it.
    std::vector<int> all = sect.values;
    int nrow = 0, ncol = 0;
    if (!sect.whole &&
        !vdm_lman::ReadInts(L.p, L.fn, L.lib, vdm_lman::AttributeText(L.ds, "Link.Section"), all,
                            &nrow, &ncol))
      return false;
    std::vector<int64_t> starts(all.size());
    int64_t at = 0;
    for (size_t e = 0; e < all.size(); ++e) {
      int code = 0, count = 0;
      vsy_UnpackTypeNum(all[e], &code, &count);
      starts[e] = at;
      at += count;
    }
    StWholeOffsets(lays, starts, nids, ids);
  }
  if (!StDefineState(L, state)) return false;
  int64_t total = 0;
  for (int k = 0; k < nids; ++k) {
    const int64_t so = sect.offsets[size_t(k)];
    if (so == -1) continue;
    if (so < 0 || so >= int64_t(sect.values.size()))
      return L.FailInt(SYS_ERROR_FORMAT, "index= %d", ids[k]);
    int laypos = 0, count = 0;
    vsy_UnpackTypeNum(sect.values[size_t(so)], &laypos, &count);
    nsect[size_t(k)] = count;
    if (count == 0) continue;
    // The sections claimed must fit in the values the dataset holds.
    total += int64_t(L.mult) * L.nrow * StSubEntities(L, ids[k], 1) * count;
    if (total > L.nvalues) return L.FailInt(SYS_ERROR_FORMAT, "index= %d", ids[k]);
    int64_t lo = -1;
    if (lays.present) {
      lo = lays.offsets[size_t(k)];
      if (lo != -1 && (lo < 0 || lo + count > int64_t(lays.values.size())))
        return L.Fail(SYS_ERROR_FORMAT, "Layers dataset size");
    }
    vis_StateSetDataSect(state, ids[k], count);
    if (laypos != 0) vis_StateSetDataLayPos(state, ids[k], laypos);
    if (lo != -1) StSetLayers(state, ids[k], &lays.values[size_t(lo)], count);
  }
  return true;
}

// The number of values the library delivered for each listed entity: the
// distance from its offset to the next one, or, when the blocks do not follow
// in the listed order, to the next larger offset (end bounds the last).
std::vector<int64_t> StColumnCounts(const std::vector<int64_t>& off, int64_t end)
{
  const size_t n = off.size() - 1;
  std::vector<int64_t> counts(n, 0);
  bool ascending = true;
  for (size_t k = 0; k < n; ++k)
    if (off[k + 1] < off[k]) ascending = false;
  if (ascending) {
    for (size_t k = 0; k < n; ++k)
      if (off[k] >= 0) counts[k] = off[k + 1] - off[k];
    return counts;
  }
  std::vector<std::pair<int64_t, size_t>> sorted;
  for (size_t k = 0; k <= n; ++k)
    if (off[k] >= 0) sorted.emplace_back(off[k], k);
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 0; i < sorted.size(); ++i) {
    size_t j = i + 1;
    while (j < sorted.size() && sorted[j].first == sorted[i].first) ++j;
    const int64_t next = j < sorted.size() ? sorted[j].first : std::max(end, sorted[i].first);
    if (sorted[i].second < n) counts[sorted[i].second] = next - sorted[i].first;
  }
  return counts;
}

// The column path: the listed entities' blocks at the offsets the library
// gave, with their sections and layers read by columns as well.
void StLoadColumns(StLoad& L, vis_State* state, int nids, const int* ids, unsigned char* buf,
                   const std::vector<int64_t>& offsets)
{
  std::vector<int> nsect;
  if (!StColumnSections(L, state, nids, ids, nsect)) return;
  const std::vector<int64_t> counts = StColumnCounts(offsets, L.nvalues);
  const bool undef = L.p->undefdata != 0;
  for (int k = 0; k < nids; ++k) {
    const int64_t start = offsets[size_t(k)];
    if (start == -1 || nsect[size_t(k)] == 0 || counts[size_t(k)] == 0) continue;
    // The state takes as many values as the entity's points and sections
    // need: the library must have delivered at least those.
    const int64_t need = int64_t(L.mult) * L.nrow * StSubEntities(L, ids[k], 1) * nsect[size_t(k)];
    if (start < 0 || counts[size_t(k)] < need || start + need > L.nvalues)
      return (void)L.FailInt(SYS_ERROR_FORMAT, "index= %d", ids[k]);
    unsigned char* block = buf + start * L.vsize;
    bool defined = !undef;
    for (int64_t j = 0; undef && j < need; ++j) {
      if (StIsUndefined(block + j * L.vsize, L.vsize))
        std::memset(block + j * L.vsize, 0, size_t(L.vsize));
      else
        defined = true;
    }
    if (defined) StStoreBlock(L, state, ids[k], 1, false, block, need);
  }
  StFinish(L, state, false);
}

}  // namespace

extern "C" {

void vdm_LManLoadState(vdm_LMan* p, vis_State* state, vis_RProp* request)
{
  StLoad L{p, "vdm_LManLoadState"};
  if (!StPrepare(L, nullptr, false, state, request)) return;
  StLoadWhole(L, state, request, nullptr, nullptr);
}

void vdm_LManLoadIdTranState(vdm_LMan* p, vis_IdTran* idtran, vis_State* state, vis_RProp* request)
{
  StLoad L{p, "vdm_LManLoadIdTranState"};
  if (!StPrepare(L, idtran, true, state, request)) return;
  int nids = 0;
  int* ids = nullptr;
  vis_IdTranPtrIds(idtran, &nids, &ids);
  for (int i = 0; i < nids; ++i)
    if (ids[i] < 1 || ids[i] > L.nument)
      return (void)L.FailInt(SYS_ERROR_VALUE, "index= %d", ids[i]);
  vdm_DataFunSlot cols = nullptr;
  vdm_DataFunGet(p->datafun, 33, &cols);
  StRawBuffer whole;
  if (cols && (L.parent == 1 || L.parent == 4) && nids > 0) {
    // The library may read only the listed columns; one that cannot says
    // so with a first offset of -2 and delivers the whole dataset.
    const int vsize = (L.type == 1 || L.type == 2 || L.type == 6) ? 4 : 8;
    const int mult = (L.type == 6 || L.type == 7) ? 2 : 1;
    if (!whole.Allocate(size_t(mult) * size_t(L.lrec) * size_t(vsize)))
      return (void)L.Fail(SYS_ERROR_MEMORY, "");
    std::vector<int64_t> offsets(size_t(nids) + 1, -1);
    if (p->undefdata) vdm_DataFunSetMode(p->datafun, 1, 1);
    vdm_DataFunReadDatasetCols(p->datafun, L.idst, nids, ids, whole.data, offsets.data());
    if (p->undefdata) vdm_DataFunSetMode(p->datafun, 1, 0);
    if (vdm_DataFunError(p->datafun)) return;
    if (offsets[0] != -2) {
      StLoadColumns(L, state, nids, ids, whole.data, offsets);
      return;
    }
    StLoadWhole(L, state, request, idtran, &whole);
    return;
  }
  StLoadWhole(L, state, request, idtran, nullptr);
}

}  // extern "C"
