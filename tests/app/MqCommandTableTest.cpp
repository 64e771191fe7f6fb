// The command table: the static rows, the commands the object classes contribute, the
// lookup by abbreviated words and the command list file.
#include <gtest/gtest.h>

#include <QFile>
#include <ctime>
#include <sstream>
#include <string>

#include "AppKxFFixture.h"
#include "AppRunSupport.h"
#include "AppTestSupport.h"
#include "KxCommandItem.h"
#include "MqCommandItem.h"
#include "MqCommandTable.h"

using apptest::Kx;
using apptest::Utf8;

namespace {
class CommandTableTest : public apptest::AppTest {
 protected:
  static MqCommandTable* Table() { return Handler()->GetTable(); }
  // Runs the lines from a command file after a two-part model is opened, going on past
  // failing commands.
  static apptest::Outcome RunOnPlate(const apptest::ScratchFolder& folder, const std::string& lines)
  {
    if (!apptest::WriteText(folder.File("plate.kxf"), apptest::TwoPartKxF())) return {};
    return apptest::RunCommandFile(
        folder,
        "suppresserrordialog on\ncommandfilestoponerror off\nproject new\n"
        "database add plate.kxf\ncase database plate.kxf\n" +
            lines);
  }
  // The token found for typed text, "?" when unrecognised, "*" when ambiguous.
  static std::string Find(const std::string& text, std::string* parameters = nullptr)
  {
    KxString rest;
    const int found = Table()->FindCommand(Kx(text), &rest);
    if (parameters) *parameters = Utf8(rest);
    if (found == -1) return "?";
    if (found == -2) return "*";
    return Utf8(Table()->GetItem(found)->GetToken());
  }
};
}  // namespace

TEST_F(CommandTableTest, HoldsTheStaticRowsAndTheObjectClassCommands)
{
  EXPECT_EQ(214, MqGetNumStaticCommands());
  int statics = 0, contributed = 0;
  for (int i = 0; i < Table()->GetNumItems(); i++) {
    auto* item = dynamic_cast<MqCommandItem*>(Table()->GetItem(i));
    ASSERT_NE(nullptr, item);
    (item->GetObjectClassType() ? contributed : statics)++;
    if (i > 0) EXPECT_LE(Table()->GetItem(i - 1)->GetToken().Compare(item->GetToken()), 0);
  }
  EXPECT_EQ(214, statics);
  // Select and unselect of view, case, plot and curve; select, unselect, addselect (and
  // rename where the class has it) of the ten case classes; one command per part property
  // but the information page (45), set visible and set color; the property commands of the
  // views (52) and the cases (22); those of the scalar (16), vector (18) and displacement (3)
  // settings; those of the cut planes (30, without the hidden camera value and the
  // information page), the iso-surfaces (13), the iso-volumes (13), the particle traces (53,
  // without the information page), the annotations (25), the plots (17) and the curves (23).
  EXPECT_EQ(8 + 3 * 10 + 7 + 45 + 2 + 52 + 22 + 16 + 18 + 3 + 30 + 13 + 13 + 53 + 25 + 17 + 23,
            contributed);
  MqCommandItem* select = dynamic_cast<MqCommandItem*>(Table()->GetItemByID(100061));
  ASSERT_NE(nullptr, select);
  EXPECT_EQ("case select", Utf8(select->GetToken()));
  EXPECT_EQ(512, select->GetObjectClassType());
  EXPECT_EQ("<name>", Utf8(select->GetParameterText()));
  MqCommandItem* add = dynamic_cast<MqCommandItem*>(Table()->GetItemByID(100006));
  EXPECT_EQ("<file name>, [<password>]", Utf8(add->GetParameterText()));
  EXPECT_EQ(1, add->GetMinParameters());
  EXPECT_EQ(2, add->GetSecretParameter());
}

TEST_F(CommandTableTest, FindsCommandsByAbbreviatedWords)
{
  const struct {
    const char *typed, *token, *parameters;
  } cases[] = {
      {"pro ne", "project new", ""},
      {"project", "*", ""},
      {"project s", "*", ""},
      {"project save", "project save", ""},
      {"project saveas x.jxp", "project saveas", "x.jxp"},
      {"Project new", "?", ""},
      {"view logo", "*", ""},
      {"set swap all", "set swapvisibility all", ""},
      {"view case Case 2", "view case", "Case 2"},
      {"internal vdmmeta c", "internal vdmmeta current", ""},
      {"plot a", "*", ""},
      {"plot activate P1", "plot activate", "P1"},
      {"plot activeselect", "plot activeselect", ""},
      {"3DConnexion3DMouseSettings 1, 2", "3DConnexion3DMouseSettings", "1, 2"},
      {"3DConn", "3DConnexion3DMouseSettings", ""},
      {"3dconnexion3dmousesettings", "?", ""},
      {"case sel Case 1", "case select", "Case 1"},
      {"part addsel wheel", "part addselect", "wheel"},
  };
  for (const auto& c : cases) {
    std::string parameters;
    EXPECT_EQ(c.token, Find(c.typed, &parameters)) << c.typed;
    if (c.token[0] != '?' && c.token[0] != '*') EXPECT_EQ(c.parameters, parameters) << c.typed;
  }
}

