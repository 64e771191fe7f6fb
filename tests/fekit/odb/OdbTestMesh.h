// The model and frame objects of the tests' in-memory databases: plain values that are
// their own interface views, so that a database's content hands out pointers into itself.
#pragma once

#include "vdm/odbapi/odbapi.h"

#include <string>
#include <vector>

namespace odbtest {

// The sets, assignments, orientations and surfaces of an instance or assembly that holds
// none of them.
template <class Base>
class EmptyEntityViews : public Base {
 public:
  std::vector<const odbapi::SetView*> elementSets() const override { return {}; }
  std::vector<const odbapi::SetView*> nodeSets() const override { return {}; }
  std::vector<const odbapi::SetView*> surfaces() const override { return {}; }
  std::vector<odbapi::SectionAssignment> sectionAssignments() const override { return {}; }
  std::vector<odbapi::BeamOrientation> beamOrientations() const override { return {}; }
  std::vector<odbapi::MaterialOrientation> materialOrientations() const override { return {}; }
  std::vector<odbapi::AnalyticSurface> analyticSurfaces() const override { return {}; }
};

// A part instance, or the root assembly's own nodes, elements and section categories.
class TestInstance : public EmptyEntityViews<odbapi::Instance> {
 public:
  ~TestInstance() override;
  std::string name() const override { return instanceName; }
  std::vector<odbapi::Node> nodes() const override { return nodeList; }
  std::vector<odbapi::Element> elements() const override { return elementList; }
  std::vector<odbapi::SectionCategory> sectionCategories() const override { return categoryList; }

  std::string instanceName;
  std::vector<odbapi::Node> nodeList;
  std::vector<odbapi::Element> elementList;
  std::vector<odbapi::SectionCategory> categoryList;
};

// One block of values at one position of one instance: labels, integration points and
// one value per entry.
class TestBlock : public odbapi::BulkBlock {
 public:
  ~TestBlock() override;
  int position() const override { return blockPosition; }
  std::string instanceName() const override { return instance; }
  int precision() const override { return 1; }
  int width() const override { return 1; }
  int type() const override { return 1; }
  int numberOfElements() const override { return elements; }
  odbapi::Span<int> elementLabels() const override { return {labels.data(), labels.size()}; }
  odbapi::Span<int> nodeLabels() const override { return {}; }
  odbapi::Span<int> integrationPoints() const override { return {points.data(), points.size()}; }
  odbapi::Span<int> faces() const override { return {}; }
  odbapi::Span<float> data() const override { return {values.data(), values.size()}; }
  odbapi::Span<double> dataDouble() const override { return {}; }
  odbapi::Span<float> conjugateData() const override { return {}; }
  odbapi::Span<double> conjugateDataDouble() const override { return {}; }
  odbapi::Span<float> localCoordSystem() const override { return {}; }
  odbapi::Span<double> localCoordSystemDouble() const override { return {}; }
  std::optional<odbapi::SectionPoint> sectionPoint() const override { return std::nullopt; }

  int blockPosition = 3;
  std::string instance;
  int elements = 0;
  std::vector<int> labels;  // one per value
  std::vector<int> points;  // one per value
  std::vector<float> values;
};

class TestField : public odbapi::FieldOutput {
 public:
  ~TestField() override;
  std::string name() const override { return fieldName; }
  std::string description() const override { return fieldName; }
  int type() const override { return 1; }
  bool isComplex() const override { return false; }
  std::vector<std::string> componentLabels() const override { return {}; }
  std::vector<std::string> validInvariants() const override { return {}; }
  std::vector<int> locations() const override;
  std::vector<const odbapi::BulkBlock*> bulkDataBlocks() const override;
  std::unique_ptr<odbapi::FieldOutput> getSubset(int position) const override;
  std::unique_ptr<odbapi::FieldOutput> getSubset(const odbapi::SetView& region) const override;
  void addData(int, const odbapi::SetView&, const std::vector<int>&,
               const std::vector<std::vector<double>>&,
               const std::optional<odbapi::SectionPoint>&) override;

  std::string fieldName;
  std::vector<TestBlock> blocks;
};

class TestFrame : public odbapi::Frame {
 public:
  ~TestFrame() override;
  int incrementNumber() const override { return increment; }
  std::string description() const override { return {}; }
  double frameValue() const override { return 0.0; }
  double frequency() const override { return 0.0; }
  std::vector<const odbapi::FieldOutput*> fieldOutputs() const override;
  bool isMember(const std::string& fieldOutput) const override;
  // Throws the library's error for a name the frame does not hold, as the library does.
  const odbapi::FieldOutput& get(const std::string& fieldOutput) const override;
  odbapi::FieldOutput& addFieldOutput(const std::string&, const std::string&, int,
                                      const std::vector<std::string>&,
                                      const std::vector<std::string>&) override;

  int increment = 0;
  std::vector<TestField> fields;
};

class TestStep : public odbapi::Step {
 public:
  ~TestStep() override;
  std::string name() const override { return stepName; }
  std::string description() const override { return {}; }
  std::string procedure() const override { return {}; }
  int domain() const override { return 0; }
  bool nlgeom() const override { return false; }
  double totalTime() const override { return 0.0; }
  std::vector<const odbapi::Frame*> frames() const override;
  std::vector<const odbapi::HistoryRegion*> historyRegions() const override { return {}; }
  odbapi::Frame& addFrame(int, double, const std::string&) override;
  void setDefaultDeformedField(const odbapi::FieldOutput&) override;

  std::string stepName;
  std::vector<TestFrame> frameList;
};

// An "IVOL" block of one instance: each element's values at its integration points.
TestBlock IvolBlock(const std::string& instance, const std::vector<int>& labels,
                    const std::vector<std::vector<int>>& points);

}  // namespace odbtest
