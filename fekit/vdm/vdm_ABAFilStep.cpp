// Steps of the input-deck library: every *STEP ... *END STEP block becomes
// one solution property (two for a buckling step: a static base step and
// the buckling step), whose class and analysis values the procedure
// keywords give and which *END STEP completes with its load case,
// restraint case, titles and output requests.
#include "vdm/vdm_ABAFil.h"

#include "vdm/vdm_ABACardReader.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_LCase.h"
#include "vis/vis_SProp.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_HashTable_p.h"
#include "vsy/vsy_List.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Added to a time of 1.0 this vanishes in double precision, so such a step ends where it starts;
// from a time of 0 it leaves 1e-36.
constexpr double kAbaStepTiny = 1e-36;  // the time a frequency or buckling step takes

// Records the failure in the frame and returns normally, so each caller has to leave by itself
// afterwards.
void AbaStepFail(vdm_ABAFil* p)
{
  vdm_LibFrameFail(&p->frame, "vdm_ABAFilOpen", SYS_ERROR_MEMORY, "Allocation");
}

// Positions count from 1. Position 0 gives null without asking the list, which is what a look at
// the step before step 1 comes to.
vis_SProp* AbaStepAt(vdm_ABAFil* p, int position)
{
  if (position < 1 || !p->sprops) return nullptr;
  void* sp = nullptr;
  vsy_ListGet(p->sprops, position, &sp);
  return static_cast<vis_SProp*>(sp);
}

vis_SProp* AbaStepCurrent(vdm_ABAFil* p)
{
  return AbaStepAt(p, p->curstep);
}

// The text must hold at least that many letters to match: NLGEOM matches "NLGE" with 4, but NLG
// does not. Case counts.
bool AbaStepPrefix(const char* text, const char* word, size_t letters)
{
  return std::strncmp(text, word, letters) == 0;
}

void AbaStepLogParams(vdm_ABAFil* p)
{
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) vdm_ABAFil_LogParam(p, i);
}

// The inside-step test of the procedures: outside a step the keyword is
// out of place and reading ends.
bool AbaStepInside(vdm_ABAFil* p)
{
  if (p->instep) return true;
  vdm_ABAFilReportError(p, 7, p->keyword);
  return false;
}

// Item n of the card last read, counted from 0.
int AbaStepInt(vdm_ABAFil* p, int n)
{
  return vdm_ABAFilItemInt(p, n + 1);
}
double AbaStepDouble(vdm_ABAFil* p, int n)
{
  return vdm_ABAFilItemDouble(p, n + 1);
}
// Tells a blank item from a typed 0, so that a keyword can leave a value unset instead of writing
// 0 over it.
bool AbaStepGiven(vdm_ABAFil* p, int n)
{
  return vdm_ABAFilItemType(p, n + 1) != 0;
}

// A value that was never set reads as 0.0, since the flag is asked before the value is fetched.
double AbaStepValue(vis_SProp* sp, int type)
{
  int flag = 0;
  vis_SPropValueFlag(sp, type, &flag);
  double v = 0.0;
  if (flag) vis_SPropValueDouble(sp, type, &v);
  return v;
}

// The integer twin of AbaStepValue: 0 also stands for "not set", which lets *END STEP test value
// 76 on a step of any class.
int AbaStepIntValue(vis_SProp* sp, int type)
{
  int flag = 0;
  vis_SPropValueFlag(sp, type, &flag);
  int v = 0;
  if (flag) vis_SPropValueInteger(sp, type, &v);
  return v;
}

// The current step defined anew by a procedure (its values cleared), with
// the procedure's codes; NULL when there is no step.
vis_SProp* AbaStepProcedure(vdm_ABAFil* p, int procedure, int analysis, int sclass)
{
  vis_SProp* sp = AbaStepCurrent(p);
  if (!sp) return nullptr;
  // The codes are kept in the deck as well as in the property, because *END STEP looks at the
  // analysis code again.
  p->procedure = procedure;
  p->analysis = analysis;
  // Values written to the step before this call are lost, so a procedure keyword calls this first
  // and sets its own values after it.
  vis_SPropDef(sp, sclass);
  vis_SPropSetValuei(sp, 0, analysis);
  return sp;
}

