// The test adapter's results: steps, frames, field outputs and their bulk blocks, held in
// memory in the order they were built, with subsets by position and by set.
#include "OdbTestAdapter.h"
#include "OdbTestWriter.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace odbtest {
namespace {

// The one label array every row of a block has: nodes for nodal values, else elements.
bool NodeRows(int position)
{
  return position == 1;
}

}  // namespace

// One block of result rows held as parallel arrays: Rows() takes entry r of each filled label
// array for row r, and the width_ entries from r * width_ on for its values. The spans it hands
// out look straight into these vectors, so a change to a vector ends them.
class MemoryBlock : public odbapi::BulkBlock {
 public:
  int position_ = 0;
  std::string instance_;
  int width_ = 1;
  int type_ = 0;
  int elements_ = -1;  // the block's element count when its rows repeat labels
  std::vector<int> elementLabels_, nodeLabels_, integrationPoints_, faces_;
  std::vector<float> data_, conjugate_;
  std::optional<odbapi::SectionPoint> sectionPoint_;
  // Precision and local systems: a double-precision block keeps its values in the
  // double arrays only; local systems are one run of values per row.
  int precision_ = 1;
  std::vector<double> dataDouble_, conjugateDouble_;
  std::vector<float> localSystems_;
  std::vector<double> localSystemsDouble_;
  // A written block of element-node or integration-point rows: its node labels or point
  // numbers and its element count from the rows' element labels.
  void ElementRuns(const OdbContent* model);

  int position() const override { return position_; }
  std::string instanceName() const override { return instance_; }
  int precision() const override { return precision_; }
  int width() const override { return width_; }
  int type() const override { return type_; }
  int numberOfElements() const override
  {
    // A count below zero means none was set, and the labels are then counted one by one. For
    // labels 5 5 5 5 7 7 7 7 that gives 8, while ElementRuns sets 2.
    return elements_ >= 0 ? elements_ : int(elementLabels_.size());
  }
  odbapi::Span<int> elementLabels() const override { return View(elementLabels_); }
  odbapi::Span<int> nodeLabels() const override { return View(nodeLabels_); }
  odbapi::Span<int> integrationPoints() const override { return View(integrationPoints_); }
  odbapi::Span<int> faces() const override { return View(faces_); }
  odbapi::Span<float> data() const override { return View(data_); }
  odbapi::Span<double> dataDouble() const override { return View(dataDouble_); }
  odbapi::Span<float> conjugateData() const override { return View(conjugate_); }
  odbapi::Span<double> conjugateDataDouble() const override { return View(conjugateDouble_); }
  odbapi::Span<float> localCoordSystem() const override { return View(localSystems_); }
  odbapi::Span<double> localCoordSystemDouble() const override { return View(localSystemsDouble_); }
  std::optional<odbapi::SectionPoint> sectionPoint() const override { return sectionPoint_; }

  // The rows whose leading label is kept, every array cut alike.
  std::shared_ptr<MemoryBlock> Rows(const std::vector<int>& keep) const
  {
    // The copy brings along position, instance, type, width, precision and section point; the
    // arrays are then refilled from this block, whose leading labels stay whole while those of the
    // copy are cleared.
    auto out = std::make_shared<MemoryBlock>(*this);
    const std::vector<int>& lead = NodeRows(position_) ? nodeLabels_ : elementLabels_;
    auto cut = [&](const auto& from, auto& to, std::size_t per) {
      to.clear();
      // An array that doesn't hold per entries for each row, such as node labels a block never
      // had, comes out empty. With labels 1 2 3, width 2 and label 2 kept, the data entries 2 and
      // 3 are taken.
      if (from.size() != lead.size() * per) return;
      for (std::size_t r = 0; r < lead.size(); ++r)
        if (std::find(keep.begin(), keep.end(), lead[r]) != keep.end())
          to.insert(to.end(), from.begin() + r * per, from.begin() + (r + 1) * per);
    };
    cut(elementLabels_, out->elementLabels_, 1);
    cut(nodeLabels_, out->nodeLabels_, 1);
    cut(integrationPoints_, out->integrationPoints_, 1);
    cut(faces_, out->faces_, 1);
    cut(data_, out->data_, std::size_t(width_));
    cut(conjugate_, out->conjugate_, std::size_t(width_));
    cut(dataDouble_, out->dataDouble_, std::size_t(width_));
    cut(conjugateDouble_, out->conjugateDouble_, std::size_t(width_));
    // The number of values per row isn't stored, so it is worked out here: 18 values over 2 rows
    // make 9 each. The check avoids a division by zero in a block without leading labels. Values
    // that don't divide evenly fail the size test in cut and are dropped.
    if (!lead.empty()) {
      cut(localSystems_, out->localSystems_, localSystems_.size() / lead.size());
      cut(localSystemsDouble_, out->localSystemsDouble_, localSystemsDouble_.size() / lead.size());
    }
    return out;
  }

