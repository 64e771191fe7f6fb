// A solver's OUTPUT2 run whose grids lie in a local rectangular system and give their results
// in it, on the program's road to a written model: every grid at its basic position (as the
// deck of the same run places it), and every node vector of those grids in basic axes, so
// that a load, a reaction and a displacement of one grid read in one system.
#include <gtest/gtest.h>

#include <QFile>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "KxFRRecords.h"
#include "KxFTextValues.h"
#include "MqNastranReader.h"
#include "MqVdmLibraryBindings.h"
#include "RealFiles.h"
#include "../AppRunSupport.h"

namespace {

// The model the program shows of `file` (copied into the folder), written as text KxF.
kxftext::Values ShownValues(const apptest::ScratchFolder& folder, const std::string& file,
                            const std::string& written, std::string* said)
{
  const std::string commands = "suppresserrordialog on\nproject new\ndatabase add " + file +
                               "\ncase activeselect\ncase database " + file + "\nexport kxf \"" +
                               written + "\", asc\n";
  const apptest::Outcome run = apptest::RunCommandFile(folder, commands);
  *said = run.out + run.err;
  EXPECT_EQ(0, run.status) << *said;
  return kxftext::Parse(testfiles::ReadBytes(folder.File(written)));
}

void ExpectNear(const std::vector<double>& shown, const std::array<double, 3>& want,
                const std::string& what)
{
  ASSERT_GE(shown.size(), 3u) << what;
  for (int i = 0; i < 3; i++)
    EXPECT_NEAR(shown[size_t(i)], want[size_t(i)], 1e-3 * (1 + std::fabs(want[size_t(i)])))
        << what << " component " << i;
}

// Every grid the deck road shows lies where the results file's road shows it.
void ExpectDeckPositions(const kxftext::Values& shown, const kxftext::Values& fromDeck,
                         const std::string& deckSaid)
{
  EXPECT_EQ(fromDeck.positions.size(), shown.positions.size()) << deckSaid;
  for (const auto& [grid, at] : fromDeck.positions) {
    const auto found = shown.positions.find(grid);
    ASSERT_NE(found, shown.positions.end()) << "grid " << grid;
    ExpectNear({found->second[0], found->second[1], found->second[2]}, at,
               "grid " + std::to_string(grid) + " against the deck");
  }
}

}  // namespace

TEST(NastranOp2LocalSystems, GridsOfALocalSystemAndTheirResultsShowInBasicAsTheDeckPlacesThem)
{
  const std::string op2 = realfiles::Folder("nastran_op2") + "ab4.op2";
  const std::string deck = realfiles::Folder("nastran_bdf") + "ab4.dat";
  if (!realfiles::Exists(op2) || !realfiles::Exists(deck)) GTEST_SKIP() << "no real file " << op2;
  apptest::ScratchFolder folder;
  ASSERT_TRUE(
      QFile::copy(QString::fromStdString(op2), QString::fromStdString(folder.File("ab4.op2"))));
  ASSERT_TRUE(
      QFile::copy(QString::fromStdString(deck), QString::fromStdString(folder.File("ab4.dat"))));
  std::string said;
  const kxftext::Values shown = ShownValues(folder, "ab4.op2", "op2.kxf", &said);
  // Grids 3, 4 and 5 lie in system 2 (origin (180, 240, 0), x along (0.6, -0.8, 0)).
  const struct {
    int grid;
    std::array<double, 3> basic;
  } grids[] = {{3, {180, 240, 0}}, {4, {360, 0, 0}}, {5, {360, 240, 0}}, {1, {0, 0, 0}}};
  for (const auto& g : grids) {
    const auto found = shown.positions.find(g.grid);
    ASSERT_NE(found, shown.positions.end()) << "grid " << g.grid;
    ExpectNear({found->second[0], found->second[1], found->second[2]}, g.basic,
               "position of grid " + std::to_string(g.grid));
  }
  // The deck of the same run places every grid where the results file's road does.
  std::string deckSaid;
  const kxftext::Values fromDeck = ShownValues(folder, "ab4.dat", "deck.kxf", &deckSaid);
  ExpectDeckPositions(shown, fromDeck, deckSaid);
  // The node vectors of grids with output system 2, each in basic axes: the load the deck
  // gives grid 4 in system 2 (FORCE 150 along x' and FORCE1 150 towards grid 5) is
  // (0, -240, 0); grid 6's reaction and grid 4's displacement as the solver's basic ones.
  const struct {
    const char* result;
    int grid;
    std::array<double, 3> basic;
  } vectors[] = {
      {"External Applied Force", 4, {0, -240, 0}},
      {"Element Grid Point External Applied Force", 4, {0, -240, 0}},
      {"Reaction Force", 6, {266.667, 200, 0}},
      {"Displacement", 4, {0.582183, -1.39154, 0}},
  };
  for (const auto& v : vectors) {
    const auto result = shown.results.find(v.result);
    ASSERT_NE(result, shown.results.end()) << v.result << "\n" << said;
    const auto value = result->second.find(v.grid);
    ASSERT_NE(value, result->second.end()) << v.result << " of grid " << v.grid;
    ExpectNear(value->second, v.basic,
               std::string(v.result) + " of grid " + std::to_string(v.grid));
  }
  // The components shown as scalars are those of the same axes.
  const auto x = shown.results.find("X External Applied Force");
  const auto y = shown.results.find("Y External Applied Force");
  ASSERT_NE(x, shown.results.end());
  ASSERT_NE(y, shown.results.end());
  EXPECT_NEAR(x->second.at(4).at(0), 0.0, 1e-3);
  EXPECT_NEAR(y->second.at(4).at(0), -240.0, 1e-3);
}

