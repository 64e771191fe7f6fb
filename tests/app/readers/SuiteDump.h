#pragma once
// kxdbdump run on a file of a public test suite, as the suite tests read what it says: its
// status, its refusal's words, and the first state's parts (names, nodes, elements) and the
// states it lists.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/SanitizerStatus.h"

namespace suitedump {

// What kxdbdump says of a file: its status, its refusal's words (the lines that are not
// the manager's generic ones) and, where it opens, the first state's parts and elements
// and the ids of the states that are no group.
struct SuiteDump {
  int status = -100;
  std::string out, cause;
  int parts = 0, elements = 0, nodes = 0;
  std::vector<std::string> partNames;  // as the "Part k" lines name them
  std::vector<std::string> states;
  std::vector<std::string> refusals;  // "Result refused" lines
  std::vector<std::string> infos;     // "INFO:" lines, the open's notices
};

inline SuiteDump SuiteRunDump(const std::string& file, const QStringList& states)
{
  namespace fs = std::filesystem;
  QProcess dump;
  dump.setWorkingDirectory(QString::fromStdString(fs::path(file).parent_path().string()));
  QStringList arguments{QString::fromStdString(file)};
  arguments += states;
  dump.start(QString::fromStdString(
                 (fs::read_symlink("/proc/self/exe").parent_path() / "kxdbdump").string()),
             arguments);
  SuiteDump outcome;
  if (!dump.waitForFinished(600000)) return outcome;
  outcome.status = dump.exitStatus() == QProcess::NormalExit ? dump.exitCode() : -1;
  outcome.out = dump.readAllStandardOutput().toStdString();
  const std::string err = dump.readAllStandardError().toStdString();
  const std::string finding = px_test::SanitizerFinding("kxdbdump", outcome.status, err);
  if (!finding.empty()) ADD_FAILURE() << finding << "\n" << err;
  std::istringstream lines(outcome.out + err);
  bool inState = false;
  std::string id;
  int causes = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Result refused", 0) == 0) outcome.refusals.push_back(line);
    if (line.rfind("INFO: ", 0) == 0) outcome.infos.push_back(line.substr(6));
    if (line == ">>KxDataStateInfo") inState = true;
    if (inState && line.rfind("  m_iID:", 0) == 0) id = line.substr(line.find_last_of(' ') + 1);
    if (inState && line.rfind("  m_bGroup:", 0) == 0) {
      if (line.back() == '0') outcome.states.push_back(id);
      inState = false;
    }
    if (line.rfind("    Part ", 0) == 0) {
      outcome.parts++;
      const size_t open = line.find('"'), close = line.rfind('"');
      if (open != std::string::npos && close > open)
        outcome.partNames.push_back(line.substr(open + 1, close - open - 1));
      const size_t at = line.find(" elements");
      const size_t from = at == std::string::npos ? at : line.rfind(' ', at - 1);
      if (from != std::string::npos)
        outcome.elements += std::stoi(line.substr(from + 1, at - from - 1));
      const size_t nodesAt = line.find(" nodes,");
      const size_t nodesFrom =
          nodesAt == std::string::npos ? nodesAt : line.rfind(' ', nodesAt - 1);
      if (nodesFrom != std::string::npos)
        outcome.nodes += std::stoi(line.substr(nodesFrom + 1, nodesAt - nodesFrom - 1));
    }
    if (outcome.status != 0 && causes < 10 && line != "File open error" &&
        line != "Error initing reader object" && line.find_first_not_of('-') != std::string::npos &&
        line.rfind("INFO:", 0) != 0 && outcome.cause.find(line) == std::string::npos)
      outcome.cause += (causes++ == 0 ? "" : "\n") + line;
  }
  return outcome;
}

// A row's test name: the file's path, every character but letters and digits made '_'.
inline std::string RowName(std::string name)
{
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// The table lists every file of the suite once, and no file that is not there: a file
// added to the suite is added to the table.
inline void ExpectListed(const std::set<std::string>& files, const std::vector<std::string>& rows)
{
  std::set<std::string> listed;
  for (const std::string& row : rows) {
    EXPECT_TRUE(listed.insert(row).second) << "listed twice: " << row;
    EXPECT_TRUE(files.count(row)) << "listed but not in the suite: " << row;
  }
  for (const std::string& file : files) EXPECT_TRUE(listed.count(file)) << "not listed: " << file;
}

}  // namespace suitedump
