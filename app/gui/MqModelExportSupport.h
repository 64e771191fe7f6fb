#pragma once
// What the KxF and KxFx export dialogs share: whether the active case comes from the
// remote visualization server without element data, the case names of an archive, and
// the documentation records.
#include <QString>
#include <initializer_list>

class KxString;
class KxStringArray;
class MqDocInfo;
class QAbstractButton;
class QAction;
class QWidget;

// True when the active view's case has the database "Remote Analysis" (exact name) and
// one of its frames holds a part without a FEM part or without elements: such a case
// can only be written as a polygon model.
bool MqActiveCaseNeedsPolygonModel();
// For such a case: "<group>PolygonModelWithoutElementData" true and
// "<group>FirstOrderNodesOnly" false in the settings, and the two boxes to match.
void MqApplyRemotePolygonRule(const char16_t* group, QAbstractButton* polygonModel,
                              QAbstractButton* firstOrderNodes);

// The dialog's F1 shortcut (the caller connects it to its help slot).
QAction* MqAddHelpShortcut(QWidget* dialog);

enum class MqArchiveCases {
  NotOpened,   // no KxFx archive, or one that cannot be opened
  Unreadable,  // the main document cannot be read (a missing or wrong password)
  Read,
};
// The case names of the archive at `path`, read with `password` (empty for none). The
// archive is closed again.
MqArchiveCases MqReadArchiveCaseNames(const KxString& path, const KxString& password,
                                      KxStringArray* names);

struct MqDocEntry {
  QString name;
  QString description;
};
// Adds a group record named `title` with one record per entry.
void MqAddDocGroup(MqDocInfo* info, const QString& title,
                   std::initializer_list<MqDocEntry> entries);
// The descriptions both dialogs give their polygon-model and first-order check boxes.
QString MqPolygonModelDescription();
QString MqFirstOrderNodesDescription();
