/*
 * Recognises NASTRAN XDB databases and hands opening, describing and releasing to the shared
 * thin-reader helpers. Init fills m_pLibrary and the destructor releases it, and both pass the
 * same library type, so the two calls must change together. IsInterfaceFile decides from the
 * header and the file size, and opens the database only when the size is not a whole number of
 * pages.
 */
#include "MqNastranXdbReader.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>

#include "KxArray.h"
#include "KxError.h"
#include "KxErrorCodes.h"
#include "MqVdmAccessLayer.h"
#include "MqVdmThinReader.h"
#include "vdm/vdm_NASxdbio.h"
#include "vsy/vsy_MemUtil.h"

namespace {
constexpr int kMqNastranXdbReaderLibraryType = 33;
}  // namespace

MqNastranXdbReader::MqNastranXdbReader() {}

MqNastranXdbReader::~MqNastranXdbReader()
{
  MqThinReaderRelease(*this, &m_pLibrary, kMqNastranXdbReaderLibraryType);
}

KxFEMReader* MqNastranXdbReader::CreateInstance()
{
  return new (std::nothrow) MqNastranXdbReader;
}

bool MqNastranXdbReader::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  return fileNames.GetCount() > 0 && IsInterfaceFile(fileNames[0]);
}

bool MqNastranXdbReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  return MqThinReaderInfo(*this, info, u"NASTRAN XDB", u"XDB", u"NASTRAN XDB", u"*.xdb");
}

bool MqNastranXdbReader::Init(const KxStringArray& fileNames, KxProgress* progress)
{
  return MqThinReaderInit(*this, &m_pLibrary, kMqNastranXdbReaderLibraryType, fileNames, progress,
                          "MqNastranXdbReader", "MqNastranXdbReader::Init", KX_ERR_FILE_OPEN);
}

bool MqNastranXdbReader::IsInterfaceFile(KxString fileName)
{
  FILE* f = MqThinReaderOpen(*this, fileName, "MqNastranXdbReader",
                             "MqNastranXdbReader::IsInterfaceFile", __LINE__);
  if (!f) return false;
  unsigned char head[8];
  const bool read = std::fread(head, 1, sizeof(head), f) == sizeof(head);
  // The size stays -1 when the seek fails; -1 leaves a remainder of -1 below, so such a file has
  // to pass the directory check.
  int64_t size = -1;
  if (read && vsy_FileSeek64(f, 0, SEEK_END) == 0) size = vsy_FileTell64(f);
  std::fclose(f);
  int wordsize = 0, swapped = 0, pagesize = 0;
  if (!read || !vdm_NASxdbioDetect(head, size, &wordsize, &swapped, &pagesize)) return false;
  // The solver writes whole pages. A file that ends inside one is taken when its header and
  // first directory page read as a database's, the first entry named by a table name: a
  // cut database, which the open refuses saying where it ends.
  if (size % (int64_t(pagesize) * wordsize) == 0) return true;
  // With pages of 1024 words of 4 bytes, 8192 bytes is two pages and was accepted above, while
  // 10000 leaves 1808 over and comes here.
  int bytes = 0;
  const std::unique_ptr<char[]> narrow(fileName.ToUTF8(&bytes));
  vdm_NASxdbio* io = narrow ? vdm_NASxdbioBegin() : nullptr;
  if (!io) return false;
  char version[32], name[9] = "";
  int status = 1;
  vdm_NASxdbioOpen(io, narrow.get(), version, &status);
  bool database = status == 0 && vdm_NASxdbioFirst(io) == 0;
  if (database) vdm_NASxdbioNextEntry(io, name, &status);
  vdm_NASxdbioEnd(io);
  // The status was 0 after the open, so 1 can only come from reading an entry.
  if (!database || status != 1 || name[0] < 'A' || name[0] > 'Z') return false;
  for (int k = 0; k < 8 && name[k]; ++k)
    if (!((name[k] >= 'A' && name[k] <= 'Z') || (name[k] >= '0' && name[k] <= '9') ||
          name[k] == ' ' || name[k] == '_'))
      return false;
  return true;
}
