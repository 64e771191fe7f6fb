#pragma once
// Checks shared by the scene-item manager tests.
#include <gtest/gtest.h>

#include "KxFrameSetPartAttributes.h"

// The record's front diffuse colour is the default part colour of the table entry.
inline void ExpectDefaultPartColor(const KxFrameSetPartAttributes& attributes, int entry)
{
  unsigned char rgb[3];
  KxGetDefaultPartColor(entry, rgb);
  for (int k = 0; k < 3; k++)
    EXPECT_NEAR(rgb[k] / 255.0f, attributes.GetFrontDiffuse()[k], 1e-6f) << entry;
}
