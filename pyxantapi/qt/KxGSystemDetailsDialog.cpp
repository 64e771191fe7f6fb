/*
 * Fills a form once, at construction, with facts about the machine, the library versions and the
 * OpenGL driver, then turns that form into a plain text report on request. The constructor runs
 * FillForm, which goes on to the display mode and the extension list, and afterwards sizes the
 * window to the texts. The report reads the labels back instead of asking the system again, so a
 * label cleared or changed later shows up in it. Copying and saving each build a new report.
 * Callers may set or add version rows after construction, and the stored label pairs carry the
 * added ones into the report.
 */
#include "KxGSystemDetailsDialog.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <QVBoxLayout>
#include <string>

#include "KxPyxantAPIInstance.h"
#include "KxQApplication.h"
#include "KxQString.h"
#include "KxRenderContext.h"
#include "KxString.h"
#include "KxSystemUtils.h"
#include "platform/FileSystem.h"
#include "platform/GLContext.h"

namespace {

// Runs under the report's title; the dashes below run under each section heading.
const char* const kSystemDetailsRule = "=================================================";
const char* const kSystemDetailsDashes = "-------------------------------------------------";

// A row of a group: its two labels and the line written when either is missing or empty.
struct SystemDetailsRow {
  QLabel* label;
  QLabel* value;
  // Written whole in place of label and value, so it has to name the row itself.
  const char* fixedLine;
};

// glGetString returns null on an error, for instance for a name the context does not accept; that
// becomes an empty string, which callers treat as nothing to show.
QString SystemDetailsGLString(GLenum name)
{
  const GLubyte* text = glGetString(name);
  return text ? QString::fromLatin1(reinterpret_cast<const char*>(text)) : QString();
}

QString SystemDetailsGLUString(GLenum name)
{
  const GLubyte* text = gluGetString(name);
  return text ? QString::fromLatin1(reinterpret_cast<const char*>(text)) : QString();
}

}  // namespace

// The order matters: the texts go in first, then the list is measured, then the group layouts, and
// the window last, since each size depends on the one before.
KxGSystemDetailsDialog::KxGSystemDetailsDialog(KxRenderContext* context, QWidget* parent,
                                               const char* name, bool modal, Qt::WindowFlags flags)
    : KxGSystemDetailsDialog_base(parent, name, modal, flags)
{
  FillForm(context);
  // Measured in the fonts the style gives the widgets when they are shown.
  ensurePolished();
  // Every entry of the extension list whole, beside its scroll bar.
  QListWidget* list = m_pExtensionListBox;
  // With a widest entry of 300 pixels, a frame of 1 and a scroll bar of 16, the minimum is 300 + 2
  // + 16 = 318.
  list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() +
                        list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list));
  // The form's size is a floor: the filled-in texts may need more, in either direction. The
  // groups measure their new contents first, so the dialog's layout sees what they need.
  for (QGroupBox* group : findChildren<QGroupBox*>())
    if (group->layout()) group->layout()->activate();
  // expandedTo takes the larger value in each direction: a minimum of 500x600 and a layout needing
  // 620x560 give 620x600.
  setMinimumSize(minimumSize().expandedTo(layout()->totalMinimumSize()));
  resize(size().expandedTo(minimumSize()));
}

KxGSystemDetailsDialog::~KxGSystemDetailsDialog() = default;

// Divides by 1000 until the number is at most 999 or the unit is TB. 16,384,000,000 bytes start as
// 16,384,000 KB, become 16,384 MB, then 16.384 GB, and are written as "16 GB ".
QString KxGSystemDetailsDialog::FormatMemorySize(uint64_t bytes)
{
  static const char* const units[] = {"KB", "MB", "GB", "TB"};
  double size = double(bytes) / 1000.0;
  int unit = 0;
  // The limit of 3 keeps the index inside the units table; larger amounts simply stay in TB, such
  // as "5000 TB ".
  while (size > 999.0 && unit < 3) {
    size /= 1000.0;
    unit++;
  }
  // The cast drops the fraction without rounding, and the trailing space belongs to the format.
  return QStringLiteral("%1 %2 ").arg(qint64(size)).arg(QLatin1String(units[unit]));
}

