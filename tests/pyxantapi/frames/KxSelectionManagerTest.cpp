// The selection manager of a frame set: how items join, replace and leave the selection
// under its switches, selection by index or ID over the frames, item sets, the parts'
// highlight lists that follow the selection, and the lookups of selection items in a
// frame set with indices that may come from files or commands.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "KxArray.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataSet.h"
#include "KxDisplayNodes.h"
#include "KxElement.h"
#include "KxFrame.h"
#include "KxFrameSet.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartHighlightItems.h"
#include "KxSelection.h"
#include "KxSelectionManager.h"
#include "KxTrace.h"

namespace {

const int kSelmgrGeometry = 3;

// A part that answers positions from the point it is handed, so that lookups can be seen.
class KxselmgrtestPart : public KxPart {
 public:
  KxselmgrtestPart() : KxPart(KX_PART_OWNER_FRAME) {}
  bool GetLocalPosition(int kind, const KxPartItemID& item, const KxVector* point,
                        KxVector* out) override
  {
    if (!out) return false;
    *out = KxVector(float(kind), float(item.item), point ? point->x : -1.0f);
    return true;
  }
};

// Two hexahedra with element IDs 101 and 102 and twelve nodes with IDs 1001..1012 (the
// second part of a frame has IDs shifted by 100).
KxPart* kxselmgrtest_Part(int partID, int idOffset)
{
  KxRefPtr<KxDataFEMElements> elements(new KxDataFEMElements);
  KxElement records[2];
  const int hex[2][8] = {{0, 1, 2, 3, 4, 5, 6, 7}, {4, 5, 6, 7, 8, 9, 10, 11}};
  for (int e = 0; e < 2; e++) records[e].Set(9, hex[e], 8, 101 + e + idOffset, -1);
  EXPECT_TRUE(elements->AddElement(records, 2));
  KxRefPtr<KxNodes> nodes(new KxNodes(true));
  nodes->SetNumNodes(12);
  for (int i = 0; i < 12; i++) {
    (*nodes->GetCoordinates())[i] = KxVector(float(i % 2), float((i / 2) % 2), float(i / 4));
    (*nodes->GetIDArray())[i] = 1001 + i + idOffset;
  }
  KxRefPtr<KxDataFEMPart> femPart(new KxDataFEMPart);
  femPart->SetID(partID);
  femPart->SetElements(elements.get());
  femPart->SetNodes(nodes.get());
  KxRefPtr<KxDisplayNodes> displayNodes(new KxDisplayNodes);
  displayNodes->SetNodes(nodes.get());
  KxPart* part = new KxselmgrtestPart;
  part->SetFEMPart(femPart.get());
  part->SetDisplayNodes(displayNodes.get());
  part->SetPartID(KxIntQuad(-1, 5, kSelmgrGeometry, partID));
  return part;
}

class KxSelectionManagerTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_fs);
    for (int f = 0; f < 2; f++) {
      KxFrame* frame = new KxFrame();
      frame->SetStateID(10 + f);
      m_fs->AddFrame(frame);
      ASSERT_EQ(0, frame->AddPart(kxselmgrtest_Part(7, 0)));
      ASSERT_EQ(1, frame->AddPart(kxselmgrtest_Part(8, 100)));
    }
    ASSERT_TRUE(m_fs->SetNumPartAttributes(2));
    m_sel = m_fs->GetSelectionManager();
    ASSERT_NE(nullptr, m_sel);
  }

  static KxSelectItem Element(int index, int partIndex = 0, int partID = 7)
  {
    KxSelectItem item;
    item.iGeometryID = kSelmgrGeometry;
    item.part.iIdx = partIndex;
    item.part.iID = partID;
    item.element.iIdx = index;
    item.element.iID = 101 + index;
    return item;
  }

  // The element highlight list of a part in a frame.
  std::vector<int> Highlighted(int frame, int part, int kind = 4) const
  {
    std::vector<int> out;
    KxPartHighlightItems* items = m_fs->GetFrame(frame)->GetPart(part)->GetHighlightItems();
    KxIntArray* list = items ? items->GetItems(kind) : nullptr;
    for (int i = 0; list && i < list->GetCount(); i++) out.push_back((*list)[i]);
    return out;
  }

  std::vector<int> Selected() const
  {
    std::vector<int> out;
    for (int i = 0; i < m_sel->GetNumItems(); i++)
      out.push_back(m_sel->GetItem(i)->GetIndex(m_sel->GetSelectionType()));
    return out;
  }

  KxRefPtr<KxFrameSet> m_fs{KxFrameSet::Create(1)};
  KxSelectionManager* m_sel = nullptr;
};

}  // namespace

