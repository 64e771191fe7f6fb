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
#include "KxCommandItem.h"
#include "KxCommandTableBase.h"
#include "MqApplication.h"
#include "MqCommandHandler.h"

namespace {

// run, cd, log, source, export image save/saveall, the universal-file exports, import
// image, project open/saveas, database add and createphaseresponse, result sample,
// particletrace exportdata: each
// reaches files or programs named by the input; exit and exitonerror end the program.
bool ActsOutside(int id)
{
  switch (id) {
    case 100210:
    case 100218:
    case 100208:
    case 100206:
    case 100203:
    case 100205:
    case 100176:
    case 100177:
    case 100188:
    case 100189:
    case 100190:
    case 100202:
    case 100003:
    case 100005:
    case 100006:
    case 100086:
    case 100010:
    case 100142:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  MqApplication* application = fuzz::Application();
  if (!application || size > 4096) return 0;
  MqCommandHandler* handler = application->GetCommandHandler();
  KxCommandTableBase* table = handler->GetCommandTable();
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  int lines = 0;
  while (start <= text.size() && lines++ < 64) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const KxString line = fuzz::Text(text.substr(start, end - start));
    start = end + 1;
    KxString completed, rest, parameters;
    handler->CompleteCommand(line, completed, &rest);
    const KxString echo = handler->GetEchoText(line);
    KxString trimmed = line;
    trimmed.Trim(false);
    const int found = table->FindCommand(trimmed, &parameters);
    if (found >= 0 && ActsOutside(table->GetItem(found)->GetID())) continue;
    handler->ExecuteCommand(line);
  }
  application->CloseProject();
  handler->SetStopOnError(true);
  handler->SetSuppressErrorDialog(false);
  handler->SetExitOnError(false);
  return 0;
}
