// The adapter plugin libpyx_odb_vendor.so: the database interface (odbapi.h) over the
// database library itself. It is the only code that includes the library's headers and
// links its nine libraries; the program loads it on first use and finds the provider
// through pyx_odb_create_provider. Built only with PYX_WITH_ODB_VENDOR=ON on a machine
// that has the library (PYX_ODB_SDK_DIR).
//
// Each member makes the calls the bridge's rules name for it, in string mode 0; kinds are
// told by the library's cast tests, given this file's name and the line of the test; every
// exception of the library leaves as one odbapi::Error with the library's text. The views
// keep copies of what the library hands out, so that nothing of it outlives its database.
#include "OdbVendorSdk.h"

#include "vdm/odbapi/odbapi.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace odbvendor {
namespace {

// Runs a call into the library; its exceptions become the interface's error.
template <class Call>
auto Guarded(Call call) -> decltype(call())
{
  // The return type is that of the call, so a lambda declared to return a reference passes it
  // through. An odbapi::Error thrown inside the lambda matches neither handler and leaves
  // unchanged, as do standard exceptions.
  try {
    return call();
  } catch (const odb_Exception& e) {
    throw odbapi::Error(MessageOf(e));
  } catch (const nex_Exception& e) {
    throw odbapi::Error(MessageOf(e));
  }
}

// Reads three floats, so v must point at no fewer.
odbapi::Vec3 Point(const float* v)
{
  return {v[0], v[1], v[2]};
}

std::vector<int> Ints(const odb_SequenceInt& s)
{
  std::vector<int> out;
  for (int i = 0; i < s.size(); ++i) out.push_back(s[i]);
  return out;
}

// Each row keeps its own length: rows of 3 and 1 values give vectors of size 3 and 1. A table
// without rows gives an empty vector.
std::vector<std::vector<double>> Rows(const odb_SequenceSequenceDouble& s)
{
  std::vector<std::vector<double>> out;
  for (int i = 0; i < s.size(); ++i) {
    std::vector<double> row;
    for (int j = 0; j < s[i].size(); ++j) row.push_back(s[i][j]);
    out.push_back(std::move(row));
  }
  return out;
}

odbapi::SectionPoint SectionPointOf(const odb_SectionPoint& sp)
{
  return {sp.number(), Text(sp.description())};
}

odbapi::Element ElementOf(const odb_Element& e)
{
  odbapi::Element out;
  out.label = e.label();
  out.type = Text(e.type());
  // connectivity() returns a pointer and sets n through its argument. The labels are copied at
  // once, so the Element does not depend on the library's array; with n = 8, eight labels are
  // copied.
  int n = 0;
  const int* nodes = e.connectivity(n);
  out.connectivity.assign(nodes, nodes + n);
  out.sectionCategory = Text(e.sectionCategory().name());
  return out;
}

// ------------------------------------------------------------------------------ sets
class VendorSet : public odbapi::SetView {
 public:
  // Keeps an odb_Set of its own, since callers build the view from local sequences and iterators
  // that are gone when they return. The queries still go to the library on each call, inside
  // Guarded.
  explicit VendorSet(const odb_Set& set) : set_(set) {}
  std::string name() const override
  {
    return Guarded([&] { return Text(set_.name()); });
  }
  bool isInternal() const override
  {
    return Guarded([&] { return set_.isInternal(); });
  }
  std::vector<std::string> instanceNames() const override
  {
    return Guarded([&] {
      std::vector<std::string> out;
      const odb_SequenceString names = set_.instanceNames();
      for (int i = 0; i < names.size(); ++i) out.push_back(Text(names[i]));
      return out;
    });
  }
  std::vector<int> elementLabels(const std::string& instance) const override
  {
    return Guarded([&] {
      std::vector<int> out;
      const odb_SequenceElement elements = set_.elements(instance.c_str());
      for (int i = 0; i < elements.size(); ++i) out.push_back(elements[i].label());
      return out;
    });
  }
  std::vector<int> nodeLabels(const std::string& instance) const override
  {
    return Guarded([&] {
      std::vector<int> out;
      const odb_SequenceNode nodes = set_.nodes(instance.c_str());
      for (int i = 0; i < nodes.size(); ++i) out.push_back(nodes[i].label());
      return out;
    });
  }
  // Entry i is the library's face enumerator i as a plain int. Nothing here pairs a face with its
  // element.
  std::vector<int> faces(const std::string& instance) const override
  {
    return Guarded([&] {
      std::vector<int> out;
      const odb_SequenceElementFace faces = set_.faces(instance.c_str());
      for (int i = 0; i < faces.size(); ++i) out.push_back(int(faces[i]));
      return out;
    });
  }
  // Lets VendorField hand the library's own set to getSubset and addData, once it has cast the
  // interface's SetView back to VendorSet.
  const odb_Set& Native() const { return set_; }

 private:
  odb_Set set_;
};

// What instances and the root assembly share, over an odb_DiscreteEntity.
template <class Base, class Entity>
class VendorEntity : public Base {
 public:
  // The entity is held by reference, so the library object must outlive the view.
  explicit VendorEntity(Entity& entity) : entity_(entity) {}
  std::string name() const override
  {
    return Guarded([&] { return Text(entity_.name()); });
  }
  // Each kind of set has its own holder, so asking for node sets or surfaces leaves these pointers
  // valid. A second elementSets() call rebuilds the list and ends the earlier pointers.
  std::vector<const odbapi::SetView*> elementSets() const override
  {
    return Sets(elementSets_, [&] { return entity_.elementSets(); });
  }
  std::vector<const odbapi::SetView*> nodeSets() const override
  {
    return Sets(nodeSets_, [&] { return entity_.nodeSets(); });
  }
  std::vector<const odbapi::SetView*> surfaces() const override
  {
    return Sets(surfaces_, [&] { return entity_.surfaces(); });
  }
  std::vector<odbapi::SectionAssignment> sectionAssignments() const override
  {
    return Guarded([&] {
      // The regions are held as the sets are: valid until the next call.
      regions_.clear();
      std::vector<odbapi::SectionAssignment> out;
      const odb_SequenceSectionAssignment s = entity_.sectionAssignments();
      for (int i = 0; i < s.size(); ++i) {
        // Growth of regions_ moves only the unique_ptrs, so the region address placed in out stays
        // good while later assignments are added.
        regions_.push_back(std::make_unique<VendorSet>(s[i].region()));
        out.push_back(
            {Text(s[i].region().name()), Text(s[i].sectionName()), regions_.back().get()});
      }
      return out;
    });
  }
  std::vector<odbapi::BeamOrientation> beamOrientations() const override
  {
    return Guarded([&] {
      std::vector<odbapi::BeamOrientation> out;
      const odb_SequenceBeamOrientation s = entity_.beamOrientations();
      for (int i = 0; i < s.size(); ++i) {
        // Three components are read without a size check, so the sequence must have at least
        // three. The region is given by name only, whereas sectionAssignments() also hands out a
        // view of it.
        const odb_SequenceFloat v = s[i].vector();
        out.push_back({int(s[i].method()), {v[0], v[1], v[2]}, Text(s[i].region().name())});
      }
      return out;
    });
  }
  std::vector<odbapi::MaterialOrientation> materialOrientations() const override
  {
    return Guarded([&] {
      std::vector<odbapi::MaterialOrientation> out;
      const odb_SequenceMaterialOrientation s = entity_.materialOrientations();
      for (int i = 0; i < s.size(); ++i)
        out.push_back(
            {Text(s[i].csys().name()), int(s[i].axis()), s[i].angle(), Text(s[i].region().name())});
      return out;
    });
  }
  std::vector<odbapi::AnalyticSurface> analyticSurfaces() const override
  {
    return Guarded([&] {
      std::vector<odbapi::AnalyticSurface> out;
      // The list has no entry or one: the surface is fetched only after the entity says it has
      // one.
      if (!entity_.hasAnalyticSurface()) return out;
      const odb_AnalyticSurface a = entity_.analyticSurface();
      odbapi::AnalyticSurface s;
      s.name = Text(a.name());
      s.type = Text(a.type());
      s.filletRadius = a.filletRadius();
      const odb_SequenceAnalyticSurfaceSegment segments = a.segments();
      for (int i = 0; i < segments.size(); ++i)
        s.segments.push_back({Text(segments[i].type()), Rows(segments[i].data())});
      s.localCoordData = Rows(a.localCoordData());
      out.push_back(std::move(s));
      return out;
    });
  }

