// Exchange files of arbitrary bytes opened by the kit reader of Marc post files with the
// linear expansion switched on: the library dataset entered when there is one, the
// metadata with the stress averaged to the nodes, that result read in every state, and
// the developer dump of what the library holds (table of contents and an export of two
// pattern words). Whatever the file, it is refused or described without reading past
// what it holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzFile.h"
#include "KxFRRecords.h"
#include "MqMARCReaderVdm.h"
#include "MqVdmAccessLayer.h"
#include "MqVdmLibraryBindings.h"
#include "MqVdmReaderHost.h"
#include "../fekit/KitExchangeLibrary.h"

namespace {

class LinearExpansionHost : public MqVdmReaderHost {
 public:
  bool ReadBool(const KxString&, bool* value) override
  {
    *value = true;
    return true;
  }
  bool ReadTriState(const KxString&, unsigned char*) override { return false; }
  bool Question(const KxString&, const KxString&) override { return false; }
  void ErrorBox(const KxString&, const KxString&) override {}
};

// The host and the library row for one input; what was there before comes back, so that
// the other targets replayed in the same process see the program's own.
class Scope {
 public:
  Scope() : m_host(MqVdmReaderHost::Get())
  {
    if (const MqVdmLibraryBinding* before = MqVdmLibraryBindings::Find(27)) m_row = *before;
    static LinearExpansionHost host;
    MqVdmReaderHost::Set(&host);
    MqVdmLibraryBinding b;
    b.create = [] { return static_cast<void*>(kittest::KitTestLibraryBegin()); };
    b.bind = [](void* lib, vdm_DataFun* df) {
      kittest::KitExchangeLibraryDataFun(static_cast<kittest::KitTestLibrary*>(lib), df);
    };
    b.end = [](void* lib) {
      kittest::KitTestLibraryEnd(static_cast<kittest::KitTestLibrary*>(lib));
    };
    MqVdmLibraryBindings::Set(27, b);
  }
  ~Scope()
  {
    MqVdmLibraryBindings::Set(27, m_row);
    MqVdmReaderHost::Set(m_host);
  }

 private:
  MqVdmReaderHost* m_host;
  MqVdmLibraryBinding m_row;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 65536) return 0;
  const std::string& path = fuzz::ScratchFile("marckit");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  Scope scope;
  MqMARCReaderVdm reader;
  KxStringArray files;
  files.Add(KxString(path.c_str()));
  if (!reader.Init(files, nullptr)) return 0;
  KxFRMetaData meta;
  if (reader.GetMetaData(meta, nullptr)) {
    const int derived = reader.GetDerivedNodeResult().first;
    for (int s = 0; derived >= 0 && s < meta.m_apStates.GetSize(); s++) {
      if (meta.m_apStates[s]->m_bGroup) continue;
      KxFRResultSpec spec;
      spec.m_iStateID = meta.m_apStates[s]->m_iID;
      spec.m_iResultID = derived;
      KxFRResultData values;
      reader.GetResults(spec, values, nullptr);
    }
  }
  const std::string dump = path + ".txt";
  MqVdmAccessLayer& layer = reader.GetAccessLayer();
  layer.DumpOpenLibrary(KxString(dump.c_str()), KxString(u""), true, false, nullptr);
  layer.DumpOpenLibrary(KxString(dump.c_str()), KxString(u"X.N, S.*"), false, true, nullptr);
  std::remove(dump.c_str());
  return 0;
}
