// The executive and case control sections of an input deck: the solution,
// one solution property per subcase with its constraint selections, titles
// and requested results, a selection record per subcase for the load and
// temperature cases, and the SET lists that become node and element sets
// once the model is read.
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASFilio.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_SProp.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_List_p.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Turns the commands of an input deck's control sections into solution properties, one per subcase
// position. vdm_NASFil_CaseControl takes one command word at a time and hands it to a handler,
// which reads the rest of the statement through p->reader. SOL makes the first property, and what
// is read before any SUBCASE is both written to it and, for most selections, kept in p for later
// subcases; the first SUBCASE then takes that property over. Load and temperature choices wait in
// p and in the subcase records until vdm_NASFil_SubcaseLoads, called once the model is complete,
// merges them into each property.
constexpr const char* kNasCaseFn = "vdm_NASFil_ReadBULKDATA";
// solution property value types
constexpr int kNasCaseAnalysis = 0;
// The count is what says how many entries the two lists after it hold; with a count of 0 the lists
// are not written. The filed and printed result codes below work the same way.
constexpr int kNasCaseNumLoads = 2;
constexpr int kNasCaseLoadIds = 3;
constexpr int kNasCaseLoadFactors = 4;
constexpr int kNasCaseTimeInit = 5;
constexpr int kNasCaseTimeStep = 6;
constexpr int kNasCaseTimeEnd = 7;
constexpr int kNasCaseRestraint = 8;
constexpr int kNasCaseRestraintFactor = 9;
constexpr int kNasCaseInitial = 10;
constexpr int kNasCaseThermal = 14;
constexpr int kNasCaseNonlinear = 16;
constexpr int kNasCaseDiagMass = 17;
constexpr int kNasCaseMpc = 18;
constexpr int kNasCaseTitle = 19;
constexpr int kNasCaseSubtitle = 20;
constexpr int kNasCaseLabel = 21;
constexpr int kNasCaseId = 22;
constexpr int kNasCaseTempRef = 25;
constexpr int kNasCaseFrequency = 26;
constexpr int kNasCaseNumFiled = 30;
constexpr int kNasCaseFiled = 31;
constexpr int kNasCaseNumPrinted = 32;
constexpr int kNasCasePrinted = 33;
constexpr int kNasCaseMassFactor = 37;

// The kit result code of each requested result kind.
constexpr int kNasCaseResultCodes[17] = {1,  35, 30,  98, 3, 2,  94,  15, 6,
                                         70, 81, 119, 4,  5, 51, 117, -1};

// Compares only as many characters as the prefix has, so "STRESS" matches "STRE", while a word
// shorter than the prefix fails at its terminator. Case matters.
bool NasCaseStarts(const char* word, const char* prefix)
{
  return std::strncmp(word, prefix, std::strlen(prefix)) == 0;
}

vis_SProp* NasCaseAt(vdm_NASFil* p, int position)
{
  // p->subcase is 0 until a SOL or SUBCASE has made a property, so handlers get null here and
  // leave without storing anything.
  if (position < 1) return nullptr;
  void* sp = nullptr;
  vsy_ListGet(p->sprops, position, &sp);
  return static_cast<vis_SProp*>(sp);
}

vis_SProp* NasCaseCurrent(vdm_NASFil* p)
{
  return NasCaseAt(p, p->subcase);
}

// The solution property at the position, made when absent.
vis_SProp* NasCaseMake(vdm_NASFil* p, int position)
{
  vis_SProp* sp = NasCaseAt(p, position);
  if (sp) return sp;
  sp = vis_SPropBegin();
  if (!sp) {
    vdm_LibFrameFail(&p->frame, kNasCaseFn, SYS_ERROR_MEMORY, "");
    return nullptr;
  }
  // The id set here is the list position; the deck's own subcase number goes separately into
  // kNasCaseId.
  vis_SPropSetId(sp, position);
  // Until the list has accepted the property nothing else refers to it, so a failed entry has to
  // end it here.
  if (!vsy_list::Enter(p->sprops, position, sp)) {
    vis_SPropEnd(sp);
    vdm_LibFrameFail(&p->frame, kNasCaseFn, SYS_ERROR_MEMORY, "");
    return nullptr;
  }
  return sp;
}

