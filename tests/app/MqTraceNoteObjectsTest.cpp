// Particle traces and annotations as objects of a case: their description tables, seed
// boxes, the traces the objects drive in the library (counts and IDs following the box,
// the seed cap), settings and attributes read back, adoption of library traces, and the
// annotations made, applied and read back by kind.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "PropValApplySupport.h"
#include "KxAnchorPoint.h"
#include "KxAnnotation.h"
#include "KxAnnotationManager.h"
#include "KxBoundingBox.h"
#include "KxColorLegend.h"
#include "KxFrameGenerator.h"
#include "KxLabelDrawer.h"
#include "KxLocators.h"
#include "KxPart.h"
#include "KxParticleTraceManager.h"
#include "KxParticleTraceMethod.h"
#include "KxSelection.h"
#include "KxSelectionManager.h"
#include "MqApplication.h"
#include "MqCMAnnotation.h"
#include "MqCMParticleTrace.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqProjectWorkspace.h"
#include "MqOCAnnotation.h"
#include "MqOCParticleTrace.h"
#include "MqPOAnnotation.h"
#include "MqPOParticleTrace.h"
#include "MqParticleTraceBoxParams.h"
#include "MqPropInfo.h"
#include "MqPropVal.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"
#include "ReportFixture.h"

using apptest::Kx;
using apptest::Utf8;

namespace {

// Runs commands on particle traces and annotations in a real project and checks two layers against
// each other: the property objects of the case and the library objects they drive. SetUp writes a
// small model, loads it and takes the active case; NewTrace and NewNote create an object by
// command and return it. Apply pushes a property value down to the library and Read pulls it up
// again. A new object becomes the current one, so later commands without a name act on it until
// another is selected or made, and the order of commands matters throughout.
class TraceNoteObjectsTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    // Adding a database moves the working folder into the scratch folder, which goes away;
    // an earlier test may have left it gone already.
    std::error_code error;
    // The overload with an error code does not throw when the folder no longer exists; the
    // temporary folder then serves as the place to return to.
    m_workingFolder = std::filesystem::current_path(error);
    if (error) m_workingFolder = std::filesystem::temp_directory_path();
    const std::string model = m_folder.File(ModelName());
    ASSERT_TRUE(apptest::WriteText(model, ModelText()));
    // The order is fixed: the project must exist before a database is added, and the case refers
    // to the added database by its file name. The code 256 is what these tests expect from a
    // command that succeeded.
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add " + model));
    ASSERT_EQ(256, Run(std::string("case database ") + ModelName()));
    // The case is created by the command above, so the pointer can only be taken now.
    m_case = MqGetActiveViewCase();
    ASSERT_TRUE(m_case);
  }
  // A block of hexahedra: traces need volume elements to run through.
  virtual const char* ModelName() const { return "block.kxf"; }
  // The model comes from virtual methods, so a derived fixture can change it and keep the rest of
  // the setup.
  virtual const char* ModelText() const { return apptest::ReportKxF(); }
  void TearDown() override
  {
    // The project is closed while its scratch folder still exists, and the working folder is then
    // moved out of it, because m_folder is destroyed only with the fixture, after TearDown.
    Run("project close");
    std::error_code error;
    std::filesystem::current_path(m_workingFolder, error);
  }

  // Two class types are used here: 4096 holds the particle traces and 128 the annotations.
  MqObjectClass* Class(int type) const { return m_case->GetOCManager()->GetClass(type); }
  KxParticleTraceManager* Traces() const { return m_case->GetParticleTraceManager(); }
  KxAnnotationManager* Notes() const { return m_case->GetAnnotationManager(); }

  // The new object is expected at the end of the list, so the count taken before the command is
  // its index. Null is returned unless the count grew by exactly one, which is why callers assert
  // the result before using it.
  MqPOParticleTrace* NewTrace(const std::string& line)
  {
    MqObjectClass* traces = Class(4096);
    const int before = traces->GetNumPropertiesObjects();
    EXPECT_EQ(256, Run(line));
    if (traces->GetNumPropertiesObjects() != before + 1) return nullptr;
    return dynamic_cast<MqPOParticleTrace*>(traces->GetPropertiesObject(before));
  }

  // Works as NewTrace does, for the annotation class. Which kind of annotation results depends on
  // the text after "annotation new".
  MqPOAnnotation* NewNote(const std::string& line)
  {
    MqObjectClass* notes = Class(128);
    const int before = notes->GetNumPropertiesObjects();
    EXPECT_EQ(256, Run(line));
    if (notes->GetNumPropertiesObjects() != before + 1) return nullptr;
    return dynamic_cast<MqPOAnnotation*>(notes->GetPropertiesObject(before));
  }

  // The value set by `set`, then applied: its error flags, with 0x40000000 when the apply
  // failed.
  static int Apply(MqPropertiesObject* object, int id, const std::function<void(MqPropVal*)>& set)
  {
    return apptest::ApplyPropVal(object, id, set);
  }

  // The value is refreshed from the driven library object before it is returned, so a check on it
  // sees what the library holds and not just what was last set in the property. The pointer
  // belongs to the object.
  static MqPropVal* Read(MqPropertiesObject* object, int id)
  {
    int flags = 0;
    EXPECT_TRUE(object->ReadValue(object->GetValueIndex(id), &flags)) << id;
    return object->GetPropVal(id);
  }

  // The IDs are copied into a separate array, so a list taken before a change of the box can be
  // compared with one taken after it.
  static KxIntArray TraceIDs(const MqPOParticleTrace& trace)
  {
    KxIntArray ids;
    for (int i = 0; i < trace.GetNumTraces(); i++) ids.Add(trace.GetTraceID(i));
    return ids;
  }

  std::filesystem::path m_workingFolder;
  apptest::ScratchFolder m_folder;
  // Borrowed from the project; it is not valid any more once TearDown has closed that project.
  MqViewCase* m_case = nullptr;
};

// The plate, whose scalar has result sections.
class TraceSectionsTest : public TraceNoteObjectsTest {
 protected:
  const char* ModelName() const override { return "plate.kxf"; }
  const char* ModelText() const override { return apptest::TwoStateKxF(); }
};

