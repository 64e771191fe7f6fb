/*
 * Records a database being written: each call that adds to it first puts lines in the shared write
 * log and then changes the OdbContent in memory. Parts take nodes and elements, an instance copies
 * its part, and assembly sets, datums, sections and steps go into the content beside them. A part
 * must therefore be filled before it is instanced. Because logging comes first, a call that is
 * refused for an unknown part or a name already taken has left its line in the log. The steps'
 * frames, fields and data log through the functions at the end.
 */
#include "OdbTestWriter.h"

#include "OdbTestAdapter.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace odbtest {
namespace {

std::string WriterQuote(const std::string& text)
{
  return "\"" + text + "\"";
}

// Separates with spaces and puts none at the ends: 1, 2, 3 gives [1 2 3], an empty list [].
std::string WriterInts(const std::vector<int>& v)
{
  std::string out = "[";
  for (std::size_t i = 0; i < v.size(); ++i) out += (i ? " " : "") + std::to_string(v[i]);
  return out + "]";
}

std::string WriterTexts(const std::vector<std::string>& v)
{
  std::string out = "[";
  for (std::size_t i = 0; i < v.size(); ++i) out += (i ? " " : "") + v[i];
  return out + "]";
}

std::string WriterVec(const odbapi::Vec3& v)
{
  return "(" + WriteLogNumber(v.x) + ", " + WriteLogNumber(v.y) + ", " + WriteLogNumber(v.z) + ")";
}

const char* WriterKindName(odbapi::SectionInfo::Kind kind)
{
  switch (kind) {
    case odbapi::SectionInfo::Kind::HomogeneousSolid:
      return "HomogeneousSolid";
    case odbapi::SectionInfo::Kind::CompositeSolid:
      return "CompositeSolid";
    case odbapi::SectionInfo::Kind::HomogeneousShell:
      return "HomogeneousShell";
    case odbapi::SectionInfo::Kind::CompositeShell:
      return "CompositeShell";
    case odbapi::SectionInfo::Kind::Membrane:
      return "Membrane";
    case odbapi::SectionInfo::Kind::Beam:
      return "Beam";
  }
  return "?";
}

odbapi::Vec3 WriterUnit(double x, double y, double z)
{
  const double n = std::sqrt(x * x + y * y + z * z);
  // A vector without length has no direction; dividing by it would give NaN.
  if (n == 0.0) return {};
  return {x / n, y / n, z / n};
}

}  // namespace

std::string WriteLogText()
{
  std::string out;
  for (const std::string& line : WriteLog()) out += line + "\n";
  return out;
}

std::string WriteLogNumber(double v)
{
  // Single precision is what a database keeps: nine digits show every float exactly.
  char text[32];
  // The cast comes first, so a double and the float nearest to it give the same text: 0.1 shows as
  // 0.100000001.
  std::snprintf(text, sizeof text, "%.9g", double(float(v)));
  return text;
}

std::string WriteLogRow(const std::vector<double>& row)
{
  std::string out;
  for (std::size_t i = 0; i < row.size(); ++i) out += (i ? " " : "") + WriteLogNumber(row[i]);
  return out;
}

void TestPart::addNodes(const std::vector<odbapi::Node>& nodes, const std::string& setName)
{
  WriteLogLine("nodes " + name + " set=" + setName + " count=" + std::to_string(nodes.size()));
  auto set = std::make_shared<TestSet>();
  set->setName = setName;
  // A part has no instance yet, so its labels stand under an empty name; WriterAddInstance sets
  // the owner that tells the instance.
  set->labels.push_back({"", {}});
  for (const odbapi::Node& n : nodes) {
    WriteLogLine("  node " + std::to_string(n.label) + " (" + WriteLogNumber(n.coordinates[0]) +
                 ", " + WriteLogNumber(n.coordinates[1]) + ", " + WriteLogNumber(n.coordinates[2]) +
                 ")");
    content.nodeList.push_back(n);
    set->labels.back().second.push_back(n.label);
  }
  // Without a name the nodes are kept but no set is.
  if (!setName.empty()) content.sets.nodeSets.push_back(std::move(set));
}