 private:
  template <class T>
  static odbapi::Span<T> View(const std::vector<T>& v)
  {
    return {v.data(), v.size()};
  }
};

// Element-node and integration-point rows come one run per element: row t of a run is at
// the element's node t in the order its connectivity was written (each run covers the
// element's nodes), or at its integration point t + 1.
void MemoryBlock::ElementRuns(const OdbContent* model)
{
  // The node order comes from the model, which is set only on fields reached through a step made
  // by WriterNewStep.
  if (!model) throw odbapi::Error("addData: element rows of a database not written");
  elements_ = 0;
  nodeLabels_.clear();
  integrationPoints_.clear();
  for (std::size_t first = 0; first < elementLabels_.size();) {
    // A run ends where the label changes. Labels 5 5 5 5 7 7 7 7 give the runs 0 to 4 and 4 to 8,
    // so two elements. Rows of one element must stand together: a label that comes back later
    // starts a new run and is counted again.
    std::size_t end = first;
    while (end < elementLabels_.size() && elementLabels_[end] == elementLabels_[first]) ++end;
    // The lookup throws for a label the instance doesn't have, so integration-point rows too need
    // known elements, though they use nothing else of the result.
    const odbapi::Element e = ElementOfLabel(*model, instance_, elementLabels_[first]);
    if (position_ == 3) {
      for (std::size_t t = first; t < end; ++t) integrationPoints_.push_back(int(t - first) + 1);
    } else if (e.connectivity.size() != end - first) {
      throw odbapi::Error("addData: element " + std::to_string(e.label) + " has " +
                          std::to_string(e.connectivity.size()) + " nodes, not " +
                          std::to_string(end - first) + " rows");
    } else {
      nodeLabels_.insert(nodeLabels_.end(), e.connectivity.begin(), e.connectivity.end());
    }
    ++elements_;
    first = end;
  }
}

// A field output as a list of blocks. The blocks are shared: a subset by position holds the same
// ones, while a subset by set holds cut copies.
class MemoryField : public odbapi::FieldOutput {
 public:
  std::string name_, description_;
  int type_ = 0;
  bool complex_ = false;
  std::vector<std::string> components_;
  std::vector<std::shared_ptr<MemoryBlock>> blocks_;
  // The model of a database being written, for the nodes of element-node rows.
  const OdbContent* model_ = nullptr;

