#pragma once
// The export commands' tests: the seven-state model added and shown in the active case,
// and a command run with the command log on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "MqCommandHandler.h"

namespace apptest {

class ExportTest : public AppTest {
 protected:
  // A new project with the seven-state model as the active case's database.
  void OpenSevenStates()
  {
    ASSERT_TRUE(WriteText(m_folder.File("seven.kxf"), SevenStateTwoPartKxF()));
    ASSERT_EQ(256, Run("project new"));
    std::string out, err;
    ASSERT_EQ(256, Run("database add " + m_folder.File("seven.kxf"), &out, &err)) << err;
    ASSERT_EQ(256, Run("case database seven.kxf", &out, &err)) << err;
  }
  // Runs the line with the command log on; the log's text. `out` receives what the
  // command wrote.
  std::string RunLogged(const std::string& line, int expected, std::string* out = nullptr)
  {
    const std::string log = m_folder.File("export.jxc");
    std::filesystem::remove(log);
    EXPECT_EQ(256, Run("log " + log));
    std::string o, e;
    EXPECT_EQ(expected, Run(line, &o, &e)) << line << "\n" << o << e;
    Handler()->CloseLogFile();
    if (out) *out = o + e;
    return ReadLog(log);
  }

  ScratchFolder m_folder;
};

}  // namespace apptest
