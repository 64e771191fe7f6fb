/*
 * Extends Qt's file dialog with a combo box of the registered data interfaces and turns the chosen
 * row into a type ID. The combo box rows and m_interfaces share their indices, which
 * GetSelectedInterfaceType depends on. GetOpenFileName wraps the whole run, while
 * GetInterfaceFileFilter separately builds a filter string from the same directory of interfaces.
 */
#include "KxQInterfaceFileDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>

#include "KxDataInterface.h"
#include "KxPyxantAPIInstance.h"
#include "KxQString.h"

KxQInterfaceFileDialog::KxQInterfaceFileDialog(const QString& directory, const QString& filter,
                                               QWidget* parent, const char* name, bool modal)
    : QFileDialog(parent, QString(), directory, filter)
{
  BuildInterfaceRow(name, modal);
}

KxQInterfaceFileDialog::KxQInterfaceFileDialog(QWidget* parent, const char* name, bool modal)
    : QFileDialog(parent)
{
  BuildInterfaceRow(name, modal);
}

KxQInterfaceFileDialog::~KxQInterfaceFileDialog() = default;

void KxQInterfaceFileDialog::BuildInterfaceRow(const char* name, bool modal)
{
  if (name) setObjectName(QString::fromLatin1(name));
  setModal(modal);
  // The extra row needs the dialog's own layout, which a platform dialog does not have.
  setOption(QFileDialog::DontUseNativeDialog, true);
  auto* row = new QWidget(this);
  auto* rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  // Has to exist before the label takes it as buddy and before FillInterfaceList fills it.
  m_pInterfaceCombo = new QComboBox(row);
  m_pInterfaceCombo->setEditable(false);
  rowLayout->addWidget(m_pInterfaceCombo);
  rowLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  auto* label = new QLabel(QStringLiteral("Open &As: "), this);
  label->setBuddy(m_pInterfaceCombo);
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
    // Read once, because adding the label makes the grid grow: with rows 0 to 3 in use, label and
    // combo box both go into row 4.
    const int r = grid->rowCount();
    grid->addWidget(label, r, 0);
    grid->addWidget(row, r, 1);
  }
  FillInterfaceList();
}

void KxQInterfaceFileDialog::FillInterfaceList()
{
  m_interfaces.Free();
  if (KxDataInterfaceDirectory* directory = KxAPIGetDataInterfaceDirectory()) {
    for (int i = 0; i < directory->GetNumInterfaces(); i++) {
      KxDataInterface* prototype = directory->GetInterface(i);
      if (!prototype) continue;
      m_interfaces.Add(prototype->GetInterfaceType(), prototype->GetFileFilter().GetDescription());
    }
  }
  m_interfaces.SortByName(false);
  // Inserted after sorting so that "Auto" stays at row 0, and before the combo box is filled so
  // that both lists line up.
  m_interfaces.Insert(0, 0, KxString("Auto"));
  m_pInterfaceCombo->clear();
  for (int i = 0; i < m_interfaces.GetCount(); i++)
    m_pInterfaceCombo->addItem(KxQToQString(m_interfaces.GetName(i)));
  m_pInterfaceCombo->setCurrentIndex(0);
}

int KxQInterfaceFileDialog::GetSelectedInterfaceType() const
{
  const int index = m_pInterfaceCombo->currentIndex();
  // With no current row the index is -1, and the result is 0, the same as for "Auto".
  return index >= 0 && index < m_interfaces.GetCount() ? m_interfaces.GetID(index) : 0;
}

KxString KxQInterfaceFileDialog::GetInterfaceFileFilter()
{
  KxString filter("All Files (*.*)");
  KxDataInterfaceDirectory* directory = KxAPIGetDataInterfaceDirectory();
  if (!directory) return filter;
  KxStringArray descriptions, patterns;
  directory->GetFileTypeDescriptions(&descriptions);
  directory->GetFileTypeFilters(&patterns);
  // The shorter list sets the count, so that i is valid in both.
  const int count =
      descriptions.GetCount() < patterns.GetCount() ? descriptions.GetCount() : patterns.GetCount();
  for (int i = 0; i < count; i++) {
    KxString entry = descriptions[i] + u" (" + patterns[i] + u")";
    // Qt separates filters by ";;" and patterns by blanks, so semicolons are replaced before the
    // separator is added. "Data" with "*.a;*.b" becomes "Data (*.a *.b)".
    entry.Replace(u';', u' ');
    filter += u";;";
    filter += entry;
  }
  return filter;
}

bool KxQInterfaceFileDialog::GetOpenFileName(KxString* fileName, int* interfaceType,
                                             const KxString& filter, const KxString& directory,
                                             const KxString& caption, QWidget* parent)
{
  KxQInterfaceFileDialog dialog(KxQToQString(directory), KxQToQString(filter), parent, nullptr,
                                false);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setWindowTitle(KxQToQString(caption));
  // exec() makes the dialog modal while it runs, even though it was constructed with modal false.
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList files = dialog.selectedFiles();
  const KxString chosen = KxQToKxString(files.isEmpty() ? QString() : files.first()).Trimmed();
  if (chosen.IsBlank()) return false;
  // Paths keep the platform's separators.
  if (fileName) *fileName = chosen;
  if (interfaceType) *interfaceType = dialog.GetSelectedInterfaceType();
  return true;
}
