// Output databases of arbitrary results opened by the results scan through the tests'
// in-memory database library, then every result dataset read by the value readers whole
// and by columns. The model has instances of any count with nodes and elements of known
// and unknown type names, whose connectivity mostly names nodes of the instance, and root
// assembly elements; its frames hold field outputs, real or complex, whose blocks sit at
// any position over any instance name, with labels the instances may not hold, any
// width (0 and wider than the output rows among them), value and conjugate counts that
// need not agree with the labels, any section point and local systems of any width, in
// single or double precision. Every dataset the scan makes (the rotation-angle companions
// among them) is read whole and by columns of any numbers, with and without the
// undefined-value mode, into buffers of exactly its record length: no word is written
// past the record and every column offset lies within it.
#include "vdm/vdm_ABALib.h"

#include "FuzzOdbModel.h"
#include "FuzzSupport.h"

#include "FuzzOdbAdapter.h"

#include <string>
#include <vector>

namespace {

// Element types with their node counts, and a count for a type name the kit does not know.
struct OdbBridgeFuzzType {
  const char* name;
  int nodes;
};
const OdbBridgeFuzzType kOdbBridgeFuzzTypes[] = {
    {"C3D8", 8}, {"C3D8R", 8}, {"C3D4", 4}, {"C3D10", 10}, {"C3D20R", 20}, {"S4R", 4},
    {"S3", 3},   {"B31", 2},   {"T3D2", 2}, {"CPS4", 4},   {"M3D4", 4},    {"SC8R", 8}};

odbtest::OdbBuilder OdbBridgeFuzzDatabase(fuzz::Input& in)
{
  odbtest::OdbBuilder b;
  const int ninst = 1 + in.Pick(3);
  for (int i = 0; i <= ninst; ++i) {
    const bool root = i == ninst;
    if (root)
      b.Root();
    else
      b.Instance("P" + std::to_string(i));
    const int nnodes = in.Pick(16);
    for (int k = 1; k <= nnodes; ++k)
      b.Node(in.Pick(8) == 0 ? odbmodelfuzz::Label(in) : k, float(k), float(in.Pick(5)),
             float(in.Pick(3)));
    for (int k = 0, n = in.Pick(root ? 3 : 10); k < n; ++k) {
      std::string type;
      int count = 0;
      if (in.Pick(6) == 0) {
        type = odbmodelfuzz::Type(in);
        count = in.Pick(21);
      } else {
        const OdbBridgeFuzzType& t = kOdbBridgeFuzzTypes[in.Pick(12)];
        type = t.name;
        count = t.nodes + (in.Pick(8) == 0 ? in.Pick(5) - 2 : 0);
      }
      std::vector<int> nodes;
      std::vector<std::string> owners;
      for (int m = 0; m < count; ++m) {
        nodes.push_back(in.Pick(8) == 0 ? odbmodelfuzz::Label(in) : 1 + in.Pick(nnodes + 1));
        owners.push_back(odbmodelfuzz::InstanceName(in, ninst));
      }
      const int label = in.Pick(6) == 0 ? odbmodelfuzz::Label(in) : k + 1;
      if (root)
        b.RootElement(label, type, nodes, owners);
      else
        b.Element(label, type, nodes);
    }
  }
  odbmodelfuzz::Fields(in, b, ninst, true);
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::Input in(data, size);
  odbtest::OdbTestAdapter& adapter = odbtest::OdbTestAdapter::Install();
  vdm_ABALib* lib = odbmodelfuzz::OpenScanned(in, adapter, "bridge.odb", OdbBridgeFuzzDatabase(in));
  if (!lib) return 0;
  if (lib->frame.open) {
    int n = 0;
    vdm_ABALibGetNumDatasets(lib, &n);
    for (int pass = 0; pass < 2; ++pass) {
      vdm_ABALibSetMode(lib, 1, pass);
      for (int idst = 0; idst < n; ++idst) {
        char name[256];
        int64_t lrec = 0;
        int nrow = 0, ncol = 0, type = 0;
        vdm_ABALibInqDataset(lib, idst, name, &lrec, &nrow, &ncol, &type);
        std::vector<unsigned char> buffer;
        std::vector<int64_t> offsets;
        int64_t words = 0;
        odbmodelfuzz::ReadWholeAndColumns(lib, idst, odbmodelfuzz::Columns(in, ncol), &buffer,
                                          &offsets, &words);
      }
    }
    vdm_ABALibError(lib);
    vdm_ABALibClose(lib);
  }
  vdm_ABALibEnd(lib);
  odbtest::OdbTestAdapter::Restore();
  return 0;
}
