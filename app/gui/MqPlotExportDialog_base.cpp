/*
 * Builds the widgets and layout of the export dialog and gives them their texts, leaving the
 * behaviour to the derived class. The constructor creates the group boxes from top to bottom, each
 * with an inner grid from ExportGroupGrid, and places them in a main grid of three columns. It
 * then calls languageChange, which sets the visible texts and so needs every widget to exist.
 * Cancel is the one button connected here; the derived class connects the others and replaces the
 * placeholder row in the curve list.
 */
#include "MqPlotExportDialog_base.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// A group's children sit in a top-aligned grid inside a column with the group's margins.
QGridLayout* ExportGroupGrid(QGroupBox* group)
{
  QVBoxLayout* column = new QVBoxLayout(group);
  column->setContentsMargins(11, 11, 11, 11);
  column->setSpacing(6);
  // Created without a parent because the column is already the group's layout; addLayout then
  // takes ownership of the grid.
  QGridLayout* grid = new QGridLayout;
  grid->setAlignment(Qt::AlignTop);
  column->addLayout(grid);
  return grid;
}

// The spacer belongs to nobody until addItem passes it to a layout, so each call must be followed
// by one. It grows sideways only and pushes its neighbours to the edge.
QSpacerItem* ExportSpacer()
{
  return new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}
}  // namespace

MqPlotExportDialog_base::MqPlotExportDialog_base(QWidget* parent, const char* name, bool modal,
                                                 Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
  // A null name falls back to the class name.
  setObjectName(QString::fromLatin1(name ? name : "MqPlotExportDialog_base"));
  setModal(modal);
  setSizeGripEnabled(true);
  QGridLayout* main = new QGridLayout(this);
  main->setObjectName(QStringLiteral("MqPlotExportDialog_baseLayout"));
  main->setContentsMargins(11, 11, 11, 11);
  main->setSpacing(6);

  m_pGroupBoxFileName = new QGroupBox(this);
  m_pGroupBoxFileName->setObjectName(QStringLiteral("m_pGroupBoxFileName"));
  QGridLayout* fileGrid = ExportGroupGrid(m_pGroupBoxFileName);
  m_pEditFileName = new QLineEdit(m_pGroupBoxFileName);
  m_pEditFileName->setObjectName(QStringLiteral("m_pEditFileName"));
  fileGrid->addWidget(m_pEditFileName, 0, 0);
  m_pBtnBrowse = new QPushButton(m_pGroupBoxFileName);
  m_pBtnBrowse->setObjectName(QStringLiteral("m_pBtnBrowse"));
  // The small upper limit leaves the rest of the row to the file name edit.
  m_pBtnBrowse->setMaximumSize(26, 26);
  m_pBtnBrowse->setAutoDefault(true);
  fileGrid->addWidget(m_pBtnBrowse, 0, 1);
  main->addWidget(m_pGroupBoxFileName, 0, 0, 1, 3);

  m_pGroupBoxCurves = new QGroupBox(this);
  m_pGroupBoxCurves->setObjectName(QStringLiteral("m_pGroupBoxCurves"));
  QGridLayout* curveGrid = ExportGroupGrid(m_pGroupBoxCurves);
  m_pListBoxCurves = new QListWidget(m_pGroupBoxCurves);
  m_pListBoxCurves->setObjectName(QStringLiteral("m_pListBoxCurves"));
  // The list spans both columns, so that the row below can hold the button on the left and a
  // spacer on the right.
  curveGrid->addWidget(m_pListBoxCurves, 0, 0, 1, 2);
  curveGrid->addItem(ExportSpacer(), 1, 1);
  m_pBtnSelectAll = new QPushButton(m_pGroupBoxCurves);
  m_pBtnSelectAll->setObjectName(QStringLiteral("m_pBtnSelectAll"));
  m_pBtnSelectAll->setAutoDefault(true);
  curveGrid->addWidget(m_pBtnSelectAll, 1, 0);
  // Spans rows 1 and 2, which puts the list beside both the file type and the separator group.
  main->addWidget(m_pGroupBoxCurves, 1, 0, 2, 1);

  m_pButtonGroupFileType = new QGroupBox(this);
  m_pButtonGroupFileType->setObjectName(QStringLiteral("m_pButtonGroupFileType"));
  // The group box is only the visible frame; this separate, invisible object makes its radio
  // buttons exclusive. The separator group below is built the same way.
  m_pFileTypeButtons = new QButtonGroup(this);
  QGridLayout* typeGrid = ExportGroupGrid(m_pButtonGroupFileType);
  m_pRadioPlainText = new QRadioButton(m_pButtonGroupFileType);
  m_pRadioPlainText->setObjectName(QStringLiteral("m_pRadioPlainText"));
  // The ids do not follow the screen order: plain text is on top with id 1, KxF below it with id
  // 0.
  m_pFileTypeButtons->addButton(m_pRadioPlainText, 1);
  typeGrid->addWidget(m_pRadioPlainText, 0, 0);
  m_pRadioKxF = new QRadioButton(m_pButtonGroupFileType);
  m_pRadioKxF->setObjectName(QStringLiteral("m_pRadioKxF"));
  m_pFileTypeButtons->addButton(m_pRadioKxF, 0);
  typeGrid->addWidget(m_pRadioKxF, 1, 0);
  main->addWidget(m_pButtonGroupFileType, 1, 1, 1, 2);

  m_pButtonGroupSeparator = new QGroupBox(this);
  m_pButtonGroupSeparator->setObjectName(QStringLiteral("m_pButtonGroupSeparator"));
  m_pSeparatorButtons = new QButtonGroup(this);
  QGridLayout* separatorGrid = ExportGroupGrid(m_pButtonGroupSeparator);
  m_pRadioSpace = new QRadioButton(m_pButtonGroupSeparator);
  m_pRadioSpace->setObjectName(QStringLiteral("m_pRadioSpace"));
  m_pSeparatorButtons->addButton(m_pRadioSpace, 0);
  separatorGrid->addWidget(m_pRadioSpace, 0, 0, 1, 2);
  m_pRadioTabulator = new QRadioButton(m_pButtonGroupSeparator);
  m_pRadioTabulator->setObjectName(QStringLiteral("m_pRadioTabulator"));
  m_pSeparatorButtons->addButton(m_pRadioTabulator, 1);
  separatorGrid->addWidget(m_pRadioTabulator, 1, 0);
  m_pRadioUserDefined = new QRadioButton(m_pButtonGroupSeparator);
  m_pRadioUserDefined->setObjectName(QStringLiteral("m_pRadioUserDefined"));
  m_pSeparatorButtons->addButton(m_pRadioUserDefined, 2);
  separatorGrid->addWidget(m_pRadioUserDefined, 2, 0);
  m_pEditUserDefined = new QLineEdit(m_pButtonGroupSeparator);
  m_pEditUserDefined->setObjectName(QStringLiteral("m_pEditUserDefined"));
  // Shares row 2 with its radio button, while the Space button above spans both columns.
  separatorGrid->addWidget(m_pEditUserDefined, 2, 1);
  main->addWidget(m_pButtonGroupSeparator, 2, 1, 1, 2);

  m_pGroupBoxFileHeader = new QGroupBox(this);
  m_pGroupBoxFileHeader->setObjectName(QStringLiteral("m_pGroupBoxFileHeader"));
  QGridLayout* headerGrid = ExportGroupGrid(m_pGroupBoxFileHeader);
  m_pCheckWriteHeader = new QCheckBox(m_pGroupBoxFileHeader);
  m_pCheckWriteHeader->setObjectName(QStringLiteral("m_pCheckWriteHeader"));
  headerGrid->addWidget(m_pCheckWriteHeader, 0, 0);
  headerGrid->addItem(ExportSpacer(), 0, 1);
  m_pTextEditHeader = new QTextEdit(m_pGroupBoxFileHeader);
  m_pTextEditHeader->setObjectName(QStringLiteral("m_pTextEditHeader"));
  // The header is read back as plain text, so formatting is already dropped when text is pasted.
  m_pTextEditHeader->setAcceptRichText(false);
  headerGrid->addWidget(m_pTextEditHeader, 1, 0, 1, 2);
  main->addWidget(m_pGroupBoxFileHeader, 3, 0, 1, 3);

  // Takes the first column of the button row and keeps OK and Cancel at the right edge.
  main->addItem(ExportSpacer(), 4, 0);
  m_pBtnSave = new QPushButton(this);
  m_pBtnSave->setObjectName(QStringLiteral("m_pBtnSave"));
  m_pBtnSave->setAutoDefault(true);
  // Enter in a line edit presses this button, as long as it is enabled.
  m_pBtnSave->setDefault(true);
  main->addWidget(m_pBtnSave, 4, 1);
  m_pBtnClose = new QPushButton(this);
  m_pBtnClose->setObjectName(QStringLiteral("m_pBtnClose"));
  m_pBtnClose->setAutoDefault(true);
  main->addWidget(m_pBtnClose, 4, 2);

  // Has to come after the last widget is created and before the resize, because the minimum size
  // depends on the texts.
  languageChange();
  // The larger value wins in each direction: a minimum hint of 430 by 300 gives a dialog of 430 by
  // 455.
  resize(QSize(400, 455).expandedTo(minimumSizeHint()));
  connect(m_pBtnClose, &QPushButton::clicked, this, &QDialog::reject);
}

