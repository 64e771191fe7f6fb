// Reads, converts and makes kit meshes: a mesh file of one format written in
// another, a demonstration mesh written to a file, a summary and listing of
// a mesh, or the quality measures of every element on standard output.
//
//   kitmeshfile convert FORMAT IN FORMAT OUT
//   kitmeshfile demo LAYOUT SIZE SHAPE NUMI NUMJ NUMK FORMAT OUT
//   kitmeshfile show FORMAT IN
//   kitmeshfile quality FORMAT IN
//   kitmeshfile tessellate FORMAT IN FORMAT OUT [LENGTH]
//
// FORMAT is a name or the kit's file type code. Read: text, binary, stl, stl-binary,
// obj, points-faces, noboite, surface, node. Written: text, binary, stl, stl-binary, obj,
// points-faces, summary, listing and the solver decks abaqus, universal, nastran, patran,
// ansys, dyna. LAYOUT is 1
// block, 2 cylindrical shell, 3 spherical shell; SHAPE a shape code (0-4, 6,
// 7). tessellate lays the lines and three-node arcs of a line mesh into a
// clean planar arrangement (arcs chorded to LENGTH, default 1), writes it and
// prints each segment with its nodes and loop status (0 bounds the region, 1
// open or excluded, 2 runs into a reversed duplicate). Exit status 0, 1 when the kit reports an error, 2 for a bad command.
#include "vis/vis_Connect.h"
#include "vsy/vsy_Error.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "KitMeshFile.h"

namespace {

using kitmeshfile::FormatCode;
using kitmeshfile::kMeshFormats;
using kitmeshfile::MeshFormat;
using kittool::ParseInt;

int g_reports = 0;

// Every report is printed; only failures (code other than 0) make the exit status 1, a
// notice (what a writer left out of the file) does not.
void PrintReport(const char* name, int code, const char* message)
{
  if (code != 0) ++g_reports;
  std::fprintf(stderr, "kitmeshfile: %s: code %d%s%s\n", name, code,
               message && *message ? ": " : "", message ? message : "");
}

int Usage(FILE* out = stderr)
{
  std::fprintf(out,
               "usage: kitmeshfile convert FORMAT IN FORMAT OUT\n"
               "       kitmeshfile demo LAYOUT SIZE SHAPE NUMI NUMJ NUMK FORMAT OUT\n"
               "       kitmeshfile show FORMAT IN\n"
               "       kitmeshfile quality FORMAT IN\n"
               "       kitmeshfile tessellate FORMAT IN FORMAT OUT [LENGTH]\n"
               "formats read:");
  for (const MeshFormat& f : kMeshFormats)
    if (f.read != 0) std::fprintf(out, " %s", f.name);
  std::fprintf(out, "\nformats written:");
  for (const MeshFormat& f : kMeshFormats)
    if (f.write != 0) std::fprintf(out, " %s", f.name);
  std::fprintf(out, "\nor a file type code of the kit\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv)
{
  kittool::IgnoreFileSizeSignal();
  if (kittool::AsksForHelp(argc, argv)) {
    kittool::Help("Reads, converts, makes and measures kit mesh files.", "");
    Usage(stdout);
    return 0;
  }
  if (argc < 2) return Usage();
  vsy_ErrorSetFunc(PrintReport);
  const char* cmd = argv[1];
  vis_Connect* p = vis_ConnectBegin();
  if (!p) return 1;
  int status = 0, in = 0, out = 0;
  if (std::strcmp(cmd, "convert") == 0 && argc == 6 && FormatCode(argv[2], false, &in) &&
      FormatCode(argv[4], true, &out)) {
    kitmeshfile::Convert(p, in, argv[3], out, argv[5]);
  } else if (std::strcmp(cmd, "demo") == 0 && argc == 10 && FormatCode(argv[8], true, &out)) {
    int v[5];
    char* end = nullptr;
    const float size = std::strtof(argv[3], &end);
    bool ok = end != argv[3] && *end == '\0';
    for (int k = 0; k < 5 && ok; ++k) ok = ParseInt(argv[k == 0 ? 2 : k + 3], &v[k]);
    if (!ok) {
      vis_ConnectEnd(p);
      return Usage();
    }
    vis_ConnectDemo(p, v[0], size, v[1], v[2], v[3], v[4]);
    if (vis_ConnectError(p) == 0) vis_ConnectWrite(p, out, argv[9]);
  } else if (std::strcmp(cmd, "show") == 0 && argc == 4 && FormatCode(argv[2], false, &in)) {
    vis_ConnectRead(p, in, argv[3]);
    if (vis_ConnectError(p) == 0) {
      std::fflush(stdout);
      vis_ConnectWrite(p, -16, "/dev/stdout");
      vis_ConnectWrite(p, -17, "/dev/stdout");
    }
  } else if (std::strcmp(cmd, "quality") == 0 && argc == 4 && FormatCode(argv[2], false, &in)) {
    vis_ConnectRead(p, in, argv[3]);
    if (vis_ConnectError(p) == 0) kitmeshfile::PrintQuality(p, stdout);
  } else if (std::strcmp(cmd, "tessellate") == 0 && (argc == 6 || argc == 7) &&
             FormatCode(argv[2], false, &in) && FormatCode(argv[4], true, &out)) {
    float length = 1.0f;
    if (argc == 7) {
      char* end = nullptr;
      length = std::strtof(argv[6], &end);
      if (end == argv[6] || *end != '\0' || !(length > 0)) {
        vis_ConnectEnd(p);
        return Usage();
      }
    }
    if (!kitmeshfile::Tessellate(p, in, argv[3], out, argv[5], length, stdout)) {
      vis_ConnectEnd(p);
      return 1;
    }
  } else {
    status = Usage();
  }
  vis_ConnectEnd(p);
  return status != 0 ? status : g_reports > 0 ? 1 : 0;
}