// Null for a position without a record, which is the case for a property made by SOL that no
// SUBCASE has followed.
vdm_NASFilSelect* NasCaseRecord(vdm_NASFil* p, int position)
{
  void* r = nullptr;
  if (position >= 1) vsy_ListGet(p->subcaserecs, position, &r);
  return static_cast<vdm_NASFilSelect*>(r);
}

// The number starts at 0, which the load, temperature and constraint selections treat as "none
// selected".
int NasCaseInt(vdm_NASFil* p)
{
  int n = 0;
  vdm_NASFilioCommandInt(p->reader, &n);
  return n;
}

// Blanks and equal signs in front are dropped, so "= 12" and "12" both give "12". The caller's
// buffer must hold VDM_NASFILIO_LINE characters.
void NasCaseText(vdm_NASFil* p, char* text)
{
  char raw[VDM_NASFILIO_LINE];
  vdm_NASFilioCommandText(p->reader, raw);
  const char* t = raw;
  while (*t == ' ' || *t == '=') ++t;
  vsy_CFormatString(text, VDM_NASFILIO_LINE, "%s", t);
}

// The time values describe a single step from 0 to 1. With analysis false the analysis type stays
// unset, and vdm_NASFil_SubcaseLoads tests for exactly that before it writes thermal values.
void NasCaseStatic(vis_SProp* sp, int physics, bool analysis, int nonlinear)
{
  if (analysis) vis_SPropSetValuei(sp, kNasCaseAnalysis, physics);
  vis_SPropSetValuei(sp, kNasCaseNonlinear, nonlinear);
  vis_SPropSetValued(sp, kNasCaseTimeInit, 0.0);
  vis_SPropSetValued(sp, kNasCaseTimeStep, 1.0);
  vis_SPropSetValued(sp, kNasCaseTimeEnd, 1.0);
  vis_SPropSetValuei(sp, kNasCaseFrequency, 1);
}

// The solution number of a SOL statement's text.
int NasCaseSolution(char* text)
{
  if (std::strstr(text, "600") || std::strstr(text, "601") || std::strstr(text, "700")) {
    // "600,106": the solver number first, the solution after it
    char* comma = std::strchr(text, ',');
    // For "600,106" the comma becomes a blank, the first word is skipped and " 106" is moved to
    // the front, so the number read below is 106. Without a comma the text is left as it is.
    if (comma) {
      *comma = ' ';
      const char* t = text;
      while (*t == ' ') ++t;
      while (*t && *t != ' ') ++t;
      // Source and destination overlap in the same buffer, so this must be memmove; the extra 1
      // carries the terminator along.
      std::memmove(text, t, std::strlen(t) + 1);
    }
  }
  char* t = text;
  while (*t == ' ') ++t;
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(t, &end, 10);
  while (end && *end == ' ') ++end;
  // The text counts as a number only when digits were read, nothing but blanks follows and the
  // value fits an int; otherwise it is tried as a name.
  if (end != t && end && !*end && errno != ERANGE && n >= INT_MIN && n <= INT_MAX) return int(n);
  static const struct {
    const char* name;
    int sol;
  } names[] = {{"STATIC1", 1},   {"MODES", 3},     {"BUCKLING", 5},   {"SESTATIC", 101},
               {"SEMODES", 103}, {"SEBUCKL", 105}, {"NLSTATIC", 106}, {"SEDCEIG", 107},
               {"SEDFREQ", 108}, {"SEDTRAN", 109}, {"SEMCEIG", 110},  {"SEMFREQ", 111},
               {"SEMTRAN", 112}, {"NLTRAN", 129},  {"NLSCSH", 153},   {"NLTCSH", 159}};
  for (const auto& s : names)
    if (NasCaseStarts(t, s.name)) return s.sol;
  // Empty text and unknown names are read as linear statics.
  return 101;
}

