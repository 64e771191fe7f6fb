// The bulk-data writer's model pass: executive and case control, parameters,
// the deck's frame, and what the kit's callers get from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "NasFwtTestSupport.h"
#include "FileSizeLimitSupport.h"
#include "TempDir.h"
#include "vdm/vdm_NASFil.h"
#include "vis/vis_Connect.h"
#include "vis/vis_LCase.h"
#include "vis/vis_Model.h"
#include "vis/vis_SProp.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"
#include "writers/vis_NASFwt.h"
#include "common/OwnDeviceNode.h"

namespace {

using kittest::ErrorRecorder;
using kittest::TempDir;

using nasfwttest::Lines;

// The lines from the first one equal to `from` up to, not including, the
// first one equal to `to` (to the end when there is none).
std::vector<std::string> Section(const std::string& text, const std::string& from,
                                 const std::string& to)
{
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& line : Lines(text)) {
    // The end line counts only once the start line has been met, so an earlier copy of it does no
    // harm.
    if (in && line == to) break;
    if (line == from) in = true;
    if (in) out.push_back(line);
  }
  return out;
}

using kittest::HasLine;

// A model of two grid points and one rod-less mesh, with solution
// properties made by the test; everything freed at the end.
struct NasFwtDeck {
  // Stays null in a deck made without a mesh; the destructor tests for that.
  vis_Connect* connect = nullptr;
  vis_Model* model = vis_ModelBegin();
  // This list and the load case table are made on first use. A deck whose test asks for neither
  // leaves the model without them, which is a case of its own for the writer.
  vsy_List* sprops = nullptr;
  vsy_HashTable* lcases = nullptr;
  // Holds the solution properties for freeing, and its size supplies the next key in the list.
  std::vector<vis_SProp*> owned;
  std::vector<vis_LCase*> cases;

  explicit NasFwtDeck(bool withMesh = true)
  {
    // Without a mesh the model gets no connectivity, and so no grid function comes from one.
    if (!withMesh) return;
    connect = vis_ConnectBegin();
    vis_ConnectDef(connect, 2, 0);
    const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
    vis_ConnectSetCoordsdv(connect, 1, a);
    vis_ConnectSetCoordsdv(connect, 2, b);
    for (int n = 1; n <= 2; ++n) vis_ConnectSetNodeAssoc(connect, 0, n, 1);
    vis_ModelSetObject(model, 2080, connect);
  }
  ~NasFwtDeck()
  {
    // The model goes first, while the objects it was given still exist. The fixture made those
    // objects and frees them itself, the list and the table after their entries.
    vis_ModelEnd(model);
    for (vis_SProp* sp : owned) vis_SPropEnd(sp);
    for (vis_LCase* lc : cases) vis_LCaseEnd(lc);
    if (sprops) vsy_ListEnd(sprops);
    if (lcases) vsy_HashTableEnd(lcases);
    if (connect) vis_ConnectEnd(connect);
  }
  // Adds one solution property to the model, and the deck shows each one as a subcase in the order
  // of the calls.
  vis_SProp* Solution(int type)
  {
    if (!sprops) {
      sprops = vsy_ListBegin();
      vis_ModelSetList(model, 2280, sprops);
    }
    vis_SProp* sp = vis_SPropBegin();
    vis_SPropDef(sp, type);
    owned.push_back(sp);
    // The key is the size after the push_back above, so keys start at 1 and the first call gives
    // SUBCASE = 1.
    vsy_ListInsert(sprops, static_cast<int>(owned.size()), sp);
    return sp;
  }
  void LoadCase(int id, bool temperatures)
  {
    if (!lcases) {
      lcases = vsy_HashTableBegin();
      vis_ModelSetHashTable(model, 2320, lcases);
    }
    vis_LCase* lc = vis_LCaseBegin();
    vis_LCaseSetId(lc, id);
    const double v[3] = {5.0, 0, 0};
    // The load type decides how the case is selected: type 4, a temperature, gives a TEMP line,
    // and type 1, a force, a LOAD line.
    vis_LCaseSetConcdv(lc, 1, temperatures ? 4 : 1, v);
    cases.push_back(lc);
    vsy_HashTableInsert(lcases, id, lc);
  }
  // Runs a writer of its own for each call and returns the text of the file, which is empty when
  // the write was refused.
  std::string Write(const std::string& path)
  {
    vis_NASFwt* w = vis_NASFwtBegin();
    vis_NASFwtWriteModel(w, model, path.c_str());
    // Reading the code also clears it, so it is read once, before the writer is freed, and kept
    // for the test.
    error = vis_NASFwtError(w);
    vis_NASFwtEnd(w);
    return TempDir::Read(path);
  }
  // Not a success value, so a test that looks at it before Write() does not see 0.
  int error = -1;
};

