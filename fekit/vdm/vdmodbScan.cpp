// The results scan of an output database: steps in the database's order with their step
// properties and codes, frames with their values, and the result datasets of every field
// output with their catalogue entries. No value is read here: names, types, positions and
// labels decide what is defined; the dataset read takes the values later.
#include "vdm/vdmodbScan_p.h"

#include "vdm/odbapi/odbapi.h"
#include "vdm/vdmodbHistory_p.h"
#include "vdm/vdmodbMesh_p.h"
#include "vdm/vdmodbResults_p.h"
#include "vdm/vdmodb_p.h"
#include "vdm/vdmodbKinds_p.h"

#include "vdm/vdm_ABALocator.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetCompanion.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_PropData.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_SProp.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_List.h"
#include "vsy/vsy_Str.h"

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// The library switches the scan reads, by their place in the switch table.
constexpr int kScanDouble = 0;         // values in double precision
constexpr int kScanVolume = 2;         // integration-point counts from "IVOL"
constexpr int kScanIncrementZero = 4;  // frames of increment 0 are scanned
constexpr int kScanTemplate = 5;       // later frames of a step copy the second frame's
constexpr int kScanInterleave = 6;     // complex values interleaved in one dataset

// The rows of the whole-element table; its first row is "ELSE".
constexpr int kScanWholeRows = 6;

constexpr int kScanDisplacement = 1;
constexpr int kScanBodyAssoc = 37;

// A time or frequency of the database as the datasets keep it: values beyond the float
// range become its largest value of their sign.
float ScanFloat(double value)
{
  if (value > double(FLT_MAX)) return FLT_MAX;
  if (value < -double(FLT_MAX)) return -FLT_MAX;
  return float(value);
}

bool ScanBegins(const char* text, const char* head)
{
  return std::strncmp(text, head, std::strlen(head)) == 0;
}

bool ScanHas(const char* text, const char* part)
{
  return std::strstr(text, part) != nullptr;
}

// Whether the model was declared with integration-point counts: the volume switch and an
// "IVOL" output with integration-point values somewhere, as the model declaration asks.
int ScanIntPointsDeclared(vdm_ABALib* p)
{
  if (!p->switches[kScanVolume] || !p->odbf.odb) return 0;
  for (const odbapi::Step* step : p->odbf.odb->steps())
    for (const odbapi::Frame* frame : step->frames()) {
      if (!frame->isMember("IVOL")) continue;
      for (const odbapi::BulkBlock* block : frame->get("IVOL").bulkDataBlocks())
        if (block->position() == 3 && !block->integrationPoints().empty()) return 1;
    }
  return 0;
}

// The mesh totals the dataset definitions size themselves by.
void ScanSetUp(vdm_ABALib* p)
{
  vdm_odbFields& o = p->odbf;
  int most = 0;
  vis_ConnectMaxElemNode(p->connect, &most);
  o.maxelemnode = most;
  int64_t total = 0;
  vis_ConnectLngElemNode(p->connect, &total);
  o.lngelemnode = total;
  o.ipdeclared = ScanIntPointsDeclared(p);
  o.numeip = 0;
  o.anyelemsys = 0;
  for (int e = 1; e <= o.numel; ++e) {
    if (o.ipdeclared) {
      int n = 0;
      vis_ConnectNumEIP(p->connect, e, &n);
      o.numeip += n > 0 ? n : 0;
    }
    if (!o.anyelemsys) {
      int code = 0;
      vis_ConnectElemAssoc(p->connect, 4, 1, &e, &code);
      if (code != 0) o.anyelemsys = 1;
    }
  }
  if (!o.stepprops) o.stepprops = vsy_ListBegin();
  if (!o.stepprops) throw std::bad_alloc();
  o.numsteps = 0;
}

// What is defined for one field output: its classification, complex parts and the name
// of its datasets.
struct ScanOutput {
  vdm_odbOutputClass c;
  int apitype = 0;
  int stepno = 0, frame = 0;
  int parts[2] = {0, 0};
  int nparts = 1;
  // The matched row, or the name rule's type and text.
  int row = -1, rows = 0;
  int type = 0, ncmp = 0, nqual = 0, merge = 0;
  const int* qual = nullptr;
  char text[256] = {0};
  bool complexstep = false;
};