// The property made here stands for the part of the deck above the first SUBCASE. p->subcase then
// points at it, so selections that follow land on it, and the first SUBCASE continues with it
// instead of making another.
void NasCaseSOL(vdm_NASFil* p)
{
  char text[VDM_NASFILIO_LINE];
  NasCaseText(p, text);
  p->solution = NasCaseSolution(text);
  p->subcase += 1;
  vis_SProp* sp = NasCaseMake(p, p->subcase);
  if (!sp) return;
  const int s = p->solution;
  if (s == 1 || s == 101 || s == 5 || s == 105 || s == 106 || s == 153) {
    vis_SPropDef(sp, 1);
    p->analysistype = 1;
    p->nonlinear = s == 106;
    // Solution 153 leaves the analysis type open here; an ANALYSIS command or a later SUBCASE
    // fills it in. Only 106 is marked nonlinear.
    NasCaseStatic(sp, p->physics, s != 153, s == 106 ? 1 : 0);
  } else if (s == 3 || s == 103) {
    vis_SPropDef(sp, 2);
    p->analysistype = 2;
    vis_SPropSetValuei(sp, kNasCaseAnalysis, p->physics);
    vis_SPropSetValuei(sp, kNasCaseNonlinear, 0);
    vis_SPropSetValuei(sp, kNasCaseDiagMass, 1);
    vis_SPropSetValued(sp, kNasCaseMassFactor, 1.0);
    vis_SPropSetValuei(sp, kNasCaseFrequency, 1);
  } else if (s == 109 || s == 159) {
    vis_SPropDef(sp, 4);
    p->analysistype = 4;
    NasCaseStatic(sp, p->physics, false, 0);
  } else if (s == 108 || s == 111) {
    vis_SPropDef(sp, 6);
    p->analysistype = 6;
    vis_SPropSetValuei(sp, kNasCaseNonlinear, 0);
  }
  vis_SPropSetValuei(sp, kNasCaseId, p->subcasedefault);
}

// Copies the code lists as they stand in p. It is called after each request and for each new
// subcase, so a subcase starts with the requests gathered so far.
void NasCaseResultLists(vdm_NASFil* p, vis_SProp* sp)
{
  vis_SPropSetValuei(sp, kNasCaseNumPrinted, p->numprintcodes);
  if (p->numprintcodes) vis_SPropSetValueiv(sp, kNasCasePrinted, p->printcodes);
  vis_SPropSetValuei(sp, kNasCaseNumFiled, p->numplotcodes);
  if (p->numplotcodes) vis_SPropSetValueiv(sp, kNasCaseFiled, p->plotcodes);
}

// p->insubcase counts the subcases read, and 0 means the part above the first one. With SOL,
// SUBCASE 10 and SUBCASE 20, the first SUBCASE stays at position 1 and the second goes to position
// 2, while kNasCaseId holds 10 and 20.
void NasCaseSUBCASE(vdm_NASFil* p)
{
  const int n = NasCaseInt(p);
  const bool first = p->insubcase == 0;
  // Without a SOL there is no property to take over, so even the first subcase has to advance and
  // make one.
  if (!first || p->subcase == 0) {
    p->subcase += 1;
    if (!NasCaseAt(p, p->subcase)) {
      vis_SProp* sp = NasCaseMake(p, p->subcase);
      if (!sp) return;
      if (first) vis_SPropDef(sp, 1);
    }
  }
  vis_SProp* sp = NasCaseCurrent(p);
  if (!sp) return;
  auto* r = static_cast<vdm_NASFilSelect*>(vsy_Malloc(sizeof(vdm_NASFilSelect)));
  if (!r) return vdm_LibFrameFail(&p->frame, kNasCaseFn, SYS_ERROR_MEMORY, "");
  r->load = r->temp = r->tempinit = 0;
  // The old record is fetched before the new one takes its place and freed only after the list has
  // accepted the new one, so a failed entry leaves the old record in use.
  vdm_NASFilSelect* old = NasCaseRecord(p, p->subcase);
  if (!vsy_list::Enter(p->subcaserecs, p->subcase, r)) {
    vsy_Free(r);
    return vdm_LibFrameFail(&p->frame, kNasCaseFn, SYS_ERROR_MEMORY, "");
  }
  if (old && old != r) vsy_Free(old);
  const int s = p->solution;
  if (!first) {
    // A later subcase gets a fresh property that SOL never touched, so its class and analysis type
    // are set again from the solution number.
    const struct {
      int sol, sclass, analysis;
    } rules[] = {{101, 1, 1}, {103, 2, 1}, {106, 1, 1}, {153, 1, 2}};
    for (const auto& rule : rules)
      if (s == rule.sol) {
        vis_SPropDef(sp, rule.sclass);
        vis_SPropSetValuei(sp, kNasCaseAnalysis, rule.analysis);
      }
  }
  // In solution 105 position 1 stays the static subcase and every later position becomes a
  // buckling one, whose loads vdm_NASFil_SubcaseLoads copies from the static property.
  if (s == 105 && p->subcase > 1) {
    vis_SPropDef(sp, 3);
    vis_SPropSetValuei(sp, kNasCaseAnalysis, 1);
  }
  vis_SPropSetValued(sp, kNasCaseTimeInit, 0.0);
  vis_SPropSetValued(sp, kNasCaseTimeStep, 1.0);
  vis_SPropSetValued(sp, kNasCaseTimeEnd, 1.0);
  int flag = 0;
  vis_SPropValueFlag(sp, kNasCaseRestraint, &flag);
  // The set chosen above the subcases is only a default. On the first subcase the property may
  // already carry it from the SOL stage, and the flag keeps it from being written again.
  if (p->spcset && !flag) {
    vis_SPropSetValuei(sp, kNasCaseRestraint, p->spcset);
    vis_SPropSetValued(sp, kNasCaseRestraintFactor, 1.0);
  }
  vis_SPropValueFlag(sp, kNasCaseMpc, &flag);
  if (p->mpcset && !flag) vis_SPropSetValuei(sp, kNasCaseMpc, p->mpcset);
  // Writes the titles kept from above the first subcase; a TITLE, SUBTITLE or LABEL inside the
  // subcase comes later and replaces its own text on this property only.
  vis_SPropSetValuec(sp, kNasCaseTitle, p->title);
  vis_SPropSetValuec(sp, kNasCaseSubtitle, p->subtitle);
  vis_SPropSetValuec(sp, kNasCaseLabel, p->label);
  NasCaseResultLists(p, sp);
  p->subcasedefault = n;
  p->insubcase += 1;
  vis_SPropSetValuei(sp, kNasCaseId, n);
}

