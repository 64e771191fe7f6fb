// Placement of an output database's result values: one value of a block into the value
// set of its entity, combined with what is there, resultants in the kit's layout, and the
// rotation of a local-system value.
#include "vdm/vdmodbPlace_p.h"

#include <cstring>

namespace {

// The words of a value set: all-ones bits mark a word no output has written yet.
bool PlaceUndefined(const float& word)
{
  uint32_t bits = 0;
  std::memcpy(&bits, &word, sizeof bits);
  return bits == 0xFFFFFFFFu;
}

bool PlaceUndefined(const double& word)
{
  uint64_t bits = 0;
  std::memcpy(&bits, &word, sizeof bits);
  return bits == ~uint64_t(0);
}

// Written as "not above, not below" so that a value that is not a number becomes 0 too.
template <class T>
T PlaceTiny(double v)
{
  return v > 1e-20 || v < -1e-20 ? T(v) : T(0);
}

// One word under a combine mode; v is the value as read.
template <class T>
void PlaceCombine(T* word, double v, int mode)
{
  if (PlaceUndefined(*word)) {
    *word = PlaceTiny<T>(v);
    return;
  }
  const double stored = double(*word);
  bool replace = true;
  switch (mode) {
    case 1:
      replace = (v < 0 ? -v : v) > (stored < 0 ? -stored : stored);
      break;
    case 2:
      replace = v < 0 ? stored > v : !(stored > v);
      break;
    case 3:
      *word = T(stored + double(PlaceTiny<T>(v)));
      return;
    case 4:
      replace = v > stored;
      break;
    default:
      break;
  }
  if (replace) *word = PlaceTiny<T>(v);
}

// Target component and block component of each mapped value; a negative factor flips
// the sign. The single-precision shell-force block carries one more component before the
// transverse shears than the double-precision one does.
struct PlaceMapEntry {
  int target, source;
  double factor;
};
struct PlaceMap {
  int count;
  PlaceMapEntry entries[5];
};

const PlaceMap* PlaceMapOf(int kind, bool dblblock)
{
  static const PlaceMap shellForceSingle = {
      5, {{0, 0, 1}, {1, 1, 1}, {2, 3, 1}, {6, 4, 1}, {7, 5, 1}}};
  static const PlaceMap shellForceDouble = {
      5, {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}, {6, 3, 1}, {7, 4, 1}}};
  static const PlaceMap shellMoment = {3, {{3, 0, 1}, {4, 1, 1}, {5, 2, 1}}};
  static const PlaceMap beamForce = {3, {{0, 0, 1}, {5, 1, 1}, {4, 2, 1}}};
  static const PlaceMap beamMoment = {3, {{1, 0, 1}, {2, 1, -1}, {3, 2, 1}}};
  switch (kind) {
    case VDM_ODB_RESULTANT_SHELLFORCE:
      return dblblock ? &shellForceDouble : &shellForceSingle;
    case VDM_ODB_RESULTANT_SHELLMOMENT:
      return &shellMoment;
    case VDM_ODB_RESULTANT_BEAMFORCE:
      return &beamForce;
    case VDM_ODB_RESULTANT_BEAMMOMENT:
      return &beamMoment;
    default:
      return nullptr;
  }
}

template <class T, class B>
void PlaceMapResultants(T* target, const B* re, const B* im, int64_t k, int w, int R, int kind,
                        int complexcode)
{
  const PlaceMap* map = PlaceMapOf(kind, sizeof(B) == sizeof(double));
  if (!map || !target || !re) return;
  const bool interleaved = complexcode == VDM_ODB_COMPLEX_INTERLEAVED;
  for (int i = 0; i < map->count; ++i) {
    const PlaceMapEntry& m = map->entries[i];
    if (m.source >= w || m.target >= R) continue;
    const double v = m.factor * double(re[k + m.source]);
    if (!interleaved) {
      target[m.target] = PlaceTiny<T>(v);
      continue;
    }
    target[2 * m.target] = PlaceTiny<T>(v);
    if (im) target[2 * m.target + 1] = PlaceTiny<T>(m.factor * double(im[k + m.source]));
  }
}

template <class T, class B>
void PlaceInto(T* target, const B* re, const B* im, int64_t k, int s, int R, int w, int kind,
               int mode, int complexcode)
{
  if (!re || s < 1 || s > R) return;
  const bool interleaved = complexcode == VDM_ODB_COMPLEX_INTERLEAVED;
  T* first = target + (interleaved ? 2 * (s - 1) : s - 1);
  const int room = R - (s - 1);
  if (kind != VDM_ODB_RESULTANT_NONE) {
    PlaceMapResultants(first, re, im, k, w, room, kind, complexcode);
    return;
  }
  const int count = w < room ? w : room;
  const int step = interleaved ? 2 : 1;
  for (int j = 0; j < count; ++j) PlaceCombine(first + step * j, double(re[k + j]), mode);
  if (!interleaved || !im) return;
  for (int j = 0; j < count; ++j) PlaceCombine(first + 2 * j + 1, double(im[k + j]), mode);
}