// Splits each line at its first colon and compares the trimmed key exactly, so "model" and "model
// name" stay apart. A block with family 6, model 158 and stepping 10 yields "Family 6 Model 158
// Stepping 10".
void KxGSystemDetailsDialog::ParseProcessorInfo(const QString& text, QString& vendor, QString& name,
                                                QString& identifier)
{
  const QString na = tr("N/A");
  // All three outputs are overwritten up front, so whatever the caller passed in never survives a
  // missing field.
  vendor = name = identifier = na;
  QString family, model, stepping;
  // Only the first processor's block: it ends at the first empty line.
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    if (line.trimmed().isEmpty()) {
      // Empty lines ahead of the first vendor, name or family are skipped; once one of these is
      // known, an empty line ends the block.
      if (vendor != na || name != na || !family.isEmpty()) break;
      continue;
    }
    const int colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0) continue;
    const QString key = line.left(colon).trimmed();
    const QString value = line.mid(colon + 1).trimmed();
    // A key without a value counts as missing and leaves the default in place.
    if (value.isEmpty()) continue;
    if (key == QLatin1String("vendor_id"))
      vendor = value;
    else if (key == QLatin1String("model name"))
      name = value;
    else if (key == QLatin1String("cpu family"))
      family = value;
    else if (key == QLatin1String("model"))
      model = value;
    else if (key == QLatin1String("stepping"))
      stepping = value;
  }
  // The identifier is all or nothing: with one of the three parts absent it stays "N/A".
  if (!family.isEmpty() && !model.isEmpty() && !stepping.isEmpty())
    identifier = QStringLiteral("Family %1 Model %2 Stepping %3").arg(family, model, stepping);
}

QString KxGSystemDetailsDialog::AccelerationText(const QString& renderer)
{
  if (renderer.trimmed().isEmpty()) return tr("N/A");
  // Built once and matched anywhere in the text regardless of case, so a renderer such as
  // "llvmpipe (LLVM)" is reported as "Disabled".
  static const QRegularExpression software(QStringLiteral("llvmpipe|softpipe|swrast"),
                                           QRegularExpression::CaseInsensitiveOption);
  return software.match(renderer).hasMatch() ? tr("Disabled") : tr("Enabled (ICD)");
}

// Runs from the constructor, after the base class has created the widgets. Each source that yields
// nothing ends up as "N/A" or as a hidden row, so a null context still gives a complete form.
void KxGSystemDetailsDialog::FillForm(KxRenderContext* context)
{
  const QString na = tr("N/A");
  m_customVersionLabels.clear();
  // slotPrint does nothing here, so its button is not offered.
  m_pPrintBtn->hide();

  int major = 0, minor = 0, build = 0;
  KxString versionText;
  KxAPIGetVersion(&major, &minor, &versionText, &build);
  QString apiVersion = KxQToQString(versionText) + QStringLiteral(" (Build %1)").arg(build);
  if (KxAPIIsDebugBuild()) apiVersion += tr(" - DEBUG");
  m_pPyxantAPIVersionText->setText(apiVersion);
  m_pQtVersionText->setText(QString::fromLatin1(qVersion()));
  const QString os = KxQToQString(KxGetOSName());
  m_pOSVersionText->setText(os.trimmed().isEmpty() ? na : os);

  // Hiding affects only the form. The report goes by the texts, and the two cleared values make it
  // write the fixed "N/A" lines for these rows.
  m_pZipArchiveVersionLabel->hide();
  m_pZipArchiveVersionText->hide();
  m_pTinyXmlVersionLabel->hide();
  m_pTinyXmlVersionText->hide();
  m_pZipArchiveVersionText->clear();
  m_pTinyXmlVersionText->clear();

  // The defaults stay when the file cannot be read, since the parser then does not run.
  QString vendor = na, name = na, identifier = na;
  std::string cpuinfo;
  if (platform::ReadWholeFile("/proc/cpuinfo", cpuinfo))
    ParseProcessorInfo(QString::fromStdString(cpuinfo), vendor, name, identifier);
  m_pCPUVendorIdentifierText->setText(vendor);
  m_pCPUNameText->setText(name);
  m_pCPUIdentifierText->setText(identifier);

  const uint64_t memory = KxGetPhysicalMemory();
  // A size of zero is taken as unknown and not formatted as "0 KB ".
  m_pPhysicalMemoryText->setText(memory ? FormatMemorySize(memory) : na);

  // Blank texts hide the row until a caller supplies a label and a version.
  SetMainSoftwareVersion(KxString(), KxString());

  // The driver texts come from the context current on this thread.
  QString glVendor, glRenderer, glVersion;
  if (context) {
    glVendor = KxQToQString(context->GetGLVendor());
    glRenderer = KxQToQString(context->GetGLRenderer());
    glVersion = KxQToQString(context->GetGLVersionString());
  }
  // Asked outside the context check, because the GLU version describes the library and needs no
  // render context.
  const QString gluVersion = SystemDetailsGLUString(GLU_VERSION);
  m_pVendorText->setText(glVendor.isEmpty() ? na : glVendor);
  m_pRendererText->setText(glRenderer.isEmpty() ? na : glRenderer);
  m_pGLVersionText->setText(glVersion.isEmpty() ? na : glVersion);
  m_pGLUVersionText->setText(gluVersion.isEmpty() ? na : gluVersion);

  FillDisplayMode(context);
  FillExtensions();
}

