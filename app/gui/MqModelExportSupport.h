#pragma once
// What the KxF and KxFx export dialogs share: whether the active case comes from the
// remote visualization server without element data, the case names of an archive, and
// the documentation records.
#include <QString>
#include <initializer_list>

class KxString;
class KxStringArray;
class MqDocInfo;

// True when the active view's case has the database "Remote Analysis" (exact name) and
// one of its frames holds a part without a FEM part or without elements: such a case
// can only be written as a polygon model.
bool MqActiveCaseNeedsPolygonModel();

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
