// Workspace files from outside: each input is written as a ".jxp" beside a small result
// file and opened into a fresh project. Damaged archives, XML and item-set members must
// fail with a recorded error or open, never crash or read past a member.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzApplication.h"
#include "FuzzSupport.h"
#include "MqApplication.h"
#include "MqProject.h"

namespace {

// A plate of one quadrilateral in one state, which the seeds name as "plate.kxf".
const char kfws_Plate[] =
    "*KxF-1.00\n\n*NODES 1\n%WITH_ID\n1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n\n"
    "*ELEMENTS 2\n%NODES #1\n%NAME \"plate\"\n%WITH_ID\n%MAP_NODE_IDS\n%PART_ID 1\n%QUADS\n"
    "1 1 2 3 4\n\n*PYXANTGEOMETRY 1\n%NAME \"plate\"\n%STEP 1\n%ELEMENTS\n2\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  MqApplication* application = fuzz::Application();
  if (!application || size > 65536) return 0;
  static const bool plateWritten = fuzz::WriteScratch(fuzz::ScratchPath("plate.kxf"), kfws_Plate);
  if (!plateWritten) return 0;
  const std::string path = fuzz::ScratchPath("input.jxp");
  if (!fuzz::WriteScratch(path, std::string(reinterpret_cast<const char*>(data), size))) return 0;
  application->CloseProject();
  if (!application->CreateNewProject(false)) return 0;
  MqProject* project = application->GetProject();
  const bool opened = project->Open(fuzz::PathText(path));
  fuzz::Check(opened || project->HasError(), "a failed open records its reason");
  application->CloseProject();
  return 0;
}