 protected:
  Entity& entity_;

 private:
  // Shared body of the three set queries. It takes the holder to fill and a callable that fetches
  // the repository; the fetch runs inside Guarded, so its exceptions are converted too.
  template <class Repository>
  std::vector<const odbapi::SetView*> Sets(std::vector<std::unique_ptr<VendorSet>>& held,
                                           Repository repository) const
  {
    return Guarded([&] {
      // The old views go before the repository is read. If the library throws halfway, the earlier
      // pointers are already invalid and the holder has just the sets reached so far.
      held.clear();
      std::vector<const odbapi::SetView*> out;
      // A named local, because the iterator is built on it and walks it until the loop ends.
      auto sets = repository();
      // The repository's own order: the order the bridge numbers sets by.
      odb_SetRepositoryIT it(sets);
      for (it.first(); !it.isDone(); it.next()) {
        held.push_back(std::make_unique<VendorSet>(it.currentValue()));
        out.push_back(held.back().get());
      }
      return out;
    });
  }
  // Mutable because the queries are const yet must store what they hand out as raw pointers. The
  // vectors own the views, so a caller must not delete them.
  mutable std::vector<std::unique_ptr<VendorSet>> elementSets_, nodeSets_, surfaces_, regions_;
};

// Adds the mesh queries to those of VendorEntity. Nodes, elements and section categories are
// returned by value, so unlike set pointers they stay valid after the next call and after this
// view is gone.
class VendorInstance : public VendorEntity<odbapi::Instance, odb_Instance> {
 public:
  explicit VendorInstance(odb_Instance& instance) : VendorEntity(instance) {}
  std::vector<odbapi::Node> nodes() const override
  {
    return Guarded([&] {
      std::vector<odbapi::Node> out;
      const odb_SequenceNode nodes = entity_.nodes();
      for (int i = 0; i < nodes.size(); ++i) {
        odbapi::Node n;
        n.label = nodes[i].label();
        // Three coordinates are read for each node, so the pointer must give three floats whatever
        // the dimension of the part.
        const float* c = nodes[i].coordinates();
        for (int k = 0; k < 3; ++k) n.coordinates[k] = c[k];
        out.push_back(n);
      }
      return out;
    });
  }
  std::vector<odbapi::Element> elements() const override
  {
    return Guarded([&] {
      std::vector<odbapi::Element> out;
      const odb_SequenceElement elements = entity_.elements();
      for (int i = 0; i < elements.size(); ++i) out.push_back(ElementOf(elements[i]));
      return out;
    });
  }
  std::vector<odbapi::SectionCategory> sectionCategories() const override
  {
    return Guarded([&] {
      std::vector<odbapi::SectionCategory> out;
      const odb_SequenceSectionCategory cats = entity_.sectionCategories();
      for (int i = 0; i < cats.size(); ++i) {
        // Starts with an empty point list, which the loop below fills; a category without section
        // points is still reported.
        odbapi::SectionCategory c{Text(cats[i].name()), Text(cats[i].description()), {}};
        const odb_SequenceSectionPoint points = cats[i].sectionPoints();
        for (int k = 0; k < points.size(); ++k)
          c.sectionPoints.push_back(SectionPointOf(points[k]));
        out.push_back(std::move(c));
      }
      return out;
    });
  }
};

// Adds the instances, coordinate systems, constraints and writing calls to the shared entity
// queries. Views made for reading are replaced on the next read of their kind, while sets made by
// addNodeSet() and addElementSet() are kept apart in written_.
class VendorAssembly : public VendorEntity<odbapi::Assembly, odb_Assembly> {
 public:
  explicit VendorAssembly(odb_Assembly& assembly) : VendorEntity(assembly) {}
  std::vector<const odbapi::Instance*> instances() const override
  {
    return Guarded([&] {
      // Destroys the earlier VendorInstance views together with the sets they hold, so Instance
      // pointers and the SetView pointers taken from them both end here.
      instances_.clear();
      std::vector<const odbapi::Instance*> out;
      odb_InstanceRepositoryIT it(entity_.instances());
      for (it.first(); !it.isDone(); it.next()) {
        instances_.push_back(std::make_unique<VendorInstance>(it.currentValue()));
        out.push_back(instances_.back().get());
      }
      return out;
    });
  }
  std::vector<odbapi::DatumCsys> datumCsyses() const override
  {
    return Guarded([&] {
      std::vector<odbapi::DatumCsys> out;
      odb_DatumCsysRepositoryIT it(entity_.datumCsyses());
      for (it.first(); !it.isDone(); it.next()) {
        // The name comes from the repository key, not from the object. Origin and axes are copied
        // into Vec3 values, so the result does not depend on the iterator.
        const odb_DatumCsys& c = it.currentValue();
        out.push_back({Text(it.currentKey()), int(c.type()), Point(c.origin()), Point(c.xAxis()),
                       Point(c.yAxis()), Point(c.zAxis())});
      }
      return out;
    });
  }
  std::vector<odbapi::Constraint> constraints() const override
  {
    return Guarded([&] {
      std::vector<odbapi::Constraint> out;
      // The constraints are reached through the database that owns the assembly, although the
      // interface asks the assembly for them.
      odb_ConstraintRepositoryIT it(entity_.odb().constraints());
      for (it.first(); !it.isDone(); it.next()) {
        odbapi::Constraint c;
        c.name = Text(it.currentKey());
        const odb_Constraint& k = it.currentValue();
        // Only a display body is read in detail. Any other constraint keeps the default kind and
        // carries just its name, so the list still has one entry for each constraint in the
        // repository.
        if (k.subTypeIdentifier() == odb_DisplayBody::typeIdentifier()) {
          // The library's cast test comes before the static_cast, which checks nothing at run
          // time. The equal type identifiers above are what make that cast valid.
          nex_canDynamicCastRef(odb_DisplayBody, k, "vdmodb", __LINE__);
          const auto& body = static_cast<const odb_DisplayBody&>(k);
          c.kind = odbapi::Constraint::Kind::DisplayBody;
          c.instanceName = Text(body.instanceName());
          for (int r = 0; r < 3; ++r) {
            c.referenceNodes[r].label = body.referenceNodeLabel(r);
            c.referenceNodes[r].instanceName = Text(body.referenceNodeInstanceName(r));
          }
        }
        out.push_back(std::move(c));
      }
      return out;
    });
  }
  odbapi::Element elementFromLabel(const std::string& instance, int label) const override
  {
    return Guarded([&] {
      // An empty instance name means the assembly's own elements. Otherwise the label is looked up
      // in the named instance: ("PART-1-1", 12) asks that instance for its element 12.
      if (instance.empty()) return ElementOf(entity_.getElementFromLabel(label));
      return ElementOf(entity_.instances()[instance.c_str()].getElementFromLabel(label));
    });
  }
  const odbapi::SetView& addNodeSet(const std::string& name, const std::string& instance,
                                    const std::vector<int>& labels) override
  {
    // Without the trailing return type the lambda would return a VendorSet by value, and the
    // method would hand out a reference to a temporary.
    return Guarded([&]() -> const odbapi::SetView& {
      odb_SequenceInt seq;
      for (int l : labels) seq.append(l);
      // written_ is never cleared, so the returned reference lasts as long as this assembly view,
      // even across later nodeSets() calls, which fill a different vector.
      written_.push_back(
          std::make_unique<VendorSet>(entity_.NodeSet(name.c_str(), instance.c_str(), seq)));
      return *written_.back();
    });
  }
  const odbapi::SetView& addElementSet(const std::string& name, const std::string& instance,
                                       const std::vector<int>& labels) override
  {
    return Guarded([&]() -> const odbapi::SetView& {
      odb_SequenceInt seq;
      for (int l : labels) seq.append(l);
      written_.push_back(
          std::make_unique<VendorSet>(entity_.ElementSet(name.c_str(), instance.c_str(), seq)));
      return *written_.back();
    });
  }
  void addInstance(const std::string& name, const std::string& part) override
  {
    // The part is taken by name from the same database, so it has to be there first, for instance
    // through VendorDatabase::addPart().
    Guarded([&] { entity_.Instance(name.c_str(), entity_.odb().parts()[part.c_str()]); });
  }
  void addDatumCsysByThreePoints(const std::string& name, int type, const odbapi::Vec3& origin,
                                 const odbapi::Vec3& point1, const odbapi::Vec3& point2) override
  {
    Guarded([&] {
      // The points are handed over as arrays of three floats, so any precision beyond single is
      // lost here. The type number is cast to the library's enum without a range check.
      const float o[3] = {float(origin.x), float(origin.y), float(origin.z)};
      const float a[3] = {float(point1.x), float(point1.y), float(point1.z)};
      const float b[3] = {float(point2.x), float(point2.y), float(point2.z)};
      entity_.DatumCsysByThreePoints(name.c_str(), odb_DatumCsys::odb_DatumCsysTypeEnum(type), o, a,
                                     b);
    });
  }