void TestPart::addElements(const std::vector<odbapi::Element>& elements, const std::string& setName,
                           const odbapi::SectionCategory& category)
{
  WriteLogLine("elements " + name + " set=" + setName + " category=" + category.name +
               " description=" + WriterQuote(category.description) +
               " count=" + std::to_string(elements.size()));
  for (const odbapi::SectionPoint& sp : category.sectionPoints)
    WriteLogLine("  point " + std::to_string(sp.number) + " " + WriterQuote(sp.description));
  auto set = std::make_shared<TestSet>();
  set->setName = setName;
  set->labels.push_back({"", {}});
  for (const odbapi::Element& e : elements) {
    WriteLogLine("  element " + std::to_string(e.label) + " " + e.type + " " +
                 WriterInts(e.connectivity));
    // The elements came const, so a copy is stamped with the category's name before it is stored.
    odbapi::Element kept = e;
    kept.sectionCategory = category.name;
    content.elementList.push_back(std::move(kept));
    set->labels.back().second.push_back(e.label);
  }
  // A category is kept once per name. A later one of the same name is logged with its points, but
  // the first stays.
  bool known = false;
  for (const odbapi::SectionCategory& c : content.categoryList)
    known = known || c.name == category.name;
  if (!known) content.categoryList.push_back(category);
  if (!setName.empty()) content.sets.elementSets.push_back(std::move(set));
}

odbapi::PartWriter& WriterAddPart(OdbContent& content, const std::string& name, int dimension,
                                  int type)
{
  WriteLogLine("part " + name + " dimension=" + std::to_string(dimension) +
               " type=" + std::to_string(type));
  auto part = std::make_shared<TestPart>();
  part->name = name;
  part->dimension = dimension;
  part->type = type;
  content.parts.push_back(part);
  return *part;
}

void WriterAddInstance(OdbContent& content, const std::string& name, const std::string& part)
{
  WriteLogLine("instance " + name + " of " + part);
  for (const auto& p : content.parts) {
    if (p->name != part) continue;
    // The instance gets the part's nodes and elements as they are now; those added to the part
    // later don't reach it.
    content.instances.push_back(p->content);
    TestInstance& instance = content.instances.back();
    instance.instanceName = name;
    // The name in owner is what MemoryField::addData falls back on for sets whose labels stand
    // under an empty instance name.
    for (auto* sets : {&instance.sets.nodeSets, &instance.sets.elementSets})
      for (const auto& set : *sets) set->owner = name;
    return;
  }
  throw odbapi::Error("no part " + part);
}

const odbapi::SetView& WriterAddSet(OdbContent& content, bool nodes, const std::string& name,
                                    const std::string& instance, const std::vector<int>& labels)
{
  WriteLogLine(std::string(nodes ? "nodeset " : "elementset ") + name + " instance=" + instance +
               " labels=" + WriterInts(labels));
  // Node sets and element sets are checked apart, so one of each may share a name. The labels
  // aren't checked against the instance here, while SelectAddSet does check them.
  auto& sets = nodes ? content.root.sets.nodeSets : content.root.sets.elementSets;
  for (const auto& s : sets)
    if (s->setName == name) throw odbapi::Error("set " + name + " exists already");
  auto set = std::make_shared<TestSet>();
  set->setName = name;
  set->labels.push_back({instance, labels});
  sets.push_back(set);
  return *set;
}