TEST_F(CommandTableTest, ContributedTokensAreNormalised)
{
  MqCommandTable table;
  KxCommandItemArray items;
  items.Add(new MqCommandItem(1, u" view \t  spin   slowly ", 1, u"", u"", u"", 0));
  items.Add(new MqCommandItem(2, u"view gone", 16, u"", u"", u"", 0));
  ASSERT_TRUE(table.AddCommandItems(items));
  ASSERT_TRUE(table.Init());
  ASSERT_EQ(1, table.GetNumItems());  // the disabled one is dropped
  EXPECT_EQ("view spin slowly", Utf8(table.GetItem(0)->GetToken()));
}

TEST_F(CommandTableTest, WritesTheCommandListFile)
{
  apptest::ScratchFolder folder;
  struct tm clock {};
  clock.tm_year = 2026 - 1900;
  clock.tm_mon = 2;
  clock.tm_mday = 7;
  clock.tm_hour = 9;
  clock.tm_min = 5;
  const std::string path = folder.File("commands.txt");
  ASSERT_TRUE(Table()->WriteCommandList(Kx(path), &clock));
  QFile written(QString::fromStdString(path));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray actual = written.readAll();
  QFile golden(
      (QString::fromUtf8(PX_SOURCE_DIR) + QStringLiteral("/tests/data/app/command_list.golden")));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  const QByteArray expected = golden.readAll();
  EXPECT_EQ(expected.toStdString(), actual.toStdString());
  if (expected != actual) {
    // Next to the test's working folder, for review and for updating the golden file.
    QFile copy(QStringLiteral("command_list.actual"));
    if (copy.open(QIODevice::WriteOnly)) copy.write(actual);
  }
  EXPECT_TRUE(
      actual.startsWith("Pyxant Quarn command list\n\nUpdated: 2026- 3- 7  9: 5\n"
                        "Command Token\tParameters\tDescription\n"));
  EXPECT_FALSE(Table()->WriteCommandList(Kx(folder.File("missing/commands.txt")), &clock));
}

// The help rows of the view commands say what the commands read: every word of a choice
// and a point for a row asking for one run from a command file without a parse error.
TEST_F(CommandTableTest, TheViewRowsOfferWhatTheCommandsRead)
{
  std::string lines;
  for (int i = 0; i < Table()->GetNumItems(); i++) {
    const KxCommandItem* item = Table()->GetItem(i);
    const std::string token = Utf8(item->GetToken());
    const std::string parameters = Utf8(item->GetParameterText());
    if (token.rfind("view ", 0) != 0 || parameters.empty()) continue;
    if (parameters == "<x y z>") {
      lines += token + " 1 0 0\n";
    } else if (parameters.front() == '{' && parameters.back() == '}') {
      std::stringstream words(parameters.substr(1, parameters.size() - 2));
      for (std::string word; std::getline(words, word, '|');) {
        word.erase(0, word.find_first_not_of(' '));
        word.erase(word.find_last_not_of(' ') + 1);
        lines += token + " " + word + "\n";
      }
    }
  }
  apptest::ScratchFolder folder;
  const apptest::Outcome run = RunOnPlate(folder, lines);
  EXPECT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(apptest::Has(run.out, "View the model from the <1 0 0> axis")) << run.out;
  EXPECT_FALSE(apptest::Has(run.out + run.err, "Error parsing parameter")) << lines << run.err;
}

// Lines that give the parameters as the commands read them run without a parse error: the
// rows whose help once listed another order, other kinds or too few parameters, and rows
// whose help keeps its long-standing text where the log writes another form, both forms
// taken (the axis of "part rotatecenter" and its angle with or without a comma, the name
// of a new particle trace before or after its kind, the switches of "animation modeshape"
// left out or before the views).
TEST_F(CommandTableTest, LinesAsTheCommandsReadThemParse)
{
  const char* const cases[] = {
      "part rotatecenter 0 0 1, 45",
      "selection pick 0 0 10, 0 0 -1",
      "selection element 1, 1",
      "selection nodeindex 1",
      "case copyselections 1",
      "view spin off",
      "particletrace new Trace, box",
      "annotation new Note, note",
      "animation modeshape 8, off, on, off",
      "animation modeshape 8",
      "animation modeshape 8, off",
      "part rotatecenter 0 0 1 90",
      "particletrace new basic, PT1",
      "view lookat 0 0 10, 0 0 0, 0 1 0, 1",
  };
  std::string lines;
  for (const char* line : cases) lines += std::string(line) + "\n";
  apptest::ScratchFolder folder;
  const apptest::Outcome run = RunOnPlate(folder, lines);
  EXPECT_EQ(0, run.status) << run.out << run.err;
  const std::string all = run.out + run.err;
  EXPECT_FALSE(apptest::Has(all, "Error parsing parameter")) << all;
  EXPECT_FALSE(apptest::Has(all, "Required paramter missing")) << all;
  EXPECT_FALSE(apptest::Has(all, "Not enough parameters")) << all;
  EXPECT_TRUE(apptest::Has(all, "Element ID: 1 selected")) << all;
}
