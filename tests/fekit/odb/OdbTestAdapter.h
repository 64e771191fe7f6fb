// A provider of in-memory output databases for the tests of the bridge (never linked into
// the program): databases are built with OdbBuilder, registered by path, opened through
// the ordinary interface, and counted. Faults are injected by path or by member name.
//
// The counters and the registry are process-wide, as the bridge's own state is: each test
// starts with OdbTestAdapter::Install(), which puts a fresh adapter in place and zeroes them.
#pragma once

#include "OdbTestMesh.h"
#include "vdm/odbapi/odbapi.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace odbtest {

// The results of a database, held by the views the database hands out
// (OdbTestSteps.cpp): shared, so that a copied content (an upgrade) shows the same.
class MemoryStep;

// History output (OdbTestHistory.cpp): the regions of one step, found through the step's
// view (a step's own members stay as they are), and a text that counting them throws.
struct TestHistoryStep {
  std::weak_ptr<const void> step;
  std::vector<std::shared_ptr<odbapi::HistoryRegion>> regions;
  std::string countFault;
};
// The history of every step built, by the step's address (a step that is gone, or whose
// address a later step took, finds nothing).
inline std::map<const void*, std::weak_ptr<TestHistoryStep>>& HistoryRegistry()
{
  static std::map<const void*, std::weak_ptr<TestHistoryStep>> registry;
  return registry;
}
inline std::vector<const odbapi::HistoryRegion*> HistoryRegionsOf(const void* step)
{
  std::vector<const odbapi::HistoryRegion*> out;
  const auto at = HistoryRegistry().find(step);
  if (at == HistoryRegistry().end()) return out;
  const std::shared_ptr<TestHistoryStep> history = at->second.lock();
  if (!history || history->step.lock().get() != step) return out;
  if (!history->countFault.empty()) throw odbapi::Error(history->countFault);
  for (const auto& r : history->regions) out.push_back(r.get());
  return out;
}

// What a database holds; filled through OdbBuilder.
struct OdbContent {
  std::string jobVersion = "Abq 2024 2024-HF1";
  std::string jobCreationTime;
  std::string analysisTitle;
  bool hasSector = false;
  odbapi::SectorDefinition sector;
  std::string assemblyName = "ASSEMBLY";
  // The model: instances, nodes, elements, sets and constraints.
  std::vector<TestInstance> instances;
  TestInstance root;  // the root assembly's own nodes, elements and section categories
  std::vector<odbapi::Constraint> constraints;
  // Written databases: the parts made by the writer, instanced by addInstance.
  std::vector<std::shared_ptr<class TestPart>> parts;
  // Selection sets made on the root assembly by partial reads (OdbTestSelect.cpp): every
  // creation asked for, in order, refused ones too, and the sets made, which stay.
  struct SetCreation {
    bool nodes = false;
    std::string name, instance;
    std::vector<int> labels;
    bool made = false;
  };
  std::vector<SetCreation> setLog;
  std::vector<std::shared_ptr<TestSet>> selectionSets;
  // Materials, sections and beam profiles.
  std::vector<odbapi::MaterialInfo> materials;
  std::vector<odbapi::SectionInfo> sections;
  std::map<std::string, odbapi::ProfileInfo> profiles;
  std::vector<odbapi::DatumCsys> datumCsyses;  // of the root assembly
  // Steps, frames and field outputs.
  std::vector<std::shared_ptr<MemoryStep>> steps;
  // History output (OdbTestHistory.cpp): the history of each step that has some, in the
  // order the steps gained it, shared with the registry the steps' views ask.
  std::vector<std::shared_ptr<TestHistoryStep>> history;
};

// The element of a label in an instance (empty: the root assembly) of the content
// (OdbTestValues.cpp); throws the interface's "Invalid element label" when absent.
odbapi::Element ElementOfLabel(const OdbContent& content, const std::string& instance, int label);

// The database's steps in the order they were built.
std::vector<const odbapi::Step*> StepViews(const OdbContent& content);

