// The KxFx archive commands: a case of the active view added to an archive, and the
// integrity checks of an archive made again.
#include <QFileInfo>
#include <vector>

#include "KxCommandHandlerBase.h"
#include "KxDataManager.h"
#include "KxDataState.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxAnimationControl.h"
#include "KxFrame.h"
#include "KxFrameSet.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxExport.h"
#include "KxPlot.h"
#include "KxPlotAxis.h"
#include "KxPyxantAPIInstance.h"
#include "KxQBusyGuard.h"
#include "KxQString.h"
#include "KxTimer.h"
#include "KxXmlDocument.h"
#include "KxXmlElement.h"
#include "MqCMExport.h"
#include "MqDataManager.h"
#include "MqDatabase.h"
#include "MqGlobals.h"
#include "MqRefusal.h"
#include "MqSettings.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "platform/FileSystem.h"

namespace {

const int kKxFxVendorID = 1002;

// The key the integrity checks of vendor 1002 are made with: groups of 32-bit constants
// joined by hyphens. It is a checksum key, not a secret: it ships with every copy of the
// program, so a check tells that members changed, never who wrote them. A setting may
// give another key for installations that share their own.
KxString KxFxSigningKey()
{
  const unsigned int parts[4] = {0x50595851u, 0x1002A7B3u, 0x7A11E5C9u, 0x0D3C4B21u};
  KxString key;
  for (int i = 0; i < 4; i++) key += KxString::Formatted(i ? u"-%08X" : u"%08X", parts[i]);
  KxString configured;
  MqSettings* settings = MqGetSettings();
  if (settings && settings->ReadString(KxString(u"KxFx/SigningKey1002"), configured) &&
      !configured.IsBlank())
    return configured;
  return key;
}

const char16_t* KxFxOnOff(bool on)
{
  return on ? u"on" : u"off";
}

}  // namespace

MqCMExport::PlotStateValues::PlotStateValues(MqView* view)
{
  KxPlotManager* plots = KxAPIGetPlotManager();
  KxPlot* plot = plots && plots->GetNumPlots() == 1 ? plots->GetPlot(0) : nullptr;
  const MqViewCase* viewCase =
      view ? dynamic_cast<const MqViewCase*>(view->GetCurrentFrameSet()) : nullptr;
  if (!plot || !viewCase) return;
  const KxString axis = plot->GetXAxis().GetTitle();
  for (int i = 0; i < viewCase->GetNumFrames(); i++) {
    const KxFrame* frame = viewCase->GetFrame(i);
    const KxDataState* state = frame ? frame->GetDataState() : nullptr;
    KxDataStateInfo* info = state ? state->GetStateInfo() : nullptr;
    if (!info) continue;
    const float x = viewCase->GetStateTimeFromName(frame, axis);
    if (x > 2.99e38f) continue;
    m_saved.emplace_back(info, info->m_fReferenceValue);
    info->m_fReferenceValue = x;
  }
}

MqCMExport::PlotStateValues::~PlotStateValues()
{
  // Backwards, so a state two frames share gets its first value again.
  for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
    it->first->m_fReferenceValue = it->second;
}

void MqCMExport::SetKxFxVendor(KxFxExportOptions& options)
{
  options.m_sVendorName = KxString(u"Tarvolk AS");
  options.m_iVendorID = kKxFxVendorID;
  options.m_sExpressSignatureKey = KxFxSigningKey();
  options.m_sExportApplication = KxString(u"Pyxant Quarn");
}

