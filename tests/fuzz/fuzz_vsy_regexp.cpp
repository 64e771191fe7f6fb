// Wildcard patterns: a first line with an option byte and the pattern (names filters and
// selections are typed by users and stored in files), then one name per line to match.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzKit.h"
#include "FuzzSupport.h"
#include "vsy/vsy_RegExp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::QuietKitErrors();
  fuzz::Input in(data, size);
  const uint8_t options = in.Byte();
  const std::string pattern = in.Line();
  vsy_RegExp* re = vsy_RegExpBegin();
  if (!re) return 0;
  vsy_RegExpSetParami(re, 1, options & 1);
  if (options & 2) vsy_RegExpSetParami(re, 3, 1);
  vsy_RegExpDef(re, pattern.c_str());
  vsy_RegExpError(re);

  for (int names = 0; names < 64 && !in.Empty(); ++names) {
    const std::string name = in.Line();
    int flag = -1;
    vsy_RegExpMatch(re, name.c_str(), &flag);
    fuzz::Check(flag == 0 || flag == 1, "a match answers 0 or 1");
  }

  // A pattern of letters and digits only stands for itself.
  bool plain = !pattern.empty() && pattern.size() < 64 && pattern.find('\0') == std::string::npos;
  for (char c : pattern) plain = plain && std::isalnum(static_cast<unsigned char>(c));
  if (plain && !(options & 2)) {
    int flag = 0;
    vsy_RegExpMatch(re, pattern.c_str(), &flag);
    fuzz::Check(flag == 1, "a plain pattern matches itself");
  }
  vsy_RegExpEnd(re);
  return 0;
}