void WriterAddDatum(OdbContent& content, const std::string& name, int type,
                    const odbapi::Vec3& origin, const odbapi::Vec3& point1,
                    const odbapi::Vec3& point2)
{
  WriteLogLine("datum " + name + " type=" + std::to_string(type) + " origin=" + WriterVec(origin) +
               " point1=" + WriterVec(point1) + " point2=" + WriterVec(point2));
  // The axes as the database makes them: x to point 1, y in the plane of point 2.
  odbapi::DatumCsys c;
  c.name = name;
  c.type = type;
  c.origin = origin;
  c.xAxis = WriterUnit(point1.x - origin.x, point1.y - origin.y, point1.z - origin.z);
  const odbapi::Vec3 b{point2.x - origin.x, point2.y - origin.y, point2.z - origin.z};
  const odbapi::Vec3& a = c.xAxis;
  // z is x cross the way to point 2, so point 2 gives only the side y lies on. With the origin at
  // 0, point 1 at (2, 0, 0) and point 2 at (1, 3, 0), x is (1, 0, 0), the product (0, 0, 3), z (0,
  // 0, 1) and y (0, 1, 0). Points on one line give a zero product, and then neither z nor y has a
  // direction.
  const odbapi::Vec3 z{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  c.zAxis = WriterUnit(z.x, z.y, z.z);
  const odbapi::Vec3& n = c.zAxis;
  // z and x are of unit length and at right angles, so their product needs no scaling.
  c.yAxis = {n.y * a.z - n.z * a.y, n.z * a.x - n.x * a.z, n.x * a.y - n.y * a.x};
  content.datumCsyses.push_back(c);
}

void WriterAddSection(OdbContent& content, const odbapi::SectionInfo& s)
{
  WriteLogLine("section " + std::string(WriterKindName(s.kind)) + " " + s.name + " material=" +
               WriterQuote(s.material) + " thickness=" + WriteLogNumber(s.thickness) + " points=" +
               std::to_string(s.numIntPts) + " thicknessType=" + WriterQuote(s.thicknessType));
  // An angle that isn't set prints as none, which keeps it apart from an angle of 0.
  for (const odbapi::SectionLayer& l : s.layup)
    WriteLogLine("  layer material=" + WriterQuote(l.material) +
                 " thickness=" + WriteLogNumber(l.thickness) + " angle=" +
                 (l.orientAngle ? WriteLogNumber(*l.orientAngle) : std::string("none")) +
                 " points=" + std::to_string(l.numIntPts));
  content.sections.push_back(s);
}

odbapi::Step& WriterAddStep(OdbContent& content, const std::string& name,
                            const std::string& description, int domain, double timePeriod)
{
  WriteLogLine("step " + name + " " + WriterQuote(description) +
               " domain=" + std::to_string(domain) + " period=" + WriteLogNumber(timePeriod));
  // WriterNewStep doesn't look for equal names, so it is done here. The description and the period
  // go to the log only.
  for (const odbapi::Step* s : StepViews(content))
    if (s->name() == name) throw odbapi::Error("step " + name + " exists already");
  return WriterNewStep(content, name, domain);
}

void WriterLogFrame(const std::string& step, int increment, double value,
                    const std::string& description)
{
  WriteLogLine("frame " + step + " " + std::to_string(increment) +
               " value=" + WriteLogNumber(value) + " " + WriterQuote(description));
}

void WriterLogField(const std::string& name, const std::string& description, int type,
                    const std::vector<std::string>& components,
                    const std::vector<std::string>& invariants)
{
  WriteLogLine("field " + name + " " + WriterQuote(description) + " type=" + std::to_string(type) +
               " components=" + WriterTexts(components) + " invariants=" + WriterTexts(invariants));
}

void WriterLogData(const std::string& field, int position, const odbapi::SetView& region,
                   const std::vector<int>& labels, const std::vector<std::vector<double>>& rows,
                   const std::optional<odbapi::SectionPoint>& sectionPoint)
{
  WriteLogLine("data " + field + " position=" + std::to_string(position) + " set=" + region.name() +
               " point=" +
               (sectionPoint ? std::to_string(sectionPoint->number) + " " +
                                   WriterQuote(sectionPoint->description)
                             : std::string("none")) +
               " rows=" + std::to_string(rows.size()));
  // addData logs before it compares the counts, so there can be more rows than labels; the rows
  // beyond show ? for a label. Labels without a row don't show.
  for (std::size_t r = 0; r < rows.size(); ++r)
    WriteLogLine("  " + (r < labels.size() ? std::to_string(labels[r]) : std::string("?")) + ": " +
                 WriteLogRow(rows[r]));
}

}  // namespace odbtest
