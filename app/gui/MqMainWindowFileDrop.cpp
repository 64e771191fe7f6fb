// Drops onto the main window: files from the desktop open or add analysis files or run a
// command file; views and cases dragged from the project workspace onto a view widget show
// there.
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QStringList>
#include <QUrl>

#include "KxQAPIViewWidget.h"
#include "KxQString.h"
#include "KxString.h"
#include "MqApplication.h"
#include "MqCMGlobal.h"
#include "MqCMView.h"
#include "MqCommandHandler.h"
#include "MqDragObjects.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqView.h"
#include "MqViewManager.h"
#include "MqViewports.h"

namespace {

// The view widget under a position of the window (children of children searched), or null.
KxQAPIViewWidget* DropViewWidgetAt(const QWidget* window, const QPoint& position)
{
  // childAt gives the deepest child, which may be a part inside a view widget, so the search
  // climbs the parents until the cast succeeds. Where no child lies at the position, the loop is
  // skipped and the result is null.
  QWidget* widget = window->childAt(position);
  while (widget && !qobject_cast<KxQAPIViewWidget*>(widget)) widget = widget->parentWidget();
  return qobject_cast<KxQAPIViewWidget*>(widget);
}

// Keeps the order of the drop and skips URLs that are not local: two files and one web address
// give two paths. Null data or data without URLs gives an empty list.
QStringList DropLocalFiles(const QMimeData* data)
{
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  return files;
}

}  // namespace

bool MqMainWindow::CanDropAt(const QMimeData* data, const QPoint& position,
                             bool fromThisProgram) const
{
  if (!data) return false;
  // Files are welcome anywhere on the window, so this test comes before the search for a view
  // widget.
  if (data->hasFormat(QStringLiteral("text/uri-list"))) return true;
  KxQAPIViewWidget* widget = DropViewWidgetAt(this, position);
  if (!widget) return false;
  if (MqDragView::CanDecode(data)) return fromThisProgram;
  // A case needs a view already shown in the widget to be assigned to, whereas a dragged view may
  // also land on an empty widget.
  if (MqDragCase::CanDecode(data)) return fromThisProgram && widget->GetView();
  return false;
}

void MqMainWindow::dragEnterEvent(QDragEnterEvent* event)
{
  if (CanDropAt(event->mimeData(), event->pos(), MqDragObject::IsFromThisProgram(*event)))
    event->acceptProposedAction();
  else
    event->ignore();
}

// The answer is worked out again as the pointer moves, because the widget beneath it can change.
void MqMainWindow::dragMoveEvent(QDragMoveEvent* event)
{
  if (CanDropAt(event->mimeData(), event->pos(), MqDragObject::IsFromThisProgram(*event)))
    event->acceptProposedAction();
  else
    event->ignore();
}

void MqMainWindow::dropEvent(QDropEvent* event)
{
  if (DropAt(event->mimeData(), event->pos(), event->dropAction(),
             MqDragObject::IsFromThisProgram(*event)))
    event->acceptProposedAction();
  else
    event->ignore();
}

// Local files win over workspace objects. The result says whether the drop was handled, and
// dropEvent accepts or ignores the event by it.
bool MqMainWindow::DropAt(const QMimeData* data, const QPoint& position, Qt::DropAction action,
                          bool fromThisProgram)
{
  const QStringList files = DropLocalFiles(data);
  if (!files.isEmpty()) return DropFiles(files, action);

  KxQAPIViewWidget* widget = DropViewWidgetAt(this, position);
  MqCommandHandler* handler = MqGetCommandHandler();
  if (!widget || !handler || !fromThisProgram) return false;
  int id = -1;
  KxString name;
  if (MqDragView::Decode(data, &id, &name)) {
    MqViewManager* views = MqGetViewManager();
    MqView* view = views ? views->GetViewByID(id) : nullptr;
    auto* viewports = GetViewports();
    if (!view || !viewports) return false;
    viewports->ShowViewInWidget(view, widget);
    viewports->UpdateAll();
    handler->GetViewModule().Activate(view->GetName(), false);
    return true;
  }
  if (MqDragCase::Decode(data, &id, &name)) {
    KxView* shown = widget->GetView();
    if (!shown) return false;
    // AssignCase receives only the case name, not a view, so the view under the pointer has to be
    // made active first.
    handler->GetViewModule().Activate(shown->GetName(), false);
    handler->GetViewModule().ActiveSelect();
    handler->GetViewModule().AssignCase(name, false, false);
    return true;
  }
  return false;
}

// The list must not be empty, because its first entry is read unchecked; DropAt ensures this.
bool MqMainWindow::DropFiles(const QStringList& files, Qt::DropAction action)
{
  MqApplication* application = MqGetApplication();
  MqCommandHandler* handler = MqGetCommandHandler();
  if (!application || !handler) return false;
  const QString& first = files.first();
  // Only the first file's last suffix counts, in either letter case: "run.JXC" matches,
  // "run.jxc.txt" does not.
  if (QFileInfo(first).suffix().trimmed().toLower() == QLatin1String("jxc")) {
    // A command file runs alone; the other files are ignored.
    application->SetLastOpenDirFromPath(KxQToKxString(first));
    return handler->GetGlobalModule().Source(KxQToKxString(first)) >= 256;
  }
  if (action == Qt::MoveAction) {
    application->SetLastOpenDirFromPath(KxQToKxString(first));
    return application->OpenFile(KxQToKxString(first), 0);
  }
  if (action == Qt::CopyAction) {
    // The first failure ends the loop: if the second of three files fails, the third is not tried
    // and the first is not taken back.
    for (const QString& file : files) {
      application->SetLastOpenDirFromPath(KxQToKxString(file));
      if (!application->AddFile(KxQToKxString(file), KxString(u""), 0)) return false;
    }
    return true;
  }
  return true;
}
