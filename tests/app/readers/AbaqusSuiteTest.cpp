// Every file of the public suite of solver decks in the Abaqus keyword language (and the
// solver's own result files beside them), opened on both roads: kxdbdump, and the
// program's data manager with its readers. Each file opens with the nodes, states and parts
// its row of tests/data/suites/calculix.tsv gives (every part by its name, its elements of
// each type), every part named after an element set holding no more elements than the
// set; or it is refused with a cause that says what the file holds and, for a deck refused
// for one of its lines, that line. Beside the suite, small decks of each form the suite's
// decks showed: the refusal's text, or the open with its notice, on both roads.
#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../KxFRoundTrip.h"
#include "../AppTestSupport.h"
#include "KxDataKxFInterface.h"
#include "KxDataManager.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxInfoHandler.h"
#include "KxOKxFxInterface.h"
#include "KxAPISwitches.h"
#include "KxFRoundTripCheck.h"
#include "MqReaderRegistration.h"
#include "RealFiles.h"
#include "SuiteRun.h"

namespace {

namespace fs = std::filesystem;
using suiterun::SuiteDump;
using suiterun::SuiteRunDump;

// One row: the file below the suite's folder and what it gives.
struct AbaSuiteRow {
  std::string file;
  bool opens = false;
  int nodes = 0, states = 0;  // where it opens
  std::string parts;          // "NAME: n elements (k Type, ...), p polygons | ..."
  std::string line;           // where it is refused: the line named ("-": none)
  std::string cause;          // a part of the cause
};

// "file<TAB>opens<TAB>nodes<TAB>states<TAB>parts" or "file<TAB>refused<TAB>line<TAB>cause".
std::vector<AbaSuiteRow> AbaSuiteRows()
{
  std::vector<AbaSuiteRow> rows;
  std::ifstream in(std::string(PX_SOURCE_DIR) + "/tests/data/suites/calculix.tsv");
  for (std::string text; std::getline(in, text);) {
    if (text.empty() || text[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream split(text);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    AbaSuiteRow row;
    row.file = fields[0];
    if (fields.size() == 5 && fields[1] == "opens") {
      row.opens = true;
      row.nodes = std::stoi(fields[2]);
      row.states = std::stoi(fields[3]);
      row.parts = fields[4];
    } else if (fields.size() == 4 && fields[1] == "refused") {
      row.line = fields[2];
      row.cause = fields[3];
    } else {
      row.file = "malformed row: " + text;
    }
    rows.push_back(row);
  }
  return rows;
}

void PrintTo(const AbaSuiteRow& row, std::ostream* os)
{
  *os << row.file;
}

// The element counts of the sets kxdbdump lists, by name.
std::map<std::string, int> AbaSetCounts(const std::string& out)
{
  std::map<std::string, int> counts;
  std::istringstream lines(out);
  std::string name;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  m_sName:", 0) == 0) {
      const size_t at = line.find_first_not_of(' ', 10);
      name = at == std::string::npos ? "" : line.substr(at);
    }
    if (line.rfind("  m_iNumItems:", 0) == 0) counts[name] = std::stoi(line.substr(14));
  }
  return counts;
}

// The causes a deck is never refused with: no word of what it holds, or none at all for a
// deck that holds both.
bool AbaFalseCause(const std::string& cause)
{
  return cause.empty() || cause == "Unable to auto-detect interface type" ||
         cause.find("No nodes or elements defined") != std::string::npos;
}

// The first line of a refusal that says something of the file: the manager's line that it
// found no reader for the file comes before the line that names what the file is.
std::string AbaFirstCause(const std::string& cause)
{
  std::istringstream lines(cause);
  std::string first;
  for (std::string line; std::getline(lines, line);) {
    if (first.empty()) first = line;
    if (line != "Unable to auto-detect interface type") return line;
  }
  return first;
}

// The program's readers' notices of an open, as the user reads them.
class AbaInfoCapture : public KxInfoHandler {
 public:
  AbaInfoCapture() : m_previous(KxAPIGetInfoHandler()) { KxAPISetCurrentInfoHandler(this); }
  ~AbaInfoCapture() override { KxAPISetCurrentInfoHandler(m_previous); }
  AbaInfoCapture(const AbaInfoCapture&) = delete;
  AbaInfoCapture& operator=(const AbaInfoCapture&) = delete;
  void Message(int, const KxString& text) override { said += apptest::Utf8(text) + "\n"; }
  std::string said;

