// Placement of an output database's result values: the rotation of a local-system value.
#include "vdm/vdmodbResults_p.h"

void vdm_odbQuatToMatrix(int m, const double* values, double matrix[9])
{
  // A planar local system stores only the rotation about z: the quaternion's z and w.
  double x = 0.0, y = 0.0, z = 0.0, w = 0.0;
  if (m == 4) {
    x = values[0];
    y = values[1];
    z = values[2];
    w = values[3];
  } else {
    z = values[0];
    w = values[1];
  }
  const double d = 2.0 * w * w - 1.0;
  matrix[0] = d + 2.0 * x * x;
  matrix[1] = 2.0 * x * y - 2.0 * w * z;
  matrix[2] = 2.0 * x * z + 2.0 * w * y;
  matrix[3] = 2.0 * x * y + 2.0 * w * z;
  matrix[4] = d + 2.0 * y * y;
  matrix[5] = 2.0 * y * z - 2.0 * w * x;
  matrix[6] = 2.0 * x * z - 2.0 * w * y;
  matrix[7] = 2.0 * y * z + 2.0 * w * x;
  matrix[8] = d + 2.0 * z * z;
}
