// The part, set, cut-plane and animation command lines on a small model: each input
// starts a project on a model of two parts that share a name, a third part, an element
// set and three states, then sends each of its lines to the command handler. Commands
// that act outside the process are looked up but not run.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "FuzzApplication.h"
#include "FuzzSupport.h"
#include "MqApplication.h"
#include "MqCommandHandler.h"

namespace {

const char kSceneModel[] = R"KXF(*KxF-1.00

*NODES 1
%WITH_ID
1 0 0 0
2 1 0 0
3 1 1 0
4 0 1 0
5 0 2 0
6 1 2 0
7 0 0 1
8 1 0 1
9 1 1 1
10 0 1 1

*ELEMENTS 2
%NODES #1
%NAME "plate"
%WITH_ID
%MAP_NODE_IDS
%PART_ID 1
%QUADS
1 1 2 3 4

*ELEMENTS 3
%NODES #1
%NAME "plate"
%WITH_ID
%MAP_NODE_IDS
%PART_ID 2
%QUADS
2 4 3 6 5

*ELEMENTS 4
%NODES #1
%NAME "block"
%WITH_ID
%MAP_NODE_IDS
%PART_ID 3
%HEXAHEDRONS
3 1 2 3 4 7 8 9 10

*PYXANTGEOMETRY 1
%NAME "model"
%ELEMENTS
%STEP 1
2
3
4
%STEP 2
2
3
4
%STEP 3
2
3
4

*RESULTS 5
%WITH_ID
%DIMENSION 1
%PER_NODE #1
1 0
2 1
3 2
4 3
5 4
6 5
7 6
8 7
9 8
10 9

*PYXANTSCALAR 10
%NAME "Temperature"
%STEP 1
5
%STEP 2
5
%STEP 3
5

*SET 30
%NAME "Left"
%SET_ID 7
%TOTAL_NUM_ITEMS 1
%ELEMENT_SET
%MAP_ITEM_INDICES
%BLOCK #2
1

)KXF";

// The model's file, written once.
const std::string& ModelPath()
{
  static const std::string path = [] {
    const std::string file = fuzz::ScratchPath("scene.kxf");
    std::ofstream(file, std::ios::binary) << kSceneModel;
    return file;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  MqApplication* application = fuzz::Application();
  if (!application || size > 4096) return 0;
  MqCommandHandler* handler = application->GetCommandHandler();
  handler->SetSuppressErrorDialog(true);
  handler->SetStopOnError(false);
  handler->ExecuteCommand(fuzz::Text("project new"));
  handler->ExecuteCommand(fuzz::Text("database add " + ModelPath()));
  handler->ExecuteCommand(fuzz::Text("case database scene.kxf"));
  fuzz::RunCommandLines(application, std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
