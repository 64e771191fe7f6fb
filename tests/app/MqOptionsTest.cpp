// Command-line options, the argument pre-pass, the language code and the version texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "KxArray.h"
#include "MqOptions.h"

using apptest::Kx;
using apptest::Utf8;

namespace {

// Puts a program name ahead of the arguments, as a real command line has it, and hands back the
// filled options. A failed parse is recorded but does not stop the test, because gtest's ASSERT
// macros cannot be used in a function that returns a value.
MqCommandLineOptions Parse(const std::vector<std::string>& args)
{
  KxStringArray arguments;
  // The parser has to pass over this first entry: cases without a file expect an empty m_sFile,
  // not the program name.
  arguments.Add(KxString(u"PyxQuarn"));
  for (const std::string& a : args) arguments.Add(Kx(a));
  MqCommandLineOptions options;
  EXPECT_TRUE(MqParseCommandLine(options, arguments));
  return options;
}

// One command line and the options expected from it. The cases fill it by position, so the order
// of the four flags and the four texts matters; an option that is not given is expected as "",
// never as a null pointer.
struct OptionCase {
  const char* name;
  std::vector<std::string> args;
  bool software, debug, noTBB, cloud;
  const char *file, *commandFile, *language, *directory;
};

}  // namespace

TEST(MqOptions, ParsesTheCommandLine)
{
  // In the -lang= case the blanks around " DE_at " go but its capitals stay; lowering them is left
  // to MqGetLanguageCode.
  const OptionCase cases[] = {
      {"switches in any case",
       {"-SOFTWARE", "-Debug", "-notbb", "-EnableSaveToCloud"},
       true,
       true,
       true,
       true,
       "",
       "",
       "",
       ""},
      {"file then -dir folder",
       {"model.kxf", "-dir", "/data"},
       false,
       false,
       false,
       false,
       "model.kxf",
       "",
       "",
       "/data"},
      {"-dir then -c: -c wins, both marks cleared",
       {"-dir", "-c", "run.jxc"},
       false,
       false,
       false,
       false,
       "",
       "run.jxc",
       "",
       ""},
      {"two files keep the second",
       {"a.kxf", "b.kxf"},
       false,
       false,
       false,
       false,
       "b.kxf",
       "",
       "",
       ""},
      {"-c at the end leaves it empty",
       {"a.kxf", "-c"},
       false,
       false,
       false,
       false,
       "a.kxf",
       "",
       "",
       ""},
      {"-lang= keeps the case of its value",
       {"-LANG= DE_at "},
       false,
       false,
       false,
       false,
       "",
       "",
       "DE_at",
       ""},
      {"-lang= with nothing after it", {"-lang="}, false, false, false, false, "", "", "", ""},
      {"-lang= inside a path is a file",
       {"/data/run-lang=x/m.kxf"},
       false,
       false,
       false,
       false,
       "/data/run-lang=x/m.kxf",
       "",
       "",
       ""},
      {"names with blanks stay whole",
       {"-c", "my runs/first run.jxc"},
       false,
       false,
       false,
       false,
       "",
       "my runs/first run.jxc",
       "",
       ""},
      {"-nobeta reaches the parser as a plain argument",
       {"-nobeta"},
       false,
       false,
       false,
       false,
       "-nobeta",
       "",
       "",
       ""},
      {"unknown switch is a plain argument",
       {"-fast"},
       false,
       false,
       false,
       false,
       "-fast",
       "",
       "",
       ""},
  };
  for (const OptionCase& c : cases) {
    // Names the case in failures raised inside Parse as well as in those below.
    SCOPED_TRACE(c.name);
    const MqCommandLineOptions o = Parse(c.args);
    EXPECT_EQ(c.software, o.m_bSoftwareRendering);
    EXPECT_EQ(c.debug, o.m_bDebug);
    EXPECT_EQ(c.noTBB, o.m_bNoTBB);
    EXPECT_EQ(c.cloud, o.m_bSaveToCloudEnabled);
    EXPECT_EQ(c.file, Utf8(o.m_sFile));
    EXPECT_EQ(c.commandFile, Utf8(o.m_sCommandFile));
    EXPECT_EQ(c.language, Utf8(o.m_sLanguage));
    EXPECT_EQ(c.directory, Utf8(o.m_sDirectory));
  }
}

TEST(MqOptions, PrePassDropsNobetaAndStopsAtVersion)
{
  // Writable arrays, since argv holds char* and a string literal does not convert to that.
  char a0[] = "PyxQuarn", a1[] = "-NoBeta", a2[] = "model.kxf", a3[] = "-debug";
  char* argv[] = {a0, a1, a2, a3, nullptr};
  int argc = 4;
  ASSERT_TRUE(MqArgumentPrePass(argc, argv));
  ASSERT_EQ(3, argc);
  EXPECT_STREQ("model.kxf", argv[1]);
  EXPECT_STREQ("-debug", argv[2]);
  // The closing null moves down with the entries: slot 3 held "-debug" before "-NoBeta" was taken
  // out.
  EXPECT_EQ(nullptr, argv[3]);

  char v0[] = "PyxQuarn", v1[] = "-Version";
  char* vargv[] = {v0, v1, nullptr};
  int vargc = 2;
  ::testing::internal::CaptureStdout();
  // False comes with the version line already printed, so the capture has to start before this
  // call.
  EXPECT_FALSE(MqArgumentPrePass(vargc, vargv));
  EXPECT_EQ("Pyxant Quarn version 10.2-6 for Windows\n", ::testing::internal::GetCapturedStdout());
}

TEST(MqOptions, LanguageCodes)
{
  // A non-blank option wins over the locale. The part before the underscore is taken in lower
  // case, and nb becomes no: "DE_at" gives "de", "nb_NO" gives "no".
  const struct {
    const char *option, *locale, *code;
  } cases[] = {
      {"DE_at", "en_US", "de"}, {"", "nb_NO", "no"},   {"", "de_DE", "de"},
      {"  ", "fr", "fr"},       {"NB", "en_US", "no"}, {"", "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.code, Utf8(MqGetLanguageCode(Kx(c.option), Kx(c.locale))))
        << c.option << " / " << c.locale;
}

TEST(MqOptions, VersionTexts)
{
  int major = 0, minor = 0, build = 0;
  KxString text;
  // The major number is also the return value. The short text joins major and minor, while the
  // build shows only in the long message, as "-6". A new version number also changes the line
  // expected in PrePassDropsNobetaAndStopsAtVersion.
  EXPECT_EQ(10, MqGetVersion(&major, &minor, &text, &build));
  EXPECT_EQ(2, minor);
  EXPECT_EQ(6, build);
  EXPECT_EQ("10.2", Utf8(text));
  EXPECT_EQ("Pyxant Quarn 10.2", Utf8(MqGetProductNameWithVersion()));
  EXPECT_EQ("Pyxant Quarn version 10.2-6 for Windows", Utf8(MqGetVersionMessage()));
}
