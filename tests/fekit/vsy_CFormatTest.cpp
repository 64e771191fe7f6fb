#include "vsy/vsy_CFormat_p.h"

#include "NumberTextSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The quick number scans answer as the scanf conversions they stand for: the same count
// and, when it is 1, the same value, bit for bit for reals.
void ExpectSameAsScanf(const std::string& text)
{
  int quick = -7, slow = -7;
  const int qn = vsy_CFormatScanInt(text.c_str(), &quick);
  const int sn = vsy_CFormatScan(text.c_str(), "%d", &slow);
  EXPECT_EQ(qn, sn) << '"' << text << '"';
  if (qn == 1 && sn == 1) EXPECT_EQ(quick, slow) << '"' << text << '"';

  double dq = -7, ds = -7;
  const int qd = vsy_CFormatScanDouble(text.c_str(), &dq);
  const int sd = vsy_CFormatScan(text.c_str(), "%le", &ds);
  EXPECT_EQ(qd, sd) << '"' << text << '"';
  if (qd == 1 && sd == 1) {
    if (std::isnan(ds))
      EXPECT_TRUE(std::isnan(dq)) << '"' << text << '"';
    else
      EXPECT_EQ(std::memcmp(&dq, &ds, sizeof dq), 0) << '"' << text << "\" " << dq << " " << ds;
  }
}

TEST(CFormatScan, QuickNumberScansAnswerAsScanf)
{
  const std::vector<std::string> texts = {
      "0", "7", "-7", "+7", "007", "2147483647", "2147483648", "-2147483648", "-2147483649",
      "99999999999", "123456789012345", "12abc", "12.5", "-0", "+-5", "-+5", "--5", "+", "-", "",
      " 5", "\t5", "abc", ".5", "-.5", "+.5", ".", "-.", "1.", "1.e3", "1e", "1e+", "1e-", "1.5e3",
      "1.5E-3", "-1.5e+300", "1e400", "-1e400", "1e-400", "4.9e-324", "2.2250738585072014e-308",
      "0x1p3", "0X10", "-0x1", "inf", "-inf", "nan", "infinity", "1,5", "1.5.6",
      "0.1000000000000000055511151231257827", "123456789012345678901234567890",
      "3.14159265358979323846264338327950288", "1e5x", "5e", "+0.0", "-0.0e0",
      // the bounds of the exact quick conversion
      "9007199254740992", "9007199254740993", "9007199254740992.5", "900719925474099.3", "1e22",
      "1e23", "3e-22", "3e-23", "0.0000000000000000000001", "0.00000000000000000000001", "0e999",
      "0.1", "4.35", "-8.5e-22", "1.7976931348623157e308", "123456789012345678e-5"};
  for (const std::string& t : texts) ExpectSameAsScanf(t);

  // Random strings over the characters numbers are made of, and printed doubles read
  // back bit for bit.
  std::mt19937 rng(12345);
  kittest::ForRandomTexts(rng, "0123456789+-.eExX ", 14, 20000, ExpectSameAsScanf);
  kittest::ForPrintedDoubles(rng, 20000, [](const std::string& t, int) { ExpectSameAsScanf(t); });
}

}  // namespace
