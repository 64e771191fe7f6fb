// The kit access layer over an exchange file of the tests' model: the open with its id
// maps, the dataset lookups and reads, and results read in global axes, at user ids and
// averaged to the nodes against what the kit itself makes of the states written.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "KxArray.h"
#include "MqVdmAccessLayer.h"
#include "VdmAccessFixture.h"
#include "VdmResultInfo.h"
#include "VdmResultSection.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Library.h"
#include "vsy/vsy_Error.h"

namespace {

using vdmtest::BoundLibrary;

std::vector<float> Floats(const KxFloatArray& a)
{
  return std::vector<float>(a.GetData(), a.GetData() + a.GetCount());
}

void ExpectNear(const std::vector<float>& got, const std::vector<float>& want)
{
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << i;
}

VdmResultInfo Info(const char* name)
{
  VdmResultInfo info;
  info.sDatasetName = name;
  info.sContent = name;
  return info;
}

class VdmAccessOpen : public vdmtest::VdmAccessFixture {
 protected:
  void SetUp() override
  {
    VdmAccessFixture::SetUp();
    ASSERT_TRUE(layer.Open(55, KxString(path.c_str())));
  }
  MqVdmAccessLayer layer;
  BoundLibrary bound{layer};
};

TEST_F(VdmAccessOpen, TheModelAndItsIdMapsLoad)
{
  EXPECT_TRUE(layer.IsOpen());
  int nodes = 0, elements = 0, elementNodes = 0;
  KxIntArray shapes;
  ASSERT_TRUE(layer.ReadModelSizes(&nodes, &elements, &elementNodes, shapes));
  EXPECT_EQ(nodes, vdmtest::kNodes);
  EXPECT_EQ(elements, vdmtest::kElements);
  EXPECT_EQ(elementNodes, 24);
  for (int e = 1; e <= vdmtest::kElements; ++e)
    EXPECT_EQ(layer.GetElementIndex(vdmtest::ElementUserId(e)), e);
  EXPECT_EQ(layer.GetElementIndex(1), -1);
  KxIntArray parts;
  layer.GetElementPartIds(parts);
  ASSERT_EQ(parts.GetCount(), 4);
  EXPECT_EQ(parts[0], 1);
  EXPECT_EQ(parts[3], 2);
  KxIntArray list;
  ASSERT_TRUE(layer.GetElementNodes(2, list));
  EXPECT_EQ(std::vector<int>(list.GetData(), list.GetData() + 4), (std::vector<int>{8, 9, 11, 10}));
  int n = 0, f = 0, ed = 0;
  ASSERT_TRUE(layer.GetElementCounts(0, &n, &f, &ed));
  EXPECT_EQ(n, 8);
  EXPECT_EQ(f, 6);
  EXPECT_EQ(ed, 12);
  EXPECT_FALSE(layer.GetElementCounts(4, &n, &f, &ed));
  EXPECT_FALSE(layer.HasError());
}

TEST_F(VdmAccessOpen, ResultsComeInGlobalAxes)
{
  struct Case {
    const char* name;
    vis_State* state;
    int system, systemType;
  };
  const Case cases[] = {{"D.N:1", disp, 1, 1}, {"S.E:1", stress, 1, 4}, {"S.E:2", turned, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vis_State* g = Global(c.state, c.system, c.systemType);
    const std::vector<float> want = Values(g);
    vis_StateEnd(g);
    KxFloatArray values;
    ASSERT_TRUE(
        layer.ReadResult(-1, Info(c.name), nullptr, values, nullptr, nullptr, false, false));
    ExpectNear(Floats(values), want);
    // Read twice, the same.
    ASSERT_TRUE(
        layer.ReadResult(-1, Info(c.name), nullptr, values, nullptr, nullptr, false, false));
    ExpectNear(Floats(values), want);
  }
  EXPECT_FALSE(layer.HasError());
}

}  // namespace

namespace {

TEST_F(VdmAccessOpen, UserIdsGiveOffsetsAndUnknownIdsUndefinedValues)
{
  KxIntArray ids;
  for (int id : {vdmtest::NodeUserId(16), vdmtest::NodeUserId(1), 999}) ids.Add(id);
  KxIntArray offsets;
  KxFloatArray values;
  ASSERT_TRUE(layer.ReadResult(-1, Info("D.N:1"), nullptr, values, &ids, &offsets, true, false));
  EXPECT_EQ(std::vector<int>(offsets.GetData(), offsets.GetData() + offsets.GetCount()),
            (std::vector<int>{0, 3, 6}));
  // Node 16 has no system; node 1 lies in system 5, whose x axis is the global y axis.
  ExpectNear(std::vector<float>(values.GetData(), values.GetData() + 6),
             {16.0f, -14.0f, 8.0f, -1.0f, 1.0f, 0.5f});
  EXPECT_EQ(std::vector<float>(values.GetData() + 6, values.GetData() + 9),
            std::vector<float>(3, FLT_MAX));
  // 0-based indices beyond the state read undefined as well.
  KxIntArray indices;
  for (int i : {15, 16}) indices.Add(i);
  ASSERT_TRUE(
      layer.ReadResult(-1, Info("D.N:1"), nullptr, values, &indices, nullptr, false, false));
  ASSERT_EQ(values.GetCount(), 6);
  EXPECT_EQ(values[0], 16.0f);
  EXPECT_EQ(values[5], FLT_MAX);
}

TEST_F(VdmAccessOpen, ElementResultsAverageToTheNodes)
{
  vis_State* g = Global(stress, 1, 4);
  vis_State* nodes = vis_StateBegin();
  vis_StateDef(nodes, vdmtest::kNodes, 1, 0, 2);
  vis_StateSetParami(nodes, 7, 8);
  vis_StateSetObject(nodes, 2070, GridFun());
  vis_StateMap(nodes, g, nullptr);
  const std::vector<float> want = Values(nodes);
  vis_StateEnd(nodes);
  vis_StateEnd(g);
  KxFloatArray values;
  ASSERT_TRUE(layer.ReadResult(-1, Info("S.E:1"), nullptr, values, nullptr, nullptr, false, true));
  ExpectNear(Floats(values), want);
  EXPECT_EQ(values.GetCount(), 6 * vdmtest::kNodes);
  // Vectors average to node vectors: the node state holds what the element state holds.
  vis_State* vectors = vis_StateBegin();
  vis_StateDef(vectors, vdmtest::kNodes, 1, 0, 1);
  vis_StateSetParami(vectors, 7, 8);
  vis_StateSetObject(vectors, 2070, GridFun());
  vis_State* source = vis_StateBegin();
  vis_StateCopy(source, angles);
  vis_StateSetObject(source, 2070, GridFun());
  vis_StateMap(vectors, source, nullptr);
  vis_StateEnd(source);
  const std::vector<float> averaged = Values(vectors);
  vis_StateEnd(vectors);
  ASSERT_TRUE(
      layer.ReadResult(-1, Info("ROT_ANG.E:2"), nullptr, values, nullptr, nullptr, false, true));
  ExpectNear(Floats(values), averaged);
  EXPECT_NE(values[2], 0.0f);
}

// Element records of the layered result: the hexahedra one plain section, shell 3 two
// layers, shell 4 three; the section layers list what a file of these kinds offers.
struct SectionCase {
  const char* what;
  std::vector<std::pair<int, int>> elements;  // kind, layers per element
  int kind, layer;                            // the requested section layer
  std::vector<int> defined;                   // elements (1-based) that get values
};

// Fills set with the element records (kind, layers) of link dataset 7 and the one
// section layer asked for, ID 7000 + layer.
void FillSectionSet(VdmResultSectionSet& set, const std::vector<std::pair<int, int>>& elements,
                    int kind, int layer)
{
  for (const auto& e : elements) {
    auto* r = new VdmResultSectionInfo;
    r->iKind = e.first;
    r->iNumLayers = e.second;
    r->iLinkDataset = 7;
    set.apSections.Add(r);
  }
  auto* l = new VdmResultSectionInfo;
  l->iKind = kind;
  l->iLayer = layer;
  l->iID = 7000 + layer;
  l->iLinkDataset = 7;
  set.apSectionLayers.Add(l);
}

TEST_F(VdmAccessOpen, OneSectionLayerIsReadWhereItApplies)
{
  const SectionCase cases[] = {
      {"top of the two-layer shell", {{0, 1}, {0, 1}, {2, 2}, {3, 3}}, 2, 1, {3}},
      {"middle of the three-layer shell", {{0, 1}, {0, 1}, {2, 2}, {3, 3}}, 3, 1, {4}},
      {"third layer where only two are", {{0, 1}, {0, 1}, {3, 2}, {3, 3}}, 3, 2, {4}},
      {"records for fewer elements than the result", {{0, 1}, {0, 1}}, 0, 0, {1, 2}},
  };
  const int nodesOf[4] = {8, 8, 4, 4};
  for (const SectionCase& c : cases) {
    SCOPED_TRACE(c.what);
    VdmResultSectionSet set(7);
    FillSectionSet(set, c.elements, c.kind, c.layer);
    KxFloatArray values;
    KxIntArray offsets;
    ASSERT_TRUE(layer.ReadResult(7000 + c.layer, Info("S.EL:3"), &set, values, nullptr, &offsets,
                                 false, false));
    ASSERT_EQ(offsets.GetCount(), 4);
    int at = 0;
    for (int e = 1; e <= 4; ++e) {
      const int n = 6 * nodesOf[e - 1];
      EXPECT_EQ(offsets[e - 1], at);
      const bool defined = std::find(c.defined.begin(), c.defined.end(), e) != c.defined.end();
      std::vector<float> got(values.GetData() + at, values.GetData() + at + n);
      if (defined) {
        // The kit's values of that section of the element.
        vis_StateSetSection(layered, c.layer + 1);
        int ndat = 0, npts = 0, nsec = 0;
        vis_StateDataNum(layered, e, &ndat, &npts, &nsec);
        std::vector<float> want(size_t(ndat), 0.0f);
        vis_StateData(layered, 1, &e, want.data());
        ExpectNear(got, want);
      } else {
        EXPECT_EQ(got, std::vector<float>(size_t(n), FLT_MAX)) << e;
      }
      at += n;
    }
    EXPECT_EQ(values.GetCount(), at);
  }
  // A section ID the set does not hold is refused.
  VdmResultSectionSet empty(7);
  KxFloatArray values;
  EXPECT_FALSE(
      layer.ReadResult(7001, Info("S.EL:3"), &empty, values, nullptr, nullptr, false, false));
  EXPECT_EQ(layer.GetErrorCode(), KX_ERR_FILE_READ);
}

TEST_F(VdmAccessOpen, TensorArraysComeThroughTheElementReader)
{
  // Element tensors in element systems, in global axes.
  vis_State* g = Global(stress, 1, 4);
  KxFloatArray values;
  ASSERT_TRUE(layer.ReadArrayDataset(u"S.E:1", values));
  ExpectNear(Floats(values), Values(g));
  vis_StateEnd(g);
  // Element-node tensors: eight nodes' values for a hexahedron, four for a shell, each
  // section after the other.
  ASSERT_TRUE(layer.ReadArrayDataset(u"S.EL:3", values));
  EXPECT_EQ(values.GetCount(), 6 * (8 + 8 + 4 * 2 + 4 * 3));
  ExpectNear(Floats(values), Values(layered));
  // Averaged to the nodes as the kit averages; an element dataset is not read so.
  vis_State* nodes = vis_StateBegin();
  vis_StateDef(nodes, vdmtest::kNodes, 1, 0, 2);
  vis_StateSetParami(nodes, 7, 8);
  vis_StateSetObject(nodes, 2070, GridFun());
  vis_StateSetSection(layered, 0);
  vis_StateMap(nodes, layered, nullptr);
  ASSERT_TRUE(layer.ReadElementNodeResultAtNodes(u"S.EL:3", values));
  ExpectNear(Floats(values), Values(nodes));
  vis_StateEnd(nodes);
  values.Free();
  EXPECT_FALSE(layer.ReadElementNodeResultAtNodes(u"S.E:1", values));
  EXPECT_EQ(values.GetCount(), 0);
  EXPECT_FALSE(layer.HasError());
}

TEST_F(VdmAccessOpen, DatasetsAreFoundByPatternAndDescribed)
{
  const int first = layer.FindDatasetIndex(u"S.E:*");
  ASSERT_GE(first, 0);
  EXPECT_EQ(layer.GetDatasetName(first), KxString(u"S.E:1"));
  KxIntArray all;
  ASSERT_TRUE(layer.SearchDatasets(u"S.E:*", all));
  ASSERT_EQ(all.GetCount(), 2);
  EXPECT_EQ(all[0], first);
  EXPECT_EQ(layer.GetDatasetName(all[1]), KxString(u"S.E:2"));
  EXPECT_EQ(layer.SearchDatasets(KxString(u"NOTHING*")), nullptr);
  EXPECT_EQ(layer.GetDatasetNumRows(u"S.E:*"), 6);
  EXPECT_EQ(layer.GetDatasetNumCols(u"D.N:1"), vdmtest::kNodes);
  EXPECT_EQ(layer.GetDatasetLength(u"D.N:1"), 3 * vdmtest::kNodes);
  EXPECT_EQ(layer.GetDatasetType(first), 4);
  EXPECT_EQ(layer.GetDatasetLength(u"MISSING.N"), 0);
  KxString text;
  ASSERT_TRUE(layer.GetAttributeString(u"D.N:1", u"Link.Cid", text));
  EXPECT_EQ(text, KxString(u"DOF.CID.N"));
  float time = 0;
  ASSERT_TRUE(layer.GetAttributeFloat(u"S.E:2", u"Time", &time));
  EXPECT_EQ(time, 1.0f);
  EXPECT_FALSE(layer.GetAttributeFloat(u"S.E:2", u"Link.RotAng", &time));
  EXPECT_FALSE(layer.GetAttributeString(u"S.E:2", u"Nothing", text));
  EXPECT_EQ(layer.GetResultName(u"S.E:1"), KxString(u"Stress"));
  EXPECT_EQ(layer.GetResultName(u"X.N"), KxString(u"Position"));
  // Model datasets have no root quantity.
  EXPECT_EQ(layer.GetResultName(u"EID.E"), KxString(u""));
  EXPECT_EQ(layer.GetResultName(u"MISSING.N"), KxString(u""));
  KxVectorArray x;
  ASSERT_TRUE(layer.ReadArrayDataset(u"X.N", x));
  ASSERT_EQ(x.GetCount(), vdmtest::kNodes);
  EXPECT_EQ(x[12].x, 3.0f);
  EXPECT_FALSE(layer.HasError());
}

}  // namespace

namespace {

// A read of one component gives, bit for bit, every stride-th value of the full read from
// that component on: over whole states, element-node states with undefined entities and
// a section layer, a stride that does not divide an entity's run, and a short block.
TEST_F(VdmAccessOpen, OneComponentIsEveryStrideThValueOfTheFullRead)
{
  VdmResultSectionSet set(7);
  FillSectionSet(set, {{0, 1}, {0, 1}, {2, 2}, {3, 3}}, 2, 1);
  struct Case {
    const char* name;
    int section, stride;
    bool undefinedWithoutData;
  };
  const Case cases[] = {{"D.N:1", -1, 6, false},  {"D.N:1", -1, 4, false},
                        {"S.E:1", -1, 6, false},  {"S.EL:4", -1, 6, true},
                        {"S.EL:4", -1, 5, false}, {"S.EL:3", 7001, 6, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " stride " + std::to_string(c.stride));
    layer.SetUndefinedWithoutData(c.undefinedWithoutData);
    VdmResultSectionSet* sections = c.section >= 0 ? &set : nullptr;
    KxFloatArray full;
    ASSERT_TRUE(
        layer.ReadResult(c.section, Info(c.name), sections, full, nullptr, nullptr, false, false));
    ASSERT_GT(full.GetCount(), 0);
    for (int component = 0; component < c.stride; ++component) {
      std::vector<float> want;
      for (int q = component; q < full.GetCount(); q += c.stride) want.push_back(full[q]);
      KxFloatArray one;
      ASSERT_TRUE(layer.ReadResult(c.section, Info(c.name), sections, one, nullptr, nullptr, false,
                                   false, component, c.stride));
      ASSERT_EQ(Floats(one).size(), want.size()) << component;
      EXPECT_EQ(0, std::memcmp(one.GetData(), want.data(), want.size() * sizeof(float)))
          << component;
      // The caller's own block of exactly that many values is filled where it stands.
      std::vector<float> block(want.size(), -1.0f);
      KxFloatArray borrowed;
      borrowed.AttachBorrowed(block.data(), int(block.size()));
      ASSERT_TRUE(layer.ReadResult(c.section, Info(c.name), sections, borrowed, nullptr, nullptr,
                                   false, false, component, c.stride));
      EXPECT_EQ(borrowed.GetData(), block.data());
      EXPECT_EQ(block, want) << component;
    }
    // Asked for entity positions, or for a component past the stride, the read is whole.
    KxFloatArray whole;
    KxIntArray offsets;
    ASSERT_TRUE(layer.ReadResult(c.section, Info(c.name), sections, whole, nullptr, &offsets, false,
                                 false, 1, c.stride));
    EXPECT_EQ(whole.GetCount(), full.GetCount());
    ASSERT_TRUE(layer.ReadResult(c.section, Info(c.name), sections, whole, nullptr, nullptr, false,
                                 false, c.stride, c.stride));
    EXPECT_EQ(whole.GetCount(), full.GetCount());
  }
  layer.SetUndefinedWithoutData(false);
  EXPECT_FALSE(layer.HasError());
}

TEST_F(VdmAccessOpen, ResultReadingEdges)
{
  KxFloatArray values;
  // Entities without data: counted at their nodes' values, undefined when asked for.
  ASSERT_TRUE(
      layer.ReadResult(-1, Info("S.EL:4"), nullptr, values, nullptr, nullptr, false, false));
  ASSERT_EQ(values.GetCount(), 6 * (8 + 8 + 4 + 4));
  layer.SetUndefinedWithoutData(true);
  KxIntArray offsets;
  ASSERT_TRUE(
      layer.ReadResult(-1, Info("S.EL:4"), nullptr, values, nullptr, &offsets, false, false));
  EXPECT_EQ(std::vector<int>(offsets.GetData(), offsets.GetData() + 4),
            (std::vector<int>{0, 48, 96, 120}));
  EXPECT_EQ(std::vector<float>(values.GetData() + 48, values.GetData() + 96),
            std::vector<float>(48, FLT_MAX));
  EXPECT_NE(values[0], FLT_MAX);
  EXPECT_NE(values[96], FLT_MAX);
  layer.SetUndefinedWithoutData(false);

  // Only positions are taken against the initial coordinates: a displacement dataset is
  // the file's, whether the reader takes positions so or not.
  VdmResultInfo d = Info("D.N:1");
  d.ieResType = 3;
  layer.SetDisplacementFromCoordinates(true);
  ASSERT_TRUE(layer.ReadResult(-1, d, nullptr, values, nullptr, nullptr, false, false));
  // Node 13 lies at (3, 0, 3) and has no system.
  ExpectNear(std::vector<float>(values.GetData() + 36, values.GetData() + 39), {13, -11, 6.5});
  layer.SetDisplacementFromCoordinates(false);
  EXPECT_FALSE(layer.HasError());

  // Refusals, each with its text.
  struct Refusal {
    const char* name;
    const char16_t* text;
  };
  const Refusal refusals[] = {
      {"E.N:9", u"Error reading result from dataset E.N:9. Data type 3 is unhandled."},
      {"NONE.N:1", u"Error loading state from dataset NONE.N:1"},
  };
  for (const Refusal& r : refusals) {
    MqVdmAccessLayer other;
    BoundLibrary b(other);
    ASSERT_TRUE(other.Open(55, KxString(path.c_str())));
    EXPECT_FALSE(
        other.ReadResult(-1, Info(r.name), nullptr, values, nullptr, nullptr, false, false));
    ASSERT_NE(other.GetErrorRecord(), nullptr);
    EXPECT_EQ(other.GetErrorRecord()->GetCode(), KX_ERR_FILE_READ);
    EXPECT_EQ(other.GetErrorRecord()->GetMessage(), KxString(r.text));
  }
}

// The datasets the library cannot read: it reports the failure as a library does that
// finds a damaged block, and leaves the caller's block as it was.
std::vector<std::string>& VdmUnreadable()
{
  static std::vector<std::string> names;
  return names;
}

void VdmFailingRead(void* obj, int idst, void* data)
{
  auto* lib = static_cast<kittest::KitTestLibrary*>(obj);
  char name[256] = "";
  int64_t lrec = 0;
  int rows = 0, cols = 0, type = 0;
  vdm_LibraryInqDataset(lib->dir, idst, name, &lrec, &rows, &cols, &type);
  for (const std::string& unreadable : VdmUnreadable())
    if (unreadable == name) {
      const std::string message = "Unable to read " + unreadable + " for zone= 3\nBoundary tag bad";
      vsy_ErrorReport("VdmFailingRead", SYS_ERROR_FILE, message.c_str());
      return;
    }
  kittest::KitLibReadDataset(obj, idst, data);
}

void VdmFailingReadCols(void* obj, int idst, int, const int*, void* data, int64_t* offsets)
{
  offsets[0] = -2;
  VdmFailingRead(obj, idst, data);
}

// Each read path of the layer: a dataset the kit fails to read is refused with the
// dataset, the file and the kit's reason, never handed on as values; the file's other
// datasets read as before.
TEST_F(VdmAccessOpen, AFailedKitReadIsRefusedNeverValues)
{
  vdm_DataFunSetFnReadDataset(layer.GetDataFun(), VdmFailingRead);
  vdm_DataFunSetFnReadDatasetCols(layer.GetDataFun(), VdmFailingReadCols);
  struct Path {
    const char* dataset;
    const char* label;
    std::function<bool(MqVdmAccessLayer&)> read;
  };
  KxFloatArray floats;
  KxIntArray ints;
  KxVectorArray vectors;
  std::vector<float> intoFloats(3 * vdmtest::kNodes);
  std::vector<int> intoInts(vdmtest::kNodes);
  const Path paths[] = {
      {"D.N:1", "a result",
       [&](MqVdmAccessLayer& l) {
         return l.ReadResult(-1, Info("D.N:1"), nullptr, floats, nullptr, nullptr, false, false);
       }},
      {"S.E:1", "a result averaged to the nodes",
       [&](MqVdmAccessLayer& l) {
         return l.ReadResult(-1, Info("S.E:1"), nullptr, floats, nullptr, nullptr, false, true);
       }},
      {"S.E:1", "element tensors",
       [&](MqVdmAccessLayer& l) { return l.ReadArrayDataset(u"S.E:1", floats); }},
      {"S.EL:3", "element-node tensors at the nodes",
       [&](MqVdmAccessLayer& l) { return l.ReadElementNodeResultAtNodes(u"S.EL:3", floats); }},
      {"D.N:1", "a float array",
       [&](MqVdmAccessLayer& l) { return l.ReadArrayDataset(u"D.N:1", floats); }},
      {"X.N", "a vector array",
       [&](MqVdmAccessLayer& l) { return l.ReadArrayDataset(u"X.N", vectors); }},
      {"NID.N", "an integer array",
       [&](MqVdmAccessLayer& l) { return l.ReadArrayDataset(u"NID.N", ints); }},
      {"X.N", "floats into the caller's storage",
       [&](MqVdmAccessLayer& l) {
         return l.ReadDatasetInto(u"X.N", intoFloats.data(), 3 * vdmtest::kNodes);
       }},
      {"NID.N", "integers into the caller's storage",
       [&](MqVdmAccessLayer& l) {
         return l.ReadDatasetInto(u"NID.N", intoInts.data(), vdmtest::kNodes);
       }},
  };
  for (const Path& p : paths) {
    SCOPED_TRACE(p.label);
    layer.ClearError();
    VdmUnreadable() = {p.dataset};
    EXPECT_FALSE(p.read(layer));
    ASSERT_NE(layer.GetErrorRecord(), nullptr);
    EXPECT_EQ(layer.GetErrorRecord()->GetCode(), KX_ERR_FILE_READ);
    const KxString message = layer.GetErrorRecord()->GetMessage();
    for (const KxString& part : {KxString(p.dataset), KxString(path.c_str()),
                                 KxString(u"Unable to read"), KxString(u"Boundary tag bad")})
      EXPECT_GE(message.Find(part), 0) << ~message;
    // The same path reads when the library can.
    VdmUnreadable().clear();
    EXPECT_TRUE(p.read(layer));
    EXPECT_FALSE(layer.HasError());
  }
}

}  // namespace

#include "VdmAccessExercise.h"

namespace {

// Every prefix of the file opens with what is whole or fails with the kit's message,
// and what opens reads without reading beyond it.
TEST_F(VdmAccessOpen, TruncatedCopiesOpenOrFailClearly)
{
  const std::string text = kittest::TempDir::Read(path);
  const vdmtest::VdmExerciseResult whole = vdmtest::VdmExercise(path, nullptr);
  ASSERT_TRUE(whole.opened);
  EXPECT_GT(whole.resultsRead, 12);
  int opened = 0;
  const size_t step = text.size() / 150 + 1;
  for (size_t n = 0; n < text.size(); n += step) {
    const std::string cut = dir.Write("cut.exf", text.substr(0, n));
    MqVdmAccessLayer probe;
    BoundLibrary b(probe);
    if (probe.Open(55, KxString(cut.c_str()))) {
      ++opened;
      EXPECT_FALSE(probe.HasError());
    } else {
      EXPECT_EQ(probe.GetErrorCode(), KX_ERR_FILE_OPEN) << n;
    }
    probe.Close();
    const vdmtest::VdmExerciseResult r = vdmtest::VdmExercise(
        cut, [n](const KxFloatArray& values, const KxIntArray& offsets, int ids) {
          if (ids >= 0) EXPECT_EQ(offsets.GetCount(), ids) << n;
          for (int i = 1; i < offsets.GetCount(); ++i) EXPECT_GE(offsets[i], offsets[i - 1]);
          if (offsets.GetCount() > 0) EXPECT_LE(offsets[offsets.GetCount() - 1], values.GetCount());
        });
    EXPECT_LE(r.datasets, whole.datasets);
  }
  EXPECT_GT(opened, 0);
}

}  // namespace