 private:
  mutable std::vector<std::unique_ptr<VendorInstance>> instances_;
  std::vector<std::unique_ptr<VendorSet>> written_;
};

// ---------------------------------------------------------------------------- results
// A bulk block's arrays copied out of the library's block, so that the spans stay valid
// for the block's life.
class VendorBlock : public odbapi::BulkBlock {
 public:
  // All library calls for a block happen here, under the Guarded of VendorField::bulkDataBlocks().
  // The accessors read members only, so they need no guard.
  explicit VendorBlock(const odb_FieldBulkData& b)
  {
    position_ = int(b.position());
    instance_ = Text(b.instance().name());
    precision_ = int(b.precision());
    width_ = b.width();
    type_ = int(b.type());
    numberOfElements_ = b.numberOfElements();
    const int rows = b.length();
    Copy(elementLabels_, b.elementLabels(), rows);
    Copy(nodeLabels_, b.nodeLabels(), rows);
    Copy(integrationPoints_, b.integrationPoints(), rows);
    // The faces need a loop of their own because each enumerator is turned into an int. A null
    // pointer leaves faces_ empty, as Copy does for the other arrays.
    if (const odb_ElementFaceEnum* f = b.faces())
      for (int i = 0; i < rows; ++i) faces_.push_back(int(f[i]));
    // The data arrays have width_ values for each row: 4 rows of width 6 make 24 values to copy.
    const int values = rows * width_;
    // Precision 2 selects the double arrays, anything else the float ones. Only one pair is
    // filled, so a reader must look at precision() before choosing between data() and
    // dataDouble(); the other span is empty.
    if (precision_ == 2) {
      Copy(dataDouble_, b.dataDouble(), values);
      Copy(conjugateDouble_, b.conjugateDataDouble(), values);
    } else {
      Copy(data_, b.data(), values);
      Copy(conjugate_, b.conjugateData(), values);
    }
    // Local systems have a width of their own: 4 rows with an orientation width of 9 make 36
    // numbers. Both precisions are tried, and an absent array or a width of 0 leaves its vector
    // empty.
    const int lcs = rows * b.orientationWidth();
    Copy(localCsys_, b.localCoordSystem(), lcs);
    Copy(localCsysDouble_, b.localCoordSystemDouble(), lcs);
    if (b.sectionPoint()) sectionPoint_ = SectionPointOf(*b.sectionPoint());
  }
  int position() const override { return position_; }
  std::string instanceName() const override { return instance_; }
  int precision() const override { return precision_; }
  int width() const override { return width_; }
  int type() const override { return type_; }
  int numberOfElements() const override { return numberOfElements_; }
  // The spans point into this block's vectors and own nothing. They end with the block, which
  // VendorField drops on its next bulkDataBlocks() call.
  odbapi::Span<int> elementLabels() const override { return View(elementLabels_); }
  odbapi::Span<int> nodeLabels() const override { return View(nodeLabels_); }
  odbapi::Span<int> integrationPoints() const override { return View(integrationPoints_); }
  odbapi::Span<int> faces() const override { return View(faces_); }
  odbapi::Span<float> data() const override { return View(data_); }
  odbapi::Span<double> dataDouble() const override { return View(dataDouble_); }
  odbapi::Span<float> conjugateData() const override { return View(conjugate_); }
  odbapi::Span<double> conjugateDataDouble() const override { return View(conjugateDouble_); }
  odbapi::Span<float> localCoordSystem() const override { return View(localCsys_); }
  odbapi::Span<double> localCoordSystemDouble() const override { return View(localCsysDouble_); }
  std::optional<odbapi::SectionPoint> sectionPoint() const override { return sectionPoint_; }

