// Result datasets of universal files: their headers, what they mean for the kit, their
// declaration at Open and the reading of their values back from the file.
#include "vdm/vdm_ConnOrder.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_Format.h"
#include "vdm/vdm_LibFrame.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vdm/vdm_ModelRead.h"
#include "vdm/vdm_SDRCLib.h"
#include "vdm/vdm_SDRCLocator.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vdm/vdm_DatasetCompanion.h"
#include "vdm/vdm_ModelTables.h"
#include "vsy/vsy_CVect.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Pack.h"
#include "writers/vis_SDRCLwtResultTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A text of the header without its surrounding blanks, at most n characters.
void SdrcResultText(const char* source, int n, char* text)
{
  char buf[257];
  vdm_StringCopyTrim(source, n, buf);
  std::memcpy(text, buf, std::strlen(buf) + 1);
}

// The closing line of a dataset: "-1" alone, with any blanks.
bool SdrcClosing(const char* line)
{
  if (std::strncmp(line, "    -1", 6) != 0) return vdm_SDRCIsDelimiter(line, -1) != 0;
  return line[6 + std::strspn(line + 6, " \r\n")] == 0;
}

bool SdrcStarts(const char* text, const char* prefix)
{
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool SdrcKeptPair(int specificType, int valuesPerEntity)
{
  static const int kKept[6][2] = {{94, 1}, {95, 3}, {96, 6}, {97, 6}, {98, 9}, {99, 8}};
  for (const auto& k : kKept)
    if (k[0] == specificType && k[1] == valuesPerEntity) return true;
  return false;
}

int SdrcCharacteristicCount(int c)
{
  static const int kCount[7] = {1, 1, 3, 6, 6, 9, 8};
  return c >= 0 && c <= 6 ? kCount[c] : 0;
}

// Double precision values (data types 4 and 6) come three to a line in 25 columns; the
// others six to a line in 13.
bool SdrcDoubleData(int dataType)
{
  return dataType == 4 || dataType == 6;
}

// Reads n values of a text record into words: integers for data type 1, else floats.
void SdrcReadTextValues(vdm_SDRCFile* f, int n, int dataType, float* words, int* ierr)
{
  const bool dbl = SdrcDoubleData(dataType);
  const int perLine = dbl ? 3 : 6;
  const int width = dbl ? 25 : 13;
  char line[VDM_SDRCFILE_LINE];
  for (int i = 0; i < n; i += perLine) {
    int len = 0;
    const char* text = vdm_SDRCFileReadLineView(f, line, &len, ierr);
    if (*ierr) return;
    const int k = std::min(perLine, n - i);
    if (dataType == 1) {
      int v[6] = {0, 0, 0, 0, 0, 0};
      vdm_SDRCScanIntsN(text, len, width, k, v);
      std::memcpy(words + i, v, sizeof(int) * size_t(k));
    } else {
      double v[6] = {0, 0, 0, 0, 0, 0};
      vdm_SDRCScanRealsN(text, len, width, k, v);
      for (int j = 0; j < k; ++j) {
        const double x = v[j];
        const double m = 3.4028234663852886e38;
        words[i + j] = float(std::isfinite(x) ? std::max(-m, std::min(m, x)) : x);
      }
    }
  }
}

int SdrcValueBytes(int dataType)
{
  return SdrcDoubleData(dataType) ? 8 : 4;
}

// Reads n values of a binary record into words.
void SdrcReadBinaryValues(vdm_SDRCFile* f, int n, int dataType, float* words, int* ierr)
{
  if (int64_t(n) * SdrcValueBytes(dataType) > f->size) {
    *ierr = 1;
    return;
  }
  if (dataType == 1) {
    vdm_SDRCFileReadInts(f, n, reinterpret_cast<int*>(words), ierr);
  } else if (SdrcDoubleData(dataType)) {
    for (int i = 0; i < n && !*ierr; ++i) {
      double v = 0;
      vdm_SDRCFileReadDoubles(f, 1, &v, ierr);
      words[i] = float(v);
    }
  } else {
    vdm_SDRCFileReadFloats(f, n, words, ierr);
  }
}

// Passes over n values of a record: lines in the text form, bytes in the binary form
// (sought only inside the file).
void SdrcSkipValues(vdm_SDRCLib* p, int n, int dataType, int* ierr)
{
  if (n <= 0) return;
  if (!p->binary) {
    const int perLine = SdrcDoubleData(dataType) ? 3 : 6;
    return vdm_SDRCFileSkipLines(&p->file, (n + perLine - 1) / perLine, ierr);
  }
  int64_t here = 0;
  vdm_SDRCFileTell(&p->file, &here);
  vdm_SDRCFileSkipBinary(&p->file, here, int64_t(n) * SdrcValueBytes(dataType), ierr);
}

// The record's values in the scratch, grown when the file can hold that many.
float* SdrcScratch(vdm_SDRCLib* p, int64_t n)
{
  if (n < 0 || n > p->file.size) return nullptr;
  std::vector<float>& s = *p->scratch;
  if (int64_t(s.size()) < n) s.resize(size_t(n));
  return s.data();
}

// The record's label (and counts) at the start of a record; false at the closing item.
bool SdrcRecordInts(vdm_SDRCLib* p, int n, int* v, int* ierr)
{
  if (p->binary) {
    vdm_SDRCFileReadInts(&p->file, 1, v, ierr);
    if (*ierr || v[0] == -1) return false;
    if (n > 1) vdm_SDRCFileReadInts(&p->file, n - 1, v + 1, ierr);
    return !*ierr;
  }
  char line[VDM_SDRCFILE_LINE];
  int len = 0;
  const char* text = vdm_SDRCFileReadLineView(&p->file, line, &len, ierr);
  if (*ierr || vdm_SDRCIsDelimiter(text, len)) return false;
  for (int i = 0; i < n; ++i) v[i] = 0;
  vdm_SDRCScanIntsN(text, len, 10, n, v);
  return true;
}

void SdrcReadValues(vdm_SDRCLib* p, int n, int dataType, float* words, int* ierr)
{
  if (p->binary)
    SdrcReadBinaryValues(&p->file, n, dataType, words, ierr);
  else
    SdrcReadTextValues(&p->file, n, dataType, words, ierr);
}

int SdrcIndex(vis_IdTran* ids, int label)
{
  int m = 0;
  if (label > 0) vis_IdTranIndex(ids, label, &m);
  return m;
}

// How the values of one entity are taken from a record: h of them (the header's count
// bounded by the dataset's), the part (0 all, 1 every second from the first, 3 every second
// from the second, 5 pairs), a symmetric tensor's file order, and the column's room.
struct SdrcPlacing {
  int h, part, W;
  int64_t stride;
  bool tensor, fillUndefined;
};

// One entity's values from v (n values of the record) into out.
void SdrcPlace(const SdrcPlacing& g, const float* v, int64_t n, float* out)
{
  static const int kTensor[6] = {0, 2, 5, 1, 4, 3};
  const bool tensor = g.tensor && g.h == 6;
  const int step = g.part == 1 || g.part == 3 ? 2 : 1;
  const int start = g.part == 3 ? 1 : 0;
  if (g.fillUndefined)
    for (int64_t k = int64_t(g.h) * g.W; k < g.stride; ++k) out[k] = 0;
  for (int k = 0; k < g.h; ++k) {
    const int src = tensor ? kTensor[k] : k;
    if (g.part == 5) {
      const int64_t a = 2 * int64_t(src);
      if (a + 1 < n) {
        out[2 * k] = v[a];
        out[2 * k + 1] = v[a + 1];
      }
    } else {
      const int64_t a = int64_t(src) * step + start;
      if (a < n) out[k] = v[a];
    }
  }
}

// The node-order variant an element was read with; an element of a supplied connectivity
// takes the one its orders give.
int SdrcElemVariant(vdm_SDRCLib* p, int m, int shape, int maxi, int maxj)
{
  for (vdm_SDRCLib* o = p; o; o = o->parent)
    if (o->elemVariant && o->elemVariant->size() >= size_t(m))
      return (*o->elemVariant)[size_t(m - 1)];
  int variant = maxi > 2 ? maxi - 2 : 0;
  if (shape >= 4 && shape <= 7) vdm_SDRCLibOrderVariant(p, maxj >> 16, shape, maxi, &variant);
  return variant;
}

// The blocks of an element-node record (blocks of n values in the file's node order; one
// block stands for every node) in the kit's node order of element m, its reversal by the
// model build applied; e blocks of n values into out.
void SdrcElemNodeBlocks(vdm_SDRCLib* p, int m, int e, const float* in, int blocks, int64_t n,
                        std::vector<float>& file, std::vector<float>& out)
{
  const size_t len = size_t(e) * size_t(n);
  file.assign(len, 0.f);
  out.assign(len, 0.f);
  for (int s = 0; s < e; ++s) {
    if (blocks == 1)
      std::copy(in, in + n, file.begin() + long(s) * n);
    else if (s < blocks)
      std::copy(in + int64_t(s) * n, in + int64_t(s + 1) * n, file.begin() + long(s) * n);
  }
  int shape = 0, maxi = 0, maxj = 0, maxk = 0;
  vis_ConnectTopology(p->connect, m, &shape, &maxi, &maxj, &maxk);
  const int variant = SdrcElemVariant(p, m, shape, maxi, maxj);
  int st = 1;
  if (shape > 0 && e <= 64 && n > 0 && n <= INT32_MAX) {
    if (maxj >> 16)
      st = vdm_ConnOrderConvertPartial(p->frame.connorder, e, shape, maxj, variant, int(n),
                                       file.data(), out.data());
    else
      st = vdm_ConnOrderConvertData(p->frame.connorder, e, shape, variant, int(n), file.data(),
                                    out.data());
  }
  if (st != 0) out = file;
  if (!p->modelData || !p->modelData[m - 1]) return;
  int pn = 0;
  const int* perm = vdm_SDRCLibReversal(shape, maxi == 3, &pn);
  if (!perm || pn != e) return;
  file = out;
  for (int s = 0; s < e; ++s)
    std::copy(file.begin() + long(perm[s] - 1) * n, file.begin() + long(perm[s]) * n,
              out.begin() + long(s) * n);
}

// A prescan whose records stopped at a read failure rather than at the closing item met
// the end of the file inside the dataset: what it counted is not the whole result.
bool SdrcEndedOpen(int readFailed, int* ierr)
{
  if (readFailed) *ierr = 1;
  return readFailed != 0;
}

// The prescans enter each entity of the model a result names once in resultIds, in file
// order, and count them; ierr 1 at an end of the file before the dataset's closing item or
// a count the rest of the file cannot hold.
struct SdrcFound {
  vdm_SDRCLib* p;
  std::vector<unsigned char> seen;
  int count = 0;

  SdrcFound(vdm_SDRCLib* lib, int entities) : p(lib), seen(size_t(std::max(entities, 0)) + 1, 0)
  {
    vis_IdTranDef(p->resultIds, 0);
  }
  // The entity's index when it is in the model (entered the first time), else 0.
  int Enter(vis_IdTran* ids, int label)
  {
    const int m = SdrcIndex(ids, label);
    if (m <= 0 || size_t(m) >= seen.size()) return 0;
    if (!seen[size_t(m)]) {
      seen[size_t(m)] = 1;
      vis_IdTranSetId(p->resultIds, ++count, m);
    }
    return m;
  }
};

// Nodal prescan.
void SdrcScanNodeIds(vdm_SDRCLib* p, int valuesPerNode, int complex, int dataType, int* count,
                     int* ierr)
{
  SdrcFound found(p, p->frame.numnode);
  *count = 0;
  if (int64_t(valuesPerNode) * 8 > p->file.size) {
    *ierr = 1;
    return;
  }
  const int v = complex ? 2 * valuesPerNode : valuesPerNode;
  int label = 0, e = 0;
  while (SdrcRecordInts(p, 1, &label, &e)) {
    SdrcSkipValues(p, v, dataType, ierr);
    if (*ierr) return;
    found.Enter(p->nodeIds, label);
  }
  if (SdrcEndedOpen(e, ierr)) return;
  *count = found.count;
}

// The rows of values of the result being declared per element index, and the packed layer
// codes of layered results, emptied for a new result.
void SdrcResetRows(vdm_SDRCLib* p)
{
  vis_IdTranDef(p->valuesPerElem, 0);
  vis_IdTranDef(p->valuesPerElem, p->frame.numelem);
  vsy_CVectDef(p->elemLayers, std::max(p->frame.numelem, 1));
}

int SdrcRows(vdm_SDRCLib* p, int m)
{
  int rows = 0;
  if (m >= 1) vis_IdTranGetId(p->valuesPerElem, m, &rows);
  return rows;
}

// Element prescan of location 2 (label and value count; rows = values / values per point)
// and 7 (label, entity number, entity kind and value count: each record a layer of its
// element, its packed code added to the element's list). A layer record whose kind has no
// entity type is passed over.
void SdrcScanElemIds(vdm_SDRCLib* p, int location, int valuesPerPoint, int dataType, int* count,
                     int* maxRows, int* ierr)
{
  SdrcFound found(p, p->frame.numelem);
  SdrcResetRows(p);
  *count = 0;
  *maxRows = 1;
  const bool layered = location == 7;
  int v[4] = {0, 0, 0, 0}, e = 0;
  while (SdrcRecordInts(p, layered ? 4 : 2, v, &e)) {
    const int n = layered ? v[3] : v[1];
    if (n < 0 || int64_t(n) * SdrcValueBytes(dataType) > p->file.size) {
      *ierr = 1;
      return;
    }
    SdrcSkipValues(p, n, dataType, ierr);
    if (*ierr) return;
    if (layered && (v[2] < 0 || v[2] > 3)) continue;
    const int m = found.Enter(p->elemIds, v[0]);
    if (m == 0) continue;
    int rows = valuesPerPoint > 0 ? n / valuesPerPoint : 1;
    if (layered) {
      static const int kEntity[4] = {0, 7, 1, 8};
      int code = 0;
      vsy_PackTypeNum(kEntity[v[2]], v[1], &code);
      vsy_CVectAdd(p->elemLayers, m, code);
      rows = SdrcRows(p, m) + 1;
    }
    vis_IdTranSetId(p->valuesPerElem, m, rows);
    *maxRows = std::max(*maxRows, rows);
  }
  if (SdrcEndedOpen(e, ierr)) return;
  *count = found.count;
}

// Element-node prescan: the elements named and the largest layer count. A record holds one
// block of n values per node (data code 1) or one block for all nodes.
void SdrcScanElemNodeIds(vdm_SDRCLib* p, int valuesPerPoint, int dataType, int* count,
                         int* maxLayers, int* ierr)
{
  SdrcFound found(p, p->frame.numelem);
  SdrcResetRows(p);
  *count = 0;
  *maxLayers = 1;
  int v[4] = {0, 0, 0, 0}, e = 0;
  while (SdrcRecordInts(p, 4, v, &e)) {
    const int64_t blocks = v[1] == 1 ? v[2] : 1;
    const int64_t n = int64_t(v[3]) * blocks;
    if (v[2] < 0 || v[3] < 0 || n * SdrcValueBytes(dataType) > p->file.size) {
      *ierr = 1;
      return;
    }
    // Text blocks each start on a line of their own.
    for (int64_t b = 0; b < (p->binary ? 1 : blocks) && !*ierr; ++b)
      SdrcSkipValues(p, p->binary ? int(n) : v[3], dataType, ierr);
    if (*ierr) return;
    const int m = found.Enter(p->elemIds, v[0]);
    if (m == 0) continue;
    const int layers = valuesPerPoint > 0 && v[3] > valuesPerPoint ? v[3] / valuesPerPoint : 1;
    vis_IdTranSetId(p->valuesPerElem, m, layers);
    *maxLayers = std::max(*maxLayers, layers);
  }
  if (SdrcEndedOpen(e, ierr)) return;
  *count = found.count;
}

// The thermal programs' result names, tried in order: a rule applies when the type is 94
// or the rule's own (any type for the last) and the name starts with the rule's text.
struct SdrcThermalRule {
  const char* prefix;
  const char* prefix2;
  int type;       // -1: only 94; 0: any type
  int newType;    // the type given
  int minusType;  // the type when the name holds no " +VE ", 0 when the rule has no sides
};

const SdrcThermalRule kSdrcThermalRules[] = {
    {"MASS FLUX", nullptr, -1, 43, 0},
    {"ELEM MAX TEMP", nullptr, 5, 201, 0},
    {"ELEM MIN TEMP", nullptr, 5, 202, 0},
    {"ELEM TIME OF MAX TEMP", nullptr, 168, 203, 0},
    {"ELEM TIME OF MIN TEMP", nullptr, 168, 204, 0},
    {"ELEM CONDUCTIVE HEAT FLUX", nullptr, 6, 205, 0},
    {"NODE APPLIED HEAT FLUX", "ELEM APPLIED HEAT FLUX", 54, 206, 0},
    {"ELEM RESIDUALS", nullptr, 46, 207, 0},
    {"NODE VIEW FACT", "ELEM VIEW FACT", 45, 208, 0},
    {"VELOCITY-A", nullptr, 11, 209, 0},
    {"PRESSURE", nullptr, 15, 210, 211},
    {"STAT-PRESS", nullptr, 15, 212, 0},
    {"TOTL-PRESS", nullptr, 15, 213, 0},
    {"TURB ENERG", nullptr, 29, 214, 0},
    {"TURB DISS", nullptr, 29, 215, 0},
    {"DENSITY", nullptr, -1, 216, 0},
    {"SHEAR STRS", nullptr, 2, 217, 218},
    {"ROUGHNESS", nullptr, 28, 219, 220},
    {"Y_PLUS", nullptr, -1, 221, 222},
    {"FLUID-TEMP", nullptr, 5, 223, 0},
    {"HEAT FLUX", nullptr, 134, 224, 0},
    {"HEAT COEFF", nullptr, 38, 225, 0},
    {"BULK HEAT", nullptr, 0, 226, 0},
};

void SdrcAppendText(char* text, const char* word, bool comma)
{
  const size_t len = std::strlen(text);
  std::snprintf(text + len, 256 - len, "%s%s", comma && len ? "," : "", word);
}

// The float attributes by analysis type: the real value (1-based) of 55, 56, 57 and of
// 2414 each takes, 0 where the family has none.
struct SdrcAttribute {
  int analysis;
  const char* name;
  int real55, real2414;
};

const SdrcAttribute kSdrcAttributes[] = {
    {2, "Frequency", 1, 2},       {2, "GeneralizedMass", 2, 4}, {3, "EigenvalueReal", 1, 7},
    {3, "EigenvalueImag", 2, 8},  {7, "EigenvalueReal", 1, 7},  {7, "EigenvalueImag", 2, 8},
    {-3, "EigenvalueReal", 1, 7}, {-3, "EigenvalueImag", 2, 8}, {4, "Time", 1, 1},
    {5, "Frequency", 1, 2},       {6, "LoadFactor", 1, 3},      {9, "Time", 0, 1},
    {17, "Frequency", 0, 2},
};

void SdrcAddAttributes(int analysisType, const float* reals, vdm_Dataset* ds, bool is2414)
{
  for (const SdrcAttribute& a : kSdrcAttributes) {
    const int r = is2414 ? a.real2414 : a.real55;
    if (a.analysis == analysisType && r > 0) vdm_DatasetAddAttFloat(ds, a.name, 1, &reals[r - 1]);
  }
}

// How a result dataset covers the model: its columns (entities of the model, or of its
// index set), the index set of a partial result, the section and layer sets of one with
// several rows per element, and the lengths they give.
struct SdrcCover {
  int ncol = 0;
  int layout = 0;
  char index[256] = "";
  int64_t indexTotal = 0;
  char section[256] = "";
  int64_t sectionTotal = 0;
  int layered = 0;
  char layers[256] = "";
};

// The locator and directory entry of one result dataset.
vdm_SDRCLocator* SdrcAddResult(vdm_SDRCLib* p, vdm_Dataset* ds, int64_t position, int kind,
                               int layout, int dataset, const vdm_SDRCLibResultHeader& h,
                               const vdm_SDRCLibResultDesc& d, int part)
{
  vdm_SDRCLocator* loc = vdm_SDRCLocatorBegin();
  if (!loc) {
    vdm_DatasetEnd(ds);
    return nullptr;
  }
  vdm_SDRCLocatorDef(loc, position, d.nvalues, kind, layout, dataset, h.dataType);
  vdm_SDRCLocatorSetPart(loc, part);
  vdm_LibraryAddDataset(p->library, ds);
  vdm_DatasetSetPtr(ds, loc);
  vdm_LibraryGetNumDatasets(p->library, &p->numDatasets);
  if (dataset == 2414)
    vdm_SDRCLibResultAttributes2414(h.analysisType, h.reals, ds);
  else
    vdm_SDRCLibResultAttributes(h.analysisType, h.reals, ds);
  // Titles and subtitles: 55, 56, 57 ID lines 2, 1 and 5 with 3 and 4; 2414 the name, ID
  // line 1 and the label with ID lines 2 to 5.
  const char* title = dataset == 2414 ? h.name : h.idLine[1];
  const char* label = dataset == 2414 ? h.label : h.idLine[4];
  const char* extra[4] = {h.idLine[2], h.idLine[3], nullptr, nullptr};
  if (dataset == 2414) {
    extra[0] = h.idLine[1];
    extra[1] = h.idLine[2];
    extra[2] = h.idLine[3];
    extra[3] = h.idLine[4];
  }
  vdm_DatasetSetTitles(ds, title, h.idLine[0], label, nullptr);
  for (int i = 0; i < 4; ++i) {
    const char* t = extra[i];
    if (!t || !t[0] || SdrcStarts(t, "NONE")) continue;
    if (i == 3 && std::strncmp(t, "NX_UNV_DATASET_QUALIFIER", 24) == 0) continue;
    vdm_DatasetSetSubtitle(ds, i + 1, t);
  }
  vdm_DatasetSetStrainType(ds, d.strain);
  char source[16];
  std::snprintf(source, sizeof source, "%d", d.specificType);
  vdm_DatasetSetDataSource(ds, source);
  if (d.specificType >= 95 && d.specificType <= 99) {
    // Vector, SixDof, Tensor, GeneralTensor, ElementResult.
    static const int kCodes[5] = {1, 9, 2, 3, 5};
    int idx = -1, num = 0;
    vdm_DatasetSearchAttribute(ds, "DataType", 1, &idx, &num);
    if (num) vdm_DatasetSetDataTypeCode(ds, kCodes[h.specificType - 95]);
  }
  return loc;
}

// The links of a dataset to its index set (the length of the entities it covers) and to
// its section and layer sets (the length of its rows).
void SdrcLinkCover(vdm_SDRCLib* p, vdm_SDRCLocator* loc, vdm_Dataset* ds, const SdrcCover& c)
{
  int nrow = 0;
  vdm_DatasetGetNumRow(ds, &nrow);
  if (c.index[0]) {
    vdm_DatasetSetLRec(ds, int64_t(nrow) * c.indexTotal);
    vdm_SDRCLocatorSetIndexed(loc, 1);
    vdm_DatasetAddAttString(ds, "Link.Index", c.index);
  }
  if (c.layout == -4) {
    vdm_DatasetAddAttString(ds, "Link.Section", c.section);
    if (c.layered) {
      vdm_DatasetAddAttString(ds, "Link.Layers", c.layers);
      vdm_SDRCLocatorSetLayered(loc, 1);
    }
    vdm_DatasetSetLRec(ds, int64_t(nrow) * c.sectionTotal);
  }
  vdm_LibraryGetNumDatasets(p->library, &p->numDatasets);
}

// Whether a node gives its results in a displacement system the file defines.
bool SdrcNodeSystems(vdm_SDRCLib* p)
{
  if (p->nodeSystems >= 0) return p->nodeSystems == 1;
  p->nodeSystems = 0;
  for (int i = 1; p->connect && p->coordSysTable && i <= p->frame.numnode; ++i) {
    int system = 0;
    vis_ConnectNodeAssoc(p->connect, 4, 1, &i, &system);
    void* found = nullptr;
    if (system != 0) vsy_HashTableLookup(p->coordSysTable, system, &found);
    if (found) {
      p->nodeSystems = 1;
      break;
    }
  }
  return p->nodeSystems == 1;
}

// Declares the real (or joined) dataset and, for a split complex result, its imaginary
// companion. 2414 results take a unique name. The translations and rotations at nodes are
// given in each node's displacement system: where a node has one, the dataset links the
// nodes' systems, so that they are read in global axes as every other node's are.
void SdrcDefineResult(vdm_SDRCLib* p, int dataset, int64_t position, int kind,
                      const vdm_SDRCLibResultHeader& h, const vdm_SDRCLibResultDesc& d,
                      const SdrcCover& c)
{
  // Every value of an entity takes at least four bytes of the file.
  if (d.nvalues <= 0 || int64_t(d.nvalues) * 4 > p->file.size) return;
  const int part = d.complex ? (p->complexTogether ? 5 : 1) : 0;
  int ids[3] = {d.id1, d.id2, 0};
  int unique = 0;
  const int cidlink =
      kind == 3000 && (h.dataCharacteristic == 2 || h.dataCharacteristic == 3) && SdrcNodeSystems(p)
          ? 1
          : 0;
  for (int pass = 0; pass < (part == 1 ? 2 : 1); ++pass) {
    const int cpart = pass ? 3 : part;
    vdm_Dataset* ds = nullptr;
    if (kind == 3000)
      vdm_DatasetDefNodeResult(0, d.root, d.ncomp, d.comps, d.text, 0, cpart, d.category, cidlink,
                               d.nvalues, c.ncol, ids[0], ids[1], ids[2], &ds);
    else if (kind == 4000)
      vdm_DatasetDefElemNodeResult(0, d.root, d.ncomp, d.comps, d.text, 0, cpart, d.category, 0, 0,
                                   int64_t(d.nvalues) * p->lngElemNode, d.nvalues, c.ncol, ids[0],
                                   ids[1], ids[2], &ds);
    else
      vdm_DatasetDefElemResult(0, d.root, d.ncomp, d.comps, d.text, 0, cpart, d.category, 0, 0,
                               d.nvalues, c.ncol, ids[0], ids[1], ids[2], &ds);
    if (!ds) return;
    if (pass == 0 && dataset == 2414) vdm_LibraryUniqueDatasetName(p->library, ds, &unique);
    if (dataset == 2414 && h.dataType == 1) vdm_DatasetSetType(ds, 1);
    vdm_SDRCLocator* loc = SdrcAddResult(p, ds, position, kind, c.layout, dataset, h, d, cpart);
    if (!loc) return;
    SdrcLinkCover(p, loc, ds, c);
    // The imaginary part of a 2414 result without ids is told apart by the number its real
    // part's name was made unique with.
    if (dataset == 2414 && d.id1 == 0 && d.id2 == 0) {
      ids[0] = unique;
      ids[1] = ids[2] = 0;
    }
  }
}

int SdrcResultId(vdm_SDRCLib* p, int i)
{
  int m = 0;
  vis_IdTranGetId(p->resultIds, i, &m);
  return m;
}

// The columns of a result naming count of the model's entities (enttype 1 nodes, 4
// elements): with flag 0x4 those entities through an index set shared by results of the
// same entities; else every entity of the model. elemNode: an element's length is its node
// count.
void SdrcResultRows(vdm_SDRCLib* p, int enttype, int count, bool elemNode, SdrcCover* c)
{
  const int all = enttype == 1 ? p->frame.numnode : p->frame.numelem;
  c->ncol = all;
  if (count == all || !p->linkIndex) return;
  int* counter = enttype == 1 ? &p->numNodeIndexSets : &p->numElemIndexSets;
  vdm_LibraryDefIndex(p->library, p->indexSets, enttype, counter, p->resultIds, c->index);
  vdm_LibraryGetNumDatasets(p->library, &p->numDatasets);
  if (!c->index[0]) return;
  c->ncol = count;
  c->indexTotal = 0;
  for (int i = 1; i <= count; ++i) {
    int e = 1;
    if (elemNode) vis_ConnectElemNodeSize(p->connect, SdrcResultId(p, i), &e);
    c->indexTotal += e;
  }
}

// The section set (rows per element) and, for layered results, the layer set of a result
// with several rows for some element; the length is the rows over the columns, times the
// node counts for element-node results.
void SdrcDefSections(vdm_SDRCLib* p, bool elemNode, SdrcCover* c)
{
  c->layout = -4;
  c->sectionTotal = 0;
  for (int i = 1; i <= c->ncol; ++i) {
    const int m = c->index[0] ? SdrcResultId(p, i) : i;
    int e = 1;
    if (elemNode) vis_ConnectElemNodeSize(p->connect, m, &e);
    c->sectionTotal += int64_t(SdrcRows(p, m)) * e;
  }
  vdm_LibraryDefElemSect(p->library, p->sectionSets, p->frame.numelem, p->appendIndex,
                         &p->numSections, p->valuesPerElem, c->section, nullptr, nullptr);
  int lists = 0;
  vsy_CVectInq(p->elemLayers, &lists);
  if (lists > 0)
    vdm_LibraryDefElemLays(p->library, p->layerSets, &p->numLayerSets, p->elemLayers, c->layers,
                           &c->layered);
  vdm_LibraryGetNumDatasets(p->library, &p->numDatasets);
}

void SdrcRegister2414(vdm_SDRCLib* p, int64_t position, int* ierr)
{
  vdm_SDRCLibResultHeader h;
  int eof = 0;
  vdm_SDRCLibReadResultHeader2414(p, &h, &eof);
  if (eof) {
    *ierr = 1;
    return;
  }
  if (h.ended) return;  // a dataset without its records declares nothing
  const int loc = h.location;
  if (loc != 1 && loc != 2 && loc != 3 && loc != 7) {
    // Other locations are not results of the model.
    if (!p->binary) vdm_SDRCFileSkipDataset(&p->file, ierr);
    return;
  }
  vdm_SDRCLibResultDesc d;
  vdm_SDRCLibResultType2414(p, &h, &d);
  vdm_SDRCLibResultName(p, d.specificType, h.name, h.idLine[0], h.idLine[4], &d);
  vdm_SDRCLibHarmonicQualifier(h.analysisType, h.ints, &d);
  int count = 0, maxRows = 1;
  SdrcCover c;
  if (loc == 1) {
    SdrcScanNodeIds(p, h.valuesPerEntity, d.complex, h.dataType, &count, ierr);
    if (*ierr || count == 0) return;
    SdrcResultRows(p, 1, count, false, &c);
    return SdrcDefineResult(p, 2414, position, 3000, h, d, c);
  }
  if (loc == 3)
    SdrcScanElemNodeIds(p, h.valuesPerEntity, h.dataType, &count, &maxRows, ierr);
  else
    SdrcScanElemIds(p, loc, h.valuesPerEntity, h.dataType, &count, &maxRows, ierr);
  // No values per point: no row of values can be told apart.
  if (*ierr || count == 0 || h.valuesPerEntity <= 0) return;
  SdrcResultRows(p, 4, count, loc == 3, &c);
  if (maxRows > 1 || loc == 7) SdrcDefSections(p, loc == 3, &c);
  if (loc == 7 && d.ncomp < 10 && (d.ncomp == 0 || d.comps[d.ncomp - 1] != 58))
    d.comps[d.ncomp++] = 58;  // "PLY"
  SdrcDefineResult(p, 2414, position, loc == 3 ? 4000 : 2000, h, d, c);
}

}  // namespace

