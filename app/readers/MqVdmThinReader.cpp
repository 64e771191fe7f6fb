#include "MqVdmThinReader.h"

#include <cstring>

#include "KxArray.h"
#include "KxError.h"
#include "KxErrorCodes.h"
#include "KxFEMReader.h"
#include "MqVdmLibraryBindings.h"
#include "MqVdmReader.h"

bool MqThinReaderInfo(MqVdmReader& reader, KxFEMReaderInfo& info, const char16_t* name,
                      const char16_t* key, const char16_t* description, const char16_t* filter)
{
  if (!reader.MqVdmReader::GetReaderInfo(info)) return false;
  info.m_sName = KxString(name);
  info.m_sKey = KxString(key);
  info.m_sDescription = KxString(description);
  info.m_sFileFilter = KxString(filter);
  info.m_iFirstInteger = 0;
  info.m_iSecondInteger = 9;
  return true;
}

bool MqThinReaderInit(MqVdmReader& reader, void** library, int libraryType,
                      const KxStringArray& fileNames, KxProgress* progress, const char* source,
                      const char* function, int initFailCode)
{
  const MqVdmLibraryBinding* binding = MqVdmLibraryBindings::Find(libraryType);
  if (!binding)
    return reader.SetError(KxMakeLocation(source, function, __LINE__), KX_ERR_NOT_IMPLEMENTED,
                           u"No kit library reads files of type %d", libraryType);
  if (fileNames.GetCount() < 1)
    return reader.SetError(KxMakeLocation(source, function, __LINE__), KX_ERR_FILE, u"");
  const KxString path = fileNames[0];
  MqVdmAccessLayer& layer = reader.GetAccessLayer();
  vdm_DataFun* dataFun = layer.GetDataFun();
  if (!dataFun)
    return reader.SetError(KxMakeLocation(source, function, __LINE__), KX_ERR_FILE, u"");
  // A second Init of one reader replaces its library; the layer lets go of it first.
  if (*library) MqThinReaderRelease(reader, library, libraryType);
  *library = binding->create();
  if (!*library)
    return reader.SetError(KxMakeLocation(source, function, __LINE__), KX_ERR_ALLOC,
                           u"Allocation failed");
  binding->bind(*library, dataFun);
  if (!layer.Open(libraryType, path)) {
    const KxError* error = layer.GetErrorRecord();
    const KxString message = error ? error->GetMessage() : KxString(u"");
    return reader.SetErrorFrom(KxMakeLocation(source, function, __LINE__), layer, message);
  }
  if (reader.MqVdmReader::Init(fileNames, progress)) return true;
  return reader.SetError(KxMakeLocation(source, function, __LINE__), initFailCode, u"");
}

void MqThinReaderRelease(MqVdmReader& reader, void** library, int libraryType)
{
  if (!*library) return;
  // The layer's manager still refers to the library while a file is open.
  reader.GetAccessLayer().Close();
  const MqVdmLibraryBinding* binding = MqVdmLibraryBindings::Find(libraryType);
  if (binding) binding->end(*library);
  *library = nullptr;
}

FILE* MqThinReaderOpen(KxErrorBase& reader, const KxString& path, const char* source,
                       const char* function, int line)
{
  FILE* f = MqVdmOpenFile(path, u"rb");
  if (!f)
    reader.SetError(KxMakeLocation(source, function, line), KX_ERR_FILE_OPEN, u"File open error");
  return f;
}

bool MqReadNarrowLine(FILE* f, char* buffer, int size)
{
  return f && size > 1 && std::fgets(buffer, size, f) != nullptr;
}

bool MqReadWideLine(FILE* f, char16_t* buffer, int units)
{
  if (!f || units < 2) return false;
  int n = 0;
  while (n < units - 1) {
    const int c = std::fgetc(f);
    if (c == EOF) break;
    buffer[n++] = char16_t(static_cast<unsigned char>(c));
    if (c == '\n') break;
  }
  buffer[n] = 0;
  return n > 0;
}

bool MqSearchWideLines(FILE* f, int lines, const std::function<bool(const KxString&)>& test)
{
  if (!f) return false;
  char16_t line[1023];
  bool found = false;
  for (int i = 0; i < lines && !found; ++i)
    found = MqReadWideLine(f, line, 1023) && test(KxString(line));
  std::fclose(f);
  return found;
}

KxString MqLowerExtension(const KxString& path)
{
  const char16_t* text = ~path;
  int point = -1;
  for (int i = 0; text[i]; ++i) {
    if (text[i] == u'/' || text[i] == u'\\') point = -1;
    if (text[i] == u'.') point = i;
  }
  if (point < 0) return KxString(u"");
  KxString extension = path.Mid(point);
  extension.MakeLower();
  return extension;
}
