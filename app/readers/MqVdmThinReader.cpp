#include "MqVdmThinReader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "KxASCIIFile.h"
#include "KxArray.h"
#include "KxError.h"
#include "KxErrorCodes.h"
#include "KxFEMReader.h"
#include "KxFRRecords.h"
#include "KxOSort.h"
#include "MqVdmLibraryBindings.h"
#include "MqVdmReader.h"
#include "vsy/vsy_MemUtil.h"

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
                      const char* function, int initFailCode,
                      const std::function<void()>& afterOpen)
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
  if (afterOpen) afterOpen();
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

namespace {

// The material number of every element: numElements values, those the dataset lacks 0.
// False when the file has no "MID.E".
bool ReadMaterialNumbers(MqVdmReader& reader, int numElements, std::vector<int>& materials)
{
  MqVdmAccessLayer& layer = reader.GetAccessLayer();
  materials.assign(size_t(std::max(numElements, 0)), 0);
  if (layer.FindDatasetIndex(KxString(u"MID.E")) < 0) return false;
  KxIntArray values;
  if (!layer.ReadArrayDataset(KxString(u"MID.E"), values)) return false;
  const int n = std::min(values.GetCount(), numElements);
  for (int i = 0; i < n; ++i) materials[size_t(i)] = values[i];
  return true;
}

}  // namespace

bool MqMaterialPropertyInfo(MqVdmReader& reader, int numElements,
                            KxFRList<KxFRElementProperty>& properties, const char16_t* entryFormat,
                            bool missingAsZero, const char* source, const char* function)
{
  std::vector<int> materials;
  if (!ReadMaterialNumbers(reader, numElements, materials) && !missingAsZero)
    return reader.SetError(KxMakeLocation(source, function, __LINE__), KX_ERR_INCONSISTENT_DATA,
                           u"");
  std::vector<int> distinct(materials.size());
  const int numDistinct =
      materials.empty()
          ? 0
          : KxGetDistinctInts(materials.data(), int(materials.size()), distinct.data());
  if (numDistinct < 0)
    return reader.SetError(KxMakeLocation(source, function, __LINE__), KX_ERR_ALLOC,
                           u"Allocation failed");
  auto property = std::make_unique<KxFRElementProperty>();
  property->m_iIndex = 0;
  property->m_sName = KxString(u"Material ID");
  for (int i = 0; i < numDistinct; ++i) {
    auto* name = new KxFRElementPropertyName;
    name->m_iID = distinct[size_t(i)];
    name->m_sName = KxString::Formatted(entryFormat, distinct[size_t(i)]);
    property->m_apNames.Add(name);
  }
  properties.Add(property.release());
  return true;
}

bool MqMaterialProperties(MqVdmReader& reader, int numElements, KxFRElementGroup& group,
                          bool missingAsZero)
{
  std::vector<int> materials;
  if (!ReadMaterialNumbers(reader, numElements, materials) && !missingAsZero) return true;
  auto column = std::make_unique<KxIntArray>();
  if (!column->Alloc(numElements, -1, true)) return true;
  for (int i = 0; i < numElements; ++i) (*column)[i] = materials[size_t(i)];
  group.SetColumn(0, column.release());
  if (group.m_iNumColumns < 1) group.m_iNumColumns = 1;
  return true;
}

FILE* MqThinReaderOpen(KxErrorBase& reader, const KxString& path, const char* source,
                       const char* function, int line)
{
  FILE* f = MqVdmOpenFile(path, u"rb");
  if (!f)
    reader.SetError(KxMakeLocation(source, function, line), KX_ERR_FILE_OPEN, u"File open error");
  return f;
}

FILE* MqThinReaderOpenText(KxErrorBase& reader, const KxString& path, const char* source,
                           const char* function, int line)
{
  FILE* f = MqThinReaderOpen(reader, path, source, function, line);
  vsy_FileTextStart(f);
  return f;
}

bool MqOpenTextFile(KxASCIIFile& file, const KxString& path)
{
  return file.Open(path, KxFile::READ | KxFile::TEXT | KxFile::CCS_UNICODE);
}

namespace {

// Whether the line fgets just read into buffer (filled with ones beforehand) held a zero
// byte: fgets ends what it read with a zero and leaves the rest of the buffer alone, so
// the last zero is its end and any zero before it came from the file.
bool HeldZeroByte(const char* buffer, int size)
{
  int end = size - 1;
  while (end > 0 && buffer[end] != 0) --end;
  return std::memchr(buffer, 0, size_t(end)) != nullptr;
}

}  // namespace

bool MqReadNarrowLine(FILE* f, char* buffer, int size)
{
  if (!f || size < 2) return false;
  std::memset(buffer, 1, size_t(size));
  if (!std::fgets(buffer, size, f)) return false;
  // A text file holds no zero byte: a recognition test ends at the first one instead of
  // reading its full count of lines through a binary file.
  return !HeldZeroByte(buffer, size);
}

bool MqReadWideLine(FILE* f, char16_t* buffer, int units, bool* zeroByte)
{
  if (zeroByte) *zeroByte = false;
  if (!f || units < 2) return false;
  // The stream's own line read instead of a call per byte: a file of zeros, whose lines
  // are as long as the buffer, is passed over at the speed of a copy.
  std::vector<char> narrow(size_t(units), '\1');
  if (!std::fgets(narrow.data(), units, f)) return false;
  if (zeroByte) *zeroByte = HeldZeroByte(narrow.data(), units);
  int n = 0;
  for (; narrow[size_t(n)]; ++n)
    buffer[n] = char16_t(static_cast<unsigned char>(narrow[size_t(n)]));
  buffer[n] = 0;
  return true;
}

bool MqReadTextLine(KxASCIIFile& file, KxString& line)
{
  if (!file.ReadString(line, 1022)) return false;
  // The line keeps a zero byte it read; a text file has none.
  const char16_t* units = ~line;
  for (int i = 0, n = line.GetLength(); i < n; ++i)
    if (units[i] == 0) return false;
  return true;
}

bool MqSearchWideLines(FILE* f, int lines, bool textOnly,
                       const std::function<bool(const KxString&)>& test)
{
  if (!f) return false;
  char16_t line[1023];
  bool found = false, zeroByte = false;
  for (int i = 0; i < lines && !found; ++i) {
    if (!MqReadWideLine(f, line, 1023, &zeroByte)) continue;
    if (textOnly && zeroByte) break;
    found = test(KxString(line));
  }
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