// SPC, MPC, IC, LOAD and TEMP selections.
void NasCaseSelect(vdm_NASFil* p, char what)
{
  vis_SProp* sp = NasCaseCurrent(p);
  if (!sp) return;
  const int n = NasCaseInt(p);
  const bool global = p->insubcase == 0;
  // Above the first subcase there is no record, and load and temperature choices go to p as
  // defaults. Inside a subcase they go to its record, where a nonzero value overrides the default.
  vdm_NASFilSelect* r = global ? nullptr : NasCaseRecord(p, p->subcase);
  if (what == 'S') {
    vis_SPropSetValuei(sp, kNasCaseRestraint, n);
    vis_SPropSetValued(sp, kNasCaseRestraintFactor, 1.0);
    if (global) p->spcset = n;
  } else if (what == 'M') {
    vis_SPropSetValuei(sp, kNasCaseMpc, n);
    if (global) p->mpcset = n;
  } else if (what == 'I') {
    vis_SPropSetValuei(sp, kNasCaseInitial, n);
  } else if (what == 'L') {
    // The load set is not written to the property yet, because the final list also depends on
    // temperature selections that may come in later commands.
    if (r)
      r->load = n;
    else if (global)
      p->loadset = n;
  } else {
    char paren[VDM_NASFILIO_LINE] = {};
    vdm_NASFilioCommandParen(p->reader, paren);
    const char* t = paren;
    while (*t == ' ') ++t;
    // TEMP(INIT) is held apart from the plain temperature set only in solution 106, so the SOL
    // statement must have been read first.
    const bool init = NasCaseStarts(t, "INIT") && p->solution == 106;
    if (r)
      (init ? r->tempinit : r->temp) = n;
    else if (global)
      (init ? p->tempinitset : p->tempset) = n;
  }
}

// Updates the flags for one result kind, then rebuilds both code lists from all flags. DISP
// followed by STRESS(PLOT) gives printed codes {1} and filed codes {1, 35}. Flags are assigned,
// not added up, so a repeated request replaces the earlier choice for that kind.
void NasCaseRequest(vdm_NASFil* p, int kind)
{
  vis_SProp* sp = NasCaseCurrent(p);
  if (!sp) return;
  char paren[VDM_NASFILIO_LINE] = {};
  vdm_NASFilioCommandParen(p->reader, paren);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // plain char can hold.
  for (char* c = paren; *c; ++c) *c = char(std::toupper(static_cast<unsigned char>(*c)));
  bool filed = std::strstr(paren, "PLOT") || std::strstr(paren, "PUNCH");
  bool printed = std::strstr(paren, "PRINT") != nullptr;
  // A request that names no destination goes to both.
  if (!filed && !printed) filed = printed = true;
  auto set = [&](int k) {
    p->printflags[k] = printed;
    p->plotflags[k] = filed;
  };
  // Kind 3 also switches on 14. Kinds 4 and 5 move to 10 and 11 when physics is 2, which gives
  // codes 81 and 119 instead of 3 and 2; the physics in force when the request is read decides.
  // Kind 15 files two results and leaves the print flags alone.
  if (kind == 3) {
    set(3);
    set(14);
  } else if (kind == 4 || kind == 5) {
    set(p->physics == 2 ? kind + 6 : kind);
  } else if (kind == 15) {
    p->plotflags[3] = p->plotflags[15] = 1;
  } else {
    set(kind);
  }
  // Both counts restart at 0 so that the lists are rebuilt in kind order and a flag that has been
  // cleared drops its code.
  p->numprintcodes = p->numplotcodes = 0;
  for (int k = 0; k < 17; ++k) {
    if (p->printflags[k]) p->printcodes[p->numprintcodes++] = kNasCaseResultCodes[k];
    if (p->plotflags[k]) p->plotcodes[p->numplotcodes++] = kNasCaseResultCodes[k];
  }
  NasCaseResultLists(p, sp);
}