TEST_F(TraceNoteObjectsTest, DescriptionTablesOfBothClasses)
{
  struct TableCase {
    int type;
    const char* prefix;
    int descriptions;
    int separators;
  };
  // Both classes are checked with the same loop, and the scoped trace puts the class type into a
  // failure message.
  for (const TableCase& c :
       {TableCase{4096, "particletrace", 54, 11}, TableCase{128, "annotation", 25, 7}}) {
    SCOPED_TRACE(c.type);
    MqObjectClass* objects = Class(c.type);
    ASSERT_TRUE(objects);
    EXPECT_EQ(c.prefix, Utf8(objects->GetCommandPrefix()));
    int descriptions = 0, separators = 0;
    for (int i = 0; i < objects->GetNumPropInfos(); i++) {
      // The conditional picks one of the two counters and the increment acts on the chosen one. A
      // null entry is counted as a separator.
      const MqPropInfo* info = objects->GetPropInfo(i);
      (info && info->m_iKind != MqPropInfo::kSeparator ? descriptions : separators)++;
    }
    EXPECT_EQ(c.descriptions, descriptions);
    EXPECT_EQ(c.separators, separators);
    EXPECT_EQ(3, objects->GetSubTypes().GetCount());
  }
  // Keywords, masks and the rows' own settings that commands and the panel rely on.
  struct RowCase {
    int type;
    int id;
    const char* keyword;
    int mask;
  };
  // The mask has one bit per sub-type, and -1 means that the row serves every one of them. For
  // traces 1 is the single point and 4 the box; for annotations 1 is the note, 2 the distance and
  // 4 the angle. The 6 of "forcedisplay" is therefore 2 + 4, distance and angle but not note.
  const RowCase rows[] = {
      {4096, 1700, "singlepos", 1},
      {4096, 1704, "box particlesonedge", 4},
      {4096, 1710, "box numparticlesx", 4},
      {4096, 1701, "vector", -1},
      {4096, 1796, "comet showtailbehindseedingpoint", -1},
      {4096, 1790, "", -1},
      {128, 318, "angel pos1", 4},
      {128, 319, "angle pos2", 4},
      {128, 327, "forcedisplay", 6},
      {128, 305, "note anchor", 1},
      {128, 308, "distpos2", 2},
  };
  for (const RowCase& row : rows) {
    SCOPED_TRACE(row.id);
    const MqPropInfo* info = Class(row.type)->GetPropInfoByID(row.id);
    ASSERT_TRUE(info);
    // Keywords are compared letter by letter, because they are the words that commands use; a
    // changed spelling would break commands already written.
    EXPECT_EQ(row.keyword, Utf8(info->m_sKeyword));
    EXPECT_EQ(row.mask, info->m_iSubTypeMask);
  }
  const auto* draw = dynamic_cast<const MqPropInfoEnum*>(Class(4096)->GetPropInfoByID(1752));
  ASSERT_TRUE(draw);
  // The value created here belongs to the caller, hence the delete further down.
  MqPropVal* style = Class(4096)->GetPropInfoByID(1752)->CreateValue(true);
  int flags = 0;
  EXPECT_TRUE(style->FromText(Kx("comets"), &flags));
  EXPECT_EQ(4, style->GetInt());
  EXPECT_TRUE(style->FromText(Kx("lines"), &flags));
  EXPECT_EQ(1, style->GetInt());
  delete style;
  const auto* counts = dynamic_cast<const MqPropInfoInt*>(Class(4096)->GetPropInfoByID(1710));
  ASSERT_TRUE(counts);
  // These limits are why TracesFollowTheObjects sees counts of 0 and 1001 refused.
  EXPECT_EQ(1, counts->m_iMin);
  EXPECT_EQ(1000, counts->m_iMax);
  const auto* anchor = dynamic_cast<const MqPropInfoItemSpec*>(Class(128)->GetPropInfoByID(305));
  const auto* start = dynamic_cast<const MqPropInfoItemSpec*>(Class(128)->GetPropInfoByID(307));
  ASSERT_TRUE(anchor && start);
  // Item type 4 is accepted for the anchor of a note but not for the start of a distance. Type 11
  // is the plain coordinate, the same number that the anchors report after "distpos1 coordinate".
  EXPECT_TRUE(anchor->IsItemTypeAllowed(4));
  EXPECT_FALSE(start->IsItemTypeAllowed(4));
  EXPECT_TRUE(start->IsItemTypeAllowed(11));
  // The information row makes no command and is not saved.
  EXPECT_EQ(32, Run("particletrace information x") & 32);
}

TEST_F(TraceNoteObjectsTest, BoxParametersCompareTolerantly)
{
  // The changes in the table below are made against these initial values, a box of size 1 with one
  // particle along x.
  const MqParticleTraceBoxParams defaults;
  EXPECT_EQ(1, defaults.m_iNumParticlesX);
  EXPECT_FLOAT_EQ(1.0f, defaults.m_fSizeZ);
  EXPECT_TRUE(defaults.m_bParticlesOnEdge);
  EXPECT_FALSE(defaults.m_bRealTime);
  struct EqualCase {
    const char* what;
    std::function<void(MqParticleTraceBoxParams&)> change;
    bool equal;
  };
  // Sizes are compared with a relative tolerance: 1.000001 against 1 differs by 1e-6 and counts as
  // equal, 1.0001 differs by 1e-4 and does not. The axis has no such slack, as 1e-6 in place of 0
  // already makes the boxes different. Counts and flags must match exactly.
  const EqualCase cases[] = {
      {"size within 1e-5 relative", [](MqParticleTraceBoxParams& b) { b.m_fSizeX = 1.000001f; },
       true},
      {"size beyond", [](MqParticleTraceBoxParams& b) { b.m_fSizeY = 1.0001f; }, false},
      {"axis component 1e-6 off", [](MqParticleTraceBoxParams& b) { b.m_vOrientationZ.x = 1e-6f; },
       false},
      {"count", [](MqParticleTraceBoxParams& b) { b.m_iNumParticlesZ = 2; }, false},
      {"flag", [](MqParticleTraceBoxParams& b) { b.m_bRealTime = true; }, false},
  };
  for (const EqualCase& c : cases) {
    SCOPED_TRACE(c.what);
    MqParticleTraceBoxParams other = defaults;
    c.change(other);
    EXPECT_EQ(c.equal, other == defaults);
    // The two operators must be exact opposites, also for values that differ but lie within the
    // tolerance.
    EXPECT_EQ(!c.equal, other != defaults);
    MqParticleTraceBoxParams copy;
    copy = other;
    // A copy must equal its source also when the source holds a changed value, so a member left
    // out of the assignment would show up for the members varied here.
    EXPECT_TRUE(copy == other);
  }
  MqParticleTraceBoxParams huge;
  huge.m_iNumParticlesX = huge.m_iNumParticlesY = huge.m_iNumParticlesZ = 2147483647;
  // The product of three such counts is about 1e28, beyond even a 64-bit integer. The result must
  // still come out above the limit and must not wrap around to a small or negative number that
  // would pass the seed cap.
  EXPECT_GT(huge.GetNumSeeds(), MqPOParticleTrace::kMaxBoxSeeds);
}

