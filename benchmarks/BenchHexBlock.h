/*
 * Generates a cubic lattice of hexahedra and offers it both as flat arrays and through a
 * KxFEMReader built on the same functions. One node numbering underlies coordinates, connectivity
 * and results, so index n means the same node in all of them. The reader keeps just its
 * constructor arguments and recomputes the arrays on each geometry or result call, so those calls
 * depend on no earlier one. The result and state IDs that GetMetaData publishes are the ones
 * GetResults turns back into a column and a factor.
 */
#pragma once
// A block of cells^3 unit hexahedra in one part and one state, for the benchmarks: its
// node coordinates (z lifted a little by a pattern, so that no two layers are exactly
// flat) and connectivity as plain arrays, and a solver reader that serves them with node
// results that copy one coordinate each.
#include <string>
#include <utility>
#include <vector>

#include "KxArray.h"
#include "KxFEMReader.h"
#include "KxFRRecords.h"
#include "KxString.h"

namespace benchhex {

// Zero-based index with i fastest and k slowest; each of i, j, k runs from 0 to cells inclusive.
// For cells = 2, (1, 2, 1) gives 1 + 3 * (2 + 3 * 1) = 16.
inline int NodeAt(int cells, int i, int j, int k)
{
  const int points = cells + 1;
  return i + points * (j + points * k);
}

inline void Coordinates(int cells, std::vector<float>* xyz)
{
  const int points = cells + 1;
  // The cast comes first so that the whole product is computed in size_t; NodeAt still returns
  // int, so the node count has to fit one.
  xyz->resize(size_t(points) * points * points * 3);
  for (int k = 0; k < points; k++)
    for (int j = 0; j < points; j++)
      for (int i = 0; i < points; i++) {
        float* p = xyz->data() + size_t(NodeAt(cells, i, j, k)) * 3;
        p[0] = float(i);
        p[1] = float(j);
        // The lift is at most 0.096, well below the layer spacing of 1, and doesn't depend on k,
        // so every vertical edge keeps its unit length. At i = j = 10 it is 100 % 97 = 3, or
        // 0.003.
        p[2] = float(k) + 0.001f * float((i * j) % 97);
      }
}

inline void Connectivity(int cells, std::vector<int>* nodes)
{
  nodes->resize(size_t(cells) * cells * cells * 8);
  int* c = nodes->data();
  for (int k = 0; k < cells; k++)
    for (int j = 0; j < cells; j++)
      for (int i = 0; i < cells; i++) {
        // The lower face goes round its four corners, then the upper face in the same order, so
        // corner n + 4 lies above corner n. The first cell for cells = 2 is 0, 1, 4, 3, 9, 10, 13,
        // 12.
        const int corner[8] = {NodeAt(cells, i, j, k),
                               NodeAt(cells, i + 1, j, k),
                               NodeAt(cells, i + 1, j + 1, k),
                               NodeAt(cells, i, j + 1, k),
                               NodeAt(cells, i, j, k + 1),
                               NodeAt(cells, i + 1, j, k + 1),
                               NodeAt(cells, i + 1, j + 1, k + 1),
                               NodeAt(cells, i, j + 1, k + 1)};
        for (int n = 0; n < 8; n++) *c++ = corner[n];
      }
}

// States 1 to count, each on geometry 1 with the state ID as its time.
inline void AddStates(KxFRMetaData& md, int count)
{
  for (int s = 1; s <= count; s++) {
    KxFRState* state = new KxFRState;
    state->m_iID = s;
    state->m_iReferenceKind = 1;
    state->m_fReferenceValue = float(s);
    state->m_sName = KxString(u"State");
    KxIntArray models(1), variants(0);
    state->SetGeometries(&models, &variants);
    md.m_apStates.Add(state);
  }
}

// Node results named in order (reader IDs 1, 2, ...), each the coordinate on its axis
// times the state ID; states 1 to `states` share the one geometry.
class HexBlockReader : public KxFEMReader {
 public:
  // The int of each pair is an axis, 0 to 2; GetResults uses it unchecked as an offset into a
  // node's three coordinates.
  HexBlockReader(int cells, std::vector<std::pair<std::u16string, int>> results = {},
                 int states = 1)
      : m_cells(cells), m_results(std::move(results)), m_states(states)
  {}
  KxFEMReader* CreateInstance() override
  {
    return new HexBlockReader(m_cells, m_results, m_states);
  }
  bool IsKnownDatabaseType(const KxStringArray&) override { return true; }
  bool GetReaderInfo(KxFEMReaderInfo&) override { return true; }
  bool Init(const KxStringArray&, KxProgress*) override { return true; }
  bool Close() override { return true; }
  bool GetMetaData(KxFRMetaData& md, KxProgress*) override
  {
    KxFRGeometry* geometry = new KxFRGeometry;
    geometry->m_iID = 1;
    KxFRGeometryGroup* group = new KxFRGeometryGroup;
    group->m_iID = 1;
    geometry->m_apGroups.Add(group);
    md.m_apGeometries.Add(geometry);
    for (size_t r = 0; r < m_results.size(); r++) {
      KxFRResult* result = new KxFRResult;
      result->m_iID = int(r) + 1;
      result->m_iKind = 1;
      result->m_iNumComponents = 1;
      result->m_iMapping = 1;
      result->m_sName = KxString(m_results[r].first.c_str());
      md.m_apResults.Add(result);
    }
    AddStates(md, m_states);
    return true;
  }
  bool GetGeometry(const KxFRGeometrySpec&, KxFRGeometryData& data, KxProgress*) override
  {
    std::vector<float> xyz;
    Coordinates(m_cells, &xyz);
    const int nodes = int(xyz.size() / 3);
    KxFRNodeGroup* nodeGroup = new KxFRNodeGroup;
    nodeGroup->Allocate(nodes, false);
    for (int n = 0; n < nodes; n++)
      nodeGroup->SetCoordinate(n, xyz[size_t(n) * 3], xyz[size_t(n) * 3 + 1],
                               xyz[size_t(n) * 3 + 2]);
    data.AddNodeGroup(nodeGroup);
    std::vector<int> connectivity;
    Connectivity(m_cells, &connectivity);
    const int elements = m_cells * m_cells * m_cells;
    KxFRElementGroup* group = new KxFRElementGroup;
    // The connectivity size is int arithmetic, which holds up to cells = 645.
    group->Allocate(elements, 8 * elements, 0, false, false);
    group->m_iUniformType = 9;
    group->m_iNodeGroupIndex = 0;
    for (int e = 0; e < elements; e++) {
      group->SetStartIndex(e, 8 * e);
      for (int n = 0; n < 8; n++)
        group->SetConnectivityAt(8 * e + n, connectivity[size_t(e) * 8 + n]);
    }
    data.AddElementGroup(group);
    return true;
  }
  bool GetResults(const KxFRResultSpec& spec, KxFRResultData& data, KxProgress*) override
  {
    // IDs start at 1 and the vector at 0; an unknown ID returns before anything is added to data.
    const int r = spec.m_iResultID - 1;
    if (r < 0 || r >= int(m_results.size())) return false;
    std::vector<float> xyz;
    Coordinates(m_cells, &xyz);
    const int nodes = int(xyz.size() / 3);
    // A state ID of 0 or below leaves the coordinate unscaled. In state 3, a node at x = 2 yields
    // 6 for an axis 0 result.
    const float factor = spec.m_iStateID > 0 ? float(spec.m_iStateID) : 1.0f;
    KxFRResultBlock* block = new KxFRResultBlock;
    if (block->Allocate(nodes, 1, false))
      for (int n = 0; n < nodes; n++)
        block->GetValues()[n] = factor * xyz[size_t(n) * 3 + size_t(m_results[size_t(r)].second)];
    data.Add(block);
    return true;
  }

 private:
  int m_cells;
  std::vector<std::pair<std::u16string, int>> m_results;
  int m_states;
};

}  // namespace benchhex