// The end is an absolute time, not a duration: a step of length 1 starting at 2 is written as 2,
// increment, 3.
void AbaStepTimes(vis_SProp* sp, double start, double increment, double end)
{
  vis_SPropSetValued(sp, 5, start);
  vis_SPropSetValued(sp, 6, increment);
  vis_SPropSetValued(sp, 7, end);
}

void AbaStepFile(vdm_ABAFil* p, int code)
{
  // A code that comes when the array is full is dropped without a report.
  if (p->numfiled < VDM_ABAFIL_FILED) p->filed[p->numfiled++] = code;
}

// Value 9 is written only beside a nonzero case; without one the step gets a plain 0 in value 8.
void AbaStepRestraintValues(vis_SProp* sp, int rcase)
{
  if (rcase != 0) {
    vis_SPropSetValuei(sp, 8, rcase);
    vis_SPropSetValued(sp, 9, 1.0);
  } else {
    vis_SPropSetValuei(sp, 8, 0);
  }
}

// Empty texts are left unset. The step's name and description are emptied by each *STEP, so a step
// without them does not inherit those of the step before.
void AbaStepTitleValues(vdm_ABAFil* p, vis_SProp* sp)
{
  if (p->title[0]) vis_SPropSetValuec(sp, 19, p->title);
  if (p->stepname[0]) vis_SPropSetValuec(sp, 21, p->stepname);
  if (p->stepdesc[0]) vis_SPropSetValuec(sp, 49, p->stepdesc);
}

// The vector calls carry no length, so each count is stored before its array, and an empty array
// is not passed at all.
void AbaStepResultValues(vdm_ABAFil* p, vis_SProp* sp)
{
  vis_SPropSetValuei(sp, 32, p->numprinted);
  if (p->numprinted) vis_SPropSetValueiv(sp, 33, p->printed);
  vis_SPropSetValuei(sp, 30, p->numfiled);
  if (p->numfiled) vis_SPropSetValueiv(sp, 31, p->filed);
}

// Text cards while they come; the first kept bounded in line (when not
// NULL).
void AbaStepTextCards(vdm_ABAFil* p, char* line, size_t size)
{
  for (bool first = true;; first = false) {
    int status = 0;
    vdm_ABACardReaderReadData(p->reader, 3, &status);
    if (status != 2) return;
    // Later cards are still read, though not kept, so that the reader gets past the whole text
    // block.
    if (!first || !line) continue;
    char text[VDM_ABAFIL_NAME];
    vdm_ABACardReaderDataString(p->reader, 0, text);
    // One character is held back for the closing null: a size of 81 keeps at most 80 characters. A
    // caller that passes a line must therefore give a size of at least 1.
    const size_t n = strnlen(text, size - 1);
    std::memcpy(line, text, n);
    line[n] = 0;
  }
}

// In the first step: the initial-condition case marks the dynamic and heat
// transfer procedures.
void AbaStepInitialCase(vdm_ABAFil* p, vis_SProp* sp)
{
  // Later steps get no value 10, whatever initial-condition case the deck holds.
  if (p->curstep != 1) return;
  void* ic = nullptr;
  vsy_HashTableLookup(p->icases, 1, &ic);
  if (ic) vis_SPropSetValuei(sp, 10, 1);
}

// The parameter value names which of the listed words (first four
// letters), 0 for none.
int AbaStepWord(const char* value, const char* const* words, int count)
{
  return vdm_ABAFilMatchValue(value, words, count, 4);
}

// Reports at once, but an error already stored in the frame stays, so the first failure is the one
// the caller sees.
void AbaStepPriorMissing(vdm_ABAFil* p)
{
  vsy_ErrorReport("vdm_ABAFilOpen", SYS_ERROR_OPERATION, "Prior FREQUENCY step does not exist");
  if (!p->frame.ierr) p->frame.ierr = SYS_ERROR_OPERATION;
}

