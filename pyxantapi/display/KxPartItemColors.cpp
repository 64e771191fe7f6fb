#include "KxPartItemColors.h"

KxPartItemColors::KxPartItemColors()
{
  SetClassName("KxPartItemColors");
}

KxPartItemColors::~KxPartItemColors()
{
  delete[] m_pusPolygonColorIndices;
  delete[] m_pusElementColorIndices;
}
