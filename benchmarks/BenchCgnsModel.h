#pragma once
// A kit CGNS library opened to write a model into an HDF5 file in double precision, with the
// model written: how the benchmarks that make CGNS files through the kit's writer make them.
// The caller reads the outcome with vdm_CGNSVLibError, then closes and ends the library.
#include "vdm/vdm_CGNSVLib.h"

struct vis_Model;

namespace benchcgns {

inline vdm_CGNSVLib* OpenWithModel(const char* path, vis_Model* model)
{
  vdm_CGNSVLib* writer = vdm_CGNSVLibBegin();
  vdm_CGNSVLibSetFlags(writer, 0x10);
  vdm_CGNSVLibSetWriteFileType(writer, 1);
  vdm_CGNSVLibSetStatus(writer, 2);
  vdm_CGNSVLibOpen(writer, 0, path, 26);
  vdm_CGNSVLibWriteModel(writer, model);
  return writer;
}

}  // namespace benchcgns
