// Id-table helpers for the kit's readers, beside the C interface.
#ifndef VIS_IDTRAN_P_H
#define VIS_IDTRAN_P_H

#include "vis/vis_IdTran.h"

namespace vis_idtran {

// Ids first, first + 1, ... at indices index ... index + count - 1, leaving the table as that
// many vis_IdTranSetId calls do; an empty table given them from index 1, or a table of ids
// counting up given the ids that follow its last at the indices that follow, takes them in
// one step.
void SetIdRun(vis_IdTran* p, int index, int count, int first);

// The one id `id` at indices index ... index + count - 1, leaving the table as that many
// vis_IdTranSetId calls do; a table holding no array, whose every entry is that id (a table
// of zeros kept beside another), takes them in one step.
void SetIdSame(vis_IdTran* p, int index, int count, int id);

// Ids ids[0 .. count - 1] at indices index on, leaving the table as that many
// vis_IdTranSetId calls do: as one run (SetIdRun) where they count up, as a solver numbers
// its grids and elements mostly, else one by one.
void SetIds(vis_IdTran* p, int index, int count, const int* ids);

}  // namespace vis_idtran

#endif
