// The surface readers on file bytes: the first line names the format ("asc", "byu",
// "stl", "wrl" or "gdf"; anything else picks one by its first byte), the rest is the
// file. A file that reads must leave every polygon inside the points.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "KxError.h"
#include "KxIFSReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  (void)fuzz::kDebugReportsOff;
  KxError::SetReporting(false);
  fuzz::Input input(data, size);
  static const struct {
    const char* key;
    int type;
  } kSurfaceFormats[] = {{"asc", 101}, {"byu", 102}, {"stl", 103}, {"wrl", 104}, {"gdf", 107}};
  const std::string key = input.Line();
  int type = kSurfaceFormats[key.empty() ? 0 : uint8_t(key[0]) % 5].type;
  for (const auto& format : kSurfaceFormats)
    if (key == format.key) type = format.type;
  std::unique_ptr<KxIFSReader> reader(KxCreateSurfaceReader(type));
  if (!reader || !reader->ReadBytes(input.Rest())) return 0;
  for (int p = 0; p < reader->GetNumPolygons(); p++) {
    const int* polygon = reader->GetPolygon(p);
    if (reader->GetPolygonSize(p) < 3) __builtin_trap();
    for (int k = 0; k < reader->GetPolygonSize(p); k++)
      if (polygon[k] < 0 || polygon[k] >= reader->GetNumPoints()) __builtin_trap();
  }
  return 0;
}