 private:
  KxInfoHandler* m_previous;
};

// What the data manager makes of a file: refused (the text), or opened with its parts.
struct AbaManagerOpen {
  bool opened = false;
  std::string error, notices, parts;
  int states = 0;
};

#ifdef PX_TEST_SANITIZED
// The checked build loads the first state of each deck (the sanitizers check the reading
// of the mesh, which every state shares); the optimised build loads them all.
constexpr int kAbaLoadedStates = 1;
#else
constexpr int kAbaLoadedStates = -1;
#endif

AbaManagerOpen AbaOpenInManager(const std::string& path)
{
  AbaManagerOpen result;
  KxDataKxFInterface::RegisterBuiltIn();
  KxDataKxFxInterface::RegisterBuiltIn();
  KxDataManager manager(nullptr);
  EXPECT_TRUE(MqRegisterDirectReaders(manager.GetInterfaceDirectory(), manager.GetAPIInstance()));
  AbaInfoCapture capture;
  KxDatabase* database = manager.OpenDatabase(0, KxString(path.c_str()), nullptr);
  result.opened = database != nullptr;
  if (!database) {
    result.error = kxfcopy::ErrorText(manager);
    return result;
  }
  KxIntArray ids;
  database->GetMetaData()->GetStateIDs(ids);
  result.states = ids.GetCount();
  EXPECT_TRUE(kxfroundtrip::LoadStates(*database, kAbaLoadedStates))
      << kxfcopy::ErrorText(*database);
  kxfcopy::Summary summary;
  EXPECT_TRUE(kxfcopy::Load(*database, &summary, true)) << kxfcopy::ErrorText(*database);
  for (const std::string& part : summary.parts)
    result.parts += (result.parts.empty() ? "" : " | ") + part;
  result.notices = capture.said;
  manager.DeleteDatabase(database->GetID());
  return result;
}

class AbaqusSuite : public ::testing::TestWithParam<AbaSuiteRow> {};

TEST_P(AbaqusSuite, OpensOrSaysWhatItHolds)
{
  const AbaSuiteRow& row = GetParam();
  ASSERT_EQ(row.file.rfind("malformed", 0), std::string::npos) << row.file;
  const std::string path = realfiles::Suite("calculix") + row.file;
  if (!realfiles::Exists(path)) GTEST_SKIP() << "the suite is not on this machine: " << path;

  const SuiteDump dump = SuiteRunDump(path, {});
  const AbaManagerOpen opened = AbaOpenInManager(path);
  // The row the file gives, printed where it differs from the table's: the cause up to
  // the line and file it names.
  const std::string said = AbaFirstCause(dump.cause);
  const size_t lineAt = said.find("line= ");
  const std::string line =
      lineAt == std::string::npos
          ? "-"
          : said.substr(lineAt + 6, said.find_first_not_of("0123456789", lineAt + 6) - lineAt - 6);
  const std::string cause =
      said.substr(0, std::min(said.find(", line= "), said.find(", filename=")));
  const std::string actual = dump.status == 0
                                 ? row.file + "\topens\t" + std::to_string(dump.nodes) + "\t" +
                                       std::to_string(dump.states.size()) + "\t" + opened.parts
                                 : row.file + "\trefused\t" + line + "\t" + cause;
  SCOPED_TRACE("actual row: " + actual);
  if (row.opens) {
    EXPECT_EQ(dump.status, 0) << dump.cause;
    EXPECT_EQ(dump.nodes, row.nodes);
    EXPECT_EQ(static_cast<int>(dump.states.size()), row.states);
    EXPECT_TRUE(dump.refusals.empty()) << dump.refusals.front();
    // A part named after an element set holds no more elements than the set.
    const std::map<std::string, int> sets = AbaSetCounts(dump.out);
    std::istringstream lines(dump.out);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("    Part ", 0) != 0) continue;
      const size_t open = line.find('"'), close = line.rfind('"');
      const std::string name = line.substr(open + 1, close - open - 1);
      const auto set = sets.find(name);
      const size_t at = line.find(" elements"), from = line.rfind(' ', at - 1);
      if (set != sets.end())
        EXPECT_LE(std::stoi(line.substr(from + 1, at - from - 1)), set->second) << line;
    }
    ASSERT_TRUE(opened.opened) << opened.error;
    EXPECT_EQ(opened.states, row.states);
    EXPECT_EQ(opened.parts, row.parts);
    // The two roads name the same parts.
    std::string names;
    for (const std::string& name : dump.partNames) names += (names.empty() ? "" : "|") + name;
    std::string shown;
    for (std::istringstream parts(opened.parts); parts.good();) {
      std::string part;
      std::getline(parts, part, '|');
      const size_t colon = part.rfind(": ");
      const size_t begin = part.find_first_not_of(' ');
      if (colon == std::string::npos) continue;
      shown += (shown.empty() ? "" : "|") + part.substr(begin, colon - begin);
    }
    EXPECT_EQ(names, shown);
  } else {
    EXPECT_EQ(dump.status, 1);
    EXPECT_NE(dump.cause.find(row.cause), std::string::npos) << dump.cause;
    EXPECT_FALSE(AbaFalseCause(said)) << dump.cause;
    if (row.line != "-")
      EXPECT_NE(dump.cause.find("line= " + row.line), std::string::npos) << dump.cause;
    EXPECT_FALSE(opened.opened);
    EXPECT_NE(opened.error.find(row.cause), std::string::npos) << opened.error;
    if (row.line != "-")
      EXPECT_NE(opened.error.find("line= " + row.line), std::string::npos) << opened.error;
  }
}

