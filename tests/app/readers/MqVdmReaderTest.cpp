// The generic kit reader over libraries that the tests fill: the name tests, the result
// descriptions with their states, groups and names, result sections with their labels
// and extracted values, sets, titles and the reader description.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "KxArray.h"
#include "KxMath.h"
#include "MqVdmReader.h"
#include "fekit/KitExchangeLibrary.h"
#include "vdm/vdm_DataFun.h"
#include "vis/vis_Connect.h"

namespace {

// Takes over the buffer that ToUTF8 returns and releases it here, so callers only handle a
// std::string. A null buffer or a count of zero gives an empty string. All trailing zero
// characters are dropped, because std::string compares its full length and one extra zero would
// make a name unequal to its literal.
std::string VdmUtf8(const KxString& s)
{
  int n = 0;
  char* b = s.ToUTF8(&n);
  std::string out = b && n > 0 ? std::string(b, size_t(n)) : std::string();
  delete[] b;
  // The count may include the terminator.
  while (!out.empty() && out.back() == 0) out.pop_back();
  return out;
}

// Reader under test with one answer that a test can replace. While elementSizes is empty the base
// class works out the sizes; once it is filled, those node counts are returned, so element-node
// extraction can be tested on a library that holds no mesh.
class VdmTestReader : public MqVdmReader {
 public:
  KxFEMReader* CreateInstance() override { return new VdmTestReader; }
  bool GetElementSizes(KxIntArray& sizes) override
  {
    if (elementSizes.empty()) return MqVdmReader::GetElementSizes(sizes);
    sizes.Free();
    for (int s : elementSizes) sizes.Add(s);
    return true;
  }
  void SetDisplacementFromCoordinates(bool on) { m_bDisplacementFromCoordinates = on; }
  std::vector<int> elementSizes;
};

using VdmFill = std::function<void(kittest::KitTestLibrary*, vdm_DataFun*)>;
// Points at the fixture's fill member, since the open callback is a plain function and cannot
// capture the fixture. As it holds the address and not a copy, a test may assign fill at any time
// before Open().
VdmFill* g_vdmFill = nullptr;

// Open callback that lends the current fill to the kit for one open and takes it back afterwards,
// so a later open elsewhere does not run it again. It dereferences g_vdmFill and so may run only
// while a fixture is alive.
void VdmFilledOpen(void* obj, int domain, const char* path, int libtype)
{
  kittest::KitOpenFill() = *g_vdmFill;
  kittest::KitFilledOpen(obj, domain, path, libtype);
  kittest::KitOpenFill() = nullptr;
}

// Adds a float dataset of the given number of values, all 1.0, and returns its index for attaching
// attributes. A null contents leaves out the "Contents" attribute altogether, which is different
// from an empty text: the state test uses it for a dataset that must not become a result.
int VdmPut(vdm_DataFun* df, const char* name, const char* contents, int values = 1)
{
  const int idst =
      kittest::KitLibPut(df, name, 1, values, 2, std::vector<float>(size_t(values), 1.0f));
  if (contents) vdm_DataFunSetAttribute(df, idst, "Contents", 0, 3, contents);
  return idst;
}
void VdmText(vdm_DataFun* df, int idst, const char* name, const char* value)
{
  vdm_DataFunSetAttribute(df, idst, name, 0, 3, value);
}
// The arguments 1 and 2 go with a float passed by address, where the text helper passes 0 and 3
// with a string. The pair has to match the type of the value.
void VdmFloat(vdm_DataFun* df, int idst, const char* name, float value)
{
  vdm_DataFunSetAttribute(df, idst, name, 1, 2, &value);
}

// Runs a reader against a library filled by the test. A test assigns fill first and then calls
// Open(), which leaves the description in meta; the helpers turn that description and the reader's
// error record into values that are easy to compare.
class VdmReaderTest : public ::testing::Test {
 protected:
  VdmReaderTest() { g_vdmFill = &fill; }
  ~VdmReaderTest() override
  {
    // The reader goes first: its data functions were set up on lib, so lib must still exist while
    // the reader closes.
    reader.Close();
    kittest::KitTestLibraryEnd(lib);
    g_vdmFill = nullptr;
  }
  // Opens the filled library and describes it.
  void Open()
  {
    // The function table is prepared for lib before the open function is set, so that nothing the
    // preparation installs can replace VdmFilledOpen. Both must be done before the access layer
    // opens, which is when the fill is needed.
    vdm_DataFun* df = reader.GetAccessLayer().GetDataFun();
    kittest::KitTestLibraryDataFun(lib, df);
    vdm_DataFunSetFnOpen(df, VdmFilledOpen);
    ASSERT_TRUE(reader.GetAccessLayer().Open(55, u"mem.lib"));
    ASSERT_TRUE(reader.Init(KxStringArray(), nullptr));
    ASSERT_TRUE(reader.GetMetaData(meta, nullptr));
  }
  std::vector<std::string> ResultNames() const
  {
    std::vector<std::string> names;
    for (int i = 0; i < meta.m_apResults.GetSize(); i++)
      names.push_back(VdmUtf8(meta.m_apResults[i]->m_sName));
    return names;
  }
  std::vector<std::string> StateNames() const
  {
    std::vector<std::string> names;
    for (int i = 0; i < meta.m_apStates.GetSize(); i++)
      names.push_back(VdmUtf8(meta.m_apStates[i]->m_sName));
    return names;
  }
  // Without an error record the code is 0, so comparing with 0 checks that no error was recorded.
  int Code() const
  {
    const KxError* e = reader.GetErrorRecord();
    return e ? e->GetCode() : 0;
  }
  std::string Message() const
  {
    const KxError* e = reader.GetErrorRecord();
    return e ? VdmUtf8(e->GetMessage()) : std::string();
  }

