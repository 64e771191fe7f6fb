/*
 * Writes a whole model as an Abaqus input deck, section by section in a fixed order. WriteModel
 * opens the file, keeps the model's tables and the id flags in the writer record and hands that
 * record to the section writers, so those fields must be set before the first section. Model data
 * comes first, from the nodes to the initial conditions; then a pass over the solution properties
 * writes the steps, each with procedure, restraints, loads and output requests. Work tables live
 * for that call alone, while the dictionary of element sets and the property names stay until
 * Destruct. The value and name helpers at the end serve the section writers.
 */
#include "vis_ABAFwt.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include <initializer_list>

#include "vdm/vdm_Format.h"
#include "vis/vis_EProp.h"
#include "vis/vis_Model.h"
#include "vis/vis_SProp.h"
#include "vis_ABAFwt_p.h"
#include "vis_FwtContract.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_GridFunIds.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntDict.h"
#include "vsy/vsy_IntHash.h"
#include "vsy/vsy_List.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

using vis_fwt::Print;

namespace {

constexpr int kAbaNumCodes = 186;

// Per result quantity code: the file and print requests of one step and the
// output variable that stands for the code.
struct AbaRequests {
  int file[kAbaNumCodes];
  int print[kAbaNumCodes];
  const char* name[kAbaNumCodes];
};

void AbaFillRequestNames(AbaRequests* r)
{
  std::memset(r->file, 0, sizeof r->file);
  std::memset(r->print, 0, sizeof r->print);
  // Codes missing from the table below keep an empty name instead of a null pointer, so a name can
  // always be printed. Two codes may share a name: 94 and 121 both stand for SF, 95 and 122 for
  // SE.
  for (const char*& n : r->name) n = "";
  const struct {
    int code;
    const char* name;
  } names[] = {{1, "U"},    {3, "RF"},  {6, "HFL"}, {15, "NT"},   {30, "E"},   {35, "S"},
               {81, "RFL"}, {94, "SF"}, {95, "SE"}, {98, "ELEN"}, {121, "SF"}, {122, "SE"}};
  for (const auto& n : names) r->name[n.code] = n.name;
}

// Writes a keyword line and a data line with the names of the flagged codes, or nothing when none
// is flagged, so no keyword is left without data. With codes {1, 3} and just 3 flagged the data
// line is "RF"; with both it is "U, RF". At most eight codes are looked at, which is the room
// found has.
void vis_ABAFwtWriteRequest(FILE* f, int n, const int* codes, const char* keyword, const int* flags,
                            const char* const* names)
{
  const char* found[8];
  int m = 0;
  for (int k = 0; k < n && k < 8; ++k)
    if (flags[codes[k]]) found[m++] = names[codes[k]];
  if (m == 0) return;
  std::fputs(keyword, f);
  std::fputc('\n', f);
  for (int k = 0; k < m; ++k) Print(f, k ? ", %s" : "%s", found[k]);
  std::fputc('\n', f);
}

// A solution property's integer, double or text, or the default when unset.
// The first of the value's integers (a list, such as the load case ids, is read whole).
int AbaSInt(vis_SProp* s, int type, int value)
{
  int flag = 0;
  vis_SPropValueFlag(s, type, &flag);
  if (!flag) return value;
  int length = 0, datatype = 0;
  vis_SPropValueParams(s, type, &length, &datatype);
  // The call below writes the full list, so the buffer takes the stored length. It has at least
  // one entry, preset to the default, so values[0] exists even at a stored length of 0.
  std::vector<int> values(size_t(std::max(length, 1)), value);
  vis_SPropValueInteger(s, type, values.data());
  return values[0];
}

double AbaSDouble(vis_SProp* s, int type, double value)
{
  int flag = 0;
  vis_SPropValueFlag(s, type, &flag);
  if (flag) vis_SPropValueDouble(s, type, &value);
  return value;
}

bool AbaSSet(vis_SProp* s, int type)
{
  int flag = 0;
  vis_SPropValueFlag(s, type, &flag);
  return flag != 0;
}

// A step or title text on a line of its own: never a keyword or comment line.
std::string AbaSText(vis_SProp* s, int type)
{
  if (!AbaSSet(s, type)) return std::string();
  // Read whole at the length stored, then cut to what a line holds.
  int length = 0, datatype = 0;
  vis_SPropValueParams(s, type, &length, &datatype);
  std::vector<char> text(size_t(std::max(length, 0)) + 1, '\0');
  vis_SPropValueString(s, type, text.data());
  // The buffer is one longer than the stored length and its last byte is forced to zero, so the
  // text ends inside the buffer even when the stored characters fill it.
  text.back() = '\0';
  return vis_fwt::LineText(text.data(), 255, "*");
}

// Which element families the model holds, for its output requests.
struct AbaSurvey {
  bool continuum = false;   // solids, shells, beams or trusses
  bool structural = false;  // shells or beams
  bool contact = false;
};

void AbaWriteOutput(FILE* f, vis_SProp* s, int analysis, const AbaSurvey& survey)
{
  int frequency = AbaSInt(s, 26, 1);
  // Abaqus takes a frequency of 0 as no output at all. A very large interval still gives the last
  // increment of the step.
  if (frequency == 0) frequency = 1000000;
  AbaRequests r;
  AbaFillRequestNames(&r);
  const struct {
    int count, list;
    int* flags;
  } lists[] = {{30, 31, r.file}, {32, 33, r.print}};
  for (const auto& l : lists) {
    const int n = AbaSInt(s, l.count, 0);
    if (n <= 0 || !AbaSSet(s, l.list)) continue;
    // Preset to -1, which the range test below drops, so entries the call leaves unwritten request
    // nothing.
    std::vector<int> codes(size_t(n), -1);
    vis_SPropValueInteger(s, l.list, codes.data());
    for (int c : codes)
      if (c >= 0 && c < kAbaNumCodes) l.flags[c] = 1;
  }
  std::string line;
  // The text lives in the shared line and is valid until the next call; request uses it at once,
  // so the pointer never outlives it.
  auto keyword = [&](const char* format) {
    line.clear();
    vis_fwt::Format(&line, format, frequency);
    return line.c_str();
  };
  auto request = [&](const char* format, int* flags, std::initializer_list<int> codes) {
    const std::vector<int> c(codes);
    vis_ABAFwtWriteRequest(f, int(c.size()), c.data(), keyword(format), flags, r.name);
  };
  const char* nodeFile = "*NODE FILE, FREQUENCY=%d";
  const char* nodePrint = "*NODE PRINT, FREQUENCY=%d";
  const char* elFileNodes = "*EL FILE, FREQUENCY=%d, POSITION=NODES";
  const char* elPrintNodes = "*EL PRINT, FREQUENCY=%d, POSITION=NODES";
  if (analysis == 1) {
    request(nodeFile, r.file, {1, 3});
    if (survey.continuum) request(elFileNodes, r.file, {35, 30});
    if (survey.structural) request(elFileNodes, r.file, {121, 122, 94, 95});
    request("*EL FILE, FREQUENCY=%d", r.file, {98});
    if (survey.contact) {
      // Contact output has no codes of its own here: code 35 or 121 brings CSTRESS, code 30 or 122
      // brings CDISP.
      if (r.file[35] || r.file[121]) Print(f, "*CONTACT FILE, FREQUENCY=%d\nCSTRESS\n", frequency);
      if (r.file[30] || r.file[122]) Print(f, "*CONTACT FILE, FREQUENCY=%d\nCDISP\n", frequency);
    }
    request(nodePrint, r.print, {1});
    request(nodePrint, r.print, {3});
    if (survey.continuum) {
      request(elPrintNodes, r.print, {35});
      request(elPrintNodes, r.print, {30});
    }
    if (survey.structural) {
      request(elPrintNodes, r.print, {121, 122});
      request(elPrintNodes, r.print, {94});
      request(elPrintNodes, r.print, {95});
    }
    request("*EL PRINT, FREQUENCY=%d", r.print, {98});
  } else {
    request(nodeFile, r.file, {15, 81});
    request(elFileNodes, r.file, {6});
    request(nodePrint, r.print, {15, 81});
    request(elPrintNodes, r.print, {6});
  }
}

// One step for the solution property steps[*at]; a static property directly
// followed by a buckling one takes that one with it (and moves *at to it):
// the step line and its texts come from the static property, everything
// else from the buckling one.
void AbaWriteStep(vis_ABAFwt* p, FILE* f, const std::vector<vis_SProp*>& steps, size_t* at,
                  int analysis, const AbaSurvey& survey)
{
  vis_SProp* s = steps[*at];
  vis_SProp* base = nullptr;  // the static property a buckling step was merged with
  int nlgeom = 0;
  // Read for analysis 1 alone; otherwise it stays 0 and the plain step line is written.
  if (analysis == 1) nlgeom = AbaSInt(s, 16, 0);
  std::fputs(nlgeom ? "*STEP, NLGEOM\n" : "*STEP\n", f);
  for (int type : {20, 21}) {
    const std::string text = AbaSText(s, type);
    if (!text.empty()) Print(f, "%s\n", text.c_str());
  }
  int kind = 0;
  vis_SPropInq(s, &kind);
  // The bound test comes first because the look-ahead reads the next entry. Advancing *at makes
  // the caller's loop pass over the buckling property, which would otherwise get a second step.
  // Kinds 1, 3, 1 thus give two steps: a merged buckling step and a static one.
  if (kind == 1 && *at + 1 < steps.size()) {
    int nextkind = 0;
    vis_SPropInq(steps[*at + 1], &nextkind);
    if (nextkind == 3) {
      base = s;
      s = steps[++*at];
      kind = 3;
    }
  }
  switch (kind) {
    case 1:
      if (analysis == 1) {
        std::fputs("*STATIC\n", f);
        // Linear steps go without the increment line, and Abaqus then uses its defaults.
        if (nlgeom) Print(f, "%16.9E,%16.9E,\n", AbaSDouble(s, 6, 0.0), AbaSDouble(s, 7, 0.0));
      } else {
        std::fputs("*HEAT TRANSFER, STEADY STATE\n", f);
      }
      break;
    case 2:
    case 5:
      std::fputs("*FREQUENCY, EIGENSOLVER=LANCZOS\n", f);
      Print(f, "%d,", AbaSInt(s, 1, 0));
      // An unset bound leaves an empty field, since the fields are read by position: with 10 modes
      // and just type 12 set, the line is "10,," followed by the value and a comma.
      for (int type : {11, 12})
        if (AbaSSet(s, type))
          Print(f, "%16.9E,", AbaSDouble(s, type, 0.0));
        else
          std::fputc(',', f);
      std::fputc('\n', f);
      break;
    case 3:
      std::fputs("*BUCKLE\n", f);
      Print(f, "%d,", AbaSInt(s, 1, 0));
      if (AbaSSet(s, 12))
        Print(f, "%16.9E,", AbaSDouble(s, 12, 0.0));
      else
        std::fputc(',', f);
      std::fputc('\n', f);
      break;
    case 4:
      std::fputs(analysis == 1 ? "*DYNAMIC\n" : "*HEAT TRANSFER\n", f);
      Print(f, "%16.9E,%16.9E,\n", AbaSDouble(s, 6, 0.0), AbaSDouble(s, 7, 0.0));
      break;
    default:
      break;
  }
  // A buckling step merged with its static base keeps the base's restraints
  // and loads too: the base has no step of its own in the deck.
  int rcid = AbaSInt(s, 8, 0);
  if (rcid == 0 && base) rcid = AbaSInt(base, 8, 0);
  vis_ABAFwtWriteBoundary(p, f, 0, rcid);
  std::vector<int> ids;
  // An id named by both properties is kept once, so its loads are not written twice: base ids 4, 7
  // and step ids 7, 9 give 4, 7, 9. A missing base counts as having no cases.
  for (vis_SProp* from : {base, s}) {
    const int numcases = from ? AbaSInt(from, 2, 0) : 0;
    if (numcases <= 0 || !AbaSSet(from, 3)) continue;
    std::vector<int> some(size_t(numcases), 0);
    vis_SPropValueInteger(from, 3, some.data());
    for (int id : some)
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  vis_ABAFwtWriteLoads(p, f, analysis, int(ids.size()), ids.data());
  AbaWriteOutput(f, s, analysis, survey);
  std::fputs("*END STEP\n", f);
  // Kind 5 shares the eigenvalue step with kind 2 and adds a second step that builds the
  // substructure from those modes; for 12 modes the selection line is "1,12,1". The restraint case
  // of the property is used here for the retained freedoms.
  if (kind == 5) {
    std::fputs("*STEP\n", f);
    std::fputs("*SUBSTRUCTURE GENERATE, TYPE=Z1, OVERWRITE, MASS MATRIX=YES\n", f);
    vis_ABAFwtWriteBoundary(p, f, 5, AbaSInt(s, 8, 0));
    std::fputs("*SELECT EIGENMODES,GENERATE\n", f);
    Print(f, "1,%d,1\n", AbaSInt(s, 1, 0));
    std::fputs("*SUBSTRUCTURE MATRIX OUTPUT, STIFFNESS=YES, MASS=YES\n", f);
    std::fputs("*END STEP\n", f);
  }
}

vsy_HashTable* AbaModelTable(vis_Model* model, int type)
{
  // Preset to null, so a type for which the call stores nothing reads as an absent table.
  vsy_HashTable* table = nullptr;
  vis_ModelGetHashTable(model, type, &table);
  return table;
}

void AbaFreeText(void* text)
{
  vsy_Free(text);
}

}  // namespace

vis_ABAFwt* vis_ABAFwtBegin(void)
{
  vis_ABAFwt* p = static_cast<vis_ABAFwt*>(vsy_Malloc(sizeof(vis_ABAFwt)));
  vis_ABAFwtConstruct(p);
  // Construct has already reported a failed allocation, so p is tested first and that case returns
  // null without a second report. A record lacking either table is released here.
  if (p && (!p->elsets || !p->propnames)) {
    vis_ABAFwtEnd(p);
    vsy_ErrorReport("ABAFwt", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  return p;
}

void vis_ABAFwtConstruct(vis_ABAFwt* p)
{
  if (!p) return vsy_ErrorReport("ABAFwt", SYS_ERROR_MEMORY, "Creation Failure");
  // The record comes from raw memory. Zeroed pointers let both Destruct and the first WriteModel
  // delete elemnums before a numbering has been stored, since deleting null does nothing.
  std::memset(static_cast<void*>(p), 0, sizeof *p);
  p->status.ierr = 0;
  p->elsets = vsy_IntDictBegin();
  if (p->elsets) vsy_IntDictDef(p->elsets, 10);
  // A dictionary that could not be sized is no dictionary: Begin gives up.
  if (p->elsets && vsy_IntDictError(p->elsets)) {
    vsy_IntDictEnd(p->elsets);
    p->elsets = nullptr;
  }
  p->propnames = vsy_HashTableBegin();
}

void vis_ABAFwtDestruct(vis_ABAFwt* p)
{
  p->status.ierr = 0;
  delete p->elemnums;
  p->elemnums = nullptr;
  vsy_IntDictEnd(p->elsets);
  p->elsets = nullptr;
  if (p->propnames) {
    // The table holds pointers to texts the writer owns, so they are freed while the table can
    // still lead to them.
    vsy_HashTableForEach(p->propnames, AbaFreeText);
    vsy_HashTableEnd(p->propnames);
    p->propnames = nullptr;
  }
}

void vis_ABAFwtEnd(vis_ABAFwt* p)
{
  if (!p) return;
  vis_ABAFwtDestruct(p);
  vsy_Free(p);
}

int vis_ABAFwtError(vis_ABAFwt* p)
{
  return vsy_record::takeError(&p->status);
}

void vis_ABAFwtWriteModel(vis_ABAFwt* p, vis_Model* model, const char* path)
{
  vis_fwt::Opening o;
  if (!vis_fwt::Open(model, path, "w", "vis_ABAFwtWriteModel", &p->status, &o)) return;
  FILE* f = o.file;
  p->model = model;
  p->gridfun = o.gridfun;
  p->connect = o.connect;
  p->numnp = o.numnodes;
  p->numel = o.numelems;
  // These flags decide between user ids and indices. The id helpers pass them on, so they must be
  // known before the first section is written.
  vis_GridFunIdDups(p->gridfun, &p->nodeflag, &p->elemflag);
  // The same writer can write several models, so the numbering of an earlier call is dropped
  // first.
  delete p->elemnums;
  p->elemnums = new vis_fwt::ElemNumbers();
  p->elemnums->Build(p->gridfun, p->elemflag);
  p->elemnums->Report("vis_ABAFwtWriteModel");
  vis_fwt::ReportSupports(model, p->gridfun, p->nodeflag, "vis_ABAFwtWriteModel");
  p->coordsys = AbaModelTable(model, 2100);
  p->mprops = AbaModelTable(model, 2310);
  p->eprops = AbaModelTable(model, 2300);
  p->elemdat = AbaModelTable(model, 2540);
  p->icases = AbaModelTable(model, 2340);
  p->lcases = AbaModelTable(model, 2320);
  p->rcases = AbaModelTable(model, 2330);
  p->mcases = AbaModelTable(model, 2550);
  p->tcurves = AbaModelTable(model, 2560);
  p->contacts = AbaModelTable(model, 2600);
  p->nodesets = AbaModelTable(model, 2113);
  p->elemsets = AbaModelTable(model, 2114);
  p->facesets = AbaModelTable(model, 2116);
  p->sprops = nullptr;
  vis_ModelGetList(model, 2280, &p->sprops);
  p->thickprops = vsy_IntHashBegin();
  p->materials = vsy_IntHashBegin();
  p->leftout = vsy_IntHashBegin();
  p->pidwritten = vsy_IntHashBegin();
  p->trussprops = vsy_IntHashBegin();

  int analysis = 1;
  void* first = nullptr;
  if (p->sprops) {
    int position = 0;
    vsy_ListInitIter(p->sprops);
    vsy_ListNextIter(p->sprops, &position, &first);
  }
  vis_SProp* s1 = static_cast<vis_SProp*>(first);
  // The first solution property fixes the analysis for the whole deck; it is 1 when there is no
  // property or the value is unset.
  if (s1) analysis = AbaSInt(s1, 0, 1);

  std::fputs("*HEADING\n", f);
  const std::string title = s1 ? AbaSText(s1, 19) : std::string();
  Print(f, "%s\n", title.empty() ? "ABAQUS input deck" : title.c_str());

  vis_ABAFwtWriteNodes(p, f, analysis);
  p->beamclass = 0;
  p->distcoupling = 0;
  p->kincoupling = 0;
  vis_ABAFwtWriteElems(p, f, analysis);
  vis_ABAFwtWriteSets(p, f, 1);
  vis_ABAFwtWriteSets(p, f, 4);
  vis_ABAFwtWriteFaceSets(p, f);
  vis_ABAFwtWriteCouplings(p, f, analysis);
  vis_ABAFwtWriteProps(p, f, analysis);
  vis_ABAFwtWriteMats(p, f, analysis);
  vis_ABAFwtWriteContact(p, f, analysis);
  const int mcid = s1 ? AbaSInt(s1, 18, 0) : 0;
  if (mcid != 0) vis_ABAFwtWriteMPC(p, f, mcid);
  vis_ABAFwtWriteInitial(p, f, s1 ? AbaSInt(s1, 10, 0) : 0);
  // The set the rotational loads of the steps name is model data.
  if (vis_ABAFwtRotationalLoads(p)) vis_ABAFwtWriteEall(p, f);

  AbaSurvey survey;
  for (int e = 1; e <= p->numel; ++e) {
    int kind = 0;
    vis_GridFunElemAssoc(p->gridfun, 0, 1, &e, &kind);
    // Kinds 2 and 4 count as both continuum and structural, so they bring stress and strain
    // requests as well as section requests. The survey covers the whole model and is the same for
    // each step.
    if (kind == 1 || kind == 2 || kind == 4 || kind == 5) survey.continuum = true;
    if (kind == 2 || kind == 4) survey.structural = true;
  }
  survey.contact = p->contacts != nullptr;

  if (p->sprops) {
    // The load writer carries these flags from step to step, so they are cleared once per deck and
    // must not be cleared inside the step loop.
    for (int& flag : p->loadflags) flag = 0;
    std::fputs("**         Steps\n", f);
    std::vector<vis_SProp*> steps;
    vsy_ListInitIter(p->sprops);
    int position = 0;
    void* object = nullptr;
    for (vsy_ListNextIter(p->sprops, &position, &object); object;
         vsy_ListNextIter(p->sprops, &position, &object))
      steps.push_back(static_cast<vis_SProp*>(object));
    for (size_t k = 0; k < steps.size(); ++k) AbaWriteStep(p, f, steps, &k, analysis, survey);
  }
  vsy_IntHashEnd(p->thickprops);
  vsy_IntHashEnd(p->materials);
  vsy_IntHashEnd(p->leftout);
  vsy_IntHashEnd(p->pidwritten);
  vsy_IntHashEnd(p->trussprops);
  // The record outlives this call, so the ended tables must not stay reachable through it.
  p->thickprops = p->materials = p->leftout = p->pidwritten = p->trussprops = nullptr;
  vis_fwt::Close(f, path, "vis_ABAFwtWriteModel", &p->status);
}

// Writes one number as a field. A nonzero lead puts a comma before it; end 0 leaves the line open,
// 1 closes it, and 2 closes it after a trailing comma.
void vis_ABAFwtWriteValue(FILE* f, int lead, double x, int end)
{
  char text[40];
  vdm_FormatField(x, 16, 1, 1, text);
  Print(f, lead ? ", %s" : "%s", text);
  if (end == 1) std::fputc('\n', f);
  if (end == 2) std::fputs(",\n", f);
}

// Applies lead to the first value and end to the last: lead 1, three values and end 1 give ", a,
// b, c" and a line break. With n of 0 nothing is written, not even the line end.
void vis_ABAFwtWriteValues(FILE* f, int lead, int n, const double* values, int end)
{
  for (int k = 0; k < n; ++k)
    vis_ABAFwtWriteValue(f, k == 0 ? lead : 1, values[k], k == n - 1 ? end : 0);
}

// Appends to an open keyword line; the caller writes the line break.
void vis_ABAFwtWriteParam(FILE* f, const char* name, double x)
{
  char text[40];
  vdm_FormatField(x, 16, 1, 1, text);
  Print(f, ", %s=%s", name, text);
}

namespace abafwt {

// A name has to pass through here both where it is defined and where it is referred to, or the two
// spellings can differ.
std::string DeckName(const char* name)
{
  std::string s = vis_fwt::NameText(name, 255);
  std::replace(s.begin(), s.end(), '.', '_');
  return s;
}

template <class T, class Read>
std::vector<T> EPropValues(vis_EProp* eprop, int type, Read read)
{
  // An unset value gives an empty vector, which is how callers tell it from a stored zero.
  int flag = 0;
  vis_EPropValueFlag(eprop, type, &flag);
  if (!flag) return {};
  int columns = 0, locations = 0, datatype = 0;
  vis_EPropValueParams(eprop, type, &columns, &locations, &datatype);
  // A size the property cannot tell (a count-sized type) gets room for the
  // largest such count the kit stores per value.
  const long long n = (long long)std::max(columns, 1) * std::max(locations, 1);
  // The size is room and not a count: 6 columns at 2 locations make 12 values, yet the vector has
  // 64 entries. The product is taken as long long so that large dimensions do not overflow an int.
  std::vector<T> values(size_t(std::max(n, 64LL)), T());
  read(eprop, type, values.data());
  return values;
}

std::vector<double> EPropDoubles(vis_EProp* eprop, int type)
{
  return EPropValues<double>(eprop, type, vis_EPropValueDouble);
}

std::vector<int> EPropInts(vis_EProp* eprop, int type)
{
  return EPropValues<int>(eprop, type, vis_EPropValueInteger);
}

}  // namespace abafwt