void KxGSystemDetailsDialog::FillDisplayMode(KxRenderContext* context)
{
  QLabel* const values[] = {m_pAccelerationText, m_pDblBufferingText,    m_pStereoViewText,
                            m_pColorDepthText,   m_pDepthBufferSizeText, m_pStencilBufferSizeText,
                            m_pRGBAText,         m_pAccumRGBAText,       m_pOffscreenText,
                            m_pAuxBufferText};
  // Every value gets its "N/A" before the early return, so no label keeps a placeholder from the
  // form when the context is absent or not current.
  for (QLabel* value : values) value->setText(tr("N/A"));
  if (!context || !context->IsCurrent()) return;

  auto bits = [](GLenum name) {
    // glGetIntegerv leaves the variable untouched on an error, so a query the context rejects
    // reads as 0 and not as garbage.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return int(value);
  };
  const QString onOff[2] = {tr("Disabled"), tr("Enabled")};
  m_pAccelerationText->setText(AccelerationText(KxQToQString(context->GetGLRenderer())));
  m_pDblBufferingText->setText(onOff[context->IsDoubleBuffered() ? 1 : 0]);
  m_pStereoViewText->setText(onOff[context->IsStereo() ? 1 : 0]);
  // Kept in variables because they serve twice: 8, 8, 8 with alpha 8 give a depth of "24" and an
  // RGBA text of "8-8-8-8".
  const int red = bits(GL_RED_BITS), green = bits(GL_GREEN_BITS), blue = bits(GL_BLUE_BITS);
  const int alpha = bits(GL_ALPHA_BITS);
  // The colour depth counts the colour planes without alpha.
  m_pColorDepthText->setText(QString::number(red + green + blue));
  m_pDepthBufferSizeText->setText(QString::number(bits(GL_DEPTH_BITS)));
  m_pStencilBufferSizeText->setText(QString::number(bits(GL_STENCIL_BITS)));
  m_pAuxBufferText->setText(QString::number(bits(GL_AUX_BUFFERS)));
  m_pRGBAText->setText(QStringLiteral("%1-%2-%3-%4").arg(red).arg(green).arg(blue).arg(alpha));
  m_pAccumRGBAText->setText(QStringLiteral("%1-%2-%3-%4")
                                .arg(bits(GL_ACCUM_RED_BITS))
                                .arg(bits(GL_ACCUM_GREEN_BITS))
                                .arg(bits(GL_ACCUM_BLUE_BITS))
                                .arg(bits(GL_ACCUM_ALPHA_BITS)));
  m_pOffscreenText->setText(onOff[platform::GLInitializeDisplay() ? 1 : 0]);
}

// Appends to the list without emptying it, which fits its single call during construction.
void KxGSystemDetailsDialog::FillExtensions()
{
  QStringList entries;
  // Without a current context there is no extension string to ask for.
  const QString gl = KxGetCurrentRenderContext() ? SystemDetailsGLString(GL_EXTENSIONS) : QString();
  // Extension names are separated by spaces, and a trailing space would otherwise yield an empty
  // entry. "GL_A GL_B " becomes "(GL) GL_A" and "(GL) GL_B".
  for (const QString& word : gl.split(QLatin1Char(' '), Qt::SkipEmptyParts))
    if (!word.trimmed().isEmpty()) entries << QStringLiteral("(GL) %1").arg(word.trimmed());
  const QString glu = SystemDetailsGLUString(GLU_EXTENSIONS);
  for (const QString& word : glu.split(QLatin1Char(' '), Qt::SkipEmptyParts))
    if (!word.trimmed().isEmpty()) entries << QStringLiteral("(GLU) %1").arg(word.trimmed());
  m_pExtensionListBox->addItems(entries);
  // Sorts by the whole displayed text, prefix included.
  m_pExtensionListBox->sortItems(Qt::AscendingOrder);
}

