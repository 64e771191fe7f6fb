/*
 * Walks one database through the provider interface and gathers departures from the rules as lines
 * of text, so that one run can report several. CheckConformance tries a missing path, opens the
 * real one and goes through steps, frames and field outputs, handing blocks to CheckBlock and
 * outputs to CheckSubsets; they all write to one Findings list. ErrorText turns throws into
 * strings, so an expected error can be compared and an unexpected one in the walk becomes one more
 * finding. Once opened, the database is closed even if the walk broke off.
 */
#include "OdbConformance.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace odbtest {
namespace {

class Findings {
 public:
  // The fold expression streams the parts in order, so Add("a", ": ", 3) stores "a: 3"; a bool is
  // written as 0 or 1.
  template <class... Parts>
  void Add(const Parts&... parts)
  {
    std::ostringstream line;
    (line << ... << parts);
    lines_.push_back(line.str());
  }
  std::vector<std::string> Take() { return std::move(lines_); }

 private:
  std::vector<std::string> lines_;
};

// Results that start with a bracket are markers, not error texts: CheckConformance compares with
// "(nothing thrown)" or tests for a leading "(", so the wordings here and there must stay in step.
template <class Call>
std::string ErrorText(Call call)
{
  try {
    call();
  } catch (const odbapi::Error& e) {
    return e.what();
  } catch (...) {
    return "(not the interface's error)";
  }
  return "(nothing thrown)";
}

// The rows of a block: one per label of the array that leads its position.
std::size_t BlockRows(const odbapi::BulkBlock& b)
{
  return b.position() == 1 ? b.nodeLabels().size : b.elementLabels().size;
}

void CheckBlock(const odbapi::BulkBlock& b, bool complex, const std::string& where, Findings& out)
{
  const std::size_t rows = BlockRows(b);
  // A negative width is taken as 0 before the cast, which would otherwise turn it into a huge
  // count.
  const std::size_t width = std::size_t(b.width() > 0 ? b.width() : 0);
  const int pos = b.position();
  struct Want {
    const char* name;
    std::size_t size;
    bool wanted;  // the position has the array
  };
  const Want arrays[] = {
      {"element labels", b.elementLabels().size, pos != 1},
      {"node labels", b.nodeLabels().size, pos == 1 || pos == 2},
      {"integration points", b.integrationPoints().size, pos == 3},
      {"faces", b.faces().size, pos == 5},
  };
  if (rows == 0) out.Add(where, ": a block without rows");
  for (const Want& a : arrays)
    if (a.wanted && a.size != rows)
      out.Add(where, ": ", a.name, " ", a.size, " for ", rows, " rows at position ", pos);
  // Precision 2 moves the values to the double arrays; the float array must then be empty, and the
  // other way round. Two rows of width 3 need 6 values, and a complex output 6 conjugates besides.
  const bool dbl = b.precision() == 2;
  const std::size_t values = dbl ? b.dataDouble().size : b.data().size;
  const std::size_t other = dbl ? b.data().size : b.dataDouble().size;
  if (values != rows * width)
    out.Add(where, ": ", values, " values for ", rows, " rows of width ", width);
  if (other != 0) out.Add(where, ": values of the other precision");
  const std::size_t conj = dbl ? b.conjugateDataDouble().size : b.conjugateData().size;
  if (conj != (complex ? rows * width : 0))
    out.Add(where, ": ", conj, " conjugate values, complex ", complex);
}

// Every (instance, position, leading label) row of an output with its values.
using RowKey = std::tuple<std::string, int, int>;
std::map<RowKey, std::vector<float>> RowsOf(const odbapi::FieldOutput& field)
{
  std::map<RowKey, std::vector<float>> rows;
  for (const odbapi::BulkBlock* b : field.bulkDataBlocks()) {
    const odbapi::Span<int> lead = b->position() == 1 ? b->nodeLabels() : b->elementLabels();
    const std::size_t width = std::size_t(b->width());
    const odbapi::Span<float> data = b->data();
    // A row is taken if its values lie wholly inside the data: with 3 values for 2 rows of width
    // 3, row 0 ends at 3 and is kept, while row 1 would end at 6 and is left out.
    for (std::size_t r = 0; r < lead.size && (r + 1) * width <= data.size; ++r) {
      // Element-node and integration-point rows repeat an element's label: the first
      // row of each label stands for it.
      rows.emplace(RowKey{b->instanceName(), b->position(), lead[r]},
                   std::vector<float>(data.data + r * width, data.data + (r + 1) * width));
    }
  }
  return rows;
}

void CheckSubsets(const odbapi::FieldOutput& field, const odbapi::SetView* region,
                  const std::string& where, Findings& out)
{
  const auto whole = RowsOf(field);
  for (int pos : field.locations()) {
    std::size_t want = 0;
    for (const odbapi::BulkBlock* b : field.bulkDataBlocks())
      if (b->position() == pos) want += BlockRows(*b);
    std::size_t got = 0;
    const auto subset = field.getSubset(pos);
    for (const odbapi::BulkBlock* b : subset->bulkDataBlocks()) {
      if (b->position() != pos)
        out.Add(where, ": subset at ", pos, " has a block at ", b->position());
      got += BlockRows(*b);
      CheckBlock(*b, field.isComplex(), where + " subset", out);
    }
    if (got != want) out.Add(where, ": subset at ", pos, " has ", got, " rows of ", want);
  }
  if (!region) return;
  const auto subset = field.getSubset(*region);
  for (const auto& [key, values] : RowsOf(*subset)) {
    const auto& [instance, pos, label] = key;
    const std::vector<int> labels =
        pos == 1 ? region->nodeLabels(instance) : region->elementLabels(instance);
    if (std::find(labels.begin(), labels.end(), label) == labels.end())
      out.Add(where, ": subset by set has label ", label, " of ", instance, " not in the set");
    // Both maps keep the first row of a label, so first rows are compared, and exactly: a subset
    // hands on values, it does not compute them.
    const auto from = whole.find(key);
    if (from == whole.end() || from->second != values)
      out.Add(where, ": subset by set row ", label, " differs from the whole output");
  }
}

template <class T, class Name>
std::vector<std::string> Names(const std::vector<const T*>& items, Name name)
{
  std::vector<std::string> out;
  for (const T* t : items) out.push_back(name(*t));
  return out;
}

std::string Joined(const std::vector<std::string>& names)
{
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ",") + n;
  return "[" + out + "]";
}