 private:
  // An array the block does not have is a null pointer: it stays empty.
  template <class T>
  static void Copy(std::vector<T>& to, const T* from, int n)
  {
    if (from && n > 0) to.assign(from, from + n);
  }
  template <class T>
  static odbapi::Span<T> View(const std::vector<T>& v)
  {
    return {v.data(), v.size()};
  }
  int position_ = 0, precision_ = 1, width_ = 0, type_ = 0, numberOfElements_ = 0;
  std::string instance_;
  std::vector<int> elementLabels_, nodeLabels_, integrationPoints_, faces_;
  std::vector<float> data_, conjugate_, localCsys_;
  std::vector<double> dataDouble_, conjugateDouble_, localCsysDouble_;
  std::optional<odbapi::SectionPoint> sectionPoint_;
};

std::vector<std::string> Strings(const odb_SequenceString& s)
{
  std::vector<std::string> out;
  for (int i = 0; i < s.size(); ++i) out.push_back(Text(s[i]));
  return out;
}

// Wraps a field of a frame or a subset of one. It keeps its own odb_FieldOutput because it is also
// built straight from the result of getSubset; blocks_ owns the copies behind the pointers that
// bulkDataBlocks() returns.
class VendorField : public odbapi::FieldOutput {
 public:
  explicit VendorField(const odb_FieldOutput& field) : field_(field) {}
  std::string name() const override
  {
    return Guarded([&] { return Text(field_.name()); });
  }
  std::string description() const override
  {
    return Guarded([&] { return Text(field_.description()); });
  }
  int type() const override
  {
    return Guarded([&] { return int(field_.type()); });
  }
  bool isComplex() const override
  {
    return Guarded([&] { return field_.isComplex(); });
  }
  std::vector<std::string> componentLabels() const override
  {
    return Guarded([&] { return Strings(field_.componentLabels()); });
  }
  std::vector<std::string> validInvariants() const override
  {
    // Invariants cross the interface as the decimal text of the enumerator's number: 3 becomes
    // "3". VendorFrame::addFieldOutput() turns the text back, so the two must change together.
    return Guarded([&] {
      std::vector<std::string> out;
      const odb_SequenceInvariant inv = field_.validInvariants();
      for (int i = 0; i < inv.size(); ++i) out.push_back(std::to_string(int(inv[i])));
      return out;
    });
  }
  std::vector<int> locations() const override
  {
    return Guarded([&] {
      std::vector<int> out;
      const odb_SequenceFieldLocation loc = field_.locations();
      for (int i = 0; i < loc.size(); ++i) out.push_back(int(loc[i].position()));
      return out;
    });
  }
  std::vector<const odbapi::BulkBlock*> bulkDataBlocks() const override
  {
    return Guarded([&] {
      // Each call copies all blocks again and frees the earlier copies, along with the memory
      // behind any span into them. A caller should keep the list while it needs it, not ask twice.
      blocks_.clear();
      std::vector<const odbapi::BulkBlock*> out;
      const odb_SequenceFieldBulkData& seq = field_.bulkDataBlocks();
      for (int i = 0; i < seq.size(); ++i) {
        blocks_.push_back(std::make_unique<VendorBlock>(seq[i]));
        out.push_back(blocks_.back().get());
      }
      return out;
    });
  }
  // The caller owns the subset, which has a block list of its own, so later calls on this field do
  // not invalidate blocks taken from the subset.
  std::unique_ptr<odbapi::FieldOutput> getSubset(int position) const override
  {
    return Guarded([&] {
      return std::make_unique<VendorField>(
          field_.getSubset(odb_Enum::odb_ResultPositionEnum(position), false, true));
    });
  }
  std::unique_ptr<odbapi::FieldOutput> getSubset(const odbapi::SetView& region) const override
  {
    return Guarded([&]() -> std::unique_ptr<odbapi::FieldOutput> {
      // Only a set of this database can select values.
      const auto* set = dynamic_cast<const VendorSet*>(&region);
      // The pointer form of dynamic_cast gives null for another SetView class, which has no
      // odb_Set to pass on. The error is already the interface's type, so Guarded lets it through.
      if (!set) throw odbapi::Error("subset of a set that is not the database's");
      return std::make_unique<VendorField>(field_.getSubset(set->Native()));
    });
  }
  void addData(int position, const odbapi::SetView& region, const std::vector<int>& labels,
               const std::vector<std::vector<double>>& rows,
               const std::optional<odbapi::SectionPoint>& sectionPoint) override
  {
    Guarded([&] {
      // The set is tested before any sequence is built, so a refused call adds no values.
      const auto* set = dynamic_cast<const VendorSet*>(&region);
      if (!set) throw odbapi::Error("values for a set that is not the database's");
      // Labels and rows are handed over as given. Their counts and widths are not compared here,
      // so the caller must supply matching ones.
      odb_SequenceInt ids;
      for (int l : labels) ids.append(l);
      odb_SequenceSequenceDouble data;
      for (const auto& row : rows) {
        odb_SequenceDouble r;
        for (double v : row) r.append(v);
        data.append(r);
      }
      // The section point is passed only if there is one; otherwise the overload without it is
      // called, not the same one with an empty point.
      if (sectionPoint) {
        const odb_SectionPoint sp(sectionPoint->number, sectionPoint->description.c_str());
        field_.addData(odb_Enum::odb_ResultPositionEnum(position), set->Native(), ids, data, sp);
      } else {
        field_.addData(odb_Enum::odb_ResultPositionEnum(position), set->Native(), ids, data);
      }
    });
  }
  odb_FieldOutput& Native() { return field_; }

