#pragma once
// One application on Qt's offscreen platform for the targets that need the application's
// objects, with its settings in a scratch folder. The targets share it: the replay
// program links them all into one process, which can hold only one application.
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "KxCommandItem.h"
#include "KxCommandTableBase.h"
#include "MqApplication.h"
#include "MqCommandHandler.h"

namespace fuzz {

// Null when the application cannot be initialised.
inline MqApplication* Application()
{
  static MqApplication* application = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static char name[] = "PyxQuarn";
    static char* argv[] = {name, nullptr};
    static int argc = 1;
    // Settings go to a scratch folder, not the user's.
    const std::string settings = ScratchPath("settings");
    setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
    auto* app = new MqApplication(argc, argv);
    return app->Init() ? app : nullptr;
  }();
  return application;
}

// Commands that reach files or programs named by the input (run, cd, log, source, image,
// movie, KxF, KxFx, STL and universal-file exports, the signing of archives, import
// image, project open/saveas, database add and createphaseresponse, result sample, plot
// newkxf, saveimage and exportdata, cut-plane slices, particle-trace export, the Deved
// reader's "transvalor" exports, the report builder's "rep" captures and "reporter",
// which start the builder program, the internal command list, KxF dump and property and
// HTML documentation writers, the view logo's image) or end the program (exit,
// exitonerror):
// looked up and echoed by the command targets, never run.
inline bool ActsOutsideProcess(int id)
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
    case 100178:
    case 100179:
    case 100180:
    case 100181:
    case 100182:
    case 100183:
    case 100184:
    case 100185:
    case 100186:
    case 100188:
    case 100189:
    case 100190:
    case 100192:
    case 100193:
    case 100194:
    case 100195:
    case 100196:
    case 100197:
    case 100198:
    case 100199:
    case 100200:
    case 100201:
    case 100202:
    case 100003:
    case 100005:
    case 100006:
    case 100086:
    case 100010:
    case 100018:
    case 100020:
    case 100021:
    case 100121:
    case 100142:
    case 100244:
    case 100251:
    case 100252:
    case 100254:
    case 100056:
    case 100256:  // "internal openremote" connects to a server
      return true;
    default:
      return false;
  }
}

// Each line of the text (at most 64) is completed, echoed and, unless it acts outside
// the process, run; then the project closes and the handler's switches go back.
inline void RunCommandLines(MqApplication* application, const std::string& text)
{
  MqCommandHandler* handler = application->GetCommandHandler();
  KxCommandTableBase* table = handler->GetCommandTable();
  size_t start = 0;
  int lines = 0;
  while (start <= text.size() && lines++ < 64) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const KxString line = Text(text.substr(start, end - start));
    start = end + 1;
    KxString completed, rest, parameters;
    handler->CompleteCommand(line, completed, &rest);
    const KxString echo = handler->GetEchoText(line);
    KxString trimmed = line;
    trimmed.Trim(false);
    const int found = table->FindCommand(trimmed, &parameters);
    if (found >= 0 && ActsOutsideProcess(table->GetItem(found)->GetID())) continue;
    handler->ExecuteCommand(line);
  }
  application->CloseProject();
  handler->SetStopOnError(true);
  handler->SetSuppressErrorDialog(false);
  handler->SetExitOnError(false);
}

}  // namespace fuzz
