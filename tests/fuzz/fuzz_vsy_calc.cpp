// Expressions: a first byte for the notation, then tokens as the formula readers hand
// them over: a type byte followed by its value (four bytes for an integer, eight for a
// double, a length byte and the text for a text). Types outside 1..27 and more than
// 100 tokens arrive too; the calculator must refuse them cleanly.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzKit.h"
#include "FuzzSupport.h"
#include "vsy/vsy_Calc.h"

namespace {

void Evaluate(vsy_Calc* calc)
{
  vsy_CalcTerm(calc);
  vsy_CalcError(calc);
  int type = 0, kind = -1;
  vsy_CalcGetEvalType(calc, &type);
  vsy_CalcGetInteger(calc, 1, &kind);
  vsy_CalcError(calc);
  for (int asType = 9; asType <= 13; ++asType) {
    int ivalue = 0;
    double dvalue = 0;
    char text[88];
    std::memset(text, 'x', sizeof text);
    vsy_CalcGetValue(calc, asType, &ivalue, &dvalue, text);
    if (asType == 12 && !vsy_CalcError(calc))
      fuzz::Check(std::memchr(text, '\0', sizeof text) != nullptr, "text result fits");
  }
  vsy_CalcError(calc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::QuietKitErrors();
  fuzz::Input in(data, size);
  vsy_Calc* calc = vsy_CalcBegin();
  if (!calc) return 0;
  const uint8_t options = in.Byte();
  vsy_CalcDef(calc, options & 4 ? options : 1 + (options & 1));
  vsy_CalcError(calc);
  for (int tokens = 0; tokens < 160 && !in.Empty(); ++tokens) {
    const int type = in.Pick(30);
    int ivalue = 0;
    double dvalue = 0;
    std::string svalue;
    if (type == CALC_INT) ivalue = in.Int32();
    if (type == CALC_DOUBLE) dvalue = in.Double();
    if (type == CALC_STRING) svalue = in.Bytes(in.Pick(100));
    vsy_CalcSetToken(calc, type, ivalue, dvalue, svalue.c_str());
    vsy_CalcError(calc);
  }
  Evaluate(calc);
  // A second evaluation of the same tokens, then of none.
  Evaluate(calc);
  vsy_CalcReset(calc);
  Evaluate(calc);
  vsy_CalcEnd(calc);
  return 0;
}
