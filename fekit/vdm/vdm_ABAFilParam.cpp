// The title, the parameter definitions and the model constants of the
// input-deck library: *HEADING gives the model its title, *PARAMETER
// evaluates named expressions that the card reader then puts in place of
// every reference to them in later cards, *PHYSICAL CONSTANTS and *CYCLIC
// SYMMETRY MODEL give the model's radiation constants and its sectors.
#include "vdm/vdm_ABAFil.h"

#include "vdm/vdm_ABACardReader.h"
#include "vis/vis_GProp.h"
#include "vsy/vsy_Calc.h"

#include <cmath>
#include <cstring>

namespace {

// The calculator's function codes by their names; only the lower-case
// spelling is a function, any other reaches the calculator as a text.
struct AbaParamFunction {
  const char* name;
  int code;
};

const AbaParamFunction kAbaParamFunctions[] = {
    {"abs", CALC_ABS},        {"acos", CALC_ACOS},   {"asin", CALC_FUNC15}, {"atan", CALC_ATAN},
    {"cos", CALC_COS},        {"log", CALC_LOG},     {"log10", CALC_LOG10}, {"pow", CALC_POWF},
    {"sin", CALC_SIN},        {"sqrt", CALC_SQRT},   {"tan", CALC_TAN},     {"int", CALC_ASINT},
    {"float", CALC_ASDOUBLE}, {"str", CALC_ASSTRING}};

int AbaParamFunctionCode(const char* text)
{
  for (const AbaParamFunction& f : kAbaParamFunctions)
    if (std::strcmp(text, f.name) == 0) return f.code;
  return 0;
}

vdm_ABAFil* AbaParamTop(vdm_ABAFil* p)
{
  while (p->parent) p = p->parent;
  return p;
}

void AbaParamLogAll(vdm_ABAFil* p)
{
  int np = 0;
  vdm_ABACardReaderNumParam(p->reader, &np);
  for (int i = 0; i < np; ++i) vdm_ABAFil_LogParam(p, i);
}

// Evaluates the definition card just read (tokens 2 onwards) and stores its
// value under the name of token 0. An expression the calculator refuses
// stores nothing: the calculator has reported why.
void AbaParamDefine(vdm_ABAFil* p, vsy_Calc* calc, int ntokens)
{
  vdm_ABACardReader* r = p->reader;
  char name[VDM_ABAFIL_NAME];
  vdm_ABACardReaderDataString(r, 0, name);
  vsy_CalcReset(calc);
  for (int i = 2; i < ntokens; ++i) {
    int type = 0, ivalue = 0;
    double dvalue = 0.0;
    char text[VDM_ABAFIL_NAME];
    vdm_ABACardReaderDataType(r, i, &type);
    if (type == CALC_INT) {
      vdm_ABACardReaderDataInt(r, i, &ivalue);
      vsy_CalcSetToken(calc, CALC_INT, ivalue, 0.0, nullptr);
    } else if (type == CALC_DOUBLE) {
      vdm_ABACardReaderDataDouble(r, i, &dvalue);
      vsy_CalcSetToken(calc, CALC_DOUBLE, 0, dvalue, nullptr);
    } else if (type == CALC_STRING) {
      vdm_ABACardReaderDataString(r, i, text);
      const int function = AbaParamFunctionCode(text);
      if (function)
        vsy_CalcSetToken(calc, function, 0, 0.0, nullptr);
      else
        vsy_CalcSetToken(calc, CALC_STRING, 0, 0.0, text);
    } else {
      vsy_CalcSetToken(calc, type, 0, 0.0, nullptr);
    }
  }
  vsy_CalcTerm(calc);
  if (vsy_CalcError(calc)) return;
  int type = 0, ivalue = 0;
  double dvalue = 0.0;
  char text[VDM_ABAFIL_NAME] = "";
  vsy_CalcGetEvalType(calc, &type);
  vsy_CalcGetValue(calc, type, &ivalue, &dvalue, text);
  if (vsy_CalcError(calc)) return;
  vdm_ABACardReaderSetParameter(r, name, type, ivalue, dvalue, text);
}

}  // namespace

