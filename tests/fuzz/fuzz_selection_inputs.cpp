// What the selection pane reads from outside: the first byte chooses a report link or a
// node-positions text; the rest is that text. Checks: parsing stays defined, a link names
// only valid numbers (an index is never negative), and every point read is finite and
// within the float range, three coordinates a point, with no more points than lines.
#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "MqSelectionInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0) return 0;
  QByteArray text(reinterpret_cast<const char*>(data) + 1, int(size - 1));
  if (data[0] & 1) {
    const MqSelectionLink link = MqParseSelectionLink(QString::fromUtf8(text));
    if ((link.kind == MqSelectionLink::kElement || link.kind == MqSelectionLink::kNode) &&
        link.byIndex && link.number < 0)
      std::abort();
    if (link.kind == MqSelectionLink::kPart && link.partName.isEmpty()) std::abort();
    return 0;
  }
  QBuffer buffer(&text);
  if (!buffer.open(QIODevice::ReadOnly)) std::abort();
  MqNodePositions positions;
  // A small limit so that the limit itself is reached too.
  const int limit = 1 + (data[0] >> 1) % 64;
  MqReadNodePositions(buffer, &positions, limit);
  if (positions.xyz.size() % 3 != 0) std::abort();
  if (positions.GetCount() + positions.skippedLines > limit) std::abort();
  for (double value : positions.xyz)
    if (!std::isfinite(value) || std::fabs(value) > double(FLT_MAX)) std::abort();
  return 0;
}
