/*
 * Edits the custom tools through two widgets: the list holds the titles and their order, the
 * editor the command lines of the selected tool. m_sCurrentTool ties them together as the key
 * under which the working copy is changed, so it has to follow the selection and each rename.
 * Typed commands stay in the editor, with m_bCmdChanged set, until StoreCommands moves them over,
 * which must happen before the key changes or the tools are saved. Where a change made in code
 * must not count as the user's, the widget's signals are blocked.
 */
#include "MqToolsEditorDialog.h"

#include <QFileDialog>
#include <QMenu>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>

#include "KxArray.h"
#include "KxQString.h"
#include "MqCustomTools.h"
#include "MqDocInfo.h"
#include "MqMacroVariables.h"

MqToolsEditorDialog::MqToolsEditorDialog(QWidget* parent, const char* name, bool modal,
                                         Qt::WindowFlags flags)
    : MqToolsEditorDialog_base(parent, name, modal, flags),
      m_pCustomTools(std::make_unique<MqCustomTools>()),
      m_sCurrentTool(u"")
{
  m_pList->clear();
  // The rows stand in the order of the user's tools, which sorting by title would lose.
  m_pList->setSortingEnabled(false);
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pList->setRootIsDecorated(false);
  m_pList->header()->hide();
  // Nothing is selected yet; slotSelectionChanged enables the group once there is a current tool.
  m_pCmdGroup->setEnabled(false);

  connect(m_pAddBtn, &QPushButton::clicked, this, &MqToolsEditorDialog::slotNew);
  connect(m_pList, &QTreeWidget::currentItemChanged, this,
          &MqToolsEditorDialog::slotSelectionChanged);
  connect(m_pDeleteBtn, &QPushButton::clicked, this, &MqToolsEditorDialog::slotDelete);
  connect(m_pMoveDownBtn, &QPushButton::clicked, this, &MqToolsEditorDialog::slotMoveDown);
  connect(m_pMoveUpBtn, &QPushButton::clicked, this, &MqToolsEditorDialog::slotMoveUp);
  connect(m_pEdit, &QTextEdit::textChanged, this, &MqToolsEditorDialog::slotCmdChanged);
  connect(m_pRenameBtn, &QPushButton::clicked, this, &MqToolsEditorDialog::slotRename);
  connect(m_pGetCmdBtn, &QPushButton::clicked, this, &MqToolsEditorDialog::slotInsertCmdFile);
  connect(m_pOkBtn, &QPushButton::clicked, this, &MqToolsEditorDialog::slotSave);
  connect(m_pCancelBtn, &QPushButton::clicked, this, &MqToolsEditorDialog::accept);
  connect(m_pMacroBtn, &QPushButton::clicked, this, &MqToolsEditorDialog::slotOpenMacroMenu);
  connect(m_pList, &QTreeWidget::itemChanged, this, &MqToolsEditorDialog::OnItemChanged);

  const KxStringArray titles = m_pCustomTools->GetToolTitles(false);
  for (int i = 0; i < titles.GetCount(); i++) CreateItem(KxQToQString(titles[i]));
  // The connections above are in place by now, so making the first row current runs
  // slotSelectionChanged, which loads its commands. With no tools the command group stays
  // disabled.
  if (m_pList->topLevelItemCount() > 0) m_pList->setCurrentItem(m_pList->topLevelItem(0));

  m_pMacroMenu = new QMenu(m_pMacroBtn);
  // Each action carries its macro id, 0 to 7, which slotOpenMacroMenu reads back from the chosen
  // one.
  for (int id = 0; id < 8; id++)
    m_pMacroMenu->addAction(KxQToQString(MqGetMacroVariableName(id)))->setData(id);
}

MqToolsEditorDialog::~MqToolsEditorDialog() = default;

QTreeWidgetItem* MqToolsEditorDialog::CreateItem(const QString& title)
{
  // setFlags() announces an item change, which OnItemChanged would take for a rename of the
  // current tool.
  const QSignalBlocker quiet(m_pList);
  auto* item = new QTreeWidgetItem(m_pList, QStringList(title));
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  return item;
}

// The title has to be free, because slotSaveTitle would refuse a taken one and leave the new row
// blank. If "New command" is taken, n is 2 and the loop tries "New command 2"; if that exists too,
// it goes on with 3.
QString MqToolsEditorDialog::UniqueNewTitle()
{
  const QString base = tr("New command");
  QString title = base;
  for (int n = 2; m_pCustomTools->FindTool(KxQToKxString(title)); n++)
    title = base + QStringLiteral(" %1").arg(n);
  return title;
}