// Builds a database shaped like the interface's objects.
class OdbBuilder {
 public:
  OdbBuilder& JobVersion(std::string text);
  OdbBuilder& CreationTime(std::string text);
  OdbBuilder& Title(std::string text);
  OdbBuilder& Sector(int count, const odbapi::Vec3& axisFrom, const odbapi::Vec3& axisTo);
  OdbBuilder& AssemblyName(std::string name);
  // Results, each added to the last one of the level above: a step, a frame of it, a
  // field output of the frame, and a bulk block of the field output at a position (1
  // nodal, 2 element nodal, 3 integration point, 4 element centre, 5 face, 8 whole
  // element) with one value row of width components per label (the label arrays the
  // position has, values 0.5 apart; conjugate values too for a complex output).
  // BlockValues replaces the last block's values (a malformed block).
  OdbBuilder& Step(std::string name, std::string procedure = "", int domain = 0);
  OdbBuilder& Frame(int increment, double value, std::string description);
  OdbBuilder& Field(std::string name, int type, std::vector<std::string> components,
                    bool complex = false);
  OdbBuilder& Block(int position, std::string instance, std::vector<int> labels, int width);
  OdbBuilder& BlockValues(std::vector<float> values);
  // The last block's section point; its values moved to double precision; its local
  // systems (a run of values per row: 4 a quaternion x, y, z, w, 2 a planar rotation z,
  // w) in single or double precision; its element and node label arrays with its element
  // count (element-nodal rows repeat an element's label once per node).
  OdbBuilder& BlockSectionPoint(int number, std::string description = {});
  OdbBuilder& BlockDouble();
  // The last block in double precision with these values (and conjugate values; none
  // keeps those it has, moved to double), for values a float cannot hold.
  OdbBuilder& BlockValuesDouble(std::vector<double> values, std::vector<double> conjugate = {});
  OdbBuilder& BlockLocalSystems(std::vector<double> values, bool dbl = false);
  OdbBuilder& BlockLabels(std::vector<int> elements, std::vector<int> nodes, int elementCount);
  // The face code of each value of the last block (a face block has face 1, code 11, of
  // each element until then).
  OdbBuilder& BlockFaces(std::vector<int> codes);
  // The results scan: the last step's description, geometric nonlinearity and start
  // time; the last frame's frequency; the last field output's description.
  OdbBuilder& StepProps(std::string description, bool nlgeom = false, double totalTime = 0.0);
  OdbBuilder& FrameFrequency(double frequency);
  OdbBuilder& FieldDescription(std::string description);
  // Further frames after the last one, sharing its field outputs (the same blocks), each
  // an increment and a unit of frame value further.
  OdbBuilder& RepeatFrame(int times);
  // Materials, sections, profiles and datum systems, each kept in the order added.
  OdbBuilder& Material(odbapi::MaterialInfo material);
  OdbBuilder& Section(odbapi::SectionInfo section);
  OdbBuilder& Profile(odbapi::ProfileInfo profile);
  OdbBuilder& DatumCsys(odbapi::DatumCsys csys);

  // The model. Instance starts a part instance and Root the root assembly: the nodes,
  // elements and section categories that follow go to it. A root-assembly element names
  // per node the instance the node belongs to (empty: the root assembly).
  OdbBuilder& Instance(std::string name);
  OdbBuilder& Root();
  OdbBuilder& Node(int label, float x, float y, float z);
  OdbBuilder& Element(int label, std::string type, std::vector<int> nodes,
                      std::string category = {});
  OdbBuilder& RootElement(int label, std::string type, std::vector<int> nodes,
                          std::vector<std::string> instances, std::string category = {});
  // A section category with one point per description.
  OdbBuilder& Category(std::string name, const std::vector<std::string>& descriptions);
  // A display body showing an instance, with up to three reference nodes (label -1: none).
  OdbBuilder& DisplayBody(std::string instance, const std::vector<odbapi::ReferenceNode>& refs);
  // A frame of the last step (a step is made at the first), with these "IVOL" blocks; no
  // blocks makes a frame without "IVOL".
  OdbBuilder& IvolFrame(std::vector<TestBlock> blocks);
  // Sets, assignments, orientations and surfaces of the entity the model goes to (the
  // last instance begun, the root assembly after Root()). An assignment names an element
  // set of the entity (its members are that set's) or, with members, a region of its own.
  OdbBuilder& ElementSet(std::string name, TestMembers members, bool internal = false);
  OdbBuilder& NodeSet(std::string name, TestMembers members, bool internal = false);
  OdbBuilder& Surface(std::string name, TestMembers labels, TestMembers codes);
  OdbBuilder& Assignment(std::string region, std::string section, TestMembers members = {},
                         bool internal = false);
  OdbBuilder& BeamOrientation(std::string region, odbapi::Vec3 vector, int method = 0);
  OdbBuilder& MaterialOrientation(std::string region, std::string csys, int axis, double angle);
  OdbBuilder& AnalyticSurface(odbapi::AnalyticSurface surface);
  // History output (OdbTestHistory.cpp), added to the last step: a region at a position
  // (1 node, 3 integration point, 8 element, 11 whole model) of an instance (empty: the
  // root assembly) with a node or element label, integration point and section point;
  // an output of the last region with its rows of time and value and its conjugate rows
  // (none: a real output); a text that counting the step's regions throws.
  OdbBuilder& HistoryRegion(int position, std::string instance, int label, int point = 0,
                            std::optional<int> sectionPoint = {});
  OdbBuilder& HistoryOutput(std::string name, std::vector<std::pair<double, double>> data,
                            std::vector<std::pair<double, double>> conjugate = {});
  OdbBuilder& HistoryCountFault(std::string text);
  OdbContent& Edit() { return content_; }
  const OdbContent& Content() const { return content_; }

