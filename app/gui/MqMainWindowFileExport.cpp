// The File menu's exports: KxFx and KxF models, STL, VRML and universal files, images and
// animations of the views, the view on the clipboard, and printing.
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>

#include "KxAnimationControl.h"
#include "KxDataFEMInterface.h"
#include "KxDataInterface.h"
#include "KxDatabase.h"
#include "KxFile.h"
#include "KxIntPairArray.h"
#include "KxImageExporter.h"
#include "KxQAction.h"
#include "KxQBusyGuard.h"
#include "KxQRGBImage.h"
#include "KxQString.h"
#include "KxQViewports.h"
#include "KxString.h"
#include "KxVRMLExport.h"
#include "KxViewSettings.h"
#include "MqViewports.h"
#include "MqApplication.h"
#include "MqCMDatabase.h"
#include "MqCMExport.h"
#include "MqCommandHandler.h"
#include "MqDevedReader.h"
#include "MqFEMReader.h"
#include "MqAnimExportDialog.h"
#include "MqAppConstants.h"
#include "MqGlobals.h"
#include "MqHTMLExportDialog.h"
#include "MqImageExportDialog.h"
#include "MqImageExporter.h"
#include "MqKxFExportDialog.h"
#include "MqKxFxExportDialog.h"
#include "MqMainWindow.h"
#include "MqPrintDialog.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"
#include "MqViewManager.h"

namespace {

// The reader interface whose universal-file export the File menu offers.
const int kMqUNVReaderInterface = 1009;

const Qt::WindowFlags kMqExportDialogFlags =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

KxDatabase* ExportActiveDatabase()
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  return viewCase ? viewCase->GetDatabase() : nullptr;
}

// The database's name, "PyxantQuarn" for a blank one.
QString ExportDatabaseName(const KxDatabase* database)
{
  const QString name = database ? KxQToQString(database->GetName()) : QString();
  return name.trimmed().isEmpty() ? QStringLiteral("PyxantQuarn") : name;
}

// The first file the database came from, else its name, else "export".
QString ExportDatabaseSource(const KxDatabase* database)
{
  if (database && database->GetFileNames().GetCount() > 0)
    return KxQToQString(database->GetFileNames()[0]);
  const QString name = database ? KxQToQString(database->GetName()) : QString();
  return name.trimmed().isEmpty() ? QStringLiteral("export") : name;
}

// The name with `extension` (without point) in place of any it had.
QString ExportWithExtension(const QString& name, const char* extension)
{
  KxString path = KxQToKxString(name);
  if (path.IsEmpty()) return QStringLiteral(".") + QLatin1String(extension);
  KxFile::SetExtension(path, KxString(extension), true);
  return KxQToQString(path);
}

// The last export folder, or the last open folder when none was used.
QString ExportFolder(const MqApplication* application)
{
  const QString folder = application->GetLastExportDir();
  return folder.isEmpty() ? application->GetLastOpenDir() : folder;
}

// Where a model export is proposed: the export folder, else the folder of the model's file
// (a model opened by a command leaves no folder of its own behind).
QString ExportModelFolder(const MqApplication* application, const KxDatabase* database)
{
  const QString folder = ExportFolder(application);
  if (!folder.isEmpty() || !database || database->GetFileNames().GetCount() == 0) return folder;
  return QFileInfo(KxQToQString(database->GetFileNames()[0])).absolutePath();
}

// The database's name with `extension`, "_exp" added when it is a KxF file that would be
// proposed in the folder it was opened from (an export never proposes its own source).
QString ExportProposedKxFName(const MqApplication* application, const KxDatabase* database,
                              const char* extension)
{
  KxString name = KxQToKxString(ExportDatabaseName(database));
  const QString sourceExtension = KxQToQString(KxFile::GetExtension(name)).toUpper();
  KxFile::RemoveExtension(name);
  QString base = KxQToQString(name);
  if (ExportFolder(application) == application->GetLastOpenDir() &&
      sourceExtension == QLatin1String(".KXF"))
    base += QStringLiteral("_exp");
  return ExportWithExtension(base, extension);
}

