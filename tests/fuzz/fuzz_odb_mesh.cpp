// Output-database models of arbitrary content opened by the Abaqus result library through
// the tests' in-memory database library: instances of nodes and elements with any labels,
// type names, node counts and section categories, root-assembly elements naming any
// instance, display bodies, IVOL frames and field outputs of any blocks; then the
// integration-point counts, the section layout of a dataset over flagged section points
// and the classification of every field output, whose face and edge tables hold only
// element numbers of the model and face numbers. Each instance and the root
// assembly carry element and node sets, surfaces with any face codes, section assignments,
// beam and material orientations and analytic surfaces of any segments; every set and side
// set the open makes holds only element and node numbers of the model. The open scans the
// steps of any procedure, domain and frames under any of the scan's switches: every
// catalogue entry names a step of the database, a component and a length that is not
// negative. Then result datasets with catalogue entries of any kind, frame, section
// selector and entity list join the model's datasets, and every dataset is read whole and
// by columns of any numbers (also through the shared steps of the field-output readers),
// into buffers of exactly its record length: every column offset lies within the record.
// Last, the helpers of the value readers run on the database (FuzzOdbValues.h).
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_ABALocator.h"
#include "vdm/vdm_ABALibElemType.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdmodbMesh_p.h"
#include "vdm/vdmodbRead_p.h"
#include "vdm/vdmodbResults_p.h"
#include "vdm/vdm_ABALocator.h"
#include "vdm/vdm_DatasetCompanion.h"
#include "vsy/vsy_Dictionary.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_HashTable.h"

#include "FuzzOdbModel.h"
#include "FuzzOdbValues.h"
#include "FuzzSupport.h"

#include "FuzzOdbAdapter.h"
#include "tests/fekit/odb/OdbReadSteps.h"

#include <limits>
#include <string>
#include <vector>

namespace {

const char* const kOdbMeshFuzzCategories[] = {"", "A", "B", "C"};
const char* const kOdbMeshFuzzPoints[] = {
    "SNEG, Layer = 1", "Layer = 1", "Layer = 2", "Layer = 99999999",
    "Layer = -3",      "x",         "SNEG",      "Layer = "};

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
    for (int m = 0, count = in.Pick(8); m < count; ++m) labels.push_back(odbmodelfuzz::Label(in));
    members.push_back({root ? odbmodelfuzz::InstanceName(in, ninst) : std::string(), labels});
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
    for (int k = 0, n = in.Pick(20); k < n; ++k)
      b.Node(odbmodelfuzz::Label(in), 0.0f, 1e-21f, 1.0f);
    for (int k = 0, n = in.Pick(20); k < n; ++k) {
      const std::string type = odbmodelfuzz::Type(in);
      std::vector<int> nodes;
      std::vector<std::string> owners;
      for (int m = 0, count = in.Pick(30); m < count; ++m) {
        nodes.push_back(odbmodelfuzz::Label(in));
        owners.push_back(odbmodelfuzz::InstanceName(in, ninst));
      }
      if (in.Pick(2)) owners.resize(std::size_t(in.Pick(int(owners.size()) + 1)));
      const std::string cat = kOdbMeshFuzzCategories[in.Pick(4)];
      if (i < ninst)
        b.Element(odbmodelfuzz::Label(in), type, nodes, cat);
      else
        b.RootElement(odbmodelfuzz::Label(in), type, nodes, owners, cat);
    }
    OdbMeshFuzzSets(in, b, ninst, i == ninst);
  }
  for (int k = 0, n = in.Pick(3); k < n; ++k) {
    std::vector<odbapi::ReferenceNode> refs;
    for (int r = 0; r < 3; ++r)
      refs.push_back({odbmodelfuzz::Label(in), odbmodelfuzz::InstanceName(in, ninst)});
    b.DisplayBody(odbmodelfuzz::InstanceName(in, ninst), refs);
  }
  for (int f = 0, n = in.Pick(3); f < n; ++f) {
    std::vector<odbtest::TestBlock> blocks;
    for (int k = 0, m = in.Pick(3); k < m; ++k) {
      std::vector<int> labels;
      std::vector<std::vector<int>> points;
      for (int e = 0, count = in.Pick(6); e < count; ++e) {
        labels.push_back(odbmodelfuzz::Label(in));
        points.push_back({in.Pick(12) - 2, in.Pick(12)});
      }
      odbtest::TestBlock block =
          odbtest::IvolBlock(odbmodelfuzz::InstanceName(in, ninst), labels, points);
      if (in.Pick(4) == 0) block.blockPosition = in.Pick(6);
      if (in.Pick(4) == 0) block.elements = in.Pick(9);
      blocks.push_back(std::move(block));
    }
    b.IvolFrame(blocks);
  }
  odbmodelfuzz::Fields(in, b, ninst);
  return b;
}

const int kOdbMeshFuzzKinds[] = {3000, -7, -8, -2, 2000, 4000, 5116, -4, -5, -6, 1012, 5105, 0};

