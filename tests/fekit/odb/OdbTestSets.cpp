// The sets, section assignments, orientations and surfaces of the tests' in-memory
// databases, and the builder's calls that make them.
#include "OdbTestAdapter.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_LibFrame.h"

namespace odbtest {
namespace {

// Gives the labels stored under the instance name, or null if there are none, which the callers
// turn into an empty list. If a name occurs twice, the first entry counts.
const std::vector<int>* TestSetFind(const TestMembers& members, const std::string& instance)
{
  for (const auto& m : members)
    if (m.first == instance) return &m.second;
  return nullptr;
}

std::shared_ptr<TestSet> TestSetMake(std::string name, TestMembers labels, bool internal)
{
  auto set = std::make_shared<TestSet>();
  set->setName = std::move(name);
  set->labels = std::move(labels);
  set->internal = internal;
  return set;
}

}  // namespace

std::vector<std::string> TestSet::instanceNames() const
{
  std::vector<std::string> out;
  for (const auto& m : labels) out.push_back(m.first);
  return out;
}

std::vector<int> TestSet::elementLabels(const std::string& instance) const
{
  const std::vector<int>* v = TestSetFind(labels, instance);
  return v ? *v : std::vector<int>();
}

std::vector<int> TestSet::nodeLabels(const std::string& instance) const
{
  // A set keeps one label list per instance whatever its kind, so node labels come from the same
  // list as element labels; which they are depends on the list the set was put in.
  return elementLabels(instance);
}

std::vector<int> TestSet::faces(const std::string& instance) const
{
  const std::vector<int>* v = TestSetFind(codes, instance);
  return v ? *v : std::vector<int>();
}

std::vector<const odbapi::SetView*> SetViews(const std::vector<std::shared_ptr<TestSet>>& sets)
{
  std::vector<const odbapi::SetView*> out;
  for (const auto& s : sets) out.push_back(s.get());
  return out;
}

OdbBuilder& OdbBuilder::ElementSet(std::string name, TestMembers members, bool internal)
{
  Target().sets.elementSets.push_back(TestSetMake(std::move(name), std::move(members), internal));
  return *this;
}

OdbBuilder& OdbBuilder::NodeSet(std::string name, TestMembers members, bool internal)
{
  Target().sets.nodeSets.push_back(TestSetMake(std::move(name), std::move(members), internal));
  return *this;
}

OdbBuilder& OdbBuilder::Surface(std::string name, TestMembers labels, TestMembers codes)
{
  auto set = TestSetMake(std::move(name), std::move(labels), false);
  // The codes are looked up by instance name just as the labels are, so both lists need the same
  // names for faces() to answer.
  set->codes = std::move(codes);
  Target().sets.surfaces.push_back(set);
  return *this;
}

OdbBuilder& OdbBuilder::Assignment(std::string region, std::string section, TestMembers members,
                                   bool internal)
{
  TestEntitySets& sets = Target().sets;
  odbapi::SectionAssignment a;
  a.region = region;
  a.sectionName = std::move(section);
  // With members the region gets a set of its own, kept apart from the element sets. Without them
  // the name is looked up among the element sets added so far, so those must be built first; of
  // several with the name, the last is taken.
  if (!members.empty()) {
    sets.regions.push_back(TestSetMake(std::move(region), std::move(members), internal));
    // The raw pointer stays good when the vector grows, because the vector moves shared pointers
    // and not the sets.
    a.regionSet = sets.regions.back().get();
  } else {
    for (const auto& s : sets.elementSets)
      if (s->setName == region) a.regionSet = s.get();
  }
  sets.assignments.push_back(a);
  return *this;
}

OdbBuilder& OdbBuilder::BeamOrientation(std::string region, odbapi::Vec3 vector, int method)
{
  odbapi::BeamOrientation b;
  b.method = method;
  b.vector = vector;
  b.region = std::move(region);
  Target().sets.beams.push_back(b);
  return *this;
}

OdbBuilder& OdbBuilder::MaterialOrientation(std::string region, std::string csys, int axis,
                                            double angle)
{
  odbapi::MaterialOrientation m;
  m.region = std::move(region);
  m.datumCsys = std::move(csys);
  m.axis = axis;
  m.angle = angle;
  Target().sets.orientations.push_back(m);
  return *this;
}

OdbBuilder& OdbBuilder::AnalyticSurface(odbapi::AnalyticSurface surface)
{
  Target().sets.analytic.push_back(std::move(surface));
  return *this;
}

void InterruptAt(void* lib, void* data)
{
  auto* self = static_cast<Interrupter*>(data);
  char text[VDM_LIBFRAME_TEXT] = {0};
  vdm_ABALibGetString(static_cast<vdm_ABALib*>(lib), 2, text);
  // The text is noted before it is compared, so the one that triggers the interrupt is in seen as
  // well. Each later call with the same text interrupts again.
  self->seen.push_back(text);
  if (self->at == text) vdm_ABALibInterrupt(static_cast<vdm_ABALib*>(lib));
}

}  // namespace odbtest