 private:
  TestInstance& Target();
  OdbContent content_;
  bool toRoot_ = false;  // Node, Element and Category go to the root assembly
};

// Calls made through the interface, over the whole process since the last Install.
struct OdbCounters {
  int initialize = 0;
  int open = 0;
  int close = 0;
  int save = 0;
  int create = 0;
  int upgrade = 0;
};

class OdbTestAdapter : public odbapi::Provider {
 public:
  // Installs a fresh adapter as the interface's provider and zeroes the counters; the
  // previous provider comes back when Restore runs (the fixtures call it in TearDown).
  static OdbTestAdapter& Install();
  static void Restore();
  static OdbCounters& Counters();

  // Databases.
  void Add(const std::string& path, const OdbBuilder& builder);
  bool Has(const std::string& path) const { return databases_.count(path) != 0; }
  const OdbContent* Find(const std::string& path) const;
  // Faults: the text thrown when the path is opened (a path not added throws the
  // library's "Cannot open file" text of its own); a path that asks for an upgrade; the
  // text thrown by the n-th call (from 1) of a named member, counted over all databases
  // (foreign: as a std::logic_error, an exception that is not the interface's).
  void FailOpen(const std::string& path, std::string text);
  void RequireUpgrade(const std::string& path);
  void FailCall(const std::string& member, int nth, std::string text, bool foreign = false);
  int Calls(const std::string& member) const;
  // Counts a call of a member and throws when a fault is set for it.
  void Touch(const std::string& member);

  bool available() const override { return true; }
  void initialize() override;
  void finalize() override {}
  std::unique_ptr<odbapi::Database> open(const std::string& path, bool readOnly) override;
  std::unique_ptr<odbapi::Database> create(const std::string& name, const std::string& title,
                                           const std::string& description,
                                           const std::string& path) override;
  bool isUpgradeRequired(const std::string& path) override;
  void upgrade(const std::string& oldPath, const std::string& newPath) override;

 private:
  std::map<std::string, std::shared_ptr<OdbContent>> databases_;
  std::map<std::string, std::string> openFaults_;
  std::vector<std::string> upgradeRequired_;
  struct CallFault {
    int nth;
    std::string text;
    bool foreign;
  };
  std::map<std::string, CallFault> callFaults_;
  std::map<std::string, int> calls_;
};

// Selection sets (OdbTestSelect.cpp): a node or element set of one instance of the content
// made, logged and kept; a label the instance does not hold is refused with the
// interface's text ("Invalid node label", "Invalid element label") and logged unmade.
// Faults set with FailCall on "Assembly::addNodeSet" or "Assembly::addElementSet" come
// first.
const odbapi::SetView& SelectAddSet(OdbTestAdapter& adapter, OdbContent& content, bool nodes,
                                    const std::string& name, const std::string& instance,
                                    const std::vector<int>& labels);

// A progress function of the library that asks for an interrupt at one progress text,
// keeping every text it saw (vdm_ABALibSetFunction with 2 and the interrupter).
struct Interrupter {
  std::string at;
  std::vector<std::string> seen;
};
void InterruptAt(void* lib, void* data);

// The interface error's text that a call throws, "(nothing thrown)" when it returns.
std::string Thrown(const std::function<void()>& call);

}  // namespace odbtest
