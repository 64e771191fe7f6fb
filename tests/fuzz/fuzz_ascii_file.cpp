// The text-file reader: a first line of options and read operations, then the file
// content (the rest of the input). Byte 0 of the first line picks the open flags (so
// the encoding detection runs or not), every later byte one read; the reads repeat in
// turn until the file is used up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "KxASCIIFile.h"
#include "KxArray.h"

namespace {

// One read; false when it reached the end of the file or failed.
bool Read(KxASCIIFile& file, uint8_t op, long long& mark)
{
  const int limit = (op >> 4) - 1;  // -1 (no limit) .. 14
  switch (op & 0x0F) {
    case 0: {
      KxString text;
      return file.ReadLine(text, limit);
    }
    case 1: {
      KxString text;
      return file.ReadString(text, limit);
    }
    case 2: {
      char16_t buffer[17];
      bool ended = false;
      const int n = (op >> 4) + 1;
      bool ok = file.ReadPartialLine(buffer, n, &ended);
      return ok;
    }
    case 3: {
      char16_t buffer[17];
      return file.ReadString(buffer, (op >> 4) + 1);
    }
    case 4: {
      char16_t buffer[17];
      return file.ReadLine(buffer, op >> 4);
    }
    case 5:
      return file.SkipToNextLine();
    case 6: {
      char buffer[17];
      return file.ScanString(buffer, (op >> 4) + 1);
    }
    case 7: {
      float v = 0;
      return file.ScanFloat(&v);
    }
    case 8: {
      int v = 0;
      return file.ScanInt(&v);
    }
    case 9: {
      KxStringArray lines;
      return file.ReadLines(lines, limit);
    }
    case 10:
      return file.GetPosition(&mark);
    case 11:
      // Back to a position taken before: the reader must forget what it looked ahead.
      return file.SetPosition(mark);
    case 12:
      return file.Rewind();
    default: {
      KxString text;
      return file.ReadText(text, limit, (op & 0x10) != 0);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const std::string path = fuzz::ScratchPath("text.txt");
  fuzz::Input in(data, size);
  const std::string ops = in.Line();
  if (!fuzz::WriteScratch(path, in.Rest())) return 0;

  const uint8_t options = ops.empty() ? 0 : static_cast<uint8_t>(ops[0]);
  int flags = KxFile::READ;
  if (options & 1) flags |= KxFile::TEXT;
  if (options & 2) flags |= KxFile::CCS_UNICODE;
  if (options & 4) flags |= KxFile::CCS_UTF16LE;
  KxASCIIFile file;
  if (!file.Open(fuzz::PathText(path), flags)) return 0;

  // Every whole-line read moves on, so the lines of the file bound the reads; positions
  // and rewinds may go back, hence a cap besides, small enough that an input costing
  // a whole-file read per step stays fast.
  long long mark = 0;
  const size_t count = ops.size() > 1 ? ops.size() - 1 : 1;
  for (int step = 0; step < 256; ++step) {
    const uint8_t op = ops.size() > 1 ? static_cast<uint8_t>(ops[1 + step % count]) : 0;
    if (!Read(file, op, mark) && file.GetEof()) break;
  }
  // Whatever was read, the whole file still reads line by line to its end.
  file.ClearError();
  if (file.Rewind()) {
    KxString line;
    int lines = 0;
    while (file.ReadLine(line)) {
      fuzz::Check(++lines <= static_cast<int>(size) + 1, "lines end");
    }
    fuzz::Check(!file.HasError(), "a readable file reads without error");
  }
  return 0;
}
