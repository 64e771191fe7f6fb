// The min/max labels of a frame's fringe result over a real part of two stacked
// hexahedra: for every value mapping the extreme items are found, named by their kind
// with user IDs (or part and index when there are none) and placed at the node or at the
// face or polygon centre.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameDrawTestSupport.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxElement.h"
#include "KxFrameGenerator.h"
#include "KxLabelDrawer.h"
#include "KxPartScalarResult.h"
#include "KxScalarSettings.h"
#include "pyxantapi/data/FEMElementsTestSupport.h"

namespace {

const KxResultID kMmResult(5, -1);

// Node i of the column lies at (i % 2 ... ) as in the part helpers: 0..3 bottom (z 0),
// 4..7 middle, 8..11 top; the square corners in the order (0,0) (1,0) (1,1) (0,1).
KxVector MmNode(int i)
{
  const float square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  return KxVector(square[i % 4][0], square[i % 4][1], float(i / 4));
}

// A node's value: unique at every node, 0 at node 0 and largest (23) at node 10.
float MmNodeValue(const KxVector& p)
{
  return 10.0f * p.z + p.x + 2.0f * p.y;
}

struct MmLabel {
  std::string text;
  KxVector at;
  bool isMax;
};

class KxFrameMinMaxFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_scene.Attach()); }

  // The two hexahedra as the frame's only part, with element user IDs 101, 102 and node
  // IDs 1001.. when asked.
  KxPart* AddPart(bool userIDs)
  {
    KxElement records[2];
    records[0].Set(9, femtest::kHex0.data(), 8, userIDs ? 101 : -1, -1);
    records[1].Set(9, femtest::kHex1.data(), 8, userIDs ? 102 : -1, -1);
    m_elements = KxRefPtr<KxDataFEMElements>(new KxDataFEMElements);
    EXPECT_TRUE(m_elements->AddElement(records, 2));
    EXPECT_TRUE(m_elements->ComputeNeighbourInformation());
    KxRefPtr<KxNodes> nodes(new KxNodes);
    nodes->SetNumNodes(12);
    for (int i = 0; i < 12; i++) (*nodes->GetCoordinates())[i] = MmNode(i);
    if (userIDs) {
      KxIntArray* ids = new KxIntArray;
      for (int i = 0; i < 12; i++) ids->Add(1001 + i);
      nodes->SetIDArray(ids);
    }
    KxRefPtr<KxDataFEMPart> femPart(new KxDataFEMPart);
    femPart->SetElements(m_elements.get());
    femPart->SetNodes(nodes.get());
    KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
    EXPECT_TRUE(m_elements->CreateIFS(ifs.get(), nullptr, 0, 0, nullptr, true, false));
    KxRefPtr<KxDisplayNodes> display(new KxDisplayNodes);
    display->SetNodes(nodes.get());
    KxPart* part = new KxPart(KX_PART_OWNER_FRAME);
    part->SetFEMPart(femPart.get());
    part->SetPartIFS(ifs.get());
    part->SetDisplayNodes(display.get());
    EXPECT_TRUE(m_scene.frame->SetNumParts(1));
    m_scene.frame->SetPart(0, part);
    EXPECT_TRUE(m_scene.fs->SetNumPartAttributes(1));
    return part;
  }

  // The centre of face f of element e.
  KxVector FaceCentre(int e, int f) const
  {
    KxIntArray nodes;
    EXPECT_TRUE(m_elements->GetElementSurface(e, f, nodes));
    KxVector c(0, 0, 0);
    for (int k = 0; k < nodes.GetCount(); k++) c += MmNode(nodes[k]);
    c *= 1.0f / float(nodes.GetCount());
    return c;
  }
  // The face of element e whose centre has height z.
  int FaceAtHeight(int e, float z) const
  {
    for (int f = 0; f < m_elements->GetNumElementSurfaces(e); f++)
      if (FaceCentre(e, f).z == z) return f;
    return -1;
  }

  // Values of the mapping over the part; with flat every value is 7.
  std::vector<float> Values(int mapping, bool flat) const
  {
    std::vector<float> v;
    const int numElements = m_elements->GetNumElements();
    switch (mapping) {
      case 1:
        for (int i = 0; i < 12; i++) v.push_back(MmNodeValue(MmNode(i)));
        break;
      case 3:
        for (int e = 0; e < numElements; e++)
          for (int j = 0; j < 8; j++)
            v.push_back(MmNodeValue(MmNode(m_elements->GetElementNodes(e)[j])));
        break;
      case 4:
        for (int e = 0; e < numElements; e++)
          for (int f = 0; f < m_elements->GetNumElementSurfaces(e); f++)
            v.push_back(MmNodeValue(FaceCentre(e, f)));
        break;
      case 5:
        // The face's height first, so every extreme sits on one face only.
        for (int e = 0; e < numElements; e++)
          for (int f = 0; f < m_elements->GetNumElementSurfaces(e); f++) {
            KxIntArray nodes;
            EXPECT_TRUE(m_elements->GetElementSurface(e, f, nodes));
            for (int k = 0; k < nodes.GetCount(); k++)
              v.push_back(100.0f * FaceCentre(e, f).z + MmNodeValue(MmNode(nodes[k])));
          }
        break;
      default:
        break;
    }
    if (flat)
      for (float& x : v) x = 7.0f;
    return v;
  }

  // The part's fringe result with the mapping's values, the data state naming the
  // mapping, the generator's fringe result and its settings with min/max labels on.
  void SetResult(KxPart& part, int mapping, bool displayed, bool flat)
  {
    KxRefPtr<KxDataPartScalarResult> data(new KxDataPartScalarResult);
    data->SetResultMapping(mapping);
    const std::vector<float> values = Values(mapping, flat);
    ASSERT_TRUE(data->AddValues(values.data(), int(values.size())));
    data->RecomputeRanges();
    KxRefPtr<KxPartScalarResult> result(new KxPartScalarResult);
    result->SetResultID(kMmResult);
    result->SetDataResult(data.get());
    part.SetScalarResult(result.get());

    KxRefPtr<KxDataScalarResult> stateResult(new KxDataScalarResult);
    stateResult->SetResultID(kMmResult);
    stateResult->AddPartResult(data.get());
    KxRefPtr<KxDataFEMModel> model(new KxDataFEMModel);
    model->AddScalarResult(stateResult.get());
    KxRefPtr<KxDataState> state(new KxDataState);
    state->AddModel(model.get());
    m_scene.frame->SetDataState(state.get());

    m_scene.fs->GetFrameGenerator()->SetFringeResultID(kMmResult);
    const int index = m_scene.fs->FindScalarSettingsIndex(kMmResult);
    KxScalarSettings* settings =
        index >= 0 ? m_scene.fs->GetScalarSettingsAt(index) : new KxScalarSettings;
    settings->SetResultID(kMmResult);
    settings->SetShowMinMaxLabels(true);
    settings->SetMinMaxOfDisplayedRange(displayed);
    if (index < 0) {
      ASSERT_TRUE(m_scene.fs->AddScalarSettings(settings));
    }
  }

  std::vector<MmLabel> Labels()
  {
    std::vector<MmLabel> out;
    KxLabelDrawer* drawer = m_scene.DC().GetLabelDrawer();
    drawer->RemoveAllLabels();
    m_scene.DC().SetNumberFormat(KxString("%g"));
    m_scene.frame->DrawMinMaxLabels(&m_scene.DC());
    for (int i = 0; i < drawer->GetNumLabels(); i++) {
      const KxLabel* label = drawer->GetLabel(i);
      int bytes = 0;
      char* text = label->GetText().ToUTF8(&bytes);
      out.push_back({text ? text : "", label->GetPosition(),
                     label->GetColor(KX_LABEL_TEXT_COLOR)[0] == 1.0f});
      delete[] text;
    }
    drawer->RemoveAllLabels();
    return out;
  }

  fdtest::Scene m_scene;
  KxRefPtr<KxDataFEMElements> m_elements;
};

