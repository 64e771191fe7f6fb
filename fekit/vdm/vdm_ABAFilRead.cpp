// The reading driver of the input-deck library: three walks over the deck's
// keyword cards, the dispatch of each walk, the scoping checks, the error
// reporter every keyword handler fails through, and the unrecognised-input
// log with its report.
#include "vdm/vdm_ABAFil.h"

#include "vdm/vdm_ABACardReader.h"
#include "vdm/vdm_DeckTail.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GProp.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_HashTable_p.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kAbaReadFn = "vdm_ABAFil_ReadInput";

// A copy of text entered under n; false (nothing kept) when memory runs
// out.
bool AbaLogStore(vsy_HashTable* table, int n, const char* text)
{
  const size_t len = std::strlen(text);
  auto* copy = static_cast<char*>(vsy_Malloc(len + 1));
  if (!copy) return false;
  std::memcpy(copy, text, len + 1);
  if (!vsy_hashtable::Enter(table, n, copy)) {
    vsy_Free(copy);
    return false;
  }
  return true;
}

// The top library keeps the log, so that what a part's keywords leave out
// can be listed by the caller too.
vdm_ABAFil* AbaLogOwner(vdm_ABAFil* p)
{
  while (p->parent) p = p->parent;
  return p;
}

void AbaLogEntry(vdm_ABAFil* p, int kind, int param)
{
  vdm_ABAFil* top = AbaLogOwner(p);
  if (!top->log_kinds || !p->reader) return;
  const int n = top->numlog + 1;
  top->numlog = n;
  int line = 0;
  vdm_ABACardReaderGetInteger(p->reader, 1, &line);
  vis_IdTranSetId(top->log_kinds, n, kind);
  vis_IdTranSetId(top->log_lines, n, line);
  char text[VDM_ABAFIL_PATH];
  bool ok = vis_IdTranError(top->log_kinds) == 0 && vis_IdTranError(top->log_lines) == 0;
  vdm_ABACardReaderGetCard(p->reader, text);
  ok = ok && AbaLogStore(top->log_cards, n, text);
  vdm_ABACardReaderGetFileName(p->reader, text);
  ok = ok && AbaLogStore(top->log_files, n, text);
  ok = ok && AbaLogStore(top->log_keywords, n, p->keyword);
  if (kind == -6 || kind == -7) {
    int type = 0;
    vdm_ABACardReaderParam(p->reader, param, text, &type);
    ok = ok && AbaLogStore(top->log_params, n, text);
  }
  if (kind == -7) {
    vdm_ABACardReaderParamString(p->reader, param, text);
    ok = ok && AbaLogStore(top->log_values, n, text);
  }
  // A log that cannot grow ends the reading: what it would leave out could
  // no longer be listed.
  if (!ok) vdm_LibFrameFail(&p->frame, "vdm_ABAFilOpen", SYS_ERROR_MEMORY, "Allocation");
}

const char* AbaLogText(vsy_HashTable* table, int n)
{
  void* text = nullptr;
  vsy_HashTableLookup(table, n, &text);
  return static_cast<const char*>(text);
}

bool AbaIs(const char* kw, const char* name)
{
  return std::strcmp(kw, name) == 0;
}

bool AbaIsAnyOf(const char* kw, const char* const* names)
{
  for (; *names; ++names)
    if (AbaIs(kw, *names)) return true;
  return false;
}

const char* const kAbaMeshKeywords[] = {"ELEMENT", "ELCOPY",      "ELGEN", "ELSET", "NODE",
                                        "NCOPY",   "NFILL",       "NGEN",  "NMAP",  "NSET",
                                        "SYSTEM",  "ORIENTATION", nullptr};
const char* const kAbaScopeKeywords[] = {"PART",        "INSTANCE", "ENDINSTANCE", "ASSEMBLY",
                                         "ENDASSEMBLY", "ENDPART",  nullptr};
// Keywords the first two walks read, passed over in the third.
const char* const kAbaEarlyKeywords[] = {
    "ELEMENT",     "ELCOPY", "ELGEN", "ELSET",     "NODE",   "NCOPY",   "NFILL",
    "NGEN",        "NMAP",   "NSET",  "PARAMETER", "SYSTEM", "SURFACE", "SURFACEDEFINITION",
    "USERELEMENT", "MATRIX", nullptr};

// First walk: the mesh keywords, the *SYSTEM frame, the orientations (so
// that every later mention finds them), the user element types (so that
// *ELEMENT knows them) and the parameter definitions. A deck read again as
// flat keeps the definitions of its first reading, so they are not made
// twice.
void AbaDispatchFirst(vdm_ABAFil* p, const char* kw, bool again)
{
  if (AbaIs(kw, "PARAMETER")) {
    if (!again) vdm_ABAFil_Parameter(p);
  } else if (AbaIs(kw, "ELEMENT"))
    vdm_ABAFil_Element(p);
  else if (AbaIs(kw, "ELCOPY"))
    vdm_ABAFil_Elcopy(p);
  else if (AbaIs(kw, "ELGEN"))
    vdm_ABAFil_Elgen(p);
  else if (AbaIs(kw, "ELSET"))
    vdm_ABAFil_Elset(p);
  else if (AbaIs(kw, "NSET"))
    vdm_ABAFil_Nset(p);
  else if (AbaIs(kw, "NODE"))
    vdm_ABAFil_Node(p);
  else if (AbaIs(kw, "NCOPY"))
    vdm_ABAFil_Ncopy(p);
  else if (AbaIs(kw, "NFILL"))
    vdm_ABAFil_Nfill(p);
  else if (AbaIs(kw, "NGEN"))
    vdm_ABAFil_Ngen(p);
  else if (AbaIs(kw, "NMAP"))
    vdm_ABAFil_Nmap(p);
  else if (AbaIs(kw, "SYSTEM"))
    vdm_ABAFil_System(p);
  else if (AbaIs(kw, "ORIENTATION"))
    vdm_ABAFil_Orientation(p, 1);
  else if (AbaIs(kw, "USERELEMENT"))
    vdm_ABAFil_UserElement(p);
  else if (AbaIs(kw, "MATRIX"))
    vdm_ABAFil_Matrix(p, p->curprop);
}

