// The writer side of the test adapter: parts receiving nodes and elements, their
// instances, root-assembly sets, datum systems, sections, steps, frames and field
// outputs, each call written to the write log as one line (or a line with indented
// member lines). A created database stays registered under its path, so that it reopens
// with what was written.
#pragma once

#include "OdbTestMesh.h"
#include "vdm/odbapi/odbapi.h"

#include <memory>
#include <string>
#include <vector>

namespace odbtest {

struct OdbContent;

// The process-wide write log; a test clears it before it writes.
inline std::vector<std::string>& WriteLog()
{
  static std::vector<std::string> log;
  return log;
}
inline void WriteLogLine(std::string line)
{
  WriteLog().push_back(std::move(line));
}
// The log as one text, a line each.
std::string WriteLogText();

// Numbers as the log shows them: the shortest form that reads back equal for a float.
std::string WriteLogNumber(double v);
std::string WriteLogRow(const std::vector<double>& row);

// A part being written: what it holds becomes an instance's content at addInstance.
class TestPart : public odbapi::PartWriter {
 public:
  void addNodes(const std::vector<odbapi::Node>& nodes, const std::string& setName) override;
  void addElements(const std::vector<odbapi::Element>& elements, const std::string& setName,
                   const odbapi::SectionCategory& category) override;

  std::string name;
  int dimension = 0, type = 0;
  TestInstance content;  // nodes, elements, categories and the part's own sets
};

// What the database overrides of the writer side do.
odbapi::PartWriter& WriterAddPart(OdbContent& content, const std::string& name, int dimension,
                                  int type);
void WriterAddInstance(OdbContent& content, const std::string& name, const std::string& part);
const odbapi::SetView& WriterAddSet(OdbContent& content, bool nodes, const std::string& name,
                                    const std::string& instance, const std::vector<int>& labels);
void WriterAddDatum(OdbContent& content, const std::string& name, int type,
                    const odbapi::Vec3& origin, const odbapi::Vec3& point1,
                    const odbapi::Vec3& point2);
void WriterAddSection(OdbContent& content, const odbapi::SectionInfo& section);
odbapi::Step& WriterAddStep(OdbContent& content, const std::string& name,
                            const std::string& description, int domain, double timePeriod);
// The results' writer side (OdbTestSteps.cpp): a new step of the content, whose frames
// and field outputs know the content's model (element-node rows are matched to its
// elements' nodes), and the log lines.
odbapi::Step& WriterNewStep(OdbContent& content, const std::string& name, int domain);
void WriterLogFrame(const std::string& step, int increment, double value,
                    const std::string& description);
void WriterLogField(const std::string& name, const std::string& description, int type,
                    const std::vector<std::string>& components,
                    const std::vector<std::string>& invariants);
void WriterLogData(const std::string& field, int position, const odbapi::SetView& region,
                   const std::vector<int>& labels, const std::vector<std::vector<double>>& rows,
                   const std::optional<odbapi::SectionPoint>& sectionPoint);

}  // namespace odbtest
