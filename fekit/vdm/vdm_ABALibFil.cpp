// The results-file road of vdm_ABALib: the one-pass scan at Open that builds
// the model and declares its datasets, and the reading of those datasets.
#include "vdm/vdm_ABALib.h"

#include "vdm/vdm_ABALibElemType.h"
#include "vdm/vdm_ABALibio.h"
#include "vdm/vdm_ABALocator.h"
#include "vdm/vdm_ConnOrder.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_Format.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vdm/vdm_MeshDataset.h"
#include "vdm/vdm_ModelRead.h"
#include "vdm/vdm_ModelTables.h"
#include "vdm/vdm_SetData.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GProp.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RotVec.h"
#include "vis/vis_Triad.h"
#include "vis/vis_Shape.h"
#include "vdm/vdm_DatasetCompanion.h"
#include "vsy/vsy_Pack.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_CVect.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntVec.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_HashTable_p.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kFilScan = "vdm_ABALib_OpenFIL";
constexpr int kFilProgressEvery = 1000;
// The fewest bytes an element or node record takes in either form: two
// words of 8 bytes, or "*" with two integer items of at least 4 characters.
constexpr int64_t kFilLeastRecordBytes = 9;

// One record of the stream in the library's record buffer, with the file's
// byte order asked once per record rather than once per word.
struct FilRecord {
  int n = 0;
  int key = 0;
  int status = 0;
  bool swapped = false;
};

// Data word i (from 1) of the record in recbuf; beyond the record's words 0.
int FilInt(const vdm_ABALib* p, const FilRecord& r, int i)
{
  if (i < 1 || i > r.n - 2) return 0;
  const auto* w = static_cast<const unsigned char*>(p->recbuf) + 8 * (i - 1);
  uint32_t u;
  std::memcpy(&u, w, 4);
  if (r.swapped) u = __builtin_bswap32(u);
  return int(int32_t(u));
}

double FilDouble(const vdm_ABALib* p, const FilRecord& r, int i)
{
  if (i < 1 || i > r.n - 2) return 0.0;
  const auto* w = static_cast<const unsigned char*>(p->recbuf) + 8 * (i - 1);
  uint64_t u;
  std::memcpy(&u, w, 8);
  if (r.swapped) u = __builtin_bswap64(u);
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}

// count words of text from data word i, blanks where the record ends.
std::string FilText(const vdm_ABALib* p, const FilRecord& r, int i, int count)
{
  count = std::max(0, std::min(count, r.n - 1 - i));
  std::string s(size_t(count) * 8, ' ');
  for (int k = 0; k < count; ++k)
    if (i + k >= 1 && i + k <= r.n - 2)
      std::memcpy(&s[size_t(k) * 8], static_cast<const char*>(p->recbuf) + 8 * (i + k - 1), 8);
  return s;
}