 private:
  mutable odb_FieldOutput field_;
  mutable std::vector<std::unique_ptr<VendorBlock>> blocks_;
};

// Refers to the library's frame and owns the field views. fieldOutputs(), get() and
// addFieldOutput() all keep their views in fields_, which sets the lifetime rule: a reference from
// any of them lasts until the next fieldOutputs() call.
class VendorFrame : public odbapi::Frame {
 public:
  explicit VendorFrame(odb_Frame& frame) : frame_(frame) {}
  int incrementNumber() const override
  {
    return Guarded([&] { return frame_.incrementNumber(); });
  }
  std::string description() const override
  {
    return Guarded([&] { return Text(frame_.description()); });
  }
  double frameValue() const override
  {
    return Guarded([&] { return double(frame_.frameValue()); });
  }
  double frequency() const override
  {
    return Guarded([&] { return double(frame_.frequency()); });
  }
  std::vector<const odbapi::FieldOutput*> fieldOutputs() const override
  {
    return Guarded([&] {
      fields_.clear();
      std::vector<const odbapi::FieldOutput*> out;
      // No VendorBlock is made while the fields are listed; a field's blocks are copied when its
      // own bulkDataBlocks() is called.
      odb_FieldOutputRepositoryIT it(frame_.fieldOutputs());
      for (it.first(); !it.isDone(); it.next()) {
        fields_.push_back(std::make_unique<VendorField>(it.currentValue()));
        out.push_back(fields_.back().get());
      }
      return out;
    });
  }
  bool isMember(const std::string& name) const override
  {
    return Guarded([&] { return frame_.fieldOutputs().isMember(name.c_str()); });
  }
  const odbapi::FieldOutput& get(const std::string& name) const override
  {
    return Guarded([&]() -> const odbapi::FieldOutput& {
      // Each call adds a view, even for a name asked for before, so references from earlier get()
      // calls remain valid. The unique_ptr keeps a view's address fixed as the vector grows.
      fields_.push_back(std::make_unique<VendorField>(frame_.fieldOutputs().get(name.c_str())));
      return *fields_.back();
    });
  }
  odbapi::FieldOutput& addFieldOutput(const std::string& name, const std::string& description,
                                      int type, const std::vector<std::string>& componentLabels,
                                      const std::vector<std::string>& validInvariants) override
  {
    return Guarded([&]() -> odbapi::FieldOutput& {
      odb_SequenceString labels;
      for (const std::string& l : componentLabels) labels.append(l.c_str());
      odb_SequenceInvariant invariants;
      // The reverse of VendorField::validInvariants(): "3" becomes the enumerator with value 3.
      // std::stoi throws a standard exception for text that does not begin with a number, and that
      // happens before the field is created.
      for (const std::string& v : validInvariants)
        invariants.append(odb_Enum::odb_InvariantEnum(std::stoi(v)));
      fields_.push_back(std::make_unique<VendorField>(
          frame_.FieldOutput(name.c_str(), description.c_str(), odb_Enum::odb_DataTypeEnum(type),
                             labels, invariants)));
      return *fields_.back();
    });
  }

 private:
  odb_Frame& frame_;
  mutable std::vector<std::unique_ptr<VendorField>> fields_;
};

// Keeps an odb_HistoryRegion of its own and returns the point and the outputs by value, so what a
// caller receives does not depend on this view.
class VendorRegion : public odbapi::HistoryRegion {
 public:
  explicit VendorRegion(const odb_HistoryRegion& region) : region_(region) {}
  std::string name() const override
  {
    return Guarded([&] { return Text(region_.name()); });
  }
  odbapi::HistoryPoint point() const override
  {
    return Guarded([&] {
      const odb_HistoryPoint& p = region_.historyPoint();
      odbapi::HistoryPoint out;
      out.position = int(p.position());
      // Node, element and section point are asked for only where the point has them; otherwise the
      // field keeps the default of odbapi::HistoryPoint.
      if (p.hasNode()) out.nodeLabel = p.node().label();
      if (p.hasElement()) out.elementLabel = p.element().label();
      out.instanceName = Text(p.instance().name());
      out.integrationPoint = p.ipNumber();
      if (p.hasSectionPoint()) out.sectionPoint = SectionPointOf(p.sectionPoint());
      return out;
    });
  }
  std::vector<odbapi::HistoryOutput> historyOutputs() const override
  {
    return Guarded([&] {
      std::vector<odbapi::HistoryOutput> out;
      odb_HistoryOutputRepositoryIT it(region_.historyOutputs());
      for (it.first(); !it.isDone(); it.next()) {
        const odb_HistoryOutput& h = it.currentValue();
        odbapi::HistoryOutput o;
        o.name = Text(h.name());
        o.description = Text(h.description());
        o.type = int(h.type());
        // Turns rows into pairs, widened to double. A row with fewer than two values is skipped
        // and values past the second are ignored: {0, 5}, {1}, {2, 7, 9} give (0, 5) and (2, 7).
        auto pairs = [](const odb_SequenceSequenceFloat& rows) {
          std::vector<std::pair<double, double>> v;
          for (int i = 0; i < rows.size(); ++i)
            if (rows[i].size() >= 2) v.emplace_back(rows[i][0], rows[i][1]);
          return v;
        };
        o.data = pairs(h.data());
        o.conjugateData = pairs(h.conjugateData());
        out.push_back(std::move(o));
      }
      return out;
    });
  }

 private:
  odb_HistoryRegion region_;
};

// Owns the views of its frames and history regions in two vectors, so renewing one list leaves the
// other's pointers valid. addFrame() shares frames_ with frames(), so a later frames() call ends
// the references addFrame() gave.
class VendorStep : public odbapi::Step {
 public:
  explicit VendorStep(odb_Step& step) : step_(step) {}
  std::string name() const override
  {
    return Guarded([&] { return Text(step_.name()); });
  }
  std::string description() const override
  {
    return Guarded([&] { return Text(step_.description()); });
  }
  std::string procedure() const override
  {
    return Guarded([&] { return Text(step_.procedure()); });
  }
  int domain() const override
  {
    return Guarded([&] { return int(step_.domain()); });
  }
  bool nlgeom() const override
  {
    return Guarded([&] { return bool(step_.nlgeom()); });
  }
  double totalTime() const override
  {
    return Guarded([&] { return double(step_.totalTime()); });
  }
  std::vector<const odbapi::Frame*> frames() const override
  {
    return Guarded([&] {
      frames_.clear();
      std::vector<const odbapi::Frame*> out;
      // Bound as a reference because VendorFrame stores references to the elements; with a local
      // copy of the sequence those could dangle once this method returns.
      odb_SequenceFrame& seq = step_.frames();
      for (int i = 0; i < seq.size(); ++i) {
        frames_.push_back(std::make_unique<VendorFrame>(seq[i]));
        out.push_back(frames_.back().get());
      }
      return out;
    });
  }
  std::vector<const odbapi::HistoryRegion*> historyRegions() const override
  {
    return Guarded([&] {
      regions_.clear();
      std::vector<const odbapi::HistoryRegion*> out;
      odb_HistoryRegionRepositoryIT it(step_.historyRegions());
      for (it.first(); !it.isDone(); it.next()) {
        regions_.push_back(std::make_unique<VendorRegion>(it.currentValue()));
        out.push_back(regions_.back().get());
      }
      return out;
    });
  }
  odbapi::Frame& addFrame(int incrementNumber, double frameValue,
                          const std::string& description) override
  {
    return Guarded([&]() -> odbapi::Frame& {
      // The frame value is narrowed to float for the library: 0.1 goes in as about 0.1000000015,
      // so a value read back need not equal the double passed here.
      odb_Frame& f = step_.Frame(incrementNumber, float(frameValue), description.c_str());
      frames_.push_back(std::make_unique<VendorFrame>(f));
      return *frames_.back();
    });
  }
  void setDefaultDeformedField(const odbapi::FieldOutput& field) override
  {
    Guarded([&] {
      auto* f = dynamic_cast<const VendorField*>(&field);
      if (!f) throw odbapi::Error("default field that is not the database's");
      // The interface passes the field as const, while Native() is not a const member. Casting
      // const away is allowed because each VendorField is created non-const through make_unique.
      step_.setDefaultDeformedField(const_cast<VendorField*>(f)->Native());
    });
  }

