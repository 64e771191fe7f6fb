/*
 * Writes a kit model out as one ANSYS command file and keeps the state that the node, element,
 * section, load and restraint passes share. WriteModel opens the file, fills the writer object
 * with the numbering flags, tables and solution list, runs the preprocessor passes, and then
 * writes one solution block for each property in the list. The numbering has to stand before the
 * first pass, because node and element ids are looked up through it. The element-type map lives
 * only for one WriteModel call, and the load pass consults it after the element pass. The property
 * readers return a fallback for values that are not set, so optional data needs no checks by their
 * callers.
 */
#include "vis_ANSFwt.h"

#include <algorithm>
#include <string>
#include <vector>

#include "vdm/vdm_Format.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_GridFunIds.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Model.h"
#include "vis/vis_SProp.h"
#include "vis_ANSFwt_p.h"
#include "vsy/vsy_IntHash.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

using vis_fwt::Print;

namespace vis_ansfwt {

// An index of 0 or below gives id 0 without asking the grid function. The result depends on
// nodeflag, so WriteModel must have settled that flag first.
int NodeId(const vis_ANSFwt* p, int index)
{
  int id = 0;
  if (index > 0) vis_GridFunNodeIds(p->gridfun, p->nodeflag, 1, &index, &id);
  return id;
}

int ElemId(const vis_ANSFwt* p, int index)
{
  return vis_fwt::ElemNumber(p->elemnums, p->gridfun, p->elemflag, index);
}

// Kind 0 and kind 2 (a scalar point) get no N command. The load file applies the same test through
// the grid function, and the two must agree or a load would name an undefined node.
bool NodeWritten(vis_Connect* c, int i)
{
  const int kind = vis_fwt::NodeAssoc(c, 0, i);
  return kind != 0 && kind != 2;
}

// 0 means there is no map or no type recorded for the element; the load pass takes that 0 as an
// element absent from the deck.
int ElemType(const vis_ANSFwt* p, int e)
{
  int type = 0;
  if (p->elemtypes) vis_IdTranGetId(p->elemtypes, e, &type);
  return type;
}

// Any tag outside 1 to 7 gives a blank, so the result can go straight into a %s field.
const char* DofName(int tag)
{
  static const char* const names[8] = {" ", "UX", "UY", "UZ", "ROTX", "ROTY", "ROTZ", "TEMP"};
  return tag >= 1 && tag <= 7 ? names[tag] : names[0];
}

}  // namespace vis_ansfwt

