// A view's property groups: everything read out and applied to a fresh view, the
// view-settings group with partial values, view texts, embedded plots and curves fed
// from the 2D plot blocks of the current frame set's data, lighting, and the groups of a
// damaged file whose object paths are too short.
#include <gtest/gtest.h>

#include <vector>

#include "KxAPIPropertyIDs.h"
#include "KxDataInterface.h"
#include "KxDatabase.h"
#include "KxErrorCodes.h"
#include "KxLighting.h"
#include "KxPlot.h"
#include "KxPlotCurve.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"
#include "KxView.h"
#include "KxViewTextManager.h"
#include "pyxantapi/TextTestSupport.h"

namespace {

// Data with one 2D plot block of ID 40: x = 0, 1, 2 and y = the two variable indices
// and 5.
class KxViewPropsPlotData : public KxDataInterface {
 public:
  // With zero blocks, GetNum2DPlots returns 0 and Get2DPlotIndex returns -1 for every ID, so one
  // class serves both as data with a plot and as data without any.
  explicit KxViewPropsPlotData(int blocks) : KxDataInterface(77, nullptr), m_blocks(blocks) {}
  KxFileTypeInfo GetFileFilter() override { return KxFileTypeInfo(); }
  bool IsKnownDatabaseType(const KxStringArray&) override { return false; }
  KxDataInterface* CreateInterface(KxPyxantAPIInstance*) override { return nullptr; }
  bool Open(const KxStringArray&, KxProgress*) override { return true; }
  bool GetMetaData(KxDatabaseMetaData*, KxProgress*) override { return true; }
  int GetNum2DPlots() override { return m_blocks; }
  int Get2DPlotIndex(int id) override { return id == 40 && m_blocks > 0 ? 0 : -1; }
  bool GetPlotValues(int plot, int xVariable, int yVariable, KxFloatArray* x,
                     KxFloatArray* y) override
  {
    if (plot != 0) return false;
    // The first two y values echo the variable indices asked for, so a test can tell that both
    // were passed on. A curve with x variable 1 and y variable 3 gets y = 1, 3, 5, and its point 1
    // is (1, 3).
    const float xs[3] = {0, 1, 2}, ys[3] = {float(xVariable), float(yVariable), 5};
    x->Set(xs, 3);
    y->Set(ys, 3);
    return true;
  }

 private:
  int m_blocks;
};

// Lists the classes in subgroup order, so comparing two of these lists checks the order of the
// groups as well as their number.
std::vector<int> kxviewpropstest_Classes(const KxPropertyGroupAPI& all)
{
  std::vector<int> classes;
  for (int i = 0; i < all.GetNumSubGroups(); i++) classes.push_back(all.GetSubGroup(i)->GetClass());
  return classes;
}

// A view showing an empty frame set whose database has the plot data (or none).
class KxViewProps : public ::testing::Test {
 protected:
  // Makes the fixture's frame set the current one of the view. The set has no frames, hence frame
  // index -1: the plot groups need only the set's database, not a frame. Tests that call this
  // remove the frame sets from the view again before they end.
  void Show(KxView& v, int blocks)
  {
    database.SetInterface(new KxViewPropsPlotData(blocks));
    frameSet->SetDatabase(&database);
    v.AddFrameSet(frameSet.get());
    v.SetCurrentFrameIndex(0, -1);
  }
  // Adds a group of the given class to the shared tree and writes the object path from its first
  // ID on. Tests keep the returned pointer to change values and then apply the same tree again.
  KxPropertyGroupAPI* Child(int classID, std::initializer_list<int> path)
  {
    KxPropertyGroupAPI* g = groups->AddCreateGroup(-1, classID);
    if (path.size() > 0) g->SetClass(classID);  // sizes the path for the class
    int i = 0;
    for (int id : path) g->SetObjectID(i++, id);
    return g;
  }