 private:
  odb_Step& step_;
  mutable std::vector<std::unique_ptr<VendorFrame>> frames_;
  mutable std::vector<std::unique_ptr<VendorRegion>> regions_;
};

// --------------------------------------------------------------------------- extensions
std::optional<odbapi::MaterialTable> Behaviour(const kmaO_MaterialBehaviour& b)
{
  // A behaviour the material does not define becomes nullopt, which differs from a present one
  // whose table is empty.
  if (!b.present()) return std::nullopt;
  return odbapi::MaterialTable{Text(b.type()), bool(b.temperatureDependency()), Rows(b.table())};
}

// Turns vectors of nodes and elements into the library's parallel sequences and adds them in one
// call. The part is referenced, not owned; VendorDatabase keeps the writer alive in parts_.
class VendorPartWriter : public odbapi::PartWriter {
 public:
  explicit VendorPartWriter(odb_Part& part) : part_(part) {}
  void addNodes(const std::vector<odbapi::Node>& nodes, const std::string& setName) override
  {
    Guarded([&] {
      odb_SequenceInt labels;
      odb_SequenceSequenceFloat coords;
      // labels and coords grow together, one entry each per node. Entry i of one belongs to entry
      // i of the other, and the call below carries no other link between them.
      for (const odbapi::Node& n : nodes) {
        labels.append(n.label);
        odb_SequenceFloat c;
        for (float v : n.coordinates) c.append(v);
        coords.append(c);
      }
      part_.addNodes(labels, coords, setName.c_str());
    });
  }
  void addElements(const std::vector<odbapi::Element>& elements, const std::string& setName,
                   const odbapi::SectionCategory& category) override
  {
    Guarded([&] {
      // Needed before elements.front() below, which is undefined on an empty vector. It also means
      // that a call without elements creates no section category.
      if (elements.empty()) return;
      // The category comes first because part_.addElements() takes it as an argument; its section
      // points are added before any element refers to it.
      odb_SectionCategory& cat =
          part_.odb().SectionCategory(category.name.c_str(), category.description.c_str());
      for (const odbapi::SectionPoint& sp : category.sectionPoints)
        cat.SectionPoint(sp.number, sp.description.c_str());
      odb_SequenceInt labels;
      odb_SequenceSequenceInt connectivity;
      for (const odbapi::Element& e : elements) {
        labels.append(e.label);
        odb_SequenceInt c;
        for (int n : e.connectivity) c.append(n);
        connectivity.append(c);
      }
      // One type name serves the whole call, taken from the first element. All elements passed
      // must share it, so a mix of two types needs two calls.
      part_.addElements(labels, connectivity, elements.front().type.c_str(), setName.c_str(), cat);
    });
  }

