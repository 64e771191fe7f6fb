// The steps of the kitmeshfile tool over a mesh the kit reads: convert to
// another format, print the quality measures of every element, lay the lines
// and arcs into a planar arrangement. Shared by the tool and its fuzz target.
#pragma once

#include <cstdio>
#include <cstring>

#include "vis/vis_Connect.h"
#include "vis/vis_ElemChk.h"
#include "vis/vis_GridFun.h"

#include "KitToolArgs.h"

namespace kitmeshfile {

// A format by name: the kit's file type code that reads it and the one that writes it
// (0 where the kit does only the other). The connectivity reads STL and OBJ under codes of
// its own and writes them through the kit's facet writers.
struct MeshFormat {
  const char* name;
  int read;
  int write;
};

inline constexpr MeshFormat kMeshFormats[] = {
    {"text", -1, -1},     {"binary", -2, -2},         {"stl", -4, 11},     {"stl-binary", -5, 12},
    {"obj", -6, 41},      {"points-faces", -10, -10}, {"noboite", -11, 0}, {"summary", 0, -16},
    {"listing", 0, -17},  {"surface", -19, 0},        {"node", -20, 0},    {"abaqus", 0, 13},
    {"universal", 0, 14}, {"nastran", 0, 18},         {"patran", 0, 20},   {"ansys", 0, 22},
    {"dyna", 0, 25},
};

// A format name that reads (write false) or writes, or the kit's file type code.
inline bool FormatCode(const char* text, bool write, int* code)
{
  for (const MeshFormat& f : kMeshFormats)
    if (std::strcmp(f.name, text) == 0) {
      *code = write ? f.write : f.read;
      return *code != 0;
    }
  return kittool::ParseInt(text, code);
}

// Reads the file into p and, when that succeeds, writes p in the other format.
inline void Convert(vis_Connect* p, int in, const char* inpath, int out, const char* outpath)
{
  vis_ConnectRead(p, in, inpath);
  if (vis_ConnectError(p) == 0) vis_ConnectWrite(p, out, outpath);
}

// One line per element: its id and the measures that apply to it.
inline void PrintQuality(vis_Connect* p, FILE* out)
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
      std::fprintf(out, "elem %d", e);
      for (int t = 0; t < ELEMCHK_MAX; ++t)
        if (r[t] != 0) std::fprintf(out, " %s=%.6g", kNames[t], r[t]);
      std::fprintf(out, "\n");
    }
  }
  vis_ElemChkEnd(chk);
  vis_GridFunEnd(gf);
}

// The arrangement's segments: id, nodes and loop status.
inline void PrintSegments(vis_Connect* p, FILE* out)
{
  int n = 0;
  vis_ConnectNumber(p, SYS_ELEM, &n);
  for (int e = 1; e <= n; ++e) {
    int num = 0, nodes[2] = {0, 0}, status = 0;
    vis_ConnectElemNodeSize(p, e, &num);
    if (num != 2) continue;
    vis_ConnectElemNode(p, e, &num, nodes);
    vis_ConnectElemAssoc(p, 38, 1, &e, &status);
    std::fprintf(out, "seg %d: %d %d status %d\n", e, nodes[0], nodes[1], status);
  }
}

// Reads the line mesh, lays it into p with arcs chorded to length, prints the
// segments and writes p. False when the kit could not make the object.
inline bool Tessellate(vis_Connect* p, int in, const char* inpath, int out, const char* outpath,
                       float length, FILE* print)
{
  vis_Connect* lines = vis_ConnectBegin();
  if (!lines) return false;
  vis_ConnectRead(lines, in, inpath);
  if (vis_ConnectError(lines) == 0) {
    vis_ConnectSetParamf(p, 31, length);
    vis_ConnectTess(p, lines);
    if (vis_ConnectError(p) == 0) {
      PrintSegments(p, print);
      vis_ConnectWrite(p, out, outpath);
    }
  }
  vis_ConnectEnd(lines);
  return true;
}

}  // namespace kitmeshfile