// One piece of a SET list; false when the piece ends the list.
bool NasCaseSetPiece(vis_IdTran* set, int* count, const char* piece)
{
  // Ends the list without adding anything; ids added by earlier pieces stay.
  if (std::strstr(piece, "ALL")) return false;
  char* end = nullptr;
  const long a = std::strtol(piece, &end, 10);
  if (end == piece) return false;
  long b = a;
  // "7 THRU 9" gives a = 7 and b = 9 and adds 7, 8 and 9. A piece without THRU keeps b equal to a
  // and adds one id. A range that runs backwards ends the list.
  if (const char* thru = std::strstr(piece, "THRU")) {
    char* bend = nullptr;
    b = std::strtol(thru + 4, &bend, 10);
    if (bend == thru + 4 || b < a) return false;
    // A range holds b - a + 1 ids, so this lets through at most VDM_NASFIL_MAXTHRU of them.
    if (b - a >= VDM_NASFIL_MAXTHRU) {
      // bounded like SPOINT's ranges: the set stays empty
      char msg[96];
      vsy_CFormatString(msg, sizeof msg, "SET range skipped, %ld THRU %ld", a, b);
      vsy_ErrorReport(kNasCaseFn, SYS_ERROR_VALUE, msg);
      vis_IdTranDef(set, 0);
      *count = 0;
      return false;
    }
  }
  // Since a is not above b, testing the low end of a and the high end of b covers every id between
  // them for the int conversion below.
  if (a < INT_MIN || b > INT_MAX) return false;
  // The count is raised before use, so entries are numbered from 1 and run on across pieces and
  // continuation lines. Repeated ids take separate entries.
  for (long id = a; id <= b; ++id) vis_IdTranSetId(set, ++*count, int(id));
  return true;
}

// Reads "5 = 3, 7 THRU 9," as set 5 with entries 3, 7, 8 and 9, then goes on with the next line
// because of the trailing comma. Text that does not start with a number is ignored.
void NasCaseSET(vdm_NASFil* p)
{
  char text[VDM_NASFILIO_LINE];
  NasCaseText(p, text);
  char* rest = nullptr;
  const long id = std::strtol(text, &rest, 10);
  if (rest == text || id < INT_MIN || id > INT_MAX) return;
  void* data = nullptr;
  vsy_HashTableLookup(p->sets, int(id), &data);
  auto* set = static_cast<vis_IdTran*>(data);
  if (!set) {
    set = vis_IdTranBegin();
    if (!set) return vdm_LibFrameFail(&p->frame, kNasCaseFn, SYS_ERROR_MEMORY, "");
    vsy_HashTableInsert(p->sets, int(id), set);
    // Counts distinct ids only, since a set defined again takes the other branch. A nonzero count
    // is what makes vdm_NASFil_CompleteModel split the sets into node and element sets.
    p->numset += 1;
  } else {
    // A second definition of the same id replaces the first, so the old entries are emptied before
    // new ones are added.
    vis_IdTranDef(set, 0);
  }
  int count = 0;
  char line[VDM_NASFILIO_LINE];
  vsy_CFormatString(line, sizeof line, "%s", rest);
  for (;;) {
    for (char* c = line; *c; ++c) *c = char(std::toupper(static_cast<unsigned char>(*c)));
    size_t n = std::strlen(line);
    while (n && (line[n - 1] == ' ' || line[n - 1] == '\t')) line[--n] = '\0';
    // Trailing blanks are gone by now, so a comma at the end is found even when the line is
    // padded. It must be tested before the loop below overwrites the commas.
    const bool more = n && line[n - 1] == ',';
    bool going = true;
    for (char* piece = line; going && piece && *piece;) {
      char* comma = std::strchr(piece, ',');
      if (comma) *comma = '\0';
      // The equal sign between the set's id and its first entry is still in the text and is
      // skipped here.
      const char* t = piece;
      while (*t == ' ' || *t == '=') ++t;
      if (*t) going = NasCaseSetPiece(set, &count, t);
      piece = comma ? comma + 1 : nullptr;
    }
    // Stops when the line has no trailing comma or when a piece has ended the list.
    if (!more || !going) return;
    vdm_NASFilioReadCommand(p->reader);
    if (vdm_NASFilioAtEnd(p->reader)) return;
    vdm_NASFilioGetLine(p->reader, line);
  }
}

