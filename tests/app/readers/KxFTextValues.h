#pragma once
// The node positions and node values of a model the program wrote as text KxF ("export kxf
// FILE, asc"): the first position each node id is given, and every node result by its name
// and node id (a result given per node of several parts holds the same values in each).
// Read from the written text alone, so that a test compares what the program shows, not
// what a reader's code says it holds.
#include <array>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kxftext {

struct Values {
  std::map<int, std::array<double, 3>> positions;
  std::map<std::string, std::map<int, std::vector<double>>> results;
};

inline std::vector<double> Numbers(const std::string& line)
{
  std::vector<double> out;
  std::istringstream in(line);
  for (double v; in >> v;) out.push_back(v);
  return out;
}

inline Values Parse(const std::string& text)
{
  struct Block {
    std::string head;
    std::vector<std::string> lines;
  };
  std::vector<Block> blocks;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '*')
      blocks.push_back({line, {}});
    else if (!blocks.empty() && !line.empty())
      blocks.back().lines.push_back(line);
  }
  auto number = [](const std::string& head) {
    return std::atoi(head.c_str() + head.find(' ') + 1);
  };
  std::map<int, std::vector<int>> nodeIds;  // node block -> its ids in order
  std::map<int, std::pair<int, std::vector<std::vector<double>>>> perNode;  // result block
  Values values;
  for (const Block& b : blocks) {
    if (b.head.rfind("*NODES ", 0) == 0) {
      std::vector<int>& ids = nodeIds[number(b.head)];
      for (const std::string& l : b.lines) {
        if (l[0] == '%') continue;
        const std::vector<double> v = Numbers(l);
        if (v.size() < 4) continue;
        ids.push_back(int(v[0]));
        values.positions.emplace(int(v[0]), std::array<double, 3>{v[1], v[2], v[3]});
      }
    } else if (b.head.rfind("*RESULTS ", 0) == 0) {
      int part = -1;
      std::vector<std::vector<double>> rows;
      for (const std::string& l : b.lines) {
        if (l.rfind("%PER_NODE #", 0) == 0) part = std::atoi(l.c_str() + 11);
        if (l[0] != '%') rows.push_back(Numbers(l));
      }
      if (part >= 0) perNode[number(b.head)] = {part, rows};
    }
  }
  for (const Block& b : blocks) {
    if (b.head.rfind("*PYXANTVECTOR", 0) != 0 && b.head.rfind("*PYXANTSCALAR", 0) != 0) continue;
    std::string name;
    std::vector<int> refs;
    for (const std::string& l : b.lines) {
      if (l.rfind("%NAME \"", 0) == 0) name = l.substr(7, l.rfind('"') - 7);
      if (l[0] == '%') continue;
      std::string digits = l;
      for (char& c : digits)
        if (c == ',') c = ' ';
      for (double v : Numbers(digits)) refs.push_back(int(v));
    }
    for (int r : refs) {
      const auto found = perNode.find(r);
      if (found == perNode.end()) continue;
      const std::vector<int>& ids = nodeIds[found->second.first];
      const auto& rows = found->second.second;
      for (size_t k = 0; k < ids.size() && k < rows.size(); k++)
        values.results[name].emplace(ids[k], rows[k]);
    }
  }
  return values;
}

}  // namespace kxftext
