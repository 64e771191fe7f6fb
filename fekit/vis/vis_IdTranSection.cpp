/*
 * Turns per-element section point counts into a running sum of value counts, reading ids and
 * packed codes through the table lookups and storing each start by element id.
 */
#include "vis/vis_IdTran.h"

#include "vis/vis_Connect.h"
#include "vsy/vsy_Pack.h"

extern "C" {

void vis_IdTranSectionOffsets(vis_IdTran* sections, vis_IdTran* ids, int n, int layout,
                              vis_Connect* connect, int nvalues, int64_t* offsets)
{
  auto element = [&](int i) {
    int id = i;
    if (ids) vis_IdTranGetId(ids, i, &id);
    return id;
  };
  for (int i = 1; i <= n; ++i) {
    const int id = element(i);
    if (id >= 1) offsets[id - 1] = 0;
  }
  int64_t running = 0;
  for (int i = 1; i <= n; ++i) {
    const int id = element(i);
    // Positions past the end of ids read 0 and take no room.
    if (id < 1) continue;
    int factor = 1;
    if (layout == 2) vis_ConnectElemNum(connect, 1, id, &factor);
    if (layout == 3) vis_ConnectNumEIP(connect, id, &factor);
    int packed = 0, code = 0, points = 0;
    vis_IdTranGetId(sections, id, &packed);
    vsy_UnpackTypeNum(packed, &code, &points);
    // An id listed twice keeps its later start, though both positions take room.
    offsets[id - 1] = running;
    // Widening points first keeps the whole product in 64 bits; 5 points, factor 4 and 6 values
    // advance the start by 120.
    running += int64_t(points) * (factor > 0 ? factor : 0) * nvalues;
  }
}

}  // extern "C"
