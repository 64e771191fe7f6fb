// The user's own files beside the workspace: stored custom legends and custom tools,
// each read from and written to the user's data folder (a scratch folder here).
#include <cstdio>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "AppTestSupport.h"
#include "UserDataFolderFixture.h"
#include "KxArray.h"
#include "KxError.h"
#include "KxXmlElement.h"
#include "MqCustomLegend.h"
#include "MqCustomTools.h"

namespace {

using apptest::Kx;
using apptest::Utf8;

std::string UserFileText(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return in ? text.str() : "<missing>";
}

void WriteUserFile(const std::string& path, const std::string& text)
{
  std::ofstream(path, std::ios::binary) << text;
}

// "[from, to]" per level, colours as "r g b" after a slash.
std::string LegendLevelsText(const MqCustomLegend& legend, bool colours = false)
{
  std::ostringstream out;
  for (int i = 0; i < legend.GetLevelCount(); i++) {
    const MqCustomLegendLevel* level = legend.GetLevel(i);
    out << (i ? " " : "") << "[" << level->GetFrom() << "," << level->GetTo() << "]";
    if (colours) {
      uint8_t r, g, b;
      level->GetColor(r, g, b);
      out << "/" << int(r) << " " << int(g) << " " << int(b);
    }
  }
  return out.str();
}

using UserFilesTest = apptest::UserDataFolderTest;

struct LegendLevelCase {
  const char* name;
  std::vector<std::array<float, 2>> before;
  std::array<float, 2> added;
  bool result;
  const char* after;
};

TEST(MqCustomLegendTest, AddLevelKeepsTheLevelsSortedAndContiguous)
{
  const LegendLevelCase cases[] = {
      {"appended in a row", {{0, 10}, {10, 20}}, {20, 30}, true, "[0,10] [10,20] [20,30]"},
      {"a covered level goes, its neighbours shrink",
       {{0, 10}, {10, 20}, {20, 30}},
       {5, 25},
       true,
       "[0,5] [5,25] [25,30]"},
      {"split inside one level", {{0, 10}}, {2, 3}, true, "[0,2] [2,3] [3,10]"},
      {"a gap above is closed", {{0, 5}, {5, 10}}, {15, 20}, true, "[0,5] [5,15] [15,20]"},
      {"a gap below is closed", {{0, 5}}, {-10, -5}, true, "[-10,-5] [-5,5]"},
      {"same lower bound", {{0, 10}}, {0, 4}, true, "[0,4] [4,10]"},
      {"same upper bound", {{0, 10}}, {6, 10}, true, "[0,6] [6,10]"},
      {"across a boundary",
       {{0, 10}, {10, 20}, {20, 30}},
       {5, 15},
       true,
       "[0,5] [5,15] [15,20] [20,30]"},
      // Starting below the first level and ending inside it shortens that level from
      // below; shortening its top would turn it upside down.
      {"below and into the first", {{0, 10}, {10, 20}}, {-5, 15}, true, "[-5,15] [15,20]"},
      {"below and into the only one", {{0, 10}}, {-5, 5}, true, "[-5,5] [5,10]"},
      // A level covering every level replaces them all rather than being refused after
      // they were removed.
      {"covering every level", {{0, 10}, {10, 20}}, {-5, 25}, true, "[-5,25]"},
      {"from above to is refused", {{0, 10}}, {8, 2}, false, "[0,10]"},
      {"an undefined bound is refused", {{0, 10}}, {1, 3.4e38f}, false, "[0,10]"},
  };
  for (const LegendLevelCase& c : cases) {
    MqCustomLegend legend;
    for (const auto& range : c.before)
      ASSERT_TRUE(legend.AddLevel(range[0], range[1], 10, 20, 30)) << c.name;
    EXPECT_EQ(c.result, legend.AddLevel(c.added[0], c.added[1], 200, 100, 50)) << c.name;
    EXPECT_EQ(c.after, LegendLevelsText(legend)) << c.name;
  }
}

TEST(MqCustomLegendTest, SplitEqualLevelFitAndCopy)
{
  MqCustomLegend legend;
  ASSERT_TRUE(legend.AddLevel(0, 10, 1, 2, 3));
  ASSERT_TRUE(legend.AddLevel(2, 3, 9, 9, 9));
  // Both outer parts keep the split level's colour.
  EXPECT_EQ("[0,2]/1 2 3 [2,3]/9 9 9 [3,10]/1 2 3", LegendLevelsText(legend, true));
  // An equal level (within the tolerance) only recolours.
  ASSERT_TRUE(legend.AddLevel(2.000001f, 3, 7, 7, 7));
  EXPECT_EQ("[0,2]/1 2 3 [2,3]/7 7 7 [3,10]/1 2 3", LegendLevelsText(legend, true));
  EXPECT_TRUE(legend.RemoveLevel(1));
  EXPECT_EQ("[0,3] [3,10]", LegendLevelsText(legend));

  MqCustomLegend fit;
  ASSERT_TRUE(fit.AddLevel(0, 1, 0, 0, 0));
  ASSERT_TRUE(fit.AddLevel(1, 3, 0, 0, 0));
  EXPECT_FALSE(fit.FitToRange());  // a new legend's range is empty
  fit.SetRange(10, 20);
  ASSERT_TRUE(fit.FitToRange());
  EXPECT_NEAR(13.333333, fit.GetLevel(0)->GetTo(), 1e-5);
  EXPECT_FLOAT_EQ(20, fit.GetLevel(1)->GetTo());
  EXPECT_FLOAT_EQ(fit.GetLevel(0)->GetTo(), fit.GetLevel(1)->GetFrom());

  fit.SetName(KxString(u"fitted"));
  MqCustomLegend copy;
  copy.CopyFrom(fit);
  EXPECT_EQ("fitted", Utf8(copy.GetName()));
  EXPECT_EQ(LegendLevelsText(fit, true), LegendLevelsText(copy, true));
  copy.Clear();
  EXPECT_EQ(0, copy.GetLevelCount());
  EXPECT_TRUE(copy.GetRange().IsInvalid());
}

TEST_F(UserFilesTest, LegendsFileRoundTripAndDamage)
{
  // The application keeps one manager, filled when it starts.
  EXPECT_NE(nullptr, App()->GetCustomLegendsManager());
  MqCustomLegendsManager manager;
  // Without a file there are no legends, and no error.
  EXPECT_TRUE(manager.ReadFromFile());
  EXPECT_EQ(0, manager.GetCount());
  EXPECT_FALSE(manager.HasError());

  MqCustomLegend legend;
  legend.SetName(KxString(u"Stress \"hot\" & <cold>"));
  legend.SetRange(0, 3.4e38f);
  ASSERT_TRUE(legend.AddLevel(0, 1, 255, 0, 0));
  ASSERT_TRUE(legend.AddLevel(1, 2.5f, 0, 128, 255));
  ASSERT_TRUE(manager.AddLegendCopy(legend));
  MqCustomLegend empty;
  ASSERT_TRUE(manager.AddLegendCopy(empty));
  ASSERT_TRUE(manager.SaveToFile()) << Utf8(manager.GetErrorRecord()->GetMessage());
  const std::string text = UserFileText(UserFile("PyxantQuarnCustomLegends.xml"));
  EXPECT_NE(std::string::npos, text.find("Max=\"Undefined\"")) << text;
  EXPECT_NE(std::string::npos,
            text.find("<Level Min=\"1.000000\" Max=\"2.500000\" R=\"0\" G=\"128\" "
                      "B=\"255\" />"))
      << text;

  MqCustomLegendsManager reread;
  ASSERT_TRUE(reread.ReadFromFile());
  ASSERT_EQ(2, reread.GetCount());
  EXPECT_EQ(Utf8(legend.GetName()), Utf8(reread.GetLegend(0)->GetName()));
  EXPECT_EQ(LegendLevelsText(legend, true), LegendLevelsText(*reread.GetLegend(0), true));
  EXPECT_TRUE(reread.GetLegend(0)->GetRange().IsInvalid());  // the undefined maximum came back
  reread.RemoveLegend(0);
  EXPECT_EQ(1, reread.GetCount());

  struct LegendFileCase {
    const char* name;
    std::string content;
    bool ok;
    int code;
    int legends;
    const char* levels;
    const char* said = "";  // a part of the error's text
  };
  const LegendFileCase files[] = {
      {"bare level",
       "<PyxantQuarnCustomLegends><Legend><Level/></Legend></PyxantQuarnCustomLegends>", true, 0, 1,
       "[0,1]/128 128 128"},
      {"another root", "<Legends><Legend/></Legends>", false, 1007, 0, ""},
      {"no XML", "not xml <", false, 1105, 0, "", "PyxantQuarnCustomLegends.xml: Error"},
      {"nested too deep",
       "<PyxantQuarnCustomLegends>" +
           [] {
             std::string levels;
             for (int i = 0; i < 3000; i++) levels += "<a>";
             return levels;
           }(),
       false, 1105, 0, "", "Elements nested more than 2000 levels deep"},
      {"a bad level ends the reading, earlier legends stay",
       "<PyxantQuarnCustomLegends><Legend Name=\"a\"><Level Min=\"0\" Max=\"1\"/></Legend>"
       "<Legend Name=\"b\"><Level Min=\"5\" Max=\"1\"/></Legend></PyxantQuarnCustomLegends>",
       false, 1002, 1, "[0,1]/128 128 128"},
  };
  for (const LegendFileCase& f : files) {
    WriteUserFile(UserFile("PyxantQuarnCustomLegends.xml"), f.content);
    MqCustomLegendsManager damaged;
    EXPECT_EQ(f.ok, damaged.ReadFromFile()) << f.name;
    EXPECT_EQ(f.code, damaged.GetErrorCode()) << f.name;
    ASSERT_EQ(f.legends, damaged.GetCount()) << f.name;
    if (f.legends) EXPECT_EQ(f.levels, LegendLevelsText(*damaged.GetLegend(0), true)) << f.name;
    KxError error;
    damaged.GetError(error);
    EXPECT_NE(std::string::npos, Utf8(error.GetText()).find(f.said)) << Utf8(error.GetText());
  }
  // A pipe in the file's place is never opened (the read would wait for a writer); a
  // folder is said to be one.
  const std::string file = UserFile("PyxantQuarnCustomLegends.xml");
  for (const char* kind : {"a named pipe", "a folder"}) {
    std::remove(file.c_str());
    ASSERT_EQ(0, kind[2] == 'n' ? mkfifo(file.c_str(), 0600) : mkdir(file.c_str(), 0700));
    MqCustomLegendsManager special;
    EXPECT_FALSE(special.ReadFromFile());
    KxError error;
    special.GetError(error);
    EXPECT_EQ(1105, error.GetCode());
    EXPECT_EQ(file + " is " + kind + ", not a regular file", Utf8(error.GetMessage()));
    std::remove(file.c_str());
  }
}

TEST_F(UserFilesTest, ALegendsFileThatCannotBeWrittenIsReported)
{
  const std::string file = UserFile("PyxantQuarnCustomLegends.xml");
  MqCustomLegendsManager manager;
  ASSERT_TRUE(manager.ReadFromFile());  // makes the user's data folder
  // A folder where the file should be cannot be replaced by the new file (root may
  // write anywhere else); what the folder holds stays.
  ASSERT_EQ(0, system(("mkdir '" + file + "' && echo kept > '" + file + "/x'").c_str()));
  MqCustomLegend legend;
  ASSERT_TRUE(legend.AddLevel(0, 1, 1, 1, 1));
  ASSERT_TRUE(manager.AddLegendCopy(legend));
  EXPECT_FALSE(manager.SaveToFile());
  EXPECT_EQ(1106, manager.GetErrorCode());
  EXPECT_EQ("kept\n", UserFileText(file + "/x"));
}

TEST_F(UserFilesTest, ToolsFromTheSystemAndTheUsersFile)
{
  // No files: no tools, and the saved user file holds only its frame.
  {
    MqCustomTools tools;
    EXPECT_EQ(0, tools.GetToolTitles(true).GetCount());
    ASSERT_TRUE(tools.Save());
    const std::string text = UserFileText(UserFile("CustomTools.xml"));
    EXPECT_NE(std::string::npos, text.find("<QuarnCustomTools xmlns=")) << text;
    EXPECT_NE(std::string::npos, text.find("<PyxantQuarn Version=")) << text;
    EXPECT_NE(std::string::npos, text.find("<Commands />")) << text;
    EXPECT_EQ(std::string::npos, text.find("Quarn_Command")) << text;
  }
  WriteUserFile(ProgramFile("CustomTools.xml"),
                "<QuarnCustomTools><Commands><Quarn_Command Title=\"plain\"><Cmd>view fit</Cmd>"
                "</Quarn_Command></Commands></QuarnCustomTools>");
  WriteUserFile(
      ProgramFile("CustomTools_de.xml"),
      "<QuarnCustomTools><Commands><Quarn_Command Title=\"System\"><Cmd>view fit</Cmd><Cmd/>"
      "</Quarn_Command></Commands></QuarnCustomTools>");
  App()->SetLanguageCode(KxString(u"de"));
  MqCustomTools tools;
  // Only the language file is read.
  EXPECT_EQ("System", Utf8(tools.GetToolTitles(true).Join(u",")));
  EXPECT_EQ("view fit,", Utf8(tools.GetToolCommands(KxString(u"System")).Join(u",")));

  for (const char16_t* title : {u"one", u"two", u"three"}) tools.SetToolTitle(title, title);
  EXPECT_EQ("one,two,three", Utf8(tools.GetToolTitles(false).Join(u",")));
  KxStringArray lines;
  lines.Add(KxString(u"result fringes none"));
  lines.Add(KxString(u"export image save, \"a b.png\""));
  EXPECT_TRUE(tools.SetToolCommands(KxString(u"two"), lines));
  EXPECT_FALSE(tools.SetToolCommands(KxString(u"none"), lines));
  tools.SetToolTitle(KxString(u"two"), KxString(u"second"));

  // The last tool in front of the first; a tool in front of itself stays.
  EXPECT_TRUE(tools.MoveTool(KxString(u"three"), KxString(u"one")));
  EXPECT_TRUE(tools.MoveTool(KxString(u"one"), KxString(u"one")));
  EXPECT_EQ("three,one,second", Utf8(tools.GetToolTitles(false).Join(u",")));
  // Moving a tool among the system tools would lose it from the user's file.
  EXPECT_FALSE(tools.MoveTool(KxString(u"one"), KxString(u"System")));
  EXPECT_FALSE(tools.MoveTool(KxString(u"one"), KxString(u"missing")));
  EXPECT_TRUE(tools.RemoveTool(KxString(u"System")));  // a system tool stays
  EXPECT_EQ("System,three,one,second", Utf8(tools.GetToolTitles(true).Join(u",")));
  EXPECT_TRUE(tools.RemoveTool(KxString(u"three")));
  EXPECT_TRUE(tools.SetToolCommands(KxString(u"one"), KxStringArray()));
  ASSERT_TRUE(tools.Save());

  App()->SetLanguageCode(KxString(u""));
  MqCustomTools again;
  EXPECT_EQ("plain,one,second", Utf8(again.GetToolTitles(true).Join(u",")));
  EXPECT_EQ(0, again.GetToolCommands(KxString(u"one")).GetCount());
  EXPECT_EQ("result fringes none|export image save, \"a b.png\"",
            Utf8(again.GetToolCommands(KxString(u"second")).Join(u"|")));
  EXPECT_EQ(0, again.GetToolCommands(KxString(u"missing")).GetCount());
}

}  // namespace