void KxGSystemDetailsDialog::SetMainSoftwareVersion(const KxString& label, const KxString& version)
{
  if (label.IsBlank() || version.IsBlank()) {
    // The value is emptied as well as hidden, since the report ignores visibility; it then writes
    // "Main Software Version: N/A".
    m_pMainSoftwareVersionText->clear();
    m_pMainSoftwareVersionLabel->hide();
    m_pMainSoftwareVersionText->hide();
    return;
  }
  QString text = KxQToQString(label);
  // "Viewer" becomes "Viewer:", while "Viewer:" is left alone.
  if (!text.endsWith(QLatin1Char(':'))) text += QLatin1Char(':');
  m_pMainSoftwareVersionLabel->setText(text);
  m_pMainSoftwareVersionText->setText(KxQToQString(version));
  // Needed because an earlier blank call, including the one in FillForm, has hidden both widgets.
  m_pMainSoftwareVersionLabel->show();
  m_pMainSoftwareVersionText->show();
}

void KxGSystemDetailsDialog::AddCustomVersionInfo(const KxString& label, const KxString& version)
{
  if (label.IsBlank() || version.IsBlank()) return;
  QString text = KxQToQString(label);
  if (!text.endsWith(QLatin1Char(':'))) text += QLatin1Char(':');
  auto* name = new QLabel(text, m_pSoftwareModulesGroup);
  auto* value = new QLabel(KxQToQString(version), m_pSoftwareModulesGroup);
  // Labels and values sit in two separate layouts, so each call must add one widget to both or the
  // later rows no longer line up.
  m_pSoftwareInfoLayout->addWidget(name);
  m_pSoftwareVersionLayout->addWidget(value);
  // The name goes before its value: GetSystemDetails reads the vector in pairs in this order.
  m_customVersionLabels.push_back(name);
  m_customVersionLabels.push_back(value);
}

