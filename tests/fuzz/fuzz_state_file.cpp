// State files of arbitrary bytes, read as text and binary into states over the
// kit model and without a mesh; whatever was read is written back, read again
// and listed. Whatever the file, the state refuses it or holds whole records.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzFile.h"
#include "FuzzKit.h"
#include "../fekit/KitModelFixture.h"
#include "vis/vis_State.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::QuietKitErrors();
  if (size > 65536) return 0;
  const std::string& path = fuzz::ScratchFile("state");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  static kittest::KitModel model;
  const std::string back = path + ".back";
  for (int mesh = 0; mesh < 2; ++mesh)
    for (int type : {-1, -2}) {
      vis_State* st = vis_StateBegin();
      if (mesh) vis_StateSetObject(st, 2070, model.gridfun);
      vis_StateRead(st, type, path.c_str());
      if (vis_StateError(st) == 0) {
        vis_StateSetSection(st, 0);
        vis_StateWrite(st, nullptr, type, back.c_str());
        vis_StateRead(st, type, back.c_str());
        vis_StateError(st);
        vis_StateList(st, -5, nullptr, back.c_str());
        vis_StateList(st, -6, nullptr, back.c_str());
        vis_StateError(st);
      }
      vis_StateEnd(st);
    }
  std::remove(back.c_str());
  return 0;
}
