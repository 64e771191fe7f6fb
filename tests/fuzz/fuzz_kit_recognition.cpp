// Arbitrary file bytes asked of every thin kit reader's recognition: each test reads only
// the few bytes or lines its format needs, answers without the kit, and closes the file.
// The same bytes are asked under the names whose extensions decide some tests, and of the
// description of files that nothing reads.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "FuzzFile.h"
#include "MqABAFILReader.h"
#include "MqABAInputFileReader.h"
#include "MqABAODBReader.h"
#include "MqANSInputFileReader.h"
#include "MqANSYSReader.h"
#include "MqCGNSReader.h"
#include "MqFLUMeshFileReader.h"
#include "MqFemapReader.h"
#include "MqIDEASUNVReader.h"
#include "MqLSDYNAReader.h"
#include "MqMARCReaderVdm.h"
#include "MqNASFilReader.h"
#include "MqNastranReader.h"
#include "MqUnshownFormats.h"

namespace {

template <class Reader>
void AskKitRecognition(const KxStringArray& names)
{
  Reader reader;
  reader.IsKnownDatabaseType(names);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 1 << 16) return 0;
  const std::string& path = fuzz::ScratchFile("kitrecognition");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  KxStringArray names;
  names.Add(KxString(path.c_str()));
  AskKitRecognition<MqNastranReader>(names);
  AskKitRecognition<MqABAODBReader>(names);
  AskKitRecognition<MqCGNSReader>(names);
  AskKitRecognition<MqANSYSReader>(names);
  AskKitRecognition<MqFemapReader>(names);
  AskKitRecognition<MqIDEASUNVReader>(names);
  AskKitRecognition<MqNASFilReader>(names);
  AskKitRecognition<MqFLUMeshFileReader>(names);
  AskKitRecognition<MqABAInputFileReader>(names);
  AskKitRecognition<MqANSInputFileReader>(names);
  AskKitRecognition<MqLSDYNAReader>(names);
  AskKitRecognition<MqMARCReaderVdm>(names);
  // The results reader asks every file of the list.
  names.Add(KxString(path.c_str()));
  AskKitRecognition<MqABAFILReader>(names);
  // What a file nothing reads is said to be, by its content and under a time-history name.
  MqDescribeUnshownFile(names[0]);
  const std::string& named = fuzz::ScratchFile("runT01");
  if (fuzz::WriteScratch(named, data, size)) MqDescribeUnshownFile(KxString(named.c_str()));
  return 0;
}