  VdmFill fill;
  VdmTestReader reader;
  kittest::KitTestLibrary* lib = kittest::KitTestLibraryBegin();
  KxFRMetaData meta;
};

// The four static name functions need no open library. The later tests rely on them: they decide
// which datasets count as results, how these are grouped, and which state they belong to.
TEST(VdmReaderNames, ModelPrefixesFamiliesIdsAndBaseNames)
{
  struct Model {
    const char16_t* name;
    bool model;
  };
  // The quantity alone does not decide: S.EL is a result, yet S.SEC.ALL.EL counts as model data,
  // and S_TRESCA behaves the same way. An empty name also counts as model data, so it can never be
  // offered as a result.
  for (const Model& c : {Model{u"ELEM.TYPE.E", true},
                         {u"X.N", true},
                         {u".ANY", true},
                         {u"S.SEC.ALL.EL", true},
                         {u"S.EL", false},
                         {u"D.N", false},
                         {u"OFFSET.VEC.EL", true},
                         {u"EMT.VEC.E:1", true},
                         {u"", true},
                         {u"S_TRESCA.SEC.ALL.E:2", true},
                         {u"S_TRESCA.E:2", false}})
    EXPECT_EQ(MqVdmReader::IsModelDataset(c.name), c.model) << VdmUtf8(c.name);

  struct Family {
    const char16_t* name;
    int family;
  };
  // The names sharing a first letter show that the whole quantity has to be matched: S gives 1, SE
  // gives 4, SF gives 3 and SFM gives 1. A test on the leading S would put them all in one family.
  // The last row has no mapping part and still gets its family.
  for (const Family& c : {Family{u"D.N", 0},
                          {u"S_VONMISES.EL", 3},
                          {u"SE.E", 4},
                          {u"E.EL", 4},
                          {u"TEMP.N", 5},
                          {u"KE.E", 2},
                          {u"P.N", 6},
                          {u"SFM.E", 1},
                          {u"SF.E", 3},
                          {u"S", 1}})
    EXPECT_EQ(MqVdmReader::GetQuantityFamily(c.name), c.family) << VdmUtf8(c.name);

  struct Id {
    const char16_t* name;
    int n, id;
  };
  // The second argument counts the colon fields from 1, so in S.E:12:3 field 1 is 12 and field 2
  // is 3. A field that is absent or not a number gives 0, which means 0 cannot be told apart from
  // a missing id.
  for (const Id& c : {Id{u"S.E:12:3", 1, 12},
                      {u"S.E:12:3", 2, 3},
                      {u"S.E:12:3", 3, 0},
                      {u"S.E", 1, 0},
                      {u"S.E", 2, 0},
                      {u"S.E:x:4", 1, 0},
                      {u"S.E:1:2:7", 3, 7}})
    EXPECT_EQ(MqVdmReader::GetDatasetNameID(c.name, c.n), c.id) << VdmUtf8(c.name);

  struct Base {
    const char16_t* name;
    const char16_t* base;
  };
  // The SEC and PHA qualifiers go together with their values, and so do the ids, while the mapping
  // stays: S.SEC.TOP.PHA.90.E:4 becomes S.E. This is what lets sections and phases of one quantity
  // fall into one result group. A name without a mapping keeps just the quantity.
  for (const Base& c : {Base{u"S.SEC.TOP.PHA.90.E:4", u"S.E"},
                        {u"S.SEC.2.EL:12:1", u"S.EL"},
                        {u"D.PHA.0.N:3", u"D.N"},
                        {u"D.N", u"D.N"},
                        {u"S.SEC.TOP", u"S"}})
    EXPECT_EQ(MqVdmReader::GetBaseDatasetName(c.name), KxString(c.base)) << VdmUtf8(c.name);
}

TEST(VdmReaderSections, KindsOfPositionCodes)
{
  struct Case {
    std::vector<int> codes;
    int kind;
  };
  // The combination of codes decides, not their number: {1, 8}, {7, 8} and {1, 7} are three
  // different kinds. An unknown combination, an empty one, or a known one with an extra code gives
  // -1. Code 8 alone is met in the fill test below, where it gives kind 8.
  const Case cases[] = {{{1, 8}, 6}, {{7, 8}, 2},  {{1, 7}, 5}, {{1, 7, 8}, 3},    {{7}, 7},
                        {{1}, 1},    {{1, 2}, -1}, {{}, -1},    {{1, 7, 8, 9}, -1}};
  for (const Case& c : cases) {
    KxIntArray codes;
    for (int v : c.codes) codes.Add(v);
    EXPECT_EQ(MqVdmReader::GetSectionKindOfPositions(codes), c.kind) << c.codes.size();
  }
}

KxIntArray VdmInts(std::initializer_list<int> values)
{
  KxIntArray a;
  for (int v : values) a.Add(v);
  return a;
}

// Both arrays hold packed words. A section entry has the kind in the high byte and the layer count
// in the lower 24 bits, so (4 << 24) | 3 is kind 4 with three layers. A layer entry has a position
// code on top and the layer number below. The layers are used up in element order: 2 + 0 + 3 + 1 +
// 2 makes the eight entries given.
TEST(VdmReaderSections, FillKeepsDistinctKindsAndNumbersLayersFromTheLink)
{
  VdmTestReader reader;
  VdmResultSectionSet set(12);
  // Element 0: kind 0 with two layers at bottom and top (kind 2 derived); element 1: no
  // layers; element 2: kind 4 with 3 points; element 3: kind 0, one layer at the top
  // then derived 8; element 4: derived 2 again with other layer numbers.
  const KxIntArray sections = VdmInts({2, 0, (4 << 24) | 3, 1, 2});
  const KxIntArray layers =
      VdmInts({(7 << 24) | 5, (8 << 24) | 9, 1, 2, 3, (8 << 24) | 1, (7 << 24) | 1, (8 << 24) | 2});
  ASSERT_TRUE(reader.FillResultSectionSet(set, sections, layers));
  ASSERT_EQ(set.GetNumSections(), 5);
  // The entry itself says kind 0; the 2 is derived from the position codes 7 and 8 of its two
  // layers.
  EXPECT_EQ(set.GetSection(0)->iKind, 2);
  EXPECT_EQ(set.GetSection(1)->iKind, 0);
  EXPECT_EQ(set.GetSection(1)->iNumLayers, 0);
  EXPECT_EQ(set.GetSection(3)->iKind, 8);
  // The packed entry was (8 << 24) | 9, so the position code has been removed and only the layer
  // number is kept.
  EXPECT_EQ(set.GetSection(0)->aiLayerValues[1], 9);
  // Kind 0 has no layers, so only kinds 2 (2 layers), 4 (3) and 8 (1) are offered, in
  // ascending kind, the first element of a kind giving its layer values.
  KxIntArray ids;
  // IDs are the set's link number times 1000 plus a running index over the offered layers, hence
  // 12000 to 12005 for link 12. Element 4 adds none, because its kind 2 is already present from
  // element 0.
  set.GetSectionIDs(ids);
  ASSERT_EQ(ids.GetCount(), 6);
  for (int i = 0; i < 6; i++) EXPECT_EQ(ids[i], 12000 + i);
  std::vector<std::string> labels;
  for (int i = 0; i < set.apSectionLayers.GetSize(); i++) {
    const VdmResultSectionInfo* l = set.apSectionLayers[i];
    labels.push_back(VdmUtf8(l->GetLabel(l->iLayer)));
  }
  // The labels of kind 2 show layers 5 and 9 from element 0, not 1 and 2 from element 4. Codes 7
  // and 8 become Bot and Top, while the integration points of kind 4 carry no position.
  EXPECT_EQ(labels,
            (std::vector<std::string>{"Layer 5 Shell Bot", "Layer 9 Shell Top", "Int. Pnt. 1",
                                      "Int. Pnt. 2", "Int. Pnt. 3", "Layer 1 Shell Top"}));

  // Without layer codes the counts come from the entries alone and kind 0 stays 0.
  ASSERT_TRUE(reader.FillResultSectionSet(set, VdmInts({2, 1}), KxIntArray()));
  // The set is used a second time, so this also checks that a fill replaces the earlier content.
  // Two elements with 2 and 1 layers share kind 0 and give two IDs, not three, since layers of the
  // same kind are not added up across elements.
  EXPECT_EQ(set.GetSection(0)->iKind, 0);
  EXPECT_EQ(set.GetSection(0)->GetNumLayerValues(), 0);
  set.GetSectionIDs(ids);
  EXPECT_EQ(ids.GetCount(), 2);
}

// The sections ask for 2 + 3 = 5 layer entries and only three are given. The first element could
// still be served, so the shortage shows up in the middle of the fill.
TEST(VdmReaderSections, ShortLayerArrayStopsTheFill)
{
  VdmTestReader reader;
  VdmResultSectionSet set(3);
  EXPECT_FALSE(reader.FillResultSectionSet(set, VdmInts({2, 3}),
                                           VdmInts({(7 << 24) | 1, (8 << 24) | 1, 1})));
  ASSERT_NE(reader.GetErrorRecord(), nullptr);
  EXPECT_EQ(reader.GetErrorRecord()->GetCode(), 1105);
  EXPECT_NE(VdmUtf8(reader.GetErrorRecord()->GetMessage()).find("Link.Layers"), std::string::npos);
  // A failed fill leaves the set empty, without the sections that were read before the shortage,
  // so callers never see half a set.
  EXPECT_EQ(set.GetNumSections(), 0);
  EXPECT_EQ(set.apSectionLayers.GetSize(), 0);
}

// Results with several layers store all layers of an element one after the other. The extraction
// has to step over each element by its own layer count and pick one layer, while still returning a
// place for every element.
TEST_F(VdmReaderTest, SectionExtractionsTakeOneLayerAndLeaveOthersUndefined)
{
  fill = [](kittest::KitTestLibrary*, vdm_DataFun* df) {
    kittest::KitLibPut(df, "SEC.LINK.E", 1, 3, 1,
                       std::vector<int>{(2 << 24) | 2, (2 << 24) | 1, (2 << 24) | 2});
    int s = VdmPut(df, "S.E:1", "Stress", 3);
    // The link is made by dataset name: the text names the dataset that holds one packed section
    // entry per element. Here the kind is given in the entry itself, so no layer codes are needed.
    VdmText(df, s, "Link.Section", "SEC.LINK.E");
  };
  Open();
  const VdmResultInfo* info = reader.GetResultInfo(0);
  ASSERT_NE(info, nullptr);
  ASSERT_GE(info->iSectionLink, 0);
  // The section ID is built as in GetSectionIDs, from link times 1000 plus index; index 1 is the
  // second layer.
  const int second = info->iSectionLink * 1000 + 1;
  // Element results, six components: elements with 2, 1 and 2 layers.
  KxFloatArray all, out;
  // Five layers in total (2 + 1 + 2) of six components make 30 values. Element 0 has its second
  // layer at 6, element 1 has none, and element 2 starts at 18 and has its second layer at 24.
  // Each value equals its position, so a wrong offset is visible at once.
  for (int v = 0; v < 6 * 5; v++) all.Add(float(v));
  ASSERT_TRUE(reader.GetSectionElementResults(*info, second, 6, all, out));
  ASSERT_EQ(out.GetCount(), 18);
  for (int v = 0; v < 6; v++) {
    EXPECT_EQ(out[v], float(6 + v));
    // An element without the requested layer keeps its six places, filled with the undefined
    // value, so that the results stay aligned with the elements.
    EXPECT_EQ(out[6 + v], KX_FLOAT_UNDEFINED);
    EXPECT_EQ(out[12 + v], float(24 + v));
  }
  // Element-node results: elements of 2, 1 and 3 nodes, one component.
  reader.elementSizes = {2, 1, 3};
  all.Free();
  // The blocks are nodes times layers: 2 x 2, 1 x 1 and 3 x 2 values. The second layer is
  // therefore at 2 and 3 for element 0, missing for the single node of element 1, and at 8 to 10
  // for element 2, whose block starts at 5.
  for (int v = 0; v < 4 + 1 + 6; v++) all.Add(float(v));
  ASSERT_TRUE(reader.GetSectionElementNodeResults(*info, second, 1, all, out));
  const std::vector<float> want = {2, 3, KX_FLOAT_UNDEFINED, 8, 9, 10};
  EXPECT_EQ(std::vector<float>(out.GetData(), out.GetData() + out.GetCount()), want);
  // Values shorter than the layout: undefined, never a read past them.
  all.Remove(8);
  ASSERT_TRUE(reader.GetSectionElementNodeResults(*info, second, 1, all, out));
  // Place 3 is the first node of the third element, which held 8 before the values were shortened.
  // The call still succeeds; only the uncovered places become undefined.
  EXPECT_EQ(out[3], KX_FLOAT_UNDEFINED);
  // A section ID the set does not hold.
  EXPECT_FALSE(reader.GetSectionElementResults(*info, 77, 6, all, out));
  EXPECT_EQ(Code(), 1105);
  EXPECT_EQ(Message(), "Error reading result");
}

// Six of the eleven datasets become results. They carry two ids, and the first ids 2 and 3 turn
// into load cases 1 and 2 while the second id is kept as the step. So S.E:2:5 belongs to state (1,
// 5) and D.N:3:1 to state (2, 1).
TEST_F(VdmReaderTest, StatesFromTwoIdsAndGroupsOverSectionsPhasesAndComplexParts)
{
  fill = [](kittest::KitTestLibrary*, vdm_DataFun* df) {
    int a = VdmPut(df, "S.E:2:5", "Stress");
    VdmText(df, a, "DataType", "Tensor");
    VdmFloat(df, a, "Time", 0.25f);
    VdmPut(df, "S.SEC.TOP.E:2:5", "Stress");
    VdmPut(df, "S.PHA.90.E:3:1", "Stress");
    int re = VdmPut(df, "D.N:3:1", "Mode Shape");
    VdmText(df, re, "Complex", "Real");
    VdmText(df, re, "DataType", "Vector");
    // This dataset shares state (1, 5) with S.E:2:5 but has other reference values. The state
    // stays named after the time 0.25 of the stress, so neither 12.5 nor 3.0 may show up in the
    // state names.
    int im = VdmPut(df, "D.N:2:5", "Mode Shape");
    VdmText(df, im, "Complex", "Imaginary");
    VdmFloat(df, im, "Frequency", 12.5f);
    VdmFloat(df, im, "Time", 3.0f);
    int lf = VdmPut(df, "T.N:3:1", "Temperature");
    VdmFloat(df, lf, "LoadFactor", 0.5f);
    // The last five datasets must all be passed over: two have model names, one has the mapping X,
    // one has no "Contents", and one has a second id that is out of range.
    VdmPut(df, "ELEM.SHAP.E", "Not a result");
    VdmPut(df, "OFFSET.VEC.EL:1", "Offsets");
    VdmPut(df, "P.X:1", "Bad mapping");
    VdmPut(df, "Q.N:1", nullptr);
    VdmPut(df, "Q.N:1:999999", "Beyond the ids");
  };
  Open();
  ASSERT_EQ(reader.GetNumStateKeys(), 2);
  EXPECT_EQ(reader.GetStateKey(0)->iLoadCase, 1);
  EXPECT_EQ(reader.GetStateKey(0)->iStep, 5);
  EXPECT_EQ(reader.GetStateKey(1)->iLoadCase, 2);
  EXPECT_EQ(reader.GetStateKey(1)->iStep, 1);
  EXPECT_EQ(reader.GetNumResultInfos(), 6);
  // Stress over a section and a phase is one group; the two complex parts two.
  EXPECT_EQ(reader.GetNumResultGroups(), 4);
  EXPECT_EQ(ResultNames(), (std::vector<std::string>{"Stress", "Mode Shape(Real)",
                                                     "Mode Shape(Imaginary)", "Temperature"}));
  EXPECT_EQ(meta.m_apResults[0]->m_iKind, 4);
  EXPECT_EQ(meta.m_apResults[0]->GetAttribute(u"Reader ID"), KxString(u"0"));
  EXPECT_EQ(meta.m_apResults[1]->m_iKind, 3);
  // Load cases come first and the states follow as their children. State (2, 1) is called an
  // occurrence although T.N:3:1 has a load factor, because the first dataset of that state,
  // S.PHA.90.E:3:1, has no reference value.
  EXPECT_EQ(StateNames(), (std::vector<std::string>{"Load Case 1", "Load Case 2",
                                                    "Time (1, 5) 0.25000", "Occurrence (2, 1)"}));
  EXPECT_EQ(meta.m_apStates[2]->m_iParentID, 1);
  // State IDs start at 1000, which keeps them apart from the load case IDs that parents are
  // referred to by.
  EXPECT_EQ(meta.m_apStates[2]->m_iID, 1000);
  const KxIntArray* ids = meta.m_apStates[3]->GetResultIDs();
  ASSERT_NE(ids, nullptr);
  EXPECT_EQ(ids->GetCount(), 3);  // stress, real part and temperature
  // The plain, section and phase datasets of the stress all belong to result 0, across both
  // states.
  EXPECT_EQ(reader.GetDatasetIndicesOfResult(0).GetCount(), 3);
  EXPECT_EQ(reader.FindStateID(2, 1), 1001);
  // The lookup takes the load case number, not the first id in the dataset name. Id 3 was numbered
  // as load case 2, so (3, 1) does not exist.
  EXPECT_EQ(reader.FindStateID(3, 1), -1);
  EXPECT_EQ(reader.FindResultInfo(1001, 3)->sDatasetName, KxString(u"T.N:3:1"));
  EXPECT_EQ(reader.FindResultInfoByState(1000)->sDatasetName, KxString(u"S.E:2:5"));

  // The hashed lookups answer what a scan of the infos in list order finds.
  auto scan = [&](auto match) -> const VdmResultInfo* {
    for (int i = 0; i < reader.GetNumResultInfos(); i++)
      if (match(reader.GetResultInfo(i))) return reader.GetResultInfo(i);
    return nullptr;
  };
  // Both ranges run one past the valid IDs at each end, so misses must give null as well. Order
  // matters too: S.E:2:5 and S.SEC.TOP.E:2:5 share state 1000 and result 0, and the lookup has to
  // return the one listed first.
  for (int state = 999; state <= 1002; state++)
    for (int result = -1; result <= 4; result++) {
      EXPECT_EQ(reader.FindResultInfo(state, result), scan([&](const VdmResultInfo* r) {
                  return r->iStateID == state && r->iResultID == result;
                }));
      EXPECT_EQ(reader.FindResultInfoByResultID(result),
                scan([&](const VdmResultInfo* r) { return r->iResultID == result; }));
      EXPECT_EQ(reader.FindResultInfoByState(state),
                scan([&](const VdmResultInfo* r) { return r->iStateID == state; }));
    }
  // The range takes in -1 and indices of datasets that are not results, for which both the lookup
  // and the scan must find nothing.
  for (int d = -1; d < 20; d++)
    EXPECT_EQ(reader.FindResultInfoByDataset(d),
              scan([&](const VdmResultInfo* r) { return r->VdmID == d; }));
  for (int k = 0; k < reader.GetNumStateKeys(); k++) {
    const VdmStateKey* key = reader.GetStateKey(k);
    EXPECT_EQ(reader.FindStateID(key->iLoadCase, key->iStep), key->iStateID);
  }
}

// With only one id there is a single load case and the id becomes the step, counted from the
// lowest one. Ids 3, 4, 6 and 7 give steps 1, 2, 4 and 5, so the gap at 5 is kept and the states
// are not renumbered.
TEST_F(VdmReaderTest, FirstIdsOnlyCountStepsAndReferenceNamesTheStates)
{
  fill = [](kittest::KitTestLibrary*, vdm_DataFun* df) {
    VdmFloat(df, VdmPut(df, "A.N:3", "Acceleration"), "Time", 0.5f);
    VdmFloat(df, VdmPut(df, "A.N:4", "Acceleration"), "Frequency", 2.0f);
    VdmFloat(df, VdmPut(df, "A.N:6", "Acceleration"), "LoadFactor", 1.25f);
    VdmPut(df, "A.N:7", "Acceleration");
  };
  Open();
  EXPECT_EQ(StateNames(), (std::vector<std::string>{
                              "Load Case 1", "Time (1, 1) 0.50000", "Frequency (1, 2) 2.00000",
                              "Load Factor (1, 4) 1.25000", "Occurrence (1, 5)"}));
  EXPECT_EQ(meta.m_apStates[3]->m_iReferenceKind, 3);
  // The last dataset has no time, frequency or load factor, so its state has a name but an
  // undefined value.
  EXPECT_EQ(meta.m_apStates[4]->m_fReferenceValue, KX_FLOAT_UNDEFINED);
}

// Equal names are first told apart by mapping: E and EL get a suffix while the nodal one stays
// plain. The three mode shapes are all nodal, so the later ones get a star, and the star is not
// counted up. The last entry shows that surrounding blanks and the vibration mode ending are
// removed from the contents.
TEST_F(VdmReaderTest, SameNamesGetMappingSuffixesOrAStar)
{
  fill = [](kittest::KitTestLibrary*, vdm_DataFun* df) {
    VdmPut(df, "S.E:1", "Stress");
    VdmPut(df, "S.EL:1", "Stress");
    VdmPut(df, "S_X.N:1", "Stress");
    VdmPut(df, "D.N:1", "Mode Shape");
    VdmPut(df, "R.N:1", "Mode Shape");
    VdmPut(df, "V.N:1", "Mode Shape");
    VdmPut(df, "E.N:1", " Eigenvector - VIBRATION MODE ");
  };
  Open();
  EXPECT_EQ(ResultNames(),
            (std::vector<std::string>{"Stress [E]", "Stress [EN]", "Stress", "Mode Shape",
                                      "Mode Shape*", "Mode Shape*", "Eigenvector"}));
}

// The sets are listed in the order they were put, 12 before 3, and not by ID. A set without a
// "Name" attribute gets a name made from its ID.
TEST_F(VdmReaderTest, FileWithoutResultsHasTheModelSetsAndTitles)
{
  fill = [](kittest::KitTestLibrary*, vdm_DataFun* df) {
    kittest::KitLibPut(df, "SET.ELEM.T:12", 1, 3, 1, std::vector<int>{1, 5, 9});
    int named = kittest::KitLibPut(df, "SET.ELEM.T:3", 1, 1, 1, std::vector<int>{2});
    VdmText(df, named, "Name", "second");
  };
  Open();
  EXPECT_EQ(reader.GetNumResultInfos(), 0);
  EXPECT_EQ(reader.GetNumStateKeys(), 0);
  ASSERT_EQ(meta.m_apGeometries.GetSize(), 1);
  EXPECT_EQ(meta.m_apGeometries[0]->m_iID, 0);
  EXPECT_EQ(meta.m_apGeometries[0]->m_apGroups[0]->m_sName, KxString(u"One and only group"));
  EXPECT_EQ(meta.m_apStates.GetSize(), 0);
  EXPECT_EQ(meta.m_apResults.GetSize(), 0);
  EXPECT_TRUE(meta.m_sAnalysisTitle.IsEmpty());
  ASSERT_EQ(meta.m_apSetInfos.GetSize(), 2);
  EXPECT_EQ(meta.m_apSetInfos[0]->m_sName, KxString(u"Element set ID 12"));
  EXPECT_EQ(meta.m_apSetInfos[0]->m_iNumItems, 3);
  EXPECT_EQ(meta.m_apSetInfos[0]->m_iItemType, 4);
  EXPECT_EQ(meta.m_apSetInfos[1]->m_sName, KxString(u"second"));
  EXPECT_EQ(meta.m_apSetInfos[1]->m_iID, 3);

  KxFRSet set;
  ASSERT_TRUE(reader.GetSet(12, set, nullptr));
  ASSERT_EQ(set.GetNumItems(), 3);
  // The items are positions, not IDs: the library stores elements counted from 1, and GetSet
  // returns 1, 5 and 9 as 0, 4 and 8.
  EXPECT_FALSE(set.m_bIDs);
  const int want[3] = {0, 4, 8};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(set.GetItem(i).m_iGeometryID, 0);
    EXPECT_EQ(set.GetItem(i).m_iVariant, -1);
    EXPECT_EQ(set.GetItem(i).m_iGroupIndex, 0);
    EXPECT_EQ(set.GetItem(i).m_iValue, want[i]);
    EXPECT_EQ(set.GetItem(i).m_ucSubIndex, 255);
  }
  KxFRSet second;
  ASSERT_TRUE(reader.GetSet(3, second, nullptr));
  ASSERT_EQ(second.GetNumItems(), 1);
  EXPECT_EQ(second.GetItem(0).m_iValue, 1);
  // The error message names the dataset that was looked for, built from the set ID. The set passed
  // in keeps m_bIDs at true, unlike a set that was read.
  KxFRSet missing;
  EXPECT_FALSE(reader.GetSet(7, missing, nullptr));
  EXPECT_EQ(Code(), 1105);
  EXPECT_EQ(Message(), "Error reading dataset SET.ELEM.T:7");
  EXPECT_TRUE(missing.m_bIDs);
}

