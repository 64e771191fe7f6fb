#include "MqResultSelectionDialog.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QPushButton>
#include <QTreeWidget>

#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxQString.h"
#include "MqDataManager.h"
#include "MqDatabase.h"  // MqResultList
#include "MqGlobals.h"

MqResultSelectionDialog::MqResultSelectionDialog(int resultKind, int databaseID,
                                                 int currentResultID, const KxIntArray* filter,
                                                 QWidget* parent, const char* name)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
  if (name) setObjectName(QString::fromLatin1(name));
  setModal(true);
  auto* column = new QVBoxLayout(this);
  column->setObjectName(QStringLiteral("m_pVBoxLayout"));
  column->setContentsMargins(0, 0, 0, 0);
  m_pListView = new QTreeWidget(this);
  m_pListView->setObjectName(QStringLiteral("m_pListView"));
  m_pListView->setHeaderHidden(true);
  m_pListView->setSelectionMode(QAbstractItemView::SingleSelection);
  column->addWidget(m_pListView);
  auto* row = new QHBoxLayout;
  row->setObjectName(QStringLiteral("m_pHBoxLayout"));
  row->setContentsMargins(0, 0, 0, 0);
  auto* ok = new QPushButton(QCoreApplication::translate("MqResultSelectionDialog", "OK"), this);
  ok->setObjectName(QStringLiteral("m_pOKButton"));
  auto* cancel =
      new QPushButton(QCoreApplication::translate("MqResultSelectionDialog", "Cancel"), this);
  cancel->setObjectName(QStringLiteral("m_pCancelButton"));
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  column->addLayout(row);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  MqDataManager* manager = databaseID >= 0 ? MqGetDataManager() : nullptr;
  KxDatabase* database = manager ? manager->GetDatabase(databaseID) : nullptr;
  const KxDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
  const KxDataResultInfoINPArray* list = MqResultList(meta, resultKind);
  for (int i = 0; list && i < list->GetSize(); i++) {
    const KxDataResultInfo* info = list->GetAt(i);
    if (!info || info->m_bGroup) continue;
    if (filter && filter->Find(info->GetID()) < 0) continue;
    auto* item = new QTreeWidgetItem(m_pListView, QStringList(KxQToQString(info->GetName())));
    item->setData(0, Qt::UserRole, info->GetID());
    if (currentResultID >= 0 && info->GetID() == currentResultID) {
      item->setSelected(true);
      m_pListView->scrollToItem(item);
    }
  }
  static const char* const kCaptions[3] = {"Select a scalar result", "Select a vector result",
                                           "Select a displacement result"};
  if (resultKind >= 0 && resultKind < 3)
    setWindowTitle(QCoreApplication::translate("MqResultSelectionDialog", kCaptions[resultKind]));
}

MqResultSelectionDialog::~MqResultSelectionDialog() = default;

int MqResultSelectionDialog::GetSelectedResultId() const
{
  const QList<QTreeWidgetItem*> selected = m_pListView->selectedItems();
  return selected.isEmpty() ? -1 : selected.first()->data(0, Qt::UserRole).toInt();
}