void SetList(vis_SProp* sp, int counttype, int listtype, const std::vector<int>& values)
{
  // The array setter below takes no length. The count stored here is what tells how many values
  // the list has.
  vis_SPropSetValuei(sp, counttype, static_cast<int>(values.size()));
  vis_SPropSetValueiv(sp, listtype, values.data());
}

// The parameters expected right after BEGIN BULK when the first subcase has a type other than 0.
// Rows below copy the list and append their own cards.
const std::vector<std::string> kSixParams = {"PARAM,POST,-1",     "PARAM,PATVER,3.0",
                                             "PARAM,K6ROT,100.0", "PARAM,MAXRATIO,1.E+8",
                                             "PARAM,GRDPNT,0",    "PARAM,AUTOSPC,YES"};

TEST(NASFwtModel, ExecutiveLinesNameTheDeckWithoutItsExtension)
{
  TempDir dir;
  // Just the last extension of the file name is cut, so deck.v1.dat leaves deck.v1. Dots in the
  // folder name stay, and a name without an extension is kept whole.
  const struct {
    std::string sub, name, stem;
  } cases[] = {
      {"set.2", "model.bdf", "set.2/model"},
      {"plain", "model", "plain/model"},
      {"a.b", "deck.v1.dat", "a.b/deck.v1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sub);
    // The folder has to exist first: a write into a missing one fails with a file error.
    std::filesystem::create_directories(dir.File(c.sub));
    NasFwtDeck deck;
    // Without a solution property the deck has no executive lines, and there would be nothing to
    // look at.
    deck.Solution(1);
    const std::vector<std::string> lines = Lines(deck.Write(dir.File(c.sub + "/" + c.name)));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "ASSIGN,OUTPUT2='" + dir.File(c.stem) + ".op2',UNIT=12");
    EXPECT_EQ(lines[1], "ID,NASTRAN," + dir.File(c.stem));
  }
}

