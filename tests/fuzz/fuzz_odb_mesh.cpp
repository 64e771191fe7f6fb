// Output-database models of arbitrary content opened by the Abaqus result library through
// the tests' in-memory database library: instances of nodes and elements with any labels,
// type names, node counts and section categories, root-assembly elements naming any
// instance, display bodies, IVOL frames and field outputs of any blocks; then the
// integration-point counts, the section layout of a dataset over flagged section points
// and the classification of every field output, whose face and edge tables hold only
// element numbers of the model and face numbers. Each instance and the root
// assembly carry element and node sets, surfaces with any face codes, section assignments,
// beam and material orientations and analytic surfaces of any segments; every set and side
// set the open makes holds only element and node numbers of the model. Last, the helpers of
// the value readers run on the database (FuzzOdbValues.h).
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_ABALibElemType.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdmodbMesh_p.h"
#include "vdm/vdmodbResults_p.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_HashTable.h"

#include "FuzzOdbValues.h"
#include "FuzzSupport.h"

// The database library of the tests is a fixture of the test tree: compiled in here, as
// the fuzz targets link the program's libraries only.
#include "tests/fekit/odb/OdbTestAdapter.cpp"
#include "tests/fekit/odb/OdbTestMesh.cpp"
#include "tests/fekit/odb/OdbTestMat.cpp"
#include "tests/fekit/odb/OdbTestSets.cpp"
#include "tests/fekit/odb/OdbTestSteps.cpp"

#include <string>
#include <vector>