  std::string name() const override { return name_; }
  std::string description() const override { return description_; }
  int type() const override { return type_; }
  bool isComplex() const override { return complex_; }
  std::vector<std::string> componentLabels() const override { return components_; }
  std::vector<std::string> validInvariants() const override { return {}; }
  std::vector<int> locations() const override
  {
    std::vector<int> out;
    for (const auto& b : blocks_)
      if (std::find(out.begin(), out.end(), b->position_) == out.end()) out.push_back(b->position_);
    return out;
  }
  std::vector<const odbapi::BulkBlock*> bulkDataBlocks() const override
  {
    std::vector<const odbapi::BulkBlock*> out;
    for (const auto& b : blocks_) out.push_back(b.get());
    return out;
  }
  std::unique_ptr<odbapi::FieldOutput> getSubset(int position) const override
  {
    // Copy leaves out the model, so element-node and integration-point rows can't be added to a
    // subset.
    auto out = Copy();
    for (const auto& b : blocks_)
      if (b->position_ == position) out->blocks_.push_back(b);
    return out;
  }
  std::unique_ptr<odbapi::FieldOutput> getSubset(const odbapi::SetView& region) const override
  {
    auto out = Copy();
    for (const auto& b : blocks_) {
      // The region is asked about the block's own instance. One that isn't in the region gives an
      // empty list from a TestSet, so the block loses all its rows and is left out below.
      const std::vector<int> keep = NodeRows(b->position_) ? region.nodeLabels(b->instance_)
                                                           : region.elementLabels(b->instance_);
      auto rows = b->Rows(keep);
      // A block keeps its values in one precision only; a subset without rows has none.
      if (!rows->data_.empty() || !rows->dataDouble_.empty())
        out->blocks_.push_back(std::move(rows));
    }
    return out;
  }
  void addData(int position, const odbapi::SetView& region, const std::vector<int>& labels,
               const std::vector<std::vector<double>>& rows,
               const std::optional<odbapi::SectionPoint>& sectionPoint) override
  {
    // One block of the rows, one label each, in single precision as a database keeps them.
    WriterLogData(name_, position, region, labels, rows, sectionPoint);
    if (labels.size() != rows.size()) throw odbapi::Error("addData: one label per row");
    auto b = std::make_shared<MemoryBlock>();
    b->position_ = position;
    const std::vector<std::string> instances = region.instanceNames();
    if (!instances.empty()) b->instance_ = instances.front();
    // Values written through a set of an instance are that instance's, as a database
    // read back names them.
    const auto* own = dynamic_cast<const TestSet*>(&region);
    // Sets made by TestPart hold their labels under an empty instance name; WriterAddInstance has
    // noted the instance in owner. The cast gives null for a view that isn't a TestSet, and the
    // name then stays empty.
    if (b->instance_.empty() && own) b->instance_ = own->owner;
    b->type_ = type_;
    // The first row sets the width and the rest must match it. No rows gives width 1 and a block
    // without values.
    b->width_ = rows.empty() ? 1 : int(rows.front().size());
    if (NodeRows(position))
      b->nodeLabels_ = labels;
    else
      b->elementLabels_ = labels;
    for (const auto& row : rows) {
      if (int(row.size()) != b->width_) throw odbapi::Error("addData: rows of unequal width");
      for (double v : row) b->data_.push_back(float(v));
    }
    // This needs the element labels set above, and it may throw. The block joins the field only
    // after that, so a refused call leaves the field as it was.
    if (position == 2 || position == 3) b->ElementRuns(model_);
    b->sectionPoint_ = sectionPoint;
    blocks_.push_back(std::move(b));
  }

 private:
  std::unique_ptr<MemoryField> Copy() const
  {
    auto out = std::make_unique<MemoryField>();
    out->name_ = name_;
    out->description_ = description_;
    out->type_ = type_;
    out->complex_ = complex_;
    out->components_ = components_;
    return out;
  }
};

// A frame holds its fields through shared pointers, so the references and plain pointers it hands
// out stay good when more fields are added, and RepeatFrame can let several frames hold the same
// fields.
class MemoryFrame : public odbapi::Frame {
 public:
  int increment_ = 0;
  std::string description_;
  double value_ = 0.0;
  std::vector<std::shared_ptr<MemoryField>> fields_;
  // The results scan: the frame's frequency.
  double frequency_ = 0.0;
  const OdbContent* model_ = nullptr;  // a written database's model

  int incrementNumber() const override { return increment_; }
  std::string description() const override { return description_; }
  double frameValue() const override { return value_; }
  double frequency() const override { return frequency_; }
  std::vector<const odbapi::FieldOutput*> fieldOutputs() const override
  {
    std::vector<const odbapi::FieldOutput*> out;
    for (const auto& f : fields_) out.push_back(f.get());
    return out;
  }
  bool isMember(const std::string& name) const override { return Find(name) != nullptr; }
  const odbapi::FieldOutput& get(const std::string& name) const override
  {
    if (const MemoryField* f = Find(name)) return *f;
    throw odbapi::Error("field output " + name + " not in the frame");
  }
  odbapi::FieldOutput& addFieldOutput(const std::string& name, const std::string& description,
                                      int type, const std::vector<std::string>& components,
                                      const std::vector<std::string>& invariants) override
  {
    WriterLogField(name, description, type, components, invariants);
    // Names are unique among fields added this way. The builder's Field doesn't check, and Find
    // then returns the first of equal names.
    if (Find(name)) throw odbapi::Error("field output " + name + " exists already");
    auto f = std::make_shared<MemoryField>();
    f->name_ = name;
    f->description_ = description;
    f->type_ = type;
    f->components_ = components;
    // The model goes down from step to frame to field, because addData needs the connectivity of
    // the elements it gets rows for.
    f->model_ = model_;
    fields_.push_back(f);
    return *f;
  }

