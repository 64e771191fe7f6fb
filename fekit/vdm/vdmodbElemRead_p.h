#pragma once
/* What the reading of element, element-node and integration-point results
 * asks of a field output before its values are placed: the positions its
 * elements have values at, the subset of one position (integration-point
 * data asked where the kit keeps them), and the section point and element
 * category of one block.
 *
 * Position table: index 0 is position code 4 (one value per element), index 1
 * code 3 (integration points), index 2 code 2 (element nodal). Two switches of
 * the library steer it: flag 0x1000 keeps integration-point data as one value
 * per element (else per element node), flag 0x100 never uses them.
 *
 * Nothing here reports an error: values whose labels or instance names name
 * no element are passed over. The interface's errors pass to the caller's
 * guard. */

#include "vdm/vdm_ABALib.h"

#include <cstdint>
#include <memory>  // for the subset handed back

typedef struct vis_Group vis_Group;

namespace odbapi {
class BulkBlock;
class FieldOutput;
}  // namespace odbapi

/* The position code of a table index 0..2; 0 for any other index. */
int vdm_odbPositionCode(int index);

/* Which of the positions of table indices range[0]..range[1] the field
 * output's elements have values at. mask holds one int per element of the
 * model (numel); every entry is cleared, then bit 1 << i set for each element
 * with a value at index i (blocks at nodes and blocks without element labels
 * give none; integration points not looked at with flag 0x100). flags[i]:
 * some element has bit i. *convert: some element has integration-point values
 * but none at the position they are kept at (one value per element with flag
 * 0x1000, else element nodal). */
void vdm_odbPositionAvailability(vdm_ABALib* p, const odbapi::FieldOutput& field,
                                 const int range[2], int* mask, int flags[3], int* convert);

/* The subset of the field output at a position code; code 3 is asked as code
 * 4 with flag 0x1000, else as code 2, so that the values come where the kit
 * keeps integration-point data. */
std::unique_ptr<odbapi::FieldOutput> vdm_odbSubsetByPosition(vdm_ABALib* p,
                                                             const odbapi::FieldOutput& field,
                                                             int code);

/* The section point of a block, *sp (1 for a block without one, or with
 * point 0), and the category of its first element that the model holds:
 * *shell 1 for a shell, *beam 1 for a beam. false, with *sp 0, for a point
 * number that cannot be a section slot (below -1, or beyond 2^24 - 1, the
 * section-code range): the block's values are not to be placed. */
bool vdm_odbBlockSectionPoint(vdm_ABALib* p, const odbapi::BulkBlock& block, int* sp, int* shell,
                              int* beam);

/* The section slot (from 1) of point sp of element e in the section-point
 * group of the dataset: 1 unless the selector is -4 (one value set per
 * slot); else the count of the element's flagged points up to sp, and 0 when
 * the group is missing or does not flag sp for e (the value is skipped). */
int vdm_odbSectionSlot(vis_Group* group, int selector, int e, int sp);

/* The rotation angles, in degrees, of local-system value o of a block whose
 * local-system values are m each (f single or d double precision, the other
 * NULL): the rotation vector of the value's quaternion (m 4) or planar
 * rotation (other m), scaled to unit length first. false, with the angles
 * 0, for m below 2 and for a value of length 0 or not a number: such a value
 * holds no rotation and the reader places nothing. */
bool vdm_odbRotationAngles(int m, const float* f, const double* d, int64_t o, double angles[3]);
