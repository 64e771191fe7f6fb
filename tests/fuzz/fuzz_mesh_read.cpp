// Mesh files of arbitrary bytes read into a connectivity object. The first
// byte chooses the format; formats of two files split the rest at the first
// '@'. What a native file gives is written back in both encodings and read
// again, so the writers run over whatever the readers accept. A native file is
// also read through a window of 16 bytes, which must give the same object.
#include "vis/vis_Connect.h"
#include "vis/vis_ConnectFile_p.h"

#include "FuzzFile.h"
#include "FuzzKit.h"
#include "FuzzMeshFiles.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::QuietKitErrors();
  if (size < 1) return 0;
  const int type = fuzz::MeshFuzzType(data[0]);
  const std::string& base = fuzz::ScratchFile("mesh");
  std::string path;
  if (!fuzz::WriteMeshFiles(type, data + 1, size - 1, base, &path)) return 0;
  vis_Connect* p = vis_ConnectBegin();
  vis_ConnectRead(p, type, path.c_str());
  const int err = vis_ConnectError(p);
  // The readers that take a file through a window read the same through one
  // that records and numbers straddle.
  if (type == -1 || type == -2 || type == -4 || type == -5) {
    size_t& readWindow = vis_connectfile::ReadWindow();
    const size_t saved = readWindow;
    readWindow = 16;
    vis_Connect* small = vis_ConnectBegin();
    vis_ConnectRead(small, type, path.c_str());
    readWindow = saved;
    if (vis_ConnectError(small) != err) std::abort();
    if (err == 0) {
      const std::string a = base + ".a", b = base + ".b";
      vis_ConnectWrite(p, -2, a.c_str());
      vis_ConnectWrite(small, -2, b.c_str());
      if (fuzz::ReadScratch(a) != fuzz::ReadScratch(b)) std::abort();
    }
    vis_ConnectEnd(small);
  }
  if (err == 0) {
    const std::string out = base + ".out";
    for (int wtype : {-1, -2}) {
      vis_ConnectWrite(p, wtype, out.c_str());
      vis_Connect* q = vis_ConnectBegin();
      vis_ConnectRead(q, wtype, out.c_str());
      vis_ConnectError(q);
      vis_ConnectEnd(q);
    }
    vis_ConnectError(p);
  }
  vis_ConnectEnd(p);
  return 0;
}