// Takes the name-table row of the output (or the name rule): false when the output is
// skipped.
bool ScanMatchRow(vdm_ABALib* p, ScanOutput& s)
{
  vdm_odbFields& o = p->odbf;
  int filtered = 0;
  s.row = vdm_odbNameRowOf(o.foname, &filtered);
  int count = 0;
  const vdm_odbNameRow* table = vdm_odbNameTable(&count);
  s.rows = count;
  s.merge = 0;
  if (s.row >= 0) {
    const vdm_odbNameRow& r = table[s.row];
    s.type = r.type;
    s.ncmp = r.ncmp;
    s.nqual = r.nqual;
    s.qual = r.qual;
    vdm_odbRowText(r, filtered, s.text);
    o.curshear = r.strain;
    o.curcomp = r.first;
    o.curpos = r.pos;
    o.curmerge = s.merge = r.merge;
    return true;
  }
  s.nqual = 0;
  s.qual = nullptr;
  s.ncmp = s.c.ncomp;
  vdm_odbResultName(o.foname, s.text, &s.type);
  return s.type >= 0;
}

// A row of one of the small tables (or the name rule): false when the output is skipped.
bool ScanMatchSmall(vdm_ABALib* p, ScanOutput& s, const vdm_odbNameRow* row, int rows)
{
  s.rows = rows;
  s.merge = 0;
  s.ncmp = s.c.ncomp;
  s.nqual = 0;
  s.qual = nullptr;
  if (row) {
    s.row = 0;
    s.type = row->type;
    s.ncmp = row->ncmp;
    s.nqual = row->nqual;
    s.qual = row->qual;
    vdm_odbRowText(*row, 0, s.text);
    return true;
  }
  s.row = -1;
  vdm_odbResultName(p->odbf.foname, s.text, &s.type);
  return s.type >= 0;
}

// The catalogue entry of a dataset just defined (NULL when there was no memory for it);
// the dataset is ended when there is none for the entry.
vdm_ABALocator* ScanLocator(vdm_Dataset* ds, const ScanOutput& s, int code, int layout)
{
  if (!ds) throw std::bad_alloc();
  vdm_ABALocator* loc = vdm_ABALocatorBegin();
  if (!loc) {
    vdm_DatasetEnd(ds);
    throw std::bad_alloc();
  }
  vdm_ABALocatorDef(loc, s.stepno, 0, s.frame, code, layout, s.row >= 0 ? s.row : s.rows, 0, s.ncmp,
                    0);
  return loc;
}

// Catalogues a dataset just defined with its entry (the catalogue owns both from here).
void ScanComplete(vdm_ABALib* p, const ScanOutput& s, int part, vdm_Dataset* ds,
                  vdm_ABALocator* loc, int section)
{
  vdm_odbSetDataType(p, s.type, s.apitype, ds);
  vdm_DatasetAddAttString(ds, "DataSource", p->odbf.foname);
  vdm_odbCompleteDataset(p, part == 3 ? 1 : 0, loc, ds, section);
}

// Every node of an instance shown by a display body moves with it.
void ScanDisplayBodies(vdm_ABALib* p)
{
  vdm_odbFields& o = p->odbf;
  for (int i = 0; i < o.ninst; ++i) {
    const vdm_odbInstance* r = o.inst[i];
    if (!r || !r->displaybody || r->numnode <= 0) continue;
    for (int n = r->firstnode; n <= r->lastnode; ++n)
      vis_ConnectSetNodeAssoc(p->connect, kScanBodyAssoc, n, 1);
  }
}

