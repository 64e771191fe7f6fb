// The output-database interface the bridge is written against. The database library
// itself is a foreign C++ library loaded on first use; everything above it talks to these
// classes only, so that the bridge is built and tested without it.
//
// The classes are views: thin, no logic, plain C++ values. Containers are returned in the
// database's own order (the order the bridge numbers instances, steps, frames, materials
// and sections by). Codes are the integers the bridge compares with: data types 2, 3, 5-9,
// positions 1, 2, 3, 4, 5, 8, faces 11-16, 101-104, 1001-1003, domains 0, 1, 2. Every
// failure of the database library is one odbapi::Error carrying the library's own text.
//
// Threads: a provider and its databases are used from one thread.
//
// The classes' virtual destructors are inline on purpose: an adapter plugin implements
// them in a shared library of its own and must not need any symbol of the kit.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace odbapi {

// The one failure of the database library: its text is reported unchanged, or looked at
// for a phrase ("Cannot open file", "Invalid element label", "Invalid node label").
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A read-only view of contiguous values owned by the block that hands it out.
template <class T>
struct Span {
  const T* data = nullptr;
  std::size_t size = 0;
  const T* begin() const { return data; }
  const T* end() const { return data + size; }
  const T& operator[](std::size_t i) const { return data[i]; }
  bool empty() const { return size == 0; }
};

struct Vec3 {
  double x = 0.0, y = 0.0, z = 0.0;
};

// ---------------------------------------------------------------------------- model
struct Node {
  int label = 0;
  float coordinates[3] = {0.0f, 0.0f, 0.0f};
};

struct Element {
  int label = 0;
  std::string type;               // the element type text
  std::vector<int> connectivity;  // node labels
  std::string sectionCategory;    // name of its section category
  // Root-assembly elements: per node the instance it belongs to, empty for a node of the
  // root assembly itself. Instance elements leave it empty.
  std::vector<std::string> instanceNames;
};

struct SectionPoint {
  int number = 0;
  std::string description;
};

struct SectionCategory {
  std::string name;
  std::string description;
  std::vector<SectionPoint> sectionPoints;
};

// An element set, node set or surface. Its members are given per instance name.
class SetView {
 public:
  virtual ~SetView() = default;
  virtual std::string name() const = 0;
  virtual bool isInternal() const = 0;
  virtual std::vector<std::string> instanceNames() const = 0;
  virtual std::vector<int> elementLabels(const std::string& instance) const = 0;
  virtual std::vector<int> nodeLabels(const std::string& instance) const = 0;
  virtual std::vector<int> faces(const std::string& instance) const = 0;
};

struct SectionAssignment {
  std::string region;  // the set name
  std::string sectionName;
  // The region's members, where the library hands them out (a region that is no element
  // set of its entity is otherwise known by name only); NULL when not.
  const SetView* regionSet = nullptr;
};

struct BeamOrientation {
  int method = 0;
  Vec3 vector;
  std::string region;
};

struct MaterialOrientation {
  std::string datumCsys;
  int axis = 0;
  double angle = 0.0;
  std::string region;
};

struct DatumCsys {
  std::string name;
  int type = 0;
  Vec3 origin, xAxis, yAxis, zAxis;
};

struct AnalyticSegment {
  std::string type;
  std::vector<std::vector<double>> data;
};

struct AnalyticSurface {
  std::string name;
  std::string type;
  double filletRadius = 0.0;
  std::vector<AnalyticSegment> segments;
  std::vector<std::vector<double>> localCoordData;
};

// A reference node of a display body: a label, or -1, with the instance it belongs to.
struct ReferenceNode {
  int label = -1;
  std::string instanceName;
};

// The constraints of the root assembly; of their kinds only display bodies are read.
struct Constraint {
  enum class Kind { Other, DisplayBody };
  Kind kind = Kind::Other;
  std::string name;
  std::string instanceName;  // display body: the instance shown
  ReferenceNode referenceNodes[3];
};

