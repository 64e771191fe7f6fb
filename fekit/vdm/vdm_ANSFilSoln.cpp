// Analysis settings and solution steps of ANSYS input: ANTYPE, the output
// requests OUTPR and OUTRES, CMSOPT and SOLVE, each step a kit solution
// property with the state of the file where it stands.
#include "vdm/vdm_ANSFil.h"
#include "vdm/vdm_ANSFil_p.h"

#include "vdm/vdm_LibFrame_p.h"
#include "vis/vis_SProp.h"
#include "vsy/vsy_List.h"

#include <cstdio>
#include <cstring>

namespace {

// The flags an output item sets, -1 ending each list.
struct AnsSolnItem {
  const char* text;
  // Positions within one block of twelve flags, the same positions that index kResultCodes.
  int flags[3];
};

constexpr AnsSolnItem kItems[] = {
    {"NSOL", {0, 4, -1}},   {"RSOL", {1, 5, -1}},   {"V", {2, -1, -1}},
    {"A", {3, -1, -1}},     {"STRS", {6, -1, -1}},  {"EPEL", {7, -1, -1}},
    {"FFLUX", {8, -1, -1}}, {"FGRAD", {9, -1, -1}}, {"VENG", {10, 11, -1}},
};

// The kit's result quantities of the twelve output items.
constexpr int kResultCodes[12] = {1, 3, 4, 5, 15, 81, 35, 30, 6, 70, 98, 51};

// Sets flags in the block of twelve that starts at offset: 0 for print requests, 12 for result
// requests. NSOL at offset 12 sets flags 12 and 16. Flags are only set here, and a solve does not
// clear them, so requests add up over commands and steps.
void AnsSolnOutput(vdm_ANSFil* lib, int offset)
{
  if (vdm_ANSFilFieldType(lib, 1) != 3) return;
  char item[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 1, item);
  if (std::strcmp(item, "ALL") == 0) {
    for (int i = 0; i < 12; ++i) lib->outputFlags[offset + i] = 1;
    return;
  }
  for (const AnsSolnItem& it : kItems)
    if (std::strcmp(item, it.text) == 0)
      for (int f : it.flags)
        if (f >= 0) lib->outputFlags[offset + f] = 1;
}

}  // namespace