// Second walk: the surfaces, once every node and element set exists.
void AbaDispatchSecond(vdm_ABAFil* p, const char* kw)
{
  if (AbaIs(kw, "SURFACE"))
    vdm_ABAFil_Surface(p);
  else if (AbaIs(kw, "SURFACEDEFINITION"))
    vdm_ABAFil_SurfaceDefinition(p);
}

// Material keywords fill the material of the last *MATERIAL; without one
// they are passed over.
void AbaDispatchMaterial(vdm_ABAFil* p, const char* kw)
{
  vis_MProp* m = p->curmaterial;
  if (!m) return;
  if (AbaIs(kw, "DENSITY"))
    vdm_ABAFil_Density(p, m, 0);
  else if (AbaIs(kw, "SPECIFICHEAT"))
    vdm_ABAFil_Density(p, m, 20);
  else if (AbaIs(kw, "ELASTIC"))
    vdm_ABAFil_Elastic(p, m);
  else if (AbaIs(kw, "FAILSTRESS"))
    vdm_ABAFil_FailStress(p, m, 1);
  else if (AbaIs(kw, "FAILSTRAIN"))
    vdm_ABAFil_FailStress(p, m, 2);
  else if (AbaIs(kw, "HYPERELASTIC"))
    vdm_ABAFil_Hyperelastic(p, m);
  else if (AbaIs(kw, "CONDUCTIVITY"))
    vdm_ABAFil_Conductivity(p, m);
  else if (AbaIs(kw, "EXPANSION"))
    vdm_ABAFil_Expansion(p, m);
}

const char* const kAbaMaterialKeywords[] = {"DENSITY",      "SPECIFICHEAT", "ELASTIC",
                                            "FAILSTRESS",   "FAILSTRAIN",   "HYPERELASTIC",
                                            "CONDUCTIVITY", "EXPANSION",    nullptr};

// Steps, procedures, boundary conditions and loads; false for another
// keyword.
bool AbaDispatchStep(vdm_ABAFil* p, const char* kw)
{
  static const struct {
    const char* keyword;
    void (*handler)(vdm_ABAFil*);
  } kHandlers[] = {
      {"ENDSTEP", vdm_ABAFil_EndStep},
      {"STATIC", vdm_ABAFil_Static},
      {"DYNAMIC", vdm_ABAFil_Dynamic},
      {"FREQUENCY", vdm_ABAFil_Frequency},
      {"BUCKLE", vdm_ABAFil_Buckle},
      {"HEATTRANSFER", vdm_ABAFil_HeatTransfer},
      {"SUBSTRUCTUREGENERATE", vdm_ABAFil_SubstructureGenerate},
      {"STEADYSTATEDYNAMICS", vdm_ABAFil_SteadyStateDynamics},
      {"SELECTEIGENMODES", vdm_ABAFil_SelectEigenmodes},
      {"GLOBALDAMPING", vdm_ABAFil_GlobalDamping},
      {"MODALDAMPING", vdm_ABAFil_ModalDamping},
      {"BOUNDARY", vdm_ABAFil_Boundary},
      {"CLOAD", vdm_ABAFil_Cload},
      {"BASEMOTION", vdm_ABAFil_BaseMotion},
      {"TEMPERATURE", vdm_ABAFil_Temperature},
      {"INITIALCONDITIONS", vdm_ABAFil_InitialConditions},
      {"RETAINEDNODALDOFS", vdm_ABAFil_RetainedNodalDofs},
      {"DLOAD", vdm_ABAFil_Dload},
      {"DSLOAD", vdm_ABAFil_Dsload},
      {"FILM", [](vdm_ABAFil* p) { vdm_ABAFil_Film(p, 0); }},
      {"RADIATE", [](vdm_ABAFil* p) { vdm_ABAFil_Film(p, 1); }},
      {"SFILM", vdm_ABAFil_Sfilm},
      {"DFLUX", vdm_ABAFil_Dflux},
      {"DSFLUX", vdm_ABAFil_Dsflux},
      {"CFLUX", vdm_ABAFil_Cflux},
      {"FILMPROPERTY", vdm_ABAFil_FilmProperty},
      {"ELFILE", [](vdm_ABAFil* p) { vdm_ABAFil_OutputRequest(p, 0); }},
      {"NODEFILE", [](vdm_ABAFil* p) { vdm_ABAFil_OutputRequest(p, 0); }},
      {"ELPRINT", [](vdm_ABAFil* p) { vdm_ABAFil_OutputRequest(p, 1); }},
      {"NODEPRINT", [](vdm_ABAFil* p) { vdm_ABAFil_OutputRequest(p, 1); }},
  };
  if (AbaIs(kw, "STEP")) {
    vdm_ABAFil_Step(p);
    // A step ends the model data: later property keywords fill nothing.
    p->curmaterial = nullptr;
    p->curprop = nullptr;
    return true;
  }
  for (const auto& h : kHandlers) {
    if (!AbaIs(kw, h.keyword)) continue;
    h.handler(p);
    return true;
  }
  return false;
}

