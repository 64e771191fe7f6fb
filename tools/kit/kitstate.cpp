// Reads a result state file over a native mesh file and lists it, or rewrites
// it in the other form.
//
//   kitstate list MESH STATE [summary|listing|both] [WIDTH]
//   kitstate convert MESH STATE text|binary OUT
//
// MESH is a native mesh file (text or binary), or "-" for a state that needs
// no mesh (node, particle and mode states listed by index). STATE is a state
// file of either form and byte order. WIDTH is the field width of the full
// listing, 9 to 25 (13). Exit status 0, 1 when the kit reports an error, 2
// for a bad command.
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_State.h"
#include "vsy/vsy_Error.h"

#include <cstdio>
#include <cstring>

#include "KitToolArgs.h"

namespace {

int g_stateReports = 0;

void StateToolReport(const char* name, int code, const char* message)
{
  ++g_stateReports;
  std::fprintf(stderr, "kitstate: %s: code %d%s%s\n", name, code, message && *message ? ": " : "",
               message ? message : "");
}

constexpr const char* kStateUsage =
    "usage: kitstate list MESH STATE [summary|listing|both] [WIDTH]\n"
    "       kitstate convert MESH STATE text|binary OUT\n";

int StateToolUsage()
{
  std::fputs(kStateUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv)
{
  kittool::IgnoreFileSizeSignal();
  if (kittool::AsksForHelp(argc, argv))
    return kittool::Help(
        "Lists a result state file over a native mesh file, or rewrites it in the other form.",
        kStateUsage);
  if (argc < 4) return StateToolUsage();
  const bool list = std::strcmp(argv[1], "list") == 0;
  const bool convert = std::strcmp(argv[1], "convert") == 0;
  if ((!list && !convert) || (list && argc > 6) || (convert && argc != 6)) return StateToolUsage();
  int types[2] = {-5, -6}, ntypes = 2, width = 13, form = -1;
  if (list && argc >= 5) {
    if (std::strcmp(argv[4], "summary") == 0)
      ntypes = 1;
    else if (std::strcmp(argv[4], "listing") == 0)
      types[0] = -6, ntypes = 1;
    else if (std::strcmp(argv[4], "both") != 0)
      return StateToolUsage();
    if (argc == 6 && (!kittool::ParseInt(argv[5], &width) || width < 9 || width > 25))
      return StateToolUsage();
  }
  if (convert) {
    if (std::strcmp(argv[4], "binary") == 0)
      form = -2;
    else if (std::strcmp(argv[4], "text") != 0)
      return StateToolUsage();
  }
  vsy_ErrorSetFunc(&StateToolReport);
  vis_Connect* connect = vis_ConnectBegin();
  vis_GridFun* gridfun = vis_GridFunBegin();
  vis_State* state = vis_StateBegin();
  if (std::strcmp(argv[2], "-") != 0) {
    // The native reader tells the two forms apart by their first bytes.
    vis_ConnectRead(connect, -1, argv[2]);
    if (vis_ConnectError(connect) != 0) {
      g_stateReports = 0;
      vis_ConnectRead(connect, -2, argv[2]);
    }
    if (g_stateReports == 0) {
      vis_ConnectGridFun(connect, gridfun);
      vis_StateSetObject(state, 2070, gridfun);
    }
  }
  if (g_stateReports == 0) vis_StateRead(state, -1, argv[3]);
  if (g_stateReports == 0) {
    vis_StateSetSection(state, 0);
    if (list) {
      vis_StateSetParami(state, 16, width);
      for (int i = 0; i < ntypes; ++i) vis_StateList(state, types[i], nullptr, nullptr);
    } else {
      vis_StateWrite(state, nullptr, form, argv[5]);
    }
  }
  std::fflush(stdout);
  vis_StateEnd(state);
  vis_GridFunEnd(gridfun);
  vis_ConnectEnd(connect);
  return g_stateReports == 0 ? 0 : 1;
}
