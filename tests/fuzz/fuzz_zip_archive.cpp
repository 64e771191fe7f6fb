// Zip archives of arbitrary bytes opened as memory archives: every member read raw and in
// one of the other forms (typed, string, XML, image), the listings, the main-document
// entries and both integrity checks. The first byte holds options: 1 sets the password
// "pw", 2 builds the hash index, the rest turns the forms.
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "KxArray.h"
#include "KxOKxFxAccess.h"
#include "KxOZipArchive.h"
#include "KxPropertyGroupAPI.h"
#include "KxRGBImage.h"
#include "KxTimer.h"
#include "KxXmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  (void)fuzz::kDebugReportsOff;
  if (size < 1) return 0;
  KxZipMemFile* mem = new KxZipMemFile;
  KxRefCountClass::AddRef(mem);
  mem->Attach(data + 1, static_cast<long long>(size - 1));
  {
    KxFxAccess access;
    // Extraction stays small, however large the stated sizes.
    access.SetMaxMemberSize(1 << 22);
    if (access.Open(mem, 1)) {
      if (data[0] & 1) access.SetPassword(KxString(u"pw"));
      // Every extraction of an encrypted member derives its key again (a thousand hash
      // rounds, slow under the sanitizers): encrypted archives get the raw reads and one
      // check only.
      const bool costly = access.IsEncrypted() && access.IsPasswordSet();
      if (data[0] & 2) access.BuildHashTable();
      KxStringArray names;
      access.FindFiles(KxString(u""), true, &names);
      access.FindFolders(KxString(u""), true, &names);
      for (int i = 0; i < names.GetCount() && i < 64 && !access.IsClosed(); ++i) {
        const KxString& name = names[i];
        KxIntArray ints;
        KxFloatArray floats;
        KxUbyteArray bytes;
        KxVectorArray vectors;
        KxVectorDArray vectorsD;
        KxString text;
        KxXmlDocument document(false);
        KxRGBImage image;
        long long n = 0;
        delete[] access.ReadDataRaw(name, &n);
        if (costly) continue;
        // One more form per member, turning with the member and the option byte: each
        // extraction of an encrypted member derives its key again, which is slow.
        switch ((data[0] / 4 + i) % 8) {
          case 0:
            access.ReadIntData(name, &ints);
            break;
          case 1:
            access.ReadFloatData(name, &floats);
            break;
          case 2:
            access.ReadData(name, &bytes);
            break;
          case 3:
            access.ReadVector(name, &vectors);
            break;
          case 4:
            access.ReadVector(name, &vectorsD);
            break;
          case 5:
            access.ReadDataString(name, &text);
            break;
          case 6:
            access.ReadXmlFile(name, &document);
            break;
          default:
            if (n < 200000) access.ReadImage(name, &image);
            break;
        }
        KxZipMemFile* out = new KxZipMemFile;
        KxRefCountClass::AddRef(out);
        access.ExtractFile(access.FindFile(name), out);
        KxRefCountClass::Release(out);
        KxString folder;
        access.GetFolderName(i, folder);
      }
      if (costly && !access.IsClosed()) access.VerifyDigitalSignature();
      if (!costly && !access.IsClosed()) {
        KxFxDatabaseEntry database;
        KxFxCaseEntry caseEntry;
        KxFxViewportConfiguration configuration;
        KxStringArray items;
        KxTime time;
        access.GetNumDatabases();
        access.GetDatabase(0, &database);
        access.GetCase(0, &caseEntry);
        access.GetCaseByID(1, &caseEntry);
        access.GetViewportConfiguration(&configuration);
        access.GetCustomConfigurationItemNames(&items);
        access.GetExportDate(&time);
        access.GetFileDetails(nullptr, nullptr, nullptr, nullptr);
        KxRGBImage snapshot;
        access.GetCaseSnapshot(caseEntry.ID, &snapshot);
        KxPropertyGroupAPI* group = new KxPropertyGroupAPI;
        KxRefCountClass::AddRef(group);
        access.ReadDataProperties(caseEntry.Folder + u"\\Properties.xml", group);
        KxRefCountClass::Release(group);
        access.VerifyExpressSignature();
        access.VerifyDigitalSignature();
      }
    }
  }
  KxRefCountClass::Release(mem);
  return 0;
}
