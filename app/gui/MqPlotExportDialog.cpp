/*
 * Fills the controls laid out by the base class with defaults, keeps them consistent while the
 * user works, and on OK turns them into one export call. The constructor sets the start state,
 * connects the signals and then loads the curve names, whose selection drives the OK button
 * through SlotHandleSelectionChange and SignalSaveEnabled. Rows of the list double as curve
 * indices of the plot object, which is fetched afresh at each use. SlotSave writes no file itself:
 * it selects the plot, hands path, curve names, format, separator and header to the plot module,
 * and closes the dialog.
 */
#include "MqPlotExportDialog.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include "KxArray.h"
#include "KxDatabase.h"
#include "KxFile.h"
#include "KxQString.h"
#include "MqApplication.h"
#include "MqCommandHandler.h"
#include "MqDocInfo.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqObjectClass.h"
#include "MqPOCurve.h"
#include "MqPOPlot.h"
#include "MqPlot.h"
#include "MqViewCase.h"

// The start state is set before the signals are connected, so the enabled flags are written by
// hand here instead of following from a toggle.
MqPlotExportDialog::MqPlotExportDialog(MqPlot* plot, QWidget* parent, const char* name, bool modal,
                                       Qt::WindowFlags flags)
    : MqPlotExportDialog_base(parent, name, modal, flags), m_pPlot(plot)
{
  m_pRadioPlainText->setChecked(true);
  m_pRadioSpace->setChecked(true);
  m_pCheckWriteHeader->setChecked(false);
  m_pButtonGroupSeparator->setEnabled(true);
  m_pTextEditHeader->setEnabled(false);
  m_pEditUserDefined->setEnabled(false);
  // Off until a curve is selected: FillCurveList turns it on through the selection signal, and a
  // plot without curves leaves it off.
  m_pBtnSave->setEnabled(false);

  // The default file: the active case's database name with the extension "txt", in the
  // last export folder (else the last open one).
  KxString fileName;
  MqViewCase* viewCase = MqGetActiveViewCase();
  KxDatabase* database = viewCase ? viewCase->GetDatabase() : nullptr;
  if (database) fileName = KxFile::GetFileName(database->GetName(), false);
  // A missing view case, a missing database and a blank database name all end in this fixed name.
  if (fileName.IsBlank()) fileName = u"PyxantQuarn";
  KxFile::SetExtension(fileName, u"txt", true);
  MqApplication* application = MqGetApplication();
  QString folder = application ? application->GetLastExportDir() : QString();
  if (folder.trimmed().isEmpty() && application) folder = application->GetLastOpenDir();
  // Without any remembered folder the edit shows the bare file name.
  m_pEditFileName->setText(
      folder.isEmpty() ? KxQToQString(fileName)
                       : KxQToQString(KxFile::CombinePath(KxQToKxString(folder), fileName)));

  // Choosing KxF disables the separator and header groups as a whole. Qt keeps the enabled flags
  // of the fields inside, so a return to plain text brings back the header and user-defined edits
  // as their own buttons left them.
  connect(m_pRadioPlainText, &QRadioButton::toggled, m_pButtonGroupSeparator, &QWidget::setEnabled);
  connect(m_pRadioPlainText, &QRadioButton::toggled, m_pGroupBoxFileHeader, &QWidget::setEnabled);
  connect(m_pCheckWriteHeader, &QCheckBox::toggled, m_pTextEditHeader, &QWidget::setEnabled);
  connect(m_pRadioUserDefined, &QRadioButton::toggled, m_pEditUserDefined, &QWidget::setEnabled);
  connect(m_pRadioKxF, &QRadioButton::toggled, this, &MqPlotExportDialog::SlotKxFFileTypeSelected);
  connect(m_pListBoxCurves, &QListWidget::itemSelectionChanged, this,
          &MqPlotExportDialog::SlotHandleSelectionChange);
  connect(m_pBtnSelectAll, &QPushButton::clicked, this, &MqPlotExportDialog::SlotSelectAllCurves);
  connect(this, &MqPlotExportDialog::SignalSaveEnabled, m_pBtnSave, &QWidget::setEnabled);
  connect(m_pBtnBrowse, &QPushButton::clicked, this, &MqPlotExportDialog::SlotBrowse);
  connect(m_pBtnSave, &QPushButton::clicked, this, &MqPlotExportDialog::SlotSave);

  // As an action of the dialog, F1 works whichever child has the focus.
  QAction* help = new QAction(this);
  help->setShortcut(QKeySequence(tr("F1")));
  addAction(help);
  connect(help, &QAction::triggered, this, &MqPlotExportDialog::slotHelp);

  // Must follow the connections above: selecting the rows emits the signal that enables OK.
  FillCurveList();
}