 private:
  const MemoryField* Find(const std::string& name) const
  {
    for (const auto& f : fields_)
      if (f->name_ == name) return f.get();
    return nullptr;
  }
};

// A step of either origin: WriterNewStep makes those being written and gives them a model, while
// the builder's Step makes those to be read and leaves model_ null.
class MemoryStep : public odbapi::Step {
 public:
  std::string name_, procedure_;
  int domain_ = 0;
  std::vector<std::shared_ptr<MemoryFrame>> frames_;
  // The results scan: the step's description, geometric nonlinearity and start time.
  std::string description_;
  bool nlgeom_ = false;
  double totalTime_ = 0.0;
  const OdbContent* model_ = nullptr;  // a written database's model

  std::string name() const override { return name_; }
  std::string description() const override { return description_; }
  std::string procedure() const override { return procedure_; }
  int domain() const override { return domain_; }
  bool nlgeom() const override { return nlgeom_; }
  double totalTime() const override { return totalTime_; }
  std::vector<const odbapi::Frame*> frames() const override
  {
    std::vector<const odbapi::Frame*> out;
    for (const auto& f : frames_) out.push_back(f.get());
    return out;
  }
  std::vector<const odbapi::HistoryRegion*> historyRegions() const override
  {
    return HistoryRegionsOf(this);
  }
  odbapi::Frame& addFrame(int increment, double value, const std::string& description) override
  {
    WriterLogFrame(name_, increment, value, description);
    auto f = std::make_shared<MemoryFrame>();
    f->increment_ = increment;
    f->value_ = value;
    f->description_ = description;
    f->model_ = model_;
    frames_.push_back(f);
    return *f;
  }
  void setDefaultDeformedField(const odbapi::FieldOutput& field) override
  {
    // Leaves only a line in the log; the step doesn't remember the field.
    WriteLogLine("default deformed field " + name_ + " " + field.name());
  }
};

odbapi::Step& WriterNewStep(OdbContent& content, const std::string& name, int domain)
{
  auto s = std::make_shared<MemoryStep>();
  s->name_ = name;
  s->domain_ = domain;
  // The step keeps this address for its frames and fields, so content must stay where it is and
  // outlive their use of it.
  s->model_ = &content;
  content.steps.push_back(s);
  return *s;
}

std::vector<const odbapi::Step*> StepViews(const OdbContent& content)
{
  std::vector<const odbapi::Step*> out;
  for (const auto& s : content.steps) out.push_back(s.get());
  return out;
}

// The builder's results go to the last step, frame and field output; a level missing
// below is a fault of the test that builds it.
OdbBuilder& OdbBuilder::Step(std::string name, std::string procedure, int domain)
{
  auto s = std::make_shared<MemoryStep>();
  s->name_ = std::move(name);
  s->procedure_ = std::move(procedure);
  s->domain_ = domain;
  content_.steps.push_back(std::move(s));
  return *this;
}

OdbBuilder& OdbBuilder::Frame(int increment, double value, std::string description)
{
  if (content_.steps.empty()) throw std::logic_error("OdbBuilder::Frame before a Step");
  auto f = std::make_shared<MemoryFrame>();
  f->increment_ = increment;
  f->value_ = value;
  f->description_ = std::move(description);
  content_.steps.back()->frames_.push_back(std::move(f));
  return *this;
}

OdbBuilder& OdbBuilder::Field(std::string name, int type, std::vector<std::string> components,
                              bool complex)
{
  if (content_.steps.empty() || content_.steps.back()->frames_.empty())
    throw std::logic_error("OdbBuilder::Field before a Frame");
  auto f = std::make_shared<MemoryField>();
  f->name_ = std::move(name);
  f->type_ = type;
  f->components_ = std::move(components);
  f->complex_ = complex;
  content_.steps.back()->frames_.back()->fields_.push_back(std::move(f));
  return *this;
}

