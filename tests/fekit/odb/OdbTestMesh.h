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

// One block of values at one position of one instance, as a test describes it: labels,
// integration points and one value per entry; the builder turns it into a bulk block.
struct TestBlock {
  int blockPosition = 3;
  std::string instance;
  int elements = 0;
  std::vector<int> labels;  // one per value
  std::vector<int> points;  // one per value
  std::vector<float> values;
};

// An "IVOL" block of one instance: each element's values at its integration points.
TestBlock IvolBlock(const std::string& instance, const std::vector<int>& labels,
                    const std::vector<std::vector<int>>& points);

}  // namespace odbtest