TEST_F(TraceNoteObjectsTest, ViewSeedsFollowTheBox)
{
  MqView view(-1);
  MqParticleTraceBoxParams box;
  box.m_fSizeX = 2.0f;
  box.m_iNumParticlesX = 3;
  box.m_iNumParticlesY = 1;
  box.m_vCenter = KxVector(1.0f, 0.0f, 0.0f);
  // The return value tells whether something changed, so the same box given a second time answers
  // false.
  EXPECT_TRUE(view.SetSeedBoxParams(box, false));
  EXPECT_FALSE(view.SetSeedBoxParams(box, false));
  const KxVectorArray& seeds = view.GetSeedPoints();
  ASSERT_EQ(3, seeds.GetCount());
  // On the edges the grid spans the box; a single seed lies in the middle of its axis.
  EXPECT_FLOAT_EQ(0.0f, seeds[0].x);
  // The box is 2 wide around x = 1 and so reaches from 0 to 2; three seeds on the edges lie at 0,
  // 1 and 2. With one seed along y, it sits at the centre, y = 0.
  EXPECT_FLOAT_EQ(2.0f, seeds[2].x);
  EXPECT_FLOAT_EQ(0.0f, seeds[1].y);
  box.m_bParticlesOnEdge = false;
  view.SetSeedBoxParams(box, false);
  // Away from the edges each seed lies in the middle of its own cell. Three cells in a width of 2
  // are 2/3 wide, so the first seed is at 1/3, written here as 2/6.
  EXPECT_NEAR(2.0f / 6.0f, view.GetSeedPoints()[0].x, 1e-6f);
  box.m_iNumParticlesZ = 0;
  view.SetSeedBoxParams(box, false);
  // A count of zero along one axis empties the grid, whatever the other axes say.
  EXPECT_EQ(0, view.GetSeedPoints().GetCount());
}

TEST_F(TraceNoteObjectsTest, TracesFollowTheObjects)
{
  MqPOParticleTrace* point = NewTrace("particletrace new pt");
  ASSERT_TRUE(point);
  // A new single point drives its trace at once, with the lowest ID; a changed value goes
  // to that trace.
  ASSERT_EQ(1, point->GetNumTraces());
  // The object's own count and the library's total are checked together, so a leftover trace that
  // no object drives would be found.
  EXPECT_EQ(1, Traces()->GetNumParticleTraces());
  EXPECT_EQ(0, point->GetTraceID(0));
  EXPECT_EQ(256, Run("particletrace singlepos 0.5 0.5 0.5"));
  ASSERT_EQ(1, point->GetNumTraces());
  EXPECT_EQ(1, Traces()->GetNumParticleTraces());
  EXPECT_EQ(KxVector(0.5f, 0.5f, 0.5f), Traces()->GetStartPosition(0));
  // No vector result was chosen, so the trace runs on the first one the case offers.
  EXPECT_EQ(m_case->GetFirstVectorResultID(), Traces()->GetTraceVectorResult(0));

  MqPOParticleTrace* box = NewTrace("particletrace new bx, box");
  // The second operand is evaluated only when the object exists. Box parameters are expected for a
  // box, so their absence fails here before they are used.
  ASSERT_TRUE(box && box->GetBoxParams());
  EXPECT_EQ(4, box->GetClassSubType());
  // The central half of the block (0..2, 0..1, 0..1), two seeds per axis.
  KxBoundingBox model;
  ASSERT_TRUE(m_case->GetBoundingBox(&model, 0, false, true, false));
  // The model is 2 x 1 x 1, so the new box measures 1 x 0.5 x 0.5 around the model's centre.
  EXPECT_FLOAT_EQ(model.GetSize().x * 0.5f, box->GetBoxParams()->m_fSizeX);
  EXPECT_FLOAT_EQ(model.GetSize().z * 0.5f, box->GetBoxParams()->m_fSizeZ);
  EXPECT_EQ(model.GetCenter(), box->GetBoxParams()->m_vCenter);
  EXPECT_EQ(2, box->GetBoxParams()->m_iNumParticlesY);
  struct CountCase {
    const char* line;
    int code;
    int traces;
  };
  // The trace count is the product of the three counts, starting from 2 x 2 x 2 = 8. Three along x
  // give 12 and one gives 4; with 501 along y it is 1 x 501 x 2 = 1002. The rows build on each
  // other, and a refused line (code 16) keeps the count of the row before it, so the rows cannot
  // be reordered.
  const CountCase counts[] = {
      {"particletrace box numparticlesx 3", 256, 12},
      {"particletrace box numparticlesx 2", 256, 8},
      {"particletrace box numparticlesx 0", 16, 8},
      {"particletrace box numparticlesx 1001", 16, 8},
      {"particletrace box numparticlesx 1", 256, 4},
      {"particletrace box numparticlesy 501", 256, 1002},
      // 1000 x 501 x 2 seeds are more than a million: refused before any seed is made.
      {"particletrace box numparticlesx 1000", 16, 1002},
      {"particletrace box numparticlesy 2", 256, 4},
      {"particletrace box numparticlesx 2", 256, 8},
  };
  for (const CountCase& c : counts) {
    SCOPED_TRACE(c.line);
    std::string out, err;
    EXPECT_EQ(c.code, Run(c.line, &out, &err));
    EXPECT_EQ(c.traces, box->GetNumTraces());
    // The one extra trace belongs to the single point made before the box; changes to the box must
    // not touch it.
    EXPECT_EQ(c.traces + 1, Traces()->GetNumParticleTraces());
  }
  EXPECT_EQ(2, box->GetBoxParams()->m_iNumParticlesX);
  // Added traces take the lowest free IDs; shrinking drops the last ones.
  EXPECT_EQ(256, Run("particletrace box numparticlesx 3"));
  // Growing and shrinking by one step along x goes from 8 to 12 traces and back, with the IDs
  // noted after each step.
  const KxIntArray grown = TraceIDs(*box);
  EXPECT_EQ(256, Run("particletrace box numparticlesx 2"));
  const KxIntArray shrunk = TraceIDs(*box);
  ASSERT_EQ(12, grown.GetCount());
  ASSERT_EQ(8, shrunk.GetCount());
  // The surviving traces keep their IDs, so a trace known by its ID stays the same one when the
  // box is changed.
  for (int i = 0; i < 8; i++) EXPECT_EQ(grown[i], shrunk[i]);
  // ID 0 belongs to the single point made first, so no box trace may take it over.
  for (int i = 0; i < 12; i++) EXPECT_NE(0, grown[i]);
  // Real-time update changes no trace.
  const int traces = Traces()->GetNumParticleTraces();
  EXPECT_EQ(256, Run("particletrace box realtime on"));
  EXPECT_EQ(traces, Traces()->GetNumParticleTraces());
  // Every box trace starts at its own seed and shares the rest.
  const int first = Traces()->FindParticleTraceIndex(shrunk[0]);
  const int last = Traces()->FindParticleTraceIndex(shrunk[7]);
  EXPECT_NE(Traces()->GetStartPosition(first), Traces()->GetStartPosition(last));
  EXPECT_EQ(256, Run("particletrace maxnumpoints 77"));
  // The value is checked on the last trace of the box, which shows that a setting goes beyond the
  // first one.
  EXPECT_EQ(77, Traces()->GetParticleTrace(last)->GetMaxNumPoints());

  // Deleting takes the object's traces away; the other object's stay.
  // A name that is also a kind word names a basic trace.
  MqPOParticleTrace* named = NewTrace("particletrace new box");
  ASSERT_TRUE(named);
  EXPECT_EQ("box", Utf8(named->GetName()));
  EXPECT_EQ(1, named->GetClassSubType());
  // Here "box" is a name: the basic trace just made goes, while the box object named bx is still
  // there for the next command.
  EXPECT_EQ(256, Run("particletrace delete box"));
  EXPECT_EQ(256, Run("particletrace delete bx"));
  // What remains is the trace of the single point, out of the ten that existed before the two
  // deletions.
  EXPECT_EQ(1, Traces()->GetNumParticleTraces());
  // Rectangles are refused and make no object.
  EXPECT_EQ(16, Run("particletrace new r, rectangle"));
  EXPECT_EQ(1, Class(4096)->GetNumPropertiesObjects());
}