void NasCaseTitles(vdm_NASFil* p, int type, char* global)
{
  char text[VDM_NASFILIO_LINE];
  NasCaseText(p, text);
  if (vis_SProp* sp = NasCaseCurrent(p)) vis_SPropSetValuec(sp, type, text);
  // 81 is the size given for the copy kept in p, 80 characters and the terminator; the current
  // property gets the text before that limit applies. Only text above the first subcase is kept
  // for later ones.
  if (p->insubcase == 0) vsy_CFormatString(global, 81, "%s", text);
}

// The physics stays in p, so it also affects later result requests and later subcases. Text that
// starts with neither word writes the physics already in force.
void NasCaseANALYSIS(vdm_NASFil* p)
{
  vis_SProp* sp = NasCaseCurrent(p);
  if (!sp) return;
  char text[VDM_NASFILIO_LINE];
  NasCaseText(p, text);
  if (NasCaseStarts(text, "HEAT")) p->physics = 2;
  if (NasCaseStarts(text, "STRUCTURE")) p->physics = 1;
  vis_SPropSetValuei(sp, kNasCaseAnalysis, p->physics);
}

}  // namespace

extern "C" {

// Words are matched by prefix and in order, so a longer word must be tested before a shorter one
// that begins it. The prefixes within the table do not begin one another, so their order there is
// free.
void vdm_NASFil_CaseControl(vdm_NASFil* p, const char* w)
{
  // the first match wins: SPCFORCES before SPC, SETS before SET
  static const struct {
    const char* prefix;
    int kind;
  } requests[] = {{"DISP", 0}, {"STRE", 1},  {"ELSTRE", 1}, {"STRA", 2},     {"ELSTRA", 2},
                  {"ESE", 3},  {"OLOAD", 5}, {"FORCE", 6},  {"ELFORCE", 6},  {"THERM", 7},
                  {"FLUX", 8}, {"VELO", 12}, {"ACCE", 13},  {"ADAPTERR", 15}};
  if (NasCaseStarts(w, "SOL")) return NasCaseSOL(p);
  if (NasCaseStarts(w, "SPCF")) return NasCaseRequest(p, 4);
  // These words are accepted and have no effect here; returning keeps them from being reported as
  // unrecognized.
  if (NasCaseStarts(w, "MPCF") || NasCaseStarts(w, "GPFO") || NasCaseStarts(w, "NLPARM")) return;
  if (NasCaseStarts(w, "SPC")) return NasCaseSelect(p, 'S');
  // LOADSET selects load sequences, not a LOAD set: it must not replace
  // the subcase's LOAD selection
  if (NasCaseStarts(w, "LOADSET")) return vdm_NASFil_Unrecognized(p, -5);
  if (NasCaseStarts(w, "LOAD")) return NasCaseSelect(p, 'L');
  if (NasCaseStarts(w, "MPC")) return NasCaseSelect(p, 'M');
  // the initial-condition set: the word alone, no other starts so
  if (std::strcmp(w, "IC") == 0) return NasCaseSelect(p, 'I');
  if (NasCaseStarts(w, "TEMP")) return NasCaseSelect(p, 'T');
  for (const auto& r : requests)
    if (NasCaseStarts(w, r.prefix)) return NasCaseRequest(p, r.kind);
  if (NasCaseStarts(w, "SETS")) return vdm_NASFil_Unrecognized(p, -5);
  if (NasCaseStarts(w, "SET")) return NasCaseSET(p);
  if (NasCaseStarts(w, "TITLE")) return NasCaseTitles(p, kNasCaseTitle, p->title);
  if (NasCaseStarts(w, "SUBTI")) return NasCaseTitles(p, kNasCaseSubtitle, p->subtitle);
  if (NasCaseStarts(w, "LABEL")) return NasCaseTitles(p, kNasCaseLabel, p->label);
  if (NasCaseStarts(w, "ANALYSIS")) return NasCaseANALYSIS(p);
  if (NasCaseStarts(w, "SUBCASE")) return NasCaseSUBCASE(p);
  vdm_NASFil_Unrecognized(p, -5);
}

// Needs all case control read first, because a subcase's own choices and the defaults in p are
// combined only here. Positions are walked upwards so that a buckling subcase finds its static one
// already completed.
void vdm_NASFil_SubcaseLoads(vdm_NASFil* p)
{
  int last = 0;
  vsy_ListMaxIndex(p->sprops, &last);
  vis_SProp* previous = nullptr;
  for (int pos = 1; pos <= last; ++pos) {
    vis_SProp* sp = NasCaseAt(p, pos);
    if (!sp) continue;
    int sclass = 0;
    vis_SPropInq(sp, &sclass);
    // This branch does not update previous, so several buckling subcases in a row all copy from
    // the same static property.
    if (sclass == 3 && pos > 1) {
      // a buckling subcase takes the loads of the static one before it
      if (!previous) continue;
      int flag = 0, n = 0;
      vis_SPropValueFlag(previous, kNasCaseThermal, &flag);
      if (flag) {
        vis_SPropValueInteger(previous, kNasCaseThermal, &flag);
        vis_SPropSetValuei(sp, kNasCaseThermal, flag);
      }
      vis_SPropValueFlag(previous, kNasCaseNumLoads, &flag);
      if (flag) vis_SPropValueInteger(previous, kNasCaseNumLoads, &n);
      vis_SPropSetValuei(sp, kNasCaseNumLoads, n);
      // The local arrays hold three entries, the most that the branch below ever writes for a
      // property.
      if (n > 0 && n <= 3) {
        int ids[3] = {};
        double factors[3] = {};
        vis_SPropValueInteger(previous, kNasCaseLoadIds, ids);
        vis_SPropValueDouble(previous, kNasCaseLoadFactors, factors);
        vis_SPropSetValueiv(sp, kNasCaseLoadIds, ids);
        vis_SPropSetValuedv(sp, kNasCaseLoadFactors, factors);
      }
      continue;
    }
    const vdm_NASFilSelect* r = NasCaseRecord(p, pos);
    int analysis = 0;
    // This receives whether the analysis type has been set, not its value.
    vis_SPropValueFlag(sp, kNasCaseAnalysis, &analysis);
    int ids[3] = {};
    int n = 0;
    // The subcase's own set wins, and 0 or a missing record falls back to the default.
    const int load = r && r->load ? r->load : p->loadset;
    if (load) ids[n++] = load;
    const int temp = r && r->temp ? r->temp : p->tempset;
    if (temp) {
      ids[n++] = temp;
      if (analysis) vis_SPropSetValuei(sp, kNasCaseThermal, 1);
    }
    if (r && r->tempinit) {
      if (analysis) vis_SPropSetValuei(sp, kNasCaseTempRef, r->tempinit);
    } else if (p->tempinitset) {
      if (analysis) vis_SPropSetValuei(sp, kNasCaseTempRef, p->tempinitset);
      // With no default temperature set, the initial one also joins the load list. For a default
      // load of 10, a subcase temperature of 20 and a default initial set of 30, ids becomes {10,
      // 20, 30} and n is 3, which fills the array. An initial set chosen in the subcase itself
      // only sets the reference.
      if (!p->tempset) {
        vis_SPropSetValuei(sp, kNasCaseThermal, 1);
        ids[n++] = p->tempinitset;
      }
    }
    const double factors[3] = {1.0, 1.0, 1.0};
    // The count is written even when it is 0, so the property states that it has no loads.
    vis_SPropSetValuei(sp, kNasCaseNumLoads, n);
    if (n) {
      vis_SPropSetValueiv(sp, kNasCaseLoadIds, ids);
      vis_SPropSetValuedv(sp, kNasCaseLoadFactors, factors);
    }
    previous = sp;
  }
}

}  // extern "C"