// Coordinates stored as doubles are narrowed through scratch memory: the node list block
// when it is large enough (here seven hexahedra on the same eight nodes), fresh memory
// otherwise (one of them). Either way every coordinate and 0-based position comes out.
TEST_F(VdmReaderTest, CoordinatesAndNodeListsWhetherTheNodeListBlockServesAsScratch)
{
  // Eight nodes need 24 doubles, or 192 bytes. Seven hexahedra have 56 node numbers, which is 224
  // bytes with four-byte integers and therefore enough, while a single one has only 32 bytes.
  for (int hexahedra : {7, 1}) {
    SCOPED_TRACE(hexahedra);
    fill = [hexahedra](kittest::KitTestLibrary* filled, vdm_DataFun* df) {
      vis_Connect* c = vis_ConnectBegin();
      vis_ConnectPre(c, 4);
      vis_ConnectDef(c, 8, hexahedra);
      for (int i = 1; i <= 8; i++) {
        // All these values can be held exactly in a float, so the narrowed coordinates can be
        // compared for equality without a tolerance.
        const double x[3] = {0.5 * i, -1.25 * i, 1e3 + i};
        vis_ConnectSetCoordsdv(c, i, x);
      }
      for (int e = 1; e <= hexahedra; e++) {
        int nodes[8];
        // Each element starts at a different node: element 1 lists 2 to 8 and then 1, element 7
        // begins with 8. Elements in the wrong order or overwritten lists would thus be noticed.
        // The reader must return the same numbers less one.
        for (int k = 0; k < 8; k++) nodes[k] = 1 + (k + e) % 8;
        vis_ConnectSetTopology(c, e, 7, 0, 0, 0);
        vis_ConnectSetElemNode(c, e, nodes);
      }
      kittest::KitSaveMesh(filled, df, c, 8, hexahedra);
    };
    Open();
    KxFRGeometryData geometry;
    ASSERT_TRUE(reader.GetGeometry(KxFRGeometrySpec(), geometry, nullptr));
    const float* x = geometry.GetNodeGroup(0)->GetCoordinates();
    for (int i = 1; i <= 8; i++) {
      EXPECT_EQ(x[3 * (i - 1)], 0.5f * float(i));
      EXPECT_EQ(x[3 * (i - 1) + 1], -1.25f * float(i));
      EXPECT_EQ(x[3 * (i - 1) + 2], 1e3f + float(i));
    }
    const KxFRElementGroup& elements = *geometry.GetElementGroup(0);
    ASSERT_EQ(elements.m_iConnectivityLength, 8 * hexahedra);
    for (int e = 1; e <= hexahedra; e++)
      for (int k = 0; k < 8; k++)
        EXPECT_EQ(elements.GetConnectivityAt(8 * (e - 1) + k), (k + e) % 8);
    // Closing here lets the next round open the same reader again with the new fill.
    reader.Close();
  }
}

