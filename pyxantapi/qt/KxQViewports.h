#pragma once
// The frame holding one to four view widgets, arranged by nested splitters in one of nine
// configurations, each view widget in a container frame that marks the current view
// (unless containers are switched off). Viewport indices run row by row: 0 top left,
// 1 top right, 2 bottom left, 3 bottom right, as far as the arrangement has them.
//
//  ID  split  main splitter  first sub  second sub  arrangement
//   1  no     -              -          -           0 alone
//   2  yes    vertical       no         no          0 above 1
//   3  yes    horizontal     no         no          0 left of 1
//   4  yes    vertical       no         yes         0 on top; 1 beside 2 below
//   5  yes    vertical       yes        no          0 beside 1 on top; 2 below
//   6  yes    horizontal     no         yes         0 on the left; 1 above 2 on the right
//   7  yes    horizontal     yes        no          0 above 2 on the left; 1 on the right
//   8  yes    vertical       yes        yes         0, 1 on top; 2, 3 below
//   9  yes    horizontal     yes        yes         0 above 2 on the left; 1 above 3 right
//
// Orientation codes are the library's: 0 horizontal (side by side), 1 vertical (stacked).
// The widgets are Qt children of the frame; the views stay with the view manager and
// survive every rebuild.
#include <QFrame>

class KxIntArray;
class KxQAPIViewWidget;
class KxQVPWidgetContainer;
class KxView;
class KxViewManager;
class QHBoxLayout;
class QSplitter;

class KxQViewports : public QFrame {
  Q_OBJECT
 public:
  explicit KxQViewports(QWidget* parent, const char* name = nullptr);
  ~KxQViewports() override;

  // Rebuilds with the views of `manager` (when given): with currentFirst the views now
  // shown come first, by viewport index, then the manager's in its order.
  virtual void Rebuild(bool split, int orientation, bool firstSub, bool secondSub,
                       KxViewManager* manager, bool currentFirst);
  // 0 rebuilds the current configuration; false (nothing changed) for an ID outside 1-9.
  virtual bool SetConfiguration(int id, KxViewManager* manager, bool currentFirst);
  // Shows the manager's views (or those of `ids`, in that order) in the viewports; with
  // `preferred`, the preferred IDs among them come first.
  virtual void AssignViews(KxViewManager* manager, const KxIntArray* ids,
                           const KxIntArray* preferred);
  // Each container takes its state from its view.
  virtual void RefreshActiveViewState();
  // Replaces the arrangement; returns the number of viewports. The frame is left hidden.
  virtual int BuildLayout(bool split, int orientation, bool firstSub, bool secondSub);
  void DestroyLayout();

  static int ComputeConfiguration(bool split, int orientation, bool firstSub, bool secondSub);
  // False for an ID outside 1-9 (outputs untouched).
  static bool DecodeConfiguration(int id, bool* split, int* orientation, bool* firstSub,
                                  bool* secondSub);

  int GetConfiguration() const { return m_iConfiguration; }
  int GetNumViewports() const;
  bool GetUseContainers() const { return m_bUseContainers; }
  void SetUseContainers(bool use) { m_bUseContainers = use; }
  KxQAPIViewWidget* GetViewWidget(int index) const;
  KxQVPWidgetContainer* GetContainer(int index) const;
  KxView* GetView(int index) const;
  // The first viewport showing the view with that ID, or -1.
  int FindViewport(int viewId) const;
  KxQAPIViewWidget* FindFreeViewWidget() const;
  // The viewport index at a row and column of the arrangement, or -1.
  int GetViewportIndex(int row, int column) const;
  KxQAPIViewWidget* GetViewWidgetAt(int row, int column) const;
  void UpdateAll();

 protected slots:
  void slotRefreshActiveViewStateFromAPI();

 protected:
  virtual KxQAPIViewWidget* CreateViewWidget(QWidget* parent, int index);
  virtual KxQVPWidgetContainer* CreateWidgetContainer(QWidget* parent, int index);

 private:
  // A view widget for viewport `index` in `splitter`, inside its container when used.
  void AddViewport(QSplitter* splitter, int index);
  QSplitter* NewSplitter(QWidget* parent, int orientation);

  int m_iConfiguration = 0;
  bool m_bUseContainers = true;
  KxQAPIViewWidget* m_apViewWidgets[4] = {nullptr, nullptr, nullptr, nullptr};
  KxQVPWidgetContainer* m_apContainers[4] = {nullptr, nullptr, nullptr, nullptr};
  QSplitter* m_pSplitterMain = nullptr;
  QSplitter* m_pSplitterSub1 = nullptr;
  QSplitter* m_pSplitterSub2 = nullptr;
  QHBoxLayout* m_pLayout = nullptr;
};
