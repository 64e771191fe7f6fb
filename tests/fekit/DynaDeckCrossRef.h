#pragma once
// A strict parse of a keyword deck as the kit's keyword-deck writer gives it: every keyword
// line is one the writer writes, each followed by whole cards of its fixed columns (8-column
// integers of nodes and elements, 10-column fields of parts, sections and materials), and
// the deck cross-referenced as a solver that checks its input does: every node an element
// names is defined, every part an element names, every section and material a part names,
// every elastic material has a modulus and every load curve a segment names two points or
// more, unscaled and not offset.
// The faults come back as one line per kind with the first of each ("pid=3 of
// *ELEMENT_SHELL eid=12: no *PART"); the elements written are given by id with their node
// ids, for the caller to hold against the model.
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "WriterTestSupport.h"

namespace kittest {

struct DynaElem {
  std::string keyword;
  int pid = 0;
  std::vector<int> nodes;
};

// A pressure of a *LOAD_SEGMENT card read by its fixed fields: curve, scale and nodes.
struct DynaSegment {
  int curve = 0;
  double scale = 0.0;
  std::vector<int> nodes;
};

// A concentrated force or moment of a *LOAD_NODE_POINT card: node, degree of freedom (1 to 3
// forces, 5 to 7 moments), curve and scale.
struct DynaPointLoad {
  int node = 0, dof = 0, curve = 0;
  double scale = 0.0;
};

struct DynaDeck {
  std::set<int> nodes;
  std::multimap<int, DynaElem> elems;        // by element id
  std::map<int, std::pair<int, int>> parts;  // part id -> (section id, material id)
  std::map<int, std::string> sections;       // section id -> its keyword
  std::map<int, double> thickness;           // shell section id -> its first thickness
  std::map<int, double> beamArea;            // beam section id -> its area
  std::set<int> materials;
  std::map<int, std::vector<double>> elastic;  // material id -> density, modulus, ratio
  std::map<int, std::vector<double>> curves;   // curve id -> its ordinates, in order
  std::vector<DynaSegment> segments;
  std::vector<DynaPointLoad> pointLoads;
  std::map<std::string, std::pair<int, std::string>> faults;  // kind -> (count, first)
  void Fault(const std::string& kind, const std::string& first)
  {
    auto& f = faults[kind];
    if (f.first++ == 0) f.second = first;
  }
  std::string Faults() const
  {
    std::string text;
    for (const auto& [kind, f] : faults)
      text += kind + ": " + std::to_string(f.first) + " (first " + f.second + "); ";
    return text;
  }
};

// The integer of a fixed field, false when the field is blank or not a whole integer.
inline bool DynaInt(const std::string& line, size_t at, size_t width, int* out)
{
  if (at + width > line.size()) return false;
  const std::string field = line.substr(at, width);
  if (field.find_first_not_of(' ') == std::string::npos) return false;
  char* end = nullptr;
  const long v = std::strtol(field.c_str(), &end, 10);
  while (*end == ' ') ++end;
  if (*end != '\0') return false;
  *out = int(v);
  return true;
}

// The integers of a card of fields of one width, false unless the card is whole fields.
inline bool DynaInts(const std::string& line, size_t width, std::vector<int>* out)
{
  out->clear();
  if (line.empty() || line.size() % width != 0) return false;
  for (size_t at = 0; at < line.size(); at += width) {
    int v = 0;
    if (!DynaInt(line, at, width, &v)) return false;
    out->push_back(v);
  }
  return true;
}

// The numbers of a card of fields of the given widths, an integer where the width is
// negative; false unless every field holds one whole number and the card ends with them.
inline bool DynaFields(const std::string& line, const std::vector<int>& widths,
                       std::vector<double>* out)
{
  out->clear();
  size_t at = 0;
  for (int w : widths) {
    const size_t width = size_t(w < 0 ? -w : w);
    if (at + width > line.size()) return false;
    const std::string field = line.substr(at, width);
    at += width;
    char* end = nullptr;
    if (w < 0) {
      int v = 0;
      if (!DynaInt(field, 0, width, &v)) return false;
      out->push_back(v);
      continue;
    }
    const double v = std::strtod(field.c_str(), &end);
    while (*end == ' ') ++end;
    if (end == field.c_str() || *end != '\0') return false;
    out->push_back(v);
  }
  return at == line.size();
}

inline DynaDeck DynaParse(const std::string& text)
{
  DynaDeck d;
  const std::vector<std::string> lines = Lines(text);
  std::string keyword;
  size_t card = 0;  // cards read under the keyword
  bool ended = false, started = false;
  std::vector<int> f;
  DynaElem pending;  // a solid's first card of two
  int pendingId = 0;
  int pendingSection = 0;  // the section whose cards are read
  int pendingCurve = 0;    // the curve whose points are read
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    const std::string where = "line " + std::to_string(n + 1);
    if (ended) {
      d.Fault("text after *END", where);
      break;
    }
    if (line.empty() || line[0] == '$') continue;
    if (line[0] == '*') {
      if (pendingId != 0) d.Fault("solid card without its nodes", where);
      pendingId = 0;
      keyword = line;
      card = 0;
      if (keyword == "*KEYWORD") started = true;
      if (keyword == "*END") ended = true;
      static const std::set<std::string> known = {"*KEYWORD",
                                                  "*END",
                                                  "*TITLE",
                                                  "*DEFINE_COORDINATE_SYSTEM",
                                                  "*NODE",
                                                  "*ELEMENT_SOLID",
                                                  "*ELEMENT_SHELL",
                                                  "*ELEMENT_BEAM",
                                                  "*ELEMENT_MASS",
                                                  "*PART",
                                                  "*SECTION_SOLID",
                                                  "*SECTION_SHELL",
                                                  "*SECTION_BEAM",
                                                  "*MAT_ELASTIC",
                                                  "*BOUNDARY_SPC_NODE",
                                                  "*DEFINE_CURVE",
                                                  "*LOAD_SEGMENT",
                                                  "*LOAD_NODE_POINT"};
      if (!known.count(keyword)) d.Fault("unknown keyword " + keyword, where);
      continue;
    }
    ++card;
    bool ok = true;
    if (keyword == "*NODE") {
      int id = 0;
      ok = line.size() == 56 && DynaInt(line, 0, 8, &id);
      if (ok) d.nodes.insert(id);
    } else if (keyword == "*ELEMENT_SOLID" || keyword == "*ELEMENT_SHELL" ||
               keyword == "*ELEMENT_BEAM") {
      ok = DynaInts(line, 8, &f);
      if (ok && pendingId != 0) {
        ok = f.size() == 10;
        pending.nodes = f;
        d.elems.emplace(pendingId, pending);
        pendingId = 0;
      } else if (ok) {
        const size_t nodes = f.size() - 2;
        if (keyword == "*ELEMENT_SOLID")
          ok = nodes == 8 || nodes == 0;
        else if (keyword == "*ELEMENT_SHELL")
          ok = nodes == 4;
        else
          ok = nodes == 2 || nodes == 3;
        DynaElem e{keyword, f[1], std::vector<int>(f.begin() + 2, f.end())};
        if (ok && nodes == 0)
          pending = e, pendingId = f[0];
        else if (ok)
          d.elems.emplace(f[0], e);
      }
    } else if (keyword == "*ELEMENT_MASS") {
      int eid = 0, nid = 0;
      ok = line.size() == 32 && DynaInt(line, 0, 8, &eid) && DynaInt(line, 8, 8, &nid);
      if (ok) d.elems.emplace(eid, DynaElem{keyword, 0, {nid}});
    } else if (keyword == "*PART") {
      // A heading, then PID, SECID and MID; one part per keyword line.
      if (card == 2) {
        ok = DynaInts(line, 10, &f) && f.size() == 3;
        if (ok && !d.parts.emplace(f[0], std::make_pair(f[1], f[2])).second)
          d.Fault("part defined twice", std::to_string(f[0]));
      } else {
        ok = card == 1;
      }
    } else if (keyword.rfind("*SECTION_", 0) == 0) {
      // A solid section is one card, a shell or beam section two.
      const size_t cards = keyword == "*SECTION_SOLID" ? 1 : 2;
      int id = 0;
      ok = card <= cards && (card > 1 || DynaInt(line, 0, 10, &id));
      std::vector<double> v;
      if (ok && card == 2 && keyword == "*SECTION_SHELL")
        ok = DynaFields(line, {10, 10, 10, 10, 10, 10}, &v);
      if (ok && card == 2 && keyword == "*SECTION_SHELL") d.thickness[pendingSection] = v[0];
      if (ok && card == 2 && keyword == "*SECTION_BEAM") {
        ok = line.size() >= 10 && DynaFields(line.substr(0, 10), {10}, &v);
        if (ok) d.beamArea[pendingSection] = v[0];
      }
      if (ok && card == 1) {
        pendingSection = id;
        if (!d.sections.emplace(id, keyword).second)
          d.Fault("section defined twice", std::to_string(id));
        if (keyword != "*SECTION_SOLID" && (n + 1 >= lines.size() || lines[n + 1].empty() ||
                                            lines[n + 1][0] == '*' || lines[n + 1][0] == '$'))
          d.Fault(keyword + " without its second card", where);
      }
    } else if (keyword == "*MAT_ELASTIC") {
      int id = 0;
      std::vector<double> v;
      ok = card == 1 && DynaFields(line, {-10, 10, 10, 10}, &v);
      if (ok) id = int(v[0]);
      if (ok && !d.materials.insert(id).second)
        d.Fault("material defined twice", std::to_string(id));
      if (ok) d.elastic[id] = {v[1], v[2], v[3]};
      if (ok && !(v[2] > 0)) d.Fault("elastic material of no modulus", std::to_string(id));
    } else if (keyword == "*DEFINE_CURVE") {
      // LCID, SIDR, SFA, SFO, OFFA, OFFO, then points of two 20-column fields.
      std::vector<double> v;
      if (card == 1) {
        ok = DynaFields(line, {-10, -10, 10, 10, 10, 10}, &v);
        if (ok) pendingCurve = int(v[0]), d.curves[pendingCurve];
        if (ok && (v[2] != 1.0 || v[3] != 1.0 || v[4] != 0.0 || v[5] != 0.0))
          d.Fault("load curve scaled or offset", std::to_string(pendingCurve));
      } else {
        ok = DynaFields(line, {20, 20}, &v);
        if (ok) d.curves[pendingCurve].push_back(v[1]);
      }
    } else if (keyword == "*LOAD_SEGMENT") {
      std::vector<double> v;
      ok = DynaFields(line, {-10, 10, 10, -10, -10, -10, -10}, &v);
      if (ok)
        d.segments.push_back(
            DynaSegment{int(v[0]), v[1], {int(v[3]), int(v[4]), int(v[5]), int(v[6])}});
    } else if (keyword == "*LOAD_NODE_POINT") {
      std::vector<double> v;
      ok = DynaFields(line, {-10, -10, -10, 10}, &v);
      if (ok) d.pointLoads.push_back(DynaPointLoad{int(v[0]), int(v[1]), int(v[2]), v[3]});
    }
    if (!ok) d.Fault("card out of its columns under " + keyword, where);
  }
  if (!started) d.Fault("no *KEYWORD", "");
  if (!ended) d.Fault("no *END", "");
  for (const auto& [eid, e] : d.elems) {
    const std::string what = e.keyword + " eid=" + std::to_string(eid);
    for (size_t k = 0; k < e.nodes.size(); ++k)
      if (!d.nodes.count(e.nodes[k]))
        d.Fault("node not defined", "nid=" + std::to_string(e.nodes[k]) + " of " + what);
    if (e.keyword == "*ELEMENT_MASS") continue;
    const auto part = d.parts.find(e.pid);
    if (part == d.parts.end()) {
      d.Fault("part not defined", "pid=" + std::to_string(e.pid) + " of " + what);
      continue;
    }
    // A solid element's part has a solid section, a shell's or a beam's its own.
    const auto section = d.sections.find(part->second.first);
    const std::string kind = e.keyword.substr(9);
    if (section != d.sections.end() && section->second != "*SECTION_" + kind)
      d.Fault("section of another kind", section->second + " for " + what);
  }
  for (const DynaSegment& g : d.segments) {
    const auto curve = d.curves.find(g.curve);
    if (curve == d.curves.end())
      d.Fault("load curve not defined", "lcid=" + std::to_string(g.curve));
    else if (curve->second.size() < 2)
      d.Fault("load curve of fewer than two points", "lcid=" + std::to_string(g.curve));
    for (int node : g.nodes)
      if (!d.nodes.count(node))
        d.Fault("node not defined", "nid=" + std::to_string(node) + " of *LOAD_SEGMENT");
  }
  for (const DynaPointLoad& g : d.pointLoads) {
    if (!d.curves.count(g.curve))
      d.Fault("load curve not defined", "lcid=" + std::to_string(g.curve));
    if (!d.nodes.count(g.node))
      d.Fault("node not defined", "nid=" + std::to_string(g.node) + " of *LOAD_NODE_POINT");
    if (g.dof < 1 || g.dof > 7 || g.dof == 4)
      d.Fault("degree of freedom out of range", "nid=" + std::to_string(g.node));
  }
  for (const auto& [pid, ids] : d.parts) {
    if (!d.sections.count(ids.first))
      d.Fault("section not defined",
              "secid=" + std::to_string(ids.first) + " of part " + std::to_string(pid));
    if (!d.materials.count(ids.second))
      d.Fault("material not defined",
              "mid=" + std::to_string(ids.second) + " of part " + std::to_string(pid));
  }
  return d;
}

}  // namespace kittest