// The third dataset has no title and does not clear the one found before. Title and subtitle are
// taken from the same dataset: "second" has no subtitle, so "first sub" must not be left over from
// the first.
TEST_F(VdmReaderTest, TitlesComeFromTheLastTitledResult)
{
  fill = [](kittest::KitTestLibrary*, vdm_DataFun* df) {
    int a = VdmPut(df, "D.N:1", "Displacement");
    VdmText(df, a, "Title", "first");
    VdmText(df, a, "Subtitle", "first sub");
    VdmText(df, VdmPut(df, "D.N:2", "Displacement"), "Title", "second");
    VdmPut(df, "D.N:3", "Displacement");
  };
  Open();
  EXPECT_EQ(meta.m_sAnalysisTitle, KxString(u"second"));
  EXPECT_TRUE(meta.m_sAnalysisDescription.IsEmpty());
}

// Results of two section datasets (stresses at three points, strains at two surfaces)
// are both described, each with the sections of its own link.
TEST_F(VdmReaderTest, TwoSectionLinksDescribeBothResults)
{
  fill = [](kittest::KitTestLibrary*, vdm_DataFun* df) {
    kittest::KitLibPut(df, "LINK.A.E", 1, 1, 1, std::vector<int>{1});
    kittest::KitLibPut(df, "LINK.B.E", 1, 1, 1, std::vector<int>{1});
    VdmText(df, VdmPut(df, "S.E:1", "Stress"), "Link.Section", "LINK.A.E");
    VdmText(df, VdmPut(df, "E.E:1", "Strain"), "Link.Section", "LINK.B.E");
  };
  Open();
  // Reading the second link must not fail because of the first, so the error record has to stay
  // empty as well.
  EXPECT_EQ(Code(), 0);
  EXPECT_EQ(reader.GetNumResultGroups(), 2);
}

