// The text readers refuse a number field that does not parse whole and an id beyond 32
// bits in one form, naming the card, keyword, dataset, block, packet or record, the field's
// text, the line, the field's place and the file; the same files with sound fields open as
// before.
#include "AbaqusFilFixture.h"
#include "KitTestSupport.h"
#include "PatranFixture.h"
#include "TempDir.h"
#include "vdm/vdm_ABAFil.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_ANSFil.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_FEMAPLib.h"
#include "vdm/vdm_FLUENTLib.h"
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_PERMASLib_p.h"
#include "vdm/vdm_PatLib.h"
#include "vdm/vdm_PatLib_p.h"
#include "vdm/vdm_SDRCLib.h"
#include "vis/vis_Connect.h"
#include "vsy/vsy_Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One file of a format: the parts of its refusal, each found in what the open reports; no
// part at all for a file that opens.
struct KitTextFieldRow {
  const char* format;
  std::string text;
  std::vector<std::string> parts;
};

// Opens the file through its format's library and operation table and reads every dataset
// of a file that opened: the code of the open (or of the first read that failed), the
// numbers of nodes and elements, and every report joined by line ends into messages.
int KitTextFieldOpen(const std::string& format, const std::string& path, int counts[2],
                     std::string* messages)
{
  kittest::ErrorRecorder errors;
  vdm_DataFun* df = vdm_DataFunBegin();
  int code = -1;
  auto open = [&](auto* lib, auto dataFun, int type, auto end) {
    dataFun(lib, df);
    code = vdm_DataFunError(df);
    vdm_DataFunOpen(df, 0, path.c_str(), type);
    code = vdm_DataFunError(df);
    vdm_DataFunGetNumEntities(df, SYS_NODE, &counts[0]);
    vdm_DataFunGetNumEntities(df, SYS_ELEM, &counts[1]);
    int datasets = 0;
    if (code == 0) vdm_DataFunGetNumDatasets(df, &datasets);
    for (int i = 0; i < datasets && code == 0; ++i) {
      char name[256];
      int64_t lrec = 0;
      int nrow = 0, ncol = 0, type = 0;
      vdm_DataFunInqDataset(df, i, name, &lrec, &nrow, &ncol, &type);
      std::vector<double> buf(size_t(std::max<int64_t>(lrec, 0)) * 2 + 2);
      vdm_DataFunReadDataset(df, i, buf.data());
      code = vdm_DataFunError(df);
    }
    if (lib->frame.open) vdm_DataFunClose(df);
    end(lib);
  };
  if (format == "universal")
    open(vdm_SDRCLibBegin(), vdm_SDRCLibDataFun, 14, vdm_SDRCLibEnd);
  else if (format == "femap")
    open(vdm_FEMAPLibBegin(), vdm_FEMAPLibDataFun, 37, vdm_FEMAPLibEnd);
  else if (format == "abaqus")
    open(vdm_ABAFilBegin(), vdm_ABAFilDataFun, 13, vdm_ABAFilEnd);
  else if (format == "nastran")
    open(vdm_NASFilBegin(), vdm_NASFilDataFun, 18, vdm_NASFilEnd);
  else if (format == "ansys")
    open(vdm_ANSFilBegin(), vdm_ANSFilDataFun, VDM_ANSFIL_FILETYPE, vdm_ANSFilEnd);
  else if (format == "patran")
    open(vdm_PatLibBegin(), vdm_PatLibDataFun, 20, vdm_PatLibEnd);
  else if (format == "fil")
    open(vdm_ABALibBegin(), vdm_ABALibDataFun, 9, vdm_ABALibEnd);
  else if (format == "fluent")
    open(vdm_FLUENTLibBegin(), vdm_FLUENTLibDataFun, 21, vdm_FLUENTLibEnd);
  else if (format == "permas")
    open(vdm_PERMASLibBegin(), vdm_PERMASLibDataFun, 49, vdm_PERMASLibEnd);
  else if (format == "patran nodal" || format == "patran elemental") {
    // A result file is read onto the model it belongs to: the square, open beside it.
    const std::string neutral = path + ".neu";
    std::ofstream(neutral, std::ios::binary) << patfix::Square();
    vdm_PatLib* model = vdm_PatLibBegin();
    vdm_PatLibOpen(model, 0, neutral.c_str(), 20);
    vis_Connect* mesh = nullptr;
    vdm_PatLibGetConnect(model, &mesh);
    vdm_PatLib* results = vdm_PatLibBegin();
    vdm_PatLibSetResultType(results, format == "patran nodal" ? 2 : 3, 1, 0);
    vdm_PatLibSetConnect(results, mesh);
    open(results, vdm_PatLibDataFun, 4, vdm_PatLibEnd);
    vdm_PatLibClose(model);
    vdm_PatLibEnd(model);
  } else
    ADD_FAILURE() << "no reader for " << format;
  vdm_DataFunEnd(df);
  for (const kittest::Report& r : errors.All()) *messages += r.message + "\n";
  return code;
}