extern "C" {

void vdm_ANSFilAntype(vdm_ANSFil* lib)
{
  char text[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 1, text);
  int type = 0;
  if (vdm_ANSFilFieldType(lib, 1) == 1) {
    // Indexed by the number given, 0 meaning not accepted: 1 gives 3, the code of BUCKLE, and 2
    // gives 2, the code of MODAL, while 3, 5 and 6 are refused.
    static const int kByNumber[8] = {1, 3, 2, 0, 4, 0, 0, 5};
    const int n = vdm_ANSFilFieldInt(lib, 1);
    if (n >= 0 && n < 8) type = kByNumber[n];
  } else {
    static const char* const kByText[] = {"STATIC", "MODAL", "BUCKLE", "TRANS", "SUBSTR"};
    static const int kCodes[] = {1, 2, 3, 4, 5};
    for (int i = 0; i < 5; ++i)
      if (std::strcmp(text, kByText[i]) == 0) type = kCodes[i];
  }
  // A refused type leaves the earlier analysisType in force.
  if (!type) {
    std::snprintf(lib->badParameter, sizeof lib->badParameter, "%s", text);
    vdm_ANSFilBadLine(lib, -8);
    return;
  }
  lib->analysisType = type;
}

void vdm_ANSFilOutpr(vdm_ANSFil* lib)
{
  AnsSolnOutput(lib, 0);
}

void vdm_ANSFilOutres(vdm_ANSFil* lib)
{
  AnsSolnOutput(lib, 12);
}

// The values are only stored; a later solve reads them, and only for analysis types 2 and 5.
void vdm_ANSFilCmsopt(vdm_ANSFil* lib)
{
  lib->cmsModes = vdm_ANSFilFieldInt(lib, 2);
  lib->cmsFreq1 = vdm_ANSFilFieldReal(lib, 3);
  lib->cmsFreq2 = vdm_ANSFilFieldReal(lib, 4);
}

void vdm_ANSFilSolve(vdm_ANSFil* lib)
{
  vis_SProp* s = vis_SPropBegin();
  if (!s) return vdm_ANSFilNoMemory(lib);
  vis_SPropDef(s, lib->analysisType);
  const int step = lib->solutionCount + 1;
  // The count is raised only after the insertion succeeds, so a failed step leaves no gap in the
  // numbering and its property is freed here.
  vsy_ListInsert(lib->solutions, step, s);
  if (vsy_ListError(lib->solutions)) {
    vis_SPropEnd(s);
    return vdm_ANSFilNoMemory(lib);
  }
  lib->solutionCount = step;
  vis_SPropSetId(s, step);
  vis_SPropSetValuei(s, 22, step);
  if (lib->analysisType == 2 || lib->analysisType == 5) {
    vis_SPropSetValuei(s, 34, 2);
    vis_SPropSetValuei(s, 1, lib->cmsModes);
    vis_SPropSetValued(s, 11, lib->cmsFreq1);
    if (lib->cmsFreq2 != 0) vis_SPropSetValued(s, 12, lib->cmsFreq2);
  }
  if (lib->title[0]) vis_SPropSetValuec(s, 19, lib->title);
  if (lib->subtitle1[0]) vis_SPropSetValuec(s, 20, lib->subtitle1);
  if (lib->subtitle2[0]) vis_SPropSetValuec(s, 21, lib->subtitle2);
  // The active case already includes the case numbered before it, so this single case with factor
  // 1.0 also brings in the earlier restraints.
  if (lib->activeRestraintCase) {
    vis_SPropSetValuei(s, 8, lib->currentRestraintCase);
    vis_SPropSetValued(s, 9, 1.0);
  }
  if (lib->activeLoadCase) {
    vis_SPropSetValuei(s, 2, 1);
    vis_SPropSetValueiv(s, 3, &lib->loadCaseId);
    const double factor = 1.0;
    vis_SPropSetValuedv(s, 4, &factor);
  }
  if (lib->mpcCaseId) vis_SPropSetValuei(s, 18, lib->mpcCaseId);
  if (lib->initialCaseId) vis_SPropSetValuei(s, 10, lib->initialCaseId);
  int families[5], n = 0;
  // The first family goes to property 0 and the rest to 28 and 29: with flags 0 and 2 set, 0 gets
  // 1, 28 gets a count of 1 and 29 gets 3.
  for (int i = 0; i < 5; ++i)
    if (lib->elemFamilyFlags[i]) families[n++] = i + 1;
  if (n > 0) vis_SPropSetValuei(s, 0, families[0]);
  if (n > 1) {
    vis_SPropSetValuei(s, 28, n - 1);
    vis_SPropSetValueiv(s, 29, families + 1);
  }
  // Both lists are rebuilt from the flags at each solve. Flags 12 and 16 give the result codes 1
  // and 15.
  lib->printCodeCount = lib->resultCodeCount = 0;
  for (int i = 0; i < 12; ++i) {
    if (lib->outputFlags[i]) lib->printCodes[lib->printCodeCount++] = kResultCodes[i];
    if (lib->outputFlags[12 + i]) lib->resultCodes[lib->resultCodeCount++] = kResultCodes[i];
  }
  vis_SPropSetValuei(s, 32, lib->printCodeCount);
  if (lib->printCodeCount) vis_SPropSetValueiv(s, 33, lib->printCodes);
  vis_SPropSetValuei(s, 30, lib->resultCodeCount);
  if (lib->resultCodeCount) vis_SPropSetValueiv(s, 31, lib->resultCodes);
  // The next restraint or load command starts a new case.
  lib->activeRestraintCase = nullptr;
  // Only the pointers are dropped. currentRestraintCase keeps its number, so after a step with
  // case 1 the next restraint makes case 2 and adds case 1 to it.
  lib->activeLoadCase = nullptr;
}

}  // extern "C"
