#pragma once
// The application's data manager: every database it creates is an MqDatabase.
#include "KxDataManager.h"  // base class

class KxZipArchive;
class KxProgress;
class TiXmlElement;

// The archive's last failure as the workspace reports it: "Error returned from
// ZipArchive : " and the archive library's description.
KxString MqWorkspaceZipError(const KxZipArchive& archive);

class MqDataManager : public KxDataManager {
 public:
  explicit MqDataManager(KxPyxantAPIInstance* instance);
  ~MqDataManager() override;

  // A new MqDatabase; null when it cannot be allocated.
  KxDatabase* CreateDatabase() override;
  // True when some database lists more than one state that is not a group entry.
  bool HasMultiStateDatabase() const;
  // True when some database's data interface holds at least one 2D plot table.
  bool HasInterfacePlots() const;
  // Deletes every database.
  void DeleteAllDatabases();

  // The workspace records: one "Database" element per database under the root, with its
  // files (relative to the workspace file), secondary files and the edited sets that hold
  // items, each set's items as a member "<database id>-<set id>.set" of little-endian
  // 32-bit integers: set ID, item type, count, then six integers per item.
  bool SaveDatabases(const KxString& workspaceFile, TiXmlElement* root, KxZipArchive* archive);
  // The first file a "Database" element of the root names that does not exist, resolved
  // as the load resolves it; empty when every one is there.
  static KxString FindMissingDatabaseFile(const KxString& workspaceFile, TiXmlElement* root);
  // Creates, opens and fills the databases of the root's "Database" elements; the progress
  // object is handed to every open. The first failure ends the load (databases loaded
  // before it stay).
  bool LoadDatabases(const KxString& workspaceFile, TiXmlElement* root, KxZipArchive* archive,
                     KxProgress* progress);
};
