#include "KxRadiossFileSet.h"

#include <cstdio>
#include <new>

#include "KxFile.h"
#include "KxFileFinder.h"
#include "platform/FileSystem.h"

namespace {

// The value of three decimal digits at `at`; -1 when they are not all digits.
int RadiossThreeDigits(const KxString& text, int at)
{
  if (at < 0 || at + 3 > text.GetLength()) return -1;
  int value = 0;
  for (int i = at; i < at + 3; i++) {
    if (text[i] < u'0' || text[i] > u'9') return -1;
    value = 10 * value + (text[i] - u'0');
  }
  return value;
}

}  // namespace

KxRadiossFileSet::KxRadiossFileSet() {}

KxRadiossFileSet::~KxRadiossFileSet() {}

KxRadiossParser* KxRadiossFileSet::GetParser(int state) const
{
  if (state < 0 || state >= int(m_apParsers.size())) return nullptr;
  return m_apParsers[size_t(state)].get();
}

bool KxRadiossFileSet::IsRadiossFile(const KxString& fileName)
{
  int bytes = 0;
  std::unique_ptr<char[]> path(fileName.ToUTF8(&bytes));
  FILE* file = path ? platform::OpenFile(path.get(), "rb") : nullptr;
  if (!file) return false;
  unsigned char word[4] = {0, 0, 0, 0};
  const bool read = fread(word, 1, 4, file) == 4;
  fclose(file);
  if (!read) return false;
  const unsigned int little = word[0] | word[1] << 8 | word[2] << 16 | unsigned(word[3]) << 24;
  const unsigned int big = word[3] | word[2] << 8 | word[1] << 16 | unsigned(word[0]) << 24;
  for (unsigned int magic : {little, big})
    if (magic == unsigned(KxRadiossParser::kMagic21547) ||
        magic == unsigned(KxRadiossParser::kMagic21548))
      return true;
  return false;
}

void KxRadiossFileSet::FindFiles(const KxString& fileName)
{
  m_asFileNames.Free();
  m_asFileNames.Add(fileName);
  const KxString folder = KxFile::GetPath(fileName, true);
  const KxString base = KxFile::GetFileName(fileName, false);
  const int number = RadiossThreeDigits(base, base.GetLength() - 3);
  if (number < 0) return;
  const KxString stem = base.Left(base.GetLength() - 3);
  // The folder is listed by its path: changing the process's current folder would make
  // every relative path of the application resolve against the run's folder.
  KxFileFinder finder;
  const KxString pattern = folder + stem + u"*";
  for (KxString name = finder.FindFirst(~pattern); !name.IsEmpty(); name = finder.FindNext()) {
    const int next = RadiossThreeDigits(name, stem.GetLength());
    if (next <= number) continue;
    KxString path = folder + name;
    KxString full;
    if (KxFile::GetFullPathName(path, full)) path = full;
    if (IsRadiossFile(path)) m_asFileNames.Add(path);
  }
  finder.Close();
}

bool KxRadiossFileSet::Open(const KxString& fileName)
{
  FindFiles(fileName);
  m_apParsers.clear();
  m_sError = KxString(u"");
  for (int i = 0; i < m_asFileNames.GetCount(); i++) {
    std::unique_ptr<KxRadiossParser> parser(new (std::nothrow) KxRadiossParser);
    if (!parser) break;
    // A file of the run that cannot be walked would be shown with counts it does not
    // hold: the run is refused with that file's reason.
    if (!parser->ScanFile(m_asFileNames[i])) {
      m_sError = m_asFileNames[i] + KxString(u": ") + KxString(KxRadiossLastMessage().c_str());
      m_apParsers.clear();
      return false;
    }
    m_apParsers.push_back(std::move(parser));
  }
  if (m_apParsers.empty()) return true;
  m_apParsers[0]->m_bNewMesh = true;
  const int count = int(m_apParsers.size());
  for (int j = 0; j + 1 < count; j++) {
    if (MeshDiffers(j, j + 1)) {
      // Files behind the change are not compared: they measure their displacements from
      // the first file of the new mesh.
      m_apParsers[size_t(j)]->m_bEqualMesh = false;
      m_apParsers[size_t(j) + 1]->m_bEqualMesh = false;
      m_apParsers[size_t(j) + 1]->m_bNewMesh = true;
      break;
    }
    m_apParsers[size_t(j)]->m_bEqualMesh = true;
    m_apParsers[size_t(j) + 1]->m_bEqualMesh = true;
  }
  return true;
}

bool KxRadiossFileSet::MeshDiffers(int i, int j)
{
  KxRadiossParser* a = GetParser(i);
  KxRadiossParser* b = GetParser(j);
  if (!a || !b) return true;
  if (a->GetNumNodes() != b->GetNumNodes() || a->GetNumElements() != b->GetNumElements())
    return true;
  if (!a->HasIDs() || !b->HasIDs()) return false;
  const int* ida = a->ReadNodeIDs();
  const int* idb = b->ReadNodeIDs();
  if (!ida || !idb) return false;
  for (int k = 0; k < a->GetNumNodes(); k++)
    if (ida[k] != idb[k]) return true;
  return false;
}

int KxRadiossFileSet::FindReferenceFile(int state) const
{
  if (state >= int(m_apParsers.size())) state = int(m_apParsers.size()) - 1;
  for (int r = state; r >= 0; r--)
    if (m_apParsers[size_t(r)]->m_bNewMesh) return r;
  return -1;
}

std::unique_ptr<float[]> KxRadiossFileSet::GetResultValues(int resultID, int state,
                                                           int* numComponents, int* numValues)
{
  KxRadiossParser* parser = GetParser(state);
  const KxRadiossResultEntry* entry = parser ? parser->GetEntry(resultID) : nullptr;
  if (!entry) return nullptr;
  if (entry->m_iType <= 1000) return parser->ReadResult(resultID, numComponents, numValues);
  // A vector holds three values per node: the value count is theirs, as a tensor's is.
  if (numComponents) *numComponents = 3;
  if (numValues) *numValues = 3 * parser->GetNumNodes();
  if (entry->m_iType <= 10000) return parser->ReadVector(resultID, nullptr, 0);
  KxRadiossParser* reference = GetParser(FindReferenceFile(state));
  if (!reference) return nullptr;
  const float* coordinates = reference->ReadNodeCoordinates();
  return parser->DeriveDisplacement(coordinates, reference->GetNumNodes());
}
