// The string's built-in checks: construction, assignment, concatenation, comparison,
// prefixes and conversions, each reported to a file when one is given.
#include <cstring>
#include <string>

#include "KxString.h"
#include "KxUtf8_p.h"

namespace {

class Checker {
 public:
  explicit Checker(FILE* report) : m_report(report) {}

  // Writes the report of one check; false when it failed.
  bool Check(const char* code, const char* expected, const KxString& sTest, bool ok)
  {
    if (m_report) {
      std::string value = KxUtf8(sTest);
      std::fprintf(m_report, "%s : %s\nsTest = \"%s\"   -> %s", code, expected, value.c_str(),
                   ok ? "OK\n\n" : "ERROR");
    }
    return ok;
  }

 private:
  FILE* m_report;
};

}  // namespace

bool KxString::SelfTest(FILE* report)
{
  Checker c(report);
  KxString sTest("Testing char* constructor");
  if (!c.Check("KxString(const char*)", "sTest == \"Testing char* constructor\"", sTest,
               sTest == "Testing char* constructor"))
    return false;
  {
    KxString src("Testing KxString constructor");
    sTest = KxString(src);
    if (!c.Check("KxString(const KxString&)", "sTest == \"Testing KxString constructor\"", sTest,
                 sTest == "Testing KxString constructor"))
      return false;
  }
  sTest = KxString("Test 123");
  if (!c.Check("operator=(const KxString&)", "sTest == \"Test 123\"", sTest, sTest == "Test 123"))
    return false;
  sTest = u"Test 123";
  if (!c.Check("operator=(const wchar_t*)", "sTest == \"Test 123\"", sTest, sTest == "Test 123"))
    return false;

  sTest = "Test";
  sTest += KxString("123");
  if (!c.Check("operator+=(const KxString&)", "sTest == \"Test123\"", sTest, sTest == "Test123"))
    return false;
  sTest = "Test";
  sTest += u"123";
  if (!c.Check("operator+=(const wchar_t*)", "sTest == \"Test123\"", sTest, sTest == "Test123"))
    return false;

  struct ValueCase {
    const char* code;
    const char* expected;
    const char* result;
  };
  const ValueCase appends[] = {
      {"operator+=(wchar_t)", "sTest == \"Test x\"", "Test x"},
      {"operator+=(int)", "sTest == \"Test -123\"", "Test -123"},
      {"operator+=(unsigned int)", "sTest == \"Test 3123123123\"", "Test 3123123123"},
      {"operator+=(bool)", "sTest == \"Test  TRUE \"", "Test  TRUE "},
      {"operator+=(short)", "sTest == \"Test 1234\"", "Test 1234"},
      {"operator+=(float)", "sTest == \"Test 123.45\"", "Test 123.45"},
      {"operator+=(double)", "sTest == \"Test 123.456789\"", "Test 123.456789"},
      {"operator+=(const KxString&)", "sTest == \"Test other\"", "Test other"},
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = 0; k < 8; ++k) {
      KxString base("Test ");
      if (pass == 0) {
        sTest = base;
        switch (k) {
          case 0:
            sTest += u'x';
            break;
          case 1:
            sTest += -123;
            break;
          case 2:
            sTest += 3123123123u;
            break;
          case 3:
            sTest += true;
            break;
          case 4:
            sTest += static_cast<short>(1234);
            break;
          case 5:
            sTest += 123.45f;
            break;
          case 6:
            sTest += 123.4567891234;
            break;
          default:
            sTest += KxString("other");
            break;
        }
      } else {
        switch (k) {
          case 0:
            sTest = base + u'x';
            break;
          case 1:
            sTest = base + -123;
            break;
          case 2:
            sTest = base + 3123123123u;
            break;
          case 3:
            sTest = base + true;
            break;
          case 4:
            sTest = base + static_cast<short>(1234);
            break;
          case 5:
            sTest = base + 123.45f;
            break;
          case 6:
            sTest = base + 123.4567891234;
            break;
          default:
            sTest = base + KxString("other");
            break;
        }
      }
      std::string code = appends[k].code;
      if (pass == 1) code.replace(0, 10, "operator+");
      if (!c.Check(code.c_str(), appends[k].expected, sTest, sTest == appends[k].result))
        return false;
    }
  }

  sTest = "123";
  if (!c.Check("operator==(const KxString&)", "sTest == KxString(\"123\")", sTest,
               sTest == KxString("123")))
    return false;
  if (!c.Check("operator==(const wchar_t*)", "sTest == \"123\"", sTest, sTest == u"123"))
    return false;
  if (!c.Check("operator!=(const KxString&)", "sTest != \"124\"", sTest, sTest != KxString("124")))
    return false;
  sTest = "def";
  if (!c.Check("operator>(const KxString&)", "sTest > \"abc\"", sTest, sTest > KxString("abc")))
    return false;
  sTest = "abc";
  if (!c.Check("operator<(const KxString&)", "sTest < \"def\"", sTest, sTest < KxString("def")))
    return false;

  if (!c.Check("Compare(const KxString&)", "sTest.Compare(\"abc\") == 0", sTest,
               sTest.Compare(KxString("abc")) == 0) ||
      !c.Check("Compare(const KxString&)", "sTest.Compare(\"def\") == -1", sTest,
               sTest.Compare(KxString("def")) == -1) ||
      !c.Check("Compare(const KxString&)", "sTest.Compare(\"aaa\") == 1", sTest,
               sTest.Compare(KxString("aaa")) == 1) ||
      !c.Check("CompareNoCase(const KxString&)", "sTest.CompareNoCase(\"AbC\") == 0", sTest,
               sTest.CompareNoCase(KxString("AbC")) == 0) ||
      !c.Check("CompareNoCase(const KxString&)", "sTest.CompareNoCase(\"DEf\") == -1", sTest,
               sTest.CompareNoCase(KxString("DEf")) == -1) ||
      !c.Check("CompareNoCase(const KxString&)", "sTest.CompareNoCase(\"AAA\") == 1", sTest,
               sTest.CompareNoCase(KxString("AAA")) == 1))
    return false;

  sTest = "test again";
  if (!c.Check("StartsWith(const KxString&)", "sTest.StartsWith(\"test a\")", sTest,
               sTest.StartsWith(KxString("test a"))) ||
      !c.Check("StartsWith(const KxString&)", "!sTest.StartsWith(\"testa\")", sTest,
               !sTest.StartsWith(KxString("testa"))) ||
      !c.Check("StartsWithNoCase(const KxString&)", "sTest.StartsWithNoCase(\"TEST A\")", sTest,
               sTest.StartsWithNoCase(KxString("TEST A"))) ||
      !c.Check("StartsWithNoCase(const KxString&)", "!sTest.StartsWithNoCase(\"TestA\")", sTest,
               !sTest.StartsWithNoCase(KxString("TestA"))))
    return false;

  KxString expected("test again");
  bool wideOk = std::char_traits<char16_t>::compare(~sTest, u"test again", 11) == 0;
  const char16_t* buffer = sTest.GetBuffer();
  bool bufferOk = buffer && std::char_traits<char16_t>::compare(buffer, u"test again", 11) == 0;
  sTest.ReleaseBuffer();
  const char* narrow = sTest.ShortChar();
  bool narrowOk = narrow && std::strcmp(narrow, "test again") == 0;
  if (!c.Check("operator~()", "~sTest == L\"test again\"", sTest, wideOk) ||
      !c.Check("GetBuffer()", "sTest.GetBuffer() == L\"test again\"", sTest, bufferOk) ||
      !c.Check("ShortChar()", "sTest.ShortChar() == \"test again\"", sTest, narrowOk))
    return false;
  return true;
}
