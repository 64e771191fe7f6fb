// Macro variables: tokens, values of the shown case, and expansion inside one parameter.
#include <gtest/gtest.h>

#include <QDir>
#include <filesystem>
#include <string>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "KxDatabase.h"
#include "KxFrameGenerator.h"
#include "MqApplication.h"
#include "MqDataManager.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqMacroVariables.h"

namespace {

using apptest::Kx;
using apptest::Utf8;

std::string Expand(const std::string& text)
{
  return Utf8(MqExpandMacroVariables(Kx(text)));
}

class MqMacroVariablesTest : public apptest::AppTest {
 protected:
  void SetUp() override { m_before = std::filesystem::current_path(); }
  void TearDown() override
  {
    App()->CloseProject();
    std::filesystem::current_path(m_before);
  }
  // A project whose active case shows the fixture under the file name. Not through
  // commands: they would expand a token in the name.
  void Show(const std::string& name)
  {
    ASSERT_TRUE(apptest::WriteText(m_folder.File(name), apptest::TwoStateKxF()));
    ASSERT_EQ(256, Run("project new"));
    KxDatabase* database =
        App()->GetDataManager()->AddCreateDatabase(Kx(m_folder.File(name)), -1, 0);
    ASSERT_TRUE(database && database->Open(nullptr));
    MqViewCase* viewCase = App()->GetActiveViewCase();
    ASSERT_TRUE(viewCase && viewCase->SetDatabase(database->GetID()));
    ASSERT_TRUE(viewCase->GetFrameGenerator()->GenerateDisplayModel(nullptr));
    App()->GetActiveView()->SetCurrentFrameIndex(0, 0);
  }
  apptest::ScratchFolder m_folder;
  std::filesystem::path m_before;
};

TEST(MqMacroVariables, TokensAndNames)
{
  EXPECT_EQ("$(DatabaseFileName)", Utf8(MqGetMacroVariableToken(0)));
  EXPECT_EQ("Temporary folder", Utf8(MqGetMacroVariableName(7)));
  for (int index : {-1, 8})
    EXPECT_TRUE(MqGetMacroVariableToken(index).IsEmpty() &&
                MqGetMacroVariableName(index).IsEmpty());
}

TEST_F(MqMacroVariablesTest, ValuesWithoutAndWithAShownCase)
{
  const std::string temp = QDir::tempPath().toStdString() + "/";
  struct Case {
    const char* text;
    const char* expected;
  } withoutProject[] = {
      {"plain", ""},                // no dollar: the caller keeps its text
      {"cost $5 $(Unknown)", ""},   // no variable
      {"$(databasefilename)", ""},  // tokens keep their letter case
      {"[$(DatabaseFileName)]", "[]"},
      {"$(DatabaseFolder)|$(CurrentStateID)|$(CurrentStateName)|$(CurrentStateIndex)", "|||"},
      {"$(SelectedPartName) $(SelectedNodeID)", "<no part> -1"},
  };
  for (const Case& c : withoutProject) EXPECT_EQ(c.expected, Expand(c.text)) << c.text;
  EXPECT_EQ("x" + temp + temp, Expand("x$(TemporaryFolder)$(TemporaryFolder)"));

  // A file whose name holds a token: its value is inserted as it is, never searched again.
  Show("$(TemporaryFolder).kxf");
  const Case shown[] = {
      {"$(DatabaseFileName)", "$(TemporaryFolder).kxf"},
      {"$(CurrentStateID)/$(CurrentStateIndex)", "1/1"},
      {"$(SelectedNodeID)", "-1"},
      {"$$(CurrentStateIndex)$", "$1$"},
  };
  for (const Case& c : shown) EXPECT_EQ(c.expected, Expand(c.text)) << c.text;
  EXPECT_EQ(m_folder.Path() + "/", Expand("$(DatabaseFolder)"));
}

TEST_F(MqMacroVariablesTest, AValueStaysOneParameter)
{
  // A comma in a file name must not split the parameter it fills.
  for (const char* name : {"two, x.kxf"}) {
    SCOPED_TRACE(name);
    Show(name);
    std::string out, err;
    EXPECT_EQ(256, Run("database reload $(DatabaseFileName)", &out, &err)) << err;
    EXPECT_NE(std::string::npos, out.find(std::string("Database \"") + name + "\" reloaded"))
        << out;
    App()->CloseProject();
  }
}

}  // namespace
