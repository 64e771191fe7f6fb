// The elements of a test database found by label, as the root assembly hands them out to
// the readers of element-node values: an instance's own element, or one of the root
// assembly's with the instance of each of its nodes.
#include "OdbTestAdapter.h"

#include <string>

namespace odbtest {

odbapi::Element ElementOfLabel(const OdbContent& content, const std::string& instance, int label)
{
  const TestInstance* owner = instance.empty() ? &content.root : nullptr;
  for (const TestInstance& i : content.instances)
    if (!owner && i.instanceName == instance) owner = &i;
  if (owner)
    for (const odbapi::Element& e : owner->elementList)
      if (e.label == label) return e;
  throw odbapi::Error("Invalid element label " + std::to_string(label));
}

}  // namespace odbtest
