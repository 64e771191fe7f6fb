/*
 * Writes the constraint cards of a deck: initial conditions, restraints and multipoint
 * constraints. Each writer prints a heading, then goes through the cases of its table and uses the
 * case's key as the set id. Degree-of-freedom tags are turned into deck components on the way,
 * with temperature (7) becoming component 1. The initial condition pass also raises the highest
 * temperature set kept in the writer.
 */
#include "writers/vis_NASFwt.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_ICase.h"
#include "vis/vis_MCase.h"
#include "vis/vis_RCase.h"
#include "vis_FwtContract.h"
#include "vis_NASFwt_p.h"
#include "vsy/vsy_HashTable.h"

using vis_nasfwt::CardPrint;

namespace {

// A node kind of 0 marks an index without a node; kind starts at 0, so the answer is false unless
// the grid function gives another value.
bool Exists(vis_NASFwt* p, int index)
{
  int kind = 0;
  vis_GridFunNodeAssoc(p->gridfun, 0, 1, &index, &kind);
  return kind != 0;
}

// The deck's component of a kit degree-of-freedom tag: the tag itself, the
// temperature (7) as component 1; 0 for tags the deck has no component for.
int Component(int tag)
{
  if (tag == 7) return 1;
  return tag >= 1 && tag <= 6 ? tag : 0;
}

// The component text of a set of tags: each component once, ascending, so
// that it always fits its six columns.
std::string Components(const std::vector<int>& tags)
{
  bool has[7] = {false};
  // Slot 0 collects the tags without a component and the loop below starts at 1, so they drop out.
  // Tags 3, 1, 7 give "13", since 7 falls on component 1.
  for (int tag : tags) has[Component(tag)] = true;
  std::string text;
  for (int c = 1; c <= 6; ++c)
    if (has[c]) text += static_cast<char>('0' + c);
  return text;
}

void WritePrescribed(FILE* f, int sid, int g, const std::vector<int>& tags, double value)
{
  // The card is left open here; the real field after it ends the line.
  CardPrint(f, "SPC     %8d%8d %6s ", sid, g, Components(tags).c_str());
  vis_NASFwtWriteReal8(f, 0, value, 1);
}

}  // namespace

void vis_NASFwtWriteInitCond(vis_NASFwt* p, FILE* f, vsy_HashTable* table)
{
  std::fputs("$          Initial conditions\n", f);
  vis_nasfwt::EachInTable<vis_ICase>(table, [&](int sid, vis_ICase* ic) {
    int n = 0, tags[32];
    bool displacements = false, temperatures = false, velocities = false;
    vis_ICaseSPVUseTag(ic, 1, &n, tags);
    for (int k = 0; k < n && k < 32; ++k) {
      if (tags[k] >= 1 && tags[k] <= 6) displacements = true;
      if (tags[k] == 7) temperatures = true;
    }
    n = 0;
    vis_ICaseSPVUseTag(ic, 2, &n, tags);
    for (int k = 0; k < n && k < 32; ++k) velocities = velocities || (tags[k] >= 1 && tags[k] <= 6);
    int max1 = 0, max2 = 0;
    vis_ICaseSPVMax(ic, 1, &max1);
    vis_ICaseSPVMax(ic, 2, &max2);
    if (temperatures) {
      // A state written later takes the set id one above this maximum, so it must cover each
      // temperature set, even one that ends up with no cards.
      if (p->maxtempset < sid) p->maxtempset = sid;
      for (int i = 1; i <= max1; ++i) {
        if (!Exists(p, i)) continue;
        int nt = 0, t[32];
        double v[32];
        vis_ICaseSPVdv(ic, i, 1, &nt, t, v);
        for (int k = 0; k < nt && k < 32; ++k) {
          if (t[k] != 7) continue;
          CardPrint(f, "TEMP    %8d%8d", sid, vis_nasfwt::NodeId(p, i));
          vis_NASFwtWriteReal8(f, 0, v[k], 1);
        }
      }
    }
    // This leaves only the current case; the table's other cases still follow.
    if (!displacements && !velocities) return;
    // Displacements and velocities can reach different last nodes, so the loop runs to the larger
    // of the two.
    for (int i = 1; i <= std::max(max1, max2); ++i) {
      if (!Exists(p, i)) continue;
      // Row 0 holds displacements and row 1 velocities, indexed by component 1 to 6. What a node
      // does not give stays 0, so a component with only a velocity is written with displacement 0.
      double u[2][7] = {{0}, {0}};
      for (int type = 1; type <= 2; ++type) {
        int nt = 0, t[32];
        double v[32];
        vis_ICaseSPVdv(ic, i, type, &nt, t, v);
        for (int k = 0; k < nt && k < 32; ++k)
          if (t[k] >= 1 && t[k] <= 6) u[type - 1][t[k]] = v[k];
      }
      for (int d = 1; d <= 6; ++d) {
        // A component whose two values are both zero gets no card.
        if (u[0][d] == 0.0 && u[1][d] == 0.0) continue;
        CardPrint(f, "TIC     %8d%8d%8d", sid, vis_nasfwt::NodeId(p, i), d);
        const double values[2] = {u[0][d], u[1][d]};
        vis_NASFwtWriteReals8(f, 0, 2, values, 1);
      }
    }
  });
}

