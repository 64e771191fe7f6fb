// The model and frame objects of the tests' in-memory databases: plain values that are
// their own interface views, so that a database's content hands out pointers into itself.
#pragma once

#include "vdm/odbapi/odbapi.h"

#include <memory>
#include <string>
#include <utility>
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

// Members of a set by instance name, in the order given: an instance's own set keeps
// them under the empty name.
using TestMembers = std::vector<std::pair<std::string, std::vector<int>>>;

// An element set, node set or surface of a test entity (OdbTestSets.cpp). A surface holds
// element labels with one face code each.
class TestSet : public odbapi::SetView {
 public:
  std::string name() const override { return setName; }
  bool isInternal() const override { return internal; }
  std::vector<std::string> instanceNames() const override;
  std::vector<int> elementLabels(const std::string& instance) const override;
  std::vector<int> nodeLabels(const std::string& instance) const override;
  std::vector<int> faces(const std::string& instance) const override;

  std::string setName;
  bool internal = false;
  TestMembers labels;  // element or node labels
  TestMembers codes;   // surfaces: the face code of each label
  // A written part's set once the part is instanced: the instance whose values a field
  // output's data on the set are (its members stay keyed by the empty name).
  std::string owner;
};

// The sets, assignments, orientations and surfaces of an instance or the root assembly.
// Sets are shared, so that a copied content (an upgrade) hands out the same views.
struct TestEntitySets {
  std::vector<std::shared_ptr<TestSet>> elementSets, nodeSets, surfaces;
  std::vector<std::shared_ptr<TestSet>> regions;  // assignment regions of no element set
  std::vector<odbapi::SectionAssignment> assignments;
  std::vector<odbapi::BeamOrientation> beams;
  std::vector<odbapi::MaterialOrientation> orientations;
  std::vector<odbapi::AnalyticSurface> analytic;
};

std::vector<const odbapi::SetView*> SetViews(const std::vector<std::shared_ptr<TestSet>>& sets);

// A part instance, or the root assembly's own nodes, elements and section categories.
class TestInstance : public EmptyEntityViews<odbapi::Instance> {
 public:
  ~TestInstance() override;
  std::string name() const override { return instanceName; }
  std::vector<const odbapi::SetView*> elementSets() const override
  {
    return SetViews(sets.elementSets);
  }
  std::vector<const odbapi::SetView*> nodeSets() const override { return SetViews(sets.nodeSets); }
  std::vector<const odbapi::SetView*> surfaces() const override { return SetViews(sets.surfaces); }
  std::vector<odbapi::SectionAssignment> sectionAssignments() const override
  {
    return sets.assignments;
  }
  std::vector<odbapi::BeamOrientation> beamOrientations() const override { return sets.beams; }
  std::vector<odbapi::MaterialOrientation> materialOrientations() const override
  {
    return sets.orientations;
  }
  std::vector<odbapi::AnalyticSurface> analyticSurfaces() const override { return sets.analytic; }
  std::vector<odbapi::Node> nodes() const override { return nodeList; }
  std::vector<odbapi::Element> elements() const override { return elementList; }
  std::vector<odbapi::SectionCategory> sectionCategories() const override { return categoryList; }

  std::string instanceName;
  std::vector<odbapi::Node> nodeList;
  std::vector<odbapi::Element> elementList;
  std::vector<odbapi::SectionCategory> categoryList;
  TestEntitySets sets;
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