// Third walk: the title, orientation axes, transforms, materials,
// amplitudes, sections and their sub-options; every other keyword the earlier walks do not read is logged
// until its handler is built.
void AbaDispatchThird(vdm_ABAFil* p, const char* kw)
{
  if (AbaIsAnyOf(kw, kAbaEarlyKeywords) || AbaIsAnyOf(kw, kAbaScopeKeywords)) return;
  if (AbaIsAnyOf(kw, kAbaMaterialKeywords)) return AbaDispatchMaterial(p, kw);
  if (AbaIs(kw, "HEADING"))
    vdm_ABAFil_Heading(p);
  else if (AbaIs(kw, "ORIENTATION"))
    vdm_ABAFil_Orientation(p, 2);
  else if (AbaIs(kw, "TRANSFORM"))
    vdm_ABAFil_Transform(p);
  else if (AbaIs(kw, "MATERIAL"))
    vdm_ABAFil_Material(p);
  else if (AbaIs(kw, "AMPLITUDE"))
    vdm_ABAFil_Amplitude(p);
  else if (AbaIs(kw, "SOLIDSECTION"))
    vdm_ABAFil_SolidSection(p);
  else if (AbaIs(kw, "SHELLSECTION"))
    vdm_ABAFil_ShellSection(p);
  else if (AbaIs(kw, "SHELLGENERALSECTION"))
    vdm_ABAFil_ShellGeneralSection(p);
  else if (AbaIs(kw, "MEMBRANESECTION"))
    vdm_ABAFil_MembraneSection(p);
  else if (AbaIs(kw, "COHESIVESECTION"))
    vdm_ABAFil_CohesiveSection(p);
  else if (AbaIs(kw, "GAP"))
    vdm_ABAFil_Gap(p);
  else if (AbaIs(kw, "SPRING"))
    vdm_ABAFil_SpringDashpot(p, 47);
  else if (AbaIs(kw, "DASHPOT"))
    vdm_ABAFil_SpringDashpot(p, 48);
  else if (AbaIs(kw, "MASS"))
    vdm_ABAFil_Mass(p);
  else if (AbaIs(kw, "ROTARYINERTIA"))
    vdm_ABAFil_RotaryInertia(p);
  else if (AbaIs(kw, "BEAMSECTION"))
    vdm_ABAFil_BeamSection(p);
  else if (AbaIs(kw, "BEAMGENERALSECTION"))
    vdm_ABAFil_BeamGeneralSection(p);
  else if (AbaIs(kw, "CENTROID"))
    vdm_ABAFil_Centroid(p, p->curprop);
  else if (AbaIs(kw, "SHEARCENTER"))
    vdm_ABAFil_ShearCenter(p, p->curprop);
  else if (AbaIs(kw, "SECTIONPOINTS"))
    vdm_ABAFil_SectionPoints(p, p->curprop);
  else if (AbaIs(kw, "TRANSVERSESHEARSTIFFNESS"))
    vdm_ABAFil_TransverseShearStiffness(p, p->curprop);
  else if (AbaIs(kw, "NODALTHICKNESS"))
    vdm_ABAFil_NodalThickness(p);
  else if (AbaIs(kw, "NORMAL"))
    vdm_ABAFil_Normal(p);
  else if (AbaIs(kw, "RELEASE"))
    vdm_ABAFil_Release(p);
  else if (AbaIs(kw, "MPC"))
    vdm_ABAFil_Mpc(p);
  else if (AbaIs(kw, "EQUATION"))
    vdm_ABAFil_Equation(p);
  else if (AbaIs(kw, "COUPLING"))
    vdm_ABAFil_Coupling(p);
  else if (AbaIs(kw, "DISTRIBUTING"))
    vdm_ABAFil_CouplingMethod(p, 1);
  else if (AbaIs(kw, "KINEMATIC"))
    vdm_ABAFil_CouplingMethod(p, 2);
  else if (AbaIs(kw, "KINEMATICCOUPLING"))
    vdm_ABAFil_KinematicCoupling(p);
  else if (AbaIs(kw, "DISTRIBUTINGCOUPLING"))
    vdm_ABAFil_DistributingCoupling(p);
  else if (AbaIs(kw, "TIE"))
    vdm_ABAFil_Tie(p);
  else if (AbaIs(kw, "CONTACTPAIR"))
    vdm_ABAFil_ContactPair(p);
  else if (AbaIs(kw, "SURFACEINTERACTION"))
    vdm_ABAFil_SurfaceInteraction(p);
  else if (AbaIs(kw, "SURFACEBEHAVIOR"))
    vdm_ABAFil_SurfaceBehavior(p, p->curprop);
  else if (AbaIs(kw, "FRICTION"))
    vdm_ABAFil_Friction(p, p->curprop);
  else if (AbaIs(kw, "CO-SIMULATION"))
    vdm_ABAFil_CoSimulation(p);
  else if (AbaIs(kw, "PHYSICALCONSTANTS"))
    vdm_ABAFil_PhysicalConstants(p);
  else if (AbaIs(kw, "CYCLICSYMMETRYMODEL"))
    vdm_ABAFil_CyclicSymmetryModel(p);
  else if (!AbaDispatchStep(p, kw))
    vdm_ABAFil_LogKeyword(p);
}

// What the walks share besides the libraries: the library keywords run on
// (the top one, or the part being read) and whether the deck places
// anything.
// A *PART, *INSTANCE, *ASSEMBLY or *STEP the deck opened and has not ended yet.
struct AbaOpenBlock {
  const char* name;  // as the deck's keyword, "PART"
  int line;
};

struct AbaWalkState {
  vdm_ABAFil* cur = nullptr;
  bool placed = false;
  // The blocks open where the first walk has got to, the innermost last: those still open
  // at the deck's end say it may be cut short.
  std::vector<AbaOpenBlock> open;
};

// The blocks that a deck opens and ends, the ending keyword of each.
const struct {
  const char* open;
  const char* end;
  const char* shown;
} kAbaBlocks[] = {{"PART", "ENDPART", "PART"},
                  {"INSTANCE", "ENDINSTANCE", "INSTANCE"},
                  {"ASSEMBLY", "ENDASSEMBLY", "ASSEMBLY"},
                  {"STEP", "ENDSTEP", "STEP"}};