MqPlotExportDialog::~MqPlotExportDialog() = default;

// Null when there is no plot or the plot has no object bound to it, so callers have to check the
// result.
MqPOPlot* MqPlotExportDialog::GetPlotObject() const
{
  return m_pPlot ? m_pPlot->GetPlotObject() : nullptr;
}

void MqPlotExportDialog::FillCurveList()
{
  m_pListBoxCurves->clear();
  MqPOPlot* object = GetPlotObject();
  for (int i = 0; object && i < object->GetNumCurves(); i++) {
    MqPOCurve* curve = object->GetCurve(i);
    // A null curve still gets an empty row, because the row number is used as the curve index
    // later. If curve 1 were skipped, curve 2 would move to row 1 and be looked up wrongly.
    m_pListBoxCurves->addItem(curve ? KxQToQString(curve->GetName()) : QString());
  }
  // The extended mode has to be set before selectAll, as the default mode of a list holds a single
  // selected row.
  m_pListBoxCurves->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_pListBoxCurves->selectAll();
}

// Gives the selected rows in ascending order. The earlier content of the array is dropped even
// when nothing is selected.
bool MqPlotExportDialog::GetSelectedCurves(KxIntArray& indices) const
{
  indices.Free();
  for (int i = 0; i < m_pListBoxCurves->count(); i++)
    if (m_pListBoxCurves->item(i)->isSelected()) indices.Add(i);
  return indices.GetCount() > 0;
}

// Gives the separator characters themselves, whereas SlotSave passes the words "tab" and "space".
// User-defined text is returned as typed, so it can be empty.
KxString& MqPlotExportDialog::GetSeparatorText(KxString& text) const
{
  if (m_pRadioTabulator->isChecked())
    text = u"\t";
  else if (m_pRadioUserDefined->isChecked())
    text = KxQToKxString(m_pEditUserDefined->text());
  else
    text = u" ";
  return text;
}

// The index is a row of the curve list. When it yields no curve, the three outputs keep their old
// values.
bool MqPlotExportDialog::GetCurveData(int index, KxFloatArray& x, KxFloatArray& y,
                                      KxString& name) const
{
  MqPOPlot* object = GetPlotObject();
  MqPOCurve* curve = object ? object->GetCurve(index) : nullptr;
  if (!curve) return false;
  x.Set(curve->GetX());
  y.Set(curve->GetY());
  name = curve->GetName();
  return true;
}

// Connected to the KxF button alone, so one change of type runs it once, with false on the way
// back to plain text: "run.txt" becomes "run.kxf" and then "run.txt" again.
void MqPlotExportDialog::SlotKxFFileTypeSelected(bool kxf)
{
  KxString path = KxQToKxString(m_pEditFileName->text());
  KxFile::ReplaceExtension(path, kxf ? u"kxf" : u"txt");
  m_pEditFileName->setText(KxQToQString(path));
}

void MqPlotExportDialog::SlotHandleSelectionChange()
{
  emit SignalSaveEnabled(!m_pListBoxCurves->selectedItems().isEmpty());
}

void MqPlotExportDialog::SlotSelectAllCurves()
{
  m_pListBoxCurves->selectAll();
}

void MqPlotExportDialog::SlotBrowse()
{
  MqApplication* application = MqGetApplication();
  const QString filter = m_pRadioKxF->isChecked() ? tr("KxF Files (*.kxf)") : tr("All Files (*.*)");
  const QString chosen =
      QFileDialog::getSaveFileName(this, tr("Specify filename"),
                                   application ? application->GetLastOpenDir() : QString(), filter);
  // A cancelled file dialog returns an empty string; the name and the remembered folder then stay
  // unchanged.
  if (chosen.isEmpty()) return;
  // Paths keep this platform's '/' separators.
  if (application) application->SetLastOpenDirFromPath(KxQToKxString(chosen));
  m_pEditFileName->setText(chosen);
}

