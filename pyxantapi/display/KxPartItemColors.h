// Colour codes of a display part's elements and polygons from a legend whose levels
// carry IDs: the first item set holding the element (mode 0) or an element user
// property (mode 1).
#ifndef KXPARTITEMCOLORS_H
#define KXPARTITEMCOLORS_H

#include "KxObject.h"  // base class

class KxColorLegend;
class KxDatabase;
class KxPart;

class KxPartItemColors : public KxRefCountClass {
 public:
  KxPartItemColors();

  // 0 by set membership, 1 by element user property, 2 none.
  int GetColorMode() const { return m_iColorMode; }
  void SetColorMode(int mode) { m_iColorMode = mode; }
  int GetPropertyIndex() const { return m_iPropertyIndex; }
  void SetPropertyIndex(int index) { m_iPropertyIndex = index; }
  int GetNumPolygonColorIndices() const { return m_iNumPolygonColorIndices; }
  const unsigned short* GetPolygonColorIndices() const { return m_pusPolygonColorIndices; }
  int GetNumElementColorIndices() const { return m_iNumElementColorIndices; }
  const unsigned short* GetElementColorIndices() const { return m_pusElementColorIndices; }
  void FreePolygonColorIndices();

  // One code per element and per polygon of the part from the legend's level IDs: the
  // ID of the first set (in the set manager's order, restricted by the generator's set
  // selection) holding the element, or the element's user property. A polygon without
  // element, and an element whose ID is no level, gets 0. True without FEM part or
  // polygons (nothing allocated); false after an allocation failure (reported).
  bool ComputeItemColorIndices(const KxPart& part, const KxColorLegend& legend,
                               KxDatabase* database);
  // The same for a part whose FEM part has no elements: the sets' item indices stand for
  // the polygons' element indices, so only polygon codes result.
  bool ComputeItemColorIndicesIFS(const KxPart& part, const KxColorLegend& legend,
                                  KxDatabase* database);

 protected:
  ~KxPartItemColors() override;

 private:
  int m_iColorMode = 2;
  int m_iPropertyIndex = -1;
  int m_iNumPolygonColorIndices = 0;
  unsigned short* m_pusPolygonColorIndices = nullptr;
  int m_iNumElementColorIndices = 0;
  unsigned short* m_pusElementColorIndices = nullptr;
};

#endif
