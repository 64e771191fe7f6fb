/*
 * Adds the application's help and documentation record to the library's print dialog. F1 runs
 * through an action held by the dialog to the main window's help viewer, and the documentation
 * generator fills its record from the same controls the user sees.
 */
#include "MqPrintDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>

#include "KxQAction.h"
#include "MqDocInfo.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"

MqPrintDialog::MqPrintDialog(QWidget* parent, const char* name, KxView* view, bool modal,
                             Qt::WindowFlags flags)
    : KxQPrintDialog(parent, name, view, modal, flags)
{
  // The action has no text and stands in no menu, so it serves the shortcut alone. The context
  // lets F1 work while a child such as an edit field has the focus, and keeps it from firing for
  // other windows.
  auto* help = new KxQAction(QString(), QString(), QKeySequence(tr("F1")), this);
  help->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(help);
  connect(help, &QAction::triggered, this, &MqPrintDialog::slotHelp);
}

MqPrintDialog::~MqPrintDialog() = default;

KxString MqPrintDialog::GetHelpPage()
{
  // Built from the class name in the meta object, so renaming the class also changes the page
  // asked for.
  return KxString(u"dialog_") + KxString(staticMetaObject.className()) + KxString(u".html");
}

void MqPrintDialog::slotHelp()
{
  // Without a main window the key does nothing.
  if (MqMainWindow* window = MqGetMainWindow()) window->ShowHelp(GetHelpPage());
}

bool MqPrintDialog::FillDocInfo(MqDocInfo* info)
{
  if (!info) return false;
  info->SetData(this);
  // The record's key differs from the documentation generator's object name ("printdlg"):
  // the pages are found under this key.
  info->SetText(QStringLiteral("printtdlg"));
  info->SetName(tr("Print Dialog:"));
  info->SetDescription(tr("This dialog allows the user to\nprint the current scene.\n"));

  // Titles and labels are read from the live widgets, so the record shows the texts in the
  // dialog's current language.
  info->AddGroup(m_pGroupBoxResolution->title(),
                 {
                     {TextLabel2->text(), tr("The width of the print, in pixels.")},
                     {TextLabel1->text(), tr("The height of the print, in pixels.")},
                     {m_pCheckKeepAspectRatio->text(),
                      tr("Keep aspect ratio when changing either the with or the height of the "
                         "print.")},
                 });
  info->AddGroup(m_pGBOptions->title(),
                 {
                     {m_pCheckWhiteBGColor->text(), tr("Use white background color.")},
                     {m_pCheckFrameImage->text(), tr("Add a frame/border around the image.")},
                 });
  info->AddGroup(tr("Other"), {{textLabel2->text(), tr("Shows the current print status")}});
  info->AddGroup(tr("Buttons"),
                 {
                     {m_pBtnPrintSetup->text(), tr("Launch printer options dialog.")},
                     {m_pBtnPrint->text(), tr("Export based on the given settings.")},
                     {m_pBtnClose->text(), tr("Close dialog.")},
                 });
  return true;
}