int MqCMExport::ExportKxFx(const KxString& fileName, const KxString& caseName, bool append,
                           const KxString& description, bool createSignature,
                           const KxString& password, int compressionLevel, int format,
                           bool polygonModel, bool startAnimation, bool visibleOnly,
                           bool previewImage, int previewWidth, int previewHeight,
                           bool firstOrderNodesOnly, bool relativeValues, bool allSets)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100183);
  if (!IsProjectLoaded()) return 17;
  if (fileName.IsEmpty()) return ReportError(u"A file name must be specified");
  KxTimer timer(true, true);
  KxFxExport exporter;
  KxFxExportOptions& options = exporter.GetOptions();
  options.m_bPolygonModel = polygonModel;
  options.m_bVisiblePartsOnly = visibleOnly;
  options.m_bStartAnimation = startAnimation;
  options.m_bFirstOrderNodesOnly = firstOrderNodesOnly;
  options.m_bExportAllSets = allSets;
  options.m_bBeamCrossSections = true;
  options.m_bSnapshot = previewImage;
  if (previewWidth > 0) options.m_iSnapshotWidth = previewWidth;
  if (previewHeight > 0) options.m_iSnapshotHeight = previewHeight;
  options.m_iCompressionLevel = compressionLevel;
  options.m_bEncrypt = !password.IsBlank();
  options.m_sPassword = password;
  options.m_bDigitalSignature = createSignature;
  options.m_bRelativeValues = relativeValues;
  options.m_bAsciiData = format == 0;
  SetKxFxVendor(options);
  options.m_sCaseName = caseName;
  options.m_sCaseDescription = description;

  // Databases reading the archive let go of it while it is written.
  std::vector<KxDatabase*> closed;
  KxDataManager* manager = MqGetDataManager();
  for (int i = 0; manager && i < manager->GetNumDatabases(); i++) {
    KxDatabase* database = manager->GetDatabaseAt(i);
    if (!database) continue;
    bool reads = false;
    for (int f = 0; f < database->GetFileNames().GetCount(); f++)
      reads = reads || database->GetFileNames()[f].CompareNoCase(fileName) == 0;
    if (!reads) continue;
    if (!database->CloseFileOnDisk()) {
      for (KxDatabase* other : closed) other->OpenFileOnDisk();
      return ReportError(database, u"Could not close file before export.");
    }
    closed.push_back(database);
  }
  auto reopen = [&]() {
    int failed = 0;
    for (KxDatabase* database : closed)
      if (!database->OpenFileOnDisk() && !failed++)
        ReportError(database, u"Could not open file after export.");
    closed.clear();
    return failed == 0;
  };

  // An existing archive is appended to as a copy beside it (a name of this export's own),
  // which replaces the archive only after it was closed without error: a failure leaves
  // the archive as it was. The copy is made beside the file a link names and renamed onto
  // it: the link stays a link. The archive stays locked from the copy to the replacement,
  // so that programs appending to it at once each add their case to what the others
  // wrote.
  platform::ReplacementFile copy;
  bool ok;
  if (append) {
    const std::string path = KxQToQString(fileName).toStdString();
    ok = copy.Begin(path, true) && copy.CopyTarget();
    // Why the archive could not be copied, naming it: the open's own error says why an
    // archive that was copied cannot be read.
    const KxString loc = KX_LOC("MqCMExport::ExportKxFx");
    if (!ok && QFileInfo::exists(KxQToQString(fileName)))
      exporter.SetError(loc, KX_ERR_FILE_WRITE, u"%s",
                        ~KxQToKxString(QString::fromStdString(copy.Message())));
    else if (!ok)
      exporter.SetError(loc, KX_ERR_FILE_READ,
                        u"%s does not exist: there is no archive to append to", ~fileName);
    ok = ok && exporter.OpenForAppend(KxQToKxString(QString::fromStdString(copy.WorkPath())));
    if (!ok) {
      copy.Discard();
      reopen();
      return ReportError(&exporter, u"Could not open and append to export file.");
    }
    if (!exporter.IsMainDocumentReadable()) {
      exporter.GetArchive()->Discard();
      copy.Discard();
      reopen();
      return ReportError(&exporter,
                         u"Invalid password when appending case to password protected file.");
    }
  } else if (const KxString why = MqWriteRefusal(fileName); !why.IsBlank()) {
    reopen();
    exporter.SetError(KX_LOC("MqCMExport::ExportKxFx"), KX_ERR_FILE_CREATE, u"Cannot create %s: %s",
                      ~fileName, ~why);
    return ReportError(&exporter, u"Could not create export file.");
  } else if (!exporter.Create(fileName)) {
    reopen();
    return ReportError(&exporter, u"Could not create export file.");
  }
  auto fail = [&](const char16_t* text) {
    if (append) {
      exporter.GetArchive()->Discard();
      copy.Discard();
    }
    reopen();
    return ReportError(&exporter, u"%s", text);
  };
  MqView* view = GetActiveView(false);
  if (!view) return fail(u"No view is active");
  KxFrameSet* frameSet = view->GetCurrentFrameSet();
  if (!frameSet) return fail(u"No case in active view. Cannot export views without cases to KxFx.");
  if (frameSet->GetNumFrames() == 0) return fail(u"The case in active view has no model data.");
  {
    KxQBusyGuard busy;
    const bool running = view->GetAnimationControl()->IsRunning();
    const KxString name = view->GetName();
    view->GetAnimationControl()->SetRunning(false);
    view->SetName(KxString());
    KxQWaitCursor wait;
    const PlotStateValues plotValues(view);
    const MqDatabase* database = dynamic_cast<const MqDatabase*>(frameSet->GetDatabase());
    const bool reuse = append && (!database || database->GetSecondaryFiles().GetCount() == 0);
    ok = exporter.AddCase(view, busy.GetProgress(), -1, reuse) >= 0;
    view->SetName(name);
    view->GetAnimationControl()->SetRunning(running);
    view->Redraw(false);
  }
  if (!ok) return fail(u"Error exporting to KxFx file");
  if (!exporter.Close()) {
    const KxString text = KxString::Formatted(u"Error exporting to KxFx file %s", ~fileName);
    return fail(~text);
  }
  // The rename replaces the archive in one step; the archive's close synced the file.
  if (append && !copy.Commit(false)) {
    reopen();
    return ReportError(u"Error exporting to KxFx file\n%s",
                       ~KxQToKxString(QString::fromStdString(copy.Message())));
  }
  if (!reopen()) return 16;
  const char16_t* words[3] = {u"ASC", u"BIN", u"EXP"};
  // The password's place stays empty: it is never written to the log.
  LogCommandFormat(
      u"\"%s\", \"%s\", %s, \"%s\", %s, \"%s\", %d, %s, %s, %s, %s, %s, %d, %d, %s, %s, %s",
      ~fileName, ~caseName, KxFxOnOff(append), ~description, KxFxOnOff(createSignature), u"",
      compressionLevel, words[format < 0 || format > 2 ? 2 : format], KxFxOnOff(polygonModel),
      KxFxOnOff(startAnimation), KxFxOnOff(visibleOnly), KxFxOnOff(previewImage), previewWidth,
      previewHeight, KxFxOnOff(firstOrderNodesOnly), KxFxOnOff(relativeValues), KxFxOnOff(allSets));
  return ReportInfo(u"Current view exported to KxFx file: %s Time : %3.3f", ~WrittenPath(fileName),
                    double(timer.GetElapsedSeconds()));
}