std::string AbaSuiteRowName(const ::testing::TestParamInfo<AbaSuiteRow>& info)
{
  return suiterun::SuiteFileTestName(info.param.file);
}

INSTANTIATE_TEST_SUITE_P(Files, AbaqusSuite, ::testing::ValuesIn(AbaSuiteRows()), AbaSuiteRowName);

// The table holds a row for every file of the suite, and for no file that is not there.
TEST(AbaqusSuiteTable, HoldsEveryFileOfTheSuite)
{
  const fs::path root = realfiles::Suite("calculix");
  std::error_code ec;
  if (!fs::is_directory(root, ec)) GTEST_SKIP() << "the suite is not on this machine";
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root, ec))
    if (entry.is_regular_file() && entry.path().filename() != "CATALOGUE.md")
      files.insert(fs::relative(entry.path(), root).string());
  std::vector<std::string> rows;
  for (const AbaSuiteRow& row : AbaSuiteRows()) rows.push_back(row.file);
  suiterun::SuiteExpectListed(files, rows);
}

// One-element decks of each form the suite's decks hold: refused with a cause that names
// the line and what is wrong, or opened (with the notice that names what was passed over),
// the same on both roads.
struct AbaForm {
  const char* what;
  std::string deck;
  int elements;       // where it opens: the elements shown; -1 where it is refused
  std::string said;   // a part of the refusal's text, or of a notice of the open ("" none)
  std::string where;  // a part of the refusal that says where ("" where said says it)
};

const char* const kAbaFormNodes =
    "*NODE, NSET=NALL\n"
    "1,0,0,0\n2,1,0,0\n3,1,1,0\n4,0,1,0\n5,0,0,1\n6,1,0,1\n7,1,1,1\n8,0,1,1\n";
const char* const kAbaFormBrick = "*ELEMENT, TYPE=C3D8, ELSET=EALL\n1,1,2,3,4,5,6,7,8\n";
const char* const kAbaFormMaterial = "*MATERIAL,NAME=EL\n*ELASTIC\n210000.,.3\n";
const char* const kAbaFormSection = "*SOLID SECTION,ELSET=EALL,MATERIAL=EL\n";

std::string AbaFormDeck(const std::string& before, const std::string& after)
{
  return before + kAbaFormNodes + kAbaFormBrick + kAbaFormMaterial + kAbaFormSection + after;
}