TEST(NASFwtModel, SolutionLinesSubcasesAndMethodCards)
{
  TempDir dir;
  // One row is one set of solution properties with the exact control lines and bulk cards it must
  // give.
  struct Case {
    const char* name;
    std::function<void(NasFwtDeck&)> make;
    std::vector<std::string> control;  // the lines from "SOL"/"TIME" up to "BEGIN BULK"
    std::vector<std::string> bulk;     // the lines after "BEGIN BULK" up to the grid points
  };
  const Case cases[] = {
      {"linear static",
       [](NasFwtDeck& d) { d.Solution(1); },
       {"SOL 101", "TIME 10000", "CEND", "ECHO = NONE", "SUBCASE = 1"},
       kSixParams},
      {"nonlinear static, ten increments",
       [](NasFwtDeck& d) {
         vis_SProp* sp = d.Solution(1);
         // Property 16 turns the static solution from SOL 101 into SOL 106. The increments are the
         // end value over the step: 1.0 / 0.1 = 10, the second number on the NLPARM card.
         vis_SPropSetValuei(sp, 16, 1);
         vis_SPropSetValued(sp, 6, 0.1);
         vis_SPropSetValued(sp, 7, 1.0);
       },
       {"SOL 106", "TIME 10000", "CEND", "ECHO = NONE", "SUBCASE = 1", "NLPARM = 1"},
       [] {
         // A lambda called on the spot: it copies the six parameters and appends this row's card,
         // so the row stays a plain initializer.
         auto v = kSixParams;
         v.push_back("NLPARM         1      10");
         return v;
       }()},
      {"nonlinear with intermediate output and its own card id",
       [](NasFwtDeck& d) {
         vis_SProp* sp = d.Solution(1);
         vis_SPropSetValuei(sp, 16, 1);
         vis_SPropSetValuei(sp, 26, 1);
         // Sets the card's id to 40 in place of the subcase number. The NLPARM = 40 selection and
         // the card itself must agree on it.
         vis_SPropSetValuei(sp, 22, 40);
         vis_SPropSetValuei(sp, 24, 1);
       },
       {"SOL 106", "TIME 10000", "CEND", "ECHO = NONE", "SUBCASE = 1", "NLPARM = 40"},
       [] {
         auto v = kSixParams;
         v.push_back("PARAM,INREL,-2");
         // A zero step gives no count rather than an overflow.
         v.push_back("NLPARM        40       0" + std::string(40, ' ') + "     YES");
         return v;
       }()},
      {"nonlinear, a step equal to the offset: an empty count, the solver's default",
       [](NasFwtDeck& d) {
         vis_SProp* sp = d.Solution(1);
         vis_SPropSetValuei(sp, 16, 1);
         // With this step no usable count can be worked out, so the field must stay as eight
         // blanks instead of holding a number.
         vis_SPropSetValued(sp, 6, 0.000001);
         vis_SPropSetValued(sp, 7, 1.0);
       },
       {"SOL 106", "TIME 10000", "CEND", "ECHO = NONE", "SUBCASE = 1", "NLPARM = 1"},
       [] {
         auto v = kSixParams;
         v.push_back("NLPARM         1" + std::string(8, ' '));
         return v;
       }()},
      {"static then buckling",
       [](NasFwtDeck& d) {
         d.Solution(1);
         // The second subcase is the buckling one. METHOD = 2 and the EIGRL card share its subcase
         // number. No bounds are set, so two blank fields (16 columns) come before the root count
         // of 1.
         vis_SPropSetValuei(d.Solution(3), 34, 3);
       },
       {"SOL 105", "TIME 10000", "CEND", "ECHO = NONE", "SUBCASE = 1", "SUBCASE = 2", "METHOD = 2"},
       [] {
         auto v = kSixParams;
         v.push_back("EIGRL          2" + std::string(16, ' ') + "       1" + std::string(27, ' ') +
                     "MAX");
         return v;
       }()},
      {"heat transfer",
       [](NasFwtDeck& d) {
         vis_SProp* sp = d.Solution(1);
         // Property 0 at 2 makes the static solution a thermal one: SOL 153, with ANALYSIS = HEAT
         // ahead of the ECHO line.
         vis_SPropSetValuei(sp, 0, 2);
         SetList(sp, 32, 33, {15});
       },
       {"SOL 153", "TIME 10000", "CEND", "ANALYSIS = HEAT", "ECHO = NONE", "SUBCASE = 1", "OUTPUT",
        "THERMAL(PLOT) = ALL"},
       kSixParams},
      {"modal with bounds and roots",
       [](NasFwtDeck& d) {
         vis_SProp* sp = d.Solution(2);
         // Property 34 is what brings the EIGRL card: the modal row further down leaves it unset
         // and gets METHOD = 1 without a card.
         vis_SPropSetValuei(sp, 34, 2);
         // A lower bound set to 0.0 is written as 0. and is not treated as missing; a bound that
         // was not set leaves its field blank.
         vis_SPropSetValued(sp, 11, 0.0);
         vis_SPropSetValued(sp, 12, 100.0);
         vis_SPropSetValuei(sp, 1, 12);
       },
       {"SOL 103", "TIME 10000", "CEND", "ECHO = NONE", "SUBCASE = 1", "METHOD = 1"},
       [] {
         auto v = kSixParams;
         v.push_back("EIGRL          1     0.    100.       12" + std::string(27, ' ') + "MASS");
         return v;
       }()},
      {"modal, lower bound only and no root count: the lower bound and one root",
       [](NasFwtDeck& d) {
         vis_SProp* sp = d.Solution(2);
         vis_SPropSetValuei(sp, 34, 2);
         // The upper bound is not set, so the 16 blanks after 5. are the rest of that field, the
         // empty second bound and the padding before the 1. With property 39 at 3 the line ends
         // there, with no MASS or MAX.
         vis_SPropSetValued(sp, 11, 5.0);
         vis_SPropSetValuei(sp, 39, 3);
       },
       {"SOL 103", "TIME 10000", "CEND", "ECHO = NONE", "SUBCASE = 1", "METHOD = 1"},
       [] {
         auto v = kSixParams;
         v.push_back("EIGRL          1     5." + std::string(16, ' ') + "1");
         return v;
       }()},
      {"modal, range mode not set: no card",
       [](NasFwtDeck& d) { d.Solution(2); },
       {"SOL 103", "TIME 10000", "CEND", "ECHO = NONE", "SUBCASE = 1", "METHOD = 1"},
       kSixParams},
      {"transient; a later subcase sets no parameters",
       [](NasFwtDeck& d) {
         d.Solution(4);
         // The second property adds its SUBCASE line and nothing else: the solution line and the
         // six parameters still come from the first.
         d.Solution(0);
       },
       {"SOL 159", "TIME 10000", "CEND", "ECHO = NONE", "SUBCASE = 1", "SUBCASE = 2"},
       kSixParams},
      {"first subcase of type 0: no solution line, no parameters",
       [](NasFwtDeck& d) { d.Solution(0); },
       {"TIME 10000", "CEND", "ECHO = NONE", "SUBCASE = 1"},
       {}},
      {"static of another analysis type: no solution line",
       [](NasFwtDeck& d) {
         vis_SProp* sp = d.Solution(1);
         vis_SPropSetValuei(sp, 0, 3);
         // The request list is not empty, so the OUTPUT heading is written, but for this analysis
         // type no request line follows it.
         SetList(sp, 30, 31, {1});
       },
       {"TIME 10000", "CEND", "ECHO = NONE", "SUBCASE = 1", "OUTPUT"},
       kSixParams},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NasFwtDeck deck;
    c.make(deck);
    const std::string text = deck.Write(dir.File("case.bdf"));
    EXPECT_EQ(deck.error, 0);
    const std::vector<std::string> lines = Lines(text);
    // Skips the ASSIGN and ID lines, which contain the temporary folder's path and have a test of
    // their own.
    std::vector<std::string> control(lines.begin() + 2, lines.end());
    std::vector<std::string> head;
    for (const auto& l : control) {
      if (l == "BEGIN BULK") break;
      head.push_back(l);
    }
    EXPECT_EQ(head, c.control);
    std::vector<std::string> bulk = Section(text, "BEGIN BULK", "$          Grid points");
    // Section() returns nothing when the start line is missing, and erasing the first element of
    // an empty vector is undefined.
    ASSERT_FALSE(bulk.empty());
    bulk.erase(bulk.begin());
    EXPECT_EQ(bulk, c.bulk);
  }
}

