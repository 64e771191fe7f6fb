#pragma once
// The application's view: a library view that shows one view case (and plots), knows the
// widget it sits in, and whether it is shown there.
#include "KxView.h"  // base class

class QWidget;
class MqViewCase;

class MqView : public KxView {
 public:
  explicit MqView(int id);
  ~MqView() override;

  // Replaces the shown cases by this one (null shows none).
  bool ShowViewCase(MqViewCase* viewCase);
  bool ShowsViewCase(const MqViewCase* viewCase) const;
  // The first case the view shows, or null.
  MqViewCase* GetMainViewCase() const;
  // The widget showing the view (not owned), null while it is in no viewport.
  void SetWidget(QWidget* widget) { m_pWidget = widget; }
  QWidget* GetWidget() const { return m_pWidget; }
  // Its widget exists and is visible.
  bool IsShown() const;
  // At least one plot, or a main case with frames.
  bool HasContent() const;

 private:
  QWidget* m_pWidget = nullptr;
};