// The name and the kind in either order: as the log writes them (name, kind) and as the
// parameter text shows them (kind, name); a name alone that is a kind word stays a name.
TEST_F(TraceNoteObjectsTest, ANewTraceTakesItsKindBeforeOrAfterItsName)
{
  // With two parts, the second decides when it is a kind word, otherwise the first does. "basic,
  // PT1" has no kind in second place, so basic is the kind; "basic, box" has kind words in both
  // places, so box is the kind and basic the name.
  const struct {
    const char* line;
    const char* name;
    int kind;
  } cases[] = {{"particletrace new basic, PT1", "PT1", 1},
               {"particletrace new box, PT2", "PT2", 4},
               {"particletrace new PT3, box", "PT3", 4},
               {"particletrace new box", "box", 1},
               {"particletrace new basic, box", "basic", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The traces of earlier rows stay in the case. That does no harm, because NewTrace looks at
    // the growth of the list and not at its length.
    MqPOParticleTrace* trace = NewTrace(c.line);
    ASSERT_TRUE(trace);
    EXPECT_EQ(c.name, apptest::Utf8(trace->GetName()));
    EXPECT_EQ(c.kind, trace->GetClassSubType());
  }
}

TEST_F(TraceNoteObjectsTest, SettingsAndAttributesReadBack)
{
  MqPOParticleTrace* trace = NewTrace("particletrace new pt");
  ASSERT_TRUE(trace);
  EXPECT_EQ(1, Read(trace, 1733)->GetInt());
  // This property shows the square root of the stored comet length: 0.1 reads as about 0.316, and
  // setting 0.5 stores 0.25. A change to one direction of the conversion needs the same change in
  // the other.
  EXPECT_NEAR(std::sqrt(0.1f), Read(trace, 1791)->GetFloat(), 1e-5f);
  EXPECT_EQ(0, Apply(trace, 1791, [](MqPropVal* v) { v->SetFloat(0.5f, nullptr); }));
  EXPECT_FLOAT_EQ(0.25f, trace->GetAttributes()->cometLength);
  EXPECT_FLOAT_EQ(0.5f, Read(trace, 1791)->GetFloat());
  ASSERT_EQ(1, trace->GetNumTraces());
  // The object's attributes and those of its library trace are separate copies, so both are
  // checked after an apply.
  EXPECT_FLOAT_EQ(0.25f, Traces()->GetAttributes(0)->cometLength);
  // The norm reaches the basic method of the driven trace.
  EXPECT_EQ(0, Apply(trace, 1733, [](MqPropVal* v) { v->SetInt(2, nullptr); }));
  // The cast gives null when the trace runs another method, and the assertion below catches that
  // before the norm is read.
  const auto* basic =
      dynamic_cast<const KxBasicParticle*>(Traces()->GetParticleTrace(0)->GetMethod());
  ASSERT_TRUE(basic);
  EXPECT_EQ(2, basic->GetInterpolationNorm());
  // Enable rules: the trace rows follow "showtrace", the tail rows "tail show" alone.
  EXPECT_EQ(256, Run("particletrace showtrace off"));
  // The rows are switched by the command alone; no value is applied to them in between.
  for (int id : {1752, 1754, 1755, 1756, 1753, 1757, 1758, 1760, 1761})
    EXPECT_FALSE(trace->GetPropVal(id)->IsEnabled()) << id;
  EXPECT_FALSE(trace->GetPropVal(1773)->IsEnabled());
  EXPECT_EQ(256, Run("particletrace tail show on"));
  // The tail row is enabled while the trace itself is still hidden, so the two switches do not
  // depend on each other.
  EXPECT_TRUE(trace->GetPropVal(1773)->IsEnabled());
  EXPECT_FALSE(trace->GetPropVal(1752)->IsEnabled());
  EXPECT_EQ(256, Run("particletrace showtrace on"));
  EXPECT_TRUE(trace->GetPropVal(1752)->IsEnabled());
  // The information row is not applied.
  EXPECT_EQ(0x40000000, Apply(trace, 1790, [](MqPropVal*) {}));
  // A rename leaves the library trace's description.
  const KxString description = Traces()->GetDescription(0);
  // The description is taken before the command, as the comparison needs the text from before the
  // rename.
  EXPECT_EQ(256, Run("particletrace rename other"));
  EXPECT_EQ(Utf8(description), Utf8(Traces()->GetDescription(0)));
}

TEST_F(TraceSectionsTest, ResultsOutsideTheSectionAreRefused)
{
  MqPOParticleTrace* trace = NewTrace("particletrace new pt");
  ASSERT_TRUE(trace);
  // The new result must name a database, and the one behind the trace's current vector result is
  // used for it.
  const int database = Read(trace, 1701)->GetResultID().second;
  // A result of the section is taken (update flags 5); one the section lacks is refused
  // with 32 and the previous one stays.
  MqPropVal* scalar = trace->GetPropVal(1702);
  scalar->SetResultID(KxIntCoord2D(12, -1), database);
  int errors = 0, updates = 0;
  // ApplyValue is called directly instead of through the Apply helper because the update flags are
  // needed as well.
  EXPECT_TRUE(trace->ApplyValue(trace->GetValueIndex(1702), &errors, &updates));
  EXPECT_EQ(5, updates);
  EXPECT_EQ(12, Read(trace, 1702)->GetResultID().first);
  KxString sections;
  m_case->SetResultSection(-1, sections);
  scalar->SetResultID(KxIntCoord2D(7, 3), database);
  EXPECT_FALSE(trace->ApplyValue(trace->GetValueIndex(1702), &errors, &updates));
  EXPECT_EQ(MqPropVal::kNotInSection, errors);
  // The property object held the refused result until this read, which brings back the 12 that is
  // still in force.
  EXPECT_EQ(12, Read(trace, 1702)->GetResultID().first);
  ASSERT_EQ(1, Traces()->GetNumParticleTraces());
  // The library is asked too: the trace is still coloured by result 12, so the refusal came before
  // anything was passed on.
  EXPECT_EQ(12, Traces()->GetMapScalarResult(0).first);
}

TEST_F(TraceNoteObjectsTest, LibraryTracesAreAdoptedOnce)
{
  MqObjectClass* traces = Class(4096);
  // The caller chooses the ID, here 5, and the method returns the index of the new trace, here 0.
  // The two numbers are deliberately different, so a mix-up of index and ID would fail below.
  ASSERT_EQ(0, Traces()->Add(5, false, false));
  // This is changed before the adoption, so the value checked on the object can only have come
  // from the library trace.
  Traces()->GetParticleTrace(0)->SetMaxNumPoints(123);
  KxIntArray ids;
  ids.Add(5);
  // The list holds the IDs of library traces; for an ID that no object drives yet, a new object is
  // made.
  ASSERT_TRUE(traces->SyncWithObjectIDArray(ids));
  ASSERT_EQ(1, traces->GetNumPropertiesObjects());
  auto* adopted = dynamic_cast<MqPOParticleTrace*>(traces->GetPropertiesObject(0));
  ASSERT_TRUE(adopted);
  // The adopting object takes the ID of the trace and becomes a basic one, sub-type 1.
  EXPECT_EQ(5, adopted->GetID());
  EXPECT_EQ(1, adopted->GetClassSubType());
  EXPECT_TRUE(adopted->HasTraceID(5));
  EXPECT_EQ(123, adopted->GetPropVal(1732)->GetInt());
  // A trace already driven makes nothing new; new ones each get an object.
  ASSERT_EQ(1, Traces()->Add(6, false, false));
  ASSERT_EQ(2, Traces()->Add(7, false, false));
  ids.Add(6);
  ids.Add(7);
  // The list now holds 5, 6 and 7. Only the last two are new, so the count goes from one to three.
  ASSERT_TRUE(traces->SyncWithObjectIDArray(ids));
  EXPECT_EQ(3, traces->GetNumPropertiesObjects());
  // Syncing with an unchanged list a second time must make nothing, as otherwise every sync would
  // double the objects.
  ASSERT_TRUE(traces->SyncWithObjectIDArray(ids));
  EXPECT_EQ(3, traces->GetNumPropertiesObjects());
}

TEST_F(TraceNoteObjectsTest, PicksPlaceTheSeed)
{
  MqPOParticleTrace* trace = NewTrace("particletrace new pt");
  ASSERT_TRUE(trace);
  MqObjectClass* traces = Class(4096);
  // A pick that hits nothing leaves the new trace where it starts.
  ASSERT_EQ(1, Traces()->GetNumParticleTraces());
  // The start is noted as a copy, so a later move of the trace cannot change what it is compared
  // with.
  const KxVector start = Traces()->GetStartPosition(0);
  KxPickResult none;
  // A pick without items is answered with false, and 1700 names the property the pick is meant
  // for, the position of the single point.
  EXPECT_FALSE(traces->OnPick(1700, 0, &none, m_case));
  EXPECT_EQ(1, trace->GetNumTraces());
  EXPECT_EQ(start, Traces()->GetStartPosition(0));
  KxPickResult hit;
  KxPickItem item;
  // The point lies inside the model, which reaches from 0 to 2 along x and from 0 to 1 along y and
  // z.
  item.intersectPoint = KxVector(1.5f, 0.25f, 0.75f);
  ASSERT_TRUE(hit.Add(item));
  EXPECT_TRUE(traces->OnPick(1700, 0, &hit, m_case));
  EXPECT_EQ(KxVector(1.5f, 0.25f, 0.75f), trace->GetPropVal(1700)->GetVector());
  // The pick moves the existing trace; it does not add a second one.
  ASSERT_EQ(1, Traces()->GetNumParticleTraces());
  EXPECT_EQ(KxVector(1.5f, 0.25f, 0.75f), Traces()->GetStartPosition(0));
}

TEST_F(TraceNoteObjectsTest, AnnotationKindsAndTheirDefaults)
{
  MqPOAnnotation* note = NewNote("annotation new n, note");
  // With nothing before the comma the annotation is named after its kind, and a second one of that
  // kind gets a number, "Distance (2)". The kind word may be written with a capital, as the next
  // line does.
  MqPOAnnotation* distance = NewNote("annotation new , distance");
  MqPOAnnotation* angle = NewNote("annotation new , Angle");
  MqPOAnnotation* line = NewNote("annotation new , line");
  MqPOAnnotation* second = NewNote("annotation new , distance");
  ASSERT_TRUE(note && distance && angle && line && second);
  EXPECT_EQ("Distance", Utf8(distance->GetName()));
  EXPECT_EQ("Distance (2)", Utf8(second->GetName()));
  // An annotation carries three different numbers: the sub-type bit used by the property masks,
  // the kind code used when creating it, and the library's own type. They agree for notes and
  // distances only in part of the chain and differ for angles (4 and 5) and lines (0 and 3), so
  // they must not be exchanged.
  struct KindCase {
    MqPOAnnotation* object;
    int subType;
    int kind;
    int libraryType;
  };
  for (const KindCase& c :
       {KindCase{note, 1, 1, KX_ANNOTATION_NOTE}, KindCase{distance, 2, 2, KX_ANNOTATION_DISTANCE},
        KindCase{angle, 4, 5, KX_ANNOTATION_ANGLE}, KindCase{line, 0, 3, KX_ANNOTATION_LINE}}) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(c.subType, c.object->GetClassSubType());
    EXPECT_EQ(c.kind, c.object->GetAnnotationKind());
    ASSERT_TRUE(c.object->GetAnnotation());
    EXPECT_EQ(c.libraryType, c.object->GetAnnotation()->GetType());
    // The name exists in the object and in the library annotation, and both must match from the
    // start.
    EXPECT_EQ(Utf8(c.object->GetName()), Utf8(c.object->GetAnnotation()->GetName()));
  }
  const auto* d = static_cast<const KxAnnotationDistance*>(distance->GetAnnotation());
  EXPECT_EQ("Dist: ", Utf8(d->GetPrefix()));
  EXPECT_TRUE(d->GetForceDisplay());
  // Anchor kind 1 is an item of the model, not a free point, so a new distance begins attached to
  // the model.
  EXPECT_EQ(1, d->GetStartAnchor().GetKind());
  const auto* a = static_cast<const KxAnnotationAngle*>(angle->GetAnnotation());
  EXPECT_EQ("Angle: ", Utf8(a->GetPrefix()));
  EXPECT_TRUE(a->GetShowInDegrees());
  EXPECT_EQ(1, angle->GetPropVal(309)->GetInt());
  // A new note is a scalar note with its text disabled; text notes enable it, both when
  // applied and when read back.
  EXPECT_EQ(3, note->GetPropVal(303)->GetInt());
  EXPECT_FALSE(note->GetPropVal(304)->IsEnabled());
  EXPECT_EQ(0, Apply(note, 303, [](MqPropVal* v) { v->SetInt(0, nullptr); }));
  EXPECT_TRUE(note->GetPropVal(304)->IsEnabled());
  // The note type is changed in the library behind the object's back. The read that follows must
  // therefore correct the enabled state of the text row as well as the value.
  static_cast<KxAnnotationNote*>(note->GetAnnotation())->SetNoteType(1);
  Read(note, 303);
  EXPECT_FALSE(note->GetPropVal(304)->IsEnabled());
  // Codes outside the table create nothing.
  EXPECT_FALSE(note->CreateAnnotation(4));
  // The kind codes in use are 1, 2, 3 and 5, so both 0 and the gap at 4 must be refused.
  EXPECT_FALSE(note->CreateAnnotation(0));
  EXPECT_EQ(16, Run("annotation new x, circle"));
  // Notes and lines cannot be made from selected items, just as an unknown word cannot.
  EXPECT_EQ(16, Run("annotation addselecteditems note"));
  EXPECT_EQ(16, Run("annotation addselecteditems line"));
  EXPECT_EQ(16, Run("annotation addselecteditems circle"));
}