std::string FilTrimRight(std::string s)
{
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

void FilCopyText(char* dst, size_t size, const std::string& src)
{
  const size_t n = std::min(size - 1, src.size());
  std::memcpy(dst, src.data(), n);
  dst[n] = 0;
}

// An item of a text file that is no number, or an integer beyond 32 bits, fails the read
// naming the record by its key, the item's text, its line, its place in the record and
// the file; what the reader says after it (that the records ended early) is not said.
void FilRefuseItem(vdm_ABALib* p)
{
  vdm_BadField bad;
  int key = 0;
  if (!vdm_ABALibioTakeBadItem(p->recio, &bad, &key)) return;
  // A record whose key cannot be read is named by the record before it.
  int last = 0;
  vdm_ABALibioGetParami(p->recio, 6, &last);
  char where[48];
  if (key >= 0)
    vsy_CFormatString(where, sizeof where, "RECORD %d", key);
  else if (last > 0)
    vsy_CFormatString(where, sizeof where, "RECORD after record %d", last);
  else
    vsy_CFormatString(where, sizeof where, "RECORD");
  vdm_LibFrameFailBadField(&p->frame, kFilScan, SYS_ERROR_VALUE, where, &bad, p->filename);
  p->itemrefused = 1;
}

bool FilRead(vdm_ABALib* p, FilRecord* r)
{
  vdm_ABALibioRead(p->recio, &r->n, &r->key, p->recbuf, &r->status);
  int swapped = 0;
  vdm_ABALibioGetParami(p->recio, 2, &swapped);
  r->swapped = swapped != 0;
  if (r->status == 1) FilRefuseItem(p);
  return r->status == 0;
}

bool FilFail(vdm_ABALib* p, int code, const char* message)
{
  if (!p->itemrefused) vdm_LibFrameFail(&p->frame, kFilScan, code, message);
  return false;
}

// Where the file ends and in which record, when the last read failed on the
// file's end; empty when it failed on something else.
std::string FilEndCause(const vdm_ABALib* p)
{
  int met = 0, key = 0, last = 0;
  vdm_ABALibioGetParami(p->recio, 4, &met);
  if (!met) return {};
  vdm_ABALibioGetParami(p->recio, 5, &key);
  vdm_ABALibioGetParami(p->recio, 6, &last);
  std::error_code ec;
  const auto size = std::filesystem::file_size(p->filename, ec);
  std::string cause = "File ends early at byte " + std::to_string(ec ? 0 : size);
  if (key > 0)
    cause += " inside record " + std::to_string(key);
  else if (last > 0)
    cause +=
        (key < 0 ? " inside the record after record " : " after record ") + std::to_string(last);
  return cause;
}

// A failed read refused with where the file ends, or with `otherwise` when it
// did not fail on the end; `in` names the part being read, after the end.
bool FilFailRead(vdm_ABALib* p, const char* otherwise, const char* in = "")
{
  const std::string end = FilEndCause(p);
  return FilFail(p, SYS_ERROR_OPERATION, end.empty() ? otherwise : (end + in).c_str());
}

// A read after the model that failed before the end of the file: the record there cannot
// be read (no record start, a word count beyond the record buffer), and what follows it
// is not shown as the whole file. Refused naming the record before it; true when the
// read failed on the end of the file instead.
bool FilFailUnread(vdm_ABALib* p, const FilRecord& r, const std::string& inside)
{
  int met = 0, last = 0;
  vdm_ABALibioGetParami(p->recio, 4, &met);
  if (met || r.status != 1) return true;
  vdm_ABALibioGetParami(p->recio, 6, &last);
  FilFail(p, SYS_ERROR_OPERATION,
          ("Record after record " + std::to_string(last) + " cannot be read" + inside).c_str());
  return false;
}

// A read that failed where a record should begin: the end of the file there is the
// normal end, a record cut by the end or one that cannot be read is refused.
void FilEndBetweenRecords(vdm_ABALib* p, const FilRecord& r)
{
  if (!FilFailUnread(p, r, "")) return;
  int key = 0;
  vdm_ABALibioGetParami(p->recio, 5, &key);
  if (key) FilFailRead(p, "");
}

// "record %d" and a monitor point; false when the monitor asks to stop.
bool FilProgress(vdm_ABALib* p, int key)
{
  char text[VDM_LIBFRAME_TEXT];
  vsy_CFormatString(text, sizeof text, "record %d", key);
  vdm_LibFrameSetText(&p->frame, text);
  return vdm_ABALibMonitor(p) == 0;
}

// A read inside the model part: any status is the end of the file there (a
// binary file ends its records with a word count of 0).
bool FilReadModel(vdm_ABALib* p, FilRecord* r)
{
  if (FilRead(p, r)) return true;
  return FilFailRead(p, "Premature EOF");
}

// Step 2: the first record gives the release, date, time and the counts.
bool FilFirstRecord(vdm_ABALib* p, bool* stop)
{
  FilRecord r;
  if (!FilRead(p, &r)) return FilFailRead(p, "Premature EOF");
  if (!FilProgress(p, r.key)) return *stop = true, false;
  if (r.key != 1921) return FilFail(p, SYS_ERROR_OPERATION, "Record key 1921 not first record");
  const int numel = FilInt(p, r, 5), numnp = FilInt(p, r, 6);
  // Every element and node takes a record of its own: counts the file cannot
  // hold are refused before the mesh is sized.
  std::error_code ec;
  const auto size = int64_t(std::filesystem::file_size(p->filename, ec));
  if (ec) return FilFail(p, SYS_ERROR_OPERATION, "Premature EOF");
  const std::string counts = "record 1921 counts " + std::to_string(numel) + " elements and " +
                             std::to_string(numnp) + " nodes";
  if (numel < 0 || numnp < 0)
    return FilFail(p, SYS_ERROR_OPERATION, ("Damaged " + counts + ": a count below 0").c_str());
  if ((int64_t(numel) + int64_t(numnp)) * kFilLeastRecordBytes > size)
    return FilFail(p, SYS_ERROR_OPERATION,
                   ("File ends early at byte " + std::to_string(size) + ": " + counts +
                    ", more than the file holds")
                       .c_str());
  FilCopyText(p->release, sizeof p->release, FilTrimRight(FilText(p, r, 1, 1)));
  FilCopyText(p->date, sizeof p->date, FilTrimRight(FilText(p, r, 2, 2)));
  FilCopyText(p->time, sizeof p->time, FilTrimRight(FilText(p, r, 4, 1)));
  vis_GPropSetValuec(p->gprop, 6, p->release);
  vis_GPropSetValuec(p->gprop, 8, p->date);
  vis_GPropSetValuei(p->gprop, 2, 9);
  p->dofcount = p->maxdim = p->analysis = p->solution = p->multiincr = p->planecode = 0;
  p->numsolid = p->numshell = p->numbeam = 0;
  std::memset(p->activedof, 0, sizeof p->activedof);
  if (vdm_ABALibSizeMesh(p, numnp, numel, p->dblprec, 9))
    return FilFail(p, SYS_ERROR_MEMORY, "Allocation");
  if (vdm_ABALibMonitor(p)) return *stop = true, false;
  return true;
}

struct FilPos {
  int offset = 0;
  int64_t block = 0;
};

FilPos FilTell(const vdm_ABALib* p)
{
  FilPos pos;
  vdm_ABALibioGetPos(p->recio, &pos.offset, &pos.block);
  return pos;
}

void FilSeek(const vdm_ABALib* p, const FilPos& pos)
{
  vdm_ABALibioSetPos(p->recio, pos.offset, pos.block);
}

// What the element-type table says of a type name, with the node count.
// The name's corrections are judged once per name: dcoup, conn and sc6
// mark the names that hold "DCOUP" or begin with "CONN" or "SC6".
struct FilElemType {
  int row = -1;
  int shape = 0, maxi = 0, maxj = 0, maxk = 0, n = 0;
  int elemclass = 0, subtype = 0, plane = 0, variant = 0, system = 0;
  bool dcoup = false, conn = false, sc6 = false;
};

void FilLookUpType(const std::string& name, FilElemType* t)
{
  t->row = vdm_ABALibElemTypeFind(name.c_str());
  const std::string trimmed = FilTrimRight(name);
  t->dcoup = trimmed.find("DCOUP") != std::string::npos;
  t->conn = trimmed.compare(0, 4, "CONN") == 0;
  t->sc6 = trimmed.compare(0, 3, "SC6") == 0;
  const vdm_ABAElemType& row = vdm_ABALibElemTypes[t->row];
  t->shape = row.shape;
  t->maxi = row.maxi;
  t->maxj = row.maxj;
  t->maxk = row.maxk;
  t->elemclass = row.elemclass;
  t->subtype = row.subtype;
  t->plane = row.plane;
  t->variant = row.variant;
  t->system = row.system;
  vis_ShapeNumNode(t->shape, t->maxi, t->maxj, t->maxk, &t->n);
}

// The corrections of the node list (count entries at nodes) and the element
// description for the elements whose records do not say everything.
void FilCorrect(int* nodes, int* count, FilElemType* t)
{
  const int got = *count;
  if (t->maxi == 3 && t->maxj == 3 && t->maxk == 3 && (t->n == 18 || t->n == 27) && got < t->n) {
    t->maxj = t->maxk = 0;
    vis_ShapeNumNode(t->shape, t->maxi, t->maxj, t->maxk, &t->n);
    t->variant = 1;
  }
  // A coupling element holds as many nodes as its record lists, where its shape takes
  // that many for the order (a name that only holds "DCOUP" keeps its own shape).
  if (int nodes = 0; t->dcoup) {
    vis_ShapeNumNode(t->shape, got, t->maxj, t->maxk, &nodes);
    if (nodes == got) t->n = t->maxi = got;
  }
  if (t->conn) {
    int nonzero = 0, kept = 0;
    for (int k = 0; k < got; ++k)
      if (nodes[k] != 0) {
        ++nonzero;
        kept = nodes[k];
      }
    if (nonzero < 2) {
      t->n = 1;
      t->shape = 0;
      t->maxi = 1;
      nodes[0] = kept;
      *count = 1;
    }
  }
  if (t->sc6 && got == 8) {
    std::memmove(nodes + 3, nodes + 4, 4 * sizeof(int));
    *count = 7;
  }
}

// The type of the element read last, looked up again only when the name of
// the next element differs (len -1: none yet).
struct FilTypeCache {
  FilElemType type;
  char name[8] = {};
  int len = -1;
};

// Room for n node words in rawnodes from index 0; NULL when it cannot be made.
int* FilRawNodes(vdm_ABALib* p, int n)
{
  vsy_IntVecExpand(p->rawnodes, n);
  if (vsy_IntVecError(p->rawnodes)) return nullptr;
  return vsy_IntVecPtr(p->rawnodes);
}

// Step 3: one element from its 1900 record and the 1990 records after it.
bool FilElement(vdm_ABALib* p, int e, FilTypeCache* cache, bool* stop)
{
  FilRecord r;
  if (!FilRead(p, &r)) {
    if (r.status == 2) return FilFail(p, SYS_ERROR_FORMAT, "Improper number of words in record ");
    return FilFailRead(p, "Premature EOF");
  }
  if (e % kFilProgressEvery == 1 && !FilProgress(p, r.key)) return *stop = true, false;
  if (r.key != 1900) return FilFail(p, SYS_ERROR_OPERATION, "Record key not 1900");
  const int number = FilInt(p, r, 1);
  vis_IdTranSetId(p->elemids, e, number);
  // The type name is data word 2; a record without it names nothing.
  // It is copied: the look for continuation records reads over the buffer.
  const int len = r.n >= 4 ? 8 : 0;
  char name[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  std::memcpy(name, static_cast<const char*>(p->recbuf) + 8, size_t(len));
  if (cache->len != len || std::memcmp(cache->name, name, size_t(len)) != 0) {
    FilLookUpType(std::string(name, size_t(len)), &cache->type);
    std::memcpy(cache->name, name, size_t(len));
    cache->len = len;
  }
  FilElemType type = cache->type;
  if (type.plane) p->planecode = type.plane;
  if (type.system) p->elemsystems = 1;
  if (type.elemclass == 1) ++p->numsolid;
  if (type.elemclass == 2) ++p->numshell;
  if (type.elemclass == 4) ++p->numbeam;
  int count = 0;
  int* raw = FilRawNodes(p, r.n);
  if (!raw) return FilFail(p, SYS_ERROR_MEMORY, "Premature EOF");
  for (int i = 3; i <= r.n - 2; ++i)
    if (const int v = FilInt(p, r, i); v > 0) raw[count++] = v;
  for (;;) {
    int offset = 0;
    int64_t block = 0;
    vdm_ABALibioGetPos(p->recio, &offset, &block);
    FilRecord c;
    if (!FilRead(p, &c) || c.key != 1990) {
      vdm_ABALibioSetPos(p->recio, offset, block);
      break;
    }
    raw = FilRawNodes(p, count + c.n);
    if (!raw) return FilFail(p, SYS_ERROR_MEMORY, "Premature EOF");
    for (int i = 1; i <= c.n - 2; ++i) raw[count++] = FilInt(p, c, i);
  }
  // A list shorter than the element's node count ends in zeros: those nodes
  // are reported as undefined connections once the model is read.
  raw = FilRawNodes(p, std::max(count, type.n) + 8);
  if (!raw) return FilFail(p, SYS_ERROR_MEMORY, "Premature EOF");
  FilCorrect(raw, &count, &type);
  const int n = type.n > 0 ? type.n : 0;
  for (int k = count; k < n; ++k) raw[k] = 0;
  vsy_IntVecExpand(p->kitnodes, n + 1);
  int* kit = vsy_IntVecPtr(p->kitnodes);
  if (!kit) return FilFail(p, SYS_ERROR_MEMORY, "Premature EOF");
  if (vdm_ConnOrderConvert(p->frame.connorder, n, type.shape, type.variant, raw, kit))
    std::memcpy(kit, raw, size_t(n) * sizeof(int));
  vis_ConnectSetTopology(p->connect, e, type.shape, type.maxi, type.maxj, type.maxk);
  vis_ConnectSetElemNode(p->connect, e, kit);
  int head = 0, tail = 0;
  std::memcpy(&head, name, 4);
  std::memcpy(&tail, name + 4, 4);
  vis_ConnectSetElemAssoc(p->connect, 8, e, type.row);
  vis_ConnectSetElemAssoc(p->connect, 31, e, head);
  vis_ConnectSetElemAssoc(p->connect, 32, e, tail);
  vis_ConnectSetElemAssoc(p->connect, 0, e, type.elemclass);
  vis_ConnectSetElemAssoc(p->connect, 12, e, type.subtype);
  vis_ConnectSetElemAssoc(p->connect, 10, e, number);
  vis_ConnectSetElemAssoc(p->connect, 4, e, type.system);
  if (type.plane) vis_ConnectSetElemAssoc(p->connect, 25, e, type.plane);
  vis_ConnectSetElemAssoc(p->connect, 3, e, type.elemclass);
  return true;
}

// Step 4: the node records.
bool FilNodes(vdm_ABALib* p, FilPos* first, bool* stop)
{
  const int numnp = p->frame.numnode;
  int last = 0;
  *first = FilTell(p);
  for (int v = 1; v <= numnp; ++v) {
    FilRecord r;
    if (!FilRead(p, &r)) return FilFailRead(p, "Premature EOF");
    if (v % kFilProgressEvery == 1 && !FilProgress(p, r.key)) return *stop = true, false;
    if (r.key != 1901) return FilFail(p, SYS_ERROR_OPERATION, "Record key not 1901");
    const int number = FilInt(p, r, 1);
    vis_IdTranSetId(p->nodeids, v, number);
    const double xyz[3] = {FilDouble(p, r, 2), FilDouble(p, r, 3),
                           r.n >= 6 ? FilDouble(p, r, 4) : 0.0};
    if (r.n > 6) p->directions = 1;
    vis_ConnectSetCoordsdv(p->connect, v, xyz);
    vis_ConnectSetNodeAssoc(p->connect, 10, v, number);
    last = r.n;
  }
  p->maxdim = last >= 6 ? 3 : 2;
  return true;
}

// A set of the model part: a new one (1931, 1933) or the current one
// continued (1932, 1934).
void FilSet(vdm_ABALib* p, const FilRecord& r, bool elements, bool fresh, vis_IdTran** current)
{
  vsy_HashTable* bynumber = elements ? p->elemsets : p->nodesets;
  vsy_HashTable* bylabel = elements ? p->elemsetlabels : p->nodesetlabels;
  int first = 1;
  if (fresh) {
    const std::string name = FilTrimRight(FilText(p, r, 1, 1));
    vis_IdTran* set = vis_IdTranBegin();
    if (!set) return;
    vis_IdTranSetName(set, name.c_str());
    int& count = elements ? p->numelemsets : p->numnodesets;
    if (!vsy_hashtable::Enter(bynumber, count + 1, set)) {
      vis_IdTranEnd(set);
      return;
    }
    ++count;
    int label = 0;
    if (std::sscanf(name.c_str(), "%d", &label) == 1) vsy_HashTableInsert(bylabel, label, set);
    *current = set;
    first = 2;
  }
  if (!*current) return;
  for (int i = first; i <= r.n - 2; ++i) vis_IdTranAddId(*current, FilInt(p, r, i));
}

// Step 5: the rest of the model part, up to and with the 1922 record.
bool FilModelPart(vdm_ABALib* p)
{
  vis_IdTran* current = nullptr;
  for (;;) {
    FilRecord r;
    if (!FilReadModel(p, &r)) return false;
    switch (r.key) {
      case 1910:
        do {
          if (!FilReadModel(p, &r)) return false;
        } while (r.key != 1910);
        break;
      case 1902: {
        int nonzero = 0, low = 0;
        for (int i = 1; i <= 30; ++i) {
          p->activedof[i - 1] = FilInt(p, r, i);
          if (p->activedof[i - 1]) {
            ++nonzero;
            if (i <= 6) ++low;
          }
        }
        p->dofcount = p->activedof[15] ? 2 * low : nonzero;
        break;
      }
      case 1931:
      case 1932:
      case 1933:
      case 1934:
        FilSet(p, r, r.key >= 1933, r.key == 1931 || r.key == 1933, &current);
        break;
      case 1940: {
        const int label = FilInt(p, r, 1);
        const std::string text = FilTrimRight(FilText(p, r, 2, r.n - 3));
        if (text.empty()) break;  // a label without text names nothing
        for (vsy_HashTable* table : {p->elemsetlabels, p->nodesetlabels}) {
          void* set = nullptr;
          vsy_HashTableLookup(table, label, &set);
          if (set) vis_IdTranSetName(static_cast<vis_IdTran*>(set), text.c_str());
        }
        break;
      }
      case 1922: {
        const std::string title = FilText(p, r, 1, 10);
        vdm_StringCopyTrim(title.c_str(), 80, p->title);
        return true;
      }
      default: {
        char msg[64];
        vsy_CFormatString(msg, sizeof msg, "Unexpected record key= %d", r.key);
        return FilFail(p, SYS_ERROR_OPERATION, msg);
      }
    }
  }
}

void FilSetsToIndices(vsy_HashTable* sets, vis_IdTran* ids)
{
  int key = 0;
  void* set = nullptr;
  vsy_HashTableInitIter(sets);
  for (vsy_HashTableNextIter(sets, &key, &set); set; vsy_HashTableNextIter(sets, &key, &set))
    vis_IdTranIdsToIndices(static_cast<vis_IdTran*>(set), ids);
}

int FilDatasetCount(const vdm_ABALib* p)
{
  int n = 0;
  vdm_LibraryGetNumDatasets(p->library, &n);
  return n;
}

// Step 6: the model datasets.
bool FilModelDatasets(vdm_ABALib* p, bool* stop)
{
  vis_GPropSetValuec(p->gprop, 3, p->title);
  vis_GPropSetValuec(p->gprop, 5, "Abaqus");
  int elem = 0, node = 0;
  vis_ConnectNodeIdsToIndices(p->connect, p->nodeids, &elem, &node);
  if (elem) {
    p->frame.ierr = vdm_ReportUndefinedConnection(p->elemids, elem, node, kFilScan);
    return false;
  }
  vdm_LibraryDefConnect(p->connect, p->library, p->dblprec ? 17 : 1,
                        p->maxdim == 3 ? 0x411 : 0x431);
  vdm_LibraryDefGProp(p->gprop, p->library);
  FilSetsToIndices(p->elemsets, p->elemids);
  vdm_LibraryDefSets(p->elemsets, p->library, 1019);
  FilSetsToIndices(p->nodesets, p->nodeids);
  vdm_LibraryDefSets(p->nodesets, p->library, 1021);
  p->numds = FilDatasetCount(p);
  p->frame.phase = 2;
  if (vdm_ABALibMonitor(p)) return *stop = true, false;
  p->frame.phase = 3;
  return true;
}

// Step 7: the nodes of shell elements.
void FilShellNodes(vdm_ABALib* p)
{
  p->shellnodes = vis_IdTranBegin();
  if (!p->shellnodes) return;
  vis_IdTranDef(p->shellnodes, p->frame.numnode);
  for (int e = 1; e <= p->frame.numelem; ++e) {
    int cls = 0;
    vis_ConnectElemAssoc(p->connect, 0, 1, &e, &cls);
    if (cls != 2) continue;
    int num = 0;
    vis_ConnectElemNum(p->connect, 1, e, &num);
    vsy_IntVecExpand(p->kitnodes, num + 1);
    int* nodes = vsy_IntVecPtr(p->kitnodes);
    if (!nodes) return;
    vis_ConnectElemNode(p->connect, e, &num, nodes);
    for (int k = 0; k < num; ++k)
      if (nodes[k] >= 1) vis_IdTranSetId(p->shellnodes, nodes[k], 1);
  }
}

// The node record table: root, components, the six-component switch and the
// complex mode of each node output key that has a dataset.
struct FilNodeRow {
  int key;
  const char* root;
  int components;
  int six;
  int complexmode;
};

constexpr FilNodeRow kFilNodeRows[] = {
    {101, "D", 3, 1, 1},
    {102, "V", 3, 1, 1},
    {103, "A", 3, 1, 1},
    {104, "R", 3, 1, 1},
    {105, "ELEC_POT", 1, 0, 0},
    {106, "XF", 3, 1, 1},
    {107, "X", 3, 1, 1},
    {108, "PRES", 1, 0, 0},
    {109, "VOLUME_FLUX", 1, 0, 0},
    {146, "TF", 3, 1, 1},
    {201, "TEMP", 1, 0, 0},
    {204, "R_HEAT_FLOW", 1, 0, 0},
    {206, "XF_HEAT_FLOW", 1, 0, 0},
};

const FilNodeRow* FilNodeRowOf(int key)
{
  for (const FilNodeRow& row : kFilNodeRows)
    if (row.key == key) return &row;
  return nullptr;
}

// The element record table: up to two dataset rows per element output key.
// components -1: as many as the record has data words (read raw); -2: the
// active degree-of-freedom count. complexmode 1 real and imaginary parts, 2
// magnitude and phase.
struct FilElemRow {
  const char* root;
  const char* quals[2];
  const char* text;
  int components;
  int first;
  int straintype;
  int complexmode;
};

struct FilElemKey {
  int key;
  FilElemRow rows[2];
};

constexpr FilElemRow kFilNoRow = {nullptr, {nullptr, nullptr}, nullptr, 0, 0, 0, 0};

constexpr FilElemKey kFilElemKeys[] = {
    {2, {{"TEMP", {}, nullptr, 1, 1, 0, 0}, kFilNoRow}},
    {5, {{"SDV", {}, nullptr, -1, 1, 0, 0}, kFilNoRow}},
    {6, {{"VOID_RATIO", {}, nullptr, 1, 1, 0, 0}, kFilNoRow}},
    {8, {{"X", {}, nullptr, 3, 1, 0, 0}, kFilNoRow}},
    {10, {{"EN_FLUX", {}, nullptr, -2, 1, 0, 0}, kFilNoRow}},
    {11, {{"S", {}, nullptr, 6, 1, 0, 1}, kFilNoRow}},
    {12, {{"S", {"VONMISES"}, nullptr, 1, 1, 0, 0}, {"S", {"TRESCA"}, nullptr, 1, 2, 0, 0}}},
    {13, {{"SFM", {}, nullptr, 8, 1, 0, 0}, kFilNoRow}},
    {14, {{"SE_DENSITY", {}, nullptr, 1, 1, 0, 0}, kFilNoRow}},
    {15, {{"EN_FORC", {}, nullptr, -2, 1, 0, 0}, kFilNoRow}},
    {18, {{"PRES", {"PORE"}, nullptr, 1, 1, 0, 0}, kFilNoRow}},
    {19, {{"KE", {}, nullptr, 1, 1, 0, 0}, {"SE", {}, nullptr, 1, 2, 0, 0}}},
    {21, {{"E", {}, nullptr, 6, 1, 2, 1}, kFilNoRow}},
    {22, {{"E", {"PLAST"}, nullptr, 6, 1, 2, 0}, {"E", {"EQUIV", "PLAST"}, nullptr, 1, 7, 0, 0}}},
    {23, {{"E", {"CREEP"}, nullptr, 6, 1, 2, 0}, {"E", {"EQUIV", "CREEP"}, nullptr, 1, 7, 0, 0}}},
    {24, {{"E", {"TOT", "INELAST"}, nullptr, 6, 1, 2, 1}, kFilNoRow}},
    {25, {{"E", {"ELAST"}, nullptr, 6, 1, 2, 0}, kFilNoRow}},
    {27, {{"THICKNESS", {}, nullptr, 1, 1, 0, 0}, kFilNoRow}},
    {28, {{"HEAT_FLUX", {}, nullptr, 3, 2, 0, 0}, kFilNoRow}},
    {29, {{"SEK", {}, nullptr, 8, 1, 2, 0}, kFilNoRow}},
    {44, {{"FAIL_INDEX", {"PLY"}, nullptr, 1, 1, 0, 0}, kFilNoRow}},
    {62, {{"S", {}, nullptr, 6, 1, 0, 2}, kFilNoRow}},
    {63, {{"S", {"RMS"}, nullptr, 6, 1, 0, 0}, kFilNoRow}},
    {65, {{"E", {}, nullptr, 6, 1, 0, 2}, kFilNoRow}},
    {66, {{"E", {"RMS"}, nullptr, 6, 1, 0, 0}, kFilNoRow}},
    {73, {{"E", {"EQUIV", "PLAST"}, nullptr, 1, 1, 0, 0}, kFilNoRow}},
    {74, {{"S", {}, "MEAMPRES", 1, 1, 0, 0}, kFilNoRow}},
    {75, {{"S", {"VONMISES"}, nullptr, 1, 1, 0, 0}, kFilNoRow}},
    {78, {{"VOLUME", {}, nullptr, 1, 1, 0, 0}, kFilNoRow}},
    {88, {{"E", {"THERMAL"}, nullptr, 6, 1, 2, 0}, kFilNoRow}},
    {89, {{"E", {"LOG"}, nullptr, 6, 1, 2, 0}, kFilNoRow}},
    {90, {{"E", {"NOM"}, nullptr, 6, 1, 2, 0}, kFilNoRow}},
    {91, {{"E_RATE", {}, nullptr, 6, 1, 2, 0}, kFilNoRow}},
    {401, {{"S", {"PRINCIPAL"}, nullptr, 3, 1, 0, 0}, kFilNoRow}},
    {402, {{"S", {"PRINCIPAL"}, "Back", 3, 1, 0, 0}, kFilNoRow}},
    {403, {{"E", {"PRINCIPAL"}, nullptr, 3, 1, 0, 0}, kFilNoRow}},
    {404, {{"E", {"PRINCIPAL", "NOM"}, nullptr, 3, 1, 0, 0}, kFilNoRow}},
    {405, {{"E", {"PRINCIPAL", "LOG"}, nullptr, 3, 1, 0, 0}, kFilNoRow}},
};

const FilElemKey* FilElemKeyOf(int key)
{
  for (const FilElemKey& k : kFilElemKeys)
    if (k.key == key) return &k;
  return nullptr;
}

// The entry index of an element output key: keys 2-99 and 401-412; -1 for
// the others (413-499 among them), which are passed over.
int FilElemSlot(int key)
{
  if (key >= 2 && key <= 99) return key - 1;
  if (key >= 401 && key <= 412) return key - 301;
  return -1;
}

int FilElemKeyOfSlot(int slot)
{
  return slot <= 98 ? slot + 1 : slot + 301;
}

constexpr int kFilElemEntries = 112;

struct FilElemEntry {
  bool seen = false;
  FilPos group;
  int count = 0;
  int location = 0;
  int words = 0;
  int shellmax = 0, shellcount = 0;
  int beammax = 0, beamcount = 0;
  int imagstart = 0;
};

// The header of element output records.
struct FilElemHeader {
  int location = 0;
  int sp = 0;
  int elem = 0;  // the element index of an element header, 0 for a node
  int components = 0;
  bool shell = false;
  bool beam = false;
};

// A component count or section point of a header: no record holds more
// words than a block, so a count outside 0 .. 65536 (a damaged header)
// counts as none and no sum or offset made from it can overflow; a section
// point outside that range counts as none as well, so that no flag table is
// sized from it.
int FilCount(int v)
{
  return v < 0 || v > 65536 ? 0 : v;
}

// The element a header named last with its class and subtype: the headers
// of one element's points follow each other, so each element is looked up
// once (e -1: none yet, 0: a number the model lacks).
struct FilHeaderElem {
  int number = 0;
  int e = -1;
  int cls = 0, subtype = 0;
};

FilElemHeader FilReadElemHeader(const vdm_ABALib* p, const FilRecord& r, FilHeaderElem* last)
{
  FilElemHeader h;
  const int number = FilInt(p, r, 1);
  h.sp = FilCount(FilInt(p, r, 3));
  h.location = FilInt(p, r, 4);
  h.components = FilCount(FilInt(p, r, 6)) + FilCount(FilInt(p, r, 7));
  if (h.location == 4) {
    int node = 0, mark = 0;
    vis_IdTranIndex(p->nodeids, number, &node);
    if (node >= 1 && p->shellnodes) vis_IdTranGetId(p->shellnodes, node, &mark);
    h.shell = h.sp != 0 && mark != 0;
    return h;
  }
  if (last->e < 0 || last->number != number) {
    int e = 0;
    vis_IdTranIndex(p->elemids, number, &e);
    last->number = number;
    last->e = e >= 1 && e <= p->frame.numelem ? e : 0;
    last->cls = last->subtype = 0;
    if (last->e) {
      vis_ConnectElemAssoc(p->connect, 0, 1, &e, &last->cls);
      vis_ConnectElemAssoc(p->connect, 12, 1, &e, &last->subtype);
    }
  }
  if (!last->e) return h;
  h.elem = last->e;
  const int cls = last->cls, subtype = last->subtype;
  h.shell = subtype == 2 || cls == 2 || (cls == 1 && h.sp != 0);
  h.beam = cls == 4;
  return h;
}

// The lowest and highest section point of nodal-averaged shell-like output
// at the header's node; false when the tables cannot be made.
bool FilNodeSections(vdm_ABALib* p, const FilRecord& r, const FilElemHeader& h)
{
  if (h.location != 4 || !h.shell) return true;
  for (vis_IdTran** t : {&p->nodesplow, &p->nodesphigh}) {
    if (*t) continue;
    *t = vis_IdTranBegin();
    if (*t) vis_IdTranDef(*t, p->frame.numnode);
    if (!*t || vis_IdTranError(*t)) return FilFail(p, SYS_ERROR_MEMORY, "Allocation");
  }
  int node = 0, low = 0, high = 0;
  vis_IdTranIndex(p->nodeids, FilInt(p, r, 1), &node);
  if (node < 1 || node > p->frame.numnode) return true;
  vis_IdTranGetId(p->nodesplow, node, &low);
  vis_IdTranGetId(p->nodesphigh, node, &high);
  if (low == 0 || h.sp < low) vis_IdTranSetId(p->nodesplow, node, h.sp);
  if (high == 0 || h.sp > high) vis_IdTranSetId(p->nodesphigh, node, h.sp);
  return true;
}

// The per-element section tables, made at the first element group, and the
// section point of an element header flagged for its element; the
// element's section-point count follows the number of its flags. false
// when the tables cannot be made.
bool FilElemSections(vdm_ABALib* p, const FilElemHeader& h)
{
  if (!p->secpoints) {
    p->secpoints = vis_GroupBegin();
    p->seccounts = vis_IdTranBegin();
    if (p->secpoints) vis_GroupDef(p->secpoints, p->frame.numelem, 4, 3);
    if (p->seccounts) vis_IdTranDef(p->seccounts, p->frame.numelem);
    if (!p->secpoints || !p->seccounts || vis_GroupError(p->secpoints) ||
        vis_IdTranError(p->seccounts))
      return FilFail(p, SYS_ERROR_MEMORY, "Allocation");
  }
  if (h.location == 4 || h.sp == 0 || h.elem < 1) return true;
  vis_GroupSetEntFlag(p->secpoints, h.elem, h.sp, 1);
  if (vis_GroupError(p->secpoints)) return FilFail(p, SYS_ERROR_MEMORY, "Allocation");
  int flagged = 0, last = 0, count = 0;
  vis_GroupNumEntFlag(p->secpoints, h.elem, &flagged, &last);
  vis_IdTranGetId(p->seccounts, h.elem, &count);
  if (flagged > count) vis_IdTranSetId(p->seccounts, h.elem, flagged);
  return true;
}

void FilUpdateElemEntry(FilElemEntry* e, const FilElemHeader& h, const FilPos& start, int n)
{
  const int L = h.location;
  const bool replace = !e->seen || (L == 2 && e->location != 2) ||
                       (L == 1 && (e->location == 0 || e->location == 4)) ||
                       (L == 0 && e->location == 4);
  if (replace) {
    *e = FilElemEntry{};
    e->seen = true;
    e->group = start;
    e->count = 1;
    e->location = L;
    e->words = n - 2;
    if (h.shell) {
      e->shellmax = h.sp;
      e->shellcount = 1;
    }
    if (h.beam) {
      e->beammax = h.sp;
      e->beamcount = 1;
    }
    e->imagstart = n == 2 * h.components + 2 ? h.components + 1 : 0;
    return;
  }
  if (e->location != L) return;
  ++e->count;
  if (h.shell) {
    e->shellmax = std::max(e->shellmax, h.sp);
    ++e->shellcount;
  }
  if (h.beam) {
    e->beammax = std::max(e->beammax, h.sp);
    ++e->beamcount;
  }
}

// Where a node key's records of one increment lie.
struct FilNodeEntry {
  bool seen = false;
  FilPos group;
  int count = 0;
  int words = 0;  // data words after the node number
};

// The state of the increment or mode being scanned.
struct FilIncrement {
  int procedure = 0;
  int step = 0, incr = 0;
  int category = 0;
  int attset = 0;
  float time = 0, steptime = 0, maxstrain = 0, amplitude = 0;
  float loadfactor = 0, frequency = 0, mass = 0;
  FilNodeEntry nodes[114];
  FilNodeEntry contacts[11];  // keys 1511-1521
  FilElemEntry elems[kFilElemEntries];
  bool pending = false;
};

void FilClearEntries(FilIncrement* inc)
{
  for (FilNodeEntry& e : inc->nodes) e = FilNodeEntry{};
  for (FilNodeEntry& e : inc->contacts) e = FilNodeEntry{};
  for (FilElemEntry& e : inc->elems) e = FilElemEntry{};
  inc->pending = false;
}

// The analysis and solution codes of a procedure type; others leave them.
void FilProcedure(vdm_ABALib* p, int type)
{
  struct Row {
    int analysis, solution;
    std::initializer_list<int> types;
  };
  static const Row rows[] = {
      {1, 1, {1, 2, 21, 22, 71}},
      {1, 4, {11, 12, 13, 17, 72, 73, 92}},
      {2, 1, {31}},
      {2, 4, {32, 33}},
      {7, 1, {34}},
      {7, 4, {35, 36}},
      {1, 2, {41, 94}},
      {1, 3, {42}},
      {1, 5, {51}},
      {3, 1, {75}},
      {3, 4, {76, 77}},
      {1, 6, {93, 95, 96}},
  };
  for (const Row& r : rows)
    for (int t : r.types)
      if (t == type) {
        p->analysis = r.analysis;
        p->solution = r.solution;
        return;
      }
}

void FilAdjustIds(vdm_ABALib* p, int* step, int* incr)
{
  vdm_IdOffsetUpdate(p->frame.idrule, p->frame.idoffset, p->frame.idfirst, step, incr);
}

void FilStateAtts(vdm_Dataset* ds, const FilIncrement& inc)
{
  vdm_DatasetAddAttFloat(ds, "Time", 1, &inc.time);
  vdm_DatasetAddAttFloat(ds, "StepTime", 1, &inc.steptime);
  vdm_DatasetAddAttFloat(ds, "MaxStrain", 1, &inc.maxstrain);
  vdm_DatasetAddAttFloat(ds, "Amplitude", 1, &inc.amplitude);
  if (inc.attset == 1) vdm_DatasetAddAttFloat(ds, "LoadFactor", 1, &inc.loadfactor);
  if (inc.attset == 2) {
    vdm_DatasetAddAttFloat(ds, "Frequency", 1, &inc.frequency);
    vdm_DatasetAddAttFloat(ds, "GeneralizedMass", 1, &inc.mass);
  }
  if (inc.attset == 3) vdm_DatasetAddAttFloat(ds, "Frequency", 1, &inc.frequency);
}

// What a result dataset's locator keeps.
struct FilWhere {
  FilPos group;
  int count = 0, kind = 0, sub = 0, key = 0, first = 0, components = 0, raw = 0;
  int location = 0;  // the element header location its records carry
};

// Adds a result dataset with its locator; the state attributes of inc when
// given; false when memory ran out.
bool FilAddResult(vdm_ABALib* p, vdm_Dataset* ds, const FilIncrement* inc, const FilWhere& w,
                  int complexcode, int link, int straintype = 0)
{
  vdm_ABALocator* loc = ds ? vdm_ABALocatorBegin() : nullptr;
  if (!loc) {
    if (ds) vdm_DatasetEnd(ds);
    return FilFail(p, SYS_ERROR_MEMORY, "Allocation");
  }
  int unique = 0;
  vdm_LibraryUniqueDatasetName(p->library, ds, &unique);
  vdm_ABALocatorDef(loc, w.group.offset, w.group.block, w.count, w.kind, w.sub, w.key, w.first,
                    w.components, w.raw);
  // The location the entry kept: its records are the ones read back, even
  // when records of another location of the key come first in the group.
  vdm_ABALocatorSetMode(loc, w.location);
  vdm_LibraryAddDataset(p->library, ds);
  vdm_DatasetSetPtr(ds, loc);
  ++p->numds;
  if (inc) FilStateAtts(ds, *inc);
  vdm_DatasetSetComplex(ds, complexcode, link);
  vdm_DatasetSetTitles(ds, p->title, nullptr, p->subheading, nullptr);
  vdm_DatasetSetStrainType(ds, straintype);
  char source[16];
  vsy_CFormatString(source, sizeof source, "%d", w.key);
  vdm_DatasetSetDataSource(ds, source);
  return true;
}

// "step %d, incr %d record %d" and a monitor point; false when the monitor
// asks to stop.
bool FilDeclareProgress(vdm_ABALib* p, const FilIncrement& inc, int key)
{
  char text[VDM_LIBFRAME_TEXT];
  vsy_CFormatString(text, sizeof text, "step %d, incr %d record %d", inc.step, inc.incr, key);
  vdm_LibFrameSetText(&p->frame, text);
  return vdm_ABALibMonitor(p) == 0;
}

// The node datasets of the increment's node entries, in key order.
bool FilDeclareNodes(vdm_ABALib* p, const FilIncrement& inc)
{
  const bool doubled = p->activedof[15] != 0;
  for (int k = 0; k < 114; ++k) {
    const FilNodeEntry& e = inc.nodes[k];
    const FilNodeRow* row = e.seen ? FilNodeRowOf(101 + k) : nullptr;
    if (!row) continue;
    int components = row->components;
    if (row->six && p->dofcount == (doubled ? 12 : 6)) components = 6;
    int values = e.words, imagfirst = 0;
    if (row->complexmode == 1) {
      if (doubled) {
        values = p->dofcount / 2;
        imagfirst = p->dofcount / 2 + 1;
      } else if (2 * p->dofcount == e.words) {
        values = p->dofcount;
        imagfirst = p->dofcount + 1;
      }
    }
    if (!FilDeclareProgress(p, inc, 101 + k)) return false;
    int root = 0;
    vdm_DatasetRootIndex(row->root, &root);
    for (int part = 0; part < (imagfirst ? 2 : 1); ++part) {
      vdm_Dataset* ds = nullptr;
      vdm_DatasetDefNodeResultBasic(root, 0, nullptr, nullptr, 0, part ? 3 : 0, inc.category, 0,
                                    components, p->frame.numnode, inc.step, inc.incr, 0, &ds);
      const int code = imagfirst ? (part ? 3 : 1) : 0;
      FilWhere w;
      w.group = e.group;
      w.count = e.count;
      w.kind = 3000;
      w.key = 101 + k;
      w.first = part ? imagfirst : 1;
      w.components = values;
      if (!FilAddResult(p, ds, &inc, w, code, imagfirst && !part)) return false;
    }
  }
  return true;
}

// The contact datasets of the increment's contact entries: 1511 the contact
// pressure, 1521 the element displacement, one value per node.
bool FilDeclareContacts(vdm_ABALib* p, const FilIncrement& inc)
{
  for (int k = 0; k < 11; ++k) {
    const FilNodeEntry& e = inc.contacts[k];
    const int key = 1511 + k;
    if (!e.seen || (key != 1511 && key != 1521)) continue;
    if (!FilDeclareProgress(p, inc, key)) return false;
    int root = 0, comp = -1;
    vdm_DatasetRootIndex(key == 1511 ? "PRES" : "SD", &root);
    if (key == 1511) vdm_DatasetCompIndex("CONTACT", &comp);
    vdm_Dataset* ds = nullptr;
    vdm_DatasetDefNodeResultBasic(root, comp >= 0 ? 1 : 0, &comp, nullptr, 0, 0, inc.category, 0, 1,
                                  p->frame.numnode, inc.step, inc.incr, 0, &ds);
    FilWhere w;
    w.group = e.group;
    w.count = e.count;
    w.kind = -1;
    w.key = key;
    w.first = 1;
    w.components = 1;
    if (!FilAddResult(p, ds, &inc, w, 0, 0)) return false;
  }
  return true;
}

// Step 9: the rotation angles of the nodes' direction vectors, read from the
// node records of the model.
bool FilDeclareRotations(vdm_ABALib* p, const FilPos& nodes)
{
  int root = 0;
  vdm_DatasetRootIndex("ROT_ANG", &root);
  vdm_Dataset* ds = nullptr;
  vdm_DatasetDefNodeResultBasic(root, 0, nullptr, nullptr, 0, 0, 0, 0, 3, p->frame.numnode, 0, 0, 0,
                                &ds);
  FilWhere w;
  w.group = nodes;
  w.count = p->frame.numnode;
  w.kind = -2;
  w.key = 1901;
  w.first = 3;
  w.components = 3;
  return FilAddResult(p, ds, nullptr, w, 0, 0);
}

// The section links of a layered dataset; false when memory ran out.
bool FilSectionLinks(vdm_ABALib* p, vdm_Dataset* ds, bool elemnode)
{
  const int numel = p->frame.numelem;
  if (!ds || !p->secpoints || !p->seccounts) return true;
  for (vsy_Dictionary** d : {&p->sectdict, &p->sectgroups, &p->laysdict})
    if (!*d && !(*d = vsy_DictionaryBegin())) return FilFail(p, SYS_ERROR_MEMORY, "Allocation");
  // Slots of every element; gaps where an element lacks a section point
  // below its highest.
  int64_t total = 0;
  bool gaps = false;
  for (int e = 1; e <= numel; ++e) {
    int count = 0, flagged = 0, last = 0, nodes = 1;
    vis_IdTranGetId(p->seccounts, e, &count);
    if (elemnode) vis_ConnectElemNum(p->connect, 1, e, &nodes);
    total += int64_t(count) * std::max(nodes, 0);
    vis_GroupNumEntFlag(p->secpoints, e, &flagged, &last);
    if (flagged < last) gaps = true;
  }
  char name[256];
  vdm_LibraryDefElemSect(p->library, p->sectdict, numel, 0, &p->sectcounter, p->seccounts, name,
                         p->sectgroups, p->secpoints);
  p->numds = FilDatasetCount(p);
  vdm_DatasetAddAttString(ds, "Link.Section", name);
  if (gaps) {
    vsy_CVect* layers = vsy_CVectBegin();
    if (!layers) return FilFail(p, SYS_ERROR_MEMORY, "Allocation");
    // The flagged points are listed in one walk of the element's flags: asking for every
    // number up to the highest (up to 65,536, from a few bytes of the file) one at a time
    // made the work grow with its square.
    std::vector<int> points;
    for (int e = 1; e <= numel; ++e) {
      int flagged = 0, last = 0, listed = 0;
      vis_GroupNumEntFlag(p->secpoints, e, &flagged, &last);
      points.resize(size_t(flagged));
      if (flagged > 0) vis_GroupEntFlagList(p->secpoints, e, flagged, points.data(), &listed);
      if (listed > 0) vsy_CVectSet(layers, e, listed, points.data());
    }
    const bool failed = vsy_CVectError(layers) != 0;
    char lays[256];
    int made = 0;
    if (!failed)
      vdm_LibraryDefElemLays(p->library, p->laysdict, &p->layscounter, layers, lays, &made);
    vsy_CVectEnd(layers);
    if (failed) return FilFail(p, SYS_ERROR_MEMORY, "Allocation");
    if (made) {
      p->numds = FilDatasetCount(p);
      vdm_DatasetAddAttString(ds, "Link.Layers", lays);
    }
  }
  int nrow = 0;
  vdm_DatasetGetNumRow(ds, &nrow);
  vdm_DatasetSetLRec(ds, total * nrow);
  return true;
}

// Components of a row's qualifiers, by name.
int FilQualifiers(const FilElemRow& row, int* comps)
{
  int n = 0;
  for (const char* q : row.quals)
    if (q) vdm_DatasetCompIndex(q, &comps[n++]);
  return n;
}

// The element datasets of the increment's element entries: keys 2-99, then
// 401-412, each row in turn. Output of elements at section points above 1
// (element or element-node layout) is layered, with its section links.
bool FilDeclareElems(vdm_ABALib* p, const FilIncrement& inc)
{
  for (int slot = 0; slot < kFilElemEntries; ++slot) {
    const FilElemEntry& e = inc.elems[slot];
    const int key = FilElemKeyOfSlot(slot);
    const FilElemKey* table = e.seen ? FilElemKeyOf(key) : nullptr;
    if (!table) continue;
    const bool averaged = e.location == 4;
    const bool layered = !averaged && (e.shellmax > 1 || e.beammax > 1);
    for (int r = 0; r < 2; ++r) {
      const FilElemRow& row = table->rows[r];
      if (!row.root || (key == 22 && r == 1 && inc.procedure == 17)) continue;
      if (!FilDeclareProgress(p, inc, key)) return false;
      const int components = row.components == -1   ? e.words
                             : row.components == -2 ? p->dofcount
                                                    : row.components;
      if (components < 1) continue;
      const bool perNode = e.location == 5 && row.components == -2;
      int realfirst = row.first, imagfirst = 0;
      if (row.complexmode == 1 && e.imagstart) imagfirst = e.imagstart;
      if (row.complexmode == 2) {
        realfirst = -1;
        imagfirst = -2;
      }
      if (perNode) imagfirst = 0;
      int root = 0, comps[2] = {0, 0};
      vdm_DatasetRootIndex(row.root, &root);
      const int ncomp = FilQualifiers(row, comps);
      const int link = p->elemsystems && !perNode ? 1 : 0;
      int64_t total = 0;
      int maxnode = 0;
      vis_ConnectLngElemNode(p->connect, &total);
      vis_ConnectMaxElemNode(p->connect, &maxnode);
      // Nodal-averaged shell-like output with several section points also
      // offers the bottom and the top one at each node.
      const int forms = averaged && e.shellmax > 1 ? 3 : 1;
      for (int form = 0; form < forms; ++form) {
        static const char* const kSection[3] = {nullptr, "Section=BOT", "Section=TOP"};
        std::string text = row.text ? row.text : "";
        if (kSection[form]) text += (text.empty() ? "" : ",") + std::string(kSection[form]);
        const char* usertext = text.empty() ? nullptr : text.c_str();
        for (int part = 0; part < (imagfirst ? 2 : 1); ++part) {
          vdm_Dataset* ds = nullptr;
          FilWhere w;
          w.group = e.group;
          w.count = e.count;
          w.key = key;
          w.first = part ? imagfirst : realfirst;
          w.components = components;
          w.raw = row.components == -1;
          w.location = e.location;
          if (averaged) {
            vdm_DatasetDefNodeResultBasic(root, ncomp, comps, usertext, 0, part ? 3 : 0,
                                          inc.category, 0, components, p->frame.numnode, inc.step,
                                          inc.incr, 0, &ds);
            w.kind = 2001;
            w.sub = -form;
          } else if (e.location == 2 || perNode) {
            vdm_DatasetDefElemNodeResultBasic(root, ncomp, comps, usertext, 0, part ? 3 : 0,
                                              inc.category, link, 0, total * components, maxnode,
                                              components, p->frame.numelem, inc.step, inc.incr, 0,
                                              &ds);
            w.kind = perNode ? 2002 : 4000;
            w.sub = layered && !perNode ? -4 : 0;
          } else {
            vdm_DatasetDefElemResultBasic(root, ncomp, comps, usertext, 0, part ? 3 : 0,
                                          inc.category, link, 0, components, p->frame.numelem,
                                          inc.step, inc.incr, 0, &ds);
            w.kind = 2000;
            w.sub = layered ? -4 : 0;
          }
          const int code = imagfirst ? row.complexmode + (part ? 2 : 0) : 0;
          if (!FilAddResult(p, ds, &inc, w, code, imagfirst && !part, row.straintype)) return false;
          if (w.sub == -4 && !FilSectionLinks(p, ds, w.kind == 4000)) return false;
          if (averaged && p->directions && components > 1)
            vdm_DatasetAddAttString(ds, "Link.RotAng", "ROT_ANG.N");
        }
      }
    }
  }
  return true;
}

bool FilDeclare(vdm_ABALib* p, const FilIncrement& inc)
{
  return FilDeclareElems(p, inc) && FilDeclareNodes(p, inc) && FilDeclareContacts(p, inc);
}

// The records of one output group from its start; the record that ends it
// is left in r. false at a failure or the end of the file inside the group.
bool FilGroup(vdm_ABALib* p, int kind, const FilPos& start, FilIncrement* inc, FilRecord* r)
{
  bool first = true;
  FilElemHeader header;
  FilHeaderElem last;
  for (;;) {
    if (!FilRead(p, r)) {
      const char* part = kind == 1    ? "node"
                         : kind == 2  ? "modal"
                         : kind == -1 ? "contact"
                                      : "element";
      if (!FilFailUnread(p, *r, ", in " + std::string(part) + " output")) return false;
      return FilFailRead(p, ("Premature EOF in " + std::string(part)).c_str(),
                         (", in " + std::string(part) + " output").c_str());
    }
    const int key = r->key;
    bool member = false;
    auto count = [&](FilNodeEntry& e) {
      if (!e.seen) {
        e.seen = true;
        e.group = start;
        e.count = 1;
        e.words = r->n - 3;
        inc->pending = true;
      } else {
        ++e.count;
      }
    };
    if (kind == 1 && key >= 101 && key <= 214) {
      member = true;
      count(inc->nodes[key - 101]);
    } else if (kind == 2) {
      member = key >= 301 && key <= 310;
    } else if (kind == -1) {
      member = first || key == 1504 || (key >= 1511 && key <= 1599);
      if (!first && key >= 1511 && key <= 1521) count(inc->contacts[key - 1511]);
    } else if (kind == 0 || kind == 3) {
      member = first || key == 1 || (key >= 2 && key <= 99) || (key >= 401 && key <= 499);
      if (first || key == 1) {
        header = FilReadElemHeader(p, *r, &last);
        if (!FilNodeSections(p, *r, header) || !FilElemSections(p, header)) return false;
      } else if (member) {
        const int slot = FilElemSlot(key);
        if (slot >= 0) {
          FilUpdateElemEntry(&inc->elems[slot], header, start, r->n);
          inc->pending = true;
        }
      }
    }
    first = false;
    if (!member) return true;
  }
}

// Steps 10 to 16 over every increment and mode; the end of the file between
// increments is the normal end.
void FilIncrements(vdm_ABALib* p)
{
  auto inc = std::make_unique<FilIncrement>();
  FilRecord r;
  for (;;) {
    if (!FilRead(p, &r)) {
      // The file may end between increments, not inside a record.
      FilEndBetweenRecords(p, r);
      return;
    }
    if (r.key == 1501 || r.key == 1502 || r.key == 1601 || r.key == 1602 || r.key == 1610) {
      while (FilRead(p, &r) && r.key != 2001) {}
      if (r.status && FilFailUnread(p, r, ", before the end of its increment") &&
          !FilEndCause(p).empty())
        FilFailRead(p, "", ", before the end of its increment");
      if (r.status) return;
      continue;
    }
    if (r.key != 2000) {
      FilFail(p, SYS_ERROR_OPERATION, "Record key not 2000");
      return;
    }
    inc->procedure = FilInt(p, r, 5);
    FilProcedure(p, inc->procedure);
    int step = FilInt(p, r, 6), incr = FilInt(p, r, 7);
    if (incr > 1) p->multiincr = 1;
    // An end of the file before the increment's end record is a cut.
    const std::string inside =
        ", inside increment " + std::to_string(incr) + " of step " + std::to_string(step);
    inc->time = float(FilDouble(p, r, 1));
    inc->steptime = float(FilDouble(p, r, 2));
    inc->maxstrain = float(FilDouble(p, r, 3));
    inc->amplitude = float(FilDouble(p, r, 4));
    inc->loadfactor = float(FilDouble(p, r, 9));
    inc->frequency = float(FilDouble(p, r, 10));
    inc->mass = 0;
    const std::string sub = FilText(p, r, 12, 10);
    vdm_StringCopyTrim(sub.c_str(), 80, p->subheading);
    inc->category = 0;
    const int proc = inc->procedure;
    inc->attset = proc == 85 || (proc >= 93 && proc <= 96) ? 3 : 0;
    const int stepid = step;
    FilAdjustIds(p, &step, &incr);
    inc->step = step;
    inc->incr = incr;
    FilClearEntries(inc.get());
    if (vdm_ABALibMonitor(p)) return;
    // Within the increment; r holds the record to handle next once a group
    // has ended on it.
    bool have = false;
    for (;;) {
      if (!have && !FilRead(p, &r)) {
        if (!FilFailUnread(p, r, inside)) return;
        if (!FilEndCause(p).empty()) {
          FilFailRead(p, "", inside.c_str());
          return;
        }
        if (inc->pending) FilDeclare(p, *inc);
        return;
      }
      have = false;
      const int key = r.key;
      if (key == 1999 || (key >= 1991 && key <= 1993) || (key >= 1603 && key <= 1699)) continue;
      if (key == 2001 || key == 1980) {
        if (inc->pending && !FilDeclare(p, *inc)) return;
        FilClearEntries(inc.get());
        if (key == 2001) break;
        const int mode = FilInt(p, r, 1);
        const double eigen = FilDouble(p, r, 2);
        if (proc == 42 || proc == 43) {
          inc->category = 1;
          inc->attset = 1;
          inc->loadfactor = float(eigen);
        } else {
          inc->category = 2;
          inc->attset = 2;
          inc->frequency = float(std::sqrt(std::fabs(eigen)) / (2 * M_PI));
          inc->mass = float(FilDouble(p, r, 3));
        }
        int s2 = stepid, m = mode;
        FilAdjustIds(p, &s2, &m);
        inc->step = s2;
        inc->incr = m;
        if (vdm_ABALibMonitor(p)) return;
        continue;
      }
      if (key == 1911 || key == 1503) {
        int kind = key == 1503 ? -1 : FilInt(p, r, 1);
        FilPos start = FilTell(p);
        while (FilRead(p, &r) && r.key == 1911) {
          kind = FilInt(p, r, 1);
          start = FilTell(p);
        }
        if (r.status) {
          if (!FilFailUnread(p, r, inside)) return;
          if (!FilEndCause(p).empty()) {
            FilFailRead(p, "", inside.c_str());
            return;
          }
          if (inc->pending) FilDeclare(p, *inc);
          return;
        }
        FilSeek(p, start);
        if (kind != 1 && kind != 2 && kind != -1 && kind != 0 && kind != 3) continue;
        if (!FilGroup(p, kind, start, inc.get(), &r)) return;
        // The record that ended the group is handled like any other of the
        // increment, so that what follows is declared too.
        have = true;
        continue;
      }
      FilFail(p, SYS_ERROR_OPERATION, "Record key not 1999,1991,1980,2001,1503,1911");
      return;
    }
  }
}

float FilClip(double v, double limit)
{
  return std::fabs(v) <= limit ? 0.0f : float(v);
}

// Node values (kind 3000): one record per node, from the locator's position
// until its count of records with its key has been read.
void FilReadNodeValues(vdm_ABALib* p, int count, int key, int first, int64_t lrec, int nrow,
                       float* values)
{
  int consumed = 0;
  FilRecord r;
  while (consumed < count && FilRead(p, &r)) {
    if (r.key != key) continue;
    ++consumed;
    int node = 0;
    vis_IdTranIndex(p->nodeids, FilInt(p, r, 1), &node);
    if (node < 1 || node > p->frame.numnode) continue;
    const int nv = std::min(nrow, r.n - 3);
    const int64_t slot = int64_t(node - 1) * nrow;
    if (slot + nrow > lrec) continue;
    for (int j = 0; j < nrow; ++j)
      values[slot + j] = j >= nv || (j == 2 && p->activedof[2] == 0)
                             ? 0.0f
                             : FilClip(FilDouble(p, r, first + 1 + j), 1e-20);
  }
}

// The values of one element record added into its slots (c components from
// data word w, in the kit's order; shear 12, 13, 23 to XY, ZX, YZ).
void FilAddElemValues(const vdm_ABALib* p, const FilRecord& r, int c, int w, int raw, int nd,
                      int ns, int nf, float* v)
{
  const int nv = r.n - 2;
  auto word = [&](int i) { return i >= 1 && i <= nv ? FilDouble(p, r, i) : 0.0; };
  auto has = [&](int i) { return i >= 1 && i <= nv; };
  if (raw) {
    for (int k = 0; k < c; ++k)
      if (has(w + k)) v[k] += float(word(w + k));
    return;
  }
  if (c == 1) {
    const int at = w == 7 ? nd + ns + 1 : w;
    if (has(at)) v[0] += float(word(at));
    return;
  }
  if (c == 3) {
    for (int k = 0; k < 3; ++k)
      if (has(w + k)) v[k] += float(word(w + k));
    return;
  }
  if (c == 6) {
    int direct = w, shear = w + nd;
    if (w == -1) {
      direct = 1;
      shear = nd + 1;
    } else if (w == -2) {
      direct = nd + ns + 1;
      shear = 2 * nd + ns + 1;
    }
    static const int kShearSlot[3] = {3, 5, 4};
    for (int k = 0; k < nd && k < 3; ++k)
      if (has(direct + k)) v[k] += float(word(direct + k));
    for (int k = 0; k < ns && k < 3; ++k)
      if (has(shear + k)) v[kShearSlot[k]] += float(word(shear + k));
    return;
  }
  if (c == 8) {
    const int moments = nv - nf;
    auto force = [&](int k) { return k <= nf && has(w + k - 1); };
    auto moment = [&](int k) { return k <= moments && has(w + nf + k - 1); };
    if (nd == 1) {
      static const int kBeamForce[3] = {0, 5, 4};
      for (int k = 1; k <= 3; ++k)
        if (force(k)) v[kBeamForce[k - 1]] += float(word(w + k - 1));
      if (moment(1)) v[1] += float(word(w + nf));
      if (moment(2)) v[2] -= float(word(w + nf + 1));
      if (moment(3)) v[3] += float(word(w + nf + 2));
    } else {
      static const int kShellForce[5] = {0, 1, 2, 6, 7};
      for (int k = 1; k <= 5; ++k)
        if (force(k)) v[kShellForce[k - 1]] += float(word(w + k - 1));
      for (int k = 1; k <= 3; ++k)
        if (moment(k)) v[2 + k] += float(word(w + nf + k - 1));
    }
    return;
  }
  for (int k = 0; k < c; ++k)
    if (has(w + k)) v[k] += float(word(w + k));
}

// The words of an element output header a read uses.
struct FilValueHeader {
  int number = 0, ip = 0, sp = 0, location = -1, nd = 0, ns = 0, nf = 0;
};

FilValueHeader FilValueHeaderOf(const vdm_ABALib* p, const FilRecord& r)
{
  return {FilInt(p, r, 1),          FilInt(p, r, 2),           FilCount(FilInt(p, r, 3)),
          FilInt(p, r, 4),          FilCount(FilInt(p, r, 6)), FilCount(FilInt(p, r, 7)),
          FilCount(FilInt(p, r, 9))};
}

// The section links of a layered dataset as a read uses them: the start
// slot of every element, the section tables (counts, flagged points).
struct FilLayers {
  std::vector<int64_t> starts;
  vis_IdTran* counts = nullptr;
  vis_Group* points = nullptr;
};

// Element values (kind 2000) and element-node values (4000): the records of
// the group location summed into each element's slots, then averaged over
// the records that fell on its first slot. A layered read (layers given)
// puts the records of each section point in the element's slot group of
// that point.
void FilReadElemValues(vdm_ABALib* p, int kind, int count, int key, int first, int c, int raw,
                       int grouploc, int64_t lrec, const FilLayers* layers, float* values)
{
  const int numel = p->frame.numelem;
  for (int*& w : p->work)
    if (!w && numel > 0) w = static_cast<int*>(vsy_Malloc(size_t(numel) * sizeof(int)));
  int* hits = p->work[0];
  int* visited = p->work[1];
  if (!hits || !visited) return;
  std::memset(hits, 0, size_t(numel) * sizeof(int));
  std::memset(visited, 0, size_t(numel) * sizeof(int));
  // Element e's first slot and its slot count, with its points (1, or its
  // nodes for element-node values); false when they lie outside the data.
  auto place = [&](int el, int64_t* at, int64_t* n, int* pts) {
    *pts = 1;
    if (kind == 4000) vis_ConnectElemNum(p->connect, 1, el, pts);
    *pts = std::max(*pts, 0);
    if (layers) {
      int packed = 0, code = 0, sections = 0;
      vis_IdTranGetId(layers->counts, el, &packed);
      vsy_UnpackTypeNum(packed, &code, &sections);
      *at = layers->starts[size_t(el - 1)];
      *n = int64_t(c) * sections * *pts;
    } else if (kind == 4000) {
      int64_t node = 0;
      vis_ConnectIndElemNode64(p->connect, el, &node);
      *at = node * c;
      *n = int64_t(c) * *pts;
    } else {
      *at = int64_t(el - 1) * c;
      *n = c;
    }
    return *at >= 0 && *n >= 0 && *at + *n <= lrec;
  };
  int consumed = 0;
  int e = 0, lastElem = 0, lastIp = 0, q = 0, points = 1;
  int64_t start = 0, slots = 0;
  FilValueHeader h;
  FilRecord r;
  while (consumed < count && FilRead(p, &r)) {
    if (r.key == 1) {
      e = 0;
      h = FilValueHeaderOf(p, r);
      vis_IdTranIndex(p->elemids, h.number, &e);
      const int ip = h.ip, location = h.location;
      if (e < 1 || e > numel) continue;
      if (!place(e, &start, &slots, &points)) {
        e = 0;
        continue;
      }
      if (!visited[e - 1]) {
        visited[e - 1] = 1;
        std::fill(values + start, values + start + slots, 0.0f);
      }
      if (location == 2 && e == lastElem && ip != lastIp)
        ++q;
      else if (location != 2 || e != lastElem)
        q = 0;
      lastElem = e;
      lastIp = ip;
      continue;
    }
    if (r.key != key) continue;
    if (h.location != grouploc) continue;
    ++consumed;
    if (e < 1 || q >= points) continue;
    // The section position: the element's flagged section points up to
    // this one, less one.
    int64_t s = 0;
    if (layers && h.sp != 0) {
      int nth = 0;
      if (layers->points) vis_GroupNthEntFlag(layers->points, e, h.sp, &nth);
      s = nth - 1;
    }
    const int64_t slot = start + int64_t(c) * (q + int64_t(points) * s);
    if (s < 0 || slot + c > start + slots) continue;
    if (slot == start) ++hits[e - 1];
    FilAddElemValues(p, r, c, first, raw, h.nd, h.ns, h.nf, values + slot);
  }
  for (int k = 1; k <= numel; ++k) {
    if (hits[k - 1] <= 0) continue;
    int64_t at = 0, n = 0;
    int pts = 1;
    if (!place(k, &at, &n, &pts)) continue;
    const float scale = 1.0f / float(hits[k - 1]);
    for (int64_t i = at; i < at + n; ++i) values[i] *= scale;
  }
}

// Nodal-averaged element values (kind 2001): one slot per node, set by the
// last record that falls on it; a bottom (sub -1) or top (sub -2) dataset
// takes at each node only the records of its lowest or highest section point.
void FilReadAveraged(vdm_ABALib* p, int count, int sub, int key, int first, int c, int raw,
                     int grouploc, int64_t lrec, float* values)
{
  int consumed = 0, node = 0;
  bool skip = false;
  FilValueHeader h;
  FilRecord r;
  while (consumed < count && FilRead(p, &r)) {
    if (r.key == 1) {
      node = 0;
      h = FilValueHeaderOf(p, r);
      vis_IdTranIndex(p->nodeids, h.number, &node);
      const int sp = h.sp;
      if (node < 1 || node > p->frame.numnode || int64_t(node) * c > lrec) node = 0;
      skip = false;
      int low = 0, high = 0;
      if (node && sp != 0 && p->nodesphigh) {
        vis_IdTranGetId(p->nodesplow, node, &low);
        vis_IdTranGetId(p->nodesphigh, node, &high);
      }
      if (high != 0) skip = (sub == -1 && sp != low) || (sub == -2 && sp != high);
      continue;
    }
    if (r.key != key || h.location != grouploc) continue;
    ++consumed;
    if (!node || skip) continue;
    float* v = values + int64_t(node - 1) * c;
    std::fill(v, v + c, 0.0f);
    if (c == 3 && !raw) {
      for (int k = 0; k < h.nd && k < 3; ++k) v[k] = float(FilDouble(p, r, first + k));
    } else {
      FilAddElemValues(p, r, c, first, raw, h.nd, h.ns, h.nf, v);
    }
  }
}

// Element-node values of per-node records (kind 2002): under each element
// header one record per node of the element, its values after the node
// number.
void FilReadPerNode(vdm_ABALib* p, int count, int key, int first, int c, int grouploc, int64_t lrec,
                    float* values)
{
  int consumed = 0, location = -1, points = 0, k = 0;
  int64_t slot = -1;
  FilRecord r;
  while (consumed < count && FilRead(p, &r)) {
    if (r.key == 1) {
      int e = 0;
      vis_IdTranIndex(p->elemids, FilInt(p, r, 1), &e);
      location = FilInt(p, r, 4);
      slot = -1;
      k = 0;
      if (e < 1 || e > p->frame.numelem) continue;
      int64_t at = 0;
      vis_ConnectElemNum(p->connect, 1, e, &points);
      vis_ConnectIndElemNode64(p->connect, e, &at);
      slot = at * c;
      continue;
    }
    if (r.key != key || location != grouploc) continue;
    ++consumed;
    if (slot < 0 || ++k > points || slot + c > lrec) continue;
    const int nv = std::min(c, r.n - 3);
    for (int j = 0; j < c; ++j)
      values[slot + j] = j < nv ? FilClip(FilDouble(p, r, first + 1 + j), 1e-37) : 0.0f;
    slot += c;
  }
}

// Contact values (kind -1): a contact header names the node, the records of
// the key under it give its value in data word 1.
void FilReadContact(vdm_ABALib* p, int count, int key, int c, int64_t lrec, float* values)
{
  int consumed = 0;
  int64_t slot = -1;
  FilRecord r;
  while (consumed < count && FilRead(p, &r)) {
    if (r.key == 1504) {
      int node = 0;
      vis_IdTranIndex(p->nodeids, FilInt(p, r, 1), &node);
      slot = node >= 1 && node <= p->frame.numnode ? int64_t(node - 1) * c : -1;
      continue;
    }
    if (r.key != key) continue;
    ++consumed;
    if (slot >= 0 && slot < lrec) values[slot] = float(FilDouble(p, r, 1));
  }
}

// Rotation angles (kind -2): the node records of the model give each node's
// direction; the rotation of the frame whose third axis it is, in degrees.
// A zero direction gives no rotation.
void FilReadRotations(vdm_ABALib* p, int count, int first, int64_t lrec, float* values)
{
  int consumed = 0;
  FilRecord r;
  while (consumed < count && FilRead(p, &r)) {
    if (r.key != 1901) continue;
    ++consumed;
    int node = 0;
    vis_IdTranIndex(p->nodeids, FilInt(p, r, 1), &node);
    if (node < 1 || node > p->frame.numnode || int64_t(node) * 3 > lrec) continue;
    double v[3];
    for (int j = 0; j < 3; ++j) {
      const int at = first + 2 + j;  // data words 5, 6, 7
      v[j] = at <= r.n - 2 && !(j == 2 && p->activedof[2] == 0)
                 ? double(FilClip(FilDouble(p, r, at), 1e-20))
                 : 0.0;
    }
    float* out = values + int64_t(node - 1) * 3;
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(len > 0.0) || !std::isfinite(len)) {
      out[0] = out[1] = out[2] = 0.0f;
      continue;
    }
    for (double& x : v) x /= len;
    double frame[9], rv[3];
    vis_TriadZGlobaldv(frame, v);
    vis_RotMatToRotVec(frame, rv);
    for (int j = 0; j < 3; ++j) out[j] = float(rv[j] * (180.0 / M_PI));
  }
}

void FilReadResult(vdm_ABALib* p, vdm_Dataset* ds, vdm_ABALocator* loc, int64_t lrec, int nrow,
                   int type, void* data)
{
  int offset = 0, count = 0, kind = 0, sub = 0, key = 0, first = 0, comps = 0, raw = 0;
  int64_t block = 0;
  vdm_ABALocatorInq(loc, &offset, &block, &count, &kind, &sub, &key, &first, &comps, &raw);
  int mode = 0;
  vdm_ABALocatorGetMode(loc, &mode);
  vdm_DatasetDataInit(data, lrec, type, p->frame.mode1 != 0);
  if (type != 2) return;  // result values are single precision
  vdm_ABALibioSetPos(p->recio, offset, block);
  if (kind == 3000) FilReadNodeValues(p, count, key, first, lrec, nrow, static_cast<float*>(data));
  auto* values = static_cast<float*>(data);
  if ((kind == 2000 || kind == 4000) && sub == -4) {
    // The start of every element's values from the section dataset the
    // dataset links to; without it nothing can be placed.
    FilLayers layers;
    int layout = 0;
    vdm_DatasetGetLinkSection(ds, p->sectdict, &layout, &layers.counts, p->sectgroups,
                              &layers.points);
    if (!layers.counts || p->frame.numelem < 1) return;
    layers.starts.assign(size_t(p->frame.numelem), 0);
    vis_IdTranSectionOffsets(layers.counts, nullptr, p->frame.numelem, kind == 4000 ? 2 : 0,
                             p->connect, comps, layers.starts.data());
    FilReadElemValues(p, kind, count, key, first, comps, raw, mode, lrec, &layers, values);
  } else if (kind == 2000 || kind == 4000) {
    FilReadElemValues(p, kind, count, key, first, comps, raw, mode, lrec, nullptr, values);
  }
  if (kind == 2001) FilReadAveraged(p, count, sub, key, first, comps, raw, mode, lrec, values);
  if (kind == 2002) FilReadPerNode(p, count, key, first, comps, mode, lrec, values);
  if (kind == -1) FilReadContact(p, count, key, comps, lrec, values);
  if (kind == -2) FilReadRotations(p, count, first, lrec, values);
}

}  // namespace