void vis_NASFwtWriteSPC(vis_NASFwt* p, FILE* f, vsy_HashTable* table)
{
  std::fputs("$          Restraints\n", f);
  vis_nasfwt::EachInTable<vis_RCase>(table, [&](int sid, vis_RCase* rc) {
    int max = 0;
    vis_RCaseSPCMax(rc, &max);
    for (int i = 1; i <= max; ++i) {
      int n = 0, tags[32];
      vis_RCaseSPCTag(rc, i, &n, tags);
      if (n <= 0 || !Exists(p, i)) continue;
      const int g = vis_nasfwt::NodeId(p, i);
      std::vector<int> fixed, group;
      double groupValue = 0.0;
      for (int k = 0; k < n && k < 32; ++k) {
        // Tags without a component of the deck have no place on its cards.
        if (Component(tags[k]) == 0) continue;
        int kind = 0, master = 0;
        double value[2] = {0.0, 0.0};
        vis_RCaseSPCdv(rc, i, tags[k], &kind, value, &master);
        if (kind == 1) {
          fixed.push_back(tags[k]);
        } else if (kind == 2) {
          // One card carries one value, so the group is written out as soon as the value changes.
          // Components 1, 2, 3 with 0.5, 0.5, 0.2 give a card for 12 with 0.5 and, after the loop,
          // one for 3 with 0.2.
          if (!group.empty() && value[0] != groupValue) {
            WritePrescribed(f, sid, g, group, groupValue);
            group.clear();
          }
          if (group.empty()) groupValue = value[0];
          group.push_back(tags[k]);
        }
      }
      // Case 0 holds the reference degrees of freedom a SUPORT gives: written as given.
      if (sid == 0) {
        fixed.insert(fixed.end(), group.begin(), group.end());
        if (!fixed.empty()) CardPrint(f, "SUPORT  %8d%8s\n", g, Components(fixed).c_str());
        continue;
      }
      // Fixed components need no value, so they are gathered over all the node's tags and share a
      // single card. The last group of prescribed ones is still pending at this point and is
      // written next.
      if (!fixed.empty()) CardPrint(f, "SPC1    %8d%8s%8d\n", sid, Components(fixed).c_str(), g);
      if (!group.empty()) WritePrescribed(f, sid, g, group, groupValue);
    }
  });
}

void vis_NASFwtWriteMPC(vis_NASFwt* p, FILE* f, vsy_HashTable* table)
{
  std::fputs("$          Multipoint constraints\n", f);
  vis_nasfwt::EachInTable<vis_MCase>(table, [&](int sid, vis_MCase* mc) {
    int count = 0, maxterms = 0, maxrhs = 0;
    vis_MCaseInq(mc, &count, &maxterms, &maxrhs);
    if (maxterms <= 0) return;
    // Sized once for the longest constraint of the case and reused for each; the check on n below
    // keeps every constraint within them.
    std::vector<int> nodes(static_cast<size_t>(maxterms)), tags(static_cast<size_t>(maxterms));
    std::vector<double> coefs(static_cast<size_t>(maxterms));
    for (int c = 1; c <= count; ++c) {
      int type = 0, n = 0;
      vis_MCaseType(mc, c, &type);
      vis_MCaseNum(mc, c, &n);
      // Only constraints of type 1, the linear ones, are written.
      if (type != 1 || n <= 0 || n > maxterms) continue;
      double rhs = 0.0;
      vis_MCaseMPCdv(mc, c, &n, nodes.data(), tags.data(), coefs.data(), &rhs);
      // A line has four 16-column fields. The first term shares its line with the set id; after
      // that, odd terms end with a blank field and even terms begin with one. Three terms thus
      // give three lines: set id and term 0, term 1 and a blank, a blank and term 2. The trailing
      // blank is dropped when an odd term is the last.
      for (int t = 0; t < n && t < maxterms; ++t) {
        const size_t k = static_cast<size_t>(t);
        const int g = vis_nasfwt::NodeId(p, nodes[k]);
        const int comp = tags[k] == 7 ? 1 : tags[k];
        if (t == 0)
          CardPrint(f, "MPC*    %16d%16d%16d%16.8E\n", sid, g, comp, coefs[k]);
        else if (t % 2 == 1 && t == n - 1)
          CardPrint(f, "*       %16d%16d%16.8E\n", g, comp, coefs[k]);
        else if (t % 2 == 1)
          CardPrint(f, "*       %16d%16d%16.8E%16s\n", g, comp, coefs[k], " ");
        else
          CardPrint(f, "*       %16s%16d%16d%16.8E\n", " ", g, comp, coefs[k]);
      }
    }
  });
}
