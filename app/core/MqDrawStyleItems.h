#pragma once
// The draw styles offered by the cut-plane, iso-surface and iso-volume classes, valued as the library's
// part-attribute draw styles.
#include "MqPropInfoRows.h"

inline constexpr MqPropInfoEnumItem kMqDrawStyleItems[] = {
    {u"surface", "Surface", 0},         {u"lines", "Lines", 1},
    {u"points", "Points", 2},           {u"outline", "Outline", 3},
    {u"hiddenline", "Hidden lines", 4},
};
inline constexpr int kMqNumDrawStyleItems = 5;