namespace {

using vis_ansfwt::Lookup;

// The first of the value's integers (a list, such as the load case ids, is read whole).
int SPropInt(vis_SProp* s, int type, int fallback = 0)
{
  int flag = 0;
  vis_SPropValueFlag(s, type, &flag);
  if (flag != 1) return fallback;
  int length = 0, datatype = 0;
  vis_SPropValueParams(s, type, &length, &datatype);
  // The read fills the whole list, so the buffer follows the stored length. At least one entry
  // exists even at length 0, which keeps values[0] valid and equal to the fallback.
  std::vector<int> values(size_t(std::max(length, 1)), fallback);
  vis_SPropValueInteger(s, type, values.data());
  return values[0];
}

// The value when set, else the fallback; *set tells which.
double SPropDouble(vis_SProp* s, int type, double fallback, bool* set = nullptr)
{
  int flag = 0;
  vis_SPropValueFlag(s, type, &flag);
  double value = fallback;
  if (flag == 1) vis_SPropValueDouble(s, type, &value);
  if (set) *set = flag == 1;
  return value;
}

std::string SPropString(vis_SProp* s, int type)
{
  int flag = 0;
  vis_SPropValueFlag(s, type, &flag);
  if (flag != 1) return std::string();
  int length = 0, datatype = 0;
  vis_SPropValueParams(s, type, &length, &datatype);
  // The two extra zero characters keep the text terminated even when the stored length does not
  // count a terminator, and give an empty string at length 0.
  std::vector<char> text(size_t(length > 0 ? length : 0) + 2, '\0');
  vis_SPropValueString(s, type, text.data());
  return std::string(text.data());
}

// The integer list of a type (request codes), as many entries as it holds.
std::vector<int> SPropInts(vis_SProp* s, int type)
{
  int flag = 0;
  vis_SPropValueFlag(s, type, &flag);
  if (flag != 1) return {};
  int length = 0, datatype = 0;
  vis_SPropValueParams(s, type, &length, &datatype);
  if (length <= 0) return {};
  std::vector<int> values(size_t(length), 0);
  vis_SPropValueInteger(s, type, values.data());
  return values;
}

// The dollar sign becomes a blank rather than vanishing, so the words on either side of it stay
// apart.
std::string AnsTitleText(const std::string& text)
{
  std::string s = vis_fwt::LineText(text.c_str(), 0, "/!");
  std::replace(s.begin(), s.end(), '$', ' ');
  return s;
}

// Positions count from 1. A null list or a position past the end gives null, which lets
// WriteAnalysis ask for the step after the last one.
vis_SProp* SPropAt(vsy_List* list, int position)
{
  void* object = nullptr;
  if (list && position >= 1) {
    int max = 0;
    vsy_ListMaxIndex(list, &max);
    if (position <= max) vsy_ListGet(list, position, &object);
  }
  return static_cast<vis_SProp*>(object);
}

int SolutionType(vis_SProp* s)
{
  int type = 0;
  vis_SPropInq(s, &type);
  return type;
}

// A MODOPT or BUCOPT field: the value in "%16.9E" when the property sets it, else empty.
void OptionalE(FILE* f, vis_SProp* s, int type)
{
  // The comma goes out even when the value is unset, so later fields keep their places: 10 modes
  // with both limits unset gives "MODOPT,LANB,10,,,,ON".
  bool set = false;
  const double value = SPropDouble(s, type, 0.0, &set);
  std::fputc(',', f);
  if (set) Print(f, "%16.9E", value);
}

// The solution type selects the ANTYPE command and the options that belong to it; an unlisted type
// writes nothing here, and the rest of the step still follows.
void WriteAnalysis(vis_ANSFwt* p, FILE* f, vis_SProp* s, int position, int soltype)
{
  switch (soltype) {
    case 1: {
      std::fputs("ANTYPE,STATIC\n", f);
      // A static step that prepares a buckling step keeps its stress state.
      vis_SProp* next = SPropAt(p->sprops, position + 1);
      if (next && SolutionType(next) == 3) std::fputs("PSTRES,ON\n", f);
      break;
    }
    case 2: {
      const int modes = SPropInt(s, 1);
      std::fputs("ANTYPE,MODAL\n", f);
      Print(f, "MODOPT,LANB,%d", modes);
      OptionalE(f, s, 11);
      OptionalE(f, s, 12);
      std::fputs(",,ON\n", f);
      // The expansion count repeats the extraction count, so every mode asked for gets its shape
      // and element results.
      Print(f, "MXPAND,%d,,,YES\n", modes);
      break;
    }
    case 3: {
      const int modes = SPropInt(s, 1);
      std::fputs("ANTYPE,BUCKLE\n", f);
      Print(f, "BUCOPT,SUBSP,%d", modes);
      OptionalE(f, s, 13);
      OptionalE(f, s, 12);
      std::fputs("\n", f);
      Print(f, "MXPAND,%d,,,YES\n", modes);
      break;
    }
    case 4:
      std::fputs("ANTYPE,TRANS\n", f);
      break;
    case 5: {
      std::fputs("ANTYPE,SUBSTR\n", f);
      // The mode count falls back to 1 here, not 0. An unset second value is left off the line
      // instead of being printed as 0.000000.
      const int n = SPropInt(s, 1, 1);
      const double a = SPropDouble(s, 11, 0.0);
      bool hasB = false;
      const double b = SPropDouble(s, 12, 0.0, &hasB);
      if (hasB)
        Print(f, "CMSOPT,FIX, %d, %f, %f\n", n, a, b);
      else
        Print(f, "CMSOPT,FIX, %d, %f\n", n, a);
      break;
    }
    default:
      break;
  }
}

// Storage is first switched off for everything, and the lines after it switch single items back
// on, so the NONE line must stay ahead of them.
void WriteRequests(FILE* f, vis_SProp* s)
{
  std::fputs("ERESX,DEFA\n", f);
  std::fputs("OUTRES,ALL,NONE\n", f);
  const std::vector<int> results = SPropInts(s, 31);
  const int nresults = SPropInt(s, 30);
  bool misc = false;
  // The count and the list are separate values of the property, so the loop stops at the smaller
  // of the two.
  for (int k = 0; k < nresults && k < int(results.size()); ++k) {
    switch (results[size_t(k)]) {
      case 1:
      case 15:
        std::fputs("OUTRES,NSOL,ALL\n", f);
        continue;
      case 4:
        std::fputs("OUTRES,V,ALL\n", f);
        continue;
      case 5:
        std::fputs("OUTRES,A,ALL\n", f);
        continue;
      case 3:
      case 81:
        std::fputs("OUTRES,RSOL,ALL\n", f);
        continue;
      case 35:
        std::fputs("OUTRES,STRS,ALL\n", f);
        break;
      case 30:
        std::fputs("OUTRES,EPEL,ALL\nOUTRES,EPTH,ALL\nOUTRES,EPCR,ALL\nOUTRES,EPPL,ALL\n", f);
        break;
      case 6:
        std::fputs("OUTRES,FFLUX,ALL\n", f);
        break;
      case 70:
        std::fputs("OUTRES,FGRAD,ALL\n", f);
        break;
      default:
        break;
    }
    // Only codes that leave the switch by break get here; those using continue are nodal items.
    // Codes 1 and 35 together give NSOL, STRS and MISC, while code 1 alone gives just NSOL. An
    // unknown code also asks for MISC.
    misc = true;
  }
  if (misc) std::fputs("OUTRES,MISC,ALL\n", f);

  const std::vector<int> prints = SPropInts(s, 33);
  const int nprints = SPropInt(s, 32);
  bool esol = false;
  for (int k = 0; k < nprints && k < int(prints.size()); ++k) {
    switch (prints[size_t(k)]) {
      case 1:
      case 15:
        std::fputs("OUTPR,NSOL,ALL\n", f);
        break;
      case 4:
        std::fputs("OUTPR,V,ALL\n", f);
        break;
      case 5:
        std::fputs("OUTPR,A,ALL\n", f);
        break;
      case 3:
      case 81:
        std::fputs("OUTPR,RSOL,ALL\n", f);
        break;
      default:
        // Codes that are not nodal items share one element print request, written once after the
        // loop however many there are.
        esol = true;
    }
  }
  if (esol) std::fputs("OUTPR,ESOL,ALL\n", f);
}

// Initial conditions, restraints and constraint equations stay in force in the solver from step to
// step, so each is written only when its case id differs from the last one written, after a
// command deleting the old set. Restraint ids 5, 5, 7 give D lines in step 1, none in step 2, and
// DDELE with new D lines in step 3.
void WriteSolution(vis_ANSFwt* p, FILE* f, int physics)
{
  std::fputs("C***       Solution Steps\n", f);
  int lastInitial = 0, lastRestraint = 0, lastMpc = 0;
  vsy_ListInitIter(p->sprops);
  for (;;) {
    int position = 0;
    void* object = nullptr;
    vsy_ListNextIter(p->sprops, &position, &object);
    if (!object) break;
    vis_SProp* s = static_cast<vis_SProp*>(object);
    const int soltype = SolutionType(s);
    if (p->commands) std::fputs("/SOLUTION\n", f);
    WriteAnalysis(p, f, s, position, soltype);

    const int icid = SPropInt(s, 10);
    if (icid != 0 && icid != lastInitial) {
      if (lastInitial != 0) std::fputs("ICDELE\n", f);
      vis_ANSFwtWriteInitial(p, f, icid);
      lastInitial = icid;
    }
    const int rid = SPropInt(s, 8);
    if (rid != 0 && rid != lastRestraint) {
      if (lastRestraint != 0) std::fputs("DDELE,ALL,ALL\n", f);
      vis_ANSFwtWriteRestraints(p, f, soltype, physics, rid);
      lastRestraint = rid;
    }
    const int mid = SPropInt(s, 18);
    if (mid != 0 && mid != lastMpc) {
      if (lastMpc != 0) std::fputs("CEDELE,ALL,ALL\n", f);
      vis_ANSFwtWriteMPC(p, f, mid);
      lastMpc = mid;
    }
    const int lid = SPropInt(s, 3);
    if (SPropInt(s, 2) != 0 && lid != 0) {
      // Loads are written again in each step that has them, even under the same id, so the earlier
      // ones must be deleted first or they would mix with the new. The first step has nothing to
      // delete.
      if (position != 1)
        std::fputs(
            "FDELE,ALL,ALL\nSFEDELE,ALL,ALL,ALL\nBFDELE,ALL,ALL\nBFEDELE,ALL,ALL\nLSCLEAR,INER\n",
            f);
      vis_ANSFwtWriteLoads(p, f, physics, lid);
    }
    WriteRequests(f, s);
    if (p->commands) std::fputs("SOLVE\nFINISH\n", f);
  }
}

vsy_HashTable* Table(vis_Model* model, int type)
{
  vsy_HashTable* table = nullptr;
  vis_ModelGetHashTable(model, type, &table);
  return table;
}

}  // namespace

