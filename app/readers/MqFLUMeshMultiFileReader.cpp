/*
 * Presents the FLUENT case files of one folder as the timesteps of a single database, with one
 * MqFLUMeshFileReader per case file. A reader's position in m_apReaders ties everything together:
 * position p serves geometry p + 1 and state m_iFirstStateID + p. Init fills the list, GetMetaData
 * then sets m_iFirstStateID, and GetResults depends on both, so the calls must come in that order.
 * The readers are owned here and deleted by Close.
 */
#include "MqFLUMeshMultiFileReader.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <memory>
#include <new>

#include "KxArray.h"
#include "KxError.h"
#include "KxErrorCodes.h"
#include "KxFRRecords.h"

namespace {

QString FluentQString(const KxString& text)
{
  return QString::fromUtf16(reinterpret_cast<const ushort*>(~text));
}

KxString FluentKxString(const QString& text)
{
  return KxString(reinterpret_cast<const char16_t*>(text.utf16()));
}

// The data file of a case file: its extension replaced by "dat" in the extension's letter
// case.
QString FluentDataPartner(const QString& casePath)
{
  // The dot stays with the left part. "run.cas" gives "run.dat" and "RUN.CAS" gives "RUN.DAT"; a
  // mixed "run.Cas" is not all upper case and gives "run.dat".
  const int point = casePath.lastIndexOf(u'.');
  const QString extension = casePath.mid(point + 1);
  const bool upper = !extension.isEmpty() && extension == extension.toUpper();
  return casePath.left(point + 1) + (upper ? QStringLiteral("DAT") : QStringLiteral("dat"));
}

void SetStateGeometry(KxFRState& state, int geometryID)
{
  // The two arrays run in parallel: entry i of one belongs to entry i of the other. Here they hold
  // the single pair of model 1 and the given geometry.
  KxIntArray models, geometries;
  models.Add(1);
  geometries.Add(geometryID);
  state.SetGeometries(&models, &geometries);
}

}  // namespace

MqFLUMeshMultiFileReader::MqFLUMeshMultiFileReader() {}

MqFLUMeshMultiFileReader::~MqFLUMeshMultiFileReader()
{
  Close();
}

bool MqFLUMeshMultiFileReader::Init(const KxStringArray& fileNames, KxProgress* progress)
{
  const char* function = "MqFLUMeshMultiFileReader::Init";
  if (fileNames.GetCount() < 1)
    return SetError(KxMakeLocation("MqFLUMeshFileReader", function, __LINE__), KX_ERR_FILE_OPEN,
                    u"");
  // The folder is listed by its path: the process's current folder stays as it is.
  const QDir folder = QFileInfo(FluentQString(fileNames[0])).absoluteDir();
  // This order fixes the timestep numbers. Names are compared as text, so "run10.cas" comes before
  // "run2.cas". The filter ignores letter case unless QDir::CaseSensitive is set, so ".CAS" files
  // are found too.
  const QStringList entries = folder.entryList(QStringList{QStringLiteral("*.cas")}, QDir::Files,
                                               QDir::Name | QDir::IgnoreCase);
  for (int k = 0; k < entries.size(); ++k) {
    const QString casePath = folder.filePath(entries[k]);
    const QString dataPath = FluentDataPartner(casePath);
    // The unique_ptr frees the reader on the error returns below, until release() hands it to the
    // list.
    std::unique_ptr<MqFLUMeshFileReader> reader(new (std::nothrow) MqFLUMeshFileReader);
    KxStringArray caseList;
    caseList.Add(FluentKxString(casePath));
    if (!reader || !reader->MqFLUMeshFileReader::Init(caseList, progress))
      return SetError(KxMakeLocation("MqFLUMeshFileReader", function, __LINE__), KX_ERR_FILE_OPEN,
                      u"");
    // The data file is optional: a case file without one still becomes a timestep.
    if (QFileInfo::exists(dataPath)) {
      KxStringArray dataList;
      dataList.Add(FluentKxString(dataPath));
      if (!reader->InitMultiFile(dataList, 1011, progress))
        return SetError(KxMakeLocation("MqFLUMeshFileReader", function, __LINE__), KX_ERR_FILE_OPEN,
                        u"");
    }
    // Readers of an earlier Init are dropped only once the first new file has opened, so a failure
    // on that file leaves them in place. A failure on a later file leaves the new readers opened
    // so far in the list until Close.
    if (k == 0) Close();
    m_apReaders.push_back(reader.release());
  }
  return true;
}

bool MqFLUMeshMultiFileReader::Close()
{
  MqVdmReader::Close();
  // The list holds raw pointers, so each reader is closed and deleted here, and the list is
  // cleared so that a second Close, such as the destructor's, finds nothing to delete.
  for (MqFLUMeshFileReader* reader : m_apReaders) {
    reader->Close();
    delete reader;
  }
  m_apReaders.clear();
  return true;
}

