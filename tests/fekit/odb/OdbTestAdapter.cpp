/*
 * Serves databases from memory in place of the installed odbapi provider, so the bridge can be
 * tested without files. The adapter maps paths to shared content; open and create wrap that
 * content in a MemoryDatabase, whose MemoryAssembly reads and changes the same object. Many of the
 * interface's calls first pass through Touch, which counts them by name and raises a failure
 * planned with FailCall. Install must come before any use through odbapi, and Restore puts back
 * the provider found before it. The adapter must outlive the databases it hands out, as they keep
 * a plain reference to it.
 */
#include "OdbTestAdapter.h"
#include "OdbTestWriter.h"

#include <algorithm>
#include <stdexcept>

namespace odbtest {
namespace {

// This holds the provider that was active before the first Install, until Restore moves it back.
std::unique_ptr<odbapi::Provider>& Saved()
{
  static std::unique_ptr<odbapi::Provider> saved;
  return saved;
}

// This pointer does not own the adapter, which was handed to odbapi::install. Null means that none
// is installed, and both Install and Restore decide by that.
OdbTestAdapter*& Current()
{
  static OdbTestAdapter* current = nullptr;
  return current;
}

// A view over the shared content that keeps no copy of it, so whatever the writing calls add is
// visible to later reads through any database of the same path. Not every getter calls Touch:
// nodes and elements, for example, are neither counted nor able to fail on request.
class MemoryAssembly : public EmptyEntityViews<odbapi::Assembly> {
 public:
  MemoryAssembly(OdbTestAdapter& adapter, std::shared_ptr<OdbContent> content, bool written)
      : adapter_(adapter), content_(std::move(content)), written_(written)
  {}
  std::string name() const override
  {
    adapter_.Touch("Assembly::name");
    return content_->assemblyName;
  }
  std::vector<const odbapi::Instance*> instances() const override
  {
    adapter_.Touch("Assembly::instances");
    std::vector<const odbapi::Instance*> out;
    // The pointers refer to the instances inside the content, not to copies, and must not be kept
    // longer than it.
    for (const TestInstance& i : content_->instances) out.push_back(&i);
    return out;
  }
  std::vector<odbapi::Node> nodes() const override { return content_->root.nodeList; }
  std::vector<odbapi::Element> elements() const override { return content_->root.elementList; }
  std::vector<odbapi::SectionCategory> sectionCategories() const override
  {
    return content_->root.categoryList;
  }
  std::vector<const odbapi::SetView*> elementSets() const override
  {
    return content_->root.elementSets();
  }
  std::vector<const odbapi::SetView*> nodeSets() const override
  {
    return content_->root.nodeSets();
  }
  std::vector<const odbapi::SetView*> surfaces() const override
  {
    return content_->root.surfaces();
  }
  std::vector<odbapi::SectionAssignment> sectionAssignments() const override
  {
    return content_->root.sectionAssignments();
  }
  std::vector<odbapi::DatumCsys> datumCsyses() const override
  {
    adapter_.Touch("Assembly::datumCsyses");
    return content_->datumCsyses;
  }
  std::vector<odbapi::Constraint> constraints() const override { return content_->constraints; }
  odbapi::Element elementFromLabel(const std::string& instance, int label) const override
  {
    return ElementOfLabel(*content_, instance, label);
  }
  const odbapi::SetView& addNodeSet(const std::string& name, const std::string& instance,
                                    const std::vector<int>& labels) override
  {
    // A database being written takes its model's sets; one being read, the selection
    // sets of partial reads, checked against its labels.
    if (!written_) return SelectAddSet(adapter_, *content_, true, name, instance, labels);
    adapter_.Touch("Assembly::addNodeSet");
    return WriterAddSet(*content_, true, name, instance, labels);
  }
  const odbapi::SetView& addElementSet(const std::string& name, const std::string& instance,
                                       const std::vector<int>& labels) override
  {
    if (!written_) return SelectAddSet(adapter_, *content_, false, name, instance, labels);
    adapter_.Touch("Assembly::addElementSet");
    return WriterAddSet(*content_, false, name, instance, labels);
  }
  void addInstance(const std::string& name, const std::string& part) override
  {
    adapter_.Touch("Assembly::addInstance");
    WriterAddInstance(*content_, name, part);
  }
  void addDatumCsysByThreePoints(const std::string& name, int type, const odbapi::Vec3& origin,
                                 const odbapi::Vec3& point1, const odbapi::Vec3& point2) override
  {
    adapter_.Touch("Assembly::addDatumCsysByThreePoints");
    WriterAddDatum(*content_, name, type, origin, point1, point2);
  }