// Fills the block with made-up rows, one per label, which the block setters called after it can
// replace piece by piece. The type is taken from the field, so Field must be given the right one
// first.
OdbBuilder& OdbBuilder::Block(int position, std::string instance, std::vector<int> labels,
                              int width)
{
  if (content_.steps.empty() || content_.steps.back()->frames_.empty() ||
      content_.steps.back()->frames_.back()->fields_.empty())
    throw std::logic_error("OdbBuilder::Block before a Field");
  MemoryField& field = *content_.steps.back()->frames_.back()->fields_.back();
  auto b = std::make_shared<MemoryBlock>();
  b->position_ = position;
  b->instance_ = std::move(instance);
  b->width_ = width;
  b->type_ = field.type_;
  // Element-node rows have the same labels in both arrays until BlockLabels gives separate ones.
  if (NodeRows(position) || position == 2) b->nodeLabels_ = labels;
  if (!NodeRows(position)) b->elementLabels_ = labels;
  // Point numbers run 1 to 4 and start over, whatever the labels are: six labels get 1 2 3 4 1 2.
  if (position == 3)
    for (std::size_t i = 0; i < labels.size(); ++i) b->integrationPoints_.push_back(int(i % 4) + 1);
  if (position == 5) b->faces_.assign(labels.size(), 11);
  // The values count up in halves over the whole block. Two labels of width 3 get 0, 0.5, 1 and
  // 1.5, 2, 2.5, so each value shows which row and component it came from.
  for (std::size_t i = 0; i < labels.size() * std::size_t(width); ++i)
    b->data_.push_back(0.5f * float(i));
  if (field.complex_) b->conjugate_ = b->data_;
  field.blocks_.push_back(std::move(b));
  return *this;
}

OdbBuilder& OdbBuilder::BlockValues(std::vector<float> values)
{
  MemoryField& field = *content_.steps.back()->frames_.back()->fields_.back();
  // The conjugate values stay as Block made them. Rows needs width times the number of labels
  // here, or it drops the values.
  field.blocks_.back()->data_ = std::move(values);
  return *this;
}

namespace {

// The last block, for its section point, precision, local systems and label arrays.
MemoryBlock& StepsLastBlock(OdbContent& content)
{
  if (content.steps.empty() || content.steps.back()->frames_.empty() ||
      content.steps.back()->frames_.back()->fields_.empty() ||
      content.steps.back()->frames_.back()->fields_.back()->blocks_.empty())
    throw std::logic_error("OdbBuilder: a block setting before a Block");
  return *content.steps.back()->frames_.back()->fields_.back()->blocks_.back();
}

}  // namespace

OdbBuilder& OdbBuilder::BlockSectionPoint(int number, std::string description)
{
  StepsLastBlock(content_).sectionPoint_ = odbapi::SectionPoint{number, std::move(description)};
  return *this;
}

OdbBuilder& OdbBuilder::BlockDouble()
{
  MemoryBlock& b = StepsLastBlock(content_);
  b.precision_ = 2;
  // Both arrays are widened before the single ones are cleared. The subset by set cuts whichever
  // array is filled, so a block keeps its values in one of them.
  b.dataDouble_.assign(b.data_.begin(), b.data_.end());
  b.conjugateDouble_.assign(b.conjugate_.begin(), b.conjugate_.end());
  b.data_.clear();
  b.conjugate_.clear();
  return *this;
}

OdbBuilder& OdbBuilder::BlockValuesDouble(std::vector<double> values, std::vector<double> conjugate)
{
  MemoryBlock& b = StepsLastBlock(content_);
  // On the first switch to double the conjugate values are carried over. A block that is double
  // already has an empty conjugate_, and copying that would wipe the values it holds.
  if (b.precision_ != 2) b.conjugateDouble_.assign(b.conjugate_.begin(), b.conjugate_.end());
  b.precision_ = 2;
  b.data_.clear();
  b.conjugate_.clear();
  b.dataDouble_ = std::move(values);
  if (!conjugate.empty()) b.conjugateDouble_ = std::move(conjugate);
  return *this;
}

