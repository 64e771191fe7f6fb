// The info box: wrap directives and the wrapping of rows (with a fixed-width measure, so
// the rows are known exactly), custom text, text export, the value format it prints
// ranges with, and the layout and drawing of a view showing a generated frame set.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "KxBitmapFont.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataState.h"
#include "KxDatabaseMetaData.h"
#include "KxDisplayManager.h"
#include "KxDrawContext.h"
#include "KxInfoBox.h"
#include "OverlayTestSupport.h"
#include "KxPyxantAPIInstance.h"
#include "KxRange.h"
#include "KxRenderContextWin.h"
#include "KxView.h"
#include "KxViewManager.h"
#include "pyxantapi/FontTestSupport.h"
#include "pyxantapi/TextTestSupport.h"
#include "pyxantapi/frames/FrameGeneratorTestSupport.h"

namespace {

// Every unit is 10 pixels wide.
class KxInfoBoxTenPixels : public KxTextMeasure {
 public:
  int GetTextWidth(const KxString& text) override { return 10 * text.GetLength(); }
};

std::vector<std::string> kxinfoboxtest_Rows(const KxString& line, int width)
{
  KxInfoBoxTenPixels measure;
  KxStringArray rows;
  std::vector<std::string> out;
  if (!KxInfoBox::WrapText(line, &measure, width, &rows)) out.push_back("<no directive>");
  for (int i = 0; i < rows.GetCount(); i++) out.push_back(Narrow(rows[i]));
  return out;
}

TEST(KxInfoBoxWrap, DirectiveIsFoundWithCaseAndClosingBraces)
{
  struct Case {
    const char* line;
    bool has;
    int limit;
  } cases[] = {
      {"{{WRAP 2}}long text", true, 2},
      {"{{WRAP}}long text", true, -1},      // no number: no limit
      {"{{WRAP   }}long text", true, -1},   // blank number
      {"{{WRAP two}}long text", true, -1},  // a word is no number
      {"{{WRAP 2 3}}long text", true, -1},  // two numbers are not one
      {"{{wrap 2}}long text", false, 0},    // the marker is matched with case
      {"{{WRAP 2 long text", false, 0},     // no closing braces
      {"   ", false, 0},
      {"", false, 0},
      {"title {{WRAP 1}}rest", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    int limit = 0;
    EXPECT_EQ(c.has, KxInfoBox::HasWrapDirective(KxString(c.line), &limit));
    if (c.has) EXPECT_EQ(c.limit, limit);
  }
  // The text in front of the directive goes, the text after its braces stays.
  EXPECT_EQ("rest", Narrow(KxInfoBox::StripWrapDirective(KxString("title {{WRAP 1}}rest"))));
  EXPECT_EQ("a}}b", Narrow(KxInfoBox::StripWrapDirective(KxString("{{WRAP}}a}}b"))));
  EXPECT_EQ("{{wrap 2}}x", Narrow(KxInfoBox::StripWrapDirective(KxString("{{wrap 2}}x"))));
}

TEST(KxInfoBoxWrap, RowsBreakAfterSpacesOrHyphenateInsideWords)
{
  using Rows = std::vector<std::string>;
  // A word boundary keeps the space at the end of the row.
  EXPECT_EQ(Rows({"ab ", "cd ", "ef"}), kxinfoboxtest_Rows(KxString("{{WRAP}}ab cd ef"), 35));
  // Inside a word the row ends with "-" and the last character that fitted moves on.
  EXPECT_EQ(Rows({"ab-", "cd-", "ef"}), kxinfoboxtest_Rows(KxString("{{WRAP}}abcdef"), 35));
  // The last permitted row ends in "..." when text remains, and not when it all fits.
  EXPECT_EQ(Rows({"abcde-", "fgh..."}), kxinfoboxtest_Rows(KxString("{{WRAP 2}}abcdefghij"), 65));
  EXPECT_EQ(Rows({"abcde-", "fg"}), kxinfoboxtest_Rows(KxString("{{WRAP 2}}abcdefg"), 65));
  EXPECT_EQ(Rows({"<no directive>"}), kxinfoboxtest_Rows(KxString("plain"), 35));
  EXPECT_EQ(Rows(), kxinfoboxtest_Rows(KxString("{{WRAP 3}}"), 35));

  KxInfoBoxTenPixels measure;
  EXPECT_EQ(3, KxInfoBox::GetNumWrappedRows(KxString("{{WRAP}}ab cd ef"), &measure, 35));
  EXPECT_EQ(1, KxInfoBox::GetNumWrappedRows(KxString("ab cd ef"), &measure, 35));
  EXPECT_EQ(1, KxInfoBox::GetNumWrappedRows(KxString("{{WRAP}}"), &measure, 35));
}

TEST(KxInfoBoxWrap, RowsNarrowerThanOneCharacterStillEnd)
{
  using Rows = std::vector<std::string>;
  // Not even one character fits, or one fits but not two: one character per row, and
  // the wrapping ends after as many rows as characters.
  for (int width : {0, 5, 15}) {
    SCOPED_TRACE(width);
    EXPECT_EQ(Rows({"a", "b", "c"}), kxinfoboxtest_Rows(KxString("{{WRAP}}abc"), width));
    EXPECT_EQ(Rows({"a", " ", "b"}), kxinfoboxtest_Rows(KxString("{{WRAP}}a b"), width));
  }
  // The last permitted row still takes one character.
  EXPECT_EQ(Rows({"a", "b..."}), kxinfoboxtest_Rows(KxString("{{WRAP 2}}abc"), 5));
}

TEST(KxInfoBoxText, CustomTextSplitsAtLineFeedsAndJoinsBack)
{
  KxInfoBox box;
  struct Case {
    const char* text;
    std::vector<std::string> lines;
    const char* joined;
  } cases[] = {
      {"a\n\nb\n", {"a", "", "b"}, "a\n\nb"},
      {"", {""}, ""},
      {"one", {"one"}, "one"},
      {"\n", {""}, ""},
      {"x\n\n", {"x", ""}, "x\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    box.SetCustomText(KxString(c.text));
    std::vector<std::string> lines;
    for (int i = 0; i < box.GetCustomTextLines().GetCount(); i++)
      lines.push_back(Narrow(box.GetCustomTextLines()[i]));
    EXPECT_EQ(c.lines, lines);
    EXPECT_EQ(c.joined, Narrow(box.GetCustomText()));
  }
  box.ClearCustomText();
  box.AddCustomTextLine(KxString("first"));
  box.AddCustomTextLine(KxString("second"));
  EXPECT_EQ("first\nsecond", Narrow(box.GetCustomText()));
}

TEST(KxInfoBoxText, UserModeExportStripsDirectivesAndPutsDateAndTimeSecond)
{
  KxInfoBox box;
  box.SetUserMode(true);
  box.SetCustomText(KxString("line 1\n{{WRAP 2}}wrapped text\nline 3"));
  KxStringArray lines;
  lines.Add(KxString("kept"));
  box.GetInfoText(&lines);
  ASSERT_EQ(4, lines.GetCount());
  EXPECT_EQ("kept", Narrow(lines[0]));
  // A real directive is removed, not only the documentation's placeholder.
  EXPECT_EQ("wrapped text", Narrow(lines[2]));

  box.SetUserModeDateAndTime(true);
  box.SetCustomText(KxString("line 1\nline 2"));
  KxStringArray dated;
  box.GetInfoText(&dated);
  ASSERT_EQ(3, dated.GetCount());
  EXPECT_EQ("line 1", Narrow(dated[0]));
  const std::string stamp = Narrow(dated[1]);  // "yyyy-mm-dd hh:mm"
  ASSERT_EQ(16u, stamp.size()) << stamp;
  EXPECT_EQ('-', stamp[4]);
  EXPECT_EQ(' ', stamp[10]);
  EXPECT_EQ(':', stamp[13]);
  EXPECT_EQ("line 2", Narrow(dated[2]));
}

TEST(KxViewManagerValueFormat, AcceptsExactlyOneFloatingConversion)
{
  KxViewManager manager(nullptr);
  struct Case {
    const char* format;
    bool accepted;
  } cases[] = {
      {"%g", true},
      {"%.3f", true},
      {"%12.4E", true},
      {"v=%g %%", true},
      {"%s", false},
      {"%d", false},
      {"%n", false},
      {"%g %g", false},
      {"text", false},
      {"%%", false},
      {"%*g", false},
      {"%", false},
      {"%.*f", false},
      {"%ls", false},
      // Width and precision are bounded, or one value could print a gigabyte of digits.
      {"%64.64f", true},
      {"%.65f", false},
      {"%65g", false},
      {"%.444444441G", false},
      {"%1FFFs", false},
      {"%F", false},
      {"%lF", false},
      {"%lf", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    ASSERT_TRUE(manager.SetValueFormat(KxString("%g")));
    EXPECT_EQ(c.accepted, manager.SetValueFormat(KxString(c.format)));
    EXPECT_EQ(c.accepted ? c.format : "%g", Narrow(manager.GetValueFormat()));
  }
  EXPECT_FALSE(manager.SetValueFormat(KxString()));
}

using KxInfoBoxTextLog = overlaytest::TextLog;

class KxInfoBoxView : public overlaytest::GeneratedView {
 protected:
  KxInfoBox& Box() { return view->GetViewSettings().GetInfoBox(); }
  void Update() { Box().Update(view, frameSet, 0); }
  bool Layout(int width, int height, KxRect* box)
  {
    const int window[2] = {width, height};
    return Box().ComputeLayout(window, rowHeight, box, nullptr, dc);
  }
};

TEST_F(KxInfoBoxView, UpdateListsModelsAndResultsWithIDsRangesAndUnknownResults)
{
  view->SetName(KxString("Front view"));
  Update();
  EXPECT_EQ("Front view", Narrow(Box().GetViewTitleText()));
  EXPECT_EQ("PyxantAPI", Narrow(Box().GetAppNameText()));
  EXPECT_EQ("frames.pxfem", Narrow(Box().GetDatabaseNameText()));
  ASSERT_EQ(1, Box().GetModelLines().GetCount());
  ASSERT_EQ(1, Box().GetResultNames().GetCount());
  EXPECT_EQ("Frin:", Narrow(Box().GetResultLabels()[0]));
  // The range is listed always and shown on request.
  EXPECT_EQ(0u, Narrow(Box().GetResultInfos()[0]).find("min: "));
  const std::string model = Narrow(Box().GetModelLines()[0]);
  const std::string result = Narrow(Box().GetResultNames()[0]);

  // With IDs, and a result the metadata does not know.
  Box().SetShowIDs(true);
  ASSERT_TRUE(manager->SetValueFormat(KxString("%.2f")));
  frameSet->GetFrameGenerator()->SetFringeResultID(KxResultID(77, -1));
  frameSet->GetFrameGenerator()->SetContourResultID(kFgTemperature);
  Update();
  EXPECT_EQ("[1] " + model, Narrow(Box().GetModelLines()[0]));
  ASSERT_EQ(2, Box().GetResultNames().GetCount());
  EXPECT_EQ("[77] ???", Narrow(Box().GetResultNames()[0]));
  EXPECT_EQ("", Narrow(Box().GetResultInfos()[0]));
  EXPECT_EQ("Cont:", Narrow(Box().GetResultLabels()[1]));
  EXPECT_EQ("[2] " + result, Narrow(Box().GetResultNames()[1]));
  // The range, each bound through the view manager's value format.
  KxFloatRangeID range;
  const KxDataState* state = frameSet->GetFrame(0)->GetDataState();
  const KxDataResultInfo* info = nullptr;
  for (int i = 0; i < database->GetMetaData()->m_apScalarInfo.GetSize(); i++)
    if (database->GetMetaData()->m_apScalarInfo.GetAt(i)->GetID() == kFgTemperature.first)
      info = database->GetMetaData()->m_apScalarInfo.GetAt(i);
  ASSERT_NE(nullptr, info);
  ASSERT_TRUE(state->GetScalarRange(-1, kFgTemperature, range, info->m_mappingType));
  EXPECT_EQ(
      Narrow(KxString::Formatted("min: %.2f  max: %.2f", double(range.min), double(range.max))),
      Narrow(Box().GetResultInfos()[1]));

  // Without a frame set the lists empty but the database name stays.
  Box().Update(view, nullptr, -1);
  EXPECT_EQ(0, Box().GetModelLines().GetCount());
  EXPECT_EQ(0, Box().GetResultNames().GetCount());
  EXPECT_EQ("frames.pxfem", Narrow(Box().GetDatabaseNameText()));

  // A frame set whose database went names none, nor its analysis.
  Box().Update(view, frameSet, 0);
  ASSERT_EQ("frames.pxfem", Narrow(Box().GetDatabaseNameText()));
  frameSet->GetFrameGenerator()->SetDatabaseID(-1);
  frameSet->SetDatabase(nullptr);
  ASSERT_EQ(nullptr, frameSet->GetDatabase());
  Box().Update(view, frameSet, 0);
  EXPECT_EQ("", Narrow(Box().GetDatabaseNameText()));
  EXPECT_EQ("", Narrow(Box().GetAnalysisTitleText()));
}

// A file's result may come without a name (a KxF result block without %NAME and
// %DESCRIPTION): the line still names it, as an unknown one.
TEST_F(KxInfoBoxView, ResultsWithoutANameAreMarkedUnknown)
{
  KxDataResultInfo* info = nullptr;
  KxDatabaseMetaData* meta = database->GetMetaData();
  for (int i = 0; i < meta->m_apScalarInfo.GetSize(); i++)
    if (meta->m_apScalarInfo.GetAt(i)->GetID() == kFgTemperature.first)
      info = meta->m_apScalarInfo.GetAt(i);
  ASSERT_NE(nullptr, info);
  frameSet->GetFrameGenerator()->SetFringeResultID(kFgTemperature);
  const struct {
    const char* name;
    bool showIDs;
    const char* shown;
  } cases[] = {
      {"", false, "???"},
      {"  ", false, "???"},
      {"", true, "[2] ???"},
      {"Temperature", false, "Temperature"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.name << "'");
    info->m_sName = KxString(c.name);
    Box().SetShowIDs(c.showIDs);
    Update();
    ASSERT_EQ(1, Box().GetResultNames().GetCount());
    EXPECT_EQ(c.shown, Narrow(Box().GetResultNames()[0]));
    KxStringArray lines;
    Box().GetInfoText(&lines);
    EXPECT_EQ(std::string("Frin: ") + c.shown, Narrow(lines[lines.GetCount() - 1]));
  }
}

TEST_F(KxInfoBoxView, LayoutSitsInTheLowerRightCornerAndRefusesWhatDoesNotFit)
{
  view->SetName(KxString("Front view"));
  Update();
  KxRect box;
  ASSERT_TRUE(Layout(800, 600, &box));
  EXPECT_FLOAT_EQ(797.0f, box.x1);
  EXPECT_FLOAT_EQ(2.0f, box.y0);
  // Rows: application name, title, database, model, fringe (no analysis title here).
  const int rows = Box().GetAnalysisTitleText().IsBlank() ? 5 : 6;
  EXPECT_FLOAT_EQ(float(rows * rowHeight + 8), box.y1);
  EXPECT_GE(box.x1 - box.x0, 160.0f);

  // A view narrower than twice the configured width (quarter views of 280 to 320 pixels)
  // still shows the box, in its lower right corner and inside the view; only a view with
  // no room for the configured width shows none.
  const int least = Box().GetWidth();
  for (const int width : {320, 300, 280, least + 6}) {
    SCOPED_TRACE(width);
    ASSERT_TRUE(Layout(width, 600, &box));
    EXPECT_FLOAT_EQ(float(width - 3), box.x1);
    EXPECT_GE(box.x0, 3.0f);
    EXPECT_GE(box.x1 - box.x0, float(least));
  }
  EXPECT_FALSE(Layout(least + 5, 600, &box));
  Box().SetWidth(150);
  EXPECT_TRUE(Layout(300, 600, &box));
  EXPECT_FLOAT_EQ(150.0f, box.x1 - box.x0);
  // A box whose top would leave the window: none. A view lower than twice the box (a
  // quarter view of a small window) still shows it.
  EXPECT_FALSE(Layout(800, rows * rowHeight + 9, &box));
  EXPECT_TRUE(Layout(800, rows * rowHeight + 10, &box));
  EXPECT_TRUE(Layout(800, rows * rowHeight * 2 - 1, &box));

  // The state text at the lower left: a box reaching over it stands on top of it, one
  // beside it stays in the corner; a box that would then leave the window is not drawn.
  struct {
    KxRect area;
    float bottom;
  } clear[] = {
      {KxRect(117.0f, 10.0f, 700.0f, 40.0f), 42.0f},
      {KxRect(117.0f, 10.0f, 300.0f, 40.0f), 2.0f},
      {KxRect(), 2.0f},
  };
  for (const auto& c : clear) {
    SCOPED_TRACE(c.area.x1);
    Box().SetClearArea(c.area);
    ASSERT_TRUE(Layout(800, 600, &box));
    EXPECT_FLOAT_EQ(c.bottom, box.y0);
    EXPECT_FLOAT_EQ(c.bottom + float(rows * rowHeight + 6), box.y1);
  }
  Box().SetClearArea(clear[0].area);
  EXPECT_FALSE(Layout(800, rows * rowHeight + 49, &box));
  EXPECT_TRUE(Layout(800, rows * rowHeight + 50, &box));
  Box().SetClearArea(KxRect());

  // Auto width off: exactly the configured width, at least 10.
  Box().SetShowCustom1(true);
  Box().SetCustom1(KxString(std::string(200, 'W').c_str()));
  Box().SetAutoWidth(false);
  ASSERT_TRUE(Layout(800, 600, &box));
  EXPECT_FLOAT_EQ(150.0f, box.x1 - box.x0);
  Box().SetWidth(4);
  ASSERT_TRUE(Layout(800, 600, &box));
  EXPECT_FLOAT_EQ(10.0f, box.x1 - box.x0);
}

// A line longer than the view (an analysis title in a quarter view) leaves the box within
// the view's right half, clear of the state text at the lower left, and every row drawn
// ends inside the box.
TEST_F(KxInfoBoxView, ALongLineKeepsTheBoxInTheRightHalfAndItsRowsInside)
{
  view->SetName(KxString(std::string(90, 'T').c_str()));
  Box().SetShowCustom1(true);
  Box().SetCustom1(KxString(("Analysis " + std::string(120, 'W')).c_str()));
  Update();
  KxRect box;
  for (int width : {400, 800}) {
    SCOPED_TRACE(width);
    ASSERT_TRUE(Layout(width, 600, &box));
    EXPECT_FLOAT_EQ(float(width - 3), box.x1);
    EXPECT_GE(box.x0, float(width / 2) - 3.0f);
  }
  // A short box keeps the width its lines need.
  Box().SetCustom1(KxString("short"));
  view->SetName(KxString("Front view"));
  Update();
  ASSERT_TRUE(Layout(800, 600, &box));
  EXPECT_LT(box.x1 - box.x0, 300.0f);

  Box().SetCustom1(KxString(("Analysis " + std::string(120, 'W')).c_str()));
  view->SetName(KxString(std::string(90, 'T').c_str()));
  Update();
  // The box as the draw lays it out, in the draw context's window.
  const int window[2] = {dc->GetWindowSize().first, dc->GetWindowSize().second};
  KxRect text;
  ASSERT_TRUE(Box().ComputeLayout(window, rowHeight, &box, &text, dc));
  KxInfoBoxTextLog log;
  Box().Draw(dc);
  KxBitmapFont* font = dc->GetBitmapFont(0);
  ASSERT_NE(nullptr, font);
  ASSERT_FALSE(log.entries.empty());
  for (const KxInfoBoxTextLog::Entry& e : log.entries) {
    const float left = e.hAlign == KX_ALIGN_RIGHT
                           ? e.x - float(font->GetTextWidth(KxString(e.text.c_str())))
                           : e.x;
    EXPECT_GE(left, box.x0) << e.text;
    EXPECT_LE(left + float(font->GetTextWidth(KxString(e.text.c_str()))), box.x1) << e.text;
  }
}

TEST_F(KxInfoBoxView, StandardModeDrawsItsRowsFromTheTopAndExportsThem)
{
  view->SetName(KxString("Front view"));
  Box().SetShowResultInfo(true);
  Update();
  KxRect box, text;
  const int window[2] = {800, 600};
  ASSERT_TRUE(Box().ComputeLayout(window, rowHeight, &box, &text, dc));
  KxInfoBoxTextLog log;
  Box().Draw(dc);
  const float first = text.y1 - float(rowHeight);
  const KxInfoBoxTextLog::Entry* app = log.Find("PyxantAPI");
  ASSERT_NE(nullptr, app);
  EXPECT_FLOAT_EQ(text.x0, app->x);
  EXPECT_FLOAT_EQ(first, app->y);
  const unsigned char header[3] = {50, 200, 255};
  EXPECT_EQ(0, memcmp(header, app->rgb, 3));
  const KxInfoBoxTextLog::Entry* title = log.Find("Front view");
  ASSERT_NE(nullptr, title);
  EXPECT_FLOAT_EQ(first - float(rowHeight), title->y);
  const KxInfoBoxTextLog::Entry* db = log.Find("DB:");
  ASSERT_NE(nullptr, db);
  EXPECT_FLOAT_EQ(first - 2.0f * float(rowHeight) - 2.0f, db->y);  // the two-pixel gap
  EXPECT_EQ(255, db->rgb[0]);
  const KxInfoBoxTextLog::Entry* frin = log.Find("Frin:");
  ASSERT_NE(nullptr, frin);
  EXPECT_NE(nullptr, log.Find(Narrow(Box().GetResultNames()[0])));
  EXPECT_NE(nullptr, log.Find(Narrow(Box().GetResultInfos()[0])));
  // Nothing reaches below the box.
  for (const KxInfoBoxTextLog::Entry& e : log.entries) EXPECT_GE(e.y, box.y0) << e.text;

  KxStringArray lines;
  Box().GetInfoText(&lines);
  ASSERT_GE(lines.GetCount(), 6);
  EXPECT_EQ("PyxantAPI", Narrow(lines[0]));
  EXPECT_EQ(10u, Narrow(lines[1]).size());  // the date
  EXPECT_EQ("Front view", Narrow(lines[2]));
  EXPECT_EQ("", Narrow(lines[3]));
  EXPECT_EQ("DB: frames.pxfem", Narrow(lines[4]));
  EXPECT_EQ("Frin:" + Narrow(Box().GetResultInfos()[0]), Narrow(lines[lines.GetCount() - 1]));
}

TEST_F(KxInfoBoxView, UserModeDrawsHeaderEmptyRowAndWrappedRows)
{
  Box().SetUserMode(true);
  Box().SetCustomText(KxString(
      "Title\n{{WRAP 2}}a long text that needs far more than two rows of the box to fit\nLast"));
  KxRect box, text;
  const int window[2] = {800, 600};
  ASSERT_TRUE(Box().ComputeLayout(window, rowHeight, &box, &text, dc));
  KxInfoBoxTextLog log;
  Box().Draw(dc);
  // Title, (empty row), two wrapped rows, last line.
  ASSERT_EQ(4u, log.entries.size());
  const float first = text.y1 - float(rowHeight);
  EXPECT_EQ("Title", log.entries[0].text);
  EXPECT_FLOAT_EQ(first, log.entries[0].y);
  EXPECT_EQ(50, log.entries[0].rgb[0]);  // header colour
  EXPECT_FLOAT_EQ(first - 2.0f * float(rowHeight), log.entries[1].y);
  EXPECT_EQ(255, log.entries[1].rgb[0]);  // text colour
  const std::string second = log.entries[2].text;
  ASSERT_GE(second.size(), 3u);
  EXPECT_EQ("...", second.substr(second.size() - 3));
  EXPECT_FLOAT_EQ(first - 3.0f * float(rowHeight), log.entries[2].y);
  EXPECT_EQ("Last", log.entries[3].text);
  EXPECT_FLOAT_EQ(first - 4.0f * float(rowHeight), log.entries[3].y);
  // The box holds its five rows.
  EXPECT_FLOAT_EQ(float(5 * rowHeight + 8), box.y1);
  EXPECT_LT(font->GetTextWidth(KxString(second.c_str())), int(text.x1 - text.x0));

  // A box narrower than one character with an unlimited directive still ends.
  Box().SetCustomText(KxString("{{WRAP}}abc"));
  Box().SetWidth(1);
  Box().SetAutoWidth(false);
  log.entries.clear();
  Box().Draw(dc);
  EXPECT_EQ(3u, log.entries.size());
}

}  // namespace