// Works through three local helpers that append to one string: a single line, a section heading
// with dashes, and a set of rows. Sections are separated by an empty line.
QString KxGSystemDetailsDialog::GetSystemDetails() const
{
  QString report;
  auto line = [&report](const QString& text) { report += text + QLatin1Char('\n'); };
  auto section = [&](const QGroupBox* group, const char* heading) {
    // A group's title gets a colon added, whereas the fallback heading, used only for a null
    // group, already contains its own.
    line(group ? group->title() + QLatin1Char(':') : QString::fromLatin1(heading));
    line(QString::fromLatin1(kSystemDetailsDashes));
  };
  auto rows = [&](std::initializer_list<SystemDetailsRow> list) {
    for (const SystemDetailsRow& row : list) {
      // A missing widget or an empty text on either side selects the fixed line; otherwise "Qt
      // Version:" and its value are joined by one space.
      if (!row.label || !row.value || row.label->text().isEmpty() || row.value->text().isEmpty())
        line(QString::fromLatin1(row.fixedLine));
      else
        line(row.label->text() + QLatin1Char(' ') + row.value->text());
    }
  };

  line(windowTitle() + QLatin1Char(':'));
  line(QString::fromLatin1(kSystemDetailsRule));
  line(QString());

  section(m_pSystemInfoGroup, "System Information:");
  rows({{m_pOSVersionLabel, m_pOSVersionText, "OS Version: N/A"},
        {m_pCPUVendorIdentifierLabel, m_pCPUVendorIdentifierText, "CPU Vendor Identifier N/A"},
        {m_pCPUNameLabel, m_pCPUNameText, "CPU Name: N/A"},
        {m_pCPUIdentifierLabel, m_pCPUIdentifierText, "CPU Identifier: N/A"},
        {m_pPhysicalMemoryLabel, m_pPhysicalMemoryText, "Physical Memory: N/A"}});
  line(QString());

  section(m_pSoftwareModulesGroup, "Software Modules:");
  rows({{m_pMainSoftwareVersionLabel, m_pMainSoftwareVersionText, "Main Software Version: N/A"},
        {m_pPyxantAPIVersionLabel, m_pPyxantAPIVersionText, "Pyxant API Version: N/A"},
        {m_pQtVersionLabel, m_pQtVersionText, "Qt Version: N/A"},
        {m_pZipArchiveVersionLabel, m_pZipArchiveVersionText, "ZipArchive Version: N/A"},
        {m_pTinyXmlVersionLabel, m_pTinyXmlVersionText, "TinyXML Version: N/A"}});
  const size_t custom = m_customVersionLabels.size();
  // The even count guarantees that i + 1 is a valid index; four labels are read as pairs 0 and 1,
  // then 2 and 3.
  if (custom > 0 && custom % 2 == 0)
    for (size_t i = 0; i < custom; i += 2)
      rows({{m_customVersionLabels[i], m_customVersionLabels[i + 1], "Custom Version Info: N/A"}});
  line(QString());

  section(m_pDriverInfoGroup, "OpenGL Driver Information: ");
  rows({{m_pVendorLabel, m_pVendorText, "Vendor: N/A"},
        {m_pRendererLabel, m_pRendererText, "Renderer: N/A"},
        {m_pGLVersionLabel, m_pGLVersionText, "GL Version: N/A"},
        {m_pGLUVersionLabel, m_pGLUVersionText, "GLU Version: N/A"}});
  line(QString());

  section(m_pDisplayModeGroup, "Display Mode: ");
  rows({{m_pAccelerationLabel, m_pAccelerationText, "Acceleration: N/A"},
        {m_pDblBufferingLabel, m_pDblBufferingText, "Double Buffering: N/A"},
        {m_pStereoViewLabel, m_pStereoViewText, "Stereo View: N/A"},
        {m_pColorDepthLabel, m_pColorDepthText, "Color Depth: N/A"},
        {m_pDepthBufferSizeLabel, m_pDepthBufferSizeText, "Depth Buffer Size: N/A"},
        {m_pStencilBufferSizeLabel, m_pStencilBufferSizeText, "Stencil Buffer Size: N/A"},
        {m_pRGBALabel, m_pRGBAText, "Color Buffer (RGBA): N/A"},
        {m_pAccumRGBALabel, m_pAccumRGBAText, "Accumulation Buffer (RGBA): N/A"},
        {m_pOffscreenLabel, m_pOffscreenText, "Offscreen Rendering: N/A"},
        {m_pAuxBufferLabel, m_pAuxBufferText, "Auxiliary Buffers: N/A"}});
  line(QString());

  section(m_pExtensionGroup, "Available GL/GLU Extensions: ");
  // A missing list widget and an empty list are told apart in the report.
  if (!m_pExtensionListBox) {
    line(QStringLiteral("Extensions Unknown"));
  } else if (m_pExtensionListBox->count() < 1) {
    line(QStringLiteral("No Available Extensions"));
  } else {
    for (int i = 0; i < m_pExtensionListBox->count(); i++) {
      const QString text = m_pExtensionListBox->item(i)->text();
      if (!text.isEmpty()) line(text);
    }
  }
  return report;
}

void KxGSystemDetailsDialog::slotCopyToClipboard()
{
  QClipboard* clipboard = QApplication::clipboard();
  if (!clipboard) {
    QMessageBox::warning(this, tr("Copy Failed!"), tr("Copy to clipboard failed!"));
    return;
  }
  clipboard->setText(GetSystemDetails());
}

// Does nothing unless the application is a KxQApplication with a main widget, which serves as the
// parent of the file dialog.
void KxGSystemDetailsDialog::slotSaveToFile()
{
  auto* application = qobject_cast<KxQApplication*>(QCoreApplication::instance());
  QWidget* mainWidget = application ? application->GetMainWidget() : nullptr;
  if (!mainWidget) return;
  QFileDialog dialog(mainWidget, tr("Save Information To File"),
                     QStringLiteral("SystemDetails.txt"), tr("Text files (*.txt)"));
  dialog.setObjectName(QStringLiteral("SaveFileDlg"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  // Comes before the check so that this dialog returns to the front after a cancelled choice too.
  activateWindow();
  if (!chosen) return;
  QString fileName = dialog.selectedFiles().first();
  if (fileName.trimmed().isEmpty()) return;
  // "details" becomes "details.txt", but "details.log" keeps its own suffix.
  if (QFileInfo(fileName).suffix().isEmpty()) fileName += QStringLiteral(".txt");
  // The report is built only now, and both the path and the contents are passed as UTF-8.
  platform::WriteFileAtomic(fileName.toUtf8().toStdString(),
                            GetSystemDetails().toUtf8().toStdString());
}

// Replaces the base slot, which would log a warning.
void KxGSystemDetailsDialog::slotPrint() {}