OdbBuilder& OdbBuilder::BlockLocalSystems(std::vector<double> values, bool dbl)
{
  MemoryBlock& b = StepsLastBlock(content_);
  // Only the array of the chosen precision is written; the other keeps what it had. The count per
  // row follows from the total, so the values must be a multiple of the rows.
  if (dbl)
    b.localSystemsDouble_ = std::move(values);
  else
    b.localSystems_.assign(values.begin(), values.end());
  return *this;
}

OdbBuilder& OdbBuilder::BlockLabels(std::vector<int> elements, std::vector<int> nodes,
                                    int elementCount)
{
  MemoryBlock& b = StepsLastBlock(content_);
  b.elementLabels_ = std::move(elements);
  b.nodeLabels_ = std::move(nodes);
  // A negative count makes numberOfElements fall back to the number of element labels.
  b.elements_ = elementCount;
  return *this;
}

OdbBuilder& OdbBuilder::BlockFaces(std::vector<int> codes)
{
  StepsLastBlock(content_).faces_ = std::move(codes);
  return *this;
}

OdbBuilder& OdbBuilder::IvolFrame(std::vector<TestBlock> blocks)
{
  if (content_.steps.empty()) Step("Step-1");
  // The frame's increment is the number of frames the step has so far: 0 for the first, 1 for the
  // next.
  Frame(int(content_.steps.back()->frames_.size()), 0.0, "");
  if (blocks.empty()) return *this;
  Field("IVOL", 1, {});
  MemoryField& field = *content_.steps.back()->frames_.back()->fields_.back();
  // The blocks came by value, so their arrays can be moved out. Width stays 1, which asks for one
  // value per label.
  for (TestBlock& t : blocks) {
    auto b = std::make_shared<MemoryBlock>();
    b->position_ = t.blockPosition;
    b->instance_ = std::move(t.instance);
    b->type_ = field.type_;
    b->elements_ = t.elements;
    b->elementLabels_ = std::move(t.labels);
    b->integrationPoints_ = std::move(t.points);
    b->data_ = std::move(t.values);
    field.blocks_.push_back(std::move(b));
  }
  return *this;
}

// The results scan: step properties, frame frequencies and output descriptions.
OdbBuilder& OdbBuilder::StepProps(std::string description, bool nlgeom, double totalTime)
{
  if (content_.steps.empty()) throw std::logic_error("OdbBuilder::StepProps before a Step");
  MemoryStep& s = *content_.steps.back();
  s.description_ = std::move(description);
  s.nlgeom_ = nlgeom;
  s.totalTime_ = totalTime;
  return *this;
}

OdbBuilder& OdbBuilder::FrameFrequency(double frequency)
{
  if (content_.steps.empty() || content_.steps.back()->frames_.empty())
    throw std::logic_error("OdbBuilder::FrameFrequency before a Frame");
  content_.steps.back()->frames_.back()->frequency_ = frequency;
  return *this;
}

OdbBuilder& OdbBuilder::FieldDescription(std::string description)
{
  if (content_.steps.empty() || content_.steps.back()->frames_.empty() ||
      content_.steps.back()->frames_.back()->fields_.empty())
    throw std::logic_error("OdbBuilder::FieldDescription before a Field");
  content_.steps.back()->frames_.back()->fields_.back()->description_ = std::move(description);
  return *this;
}

OdbBuilder& OdbBuilder::RepeatFrame(int times)
{
  if (content_.steps.empty() || content_.steps.back()->frames_.empty())
    throw std::logic_error("OdbBuilder::RepeatFrame before a Frame");
  auto& frames = content_.steps.back()->frames_;
  // A copy, not a reference, because push_back may move the vector's storage and end the
  // reference.
  const MemoryFrame last = *frames.back();
  for (int i = 0; i < times; ++i) {
    // The copies share the field pointers of the last frame, so a later change to such a field, as
    // by FieldDescription or BlockValues, shows in each of them, while a field added later belongs
    // to the last frame only.
    auto f = std::make_shared<MemoryFrame>(last);
    // From increment 2 and value 0.5, three repeats give 3, 4, 5 and 1.5, 2.5, 3.5.
    f->increment_ = last.increment_ + i + 1;
    f->value_ = last.value_ + double(i + 1);
    frames.push_back(std::move(f));
  }
  return *this;
}

}  // namespace odbtest