// Keeps the open blocks up to date with the keyword of the line given: an end closes the
// innermost block of its kind (an end without one is the scope checks' to refuse).
void AbaTrackBlocks(AbaWalkState* w, const char* kw, int line)
{
  for (const auto& b : kAbaBlocks) {
    if (AbaIs(kw, b.open)) {
      w->open.push_back({b.shown, line});
      return;
    }
    if (!AbaIs(kw, b.end)) continue;
    for (size_t k = w->open.size(); k-- > 0;)
      if (std::strcmp(w->open[k].name, b.shown) == 0) {
        w->open.erase(w->open.begin() + long(k), w->open.end());
        return;
      }
    return;
  }
}

// A deck that ends inside a block it opened, or on the beginning of a keyword, was cut
// short there, or written without the block's end: it is read, and the reading says so.
void AbaWarnCut(vdm_ABAFil* p, const AbaWalkState& w)
{
  vdm_DeckTail tail;
  const bool read = vdm_DeckTailRead(p->filename, &tail) != 0;
  const std::string keyword = read ? vdm_DeckTailAbaqusKeywordCut(tail) : std::string();
  // The count reads the whole deck once more: only a message that names the line pays it.
  const auto lastLine = [&] { return std::to_string(read ? vdm_DeckTailLastLine(tail) : 0); };
  if (w.open.empty() && keyword.empty()) {
    // a last line of blanks or data without its line end: the copy stopped inside a line,
    // though the lines before it read as a whole deck
    const std::string unended = read ? vdm_DeckTailAbaqusUnended(tail) : std::string();
    if (unended.empty()) return;
    const std::string last = lastLine();
    const std::string message =
        "The deck ends at line " + last + (unended.rfind("inside", 0) == 0 ? " " : ", ") + unended +
        ": the last line " + last +
        " has no line end: the deck may be cut short, filename= " + p->filename;
    vsy_ErrorReport(kAbaReadFn, SYS_ERROR_NONE, message.c_str());
    return;
  }
  std::string message = "The deck ends at line " + lastLine();
  if (read && !tail.ended) message += " (a line without its line end)";
  if (!keyword.empty()) message += " inside the keyword line " + keyword + ", a keyword cut short";
  for (size_t k = w.open.size(); k-- > 0;)
    message +=
        std::string(k + 1 == w.open.size() && keyword.empty() ? " inside *" : ", and inside *") +
        w.open[k].name + " of line " + std::to_string(w.open[k].line) + " without *END " +
        w.open[k].name;
  message += ": it may be cut short, filename= " + std::string(p->filename);
  vsy_ErrorReport(kAbaReadFn, SYS_ERROR_NONE, message.c_str());
}

void AbaUseDomainMaps(vdm_ABAFil* top, vdm_ABAFilDomain* d)
{
  top->nodemap = d ? d->nodemap : nullptr;
  top->elemmap = d ? d->elemmap : nullptr;
}

vdm_ABAFilDomain* AbaAssemblyDomain(vdm_ABAFil* top)
{
  void* found = nullptr;
  if (top->domains) vsy_DictionaryLookup(top->domains, "Assembly", &found);
  return static_cast<vdm_ABAFilDomain*>(found);
}

// The scoping keywords. The first two walks check that every end has its
// opening keyword; the third relies on them.
// The two lines that follow a refusal or an unresolved reference: the file and line of
// the current card, and the card as read.
void AbaReportWhere(vdm_ABAFil* p)
{
  char file[VDM_ABAFIL_PATH] = "";
  char card[VDM_ABAFIL_NAME] = "";
  int line = 0;
  if (p->reader) {
    vdm_ABACardReaderGetFileName(p->reader, file);
    vdm_ABACardReaderGetInteger(p->reader, 1, &line);
    vdm_ABACardReaderGetCard(p->reader, card);
  }
  char message[VDM_ABAFIL_PATH + VDM_ABAFIL_NAME * 2];
  std::snprintf(message, sizeof message, "filename:%s, line:%d", file, line);
  vsy_ErrorReport(nullptr, 0, message);
  std::snprintf(message, sizeof message, "card image:%s", card);
  vsy_ErrorReport(nullptr, 0, message);
}

// The refusal of an end keyword whose block was never opened, followed, as the error
// reporter's refusals are, by the lines that say where it stands.
void AbaScopeUnopened(vdm_ABAFil* top, const char* what)
{
  vdm_LibFrameFail(&top->frame, kAbaReadFn, SYS_ERROR_FORMAT, what);
  AbaReportWhere(top);
}

void AbaScope(vdm_ABAFil* top, AbaWalkState* w, int walk, const char* kw)
{
  vdm_ABAFil* cur = w->cur;
  const bool check = walk < 3;
  std::memcpy(top->keyword, kw, sizeof top->keyword);
  if (AbaIs(kw, "PART")) {
    vdm_ABAFil* part = nullptr;
    vdm_ABAFil_Part(top, &part);
    if (!part) return;
    if (cur != top) cur->in_part = 0;
    part->in_part = 1;
    part->curprop = nullptr;
    w->cur = part;
  } else if (AbaIs(kw, "ENDPART")) {
    if (check && !cur->in_part)
      return AbaScopeUnopened(top, "END PART detected without corresponding PART");
    cur->in_part = 0;
    w->cur = top;
  } else if (cur != top) {
    // An instance or the assembly inside a part's definition.
    vdm_ABAFilReportError(top, 7, "");
  } else if (AbaIs(kw, "INSTANCE")) {
    w->placed = true;
    vdm_ABAFilDomain* d = nullptr;
    vdm_ABAFil_Instance(top, &d);
    if (!d) return;
    if (walk == 1) vdm_ABAFilInstanceMesh(top, d);
    if (walk == 3) vdm_ABAFilInstanceSets(top, d);
    if (walk == 3 && !top->frame.ierr) vdm_ABAFilInstanceProps(top, d);
    if (top->frame.ierr) return;
    AbaUseDomainMaps(top, d);
    top->in_instance = 1;
    top->curdomain = d;
  } else if (AbaIs(kw, "ENDINSTANCE")) {
    if (check && !top->in_instance)
      return AbaScopeUnopened(top, "END INSTANCE detected without corresponding INSTANCE");
    AbaUseDomainMaps(top, AbaAssemblyDomain(top));
    std::memcpy(top->scope_name, top->assembly_name, sizeof top->scope_name);
    top->in_instance = 0;
    top->curdomain = nullptr;
  } else if (AbaIs(kw, "ASSEMBLY")) {
    w->placed = true;
    vdm_ABAFilDomain* d = nullptr;
    vdm_ABAFil_Assembly(top, &d);
    if (!d) return;
    AbaUseDomainMaps(top, d);
    top->in_assembly = 1;
  } else if (AbaIs(kw, "ENDASSEMBLY")) {
    if (check && !top->in_assembly)
      return AbaScopeUnopened(top, "END ASSEMBLY detected without corresponding ASSEMBLY");
    top->scope_name[0] = 0;
    if (walk == 3) AbaUseDomainMaps(top, nullptr);
    top->in_assembly = 0;
  }
}