namespace {

const char* const kOdbMeshFuzzTypes[] = {"C3D27", "C3D20", "C3D15V",     "CONN3D2",
                                         "S4R",   "B31",   "GK3D6L",     "XYZ",
                                         "",      "CONN",  "C3D8RHT1234"};
const char* const kOdbMeshFuzzCategories[] = {"", "A", "B", "C"};
const char* const kOdbMeshFuzzPoints[] = {
    "SNEG, Layer = 1", "Layer = 1", "Layer = 2", "Layer = 99999999",
    "Layer = -3",      "x",         "SNEG",      "Layer = "};

int OdbMeshFuzzLabel(fuzz::Input& in)
{
  return in.Pick(48) - 4;
}

std::string OdbMeshFuzzType(fuzz::Input& in)
{
  const int pick = in.Pick(40);
  if (pick < 11) return kOdbMeshFuzzTypes[pick];
  return std::string(vdm_ABALibElemTypes[in.Pick(VDM_ABA_NUMELEMTYPE)].name) +
         (pick % 2 ? "R" : "");
}

std::string OdbMeshFuzzInstanceName(fuzz::Input& in, int ninst)
{
  const int pick = in.Pick(ninst + 2);
  if (pick < ninst) return "P" + std::to_string(pick);
  return pick == ninst ? std::string() : std::string("NOWHERE");
}

const char* const kOdbMeshFuzzSetNames[] = {"S", "T", "qozElemSet3", "qozNodeSet9", "CS", ""};
const char* const kOdbMeshFuzzSegments[] = {"START", "LINE", "CIRCLE", "PARABOLA", "X"};
const char* const kOdbMeshFuzzSurfaces[] = {"SEGMENTS", "CYLINDER", "REVOLUTION", "PLANE"};
const int kOdbMeshFuzzCodes[] = {11,  12,  13,   14,   15,   16, 101, 102,
                                 103, 104, 1001, 1002, 1003, 0,  7};

odbtest::TestMembers OdbMeshFuzzMembers(fuzz::Input& in, int ninst, bool root)
{
  odbtest::TestMembers members;
  for (int k = 0, n = root ? in.Pick(3) : 1; k < n; ++k) {
    std::vector<int> labels;
    for (int m = 0, count = in.Pick(8); m < count; ++m) labels.push_back(OdbMeshFuzzLabel(in));
    members.push_back({root ? OdbMeshFuzzInstanceName(in, ninst) : std::string(), labels});
  }
  return members;
}

std::vector<std::vector<double>> OdbMeshFuzzRows(fuzz::Input& in)
{
  std::vector<std::vector<double>> rows(std::size_t(in.Pick(4)));
  for (auto& row : rows)
    for (int k = 0, n = in.Pick(4); k < n; ++k) row.push_back(double(in.Pick(9)) - 4.0);
  return rows;
}

void OdbMeshFuzzSets(fuzz::Input& in, odbtest::OdbBuilder& b, int ninst, bool root)
{
  for (int k = 0, n = in.Pick(4); k < n; ++k)
    b.ElementSet(kOdbMeshFuzzSetNames[in.Pick(6)], OdbMeshFuzzMembers(in, ninst, root), in.Pick(2));
  for (int k = 0, n = in.Pick(3); k < n; ++k)
    b.NodeSet(kOdbMeshFuzzSetNames[in.Pick(6)], OdbMeshFuzzMembers(in, ninst, root), in.Pick(2));
  for (int k = 0, n = in.Pick(3); k < n; ++k) {
    odbtest::TestMembers labels = OdbMeshFuzzMembers(in, ninst, root), codes = labels;
    for (auto& c : codes)
      for (int& v : c.second) v = kOdbMeshFuzzCodes[in.Pick(15)];
    if (in.Pick(4) == 0 && !codes.empty()) codes[0].second.resize(std::size_t(in.Pick(3)));
    b.Surface(kOdbMeshFuzzSetNames[in.Pick(6)], labels, codes);
  }
  for (int k = 0, n = in.Pick(3); k < n; ++k) {
    const bool own = in.Pick(2);
    b.Assignment(kOdbMeshFuzzSetNames[in.Pick(6)], in.Pick(2) ? "Section-SOLID" : "SHORT",
                 own ? OdbMeshFuzzMembers(in, ninst, root) : odbtest::TestMembers(), in.Pick(2));
  }
  if (root) return;
  for (int k = 0, n = in.Pick(3); k < n; ++k)
    b.BeamOrientation(kOdbMeshFuzzSetNames[in.Pick(6)], {1, 0, 0}, in.Pick(2));
  for (int k = 0, n = in.Pick(3); k < n; ++k)
    b.MaterialOrientation(kOdbMeshFuzzSetNames[in.Pick(6)], in.Pick(2) ? "CS" : "NONE",
                          in.Pick(5) - 1, in.Pick(2) ? 1e300 : 30.0);
  for (int k = 0, n = in.Pick(3); k < n; ++k) {
    odbapi::AnalyticSurface a;
    a.name = kOdbMeshFuzzSetNames[in.Pick(6)];
    a.type = kOdbMeshFuzzSurfaces[in.Pick(4)];
    for (int m = 0, count = in.Pick(6); m < count; ++m)
      a.segments.push_back({kOdbMeshFuzzSegments[in.Pick(5)], OdbMeshFuzzRows(in)});
    a.localCoordData = OdbMeshFuzzRows(in);
    b.AnalyticSurface(a);
  }
}

// Every id of a table within 1..count, and every face or edge number of a side table
// within 0..6.
void OdbMeshFuzzCheckTable(vis_IdTran* t, int count, bool sides)
{
  int n = 0;
  vis_IdTranInq(t, &n);
  for (int i = 1; i <= n; ++i) {
    int id = 0, ent = 0;
    vis_IdTranGetId(t, i, &id);
    if (id < 1 || id > count) __builtin_trap();
    if (!sides) continue;
    vis_IdTranGetEnt(t, i, &ent);
    if (ent < 0 || ent > 6) __builtin_trap();
  }
}

void OdbMeshFuzzCheckSets(vsy_HashTable* table, int nsets, int count, bool sides)
{
  for (int s = 1; s <= nsets; ++s) {
    void* data = nullptr;
    vsy_HashTableLookup(table, s, &data);
    if (!data) __builtin_trap();
    OdbMeshFuzzCheckTable(static_cast<vis_IdTran*>(data), count, sides);
  }
}

const char* const kOdbMeshFuzzFieldNames[] = {"S",       "U",        "UR3", "SDV1",   "Extrap. S",
                                              "A B.C:D", "S_OUTPUT", "",    "STATUS", "PDLOAD"};

// A frame of field outputs of any data type, with blocks at any position over any
// instance name, with label arrays and element counts that need not agree, any section
// point, values in either precision and local systems of any width.
void OdbMeshFuzzFields(fuzz::Input& in, odbtest::OdbBuilder& b, int ninst)
{
  if (in.Pick(2) == 0) return;
  b.Step("Fields").Frame(1, 0.0, "");
  for (int f = 0, n = in.Pick(4); f < n; ++f) {
    b.Field(kOdbMeshFuzzFieldNames[in.Pick(10)], in.Pick(11), {}, in.Pick(4) == 0);
    for (int k = 0, m = in.Pick(4); k < m; ++k) {
      std::vector<int> labels;
      for (int e = 0, count = in.Pick(10); e < count; ++e) labels.push_back(OdbMeshFuzzLabel(in));
      const int position = in.Pick(10);
      const std::string instance = OdbMeshFuzzInstanceName(in, ninst);
      b.Block(position, instance, labels, 1 + in.Pick(6));
      if (position == 5 && in.Pick(2)) {
        // Face codes of every kind, too few or too many for the labels.
        static const int codes[] = {0, 11, 12, 13, 14, 15, 16, 17, 101, 104, 105, 1001, 1003};
        std::vector<int> faces;
        for (int v = 0, count = in.Pick(12); v < count; ++v)
          faces.push_back(in.Pick(8) == 0 ? in.Int32() : codes[in.Pick(13)]);
        b.BlockFaces(faces);
      }
      if (in.Pick(3) == 0) {
        std::vector<int> elements, nodes;
        for (int e = 0, count = in.Pick(12); e < count; ++e)
          elements.push_back(OdbMeshFuzzLabel(in));
        for (int e = 0, count = in.Pick(12); e < count; ++e) nodes.push_back(OdbMeshFuzzLabel(in));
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

odbtest::OdbBuilder OdbMeshFuzzDatabase(fuzz::Input& in)
{
  odbtest::OdbBuilder b;
  odbapi::SectionInfo solid;
  solid.name = "Section-SOLID";
  b.Section(solid);
  odbapi::DatumCsys cs;
  cs.name = "CS";
  cs.type = 1 + in.Pick(4);
  b.DatumCsys(cs);
  const int ninst = in.Pick(4);
  for (int i = 0; i <= ninst; ++i) {
    if (i < ninst)
      b.Instance("P" + std::to_string(i));
    else
      b.Root();
    for (int c = 0, n = in.Pick(3); c < n; ++c) {
      std::vector<std::string> points;
      for (int k = 0, m = in.Pick(8); k < m; ++k) points.push_back(kOdbMeshFuzzPoints[in.Pick(8)]);
      b.Category(kOdbMeshFuzzCategories[1 + c], points);
    }
    for (int k = 0, n = in.Pick(20); k < n; ++k) b.Node(OdbMeshFuzzLabel(in), 0.0f, 1e-21f, 1.0f);
    for (int k = 0, n = in.Pick(20); k < n; ++k) {
      const std::string type = OdbMeshFuzzType(in);
      std::vector<int> nodes;
      std::vector<std::string> owners;
      for (int m = 0, count = in.Pick(30); m < count; ++m) {
        nodes.push_back(OdbMeshFuzzLabel(in));
        owners.push_back(OdbMeshFuzzInstanceName(in, ninst));
      }
      if (in.Pick(2)) owners.resize(std::size_t(in.Pick(int(owners.size()) + 1)));
      const std::string cat = kOdbMeshFuzzCategories[in.Pick(4)];
      if (i < ninst)
        b.Element(OdbMeshFuzzLabel(in), type, nodes, cat);
      else
        b.RootElement(OdbMeshFuzzLabel(in), type, nodes, owners, cat);
    }
    OdbMeshFuzzSets(in, b, ninst, i == ninst);
  }
  for (int k = 0, n = in.Pick(3); k < n; ++k) {
    std::vector<odbapi::ReferenceNode> refs;
    for (int r = 0; r < 3; ++r)
      refs.push_back({OdbMeshFuzzLabel(in), OdbMeshFuzzInstanceName(in, ninst)});
    b.DisplayBody(OdbMeshFuzzInstanceName(in, ninst), refs);
  }
  for (int f = 0, n = in.Pick(3); f < n; ++f) {
    std::vector<odbtest::TestBlock> blocks;
    for (int k = 0, m = in.Pick(3); k < m; ++k) {
      std::vector<int> labels;
      std::vector<std::vector<int>> points;
      for (int e = 0, count = in.Pick(6); e < count; ++e) {
        labels.push_back(OdbMeshFuzzLabel(in));
        points.push_back({in.Pick(12) - 2, in.Pick(12)});
      }
      odbtest::TestBlock block =
          odbtest::IvolBlock(OdbMeshFuzzInstanceName(in, ninst), labels, points);
      if (in.Pick(4) == 0) block.blockPosition = in.Pick(6);
      if (in.Pick(4) == 0) block.elements = in.Pick(9);
      blocks.push_back(std::move(block));
    }
    b.IvolFrame(blocks);
  }
  OdbMeshFuzzFields(in, b, ninst);
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::Input in(data, size);
  odbtest::OdbTestAdapter& adapter = odbtest::OdbTestAdapter::Install();
  adapter.Add("fuzz.odb", OdbMeshFuzzDatabase(in));
  vdm_ABALib* lib = vdm_ABALibBegin();
  if (!lib) {
    odbtest::OdbTestAdapter::Restore();
    return 0;
  }
  vdm_ABALibSetStatus(lib, 1);
  vdm_ABALibOpen(lib, 0, "fuzz.odb", 8);
  const int numel = lib->odbf.numel;
  if (lib->frame.open && lib->frame.phase >= 2) {
    OdbMeshFuzzCheckSets(lib->elemsets, lib->numelemsets, numel, false);
    OdbMeshFuzzCheckSets(lib->nodesets, lib->numnodesets, lib->odbf.numnp, false);
    OdbMeshFuzzCheckSets(lib->odbf.sidesets, lib->odbf.numsidesets, numel, true);
  }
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
          for (vis_IdTran* t : {c.faceids, c.edgeids}) {
            if (!t) continue;
            OdbMeshFuzzCheckTable(t, lib->odbf.numel, true);
            vis_IdTranEnd(t);
          }
        }
    vdm_odbFrameGroupsClear(lib);
  }
  odbvaluesfuzz::Run(in, lib, odbtest::StepViews(*adapter.Find("fuzz.odb")));
  vdm_ABALibError(lib);
  if (lib->frame.open) vdm_ABALibClose(lib);
  vdm_ABALibEnd(lib);
  odbtest::OdbTestAdapter::Restore();
  return 0;
}