 private:
  OdbTestAdapter& adapter_;
  std::shared_ptr<OdbContent> content_;
  bool written_;  // made by create: sets are the written model's, not selections
};

// Holding the content by shared pointer keeps an open database intact when Add or create puts
// other content under its path; only later opens see the new one.
class MemoryDatabase : public odbapi::Database {
 public:
  MemoryDatabase(OdbTestAdapter& adapter, std::string path, std::shared_ptr<OdbContent> content,
                 bool written = false)
      : adapter_(adapter),
        path_(std::move(path)),
        content_(std::move(content)),
        assembly_(adapter, content_, written)
  {}
  std::string path() const override { return path_; }
  std::string jobVersion() const override
  {
    adapter_.Touch("Database::jobVersion");
    return content_->jobVersion;
  }
  std::string jobCreationTime() const override
  {
    adapter_.Touch("Database::jobCreationTime");
    return content_->jobCreationTime;
  }
  std::string analysisTitle() const override
  {
    adapter_.Touch("Database::analysisTitle");
    return content_->analysisTitle;
  }
  bool hasSectorDefinition() const override
  {
    adapter_.Touch("Database::hasSectorDefinition");
    return content_->hasSector;
  }
  odbapi::SectorDefinition sectorDefinition() const override
  {
    adapter_.Touch("Database::sectorDefinition");
    // Callers have to ask hasSectorDefinition first. A failure planned for this call is raised
    // before this check.
    if (!content_->hasSector) throw odbapi::Error("no sector definition");
    return content_->sector;
  }
  odbapi::Assembly& rootAssembly() override
  {
    adapter_.Touch("Database::rootAssembly");
    return assembly_;
  }
  std::vector<const odbapi::Step*> steps() const override
  {
    adapter_.Touch("Database::steps");
    return StepViews(*content_);
  }
  std::vector<odbapi::MaterialInfo> materials() const override
  {
    adapter_.Touch("Database::materials");
    return content_->materials;
  }
  std::vector<odbapi::SectionInfo> sections() const override
  {
    adapter_.Touch("Database::sections");
    return content_->sections;
  }
  std::optional<odbapi::ProfileInfo> profile(const std::string& name) const override
  {
    adapter_.Touch("Database::profile");
    auto it = content_->profiles.find(name);
    if (it == content_->profiles.end()) return std::nullopt;
    return it->second;
  }
  odbapi::PartWriter& addPart(const std::string& name, int dimension, int type) override
  {
    adapter_.Touch("Database::addPart");
    return WriterAddPart(*content_, name, dimension, type);
  }
  odbapi::Step& addStep(const std::string& name, const std::string& description, int domain,
                        double timePeriod) override
  {
    adapter_.Touch("Database::addStep");
    return WriterAddStep(*content_, name, description, domain, timePeriod);
  }
  void addSection(const odbapi::SectionInfo& section) override
  {
    adapter_.Touch("Database::addSection");
    WriterAddSection(*content_, section);
  }
  // The writing calls were given the shared content itself, so nothing is left to store and saving
  // is only counted and logged.
  void save() override
  {
    adapter_.Touch("Database::save");
    ++OdbTestAdapter::Counters().save;
    WriteLogLine("save");
  }
  // Closing only counts. The content stays registered under its path and can be opened again.
  void close() override
  {
    adapter_.Touch("Database::close");
    ++OdbTestAdapter::Counters().close;
  }

