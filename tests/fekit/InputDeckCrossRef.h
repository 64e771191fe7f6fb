#pragma once
// Cross-reference checks of the input decks the kit writes for other solvers: every
// material, element set and orientation an Abaqus section names, and every element type,
// material, real constant set and section an ANSYS element command selects, is defined in
// the deck. One line per kind of fault, the first of each ("material MID1 named by
// *SOLID SECTION, ELSET=PID1 and not defined"); an empty text when the deck holds together.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "WriterTestSupport.h"

namespace kittest {

inline std::string DeckUpper(std::string s)
{
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The parameters of an Abaqus keyword line ("*SOLID SECTION, ELSET=A, MATERIAL=M"): name
// to value, both upper case and trimmed; the keyword under "".
inline std::map<std::string, std::string> AbaKeywordParams(const std::string& line)
{
  std::map<std::string, std::string> out;
  size_t at = 0;
  bool first = true;
  while (at <= line.size()) {
    size_t end = line.find(',', at);
    if (end == std::string::npos) end = line.size();
    std::string part = line.substr(at, end - at);
    const size_t eq = part.find('=');
    auto trim = [](std::string s) {
      const size_t a = s.find_first_not_of(' ');
      if (a == std::string::npos) return std::string();
      return DeckUpper(s.substr(a, s.find_last_not_of(' ') - a + 1));
    };
    if (first)
      out[""] = trim(part);
    else if (eq == std::string::npos)
      out[trim(part)] = "";
    else
      out[trim(part.substr(0, eq))] = trim(part.substr(eq + 1));
    first = false;
    at = end + 1;
  }
  return out;
}

inline std::string AbaCrossRefFaults(const std::string& text)
{
  std::set<std::string> materials, elsets, orientations;
  struct Use {
    std::string kind, name, line;
  };
  std::vector<Use> uses;
  for (const std::string& line : Lines(text)) {
    if (line.size() < 2 || line[0] != '*' || line[1] == '*') continue;
    const auto p = AbaKeywordParams(line.substr(1));
    const std::string& keyword = p.at("");
    const auto value = [&p](const char* name) {
      const auto found = p.find(name);
      return found == p.end() ? std::string() : found->second;
    };
    if (keyword == "MATERIAL") materials.insert(value("NAME"));
    if (keyword == "ORIENTATION") orientations.insert(value("NAME"));
    if ((keyword == "ELSET" || keyword == "ELEMENT") && !value("ELSET").empty())
      elsets.insert(value("ELSET"));
    if (keyword.size() > 8 && keyword.compare(keyword.size() - 8, 8, " SECTION") == 0) {
      for (const char* kind : {"MATERIAL", "ELSET", "ORIENTATION"})
        if (!value(kind).empty()) uses.push_back({kind, value(kind), line});
    }
  }
  std::map<std::string, std::string> faults;
  for (const Use& u : uses) {
    const std::set<std::string>& defined = u.kind == "MATERIAL" ? materials
                                           : u.kind == "ELSET"  ? elsets
                                                                : orientations;
    if (!defined.count(u.name))
      faults.emplace(u.kind,
                     DeckUpper(u.kind) + " " + u.name + " named by " + u.line + " and not defined");
  }
  std::string out;
  for (const auto& [kind, line] : faults) out += line + "\n";
  return out;
}

// The command's fields, upper case and trimmed ("MP,EX,1,2.1E5" -> MP, EX, 1, 2.1E5).
inline std::vector<std::string> AnsFields(const std::string& line)
{
  std::vector<std::string> out;
  size_t at = 0;
  for (;;) {
    const size_t end = line.find(',', at);
    std::string f = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
    const size_t a = f.find_first_not_of(' ');
    out.push_back(a == std::string::npos ? ""
                                         : DeckUpper(f.substr(a, f.find_last_not_of(' ') - a + 1)));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return out;
}

inline std::string AnsCrossRefFaults(const std::string& text)
{
  // What each selecting command needs defined, by the command that defines it and the
  // field of its number.
  std::map<std::string, std::set<int>> defined;
  std::vector<std::pair<std::string, int>> selected;
  for (const std::string& line : Lines(text)) {
    const std::vector<std::string> f = AnsFields(line);
    if (f.size() < 2) continue;
    const std::string& c = f[0];
    const auto number = [&f](size_t k) { return k < f.size() ? std::atoi(f[k].c_str()) : 0; };
    if (c == "ET") defined["TYPE"].insert(number(1));
    if (c == "R") defined["REAL"].insert(number(1));
    if (c == "SECTYPE") defined["SECNUM"].insert(number(1));
    if (c == "MP" || c == "MPDATA" || c == "TB") defined["MAT"].insert(number(2));
    if (c == "TYPE" || c == "REAL" || c == "SECNUM" || c == "MAT")
      if (number(1) > 0) selected.emplace_back(c, number(1));
  }
  std::map<std::string, std::string> faults;
  for (const auto& [command, n] : selected)
    if (!defined[command].count(n))
      faults.emplace(command, command + "," + std::to_string(n) +
                                  " selects what the deck does "
                                  "not define");
  std::string out;
  for (const auto& [kind, line] : faults) out += line + "\n";
  return out;
}

}  // namespace kittest
