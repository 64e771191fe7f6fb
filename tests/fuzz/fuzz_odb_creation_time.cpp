// A database's creation time of arbitrary text: the time of day and the date the parameter
// text keeps are words of it, and its parameter record holds them cut to their fields.
#include "vdm/vdm_ModelRead.h"
#include "vdm/vdmodb_p.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string time, date;
  vdm_odbSplitCreationTime(text, &time, &date);
  if (!time.empty() &&
      (time.find(' ') != std::string::npos || text.find(time) == std::string::npos))
    __builtin_trap();
  if (date.size() > 2 * text.size() + 2) __builtin_trap();
  // The record of 200 words with a guard word behind it that the fill must leave alone.
  char record[201 * 4];
  std::memset(record, 0x5a, sizeof record);
  vdm_ModelParams params{};
  params.title = text.c_str();
  params.time = time.c_str();
  params.date = date.c_str();
  if (!vdm_ReadParamsDataset(&params, 1013, 200, record)) __builtin_trap();
  for (std::size_t i = 200 * 4; i < sizeof record; ++i)
    if (record[i] != 0x5a) __builtin_trap();
  return 0;
}