void MqToolsEditorDialog::StoreCommands()
{
  // Without an edit the tool's commands are not rewritten when the selection merely moves on.
  if (!m_bCmdChanged) return;
  KxStringArray lines;
  // Each paragraph is one command. Empty ones are skipped, among them the last one, which comes
  // from the closing line break that slotSelectionChanged adds.
  for (QTextBlock block = m_pEdit->document()->begin(); block.isValid(); block = block.next())
    if (!block.text().isEmpty()) lines.Add(KxQToKxString(block.text()));
  m_pCustomTools->SetToolCommands(m_sCurrentTool, lines);
  m_bCmdChanged = false;
}

void MqToolsEditorDialog::slotNew()
{
  // The edits belong to the tool selected so far, so they are stored under its title first.
  StoreCommands();
  const QString title = UniqueNewTitle();
  QTreeWidgetItem* item = CreateItem(title);
  m_pList->setCurrentItem(item);
  m_pList->editItem(item, 0);
  // setCurrentItem() has run slotSelectionChanged, so the current title is already the new one and
  // slotSaveTitle would return at once. Emptying it lets the call through, and SetToolTitle gets
  // an empty old title for a tool that has none yet.
  m_sCurrentTool = KxString(u"");
  slotSaveTitle(item, 0, title);
}

void MqToolsEditorDialog::slotDelete()
{
  QTreeWidgetItem* current = m_pList->currentItem();
  if (!current) return;
  const int row = m_pList->indexOfTopLevelItem(current);
  // The row below takes over, or the one above when the last row goes. With neither, next is null
  // and slotSelectionChanged empties and disables the editor.
  QTreeWidgetItem* next = m_pList->topLevelItem(row + 1);
  if (!next) next = m_pList->topLevelItem(row - 1);
  {
    // Unblocked, deleting the current item would select a neighbour and move m_sCurrentTool on
    // before RemoveTool uses it.
    const QSignalBlocker quiet(m_pList);
    delete current;
    m_pCustomTools->RemoveTool(m_sCurrentTool);
    // Deleting the current item moves the list's current item silently; the selection
    // handler below shows the remembered one.
    m_pList->setCurrentItem(next);
  }
  slotSelectionChanged();
}

void MqToolsEditorDialog::slotRename()
{
  // The edited text comes back through OnItemChanged.
  if (QTreeWidgetItem* current = m_pList->currentItem()) m_pList->editItem(current, 0);
}

// The neighbour is moved around the current item, which stays in the list. From row 2, the item at
// row 1 is taken out, the current one slides up to 1 and the neighbour goes back in at 2.
void MqToolsEditorDialog::slotMoveUp()
{
  QTreeWidgetItem* current = m_pList->currentItem();
  const int row = current ? m_pList->indexOfTopLevelItem(current) : -1;
  if (row < 1) return;
  const QSignalBlocker quiet(m_pList);
  QTreeWidgetItem* above = m_pList->takeTopLevelItem(row - 1);
  m_pList->insertTopLevelItem(row, above);
  m_pList->setCurrentItem(current);
  // Both move slots name the tool that ends up above first.
  m_pCustomTools->MoveTool(KxQToKxString(current->text(0)), KxQToKxString(above->text(0)));
}

void MqToolsEditorDialog::slotMoveDown()
{
  QTreeWidgetItem* current = m_pList->currentItem();
  const int row = current ? m_pList->indexOfTopLevelItem(current) : -1;
  // The last row has nothing below it: with three items, row 2 gives 3 >= 3 and returns.
  if (row < 0 || row + 1 >= m_pList->topLevelItemCount()) return;
  const QSignalBlocker quiet(m_pList);
  QTreeWidgetItem* below = m_pList->takeTopLevelItem(row + 1);
  m_pList->insertTopLevelItem(row, below);
  m_pList->setCurrentItem(current);
  m_pCustomTools->MoveTool(KxQToKxString(below->text(0)), KxQToKxString(current->text(0)));
}

void MqToolsEditorDialog::OnItemChanged(QTreeWidgetItem* item, int column)
{
  if (item && column == 0) slotSaveTitle(item, column, item->text(0));
}

// The old title comes from m_sCurrentTool and not from the item, so the renamed item must be the
// current one. On success the key takes the new title, since later calls look the tool up by it.
void MqToolsEditorDialog::slotSaveTitle(QTreeWidgetItem* item, int column, const QString& text)
{
  (void)column;
  const KxString title = KxQToKxString(text);
  // An unchanged title has to end here, or FindTool would find the tool itself and report its
  // title as taken.
  if (title == m_sCurrentTool) return;
  // Tools are found by title: a blank title or one another tool has would make this tool
  // unreachable, so the item takes its old title back.
  if (title.IsBlank() || m_pCustomTools->FindTool(title)) {
    const QSignalBlocker quiet(m_pList);
    if (item) item->setText(0, KxQToQString(m_sCurrentTool));
    return;
  }
  m_pCustomTools->SetToolTitle(m_sCurrentTool, title);
  m_sCurrentTool = title;
}

