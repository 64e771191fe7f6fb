#pragma once
// Universal files written by the kit's writer, taken apart again by the tests: the
// datasets of a text, each with its lines, and small meshes to write.
#include <cstdio>
#include <string>
#include <vector>

#include "UnvFixture.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Model.h"

namespace kittest {

struct UnvDataset {
  int number = 0;
  std::vector<std::string> lines;  // between the number line and the closing delimiter
};

inline std::vector<std::string> TextLines(const std::string& text)
{
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string l = text.substr(at, end - at);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
    at = end + 1;
  }
  return lines;
}

// The datasets of a universal text file in file order; a dataset left open ends the list.
inline std::vector<UnvDataset> UnvDatasets(const std::string& text)
{
  const std::vector<std::string> lines = TextLines(text);
  std::vector<UnvDataset> out;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] != "    -1") continue;
    UnvDataset d;
    d.number = std::atoi(lines[i + 1].c_str());
    size_t k = i + 2;
    for (; k < lines.size() && lines[k] != "    -1"; ++k) d.lines.push_back(lines[k]);
    if (k == lines.size()) break;
    out.push_back(d);
    i = k;
  }
  return out;
}

inline std::vector<UnvDataset> UnvDatasetsOf(const std::vector<UnvDataset>& all, int number)
{
  std::vector<UnvDataset> out;
  for (const UnvDataset& d : all)
    if (d.number == number) out.push_back(d);
  return out;
}

// printf into a string, as the tests' universal-file fixture formats its records.
constexpr auto Fmt = &UnvWriter::Format;

// A model over a connectivity it owns; the tables the tests attach are theirs to free.
struct UnvModel {
  vis_Connect* c = vis_ConnectBegin();
  vis_Model* m = vis_ModelBegin();
  UnvModel(int numnodes, int numelems)
  {
    vis_ConnectDef(c, numnodes, numelems);
    for (int i = 1; i <= numnodes; ++i) {
      const double xyz[3] = {double(i), 0.5 * i, -0.25 * i};
      vis_ConnectSetCoordsdv(c, i, xyz);
    }
  }
  void Attach() { vis_ModelSetObject(m, 2080, c); }
  ~UnvModel()
  {
    vis_ModelEnd(m);
    vis_ConnectEnd(c);
  }
  UnvModel(const UnvModel&) = delete;
  UnvModel& operator=(const UnvModel&) = delete;
};

}  // namespace kittest
