/*
 * Opens an ABAQUS output database with a kit library that this file creates and binds itself,
 * because an open that fails on an older release has to be followed by a conversion and a second
 * open. Init checks the API libraries, binds a kit library to the access layer's data object,
 * opens the database through the layer and then lets the base class describe it. The kit calls
 * report through that shared data object, so the order of open, error query and release matters.
 * Recognition is separate and reads only the first bytes of the file.
 */
#include "MqABAODBReader.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "KxArray.h"
#include "KxError.h"
#include "KxErrorCodes.h"
#include "KxASCIIFile.h"
#include "KxProgress.h"
#include "MqVdmAccessLayer.h"
#include "MqVdmLibraryBindings.h"
#include "MqVdmReaderHost.h"
#include "MqVdmThinReader.h"
#include "platform/FileSystem.h"
#include "platform/SystemInfo.h"
#include "vdm/vdm_DataFun.h"

namespace {
// The same number selects the binding row, opens the layer and releases the library, so a library
// is given back under the type it was created for.
constexpr int kMqABAODBReaderLibraryType = 8;
}  // namespace

MqABAODBReader::MqABAODBReader() {}

MqABAODBReader::~MqABAODBReader()
{
  MqThinReaderRelease(*this, &m_pLibrary, kMqABAODBReaderLibraryType);
}

KxFEMReader* MqABAODBReader::CreateInstance()
{
  return new (std::nothrow) MqABAODBReader;
}

bool MqABAODBReader::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  return fileNames.GetCount() > 0 && IsInterfaceFile(fileNames[0]);
}

bool MqABAODBReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  return MqThinReaderInfo(*this, info, u"ABAQUS ODB", u"odb", u"ABAQUS ODB File", u"*.odb");
}

namespace {

constexpr int kOdbFlag = 0x2000;
constexpr const char* kOdbSource = "MqABAODBReader";
constexpr const char* kOdbInit = "MqABAODBReader::Init";

// The ODB API's libraries as they are named where they come from; the loader looks for
// "lib" + the name without ".dll" + ".so".
const char* const kOdbApiLibraries[] = {
    "ABQSMAAbuBasicUtils.dll", "ABQSMABasAlloc.dll",  "ABQSMABasCoreUtils.dll",
    "ABQSMABasShared.dll",     "ABQSMAOdbApi.dll",    "ABQSMAOdbAttrEO.dll",
    "ABQSMAOdbCore.dll",       "ABQSMAOdbDdbOdb.dll", "ABQSMASimInterface.dll",
};

// "ABQSMAOdbApi.dll" becomes "libABQSMAOdbApi.so"; a name without ".dll" only gains the prefix and
// the suffix.
std::string OdbSharedLibraryName(const char* name)
{
  std::string base(name);
  const size_t dll = base.rfind(".dll");
  if (dll != std::string::npos) base.erase(dll);
  return "lib" + base + ".so";
}

// UTF-8 bytes of the text, copied so that the converter's buffer is freed here; a failed or empty
// conversion gives an empty string.
std::string OdbNarrow(const KxString& text)
{
  int n = 0;
  std::unique_ptr<char[]> bytes(text.ToUTF8(&n));
  return bytes && n > 0 ? std::string(bytes.get(), size_t(n)) : std::string();
}

bool OdbFileExists(const KxString& path)
{
  platform::FileStatus status;
  return platform::GetFileStatus(OdbNarrow(path), status);
}

// Creates, binds and flags the reader's library through the row of type 8.
bool OdbMakeLibrary(MqVdmReader& reader, const MqVdmLibraryBinding& binding, void** library,
                    vdm_DataFun* dataFun)
{
  *library = binding.create();
  // On failure the caller's pointer is left null, so no stale library remains for a later release.
  if (!*library)
    return reader.SetError(KxMakeLocation(kOdbSource, kOdbInit, __LINE__), KX_ERR_ALLOC,
                           u"Allocation failed");
  binding.bind(*library, dataFun);
  vdm_DataFunSetFlags(dataFun, kOdbFlag);
  return true;
}

// The layer's error, chained; an open that failed without one (a database of an older
// release) still fails the reader.
bool OdbLayerError(MqVdmReader& reader, int line)
{
  MqVdmAccessLayer& layer = reader.GetAccessLayer();
  const KxError* error = layer.GetErrorRecord();
  if (!error)
    return reader.SetError(KxMakeLocation(kOdbSource, kOdbInit, line), KX_ERR_FILE_OPEN,
                           u"File open error");
  return reader.SetErrorFrom(KxMakeLocation(kOdbSource, kOdbInit, line), layer,
                             error->GetMessage());
}

}  // namespace