// Quadratic shells of a blank mid-side grid are drawn by their corners; the mid-side grids
// they do give, in no other element, are named, on the results file's road and the deck's.
TEST(NastranOp2LocalSystems, MidsideGridsOfShellsDrawnByTheirCornersAreNamed)
{
  for (const std::string& path : {realfiles::Folder("nastran_op2") + "static_elements.op2",
                                  realfiles::Folder("nastran_bdf") + "static_elements.bdf"}) {
    SCOPED_TRACE(path);
    if (!realfiles::Exists(path)) GTEST_SKIP() << "no real file " << path;
    apptest::ScratchFolder folder;
    const std::string name = path.substr(path.rfind('/') + 1);
    const std::string commands = "suppresserrordialog on\nproject new\ndatabase add \"" + path +
                                 "\"\ncase activeselect\ncase database " + name + "\n";
    const apptest::Outcome run = apptest::RunCommandFile(folder, commands);
    EXPECT_EQ(0, run.status) << run.out << run.err;
    const std::string said = run.out + run.err;
    EXPECT_TRUE(apptest::Has(said, "(elements 60, 61)")) << said;
    EXPECT_TRUE(apptest::Has(said, "(nodes 62, 63, 64, 65)")) << said;
  }
}

// A solver's complex-mode run whose RBE3 has five weight groups, beside rigid elements of
// other kinds: the program opens it, without a word of damage, with its three complex modes.
TEST(NastranOp2LocalSystems, ARigidElementOfSeveralWeightGroupsOpensWithItsModes)
{
  const std::string op2 = realfiles::Folder("nastran_op2") + "dbxdra2.op2";
  if (!realfiles::Exists(op2)) GTEST_SKIP() << "no real file " << op2;
  apptest::ScratchFolder folder;
  const std::string commands = "suppresserrordialog on\nproject new\ndatabase add \"" + op2 +
                               "\"\ncase activeselect\ncase database dbxdra2.op2\n";
  const apptest::Outcome run = apptest::RunCommandFile(folder, commands);
  const std::string said = run.out + run.err;
  EXPECT_EQ(0, run.status) << said;
  EXPECT_FALSE(apptest::Has(said, "cannot be read")) << said;
  MqVdmLibraryBindings::RegisterKitLibraries();
  MqNastranReader reader;
  KxStringArray names;
  names.Add(apptest::Kx(op2));
  ASSERT_TRUE(reader.Init(names, nullptr));
  KxFRList<KxFRState> states;
  ASSERT_TRUE(reader.GetStateInfos(states));
  std::vector<std::string> modes;
  for (int s = 0; s < states.GetSize(); s++)
    if (!states[s]->m_bGroup) modes.push_back(apptest::Utf8(states[s]->m_sName));
  EXPECT_EQ(modes, (std::vector<std::string>{"Frequency (1, 1) 0.02274", "Frequency (1, 2) 0.02274",
                                             "Frequency (1, 3) 0.08762"}));
}

// A fluid-structure run's fluid points (output system -1 in their grid records) lie where
// their records put them on the results file's road, as the deck of the same run places
// them: the fluid elements joining them are drawn where the deck draws them, not at the
// origin.
TEST(NastranOp2LocalSystems, FluidPointsOfAFluidStructureRunLieWhereTheDeckPlacesThem)
{
  const std::string dir = realfiles::Suite("nastran") + "models/other/";
  if (!realfiles::Exists(dir + "ac10707a.op2") || !realfiles::Exists(dir + "ac10707a.bdf"))
    GTEST_SKIP() << "no suite file " << dir << "ac10707a.op2";
  apptest::ScratchFolder folder;
  for (const char* name : {"ac10707a.op2", "ac10707a.bdf"})
    ASSERT_TRUE(
        QFile::copy(QString::fromStdString(dir + name), QString::fromStdString(folder.File(name))));
  std::string said, deckSaid;
  const kxftext::Values shown = ShownValues(folder, "ac10707a.op2", "op2.kxf", &said);
  const kxftext::Values fromDeck = ShownValues(folder, "ac10707a.bdf", "deck.kxf", &deckSaid);
  const struct {
    int grid;
    std::array<double, 3> at;
  } fluid[] = {{100, {0, 0, 0.01}}, {124, {1, 0, 1}}};
  for (const auto& g : fluid) {
    const auto found = shown.positions.find(g.grid);
    ASSERT_NE(found, shown.positions.end()) << "grid " << g.grid << "\n" << said;
    ExpectNear({found->second[0], found->second[1], found->second[2]}, g.at,
               "fluid point " + std::to_string(g.grid));
  }
  ExpectDeckPositions(shown, fromDeck, deckSaid);
}