void MqPlotExportDialog::SlotSave()
{
  const QString path = m_pEditFileName->text();
  if (path.trimmed().isEmpty()) {
    QMessageBox::information(this, windowTitle(), tr("A filename must be specified."));
    return;
  }
  MqPOPlot* object = GetPlotObject();
  // The selected names are joined with "|": with curves a, b and c, selecting a and c gives "a|c".
  KxString curves = u"";
  int selected = 0;
  for (int i = 0; i < m_pListBoxCurves->count(); i++) {
    if (!m_pListBoxCurves->item(i)->isSelected()) continue;
    selected++;
    MqPOCurve* curve = object ? object->GetCurve(i) : nullptr;
    if (!curves.IsBlank()) curves += u"|";
    if (curve) curves += curve->GetName();
  }
  // A full selection is passed as an empty list instead of all the names, so selecting a, b and c
  // gives "".
  if (object && selected == object->GetNumCurves()) curves = u"";
  KxString separator;
  if (m_pRadioTabulator->isChecked())
    separator = u"tab";
  else if (m_pRadioSpace->isChecked())
    separator = u"space";
  else
    separator = KxQToKxString(m_pEditUserDefined->text());
  // The check box alone decides whether the header is sent; text left in the disabled edit is
  // ignored.
  const KxString header = m_pCheckWriteHeader->isChecked()
                              ? KxQToKxString(m_pTextEditHeader->toPlainText())
                              : KxString(u"");
  // ExportData takes no plot argument, so this dialog's plot has to be selected before the call.
  if (MqObjectClass* plots = MqGetGlobalObjectClass(1024))
    if (m_pPlot) plots->SelectObjectByID(m_pPlot->GetID(), true, false, false);
  // The texts go to the command as values: nothing here is parsed again.
  if (MqCommandHandler* handler = MqGetCommandHandler())
    handler->GetPlotModule().ExportData(
        KxQToKxString(path), curves, m_pRadioKxF->isChecked() ? KxString(u"kxf") : KxString(u"txt"),
        separator, header);
  accept();
}

KxString MqPlotExportDialog::GetHelpPage()
{
  // The name comes from the meta object, so renaming the class also changes the help page that is
  // opened.
  return KxString(u"dialog_") + KxString(staticMetaObject.className()) + KxString(u".html");
}

void MqPlotExportDialog::slotHelp()
{
  if (MqMainWindow* window = MqGetMainWindow()) window->ShowHelp(GetHelpPage());
}

// Describes the dialog as groups of entries. Labels are read from the widgets, so the description
// follows their current, translated texts.
bool MqPlotExportDialog::FillDocInfo(MqDocInfo& info)
{
  info.SetData(this);
  info.SetText(QStringLiteral("plotexportdlg"));
  info.SetName(QStringLiteral("Plot Export Dialog:"));
  info.SetDescription(
      tr("This dialog allows the user to export 2D plot data to to a text file "
         "for further processing (e.g. in Excel)\n"));
  struct Row {
    QString group;  // a new group when not empty
    QString entry;
    const char* description;
  };
  // The first row must name a group, since entries collected before the first group are discarded.
  // Rows with an empty group join the one above: "Select A&ll" becomes the second entry of the
  // curves group.
  const Row rows[] = {
      {m_pGroupBoxFileName->title(), m_pGroupBoxFileName->title(),
       "Name of the file to be exported."},
      {m_pGroupBoxCurves->title(), m_pGroupBoxCurves->title(),
       "Name of the curves to be exported."},
      {QString(), m_pBtnSelectAll->text(), "Select all curves."},
      {m_pButtonGroupFileType->title(), m_pRadioPlainText->text(), "A plain text file."},
      {QString(), m_pRadioKxF->text(), "KxF ASCII plot file."},
      {m_pButtonGroupSeparator->title(), m_pRadioSpace->text(),
       "Use space as separator between columns."},
      {QString(), m_pRadioTabulator->text(), "Use tabulator as separator between columns."},
      {QString(), m_pRadioUserDefined->text(), "User-defined separator between columns."},
      {m_pGroupBoxFileHeader->title(), m_pGroupBoxFileHeader->title(),
       "Header of the file to be exported."},
      {QString(), m_pCheckWriteHeader->text(), "Write header."},
      {tr("Buttons"), m_pBtnSave->text(), "Export based on the given settings."},
      {QString(), m_pBtnClose->text(), "Close dialog."},
  };
  MqDocInfo group;
  bool open = false;
  for (const Row& row : rows) {
    if (!row.group.isEmpty()) {
      // A group is handed over only when the next one starts, after all its entries are in.
      if (open) info.AddInfo(group);
      group = MqDocInfo(QString(), QString(), QString());
      group.SetName(row.group);
      open = true;
    }
    group.AddInfo(MqDocInfo(row.entry, tr(row.description)));
  }
  // The last group has no successor to trigger this in the loop.
  if (open) info.AddInfo(group);
  return true;
}
