// The items of a display part that picking and selection marked: nodes, polygons,
// polygon nodes, elements, element nodes and free points. Owned by the part, created on
// the first add. Highlight kinds: 1 node, 2 polygon, 3 polygon node, 4 element,
// 5 element node.
#ifndef KXPARTHIGHLIGHTITEMS_H
#define KXPARTHIGHLIGHTITEMS_H

#include "KxArray.h"   // the lists are held by value
#include "KxObject.h"  // base class

class KxPartHighlightItems : public KxObject {
 public:
  KxPartHighlightItems();
  ~KxPartHighlightItems() override;
  KxPartHighlightItems(const KxPartHighlightItems&) = delete;
  KxPartHighlightItems& operator=(const KxPartHighlightItems&) = delete;

  // The list of a kind; null for other kinds.
  KxIntArray* GetItems(int kind);
  // The paired lists of kinds 3 (polygon of each polygon node) and 5 (local node of each
  // element node); null for other kinds.
  KxIntArray* GetPairedItems(int kind);
  KxVectorArray& GetPoints() { return m_avPoints; }
  bool HasItems() const;
  void Clear();

 private:
  KxIntArray m_aiElements;
  KxIntArray m_aiPolygons;
  KxIntArray m_aiNodes;
  KxIntArray m_aiPolygonNodes;
  KxIntArray m_aiPolygonNodePolygons;
  KxIntArray m_aiElementNodeElements;
  KxIntArray m_aiElementNodeSubIndices;
  KxVectorArray m_avPoints;
};

#endif
