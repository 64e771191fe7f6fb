// The kit's colour table.
#include "vis/vis_Color.h"

namespace {

// Rows 9 and 10 repeat rows 7 and 6 on purpose.
constexpr float kColorTable[16][3] = {
    {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.5f}, {1.0f, 0.0f, 1.0f}, {0.5f, 0.0f, 1.0f},
    {0.0f, 0.0f, 1.0f}, {0.0f, 0.5f, 0.0f}, {0.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 0.5f},
    {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.5f}, {0.0f, 1.0f, 1.0f}, {1.0f, 0.5f, 0.0f},
    {1.0f, 0.0f, 0.0f}, {0.3f, 0.3f, 0.3f}, {0.6f, 0.6f, 0.6f}, {1.0f, 1.0f, 1.0f}};

}  // namespace

extern "C" void vis_ColorRGB(int index, float rgb[3], int* err)
{
  // Tested before the table is read, since an index of -1 or 16 would reach outside its sixteen
  // rows.
  if (index < 0 || index > 15) {
    *err = 1;
    return;
  }
  // Index 11, for example, gives 1, 0.5, 0.
  for (int k = 0; k < 3; ++k) rgb[k] = kColorTable[index][k];
  *err = 0;
}
