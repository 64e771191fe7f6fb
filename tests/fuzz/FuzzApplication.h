#pragma once
// One application on Qt's offscreen platform for the targets that need the application's
// objects, with its settings in a scratch folder. The targets share it: the replay
// program links them all into one process, which can hold only one application.
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "MqApplication.h"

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

}  // namespace fuzz