// What instances and the root assembly have in common.
class DiscreteEntity {
 public:
  virtual ~DiscreteEntity() = default;
  virtual std::string name() const = 0;
  virtual std::vector<const SetView*> elementSets() const = 0;
  virtual std::vector<const SetView*> nodeSets() const = 0;
  virtual std::vector<const SetView*> surfaces() const = 0;
  virtual std::vector<SectionAssignment> sectionAssignments() const = 0;
  virtual std::vector<BeamOrientation> beamOrientations() const = 0;
  virtual std::vector<MaterialOrientation> materialOrientations() const = 0;
  virtual std::vector<AnalyticSurface> analyticSurfaces() const = 0;
};

class Instance : public DiscreteEntity {
 public:
  virtual std::vector<Node> nodes() const = 0;
  virtual std::vector<Element> elements() const = 0;
  virtual std::vector<SectionCategory> sectionCategories() const = 0;
};

class Assembly : public DiscreteEntity {
 public:
  virtual std::vector<const Instance*> instances() const = 0;
  // The nodes, elements and section categories of the root assembly itself: a database
  // whose assembly holds none of its own leaves them empty.
  virtual std::vector<Node> nodes() const { return {}; }
  virtual std::vector<Element> elements() const { return {}; }
  virtual std::vector<SectionCategory> sectionCategories() const { return {}; }
  virtual std::vector<DatumCsys> datumCsyses() const = 0;
  virtual std::vector<Constraint> constraints() const = 0;
  // The element of a label in an instance; throws "Invalid element label" when absent.
  virtual Element elementFromLabel(const std::string& instance, int label) const = 0;
  // Writer side: sets on the root assembly (also the selection sets of partial reads).
  virtual const SetView& addNodeSet(const std::string& name, const std::string& instance,
                                    const std::vector<int>& labels) = 0;
  virtual const SetView& addElementSet(const std::string& name, const std::string& instance,
                                       const std::vector<int>& labels) = 0;
  virtual void addInstance(const std::string& name, const std::string& part) = 0;
  virtual void addDatumCsysByThreePoints(const std::string& name, int type, const Vec3& origin,
                                         const Vec3& point1, const Vec3& point2) = 0;
};

// ---------------------------------------------------------------------------- results
// One block of a field output's values: one instance, one position, one section point,
// one element type. The arrays are contiguous, owned by the block.
class BulkBlock {
 public:
  virtual ~BulkBlock() = default;
  virtual int position() const = 0;
  virtual std::string instanceName() const = 0;
  virtual int precision() const = 0;  // 1 single, 2 double
  virtual int width() const = 0;      // components per value
  virtual int type() const = 0;       // data type code
  virtual int numberOfElements() const = 0;
  virtual Span<int> elementLabels() const = 0;
  virtual Span<int> nodeLabels() const = 0;
  virtual Span<int> integrationPoints() const = 0;
  virtual Span<int> faces() const = 0;
  virtual Span<float> data() const = 0;  // single precision values (length x width)
  virtual Span<double> dataDouble() const = 0;
  virtual Span<float> conjugateData() const = 0;
  virtual Span<double> conjugateDataDouble() const = 0;
  virtual Span<float> localCoordSystem() const = 0;
  virtual Span<double> localCoordSystemDouble() const = 0;
  virtual std::optional<SectionPoint> sectionPoint() const = 0;
};

class FieldOutput {
 public:
  virtual ~FieldOutput() = default;
  virtual std::string name() const = 0;
  virtual std::string description() const = 0;
  virtual int type() const = 0;
  virtual bool isComplex() const = 0;
  virtual std::vector<std::string> componentLabels() const = 0;
  virtual std::vector<std::string> validInvariants() const = 0;
  virtual std::vector<int> locations() const = 0;  // the positions it has values at
  virtual std::vector<const BulkBlock*> bulkDataBlocks() const = 0;
  virtual std::unique_ptr<FieldOutput> getSubset(int position) const = 0;
  virtual std::unique_ptr<FieldOutput> getSubset(const SetView& region) const = 0;
  // Writer side: the values of the region's entities at a position, one label per row and
  // all rows of one width (the output's components). Position 1: node labels, a row per
  // node. Position 4: element labels, a row per element. Position 2 (element nodal):
  // the element's label on each of its rows, its rows one after another and one for
  // every place of its connectivity as written (a repeated node takes a row at each of
  // its places), in that order; so row t of an element's run belongs to its node at
  // place t, and the block's element count is the number of runs. Position 3
  // (integration points): likewise a run of rows per element, row t at its point t + 1. A
  // section point is given for data of one section point of the elements' section
  // category, none else.
  virtual void addData(int position, const SetView& region, const std::vector<int>& labels,
                       const std::vector<std::vector<double>>& rows,
                       const std::optional<SectionPoint>& sectionPoint) = 0;
};

