// Numbers in free-format solver input: a first byte of options, then one token (up to
// the first zero byte, as the readers hand tokens over). The token is also read by the
// other number scanners of the kit, which the same readers use.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzKit.h"
#include "FuzzSupport.h"
#include "vsy/vsy_Str.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::QuietKitErrors();
  fuzz::Input in(data, size);
  const uint8_t options = in.Byte();
  const std::string rest = in.Rest();
  const std::string token = rest.substr(0, rest.find('\0'));

  int kind = -1, ivalue = 0;
  double dvalue = 0;
  vsy_StrParseNumber(token.c_str(), options & 1, &kind, &ivalue, &dvalue);
  fuzz::Check(kind == 0 || kind == 1 || kind == 3 || kind == 4, "a known kind");
  if (options & 1) fuzz::Check(kind == 3, "a quoted token is no number");

  int quick = -1;
  float fvalue = 0;
  vsy_StrNumber(token.c_str(), &quick, &ivalue, &fvalue);
  fuzz::Check(quick >= 0 && quick <= 2, "a known quick kind");
  int flag = -1;
  vsy_StrIsInt(token.c_str(), &flag);

  // Scanning integers along the token must move forward and stay inside it.
  int position = 0;
  for (int steps = 0;
       position < static_cast<int>(token.size()) && steps <= 1 + static_cast<int>(token.size());
       ++steps) {
    int before = position, value = 0;
    vsy_StrScanInt(token.c_str(), &position, &value);
    fuzz::Check(position >= before && position <= static_cast<int>(token.size()),
                "scan inside the token");
    if (position == before) ++position;  // not at a digit: the reader steps over it
  }
  return 0;
}