TEST_F(TraceNoteObjectsTest, AnnotationValuesApplyByKind)
{
  MqPOAnnotation* distance = NewNote("annotation new d, distance");
  MqPOAnnotation* angle = NewNote("annotation new a, angle");
  ASSERT_TRUE(distance && angle);
  // A property of another kind succeeds and changes nothing.
  EXPECT_EQ(0, Apply(distance, 309, [](MqPropVal* v) { v->SetInt(0, nullptr); }));
  // Property 309 belongs to angles. Applying it to the distance must neither report an error nor
  // reach the angle that also exists.
  EXPECT_TRUE(static_cast<KxAnnotationAngle*>(angle->GetAnnotation())->GetShowInDegrees());
  // The markers colour goes to all three markers; reading gives the first.
  EXPECT_EQ(0,
            Apply(angle, 317, [](MqPropVal* v) { v->SetColor(KxColor3ub(10, 20, 30), nullptr); }));
  auto* a = static_cast<KxAnnotationAngle*>(angle->GetAnnotation());
  // Different components are tested on the two markers, so the three colour values also have to
  // arrive in the right order.
  EXPECT_EQ(20, a->GetCenterPointColor()[1]);
  EXPECT_EQ(30, a->GetEndPointColor()[2]);
  const unsigned char other[3] = {1, 2, 3};
  a->SetCenterPointColor(other);
  // Only the centre marker was given another colour, so the 10 must come from the first marker.
  EXPECT_EQ(10, Read(angle, 317)->GetColor().r);
  // The width's value refuses 9 itself; the library keeps the arch position in 0..100.
  MqPropVal* width = angle->GetPropVal(310);
  int flags = 0;
  // The value itself rejects the number through its result, before any apply. The arch position
  // behaves differently: 250 is applied without an error and reads back as 100.
  EXPECT_FALSE(width->SetInt(9, &flags));
  EXPECT_EQ(0, Apply(angle, 314, [](MqPropVal* v) { v->SetFloat(250.0f, nullptr); }));
  EXPECT_FLOAT_EQ(100.0f, Read(angle, 314)->GetFloat());
  // The label style is replaced whole: a colour keeps the other members.
  KxLabelStyle style = a->GetLabelStyle();
  // The marker size is set directly in the library as a witness: it would be lost if applying the
  // colour started from an empty style.
  style.markerSize = 7;
  a->SetLabelStyle(style);
  EXPECT_EQ(0,
            Apply(angle, 324, [](MqPropVal* v) { v->SetColor(KxColor3ub(255, 0, 51), nullptr); }));
  EXPECT_EQ(7, a->GetLabelStyle().markerSize);
  // The library keeps colours as fractions, so 51 becomes 51 / 255 = 0.2, and reading turns it
  // back into 51.
  EXPECT_FLOAT_EQ(0.2f, a->GetLabelStyle().backgroundColor[2]);
  EXPECT_EQ(51, Read(angle, 324)->GetColor().b);
  // A node the model lacks is "Item not found.": the old position stays.
  EXPECT_EQ(256, Run("annotation select d"));
  // The angle was made last and is current, so the distance has to be selected before its
  // positions can be set by command.
  EXPECT_EQ(256, Run("annotation distpos1 coordinate 1 2 3"));
  std::string out, err;
  EXPECT_EQ(16, Run("annotation distpos1 node 99999", &out, &err));
  EXPECT_NE(std::string::npos, (out + err).find("Item not found."));
  auto* d = static_cast<KxAnnotationDistance*>(distance->GetAnnotation());
  // Kind 11 and the three coordinates are those of the successful command; the failed node command
  // changed neither.
  EXPECT_EQ(11, d->GetStartAnchor().GetKind());
  EXPECT_EQ(KxVector(1.0f, 2.0f, 3.0f), d->GetStartAnchor().GetPoint());
  EXPECT_EQ(256, Run("annotation distpos2 node 112"));
  // Node 112 exists in the model, so the end is tied to the item instead of to fixed coordinates.
  EXPECT_EQ(1, d->GetEndAnchor().GetKind());
  const auto* end = dynamic_cast<const MqPropValItemSpec*>(Read(distance, 308));
  ASSERT_TRUE(end);
  EXPECT_EQ(1, end->GetItemType());
  // Renames reach the library annotation.
  int updates = 0;
  distance->SetName(Kx("renamed"));
  // SetName alone changes the object; OnRename passes the name on to the library and adds its
  // update flags, of which two bits are checked here.
  distance->OnRename(&updates);
  EXPECT_EQ(0x60, updates & 0x60);
  EXPECT_EQ("renamed", Utf8(d->GetName()));
  // Without its annotation the object changes nothing and the apply fails.
  distance->DeleteAnnotation();
  EXPECT_FALSE(distance->GetAnnotation());
  // The object outlives its library annotation. The apply must report failure through 0x40000000
  // and must not work on a missing pointer.
  EXPECT_EQ(0x40000000, Apply(distance, 302, [](MqPropVal* v) { v->SetBool(false, nullptr); }));
  EXPECT_EQ(256, Run("annotation delete a"));
  // The distance's annotation was deleted directly and the angle's went with its object, so the
  // manager is empty although the distance object still exists.
  EXPECT_EQ(0, Notes()->GetNumAnnotations());
}

