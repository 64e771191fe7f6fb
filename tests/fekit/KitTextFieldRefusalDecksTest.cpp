// The text readers of input decks, meshes and results refuse a number field that does not
// parse whole and an id beyond 32 bits, naming the file, the line and the field; the same
// decks with sound fields open as before.
#include "KitTestSupport.h"
#include "TempDir.h"
#include "vdm/vdm_ABAFil.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_NASFil.h"
#include "vsy/vsy_Error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One deck of a format: the refusal's parts, each found in what the open reports; no part
// at all for a deck that opens.
struct KitTextDeckRow {
  const char* format;
  std::string text;
  std::vector<std::string> parts;
};

// Opens the file through its format's library and operation table: the open's code, and
// every report of the open joined by line ends into messages.
int KitTextDeckOpen(const std::string& format, const std::string& path, std::string* messages)
{
  kittest::ErrorRecorder errors;
  vdm_DataFun* df = vdm_DataFunBegin();
  int code = -1;
  if (format == "abaqus") {
    vdm_ABAFil* lib = vdm_ABAFilBegin();
    vdm_ABAFilDataFun(lib, df);
    vdm_DataFunOpen(df, 0, path.c_str(), 13);
    code = vdm_DataFunError(df);
    if (lib->frame.open) vdm_DataFunClose(df);
    vdm_ABAFilEnd(lib);
  } else if (format == "nastran") {
    vdm_NASFil* lib = vdm_NASFilBegin();
    vdm_NASFilDataFun(lib, df);
    vdm_DataFunOpen(df, 0, path.c_str(), 18);
    code = vdm_DataFunError(df);
    if (lib->frame.open) vdm_DataFunClose(df);
    vdm_NASFilEnd(lib);
  }
  vdm_DataFunEnd(df);
  for (const kittest::Report& r : errors.All()) *messages += r.message + "\n";
  return code;
}

const char* KitTextDeckName(const std::string& format)
{
  if (format == "abaqus") return "deck.inp";
  if (format == "nastran") return "deck.bdf";
  return "deck.txt";
}

// The rows of a deck whose one field is replaced: the sound deck opens, each damaged
// copy is refused with the parts given.
struct KitTextDamage {
  std::string from, to;
  std::vector<std::string> parts;
};

void KitTextDeckAddRows(std::vector<KitTextDeckRow>& rows, const char* format,
                        const std::string& sound, const std::vector<KitTextDamage>& damages)
{
  rows.push_back({format, sound, {}});
  for (const KitTextDamage& d : damages) {
    std::string text = sound;
    const size_t at = text.find(d.from);
    if (at == std::string::npos) {
      ADD_FAILURE() << format << ": no " << d.from << " in the deck";
      continue;
    }
    text.replace(at, d.from.size(), d.to);
    rows.push_back({format, text, d.parts});
  }
}

// A triangle on three nodes, node 2 the one the damages change.
const char* const kKitTextAbaqus =
    "*HEADING\n"
    "three nodes\n"
    "*NODE\n"
    "1, 0.0, 0.0, 0.0\n"
    "2, 1.0, 0.0, 0.0\n"
    "3, 0.0, 1.0E0, 0.0\n"
    "*ELEMENT, TYPE=S3\n"
    "1, 1, 2, 3\n";

const char* const kKitTextNastran =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\n"
    "GRID,2,,.52257,0.,0.\n"
    "GRID           3              0.    1.+0      0.\n"
    "CTRIA3,1,1,1,2,3\n"
    "PSHELL,1,1,.1\n"
    "MAT1,1,2.1+5,,.3\n";

std::vector<KitTextDeckRow> KitTextDeckRows()
{
  std::vector<KitTextDeckRow> rows;
  KitTextDeckAddRows(
      rows, "abaqus", kKitTextAbaqus,
      {{"2, 1.0,", "2, 1X.0,", {"Not a number, NODE= 1X.0", "line= 5", "field= 2"}},
       {"1.0E0", "1.0Q0", {"Not a number, NODE= 1.0Q0", "line= 6", "field= 3"}},
       {"1.0E0", "1.0E0X", {"Not a number, NODE= 1.0E0X", "line= 6", "field= 3"}},
       {"2, 1.0,",
        "3000000001, 1.0,",
        {"Id out of range, NODE= 3000000001", "line= 5", "field= 1"}},
       {"1, 1, 2, 3",
        "1, 1, 3000000002, 3",
        {"Id out of range, ELEMENT= 3000000002", "line= 8", "field= 3"}},
       {"1, 1, 2, 3", "1, 1, 2X, 3", {"Not a number, ELEMENT= 2X", "line= 8", "field= 3"}}});
  // implicit exponents, D exponents, blanks inside a fixed field, a large-field card
  // with its continuation and a line end of CR LF read as before
  KitTextDeckAddRows(rows, "nastran",
                     std::string(kKitTextNastran) +
                         "GRID*,4,,1.0D0,2.5-1\n*,0.0\r\nCROD,2,2,3,4\nPROD,2,1,1.\nENDDATA\n",
                     {{".52257", ".52X257", {"Not a number, GRID= .52X257", "line= 3", "field= 3"}},
                      {"1.+0", "1.+Q", {"Not a number, GRID= 1.+Q", "line= 4", "field= 4"}},
                      {"2.5-1", "2.5-", {"Not a number, GRID= 2.5-", "line= 8", "field= 4"}},
                      {"2.1+5", "2.1E+", {"Not a number, MAT1= 2.1E+", "line= 7", "field= 2"}},
                      {"CTRIA3,1,1,1,2,3",
                       "CTRIA3,1,1,1,2X,3",
                       {"Not a number, CTRIA3= 2X", "line= 5", "field= 4"}},
                      {"GRID,2,",
                       "GRID,3000000001,",
                       {"Id out of range, GRID= 3000000001", "line= 3", "field= 1"}},
                      {"CTRIA3,1,1,1,2,3",
                       "CTRIA3,1,1,1,2,3000000003",
                       {"Id out of range, CTRIA3= 3000000003", "line= 5", "field= 5"}}});
  return rows;
}

TEST(KitTextFieldRefusalDecks, DamagedFieldsAreRefusedAndSoundDecksOpen)
{
  kittest::TempDir dir;
  for (const KitTextDeckRow& row : KitTextDeckRows()) {
    const std::string path = dir.Write(KitTextDeckName(row.format), row.text);
    std::string messages;
    const int code = KitTextDeckOpen(row.format, path, &messages);
    SCOPED_TRACE(std::string(row.format) + ":\n" + row.text + "reports:\n" + messages);
    if (row.parts.empty()) {
      EXPECT_EQ(code, 0);
      continue;
    }
    EXPECT_EQ(code, SYS_ERROR_VALUE);
    EXPECT_NE(messages.find("filename= " + path), std::string::npos);
    for (const std::string& part : row.parts)
      EXPECT_NE(messages.find(part), std::string::npos) << part;
  }
}

}  // namespace
