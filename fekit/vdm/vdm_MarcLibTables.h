#pragma once
// Kit-internal: the built-in tables of the Marc post-file library. Each table is
// plain read-only data in a file of its own; the lookups are binary searches over
// rows sorted by code.

// Element post codes: codes first..last form one group whose key is first.
struct vdm_MarcLibElemPostRow {
  int first, last;
  const char* root;
  const char* qualifiers;  // comma-separated, or nullptr
  const char* label;       // the extra label qualifier, or nullptr
  int components;
};

// Nodal post codes; components 0 means "as the record's layout word", completes
// names the code whose group this code fills as components 4 to 6 (0: none).
struct vdm_MarcLibNodePostRow {
  int code;
  const char* root;
  const char* qualifiers;
  const char* label;
  int components;
  int completes;
};

// Marc element types 1 .. 243: kit shape (-1 none), node orders, the value of
// element associations 0 and 3, the two-dimensional analysis code, the node-order
// variant (-1: the first two nodes only), integration points, association 4, and
// the integration rule whose point count is the points column.
struct vdm_MarcLibElemTypeRow {
  int type;
  int shape, maxi, maxj, maxk;
  int assoc03;
  int code2d;
  int order;
  int points;
  int assoc4;
  int rule;
};

// An integration rule of the solver's elements: the kit shape it integrates (-1 or 0
// for none), the shape's orders, how its point values reach the nodes (1 Gauss-Legendre
// or Gauss points, 2 Gauss-Lobatto or nodal points, other kinds: the mean), its points,
// and for each point of a record the place of that point in the kit's rule.
struct vdm_MarcLibRule {
  int shape, maxi, maxj, maxk;
  int kind;
  int points;
  int order[28];
};

constexpr int vdm_MarcLibNumRules = 37;

// The highest element type with a row of its own.
constexpr int vdm_MarcLibMaxElemType = 243;

// The row holding post code m (0 < m < 1000), nullptr when none.
const vdm_MarcLibElemPostRow* vdm_MarcLibElemPostFind(int m);
const vdm_MarcLibNodePostRow* vdm_MarcLibNodePostFind(int code);
// The row of an element type 1 .. 243, nullptr otherwise.
const vdm_MarcLibElemTypeRow* vdm_MarcLibElemTypeFind(int type);
// Rule 0 ... 36, nullptr otherwise.
const vdm_MarcLibRule* vdm_MarcLibRuleFind(int rule);

// The whole tables, for their tests.
const vdm_MarcLibElemPostRow* vdm_MarcLibElemPostRows(int* count);
const vdm_MarcLibNodePostRow* vdm_MarcLibNodePostRows(int* count);
const vdm_MarcLibElemTypeRow* vdm_MarcLibElemTypeRows(int* count);
