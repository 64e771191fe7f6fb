// The test adapter's history output: regions of a step at a node, an element, an
// integration point or the whole model, each with its outputs of data and conjugate data,
// held in memory in the order they were built.
#include "OdbTestAdapter.h"

#include <stdexcept>
#include <utility>

namespace odbtest {

class MemoryHistoryRegion : public odbapi::HistoryRegion {
 public:
  std::string name_;
  odbapi::HistoryPoint point_;
  std::vector<odbapi::HistoryOutput> outputs_;

  std::string name() const override { return name_; }
  odbapi::HistoryPoint point() const override { return point_; }
  std::vector<odbapi::HistoryOutput> historyOutputs() const override { return outputs_; }
};

namespace {

// The history of the last step, made and registered at its first region or fault.
TestHistoryStep& HistLastStep(OdbContent& content)
{
  if (content.steps.empty()) throw std::logic_error("OdbBuilder: history before a Step");
  const std::shared_ptr<const void> step = content.steps.back();
  auto& registry = HistoryRegistry();
  const auto at = registry.find(step.get());
  if (at != registry.end())
    if (std::shared_ptr<TestHistoryStep> h = at->second.lock())
      if (h->step.lock() == step) return *h;
  auto h = std::make_shared<TestHistoryStep>();
  h->step = step;
  content.history.push_back(h);
  registry[step.get()] = h;
  // Entries of steps that are gone go with the next registration.
  for (auto it = registry.begin(); it != registry.end();)
    it = it->second.expired() ? registry.erase(it) : std::next(it);
  return *h;
}

}  // namespace

OdbBuilder& OdbBuilder::HistoryRegion(int position, std::string instance, int label, int point,
                                      std::optional<int> sectionPoint)
{
  auto r = std::make_shared<MemoryHistoryRegion>();
  r->point_.position = position;
  r->point_.instanceName = std::move(instance);
  if (position == 1)
    r->point_.nodeLabel = label;
  else
    r->point_.elementLabel = label;
  r->point_.integrationPoint = point;
  if (sectionPoint) r->point_.sectionPoint = odbapi::SectionPoint{*sectionPoint, {}};
  r->name_ = "Region " + std::to_string(HistLastStep(content_).regions.size() + 1);
  HistLastStep(content_).regions.push_back(std::move(r));
  return *this;
}

OdbBuilder& OdbBuilder::HistoryOutput(std::string name, std::vector<std::pair<double, double>> data,
                                      std::vector<std::pair<double, double>> conjugate)
{
  TestHistoryStep& h = HistLastStep(content_);
  if (h.regions.empty()) throw std::logic_error("OdbBuilder::HistoryOutput before a region");
  odbapi::HistoryOutput out;
  out.name = std::move(name);
  out.data = std::move(data);
  out.conjugateData = std::move(conjugate);
  static_cast<MemoryHistoryRegion&>(*h.regions.back()).outputs_.push_back(std::move(out));
  return *this;
}

OdbBuilder& OdbBuilder::HistoryCountFault(std::string text)
{
  HistLastStep(content_).countFault = std::move(text);
  return *this;
}

}  // namespace odbtest
