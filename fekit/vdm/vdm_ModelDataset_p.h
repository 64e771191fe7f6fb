#pragma once
// Kit-internal: a model buffer made ready for the largest dataset a load will
// read, so that one block serves every dataset of the load.
#include "vdm/vdm_ModelDataset.h"

#include <stdint.h>

namespace vdm_model {

// Room for bytes in b, owned and cleared; an owned block that holds them
// already is kept as it is. False when memory runs out (b then holds nothing).
bool BufferReserve(vdm_ModelBuffer* b, int64_t bytes);

// The index, record length, row count and storage type of the dataset of
// exactly that name: false when absent.
bool DatasetHeader(vdm_Library* library, const char* name, int* idx, int64_t* lrec, int* nrow,
                   int* type);

// The bytes of the values of the dataset of exactly that name (record length
// times value size), 0 when absent or holding none.
int64_t DatasetBytes(vdm_Library* library, const char* name);

}  // namespace vdm_model
