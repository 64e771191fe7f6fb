#pragma once
// The "Edit Custom Tools" dialog: the user's custom tools by title, each with its command
// lines. It works on a custom-tools object of its own, so nothing reaches the user's file
// before OK; Cancel drops every edit. Tools are addressed by title, and the list's order is
// always the order of the user's tools.
#include <memory>

#include "KxString.h"                  // the current title is held by value
#include "MqToolsEditorDialog_base.h"  // base class

class MqCustomTools;
class MqDocInfo;
class QMenu;
class QTreeWidgetItem;

class MqToolsEditorDialog : public MqToolsEditorDialog_base {
  Q_OBJECT
 public:
  MqToolsEditorDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqToolsEditorDialog() override;

  bool FillDocInfo(MqDocInfo* info);
  // Inserts the token of the macro at the editor's cursor, over the selection; an id
  // without a macro (-1 for a dismissed menu) changes nothing.
  void InsertMacro(int id);
  QMenu* GetMacroMenu() const { return m_pMacroMenu; }
  MqCustomTools* GetCustomTools() const { return m_pCustomTools.get(); }

 private slots:
  void slotNew();
  void slotDelete();
  void slotRename();
  void slotMoveUp();
  void slotMoveDown();
  void slotSaveTitle(QTreeWidgetItem* item, int column, const QString& text);
  void slotSelectionChanged();
  void slotCmdChanged();
  void slotInsertCmdFile();
  void slotSave();
  void slotOpenMacroMenu();

 private:
  // The editor's non-empty paragraphs become the current tool's commands, when edited.
  void StoreCommands();
  // A list item with renaming on, made without announcing a change.
  QTreeWidgetItem* CreateItem(const QString& title);
  // "New command", or "New command 2", 3, ... when a tool has that title already.
  QString UniqueNewTitle();
  void OnItemChanged(QTreeWidgetItem* item, int column);

  std::unique_ptr<MqCustomTools> m_pCustomTools;
  KxString m_sCurrentTool;
  bool m_bCmdChanged = false;
  QMenu* m_pMacroMenu = nullptr;
};
