// A nodal reader put together from the shared field-output steps of the dataset read, for
// the tests and the fuzz target of the read: it proves the steps fit together the way the
// field-output readers use them.
#pragma once

#include "vdm/odbapi/odbapi.h"
#include "vdm/vdmodbRead_p.h"

#include <cstdint>
#include <vector>

namespace odbtest {

// A nodal reader put together from the shared steps: the entry's frame, its output rows,
// a pass per instance set (or over the whole output), each block's labels as global nodes
// and each node's start word; values replace what is there.
inline void ReadNodalThroughSteps(vdm_odbRead& r)
{
  vdm_odbFieldUndefFill(r);
  const odbapi::Frame* frame = vdm_odbReadFrame(r);
  if (!frame) return;
  std::vector<int> globals;
  for (int j = 1; j <= vdm_odbOutputRowCount(r); ++j) {
    vdm_odbOutputRow row;
    if (!vdm_odbOutputRowAt(r, j, &row)) return;
    vdm_odbForEachPass(r, frame->get(row.name), [&](const odbapi::FieldOutput& pass) {
      for (const odbapi::BulkBlock* b : pass.bulkDataBlocks()) {
        if (b->position() != 1 || row.first < 1) continue;
        vdm_odbBlockGlobals(r.p, *b, 1, &globals);
        const odbapi::Span<float> values = b->data();
        const std::size_t w = std::size_t(b->width() > 0 ? b->width() : 0);
        for (std::size_t i = 0; i < globals.size(); ++i) {
          const int64_t start = vdm_odbEntityStart(&r, globals[i], r.words);
          if (start < 0) continue;
          vdm_odbUndefToZero(r, start, r.words);
          for (std::size_t k = 0; k < w && i * w + k < values.size; ++k) {
            const int64_t at = start + row.first - 1 + int64_t(k);
            if (row.first - 1 + int64_t(k) >= r.nrow) break;
            if (r.dbl)
              static_cast<double*>(r.data)[at] = values[i * w + k];
            else
              static_cast<float*>(r.data)[at] = values[i * w + k];
          }
        }
      }
    });
  }
}

}  // namespace odbtest