bool MqCheckODBApiDlls()
{
  for (const char* name : kOdbApiLibraries) {
    const std::string file = OdbSharedLibraryName(name);
    if (platform::FindSharedLibrary(file, nullptr)) continue;
    MqVdmShowErrorBox(KxString(u"Pyxant Quarn Error: Missing DLL for ABAQUS ODB"),
                      KxString(file.c_str()) + u" not found in path.");
    return false;
  }
  return true;
}

KxString MqABAODBReader::MakeUpgradeFileName(const KxString& path)
{
  // The later of the two separators ends the folder, so both path styles work. For "/data/run.odb"
  // it is 5: Left(6) is "/data/", Mid(6) is "run.odb", and the result is "/data/newrun.odb".
  // Without a separator both searches give -1, the folder part is empty and "run.odb" becomes
  // "newrun.odb".
  const int separator = std::max(path.Find(u'/', -1, false), path.Find(u'\\', -1, false));
  return path.Left(separator + 1) + u"new" + path.Mid(separator + 1);
}

bool MqABAODBReader::Init(const KxStringArray& fileNames, KxProgress* progress)
{
  // Comes before any library is created; the user has already seen the missing file's name in the
  // box.
  if (!MqCheckODBApiDlls())
    return SetError(KxMakeLocation(kOdbSource, kOdbInit, __LINE__), KX_ERR_FILE_OPEN, u"");
  const MqVdmLibraryBinding* binding = MqVdmLibraryBindings::Find(kMqABAODBReaderLibraryType);
  if (!binding)
    return SetError(KxMakeLocation(kOdbSource, kOdbInit, __LINE__), KX_ERR_NOT_IMPLEMENTED,
                    u"No kit library reads files of type %d", kMqABAODBReaderLibraryType);
  if (fileNames.GetCount() < 1)
    return SetError(KxMakeLocation(kOdbSource, kOdbInit, __LINE__), KX_ERR_FILE, u"");
  KxString path = fileNames[0];
  MqVdmAccessLayer& layer = GetAccessLayer();
  vdm_DataFun* dataFun = layer.GetDataFun();
  if (!dataFun) return SetError(KxMakeLocation(kOdbSource, kOdbInit, __LINE__), KX_ERR_FILE, u"");
  // A second Init replaces the library of the first.
  if (m_pLibrary) MqThinReaderRelease(*this, &m_pLibrary, kMqABAODBReaderLibraryType);
  // OdbMakeLibrary overwrites the pointer without releasing what it held, so the release above has
  // to come first.
  if (!OdbMakeLibrary(*this, *binding, &m_pLibrary, dataFun)) return false;
  if (!layer.Open(kMqABAODBReaderLibraryType, path)) {
    int upgrade = 0;
    // Nonzero means that the open failed because the database is of an older release. The variable
    // starts at 0, so a kit that sets nothing leads to the plain failure below.
    vdm_DataFunGetInteger(dataFun, -1, &upgrade);
    vdm_DataFunError(dataFun);
    // The kit's message is taken and dropped; what gets reported is the layer's own error record,
    // read in OdbLayerError.
    MqVdmAccessLayer::TakeKitErrorMessage(nullptr);
    // Not of an older release: simply unreadable.
    if (upgrade == 0) return OdbLayerError(*this, __LINE__);
    const KxString converted = MakeUpgradeFileName(path);
    // 0 refuses the conversion, 1 converts silently unless the target exists, and any other value
    // asks the user.
    const int setting = MqVdmReadTriStateSetting(KxString(u"AbaqusODB/AutoConvert"));
    const bool exists = OdbFileExists(converted);
    bool convert = setting == 1;
    // A file of the converted name is never replaced without asking, whatever the
    // setting says.
    if (setting != 0 && (setting != 1 || exists)) {
      KxString text = KxString::Formatted(
          u"The file \"%s\" is generated by an older version of ABAQUS.", ~path);
      text +=
          u"\nIt can be read only if you convert it to the current release level of the "
          u"ABAQUS ODB reader.";
      text += KxString::Formatted(
          u"\nWould you like to do this conversion? A new file called "
          u"\"%s\" will be created and opened.",
          ~converted);
      if (exists)
        text += KxString::Formatted(u"\nThe file \"%s\" exists already and will be replaced.",
                                    ~converted);
      // The answer overrides the setting: with setting 1 and an existing target, a "no" still
      // rejects the conversion.
      convert = MqVdmAskQuestion(KxString(u"Question"), text);
      if (convert) KxProgressMessage(progress, KxString(u"Upgrading ODB file..."));
    } else if (convert) {
      KxProgressMessage(progress, KxString(u"Upgrading ODB file automatically..."));
    }
    if (!convert)
      return SetError(KxMakeLocation(kOdbSource, kOdbInit, __LINE__), KX_ERR_FILE_OPEN,
                      u"ODB file not loaded: conversion rejected.");
    // A binding row may lack an upgrade function; the pointer has to be tested before the call.
    if (!binding->upgrade)
      return SetError(KxMakeLocation(kOdbSource, kOdbInit, __LINE__), KX_ERR_FILE_OPEN, u"");
    // Both narrowed paths are temporaries that live until this call returns, so the kit may use
    // the pointers only during it. Success is read from the data object on the next line.
    binding->upgrade(m_pLibrary, OdbNarrow(path).c_str(), OdbNarrow(converted).c_str());
    const bool failed = vdm_DataFunError(dataFun) != 0;
    MqVdmAccessLayer::TakeKitErrorMessage(nullptr);
    if (failed)
      return SetError(KxMakeLocation(kOdbSource, kOdbInit, __LINE__), KX_ERR_FILE_OPEN, u"");
    // The library that failed on the old file is given up, and a new one is created and bound to
    // the same data object for the converted file.
    MqThinReaderRelease(*this, &m_pLibrary, kMqABAODBReaderLibraryType);
    if (!OdbMakeLibrary(*this, *binding, &m_pLibrary, dataFun)) return false;
    if (!layer.Open(kMqABAODBReaderLibraryType, converted)) return OdbLayerError(*this, __LINE__);
    // From here on the reader works on the converted file, so the base class is given its name and
    // not the one the caller passed.
    path = converted;
    // Removes what the failed first open left on the layer, and only once the second open has
    // succeeded; if that fails, OdbLayerError still needs the record.
    layer.ClearError();
  }
  // Only the opened database is passed on; further names in the caller's list are ignored.
  KxStringArray opened;
  opened.Add(path);
  if (MqVdmReader::Init(opened, progress)) return true;
  return SetError(KxMakeLocation(kOdbSource, kOdbInit, __LINE__), KX_ERR_FILE_OPEN, u"");
}

bool MqABAODBReader::IsInterfaceFile(KxString fileName)
{
  FILE* f = MqThinReaderOpen(*this, fileName, "MqABAODBReader", "MqABAODBReader::IsInterfaceFile",
                             __LINE__);
  if (!f) return false;
  unsigned char head[12] = {0};
  const size_t n = std::fread(head, 1, sizeof(head), f);
  std::fclose(f);
  // A file shorter than 12 bytes sets a read error on the reader, whereas a wrong signature just
  // returns false.
  if (n < sizeof(head))
    return SetError(KxMakeLocation("MqABAODBReader", "MqABAODBReader::IsInterfaceFile", __LINE__),
                    KX_ERR_FILE_READ, u"File read error");
  static const unsigned char kMagic[11] = {'H', 'K', 'S', 'R', 'D', '0', 0, 0, 0, 0, 0};
  // Compares 11 of the 12 bytes read; the last one may hold anything.
  return std::memcmp(head, kMagic, sizeof(kMagic)) == 0;
}
