// Builds a small kit mesh from a text script and prints what the mesh answers:
// counts, node lists, faces and edges, neighbours across them, and the elements
// and nodes around each node. The script language is described in
// KitMeshScript.h.
//
//   kitmesh [script]        (standard input without a file name)
#include <cstdio>
#include <string>

#include "KitMeshScript.h"
#include "KitToolArgs.h"

int main(int argc, char** argv)
{
  kittool::IgnoreFileSizeSignal();
  if (kittool::AsksForHelp(argc, argv))
    return kittool::Help(
        "Builds a small kit mesh from a text script (standard input without a file) and prints "
        "what the mesh answers.",
        "usage: kitmesh [script]\n");
  if (argc > 2) {
    std::fprintf(stderr, "usage: kitmesh [script]\n");
    return 2;
  }
  FILE* in = argc == 2 ? std::fopen(argv[1], "rb") : stdin;
  if (!in) {
    std::fprintf(stderr, "kitmesh: cannot open %s\n", argv[1]);
    return 2;
  }
  std::string text;
  char buf[4096];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, in)) > 0) text.append(buf, got);
  if (in != stdin) std::fclose(in);
  std::string out;
  kitmesh::Script script;
  const int bad = script.Run(text, &out);
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (bad != 0) {
    std::fprintf(stderr, "kitmesh: line %d refused\n", bad);
    return 1;
  }
  return 0;
}
