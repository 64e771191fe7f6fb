#pragma once
// A model written by one of the kit's model writers, and what the project's strictest check
// of that format finds wrong in the file: shared by the tests that read written models back.
#include <string>
#include <vector>

#include "InputDeckCrossRef.h"
#include "KitTestSupport.h"
#include "ModelFileSupport.h"
#include "NasDeckCrossRef.h"
#include "Op2CrossRef.h"
#include "TempDir.h"
#include "vis/vis_Model.h"

namespace kittest {

// The model written as file type `type` of vis_ModelWrite (10: the OUTPUT2 export) at path;
// the code, and the messages of the notices (code 0) where asked.
inline int WriteModelAs(vis_Model* model, int type, const std::string& path,
                        std::vector<std::string>* notices = nullptr)
{
  ErrorRecorder errors;
  int code = 0;
  if (type == 10) {
    code = WriteOutput2(model, path);
  } else {
    vis_ModelWrite(model, type, path.c_str());
    code = vis_ModelError(model);
  }
  if (notices)
    for (const Report& r : errors.All())
      if (r.code == 0) notices->push_back(r.message);
  return code;
}

// What the strictest check the project has for the format of file type `type` (18
// NASTRAN, 13 Abaqus, 10 OUTPUT2, else ANSYS) finds wrong in the file at path.
inline std::string StrictFaults(int type, const std::string& path)
{
  if (type == 10) return Op2CrossRefFaults(path);
  const std::string text = TempDir::Read(path);
  if (type == 18) return NasCrossRefFaults(text);
  if (type == 13) return AbaCrossRefFaults(text);
  return AnsCrossRefFaults(text);
}

}  // namespace kittest
