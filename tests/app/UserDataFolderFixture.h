#pragma once
// The user's data folder and the program's folder in scratch folders for each test, and
// the application's language reset around it.
#include <cstdlib>
#include <string>

#include "AppTestSupport.h"
#include "KxString.h"
#include "MqApplication.h"

namespace apptest {

// XDG_DATA_HOME points at the folder for the object's lifetime, then is what it was.
class ScopedDataHome {
 public:
  explicit ScopedDataHome(const std::string& folder)
  {
    const char* old = std::getenv("XDG_DATA_HOME");
    m_hadHome = old != nullptr;
    if (old) m_oldHome = old;
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
  }
  ~ScopedDataHome()
  {
    if (m_hadHome)
      setenv("XDG_DATA_HOME", m_oldHome.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }
  ScopedDataHome(const ScopedDataHome&) = delete;
  ScopedDataHome& operator=(const ScopedDataHome&) = delete;

 private:
  std::string m_oldHome;
  bool m_hadHome = false;
};

class UserDataFolderTest : public AppTest {
 protected:
  void SetUp() override
  {
    MqApplication::SetProgramFolderForTests(Kx(m_program.Path() + "/"));
    App()->SetLanguageCode(KxString(u""));
  }
  void TearDown() override
  {
    MqApplication::SetProgramFolderForTests(KxString(u""));
    App()->SetLanguageCode(KxString(u""));
  }
  // A file in the user's data folder of the program.
  std::string UserFile(const char* name) const
  {
    return m_data.Path() + "/Tarvolk/Pyxant Quarn/" + name;
  }
  std::string ProgramFile(const char* name) const { return m_program.File(name); }

  ScratchFolder m_data, m_program;

 private:
  ScopedDataHome m_home{m_data.Path()};
};

}  // namespace apptest
