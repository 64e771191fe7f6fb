#pragma once
// The pixel size of the image and movie export dialogs: two spin boxes that keep the
// aspect ratio of the view they start from on request, a lock that freezes them, and a
// reset to the size of the active view or of all views.
class QCheckBox;
class QPushButton;
class QSpinBox;

class MqExportResolution {
 public:
  // Not owned: the widgets of the dialog's form.
  MqExportResolution(QSpinBox* width, QSpinBox* height, QCheckBox* keepAspect, QPushButton* reset);

  void SetViewSizes(const int active[2], const int all[2]);
  // The spin boxes take the size of all views or of the active one.
  void Apply(bool allViews);
  // The other side follows a changed one while the aspect ratio is kept.
  void WidthChanged(int width);
  void HeightChanged(int height);
  void KeepAspectChanged();
  void Lock(bool locked);

 private:
  const int* Reference() const { return m_bAllViews ? m_aiAll : m_aiActive; }

  QSpinBox* m_pWidth;
  QSpinBox* m_pHeight;
  QCheckBox* m_pKeepAspect;
  QPushButton* m_pReset;
  int m_aiActive[2] = {640, 480};
  int m_aiAll[2] = {640, 480};
  bool m_bAllViews = false;
  bool m_bAdjusting = false;
};
