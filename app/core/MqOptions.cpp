/*
 * Handles the command line in two passes and builds the version texts and the language code.
 * MqArgumentPrePass works on the raw argv and may end the program's start; MqParseCommandLine then
 * fills the options from a string array. The version texts draw on the constants below, through
 * MqGetVersion.
 */
#include "MqOptions.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "KxArray.h"

namespace {
// MqGetVersion turns these three into integers, so they must stay plain digits.
// MqGetProductNameWithVersion spells out its own "10.2" and has to be changed along with them.
const char kMajor[] = "10";
const char kMinor[] = "2";
const char kBuild[] = "6";
const char kSuffix[] = "";
const char kBuildDate[] = "Jan 22 2020";
const char kBuildTime[] = "13:10:31";

std::string LowerAscii(const char* text)
{
  std::string s(text);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}
}  // namespace

bool MqArgumentPrePass(int& argc, char** argv)
{
  // Closes up in place: kept never passes i, so no unread argument is overwritten. Program,
  // "-nobeta", "a" becomes program, "a" with argc 2.
  int kept = 1;
  for (int i = 1; i < argc; i++) {
    if (argv[i][0] == '-') {
      const std::string lower = LowerAscii(argv[i]);
      if (lower == "-version") {
        MqShowVersionMessage();
        return false;
      }
      if (lower == "-nobeta") continue;
    }
    argv[kept++] = argv[i];
  }
  argv[kept] = nullptr;
  argc = kept;
  return true;
}

bool MqParseCommandLine(MqCommandLineOptions& options, const KxStringArray& arguments)
{
  // A switch in between does not clear these: "-c -debug run.txt" still takes run.txt as the
  // command file.
  bool dirPending = false, commandPending = false;
  for (int i = 1; i < arguments.GetCount(); i++) {
    const KxString argument = arguments[i].Trimmed();
    if (argument.IsEmpty()) continue;
    // Used for comparing only; values are cut from the argument itself, so paths keep their case.
    const KxString lower = argument.ToLower();
    if (lower == u"-software") {
      options.m_bSoftwareRendering = true;
    } else if (lower == u"-debug") {
      options.m_bDebug = true;
    } else if (lower == u"-notbb") {
      options.m_bNoTBB = true;
    } else if (lower == u"-enablesavetocloud") {
      options.m_bSaveToCloudEnabled = true;
    } else if (lower == u"-dir") {
      dirPending = true;
    } else if (lower.StartsWith(KxString(u"-lang="))) {
      // Only at the argument's start: a file path holding "-lang=" is a file.
      options.m_sLanguage = argument.Mid(argument.Find(u'=') + 1).Trimmed();
    } else if (lower == u"-c") {
      commandPending = true;
    } else {
      if (commandPending)
        options.m_sCommandFile = argument;
      else if (dirPending)
        options.m_sDirectory = argument;
      else
        options.m_sFile = argument;
      commandPending = dirPending = false;
    }
  }
  return true;
}

KxString MqGetProductName()
{
  return KxString(u"Pyxant Quarn");
}

KxString MqGetProductNameWithVersion()
{
  return KxString(u"Pyxant Quarn 10.2");
}

KxString MqGetPlatformName()
{
  return KxString(u"Windows");
}

int MqGetVersion(int* major, int* minor, KxString* text, int* build)
{
  const int maj = KxString(kMajor).ToInt();
  if (major) *major = maj;
  if (minor) *minor = KxString(kMinor).ToInt();
  if (build) *build = KxString(kBuild).ToInt();
  if (text) {
    if (std::strlen(kSuffix) == 0)
      *text = KxString::Formatted("%hs.%hs", kMajor, kMinor);
    else
      *text = KxString::Formatted("%hs.%hs%hs (%hs %hs)", kMajor, kMinor, kSuffix, kBuildDate,
                                  kBuildTime);
  }
  return maj;
}

KxString MqGetVersionMessage()
{
  KxString version;
  int build = 0;
  MqGetVersion(nullptr, nullptr, &version, &build);
  return KxString::Formatted(u"%s version %s-%d for %s", ~MqGetProductName(), ~version, build,
                             ~MqGetPlatformName());
}

void MqShowVersionMessage()
{
  KxString text = MqGetVersionMessage();
  std::printf("%s\n", text.ShortChar());
  // Flushed at once, so the text is not left in the buffer when the program stops.
  std::fflush(stdout);
}

KxString MqGetLanguageCode(const KxString& option, const KxString& systemLocale)
{
  KxString code = option.IsBlank() ? systemLocale : option;
  // Lower-cased before the comparison with "nb": "nb_NO" becomes "nb_no", then "nb", then "no".
  code.MakeLower();
  const int underscore = code.Find(u'_');
  if (underscore >= 0) code = code.Left(underscore);
  if (code == u"nb") code = u"no";
  return code;
}
