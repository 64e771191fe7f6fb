// The real universal files, read in place, against what the test itself parses from their
// node, element and group datasets; and every file cut short.
#include "CutLengths.h"
#include "KitTestSupport.h"
#include "TempDir.h"
#include "UnvFixture.h"
#include "UnvTestSupport.h"
#include "vdm/vdm_SDRCLib.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Report;
using kittest::UnvOpen;

struct UnvParsedElem {
  int label, descriptor;
  std::vector<int> nodes;
};

struct UnvParsedGroup {
  int number;
  std::string name;
  std::vector<std::pair<int, int>> entries;
};

// The node, element and group datasets of a text file, parsed plainly.
struct UnvParsed {
  std::vector<int> nodeLabels;
  std::vector<std::array<double, 3>> coords;
  std::vector<UnvParsedElem> elems;
  std::vector<UnvParsedGroup> groups;

  explicit UnvParsed(const std::string& path)
  {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(l);
    }
    const auto delim = [&](size_t i) { return lines[i].rfind("    -1", 0) == 0; };
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      if (!delim(i)) continue;
      const int number = std::atoi(lines[i + 1].c_str());
      if (delim(i + 1)) continue;
      size_t k = i + 2;
      if (number == 2411) {
        for (; !delim(k); k += 2) {
          nodeLabels.push_back(std::atoi(lines[k].substr(0, 10).c_str()));
          std::string r = lines[k + 1];
          for (char& c : r)
            if (c == 'D') c = 'E';
          std::istringstream s(r);
          std::array<double, 3> xyz{};
          s >> xyz[0] >> xyz[1] >> xyz[2];
          coords.push_back(xyz);
        }
      } else if (number == 2412) {
        while (!delim(k)) {
          int f[6] = {0};
          std::sscanf(lines[k++].c_str(), "%d %d %d %d %d %d", &f[0], &f[1], &f[2], &f[3], &f[4],
                      &f[5]);
          UnvParsedElem e{f[0], f[1], {}};
          if ((f[1] >= 21 && f[1] <= 25) || f[1] == 11 || f[1] == 31 || f[1] == 32) ++k;
          while (int(e.nodes.size()) < f[5]) {
            std::istringstream s(lines[k++]);
            for (int v; s >> v;) e.nodes.push_back(v);
          }
          elems.push_back(e);
        }
      } else if (number == 2467) {
        while (!delim(k)) {
          int f[8] = {0};
          std::sscanf(lines[k++].c_str(), "%d %d %d %d %d %d %d %d", &f[0], &f[1], &f[2], &f[3],
                      &f[4], &f[5], &f[6], &f[7]);
          UnvParsedGroup g{f[0], lines[k++], {}};
          while (g.name.size() && g.name.back() == ' ') g.name.pop_back();
          while (int(g.entries.size()) < f[7]) {
            std::istringstream s(lines[k++]);
            for (int t, tag, a, b; s >> t >> tag >> a >> b;) g.entries.push_back({t, tag});
          }
          groups.push_back(g);
        }
      }
      i = k - 1;
    }
  }
};

// New node i of a turned solid is old node perm[i] (1-based).
std::vector<int> UnvTurned(const std::vector<int>& nodes)
{
  static const std::map<size_t, std::vector<int>> kPerm = {
      {4, {1, 3, 2, 4}}, {6, {4, 5, 6, 1, 2, 3}}, {8, {5, 6, 7, 8, 1, 2, 3, 4}}};
  const auto it = kPerm.find(nodes.size());
  if (it == kPerm.end()) return nodes;
  std::vector<int> out;
  for (int k : it->second) out.push_back(nodes[size_t(k - 1)]);
  return out;
}

