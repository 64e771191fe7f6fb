// The solution parameter cards of an input deck: EIGRL gives a modal or
// buckling subcase its eigenvalue settings, NLPARM a subcase its load
// steps, PARAM the mass factor, inertia relief, mass formulation, unit
// system and radiation constants; every PARAM is also kept by name on the
// first subcase.
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASFilTables.h"
#include "vdm/vdm_NASFilio.h"
#include "vis/vis_GProp.h"
#include "vis/vis_SProp.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_List.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// solution property value types
constexpr int kNasParNumEigen = 1;
constexpr int kNasParTimeInit = 5;
constexpr int kNasParTimeStep = 6;
constexpr int kNasParTimeEnd = 7;
constexpr int kNasParLower = 11;
constexpr int kNasParUpper = 12;
constexpr int kNasParShift = 13;
constexpr int kNasParNonlinear = 16;
constexpr int kNasParDiagMass = 17;
constexpr int kNasParInertia = 24;
constexpr int kNasParFrequency = 26;
constexpr int kNasParInterval = 34;
constexpr int kNasParMassFactor = 37;
constexpr int kNasParSolver = 38;
constexpr int kNasParNorm = 39;
constexpr int kNasParBlock = 40;
// global property value types
constexpr int kNasParSigma = 13;
constexpr int kNasParAbsZero = 14;

vis_SProp* NasParAt(vdm_NASFil* p, int position)
{
  if (position < 1) return nullptr;
  void* sp = nullptr;
  vsy_ListGet(p->sprops, position, &sp);
  return static_cast<vis_SProp*>(sp);
}