extern "C" void vdm_ABALibDefSectionLinks(vdm_ABALib* p, vdm_Dataset* ds, int elemnode)
{
  FilSectionLinks(p, ds, elemnode != 0);
}

extern "C" void vdm_ABALib_OpenFIL(vdm_ABALib* p)
{
  p->subheading[0] = 0;
  p->directions = p->elemsystems = 0;
  bool stop = false;
  if (!FilFirstRecord(p, &stop)) return;
  FilTypeCache types;
  for (int e = 1; e <= p->frame.numelem; ++e)
    if (!FilElement(p, e, &types, &stop)) return;
  FilPos nodes;
  if (!FilNodes(p, &nodes, &stop)) return;
  if (!FilModelPart(p)) return;
  if (!FilModelDatasets(p, &stop)) return;
  FilShellNodes(p);
  // The records up to and with the 2001 that ends the model data; a file
  // that ends there offers the model alone, one cut inside a record there is refused.
  FilRecord r;
  while (FilRead(p, &r) && r.key != 2001) {}
  if (r.status) {
    FilEndBetweenRecords(p, r);
    return;
  }
  if (p->directions && !FilDeclareRotations(p, nodes)) return;
  FilIncrements(p);
}

extern "C" void vdm_ABALib_ReadFIL(vdm_ABALib* p, int idst, int count, const int* cols, void* data,
                                   int64_t* layout)
{
  (void)count;
  (void)cols;
  (void)layout;
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(p->library, idst, &ds);
  if (!ds) return;
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0, kind = 0;
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
  vdm_DatasetGetKind(ds, &kind);
  char base[256];
  int id1 = 0, id2 = 0, id3 = 0;
  vdm_DatasetSplitName(ds, base, &id1, &id2, &id3);
  void* ptr = nullptr;
  vdm_DatasetGetPtr(ds, &ptr);
  if (ptr) {
    FilReadResult(p, ds, static_cast<vdm_ABALocator*>(ptr), lrec, nrow, type, data);
    return;
  }
  vdm_DatasetDataInit(data, lrec, type, 0);
  vdm_ModelObjects objects{};
  objects.connect = p->connect;
  objects.elemsets = p->elemsets;
  objects.nodesets = p->nodesets;
  objects.gprop = p->gprop;
  int handled = 0;
  vdm_ReadModelDataset(&objects, kind, id1, p->dblprec, data, lrec, &handled);
  if (handled) return;
  if (kind == 1012 && type == 1 && lrec >= 14) {
    int* w = static_cast<int*>(data);
    w[0] = p->frame.numnode;
    w[1] = p->frame.numelem;
    w[2] = p->maxdim;
    w[3] = p->dofcount;
    w[8] = p->analysis;
    w[9] = p->solution;
    w[10] = p->planecode;
    w[11] = p->multiincr;
    w[13] = 9;
  } else if ((kind == 5105 || kind == 5106) && type == 1) {
    vdm_ReadSectionSets(p->sectdict, p->laysdict, kind, name, lrec, p->frame.numelem, count, cols,
                        static_cast<int*>(data), layout);
  } else if (kind == 1013 && lrec >= 144) {
    char* c = static_cast<char*>(data);
    auto put = [&](int at, int width, const char* text) {
      const size_t n = strnlen(text, size_t(width));
      std::memcpy(c + at, text, n);
    };
    put(0, 80, p->title);
    put(80, 16, "ABAQUS");
    put(96, 16, p->release);
    put(112, 16, p->time);
    put(128, 16, p->date);
  }
}
