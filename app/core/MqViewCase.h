#pragma once
// The application's frame set: a case of a database shown in views, with its own name,
// title and object classes.
#include "KxFrameSet.h"  // base class
#include "KxString.h"

class MqViewCaseOCManager;

class MqViewCase : public KxFrameSet {
 public:
  explicit MqViewCase(int id = -1);
  // A usable case or null (as KxFrameSet::Create); the caller holds no reference yet.
  static MqViewCase* Create(int id = -1);

  const KxString& GetName() const { return m_sName; }
  void SetName(const KxString& name) { m_sName = name; }
  const KxString& GetTitle() const { return m_sTitle; }
  void SetTitle(const KxString& title) { m_sTitle = title; }
  // -1 while the case shows no database.
  int GetDatabaseID() const { return m_iDatabaseID; }
  // The frame generator takes the database, all its FEM models, its first state and its
  // first displacement result; false when the database is unknown or has no state.
  bool SetDatabase(int databaseID);
  // After the database's metadata changed: the frame generator takes all its FEM models
  // and keeps only the states and results it still has. False without a database.
  bool UpdateFromDatabase();
  // The case shows no database any more: the generator lists nothing, the frames go.
  void DetachDatabase();
  // The case's object classes; null when they could not be made.
  MqViewCaseOCManager* GetOCManager() const { return m_pOCManager; }

 protected:
  ~MqViewCase() override;

 private:
  KxString m_sName;
  KxString m_sTitle;
  int m_iDatabaseID = -1;
  MqViewCaseOCManager* m_pOCManager = nullptr;
};
