// The plot-data export's texts: the input's lines are the curve list, the format, the
// separator and the header of "plot exportdata", run for a plot of three curves into a
// scratch file. The table is an 8-bit text file: an export whose written texts fit in it
// must succeed (others are refused and reported), and a plain table with a header in
// ASCII must begin with it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "FuzzApplication.h"
#include "FuzzPlot.h"
#include "FuzzSupport.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqPOPlot.h"

namespace {

// The largest code unit of the text (0 for an empty one).
int LargestUnit(const KxString& text)
{
  int largest = 0;
  for (int i = 0; i < text.GetLength(); i++) largest = std::max(largest, int(text[i]));
  return largest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  MqApplication* application = fuzz::Application();
  if (!application || size > 4096) return 0;
  MqPOPlot* plot = fuzz::PlotWithCurves(application);
  if (!plot) return 0;
  MqGetGlobalObjectClass(1024)->SelectObjectByID(plot->GetID(), true, false, false);
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string fields[4];
  size_t start = 0;
  for (int i = 0; i < 4; i++) {
    const size_t end = i < 3 ? text.find('\n', start) : std::string::npos;
    fields[i] = start <= text.size()
                    ? text.substr(start, end == std::string::npos ? end : end - start)
                    : std::string();
    start = end == std::string::npos ? text.size() + 1 : end + 1;
  }
  const KxString format = fuzz::Text(fields[1]);
  const KxString separator = fuzz::Text(fields[2]);
  const KxString header = fuzz::Text(fields[3]);
  const std::string path = fuzz::ScratchPath("export.txt");
  const int code = application->GetCommandHandler()->GetPlotModule().ExportData(
      fuzz::PathText(path), fuzz::Text(fields[0]), format, separator, header);
  const bool kxf = format.ToLower() == KxString(u"kxf");
  const bool fits = kxf || (LargestUnit(separator) <= 255 && LargestUnit(header) <= 255);
  fuzz::Check(code == 256 || !fits, "an export of 8-bit texts into a writable file succeeds");
  if (code == 256 && !kxf && !header.IsBlank() && LargestUnit(header) < 128) {
    // The file's bytes, not a line reader's view of them: the header may hold any line
    // ends.
    std::string expected;
    for (int i = 0; i < header.GetLength(); i++) expected += char(header[i]);
    expected += '\n';
    std::ifstream in(path, std::ios::binary);
    std::string written(expected.size(), '\0');
    in.read(&written[0], std::streamsize(written.size()));
    fuzz::Check(in.gcount() == std::streamsize(expected.size()) && written == expected,
                "the table begins with the header");
  }
  return 0;
}
