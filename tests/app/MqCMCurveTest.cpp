// The curve commands: curves of a kind added to the active plot by keyword, deleted by
// name, and the derived curve made from value arrays.
#include <string>

#include "KxArray.h"
#include "MqCMCurve.h"
#include "MqObjectClass.h"
#include "PlotFixture.h"

namespace {

using apptest::Kx;
using apptest::Utf8;

// Commands go in as text lines through Run, which these tests expect to return 256 when a command
// is done and 16 when it is refused. The fixture adds nothing to the plot base class.
class MqCMCurveTest : public apptest::PlotTest {};

// The good rows come first because default names are numbered on from the curves already made,
// whatever their kind: "Loads" takes 1, so the unnamed history curve after it is "History Curve 2"
// and the cross curve "Cross Curve 3". Another row among them shifts the later numbers.
TEST_F(MqCMCurveTest, KindWordsAreWholeKeywordsInAnyCase)
{
  std::string err;
  // Without an active plot both commands fail before their words are looked at.
  EXPECT_EQ(16, Run("curve new a, nosuch", nullptr, &err));
  EXPECT_NE(std::string::npos, err.find("Cannot create new curve, no active plot")) << err;
  EXPECT_EQ(16, Run("curve delete a", nullptr, &err));
  EXPECT_NE(std::string::npos, err.find("Cannot delete curve, no active plot")) << err;

  MqPOPlot* plot = NewPlot();
  ASSERT_NE(nullptr, plot);
  const struct {
    const char* line;
    int kind;  // 0: refused
    const char* name;
    const char* error;
  } cases[] = {
      {"curve new Loads, history", 2, "Loads", ""},
      {"curve new , HISTORY", 2, "History Curve 2", ""},
      {"curve new , Cross", 4, "Cross Curve 3", ""},
      {"curve new , length", 8, "Length Plot Curve 4", ""},
      {"curve new , kxf", 16, "KxF Plot Curve 5", ""},
      {"curve new , cutplanearea", 32, "Cutplane Area Curve 6", ""},
      {"curve new , historyall", 64, "History Curve (All Load Cases) 7", ""},
      {"curve new a, hist", 0, "", "Invalid curve type specification"},
      {"curve new a, history2", 0, "", "Invalid curve type specification"},
      {"curve new a", 0, "", "No curve type specified"},
      {"curve new", 0, "", "No curve type specified"},
  };
  MqObjectClass* curves = plot->GetChildClass();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The count before the command is also the index of the curve it adds, as new curves go to the
    // end.
    const int before = plot->GetNumCurves();
    // Emptied for each row so that a message found below comes from this row's command.
    err.clear();
    const int code = Run(c.line, nullptr, &err);
    if (!c.kind) {
      EXPECT_EQ(16, code);
      EXPECT_NE(std::string::npos, err.find(c.error)) << err;
      EXPECT_EQ(before, plot->GetNumCurves());
      continue;
    }
    ASSERT_EQ(256, code) << err;
    ASSERT_EQ(before + 1, plot->GetNumCurves());
    const MqPOCurve* curve = plot->GetCurve(before);
    EXPECT_EQ(c.kind, curve->GetKind());
    EXPECT_EQ(c.name, Utf8(curve->GetName()));
    // The new curve alone is selected.
    KxIntArray ids;
    ASSERT_EQ(1, curves->GetSelectedIDs(&ids));
    EXPECT_EQ(curve->GetID(), ids[0]);
  }
}

// "Load" is the start of both curve names, so its refusal shows that delete compares whole names.
// For the same reason deleting "Loads" must leave "Loads 2" alone.
TEST_F(MqCMCurveTest, CurvesAreDeletedByTheirNameAndLogged)
{
  apptest::ScratchFolder folder;
  const std::string log = folder.File("session.jxc");
  ASSERT_EQ(256, Run("log " + log));
  MqPOPlot* plot = NewPlot();
  ASSERT_NE(nullptr, plot);
  ASSERT_EQ(256, Run("curve new Loads, History"));
  ASSERT_EQ(256, Run("curve new Loads 2, cross"));
  std::string out, err;
  EXPECT_EQ(16, Run("curve delete Load", nullptr, &err));
  EXPECT_NE(std::string::npos, err.find("Cannot delete curve. Curve Load not found")) << err;
  EXPECT_EQ(256, Run("curve delete Loads", &out));
  EXPECT_NE(std::string::npos, out.find("Delete curve \"Loads\"")) << out;
  ASSERT_EQ(1, plot->GetNumCurves());
  EXPECT_EQ("Loads 2", Utf8(plot->GetCurve(0)->GetName()));
  // The log is closed before it is read back, so its content is complete on disk. It holds the
  // commands in a uniform form: the name in quotes and the keyword in lower case, though "History"
  // was typed.
  Handler()->CloseLogFile();
  const std::string logged = apptest::ReadLog(log);
  for (const char* line : {"curve new \"Loads\", history\n", "curve new \"Loads 2\", cross\n",
                           "curve delete \"Loads\"\n"})
    EXPECT_NE(std::string::npos, logged.find(line)) << logged;
  // The refused delete must leave no line in the log.
  EXPECT_EQ(std::string::npos, logged.find("curve delete \"Load\"\n")) << logged;
}

TEST_F(MqCMCurveTest, DerivedCurvesCarryTheirValues)
{
  MqCMCurve& module = Handler()->GetCurveModule();
  KxFloatArray x, y;
  x.Add(0.0f);
  x.Add(1.0f);
  y.Add(2.0f);
  y.Add(4.0f);
  // The direct call needs an active plot just as the typed commands do.
  EXPECT_EQ(16, module.AddDerivedCurve(Kx("Sum"), x, y));
  MqPOPlot* plot = NewPlot();
  ASSERT_NE(nullptr, plot);
  // This curve takes index 0 and the selection, so the checks below show that the derived curve is
  // appended at index 1 and takes the selection over.
  ASSERT_EQ(256, Run("curve new a, history"));
  EXPECT_EQ(256, module.AddDerivedCurve(Kx("Sum"), x, y));
  ASSERT_EQ(2, plot->GetNumCurves());
  const MqPOCurve* curve = plot->GetCurve(1);
  EXPECT_EQ(128, curve->GetKind());
  EXPECT_EQ("Sum", Utf8(curve->GetName()));
  ASSERT_EQ(2, curve->GetY().GetCount());
  EXPECT_EQ(4.0f, curve->GetY()[1]);
  KxIntArray ids;
  ASSERT_EQ(1, plot->GetChildClass()->GetSelectedIDs(&ids));
  EXPECT_EQ(curve->GetID(), ids[0]);
}

}  // namespace