TEST_F(KxSelectionManagerTest, KindChangesRefuseItemsOfOtherKindsAndEmptyTheSelection)
{
  EXPECT_EQ(4, m_sel->GetSelectionType());
  ASSERT_TRUE(m_sel->Add(Element(0)));
  KxSelectItem node;
  node.node.iIdx = 3;
  EXPECT_FALSE(m_sel->Add(node));
  EXPECT_EQ(1, m_sel->GetNumItems());
  EXPECT_TRUE(m_sel->SetSelectionType(1));
  EXPECT_EQ(0, m_sel->GetNumItems());
  EXPECT_TRUE(m_sel->Add(node));
  EXPECT_EQ(std::vector<int>({3}), Selected());
  EXPECT_EQ("KxSelectionMana", std::string(KxString(m_sel->GetClassName()).ShortChar()));
}

TEST_F(KxSelectionManagerTest, MultipleSelectionToggleAndReplacement)
{
  for (int e : {0, 1, 0}) ASSERT_TRUE(m_sel->Add(Element(e)));
  EXPECT_EQ(std::vector<int>({0}), Selected());  // each add replaced the selection
  m_sel->SetMultipleSelection(true);
  ASSERT_TRUE(m_sel->Add(Element(1)));
  EXPECT_EQ(std::vector<int>({0, 1}), Selected());
  m_sel->SetMultipleSelection(false);
  EXPECT_EQ(std::vector<int>({1}), Selected());  // the last one stays

  // A second pick of a selected element refreshes the stored copy in place.
  KxSelectItem again = Element(1);
  again.frame.iIdx = 1;
  ASSERT_TRUE(m_sel->Add(again));
  ASSERT_EQ(1, m_sel->GetNumItems());
  EXPECT_EQ(1, m_sel->GetItem(0)->frame.iIdx);

  // Toggling removes it, from the parts' highlight lists too.
  m_sel->SetToggleSelection(true);
  EXPECT_EQ(std::vector<int>({1}), Highlighted(0, 0));
  ASSERT_TRUE(m_sel->Add(Element(1)));
  EXPECT_EQ(0, m_sel->GetNumItems());
  EXPECT_TRUE(Highlighted(0, 0).empty());
  EXPECT_TRUE(Highlighted(1, 0).empty());
}

TEST_F(KxSelectionManagerTest, PickResultsAddOnlyFlaggedItems)
{
  KxPickResult picks;
  KxPickItem skipped;
  static_cast<KxSelectItem&>(skipped) = Element(0);
  skipped.addToSelection = false;
  ASSERT_TRUE(picks.Add(skipped));
  unsigned int stamp = m_fs->GetChangeStamp();
  EXPECT_TRUE(m_sel->AddPickResult(picks));
  EXPECT_EQ(0, m_sel->GetNumItems());

  KxPickItem taken;
  static_cast<KxSelectItem&>(taken) = Element(1);
  ASSERT_TRUE(picks.Add(taken));
  m_sel->SetMultipleSelection(true);
  EXPECT_TRUE(m_sel->AddPickResult(picks));
  EXPECT_EQ(std::vector<int>({1}), Selected());
  EXPECT_NE(stamp, m_fs->GetChangeStamp());
  // An empty pick keeps a multiple selection and clears a single one.
  KxPickResult none;
  EXPECT_TRUE(m_sel->AddPickResult(none));
  EXPECT_EQ(1, m_sel->GetNumItems());
  m_sel->SetMultipleSelection(false);
  EXPECT_TRUE(m_sel->AddPickResult(none));
  EXPECT_EQ(0, m_sel->GetNumItems());
}

TEST_F(KxSelectionManagerTest, HighlightListsFollowTheSelection)
{
  m_sel->SetMultipleSelection(true);
  ASSERT_TRUE(m_sel->Add(Element(1)));
  ASSERT_TRUE(m_sel->Add(Element(0, 1, 8)));
  for (int f = 0; f < 2; f++) {
    EXPECT_EQ(std::vector<int>({1}), Highlighted(f, 0)) << f;
    EXPECT_EQ(std::vector<int>({0}), Highlighted(f, 1)) << f;
  }
  m_sel->SetHighlightSelection(false);
  EXPECT_TRUE(Highlighted(0, 0).empty());
  m_sel->SetHighlightSelection(true);
  EXPECT_EQ(std::vector<int>({1}), Highlighted(1, 0));
  ASSERT_TRUE(m_sel->Remove(0));
  EXPECT_TRUE(Highlighted(1, 0).empty());
  EXPECT_EQ(std::vector<int>({0}), Highlighted(1, 1));

  // A whole part is highlighted as such.
  m_sel->SetSelectionType(9);
  KxSelectItem part;
  part.part.iIdx = 1;
  ASSERT_TRUE(m_sel->Add(part));
  EXPECT_TRUE(m_fs->GetFrame(0)->GetPart(1)->IsHighlighted());
  EXPECT_FALSE(m_fs->GetFrame(0)->GetPart(0)->IsHighlighted());
  m_sel->Clear();
  EXPECT_FALSE(m_fs->GetFrame(1)->GetPart(1)->IsHighlighted());
}

