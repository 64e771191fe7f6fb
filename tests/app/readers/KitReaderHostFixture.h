#pragma once
// What the kit readers' tests put in the application's place: a host whose settings,
// answer and boxes the test sets and reads back, and a folder of stand-ins for the nine
// libraries of the ODB API on the loader's search path.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "KxString.h"
#include "MqVdmLibraryBindings.h"
#include "MqVdmReaderHost.h"
#include "../AppTestSupport.h"

namespace apptest {

class TestReaderHost : public MqVdmReaderHost {
 public:
  TestReaderHost() : m_before(MqVdmReaderHost::Get()) { MqVdmReaderHost::Set(this); }
  ~TestReaderHost() override { MqVdmReaderHost::Set(m_before); }

  bool ReadBool(const KxString& key, bool* value) override
  {
    auto it = bools.find(Utf8(key));
    if (it == bools.end()) return false;
    *value = it->second;
    return true;
  }
  bool ReadTriState(const KxString& key, unsigned char* value) override
  {
    *value = 255;
    auto it = tris.find(Utf8(key));
    if (it == tris.end()) return false;
    *value = it->second;
    return true;
  }
  bool Question(const KxString& title, const KxString& text) override
  {
    questions.push_back(Utf8(title) + "|" + Utf8(text));
    return answer;
  }
  void ErrorBox(const KxString& caption, const KxString& text) override
  {
    boxes.push_back(Utf8(caption) + "|" + Utf8(text));
  }

  std::map<std::string, bool> bools;
  std::map<std::string, unsigned char> tris;
  bool answer = false;
  std::vector<std::string> questions;
  std::vector<std::string> boxes;

 private:
  MqVdmReaderHost* m_before;
};

// A binding in a kit library row for the scope; the row as it was comes back afterwards.
class ScopedLibraryRow {
 public:
  ScopedLibraryRow(int type, const MqVdmLibraryBinding& binding) : m_type(type)
  {
    if (const MqVdmLibraryBinding* before = MqVdmLibraryBindings::Find(type)) m_before = *before;
    MqVdmLibraryBindings::Set(type, binding);
  }
  ~ScopedLibraryRow() { MqVdmLibraryBindings::Set(m_type, m_before); }
  ScopedLibraryRow(const ScopedLibraryRow&) = delete;
  ScopedLibraryRow& operator=(const ScopedLibraryRow&) = delete;

 private:
  int m_type;
  MqVdmLibraryBinding m_before;
};

// The nine libraries' file names in their order.
inline const std::vector<std::string>& OdbApiLibraryFiles()
{
  static const std::vector<std::string> files = {
      "libABQSMAAbuBasicUtils.so", "libABQSMABasAlloc.so",  "libABQSMABasCoreUtils.so",
      "libABQSMABasShared.so",     "libABQSMAOdbApi.so",    "libABQSMAOdbAttrEO.so",
      "libABQSMAOdbCore.so",       "libABQSMAOdbDdbOdb.so", "libABQSMASimInterface.so",
  };
  return files;
}

// Empty files of the libraries' names (all but those left out) in a folder that leads
// LD_LIBRARY_PATH for the scope.
class OdbApiLibraries {
 public:
  explicit OdbApiLibraries(const std::vector<std::string>& leftOut = {})
  {
    const char* before = std::getenv("LD_LIBRARY_PATH");
    m_hadBefore = before != nullptr;
    if (before) m_before = before;
    for (const std::string& name : OdbApiLibraryFiles()) {
      bool skip = false;
      for (const std::string& out : leftOut) skip = skip || out == name;
      if (skip) continue;
      if (std::FILE* f = std::fopen(m_folder.File(name).c_str(), "wb")) std::fclose(f);
    }
    const std::string path = m_folder.Path() + (m_hadBefore ? ":" + m_before : std::string());
    setenv("LD_LIBRARY_PATH", path.c_str(), 1);
  }
  ~OdbApiLibraries()
  {
    if (m_hadBefore)
      setenv("LD_LIBRARY_PATH", m_before.c_str(), 1);
    else
      unsetenv("LD_LIBRARY_PATH");
  }
  OdbApiLibraries(const OdbApiLibraries&) = delete;
  OdbApiLibraries& operator=(const OdbApiLibraries&) = delete;

 private:
  ScratchFolder m_folder;
  bool m_hadBefore = false;
  std::string m_before;
};

}  // namespace apptest