// The kit objects a keyword wrote store their own codes when they cannot
// grow; such a failure ends the reading, since the model would be read
// with parts missing.
bool AbaObjectsFailed(vdm_ABAFil* p)
{
  int code = vis_ConnectError(p->connect);
  if (!code) code = vdm_ABAFilIdMapError(p->nodemap);
  if (!code) code = vdm_ABAFilIdMapError(p->elemmap);
  for (vis_IdTran* set : p->keysets)
    if (!code && set) code = vis_IdTranError(set);
  p->keysets[0] = p->keysets[1] = nullptr;
  if (!code) return false;
  vdm_LibFrameFail(&p->frame, "vdm_ABAFilOpen", code, "Allocation");
  return true;
}

// A coupling is read as a point element over its reference node (its first node) and the
// nodes it couples, which no picture draws: a reference node no other element uses is named,
// as other nodes no drawn element uses are, rather than lost in silence.
void AbaWarnCouplingNodes(vdm_ABAFil* p)
{
  if (p->numel < 1 || p->numnp < 1) return;
  std::vector<char> used(size_t(p->numnp) + 1, 0);
  std::vector<int> refs, list;
  for (int e = 1; e <= p->numel; ++e) {
    int shape = 0, maxi = 0, maxj = 0, maxk = 0, cls = 0, count = 0;
    vis_ConnectTopology(p->connect, e, &shape, &maxi, &maxj, &maxk);
    vis_ConnectElemAssoc(p->connect, 0, 1, &e, &cls);
    vis_ConnectElemNodeSize(p->connect, e, &count);
    if (count <= 0) continue;
    list.assign(size_t(count), 0);
    vis_ConnectElemNode(p->connect, e, &count, list.data());
    if (cls == 10 && shape == 0 && count > 1) {
      if (list[0] >= 1 && list[0] <= p->numnp) refs.push_back(list[0]);
      continue;
    }
    for (int k = 0; k < count; ++k)
      if (list[size_t(k)] >= 1 && list[size_t(k)] <= p->numnp) used[size_t(list[size_t(k)])] = 1;
  }
  std::vector<int> ids;
  for (const int n : refs) {
    if (used[size_t(n)]) continue;
    used[size_t(n)] = 1;  // named once
    int id = 0;
    vis_ConnectNodeAssoc(p->connect, 10, 1, &n, &id);
    ids.push_back(id);
  }
  if (ids.empty()) return;
  std::string shown;
  for (size_t i = 0; i < ids.size() && i < 8; ++i)
    shown += (i ? ", " : "") + std::to_string(ids[i]);
  if (ids.size() > 8) shown += " and " + std::to_string(ids.size() - 8) + " more";
  const std::string message = std::to_string(ids.size()) +
                              " coupling reference node(s) no drawn element uses: couplings "
                              "are read, not drawn (nodes " +
                              shown + ")";
  vsy_ErrorReport(kAbaReadFn, SYS_ERROR_NONE, message.c_str());
}

// A *RESTART card with READ: the deck's model is read from the restart file of an earlier
// run.
void AbaNoteRestart(vdm_ABAFil* p, int line)
{
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (std::strncmp(name, "READ", 4) == 0) p->restartread = line;
  }
}

// One walk over the deck; false when reading is to end (an error, or an
// interrupt from the monitor). Progress and interrupts go through the top
// library; a part's keywords run on the part's library.
bool AbaWalkCards(vdm_ABAFil* p, int walk, int* hasparts, AbaWalkState* w)
{
  for (;;) {
    int status = 0;
    vdm_ABACardReaderNextKeyword(p->reader, &status);
    if (vdm_ABAFilReaderFailed(p)) return false;
    if (status == 4) return true;
    if (status == 6) continue;
    if (status != 1) {
      char cause[VDM_ABACARDREADER_MESSAGE] = "";
      vdm_ABACardReaderKeywordCause(p->reader, cause);
      vdm_LibFrameFail(&p->frame, kAbaReadFn, SYS_ERROR_FORMAT, cause);
      return false;
    }
    char kw[VDM_ABAFIL_NAME];
    vdm_ABACardReaderGetKeyword(p->reader, kw);
    int line = 0;
    vdm_ABACardReaderGetInteger(p->reader, 1, &line);
    std::snprintf(p->statustext, sizeof p->statustext, "pass %d line number %d keyword %s",
                  walk == 3 ? 2 : 1, line, kw);
    if (vdm_ABAFilMonitor(p)) {
      p->interrupted = 1;
      return false;
    }
    vdm_ABAFil* cur = w->cur;
    std::memcpy(cur->keyword, kw, sizeof cur->keyword);
    if (walk == 1) AbaTrackBlocks(w, kw, line);
    if (walk == 1 && AbaIs(kw, "RESTART") && !p->restartread) AbaNoteRestart(p, line);
    if (walk < 3 && *hasparts == -1) {
      if (AbaIsAnyOf(kw, kAbaMeshKeywords))
        *hasparts = 0;
      else if (AbaIsAnyOf(kw, kAbaScopeKeywords))
        *hasparts = 1;
    }
    if (AbaIsAnyOf(kw, kAbaScopeKeywords)) {
      if (!p->parts_flat) AbaScope(p, w, walk, kw);
      if (p->frame.ierr) return false;
    } else if (walk == 1) {
      AbaDispatchFirst(cur, kw, p->parts_flat != 0);
    } else if (walk == 2) {
      AbaDispatchSecond(cur, kw);
    } else if (walk == 3) {
      AbaDispatchThird(cur, kw);
    }
    if (cur->frame.ierr || AbaObjectsFailed(cur)) return false;
    if (vdm_ABAFilReaderFailed(p)) return false;
    // Data cards the handler left are read as text and dropped; those of a
    // keyword it did not read at all are jumped over when an earlier walk
    // found where they end (most of a mesh deck's lines, in the later walks).
    if (vdm_ABACardReaderSkipData(p->reader)) continue;
    for (;;) {
      vdm_ABACardReaderReadData(p->reader, 3, &status);
      if (status != 2) break;
    }
    if (vdm_ABAFilReaderFailed(p)) return false;
  }
}