bool NasParStarts(const char* text, const char* prefix)
{
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

const char* NasParSkip(const char* text)
{
  while (*text == ' ' || *text == '\t') ++text;
  return text;
}

std::string NasParTrim(const char* text)
{
  std::string s(NasParSkip(text));
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

// Every subcase at positions 1 .. last.
template <typename F>
void NasParEach(vdm_NASFil* p, int last, F f)
{
  for (int pos = 1; pos <= last; ++pos)
    if (vis_SProp* sp = NasParAt(p, pos)) f(sp);
}

int NasParCount(vdm_NASFil* p)
{
  int n = 0;
  vsy_ListMaxIndex(p->sprops, &n);
  return n;
}

// The parameter as a user value of the first subcase: a word as text, a
// whole number as an integer, any other number as a double.
void NasParUserValue(vdm_NASFil* p, const std::string& name)
{
  vis_SProp* sp = NasParAt(p, 1);
  if (!sp || name.empty()) return;
  vdm_NASFilio* r = p->reader;
  const char* value = vdm_NASFilioFieldText(r, 1);
  if (vdm_NASFilioFieldBlank(r, 1) || vdm_NASFilioFieldIsWord(r, 1)) {
    char text[9] = {};
    std::strncpy(text, NasParSkip(value), 8);
    const int dims[1] = {9};
    vis_SPropAddUserValue(sp, 1, name.c_str(), dims, 3, text);
  } else if (vdm_NASFilioFieldIsInt(r, 1)) {
    const int v = vdm_NASFilioFieldInt(r, 1);
    vis_SPropAddUserValue(sp, 0, name.c_str(), nullptr, 1, &v);
  } else {
    const double v = vdm_NASFilioFieldReal(r, 1);
    vis_SPropAddUserValue(sp, 0, name.c_str(), nullptr, 4, &v);
  }
}

}  // namespace

extern "C" {

void vdm_NASFil_ssEIGRL(vdm_NASFil* p)
{
  vis_SProp* sp = NasParAt(p, p->subcase);
  if (!sp) return;
  int sclass = 0;
  vis_SPropInq(sp, &sclass);
  if (sclass != 2 && sclass != 3) return;
  vdm_NASFilio* r = p->reader;
  const bool v1 = !vdm_NASFilioFieldBlank(r, 1), v2 = !vdm_NASFilioFieldBlank(r, 2);
  const int nd = vdm_NASFilioFieldInt(r, 3);
  if (v1) vis_SPropSetValued(sp, kNasParLower, vdm_NASFilioFieldReal(r, 1));
  if (v2) vis_SPropSetValued(sp, kNasParUpper, vdm_NASFilioFieldReal(r, 2));
  if (nd) vis_SPropSetValuei(sp, kNasParNumEigen, nd);
  int interval = v2 && !nd ? 1 : 2;
  if (!v1 && !v2 && sclass == 3) {
    interval = 3;
    vis_SPropSetValued(sp, kNasParShift, 0.0);
  }
  vis_SPropSetValuei(sp, kNasParInterval, interval);
  vis_SPropSetValuei(sp, kNasParSolver, sclass == 3 ? 5 : 6);
  if (!vdm_NASFilioFieldBlank(r, 5))
    vis_SPropSetValuei(sp, kNasParBlock, vdm_NASFilioFieldInt(r, 5));
  int norm = p->analysistype == 2 ? 7 : 8;
  if (!vdm_NASFilioFieldBlank(r, 7))
    norm = NasParStarts(NasParSkip(vdm_NASFilioFieldText(r, 7)), "MASS") ? 7 : 8;
  vis_SPropSetValuei(sp, kNasParNorm, norm);
}

void vdm_NASFil_ssNLPARM(vdm_NASFil* p)
{
  vis_SProp* sp = NasParAt(p, p->subcase);
  if (!sp) return;
  vdm_NASFilio* r = p->reader;
  const int ninc = vdm_NASFilioFieldInt(r, 1);
  // a count of 0 would divide by it: one step, as a blank count
  const double step = vdm_NASFilioFieldBlank(r, 1) || ninc == 0 ? 1.0 : double(1.0f / float(ninc));
  const bool out =
      !vdm_NASFilioFieldBlank(r, 7) && !NasParStarts(NasParSkip(vdm_NASFilioFieldText(r, 7)), "NO");
  vis_SPropSetValued(sp, kNasParTimeInit, 0.0);
  vis_SPropSetValued(sp, kNasParTimeStep, step);
  vis_SPropSetValued(sp, kNasParTimeEnd, 1.0);
  vis_SPropSetValuei(sp, kNasParNonlinear, 1);
  vis_SPropSetValuei(sp, kNasParFrequency, out ? 1 : 0);
}

void vdm_NASFil_ssPARAM(vdm_NASFil* p)
{
  vdm_NASFilio* r = p->reader;
  const std::string name = NasParTrim(vdm_NASFilioFieldText(r, 0));
  const char* n = name.c_str();
  // the value read as a number only by the parameters whose value is one: the others may
  // hold a word there, which is no number to refuse
  auto ivalue = [r] { return vdm_NASFilioFieldInt(r, 1); };
  auto dvalue = [r] { return vdm_NASFilioFieldReal(r, 1); };
  if (NasParStarts(n, "UNITS")) {
    if (!p->units) p->units = vis_UnitsBegin();
    if (!p->units)
      return vdm_LibFrameFail(&p->frame, "vdm_NASFil_ReadBULKDATA", SYS_ERROR_MEMORY,
                              "Unit system");
    char text[VDM_NASFILIO_FIELD + 3];
    vsy_CFormatString(text, sizeof text, "%s  ", NasParSkip(vdm_NASFilioFieldText(r, 1)));
    vdm_NASFil_UnitSystem(text, p->units);
  } else if (NasParStarts(n, "INREL")) {
    const int v = ivalue();
    const int flag = v == -1 || v == -2 ? 1 : 0;
    NasParEach(p, p->subcase, [&](vis_SProp* sp) { vis_SPropSetValuei(sp, kNasParInertia, flag); });
  } else if (NasParStarts(n, "COUPMASS")) {
    const int flag = ivalue() == -1 ? 1 : 0;
    NasParEach(p, NasParCount(p),
               [&](vis_SProp* sp) { vis_SPropSetValuei(sp, kNasParDiagMass, flag); });
  } else if (NasParStarts(n, "WTMASS")) {
    const double factor = dvalue();
    NasParEach(p, NasParCount(p),
               [&](vis_SProp* sp) { vis_SPropSetValued(sp, kNasParMassFactor, factor); });
  } else if (NasParStarts(n, "SIGMA")) {
    return vis_GPropSetValued(p->gprop, kNasParSigma, dvalue());
  } else if (NasParStarts(n, "TABS")) {
    return vis_GPropSetValued(p->gprop, kNasParAbsZero, dvalue());
  }
  NasParUserValue(p, name);
}

}  // extern "C"