class Frame {
 public:
  virtual ~Frame() = default;
  virtual int incrementNumber() const = 0;
  virtual std::string description() const = 0;
  virtual double frameValue() const = 0;
  virtual double frequency() const = 0;
  virtual std::vector<const FieldOutput*> fieldOutputs() const = 0;
  virtual bool isMember(const std::string& fieldOutput) const = 0;
  virtual const FieldOutput& get(const std::string& fieldOutput) const = 0;
  // Writer side.
  virtual FieldOutput& addFieldOutput(const std::string& name, const std::string& description,
                                      int type, const std::vector<std::string>& componentLabels,
                                      const std::vector<std::string>& validInvariants) = 0;
};

struct HistoryPoint {
  int position = 0;
  int nodeLabel = -1;
  int elementLabel = -1;
  std::string instanceName;
  int integrationPoint = 0;
  std::optional<SectionPoint> sectionPoint;
};

struct HistoryOutput {
  std::string name;
  std::string description;
  int type = 0;
  std::vector<std::pair<double, double>> data;  // (time, value)
  std::vector<std::pair<double, double>> conjugateData;
};

class HistoryRegion {
 public:
  virtual ~HistoryRegion() = default;
  virtual std::string name() const = 0;
  virtual HistoryPoint point() const = 0;
  virtual std::vector<HistoryOutput> historyOutputs() const = 0;
};

class Step {
 public:
  virtual ~Step() = default;
  virtual std::string name() const = 0;
  virtual std::string description() const = 0;
  virtual std::string procedure() const = 0;
  virtual int domain() const = 0;
  virtual bool nlgeom() const = 0;
  virtual double totalTime() const = 0;
  virtual std::vector<const Frame*> frames() const = 0;
  virtual std::vector<const HistoryRegion*> historyRegions() const = 0;
  // Writer side.
  virtual Frame& addFrame(int incrementNumber, double frameValue,
                          const std::string& description) = 0;
  virtual void setDefaultDeformedField(const FieldOutput& field) = 0;
};

// --------------------------------------------------------------------------- extensions
// A material behaviour table: its type text, temperature dependency and rows.
struct MaterialTable {
  std::string type;
  bool temperatureDependency = false;
  std::vector<std::vector<double>> table;
};

struct MaterialInfo {
  std::string name;
  std::optional<MaterialTable> elastic, conductivity, density, specificHeat;
};

struct SectionLayer {
  std::string material;
  double thickness = 0.0;
  std::optional<double> orientAngle;  // none where the database could not give it
  int numIntPts = 0;
};

// A section, tagged by kind in place of the library's cast tests.
struct SectionInfo {
  enum class Kind {
    HomogeneousSolid,
    CompositeSolid,
    HomogeneousShell,
    CompositeShell,
    Membrane,
    Beam
  };
  Kind kind = Kind::HomogeneousSolid;
  std::string name;
  std::string material;
  std::string profile;
  std::vector<std::vector<double>> outputPoints;
  double thickness = 0.0;
  int numIntPts = 0;
  std::string thicknessType;  // "UNIFORM" for a uniform thickness
  bool symmetric = false;
  std::vector<SectionLayer> layup;
};

// A beam profile, tagged by class, with its dimensions in this order per class (a flag
// as 1 or 0): Box a, b, uniformThickness, t1, t2, t3, t4; Circular r; Elliptical a, b;
// Generalized area, i11, i12, i22, j, gammaO, gammaW; Hexagonal r, t; I l, h, b1, b2, t1,
// t2, t3; L a, b, t1, t2; Pipe r, t; Rectangular a, b; Trapezoidal a, b, c, d; T b, h, l,
// tf, tw. An arbitrary profile has its point table instead: row 0 the start (x, y),
// every later row the next point (x, y) and the thickness of the segment ending there.
struct ProfileInfo {
  enum class Kind {
    Arbitrary,
    Box,
    Circular,
    Elliptical,
    Generalized,
    Hexagonal,
    I,
    L,
    Pipe,
    Rectangular,
    Trapezoidal,
    T
  };
  Kind kind = Kind::Rectangular;
  std::string name;
  std::vector<double> dimensions;
  std::vector<std::vector<double>> table;  // arbitrary profile: its points
};