extern "C" {

vis_ANSFwt* vis_ANSFwtBegin(void)
{
  vis_ANSFwt* p = static_cast<vis_ANSFwt*>(vsy_Malloc(sizeof(vis_ANSFwt)));
  // The allocation is not tested here because Construct accepts null and reports the failure; the
  // null then goes back to the caller.
  vis_ANSFwtConstruct(p);
  return p;
}

// The memory comes from vsy_Malloc and no constructor has run, so every field needs its start
// value here. Destruct deletes elemnums, which must therefore begin as null.
void vis_ANSFwtConstruct(vis_ANSFwt* p)
{
  if (!p) return vsy_ErrorReport("ANSFwt", SYS_ERROR_MEMORY, "Creation Failure");
  p->status.ierr = 0;
  p->commands = 1;
  p->gridfun = nullptr;
  p->connect = nullptr;
  p->numnodes = p->numelems = 0;
  p->nodeflag = p->elemflag = 0;
  p->elemnums = nullptr;
  p->maxnodeid = 0;
  p->elemtypes = nullptr;
  p->sections = p->materials = nullptr;
  p->csys = p->mprops = p->eprops = p->elemdats = nullptr;
  p->lcases = p->rcases = p->mcases = p->icases = nullptr;
  p->tcurves = p->nodesets = p->elemsets = nullptr;
  p->sprops = nullptr;
}

// The element numbering is the one thing the object still owns between calls; WriteModel ends the
// type map and the hashes itself.
void vis_ANSFwtDestruct(vis_ANSFwt* p)
{
  p->status.ierr = 0;
  delete p->elemnums;
  p->elemnums = nullptr;
}

void vis_ANSFwtEnd(vis_ANSFwt* p)
{
  if (!p) return;
  vis_ANSFwtDestruct(p);
  vsy_Free(p);
}

int vis_ANSFwtError(vis_ANSFwt* p)
{
  return vsy_record::takeError(&p->status);
}

void vis_ANSFwtSetParami(vis_ANSFwt* p, int type, int value)
{
  if (type != 1)
    return vsy_record::reportInt(&p->status, "vis_ANSFwtSetParami", SYS_ERROR_ENUM, "type= %d",
                                 type);
  p->commands = value;
}

// Mode 0 writes the bare number, mode 1 puts a comma before it, and mode 2 also leaves the field
// blank for a zero while keeping the comma, so the field count holds.
void vis_ANSFwtWriteValue(FILE* f, int mode, double x, int end)
{
  char text[40];
  vdm_FormatField(x, 16, 1, 1, text);
  if (mode != 0) std::fputc(',', f);
  if (mode != 2 || x != 0.0) std::fputs(text, f);
  if (end) std::fputc('\n', f);
}

// Only the last value may close the line. With n of 0 nothing is written, not even the line end.
void vis_ANSFwtWriteValues(FILE* f, int mode, int n, const double* values, int end)
{
  for (int k = 0; k < n; ++k) vis_ANSFwtWriteValue(f, mode, values[k], end && k == n - 1);
}

void vis_ANSFwtWriteModel(vis_ANSFwt* p, vis_Model* model, const char* path)
{
  vis_fwt::Opening o;
  if (!vis_fwt::Open(model, path, "w", "vis_ANSFwtWriteModel", &p->status, &o)) return;
  FILE* f = o.file;
  p->gridfun = o.gridfun;
  p->connect = o.connect;
  // Sets the flags that NodeId and ElemId pass on with each lookup, so it comes before the
  // numbering is built and before any pass.
  vis_GridFunIdDups(p->gridfun, &p->nodeflag, &p->elemflag);
  // The object may write several models in turn, so the numbering of the previous one is released
  // first.
  delete p->elemnums;
  p->elemnums = new vis_fwt::ElemNumbers();
  p->elemnums->Build(p->gridfun, p->elemflag);
  p->elemnums->Report("vis_ANSFwtWriteModel");
  vis_fwt::ReportSupports(model, p->gridfun, p->nodeflag, "vis_ANSFwtWriteModel");
  p->numnodes = o.numnodes;
  p->numelems = o.numelems;
  p->maxnodeid = 0;

  p->elemtypes = vis_IdTranBegin();
  if (p->elemtypes) vis_IdTranDef(p->elemtypes, p->numelems);
  p->sections = vsy_IntHashBegin();
  p->materials = vsy_IntHashBegin();

  p->csys = Table(model, 2100);
  p->mprops = Table(model, 2310);
  p->eprops = Table(model, 2300);
  p->elemdats = Table(model, 2540);
  p->lcases = Table(model, 2320);
  p->rcases = Table(model, 2330);
  p->mcases = Table(model, 2550);
  p->icases = Table(model, 2340);
  p->tcurves = Table(model, 2560);
  p->nodesets = Table(model, 2113);
  p->elemsets = Table(model, 2114);
  // Cleared first so that a model without the list leaves null, which skips both the titles and
  // the solution steps.
  p->sprops = nullptr;
  vis_ModelGetList(model, 2280, &p->sprops);

  int physics = 1;
  if (vis_SProp* first = SPropAt(p->sprops, 1)) {
    // The element types are structural (1) or thermal (2); any other analysis type (0, not
    // given, or a flow model's 5) has its elements written as structural ones, like its
    // steps, rather than left without a type.
    physics = SPropInt(first, 0, 1);
    if (physics != 2) physics = 1;
    // Titles go on their command's line: no line breaks, no lead that would
    // make a command or comment of their own, and no dollar sign, which would
    // start a command of its own within the line. The title is the command's
    // first field, as input files have it.
    const std::string title = AnsTitleText(SPropString(first, 19));
    if (!title.empty()) Print(f, "/TITLE,%s\n", title.c_str());
    const std::string subtitle = AnsTitleText(SPropString(first, 20));
    // The blank first field leaves the subtitle's line number at its default.
    if (!subtitle.empty()) Print(f, "/STITLE, ,%s\n", subtitle.c_str());
  }
  if (p->connect && p->commands) std::fputs("/PREP7\n/NOPR\n", f);

  vis_ANSFwtWriteNodes(p, f);
  vis_ANSFwtWriteElems(p, f, physics);
  vis_ANSFwtWriteSections(p, f);
  vis_ANSFwtWriteMaterials(p, f, physics);
  vis_ANSFwtWriteSets(p, f, 1);
  vis_ANSFwtWriteSets(p, f, 4);

  // Has to follow the element pass: surface and body loads are dropped for elements without a type
  // in elemtypes.
  if (p->sprops) WriteSolution(p, f, physics);

  vis_IdTranEnd(p->elemtypes);
  // Nulled after release because the object outlives this call and the next WriteModel makes new
  // ones.
  p->elemtypes = nullptr;
  vsy_IntHashEnd(p->sections);
  vsy_IntHashEnd(p->materials);
  p->sections = p->materials = nullptr;
  vis_fwt::Close(f, path, "vis_ANSFwtWriteModel", &p->status);
}

}  // extern "C"