std::string MmFace(const char* prefix, int face)
{
  return prefix + std::to_string(face + 1);
}

}  // namespace

TEST_F(KxFrameMinMaxFixture, ExtremesOfEveryMappingNamedAndPlaced)
{
  struct Case {
    int mapping;
    bool displayed;
    bool userIDs;
    bool identify = true;  // the item named on a second line
  };
  const Case cases[] = {
      {1, true, true},        {1, true, false},  {3, true, true},        {3, true, false},
      {4, true, true},        {4, true, false},  {5, true, true},        {5, true, false},
      {1, false, true},       {3, false, false}, {3, true, true, false}, {4, true, false, false},
      {5, true, true, false},
  };
  const KxVector top(1, 1, 2), bottom(0, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE("mapping " + std::to_string(c.mapping) + (c.displayed ? " displayed" : " data") +
                 (c.userIDs ? " with IDs" : " without IDs") + (c.identify ? "" : " unidentified"));
    m_scene.fs->GetAttributes().m_bMinMaxLabels = c.identify;
    KxPart* part = AddPart(c.userIDs);
    SetResult(*part, c.mapping, c.displayed, false);

    // Element 1 (user ID 102) holds the top of the column, element 0 (101) the bottom.
    std::string maxText, minText;
    KxVector maxAt = top, minAt = bottom;
    const int topFace = FaceAtHeight(1, 2.0f), bottomFace = FaceAtHeight(0, 0.0f);
    ASSERT_GE(topFace, 0);
    ASSERT_GE(bottomFace, 0);
    const std::string e1 = c.userIDs ? "102" : "1:#2", e0 = c.userIDs ? "101" : "1:#1";
    switch (c.mapping) {
      case 1:
        maxText = "Max: 23\nNode " + std::string(c.userIDs ? "1011" : "1:#11");
        minText = "Min: 0\nNode " + std::string(c.userIDs ? "1001" : "1:#1");
        break;
      case 3:
        // Node 10 is the element's seventh node, node 0 the first.
        maxText = "Max: 23\nElement Node " + e1 + ".7";
        minText = "Min: 0\nElement Node " + e0 + ".1";
        break;
      case 4:
        maxText = MmFace(("Max: 21.5\nElement Face " + e1 + ".").c_str(), topFace);
        minText = MmFace(("Min: 1.5\nElement Face " + e0 + ".").c_str(), bottomFace);
        maxAt = KxVector(0.5f, 0.5f, 2);
        minAt = KxVector(0.5f, 0.5f, 0);
        break;
      case 5:
        maxText = "Max: 223\nElement Face Node " + e1 + ".7";
        minText = "Min: 0\nElement Face Node " + e0 + ".1";
        break;
    }
    if (!c.identify) {
      maxText = maxText.substr(0, maxText.find('\n'));
      minText = minText.substr(0, minText.find('\n'));
    }
    const std::vector<MmLabel> labels = Labels();
    ASSERT_EQ(2u, labels.size());
    for (const MmLabel& label : labels) {
      EXPECT_EQ(label.isMax ? maxText : minText, label.text);
      const KxVector& at = label.isMax ? maxAt : minAt;
      EXPECT_FLOAT_EQ(at.x, label.at.x) << label.text;
      EXPECT_FLOAT_EQ(at.y, label.at.y) << label.text;
      EXPECT_FLOAT_EQ(at.z, label.at.z) << label.text;
    }
    EXPECT_NE(labels[0].isMax, labels[1].isMax);
  }
}

