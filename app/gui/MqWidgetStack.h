#pragma once
// A stack of pages shown one at a time, each known by an integer id (-1 the page shown
// when there is nothing else). The stack owns its pages: removing one by id deletes it.
#include <QHash>
#include <QPointer>
#include <QStackedWidget>  // base class

class MqWidgetStack : public QStackedWidget {
  Q_OBJECT
 public:
  explicit MqWidgetStack(QWidget* parent = nullptr);
  ~MqWidgetStack() override;

  // The page joins the stack under the id; a page held under the id before is deleted.
  void AddWidget(QWidget* page, int id);
  // The page with the id; null when there is none.
  QWidget* GetWidget(int id) const;
  // The id of the page; -2 when the stack does not hold it.
  int GetID(const QWidget* page) const;
  // The id of the page shown; -2 when none is.
  int GetVisibleID() const { return GetID(currentWidget()); }
  // Shows the page (the id's page); false when the stack does not hold it.
  bool RaiseWidget(QWidget* page);
  bool RaiseWidget(int id) { return RaiseWidget(GetWidget(id)); }
  // Takes the id's page out of the stack and deletes it.
  void RemoveWidget(int id);
  // Every id the stack holds, in no particular order.
  QList<int> GetIDs() const { return m_pages.keys(); }

 private:
  QHash<int, QPointer<QWidget>> m_pages;
};
