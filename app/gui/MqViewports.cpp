/*
 * Gives each slot a widget with a context to draw into and keeps two links in step: the widget's
 * view and the view's widget. CreateViewWidget gives a widget its own window context or, without a
 * display, the one off-screen context made on first use. AssignViews, ShowViewInWidget and
 * MapViewIntoViewport then place the views. Code that moves a view has to update both links,
 * because a view tells from its widget whether it is shown.
 */
#include "MqViewports.h"

#include <QString>

#include "KxArray.h"
#include "KxQAPIViewWidget.h"
#include "KxQUtils.h"
#include "KxRenderContextWin.h"
#include "KxViewManager.h"
#include "MqAPIViewWidget.h"
#include "MqView.h"
#include "MqViewManager.h"

namespace {

// Qt's platforms without windows offer no GL context: asking for one there would only
// report its failure.
bool MqWindowGLPossible()
{
  return KxQHasDisplay();
}

}  // namespace

MqViewports::MqViewports(QWidget* parent, const char* name) : KxQViewports(parent, name)
{
  // No layout yet: the main window chooses the first one when it shows the views.
  SetUseContainers(true);
}

// C++ destroys the members before the base class destructor runs, so a layout left to the base
// would outlive the context.
MqViewports::~MqViewports()
{
  // The widgets let go of the shared context (their views release what they hold in it)
  // while it still exists.
  DestroyLayout();
  if (m_pOffscreenContext) m_pOffscreenContext->Destroy();
}

KxRenderContextWin* MqViewports::SharedOffscreenContext()
{
  if (m_pOffscreenContext) return m_pOffscreenContext.get();
  auto context = std::make_unique<KxRenderContextWin>();
  // A context that could not be created is freed here and not kept, so the next widget tries
  // again.
  if (!context->Create(16, 16, 24, 24)) return nullptr;
  // The viewports alone own the context: an attached view's draw context must not delete it.
  context->SetAutoDelete(false);
  m_pOffscreenContext = std::move(context);
  return m_pOffscreenContext.get();
}

KxQAPIViewWidget* MqViewports::CreateViewWidget(QWidget* parent, int index)
{
  const QByteArray name = QStringLiteral("pMqAPIViewWidget%1").arg(index).toLatin1();
  auto* widget = new MqAPIViewWidget(parent, name.constData());
  const bool made = MqWindowGLPossible()
                        ? widget->CreateRenderContext(true, m_bSoftwareRendering, m_bStereo)
                        : widget->ShareOffscreenContext(SharedOffscreenContext());
  if (made) return widget;
  // Deleting the widget also removes it from its Qt parent, so no unusable child stays behind.
  delete widget;
  return nullptr;
}

void MqViewports::AssignViews(KxViewManager* manager, const KxIntArray* ids,
                              const KxIntArray* preferred)
{
  // All views lose their widget first, as the new assignment may leave some without a slot; the
  // second loop links those that got one.
  for (int i = 0; manager && i < manager->GetNumViews(); i++) {
    MqView* view = dynamic_cast<MqView*>(manager->GetView(i));
    if (view) view->SetWidget(nullptr);
  }
  KxQViewports::AssignViews(manager, ids, preferred);
  for (int i = 0; i < GetNumViewports(); i++) {
    MqView* view = dynamic_cast<MqView*>(GetView(i));
    if (view) view->SetWidget(GetViewWidget(i));
  }
}

// With A in slot 0 and B in slot 2, showing B in slot 0 empties both widgets, then puts B in 0 and
// A in 2. If B was in no slot, A ends up without a widget.
bool MqViewports::ShowViewInWidget(MqView* view, KxQAPIViewWidget* widget)
{
  if (!view || !widget || widget->GetView() == view) return true;
  auto* old = dynamic_cast<MqView*>(widget->GetView());
  if (old) {
    widget->SetView(nullptr);
    old->SetWidget(nullptr);
  }
  KxQAPIViewWidget* other = nullptr;
  for (int i = 0; i < GetNumViewports() && !other; i++) {
    KxQAPIViewWidget* slot = GetViewWidget(i);
    if (slot && slot != widget && slot->GetView() == view) other = slot;
  }
  if (other) other->SetView(nullptr);
  if (widget->SetView(view)) view->SetWidget(widget);
  widget->update();
  if (other && old) {
    if (other->SetView(old)) old->SetWidget(other);
    other->update();
  }
  return true;
}

bool MqViewports::MapViewIntoViewport(MqView* view, MqViewManager* manager)
{
  if (!view) return false;
  for (int i = 0; i < GetNumViewports(); i++)
    if (GetViewWidget(i) && GetViewWidget(i)->GetView() == view) return true;
  KxQAPIViewWidget* widget = FindFreeViewWidget();
  if (!widget) {
    // No manager, no view to replace, or a view that sits in no slot: each leaves the widget null,
    // and the method returns false.
    const int index = manager ? manager->FindViewToReplace() : -1;
    MqView* replaced = index >= 0 ? manager->GetView(index) : nullptr;
    const int slot = replaced ? FindViewport(replaced->GetID()) : -1;
    widget = slot >= 0 ? GetViewWidget(slot) : nullptr;
  }
  if (!widget) return false;
  return ShowViewInWidget(view, widget);
}

bool MqViewports::IsStereoCapable() const
{
  for (int i = 0; i < GetNumViewports(); i++) {
    KxQAPIViewWidget* widget = GetViewWidget(i);
    KxRenderContextWin* context =
        widget && widget->GetView() ? widget->GetRenderContext() : nullptr;
    if (context && context->IsStereo()) return true;
  }
  return false;
}