TEST_F(KxFrameMinMaxFixture, AtMostThreeOfEachPerPart)
{
  // Every item holds the same value: it is both the minimum and the maximum everywhere.
  for (int mapping : {1, 3, 4, 5}) {
    SCOPED_TRACE(mapping);
    KxPart* part = AddPart(false);
    SetResult(*part, mapping, true, true);
    const std::vector<MmLabel> labels = Labels();
    int maxima = 0;
    for (const MmLabel& label : labels) maxima += label.isMax ? 1 : 0;
    EXPECT_EQ(3, maxima);
    EXPECT_EQ(6u, labels.size());
  }
}

TEST_F(KxFrameMinMaxFixture, ElementNodeDataLabelsNeedTheirOwnMapping)
{
  // The labels of the data results read values of the state's mapping only: a part whose
  // values are per element face has none to offer for an element-node result.
  KxPart* part = AddPart(true);
  SetResult(*part, 3, false, false);
  KxRefPtr<KxDataPartScalarResult> faces(new KxDataPartScalarResult);
  faces->SetResultMapping(4);
  const std::vector<float> values = Values(4, false);
  ASSERT_TRUE(faces->AddValues(values.data(), int(values.size())));
  faces->RecomputeRanges();
  part->GetScalarResult()->SetDataResult(faces.get());
  EXPECT_TRUE(Labels().empty());
}
