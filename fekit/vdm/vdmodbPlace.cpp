// Placement of an output database's result values: the reorder row of a data type and the
// rotation of a local-system value (the placement itself is inline in the header).
#include "vdm/vdmodbPlace_p.h"

int vdm_odbTensorRow(int datatype)
{
  switch (datatype) {
    case 7:
    case 9:
      return 1;
    case 6:
    case 8:
      return 2;
    case 2:
    case 3:
      return 3;
    default:
      return 0;
  }
}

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
