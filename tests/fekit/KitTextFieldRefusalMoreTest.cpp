// Patran neutral files and text results files refuse a number field that does not parse
// whole and an integer beyond 32 bits, naming the packet or record, the field's text, the
// line, the field and the file; the same files with sound fields (D exponents, exponents
// with their sign alone, blanks inside a field, CR LF line ends) open as before.
#include "AbaqusFilFixture.h"
#include "KitTestSupport.h"
#include "PatranFixture.h"
#include "TempDir.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_PatLib.h"
#include "vdm/vdm_PatLib_p.h"
#include "vsy/vsy_Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One file of a format: the refusal's parts, each found in what the open reports (the
// line is found from where the damage stands in the text); no part for a file that opens.
struct KitTextMoreRow {
  const char* format;
  std::string text;
  std::vector<std::string> parts;
};

// The open's code and every report of the open, joined by line ends.
int KitTextMoreOpen(const std::string& format, const std::string& path, std::string* messages)
{
  kittest::ErrorRecorder errors;
  int code = -1;
  if (format == "patran") {
    vdm_PatLib* lib = vdm_PatLibBegin();
    vdm_PatLibOpen(lib, 0, path.c_str(), 20);
    code = vdm_PatLibError(lib);
    if (lib->frame.open) vdm_PatLibClose(lib);
    vdm_PatLibEnd(lib);
  } else if (format == "fil") {
    vdm_ABALib* lib = vdm_ABALibBegin();
    vdm_DataFun* df = vdm_DataFunBegin();
    vdm_ABALibDataFun(lib, df);
    vdm_DataFunOpen(df, 0, path.c_str(), 9);
    code = vdm_DataFunError(df);
    if (lib->frame.open) vdm_DataFunClose(df);
    vdm_DataFunEnd(df);
    vdm_ABALibEnd(lib);
  }
  for (const kittest::Report& r : errors.All()) *messages += r.message + "\n";
  return code;
}

// The line (from 1) of the first place of what in text.
std::string KitTextMoreLine(const std::string& text, const std::string& what)
{
  const size_t at = text.find(what);
  return "line= " + std::to_string(std::count(text.begin(), text.begin() + long(at), '\n') + 1);
}

// The sound file, then copies with one field written otherwise, each with its refusal
// (the line found from where the new text stands).
struct KitTextMoreDamage {
  std::string from, to;
  std::vector<std::string> parts;
};

void KitTextMoreAdd(std::vector<KitTextMoreRow>& rows, const char* format, const std::string& sound,
                    const std::vector<KitTextMoreDamage>& damages)
{
  rows.push_back({format, sound, {}});
  for (const KitTextMoreDamage& d : damages) {
    std::string text = sound;
    const size_t at = text.find(d.from);
    if (at == std::string::npos) {
      ADD_FAILURE() << format << ": no " << d.from;
      continue;
    }
    text.replace(at, d.from.size(), d.to);
    if (d.parts.empty()) {
      rows.push_back({format, text, {}});
      continue;
    }
    std::vector<std::string> parts = d.parts;
    parts.push_back(KitTextMoreLine(text, d.to));
    rows.push_back({format, text, parts});
  }
}

// A text results file whose item ii of record ri is written as raw.
std::string KitTextMoreFil(size_t ri, size_t ii, const std::string& raw,
                           const std::string& eol = "\n")
{
  return kittest::FilText(
      kittest::FilModelRecords(), eol, 1,
      [&](size_t r, size_t i, const std::string& item) { return r == ri && i == ii ? raw : item; });
}

std::vector<KitTextMoreRow> KitTextMoreRows()
{
  std::vector<KitTextMoreRow> rows;
  // Node 2 at x 1 on its card of three 16-column reals, the quadrilateral over nodes 1-4.
  const std::string square = patfix::Square();
  KitTextMoreAdd(
      rows, "patran", square,
      {{" 1.000000000E+00", " 1.000000000D+00", {}},
       {" 1.000000000E+00", "     1.0000000-0", {}},
       {" 1.000000000E+00", " 1.000 00000E+00", {}},
       {" 1.000000000E+00",
        " 1.0000X0000E+00",
        {"Not a number, PACKET 1= 1.0000X0000E+00", "field= 1"}},
       {" 1.000000000E+00",
        " 1.000000000E+  ",
        {"Not a number, PACKET 1= 1.000000000E+", "field= 1"}},
       {" 1.000000000E+00", "            2.5-", {"Not a number, PACKET 1= 2.5-", "field= 1"}},
       {"       1       2       3       4",
        "       1       2      3X       4",
        {"Not a number, PACKET 2= 3X", "field= 3"}}});
  // CR LF line ends read as LF.
  std::string crlf;
  for (char c : square) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  rows.push_back({"patran", crlf, {}});

  // Record 1 is the element 10 (items: number, type, nodes 101..104), record 4 the node 101
  // (label, x, y, z), record 5 the node 102 at x 2.
  const auto fil = [](size_t ri, size_t ii, const std::string& raw,
                      std::vector<std::string> parts) {
    const std::string text = KitTextMoreFil(ri, ii, raw);
    if (!parts.empty()) parts.push_back(KitTextMoreLine(text, raw));
    return KitTextMoreRow{"fil", text, parts};
  };
  rows.push_back({"fil", kittest::FilText(kittest::FilModelRecords(), "\n", 1), {}});
  rows.push_back({"fil", kittest::FilText(kittest::FilModelRecords(), "\r\n", 2), {}});
  rows.push_back(fil(5, 1, "D 2.0000X0000000000D+00",
                     {"Not a number, RECORD 1901= D2.0000X0000000000D+00", "field= 4"}));
  rows.push_back(fil(5, 1, "D 2.000000000000000D+  ",
                     {"Not a number, RECORD 1901= D2.000000000000000D+", "field= 4"}));
  rows.push_back(fil(5, 0, "I 31X2", {"Not a number, RECORD 1901= I31X2", "field= 3"}));
  rows.push_back(
      fil(1, 2, "I103000000001", {"Id out of range, RECORD 1900= I103000000001", "field= 5"}));
  const std::string wide = "I21" + std::string(21, '9');
  rows.push_back(fil(4, 0, wide, {"Id out of range, RECORD 1901= " + wide, "field= 3"}));
  return rows;
}

TEST(KitTextFieldRefusalMore, DamagedFieldsAreRefusedAndSoundFilesOpen)
{
  kittest::TempDir dir;
  int n = 0;
  for (const KitTextMoreRow& row : KitTextMoreRows()) {
    const std::string path = dir.Write(
        std::string("more") + std::to_string(n++) + (row.format[0] == 'p' ? ".neu" : ".fil"),
        row.text);
    std::string messages;
    const int code = KitTextMoreOpen(row.format, path, &messages);
    SCOPED_TRACE(std::string(row.format) + ":\n" + row.text + "reports:\n" + messages);
    if (row.parts.empty()) {
      EXPECT_EQ(code, 0);
      continue;
    }
    const bool id = row.parts[0].rfind("Id out of range", 0) == 0;
    EXPECT_EQ(code, id ? SYS_ERROR_VALUE : SYS_ERROR_FORMAT);
    EXPECT_NE(messages.find("filename= " + path), std::string::npos);
    for (const std::string& part : row.parts)
      EXPECT_NE(messages.find(part), std::string::npos) << part;
  }
}

}  // namespace