// A walk that ends inside a part hands its error to the top library, and
// the next walk starts on the top library again.
bool AbaWalk(vdm_ABAFil* p, int walk, int* hasparts, AbaWalkState* w)
{
  // A walk's sub-option keywords fill only what that walk made.
  p->curprop = nullptr;
  if (walk == 1) w->open.clear();
  const bool ok = AbaWalkCards(p, walk, hasparts, w);
  if (w->cur != p) {
    if (w->cur->frame.ierr && !p->frame.ierr) p->frame.ierr = w->cur->frame.ierr;
    w->cur->in_part = 0;
    w->cur = p;
  }
  return ok && !p->frame.ierr;
}

// Drops the log entries after the first count, so that a walk read again
// logs its cards once.
void AbaLogTruncate(vdm_ABAFil* top, int count)
{
  vsy_HashTable* tables[] = {top->log_keywords, top->log_cards, top->log_params, top->log_values,
                             top->log_files};
  for (int n = count + 1; n <= top->numlog; ++n)
    for (vsy_HashTable* t : tables) {
      if (!t) continue;
      void* text = nullptr;
      vsy_HashTableLookup(t, n, &text);
      if (!text) continue;
      vsy_Free(text);
      vsy_HashTableRemove(t, n);
    }
  if (top->numlog > count) top->numlog = count;
}

// After the mesh keywords: an element of the model or of a part that names a node no card
// defined refuses the deck (its node would stand at the origin).
bool AbaMadeNodesRefused(vdm_ABAFil* p)
{
  if (vdm_ABAFilMadeNodesRefused(p)) return true;
  if (!p->parts) return false;
  vsy_DictionaryInitIterOrder(p->parts);
  for (;;) {
    const char* name = nullptr;
    void* part = nullptr;
    vsy_DictionaryNextIter(p->parts, &name, &part);
    if (!name) return false;
    auto* lib = static_cast<vdm_ABAFil*>(part);
    if (vdm_ABAFilMadeNodesRefused(lib)) {
      // a part's failure is the deck's, with its message
      p->frame.ierr = lib->frame.ierr;
      return true;
    }
  }
}

void AbaReadEndPartLibrary(void* lib)
{
  vdm_ABAFilEnd(static_cast<vdm_ABAFil*>(lib));
}

// Decks written for other solvers wrap their whole mesh in *PART without
// ever placing it; such a deck is read again with the part keywords passed
// over, as a flat deck, rather than opened empty. Only when the first walk
// put nothing into the model itself, so nothing is read twice.
bool AbaReadPartsFlat(vdm_ABAFil* p, const AbaWalkState& w, int hasparts)
{
  if (hasparts != 1 || w.placed || p->numnp || p->numel || p->numnset || p->numelset ||
      p->numsurfset || p->numusertype)
    return false;
  vsy_DictionaryForEach(p->parts, AbaReadEndPartLibrary);
  vsy_DictionaryClear(p->parts);
  p->parts_flat = 1;
  return true;
}

// Periods separate scopes, so part names and the node-set names of parts
// may not hold one.
bool AbaCheckPartNames(vdm_ABAFil* p)
{
  vsy_DictionaryInitIterOrder(p->parts);
  for (;;) {
    const char* name = nullptr;
    void* data = nullptr;
    vsy_DictionaryNextIter(p->parts, &name, &data);
    if (!name) return true;
    if (std::strchr(name, '.')) {
      vdm_LibFrameFailText(&p->frame, kAbaReadFn, SYS_ERROR_FORMAT,
                           "Part %s has invalid period in name", name);
      return false;
    }
    auto* part = static_cast<vdm_ABAFil*>(data);
    if (!part->nset_names) continue;
    vsy_DictionaryInitIterOrder(part->nset_names);
    for (;;) {
      const char* set = nullptr;
      void* sd = nullptr;
      vsy_DictionaryNextIter(part->nset_names, &set, &sd);
      if (!set) break;
      if (!std::strchr(set, '.')) continue;
      char message[VDM_ABAFIL_NAME * 4];
      std::snprintf(message, sizeof message, "Set %s in part %s has invalid period in name", set,
                    name);
      vdm_LibFrameFail(&p->frame, kAbaReadFn, SYS_ERROR_FORMAT, message);
      return false;
    }
  }
}

}  // namespace