// Three unit gravity load cases after the newest, one per global axis,
// named by the step as its own load cases.
void AbaStepGravityCases(vdm_ABAFil* p, vis_SProp* sp)
{
  // With 4 load cases in the deck the new keys are 5, 6 and 7, and this array hands them to the
  // step in axis order.
  int keys[3] = {0, 0, 0};
  for (int axis = 0; axis < 3; ++axis) {
    vis_LCase* lc = vis_LCaseBegin();
    const int key = p->numlcase + 1;
    // Once entered, the case belongs to the table; until then it is this function's to end. The
    // counter moves only after the entry succeeds, so a failure leaves no gap in the keys.
    if (!lc || !vsy_hashtable::Enter(p->lcases, key, lc)) {
      vis_LCaseEnd(lc);
      return AbaStepFail(p);
    }
    p->numlcase = key;
    vis_LCaseSetId(lc, key);
    vis_LCaseSetObject(lc, 2070, p->gridfun);
    double field[4][3] = {};
    // Only the first of the four vectors is filled, with 1 along the current axis; the other three
    // stay zero.
    field[0][axis] = 1.0;
    vis_LCaseSetAcceldv(lc, field[0], field[1], field[2], field[3]);
    keys[axis] = key;
  }
  vis_SPropSetValuei(sp, 2, 3);
  vis_SPropSetValueiv(sp, 3, keys);
  // Marks the step as having its own load cases: *END STEP then leaves values 2 to 4 alone and
  // files one more result code.
  vis_SPropSetValuei(sp, 76, 1);
}

}  // namespace