void MqToolsEditorDialog::slotSelectionChanged()
{
  // Must come before m_sCurrentTool changes, or the old tool's lines would be stored under the
  // newly selected title.
  StoreCommands();
  // Loading text is no edit; unblocked, setPlainText() would set m_bCmdChanged through
  // slotCmdChanged.
  const QSignalBlocker quiet(m_pEdit);
  if (QTreeWidgetItem* current = m_pList->currentItem()) {
    m_pCmdGroup->setEnabled(true);
    m_sCurrentTool = KxQToKxString(current->text(0));
    const KxStringArray commands = m_pCustomTools->GetToolCommands(m_sCurrentTool);
    QString text;
    // Commands "a" and "b" give three paragraphs, the last one empty and ready for the next
    // command.
    for (int i = 0; i < commands.GetCount(); i++) text += KxQToQString(commands[i]) + u'\n';
    m_pEdit->setPlainText(text);
  } else {
    m_pEdit->setPlainText(QString());
    m_sCurrentTool = KxString(u"");
    m_pCmdGroup->setEnabled(false);
  }
}

void MqToolsEditorDialog::slotCmdChanged()
{
  m_bCmdChanged = true;
}

void MqToolsEditorDialog::slotInsertCmdFile()
{
  const QString path = QFileDialog::getOpenFileName(this, tr("Choose a command file"), QString(),
                                                    tr("Command files(*.jxc)"));
  if (path.isEmpty()) return;
  // The "source" command takes the rest of its line and strips one pair of enclosing
  // quotes, so a quoted path keeps its blanks and any quotes inside it.
  QTextCursor cursor(m_pEdit->document());
  // This separate cursor appends at the end, wherever the user's own cursor stands. The insertion
  // still emits textChanged, so the line is stored like typed text.
  cursor.movePosition(QTextCursor::End);
  if (!m_pEdit->document()->isEmpty()) cursor.insertBlock();
  cursor.insertText(QStringLiteral("source \"") + path + u'"');
}

void MqToolsEditorDialog::slotSave()
{
  // The working copy lacks the latest typing until it is stored, so this comes before Save().
  StoreCommands();
  m_pCustomTools->Save();
  accept();
}

void MqToolsEditorDialog::slotOpenMacroMenu()
{
  // The menu opens at the middle of the button's right edge. exec() wants global coordinates and
  // returns null when the menu is dismissed.
  const QPoint corner(m_pMacroBtn->width(), m_pMacroBtn->height() / 2);
  QAction* chosen = m_pMacroMenu->exec(m_pMacroBtn->mapToGlobal(corner));
  InsertMacro(chosen ? chosen->data().toInt() : -1);
}

void MqToolsEditorDialog::InsertMacro(int id)
{
  // A dismissed menu gives no token; inserting it would delete the selected text.
  const QString token = KxQToQString(MqGetMacroVariableToken(id));
  if (!token.isEmpty()) m_pEdit->insertPlainText(token);
}

bool MqToolsEditorDialog::FillDocInfo(MqDocInfo* info)
{
  if (!info) return false;
  info->SetData(this);
  info->SetText(QStringLiteral("toolseditordlg"));
  info->SetName(windowTitle());
  info->SetDescription(
      tr("This dialog makes it possible to add new custom tools, modify existing tools, delete "
         "tools and change the order of the tools. Each tool can contain multiple commands "
         "divided by line breaks. The changes done in this panel will instantly apply to the "
         "entries in the Tools menu. These setting are stored in a file."));
  // Titles and labels are read from the widgets, so the description shows the same translated
  // texts as the dialog. Each group gets its entries before it is added to info.
  MqDocInfo tools(m_pToolGroup->title(), QString());
  tools.AddInfo(MqDocInfo(m_pAddBtn->text(), tr("Add empty tool")));
  tools.AddInfo(MqDocInfo(m_pDeleteBtn->text(), tr("Delete current tool")));
  tools.AddInfo(MqDocInfo(m_pRenameBtn->text(), tr("Rename the current tool")));
  tools.AddInfo(
      MqDocInfo(m_pMoveUpBtn->text(), tr("Move current tool up one position in the list")));
  tools.AddInfo(
      MqDocInfo(m_pMoveDownBtn->text(), tr("Move current tool down one position in the list")));
  info->AddInfo(tools);
  MqDocInfo commands(m_pCmdGroup->title(), QString());
  commands.AddInfo(
      MqDocInfo(m_pMacroBtn->text(), tr("Insert macro at cursor (select from drop down list")));
  commands.AddInfo(MqDocInfo(m_pGetCmdBtn->text(), tr("Add call to command file")));
  info->AddInfo(commands);
  return true;
}
