// Names in text files: every text writer puts a name within double quotes on a line of
// its own, and the text form has no escape. Names the form can hold read back unchanged;
// line breaks, quotes, control characters, lone surrogate halves and overlong names are
// replaced or cut, and never split the file into other blocks.
#include <gtest/gtest.h>

#include <string>

#include "KxF2DPlotBlocks.h"
#include "KxFStepTestSupport.h"
#include "KxOKxFBlocksGeometry.h"

using namespace kxftest;
using namespace kxfsteptest;

namespace {

std::u16string NamesUnits(const KxString& s)
{
  return std::u16string(~s);
}

// Nodes 1, element block 2 and geometry block 1 (block and step) named `name`, a set and
// a 2D-plot series (name, series name and unit) named `name`, then element block 3.
bool NamesWriteModel(KxFParser& p, const KxString& name)
{
  KxFNodeBlock nodes(&p, 1);
  if (!nodes.Allocate(8, false)) return false;
  for (int i = 0; i < 8; i++)
    if (!nodes.AddNode(KxVector(float(i), 0.0f, 0.0f), -1)) return false;
  const int hex[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  KxFElementBlock named(&p, 2);
  named.m_iNodeBlockID = 1;
  named.SetName(name);
  KxFPyxantGeometryBlock geometry(&p, 1);
  geometry.SetName(name);
  auto* step = new KxFGeometryStep;
  step->m_iStepNumber = 1;
  step->m_iState = 1;
  step->m_sName = name;
  step->m_aElementBlockIDs.Add(2);
  step->m_aElementBlockIDs.Add(3);
  if (!geometry.AddStep(step)) {
    delete step;
    return false;
  }
  KxFSetBlock set(&p, 4);
  set.SetSetID(1);
  set.SetName(name);
  set.SetGeometryID(1);
  const int items[1] = {0};
  KxF2DPlotSeriesBlock plot(&p, 5);
  plot.SetName(name);
  if (!plot.SetNumSeries(1)) return false;
  plot.SetSeriesName(0, name);
  plot.SetSeriesUnit(0, name);
  KxFElementBlock after(&p, 3);
  after.m_iNodeBlockID = 1;
  after.SetName(KxString(u"after"));
  return nodes.WriteBlock() && named.AddElements(9, hex, 1, nullptr, -1, -1) &&
         named.WriteBlock() && geometry.WriteBlock() && set.AddItems(items, 1, 2) &&
         set.WriteBlock() && plot.AddPoint(0, 0.0f, 1.0f) && plot.WriteBlock() &&
         after.AddElements(9, hex, 1, nullptr, -1, -1) && after.WriteBlock();
}

}  // namespace

TEST(KxFTextNames, ReadBackUnchangedOrReplacedInEveryTextWriter)
{
  const std::u16string longName(9000, u'x');
  const std::u16string nearLimit = std::u16string(7999, u'y') + u"\u00e9";
  struct Case {
    const char* what;
    std::u16string name;
    std::u16string expected;
  };
  const Case cases[] = {
      {"plain", u"Front rail", u"Front rail"},
      {"beyond Latin-1 and a surrogate pair", u"Bl\u00f6ck \u2713 \U0001D11E",
       u"Bl\u00f6ck \u2713 \U0001D11E"},
      {"tab and padding", u"  tab\there  ", u"  tab\there  "},
      {"line feeds and a block keyword", u"two\nlines\n*NODES 9", u"two lines *NODES 9"},
      {"double quotes", u"say \"hi\"", u"say 'hi'"},
      {"carriage return and control characters", u"cr\r\x01\x1f\x7f.", u"cr    ."},
      {"lone surrogate halves",
       u"a\xD800"
       u"b\xDC00",
       u"a\uFFFD"
       u"b\uFFFD"},
      {"overlong", longName, std::u16string(8000, u'x')},
      {"cut at a character", nearLimit, std::u16string(7999, u'y')},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.File("names.kxf");
    std::string error;
    ASSERT_TRUE(WriteModel(
        path, Encoding::Text,
        [&](KxFParser& p) { return NamesWriteModel(p, KxString(c.name.c_str())); }, &error))
        << error;
    Reader r(path);
    ASSERT_TRUE(r.parsed) << ErrorText(r.parser);
    EXPECT_EQ(r.parser.GetTotalNumBlocks(), 6);
    auto* named = r.Read<KxFElementBlock>(6, 2);
    auto* after = r.Read<KxFElementBlock>(6, 3);
    auto* geometry = r.Read<KxFPyxantGeometryBlock>(7, 1);
    auto* set = r.Read<KxFSetBlock>(32, 4);
    auto* plot = r.Read<KxF2DPlotSeriesBlock>(15, 5);
    ASSERT_TRUE(named && after && geometry && set && plot) << ErrorText(r.parser);
    EXPECT_EQ(NamesUnits(named->GetName()), c.expected);
    EXPECT_EQ(NamesUnits(geometry->GetName()), c.expected);
    ASSERT_EQ(geometry->GetNumSteps(), 1);
    EXPECT_EQ(NamesUnits(geometry->GetGeometryStep(0)->m_sName), c.expected);
    EXPECT_EQ(NamesUnits(set->GetName()), c.expected);
    EXPECT_EQ(NamesUnits(plot->GetName()), c.expected);
    ASSERT_EQ(plot->m_iNumSeries, 1);
    EXPECT_EQ(NamesUnits(plot->m_asSeriesNames[0]), c.expected);
    EXPECT_EQ(NamesUnits(plot->m_asSeriesUnits[0]), c.expected);
    EXPECT_EQ(Utf8(after->GetName()), "after");
    EXPECT_EQ(after->GetNumElements(), 1);
  }
}