// Commands pass user numbers: indices outside the list change nothing.
TEST_F(KxSelectionManagerTest, IndicesOutsideTheListGiveNullOrFalse)
{
  ASSERT_TRUE(m_sel->Add(Element(0)));
  for (int index : {-1, 1, 1000}) {
    EXPECT_EQ(nullptr, m_sel->GetItem(index)) << index;
    EXPECT_FALSE(m_sel->Remove(index)) << index;
    EXPECT_FALSE(m_sel->HighlightItem(index, false)) << index;
  }
  EXPECT_EQ(1, m_sel->GetNumItems());
  EXPECT_EQ(std::vector<int>({0}), Highlighted(0, 0));

  // Stored items may name parts and elements the frames do not have.
  KxSelectItem stray = Element(0, 9, 7);
  stray.element.iIdx = 500;
  m_sel->SetMultipleSelection(true);
  ASSERT_TRUE(m_sel->Add(stray));
  KxSelectItem farElement = Element(0);
  farElement.element.iIdx = 500;
  farElement.element.iID = -1;
  ASSERT_TRUE(m_sel->Add(farElement));
  EXPECT_TRUE(m_sel->HighlightAll());
  EXPECT_EQ(std::vector<int>({0}), Highlighted(0, 0));

  // A local node number past the element's eight nodes is not highlighted.
  ASSERT_TRUE(m_sel->SetSelectionType(5));
  KxSelectItem elementNode = Element(1);
  elementNode.ubElementNode = 200;
  ASSERT_TRUE(m_sel->Add(elementNode));
  EXPECT_TRUE(Highlighted(0, 0, 5).empty());
  elementNode.ubElementNode = 7;
  ASSERT_TRUE(m_sel->Add(elementNode));
  EXPECT_EQ(std::vector<int>({1}), Highlighted(0, 0, 5));
}

TEST_F(KxSelectionManagerTest, SelectionByIndexOrIDOverTheFramesOrInOne)
{
  // A missing ID selects nothing and leaves the selection alone.
  ASSERT_TRUE(m_sel->Add(Element(0)));
  EXPECT_FALSE(m_sel->SelectElementByID(77, -1, -1, -1, true));
  EXPECT_EQ(std::vector<int>({0}), Selected());
  EXPECT_FALSE(m_sel->SelectElementByID(-5, -1, -1, -1, true));
  EXPECT_FALSE(m_sel->SelectNodeByIndex(0, 0, -1, -1, true));     // wrong kind
  EXPECT_FALSE(m_sel->SelectElementByIndex(2, 0, -1, -1, true));  // past the part's end

  // ID 202 lives only in the second part; the item gets its part and model.
  m_sel->SetMultipleSelection(true);
  ASSERT_TRUE(m_sel->SelectElementByID(202, -1, -1, -1, false));
  ASSERT_EQ(2, m_sel->GetNumItems());
  const KxSelectItem* byID = m_sel->GetItem(1);
  EXPECT_EQ(1, byID->element.iIdx);
  EXPECT_EQ(202, byID->element.iID);
  EXPECT_EQ(1, byID->part.iIdx);
  EXPECT_EQ(8, byID->part.iID);
  EXPECT_EQ(kSelmgrGeometry, byID->iGeometryID);
  EXPECT_EQ(5, byID->iFEMModelID);
  EXPECT_EQ(-1, byID->frame.iIdx);

  // By index in all parts: one item per part (the frames show the same parts).
  m_sel->Clear();
  ASSERT_TRUE(m_sel->SelectElementByIndex(1, -1, -1, -1, true));
  EXPECT_EQ(std::vector<int>({1, 1}), Selected());
  EXPECT_EQ(-1, m_sel->GetItem(0)->element.iID);

  // In one frame the ID is completed and the frame found by its state.
  m_sel->Clear();
  KxIntPair element(0, -1);
  ASSERT_TRUE(m_sel->SelectElementInFrame(m_fs->GetFrame(1), element, KxIntPair(-1, 8), -1));
  EXPECT_EQ(201, element.second);
  EXPECT_EQ(1, m_sel->GetItem(0)->frame.iIdx);
  KxIntPair missing(-1, 999);
  EXPECT_FALSE(m_sel->SelectElementInFrame(m_fs->GetFrame(0), missing, KxIntPair(-1, -1), -1));

  ASSERT_TRUE(m_sel->SetSelectionType(1));
  ASSERT_TRUE(m_sel->SelectNodeByID(1105, -1, -1, kSelmgrGeometry, true));
  ASSERT_EQ(1, m_sel->GetNumItems());
  EXPECT_EQ(4, m_sel->GetItem(0)->node.iIdx);
  EXPECT_EQ(1, m_sel->GetItem(0)->part.iIdx);
  EXPECT_FALSE(m_sel->SelectNodeByID(1105, -1, 8, kSelmgrGeometry + 1, true));
}

