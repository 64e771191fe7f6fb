// Output-database models of arbitrary content opened by the Abaqus result library through
// the tests' in-memory database library: instances of nodes and elements with any labels,
// type names, node counts and section categories, root-assembly elements naming any
// instance, display bodies, IVOL frames and field outputs of any blocks; then the
// integration-point counts, the section layout of a dataset over flagged section points
// and the classification of every field output.
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_ABALibElemType.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdmodbMesh_p.h"
#include "vdm/vdmodbResults_p.h"
#include "vis/vis_Group.h"

#include "FuzzSupport.h"

// The database library of the tests is a fixture of the test tree: compiled in here, as
// the fuzz targets link the program's libraries only.
#include "tests/fekit/odb/OdbTestAdapter.cpp"
#include "tests/fekit/odb/OdbTestMesh.cpp"
#include "tests/fekit/odb/OdbTestMat.cpp"
#include "tests/fekit/odb/OdbTestSteps.cpp"

#include <string>
#include <vector>

namespace {

const char* const kOdbFuzzTypes[] = {"C3D27",  "C3D20", "C3D15V", "CONN3D2", "S4R",        "B31",
                                     "GK3D6L", "XYZ",   "",       "CONN",    "C3D8RHT1234"};
const char* const kOdbFuzzCategories[] = {"", "A", "B", "C"};
const char* const kOdbFuzzPoints[] = {
    "SNEG, Layer = 1", "Layer = 1", "Layer = 2", "Layer = 99999999",
    "Layer = -3",      "x",         "SNEG",      "Layer = "};

int OdbFuzzLabel(fuzz::Input& in)
{
  return in.Pick(48) - 4;
}

std::string OdbFuzzType(fuzz::Input& in)
{
  const int pick = in.Pick(40);
  if (pick < 11) return kOdbFuzzTypes[pick];
  return std::string(vdm_ABALibElemTypes[in.Pick(VDM_ABA_NUMELEMTYPE)].name) +
         (pick % 2 ? "R" : "");
}

std::string OdbFuzzInstanceName(fuzz::Input& in, int ninst)
{
  const int pick = in.Pick(ninst + 2);
  if (pick < ninst) return "P" + std::to_string(pick);
  return pick == ninst ? std::string() : std::string("NOWHERE");
}

const char* const kOdbFuzzFieldNames[] = {"S",       "U",        "UR3", "SDV1",   "Extrap. S",
                                          "A B.C:D", "S_OUTPUT", "",    "STATUS", "PDLOAD"};

// A frame of field outputs of any data type, with blocks at any position over any
// instance name, with label arrays and element counts that need not agree, any section
// point, values in either precision and local systems of any width.
void OdbFuzzFields(fuzz::Input& in, odbtest::OdbBuilder& b, int ninst)
{
  if (in.Pick(2) == 0) return;
  b.Step("Fields").Frame(1, 0.0, "");
  for (int f = 0, n = in.Pick(4); f < n; ++f) {
    b.Field(kOdbFuzzFieldNames[in.Pick(10)], in.Pick(11), {}, in.Pick(4) == 0);
    for (int k = 0, m = in.Pick(4); k < m; ++k) {
      std::vector<int> labels;
      for (int e = 0, count = in.Pick(10); e < count; ++e) labels.push_back(OdbFuzzLabel(in));
      b.Block(in.Pick(10), OdbFuzzInstanceName(in, ninst), labels, 1 + in.Pick(6));
      if (in.Pick(3) == 0) {
        std::vector<int> elements, nodes;
        for (int e = 0, count = in.Pick(12); e < count; ++e) elements.push_back(OdbFuzzLabel(in));
        for (int e = 0, count = in.Pick(12); e < count; ++e) nodes.push_back(OdbFuzzLabel(in));
        b.BlockLabels(elements, nodes, in.Pick(6) - 1);
      }
      if (in.Pick(3) == 0) b.BlockSectionPoint(in.Pick(4) == 0 ? in.Int32() : in.Pick(8) - 1);
      const bool dbl = in.Pick(2) != 0;
      if (dbl) b.BlockDouble();
      if (in.Pick(2)) {
        std::vector<double> lcs;
        for (int v = 0, count = in.Pick(48); v < count; ++v)
          lcs.push_back((in.Pick(201) - 100) / 50.0);
        b.BlockLocalSystems(lcs, dbl);
      }
    }
  }
}

odbtest::OdbBuilder OdbFuzzDatabase(fuzz::Input& in)
{
  odbtest::OdbBuilder b;
  const int ninst = in.Pick(4);
  for (int i = 0; i <= ninst; ++i) {
    if (i < ninst)
      b.Instance("P" + std::to_string(i));
    else
      b.Root();
    for (int c = 0, n = in.Pick(3); c < n; ++c) {
      std::vector<std::string> points;
      for (int k = 0, m = in.Pick(8); k < m; ++k) points.push_back(kOdbFuzzPoints[in.Pick(8)]);
      b.Category(kOdbFuzzCategories[1 + c], points);
    }
    for (int k = 0, n = in.Pick(20); k < n; ++k) b.Node(OdbFuzzLabel(in), 0.0f, 1e-21f, 1.0f);
    for (int k = 0, n = in.Pick(20); k < n; ++k) {
      const std::string type = OdbFuzzType(in);
      std::vector<int> nodes;
      std::vector<std::string> owners;
      for (int m = 0, count = in.Pick(30); m < count; ++m) {
        nodes.push_back(OdbFuzzLabel(in));
        owners.push_back(OdbFuzzInstanceName(in, ninst));
      }
      if (in.Pick(2)) owners.resize(std::size_t(in.Pick(int(owners.size()) + 1)));
      const std::string cat = kOdbFuzzCategories[in.Pick(4)];
      if (i < ninst)
        b.Element(OdbFuzzLabel(in), type, nodes, cat);
      else
        b.RootElement(OdbFuzzLabel(in), type, nodes, owners, cat);
    }
  }
  for (int k = 0, n = in.Pick(3); k < n; ++k) {
    std::vector<odbapi::ReferenceNode> refs;
    for (int r = 0; r < 3; ++r) refs.push_back({OdbFuzzLabel(in), OdbFuzzInstanceName(in, ninst)});
    b.DisplayBody(OdbFuzzInstanceName(in, ninst), refs);
  }
  for (int f = 0, n = in.Pick(3); f < n; ++f) {
    std::vector<odbtest::TestBlock> blocks;
    for (int k = 0, m = in.Pick(3); k < m; ++k) {
      std::vector<int> labels;
      std::vector<std::vector<int>> points;
      for (int e = 0, count = in.Pick(6); e < count; ++e) {
        labels.push_back(OdbFuzzLabel(in));
        points.push_back({in.Pick(12) - 2, in.Pick(12)});
      }
      odbtest::TestBlock block = odbtest::IvolBlock(OdbFuzzInstanceName(in, ninst), labels, points);
      if (in.Pick(4) == 0) block.blockPosition = in.Pick(6);
      if (in.Pick(4) == 0) block.elements = in.Pick(9);
      blocks.push_back(std::move(block));
    }
    b.IvolFrame(blocks);
  }
  OdbFuzzFields(in, b, ninst);
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::Input in(data, size);
  odbtest::OdbTestAdapter& adapter = odbtest::OdbTestAdapter::Install();
  adapter.Add("fuzz.odb", OdbFuzzDatabase(in));
  vdm_ABALib* lib = vdm_ABALibBegin();
  if (!lib) {
    odbtest::OdbTestAdapter::Restore();
    return 0;
  }
  vdm_ABALibSetStatus(lib, 1);
  vdm_ABALibOpen(lib, 0, "fuzz.odb", 8);
  const int numel = lib->odbf.numel;
  if (lib->frame.open && lib->odbf.inst && numel > 0) {
    vdm_odbIntPointCounts(lib);
    vis_Group* group = vis_GroupBegin();
    vis_GroupDef(group, numel, 4, 3);
    for (int k = 0, n = in.Pick(40); k < n; ++k)
      vis_GroupSetEntFlag(group, 1 + in.Pick(numel < 256 ? numel : 256), 1 + in.Pick(12), 1);
    lib->odbf.secgroup = group;
    vdm_Dataset* ds = nullptr;
    vdm_DatasetDefElemResultBasic(11, 0, nullptr, "", 0, 0, 0, 0, 0, 1, numel, 1, 1, 0, &ds);
    if (ds) {
      vdm_LibraryAddDataset(lib->library, ds);
      int has = 0;
      vdm_odbSectionLayout(lib, ds, in.Pick(2), &has);
    }
    lib->odbf.secgroup = nullptr;
    vis_GroupEnd(group);
    // Every field output classified, with the switches that change the positions read.
    lib->switches[1] = in.Pick(2);
    lib->switches[3] = in.Pick(2);
    for (const odbapi::Step* step : odbtest::StepViews(*adapter.Find("fuzz.odb")))
      for (const odbapi::Frame* frame : step->frames())
        for (const odbapi::FieldOutput* field : frame->fieldOutputs()) {
          vdm_odbOutputClass c;
          c.allnodes = 0;
          vdm_odbFrameGroups(lib, field->name().c_str(), 1, 2, &c.nodegroup, c.nodename,
                             &c.elemgroup, c.elemname);
          int differ = in.Pick(2);
          vdm_odbClassifyOutput(lib, *field, &c, &differ, in.Pick(2));
        }
    vdm_odbFrameGroupsClear(lib);
  }
  vdm_ABALibError(lib);
  if (lib->frame.open) vdm_ABALibClose(lib);
  vdm_ABALibEnd(lib);
  odbtest::OdbTestAdapter::Restore();
  return 0;
}
