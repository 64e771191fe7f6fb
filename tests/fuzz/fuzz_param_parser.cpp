// The parameter parser: a first line of options and read operations, then the parameter
// text (the rest of the input). Line one: byte 0 holds the settings, every later byte one
// read, in order. Reads continue after errors, as commands do.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "KxArray.h"
#include "KxColor.h"
#include "KxParamParser.h"
#include "KxVector.h"

namespace {

const char16_t kSeparators[] = {u' ', u',', u';', u'\t'};

// A scalar read, with the range or with the open default range.
template <class T>
void ReadNumber(KxParamParser& p, bool first, int kind, bool ranged, T minimum, T maximum)
{
  T v = 0;
  if (ranged)
    first ? p.GetFirstParam(v, kind, minimum, maximum) : p.GetNextParam(v, kind, minimum, maximum);
  else
    first ? p.GetFirstParam(v, kind) : p.GetNextParam(v, kind);
}

// One read; `op` picks the operation (low four bits) and its kind and range (high bits).
void Read(KxParamParser& p, uint8_t op)
{
  const int kind = (op >> 4) % 3;
  const bool required = (op & 0x10) != 0;
  const bool first = (op & 0x80) != 0;
  switch (op & 0x0F) {
    case 0: {
      KxString s;
      bool quoted = false;
      int mode = (op >> 4) % 3;
      if (first)
        p.GetFirstParam(s, required, mode, &quoted);
      else
        p.GetNextParam(s, required, mode, &quoted);
      break;
    }
    case 1:
      ReadNumber<int>(p, first, kind, (op & 0x40) != 0, -5, 5);
      break;
    case 2:
      ReadNumber<float>(p, first, kind, (op & 0x40) != 0, -1.0f, 1.0f);
      break;
    case 3:
      ReadNumber<double>(p, first, kind, (op & 0x40) != 0, 0.0, 1e300);
      break;
    case 4: {
      KxVector v;
      first ? p.GetFirstParam(v, required) : p.GetNextParam(v, required);
      break;
    }
    case 5: {
      float v[4] = {0, 0, 0, 0};
      if (op & 0x40)
        p.GetNextParam(v, required, 0.0f, 1.0f);
      else
        first ? p.GetFirstParam(v, required) : p.GetNextParam(v, required);
      break;
    }
    case 6: {
      KxColor3ub c;
      first ? p.GetFirstParam(c, required) : p.GetNextParam(c, required);
      break;
    }
    case 7: {
      KxColor c;
      first ? p.GetFirstParam(c, kind) : p.GetNextParam(c, kind);
      break;
    }
    case 8: {
      unsigned char b = 0;
      first ? p.GetFirstParam(b, required) : p.GetNextParam(b, required);
      break;
    }
    case 9: {
      KxStringArray all;
      int n = first ? p.GetAllParamsFromStart(all) : p.GetAllParams(all);
      fuzz::Check(n == all.GetCount(), "GetAllParams counts what it returns");
      break;
    }
    case 10: {
      KxString text;
      p.AppendNextWords(text, (op >> 4) % 4);
      break;
    }
    case 11: {
      KxString text;
      bool last = false;
      p.FetchNextParamAsString(text, required, (op & 0x40) != 0, &last);
      break;
    }
    case 12:
      p.HasParameters();
      break;
    case 13:
      p.Reset();
      break;
    case 14:
      p.SetSeparator(kSeparators[(op >> 4) % 4]);
      break;
    default:
      p.ClearError();
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::Input in(data, size);
  const std::string ops = in.Line();
  KxParamParser p(fuzz::Text(in.Rest()));
  const uint8_t settings = ops.empty() ? 0 : static_cast<uint8_t>(ops[0]);
  p.SetQuotedStrings((settings & 1) != 0);
  p.SetStripQuotes((settings & 2) != 0);
  p.SetReportErrors((settings & 4) == 0);
  p.SetSeparator(kSeparators[(settings >> 3) % 4]);
  for (size_t i = 1; i < ops.size(); ++i) Read(p, static_cast<uint8_t>(ops[i]));
  // Reading everything that is left must end: every parameter moves the position.
  KxString s;
  int reads = 0;
  p.ClearError();
  while (p.GetNextParam(s, false, KxParamParser::kNextParam)) {
    fuzz::Check(++reads <= p.GetLength() + 1, "each parameter read moves on");
  }
  return 0;
}