// The rows of a file whose one field is replaced: the sound file opens, each damaged copy
// is refused with the parts given.
struct KitTextFieldDamage {
  std::string from, to;
  std::vector<std::string> parts;
};

// The line (from 1) of the first place of what in text, as the refusal names it.
std::string KitTextFieldLine(const std::string& text, const std::string& what)
{
  // The line of the text's first character that is not a line end.
  const size_t at = text.find(what) + what.find_first_not_of('\n');
  return "line= " + std::to_string(std::count(text.begin(), text.begin() + long(at), '\n') + 1);
}

// A damage with no parts gives a file that opens; with findLine the line of the new text is
// one more part.
void KitTextFieldAddRows(std::vector<KitTextFieldRow>& rows, const char* format,
                         const std::string& sound, const std::vector<KitTextFieldDamage>& damages,
                         bool findLine = false)
{
  rows.push_back({format, sound, {}});
  for (const KitTextFieldDamage& d : damages) {
    std::string text = sound;
    const size_t at = text.find(d.from);
    if (at == std::string::npos) {
      ADD_FAILURE() << format << ": no " << d.from << " in the file";
      continue;
    }
    text.replace(at, d.from.size(), d.to);
    std::vector<std::string> parts = d.parts;
    if (findLine && !parts.empty()) parts.push_back(KitTextFieldLine(text, d.to));
    rows.push_back({format, text, parts});
  }
}

// A text results file whose item ii of record ri is written as raw: record 1 is the element
// 10 (items: number, type, nodes 101..104), record 4 the node 101 (label, x, y, z), record 5
// the node 102 at x 2.
KitTextFieldRow KitTextFieldFil(size_t ri, size_t ii, const std::string& raw,
                                std::vector<std::string> parts)
{
  const std::string text = kittest::FilText(
      kittest::FilModelRecords(), "\n", 1,
      [&](size_t r, size_t i, const std::string& item) { return r == ri && i == ii ? raw : item; });
  if (!parts.empty()) parts.push_back(KitTextFieldLine(text, raw));
  return {"fil", text, parts};
}

// A universal file of three nodes and one triangle, with the given node label, x of node 2,
// descriptor and first element node.
std::string UnvTriangle(const char* label, const char* x, const char* descriptor, const char* node)
{
  return std::string("    -1\n  2411\n") + "         1         1         1        11\n" +
         "   0.0000000000000000D+00   0.0000000000000000D+00   0.0000000000000000D+00\n" + label +
         "         1         1        11\n" + "   " + x +
         "   0.0000000000000000E+00   0.0000000000000000E+00\r\n" +
         "         3         1         1        11\n" +
         "   0.0000000000000000D+00   1.0000000000000000D+00   0.0000000000000000D+00\n" +
         "    -1\n    -1\n  2412\n" + "         1" + descriptor +
         "         1         1         7         3\n" + node + "         2         3\n" +
         "    -1\n";
}