 private:
  odb_Part& part_;
};

// Owns the views but not the library's database: odb_ is a reference, and destroying this object
// closes nothing, so close() has to be called. The root assembly, steps and part writers live
// here, and references to them end with this object at the latest.
class VendorDatabase : public odbapi::Database {
 public:
  VendorDatabase(odb_Odb& odb, std::string path) : odb_(odb), path_(std::move(path)) {}
  std::string path() const override { return path_; }
  std::string jobVersion() const override
  {
    return Guarded([&] { return Text(odb_.jobData().version()); });
  }
  std::string jobCreationTime() const override
  {
    return Guarded([&] { return Text(odb_.jobData().creationTime()); });
  }
  std::string analysisTitle() const override
  {
    return Guarded([&] { return Text(odb_.analysisTitle()); });
  }
  bool hasSectorDefinition() const override
  {
    return Guarded([&] { return bool(odb_.hasSectorDefinition()); });
  }
  odbapi::SectorDefinition sectorDefinition() const override
  {
    return Guarded([&] {
      const odb_SectorDefinition& s = odb_.sectorDefinition();
      odbapi::SectorDefinition out;
      out.numSectors = s.numSectors();
      // The axis is read as two rows of three numbers without a size check, so
      // hasSectorDefinition() should be asked first. Rows {0, 0, 0} and {0, 0, 1} fill
      // symmetryAxis[0] and symmetryAxis[1].
      const odb_SequenceSequenceFloat axis = s.symmetryAxis();
      for (int r = 0; r < 2; ++r) out.symmetryAxis[r] = {axis[r][0], axis[r][1], axis[r][2]};
      return out;
    });
  }
  odbapi::Assembly& rootAssembly() override
  {
    return Guarded([&]() -> odbapi::Assembly& {
      // Made once and kept, so each call returns the same object. Clearing or replacing it would
      // end the sets held in its written_ list.
      if (!assembly_) assembly_ = std::make_unique<VendorAssembly>(odb_.rootAssembly());
      return *assembly_;
    });
  }
  std::vector<const odbapi::Step*> steps() const override
  {
    return Guarded([&] {
      // Also drops the views made by addStep(), which share this vector, and with each step its
      // frame, field and block views. References taken before this call end here.
      steps_.clear();
      std::vector<const odbapi::Step*> out;
      odb_StepRepositoryIT it(odb_.steps());
      for (it.first(); !it.isDone(); it.next()) {
        steps_.push_back(std::make_unique<VendorStep>(it.currentValue()));
        out.push_back(steps_.back().get());
      }
      return out;
    });
  }
  std::vector<odbapi::MaterialInfo> materials() const override
  {
    return Guarded([&] {
      std::vector<odbapi::MaterialInfo> out;
      // ext is filled by extendApi() and must exist until the loop ends, since the iterator walks
      // a container obtained from it. The number 0 goes with kmaO_ApiExtension; the calls that
      // fill a kseO_ApiExtension pass 1.
      kmaO_ApiExtension ext;
      odb_.extendApi(odb_Enum::odb_ApiTypeEnum(0), ext);
      kmaO_MaterialContainerIT it(ext.materials());
      for (it.first(); !it.isDone(); it.next()) {
        const kmaO_Material& m = it.currentValue();
        // The initialisation is positional and the four behaviours have the same type, so a
        // swapped pair would still compile and mix up the tables.
        out.push_back({Text(it.currentKey()), Behaviour(m.elastic()), Behaviour(m.conductivity()),
                       Behaviour(m.density()), Behaviour(m.specificHeat())});
      }
      return out;
    });
  }
  std::vector<odbapi::SectionInfo> sections() const override
  {
    return Guarded([&] {
      std::vector<odbapi::SectionInfo> out;
      kseO_ApiExtension ext;
      odb_.extendApi(odb_Enum::odb_ApiTypeEnum(1), ext);
      kseO_SectionContainerIT it(ext.sections());
      for (it.first(); !it.isDone(); it.next()) {
        const odb_Section& s = it.currentValue();
        odbapi::SectionInfo info;
        info.name = Text(it.currentKey());
        // A section of a kind that SectionOf() does not read is left out, so the result can be
        // shorter than the container: five sections with one such kind give four entries.
        if (!SectionOf(s, info)) continue;
        out.push_back(std::move(info));
      }
      return out;
    });
  }
  std::optional<odbapi::ProfileInfo> profile(const std::string& name) const override
  {
    return Guarded([&]() -> std::optional<odbapi::ProfileInfo> {
      kseO_ApiExtension ext;
      odb_.extendApi(odb_Enum::odb_ApiTypeEnum(1), ext);
      const kbpO_ProfileContainer profiles = ext.profiles();
      // Membership is tested before the profile is fetched. The same nullopt also comes back for a
      // profile class that ProfileOf() does not read, so the caller cannot tell the two cases
      // apart.
      if (!profiles.isMember(name.c_str())) return std::nullopt;
      return ProfileOf(name, profiles.constGet(name.c_str()));
    });
  }
  odbapi::PartWriter& addPart(const std::string& name, int dimension, int type) override
  {
    return Guarded([&]() -> odbapi::PartWriter& {
      odb_Part& part = odb_.Part(name.c_str(), odb_Enum::odb_DimensionEnum(dimension),
                                 odb_Enum::odb_PartTypeEnum(type));
      // parts_ is never cleared, so a PartWriter reference lasts as long as this object, and
      // several parts can be written side by side.
      parts_.push_back(std::make_unique<VendorPartWriter>(part));
      return *parts_.back();
    });
  }
  odbapi::Step& addStep(const std::string& name, const std::string& description, int domain,
                        double timePeriod) override
  {
    return Guarded([&]() -> odbapi::Step& {
      odb_Step& s = odb_.Step(name.c_str(), description.c_str(), odb_Enum::odb_DomainEnum(domain),
                              timePeriod);
      // Kept in the vector that steps() clears, so writing through the returned reference must be
      // finished before the steps are listed.
      steps_.push_back(std::make_unique<VendorStep>(s));
      return *steps_.back();
    });
  }
  void addSection(const odbapi::SectionInfo& section) override
  {
    Guarded([&] {
      kseO_ApiExtension ext;
      odb_.extendApi(odb_Enum::odb_ApiTypeEnum(1), ext);
      // Fewer kinds are written than read: beam, membrane and composite solid sections come out of
      // SectionOf() but end in the default branch here, whose error passes Guarded unchanged.
      switch (section.kind) {
        case odbapi::SectionInfo::Kind::HomogeneousSolid:
          ext.HomogeneousSolidSection(section.name.c_str(), section.material.c_str(),
                                      section.thickness);
          break;
        case odbapi::SectionInfo::Kind::HomogeneousShell:
          // Thickness comes before material here, the reverse of the solid section call above.
          ext.HomogeneousShellSection(section.name.c_str(), section.thickness,
                                      section.material.c_str(), section.numIntPts);
          break;
        case odbapi::SectionInfo::Kind::CompositeShell: {
          // A layer without an angle is written with 0, so a nullopt from reading does not survive
          // being written.
          kseO_SequenceSectionLayer layup;
          for (const odbapi::SectionLayer& l : section.layup)
            layup.append(kseO_SectionLayer(l.thickness, l.material.c_str(),
                                           float(l.orientAngle.value_or(0.0)), l.numIntPts));
          ext.CompositeShellSection(section.name.c_str(), layup, section.symmetric);
          break;
        }
        default:
          throw odbapi::Error("section kind the writer does not make");
      }
    });
  }
  void save() override
  {
    Guarded([&] { odb_.save(); });
  }
  void close() override
  {
    Guarded([&] { odb_.close(); });
  }

 private:
  // Copies a section into its kind after the library's cast test, tried in the order the
  // bridge's rules give; false for a kind the bridge does not read.
  static bool SectionOf(const odb_Section& s, odbapi::SectionInfo& info)
  {
    using Kind = odbapi::SectionInfo::Kind;
    // Identifiers are compared for equality, so the static_cast in a branch goes to the class the
    // object reports. The caller has already set info.name; fields that do not apply to the kind
    // keep their defaults.
    const auto id = s.subTypeIdentifier();
    auto layers = [](const kseO_SequenceSectionLayer& seq) {
      std::vector<odbapi::SectionLayer> out;
      for (int i = 0; i < seq.size(); ++i) {
        const kseO_SectionLayer& l = seq.constGet(i);
        // The angle starts as nullopt and stays so if getFloat() throws nex_Exception. Catching it
        // here keeps the rest of the layer; left to Guarded, one such layer would fail the whole
        // sections() call.
        odbapi::SectionLayer layer{Text(l.material()), l.thickness(), std::nullopt, l.numIntPts()};
        // The angle is a union the library may refuse to give as a number.
        try {
          layer.orientAngle = l.orientAngle().getFloat();
        } catch (const nex_Exception&) {}
        out.push_back(std::move(layer));
      }
      return out;
    };
    if (id == kseO_HomogeneousSolidSection::typeIdentifier()) {
      nex_canDynamicCastRef(kseO_HomogeneousSolidSection, s, "vdmodb", __LINE__);
      const auto& c = static_cast<const kseO_HomogeneousSolidSection&>(s);
      info.kind = Kind::HomogeneousSolid;
      info.material = Text(c.material());
    } else if (id == kseO_BeamSection::typeIdentifier()) {
      nex_canDynamicCastRef(kseO_BeamSection, s, "vdmodb", __LINE__);
      const auto& c = static_cast<const kseO_BeamSection&>(s);
      info.kind = Kind::Beam;
      info.material = Text(c.material());
      info.profile = Text(c.profile());
      info.outputPoints = Rows(c.outputPts());
    } else if (id == kseO_MembraneSection::typeIdentifier()) {
      nex_canDynamicCastRef(kseO_MembraneSection, s, "vdmodb", __LINE__);
      const auto& c = static_cast<const kseO_MembraneSection&>(s);
      info.kind = Kind::Membrane;
      info.material = Text(c.material());
      info.thickness = c.thickness();
    } else if (id == kseO_HomogeneousShellSection::typeIdentifier()) {
      nex_canDynamicCastRef(kseO_HomogeneousShellSection, s, "vdmodb", __LINE__);
      const auto& c = static_cast<const kseO_HomogeneousShellSection&>(s);
      info.kind = Kind::HomogeneousShell;
      info.material = Text(c.material());
      info.thickness = c.thickness();
      info.numIntPts = c.numIntPts();
      // The thickness type is reduced to two values: 0 for the exact text "UNIFORM" and 1 for any
      // other text.
      info.thicknessType = Text(c.thicknessType()) == "UNIFORM" ? 0 : 1;
    } else if (id == kseO_CompositeShellSection::typeIdentifier()) {
      nex_canDynamicCastRef(kseO_CompositeShellSection, s, "vdmodb", __LINE__);
      const auto& c = static_cast<const kseO_CompositeShellSection&>(s);
      info.kind = Kind::CompositeShell;
      info.symmetric = c.symmetric();
      // Material and thickness are given per layer for this kind, so the section's own material
      // and thickness are not set.
      info.layup = layers(c.layup());
    } else if (id == kseO_CompositeSolidSection::typeIdentifier()) {
      nex_canDynamicCastRef(kseO_CompositeSolidSection, s, "vdmodb", __LINE__);
      const auto& c = static_cast<const kseO_CompositeSolidSection&>(s);
      info.kind = Kind::CompositeSolid;
      info.layup = layers(c.layup());
    } else {
      return false;
    }
    return true;
  }

