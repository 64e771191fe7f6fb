// The positions, subsets and section points behind the reading of an output database's
// element, element-node and integration-point results.
#include "vdm/vdmodbElemRead_p.h"

#include "vdm/odbapi/odbapi.h"
#include "vdm/vdmodbMesh_p.h"
#include "vdm/vdmodbPlace_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Group.h"
#include "vis/vis_RotVec.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int kElemReadCodes[3] = {4, 3, 2};
constexpr int kElemReadIntPoint = 3;
constexpr int kElemReadNodal = 1;
// Section-point numbers beyond this do not fit a section code.
constexpr int kElemReadMaxPoint = (1 << 24) - 1;
constexpr int kElemReadShell = 2, kElemReadBeam = 4;

bool ElemReadSkipIntPt(const vdm_ABALib* p)
{
  return p->switches[1] != 0;
}

bool ElemReadIpAsElem(const vdm_ABALib* p)
{
  return p->switches[3] != 0;
}

}  // namespace

int vdm_odbPositionCode(int index)
{
  return index >= 0 && index < 3 ? kElemReadCodes[index] : 0;
}

void vdm_odbPositionAvailability(vdm_ABALib* p, const odbapi::FieldOutput& field,
                                 const int range[2], int* mask, int flags[3], int* convert)
{
  const int numel = p->odbf.numel;
  std::fill(mask, mask + std::max(numel, 0), 0);
  flags[0] = flags[1] = flags[2] = 0;
  *convert = 0;
  const bool skipip = ElemReadSkipIntPt(p);
  for (int i = std::max(range[0], 0); i <= std::min(range[1], 2); ++i) {
    const int code = kElemReadCodes[i];
    if (code == kElemReadIntPoint && skipip) continue;
    const std::unique_ptr<odbapi::FieldOutput> subset = field.getSubset(code);
    if (!subset) continue;
    for (const odbapi::BulkBlock* block : subset->bulkDataBlocks()) {
      if (block->position() == kElemReadNodal) continue;
      const odbapi::Span<int> labels = block->elementLabels();
      if (labels.empty()) continue;
      vdm_odbInstance* r = vdm_odbInstanceOf(p, block->instanceName());
      if (!r) continue;
      // Element-node and integration-point blocks repeat an element's label once per
      // value: a label like the one before maps to the same element. The distinct ones
      // are mapped a run at a time.
      constexpr int kRun = 512;
      int run[kRun], globals[kRun];
      int n = 0;
      const auto flush = [&]() {
        vdm_odbGlobalElems(p, r, n, run, globals);
        for (int j = 0; j < n; ++j)
          if (globals[j] >= 1 && globals[j] <= numel) mask[globals[j] - 1] |= 1 << i;
        n = 0;
      };
      for (std::size_t k = 0; k < labels.size; ++k) {
        if (k > 0 && labels[k] == labels[k - 1]) continue;
        run[n++] = labels[k];
        if (n == kRun) flush();
      }
      flush();
    }
  }
  // Integration-point values are read only where elements lack the position the kit
  // keeps them at: the database then converts them.
  const int kept = ElemReadIpAsElem(p) ? 1 : 4;
  for (int e = 0; e < numel; ++e) {
    const int m = mask[e];
    if ((m & 2) && !(m & kept)) *convert = 1;
    for (int i = 0; i < 3; ++i)
      if (m & (1 << i)) flags[i] = 1;
  }
}

std::unique_ptr<odbapi::FieldOutput> vdm_odbSubsetByPosition(vdm_ABALib* p,
                                                             const odbapi::FieldOutput& field,
                                                             int code)
{
  if (code == kElemReadIntPoint) code = ElemReadIpAsElem(p) ? 4 : 2;
  return field.getSubset(code);
}

bool vdm_odbBlockSectionPoint(vdm_ABALib* p, const odbapi::BulkBlock& block, int* sp, int* shell,
                              int* beam)
{
  *shell = *beam = 0;
  const std::optional<odbapi::SectionPoint> point = block.sectionPoint();
  const int number = point ? point->number : -1;
  if (number < -1 || number > kElemReadMaxPoint) {
    *sp = 0;
    return false;
  }
  // Without a section point (or with point 0) the element holds one value set.
  *sp = number >= 1 ? number : 1;
  vdm_odbInstance* r = vdm_odbInstanceOf(p, block.instanceName());
  if (!r) return true;
  for (int label : block.elementLabels()) {
    int e = vdm_odbGlobalElem(p, r, label);
    if (!e) continue;
    int feature = 0;
    vis_ConnectElemAssoc(p->connect, VIS_FEATYPE, 1, &e, &feature);
    *shell = feature == kElemReadShell;
    *beam = feature == kElemReadBeam;
    break;
  }
  return true;
}

int vdm_odbSectionSlot(vis_Group* group, int selector, int e, int sp)
{
  if (selector != -4) return 1;
  if (!group || e < 1 || sp < 1) return 0;
  int nument = 0, parent = 0, child = 0;
  vis_GroupInq(group, &nument, &parent, &child);
  if (e > nument) return 0;
  int flag = 0;
  vis_GroupGetEntFlag(group, e, sp, &flag);
  if (!flag) return 0;
  int count = 0;
  vis_GroupNthEntFlag(group, e, sp, &count);
  return count;
}

bool vdm_odbRotationAngles(int m, const float* f, const double* d, int64_t o, double angles[3])
{
  angles[0] = angles[1] = angles[2] = 0.0;
  if (m < 2 || (!f && !d)) return false;
  double q[4] = {0.0, 0.0, 0.0, 0.0};
  const int n = m == 4 ? 4 : 2;
  double len = 0.0;
  for (int j = 0; j < n; ++j) {
    q[j] = d ? d[o + j] : double(f[o + j]);
    len += q[j] * q[j];
  }
  // Single-precision values are unit only to their rounding, and a zero (or not a
  // number) value names no rotation: the matrix of anything but a unit quaternion is no
  // rotation, and its angles would be meaningless.
  len = std::sqrt(len);
  if (!(len > 0.0) || !std::isfinite(len)) return false;
  for (int j = 0; j < n; ++j) q[j] /= len;
  double r[9];
  vdm_odbQuatToMatrix(m, q, r);
  vis_RotMatToRotVec(r, angles);
  for (int j = 0; j < 3; ++j) angles[j] = angles[j] * 180.0 / 3.141592653589793;
  return true;
}