// A FEMAP file of the same triangle (an element of three corners on a four-node line).
std::string NeuTriangle(const char* id, const char* x, const char* type, const char* node)
{
  const std::string tail =
      ",         0,         0,         1,        46,    0,    0,    0,    0,"
      "    0,    0,   ";
  std::string t = "   -1\n   100\n<NULL>\n8.2,\n   -1\n   -1\n   403\n";
  t += std::string("         1") + tail + "0.0D+00,   0.0D+00,   0.0D+00,         0,\n";
  t += std::string(id) + tail + x + ",   0.0D+00,   0.0D+00,         0,\n";
  t += std::string("         3") + tail + "0.0D+00,   1.0D+00,   0.0D+00,         0,\n";
  t += "   -1\n   -1\n   404\n";
  t +=
      std::string("         1,         1,         1,") + type +
      ",         2,         1,         0,         0,         0,         0,         0,         0,\n";
  t += std::string(node) +
       ",         2,         3,         0,         0,         0,         0,"
       "         0,         0,         0,\n";
  t += "         0,         0,         0,         0,         0,         0,         0,         0,"
       "         0,         0,\n";
  for (int i = 0; i < 3; ++i) t += "   0.0D+00,   0.0D+00,   0.0D+00,\n";
  t += "    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,         0,"
       "         0,         0,         0,\n";
  t += "   -1\n";
  return t;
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

// Three nodes of a fixed-format block, one of a command and a shell on them.
const char* const kKitTextAnsys =
    "/PREP7\n"
    "ET,1,181\n"
    "NBLOCK,6,SOLID,3,3\n"
    "(3i10,6e21.13)\n"
    "         1         0         0 0.0000000000000E+00 0.0000000000000E+00 0.0000000000000E+00\n"
    "         2         0         0 1.0000000000000E+00 0.0000000000000E+00 0.0000000000000E+00\n"
    "         3         0         0 1.0000000000000E+00 1.0000000000000E+00 0.0000000000000E+00\n"
    "N,R5.3,LOC,       -1,\n"
    "N,4,0.0,1.0E0,0.0\n"
    "TYPE,1\n"
    "E,1,2,3,4\n";

// A two-dimensional mesh of one quadrilateral cell closed by its four edges, ids and indices
// hexadecimal in the headers and the face lines; 10 nodes, the fourth at x 1.
const char* const kKitTextFluent =
    "(0 \"two-dimensional fixture\")\n"
    "(2 2)\n"
    "(10 (0 1 a 0))\n"
    "(13 (0 1 4 0))\n"
    "(12 (0 1 1 0))\n"
    "(10 (1 1 a 1 2)(\n"
    "0.0 0.0\n1.0 0.0\n1.0 1.0\n0.0 1.0e+00\n"
    "0.5 0.5\n0.5 0.5\n0.5 0.5\n0.5 0.5\n0.5 0.5\n0.5 0.5\n"
    "))\n"
    "(12 (2 1 1 1 3))\n"
    "(13 (3 1 4 3 2)(\n"
    "1 2 1 0\n"
    "2 3 1 0\n"
    "3 4 1 0\n"
    "4 1 1 0\n"
    "))\n"
    "(45 (3 wall edges)())\n";

// Four nodes, a shell on them (ids continued on the next line), a node set and nodal
// displacements; the tokens of a line are its fields.
const char* const kKitTextPermas =
    "$ENTER COMPONENT NAME = C\n"
    "$STRUCTURE\n"
    "$COOR\n"
    " 1 0.0 0.0 0.0\n"
    " 2 1.0 0.0 0.0\n"
    " 3 1.0 1.0E0 0.0\n"
    " 4 0.0 1.0 0.0\n"
    "$ELEMENT TYPE = QUAD4\n"
    " 1 1 2\n"
    " & 3 4\n"
    "$NSET NAME = ALL\n"
    " 1 2 3 4\n"
    "$END STRUCTURE\n"
    "$RESULTS\n"
    "$DATA DISP DTYPE = ORIG LPAT = 1 NCOL = 3\n"
    " 1 0.0 0.0 0.0\n"
    " 2 0.1 0.0 2.5E-3\n"
    "$EXIT COMPONENT\n";

std::vector<KitTextFieldRow> KitTextFieldRows()
{
  const char* D1 = "1.0000000000000000D+00";
  const char* E1 = "1.0000000000000000E+00";
  std::vector<KitTextFieldRow> rows = {
      // sound: D and E exponents, a CR LF line end, a plus sign
      {"universal", UnvTriangle("         2", D1, "        91", "         1"), {}},
      {"universal", UnvTriangle("        +2", E1, "        91", "         1"), {}},
      {"femap", NeuTriangle("         2", "1.0D+00", "        17", "         1"), {}},
      {"femap", NeuTriangle("        +2", "1.0E+00", "        17", "         1"), {}},
      // ids beyond 32 bits
      {"universal",
       UnvTriangle("3000000001", D1, "        91", "         1"),
       {"Id out of range, DATASET 2411= 3000000001, line= 5, field= 1, filename= "}},
      {"universal",
       UnvTriangle("         2", D1, "        91", "3000000001"),
       {"Id out of range, DATASET 2412= 3000000001, line= 13, field= 1, filename= "}},
      {"femap",
       NeuTriangle("3000000002", "1.0D+00", "        17", "         1"),
       {"Id out of range, BLOCK 403= 3000000002, line= 9, field= 1, filename= "}},
      {"femap",
       NeuTriangle("         2", "1.0D+00", "        17", "3000000001"),
       {"Id out of range, BLOCK 404= 3000000001, line= 15, field= 1, filename= "}},
      // integers, reals and exponents that do not parse whole
      {"universal",
       UnvTriangle("         2", D1, "        9X", "         1"),
       {"Not a number, DATASET 2412= 9X, line= 12, field= 2, filename= "}},
      {"universal",
       UnvTriangle("         2", "1X.0000000000000000D+00", "        91", "         1"),
       {"Not a number, DATASET 2411= 1X.0000000000000000D+00, line= 6, field= 1, filename= "}},
      {"universal",
       UnvTriangle("         2", "1.0000000000000000D+0X", "        91", "         1"),
       {"Not a number, DATASET 2411= 1.0000000000000000D+0X, line= 6, field= 1, filename= "}},
      {"femap",
       NeuTriangle("         2", "1.0D+00", "        1X", "         1"),
       {"Not a number, BLOCK 404= 1X, line= 14, field= 4, filename= "}},
      {"femap",
       NeuTriangle("         2", "1X.0", "        17", "         1"),
       {"Not a number, BLOCK 403= 1X.0, line= 9, field= 12, filename= "}},
      {"femap",
       NeuTriangle("         2", "1.0D+0X", "        17", "         1"),
       {"Not a number, BLOCK 403= 1.0D+0X, line= 9, field= 12, filename= "}},
  };
  KitTextFieldAddRows(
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
       {"1, 1, 2, 3", "1, 1, 2X, 3", {"Not a number, ELEMENT= 2X", "line= 8", "field= 3"}},
       // a lone sign is no number either, as "X2.9" is none
       {"2, 1.0,", "2, -,", {"Not a number, NODE= -", "line= 5", "field= 2"}},
       {"1.0E0", "+", {"Not a number, NODE= +", "line= 6", "field= 3"}}});
  // implicit exponents, D exponents, blanks inside a fixed field, large-field cards with
  // their continuations (free and fixed, lines 8-9 and 10-11), a free-field continuation
  // (lines 17-18), a line end of CR LF and words where a card holds words (PARAM values)
  // read as before; a field that holds text and is no number is refused wherever it
  // stands, a blank one keeps its default
  KitTextFieldAddRows(
      rows, "nastran",
      std::string(kKitTextNastran) + "GRID*,4,,1.0D0,2.5-1\n*,0.0\r\n" +
          "GRID*                  5                             1.0             2.0*G5\n" +
          "*G5                  3.0               0\n" +
          "CROD,2,2,3,4\nPROD,2,1,1.\nPARAM,AUTOSPC,YES\nPARAM,POST,-1\nPARAM,WTMASS,.00259\n" +
          "PSHELL,2,1,.1\n,-.05,.05\nENDDATA\n",
      {// letters first, a lone sign: in small, free and large fields, on first and
       // continuation lines, in real and integer fields
       {"      0.    1.+0", "     X.5    1.+0", {"Not a number, GRID= X.5", "line= 4", "field= 3"}},
       {"    1.+0", "       -", {"Not a number, GRID= -", "line= 4", "field= 4"}},
       {".52257", "-X.5", {"Not a number, GRID= -X.5", "line= 3", "field= 3"}},
       {".52257", "+A", {"Not a number, GRID= +A", "line= 3", "field= 3"}},
       {",-.05", ",-", {"Not a number, PSHELL= -", "line= 18", "field= 9"}},
       {"*G5                  3.0",
        "*G5                   E5",
        {"Not a number, GRID= E5", "line= 11", "field= 5"}},
       {"3.0               0",
        "3.0              C0",
        {"Not a number, GRID= C0", "line= 11", "field= 6"}},
       {"CTRIA3,1,1,1,2,3",
        "CTRIA3,1,1,X8,2,3",
        {"Not a number, CTRIA3= X8", "line= 5", "field= 3"}},
       {"CTRIA3,1,1,1,2,3", "CTRIA3,1,1,1,-,3", {"Not a number, CTRIA3= -", "line= 5", "field= 4"}},
       {"WTMASS,.00259", "WTMASS,X.5", {"Not a number, PARAM= X.5", "line= 16", "field= 2"}},
       {".52257", ".52X257", {"Not a number, GRID= .52X257", "line= 3", "field= 3"}},
       {"1.+0", "1.+Q", {"Not a number, GRID= 1.+Q", "line= 4", "field= 4"}},
       {"2.5-1", "2.5-", {"Not a number, GRID= 2.5-", "line= 8", "field= 4"}},
       {"2.1+5", "2.1E+", {"Not a number, MAT1= 2.1E+", "line= 7", "field= 2"}},
       {"CTRIA3,1,1,1,2,3",
        "CTRIA3,1,1,1,2X,3",
        {"Not a number, CTRIA3= 2X", "line= 5", "field= 4"}},
       {"GRID           3", "GRID         3 1", {"Not a number, GRID= 3 1", "line= 4", "field= 1"}},
       {"GRID,2,",
        "GRID,3000000001,",
        {"Id out of range, GRID= 3000000001", "line= 3", "field= 1"}},
       {"CTRIA3,1,1,1,2,3",
        "CTRIA3,1,1,1,2,3000000003",
        {"Id out of range, CTRIA3= 3000000003", "line= 5", "field= 5"}}});
  KitTextFieldAddRows(
      rows, "ansys", kKitTextAnsys,
      {{"         2         0",
        "3000000002         0",
        {"Id out of range, NBLOCK= 3000000002, line= 6, field= 1, filename= "}},
       {"         2         0",
        "        2X         0",
        {"Not a number, NBLOCK= 2X, line= 6, field= 1, filename= "}},
       {"0 1.0000000000000E+00 0.0",
        "0 1X.000000000000E+00 0.0",
        {"Not a number, NBLOCK= 1X.000000000000E+00, line= 6, field= 4, filename= "}},
       {"0 1.0000000000000E+00 0.0",
        "0 1.0000000000000E+0X 0.0",
        {"Not a number, NBLOCK= 1.0000000000000E+0X, line= 6, field= 4, filename= "}},
       {"1.0E0", "1.0X0", {"Not a number, N= 1.0X0, line= 9, field= 3, filename= "}},
       {"1.0E0", "1.0E0X", {"Not a number, N= 1.0E0X, line= 9, field= 3, filename= "}},
       {"N,4,", "N,3000000004,", {"Id out of range, N= 3000000004, line= 9, field= 1, filename= "}},
       {"E,1,2,3,4",
        "E,1,2,3000000003,4",
        {"Id out of range, E= 3000000003, line= 11, field= 3, filename= "}},
       {"E,1,2,3,4", "E,1,2X,3,4", {"Not a number, E= 2X, line= 11, field= 2, filename= "}},
       // whole numbers written as reals are the integers they stand for; a fraction is none
       {"N,4,", "N,4.,", {}},
       {"E,1,2,3,4", "E,1,2.0,3,4.E0", {}},
       {"TYPE,1\n", "TYPE,1.0\n", {}},
       {"E,1,2,3,4", "E,1,2.5,3,4", {"Not a number, E= 2.5, line= 11, field= 2, filename= "}},
       {"N,4,", "N,3.0E10,", {"Id out of range, N= 3.0E10, line= 9, field= 1, filename= "}}});
  KitTextFieldAddRows(
      rows, "fluent", kKitTextFluent,
      {{"\n1.0 0.0\n", "\n1X.0 0.0\n", {"Not a number, SECTION 10= 1X.0", "field= 1"}},
       {"1.0e+00", "1.0e+", {"Not a number, SECTION 10= 1.0e+", "field= 2"}},
       {"1.0e+00", "1.0e+0X", {"Not a number, SECTION 10= 1.0e+0X", "field= 2"}},
       {"3 4 1 0", "3 4g 1 0", {"Not a number, SECTION 13= 4g", "field= 2"}},
       {"3 4 1 0", "3 100000000 1 0", {"Id out of range, SECTION 13= 100000000", "field= 2"}},
       {"(13 (3 1 4 3 2)", "(13 (3 1 4X 3 2)", {"Not a number, SECTION 13= 4X", "field= 4"}},
       {"(10 (1 1 a 1 2)",
        "(10 (1 1 1000000000a 1 2)",
        {"Id out of range, SECTION 10= 1000000000a", "field= 4"}},
       {"(12 (2 1 1 1 3))", "(12 (2 1 1 1 3q))", {"Not a number, SECTION 12= 3q", "field= 6"}},
       {"(45 (3 wall", "(45 (3X wall", {"Not a number, SECTION 45= 3X", "field= 2"}}},
      true);
  // Patran: node 2 at x 1 on its card of three 16-column reals, the quadrilateral over nodes
  // 1-4; D exponents, exponents with their sign alone and blanks inside a field read as a
  // formatted read does
  const std::string square = patfix::Square();
  KitTextFieldAddRows(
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
        {"Not a number, PACKET 2= 3X", "field= 3"}}},
      true);
  // PERMAS: the field is the token's place on its own line (a continuation line's from the
  // token after its '&'), a keyword and a separator counted
  KitTextFieldAddRows(
      rows, "permas", kKitTextPermas,
      {{" 2 1.0 0.0", " 2 1X.0 0.0", {"Not a number, COOR= 1X.0", "field= 2"}},
       {"1.0E0", "1.0E0X", {"Not a number, COOR= 1.0E0X", "field= 3"}},
       {"1.0E0", "1.0E+", {"Not a number, COOR= 1.0E+", "field= 3"}},
       {" 2 1.0 0.0", " 3000000002 1.0 0.0", {"Id out of range, COOR= 3000000002", "field= 1"}},
       {" & 3 4", " & 3 4X", {"Not a number, ELEMENT= 4X", "field= 2"}},
       {" & 3 4", " & 3000000003 4", {"Id out of range, ELEMENT= 3000000003", "field= 1"}},
       {" 1 2 3 4\n", " 1 2 3X 4\n", {"Not a number, NSET= 3X", "field= 3"}},
       {"NCOL = 3", "NCOL = 3.", {"Not a number, DATA NCOL= 3.", "field= 11"}},
       {"2.5E-3", "2.5E-X", {"Not a number, DATA= 2.5E-X", "field= 4"}},
       {" 2 0.1", " 2X 0.1", {"Not a number, DATA= 2X", "field= 1"}}},
      true);
  // Patran result files on the square: a nodal file of three values at each of its nodes, an
  // elemental one of two at its element
  std::string nodal =
      "NODAL VALUES\n        4        4   4.000000E+00        4        3\nSUB\nSUB\n";
  for (int n = 1; n <= 4; ++n)
    nodal += "       " + std::to_string(n) + " " + std::to_string(n) + ".000000E+00 0.000000E+00" +
             " 1.500000E-01\n";
  KitTextFieldAddRows(
      rows, "patran nodal", nodal,
      {{"        4        4", "       4X        4", {"Not a number, HEADER= 4X", "field= 1"}},
       {" 2.000000E+00", " 2.0000X0E+00", {"Not a number, NODE RECORD= 2.0000X0E+00", "field= 2"}},
       {" 2.000000E+00", " 2.000000E+0X", {"Not a number, NODE RECORD= 2.000000E+0X", "field= 2"}},
       {"       3 ", "      3X ", {"Not a number, NODE RECORD= 3X", "field= 1"}}},
      true);
  KitTextFieldAddRows(
      rows, "patran elemental",
      "ELEMENT VALUES\n    2\nSUB\nSUB\n       1       4\n 1.000000E+00 2.500000E-01\n",
      {{"    2\n", "   2X\n", {"Not a number, HEADER= 2X", "field= 1"}},
       {"       1       4", "       1      4X", {"Not a number, ELEMENT RECORD= 4X", "field= 2"}},
       {" 2.500000E-01",
        " 2.50000XE-01",
        {"Not a number, ELEMENT RECORD= 2.50000XE-01", "field= 2"}}},
      true);
  std::string crlf;
  for (char c : square) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  rows.push_back({"patran", crlf, {}});
  // ASCII results file, with line ends of LF and of CR LF
  rows.push_back({"fil", kittest::FilText(kittest::FilModelRecords(), "\n", 1), {}});
  rows.push_back({"fil", kittest::FilText(kittest::FilModelRecords(), "\r\n", 2), {}});
  rows.push_back(
      KitTextFieldFil(5, 1, "D 2.0000X0000000000D+00",
                      {"Not a number, RECORD 1901= D2.0000X0000000000D+00", "field= 4"}));
  rows.push_back(KitTextFieldFil(5, 1, "D 2.000000000000000D+  ",
                                 {"Not a number, RECORD 1901= D2.000000000000000D+", "field= 4"}));
  rows.push_back(KitTextFieldFil(5, 0, "I 31X2", {"Not a number, RECORD 1901= I31X2", "field= 3"}));
  rows.push_back(KitTextFieldFil(1, 2, "I103000000001",
                                 {"Id out of range, RECORD 1900= I103000000001", "field= 5"}));
  const std::string wide = "I21" + std::string(21, '9');
  rows.push_back(
      KitTextFieldFil(4, 0, wide, {"Id out of range, RECORD 1901= " + wide, "field= 3"}));
  return rows;
}