// Both elements have one layer of kind 0, so together they offer a single section, and the result
// refers to it by ID.
TEST_F(VdmReaderTest, SectionLabelsAreMadeUniqueAgainstListedEntries)
{
  fill = [](kittest::KitTestLibrary*, vdm_DataFun* df) {
    kittest::KitLibPut(df, "LINK.E", 1, 2, 1, std::vector<int>{1, 1});
    VdmText(df, VdmPut(df, "S.E:1", "Stress"), "Link.Section", "LINK.E");
  };
  Open();
  ASSERT_EQ(meta.m_apResultSections.GetSize(), 1);
  EXPECT_EQ(meta.m_apResultSections[0]->m_sName, KxString(u"Section 1"));
  const KxIntArray* ids = meta.m_apResults[0]->GetSectionIDs();
  ASSERT_NE(ids, nullptr);
  EXPECT_EQ((*ids)[0], meta.m_apResultSections[0]->m_iID);
  KxFRList<KxFRResultSection> list;
  auto* taken = new KxFRResultSection;
  taken->m_sName = u"Section 1";
  list.Add(taken);
  auto* taken1 = new KxFRResultSection;
  taken1->m_sName = u"Section 1-1";
  list.Add(taken1);
  // The call adds to the list and keeps what is there. With "Section 1" and "Section 1-1" taken,
  // the counter goes on until a name is free, which is "Section 1-2".
  ASSERT_TRUE(reader.GetResultSectionInfos(list));
  ASSERT_EQ(list.GetSize(), 3);
  EXPECT_EQ(list[2]->m_sName, KxString(u"Section 1-2"));
}