TEST_F(TraceNoteObjectsTest, PicksInTheAnnotationModesPlaceTheCurrentAnnotationsPoints)
{
  MqPOAnnotation* distance = NewNote("annotation new d, distance");
  MqPOAnnotation* angle = NewNote("annotation new a, angle");
  ASSERT_TRUE(distance && angle);
  // A hit on a cut plane is a point in space; one on the model names the node.
  KxPickResult spaceHits[7];
  // The x coordinate of a hit is its number, from 1 to 7. Finding 5 in an anchor later therefore
  // tells exactly which pick placed it.
  for (int i = 0; i < 7; i++) {
    KxPickItem item;
    item.ubPartType = KX_PART_OWNER_CUT_PLANE;
    item.intersectPoint = KxVector(float(i + 1), 2.0f, 3.0f);
    ASSERT_TRUE(spaceHits[i].Add(item));
  }
  // Takes the wanted x and returns the matching hit; it is meant for whole numbers from 1 to 7, as
  // the value minus one is the index.
  const auto spaceHit = [&](float x) { return &spaceHits[int(x) - 1]; };
  ASSERT_EQ(256, Run("selection node 112"));
  // The node is selected by command and its record copied into the pick item, which spares the
  // test from filling the record by hand. The assignment goes through the base type and so copies
  // only the selection part.
  const KxSelectItem* selected = m_case->GetSelectionManager()->GetItem(0);
  ASSERT_TRUE(selected);
  KxPickResult nodeHit;
  KxPickItem node;
  static_cast<KxSelectItem&>(node) = *selected;
  node.ubPartType = KX_PART_OWNER_FRAME;
  ASSERT_TRUE(nodeHit.Add(node));
  const KxPickResult none;

  ASSERT_EQ(256, Run("annotation select d"));
  auto* d = static_cast<const KxAnnotationDistance*>(distance->GetAnnotation());
  // A pick that hits nothing is also answered with true. The modes are 7 for the start and 8 for
  // the end of a distance.
  EXPECT_TRUE(m_case->SetDistanceAnnotationPoint(&none, 7));
  EXPECT_TRUE(m_case->SetDistanceAnnotationPoint(spaceHit(1.0f), 7));
  EXPECT_EQ(11, d->GetStartAnchor().GetKind());
  EXPECT_EQ(KxVector(1.0f, 2.0f, 3.0f), d->GetStartAnchor().GetPoint());
  EXPECT_TRUE(m_case->SetDistanceAnnotationPoint(&nodeHit, 8));
  EXPECT_EQ(1, d->GetEndAnchor().GetKind());

  ASSERT_EQ(256, Run("annotation select a"));
  auto* a = static_cast<const KxAnnotationAngle*>(angle->GetAnnotation());
  // Angles use the modes 9 for the start, 10 for the centre and 11 for the end. Mode 8 belongs to
  // distances and is refused below.
  EXPECT_TRUE(m_case->SetAngleAnnotationPoint(spaceHit(4.0f), 9));
  EXPECT_TRUE(m_case->SetAngleAnnotationPoint(spaceHit(5.0f), 10));
  EXPECT_TRUE(m_case->SetAngleAnnotationPoint(spaceHit(6.0f), 11));
  EXPECT_FALSE(m_case->SetAngleAnnotationPoint(spaceHit(7.0f), 8));
  EXPECT_EQ(KxVector(4.0f, 2.0f, 3.0f), a->GetStartAnchor().GetPoint());
  EXPECT_EQ(KxVector(5.0f, 2.0f, 3.0f), a->GetCenterAnchor().GetPoint());
  EXPECT_EQ(KxVector(6.0f, 2.0f, 3.0f), a->GetEndAnchor().GetPoint());
  // The distance kept its points.
  EXPECT_EQ(KxVector(1.0f, 2.0f, 3.0f), d->GetStartAnchor().GetPoint());
}