void ScanNodeDatasets(vdm_ABALib* p, ScanOutput& s)
{
  vdm_odbFields& o = p->odbf;
  if (!ScanMatchRow(p, s)) return;
  const int dbl = p->switches[kScanDouble];
  for (int i = 0; i < s.nparts; ++i) {
    const int part = s.parts[i];
    vdm_Dataset* ds = nullptr;
    vdm_DatasetDefNodeResult(0, s.type, s.nqual, s.qual, s.text, dbl, part, o.ieig, 0, s.ncmp,
                             o.numnp, s.stepno, s.frame, 0, &ds);
    if (!ds) throw std::bad_alloc();
    if (s.merge != 0) {
      char name[256];
      vdm_DatasetGetName(ds, name);
      int index = 0, found = 0;
      vdm_odbFindDataset(o.dslist, name, 0, &index, &found);
      if (found) {
        // The output is a further component of the dataset of its quantity.
        vdm_DatasetEnd(ds);
        void* data = nullptr;
        vsy_ListGet(o.dslist, index, &data);
        void* ptr = nullptr;
        vdm_DatasetGetPtr(static_cast<vdm_Dataset*>(data), &ptr);
        auto* loc = static_cast<vdm_ABALocator*>(ptr);
        if (loc) {
          vdm_ABALocatorAddComp(loc, o.foname, o.curcomp, o.curpos, o.curmerge);
          if (s.c.allnodes) vdm_ABALocatorSetGroup(loc, nullptr);
        }
        continue;
      }
    }
    vdm_ABALocator* loc = ScanLocator(ds, s, kOdbKindNodal, 0);
    if (!s.c.allnodes) vdm_ABALocatorSetGroup(loc, s.c.nodegroup);
    ScanComplete(p, s, part, ds, loc, 0);
  }
  if (s.type == kScanDisplacement && s.merge != 0) ScanDisplayBodies(p);
}

// One face or edge table of a face output: its index dataset and a dataset per part.
void ScanSideDatasets(vdm_ABALib* p, ScanOutput& s, vis_IdTran* table, int enttype, int code)
{
  vdm_odbFields& o = p->odbf;
  int count = 0;
  vis_IdTranInq(table, &count);
  if (count <= 0) return;
  if (!o.indxdict) o.indxdict = vsy_DictionaryBegin();
  if (!o.indxdict) throw std::bad_alloc();
  char indexname[256] = {0};
  vdm_LibraryDefIndex(p->library, o.indxdict, enttype, &o.numindx, table, indexname);
  p->numds = vdm_odbDatasetCount(p);
  const int dbl = p->switches[kScanDouble];
  for (int i = 0; i < s.nparts; ++i) {
    const int part = s.parts[i];
    vdm_Dataset* ds = nullptr;
    vdm_DatasetDefResult(0, s.type, s.nqual, s.qual, s.text, enttype, 0, dbl, part, o.ieig, 0,
                         int64_t(s.ncmp) * count, s.ncmp, count, s.stepno, s.frame, 0, &ds);
    vdm_ABALocator* loc = ScanLocator(ds, s, code, 0);
    ScanComplete(p, s, part, ds, loc, 0);
    if (indexname[0]) vdm_DatasetAddAttString(ds, "Link.Index", indexname);
  }
}

void ScanFaceDatasets(vdm_ABALib* p, ScanOutput& s)
{
  if (!ScanMatchSmall(p, s, vdm_odbFaceRow(p->odbf.foname), 1)) return;
  if (s.c.faceids) ScanSideDatasets(p, s, s.c.faceids, SYS_FACE, kOdbKindFaces);
  if (s.c.edgeids) ScanSideDatasets(p, s, s.c.edgeids, SYS_EDGE, kOdbKindEdges);
}

// 1 when the element datasets of the output are given in the elements' own systems.
int ScanElemSystems(const vdm_ABALib* p, const ScanOutput& s)
{
  return p->odbf.anyelemsys && s.c.localcsys != 2 && s.c.ncomp >= 2 ? 1 : 0;
}

void ScanWholeDatasets(vdm_ABALib* p, ScanOutput& s)
{
  vdm_odbFields& o = p->odbf;
  const vdm_odbNameRow* row = vdm_odbWholeElemRow(o.foname);
  if (!ScanMatchSmall(p, s, row, kScanWholeRows)) return;
  // The entry keeps the row's place in its table.
  if (row) s.row = int(row - vdm_odbWholeElemRow("ELSE"));
  const int dbl = p->switches[kScanDouble];
  const int cid = ScanElemSystems(p, s);
  for (int i = 0; i < s.nparts; ++i) {
    const int part = s.parts[i];
    vdm_Dataset* ds = nullptr;
    vdm_DatasetDefElemResult(0, s.type, 0, nullptr, s.text, dbl, part, o.ieig, cid, 0, s.ncmp,
                             o.numel, s.stepno, s.frame, 0, &ds);
    vdm_ABALocator* loc = ScanLocator(ds, s, kOdbKindWholeElem, 0);
    vdm_ABALocatorSetGroup(loc, s.c.elemgroup);
    ScanComplete(p, s, part, ds, loc, 0);
  }
}