TEST(SDRCLibReal, EveryRealFileOpensWithItsCatalogueFacts)
{
  struct Row {
    const char* file;
    int nodes, elems;
    std::map<int, int> descriptors;
    std::map<std::string, int> groups;  // name: entries
  };
  const Row rows[] = {
      {"groups_test.uff",
       74,
       341,
       {{11, 48}, {41, 144}, {111, 149}},
       {{"Left_Side", 4}, {"Right_Side", 4}, {"Surface", 136}}},
      {"2411_and_2414.uff", 441, 400, {{94, 400}}, {}},
      {"heat_engine_housing.uff", 10, 8, {{91, 4}, {111, 4}}, {}},
      {"mesh.unv",
       31,
       136,
       {{11, 28}, {41, 56}, {111, 52}},
       {{"outlet", 10}, {"inlet", 12}, {"nodes", 12}}},
      {"Cylinder_with_Groups.unv",
       375,
       1870,
       {{11, 43}, {41, 542}, {111, 1285}},
       {{"Wall", 414}, {"Inlet", 64}, {"Outlet", 64}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    const std::string path = kittest::UnvRealFile(r.file);
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real file " << path;
    const UnvParsed parsed(path);
    ASSERT_EQ(int(parsed.nodeLabels.size()), r.nodes);
    ASSERT_EQ(int(parsed.elems.size()), r.elems);
    ErrorRecorder errors;
    UnvOpen u(path);
    ASSERT_EQ(errors.Count(), 0u) << errors.Last();
    EXPECT_EQ(u.lib->frame.phase, 3);
    ASSERT_EQ(u.Count(1), r.nodes);
    ASSERT_EQ(u.Count(4), r.elems);
    for (int i = 1; i <= r.nodes; ++i) {
      ASSERT_EQ(u.NodeLabel(i), parsed.nodeLabels[size_t(i - 1)]);
      double xyz[3];
      vis_ConnectCoordsdv(u.lib->connect, 1, &i, xyz);
      for (int c = 0; c < 3; ++c) {
        const double want = parsed.coords[size_t(i - 1)][size_t(c)];
        ASSERT_NEAR(xyz[c], want, 1e-6 * (1 + std::fabs(want))) << i;
      }
    }
    std::map<int, int> descriptors;
    for (int e = 1; e <= r.elems; ++e) {
      const UnvParsedElem& pe = parsed.elems[size_t(e - 1)];
      ASSERT_EQ(u.ElemLabel(e), pe.label);
      ASSERT_EQ(u.ElemAssoc(8, e), pe.descriptor);
      ++descriptors[pe.descriptor];
      const std::vector<int> kit = u.ElemNodeLabels(e);
      if (u.lib->modelData[e - 1])
        ASSERT_EQ(kit, UnvTurned(pe.nodes)) << e;
      else
        ASSERT_EQ(kit, pe.nodes) << e;
    }
    EXPECT_EQ(descriptors, r.descriptors);
    std::map<std::string, int> groups;
    for (const UnvParsedGroup& g : parsed.groups) {
      groups[g.name] = int(g.entries.size());
      std::vector<int> nodes, elems;
      for (const auto& [type, tag] : g.entries) (type == 7 ? nodes : elems).push_back(tag);
      const std::string id = std::to_string(g.number);
      if (!nodes.empty()) EXPECT_EQ(u.SetLabels("SET.NODE.T:" + id, true), nodes) << g.name;
      if (!elems.empty()) EXPECT_EQ(u.SetLabels("SET.ELEM.T:" + id, false), elems) << g.name;
      void* set = nullptr;
      vsy_HashTableLookup(nodes.empty() ? u.lib->elemGroupTable : u.lib->nodeGroupTable, g.number,
                          &set);
      ASSERT_NE(set, nullptr) << g.name;
      char name[256] = "";
      vis_IdTranGetName(static_cast<vis_IdTran*>(set), name);
      EXPECT_EQ(std::string(name), g.name);
    }
    EXPECT_EQ(groups, r.groups);
    EXPECT_GE(u.Find("X.N"), 0);
  }
  // The groups' own tags, as the catalogue lists them.
  const std::string groups = kittest::UnvRealFile("groups_test.uff");
  UnvOpen u(groups);
  EXPECT_EQ(u.SetLabels("SET.ELEM.T:1", false), (std::vector<int>{110, 117, 122, 135}));
  EXPECT_EQ(u.SetLabels("SET.ELEM.T:2", false), (std::vector<int>{168, 190, 191, 192}));
  // Node numbers 1..441 and the header of a solver-written file.
  UnvOpen h(kittest::UnvRealFile("2411_and_2414.uff"));
  EXPECT_EQ(h.NodeLabel(1), 1);
  EXPECT_EQ(h.NodeLabel(441), 441);
  EXPECT_EQ(std::string(h.lib->title).substr(0, 13), "tulay_01.unvo");
  EXPECT_EQ(std::string(h.lib->program).rfind("Permas Version 18.00.405", 0), 0u);
  EXPECT_EQ(std::string(h.lib->date).substr(0, 9), "12-Jul-21");
}

TEST(SDRCLibReal, AFileOfResultsAloneHasNoMesh)
{
  const std::string path = kittest::UnvRealFile("uff55_translation.uff");
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real file " << path;
  ErrorRecorder errors;
  UnvOpen u(path);
  // the file is whole: where it ends says that nothing after its results was left unread
  EXPECT_EQ(errors.Last(), (Report{"vdm_SDRCLibOpen", 8,
                                   "No nodes or elements defined; the file ends at line 57 "
                                   "(byte 2577)"}));
  EXPECT_EQ(vdm_DataFunError(u.df), 8);
}

// Each cut of a file opens with a clear error or completely, and reads back what it
// declared.
void UnvExpectCuts(kittest::TempDir& dir, const std::string& whole, const std::vector<size_t>& cuts,
                   int flags = 0)
{
  for (size_t len : cuts) {
    SCOPED_TRACE(len);
    ErrorRecorder errors;
    UnvOpen u;
    vdm_DataFunSetFlags(u.df, flags);
    u.Open(dir.Write("cut.unv", whole.substr(0, len)));
    const int code = vdm_DataFunError(u.df);
    if (code == 0) {
      EXPECT_EQ(u.lib->frame.phase, 3) << len;
    } else {
      ASSERT_GE(errors.Count(), 1u);
      EXPECT_TRUE(code == 8 || code == 12) << code << " " << errors.Last();
    }
    for (int i = 0; i < kittest::LibCount(u.df); ++i) u.Ints(i);
  }
}

// The cuts of a small fixture: its first bytes each, then each line end's neighbours and a
// stride.
void UnvExpectTruncatedCopies(kittest::TempDir& dir, const std::string& whole, int flags = 0)
{
  UnvExpectCuts(dir, whole, kittest::CutLengths(whole), flags);
}

// Every step-th cut: a large file, or a fixture read again under other flags.
void UnvExpectStridedCuts(kittest::TempDir& dir, const std::string& whole, size_t step,
                          int flags = 0)
{
  std::vector<size_t> cuts;
  for (size_t len = 0; len < whole.size(); len += step) cuts.push_back(len);
  UnvExpectCuts(dir, whole, cuts, flags);
}

TEST(SDRCLibReal, TruncatedCopiesGiveAClearError)
{
  kittest::TempDir dir{kittest::TempDir::InMemory{}};
  kittest::UnvWriter text, binary(true, false), swapped(true, true);
  for (kittest::UnvWriter* w : {&text, &binary, &swapped}) {
    w->Header({"cut", "model", "tests", "29-Dec-26", "17:00:00", 1, 1});
    w->Nodes({{1, 0, 0, 0, 0, 0, 0},
              {2, 0, 0, 0, 1, 0, 0},
              {3, 0, 0, 0, 0, 1, 0},
              {4, 0, 0, 0, 0, 0, 1}});
    w->Elems({{1, 111, 1, 1, 1, {1, 2, 3, 4}, {}},
              {2, 91, 1, 1, 1, {1, 2, 3}, {}},
              {3, 21, 1, 1, 1, {1, 4}, {0, 1, 1}}});
    w->Groups(2467, {{1, "g", {{8, 1}, {7, 2}, {8, 3}}}});
    kittest::UnvResult nodal;
    nodal.type[2] = 2;
    nodal.type[3] = 8;
    nodal.type[5] = 3;
    nodal.records = {{2, {1, 2, 3}}, {4, {4, 5, 6}}};
    w->Result2414(nodal);
    kittest::UnvResult elems;
    elems.location = 2;
    elems.records = {{1, {7}}, {3, {8}}};
    w->Result2414(elems);
  }
  UnvExpectTruncatedCopies(dir, text.Bytes());
  UnvExpectTruncatedCopies(dir, binary.Bytes());
  UnvExpectTruncatedCopies(dir, swapped.Bytes());
  // Results with several rows per element, layers per element entity and values at element
  // nodes in two layers (in the text form also as dataset 57), over a smaller model.
  kittest::UnvWriter rtext, rbinary(true, false);
  for (kittest::UnvWriter* w : {&rtext, &rbinary}) {
    w->Nodes({{1, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 1, 0, 0}, {3, 0, 0, 0, 0, 1, 0}});
    w->Elems({{1, 91, 1, 1, 1, {1, 2, 3}, {}}, {2, 21, 1, 1, 1, {1, 2}, {0, 1, 1}}});
    kittest::UnvResult rows;
    rows.location = 2;
    rows.records = {{2, {1, 2}}, {1, {3}}};
    w->Result2414(rows);
    kittest::UnvResult plies = rows;
    plies.location = 7;
    plies.records = {{1, {1}}, {1, {2}}, {2, {3}}};
    plies.entities = {{1, 0}, {2, 0}, {1, 2}};
    w->Result2414(plies);
    kittest::UnvResult atNodes = rows;
    atNodes.location = 3;
    atNodes.records = {{1, {1, 2, 3, 4, 5, 6}}, {2, {9}}};
    atNodes.elemNode = {{1, 3}, {2, 2}};
    w->Result2414(atNodes);
    if (w == &rtext) w->Result55(57, atNodes, 2, 6);
  }
  UnvExpectTruncatedCopies(dir, rtext.Bytes());
  // Read again under another flag: every 15th cut reaches every outcome every 5th did.
  UnvExpectStridedCuts(dir, rtext.Bytes(), 15, 0x4);
  UnvExpectTruncatedCopies(dir, rbinary.Bytes());
  // The real files at strides that still reach every outcome (error code, message,
  // datasets declared) of cuts twice as dense.
  for (const char* file : {"groups_test.uff", "heat_engine_housing.uff", "mesh.unv"}) {
    const std::string path = kittest::UnvRealFile(file);
    if (!std::filesystem::exists(path)) continue;
    UnvExpectStridedCuts(dir, kittest::TempDir::Read(path),
                         std::string(file) == "mesh.unv" ? 74 : 422);
  }
}

// The result datasets of a text file: the byte just after the dataset-number line, the
// byte after the closing delimiter's six characters, and the number.
struct UnvResultBlock {
  size_t inside, closed;
  int number;
};

std::vector<UnvResultBlock> UnvResultBlocks(const std::string& text)
{
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') starts.push_back(i + 1);
  const auto line = [&](size_t k) {
    const size_t end = k + 1 < starts.size() ? starts[k + 1] - 1 : text.size();
    return text.substr(starts[k], end - starts[k]);
  };
  std::vector<UnvResultBlock> blocks;
  for (size_t k = 0; k + 2 < starts.size(); ++k) {
    if (line(k) != "    -1") continue;
    const int number = std::atoi(line(k + 1).c_str());
    size_t close = k + 2;
    while (close < starts.size() && line(close) != "    -1") ++close;
    if (number == 55 || number == 56 || number == 57 || number == 2414)
      blocks.push_back({starts[k + 2], starts[close] + 6, number});
    k = close;
  }
  return blocks;
}

// A file that ends inside a result dataset is refused with the dataset named, at every
// byte from its number line to its closing delimiter; one that ends inside the delimiter
// that opens the next dataset (one blank of it or more) or after it, in the blanks of the
// next number, is refused naming where it ends; a file that ends on the closing
// delimiter, with its line end or without, opens.
TEST(SDRCLibReal, ACutInsideAResultDatasetIsRefusedNamingItAndACutBetweenOpens)
{
  kittest::TempDir dir{kittest::TempDir::InMemory{}};
  kittest::UnvWriter w;
  w.Nodes({{1, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 1, 0, 0}, {3, 0, 0, 0, 0, 1, 0}});
  w.Elems({{1, 91, 1, 1, 1, {1, 2, 3}, {}}, {2, 21, 1, 1, 1, {1, 2}, {0, 1, 1}}});
  kittest::UnvResult nodal;
  nodal.type[2] = 2;
  nodal.type[3] = 8;
  nodal.type[5] = 3;
  nodal.records = {{1, {1, 2, 3}}, {3, {4, 5, 6}}};
  w.Result2414(nodal);
  kittest::UnvResult rows;
  rows.location = 2;
  rows.records = {{2, {1, 2}}, {1, {3}}};
  w.Result2414(rows);
  kittest::UnvResult plies = rows;
  plies.location = 7;
  plies.records = {{1, {1}}, {1, {2}}, {2, {3}}};
  plies.entities = {{1, 0}, {2, 0}, {1, 2}};
  w.Result2414(plies);
  kittest::UnvResult atNodes = rows;
  atNodes.location = 3;
  atNodes.records = {{1, {1, 2, 3, 4, 5, 6}}, {2, {9}}};
  atNodes.elemNode = {{1, 3}, {2, 2}};
  w.Result2414(atNodes);
  w.Result55(57, atNodes, 2, 6);
  w.Result55(55, nodal, 2, 6);
  const std::string whole = w.Bytes();
  const std::vector<UnvResultBlock> blocks = UnvResultBlocks(whole);
  ASSERT_EQ(blocks.size(), 6u);
  int refused = 0, begun = 0, opened = 0;
  for (size_t b = 0; b < blocks.size(); ++b) {
    const size_t next = b + 1 < blocks.size() ? blocks[b + 1].inside : whole.size() + 1;
    // From the number line of this dataset to the digits of the next's (not asserted: a
    // cut number names a dataset of its own).
    for (size_t len = blocks[b].inside; len < next && len <= whole.size(); ++len) {
      const bool inside = len < blocks[b].closed;
      const std::string tail = whole.substr(blocks[b].closed, len - blocks[b].closed);
      const size_t opening = inside ? std::string::npos : tail.find("    -1\n");
      if (opening != std::string::npos && tail.find_first_not_of(' ', opening + 7) != tail.npos)
        break;
      SCOPED_TRACE(len);
      ErrorRecorder errors;
      UnvOpen u(dir.Write("cut.unv", whole.substr(0, len)));
      if (inside) {
        ASSERT_EQ(vdm_DataFunError(u.df), 12);
        EXPECT_EQ(errors.Last().message, "Read: the file ends at byte " + std::to_string(len) +
                                             " inside dataset " + std::to_string(blocks[b].number));
        ++refused;
      } else if (tail.size() > 1 && opening == std::string::npos && tail != "\n    -1") {
        // blanks of the next dataset's opening delimiter, or its minus sign: a cut inside it
        ASSERT_EQ(vdm_DataFunError(u.df), 12);
        EXPECT_EQ(errors.Last().message,
                  "Read: the file ends at byte " + std::to_string(len) +
                      " inside the delimiter that opens the dataset after dataset " +
                      std::to_string(blocks[b].number) + ", filename= " + dir.File("cut.unv"));
        ++begun;
      } else if (!tail.empty() && tail != "\n") {
        // the next dataset's opening delimiter (its line end or not) and the blanks of its
        // number: a cut after it
        ASSERT_EQ(vdm_DataFunError(u.df), 12);
        EXPECT_EQ(errors.Last().message.rfind("Read: the file ends at byte " + std::to_string(len) +
                                                  " after the delimiter that opens the dataset "
                                                  "after dataset " +
                                                  std::to_string(blocks[b].number),
                                              0),
                  0u)
            << errors.Last().message;
        ++refused;
      } else {
        ASSERT_EQ(vdm_DataFunError(u.df), 0) << errors.Last().message;
        EXPECT_EQ(u.lib->frame.phase, 3);
        ++opened;
      }
    }
  }
  EXPECT_GT(refused, 300);
  EXPECT_EQ(begun, 5 * 5);   // one to four blanks and the minus sign of five delimiters
  EXPECT_EQ(opened, 6 * 2);  // the closing delimiter, without its line end and with it
}

}  // namespace

namespace {

std::string UnvRealBytes(const std::string& name)
{
  std::ifstream in(kittest::UnvRealFile(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// A dataset of binary function values in a text file (58b, its byte count in its header)
// is passed over by that count, after the mesh and before it; the file alone holds no model
// and says so.
TEST(SDRCLibReal, ABinaryFunctionDatasetBesideTheMeshIsPassedOver)
{
  const std::string mesh = UnvRealBytes("mesh.unv");
  const std::string functions = UnvRealBytes("Sample_UFF58b_bin.uff");
  if (mesh.empty() || functions.empty()) GTEST_SKIP() << "no real files";
  ASSERT_EQ(functions.size(), 317748u);
  kittest::TempDir dir;
  for (const auto& [what, bytes] :
       {std::pair<const char*, std::string>{"mesh, 58b", mesh + functions},
        {"58b, mesh", functions + mesh}}) {
    SCOPED_TRACE(what);
    ErrorRecorder errors;
    UnvOpen u(dir.Write("both.unv", bytes));
    ASSERT_EQ(vdm_DataFunError(u.df), 0) << errors.Last();
    EXPECT_EQ(u.Count(1), 31);
    EXPECT_EQ(u.Count(4), 136);
  }
  ErrorRecorder errors;
  UnvOpen alone(kittest::UnvRealFile("Sample_UFF58b_bin.uff"));
  EXPECT_EQ(vdm_DataFunError(alone.df), SYS_ERROR_OPERATION);
  EXPECT_EQ(errors.Last().message, "The file holds no model, only function data: dataset 58 (1)");
}

// A real file cut inside a dataset is refused with where it ends and the dataset: a
// mesh cut inside an element's node line, where the reading stopped before the cut line
// and said only "Read"; binary function values cut short (alone, behind a mesh in the
// same file and behind a mesh of another file), where the skip over their byte count
// failed before it moved.
TEST(SDRCLibReal, ACutInsideADatasetSaysWhereTheFileEnds)
{
  const std::string mesh = UnvRealBytes("mesh.unv");
  const std::string functions = UnvRealBytes("Sample_UFF58b_bin.uff");
  if (mesh.empty() || functions.empty()) GTEST_SKIP() << "no real files";
  kittest::TempDir dir;
  vis_Connect* lent = nullptr;
  {
    UnvOpen first;
    vdm_DataFunSetMode(first.df, 2, 1);
    first.Open(kittest::UnvRealFile("mesh.unv"));
    vdm_DataFunGetConnect(first.df, &lent);
  }
  ASSERT_NE(lent, nullptr);
  const struct {
    const char* what;
    std::string bytes;
    bool behind;  // opened with the mesh of mesh.unv lent
    int dataset;
  } cases[] = {
      {"mesh.unv inside an element", mesh.substr(0, 13264), false, 2412},
      {"58b alone", functions.substr(0, 100000), false, 58},
      {"58b behind a mesh in the file", (mesh + functions).substr(0, mesh.size() + 100000), false,
       58},
      {"58b behind the mesh of another file", functions.substr(0, 100000), true, 58},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ErrorRecorder errors;
    UnvOpen u;
    if (c.behind) vdm_DataFunSetConnect(u.df, lent);
    u.Open(dir.Write("cut.unv", c.bytes));
    EXPECT_EQ(vdm_DataFunError(u.df), SYS_ERROR_FORMAT);
    EXPECT_EQ(errors.Last().message, "Read: the file ends at byte " +
                                         std::to_string(c.bytes.size()) + " inside dataset " +
                                         std::to_string(c.dataset));
  }
  vis_ConnectEnd(lent);
}

// Every real file cut inside a dataset's opening delimiter (in its blanks) or right after
// it (with or without its line end) is refused saying where it ends, whichever dataset
// came before: the readers that stop before their closing line (materials, for one) let
// such a copy open without a word, and so did every copy cut in the blanks.
TEST(SDRCLibReal, ACutRightAfterADatasetOpensIsRefusedNamingTheByte)
{
  kittest::TempDir dir{kittest::TempDir::InMemory{}};
  int files = 0;
  const std::string folder = kittest::UnvRealFile("");
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no real files";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
    SCOPED_TRACE(name);
    const std::string whole = UnvRealBytes(name);
    const std::vector<size_t> cuts = kittest::UnvOpeningCuts(whole);
    ASSERT_FALSE(cuts.empty());
    ++files;
    for (size_t len : cuts) {
      SCOPED_TRACE(len);
      ErrorRecorder errors;
      UnvOpen u(dir.Write("cut.unv", whole.substr(0, len)));
      // a file whose first dataset is cut holds no model, and says so with where it ends
      const std::string& said = errors.Last().message;
      const std::string bytes = std::to_string(len);
      if (said.rfind("No nodes or elements defined", 0) == 0) {
        EXPECT_NE(said.find("the file ends at line"), std::string::npos) << said;
        EXPECT_NE(said.find("(byte " + bytes + ")"), std::string::npos) << said;
        continue;
      }
      EXPECT_EQ(vdm_DataFunError(u.df), SYS_ERROR_FORMAT);
      EXPECT_EQ(said.rfind("Read: the file ends at byte " + bytes + " ", 0), 0u) << said;
    }
  }
  if (files == 0) GTEST_SKIP() << "no real files";
}

// A dataset without its closing delimiter, another dataset after it: the next dataset's
// opening delimiter closes it, and that dataset's number and lines are then lines between
// datasets. On every real text file, each dataset's closing delimiter removed in turn: the
// open says which line it passed over and after which dataset, or is refused, or reads the
// file as the whole one; the last dataset without it is refused as cut. A whole dataset
// left out is another valid file, which opens without a word.
TEST(SDRCLibReal, ADatasetWithoutItsClosingDelimiterIsNeverReadSilentlyAsAnotherFile)
{
  kittest::TempDir dir{kittest::TempDir::InMemory{}};
  const std::string path = dir.File("cut.unv");
  // What an open gives: its code and words, and every dataset's name and size.
  const auto open = [&](const std::string& bytes, std::string* said) {
    ErrorRecorder errors;
    UnvOpen u(dir.Write("cut.unv", bytes));
    std::string out = "code " + std::to_string(vdm_DataFunError(u.df));
    for (int i = 0; i < kittest::LibCount(u.df); ++i) {
      char name[256];
      int64_t lrec = 0;
      int nrow = 0, ncol = 0, type = 0;
      vdm_DataFunInqDataset(u.df, i, name, &lrec, &nrow, &ncol, &type);
      out += "\n" + std::string(name) + " " + std::to_string(lrec);
    }
    said->clear();
    for (const Report& r : errors.All())
      if (!r.message.empty()) *said += r.message + "\n";
    return out;
  };
  std::string said;
  // the copy: 2411_and_2414.uff without dataset 2412's closing line
  const std::string results = UnvRealBytes("2411_and_2414.uff");
  if (results.empty()) GTEST_SKIP() << "no real files";
  ASSERT_EQ(results.compare(92840, 7, "    -1\n"), 0);
  EXPECT_EQ(open(results.substr(0, 92840) + results.substr(92847), &said).substr(0, 7), "code 0\n");
  EXPECT_EQ(said,
            "Line 1699 (\"2414\") after dataset 2412 passed over: dataset 2412 may lack its "
            "closing delimiter, and a dataset be lost, filename= " +
                path + "\n");
  int files = 0, warned = 0;
  for (const char* name : {"2411_and_2414.uff", "Cylinder_with_Groups.unv", "groups_test.uff",
                           "heat_engine_housing.uff", "mesh.unv"}) {
    SCOPED_TRACE(name);
    const std::string whole = UnvRealBytes(name);
    if (whole.empty()) continue;
    ++files;
    const std::string today = open(whole, &said);
    ASSERT_EQ(said, "");
    // each dataset: where its opening delimiter begins, its number, where its closing begins
    struct Dataset {
      size_t open;
      int number;
      size_t close;
    };
    std::vector<Dataset> datasets;
    bool inside = false;
    for (size_t at = 0; at < whole.size();) {
      const size_t end = std::min(whole.find('\n', at), whole.size());
      if (whole.compare(at, end - at, "    -1") == 0) {
        if (inside) datasets.back().close = at;
        if (!inside) datasets.push_back({at, std::atoi(whole.c_str() + end + 1), 0});
        inside = !inside;
      }
      at = end + 1;
    }
    ASSERT_FALSE(inside);
    ASSERT_GE(datasets.size(), 2u);
    for (size_t k = 0; k < datasets.size(); ++k) {
      const Dataset& d = datasets[k];
      SCOPED_TRACE(std::to_string(d.number) + " at " + std::to_string(d.close));
      const std::string got = open(whole.substr(0, d.close) + whole.substr(d.close + 7), &said);
      if (k + 1 == datasets.size()) {
        EXPECT_EQ(said, "Read: the file ends at byte " + std::to_string(whole.size() - 7) +
                            " inside dataset " + std::to_string(d.number) + "\n");
        continue;
      }
      if (said.empty()) {
        EXPECT_EQ(got, today);
        continue;
      }
      // opened, it names the next dataset's number line as the line passed over
      if (got.rfind("code 0\n", 0) == 0) {
        const long line = std::count(whole.begin(), whole.begin() + long(d.close), '\n') + 2;
        EXPECT_EQ(said,
                  "Line " + std::to_string(line) + " (\"" + std::to_string(datasets[k + 1].number) +
                      "\") after dataset " + std::to_string(d.number) + " passed over: dataset " +
                      std::to_string(d.number) +
                      " may lack its closing delimiter, and a dataset be lost, filename= " + path +
                      "\n");
        ++warned;
      }
    }
    // a dataset that holds no mesh left out, delimiters and all: the one before the last
    // when it is such a one, else the last
    const Dataset& before = datasets[datasets.size() - 2];
    const Dataset& left = before.number == 2411 || before.number == 2412 ? datasets.back() : before;
    const std::string text = whole.substr(0, left.open) + whole.substr(left.close + 7);
    EXPECT_EQ(open(text, &said).substr(0, 7), "code 0\n") << said;
    EXPECT_EQ(said, "");
  }
  if (files == 0) GTEST_SKIP() << "no real files";
  EXPECT_GT(warned, 10);
}

// A run of zero bytes in a line of a real text file (no line holds one) is refused naming
// where it lies and the dataset, wherever it falls: inside an element's line, over a
// dataset's delimiter or number (where the dataset was passed over as no dataset), inside
// a result. The binary function values of a 58b dataset hold zeros of their own.
TEST(SDRCLibReal, ZeroBytesInALineAreRefusedNamingTheLineAndDataset)
{
  const std::string mesh = UnvRealBytes("mesh.unv");
  const std::string results = UnvRealBytes("2411_and_2414.uff");
  const std::string housing = UnvRealBytes("heat_engine_housing.uff");
  if (mesh.empty() || results.empty() || housing.empty()) GTEST_SKIP() << "no real files";
  kittest::TempDir dir;
  const struct {
    const std::string* bytes;
    size_t at;
    const char* where;
  } cases[] = {
      {&mesh, 8745, "inside dataset 2412"},   // an element's line
      {&mesh, 13118, "inside dataset 2412"},  // another element's line
      {&mesh, 17289, "after dataset 2412"},   // the delimiter that opens the next dataset
      {&results, 417167, "after dataset 2414"}, {&housing, 1610, "inside dataset 2412"},
      {&housing, 2290, "after dataset 2412"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    std::string bytes = *c.bytes;
    bytes.replace(c.at, 16, 16, '\0');
    const std::string path = dir.Write("zeroed.unv", bytes);
    ErrorRecorder errors;
    UnvOpen u(path);
    EXPECT_EQ(vdm_DataFunError(u.df), SYS_ERROR_FORMAT);
    const int line = int(std::count(bytes.begin(), bytes.begin() + long(c.at), '\n')) + 1;
    EXPECT_EQ(errors.Last().message, "Read: a zero byte at byte " + std::to_string(c.at) +
                                         ", line " + std::to_string(line) + ", " + c.where +
                                         ", filename= " + path);
  }
  const std::string functions = UnvRealBytes("Sample_UFF58b_bin.uff");
  ErrorRecorder errors;
  UnvOpen both(dir.Write("both.unv", mesh + functions));
  EXPECT_EQ(vdm_DataFunError(both.df), 0) << errors.Last();
}

// Letters written over values of a result dataset (a copy of a real file) are refused
// naming the file, the line and the field, never read as other values.
TEST(SDRCLibReal, LettersOverResultValuesAreRefusedNamingTheLineAndField)
{
  std::string bytes = UnvRealBytes("2411_and_2414.uff");
  if (bytes.empty()) GTEST_SKIP() << "no real file";
  for (size_t i = 200000; i < 200400; ++i)
    if (bytes[i] != '\n' && bytes[i] != '\r' && bytes[i] != ' ') bytes[i] = 'X';
  kittest::TempDir dir;
  ErrorRecorder errors;
  UnvOpen u(dir.Write("damaged.uff", bytes));
  const int line = int(std::count(bytes.begin(), bytes.begin() + 200000, '\n')) + 1;
  EXPECT_NE(vdm_DataFunError(u.df), 0);
  const std::string message = errors.Last().message;
  EXPECT_EQ(message.rfind("Not a number, DATASET 2414= X", 0), 0u) << message;
  const size_t where = message.find(", line= ");
  ASSERT_NE(where, std::string::npos) << message;
  const int at = std::atoi(message.c_str() + where + std::strlen(", line= "));
  EXPECT_GE(at, line);
  EXPECT_LE(at, line + 8);
  EXPECT_NE(message.find(", field= "), std::string::npos) << message;
  EXPECT_NE(message.find("filename= " + dir.File("damaged.uff")), std::string::npos) << message;
}