TEST(NASFwtModel, OutputRequestsTitlesSelectionsAndLoads)
{
  TempDir dir;
  NasFwtDeck deck;
  vis_SProp* sp = deck.Solution(1);
  // Entry 1 stands in both lists and gives one DISPLACEMENT line with PLOT and PRINT together. The
  // entries 500 and -3 match no request and must leave no line.
  SetList(sp, 30, 31, {1, 98, 500, -3});
  SetList(sp, 32, 33, {1, 3, 51, 35});
  vis_SPropSetValuec(sp, 19, "Plate\nCEND");
  vis_SPropSetValuec(sp, 21, "run 7");
  // The next three properties hold set ids and come out as the SPC, MPC and IC selections.
  vis_SPropSetValuei(sp, 8, 3);
  vis_SPropSetValuei(sp, 18, 4);
  vis_SPropSetValuei(sp, 10, 5);
  // Three load case ids are selected, but the model gets just two of them: 11 with a force and 12
  // with a temperature.
  SetList(sp, 2, 3, {11, 12, 13});
  deck.LoadCase(11, false);
  deck.LoadCase(12, true);
  const std::string text = deck.Write(dir.File("out.bdf"));
  const std::vector<std::string> expected = {
      "SUBCASE = 1",
      "OUTPUT",
      "DISPLACEMENT(PLOT,PRINT) = ALL",
      "STRESS(PRINT,CORNER) = ALL",
      // Strain energy: the plot request under 98 wins over the print one under 51.
      "ESE(PLOT) = ALL",
      "SPCFORCES(PRINT) = ALL",
      // The title stays one line: its line break does not start a new command.
      "TITLE = Plate CEND",
      "LABEL = run 7",
      "SPC = 3",
      "MPC = 4",
      "IC = 5",
      "LOAD = 11",
      "TEMP = 12",
      // A case the model does not hold is selected as a load.
      "LOAD = 13",
  };
  // The comparison covers the whole subcase, so the order of the lines counts as well as their
  // text.
  EXPECT_EQ(Section(text, "SUBCASE = 1", "BEGIN BULK"), expected);
}

