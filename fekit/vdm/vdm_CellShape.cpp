/*
 * Works out a cell's shape from its faces alone, as they arrive one by one. Each added face either
 * leaves the cell a candidate for a standard shape, its node count and nodes kept for comparison,
 * or turns the record into a running total for a polygon or general polyhedron. Classification
 * then matches the numbers of triangles, quadrilaterals and distinct nodes against the known
 * shapes. Bytes 0..3 hold face counts at first and a value later, so the state byte decides how
 * they are read.
 */
#include "vdm/vdm_CellShape.h"

#include <cstring>

namespace {

constexpr int kSlots = 20;

int valueOf(const unsigned char* r)
{
  int v = 0;
  std::memcpy(&v, r, sizeof v);
  return v;
}

void setValue(unsigned char* r, int v)
{
  std::memcpy(r, &v, sizeof v);
}

// Faces collected so far: the counts in bytes 0..5 up to the first 0.
int collected(const unsigned char* r)
{
  int k = 0;
  while (k < 6 && r[k]) ++k;
  return k;
}

int streamLength(const unsigned char* r)
{
  int sum = 0;
  for (int i = 0, k = collected(r); i < k; ++i) sum += r[i] + 1;
  return sum;
}

void makeGeneral(unsigned char* r, int m)
{
  // Summed before setValue overwrites the counts in bytes 0..3: stored faces of 4 and 4 nodes and
  // a new one of 5 give 5 + 5 + 6 = 16.
  const int value = streamLength(r) + m + 1;
  r[6] = 9;
  setValue(r, value);
}

}  // namespace

extern "C" {

void vdm_CellAddFace(int* slots, unsigned char* records, int cell, int m, const int* nodes)
{
  if (cell < 1 || m < 1) return;
  unsigned char* r = records + 8 * (cell - 1);
  int* s = slots + kSlots * (cell - 1);
  if (r[6] == 9) return setValue(r, valueOf(r) + m + 1);
  if (r[6] == 8) return setValue(r, valueOf(r) + 1);
  if (m == 2) {
    r[6] = 8;
    setValue(r, 1);
    return;
  }
  if (m > 4) return makeGeneral(r, m);
  const int k = collected(r);
  if (k == 6) return makeGeneral(r, m);
  int t = 0, q = 0, stored = 0;
  for (int i = 0; i < k; ++i) {
    t += r[i] == 3;
    q += r[i] == 4;
  }
  // Faces whose nodes are kept: the first five.
  for (int i = 0, at = 0; i < k && i < 5; ++i) {
    int matches = 0;
    for (int a = 0; a < r[i]; ++a)
      for (int b = 0; b < m; ++b) matches += s[at + a] == nodes[b];
    // Two faces of a standard shape share at most one edge, so at most two nodes; three matches
    // rule such a shape out.
    if (matches >= 3) return makeGeneral(r, m);
    at += r[i];
    stored = at;
  }
  int distinct = r[7];
  for (int b = 0; b < m; ++b) {
    for (int c = 0; c < b; ++c)
      if (nodes[c] == nodes[b]) return makeGeneral(r, m);
    bool known = false;
    for (int a = 0; a < stored && !known; ++a) known = s[a] == nodes[b];
    if (known) continue;
    if (distinct == 8) return makeGeneral(r, m);
    ++distinct;
  }
  r[7] = static_cast<unsigned char>(distinct);
  if ((m == 3 && t + 1 > 4) || (m == 4 && q + 1 > 6)) return makeGeneral(r, m);
  r[k] = static_cast<unsigned char>(m);
  // A sixth face adds only its count, because five quadrilaterals already fill the 20 slots.
  if (k < 5 && stored + m <= kSlots) std::memcpy(s + stored, nodes, sizeof(int) * size_t(m));
}

// To be run once: a second pass would find the counts of a finished shape zeroed and turn it into
// state 9.
void vdm_CellClassify(int* slots, unsigned char* records, int ncell)
{
  for (int cell = 1; cell <= ncell; ++cell) {
    unsigned char* r = records + 8 * (cell - 1);
    const int* s = slots + kSlots * (cell - 1);
    if (r[6] == 9) continue;
    if (r[6] == 8) {
      const int edges = valueOf(r);
      // Three edges become code 2 and four become code 3, while five stay in state 8 with value 6.
      if (edges == 3 || edges == 4) {
        r[6] = static_cast<unsigned char>(edges - 1);
        setValue(r, 0);
      } else {
        setValue(r, edges + 1);
      }
      continue;
    }
    const int k = collected(r);
    int t = 0, q = 0;
    for (int i = 0; i < k; ++i) {
      t += r[i] == 3;
      q += r[i] == 4;
    }
    const int u = r[7];
    int shape = 9;
    if (t == 4 && q == 0 && u == 4) shape = 4;
    if (t == 4 && q == 1 && u == 5) shape = 5;
    if (t == 0 && q == 6 && u == 8) shape = 7;
    if (t == 2 && q == 3 && u == 6) {
      // The two triangles of a wedge are its ends: they share no node.
      const int* tri[2] = {nullptr, nullptr};
      for (int i = 0, at = 0, n = 0; i < k && i < 5; ++i) {
        if (r[i] == 3 && n < 2) tri[n++] = s + at;
        at += r[i];
      }
      bool share = !tri[0] || !tri[1];
      for (int a = 0; a < 3 && !share; ++a)
        for (int b = 0; b < 3; ++b) share = share || tri[0][a] == tri[1][b];
      shape = share ? 9 : 6;
    }
    if (shape == 9) {
      const int value = streamLength(r);
      r[6] = 9;
      setValue(r, value);
    } else {
      r[6] = static_cast<unsigned char>(shape);
      setValue(r, 0);
    }
  }
}

void vdm_CellInq(const unsigned char* records, int cell, int* state, int* value)
{
  const unsigned char* r = records + 8 * (cell - 1);
  *state = r[6];
  *value = r[6] >= 8 || (r[6] >= 2 && r[6] <= 7) ? valueOf(r) : 0;
}

}  // extern "C"
