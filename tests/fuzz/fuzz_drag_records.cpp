// The drag records of views, cases and databases, as another program could offer them
// under the same formats: the input is the record. Checks: decoding stays inside the
// bytes, and a decoded record encodes back to a record that decodes to the same ID and
// name.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "MqDragObjects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QByteArray record(reinterpret_cast<const char*>(data), int(size));
  int id = 0;
  KxString name;
  const bool decoded = MqDragObject::DecodeRecord(record, &id, &name);
  if (decoded != (size >= 5)) std::abort();
  if (!decoded) return 0;
  if (name.GetLength() > int(size - 4) / 2) std::abort();
  MqDragView view(nullptr);
  view.SetData(id, name);
  int againID = 0;
  KxString again;
  if (!MqDragView::Decode(&view, &againID, &again) || againID != id || !(again == name))
    std::abort();
  if (MqDragCase::CanDecode(&view)) std::abort();
  return 0;
}