// Whether the output's values vary over section points.
bool ScanVaries(const vdm_odbOutputClass& c)
{
  return c.shellrec[2] != 0 || c.beampoints.size() > 1 || c.spsign < 0;
}

// Per element the section points the output flags for it.
void ScanSectionCounts(vdm_ABALib* p, const ScanOutput& s)
{
  vdm_odbFields& o = p->odbf;
  if (!o.spcounts) o.spcounts = vis_IdTranBegin();
  if (!o.spcounts) throw std::bad_alloc();
  vis_IdTranDef(o.spcounts, o.numel);
  if (!s.c.elemgroup) return;
  for (int e = 1; e <= o.numel; ++e) {
    int k = 0, last = 0;
    vis_GroupNumEntFlag(s.c.elemgroup, e, &k, &last);
    if (k) vis_IdTranSetId(o.spcounts, e, k);
  }
}

// The element datasets of one selector: 0 element, 1 element node, -1 integration point.
void ScanElemKind(vdm_ABALib* p, ScanOutput& s, int selector, bool varies)
{
  vdm_odbFields& o = p->odbf;
  const int dbl = p->switches[kScanDouble];
  const int cid = ScanElemSystems(p, s);
  const int code = selector == 0   ? kOdbKindElem
                   : selector == 1 ? kOdbKindElemNode
                                   : kOdbKindIntPoint;
  for (int i = 0; i < s.nparts; ++i) {
    const int part = s.parts[i];
    if (s.row >= 0 && o.curcomp != 0) {
      int merged = 0;
      vdm_odbMergeDataset(p, 4, selector, s.type, s.nqual, s.qual, s.text, part == 3 ? 1 : 0,
                          s.stepno, s.frame, 0, s.ncmp, &merged);
      if (merged) continue;
    }
    vdm_Dataset* ds = nullptr;
    if (selector == 0)
      vdm_DatasetDefElemResult(0, s.type, s.nqual, s.qual, s.text, dbl, part, o.ieig, cid, 0,
                               s.ncmp, o.numel, s.stepno, s.frame, 0, &ds);
    else if (selector == 1)
      vdm_DatasetDefElemNodeResult(0, s.type, s.nqual, s.qual, s.text, dbl, part, o.ieig, cid, 0,
                                   int64_t(s.ncmp) * o.lngelemnode, s.ncmp, o.numel, s.stepno,
                                   s.frame, 0, &ds);
    else
      vdm_DatasetDefElemIPResult(0, s.type, s.nqual, s.qual, s.text, dbl, part, o.ieig, cid, 0,
                                 int64_t(s.ncmp) * o.numeip, s.ncmp, o.numel, s.stepno, s.frame, 0,
                                 &ds);
    int layout = 0, section = 0;
    if (varies) {
      int has = 0;
      o.secgroup = s.c.elemgroup;
      vdm_odbSectionLayout(p, ds, selector == 0 ? 0 : 1, &has);
      if (selector == 0 || has) layout = kOdbLayoutSections;
      section = 1;
    }
    vdm_ABALocator* loc = ScanLocator(ds, s, code, layout);
    vdm_ABALocatorSetRange(loc, s.c.posrange);
    vdm_ABALocatorSetGroup(loc, s.c.elemgroup);
    ScanComplete(p, s, part, ds, loc, section);
  }
}

void ScanElemDatasets(vdm_ABALib* p, ScanOutput& s)
{
  const bool varies = ScanVaries(s.c);
  if (varies) ScanSectionCounts(p, s);
  if (!ScanMatchRow(p, s)) return;
  if (s.c.kind == 4) ScanElemKind(p, s, 0, varies);
  if (s.c.kind == 2) ScanElemKind(p, s, 1, varies);
  if (s.c.ipmarker) ScanElemKind(p, s, -1, varies);
}