int MqCMExport::SignKxFx(const KxString& fileName)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100184);
  KxFxAccess archive;
  if (!archive.Open(fileName, 0)) return ReportError(&archive, u"Error opening file");
  archive.SetExpressSignatureKey(KxFxSigningKey());
  KxString digital;
  archive.GetDigitalSignature(&digital);
  archive.SetCreateDigitalSignature(!digital.IsEmpty());
  KxXmlDocument main;
  if (archive.ReadMainDocument(&main)) {
    TiXmlElement* info = KxXmlElement::FindElementByPath(main.RootElement(), KxString(u"FileInfo"));
    TiXmlElement* vendor =
        info ? KxXmlElement::FindElementByPath(info, KxString(u"VendorID")) : nullptr;
    if (info && !vendor)
      vendor = KxXmlElement::AddTextElement(info, KxString(u"VendorID"), KxString());
    if (vendor) KxXmlElement::SetText(vendor, KxString(u"1002"));
    archive.WriteMainDocument(main);
  }
  KxString express;
  if (!archive.CreateExpressSignature(&express)) {
    archive.Discard();
    return ReportError(&archive, u"Error creating express signature");
  }
  if (!archive.StoreExpressSignature(express)) {
    archive.Discard();
    return ReportError(&archive, u"Error storing express signature");
  }
  if (!digital.IsEmpty()) {
    KxString fresh;
    if (!archive.CreateDigitalSignature(&fresh) || !archive.StoreDigitalSignature(fresh)) {
      archive.Discard();
      return ReportError(&archive, u"Error creating digital signature");
    }
  }
  if (!archive.Close()) return ReportError(&archive, u"Error opening file");
  return ReportInfo(u"File signed: %s", ~fileName);
}

int MqCMExport::UpdateExpressSignature(const KxString& fileName)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100186);
  if (fileName.IsEmpty()) return ReportError(u"A file name must be specified");
  KxFxAccess archive;
  if (!archive.Open(fileName, 0)) return ReportError(&archive, u"Error opening KxFx file");
  archive.SetExpressSignatureKey(KxFxSigningKey());
  KxString digital;
  archive.GetDigitalSignature(&digital);
  archive.SetCreateDigitalSignature(!digital.IsEmpty());
  KxString express;
  if (!archive.CreateExpressSignature(&express)) {
    archive.Discard();
    return ReportError(&archive, u"Error creating signature");
  }
  if (!archive.StoreExpressSignature(express)) {
    archive.Discard();
    return ReportError(&archive, u"Error storing signature");
  }
  KxXmlDocument main;
  if (!archive.ReadMainDocument(&main)) {
    archive.Discard();
    return ReportError(&archive, u"Error getting main document");
  }
  TiXmlElement* root = main.RootElement();
  TiXmlElement* info = root && KxString(root->Value()).CompareNoCase(KxString(u"KXF")) == 0
                           ? KxXmlElement::FindElementByPath(root, KxString(u"FileInfo"))
                           : nullptr;
  if (!info) {
    archive.Discard();
    return ReportError(u"Invalid KxFx file");
  }
  TiXmlElement* vendor = KxXmlElement::FindElementByPath(info, KxString(u"VendorID"));
  if (!vendor) vendor = KxXmlElement::AddTextElement(info, KxString(u"VendorID"), KxString());
  if (!vendor || !KxXmlElement::SetText(vendor, KxString(u"1002")) ||
      !archive.WriteMainDocument(main)) {
    archive.Discard();
    return ReportError(&archive, u"Error writing main document");
  }
  if (!archive.Close()) return ReportError(&archive, u"Error writing main document");
  return ReportInfo(u"Express signature updated");
}
