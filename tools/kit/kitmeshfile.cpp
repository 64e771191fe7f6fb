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
// FORMAT is a name (text, binary, stl, stl-binary, obj, points-faces, noboite,
// surface, node, summary, listing) or the kit's file type code. LAYOUT is 1
// block, 2 cylindrical shell, 3 spherical shell; SHAPE a shape code (0-4, 6,
// 7). tessellate lays the lines and three-node arcs of a line mesh into a
// clean planar arrangement (arcs chorded to LENGTH, default 1), writes it and
// prints each segment with its nodes and loop status (0 bounds the region, 1
// open or excluded, 2 runs into a reversed duplicate). Exit status 0, 1 when the kit reports an error, 2 for a bad command.
#include "vis/vis_Connect.h"
#include "vis/vis_ElemChk.h"
#include "vis/vis_GridFun.h"
#include "vsy/vsy_Error.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "KitToolArgs.h"

namespace {

using kittool::ParseInt;

struct MeshFormat {
  const char* name;
  int code;
};

const MeshFormat kMeshFormats[] = {
    {"text", -1},     {"binary", -2},        {"stl", -4},      {"stl-binary", -5},
    {"obj", -6},      {"points-faces", -10}, {"noboite", -11}, {"summary", -16},
    {"listing", -17}, {"surface", -19},      {"node", -20},
};

bool FormatCode(const char* text, int* code)
{
  for (const MeshFormat& f : kMeshFormats)
    if (std::strcmp(f.name, text) == 0) return *code = f.code, true;
  return ParseInt(text, code);
}

int g_reports = 0;

void PrintReport(const char* name, int code, const char* message)
{
  ++g_reports;
  std::fprintf(stderr, "kitmeshfile: %s: code %d%s%s\n", name, code,
               message && *message ? ": " : "", message ? message : "");
}

// One line per element: its id and the measures that apply to it.
void PrintQuality(vis_Connect* p)
{
  static const char* const kNames[ELEMCHK_MAX] = {
      "measure",   "jacratio",  "jacmin",        "aspect",        "taper",       "skew",
      "twist",     "dirchange", "circumratio",   "anglemin",      "warpnormal",  "centroidx",
      "centroidy", "centroidz", "altituderatio", "cornerjacmin",  "dimension",   "order",
      "equivedge", "anglemax",  "dihedralmin",   "dihedralmax",   "faceorient",  "edgemin",
      "edgemax",   "warpfold",  "faceskew",      "midnodeoffset", "cornervolume"};
  vis_GridFun* gf = vis_GridFunBegin();
  vis_ElemChk* chk = vis_ElemChkBegin();
  if (gf && chk) {
    vis_ConnectGridFun(p, gf);
    vis_ElemChkSetObject(chk, VIS_GRIDFUN, gf);
    vis_ElemChkSetType(chk, -1, 1);
    int n = 0;
    vis_ConnectNumber(p, SYS_ELEM, &n);
    for (int e = 1; e <= n; ++e) {
      double r[ELEMCHK_MAX];
      vis_ElemChkDatadv(chk, e, r);
      std::printf("elem %d", e);
      for (int t = 0; t < ELEMCHK_MAX; ++t)
        if (r[t] != 0) std::printf(" %s=%.6g", kNames[t], r[t]);
      std::printf("\n");
    }
  }
  vis_ElemChkEnd(chk);
  vis_GridFunEnd(gf);
}

// The arrangement's segments: id, nodes and loop status.
void PrintSegments(vis_Connect* p)
{
  int n = 0;
  vis_ConnectNumber(p, SYS_ELEM, &n);
  for (int e = 1; e <= n; ++e) {
    int num = 0, nodes[2] = {0, 0}, status = 0;
    vis_ConnectElemNodeSize(p, e, &num);
    if (num != 2) continue;
    vis_ConnectElemNode(p, e, &num, nodes);
    vis_ConnectElemAssoc(p, 38, 1, &e, &status);
    std::printf("seg %d: %d %d status %d\n", e, nodes[0], nodes[1], status);
  }
}

int Usage()
{
  std::fprintf(stderr,
               "usage: kitmeshfile convert FORMAT IN FORMAT OUT\n"
               "       kitmeshfile demo LAYOUT SIZE SHAPE NUMI NUMJ NUMK FORMAT OUT\n"
               "       kitmeshfile show FORMAT IN\n"
               "       kitmeshfile quality FORMAT IN\n"
               "       kitmeshfile tessellate FORMAT IN FORMAT OUT [LENGTH]\n"
               "formats:");
  for (const MeshFormat& f : kMeshFormats) std::fprintf(stderr, " %s", f.name);
  std::fprintf(stderr, "\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc < 2) return Usage();
  vsy_ErrorSetFunc(PrintReport);
  const char* cmd = argv[1];
  vis_Connect* p = vis_ConnectBegin();
  if (!p) return 1;
  int status = 0, in = 0, out = 0;
  if (std::strcmp(cmd, "convert") == 0 && argc == 6 && FormatCode(argv[2], &in) &&
      FormatCode(argv[4], &out)) {
    vis_ConnectRead(p, in, argv[3]);
    if (vis_ConnectError(p) == 0) vis_ConnectWrite(p, out, argv[5]);
  } else if (std::strcmp(cmd, "demo") == 0 && argc == 10 && FormatCode(argv[8], &out)) {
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
  } else if (std::strcmp(cmd, "show") == 0 && argc == 4 && FormatCode(argv[2], &in)) {
    vis_ConnectRead(p, in, argv[3]);
    if (vis_ConnectError(p) == 0) {
      std::fflush(stdout);
      vis_ConnectWrite(p, -16, "/dev/stdout");
      vis_ConnectWrite(p, -17, "/dev/stdout");
    }
  } else if (std::strcmp(cmd, "quality") == 0 && argc == 4 && FormatCode(argv[2], &in)) {
    vis_ConnectRead(p, in, argv[3]);
    if (vis_ConnectError(p) == 0) PrintQuality(p);
  } else if (std::strcmp(cmd, "tessellate") == 0 && (argc == 6 || argc == 7) &&
             FormatCode(argv[2], &in) && FormatCode(argv[4], &out)) {
    float length = 1.0f;
    if (argc == 7) {
      char* end = nullptr;
      length = std::strtof(argv[6], &end);
      if (end == argv[6] || *end != '\0' || !(length > 0)) {
        vis_ConnectEnd(p);
        return Usage();
      }
    }
    vis_Connect* lines = vis_ConnectBegin();
    if (!lines) {
      vis_ConnectEnd(p);
      return 1;
    }
    vis_ConnectRead(lines, in, argv[3]);
    if (vis_ConnectError(lines) == 0) {
      vis_ConnectSetParamf(p, 31, length);
      vis_ConnectTess(p, lines);
      if (vis_ConnectError(p) == 0) {
        PrintSegments(p);
        vis_ConnectWrite(p, out, argv[5]);
      }
    }
    vis_ConnectEnd(lines);
  } else {
    status = Usage();
  }
  vis_ConnectEnd(p);
  return status != 0 ? status : g_reports > 0 ? 1 : 0;
}