TEST_F(TraceNoteObjectsTest, RebuildMakesTheLibraryObjectsAgain)
{
  ASSERT_TRUE(NewTrace("particletrace new pt"));
  EXPECT_EQ(256, Run("particletrace singlepos 0.5 0.5 0.5"));
  MqPOParticleTrace* box = NewTrace("particletrace new bx, box");
  ASSERT_TRUE(box);
  // With 2 x 2 x 3 the box drives 12 traces, and the single point adds one more, which gives the
  // 13 checked after the rebuild.
  EXPECT_EQ(256, Run("particletrace box numparticlesz 3"));
  EXPECT_EQ(256, Run("particletrace maxnumpoints 99"));
  ASSERT_TRUE(NewNote("annotation new d, distance"));
  EXPECT_EQ(256, Run("annotation distpos1 coordinate 1 2 3"));
  MqPOAnnotation* line = NewNote("annotation new l, line");
  ASSERT_TRUE(line);
  // As after a workspace load: the library's objects are made again from the sheets.
  ASSERT_TRUE(m_case->GetOCManager()->SyncWithObjects(false, false, true));
  EXPECT_EQ(13, Traces()->GetNumParticleTraces());
  EXPECT_EQ(12, box->GetNumTraces());
  // Index 11 is the last trace of the box. It is looked up anew because the library's traces were
  // made again and an older index would prove nothing.
  const int last = Traces()->FindParticleTraceIndex(box->GetTraceID(11));
  ASSERT_GE(last, 0);
  // The setting was made before the rebuild, so it must have been applied again to the new traces.
  EXPECT_EQ(99, Traces()->GetParticleTrace(last)->GetMaxNumPoints());
  ASSERT_EQ(2, Notes()->GetNumAnnotations());
  // The annotations return in the order of their objects, the distance first. The cast checks the
  // type along the way.
  const auto* distance = dynamic_cast<const KxAnnotationDistance*>(Notes()->GetAnnotation(0));
  ASSERT_TRUE(distance);
  EXPECT_EQ(KxVector(1.0f, 2.0f, 3.0f), distance->GetStartAnchor().GetPoint());
  // A line keeps its annotation although its sub-type has no bit of its own.
  ASSERT_TRUE(line->GetAnnotation());
  EXPECT_EQ(KX_ANNOTATION_LINE, line->GetAnnotation()->GetType());
}

// The word tables need no model and no project, so this test runs without the fixture.
TEST(TraceNoteWords, KindWordsOfTheTwoModules)
{
  struct WordCase {
    const char* word;
    int trace;
    int annotation;
  };
  const WordCase words[] = {
      {"", 1, 0},       {"Basic", 1, 0}, {"single", 1, 0},   {"BOX", 4, 0},    {"rectangle", 2, 0},
      {"circle", 1, 0}, {"note", 1, 1},  {"Distance", 1, 2}, {" line ", 1, 3}, {"Angle", 1, 5},
  };
  for (const WordCase& w : words) {
    SCOPED_TRACE(w.word);
    // Case and surrounding blanks are ignored. For traces a word that is no kind means the basic
    // trace, 1, while for annotations it means 0, no kind. That is why a trace can be made from a
    // bare name.
    EXPECT_EQ(w.trace, MqCMParticleTrace::KindOfWord(Kx(w.word)));
    EXPECT_EQ(w.annotation, MqCMAnnotation::KindOfWord(Kx(w.word)));
  }
  // The first number is the kind code and the second the point, counted from 0. A distance has
  // only the points 0 and 1, so 2 gives -1, while an angle has a third point with its own
  // property.
  EXPECT_EQ(-1, MqCMAnnotation::GetItemPropertyID(2, 2));
  EXPECT_EQ(320, MqCMAnnotation::GetItemPropertyID(5, 2));
  EXPECT_EQ(305, MqCMAnnotation::GetItemPropertyID(1, 0));
}