TEST(NASFwtModel, DeckFrameWithAndWithoutMesh)
{
  TempDir dir;
  {
    // No solution properties: no executive lines at all, the bulk data only.
    NasFwtDeck deck;
    const std::vector<std::string> lines = Lines(deck.Write(dir.File("a.bdf")));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "BEGIN BULK");
    EXPECT_EQ(lines.back(), "ENDDATA");
    EXPECT_TRUE(HasLine(lines, "$          Grid points"));
    // No elements: no element comment.
    EXPECT_FALSE(HasLine(lines, "$          Elements"));
  }
  {
    // An empty solution list: the executive and case-control frame.
    NasFwtDeck deck;
    // Set up by hand, since Solution() would also add an entry. Storing it in the deck's own
    // member leaves the freeing to the destructor.
    deck.sprops = vsy_ListBegin();
    vis_ModelSetList(deck.model, 2280, deck.sprops);
    const std::vector<std::string> lines = Lines(deck.Write(dir.File("b.bdf")));
    // The range below reads up to the sixth line, so a shorter deck has to stop here.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 6),
              (std::vector<std::string>{"TIME 10000", "CEND", "ECHO = NONE", "BEGIN BULK"}));
  }
  {
    // A model without mesh but with a grid function of its own keeps its case
    // control and has no bulk-data frame.
    NasFwtDeck mesh;
    // Lends its grid function to the deck below. It is declared first and so destroyed last, which
    // keeps the borrowed object alive as long as the deck refers to it.
    NasFwtDeck deck(false);
    void* gridfun = nullptr;
    vis_ModelGetObject(mesh.model, 2070, &gridfun);
    vis_ModelSetObject(deck.model, 2070, gridfun);
    deck.Solution(1);
    const std::string text = deck.Write(dir.File("c.bdf"));
    EXPECT_EQ(deck.error, 0);
    const std::vector<std::string> lines = Lines(text);
    EXPECT_TRUE(HasLine(lines, "SUBCASE = 1"));
    EXPECT_FALSE(HasLine(lines, "BEGIN BULK"));
    EXPECT_FALSE(HasLine(lines, "ENDDATA"));
  }
}