// The face and edge tables are the caller's to end once the datasets are defined.
struct ScanSideTables {
  vdm_odbOutputClass& c;
  ~ScanSideTables()
  {
    vis_IdTranEnd(c.faceids);
    vis_IdTranEnd(c.edgeids);
    c.faceids = c.edgeids = nullptr;
  }
};

// One field output of frame k of step stepno; false on an interruption.
bool ScanField(vdm_ABALib* p, const odbapi::FieldOutput& field, int stepno, int k, bool complexstep)
{
  vdm_odbFields& o = p->odbf;
  ScanOutput s;
  s.apitype = field.type();
  if (s.apitype != 2 && s.apitype != 3 && (s.apitype < 5 || s.apitype > 9)) return true;
  const std::string name = field.name();
  if (vdm_odbInterrupted(p, name.c_str())) return false;
  vsy_StrCopyMax(name.c_str(), o.foname, int(sizeof o.foname));
  vsy_StrCopyMax(field.description().c_str(), o.fodesc, int(sizeof o.fodesc));
  o.cplxkind = o.curshear = o.localcsys = o.curmerge = o.curpos = 0;
  o.curcomp = 1;
  s.stepno = stepno;
  s.frame = k;
  s.complexstep = complexstep;
  vdm_odbOutputClass& c = s.c;
  c.faceids = c.edgeids = nullptr;
  c.allnodes = 0;
  vdm_odbFrameGroups(p, o.foname, stepno, k, &c.nodegroup, c.nodename, &c.elemgroup, c.elemname);
  int differ = 0;
  vdm_odbClassifyOutput(p, field, &c, &differ, 0);
  ScanSideTables tables{c};
  o.localcsys = c.localcsys;
  if (c.kind == 0) return true;
  if (!o.ipdeclared) c.ipmarker = 0;
  if (c.complexflag) {
    if (p->switches[kScanInterleave]) {
      s.parts[0] = 5;
      s.nparts = 1;
      o.cplxkind = 5;
    } else {
      s.parts[0] = 1;
      s.parts[1] = 3;
      s.nparts = 2;
      o.cplxkind = 1;
    }
  }
  if (c.kind == 1 || c.hasnodal) ScanNodeDatasets(p, s);
  if (c.kind == 5) ScanFaceDatasets(p, s);
  if (c.kind == 8) ScanWholeDatasets(p, s);
  // Element values of complex steps are not read back.
  if ((c.kind == 4 || c.kind == 2 || c.ipmarker) && !complexstep) ScanElemDatasets(p, s);
  return true;
}

// The end of a scanned frame: its section table, its partial outputs and its groups.
// Entries whose group covers the whole model need no index link: their groups are
// detached before the frame's subsets are made, which spares a table of every entity per
// dataset. A group's count is what the subsets would count: its members, or for a group
// of section points its flagged points.
void ScanDetachWholeGroups(vdm_ABALib* p)
{
  vdm_odbFields& o = p->odbf;
  if (!o.frameds) return;
  std::vector<std::pair<vis_Group*, bool>> seen;
  const char* name = nullptr;
  void* data = nullptr;
  vsy_DictionaryInitIter(o.frameds);
  for (vsy_DictionaryNextIter(o.frameds, &name, &data); name;
       vsy_DictionaryNextIter(o.frameds, &name, &data)) {
    void* ptr = nullptr;
    if (data) vdm_DatasetGetPtr(static_cast<vdm_Dataset*>(data), &ptr);
    auto* loc = static_cast<vdm_ABALocator*>(ptr);
    vis_Group* group = nullptr;
    if (loc) vdm_ABALocatorGetGroup(loc, &group);
    if (!group) continue;
    bool whole = false, known = false;
    for (const auto& g : seen)
      if (g.first == group) whole = g.second, known = true;
    if (!known) {
      int nument = 0, enttype = 0, childtype = 0, members = 0, flags = 0;
      vis_GroupInq(group, &nument, &enttype, &childtype);
      vis_GroupCount(group, &members, &flags);
      const int count = childtype != 0 && childtype != enttype ? flags : members;
      whole =
          (enttype == SYS_NODE && count == o.numnp) || (enttype == SYS_ELEM && count == o.numel);
      seen.emplace_back(group, whole);
    }
    if (whole) vdm_ABALocatorSetGroup(loc, nullptr);
  }
}

