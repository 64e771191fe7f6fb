// The "case" commands run from a command file by the program.
#include <gtest/gtest.h>

#include <string>

#include "AppKxFFixture.h"
#include "AppRunSupport.h"
#include "AppTestSupport.h"

namespace {

using apptest::Has;

// Runs one command file in a scratch folder and compares the program's collected output and errors
// with lists of expected texts. The commands share one project, so a line's result depends on the
// active case, the selection and the names left by the lines before it. Stopping on errors is
// switched off, because many commands are meant to be refused and the rest must still run.
TEST(MqCMViewcaseRun, CaseCommandsFromACommandFile)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(apptest::WriteText(folder.File("two.kxf"), apptest::TwoStateKxF()));
  // Nodes and elements without any state.
  std::string stateless = apptest::TwoStateKxF();
  // Keeps what stands before the first geometry keyword. Were the keyword not found, substr would
  // return the whole text and the file would still have its states.
  stateless = stateless.substr(0, stateless.find("*PYXANTGEOMETRY"));
  ASSERT_TRUE(apptest::WriteText(folder.File("nostate.kxf"), stateless));
  // Names in use get a suffix: the second "case new" makes "New Case (2)", and "case new Case 3"
  // makes "Case 3 (2)". "case activate case 2" is refused for its lower case, while "case delete
  // new case (2)" finds "New Case (2)". Inserting or moving a command can change these names and
  // the match count of five.
  const apptest::Outcome run = apptest::RunCommandFile(
      folder,
      "suppresserrordialog on\ncommandfilestoponerror off\nproject new\n"
      "database add two.kxf\ndatabase add nostate.kxf\n"
      // No case selected: the active case takes the database.
      "case database two\n"
      "case database \"TWO.KXF\"\n"  // quoted: exact, with case
      "case select Case 2\ncase database \"two.kxf\"\n"
      "case database nostate\n"
      "case new\ncase new\ncase new Case 3\n"
      "case activate case 2\ncase activate Case 2\ncase activate Case 1\n"
      "case freezenode bynodeindex plate, 999999\n"
      "case freezenode bynodeindex plate, -1\n"
      "case freezenode bynodeid plate, 77\n"
      "case freezenode bynodeindex \"plate\", 1\n"
      "case freezenode bynodeid plate, 5\n"
      "case freezenode off\ncase freezenode off\n"
      "case showlabelresults off\ncase showlabelresults\n"
      "case outofrangeundefined on\n"
      "case copyselections 1\ncase copyselections 99\ncase copyselections 2\n"
      "case delete Case\n"  // five names start with it: refused
      "case delete new case (2)\n"
      "case new\n"            // the freed ID and name come back
      "case delete case 1\n"  // the shown, active case
      "case database two\n");
  // Refused commands do not change the exit status.
  EXPECT_EQ(0, run.status) << run.err;
  const std::string& out = run.out;
  const std::string& err = run.err;
  // Texts are searched anywhere in the output, not in order. The line feed after "New Case"
  // matters: without it "New Case (2)" would satisfy that entry too. The second "freezenode off"
  // reports here, not among the errors.
  for (const char* text : {
           "Database set to \"two.kxf\" for active case \"Case 1\"",
           "Database set to \"two.kxf\" for selected case \"Case 2\"",
           "Added new case New Case\n",
           "Added new case New Case (2)\n",
           "Added new case Case 3 (2)\n",
           "Case \"Case 2\" set active through view \"View 2\"",
           "Case \"Case 1\" set active through view \"View 1\"",
           "Node with index 1 in part \"plate\" successfully freezed",
           "Node with ID 5 in part \"plate\" successfully freezed",
           "Node unfreezed",
           "No node currently being freezed. Aborting!",
           "Results are now not shown in the labels when in use",
           "Enable showing out of range results as undefined",
           "Copied selections from view case with ID 2.",
           "Deleted case \"New Case (2)\"",
           "Deleted case \"Case 1\"",
           // The new case was selected when it was made.
           "Database set to \"two.kxf\" for selected case \"New Case (2)\"",
       })
    EXPECT_TRUE(Has(out, text)) << text << "\n" << out;
  // The freed name is taken again.
  EXPECT_NE(out.find("Added new case New Case (2)\n"), out.rfind("Added new case New Case (2)\n"));
  // Copying from case 1 fails because "case activate Case 1" made it the active one; 99 does not
  // exist, and 2 works.
  for (const char* text : {
           "No cases selected, database will be set for active case",
           "Couldn't find any databases matching \"TWO.KXF\"",
           "Couldn't find any states/occurrences in the given database \"nostate.kxf\"",
           "Setting database to \"nostate.kxf\" for selected case \"Case 2\" failed",
           "Couldn't find any cases matching name \"case 2\"",
           "Node index 999999 out of range in part \"plate\"",
           "Node index -1 must be greater or equal to zero",
           "Couldn't find a valid node index for node ID 77 in part \"plate\"",
           "case showlabelresults - Not enough parameters",
           "The given view case ID is the ID of the active view case.",
           "There is no view case with ID 99.",
           "Case name ambiguous, \"Case\" has multiple (5) matches",
       })
    EXPECT_TRUE(Has(err, text)) << text << "\n" << err;
}

}  // namespace