struct SectorDefinition {
  int numSectors = 0;
  Vec3 symmetryAxis[2];
};

// Writer side: a part receiving nodes and elements before it is instanced.
class PartWriter {
 public:
  virtual ~PartWriter() = default;
  virtual void addNodes(const std::vector<Node>& nodes, const std::string& setName) = 0;
  virtual void addElements(const std::vector<Element>& elements, const std::string& setName,
                           const SectionCategory& category) = 0;
};

// ---------------------------------------------------------------------------- database
class Database {
 public:
  virtual ~Database() = default;
  virtual std::string path() const = 0;
  virtual std::string jobVersion() const = 0;       // the job data's version text
  virtual std::string jobCreationTime() const = 0;  // the job data's creation time text
  virtual std::string analysisTitle() const = 0;
  virtual bool hasSectorDefinition() const = 0;
  virtual SectorDefinition sectorDefinition() const = 0;
  virtual Assembly& rootAssembly() = 0;
  virtual std::vector<const Step*> steps() const = 0;
  virtual std::vector<MaterialInfo> materials() const = 0;
  virtual std::vector<SectionInfo> sections() const = 0;
  virtual std::optional<ProfileInfo> profile(const std::string& name) const = 0;
  // Writer side.
  virtual PartWriter& addPart(const std::string& name, int dimension, int type) = 0;
  virtual Step& addStep(const std::string& name, const std::string& description, int domain,
                        double timePeriod) = 0;
  virtual void addSection(const SectionInfo& section) = 0;
  virtual void save() = 0;
  virtual void close() = 0;
};

// The database library as a whole.
class Provider {
 public:
  virtual ~Provider() = default;
  // Whether databases can be opened at all.
  virtual bool available() const = 0;
  virtual void initialize() = 0;
  virtual void finalize() = 0;
  // readOnly stands for both of the library's open flags.
  virtual std::unique_ptr<Database> open(const std::string& path, bool readOnly) = 0;
  virtual std::unique_ptr<Database> create(const std::string& name, const std::string& title,
                                           const std::string& description,
                                           const std::string& path) = 0;
  virtual bool isUpgradeRequired(const std::string& path) = 0;
  virtual void upgrade(const std::string& oldPath, const std::string& newPath) = 0;
};

// The provider of a build without the database library: nothing opens, with a text that
// begins "ODB API not available" and goes on with the reason the library was not loaded.
class NullProvider : public Provider {
 public:
  explicit NullProvider(std::string reason = {});
  bool available() const override { return false; }
  void initialize() override {}
  void finalize() override {}
  std::unique_ptr<Database> open(const std::string& path, bool readOnly) override;
  std::unique_ptr<Database> create(const std::string& name, const std::string& title,
                                   const std::string& description,
                                   const std::string& path) override;
  bool isUpgradeRequired(const std::string&) override { return false; }
  void upgrade(const std::string& oldPath, const std::string& newPath) override;
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The installed provider; a NullProvider until another is installed or loaded.
Provider& provider();
// Installs a provider and hands back the one it replaces (tests put theirs back).
std::unique_ptr<Provider> install(std::unique_ptr<Provider> p);
// Loads an adapter plugin: a shared library exporting
//   extern "C" odbapi::Provider* pyx_odb_create_provider();
// On success its provider is installed and true returned; else the installed provider
// stays and *reason says why. A loaded plugin is never unloaded: its code serves the
// provider for the rest of the process.
bool loadPlugin(const std::string& path, std::string* reason);

}  // namespace odbapi

// The entry point an adapter plugin exports.
extern "C" {
typedef odbapi::Provider* (*pyx_odb_create_provider_fn)();
}