void ScanEndFrame(vdm_ABALib* p)
{
  vdm_odbFields& o = p->odbf;
  vis_IdTranEnd(o.spcounts);
  o.spcounts = nullptr;
  ScanDetachWholeGroups(p);
  vdm_odbFrameSubsets(p);
  vdm_odbFrameGroupsClear(p);
}

// The frame's values by the step's domain; false on an interruption.
bool ScanFrame(vdm_ABALib* p, const odbapi::Frame& frame, int stepno, int k, bool complexstep,
               bool nlgeom)
{
  vdm_odbFields& o = p->odbf;
  o.inframe = 1;
  vdm_odbFrameGroupsClear(p);
  vsy_StrCopyMax(frame.description().c_str(), o.framedesc, int(sizeof o.framedesc));
  if (vdm_odbInterrupted(p, o.framedesc)) return false;
  o.eigenvalue = 0.0f;
  if (o.ieig == 1) {
    const char* at = std::strstr(o.framedesc, "EigenValue");
    const char* eq = at ? std::strchr(at, '=') : nullptr;
    float value = 0.0f;
    if (eq && std::sscanf(eq + 1, "%e", &value) == 1) o.eigenvalue = value;
  }
  const int increment = frame.incrementNumber();
  if (increment == 0 && !p->switches[kScanIncrementZero]) return true;
  if (nlgeom || increment > 1) o.largedisp = 1;
  o.frametime = o.framefreq = 0.0f;
  if (o.domain == 0) o.frametime = ScanFloat(frame.frameValue());
  if (o.domain == 1) o.framefreq = ScanFloat(frame.frameValue());
  if (o.domain == 2) o.framefreq = ScanFloat(frame.frequency());
  if (p->switches[kScanTemplate] && k >= 1) {
    if (o.frametplstate == 2) {
      // The first later frame is scanned and recorded as the template of the others.
      if (!o.frametpl) o.frametpl = vsy_ListBegin();
      if (!o.frametpl) throw std::bad_alloc();
      o.frametplstate = 1;
    } else {
      o.frametplstate = 0;
      vdm_odbCloneFrame(p, o.ieig, stepno, k);
      return true;
    }
  }
  for (const odbapi::FieldOutput* field : frame.fieldOutputs())
    if (!ScanField(p, *field, stepno, k, complexstep)) return false;
  ScanEndFrame(p);
  return true;
}

// One step: its property, codes and frames; false on an interruption.
bool ScanStep(vdm_ABALib* p, const odbapi::Step& step)
{
  vdm_odbFields& o = p->odbf;
  const std::string procedure = step.procedure();
  const char* proc = procedure.c_str();
  vis_SProp* sprop = vis_SPropBegin();
  if (!sprop) throw std::bad_alloc();
  vis_SPropDef(sprop, vdm_odbStepClass(proc));
  const bool nlgeom = step.nlgeom();
  vis_SPropSetValuei(sprop, 16, nlgeom ? 1 : 0);
  const int stepno = ++o.numsteps;
  vsy_ListInsert(o.stepprops, stepno, sprop);
  const bool complexstep = procedure == "*RANDOM RESPONSE" || procedure == "*STEADY STATE DYNAMICS";
  const std::string name = step.name();
  vsy_StrCopyMax(name.c_str(), o.stepname, int(sizeof o.stepname));
  if (vdm_odbInterrupted(p, o.stepname)) return false;
  vsy_StrCopyMax(step.description().c_str(), o.stepdesc, int(sizeof o.stepdesc));
  o.domain = step.domain();
  vdm_odbStepCodes(proc, &o.anal, &o.soltype, &o.iglv, &o.ieig);
  o.steptime = ScanFloat(step.totalTime());
  o.frametplstate = 2;
  const std::vector<const odbapi::Frame*> frames = step.frames();
  for (std::size_t k = 0; k < frames.size(); ++k)
    if (!ScanFrame(p, *frames[k], stepno, int(k), complexstep, nlgeom)) return false;
  o.inframe = 0;
  vsy_ListEnd(o.frametpl);
  o.frametpl = nullptr;
  o.frametplstate = 0;
  vdm_odbStepHistory(p, step, stepno, o.ieig, o.iglv);
  return true;
}