  // Declared first and therefore destroyed last: the frame set is given the address of this
  // object.
  KxDatabase database;
  KxRefPtr<KxFrameSet> frameSet{new KxFrameSet(5)};
  KxRefPtr<KxPropertyGroupAPI> groups{new KxPropertyGroupAPI};
  KxView view{1};
};

TEST_F(KxViewProps, AllGroupsReadOutAndAppliedToAFreshViewReadBackEqual)
{
  // Fog and the anchor offset get values other than their defaults (off, and 45 by 45), so a value
  // lost on the way to the other view would show up as its default.
  KxView source(1);
  source.SetName(KxString("Source"));
  ASSERT_TRUE(source.SetClippingPlanes(0.5f, 50.0f));
  KxViewSettings& settings = source.GetViewSettings();
  settings.GetInfoBox().SetWidth(140);
  settings.GetInfoBox().SetCustomText(KxString("a\n\nb"));
  settings.GetFog().SetEnabled(true);
  const int offset[2] = {5, 6};
  settings.GetAxisCross().SetFixedAnchorOffset(offset);
  // Two items, so that the order of the texts can be checked after the round trip, not just their
  // presence.
  for (const char* text : {"first", "second"}) {
    KxViewTextItem* item = new KxViewTextItem;
    item->SetText(KxString(text));
    ASSERT_GE(source.GetViewTextManager()->AddItem(item), 0);
  }
  KxRefPtr<KxPlot> plot(new KxPlot(3));
  plot->SetTitle(KxString("Plot"));
  // These curves are given an ID and a name but no plot block, which is why their copies have no
  // points although the target view's data does have a block.
  for (int c = 0; c < 3; c++) {
    KxPlotCurve* curve = new KxPlotCurve;
    curve->SetID(c);
    curve->SetName(KxString::Formatted("curve %d", c));
    ASSERT_GE(plot->AddCurve(curve), 0);
  }
  ASSERT_GE(source.AddPlot(plot.get()), 0);
  ASSERT_NE(nullptr, source.GetLightConfig());

  KxRefPtr<KxPropertyGroupAPI> all(new KxPropertyGroupAPI);
  ASSERT_TRUE(source.GetAllPropertyGroups(all.get()));
  std::vector<int> classes = kxviewpropstest_Classes(*all);
  // The animation control's own groups sit between the navigation and the texts.
  std::vector<int> withoutAnimation;
  // Starting at the size of the list means "none found". The position checks below are then
  // skipped for a view that gives no animation groups.
  size_t firstAnimation = classes.size(), lastAnimation = 0;
  for (size_t i = 0; i < classes.size(); i++) {
    if (classes[i] == KX_CT_ANIMATION_CONTROL || classes[i] == KX_CT_ANIMATION_FRAME) {
      firstAnimation = std::min(firstAnimation, i);
      lastAnimation = i;
    } else {
      withoutAnimation.push_back(classes[i]);
    }
  }
  // The two text items account for 122 appearing twice, and the three curves for 126 appearing
  // three times. Adding an item or curve to the source view above changes this list.
  EXPECT_EQ(std::vector<int>({101, 102, 127, 105, 122, 122, 128, 125, 126, 126, 126}),
            withoutAnimation);
  if (firstAnimation < classes.size()) {
    EXPECT_EQ(4u, firstAnimation);
    EXPECT_EQ(KX_CT_VIEW_TEXT, classes[lastAnimation + 1]);
  }

  // Must come before the apply: without a current frame set whose data has a plot block, the plot
  // and curve groups would be ignored and the plot checks below would fail.
  Show(view, 1);
  ASSERT_TRUE(view.ApplyAllPropertyGroups(all.get())) << view.GetErrorCode();
  EXPECT_EQ("Source", Narrow(view.GetName()));
  float n = 0, f = 0;
  view.GetClippingPlanes(&n, &f);
  EXPECT_FLOAT_EQ(0.5f, n);
  EXPECT_FLOAT_EQ(50.0f, f);
  EXPECT_EQ(140, view.GetViewSettings().GetInfoBox().GetWidth());
  EXPECT_EQ("a\n\nb", Narrow(view.GetViewSettings().GetInfoBox().GetCustomText()));
  EXPECT_TRUE(view.GetViewSettings().GetFog().GetEnabled());
  EXPECT_EQ(6, view.GetViewSettings().GetAxisCross().GetFixedAnchorOffset()[1]);
  ASSERT_EQ(2, view.GetViewTextManager()->GetNumItems());
  EXPECT_EQ("second", Narrow(view.GetViewTextManager()->GetItem(1)->GetText()));
  const KxPlot* copy = view.GetPlotByID(3);
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ("Plot", Narrow(copy->GetTitle()));
  ASSERT_EQ(3, copy->GetNumCurves());
  EXPECT_EQ("curve 2", Narrow(copy->FindCurve(2)->GetName()));
  EXPECT_EQ(0, copy->FindCurve(2)->GetNumPoints());  // the block references are -1

  // Read back, the fresh view gives the same groups with the same values.
  KxRefPtr<KxPropertyGroupAPI> again(new KxPropertyGroupAPI);
  ASSERT_TRUE(view.GetAllPropertyGroups(again.get()));
  // Stops the test if the lists differ, because the loop below pairs the subgroups of both trees
  // by index.
  ASSERT_EQ(classes, kxviewpropstest_Classes(*again));
  for (int i = 0; i < all->GetNumSubGroups(); i++) {
    const KxPropertyGroup* a = all->GetSubGroup(i);
    const KxPropertyGroup* b = again->GetSubGroup(i);
    SCOPED_TRACE(a->GetClass());
    ASSERT_EQ(a->GetNumProperties(), b->GetNumProperties());
    // Compares property IDs position by position, so the order in which a group writes its
    // properties counts too. Values are compared only for the single settings checked around this
    // loop.
    for (int k = 0; k < a->GetNumProperties(); k++)
      EXPECT_EQ(a->GetPropertyByIndex(k)->GetID(), b->GetPropertyByIndex(k)->GetID());
  }
  // The view settings come first in the tree, and within them the title and the description come
  // before everything else.
  const KxPropertyGroup* settingsGroup = again->GetSubGroup(0);
  EXPECT_EQ(140, settingsGroup->GetInt(KX_PI_VS_IB_WIDTH, 0));
  EXPECT_EQ(KX_PS_VS_VIEW_TITLE, settingsGroup->GetPropertyByIndex(0)->GetID());
  EXPECT_EQ(KX_PS_VS_VIEW_DESCRIPTION, settingsGroup->GetPropertyByIndex(1)->GetID());
  view.RemoveFrameSets(0);
}

TEST_F(KxViewProps, SettingsGroupAppliesPartialValuesAndPairs)
{
  // Sets both planes first, because the group below carries only the far one. The near plane has
  // to come from the view, giving the pair 1 and 20.
  ASSERT_TRUE(view.SetClippingPlanes(1.0f, 10.0f));
  const int offset[2] = {5, 6};
  KxAxisCross& axes = view.GetViewSettings().GetAxisCross();
  axes.SetFixedAnchorOffset(offset);
  KxRefPtr<KxPropertyGroupAPI> g(new KxPropertyGroupAPI);
  g->SetClass(KX_CT_VIEW_SETTINGS);
  g->SetFloat(KX_PF_VS_CLIP_BACK, 20.0f, true);
  g->SetInt(KX_PI_VS_AX_FIXED_ANCHOR_OFFSET_X, 9, true);
  ASSERT_TRUE(view.ApplyViewSettingsPropertyGroup(g.get()));
  float n = 0, f = 0;
  view.GetClippingPlanes(&n, &f);
  EXPECT_FLOAT_EQ(1.0f, n);
  EXPECT_FLOAT_EQ(20.0f, f);
  // The offset is set as a pair, so the half that the group lacks is filled from the current
  // value: (5, 6) with x = 9 becomes (9, 6).
  EXPECT_EQ(9, axes.GetFixedAnchorOffset()[0]);
  EXPECT_EQ(6, axes.GetFixedAnchorOffset()[1]);

  // A far plane in front of the near one is refused; the other values still apply.
  g->SetFloat(KX_PF_VS_CLIP_BACK, 0.5f, true);
  g->SetBool(KX_PB_VS_SHOW_TITLE, true, true);
  ASSERT_TRUE(view.ApplyViewSettingsPropertyGroup(g.get()));
  view.GetClippingPlanes(&n, &f);
  EXPECT_FLOAT_EQ(20.0f, f);
  EXPECT_TRUE(view.GetViewSettings().GetShowTitle());

  // The size pair likewise; classes of 500 and above are not the base view's.
  KxRefPtr<KxPropertyGroupAPI> size(new KxPropertyGroupAPI);
  size->SetClass(KX_CT_VIEW_SETTINGS);
  size->SetInt(KX_PI_VS_AX_FIXED_ANCHOR_SIZE_Y, 33, true);
  // Read before the apply, so the check holds whatever the width happens to be; only the height is
  // in the group.
  const int before = axes.GetFixedSize()[0];
  ASSERT_TRUE(view.ApplyViewSettingsPropertyGroup(size.get()));
  EXPECT_EQ(before, axes.GetFixedSize()[0]);
  EXPECT_EQ(33, axes.GetFixedSize()[1]);
  size->SetClass(500);
  EXPECT_FALSE(view.ApplyViewSettingsPropertyGroup(size.get()));
}

TEST_F(KxViewProps, TextGroupCreatesThenUpdatesItsItem)
{
  // The last ID of the path, 9, becomes the ID of the text item. The second apply finds the item
  // by it.
  KxPropertyGroupAPI* g = Child(KX_CT_VIEW_TEXT, {1, 9});
  g->SetString(KX_PS_KX_TEXT, KxString("hello"), true);
  ASSERT_TRUE(view.ApplyAllPropertyGroups(groups.get()));
  KxViewTextManager* texts = view.GetViewTextManager();
  ASSERT_EQ(1, texts->GetNumItems());
  EXPECT_EQ(9, texts->GetItem(0)->GetID());
  EXPECT_EQ("hello", Narrow(texts->GetItem(0)->GetText()));
  EXPECT_EQ(2, texts->GetItem(0)->GetPositionBase());  // defaults for what the group lacks

  // The same tree with the same path is applied again, so the count has to stay at 1: the text
  // changes in place and no second item appears.
  g->SetString(KX_PS_KX_TEXT, KxString("again"), true);
  ASSERT_TRUE(view.ApplyAllPropertyGroups(groups.get()));
  ASSERT_EQ(1, texts->GetNumItems());
  EXPECT_EQ("again", Narrow(texts->GetItem(0)->GetText()));
}

TEST_F(KxViewProps, PlotGroupsNeedPlotBlocksAndCurvesTheirPlot)
{
  // The paths tie the groups together: {1, 4} names plot 4, and {1, 4, 2} names curve 2 of that
  // plot.
  KxPropertyGroupAPI* plot = Child(KX_CT_EMBEDDED_2D_PLOT, {1, 4});
  plot->SetString(KX_PS_EP_TITLE, KxString("P"), true);
  KxPropertyGroupAPI* curve = Child(KX_CT_EMBEDDED_2D_PLOT_CURVE, {1, 4, 2});
  // The block is named by its ID, 40, which the data turns into index 0 before the values are
  // fetched.
  curve->SetInt(KX_PI_EC_2DPLOT_BLOCK_ID, 40, true);
  curve->SetInt(KX_PI_EC_2DPLOT_VARIABLE_IDX_X, 1, true);
  curve->SetInt(KX_PI_EC_2DPLOT_VARIABLE_IDX_Y, 3, true);

  // No current frame set, then data without plot blocks: both ignored.
  ASSERT_TRUE(view.ApplyAllPropertyGroups(groups.get()));
  EXPECT_EQ(0, view.GetNumPlots());
  // Now there is a current frame set, but its data reports no plot blocks. The apply still
  // succeeds, so the lack of plots is not an error.
  Show(view, 0);
  ASSERT_TRUE(view.ApplyAllPropertyGroups(groups.get()));
  EXPECT_EQ(0, view.GetNumPlots());

  // With a block: the plot, and the curve with the block's values.
  database.SetInterface(new KxViewPropsPlotData(1));
  ASSERT_TRUE(view.ApplyAllPropertyGroups(groups.get()));
  const KxPlot* made = view.GetPlotByID(4);
  ASSERT_NE(nullptr, made);
  EXPECT_EQ("P", Narrow(made->GetTitle()));
  const KxPlotCurve* data = made->FindCurve(2);
  ASSERT_NE(nullptr, data);
  ASSERT_EQ(3, data->GetNumPoints());
  float x = 0, y = 0;
  // Point 1 is the one that shows the y variable: x = 1 from the fixed x values, and y = 3 from
  // KX_PI_EC_2DPLOT_VARIABLE_IDX_Y.
  ASSERT_TRUE(data->GetPoint(1, &x, &y));
  EXPECT_FLOAT_EQ(1.0f, x);
  EXPECT_FLOAT_EQ(3.0f, y);

  // A curve naming a plot the view lacks fails with "inconsistent data".
  KxPropertyGroupAPI* stray = Child(KX_CT_EMBEDDED_2D_PLOT_CURVE, {1, 99, 0});
  stray->SetString(KX_PS_EC_NAME, KxString("stray"), true);
  // Cleared so that the code read below can only come from the apply that follows.
  view.ClearError();
  EXPECT_FALSE(view.ApplyAllPropertyGroups(groups.get()));
  EXPECT_EQ(KX_ERR_INCONSISTENT_DATA, view.GetErrorCode());
  view.RemoveFrameSets(0);
}

TEST_F(KxViewProps, UnknownLightingTypeIsNoError)
{
  // Kept to show by pointer that an unknown type leaves the existing light configuration in place
  // instead of replacing or dropping it.
  KxLightConfigBase* before = view.GetLightConfig();
  KxPropertyGroupAPI* g = Child(KX_CT_LIGHTING, {1});
  g->SetInt(KX_PI_LT_LIGHT_CONFIG_TYPE, 7, true);
  EXPECT_TRUE(view.ApplyAllPropertyGroups(groups.get()));
  EXPECT_EQ(before, view.GetLightConfig());
  EXPECT_EQ(0, view.GetErrorCode());

  g->SetInt(KX_PI_LT_LIGHT_CONFIG_TYPE, KX_LIGHT_CONFIG_SUN_AND_HEADLIGHT, true);
  EXPECT_TRUE(view.ApplyAllPropertyGroups(groups.get()));
  ASSERT_NE(nullptr, view.GetLightConfig());
  EXPECT_EQ(KX_LIGHT_CONFIG_SUN_AND_HEADLIGHT, view.GetLightConfig()->GetType());
}

TEST_F(KxViewProps, GroupsWithTooShortPathsAreSkippedWithInconsistentData)
{
  // The data has a plot block, so the plot and curve groups are not ignored for want of data. That
  // no plot is made must come from their short paths.
  Show(view, 1);
  // From a damaged file: a text group and a curve group without their full paths.
  KxPropertyGroupAPI* text = groups->AddCreateGroup(-1, KX_CT_VIEW_TEXT);  // no path at all
  text->SetString(KX_PS_KX_TEXT, KxString("lost"), true);
  KxPropertyGroupAPI* curve = groups->AddCreateGroup(-1, KX_CT_EMBEDDED_2D_PLOT_CURVE);
  // Two IDs, where a complete curve path has three: the ID of the curve itself is missing.
  ASSERT_TRUE(curve->SetNumObjectIDs(2));
  curve->SetObjectID(0, 1);
  curve->SetObjectID(1, 4);
  KxPropertyGroupAPI* plot = groups->AddCreateGroup(-1, KX_CT_EMBEDDED_2D_PLOT);
  // One ID, where a complete plot path has two, so the group does not say which plot it means.
  ASSERT_TRUE(plot->SetNumObjectIDs(1));
  // Groups after them still apply.
  KxPropertyGroupAPI* settings = Child(KX_CT_VIEW_SETTINGS, {1});
  settings->SetBool(KX_PB_VS_SHOW_TITLE, true, true);

  // One result stands for the whole tree: it is false because groups were skipped, even though the
  // settings group took effect.
  EXPECT_FALSE(view.ApplyAllPropertyGroups(groups.get()));
  EXPECT_EQ(KX_ERR_INCONSISTENT_DATA, view.GetErrorCode());
  EXPECT_EQ(0, view.GetViewTextManager()->GetNumItems());
  EXPECT_EQ(0, view.GetNumPlots());
  EXPECT_TRUE(view.GetViewSettings().GetShowTitle());
  view.RemoveFrameSets(0);
}

}  // namespace