TEST(AbaqusDeckForms, RefusalsNameLineAndCauseAndReadableFormsOpen)
{
  const std::string twoNodes = "*NODE\n1,0,0,0\n2,1,0,0\n";
  const std::string beam = "*ELEMENT, TYPE=B31, ELSET=EB\n1,1,2\n" + std::string(kAbaFormMaterial) +
                           "*BEAM SECTION,ELSET=EB,MATERIAL=EL,SECTION=RECT\n0.1,0.1\n0.,0.,1.\n";
  // 14 nodes: the unit cube, 9 and 10 above it, 11 to 14 beside it at x = 2.
  const std::string fourteen =
      std::string(kAbaFormNodes) + "9,0,0,2\n10,1,1,2\n11,2,0,0\n12,2,1,0\n13,2,0,1\n14,2,1,1\n";
  const std::string coupled = std::string(kAbaFormNodes) + "100,0.5,0.5,2.\n" + kAbaFormBrick +
                              "*NSET,NSET=NTOP\n5,6,7,8\n" + kAbaFormMaterial + kAbaFormSection;
  const AbaForm forms[] = {
      {"a parameter name with a digit",
       AbaFormDeck("", "*STEP\n*STATIC\n*CLOAD,OMEGA0=1.e-5\n1,1,1.\n*END STEP\n"), -1,
       "Parameter name with a digit, OMEGA0, keyword *CLOAD: no parameter of the Abaqus "
       "language, line= 18"},
      {"a keyword line ending with a comma before a data line",
       AbaFormDeck("", "*STEP\n*STATIC\n*BOUNDARY,\n1,1,3\n*END STEP\n"), -1,
       "Data line 1,1,3 read as the continuation of the keyword line *BOUNDARY, (line 18): a "
       "keyword line that ends with a comma goes on in the next line, line= 19"},
      {"a keyword line ending with a comma before a parameter line",
       AbaFormDeck("", "*STEP\n*FREQUENCY,\nEIGENSOLVER=LANCZOS\n10\n*END STEP\n"), 1, ""},
      {"a keyword line ending with a comma before a keyword line",
       AbaFormDeck("", "*STEP,\n*STATIC\n*END STEP\n"), -1,
       "Keyword line *STATIC read as the continuation of the keyword line *STEP, (line 16): a "
       "keyword line that ends with a comma goes on in the next line, line= 17"},
      {"a damaged first line", AbaFormDeck(">**\n", ""), -1,
       "Line 1 (>**) is no keyword, comment or data line: a deck's first line is a keyword line "
       "or a comment, line= 1"},
      {"a line of a star alone before a keyword",
       std::string(kAbaFormNodes) + kAbaFormBrick + kAbaFormMaterial + "*\n" + kAbaFormSection, 1,
       ""},
      {"a line of a star alone last", AbaFormDeck("", "*\n"), 1, ""},
      {"an empty parameter",
       std::string(kAbaFormNodes) + kAbaFormBrick + kAbaFormMaterial +
           "*SOLID SECTION,ELSET=EALL,,MATERIAL=EL\n",
       1, ""},
      {"an element set of elements passed over for their type",
       std::string(kAbaFormNodes) + kAbaFormBrick +
           "*ELEMENT, TYPE=S8, ELSET=ESHELL\n"
           "2,1,2,3,4,5,6,7,8\n*ELSET,ELSET=EBOTH\nEALL,ESHELL\n" +
           kAbaFormMaterial + "*SOLID SECTION,ELSET=EBOTH,MATERIAL=EL\n",
       1, "Element type of no kind the reader knows passed over, S8, line= 12"},
      {"an element set naming no set or element",
       std::string(kAbaFormNodes) + kAbaFormBrick + "*ELSET,ELSET=EBOTH\nEALL,ENONE\n" +
           kAbaFormMaterial + kAbaFormSection,
       1, "line:13; card image:EALL,ENONE"},
      {"an end of an assembly that was never opened", twoNodes + beam + "*End Assembly\n", -1,
       "END ASSEMBLY detected without corresponding ASSEMBLY", "line:12"},
      {"one element line with more nodes than its type, ending with a comma",
       fourteen + "*ELEMENT, TYPE=C3D8, ELSET=EALL\n1,1,2,3,4,5,6,7,8,9,10,\n" + kAbaFormMaterial +
           kAbaFormSection,
       1,
       "Element 1 gives 10 nodes, a C3D8 takes 8: read with its first 8, the others left "
       "out, line= 17"},
      {"several element lines with more nodes than their type, ending with commas",
       fourteen +
           "*ELEMENT, TYPE=C3D8, ELSET=EALL\n1,1,2,3,4,5,6,7,8,9,10,\n"
           "2,2,11,12,3,6,13,14,7,9,10,\n3,2,11,12,3,6,13,14,7,9,10,\n" +
           kAbaFormMaterial + kAbaFormSection,
       3, "(elements with more nodes than their type: 3)"},
      {"a user element's line ending with a comma before a keyword line",
       twoNodes + "*ELEMENT, TYPE=U1, ELSET=EALL\n1,1,2,\n"
                  "*USER ELEMENT,TYPE=U1,NODES=2,COORDINATES=3,LINEAR\n1,2,3\n",
       -1, "element type of no kind the reader knows passed over, U1, line= 4 (1 such elements)"},
      {"a restart deck that reads its model",
       "**\n*RESTART,READ\n*STEP\n*STATIC\n1.,1.\n*DLOAD\n1,P2,-200.\n*NODE FILE\nU\n*END STEP\n",
       -1, "A restart deck: *RESTART, READ at line 2 reads its model from the restart file"},
      {"a restart deck of a later step",
       "**\n*RESTART,READ,STEP=1\n*STEP\n*DYNAMIC\n1.E-6,1.E-5\n*EL FILE\n*END STEP\n", -1,
       "A restart deck: *RESTART, READ at line 2 reads its model from the restart file"},
      {"a kinematic coupling", coupled + "*KINEMATIC COUPLING,REF NODE=100\nNTOP,1,3\n", 1,
       "1 coupling reference node(s) no drawn element uses: couplings are read, not drawn "
       "(nodes 100)"},
      {"a distributing coupling",
       coupled + "*ELEMENT,TYPE=DCOUP3D,ELSET=ECOUP\n10,100\n"
                 "*DISTRIBUTING COUPLING,ELSET=ECOUP\nNTOP,1.\n",
       1,
       "1 coupling reference node(s) no drawn element uses: couplings are read, not drawn "
       "(nodes 100)"},
      {"a coupling element without its coupling card",
       coupled + "*ELEMENT,TYPE=DCOUP3D,ELSET=ECOUP\n10,100\n", 2, ""},
  };
  apptest::ScratchFolder folder;
  for (const AbaForm& form : forms) {
    SCOPED_TRACE(form.what);
    const std::string path = folder.File("deck.inp");
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << form.deck;
    }
    const SuiteDump dump = SuiteRunDump(path, {});
    const AbaManagerOpen opened = AbaOpenInManager(path);
    std::string infos;
    for (const std::string& info : dump.infos) infos += info + "\n";
    if (form.elements < 0) {
      EXPECT_EQ(dump.status, 1) << dump.out;
      EXPECT_NE(dump.cause.find(form.said), std::string::npos) << dump.cause;
      EXPECT_FALSE(AbaFalseCause(AbaFirstCause(dump.cause))) << dump.cause;
      EXPECT_FALSE(opened.opened);
      EXPECT_NE(opened.error.find(form.said), std::string::npos) << opened.error;
      EXPECT_NE(dump.cause.find(form.where), std::string::npos) << dump.cause;
      EXPECT_NE(opened.error.find(form.where), std::string::npos) << opened.error;
      continue;
    }
    EXPECT_EQ(dump.status, 0) << dump.cause;
    EXPECT_EQ(dump.elements, form.elements);
    ASSERT_TRUE(opened.opened) << opened.error;
    if (!form.said.empty()) {
      EXPECT_NE(infos.find(form.said), std::string::npos) << infos;
      EXPECT_NE(opened.notices.find(form.said), std::string::npos) << opened.notices;
    }
  }
}

}  // namespace