TEST(NASFwtModel, ContractFailuresAndTheCallersCodes)
{
  TempDir dir;
  // Records the reports made from here on, so the blocks below can check function name, code and
  // text, not just the returned code.
  ErrorRecorder errors;
  {
    // No grid function: 5 "GridFun", and no file: a refused write makes none.
    NasFwtDeck deck(false);
    const std::string path = dir.File("nogrid.bdf");
    EXPECT_EQ(deck.Write(path), "");
    EXPECT_EQ(deck.error, SYS_ERROR_NULLOBJECT);
    EXPECT_EQ(errors.Last(), (kittest::Report{"vis_NASFwtWriteModel", 5, "GridFun"}));
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  // The parent folders are left out on purpose: opening the file must fail, and the writer must
  // not create them.
  const std::string missing = dir.File("no/such/folder/deck.bdf");
  {
    NasFwtDeck deck;
    deck.Write(missing);
    EXPECT_EQ(deck.error, SYS_ERROR_FILE);
    EXPECT_EQ(errors.Last(), (kittest::Report{"vis_NASFwtWriteModel", 6,
                                              "path= " + missing + ": No such file or directory"}));
    EXPECT_FALSE(std::filesystem::exists(missing));
  }
  {
    // The model's write takes the writer's code over and reports the path.
    NasFwtDeck deck;
    // Drops the reports of the blocks above, so that the count below is this write's alone: one
    // from the writer and one from the model.
    errors.Clear();
    vis_ModelWrite(deck.model, 18, missing.c_str());
    EXPECT_EQ(vis_ModelError(deck.model), SYS_ERROR_FILE);
    EXPECT_EQ(errors.Count(), 2u);
    EXPECT_EQ(errors.Last(), (kittest::Report{"vis_ModelWrite", 6, "path= " + missing}));
    // The same model is written again after the failure: the earlier error must not stick to it.
    vis_ModelWrite(deck.model, 18, dir.File("ok.bdf").c_str());
    EXPECT_EQ(vis_ModelError(deck.model), 0);
    EXPECT_NE(TempDir::Read(dir.File("ok.bdf")).find("ENDDATA\n"), std::string::npos);
  }
  {
    // So does the connectivity's: a deck that was not written is not reported as
    // written.
    NasFwtDeck deck;
    // Writes the mesh with no model around it. There are no solution properties then, so the file
    // starts at BEGIN BULK.
    vis_ConnectWrite(deck.connect, 18, missing.c_str());
    EXPECT_EQ(vis_ConnectError(deck.connect), SYS_ERROR_FILE);
    vis_ConnectWrite(deck.connect, 18, dir.File("conn.bdf").c_str());
    EXPECT_EQ(vis_ConnectError(deck.connect), 0);
    const std::vector<std::string> lines = Lines(TempDir::Read(dir.File("conn.bdf")));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "BEGIN BULK");
    EXPECT_EQ(lines.back(), "ENDDATA");
  }
  {
    // The file library writes to the path of its last Open with status 2.
    NasFwtDeck deck;
    vdm_NASFil* lib = vdm_NASFilBegin();
    // The status is set before the Open, whose path the model is then written to. The 18 is the
    // same format code that the model and connectivity writes above use.
    vdm_NASFilSetStatus(lib, 2);
    const std::string path = dir.File("lib.bdf");
    vdm_NASFilOpen(lib, 0, path.c_str(), 18);
    vdm_NASFilWriteModel(lib, deck.model);
    EXPECT_EQ(vdm_NASFilError(lib), 0);
    EXPECT_EQ(Lines(TempDir::Read(path)).back(), "ENDDATA");
    vdm_NASFilEnd(lib);
  }
  TempDir nodes;
  {
    // A deck the disk does not take is not reported as written.
    NasFwtDeck deck;
    const std::string limited = nodes.File("limited.bdf");
    // Made outside the limited scope, because its error code is read after the limit is gone.
    vis_NASFwt* full = vis_NASFwtBegin();
    {
      // Sixteen bytes hold BEGIN BULK and its line break (11 bytes) but not the next line. The
      // limit ends with this scope, before the checks run.
      kittest::FileSizeLimit limit(16);
      // If the limit did not take hold, the write would succeed and the block would show nothing
      // about a full disk.
      ASSERT_TRUE(limit.Active());
      vis_NASFwtWriteModel(full, deck.model, limited.c_str());
    }
    EXPECT_EQ(vis_NASFwtError(full), SYS_ERROR_FILE);
    vis_NASFwtEnd(full);
    EXPECT_EQ(errors.Last(), (kittest::Report{"vis_NASFwtWriteModel", 6,
                                              "path= " + limited + ": File too large"}));
  }
  const std::string device = devicetest::MakeFullDevice(nodes.File("full-device"));
  // The path is empty where such a device cannot be made, and the check is then left out.
  if (!device.empty()) {
    // Nor is a device at the name written into.
    NasFwtDeck deck;
    vis_NASFwt* full = vis_NASFwtBegin();
    vis_NASFwtWriteModel(full, deck.model, device.c_str());
    EXPECT_EQ(vis_NASFwtError(full), SYS_ERROR_FILE);
    vis_NASFwtEnd(full);
    EXPECT_EQ(
        errors.Last(),
        (kittest::Report{"vis_NASFwtWriteModel", 6,
                         "path= " + device + ": it is a character device, not a regular file"}));
  }
  {
    // No path, no model: refused without a crash.
    NasFwtDeck deck;
    // One writer serves both refusals. Reading the error after the first clears it, so the second
    // code comes from the second call.
    vis_NASFwt* none = vis_NASFwtBegin();
    vis_NASFwtWriteModel(none, deck.model, nullptr);
    EXPECT_EQ(vis_NASFwtError(none), SYS_ERROR_FILE);
    const std::string path = dir.File("nomodel.bdf");
    // The path is good here, so the refusal is due to the missing model, and nothing may be
    // written to the file.
    vis_NASFwtWriteModel(none, nullptr, path.c_str());
    EXPECT_EQ(vis_NASFwtError(none), SYS_ERROR_NULLOBJECT);
    EXPECT_EQ(TempDir::Read(path), "");
    vis_NASFwtEnd(none);
  }
  // Error reads and clears.
  vis_NASFwt* w = vis_NASFwtBegin();
  NasFwtDeck deck;
  vis_NASFwtWriteModel(w, deck.model, missing.c_str());
  EXPECT_EQ(vis_NASFwtError(w), SYS_ERROR_FILE);
  // The first read returned the code and reset it, so a second read gives 0.
  EXPECT_EQ(vis_NASFwtError(w), 0);
  vis_NASFwtEnd(w);
  // Ending a null writer must be accepted as a call that does nothing.
  vis_NASFwtEnd(nullptr);
}

}  // namespace
