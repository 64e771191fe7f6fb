#pragma once
// A cross-reference check of a bulk-data deck as the kit's deck writer gives it (small or
// large fixed fields, continuation lines, comment lines): every property an element card
// names, every material a property card names and every grid or scalar point an element
// names is defined by a card of the deck. What a solver that checks its input refuses is
// given back as one line per fault, the first of each kind ("pid=14 not found, which is
// required by CELAS1 eid=3"); an empty text when the deck holds together. An id of 0 is
// never defined: the deck's ids start at 1.
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "WriterTestSupport.h"

namespace kittest {

struct NasCard {
  std::string name;
  std::vector<std::string> fields;  // fields 2 on, blanks taken off; "" for a blank field
};

inline std::string NasTrim(const std::string& s)
{
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The deck's cards, continuations joined; the executive and case control before
// BEGIN BULK, comments and ENDDATA left out.
inline std::vector<NasCard> NasCards(const std::string& text)
{
  std::vector<NasCard> cards;
  bool bulk = text.find("BEGIN BULK") == std::string::npos;
  for (const std::string& raw : Lines(text)) {
    std::string line = raw.substr(0, raw.find('$'));
    if (line.rfind("BEGIN BULK", 0) == 0) {
      bulk = true;
      continue;
    }
    if (!bulk || NasTrim(line).empty() || line.rfind("ENDDATA", 0) == 0) continue;
    const bool continued = line[0] == ' ' || line[0] == '+' || line[0] == '*';
    const std::string head = NasTrim(line.substr(0, 8));
    const bool large = (continued && line[0] == '*') || (!head.empty() && head.back() == '*');
    const size_t width = large ? 16 : 8;
    if (!continued) {
      NasCard card;
      // A free-field card ("PARAM,POST,-1") is named by what comes before its first comma.
      card.name = head.substr(0, head.find(','));
      if (large) card.name.pop_back();
      cards.push_back(card);
    }
    if (cards.empty()) continue;
    for (size_t at = 8, k = 0; at < line.size() && k < (large ? 4u : 8u); at += width, ++k)
      cards.back().fields.push_back(NasTrim(line.substr(at, width)));
  }
  return cards;
}

inline int NasInt(const NasCard& c, size_t field)  // field as the cards number them, 2 on
{
  if (field < 2 || field - 2 >= c.fields.size()) return 0;
  const std::string& s = c.fields[field - 2];
  if (s.empty() || s.find_first_not_of("-0123456789") != std::string::npos) return 0;
  return std::atoi(s.c_str());
}

// A real field in any of the card forms ("1.5", "1.5E-3", "1.5-3", "-.2+1"); 0 for a blank
// field or one that is no number.
inline double NasReal(const NasCard& c, size_t field)
{
  if (field < 2 || field - 2 >= c.fields.size()) return 0.0;
  std::string s = c.fields[field - 2];
  for (char& ch : s)
    if (ch == 'D' || ch == 'd') ch = 'E';
  // An exponent without its letter: a sign after the first character that follows no E.
  for (size_t k = 1; k < s.size(); ++k)
    if ((s[k] == '-' || s[k] == '+') && s[k - 1] != 'E' && s[k - 1] != 'e') {
      s.insert(k, "E");
      break;
    }
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  return end && *end == '\0' ? v : 0.0;
}

inline std::string NasCrossRefFaults(const std::string& text)
{
  const std::vector<NasCard> cards = NasCards(text);
  std::set<int> grids, props, mats;
  std::map<int, std::vector<double>> basic;  // the grids given in the basic system
  for (const NasCard& c : cards) {
    if (c.name == "GRID") grids.insert(NasInt(c, 2));
    if (c.name == "GRID" && NasInt(c, 3) == 0)
      basic[NasInt(c, 2)] = {NasReal(c, 4), NasReal(c, 5), NasReal(c, 6)};
    if (c.name == "SPOINT") {
      // SPOINT ids, or a range "a THRU b".
      for (size_t k = 0; k < c.fields.size(); ++k) {
        if (c.fields[k] == "THRU" && k > 0 && k + 1 < c.fields.size()) {
          for (int id = NasInt(c, k + 1); id <= NasInt(c, k + 3); ++id) grids.insert(id);
          ++k;
        } else if (NasInt(c, k + 2) > 0) {
          grids.insert(NasInt(c, k + 2));
        }
      }
    }
    if (c.name.rfind("MAT", 0) == 0) mats.insert(NasInt(c, 2));
    if (c.name.size() > 1 && c.name[0] == 'P' && c.name != "PARAM" && c.name.rfind("PLOAD", 0) &&
        c.name != "PLOTEL" && NasInt(c, 2) > 0)
      props.insert(NasInt(c, 2));
  }
  // Element cards: the field of their property (0: none) and the fields of their grids.
  struct Layout {
    size_t pid;
    std::vector<size_t> nodes;
  };
  const auto range = [](size_t from, size_t to) {
    std::vector<size_t> v;
    for (size_t k = from; k <= to; ++k) v.push_back(k);
    return v;
  };
  const std::map<std::string, Layout> elements = {
      {"CTRIA3", {3, range(4, 6)}},  {"CQUAD4", {3, range(4, 7)}}, {"CTRIA6", {3, range(4, 9)}},
      {"CQUAD8", {3, range(4, 11)}}, {"CSHEAR", {3, range(4, 7)}}, {"CTETRA", {3, range(4, 13)}},
      {"CPENTA", {3, range(4, 18)}}, {"CHEXA", {3, range(4, 23)}}, {"CPYRAM", {3, range(4, 16)}},
      {"CBAR", {3, {4, 5}}},         {"CBEAM", {3, {4, 5}}},       {"CROD", {3, {4, 5}}},
      {"CTUBE", {3, {4, 5}}},        {"CGAP", {3, {4, 5}}},        {"CBUSH", {3, {4, 5}}},
      {"CONROD", {0, {3, 4}}},       {"CELAS1", {3, {4, 6}}},      {"CELAS2", {0, {4, 6}}},
      {"CELAS3", {3, {4, 5}}},       {"CELAS4", {0, {4, 5}}},      {"CDAMP1", {3, {4, 6}}},
      {"CONM2", {0, {3}}},           {"CONM1", {0, {3}}},          {"PLOTEL", {0, {3, 4}}},
      {"CQUADR", {3, range(4, 7)}},  {"CTRIAR", {3, range(4, 6)}}, {"CQUADX", {3, range(4, 12)}},
      {"CTRIAX", {3, range(4, 9)}},
  };
  std::map<std::string, std::string> faults;
  const auto fault = [&faults](const std::string& kind, const std::string& text) {
    faults.emplace(kind, text);
  };
  for (const NasCard& c : cards) {
    const std::string who = c.name + " eid=" + std::to_string(NasInt(c, 2));
    auto it = elements.find(c.name);
    if (it != elements.end()) {
      const int pid = it->second.pid ? NasInt(c, it->second.pid) : 0;
      if (it->second.pid && !props.count(pid))
        fault("pid", "pid=" + std::to_string(pid) + " not found, which is required by " + who);
      for (size_t field : it->second.nodes) {
        const int g = NasInt(c, field);
        if (g > 0 && !grids.count(g))
          fault("grid", "grid=" + std::to_string(g) + " not found, which is required by " + who);
      }
      // A bar's or beam's orientation node G0 (an integer field 6 and no vector) lies off
      // the line through GA and GB: one on it orients nothing.
      const bool line = c.name == "CBAR" || c.name == "CBEAM";
      const int g0 = line && (c.fields.size() < 6 || c.fields[5].empty()) ? NasInt(c, 6) : 0;
      const auto a = basic.find(NasInt(c, 4)), b = basic.find(NasInt(c, 5)), o = basic.find(g0);
      if (g0 > 0 && a != basic.end() && b != basic.end() && o != basic.end()) {
        double d[3], r[3];
        for (int k = 0; k < 3; ++k) {
          d[k] = b->second[size_t(k)] - a->second[size_t(k)];
          r[k] = o->second[size_t(k)] - a->second[size_t(k)];
        }
        const double x[3] = {d[1] * r[2] - d[2] * r[1], d[2] * r[0] - d[0] * r[2],
                             d[0] * r[1] - d[1] * r[0]};
        const double across = x[0] * x[0] + x[1] * x[1] + x[2] * x[2];
        const double scale =
            (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) * (r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
        if (!(across > 1e-12 * scale))
          fault("g0", "G0=" + std::to_string(g0) + " on the line of GA and GB of " + who);
      }
      if (c.name == "CONROD" && !mats.count(NasInt(c, 5)))
        fault("mid",
              "mid=" + std::to_string(NasInt(c, 5)) + " not found, which is required by " + who);
      continue;
    }
    // Properties and the materials they name (the first material field of each).
    const std::map<std::string, size_t> material = {
        {"PSHELL", 3}, {"PSOLID", 3}, {"PBAR", 3},  {"PBEAM", 3},  {"PROD", 3},
        {"PTUBE", 3},  {"PSHEAR", 3}, {"PBARL", 3}, {"PBEAML", 3}, {"PCONV", 3}};
    auto m = material.find(c.name);
    const std::string prop = c.name + " pid=" + std::to_string(NasInt(c, 2));
    if (m != material.end()) {
      const int mid = NasInt(c, m->second);
      if (mid > 0 && !mats.count(mid))
        fault("mid", "mid=" + std::to_string(mid) + " not found, which is required by " + prop);
      // A structural property names a material; a shell may give its bending or shear
      // material alone.
      const bool shellMaterial = c.name == "PSHELL" && (NasInt(c, 5) > 0 || NasInt(c, 7) > 0);
      if (mid <= 0 && c.name != "PCONV" && !shellMaterial)
        fault("mid0", "no material, which " + prop + " requires");
    }
    // A beam's section: a positive area and bending inertias whose determinant is positive
    // (I1, I2, I12 at end A).
    if (c.name == "PBEAM") {
      const double a = NasReal(c, 4), i1 = NasReal(c, 5), i2 = NasReal(c, 6), i12 = NasReal(c, 7);
      if (a <= 0 || i1 <= 0 || i2 <= 0 || i1 * i2 - i12 * i12 <= 0)
        fault("section", "A, I1, I2 or I1*I2-I12**2 not positive in " + prop);
    }
  }
  std::string out;
  for (const auto& [kind, text] : faults) out += text + "\n";
  return out;
}

}  // namespace kittest
