// The application's command lines: each line of the input goes to the application's
// command handler over its real table, with an application on Qt's offscreen platform so
// that project, case and object-class commands reach their code. Commands that act
// outside the process (start programs, change or write into folders, read other files)
// are looked up and echoed but not run.
#include <QDir>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzApplication.h"
#include "FuzzSupport.h"
#include "MqApplication.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  MqApplication* application = fuzz::Application();
  if (!application || size > 4096) return 0;
  fuzz::RunCommandLines(application, std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