  // A profile copied into its class after the cast test, in the bridge's order; its
  // dimensions in the order of the class's accessors.
  static std::optional<odbapi::ProfileInfo> ProfileOf(const std::string& name,
                                                      const kbpO_Profile& p)
  {
    using Kind = odbapi::ProfileInfo::Kind;
    odbapi::ProfileInfo info;
    // The name is the key the caller looked up, not one read from the profile.
    info.name = name;
    const auto id = p.subTypeIdentifier();
// One use makes the whole branch for a profile class: identifier test, cast test, copy and return.
// The accessor list is expanded where c is the cast profile, and it is variadic because it
// contains commas. Since a match returns, the uses need no else between them.
#define PYX_PROFILE(Class, K, ...)                       \
  if (id == Class::typeIdentifier()) {                   \
    nex_canDynamicCastRef(Class, p, "vdmodb", __LINE__); \
    const auto& c = static_cast<const Class&>(p);        \
    info.kind = Kind::K;                                 \
    info.dimensions = {__VA_ARGS__};                     \
    return info;                                         \
  }
    // Dimensions carry no names, so position is their only meaning. The box gives seven values,
    // the last being its uniform-thickness flag as 0.0 or 1.0; inserting or moving an accessor
    // would shift the indices for readers.
    PYX_PROFILE(kbpO_CircularProfile, Circular, c.r())
    PYX_PROFILE(kbpO_BoxProfile, Box, c.a(), c.b(), c.t1(), c.t2(), c.t3(), c.t4(),
                double(c.uniformThickness()))
    PYX_PROFILE(kbpO_GeneralizedProfile, Generalized, c.area(), c.i11(), c.i12(), c.i22(), c.j(),
                c.gammaO(), c.gammaW())
    PYX_PROFILE(kbpO_IProfile, I, c.l(), c.h(), c.b1(), c.b2(), c.t1(), c.t2(), c.t3())
    PYX_PROFILE(kbpO_PipeProfile, Pipe, c.r(), c.t())
    PYX_PROFILE(kbpO_RectangularProfile, Rectangular, c.a(), c.b())
    PYX_PROFILE(kbpO_TrapezoidalProfile, Trapezoidal, c.a(), c.b(), c.c(), c.d())
    if (id == kbpO_ArbitraryProfile::typeIdentifier()) {
      nex_canDynamicCastRef(kbpO_ArbitraryProfile, p, "vdmodb", __LINE__);
      // This class is described by a table and not by a fixed list of numbers. It fills
      // info.table, leaves info.dimensions alone, and so is written out without the macro.
      info.kind = Kind::Arbitrary;
      info.table = Rows(static_cast<const kbpO_ArbitraryProfile&>(p).table());
      return info;
    }
    PYX_PROFILE(kbpO_HexagonalProfile, Hexagonal, c.r(), c.t())
    PYX_PROFILE(kbpO_LProfile, L, c.a(), c.b(), c.t1(), c.t2())
    PYX_PROFILE(kbpO_TProfile, T, c.b(), c.h(), c.l(), c.tf(), c.tw())
#undef PYX_PROFILE
    return std::nullopt;
  }

  odb_Odb& odb_;
  std::string path_;
  std::unique_ptr<VendorAssembly> assembly_;
  mutable std::vector<std::unique_ptr<VendorStep>> steps_;
  std::vector<std::unique_ptr<VendorPartWriter>> parts_;
};

// Holds no state: each open() or create() wraps the library's reference in a new VendorDatabase.
// Neither of them starts the library, so calling initialize() first is left to the caller.
class VendorProvider : public odbapi::Provider {
 public:
  bool available() const override { return true; }
  void initialize() override
  {
    Guarded([] { odb_initializeAPI(); });
  }
  void finalize() override
  {
    Guarded([] { odb_finalizeAPI(); });
  }
  std::unique_ptr<odbapi::Database> open(const std::string& path, bool readOnly) override
  {
    return Guarded([&] {
      // Both of the library's open flags are set for a read and clear otherwise.
      odb_Odb& odb = openOdb(odb_String(path.c_str(), kStringMode), readOnly, readOnly);
      return std::make_unique<VendorDatabase>(odb, path);
    });
  }
  std::unique_ptr<odbapi::Database> create(const std::string& name, const std::string& title,
                                           const std::string& description,
                                           const std::string& path) override
  {
    return Guarded([&] {
      odb_Odb& odb =
          Odb(odb_String(name.c_str(), kStringMode), odb_String(title.c_str(), kStringMode),
              odb_String(description.c_str(), kStringMode), odb_String(path.c_str(), kStringMode));
      // The view remembers only the path; name, title and description go to the library and are
      // not kept here.
      return std::make_unique<VendorDatabase>(odb, path);
    });
  }
  bool isUpgradeRequired(const std::string& path) override
  {
    return Guarded(
        [&] { return bool(isUpgradeRequiredForOdb(odb_String(path.c_str(), kStringMode))); });
  }
  void upgrade(const std::string& oldPath, const std::string& newPath) override
  {
    Guarded([&] {
      upgradeOdb(odb_String(oldPath.c_str(), kStringMode),
                 odb_String(newPath.c_str(), kStringMode));
    });
  }
};

}  // namespace
}  // namespace odbvendor

// C linkage keeps the symbol's name unmangled and the attribute keeps it exported in a build that
// hides symbols, so dlsym() in loadPlugin() can find it. Ownership of the raw pointer passes to
// the caller, and loadPlugin() puts it in a unique_ptr.
extern "C" __attribute__((visibility("default"))) odbapi::Provider* pyx_odb_create_provider()
{
  // Nothing may leave a C entry: a provider that cannot be made is no provider.
  try {
    return new odbvendor::VendorProvider();
  } catch (...) {
    // Null is the failure signal: loadPlugin() then closes the plugin and reports that it gave no
    // provider.
    return nullptr;
  }
}
