// The kitmeshfile tool's steps on mesh files of arbitrary bytes: convert to
// another format, the quality measures of every element, and the planar
// arrangement of the lines and arcs, each on what the kit reads. Byte 0
// chooses the input format, byte 1 the output format (low three bits) and
// the chord length (next two); formats of two files split the rest at the
// first '@', as in fuzz_mesh_read.
#include <cstdio>
#include <string>

#include "../../tools/kit/KitMeshFile.h"
#include "FuzzKit.h"
#include "FuzzMeshFiles.h"

namespace {

const int kStepsOut[] = {-1, -2, -10, -16, -17};
const float kStepsLength[] = {1.0f, 0.25f, 0.05f, 3.0f};

// The printed lines go nowhere: only what the kit does on the way counts.
FILE* StepsSink()
{
  static FILE* sink = std::fopen("/dev/null", "w");
  return sink;
}

void StepsRemove(const std::string& base)
{
  for (const char* ext : {"", ".points", ".faces"}) std::remove((base + ext).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::QuietKitErrors();
  // Long files only repeat what short ones reach, and slow the search down.
  if (size < 2 || size > 8192 || !StepsSink()) return 0;
  const int type = fuzz::MeshFuzzType(data[0]);
  const int out = kStepsOut[(data[1] & 7) % (sizeof kStepsOut / sizeof kStepsOut[0])];
  const float length = kStepsLength[(data[1] >> 3) & 3];
  const std::string& base = fuzz::ScratchFile("steps");
  std::string path;
  if (!fuzz::WriteMeshFiles(type, data + 2, size - 2, base, &path)) return 0;
  // The summary and listing append: each run starts from no output file.
  const std::string converted = base + ".conv", tessellated = base + ".tess";
  StepsRemove(converted);
  StepsRemove(tessellated);

  vis_Connect* p = vis_ConnectBegin();
  kitmeshfile::Convert(p, type, path.c_str(), out, converted.c_str());
  vis_ConnectError(p);
  vis_ConnectEnd(p);

  p = vis_ConnectBegin();
  vis_ConnectRead(p, type, path.c_str());
  if (vis_ConnectError(p) == 0) kitmeshfile::PrintQuality(p, StepsSink());
  vis_ConnectError(p);
  vis_ConnectEnd(p);

  p = vis_ConnectBegin();
  kitmeshfile::Tessellate(p, type, path.c_str(), out, tessellated.c_str(), length, StepsSink());
  vis_ConnectError(p);
  vis_ConnectEnd(p);
  return 0;
}