TEST_F(KxSelectionManagerTest, ItemSetsOfTheSelectionKind)
{
  m_sel->SetMultipleSelection(true);
  KxSelectItem face = Element(1);
  face.ubElementFace = 2;
  ASSERT_TRUE(m_sel->Add(Element(0)));
  ASSERT_TRUE(m_sel->Add(Element(0, 1, 8)));
  KxDataSet nodesSet;
  KxDataSet* nodes = &nodesSet;
  nodes->SetItemType(1);
  EXPECT_EQ(0, m_sel->AddToDataSet(nodes));
  EXPECT_EQ(0, nodes->GetNumItems());

  KxDataSet elementsSet;
  KxDataSet* elements = &elementsSet;
  elements->SetItemType(4);
  EXPECT_EQ(2, m_sel->AddToDataSet(elements));
  EXPECT_EQ(0, m_sel->AddToDataSet(elements));  // already there
  ASSERT_EQ(2, elements->GetNumItems());
  EXPECT_NE(-1, elements->FindItem(KxPartItem(-1, -1, kSelmgrGeometry, 8, 0, 255)));
  EXPECT_EQ(2, m_sel->RemoveFromDataSet(elements));
  EXPECT_EQ(0, elements->GetNumItems());
}

TEST_F(KxSelectionManagerTest, ItemLookupsInTheFrameSetCheckEveryIndex)
{
  KxSelectItem item = Element(1, 1, 8);
  item.frame.iIdx = 1;
  item.intersectPoint = KxVector(4, 0, 0);
  KxPartItem scratch;
  KxVector position;
  ASSERT_TRUE(item.GetPosition(m_fs.get(), scratch, 4, &position));
  EXPECT_EQ(KxVector(4, 1, 4), position);
  EXPECT_EQ(1, item.GetFramePartIndex(m_fs.get()));

  const struct {
    const char* what;
    std::function<void(KxSelectItem&)> change;
  } bad[] = {
      {"frame past the end", [](KxSelectItem& i) { i.frame.iIdx = 2; }},
      {"negative frame", [](KxSelectItem& i) { i.frame.iIdx = -7; }},
      {"part past the end", [](KxSelectItem& i) { i.part.iIdx = 2; }},
      {"no element", [](KxSelectItem& i) { i.element.iIdx = -1; }},
  };
  for (const auto& c : bad) {
    KxSelectItem changed = item;
    c.change(changed);
    EXPECT_FALSE(changed.GetPosition(m_fs.get(), scratch, 4, &position)) << c.what;
  }
  EXPECT_FALSE(item.GetPosition(nullptr, scratch, 4, &position));

  // Parts of scene items are found through their owner, which must exist in the frame.
  KxSelectItem owned = item;
  owned.ubPartType = 2;
  owned.partTypeItem.iIdx = 0;
  EXPECT_EQ(-1, owned.GetFramePartIndex(m_fs.get()));
  owned.partTypeItem.iIdx = 100000;
  EXPECT_EQ(-1, owned.GetFramePartIndex(m_fs.get()));
  owned.frame.iIdx = 5;
  EXPECT_EQ(-1, owned.GetFramePartIndex(m_fs.get()));
  // Other owner kinds take the frame's first part.
  owned.ubPartType = 99;
  owned.frame.iIdx = 0;
  EXPECT_EQ(0, owned.GetFramePartIndex(m_fs.get()));
}

TEST_F(KxSelectionManagerTest, DumpListsTheItems)
{
  ASSERT_TRUE(m_sel->Add(Element(1)));
  KxString saved = KxAPIGetTraceFileName();
  KxAPISetTraceFileName(KxString(""));
  ::testing::internal::CaptureStdout();
  m_sel->Dump();
  const std::string out = ::testing::internal::GetCapturedStdout();
  KxAPISetTraceFileName(saved);
  EXPECT_EQ(0u, out.find(">>>>KxSelectionManager-------------------------------------------\n"
                         "item type: 4\n#items:    1\n>>>>KxSelectItem\n"));
}