extern "C" {

void vdm_ABAFil_Heading(vdm_ABAFil* p)
{
  AbaParamLogAll(p);
  vdm_ABAFil* top = AbaParamTop(p);
  for (bool first = true;; first = false) {
    int status = 0;
    vdm_ABACardReaderReadData(p->reader, 3, &status);
    if (status != 2) return;
    if (!first) continue;
    char line[VDM_ABAFIL_NAME];
    vdm_ABACardReaderDataString(p->reader, 0, line);
    // The title keeps the line's first characters only.
    const size_t n = strnlen(line, VDM_ABAFIL_TITLE);
    std::memcpy(top->title, line, n);
    top->title[n] = '\0';
    vis_GPropSetValuec(top->gprop, 3, top->title);
  }
}

void vdm_ABAFil_Parameter(vdm_ABAFil* p)
{
  AbaParamLogAll(p);
  vsy_Calc* calc = AbaParamTop(p)->calc;
  for (;;) {
    int status = 0;
    vdm_ABACardReaderReadData(p->reader, 4, &status);
    if (status != 2) return;
    int n = 0, type0 = 0, type1 = 0;
    char name[VDM_ABAFIL_NAME], sign[VDM_ABAFIL_NAME];
    vdm_ABACardReaderNumData(p->reader, &n);
    vdm_ABACardReaderDataType(p->reader, 0, &type0);
    vdm_ABACardReaderDataType(p->reader, 1, &type1);
    vdm_ABACardReaderDataString(p->reader, 0, name);
    vdm_ABACardReaderDataString(p->reader, 1, sign);
    // A card that does not begin with a name and '=' ends the definitions;
    // the lines up to the next keyword are dropped. The '=' sign itself is
    // no name: defined, it would take the place of every later '='.
    if (n < 2 || type0 != CALC_STRING || type1 != CALC_STRING || std::strcmp(sign, "=") != 0 ||
        std::strcmp(name, "=") == 0 || !name[0])
      return;
    if (calc) AbaParamDefine(p, calc, n);
  }
}

void vdm_ABAFil_PhysicalConstants(vdm_ABAFil* p)
{
  vis_GProp* gprop = AbaParamTop(p)->gprop;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    const int code = std::strncmp(name, "STEFAN", 6) == 0   ? 13
                     : std::strncmp(name, "ABSOLU", 6) == 0 ? 14
                                                            : 0;
    if (!code) continue;
    double v = 0.0;
    vdm_ABACardReaderParamDouble(p->reader, i, &v);
    vis_GPropSetValued(gprop, code, v);
  }
}

void vdm_ABAFil_CyclicSymmetryModel(vdm_ABAFil* p)
{
  vis_GProp* gprop = AbaParamTop(p)->gprop;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (name[0] != 'N') continue;
    int n = 0;
    vdm_ABACardReaderParamInt(p->reader, i, &n);
    vis_GPropSetValuei(gprop, 10, n);
  }
  int status = 0;
  do status = vdm_ABAFilReadCard(p);
  while (status == 2 && vdm_ABAFilNumItems(p) == 0);
  if (status != 2) return vdm_ABAFilReportError(p, 3, "");
  double a[3], b[3];
  vdm_ABACardReaderDataVector(p->reader, 0, a);
  vdm_ABACardReaderDataVector(p->reader, 3, b);
  double axis[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  // Coinciding points give no direction: the zero vector.
  if (len > 0.0 && std::isfinite(len))
    for (double& c : axis) c /= len;
  else
    axis[0] = axis[1] = axis[2] = 0.0;
  vis_GPropSetValuedv(gprop, 11, a);
  vis_GPropSetValuedv(gprop, 12, axis);
}

}  // extern "C"
