// The selection sets of the tests' in-memory databases: node and element sets of one
// instance made on the root assembly, as partial reads ask for them, logged in the content.
#include "OdbTestAdapter.h"

#include <algorithm>

namespace odbtest {
namespace {

// The instances are searched before the root assembly, so an instance that bears the assembly's
// name wins. The pointer is null for an unknown name and otherwise points into content, so it
// holds only while content.instances isn't changed.
const TestInstance* SelectInstance(const OdbContent& content, const std::string& name)
{
  for (const TestInstance& i : content.instances)
    if (i.instanceName == name) return &i;
  return name.empty() || name == content.assemblyName ? &content.root : nullptr;
}

bool SelectHolds(const TestInstance& instance, bool nodes, int label)
{
  if (nodes)
    return std::any_of(instance.nodeList.begin(), instance.nodeList.end(),
                       [&](const odbapi::Node& n) { return n.label == label; });
  return std::any_of(instance.elementList.begin(), instance.elementList.end(),
                     [&](const odbapi::Element& e) { return e.label == label; });
}

}  // namespace

const odbapi::SetView& SelectAddSet(OdbTestAdapter& adapter, OdbContent& content, bool nodes,
                                    const std::string& name, const std::string& instance,
                                    const std::vector<int>& labels)
{
  // The request is logged as not made before anything is checked, so a failed one stays in the log
  // with made false; only the end of the function turns it true.
  content.setLog.push_back({nodes, name, instance, labels, false});
  adapter.Touch(nodes ? "Assembly::addNodeSet" : "Assembly::addElementSet");
  const TestInstance* owner = SelectInstance(content, instance);
  if (!owner) throw odbapi::Error("Instance " + instance + " not found");
  // One unknown label refuses the whole set before it is stored. An empty list passes and gives an
  // empty set.
  for (int label : labels)
    if (!SelectHolds(*owner, nodes, label))
      throw odbapi::Error(std::string(nodes ? "Invalid node label " : "Invalid element label ") +
                          std::to_string(label) + " in instance " + instance);
  auto set = std::make_shared<TestSet>();
  set->setName = name;
  set->labels = {{instance, labels}};
  content.selectionSets.push_back(set);
  content.setLog.back().made = true;
  return *set;
}

}  // namespace odbtest