 private:
  OdbTestAdapter& adapter_;
  std::string path_;
  std::shared_ptr<OdbContent> content_;
  // Declared after content_ on purpose: members are initialised in this order, and the assembly is
  // built from content_ after the constructor's argument has been moved into it.
  MemoryAssembly assembly_;
};

}  // namespace

// Only odbapi::Error is turned into text. An exception of an unrelated type, such as the
// logic_error of a foreign failure, passes through to the caller.
std::string Thrown(const std::function<void()>& call)
{
  try {
    call();
  } catch (const odbapi::Error& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

OdbBuilder& OdbBuilder::JobVersion(std::string text)
{
  content_.jobVersion = std::move(text);
  return *this;
}

OdbBuilder& OdbBuilder::CreationTime(std::string text)
{
  content_.jobCreationTime = std::move(text);
  return *this;
}

OdbBuilder& OdbBuilder::Title(std::string text)
{
  content_.analysisTitle = std::move(text);
  return *this;
}

OdbBuilder& OdbBuilder::Sector(int count, const odbapi::Vec3& axisFrom, const odbapi::Vec3& axisTo)
{
  // Without this flag sectorDefinition throws, whatever the count and axis hold.
  content_.hasSector = true;
  content_.sector.numSectors = count;
  content_.sector.symmetryAxis[0] = axisFrom;
  content_.sector.symmetryAxis[1] = axisTo;
  return *this;
}

OdbBuilder& OdbBuilder::AssemblyName(std::string name)
{
  content_.assemblyName = std::move(name);
  return *this;
}

OdbTestAdapter& OdbTestAdapter::Install()
{
  auto fresh = std::make_unique<OdbTestAdapter>();
  OdbTestAdapter* made = fresh.get();
  std::unique_ptr<odbapi::Provider> previous = odbapi::install(std::move(fresh));
  // A second Install keeps the provider found before the first.
  if (!Current()) Saved() = std::move(previous);
  // This must follow the test above, which needs the old value. On a second Install the previous
  // provider is the earlier adapter; it is not saved and is destroyed on return, so references to
  // it end there.
  Current() = made;
  Counters() = OdbCounters{};
  return *made;
}

// Without an installed adapter this does nothing, so calling it twice is harmless. The provider
// returned by install is dropped, which ends the life of the adapter and of references obtained
// from Install.
void OdbTestAdapter::Restore()
{
  if (!Current()) return;
  odbapi::install(std::move(Saved()));
  Current() = nullptr;
}

// The counters belong to no single adapter, so they can still be read after Restore. Install sets
// them back to zero.
OdbCounters& OdbTestAdapter::Counters()
{
  static OdbCounters counters;
  return counters;
}

void OdbTestAdapter::Add(const std::string& path, const OdbBuilder& builder)
{
  databases_[path] = std::make_shared<OdbContent>(builder.Content());
}

const OdbContent* OdbTestAdapter::Find(const std::string& path) const
{
  auto it = databases_.find(path);
  return it == databases_.end() ? nullptr : it->second.get();
}

// The text is looked up before the content, so opening fails even for a path that was added, and
// it does so on each attempt.
void OdbTestAdapter::FailOpen(const std::string& path, std::string text)
{
  openFaults_[path] = std::move(text);
}

void OdbTestAdapter::RequireUpgrade(const std::string& path)
{
  upgradeRequired_.push_back(path);
}

// The count runs from the adapter's creation, not from this call: after two calls of a member, nth
// = 3 fails the next one and nth = 1 never takes effect. A member has one planned failure, and a
// second replaces it.
void OdbTestAdapter::FailCall(const std::string& member, int nth, std::string text, bool foreign)
{
  callFaults_[member] = CallFault{nth, std::move(text), foreign};
}

int OdbTestAdapter::Calls(const std::string& member) const
{
  auto it = calls_.find(member);
  return it == calls_.end() ? 0 : it->second;
}

void OdbTestAdapter::Touch(const std::string& member)
{
  // Counting comes before throwing, so the failing call is included in Calls. Only the call with
  // exactly this number fails, and a retry succeeds.
  const int n = ++calls_[member];
  auto it = callFaults_.find(member);
  if (it == callFaults_.end() || it->second.nth != n) return;
  if (it->second.foreign) throw std::logic_error(it->second.text);
  throw odbapi::Error(it->second.text);
}

void OdbTestAdapter::initialize()
{
  Touch("initialize");
  ++Counters().initialize;
}

std::unique_ptr<odbapi::Database> OdbTestAdapter::open(const std::string& path, bool)
{
  Touch("open");
  auto fault = openFaults_.find(path);
  if (fault != openFaults_.end()) throw odbapi::Error(fault->second);
  auto it = databases_.find(path);
  if (it == databases_.end()) throw odbapi::Error("Cannot open file " + path);
  // Only successful opens are counted here, unlike the call count in Touch, which includes the
  // failed ones.
  ++Counters().open;
  return std::make_unique<MemoryDatabase>(*this, path, it->second);
}

std::unique_ptr<odbapi::Database> OdbTestAdapter::create(const std::string& name,
                                                         const std::string& title,
                                                         const std::string& description,
                                                         const std::string& path)
{
  Touch("create");
  WriteLogLine("create " + name + " title=\"" + title + "\" description=\"" + description +
               "\" path=" + path);
  auto content = std::make_shared<OdbContent>();
  content->analysisTitle = title;
  // Kept for reopening: a written database reads back in the same process.
  databases_[path] = content;
  ++Counters().create;
  return std::make_unique<MemoryDatabase>(*this, path, content, true);
}

bool OdbTestAdapter::isUpgradeRequired(const std::string& path)
{
  Touch("isUpgradeRequired");
  return std::find(upgradeRequired_.begin(), upgradeRequired_.end(), path) !=
         upgradeRequired_.end();
}

void OdbTestAdapter::upgrade(const std::string& oldPath, const std::string& newPath)
{
  Touch("upgrade");
  ++Counters().upgrade;
  auto it = databases_.find(oldPath);
  if (it == databases_.end()) throw odbapi::Error("Cannot open file " + oldPath);
  // The new path receives its own OdbContent, so adding to the upgraded database leaves the old
  // one's object alone. Only the new path is taken off the list; the old one still asks for an
  // upgrade unless both are the same.
  databases_[newPath] = std::make_shared<OdbContent>(*it->second);
  upgradeRequired_.erase(std::remove(upgradeRequired_.begin(), upgradeRequired_.end(), newPath),
                         upgradeRequired_.end());
}

}  // namespace odbtest
