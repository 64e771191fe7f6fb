#pragma once
// Texts for the tests of the kit's number conversions: random strings over the
// characters numbers are made of, and doubles of every size printed with every
// precision (long mantissas near the bounds of the quick conversions).
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace kittest {

// count strings of 0 to maxLength characters of alphabet, each handed to fn.
template <class Fn>
void ForRandomTexts(std::mt19937& rng, const char* alphabet, int maxLength, int count, Fn fn)
{
  const int size = int(std::char_traits<char>::length(alphabet));
  std::uniform_int_distribution<int> len(0, maxLength), pick(0, size - 1);
  for (int i = 0; i < count; ++i) {
    std::string t;
    for (int n = len(rng); n > 0; --n) t += alphabet[pick(rng)];
    fn(t);
  }
}

// count doubles between -10^30 and 10^30, down to 10^-31, printed with "%.*e",
// "%.*f" or "%.*g" (format 0, 1, 2) and 0 to 17 digits, each handed to fn with
// its format.
template <class Fn>
void ForPrintedDoubles(std::mt19937& rng, int count, Fn fn)
{
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> power(-30, 30), digits(0, 17), form(0, 2);
  const char* formats[] = {"%.*e", "%.*f", "%.*g"};
  for (int i = 0; i < count; ++i) {
    const double v = (unit(rng) - 0.5) * std::pow(10.0, power(rng));
    const int f = form(rng);
    char text[400];
    std::snprintf(text, sizeof text, formats[f], digits(rng), v);
    fn(std::string(text), f);
  }
}

}  // namespace kittest
