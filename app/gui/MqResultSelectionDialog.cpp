/*
 * Builds a result list above OK and Cancel, fills it once in the constructor and reads the choice
 * back from the list's own selection. No copy of the chosen id is kept, so GetSelectedResultId
 * answers from the live rows for as long as the dialog exists. It also gives an id after Cancel,
 * so a caller tells the two buttons apart by the dialog's result code.
 */
#include "MqResultSelectionDialog.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QPushButton>

#include "KxDatabase.h"
#include "MqDataManager.h"
#include "MqGlobals.h"
#include "MqListViewResults.h"

namespace {

QString mqrsd_Tr(const char* text)
{
  // The class has no Q_OBJECT, so its inherited tr() would look texts up under QDialog; the
  // context is named here instead.
  return QCoreApplication::translate("MqResultSelectionDialog", text);
}

}  // namespace

MqResultSelectionDialog::MqResultSelectionDialog(int resultKind, int databaseID,
                                                 int currentResultID, const KxIntArray* filter,
                                                 QWidget* parent, const char* name)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
  if (name) setObjectName(QString::fromLatin1(name));
  setModal(true);
  m_pVBoxLayout = new QVBoxLayout(this);
  m_pVBoxLayout->setObjectName(QStringLiteral("m_pVBoxLayout"));
  m_pVBoxLayout->setContentsMargins(0, 0, 0, 0);
  m_pListView = new MqListViewResultsSelection(-1, this, "m_pListView");
  m_pVBoxLayout->addWidget(m_pListView);
  m_pHBoxLayout = new QHBoxLayout;
  m_pHBoxLayout->setObjectName(QStringLiteral("m_pHBoxLayout"));
  m_pHBoxLayout->setContentsMargins(0, 0, 0, 0);
  m_pOKButton = new QPushButton(mqrsd_Tr("OK"), this);
  m_pOKButton->setObjectName(QStringLiteral("m_pOKButton"));
  m_pCancelButton = new QPushButton(mqrsd_Tr("Cancel"), this);
  m_pCancelButton->setObjectName(QStringLiteral("m_pCancelButton"));
  m_pHBoxLayout->addStretch();
  m_pHBoxLayout->addWidget(m_pOKButton);
  m_pHBoxLayout->addWidget(m_pCancelButton);
  m_pVBoxLayout->addLayout(m_pHBoxLayout);
  connect(m_pOKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_pCancelButton, &QPushButton::clicked, this, &QDialog::reject);

  // The callers pass the database of the property they edit; one closed meanwhile leaves
  // the list empty rather than failing.
  MqDataManager* manager = MqGetDataManager();
  const KxDatabase* database = manager ? manager->GetDatabase(databaseID) : nullptr;
  // Filling comes before selecting, since the selection and the scrolling below work on the rows
  // added here.
  if (database) m_pListView->AddResults(resultKind, database->GetMetaData(), filter, nullptr);
  m_pListView->SelectResult(currentResultID);
  const QList<QTreeWidgetItem*> selected = m_pListView->selectedItems();
  if (!selected.isEmpty()) m_pListView->scrollToItem(selected.first());

  static const char* const kCaptions[3] = {
      QT_TRANSLATE_NOOP("MqResultSelectionDialog", "Select a scalar result"),
      QT_TRANSLATE_NOOP("MqResultSelectionDialog", "Select a vector result"),
      QT_TRANSLATE_NOOP("MqResultSelectionDialog", "Select a displacement result")};
  // The bounds check also guards the array index: kind 1 gets "Select a vector result", while 3 or
  // -1 leaves the window title untouched.
  if (resultKind >= 0 && resultKind < 3) setWindowTitle(mqrsd_Tr(kCaptions[resultKind]));
}

MqResultSelectionDialog::~MqResultSelectionDialog() = default;

int MqResultSelectionDialog::GetSelectedResultId() const
{
  const QList<QTreeWidgetItem*> selected = m_pListView->selectedItems();
  const MqListViewItemBase* base =
      selected.isEmpty() ? nullptr : MqListView::ItemBase(selected.first());
  // OK is not tied to the selection, so an accepted dialog can still give -1 and callers have to
  // check for it.
  return base ? base->m_iID : -1;
}
