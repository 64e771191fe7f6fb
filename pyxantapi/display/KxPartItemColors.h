// Colour codes of a display part's elements and polygons from a legend whose levels
// carry IDs: the first item set holding the element (mode 0) or an element user
// property (mode 1). Here the holder itself; the computation comes with the item-colour
// update.
#ifndef KXPARTITEMCOLORS_H
#define KXPARTITEMCOLORS_H

#include "KxObject.h"  // base class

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