// Result datasets with entries of any kind over the model, some with an entity list or a
// section link; catalogued and handed to the library as the results scan does.
void OdbMeshFuzzResults(fuzz::Input& in, vdm_ABALib* lib)
{
  vdm_odbFields& o = lib->odbf;
  for (int k = 0, n = in.Pick(5); k < n; ++k) {
    const int enttype = in.Pick(2) ? 1 : 4;
    static const int subtypes[] = {0, 1, 12, 3, 2};
    const int nrow = 1 + in.Pick(6);
    const int64_t lrec = 1 + in.Pick(200);
    vdm_Dataset* ds = nullptr;
    vdm_DatasetDefResult(0, in.Pick(2) ? 1 : 15, 0, nullptr, nullptr, enttype,
                         enttype == 4 ? subtypes[in.Pick(5)] : 0, in.Pick(2), in.Pick(3) ? 0 : 5, 0,
                         0, lrec, nrow, enttype == 1 ? o.numnp : o.numel, 1 + k, 0, 0, &ds);
    vdm_ABALocator* loc = vdm_ABALocatorBegin();
    if (!ds || !loc) {
      vdm_DatasetEnd(ds);
      vdm_ABALocatorEnd(loc);
      continue;
    }
    vdm_ABALocatorDef(loc, in.Pick(3), 0, in.Pick(3) - 1, kOdbMeshFuzzKinds[in.Pick(13)],
                      in.Pick(2) ? 0 : -4, 0, 0, 1 + in.Pick(6), 0);
    for (int c = 0, m = in.Pick(3); c < m; ++c)
      vdm_ABALocatorAddComp(loc, odbmodelfuzz::kFieldNames[in.Pick(10)], in.Pick(4) - 1, 0,
                            in.Pick(5) - 1);
    if (in.Pick(3) == 0) vdm_DatasetAddAttString(ds, "Link.Section", "ELEM.SECT.E:1");
    if (in.Pick(3) == 0) {
      if (!o.indxdict) o.indxdict = vsy_DictionaryBegin();
      vis_IdTran* t = vis_IdTranBegin();
      const int count = in.Pick(8);
      vis_IdTranDef(t, count);
      for (int i = 1; i <= count; ++i) vis_IdTranSetId(t, i, in.Pick(40) - 2);
      char name[256] = {0};
      vdm_LibraryDefIndex(lib->library, o.indxdict, enttype, &o.numindx, t, name);
      vis_IdTranEnd(t);
      if (name[0]) vdm_DatasetAddAttString(ds, "Link.Index", name);
    }
    vdm_odbAddDataset(lib, loc, ds);
  }
  vdm_odbFlushDatasets(lib);
}

void OdbMeshFuzzReads(fuzz::Input& in, vdm_ABALib* lib)
{
  vdm_ABALibSetMode(lib, 1, in.Pick(2));
  int n = 0;
  vdm_ABALibGetNumDatasets(lib, &n);
  for (int idst = 0; idst < n; ++idst) {
    // Declared sizes of the fuzzed model stay small; a larger one is not read.
    std::vector<unsigned char> buffer;
    std::vector<int64_t> offsets;
    int64_t words = 0;
    const std::vector<int> cols = odbmodelfuzz::Columns(in, lib->odbf.numel);
    if (!odbmodelfuzz::ReadWholeAndColumns(lib, idst, cols, &buffer, &offsets, &words)) continue;
    // The same read through the shared steps of the field-output readers.
    vdm_odbRead r;
    const bool columns = in.Pick(2);
    std::fill(offsets.begin(), offsets.end(), 0);
    try {
      if (vdm_odbReadPrepare(lib, idst, columns ? int(cols.size()) : 0, cols.data(), buffer.data(),
                             columns ? offsets.data() : nullptr, &r) &&
          r.loc)
        odbtest::ReadNodalThroughSteps(r);
    } catch (const odbapi::Error&) {
      // A field output the frame does not hold: the guard's case.
    }
    if (columns) odbmodelfuzz::CheckOffsets(offsets, words);
  }
}

void OdbMeshFuzzCheckEntries(vdm_ABALib* lib)
{
  int n = 0;
  vdm_LibraryGetNumDatasets(lib->library, &n);
  for (int i = 0; i < n; ++i) {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(lib->library, i, &ds);
    void* ptr = nullptr;
    if (ds) vdm_DatasetGetPtr(ds, &ptr);
    if (!ptr) continue;
    auto* loc = static_cast<vdm_ABALocator*>(ptr);
    int v1 = 0, v3 = 0, v4 = 0, v5 = 0, v6 = 0, v7 = 0, v8 = 0, v9 = 0, ncomp = 0;
    int64_t v2 = 0;
    vdm_ABALocatorInq(loc, &v1, &v2, &v3, &v4, &v5, &v6, &v7, &v8, &v9);
    vdm_ABALocatorGetNumComp(loc, &ncomp);
    if (v1 < 1 || v1 > lib->odbf.numsteps || v3 < 0 || ncomp < 1 || v8 < 1) __builtin_trap();
    int64_t lrec = 0;
    vdm_DatasetGetLRec(ds, &lrec);
    if (lrec < 0) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::Input in(data, size);
  odbtest::OdbTestAdapter& adapter = odbtest::OdbTestAdapter::Install();
  vdm_ABALib* lib = odbmodelfuzz::OpenScanned(in, adapter, "fuzz.odb", OdbMeshFuzzDatabase(in));
  if (!lib) return 0;
  const int numel = lib->odbf.numel;
  // Every catalogue entry of the scan names a step of the database and its components.
  if (lib->frame.open) OdbMeshFuzzCheckEntries(lib);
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
    OdbMeshFuzzResults(in, lib);
    OdbMeshFuzzReads(in, lib);
  }
  odbvaluesfuzz::Run(in, lib, odbtest::StepViews(*adapter.Find("fuzz.odb")));
  vdm_ABALibError(lib);
  if (lib->frame.open) vdm_ABALibClose(lib);
  vdm_ABALibEnd(lib);
  odbtest::OdbTestAdapter::Restore();
  return 0;
}