void CheckOrder(const std::vector<std::string>& first, const std::vector<std::string>& again,
                const std::vector<std::string>& expected, const std::string& what, Findings& out)
{
  if (first != again)
    out.Add(what, ": ", Joined(first), " then ", Joined(again), " on the next call");
  if (!expected.empty() && first != expected)
    out.Add(what, ": ", Joined(first), ", expected ", Joined(expected));
}

}  // namespace

std::vector<std::string> CheckConformance(odbapi::Provider& provider, const std::string& path,
                                          const ConformanceExpect& expect)
{
  Findings out;
  const std::string missing = path + ".absent-for-conformance.odb";
  const std::string text = ErrorText([&] { provider.open(missing, true); });
  if (text.find("Cannot open file") == std::string::npos)
    out.Add("open of a missing path: \"", text, "\"");
  std::unique_ptr<odbapi::Database> db;
  const std::string opened = ErrorText([&] { db = provider.open(path, true); });
  // The pointer decides, not the text: a provider that returns null without throwing is reported
  // as well, and there is nothing to walk or close.
  if (!db) {
    out.Add("open of ", path, ": \"", opened, "\"");
    return out.Take();
  }
  // One guard stands round the whole walk: a throw ends it, but the findings made so far stay in
  // out, and the text is added after them.
  const std::string failed = ErrorText([&] {
    odbapi::Assembly& root = db->rootAssembly();
    const std::string label = ErrorText([&] { root.elementFromLabel("", -2147483647); });
    if (label.find("Invalid element label") == std::string::npos)
      out.Add("element of an unknown label: \"", label, "\"");
    const odbapi::SetView* region = expect.region;
    if (!region) {
      const auto nodeSets = root.nodeSets();
      const auto elementSets = root.elementSets();
      // An element set is preferred to a node set; with neither, region stays null and
      // CheckSubsets stops after the positions.
      region = !elementSets.empty() ? elementSets.front()
               : !nodeSets.empty()  ? nodeSets.front()
                                    : nullptr;
    }
    auto stepName = [](const odbapi::Step& s) { return s.name(); };
    auto fieldName = [](const odbapi::FieldOutput& f) { return f.name(); };
    const auto steps = db->steps();
    CheckOrder(Names(steps, stepName), Names(db->steps(), stepName), expect.steps, "steps", out);
    bool firstFrame = true;
    for (const odbapi::Step* step : steps) {
      const auto frames = step->frames();
      auto frameKey = [](const odbapi::Frame& f) {
        return std::to_string(f.incrementNumber()) + ":" + f.description();
      };
      CheckOrder(Names(frames, frameKey), Names(step->frames(), frameKey), {},
                 "frames of " + step->name(), out);
      for (const odbapi::Frame* frame : frames) {
        const std::string where = step->name() + " frame " + frameKey(*frame);
        const auto fields = frame->fieldOutputs();
        CheckOrder(Names(fields, fieldName), Names(frame->fieldOutputs(), fieldName),
                   firstFrame ? expect.firstFrame : std::vector<std::string>{},
                   "field outputs of " + where, out);
        // The expected names belong to the first frame of the whole walk; with the flag cleared,
        // later frames are compared just between two calls.
        firstFrame = false;
        const std::string absent = "NO-SUCH-OUTPUT";
        if (frame->isMember(absent)) out.Add(where, ": ", absent, " is a member");
        const std::string got = ErrorText([&] { frame->get(absent); });
        // rfind from 0 tests the start alone. An interface error may have another text of its own,
        // but both markers of ErrorText begin with "(" and mean that the wrong thing, or nothing,
        // was thrown.
        if (got.rfind("(", 0) == 0) out.Add(where, ": get of an absent output: ", got);
        for (const odbapi::FieldOutput* field : fields) {
          const std::string at = where + " " + field->name();
          if (!frame->isMember(field->name())) out.Add(at, ": not a member of its frame");
          for (const odbapi::BulkBlock* b : field->bulkDataBlocks())
            CheckBlock(*b, field->isComplex(), at, out);
          CheckSubsets(*field, region, at, out);
        }
      }
    }
  });
  if (failed != "(nothing thrown)") out.Add("walk of ", path, ": \"", failed, "\"");
  // Reached after a failed walk too; a throw from close is held back so that the findings still
  // reach the caller.
  ErrorText([&] { db->close(); });
  return out.Take();
}

}  // namespace odbtest