extern "C" {

// Opens a step: reads the parameters, adds an empty property after the current one and resets what
// is counted per step. The property has no class until a procedure keyword gives it one.
void vdm_ABAFil_Step(vdm_ABAFil* p)
{
  p->stepname[0] = 0;
  bool perturbation = false;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (AbaStepPrefix(name, "PERT", 4)) {
      perturbation = true;
    } else if (AbaStepPrefix(name, "NAME", 4)) {
      const size_t n = strnlen(value, VDM_ABAFIL_STEPNAME);
      std::memcpy(p->stepname, value, n);
      p->stepname[n] = 0;
    } else if (AbaStepPrefix(name, "NLGE", 4)) {
      // NLGEOM alone or NLGEOM=YES turns the setting on and other values turn it off. Without the
      // parameter it keeps the state of the step before.
      p->nlgeom = !value[0] || std::strcmp(value, "YES") == 0;
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  // A perturbation step is linear itself but does not touch nlgeom. After a step with NLGEOM, a
  // PERTURBATION step gives nonlinear 0, and a plain step after that gives 1 again.
  p->nonlinear = p->nlgeom && !perturbation;
  p->hasfilm = 0;
  vis_SProp* sp = vis_SPropBegin();
  if (!sp) return AbaStepFail(p);
  vsy_ListInsert(p->sprops, p->curstep + 1, sp);
  if (vsy_ListError(p->sprops)) {
    // The list did not take the property, so it is ended here, and curstep still names the last
    // good step.
    vis_SPropEnd(sp);
    return AbaStepFail(p);
  }
  p->curstep += 1;
  vis_SPropSetId(sp, p->curstep);
  p->stepdesc[0] = 0;
  AbaStepTextCards(p, p->stepdesc, sizeof p->stepdesc);
  p->instep = 1;
  // Remembers the newest load case from before the step; keys above it are entered later.
  p->stepbase = p->numlcase;
  // Output requests do not carry over: without this reset the step would also write the codes
  // gathered for the step before.
  p->numprinted = p->numfiled = 0;
  p->outfreq = 0;
}

// Completes the current step in a fixed order: settle the newest load case, split or adapt the
// property by its class, write the values common to all classes, then close the step. The order
// matters because the class decides which property receives the loads and which result codes are
// counted.
void vdm_ABAFil_EndStep(vdm_ABAFil* p)
{
  if (!AbaStepInside(p)) return;
  AbaStepLogParams(p);
  vis_SProp* sp = AbaStepCurrent(p);
  if (!sp) return;
  // The key is stored back without its sign. Removed restraints zero only what this step names;
  // the key itself stays for later steps.
  const int r = std::abs(p->rcasekey);
  p->rcasekey = r;
  const int steprcase = p->restraints_removed ? 0 : r;
  bool hasloads = false;
  if (p->numlcase != 0) {
    void* data = nullptr;
    vsy_HashTableLookup(p->lcases, p->numlcase, &data);
    int exist = 0;
    if (data) vis_LCaseExist(static_cast<vis_LCase*>(data), &exist);
    if (exist) {
      hasloads = true;
    } else {
      // An empty newest case is dropped and its key becomes free: with numlcase 3, case 3 goes,
      // the count falls to 2 and the next case is 3 again. The lookups by key and the inittemp
      // test have to come before the count is lowered.
      vis_LCaseEnd(static_cast<vis_LCase*>(data));
      vsy_HashTableRemove(p->lcases, p->numlcase);
      // An initial-temperature case without temperatures goes with it.
      if (p->inittemp == p->numlcase) p->inittemp = 0;
      p->numlcase -= 1;
      p->stepbase = p->numlcase;
    }
  }
  int sclass = 0;
  vis_SPropInq(sp, &sclass);
  bool split = false;
  if (sclass == 3) {
    // The buckling step follows a static base step that carries the
    // step's loads and restraints.
    vis_SProp* base = vis_SPropBegin();
    if (!base) return AbaStepFail(p);
    // The buckling property goes one position up before the base step takes its old position, so
    // the list never loses the only reference to it.
    vsy_ListInsert(p->sprops, p->curstep + 1, sp);
    if (vsy_ListError(p->sprops)) {
      vis_SPropEnd(base);
      return AbaStepFail(p);
    }
    vsy_ListInsert(p->sprops, p->curstep, base);
    vis_SPropDef(base, 1);
    vis_SPropSetId(base, p->curstep);
    vis_SPropSetId(sp, p->curstep + 1);
    vis_SPropSetValuei(base, 0, 1);
    // The base property is new and has no values, so the nonlinear setting is carried over from
    // the one *BUCKLE filled.
    vis_SPropSetValuei(base, 16, AbaStepIntValue(sp, 16));
    vis_SPropSetValuei(sp, 22, p->curstep + 1);
    AbaStepRestraintValues(sp, steprcase);
    AbaStepTitleValues(p, sp);
    AbaStepResultValues(p, sp);
    // These replace the times *BUCKLE wrote. With steptime 2 the base step runs from 2 to 3 and
    // the buckling step starts at 3.
    AbaStepTimes(base, p->steptime, 1.0, p->steptime + 1.0);
    p->steptime = AbaStepValue(base, 7);
    AbaStepTimes(sp, p->steptime, kAbaStepTiny, p->steptime + kAbaStepTiny);
    p->steptime = AbaStepValue(sp, 7);
    // From here on sp is the base step, so the loads, restraints and remaining values below go to
    // it; the buckling step already has its own titles, restraints and results.
    sp = base;
    split = true;
  } else if (sclass == 5) {
    // The codes must be added before AbaStepResultValues stores the count, or the step would not
    // ask for them.
    AbaStepFile(p, 52);
    AbaStepFile(p, 53);
    if (AbaStepIntValue(sp, 76)) AbaStepFile(p, 54);
  } else if (sclass == 2 && p->basename_boundary) {
    // ReDef changes the class of the frequency step; Def would clear the values *FREQUENCY wrote.
    vis_SPropReDef(sp, 5);
    AbaStepFile(p, 52);
    AbaStepFile(p, 53);
  }
  vis_SPropSetValuei(sp, 22, p->curstep);
  // Analysis code 2 comes from *HEAT TRANSFER, which leaves value 16 unset; a density or a film in
  // the step sets it here.
  if (p->analysis == 2 && (p->hasdensity || p->hasfilm)) vis_SPropSetValuei(sp, 16, 1);
  AbaStepRestraintValues(sp, steprcase);
  AbaStepTitleValues(p, sp);
  // A step with its own load cases, as the gravity cases of *SUBSTRUCTURE GENERATE, keeps them;
  // otherwise it names the newest case, or none.
  const int ownloads = AbaStepIntValue(sp, 76);
  if (hasloads && !ownloads) {
    vis_SPropSetValuei(sp, 2, 1);
    vis_SPropSetValuei(sp, 3, p->numlcase);
    vis_SPropSetValued(sp, 4, 1.0);
  } else if (!hasloads && !ownloads) {
    vis_SPropSetValuei(sp, 2, 0);
  }
  if (p->curstep == 1) {
    vis_SPropSetValuei(sp, 25, p->inittemp);
    vis_SPropSetValuei(sp, 14, p->tempflag);
  }
  if (p->curmcase != 0) vis_SPropSetValuei(sp, 18, p->curmcase);
  AbaStepResultValues(p, sp);
  // No output frequency given counts as 1.
  vis_SPropSetValuei(sp, 26, p->outfreq ? p->outfreq : 1);
  p->instep = 0;
  AbaStepTextCards(p, nullptr, 0);
  // The split made two steps out of one. If the base step is 2, the buckling step is 3, and the
  // next *STEP must go to 4.
  if (split) p->curstep += 1;
  // Cleared so that the base-name boundary acts on this step alone.
  p->basename_boundary = 0;
  if (vis_SPropError(sp)) AbaStepFail(p);
}

void vdm_ABAFil_Static(vdm_ABAFil* p)
{
  if (!AbaStepInside(p)) return;
  AbaStepLogParams(p);
  vis_SProp* sp = AbaStepProcedure(p, 1, 1, 1);
  if (!sp) return;
  vis_SPropSetValuei(sp, 16, p->nonlinear);
  vis_SPropSetValuei(sp, 15, p->nlgeom);
  vis_SPropSetValuei(sp, 14, p->tempflag);
  // The default is one increment of length 1. With steptime 2 and a card "0.1, 5" the step becomes
  // 2, 0.1, 7, and the next step starts at 7.
  AbaStepTimes(sp, p->steptime, 1.0, p->steptime + 1.0);
  // Only a card with items gives times: real decks carry blank lines here.
  if (vdm_ABAFilReadCard(p) == 2 && vdm_ABAFilNumItems(p) > 0) {
    vis_SPropSetValued(sp, 6, AbaStepDouble(p, 0));
    vis_SPropSetValued(sp, 7, p->steptime + AbaStepDouble(p, 1));
  }
  // Read back from the property, so the time is right whether the default or the card set the end.
  p->steptime = AbaStepValue(sp, 7);
}

void vdm_ABAFil_Dynamic(vdm_ABAFil* p)
{
  if (!AbaStepInside(p)) return;
  int fixed = 0;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    // EXPLICIT is accepted without effect, and only other parameters are logged.
    if (AbaStepPrefix(name, "DIRE", 4))
      fixed = 1;
    else if (!AbaStepPrefix(name, "EXPL", 4))
      vdm_ABAFil_LogParam(p, i);
  }
  vis_SProp* sp = AbaStepProcedure(p, 4, 1, 4);
  if (!sp) return;
  vis_SPropSetValuei(sp, 17, 1 - p->quadratic);
  vis_SPropSetValuei(sp, 16, p->nonlinear);
  vis_SPropSetValuei(sp, 15, p->nlgeom);
  vis_SPropSetValuei(sp, 14, p->tempflag);
  vis_SPropSetValuei(sp, 56, fixed);
  AbaStepInitialCase(p, sp);
  vdm_ABAFilReadCard(p);
  const double dt = AbaStepDouble(p, 0), period = AbaStepDouble(p, 1);
  double minimum = AbaStepDouble(p, 2), maximum = AbaStepDouble(p, 3);
  // Takes the smaller of dt and 1e-5 of the period. For period 1, a dt of 0.01 gives 1e-5, while a
  // dt of 1e-6 gives 1e-6.
  if (minimum == 0.0) minimum = dt < 1e-5 * period ? dt : 1e-5 * period;
  if (maximum == 0.0) maximum = period;
  AbaStepTimes(sp, p->steptime, dt, p->steptime + period);
  vis_SPropSetValued(sp, 42, minimum);
  vis_SPropSetValued(sp, 43, maximum);
  p->steptime = AbaStepValue(sp, 7);
}

// The solver decides how the card is read. After the count, LANCZOS has items for values 11, 12
// and 13, while SUBSPACE has only 12 and 13, so the same column can mean different values.
void vdm_ABAFil_Frequency(vdm_ABAFil* p)
{
  static const char* const kSolvers[] = {"SUBSPACE", "LANCZOS"};
  static const char* const kNorms[] = {"DISPLACEMENT", "MASS"};
  bool lanczos = true;
  int norm = 8;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (AbaStepPrefix(name, "EIGE", 4)) {
      const int w = AbaStepWord(value, kSolvers, 2);
      if (w == 0)
        vdm_ABAFil_LogParamValue(p, i);
      else
        lanczos = w == 2;
    } else if (AbaStepPrefix(name, "NORM", 4)) {
      const int w = AbaStepWord(value, kNorms, 2);
      // DISPLACEMENT gives 8 and MASS gives 7; a word that is neither leaves the default 8.
      if (w) norm = w == 1 ? 8 : 7;
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  vis_SProp* sp = AbaStepProcedure(p, 2, 1, 2);
  if (!sp) return;
  vis_SPropSetValuei(sp, 16, p->nonlinear);
  AbaStepTimes(sp, p->steptime, kAbaStepTiny, p->steptime + kAbaStepTiny);
  p->steptime = AbaStepValue(sp, 7);
  vis_SPropSetValuei(sp, 39, norm);
  if (vdm_ABAFilReadCard(p) != 2) return vdm_ABAFilReportError(p, 3, p->keyword);
  // The last match wins: 1 without a count, 2 with one, 3 when the shift is given. A LANCZOS card
  // "10, , 500" stores count 10 and value 12 as 500, and the code stays 2.
  int interval = 1;
  const int count = AbaStepInt(p, 0);
  if (count != 0) {
    vis_SPropSetValuei(sp, 1, count);
    interval = 2;
  }
  int shift = 0;
  if (lanczos) {
    if (AbaStepGiven(p, 1)) vis_SPropSetValued(sp, 11, AbaStepDouble(p, 1));
    if (AbaStepGiven(p, 2)) vis_SPropSetValued(sp, 12, AbaStepDouble(p, 2));
    shift = 3;
  } else {
    if (AbaStepGiven(p, 1)) vis_SPropSetValued(sp, 12, AbaStepDouble(p, 1));
    shift = 2;
  }
  if (AbaStepGiven(p, shift)) {
    vis_SPropSetValued(sp, 13, AbaStepDouble(p, shift));
    interval = 3;
  }
  vis_SPropSetValuei(sp, 34, interval);
}

void vdm_ABAFil_Buckle(vdm_ABAFil* p)
{
  if (!AbaStepInside(p)) return;
  // The order is the reverse of that in *FREQUENCY: here match 1 is LANCZOS, and SUBSPACE is the
  // default.
  static const char* const kSolvers[] = {"LANCZOS", "SUBSPACE"};
  bool lanczos = false;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (AbaStepPrefix(name, "EIGE", 4)) {
      const int w = AbaStepWord(value, kSolvers, 2);
      if (w == 0) return vdm_ABAFil_LogParamValue(p, i);
      lanczos = w == 1;
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  vis_SProp* sp = AbaStepProcedure(p, 3, 1, 3);
  if (!sp) return;
  vis_SPropSetValuei(sp, 16, p->nonlinear);
  // Provisional times: *END STEP writes the real ones when it puts the base step in front.
  AbaStepTimes(sp, 0.0, 1.0, 1.0);
  if (vdm_ABAFilReadCard(p) != 2) return vdm_ABAFilReportError(p, 3, p->keyword);
  const int count = AbaStepInt(p, 0);
  if (count != 0) vis_SPropSetValuei(sp, 1, count);
  vis_SPropSetValuei(sp, 34, 3);
  vis_SPropSetValued(sp, 13, 0.0);
  // Only LANCZOS has an item for value 11, which moves the one for value 12 from the second item
  // to the third.
  int upper = 1;
  if (lanczos) {
    if (AbaStepGiven(p, 1)) vis_SPropSetValued(sp, 11, AbaStepDouble(p, 1));
    upper = 2;
  }
  if (AbaStepGiven(p, upper)) vis_SPropSetValued(sp, 12, AbaStepDouble(p, upper));
}

void vdm_ABAFil_HeatTransfer(vdm_ABAFil* p)
{
  if (!AbaStepInside(p)) return;
  bool steady = false;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    // The card reader gives STEADY STATE without its blank.
    if (AbaStepPrefix(name, "STEA", 4))
      steady = true;
    else
      vdm_ABAFil_LogParam(p, i);
  }
  // Steady state shares class 1 with *STATIC and transient shares class 4 with *DYNAMIC; analysis
  // code 2 is what tells heat transfer apart.
  vis_SProp* sp = AbaStepProcedure(p, steady ? 1 : 4, 2, steady ? 1 : 4);
  if (!sp) return;
  vis_SPropSetValuei(sp, 17, 1 - p->quadratic);
  AbaStepTimes(sp, 0.0, 1.0, 1.0);
  AbaStepInitialCase(p, sp);
  if (vdm_ABAFilReadCard(p) == 2 && vdm_ABAFilNumItems(p) > 0) {
    // The times run from 0 and the card's end is taken as it stands; steptime is neither added nor
    // moved on.
    vis_SPropSetValued(sp, 6, AbaStepDouble(p, 0));
    vis_SPropSetValued(sp, 7, AbaStepDouble(p, 1));
  }
}

void vdm_ABAFil_SubstructureGenerate(vdm_ABAFil* p)
{
  if (!AbaStepInside(p)) return;
  int mass = 0, gravity = 0;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    const bool yes = AbaStepPrefix(value, "YES", 3);
    // A parameter given twice stays on once any of its values was YES.
    if (AbaStepPrefix(name, "MASS", 4))
      mass = mass || yes;
    else if (AbaStepPrefix(name, "GRAV", 4))
      gravity = gravity || yes;
    else
      vdm_ABAFil_LogParam(p, i);
  }
  vis_SProp* sp = AbaStepProcedure(p, 5, 1, 5);
  if (!sp) return;
  vis_SPropSetValuei(sp, 17, mass);
  vis_SPropSetValuei(sp, 34, 0);
  // Has to follow AbaStepProcedure, which would clear the load case values written here.
  if (gravity) AbaStepGravityCases(p, sp);
}

void vdm_ABAFil_SteadyStateDynamics(vdm_ABAFil* p)
{
  int interval = 3;
  bool direct = false;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (name[0] == 'I') {
      if (value[0] == 'E')
        interval = 3;
      else if (value[0] == 'R')
        interval = 2;
      else
        vdm_ABAFil_LogParamValue(p, i);
    } else if (AbaStepPrefix(name, "FREQ", 4)) {
      if (!AbaStepPrefix(value, "LI", 2)) vdm_ABAFil_LogParamValue(p, i);
    } else if (AbaStepPrefix(name, "DIRECT", 6)) {
      direct = true;
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  vis_SProp* sp = AbaStepCurrent(p);
  if (!sp) return;
  if (!direct) {
    // In step 1 this asks for position 0 and gets null, which ends in the report below.
    vis_SProp* prior = AbaStepAt(p, p->curstep - 1);
    if (!prior) return AbaStepPriorMissing(p);
    vis_SPropReDef(sp, 6);
    int pclass = 0;
    vis_SPropInq(prior, &pclass);
    // A plain frequency step is turned into class 5, keeping its values, so that this step can
    // build on its modes. A step of another class is left as it is.
    if (pclass == 2) vis_SPropReDef(prior, 5);
    vis_SPropSetValuei(sp, 75, 1);
  } else {
    vis_SPropDef(sp, 6);
  }
  std::vector<double> lower, upper, bias;
  std::vector<int> points;
  while (vdm_ABAFilReadCard(p) == 2) {
    lower.push_back(AbaStepDouble(p, 0));
    upper.push_back(AbaStepDouble(p, 1));
    const int n = AbaStepInt(p, 2);
    // Fewer than 2 points, a blank item included, becomes 20.
    points.push_back(n < 2 ? 20 : n);
    bias.push_back(AbaStepDouble(p, 3));
  }
  // Without cards the step keeps its new class but gets no frequency ranges.
  if (lower.empty()) return;
  vis_SPropSetValuei(sp, 69, interval);
  // The number of ranges goes in before the four arrays, which hold one entry per card each and
  // are passed without a length.
  vis_SPropSetValuei(sp, 70, int(lower.size()));
  vis_SPropSetValuedv(sp, 71, lower.data());
  vis_SPropSetValuedv(sp, 72, upper.data());
  vis_SPropSetValuedv(sp, 74, bias.data());
  vis_SPropSetValueiv(sp, 73, points.data());
  if (vis_SPropError(sp)) AbaStepFail(p);
}

// Leaves no step of its own. With curstep 3, step 2 becomes class 5, step 3 is freed and curstep
// falls to 2, so the *END STEP that follows completes step 2. Both properties are looked up before
// the list changes.
void vdm_ABAFil_SelectEigenmodes(vdm_ABAFil* p)
{
  vis_SProp* prior = AbaStepAt(p, p->curstep - 1);
  if (!prior) return AbaStepPriorMissing(p);
  vis_SProp* sp = AbaStepCurrent(p);
  if (!sp) return;
  vis_SPropReDef(prior, 5);
  // The step folds into the frequency step before it: nothing keeps the
  // freed property.
  vsy_ListRemove(p->sprops, p->curstep);
  vis_SPropEnd(sp);
  p->curstep -= 1;
  // The mode cards are read past and not used.
  while (vdm_ABAFilReadCard(p) == 2) {}
}

// Writes to the property directly, so it must come after the procedure keyword of the step, which
// clears the values. Both values are written each time: a second card with only BETA sets alpha
// back to 0.
void vdm_ABAFil_GlobalDamping(vdm_ABAFil* p)
{
  if (!AbaStepInside(p)) return;
  double alpha = 0.0, beta = 0.0;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (AbaStepPrefix(name, "ALPH", 4)) vdm_ABACardReaderParamDouble(p->reader, i, &alpha);
    if (AbaStepPrefix(name, "BETA", 4)) vdm_ABACardReaderParamDouble(p->reader, i, &beta);
  }
  vis_SProp* sp = AbaStepCurrent(p);
  if (!sp) return;
  // A parameter not given damps nothing: 0.
  vis_SPropSetValued(sp, 57, alpha);
  vis_SPropSetValued(sp, 58, beta);
}

void vdm_ABAFil_ModalDamping(vdm_ABAFil* p)
{
  if (!AbaStepInside(p)) return;
  // 5 takes one value per card and 6 takes two; the type must be settled before the cards are
  // read.
  int type = 5;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (AbaStepPrefix(name, "VI", 2)) {
      if (value[0] == 'F')
        type = 5;
      else if (AbaStepPrefix(value, "RA", 2))
        type = 6;
      else
        vdm_ABAFil_LogParamValue(p, i);
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  vis_SProp* sp = AbaStepCurrent(p);
  if (!sp) return;
  std::vector<double> x, values;
  while (vdm_ABAFilReadCard(p) == 2) {
    x.push_back(AbaStepDouble(p, 0));
    values.push_back(AbaStepDouble(p, 1));
    // The two values of a card stay side by side: three cards give 3 entries in x and 6 in values,
    // ordered by card.
    if (type == 6) values.push_back(AbaStepDouble(p, 2));
  }
  if (x.empty()) return;
  vis_SPropSetValuei(sp, 68, type);
  int id = 0;
  // The curve gets its id here, and the step refers to it only by that number. Without cards
  // neither a curve nor a damping type is set.
  vdm_ABAFilNewTCurve(p, type == 6 ? 2 : 1, int(x.size()), x.data(), values.data(), &id);
  vis_SPropSetValuei(sp, 67, id);
}

}  // extern "C"
