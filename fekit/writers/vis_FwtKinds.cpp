/*
 * Reads the property and connectivity values that tell mass and spring elements apart, and settles
 * the numbers elements get in a written file. The mass tests go through one check of whether a
 * value is defined, with the plain mass (51) taking precedence over the mass matrix (54).
 * Numbering runs in two stages: Build fills the id list and the tally of changed ids, and
 * ElemNumber and Report only read them, so Build has to come first.
 */
#include "vis_FwtKinds.h"

#include <unordered_set>

#include "vis/vis_Connect.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_GridFunIds.h"
#include "vis/vis_Model.h"
#include "vis/vis_RCase.h"
#include "vsy/vsy_HashTable.h"

namespace vis_fwt {

namespace {

// A null property has no values defined, so the functions that test through here accept NULL and
// take it as a property without mass data.
bool Defined(vis_EProp* prop, int type)
{
  int flag = 0;
  if (prop) vis_EPropValueFlag(prop, type, &flag);
  return flag == 1;
}

}  // namespace

bool MassMatrix(vis_EProp* prop)
{
  return !Defined(prop, 51) && Defined(prop, 54);
}

bool MassMatrixBeyond(vis_EProp* prop, bool rotary)
{
  if (!MassMatrix(prop)) return false;
  double m[21] = {};
  vis_EPropValueDouble(prop, 54, m);
  // k walks the packed triangle in step with row and col, so row 3, col 3 is reached at k = 5. A
  // nonzero term off the diagonal always counts; one on the diagonal counts only in rows 4 to 6,
  // and there only when rotary is false.
  for (int row = 1, k = 0; row <= 6; ++row)
    for (int col = 1; col <= row; ++col, ++k)
      if (m[k] != 0.0 && !(col == row && (row <= 3 || rotary))) return true;
  return false;
}

bool MassMatrixDiagonal(vis_EProp* prop, double mass[3], double inertia[3])
{
  if (!MassMatrix(prop)) return false;
  double m[21] = {};
  vis_EPropValueDouble(prop, 54, m);
  // Row i's diagonal term of the lower triangle stored row by row: i (i + 1) / 2 - 1.
  static const int kDiagonal[6] = {0, 2, 5, 9, 14, 20};
  for (int k = 0; k < 3; ++k) {
    mass[k] = m[kDiagonal[k]];
    inertia[k] = m[kDiagonal[k + 3]];
  }
  return true;
}

bool PointMass(vis_EProp* prop, double* mass)
{
  *mass = 0.0;
  if (Defined(prop, 51)) {
    double v[3] = {0, 0, 0};
    vis_EPropValueDouble(prop, 51, v);
    *mass = v[0];
    return true;
  }
  if (!Defined(prop, 54)) return false;
  double m[21] = {};
  vis_EPropValueDouble(prop, 54, m);
  // M11, M22 and M33 of the lower triangle stored row by row.
  if (m[0] != m[2] || m[2] != m[5]) return false;
  *mass = m[0];
  return true;
}

bool ScalarMass(vis_Connect* connect, int index, vis_EProp* prop)
{
  if (Defined(prop, 49) || Defined(prop, 50)) return true;
  const int word = ElemAssoc(connect, 31, index);
  char name[5] = {};
  // The word holds four characters, the first in its lowest byte: k = 0 takes bits 0 to 7, k = 1
  // bits 8 to 15.
  for (int k = 0; k < 4; ++k) name[k] = char((unsigned(word) >> (8 * k)) & 0xff);
  if (name[0] == 'C' && name[1] == 'M' && name[2] == 'A' && name[3] == 'S') return true;
  int n = 0, size = 0;
  vis_ConnectElemNodeSize(connect, index, &size);
  std::vector<int> nodes(size_t(size > 0 ? size : 1) + 8, 0);
  vis_ConnectElemNode(connect, index, &n, nodes.data());
  for (int k = 0; k < n && k < int(nodes.size()); ++k)
    if (nodes[size_t(k)] > 0 && NodeAssoc(connect, 0, nodes[size_t(k)]) == 2) return true;
  return false;
}

bool Bush(vis_Connect* connect, int index)
{
  return ElemAssoc(connect, 0, index) == 9 && ElemAssoc(connect, 12, index) == 3;
}

void ReportSupports(vis_Model* model, vis_GridFun* gridfun, int nodeflag, const char* entry)
{
  vsy_HashTable* rcases = nullptr;
  vis_ModelGetHashTable(model, 2330, &rcases);
  auto* rc = static_cast<vis_RCase*>(Lookup(rcases, 0));
  if (!rc) return;
  int max = 0;
  vis_RCaseSPCMax(rc, &max);
  Said nodes(
      "node(s) of reference degrees of freedom (SUPORT) left out, the file having no card for "
      "them");
  for (int i = 1; i <= max; ++i) {
    int n = 0, tags[32];
    vis_RCaseSPCTag(rc, i, &n, tags);
    if (n <= 0) continue;
    int id = i;
    vis_GridFunNodeIds(gridfun, nodeflag, 1, &i, &id);
    nodes.Add(id);
  }
  nodes.Report(entry);
}

void ElemNumbers::Build(vis_GridFun* gridfun, int elemflag)
{
  int n = 0;
  vis_GridFunNumber(gridfun, 4, &n);
  // The extra slot is the unused entry 0; it also keeps ids.begin() + 1 valid below when there are
  // no elements.
  ids.assign(size_t(n > 0 ? n : 0) + 1, 0);
  anew = Tally();
  for (int i = 1; i <= n; ++i) vis_GridFunElemAssoc(gridfun, 10, 1, &i, &ids[size_t(i)]);
  if (!elemflag) return;
  // All ids are collected before any is changed, so a new number cannot collide with an id held
  // further on. Ids 5, 5, 1, 0 become 5, 2, 1, 3, and only the second 5 enters the tally.
  std::unordered_set<int> held(ids.begin() + 1, ids.end()), seen;
  held.insert(0);
  int next = 1;
  for (int i = 1; i <= n; ++i) {
    int& id = ids[size_t(i)];
    if (id != 0 && seen.insert(id).second) continue;
    // An element of no id is numbered, not numbered anew.
    if (id != 0) anew.Add(id);
    while (held.count(next)) ++next;
    id = next;
    held.insert(next);
  }
}

int ElemNumber(const ElemNumbers* nums, vis_GridFun* gridfun, int elemflag, int index)
{
  if (nums) return nums->Of(index);
  int id = 0;
  vis_GridFunElemIds(gridfun, elemflag, 1, &index, &id);
  return id;
}

void ElemNumbers::Report(const char* entry) const
{
  Said said(
      "element(s) numbered anew, their ids repeating an element's before them (the smallest "
      "free ids)");
  static_cast<Tally&>(said) = anew;
  said.Report(entry);
}

}  // namespace vis_fwt
