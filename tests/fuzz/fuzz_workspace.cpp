// Workspace files from outside: each input is written as a ".jxp" beside a small result
// file and opened into a fresh project. Damaged archives, XML and item-set members must
// fail with a recorded error or open, never crash or read past a member. The same bytes
// are then read as the user's custom legends file and custom tools file, which live in
// the user's data folder beside the workspaces.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzApplication.h"
#include "FuzzSupport.h"
#include "KxArray.h"
#include "KxQString.h"
#include "MqApplication.h"
#include "MqCustomLegend.h"
#include "MqCustomTools.h"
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

  static const bool dataFolderSet =
      setenv("XDG_DATA_HOME", fuzz::ScratchPath("data").c_str(), 1) == 0;
  if (!dataFolderSet) return 0;
  MqCustomLegendsManager legends;
  const KxString legendsFile = legends.GetFileName();
  if (legendsFile.IsBlank() ||
      !fuzz::WriteScratch(KxQToQString(legendsFile).toStdString(),
                          std::string(reinterpret_cast<const char*>(data), size)))
    return 0;
  const bool read = legends.ReadFromFile();
  fuzz::Check(read || legends.HasError(), "a failed legends read records its reason");
  for (int i = 0; i < legends.GetCount(); i++) {
    MqCustomLegend* legend = legends.GetLegend(i);
    for (int k = 1; k < legend->GetLevelCount(); k++)
      fuzz::Check(legend->GetLevel(k - 1)->GetFrom() <= legend->GetLevel(k)->GetTo(),
                  "levels stay in order");
    legend->FitToRange();
  }

  const KxString toolsFile = MqCustomTools::GetUserFileName();
  if (!fuzz::WriteScratch(KxQToQString(toolsFile).toStdString(),
                          std::string(reinterpret_cast<const char*>(data), size)))
    return 0;
  MqCustomTools tools;
  const KxStringArray titles = tools.GetToolTitles(true);
  for (int i = 0; i < titles.GetCount(); i++) {
    tools.GetToolCommands(titles[i]);
    if (i > 0) tools.MoveTool(titles[i], titles[0]);
  }
  if (titles.GetCount() > 0) tools.RemoveTool(titles[titles.GetCount() - 1]);
  return 0;
}