extern "C" {

// The next line of a text header; false at the end of the file (eof set) or at the
// dataset's closing line (ended set).
static bool SdrcHeaderLine(vdm_SDRCFile* f, vdm_SDRCLibResultHeader* h, char* line, int* eof)
{
  int ierr = 0;
  line[0] = 0;
  if (*eof || h->ended) return false;
  vdm_SDRCFileReadLine(f, line, &ierr);
  if (ierr) {
    *eof = 1;
    line[0] = 0;
    return false;
  }
  if (SdrcClosing(line)) {
    h->ended = 1;
    line[0] = 0;
    return false;
  }
  return true;
}

void vdm_SDRCLibReadResultHeader(vdm_SDRCLib* p, vdm_SDRCLibResultHeader* h, int* eof)
{
  std::memset(h, 0, sizeof *h);
  *eof = 0;
  vdm_SDRCFile* f = &p->file;
  char line[VDM_SDRCFILE_LINE];
  for (int i = 0; i < 5; ++i)
    if (SdrcHeaderLine(f, h, line, eof)) SdrcResultText(line, 132, h->idLine[i]);
  int v[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  if (SdrcHeaderLine(f, h, line, eof)) vdm_SDRCScanInts(line, 10, 6, v);
  h->modelType = v[0];
  h->analysisType = v[1];
  h->dataCharacteristic = v[2];
  h->specificType = v[3];
  h->dataType = v[4];
  // Complex values count twice later on: a count no file can hold is kept where doubling it
  // stays an int.
  h->valuesPerEntity = std::min(v[5], 1 << 29);
  std::memset(v, 0, sizeof v);
  if (SdrcHeaderLine(f, h, line, eof)) vdm_SDRCScanInts(line, 10, 8, v);
  h->numInts = v[0];
  h->numReals = v[1];
  for (int i = 0; i < 6; ++i) h->ints[i] = v[2 + i];
  if (h->numInts > 6 && SdrcHeaderLine(f, h, line, eof)) vdm_SDRCScanInts(line, 10, 4, h->ints + 6);
  for (int block = 0; block < (h->numReals >= 7 ? 2 : 1); ++block) {
    double r[6] = {0, 0, 0, 0, 0, 0};
    if (SdrcHeaderLine(f, h, line, eof)) vdm_SDRCScanReals(line, 13, 6, r);
    for (int i = 0; i < 6; ++i) h->reals[6 * block + i] = float(r[i]);
  }
}

void vdm_SDRCLibReadResultHeader2414(vdm_SDRCLib* p, vdm_SDRCLibResultHeader* h, int* eof)
{
  std::memset(h, 0, sizeof *h);
  *eof = 0;
  vdm_SDRCFile* f = &p->file;
  int ierr = 0;
  int type[6] = {0, 0, 0, 0, 0, 0};
  if (p->binary) {
    int label = 0;
    vdm_SDRCFileReadInts(f, 1, &label, &ierr);
    std::snprintf(h->label, sizeof h->label, "%d", label);
    char text[81];
    if (!ierr) vdm_SDRCFileReadText(f, -80, text, &ierr);
    if (!ierr) SdrcResultText(text, 80, h->name);
    if (!ierr) vdm_SDRCFileReadInts(f, 1, &h->location, &ierr);
    for (int i = 0; i < 5 && !ierr; ++i) {
      vdm_SDRCFileReadText(f, -80, text, &ierr);
      if (!ierr) SdrcResultText(text, 80, h->idLine[i]);
    }
    if (!ierr) vdm_SDRCFileReadInts(f, 6, type, &ierr);
    if (!ierr) vdm_SDRCFileReadInts(f, 10, h->ints, &ierr);
    if (!ierr) vdm_SDRCFileReadFloats(f, 12, h->reals, &ierr);
  } else {
    char line[VDM_SDRCFILE_LINE];
    const auto next = [&]() { return SdrcHeaderLine(f, h, line, eof); };
    if (next()) SdrcResultText(line, 80, h->label);
    if (next()) SdrcResultText(line, 80, h->name);
    if (next()) vdm_SDRCScanInts(line, 10, 1, &h->location);
    for (int i = 0; i < 5; ++i)
      if (next()) SdrcResultText(line, 132, h->idLine[i]);
    if (next()) vdm_SDRCScanInts(line, 10, 6, type);
    if (next()) vdm_SDRCScanInts(line, 10, 8, h->ints);
    if (next()) vdm_SDRCScanInts(line, 10, 2, h->ints + 8);
    for (int block = 0; block < 2; ++block) {
      double r[6] = {0, 0, 0, 0, 0, 0};
      if (next()) vdm_SDRCScanReals(line, 13, 6, r);
      for (int i = 0; i < 6; ++i) h->reals[6 * block + i] = float(r[i]);
    }
  }
  h->modelType = type[0];
  h->analysisType = type[1];
  h->dataCharacteristic = type[2];
  h->specificType = type[3];
  h->dataType = type[4];
  h->valuesPerEntity = type[5];
  if (h->dataCharacteristic != 0 && !SdrcKeptPair(h->specificType, h->valuesPerEntity))
    h->valuesPerEntity = SdrcCharacteristicCount(h->dataCharacteristic);
  if ((h->location == 2 || h->location == 3 || h->location == 7) &&
      (h->dataType == 5 || h->dataType == 6) && h->valuesPerEntity < (1 << 29))
    h->valuesPerEntity *= 2;
  if (ierr) *eof = 1;
}

void vdm_SDRCLibResultType(vdm_SDRCLib* p, const vdm_SDRCLibResultHeader* h,
                           vdm_SDRCLibResultDesc* d)
{
  std::memset(d, 0, sizeof *d);
  d->specificType = h->specificType;
  int type = -1, ncomp = 0, strain = 0;
  vis_SDRCLwtResultTypeGet(h->specificType, &type, &ncomp, &strain);
  if (type == -1) {
    d->root = 28;
    d->nvalues = h->valuesPerEntity;
  } else {
    d->root = type;
    d->strain = strain;
    d->nvalues = ncomp;
    switch (h->dataCharacteristic) {
      case 1:
        d->nvalues = 1;
        break;
      case 2:
        d->nvalues = 3;
        break;
      case 3:
      case 4:
        d->nvalues = 6;
        break;
      case 6:
        d->nvalues = 8;
        break;
      default:
        break;
    }
  }
  const int a = h->analysisType;
  d->category = a == 2 ? 2 : (a == 3 || a == 6 || a == 7 || a == -3) ? 1 : 0;
  d->complex = h->dataType == 5;
  d->id1 = h->numInts >= 1 ? h->ints[0] : 0;
  d->id2 = h->numInts >= 2 ? h->ints[1] : 0;
  if (d->id2 != 0 && d->id1 == 0) d->id1 = 1;
  vdm_IdOffsetUpdate(p->frame.idrule, p->frame.idoffset, p->frame.idfirst, &d->id1, &d->id2);
}

void vdm_SDRCLibThermalResultType(const char* name, int* specificType)
{
  for (const SdrcThermalRule& r : kSdrcThermalRules) {
    const bool typeFits = *specificType == 94 || r.type == 0 || r.type == *specificType;
    if (!typeFits) continue;
    if (!SdrcStarts(name, r.prefix) && !(r.prefix2 && SdrcStarts(name, r.prefix2))) continue;
    const bool plus = std::strstr(name, " +VE ") || std::strstr(name, " +ve ");
    *specificType = r.minusType && !plus ? r.minusType : r.newType;
    return;
  }
}

void vdm_SDRCLibResultType2414(vdm_SDRCLib* p, const vdm_SDRCLibResultHeader* h,
                               vdm_SDRCLibResultDesc* d)
{
  std::memset(d, 0, sizeof *d);
  const char* line2 = h->idLine[1];
  const int thermal = SdrcStarts(line2, "TMG Analysis")  ? 1
                      : SdrcStarts(line2, "ESC Thermal") ? 2
                      : SdrcStarts(line2, "NX Thermal")  ? 3
                                                         : 0;
  int specific = h->specificType;
  if (thermal) vdm_SDRCLibThermalResultType(h->name, &specific);
  if (SdrcStarts(h->name, "PEGASUS")) p->isPegasus = 1;
  p->acousticKind = 0;
  if (p->isActran) {
    if (SdrcStarts(h->name, "Acoustic level")) p->acousticKind = 1;
    if (SdrcStarts(h->name, "Acoustic velocity")) p->acousticKind = 2;
  }
  vdm_SDRCLibResultHeader g = *h;
  g.specificType = specific;
  g.numInts = 0;
  vdm_SDRCLibResultType(p, &g, d);
  d->specificType = specific;
  if (d->root != 28 && SdrcKeptPair(specific, h->valuesPerEntity)) d->nvalues = h->valuesPerEntity;
  if (p->acousticKind == 1) {
    d->root = 156;
    d->nvalues = h->valuesPerEntity;
    d->strain = 0;
  }
  d->complex = h->dataType == 5 || h->dataType == 6;
  const int* in = h->ints;  // in[k - 1] is the file's int k
  int id1 = 0, id2 = 0;
  switch (h->analysisType) {
    case 0:
      id1 = in[2];
      if (SdrcStarts(h->idLine[4], "SUBCASE")) id2 = std::atoi(h->idLine[4] + 7);
      break;
    case 1:
      id1 = in[2];
      id2 = in[4] ? in[4] : 1;
      break;
    case 2:
    case 3:
    case 7:
    case 17:
    case -3:
      id1 = in[2];
      id2 = in[5];
      break;
    case 4:
      id1 = in[4] ? in[4] : in[2];
      if (thermal && in[6] == 0) {
        if (h->reals[0] != 0) {
          char key[40];
          std::snprintf(key, sizeof key, "%25.16e", double(h->reals[0]));
          auto it = p->timeStepIds->find(key);
          if (it == p->timeStepIds->end())
            it = p->timeStepIds->emplace(key, int(p->timeStepIds->size()) + 1).first;
          id2 = it->second;
          if (id1 == 0) id1 = 1;
        }
      } else {
        id2 = in[6];
      }
      if (id2 != 0 && id1 == 0) id1 = 1;
      break;
    case 5:
      id1 = in[4] ? in[4] : in[2];
      id2 = in[7];
      break;
    case 6:
      id1 = in[4] ? in[4] : in[2];
      id2 = in[5];
      break;
    case 9:
      id1 = in[2] ? in[2] : in[6];
      id2 = in[2] ? in[6] : 0;
      break;
    default:
      id1 = p->lastId1;
      id2 = p->lastId2;
      break;
  }
  p->lastId1 = id1;
  p->lastId2 = id2;
  vdm_IdOffsetUpdate(p->frame.idrule, p->frame.idoffset, p->frame.idfirst, &id1, &id2);
  d->id1 = id1;
  d->id2 = id2;
}

void vdm_SDRCLibResultName(vdm_SDRCLib* p, int specificType, const char* naming,
                           const char* idLine1, const char* idLine5, vdm_SDRCLibResultDesc* d)
{
  d->ncomp = 0;
  d->text[0] = 0;
  if (specificType == 0 || (specificType >= 94 && specificType <= 99)) {
    size_t n = 0;
    for (const char* c = naming; *c && n < 28; ++c) {
      const char ch = *c == ' ' ? '_' : *c;
      if (ch == '_' && n > 0 && d->text[n - 1] == '_') continue;
      d->text[n++] = ch;
    }
    d->text[n] = 0;
  } else {
    int qual[2] = {0, 0};
    vis_SDRCLwtResultQualGet(specificType, &d->ncomp, qual, d->text);
    d->comps[0] = qual[0];
    d->comps[1] = qual[1];
  }
  if (p->acousticKind == 1) d->ncomp = 0;
  if (p->acousticKind == 2) {
    d->ncomp = 1;
    d->comps[0] = 72;
  }
  if (p->isPegasus && specificType > 1000) SdrcResultText(idLine1, 255, d->text);
  if (std::strncmp(idLine5, "NX_UNV_DATASET_QUALIFIER", 24) == 0) {
    const char* c = idLine5 + 24;
    for (int w = 0; w < 4; ++w) {
      while (*c == ' ') ++c;
      if (!*c) break;
      char word[133];
      size_t n = 0;
      while (*c && *c != ' ' && n < sizeof word - 1) word[n++] = *c++;
      word[n] = 0;
      SdrcAppendText(d->text, word, true);
    }
  }
}

void vdm_SDRCLibHarmonicQualifier(int analysisType, const int* ints, vdm_SDRCLibResultDesc* d)
{
  if (analysisType != 17) return;
  char q[256] = "";
  vdm_DatasetBuildQualString(1, std::abs(ints[4]), 0.f, q);
  SdrcAppendText(d->text, q, false);
  if (d->ncomp < 10) d->comps[d->ncomp++] = ints[4] > 0 ? 141 : 142;
}

void vdm_SDRCLibResultAttributes(int analysisType, const float* reals, vdm_Dataset* ds)
{
  SdrcAddAttributes(analysisType, reals, ds, false);
}

void vdm_SDRCLibResultAttributes2414(int analysisType, const float* reals, vdm_Dataset* ds)
{
  SdrcAddAttributes(analysisType, reals, ds, true);
}

void vdm_SDRCLibRegisterResult(vdm_SDRCLib* p, int dataset, int64_t position, int* ierr)
{
  *ierr = 0;
  if (dataset == 2414) return SdrcRegister2414(p, position, ierr);
  // 55, 56 and 57 are text datasets.
  if (p->binary) return;
  vdm_SDRCLibResultHeader h;
  int eof = 0;
  vdm_SDRCLibReadResultHeader(p, &h, &eof);
  if (eof) {
    *ierr = 1;
    return;
  }
  if (h.ended) return;
  vdm_SDRCLibResultDesc d;
  vdm_SDRCLibResultType(p, &h, &d);
  vdm_SDRCLibResultName(p, h.specificType, h.idLine[0], h.idLine[0], h.idLine[4], &d);
  SdrcCover c;
  if (dataset == 57) {
    // The prescan reads the dataset to its end.
    int count = 0, maxLayers = 1;
    const int perPoint = h.valuesPerEntity * (d.complex ? 2 : 1);
    if (perPoint <= 0) return vdm_SDRCFileSkipDataset(&p->file, ierr);
    SdrcScanElemNodeIds(p, perPoint, h.dataType, &count, &maxLayers, ierr);
    if (*ierr || count == 0) return;
    SdrcResultRows(p, 4, count, true, &c);
    if (maxLayers > 1) SdrcDefSections(p, true, &c);
    return SdrcDefineResult(p, 57, position, 4000, h, d, c);
  }
  const bool nodes = dataset == 55;
  c.ncol = nodes ? p->frame.numnode : p->frame.numelem;
  SdrcDefineResult(p, dataset, position, nodes ? 3000 : 2000, h, d, c);
  vdm_SDRCFileSkipDataset(&p->file, ierr);
}

void vdm_SDRCLibReadResult(vdm_SDRCLib* p, int idst, int ncol, const int* cols, void* data,
                           int64_t* offset)
{
  // A value field that is no number is refused however the read ends: the values read
  // are never handed on as the file's.
  struct BadFieldCheck {
    vdm_SDRCLib* p;
    const char* fn;
    int dataset;
    ~BadFieldCheck() { vdm_SDRCLibFailBadField(p, fn, dataset); }
  };
  vdm_SDRCFileForgetBadField();
  BadFieldCheck check{p, ncol > 0 ? "vdm_SDRCLibReadDatasetCols" : "vdm_SDRCLibReadDataset", 0};
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(p->library, idst, &ds);
  void* ptr = nullptr;
  vdm_DatasetGetPtr(ds, &ptr);
  const auto* loc = static_cast<const vdm_SDRCLocator*>(ptr);
  int64_t position = 0, lrec = 0;
  int S = 0, kind = 0, layout = 0, dataset = 0, valuetype = 0, part = 0, layered = 0;
  vdm_SDRCLocatorInq(loc, &position, &S, &kind, &layout, &dataset, &valuetype);
  check.dataset = dataset;
  vdm_SDRCLocatorGetPart(loc, &part);
  vdm_SDRCLocatorGetLayered(loc, &layered);
  char name[256];
  int nrow = 0, nent = 0, type = 0;
  vdm_DatasetInq(ds, name, &lrec, &nrow, &nent, &type);
  const bool elemNode = kind == 4000;
  const bool nodal = kind == 3000;
  const int W = part == 5 ? 2 : 1;
  const int64_t stride = int64_t(S) * W;
  // The dataset's columns: the entities of its index set, or of the model. Each column
  // holds rows (1, or its section count) of value sets, one per node for element-node
  // results; the columns follow one another.
  int count = 0;
  vis_IdTran* index = nullptr;
  vdm_DatasetGetLinkIndex(ds, p->indexSets, &count, &index);
  vis_IdTran* sections = nullptr;
  if (layout == -4) {
    int sectLayout = 0;
    vdm_DatasetGetLinkSection(ds, p->sectionSets, &sectLayout, &sections, nullptr, nullptr);
    if (!sections) return vdm_DatasetDataInit(data, lrec, type, p->frame.mode1);
  }
  nent = std::max(nent, 0);
  const int numEntities = nodal ? p->frame.numnode : p->frame.numelem;
  std::vector<int> columnOf(size_t(std::max(numEntities, 0)) + 1, 0);
  std::vector<int> entityOf(size_t(nent) + 1, 0), rowsOf(size_t(nent) + 1, 1);
  std::vector<int64_t> setsOf(size_t(nent) + 1, 0), firstOf(size_t(nent) + 1, 0);
  int64_t all = 0;
  for (int k = 1; k <= nent; ++k) {
    int m = k;
    if (index) vis_IdTranGetId(index, k, &m);
    if (m < 1 || m > numEntities) continue;
    if (!columnOf[size_t(m)]) columnOf[size_t(m)] = k;
    entityOf[size_t(k)] = m;
    if (sections) {
      int code = 0;
      vis_IdTranGetId(sections, m, &code);
      rowsOf[size_t(k)] = code & 0xffffff;
    }
    int e = 1;
    if (elemNode) vis_ConnectElemNodeSize(p->connect, m, &e);
    setsOf[size_t(k)] = int64_t(rowsOf[size_t(k)]) * e;
    firstOf[size_t(k)] = all;
    all += setsOf[size_t(k)];
  }
  // Dataset column -> position among the columns asked for (1-based; 0 not asked for). The
  // values of the columns found are packed, so a column named twice or outside the dataset
  // takes no room.
  std::vector<int> asked;
  int64_t nsets = std::min(all, lrec / std::max(S, 1));
  if (ncol > 0) {
    asked.assign(size_t(nent) + 1, 0);
    nsets = 0;
    for (int i = 0; i < ncol; ++i)
      if (cols[i] >= 1 && cols[i] <= nent && asked[size_t(cols[i])] == 0) {
        asked[size_t(cols[i])] = i + 1;
        nsets += setsOf[size_t(cols[i])];
      }
    for (int i = 0; i <= ncol; ++i) offset[i] = -1;
  }
  const int64_t total = nsets * stride;
  // Counted in values of the storage type: a complex value holds both parts.
  vdm_DatasetDataInit(data, nsets * int64_t(S), type, p->frame.mode1);
  auto* words = static_cast<float*>(data);
  vdm_SDRCFileSeek(&p->file, position);
  vdm_SDRCLibResultHeader h;
  int eof = 0;
  if (dataset == 2414)
    vdm_SDRCLibReadResultHeader2414(p, &h, &eof);
  else
    vdm_SDRCLibReadResultHeader(p, &h, &eof);
  if (eof || h.ended) return;
  // The values of one row: the older datasets count a complex value once in the header.
  const int hv = std::max(h.valuesPerEntity, 1) * (dataset != 2414 && h.dataType == 5 ? 2 : 1);
  const SdrcPlacing g{std::min(h.valuesPerEntity, S),
                      part,
                      W,
                      stride,
                      h.dataCharacteristic == 4,
                      p->frame.mode1 != 0};
  const bool perEntity = !nodal && !elemNode && h.location == 7;
  std::vector<float> file, blocks;
  std::vector<int> placed(size_t(nent) + 1, 0);  // rows placed per column
  std::vector<int64_t> start(size_t(nent) + 1, -1);
  int64_t p0 = 0;
  int ierr = 0;
  for (;;) {
    // Node records: the label; element records: label and value count, or label, entity
    // number, entity kind and value count per element entity; element-node records:
    // label, data code, node count and value count.
    int rec[4] = {0, 0, 0, 0};
    const int nints = elemNode || perEntity ? 4 : nodal ? 1 : 2;
    if (!SdrcRecordInts(p, nints, rec, &ierr)) break;
    const int64_t blocksIn = elemNode && rec[1] == 1 ? rec[2] : 1;
    const int64_t n = elemNode || perEntity ? rec[3]
                      : nodal               ? (part ? 2 * int64_t(hv) : hv)
                                            : rec[1];
    if (n < 0 || blocksIn < 0) break;
    // A record the file cannot hold (the file changed since Open) ends the read.
    float* v = n * blocksIn <= INT32_MAX ? SdrcScratch(p, n * blocksIn) : nullptr;
    if (!v) {
      vdm_LibFrameFailInt(&p->frame,
                          ncol > 0 ? "vdm_SDRCLibReadDatasetCols" : "vdm_SDRCLibReadDataset",
                          SYS_ERROR_FORMAT, "idst= %d", idst);
      break;
    }
    if (p->binary)
      SdrcReadValues(p, int(n * blocksIn), h.dataType, v, &ierr);
    else  // each block of a text record starts on a line of its own
      for (int64_t b = 0; b < blocksIn && !ierr; ++b)
        SdrcReadValues(p, int(n), h.dataType, v + b * n, &ierr);
    if (ierr) break;
    if (perEntity && (rec[2] < 0 || rec[2] > 3)) continue;  // as the prescan passed it over
    const int m = SdrcIndex(nodal ? p->nodeIds : p->elemIds, rec[0]);
    if (m <= 0 || m > numEntities) continue;
    const int k = columnOf[size_t(m)];
    if (k == 0) continue;
    // Rows of this record: one, or each values-per-point run of a sectioned record.
    const int q = layout == -4 ? int(std::max<int64_t>(n / hv, layered ? 1 : 0)) : 1;
    const int rows = rowsOf[size_t(k)];
    const int first = layered ? placed[size_t(k)] : 0;
    if (first >= rows) continue;  // a repeated record keeps the first values
    if (start[size_t(k)] < 0) {
      if (ncol > 0) {
        const int c = asked[size_t(k)];
        if (c == 0) continue;
        start[size_t(k)] = p0;
        offset[c - 1] = p0;
        p0 += setsOf[size_t(k)] * stride;
      } else {
        start[size_t(k)] = firstOf[size_t(k)] * stride;
      }
    } else if (!layered) {
      continue;
    }
    const int e = rows == 1 ? int(setsOf[size_t(k)]) : rows > 0 ? int(setsOf[size_t(k)] / rows) : 0;
    // Values beyond the rows the prescan found are not placed: a record longer than that
    // (the file changed since Open) is passed over before its blocks are spread to the nodes.
    if (elemNode && n > int64_t(rows + 1) * hv) continue;
    if (elemNode)
      SdrcElemNodeBlocks(p, m, e, v, int(std::min<int64_t>(blocksIn, INT32_MAX)), n, file, blocks);
    for (int r = 0; r < q && first + r < rows; ++r) {
      const int64_t at = start[size_t(k)] + int64_t(first + r) * e * stride;
      if (at < 0 || at + e * stride > total) break;
      const int64_t base = layout == -4 ? int64_t(r) * hv : 0;
      if (!elemNode) {
        SdrcPlace(g, v + base, n - base, words + at);
        continue;
      }
      for (int s = 0; s < e; ++s)
        SdrcPlace(g, blocks.data() + int64_t(s) * n + base, n - base, words + at + s * stride);
    }
    placed[size_t(k)] = first + q;
  }
  if (ncol > 0) offset[ncol] = p0;
}

void vdm_SDRCLibClearResultSets(vdm_SDRCLib* p)
{
  vsy_Dictionary* const index[3] = {p->indexSets, nullptr, nullptr};
  int counters[3] = {0, 0, 0};
  vdm_LibraryClearCompanions(index, counters);
  p->numNodeIndexSets = p->numElemIndexSets = 0;
  vsy_Dictionary* const sections[3] = {p->sectionSets, nullptr, nullptr};
  vdm_LibraryClearCompanions(sections, counters);
  p->numSections = 0;
  if (p->layerSets) {
    vsy_DictionaryForEach(p->layerSets, [](void* v) { vsy_CVectEnd(static_cast<vsy_CVect*>(v)); });
    vsy_DictionaryClear(p->layerSets);
  }
  p->numLayerSets = 0;
}

int vdm_SDRCLibReadResultSet(vdm_SDRCLib* p, vdm_Dataset* ds, int kind, int count, const int* cols,
                             void* data, int64_t* layout)
{
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
  auto* ints = static_cast<int*>(data);
  if (kind == 3101 || kind == 2101) {
    vsy_Dictionary* const index[3] = {p->indexSets, nullptr, nullptr};
    return vdm_LibraryReadCompanion(index, ds, kind, data);
  }
  if (kind == 5105 || kind == 5106) {
    void* found = nullptr;
    vsy_DictionaryLookup(kind == 5105 ? p->sectionSets : p->layerSets, name, &found);
    if (!found) return 0;
    vdm_ReadSectionSets(p->sectionSets, p->layerSets, kind, name, lrec, p->frame.numelem, count,
                        cols, ints, layout);
    return 1;
  }
  return 0;
}

}  // extern "C"
