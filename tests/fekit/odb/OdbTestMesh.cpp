/*
 * Fills the mesh part of an in-memory database and makes the blocks of unit values for "IVOL"
 * frames. Nodes, elements and categories are appended to the current entity: Instance begins a
 * part instance and makes it current, Root switches to the root assembly, and the choice holds
 * until the next such call. Labels and connectivity are stored as given, without checks.
 */
#include "OdbTestMesh.h"

#include <stdexcept>

namespace odbtest {

TestInstance::~TestInstance() = default;

TestBlock IvolBlock(const std::string& instance, const std::vector<int>& labels,
                    const std::vector<std::vector<int>>& points)
{
  TestBlock b;
  b.blockPosition = 3;
  b.instance = instance;
  b.elements = static_cast<int>(labels.size());
  // One row per integration point, up to the shorter list: labels {7, 9} with points {{1, 2}, {1}}
  // give labels 7, 7, 9, points 1, 2, 1 and three values of 1.0, while the element count is 2.
  for (std::size_t e = 0; e < labels.size() && e < points.size(); ++e)
    for (int ip : points[e]) {
      b.labels.push_back(labels[e]);
      b.points.push_back(ip);
      b.values.push_back(1.0f);
    }
  return b;
}

}  // namespace odbtest

// ---------------------------------------------------------------- the builder's model
#include "OdbTestAdapter.h"

namespace odbtest {

OdbBuilder& OdbBuilder::Instance(std::string name)
{
  content_.instances.emplace_back();
  content_.instances.back().instanceName = std::move(name);
  toRoot_ = false;
  return *this;
}

OdbBuilder& OdbBuilder::Root()
{
  toRoot_ = true;
  return *this;
}

namespace {

// The instance the builder fills: the last one begun, the root assembly after Root().
TestInstance& BuilderTarget(OdbContent& content, bool root)
{
  if (root) return content.root;
  // A model begun without Instance gets a default one. The returned reference lasts only until
  // another instance is added, which may move the vector's elements.
  if (content.instances.empty()) content.instances.emplace_back().instanceName = "PART-1-1";
  return content.instances.back();
}

}  // namespace

TestInstance& OdbBuilder::Target()
{
  return BuilderTarget(content_, toRoot_);
}

OdbBuilder& OdbBuilder::Node(int label, float x, float y, float z)
{
  odbapi::Node n;
  n.label = label;
  n.coordinates[0] = x;
  n.coordinates[1] = y;
  n.coordinates[2] = z;
  BuilderTarget(content_, toRoot_).nodeList.push_back(n);
  return *this;
}

OdbBuilder& OdbBuilder::Element(int label, std::string type, std::vector<int> nodes,
                                std::string category)
{
  odbapi::Element e;
  e.label = label;
  e.type = std::move(type);
  e.connectivity = std::move(nodes);
  e.sectionCategory = std::move(category);
  BuilderTarget(content_, toRoot_).elementList.push_back(std::move(e));
  return *this;
}

OdbBuilder& OdbBuilder::RootElement(int label, std::string type, std::vector<int> nodes,
                                    std::vector<std::string> instances, std::string category)
{
  odbapi::Element e;
  e.label = label;
  e.type = std::move(type);
  e.connectivity = std::move(nodes);
  e.sectionCategory = std::move(category);
  e.instanceNames = std::move(instances);
  // Goes to the root assembly whatever the current entity is, and leaves that choice as it was for
  // later calls.
  content_.root.elementList.push_back(std::move(e));
  return *this;
}

OdbBuilder& OdbBuilder::Category(std::string name, const std::vector<std::string>& descriptions)
{
  odbapi::SectionCategory c;
  c.name = std::move(name);
  // Section points are numbered from 1 in the order of the descriptions.
  for (std::size_t i = 0; i < descriptions.size(); ++i)
    c.sectionPoints.push_back({static_cast<int>(i) + 1, descriptions[i]});
  BuilderTarget(content_, toRoot_).categoryList.push_back(std::move(c));
  return *this;
}

OdbBuilder& OdbBuilder::DisplayBody(std::string instance,
                                    const std::vector<odbapi::ReferenceNode>& refs)
{
  odbapi::Constraint c;
  c.kind = odbapi::Constraint::Kind::DisplayBody;
  // Built before the instance name is moved away on the next line.
  c.name = "DB-" + instance;
  c.instanceName = std::move(instance);
  // Entries past the third are ignored.
  for (std::size_t k = 0; k < refs.size() && k < 3; ++k) c.referenceNodes[k] = refs[k];
  content_.constraints.push_back(std::move(c));
  return *this;
}

}  // namespace odbtest