void ScanEndSProp(void* data)
{
  vis_SPropEnd(static_cast<vis_SProp*>(data));
}

}  // namespace

int vdm_odbStepClass(const char* procedure)
{
  if (ScanBegins(procedure, "*COMPLEX FREQUENCY")) return 2;
  if (ScanBegins(procedure, "*DYNAMIC")) return 4;
  if (ScanBegins(procedure, "*FREQUENCY")) return 2;
  if (ScanBegins(procedure, "*MODAL DYNAMIC")) return 6;
  if (ScanHas(procedure, "*STATIC")) return 1;
  if (ScanHas(procedure, "*SUBSTRUCTURE")) return 5;
  if (ScanHas(procedure, "*BUCKLE")) return 3;
  return 1;
}

void vdm_odbStepCodes(const char* procedure, int* anal, int* soltype, int* iglv, int* ieig)
{
  *iglv = 0;
  const bool steady = ScanHas(procedure, "STEADY STATE");
  // The first rule that matches; a procedure no rule knows keeps the codes it found.
  struct Rule {
    const char* text;
    int anal, soltype, unsteady;
  };
  static const Rule rules[] = {
      {"STATIC", 1, 1, 1},
      {"DYNAMIC", 1, 4, 4},
      {"VISCO", 1, 1, 1},
      {"HEAT TRANSFER", 2, 1, 4},
      {"MASS DIFFUSION", 7, 1, 4},
      {"FREQUENCY", 1, 2, 2},
      {"BUCKLE", 1, 3, 3},
      {"SUBSTRUCTURE GENERATE", 1, 5, 5},
      {"COUPLED TEMPERATURE", 1, 1, 4},
      {"COUPLED THERMAL", 3, 1, 4},
      {"MODAL DYNAMIC", 1, 4, 4},
      {"RANDOM RESPONSE", 1, 2, 2},
  };
  for (const Rule& r : rules) {
    if (!ScanHas(procedure, r.text)) continue;
    *anal = r.anal;
    if (r.soltype == 4) {
      // A dynamic step in steady state is a frequency sweep.
      *soltype = steady ? 6 : 4;
      if (steady) *iglv = 2;
    } else {
      *soltype = steady ? r.soltype : r.unsteady;
    }
    break;
  }
  *ieig = 0;
  if (*soltype == 3) *ieig = *iglv = 1;
  if (*soltype == 2) *ieig = *iglv = 2;
  if (*soltype == 4) *iglv = 3;
}

bool vdm_odbScanSteps(vdm_ABALib* p)
{
  vdm_odbFields& o = p->odbf;
  ScanSetUp(p);
  for (const odbapi::Step* step : o.odb->steps())
    if (!ScanStep(p, *step)) return false;
  int count = 0;
  vsy_ListCount(o.stepprops, &count);
  if (count > 0) vdm_LibraryDefSProp(p->library, o.stepprops);
  vdm_odbDefineHistory(p);
  vdm_odbFlushDatasets(p);
  // Elements whose systems were found in the model keep them through the results.
  for (int e = 1; e <= o.numel; ++e) {
    int code = 0;
    vis_ConnectElemAssoc(p->connect, 4, 1, &e, &code);
    if (code == -18) vis_ConnectSetElemAssoc(p->connect, 4, e, -19);
  }
  return true;
}

void vdm_odbScanRelease(vdm_ABALib* p)
{
  vdm_odbFields& o = p->odbf;
  if (o.stepprops) vsy_ListForEach(o.stepprops, ScanEndSProp);
  vsy_ListEnd(o.stepprops);
  o.stepprops = nullptr;
  o.numsteps = o.ieig = o.domain = 0;
  o.maxelemnode = o.ipdeclared = o.anyelemsys = 0;
  o.lngelemnode = o.numeip = 0;
}