void MqFLUMeshMultiFileReader::CopyStateInfo(KxFRState& target, const KxFRState& source)
{
  target.m_iID = source.m_iID;
  target.m_iParentID = source.m_iParentID;
  target.m_bGroup = source.m_bGroup;
  target.m_sName = source.m_sName;
  target.m_fReferenceValue = source.m_fReferenceValue;
  target.m_iReferenceKind = source.m_iReferenceKind;
  target.SetResultIDs(source.GetResultIDs());
  KxIntArray models, geometries;
  source.GetGeometries(models, geometries);
  // The geometry lists are set only when the source has an entry in at least one of them;
  // otherwise the target keeps its own.
  if (models.GetCount() > 0 || geometries.GetCount() > 0)
    target.SetGeometries(&models, &geometries);
}

bool MqFLUMeshMultiFileReader::GetMetaData(KxFRMetaData& metaData, KxProgress* progress)
{
  const char* function = "MqFLUMeshMultiFileReader::GetMetaData";
  if (m_apReaders.empty())
    return SetError(KxMakeLocation("MqFLUMeshFileReader", function, __LINE__), KX_ERR_FEM_INTERFACE,
                    u"");
  // The first reader fills the caller's metadata directly, result descriptions included; from the
  // later files only the state is added.
  if (!m_apReaders[0]->GetMetaData(metaData, progress))
    return SetErrorFrom(KxMakeLocation("MqFLUMeshFileReader", function, __LINE__), *m_apReaders[0],
                        KxString(u""));
  // Every file's list holds the load-case group entry, then its state.
  if (metaData.m_apStates.GetSize() < 2)
    return SetError(KxMakeLocation("MqFLUMeshFileReader", function, __LINE__), KX_ERR_FEM_INTERFACE,
                    u"");
  KxFRState* first = metaData.m_apStates[1];
  // Kept for GetResults, which turns a state ID back into a reader position by subtracting it.
  m_iFirstStateID = first->m_iID;
  SetStateGeometry(*first, 1);
  for (size_t j = 1; j < m_apReaders.size(); ++j) {
    KxFRMetaData more;
    if (!m_apReaders[j]->GetMetaData(more, progress))
      return SetErrorFrom(KxMakeLocation("MqFLUMeshFileReader", function, __LINE__),
                          *m_apReaders[j], KxString(u""));
    if (more.m_apStates.GetSize() < 2)
      return SetError(KxMakeLocation("MqFLUMeshFileReader", function, __LINE__),
                      KX_ERR_FEM_INTERFACE, u"");
    // A new object is filled because `more` ends with each pass. The copied ID and geometry are
    // then replaced by values that follow the file's position: if the first state has ID 5, three
    // files give states 5, 6 and 7 with geometries 1, 2 and 3.
    auto* state = new KxFRState;
    CopyStateInfo(*state, *more.m_apStates[1]);
    state->m_iID = m_iFirstStateID + int(j);
    SetStateGeometry(*state, int(j) + 1);
    metaData.m_apStates.Add(state);
  }
  return true;
}

bool MqFLUMeshMultiFileReader::GetGeometry(const KxFRGeometrySpec& spec, KxFRGeometryData& data,
                                           KxProgress* progress)
{
  // Geometry IDs start at 1, so ID 1 is the first reader and ID 0 gives -1, which is refused.
  const int position = spec.m_iGeometryID - 1;
  if (position < 0 || position >= int(m_apReaders.size()))
    return SetError(
        KxMakeLocation("MqFLUMeshFileReader", "MqFLUMeshMultiFileReader::GetGeometry", __LINE__),
        KX_ERR_FEM_INTERFACE, u"");
  return m_apReaders[size_t(position)]->GetGeometry(spec, data, progress);
}

bool MqFLUMeshMultiFileReader::GetResults(const KxFRResultSpec& spec, KxFRResultData& data,
                                          KxProgress* progress)
{
  // With a first state ID of 5, state 7 gives position 2, the third file. IDs below 5 or beyond
  // the last file are refused.
  const int position = spec.m_iStateID - m_iFirstStateID;
  if (position < 0 || position >= int(m_apReaders.size()))
    return SetError(
        KxMakeLocation("MqFLUMeshFileReader", "MqFLUMeshMultiFileReader::GetResults", __LINE__),
        KX_ERR_FEM_INTERFACE, u"");
  // The file's reader knows nothing of the renumbered states, so a copy of the request carries the
  // first file's state ID instead. This relies on every file giving its own state that same ID.
  KxFRResultSpec own(spec);
  own.m_iStateID = m_iFirstStateID;
  return m_apReaders[size_t(position)]->GetResults(own, data, progress);
}