// Runs a KxF or HTML export dialog from the proposed name in the folder; an accepted one's
// folder becomes the last export folder unless it is the last open folder.
template <class Dialog>
void ExportRunModelDialog(Dialog& dialog, MqApplication* application, const QString& base,
                          const QString& folder)
{
  // The dialog shows the folder and the name as one text: the folder ends in its separator.
  dialog.SetFileName(KxQToKxString(base));
  dialog.SetDirectory(KxQToKxString(
      folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')));
  if (dialog.exec() != QDialog::Accepted) return;
  // Folders compare without their closing separator, which the open road leaves off.
  const auto bare = [](QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path;
  };
  const QString chosen = KxQToQString(dialog.GetDirectory());
  if (bare(chosen) != bare(application->GetLastOpenDir())) application->SetLastExportDir(chosen);
}

QString ExportJoin(const QString& folder, const QString& name)
{
  if (folder.isEmpty()) return name;
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The folder of `path` becomes the last export folder unless it is the last open folder.
void ExportRememberFolder(MqApplication* application, const QString& path)
{
  QString open = application->GetLastOpenDir();
  while (open.size() > 1 && open.endsWith(QLatin1Char('/'))) open.chop(1);
  if (QFileInfo(path).path() != open) application->SetLastExportDirFromPath(KxQToKxString(path));
}

// The STL and VRML roads: the save dialog started at the export folder with the name.
QString ExportAskFile(QWidget* parent, const QString& caption, const QString& name)
{
  MqApplication* application = MqGetApplication();
  return QFileDialog::getSaveFileName(parent, caption, ExportJoin(ExportFolder(application), name),
                                      QString());
}

MqDevedReader* ExportUNVReader(KxDatabase* database)
{
  KxDataInterface* data = database ? database->GetInterface() : nullptr;
  if (!data || data->GetInterfaceType() != kMqUNVReaderInterface) return nullptr;
  auto* fem = dynamic_cast<KxDataFEMInterface*>(data);
  return fem ? dynamic_cast<MqDevedReader*>(fem->GetFEMReader()) : nullptr;
}

}  // namespace

void MqMainWindow::slotFileKxFxExport()
{
  MqApplication* application = MqGetApplication();
  MqView* view = MqGetActiveView();
  if (!application || !view || !MqGetActiveViewCase()) return;
  KxDatabase* database = ExportActiveDatabase();
  QString path = application->GetLastKxFxExportPath();
  if (path.isEmpty() && database) {
    const QString source = ExportDatabaseSource(database);
    QString base = QFileInfo(source).completeBaseName();
    if (base.isEmpty()) base = QStringLiteral("PyxantQuarn");
    // An export never proposes the archive it came from.
    if (KxQToQString(KxFile::GetExtension(KxQToKxString(source))).toUpper() ==
        QLatin1String(".KXFX"))
      base += QStringLiteral("_exp");
    path = KxQToQString(KxFile::GetPath(KxQToKxString(source), true)) + base;
  } else if (path.isEmpty()) {
    path = QStringLiteral("export");
  }
  path = ExportWithExtension(path, "kxfx");
  MqKxFxExportDialog dialog(this, "kxfxexportdialog", view, false, kMqExportDialogFlags);
  dialog.SetFileName(KxFile::GetFileName(KxQToKxString(path), true));
  dialog.SetDirectory(KxFile::GetPath(KxQToKxString(path), true));
  if (dialog.exec() == QDialog::Accepted)
    application->SetLastKxFxExportPath(KxQToQString(dialog.GetFileName()));
}

void MqMainWindow::slotFileExport()
{
  MqApplication* application = MqGetApplication();
  MqView* view = MqGetActiveView();
  KxDatabase* database = ExportActiveDatabase();
  if (!application || !view || !database) return;
  const QString folder = ExportModelFolder(application, database);
  const QString base = ExportProposedKxFName(application, database, "kxf");
  MqKxFExportDialog dialog(this, "kxfexportdialog", view, false, kMqExportDialogFlags);
  ExportRunModelDialog(dialog, application, base, folder);
}

void MqMainWindow::slotFileHTMLExport()
{
  MqApplication* application = MqGetApplication();
  KxDatabase* database = ExportActiveDatabase();
  if (!application || !database) return;
  const QString folder = ExportModelFolder(application, database);
  // The page's model is written beside it under its base name.
  const QString base = ExportProposedKxFName(application, database, "html");
  MqHTMLExportDialog dialog(MqGetActiveView(), this, nullptr, true);
  ExportRunModelDialog(dialog, application, base, folder);
}

void MqMainWindow::slotFileSTLExport()
{
  MqApplication* application = MqGetApplication();
  MqCommandHandler* handler = MqGetCommandHandler();
  KxDatabase* database = ExportActiveDatabase();
  if (!application || !handler || !database) return;
  const QString path = ExportAskFile(this, tr("Export STL"),
                                     ExportWithExtension(ExportDatabaseName(database), "stl"));
  if (path.isEmpty()) return;
  handler->GetExportModule().ExportSTL(KxQToKxString(path));
  application->SetLastExportDirFromPath(KxQToKxString(path));
}

void MqMainWindow::slotFileVRMLExport()
{
  MqApplication* application = MqGetApplication();
  MqView* view = MqGetActiveView();
  KxDatabase* database = ExportActiveDatabase();
  if (!application || !view || !database) return;
  const QString path = ExportAskFile(this, tr("Export VRML"),
                                     ExportWithExtension(ExportDatabaseName(database), "wrl"));
  if (path.isEmpty()) return;
  KxVRMLExport writer;
  writer.Export(view->GetCurrentFrame(), KxQToKxString(path));
  application->SetLastExportDirFromPath(KxQToKxString(path));
}

void MqMainWindow::slotFileUNVExport_R()
{
  MqReaderCallContext context;
  context.m_pApplication = MqGetApplication();
  context.m_pDatabase = ExportActiveDatabase();
  MqDevedReader* reader = ExportUNVReader(context.m_pDatabase);
  unsigned char flags = 0;
  if (reader) reader->CanExportUNV(&flags, &context);
  SetFileActionEnabled(20, reader && !(flags & MqFEMReader::kItemDisabled));
}

void MqMainWindow::slotFileUNVExport()
{
  KxDatabase* database = ExportActiveDatabase();
  MqDevedReader* reader = ExportUNVReader(database);
  if (!reader) return;
  MqReaderCallContext context;
  context.m_pApplication = MqGetApplication();
  context.m_pDatabase = database;
  MqReaderCommandResult result;
  ApplyReaderResult(reader->ExportUNVWithResults(&context, &result), result, database);
}

// The name the image and movie exports propose: the database name without folder and
// extension, "PyxantQuarn" without one.
static QString ExportPictureName(const KxDatabase* database)
{
  const QString name =
      database ? QFileInfo(KxQToQString(database->GetName())).completeBaseName() : QString();
  return name.trimmed().isEmpty() ? QStringLiteral("PyxantQuarn") : name;
}

// The active view's size and the size of all views together, and the number of visible
// viewports; false when one of them is missing.
static bool ExportViewSizes(const KxQViewports* viewports, int active[2], int all[2], int* count)
{
  if (!MqImageExporter::GetExportSize(false, active) || !MqImageExporter::GetExportSize(true, all))
    return false;
  *count = viewports ? viewports->GetNumViewports() : 0;
  return *count > 0;
}

void MqMainWindow::slotFileSaveScene()
{
  MqApplication* application = MqGetApplication();
  MqCommandHandler* handler = MqGetCommandHandler();
  if (!application || !handler || !MqGetActiveViewCase()) return;
  const QString name = ExportPictureName(ExportActiveDatabase());
  int active[2], all[2], count = 0;
  if (!ExportViewSizes(m_pViewports, active, all, &count)) return;
  MqImageExportDialog dialog(this, nullptr, false, kMqExportDialogFlags);
  dialog.SetAllViewsAllowed(count > 1);
  dialog.SetDirectory(ExportFolder(application));
  dialog.SetFileName(name);
  dialog.SetViewSizes(active, all);
  if (dialog.exec() != QDialog::Accepted) return;
  const QString path = dialog.GetFileName();
  int size[2];
  dialog.GetImageSize(size);
  unsigned char text[3], background[3];
  dialog.GetAnnotationColor(text);
  dialog.GetBackgroundColor(background);
  const bool own = !dialog.UseDefaultColors();
  MqCMExport& exports = handler->GetExportModule();
  if (dialog.IsAllViews())
    exports.SaveAllImages(KxQToKxString(path), KxQToKxString(dialog.GetFormat()), size,
                          own ? text : nullptr, own ? background : nullptr);
  else
    exports.SaveImage(KxQToKxString(path), KxQToKxString(dialog.GetFormat()), size,
                      own ? text : nullptr, own ? background : nullptr);
  ExportRememberFolder(application, path);
}

void MqMainWindow::slotFileAnimExport()
{
  MqApplication* application = MqGetApplication();
  MqCommandHandler* handler = MqGetCommandHandler();
  MqView* view = MqGetActiveView();
  MqViewCase* viewCase = view ? view->GetViewCase() : nullptr;
  KxDatabase* database = viewCase ? viewCase->GetDatabase() : nullptr;
  if (!application || !handler || !database) return;
  KxAnimationControl* animation = view->GetAnimationControl();
  const QString name = ExportPictureName(database);
  int active[2], all[2], count = 0;
  if (!ExportViewSizes(m_pViewports, active, all, &count)) return;
  // A running animation stops for the dialog and runs again afterwards, whatever the
  // answer.
  const bool wasRunning = animation->IsRunning();
  if (wasRunning) animation->SetRunning(false);
  {
    MqAnimExportDialog dialog(this, "AnimationExport", view, false, kMqExportDialogFlags);
    dialog.SetAllViewsAllowed(count > 1);
    dialog.SetDirectory(ExportFolder(application));
    dialog.SetFileName(name);
    dialog.SetViewSizes(active, all);
    dialog.SelectFormatPage();
    if (dialog.exec() == QDialog::Accepted) {
      const KxString path = KxQToKxString(dialog.GetFileName());
      const bool allViews = dialog.IsAllViews();
      const MqAnimExportRecords& records = MqGetAnimExportRecords();
      const MqAnimExportGeneralSettings& general = records.general;
      MqCMExport& exports = handler->GetExportModule();
      switch (dialog.GetFormat()) {
        case 1:
          exports.ExportAVI(path, general.width, general.height, general.frameRepetition,
                            records.avi.framesPerSecond, records.avi.bitsPerPixel, allViews,
                            records.avi.codec);
          break;
        case 2:
          exports.ExportGIF(path, general.width, general.height, general.frameRepetition,
                            records.gif.loopForever ? 0 : records.gif.loops,
                            records.gif.transparency, int(records.gif.framesPerSecond + 0.5f),
                            allViews);
          break;
        case 3:
          exports.ExportMPEG(path, general.width, general.height, general.frameRepetition,
                             records.mpeg.framesInGOP, records.mpeg.targetBitRate,
                             records.mpeg.pFrameDistance, allViews);
          break;
        default:
          break;
      }
      ExportRememberFolder(application, dialog.GetFileName());
    }
  }
  if (wasRunning) animation->SetRunning(true);
}

void MqMainWindow::slotCopyViewToClipboard()
{
  MqView* view = MqGetActiveView();
  if (!view || !view->HasContent()) return;
  KxQWaitCursor wait;
  KxImageExporter exporter;
  exporter.SetUsePBuffer(true);
  exporter.AttachView(view);
  KxViewSettings& settings = view->GetViewSettings();
  const bool hideTitles = !view->GetUseCustomDescription();
  const bool showTitle = settings.GetShowTitle();
  const bool showDescription = settings.GetShowDescription();
  if (hideTitles) {
    settings.SetShowTitle(false);
    settings.SetShowDescription(false);
  }
  KxQRGBImage image;
  const bool rendered = exporter.Render(&image);
  exporter.DetachView();
  if (hideTitles) {
    settings.SetShowTitle(showTitle);
    settings.SetShowDescription(showDescription);
  }
  view->Redraw(false);
  const QString caption = QStringLiteral("Copy view to clipboard");
  QImage copy;
  if (!rendered || !image.ToQImage(copy)) {
    QMessageBox::critical(this, caption, QStringLiteral("Error rendering view."));
    return;
  }
  QClipboard* clipboard = QApplication::clipboard();
  if (!clipboard) {
    QMessageBox::critical(this, caption, QStringLiteral("Couldn't get access to clipboard."));
    return;
  }
  clipboard->setImage(copy);
}

void MqMainWindow::slotFilePrint()
{
  MqView* view = MqGetActiveView();
  if (!view) return;
  MqPrintDialog dialog(this, "printdialog", view, true, kMqExportDialogFlags);
  dialog.setWindowTitle(tr("Print Active View"));
  dialog.exec();
}