// None of these answers needs an open library, so the reader is used without the fixture. Lookups
// before any open report a missing state or an empty list.
TEST(VdmReaderInfo, FlagsAndFixedAnswers)
{
  VdmTestReader reader;
  KxFEMReaderInfo info;
  ASSERT_TRUE(reader.GetReaderInfo(info));
  const bool flags[7] = {info.m_bFlag1,
                         info.m_bFlag2,
                         info.m_bFlag3,
                         info.m_bQueryByReader,
                         info.m_bFlag5,
                         info.m_bFlag6,
                         info.m_bElementNodeMapping};
  const bool want[7] = {false, false, false, true, true, false, true};
  for (int i = 0; i < 7; i++) EXPECT_EQ(flags[i], want[i]) << i;
  EXPECT_EQ(reader.GetReaderKind(), 1);
  EXPECT_EQ(reader.GetLoadCaseHeading(), KxString(u"Load Case"));
  // Closing a reader that never opened.
  EXPECT_TRUE(reader.Close());
  EXPECT_EQ(reader.FindStateID(1, 1), -1);
  EXPECT_EQ(reader.GetLoadCases().GetCount(), 0);
}

TEST(VdmReaderUnits, CodeNames)
{
  struct Case {
    int code;
    const char16_t* name;
  };
  // Codes without a unit, such as 0 and 12, give an empty name, so a caller can test for that
  // without knowing the valid codes.
  for (const Case& c : {Case{3, u"Millimeter"},
                        {105, u"Metric ton"},
                        {201, u"Second"},
                        {0, u""},
                        {402, u"Degree"},
                        {501, u"Coulomb"},
                        {403, u"Cycle, 2 pi radians"},
                        {12, u""},
                        {305, u"User defined"},
                        {108, u"kgf-sec**2/mm"}})
    EXPECT_EQ(MqVdmReader::GetUnitCodeName(c.code), KxString(c.name)) << c.code;
}

}  // namespace