MqPlotExportDialog_base::~MqPlotExportDialog_base() = default;

// Sets all visible texts again in the current language. It also resets the curve list to one
// placeholder row, so the curve names have to be filled in after any call.
void MqPlotExportDialog_base::languageChange()
{
  setWindowTitle(tr("Export Plot Data"));
  m_pGroupBoxFileName->setTitle(tr("Filename"));
  m_pBtnBrowse->setText(tr("..."));
  m_pGroupBoxCurves->setTitle(tr("Curves to export"));
  m_pListBoxCurves->clear();
  m_pListBoxCurves->addItem(tr("New Item"));
  m_pBtnSelectAll->setText(tr("Select A&ll"));
  // Must follow setText, which replaces the button's shortcut with the one from the "&" in the
  // text.
  m_pBtnSelectAll->setShortcut(QKeySequence(tr("Alt+L")));
  m_pButtonGroupFileType->setTitle(tr("File type"));
  m_pRadioPlainText->setText(tr("Plain text file"));
  m_pRadioKxF->setText(tr("ASCII KxF plot file"));
  m_pButtonGroupSeparator->setTitle(tr("Column separator"));
  m_pRadioSpace->setText(tr("Space"));
  m_pRadioTabulator->setText(tr("Tabulator"));
  m_pRadioUserDefined->setText(tr("User-defined:"));
  m_pGroupBoxFileHeader->setTitle(tr("File header"));
  m_pCheckWriteHeader->setText(tr("Write header"));
  m_pBtnSave->setText(tr("OK"));
  m_pBtnClose->setText(tr("Cancel"));
}