// The file's extension as its readers expect it.
std::string KitTextFieldName(const std::string& format)
{
  if (format == "patran") return "fields.neu";
  if (format == "patran nodal") return "fields.nod";
  if (format == "patran elemental") return "fields.els";
  if (format == "fluent") return "fields.msh";
  if (format == "permas") return "fields.dat";
  return "fields." + format;
}

// The codes are each reader's own: the universal, FEMAP, ANSYS input, Patran and results
// file readers refuse a number that is none with 12 and an id with 1, the decks both with 1,
// the Fluent and PERMAS readers both with 12.
TEST(KitTextFieldRefusal, BadFieldsAreRefusedInOneFormAndSoundFilesOpen)
{
  kittest::TempDir dir;
  for (const KitTextFieldRow& row : KitTextFieldRows()) {
    const std::string path = dir.Write(KitTextFieldName(row.format), row.text);
    std::string messages;
    int counts[2] = {0, 0};
    const int code = KitTextFieldOpen(row.format, path, counts, &messages);
    SCOPED_TRACE(std::string(row.format) + ":\n" + row.text + "reports:\n" + messages);
    if (row.parts.empty()) {
      EXPECT_EQ(code, 0);
      // a result file holds the entities of its own kind alone
      if (row.format != std::string("patran elemental")) EXPECT_GE(counts[0], 3);
      if (row.format != std::string("patran nodal")) EXPECT_GE(counts[1], 1);
      continue;
    }
    const std::string format = row.format;
    const bool deck = format == "abaqus" || format == "nastran";
    const bool id = row.parts.front().rfind("Id out of range", 0) == 0 && format != "fluent" &&
                    format != "permas";
    EXPECT_EQ(code, deck || id ? SYS_ERROR_VALUE : SYS_ERROR_FORMAT);
    // the file last, as the form has it
    EXPECT_NE(messages.find("filename= " + path + "\n"), std::string::npos);
    for (const std::string& part : row.parts)
      EXPECT_NE(messages.find(part), std::string::npos) << part;
  }
}

}  // namespace