template <class B>
void PlaceValuesOf(const B* re, const B* im, int64_t k, int s, int R, int w, float* ftarget,
                   double* dtarget, int kind, int mode, int complexcode)
{
  if (ftarget)
    PlaceInto(ftarget, re, im, k, s, R, w, kind, mode, complexcode);
  else if (dtarget)
    PlaceInto(dtarget, re, im, k, s, R, w, kind, mode, complexcode);
}

const int kPlaceRows[4][6] = {
    {0, 1, 2, 3, 5, 4},
    {0, 1, 3, 0, 0, 0},
    {0, 1, 2, 3, 0, 0},
    {0, 1, 2, 3, 4, 5},
};

template <class T, class B>
void PlaceElemInto(T* target, const B* re, const B* im, int64_t k, int selector, int64_t base,
                   int p, int row, int s, int R, int w, int kind, int complexcode)
{
  if (!re || p < 1 || R < 1) return;
  const bool interleaved = complexcode == VDM_ODB_COMPLEX_INTERLEAVED;
  T* set = target + base + (interleaved ? 2 : 1) * int64_t(R) * (p - 1);
  if (kind != VDM_ODB_RESULTANT_NONE) {
    PlaceMapResultants(set, re, im, k, w, R, kind, complexcode);
    return;
  }
  const int* order = kPlaceRows[row >= 0 && row < 4 ? row : 0];
  // One value set per section-point slot takes the block's components from the first
  // entry of the row; otherwise the output's first component says where in the row.
  const int offset = selector == -4 ? 0 : s - 1;
  if (offset < 0) return;
  const int count = w < R ? w : R;
  for (int i = 0; i < count; ++i) {
    const int at = offset + i;
    const int t = at < 6 ? order[at] : at;
    if (t >= R) continue;
    if (!interleaved) {
      set[t] = PlaceTiny<T>(double(re[k + i]));
      continue;
    }
    set[2 * t] = PlaceTiny<T>(double(re[k + i]));
    if (im) set[2 * t + 1] = PlaceTiny<T>(double(im[k + i]));
  }
}

template <class B>
void PlaceElemValuesOf(const B* re, const B* im, int64_t k, int selector, float* ftarget,
                       double* dtarget, int64_t base, int p, int row, int s, int R, int w, int kind,
                       int complexcode)
{
  if (ftarget)
    PlaceElemInto(ftarget, re, im, k, selector, base, p, row, s, R, w, kind, complexcode);
  else if (dtarget)
    PlaceElemInto(dtarget, re, im, k, selector, base, p, row, s, R, w, kind, complexcode);
}

}  // namespace

void vdm_odbPlaceValues(const float* re, const float* im, int64_t k, int s, int R, int w,
                        float* ftarget, double* dtarget, int kind, int mode, int complexcode)
{
  PlaceValuesOf(re, im, k, s, R, w, ftarget, dtarget, kind, mode, complexcode);
}

void vdm_odbPlaceValuesd(const double* re, const double* im, int64_t k, int s, int R, int w,
                         float* ftarget, double* dtarget, int kind, int mode, int complexcode)
{
  PlaceValuesOf(re, im, k, s, R, w, ftarget, dtarget, kind, mode, complexcode);
}

void vdm_odbMapResultants(float* target, const float* re, const float* im, int64_t k, int w, int R,
                          int kind, int complexcode)
{
  PlaceMapResultants(target, re, im, k, w, R, kind, complexcode);
}

void vdm_odbMapResultantsd(double* target, const float* re, const float* im, int64_t k, int w,
                           int R, int kind, int complexcode)
{
  PlaceMapResultants(target, re, im, k, w, R, kind, complexcode);
}

void vdm_odbMapResultantsdf(float* target, const double* re, const double* im, int64_t k, int w,
                            int R, int kind, int complexcode)
{
  PlaceMapResultants(target, re, im, k, w, R, kind, complexcode);
}

void vdm_odbMapResultantsdd(double* target, const double* re, const double* im, int64_t k, int w,
                            int R, int kind, int complexcode)
{
  PlaceMapResultants(target, re, im, k, w, R, kind, complexcode);
}

void vdm_odbPlaceElemValues(const float* re, const float* im, int64_t k, int selector,
                            float* ftarget, double* dtarget, int64_t B, int p, int row, int s,
                            int R, int w, int kind, int complexcode)
{
  PlaceElemValuesOf(re, im, k, selector, ftarget, dtarget, B, p, row, s, R, w, kind, complexcode);
}

void vdm_odbPlaceElemValuesd(const double* re, const double* im, int64_t k, int selector,
                             float* ftarget, double* dtarget, int64_t B, int p, int row, int s,
                             int R, int w, int kind, int complexcode)
{
  PlaceElemValuesOf(re, im, k, selector, ftarget, dtarget, B, p, row, s, R, w, kind, complexcode);
}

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