TEST_F(TraceNoteObjectsTest, SelectedNodesBecomeDistances)
{
  KxSelectionManager* selection = m_case->GetSelectionManager();
  selection->SetSelectionType(1);
  // Several items must be allowed before they are added, as the test needs five nodes selected at
  // once.
  selection->SetMultipleSelection(true);
  std::string out, err;
  // An empty selection is no error: the command answers 1 instead of 256 and prints a message, and
  // no annotation is made.
  EXPECT_EQ(1, Run("annotation addselecteditems distance", &out, &err));
  EXPECT_NE(std::string::npos, out.find("No items to be added as annotations"));
  // Five nodes make two pairs; the fifth has no partner and is left over, hence the two
  // annotations in the message.
  for (int n = 0; n < 5; n++) {
    KxSelectItem item;
    item.frame.iIdx = 0;
    item.part.iIdx = 0;
    item.part.iID = 7;
    item.iGeometryID = 1;
    item.iFEMModelID = 1;
    item.node.iIdx = n;
    item.node.iID = 101 + n;
    ASSERT_TRUE(selection->Add(item));
  }
  EXPECT_EQ(256, Run("annotation addselecteditems distance", &out, &err)) << out << err;
  EXPECT_NE(std::string::npos, out.find("Added 2 new annotations ")) << out;
  ASSERT_EQ(2, Notes()->GetNumAnnotations());
  const auto* second = dynamic_cast<const KxAnnotationDistance*>(Notes()->GetAnnotation(1));
  ASSERT_TRUE(second);
  EXPECT_EQ(1, second->GetStartAnchor().GetKind());
  // The second annotation starts at node index 2, the third node selected: the pairs do not share
  // a node, as they would if the distances were chained.
  EXPECT_EQ(2, second->GetStartAnchor().GetItem().item);
}

}  // namespace

// The property pane's one selected box trace shows its box in the active view, without
// the drag handles; any other selection hides it.
TEST_F(TraceNoteObjectsTest, TheOneSelectedBoxTraceShowsItsBox)
{
  // The window is created here because the fixture has none, and it is handed to the application
  // so that selecting an object reaches its pane.
  auto* window = new MqMainWindow(nullptr);
  App()->SetMainWidget(window);
  // The pane shows the case's classes while the workspace shows the case's objects.
  window->GetProjectWorkspace()->ShowPage(4);
  MqView* view = MqGetActiveView();
  ASSERT_TRUE(view && view->GetBoxLocator());
  MqPOParticleTrace* box = NewTrace("particletrace new bx, box");
  ASSERT_TRUE(box && box->GetBoxParams());
  // The single point is made last and is therefore selected when the steps begin, so the first
  // step really has to change the selection.
  ASSERT_TRUE(NewTrace("particletrace new pt"));
  EXPECT_EQ(256, Run("particletrace box numparticlesx 3"));  // pt is selected: nothing
  // The box is shown only while it is the sole selection. Adding pt makes two selected objects and
  // removing bx leaves none, and both hide it. The box is selected again before each such step, so
  // every hiding starts from a shown box.
  const struct {
    const char* line;
    bool shown;
  } steps[] = {
      {"particletrace select bx", true}, {"particletrace select pt", false},
      {"particletrace select bx", true}, {"particletrace addselect pt", false},
      {"particletrace select bx", true}, {"particletrace unselect bx", false},
  };
  for (const auto& step : steps) {
    ASSERT_EQ(256, Run(step.line)) << step.line;
    EXPECT_EQ(step.shown, view->GetShowBoxLocator()) << step.line;
    // The remaining checks concern a visible box, so the hidden steps end here.
    if (!step.shown) continue;
    // The count along x was changed to 3 while the box was hidden, so the view must take the
    // current parameters when it shows the box and not those from its creation.
    EXPECT_TRUE(view->GetSeedBoxParams() == *box->GetBoxParams()) << step.line;
    EXPECT_FALSE(view->GetBoxLocator()->GetShowCorners()) << step.line;
    EXPECT_FALSE(view->GetBoxLocator()->GetShowCenterAxes()) << step.line;
  }
  // The application lets go of the window before it is deleted, so no pointer to a destroyed
  // window stays behind.
  App()->SetMainWidget(nullptr);
  delete window;
}

// After a change of results the legends' descriptions say what uses them.
TEST_F(TraceSectionsTest, LegendsFollowAChangeOfResults)
{
  m_case->SetFringeScalarID(7);
  ASSERT_TRUE(m_case->SyncResultSelection(true));
  // The display model has to be generated first; the fringe result asked for on the next line is
  // the one that model uses.
  ASSERT_TRUE(m_case->GetFrameGenerator()->GenerateDisplayModel(nullptr));
  KxResultID shown = m_case->GetFrameGenerator()->GetFringeResultID();
  KxColorLegend* legend = m_case->GetColorLegend(0, shown);
  ASSERT_TRUE(legend);
  const std::string before = Utf8(legend->GetDescription());
  // The description ends with a line of its own that names the users of the legend, at this point
  // the fringes alone.
  ASSERT_EQ(before.substr(before.size() - 5), "\nFrin");
  // The contours are set to the same result, so one legend now has two users. Setting this does
  // not bring the text up to date; the notifications below have to.
  m_case->GetFrameGenerator()->SetContourResultID(shown);
  MqUILink* link = App()->GetUILink();
  // Each of the four notifications must refresh the text by itself.
  for (const auto& notify : std::vector<std::function<void()>>{
           [link] { link->ResultVariableChanged(); }, [link] { link->ResultStateChanged(); },
           [link] { link->ResultSectionChanged(); }, [link] { link->ObjectAddedDeleted(0); }}) {
    // The old text is put back before every round, as otherwise the first notification would
    // already satisfy the checks of the other three.
    legend->SetDescription(Kx(before));
    notify();
    const std::string after = Utf8(legend->GetDescription());
    // The expected ending has 11 characters, the line break and the ten of "Frin, Cont", which is
    // the length cut off here.
    EXPECT_EQ(after.substr(after.size() - 11), "\nFrin, Cont") << after;
  }
}
