#pragma once
// The area of up to four view widgets in one of nine layouts. Positions: 0 top left,
// 1 top right, 2 bottom left, 3 bottom right. Layouts: 1 position 0 alone; 2 0 above 2;
// 3 0 beside 1; 4 0 above (2 beside 3); 5 (0 beside 1) above 2; 6 0 beside (1 above 3);
// 7 (0 above 2) beside 1; 8 (0 beside 1) above (2 beside 3); 9 (0 above 2) beside
// (1 above 3). Viewport n is the n-th occupied position in ascending order.
#include <QWidget>

class KxIntArray;
class KxQAPIViewWidget;
class KxView;
class KxViewManager;

class KxQViewports : public QWidget {
  Q_OBJECT
 public:
  explicit KxQViewports(QWidget* parent);
  ~KxQViewports() override;

  // 0 re-applies the current layout; false for a layout outside 1-9 (nothing changes).
  // The views are taken from the manager afterwards (AssignViews).
  bool SetConfiguration(int id, KxViewManager* manager, bool currentFirst);
  int GetConfiguration() const { return m_iConfiguration; }
  // The manager's views in its order, preferred IDs first when given, one per viewport.
  virtual void AssignViews(KxViewManager* manager, const KxIntArray* ids,
                           const KxIntArray* preferred);
  int GetNumViewports() const;
  KxQAPIViewWidget* GetViewWidget(int index) const;
  KxView* GetView(int index) const;
  // The viewport showing the view with that ID, or -1.
  int FindViewport(int viewId) const;
  // The widget at a grid position 0-3, null where the layout has none.
  KxQAPIViewWidget* GetWidgetAtPosition(int position) const { return m_apWidgets[position]; }
  void UpdateAll();
  void InvalidateAll() { UpdateAll(); }
  // The positions a layout occupies, ascending; 0 for a layout outside 1-9.
  static int GetPositions(int layout, int positions[4]);

 protected:
  virtual KxQAPIViewWidget* CreateViewWidget(QWidget* parent, int index);

 private:
  void DestroyLayout();
  void BuildLayout(int layout);

  int m_iConfiguration = 0;
  QWidget* m_pRoot = nullptr;
  KxQAPIViewWidget* m_apWidgets[4] = {nullptr, nullptr, nullptr, nullptr};
};
