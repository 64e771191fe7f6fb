#include "OdbTestMesh.h"

#include <stdexcept>

namespace odbtest {

TestInstance::~TestInstance() = default;
TestBlock::~TestBlock() = default;
TestField::~TestField() = default;
TestFrame::~TestFrame() = default;
TestStep::~TestStep() = default;

std::vector<int> TestField::locations() const
{
  std::vector<int> out;
  for (const TestBlock& b : blocks) out.push_back(b.blockPosition);
  return out;
}

std::vector<const odbapi::BulkBlock*> TestField::bulkDataBlocks() const
{
  std::vector<const odbapi::BulkBlock*> out;
  for (const TestBlock& b : blocks) out.push_back(&b);
  return out;
}

std::unique_ptr<odbapi::FieldOutput> TestField::getSubset(int position) const
{
  auto out = std::make_unique<TestField>();
  out->fieldName = fieldName;
  for (const TestBlock& b : blocks)
    if (b.blockPosition == position) out->blocks.push_back(b);
  return out;
}

std::unique_ptr<odbapi::FieldOutput> TestField::getSubset(const odbapi::SetView&) const
{
  throw odbapi::Error("test adapter: TestField::getSubset(region) holds nothing yet");
}

void TestField::addData(int, const odbapi::SetView&, const std::vector<int>&,
                        const std::vector<std::vector<double>>&,
                        const std::optional<odbapi::SectionPoint>&)
{
  throw odbapi::Error("test adapter: TestField::addData holds nothing yet");
}

std::vector<const odbapi::FieldOutput*> TestFrame::fieldOutputs() const
{
  std::vector<const odbapi::FieldOutput*> out;
  for (const TestField& f : fields) out.push_back(&f);
  return out;
}

bool TestFrame::isMember(const std::string& fieldOutput) const
{
  for (const TestField& f : fields)
    if (f.fieldName == fieldOutput) return true;
  return false;
}

const odbapi::FieldOutput& TestFrame::get(const std::string& fieldOutput) const
{
  for (const TestField& f : fields)
    if (f.fieldName == fieldOutput) return f;
  throw odbapi::Error("KeyError: " + fieldOutput);
}

odbapi::FieldOutput& TestFrame::addFieldOutput(const std::string&, const std::string&, int,
                                               const std::vector<std::string>&,
                                               const std::vector<std::string>&)
{
  throw odbapi::Error("test adapter: TestFrame::addFieldOutput holds nothing yet");
}

std::vector<const odbapi::Frame*> TestStep::frames() const
{
  std::vector<const odbapi::Frame*> out;
  for (const TestFrame& f : frameList) out.push_back(&f);
  return out;
}

odbapi::Frame& TestStep::addFrame(int, double, const std::string&)
{
  throw odbapi::Error("test adapter: TestStep::addFrame holds nothing yet");
}

void TestStep::setDefaultDeformedField(const odbapi::FieldOutput&)
{
  throw odbapi::Error("test adapter: TestStep::setDefaultDeformedField holds nothing yet");
}

TestBlock IvolBlock(const std::string& instance, const std::vector<int>& labels,
                    const std::vector<std::vector<int>>& points)
{
  TestBlock b;
  b.blockPosition = 3;
  b.instance = instance;
  b.elements = static_cast<int>(labels.size());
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
  if (content.instances.empty()) content.instances.emplace_back().instanceName = "PART-1-1";
  return content.instances.back();
}

}  // namespace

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
  content_.root.elementList.push_back(std::move(e));
  return *this;
}

OdbBuilder& OdbBuilder::Category(std::string name, const std::vector<std::string>& descriptions)
{
  odbapi::SectionCategory c;
  c.name = std::move(name);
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
  c.name = "DB-" + instance;
  c.instanceName = std::move(instance);
  for (std::size_t k = 0; k < refs.size() && k < 3; ++k) c.referenceNodes[k] = refs[k];
  content_.constraints.push_back(std::move(c));
  return *this;
}

OdbBuilder& OdbBuilder::Step(std::string name)
{
  content_.steps.emplace_back().stepName = std::move(name);
  return *this;
}

OdbBuilder& OdbBuilder::IvolFrame(std::vector<TestBlock> blocks)
{
  if (content_.steps.empty()) Step("Step-1");
  TestStep& step = content_.steps.back();
  TestFrame& frame = step.frameList.emplace_back();
  frame.increment = static_cast<int>(step.frameList.size()) - 1;
  if (!blocks.empty()) {
    TestField& field = frame.fields.emplace_back();
    field.fieldName = "IVOL";
    field.blocks = std::move(blocks);
  }
  return *this;
}

}  // namespace odbtest