extern "C" {

int vdm_ABAFilReaderFailed(vdm_ABAFil* p)
{
  const int code = vdm_ABACardReaderError(p->reader);
  if (!code) return 0;
  char message[VDM_ABACARDREADER_MESSAGE] = "";
  if (code == SYS_ERROR_VALUE || code == SYS_ERROR_FORMAT || code == SYS_ERROR_FILE)
    vdm_ABACardReaderMessage(p->reader, message);
  vdm_LibFrameFail(&p->frame, kAbaReadFn, code, message);
  return 1;
}

void vdm_ABAFil_ReadInput(vdm_ABAFil* p, int* hasparts)
{
  vis_GPropSetValuec(p->gprop, 5, "ABAQUS");
  vis_GPropSetValuei(p->gprop, 2, p->frame.open);
  *hasparts = -1;
  p->interrupted = 0;
  p->parts_flat = 0;
  AbaWalkState w;
  w.cur = p;
  const int logged = p->numlog;
  p->droppedelems = 0;
  p->repeatedelems = 0;
  p->extraelems = 0;
  p->restartread = 0;
  if (!AbaWalk(p, 1, hasparts, &w) || p->interrupted) return;
  if (AbaReadPartsFlat(p, w, *hasparts)) {
    AbaLogTruncate(p, logged);
    p->droppedelems = 0;
    p->repeatedelems = 0;
    p->extraelems = 0;
    vdm_ABACardReaderRewind(p->reader);
    if (!AbaWalk(p, 1, hasparts, &w) || p->interrupted) return;
  }
  if (AbaMadeNodesRefused(p)) return;
  vdm_ABACardReaderRewind(p->reader);
  p->create_domains = 0;
  if (!AbaWalk(p, 2, hasparts, &w) || p->interrupted) return;
  if (*hasparts == 1 && !p->parts_flat && !AbaCheckPartNames(p)) return;
  if (p->numel == 0 && p->droppedelems > 0) {
    // every element block is of a type the reader cannot read: the type is the cause
    const std::string message =
        std::string(
            "No element of a known type is left: element type of no kind the reader "
            "knows passed over, ") +
        p->droppedtype + ", line= " + std::to_string(p->droppedline) + " (" +
        std::to_string(p->droppedelems) + " such elements), filename= " + p->droppedfile;
    return vdm_LibFrameFail(&p->frame, kAbaReadFn, SYS_ERROR_OPERATION, message.c_str());
  }
  if (p->numnp == 0 && p->numel == 0 && p->restartread > 0) {
    const std::string message =
        "A restart deck: *RESTART, READ at line " + std::to_string(p->restartread) +
        " reads its model from the restart file of an earlier run, which this program does "
        "not read; the deck defines no nodes or elements, filename= " +
        std::string(p->filename);
    return vdm_LibFrameFail(&p->frame, kAbaReadFn, SYS_ERROR_OPERATION, message.c_str());
  }
  if (p->numnp == 0 || p->numel == 0) {
    // a deck cut inside a data block holds what came before: say where it ends
    std::string message = "No nodes or elements defined";
    vdm_DeckTail tail;
    if (vdm_DeckTailRead(p->filename, &tail) && !vdm_DeckTailAbaqusBlock(tail).empty())
      message += "; the file ends at line " + std::to_string(vdm_DeckTailLastLine(tail)) +
                 " inside the data of " + vdm_DeckTailAbaqusBlock(tail);
    else if (const std::string ends = vdm_DeckTailEnds(p->filename); !ends.empty())
      message += "; " + ends;
    return vdm_LibFrameFail(&p->frame, kAbaReadFn, SYS_ERROR_OPERATION, message.c_str());
  }
  vdm_ABACardReaderRewind(p->reader);
  p->create_domains = 0;
  if (!AbaWalk(p, 3, hasparts, &w) || p->interrupted) return;
  vdm_ABAFilBeamMaterials(p);
  // A restraint case still open at the end is closed as a step would.
  p->rcasekey = std::abs(p->rcasekey);
  // Contact pairs, co-simulation regions and couplings of the top library,
  // then the couplings of every part.
  vdm_ABAFil_MakeContactPairs(p);
  if (!p->frame.ierr) vdm_ABAFil_MakeCoSimPairs(p);
  if (!p->frame.ierr) vdm_ABAFil_MakeCouplings(p);
  if (p->parts) {
    vsy_DictionaryInitIterOrder(p->parts);
    for (;;) {
      const char* name = nullptr;
      void* part = nullptr;
      vsy_DictionaryNextIter(p->parts, &name, &part);
      if (!name || p->frame.ierr) break;
      auto* lib = static_cast<vdm_ABAFil*>(part);
      vdm_ABAFil_MakeCouplings(lib);
      // A part's failure is the deck's.
      if (lib->frame.ierr) p->frame.ierr = lib->frame.ierr;
    }
  }
  // A deck that places no instance: every part holds the elements of the set it is named
  // after.
  if (!p->frame.ierr && !w.placed) vdm_ABAFilNameFlatParts(p);
  if (p->droppedelems > 0 && !p->frame.ierr) {
    const std::string message = std::string(
                                    "Element type of no kind the reader knows passed "
                                    "over, ") +
                                p->droppedtype + ", line= " + std::to_string(p->droppedline) +
                                ", filename= " + p->droppedfile + " (" +
                                std::to_string(p->droppedelems) + " such elements)";
    vsy_ErrorReport(kAbaReadFn, SYS_ERROR_NONE, message.c_str());
  }
  if (!p->frame.ierr) AbaWarnCouplingNodes(p);
  if (p->extraelems > 0 && !p->frame.ierr) {
    const std::string message =
        "Element " + std::to_string(p->extraid) + " gives " + std::to_string(p->extragiven) +
        " nodes, a " + p->extratype + " takes " + std::to_string(p->extrataken) +
        ": read with its first " + std::to_string(p->extrataken) +
        ", the others left out, line= " + std::to_string(p->extraline) +
        ", filename= " + p->extrafile +
        " (elements with more nodes than their type: " + std::to_string(p->extraelems) + ")";
    vsy_ErrorReport(kAbaReadFn, SYS_ERROR_NONE, message.c_str());
  }
  if (p->repeatedelems > 0 && !p->frame.ierr) {
    const std::string message =
        "Element " + std::to_string(p->repeatedid) + " is given again at line " +
        std::to_string(p->repeatedline) + ", filename= " + p->repeatedfile +
        ": the later card is kept and its sets list it once (elements given again: " +
        std::to_string(p->repeatedelems) + ")";
    vsy_ErrorReport(kAbaReadFn, SYS_ERROR_NONE, message.c_str());
  }
  if (!p->frame.ierr) AbaWarnCut(p, w);
}

void vdm_ABAFilReportError(vdm_ABAFil* p, int kind, const char* text)
{
  static const struct {
    int kind, code;
    const char* format;
    bool file;
  } kinds[] = {
      {1, SYS_ERROR_VALUE, "Set not found, keyword= %s, set= %s", false},
      {2, SYS_ERROR_VALUE, "keyword= %s, parameter= %s", false},
      {3, SYS_ERROR_OPERATION, "Data line missing, keyword= %s", false},
      {5, SYS_ERROR_VALUE, "Improper value, keyword= %s", false},
      {6, SYS_ERROR_FILE, "Improper file, filename= %s", true},
      {7, SYS_ERROR_OPERATION, "Improper level, keyword= %s", false},
      {8, SYS_ERROR_VALUE, "Instance not found, keyword= %s, set= %s", false},
      {9, SYS_ERROR_VALUE, "Part not found, keyword= %s, part= %s", false},
      {10, SYS_ERROR_VALUE, "Amplitude not found, keyword= %s, set= %s", false},
  };
  if (!text) text = "";
  char message[VDM_ABAFIL_PATH + VDM_ABAFIL_NAME * 2];
  for (const auto& k : kinds) {
    if (k.kind != kind) continue;
    if (k.file)
      std::snprintf(message, sizeof message, k.format, text);
    else
      std::snprintf(message, sizeof message, k.format, p->keyword, text);
    vdm_LibFrameFail(&p->frame, "vdm_ABAFilOpen", k.code, message);
    break;
  }
  AbaReportWhere(p);
}

void vdm_ABAFil_LogKeyword(vdm_ABAFil* p)
{
  AbaLogEntry(p, -5, -1);
}

void vdm_ABAFil_GetParam(vdm_ABAFil* p, int i, char* name, char* value)
{
  int type = 0;
  vdm_ABACardReaderParam(p->reader, i, name, &type);
  vdm_ABACardReaderParamString(p->reader, i, value);
}

int vdm_ABAFilNumParams(vdm_ABAFil* p)
{
  int n = 0;
  vdm_ABACardReaderNumParam(p->reader, &n);
  return n;
}

int vdm_ABAFilNumItems(vdm_ABAFil* p)
{
  int n = 0;
  vdm_ABACardReaderNumData(p->reader, &n);
  return n;
}

int vdm_ABAFilItemInt(vdm_ABAFil* p, int k)
{
  int v = 0;
  vdm_ABACardReaderDataInt(p->reader, k - 1, &v);
  return v;
}

double vdm_ABAFilItemDouble(vdm_ABAFil* p, int k)
{
  double v = 0.0;
  vdm_ABACardReaderDataDouble(p->reader, k - 1, &v);
  return v;
}

int vdm_ABAFilItemType(vdm_ABAFil* p, int k)
{
  int t = 0;
  vdm_ABACardReaderDataType(p->reader, k - 1, &t);
  return t;
}

int vdm_ABAFilReadCard(vdm_ABAFil* p)
{
  int status = 0;
  vdm_ABACardReaderReadData(p->reader, 1, &status);
  return status;
}

int vdm_ABAFilMatchValue(const char* value, const char* const* listed, int count, int letters)
{
  const size_t len = std::strlen(value);
  for (int k = 0; k < count; ++k) {
    const bool same =
        letters > 0 ? len >= size_t(letters) && std::strncmp(value, listed[k], size_t(letters)) == 0
                    : std::strcmp(value, listed[k]) == 0;
    if (same) return k + 1;
  }
  // A shorter value counts when it can name one listed value only.
  if (len == 0) return 0;
  int found = 0;
  for (int k = 0; k < count; ++k) {
    const size_t compared = letters > 0 ? size_t(letters) : std::strlen(listed[k]);
    if (len >= compared || std::strncmp(value, listed[k], len) != 0) continue;
    if (found) return 0;
    found = k + 1;
  }
  return found;
}

void vdm_ABAFil_LogParam(vdm_ABAFil* p, int i)
{
  AbaLogEntry(p, -6, i);
}

void vdm_ABAFil_LogParamValue(vdm_ABAFil* p, int i)
{
  AbaLogEntry(p, -7, i);
}

void vdm_ABAFil_LogDataLine(vdm_ABAFil* p)
{
  AbaLogEntry(p, -8, -1);
}

void vdm_ABAFil_PrintLog(vdm_ABAFil* p)
{
  if (p->numlog <= 0) return;
  std::printf("Number of invalid/unrecognized lines: %d\n", p->numlog);
  for (int n = 1; n <= p->numlog; ++n) {
    int line = 0, kind = 0;
    vis_IdTranGetId(p->log_lines, n, &line);
    vis_IdTranGetId(p->log_kinds, n, &kind);
    std::printf("\nLine number:     %d\n", line);
    const char* type = kind == -5   ? "Unrecognized keyword"
                       : kind == -6 ? "Unrecognized parameter"
                       : kind == -7 ? "Unrecognized parameter value"
                       : kind == -8 ? "Unrecognized dataline"
                                    : nullptr;
    if (type) std::printf("Type:            %s\n", type);
    const char* file = AbaLogText(p->log_files, n);
    const char* card = AbaLogText(p->log_cards, n);
    const char* keyword = AbaLogText(p->log_keywords, n);
    std::printf("File name:       %s\n", file ? file : "");
    std::printf("Card image:      %s\n", card ? card : "");
    std::printf("Keyword:         %s\n", keyword ? keyword : "");
    const char* param = AbaLogText(p->log_params, n);
    if (param && param[0]) std::printf("Parameter:       %s\n", param);
    const char* value = AbaLogText(p->log_values, n);
    if (value && value[0]) std::printf("Parameter value: %s\n", value);
  }
}

}  // extern "C"
