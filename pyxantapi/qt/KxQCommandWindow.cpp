/*
 * Runs a command prompt inside a text document whose last paragraph serves as the input line.
 * Enter and PasteAndExecute lead to ProcessLine, which removes the input line, prints the echo,
 * has the handler run the line and records it in the history. Messages come through PrintText,
 * which puts the text in place of the input line and draws a new prompt below. The prompt is
 * ordinary text in the document, so reading the input and guarding the cursor both depend on
 * m_sPrompt matching what is shown.
 */
#include "KxQCommandWindow.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "KxCommandHandlerBase.h"
#include "KxQString.h"

namespace {
const QColor kEchoColor(0, 0, 255);
const QColor kInfoColor(0, 128, 0);
const QColor kDetailColor(192, 192, 192);
const QColor kWarningColor(128, 0, 0);
const QColor kErrorColor(255, 0, 0);
}  // namespace

KxQCommandWindow::KxQCommandWindow(KxCommandHandlerBase* handler, QWidget* parent, const char* name)
    : QPlainTextEdit(parent), m_sPrompt("> "), m_pHandler(handler)
{
  if (name) setObjectName(QString::fromLatin1(name));
  setMinimumSize(30, 25);
  setMaximumSize(32767, 32767);
  // Undo would otherwise take back printed messages and prompts as well as typing.
  setUndoRedoEnabled(false);
  // A message longer than the window goes on in the next row rather than past the right
  // edge: the paragraph stays one line of the document, so input, history and copying
  // see it whole.
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  // Both calls are virtual, but from a constructor they run this class's versions even when a
  // derived window is being built.
  CreateActions();
  ShowPrompt(false);
}

KxQCommandWindow::~KxQCommandWindow() = default;

void KxQCommandWindow::SetMessageCallback(KxQCommandWindowCallback callback)
{
  m_pCallback = callback;
}

void KxQCommandWindow::PrintColored(const char16_t* text, const QColor& color, bool bold)
{
  PrintText(KxString(text), &color, bold);
}

void KxQCommandWindow::PrintInfo(const char16_t* text)
{
  PrintColored(text, kInfoColor, false);
}

void KxQCommandWindow::PrintDetail(const char16_t* text)
{
  PrintColored(text, kDetailColor, false);
}

void KxQCommandWindow::PrintWarning(const char16_t* text)
{
  PrintColored(text, kWarningColor, false);
}

void KxQCommandWindow::PrintError(const char16_t* text)
{
  PrintColored(text, kErrorColor, true);
}

void KxQCommandWindow::SetDisabled(bool disabled)
{
  m_bDisabled = disabled;
  setReadOnly(disabled);
  // The menu's check mark follows the state, however it was set.
  if (m_pDisabledAction && m_pDisabledAction->isChecked() != disabled) {
    // The former blocking state is put back rather than cleared, so an action that was already
    // blocked stays so.
    const bool blocked = m_pDisabledAction->blockSignals(true);
    m_pDisabledAction->setChecked(disabled);
    m_pDisabledAction->blockSignals(blocked);
  }
}

bool KxQCommandWindow::IsDisabled() const
{
  return m_bDisabled;
}

void KxQCommandWindow::CreateActions()
{
  struct Def {
    QAction** action;
    const char* name;
    const char* text;
    const char* menuText;
    QKeySequence shortcut;
    void (KxQCommandWindow::*slot)();
  };
  const Def defs[] = {
      {&m_pCopyAction, "copy", "Copy", "&Copy", QKeySequence(Qt::CTRL + Qt::Key_C),
       &KxQCommandWindow::Copy},
      {&m_pPasteAction, "paste", "Paste", "&Paste", QKeySequence(Qt::CTRL + Qt::Key_V),
       &KxQCommandWindow::Paste},
      {&m_pPasteAndExecuteAction, "pasteandexecute", "Paste (and execute)", "Paste (and e&xecute)",
       QKeySequence(), &KxQCommandWindow::PasteAndExecute},
      {&m_pSelectAllAction, "selectall", "Select All", "Select &All",
       QKeySequence(Qt::CTRL + Qt::Key_A), &KxQCommandWindow::SelectAll},
      {&m_pClearAction, "clear", "Clear", "C&lear", QKeySequence(), &KxQCommandWindow::Clear},
      {&m_pDisabledAction, "disabled", "Enable/disable", "&Disabled", QKeySequence(),
       &KxQCommandWindow::SlotDisabled},
  };
  for (const Def& def : defs) {
    auto* action = new QAction(QString::fromLatin1(def.menuText), this);
    action->setObjectName(QString::fromLatin1(def.name));
    action->setIconText(QString::fromLatin1(def.text));
    action->setToolTip(QString::fromLatin1(def.text));
    // The actions are added to the context menu and not to the window itself, so it is
    // keyPressEvent that acts on these keys.
    action->setShortcut(def.shortcut);
    connect(action, &QAction::triggered, this, def.slot);
    *def.action = action;
  }
  m_pDisabledAction->setCheckable(true);
}

QAction* KxQCommandWindow::GetAction(const char* objectName) const
{
  // The names are those of the table in CreateActions, such as "pasteandexecute"; an unknown name
  // gives null.
  return findChild<QAction*>(QString::fromLatin1(objectName), Qt::FindDirectChildrenOnly);
}

QTextCharFormat KxQCommandWindow::InputFormat() const
{
  QTextCharFormat format;
  format.setForeground(QColor(0, 0, 0));
  format.setFontWeight(QFont::Normal);
  return format;
}

void KxQCommandWindow::AppendParagraph(const QString& text, const QTextCharFormat& format)
{
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  // A block's length counts its closing separator, so an empty document is one block of length 1.
  // Inserting a block there would leave a blank first row.
  const bool empty = document()->blockCount() == 1 && document()->firstBlock().length() <= 1;
  if (!empty) cursor.insertBlock(QTextBlockFormat(), format);
  cursor.insertText(text, format);
}

void KxQCommandWindow::NewPrompt()
{
  ShowPrompt(false);
}

// With the paragraphs "abc" and "> x", the first has position 0 and length 4, so the cut runs from
// 3, its separator, to the end at 7 and leaves "abc". A sole paragraph is emptied but stays. It
// takes whatever paragraph is last, so a caller has to append a new one before the next call, or a
// paragraph of the record goes.
void KxQCommandWindow::RemoveInputLine()
{
  QTextCursor cursor(document());
  const QTextBlock last = document()->lastBlock();
  const QTextBlock previous = last.previous();
  // The line feed before the last paragraph goes with it.
  cursor.setPosition(previous.isValid() ? previous.position() + previous.length() - 1
                                        : last.position());
  cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
}

void KxQCommandWindow::ShowPrompt(bool lineBreak)
{
  const QString prompt = KxQToQString(m_sPrompt);
  // AppendParagraph already starts a new paragraph, so the extra line feed leaves an empty one
  // above the prompt.
  AppendParagraph(lineBreak ? QStringLiteral("\n") + prompt : prompt, InputFormat());
  MoveCursorToEnd();
}

void KxQCommandWindow::SetPrompt(const KxString& prompt)
{
  // The prompt on screen changes only with the next ShowPrompt or SetInputLine.
  m_sPrompt = prompt;
}

bool KxQCommandWindow::ProcessLine(KxString line)
{
  if (!m_pHandler) return false;
  // The typed text has to be read before RemoveInputLine deletes it. If it is blank too, the input
  // line stays as it is and nothing is recorded.
  if (line.IsBlank()) GetInputLine(line, false, true);
  if (line.IsBlank()) return true;
  RemoveInputLine();
  // The handler's echo form hides secret parameters; what runs is the line itself.
  PrintLine(m_pHandler->GetEchoText(line), &kEchoColor);
  // Runs after the echo, so that the command's messages appear below it. Its result is not passed
  // on: true means that a handler was there, not that the command succeeded.
  ExecuteCommand(line);
  MoveCursorToEnd();
  CallMessageCallback(u"");
  // Failed lines are recorded too and can be called back with the Up key.
  AddToHistory(line);
  return true;
}

bool KxQCommandWindow::ExecuteCommand(const KxString& line)
{
  if (!m_pHandler) return false;
  return m_pHandler->ExecuteCommand(KxString(line)) >= KxCommandHandlerBase::kSuccess;
}

void KxQCommandWindow::CallMessageCallback(const char16_t* text)
{
  if (m_pHandler && m_pCallback) m_pCallback(text);
}

void KxQCommandWindow::CompleteCommand()
{
  if (!m_pHandler) return;
  KxString line;
  GetInputLine(line, false, true);
  if (line.IsBlank()) return;
  KxString completed, rest;
  const int result = m_pHandler->CompleteCommand(line, completed, &rest);
  if (result == -1) {
    // The line goes back trimmed, with the cursor at its end.
    SetInputLine(line);
    return;
  }
  // A completed "open" with the rest "a" gives "open a". With a blank rest, a result of 0 or more
  // gives "open " ready for the next word, and a negative one gives "open" alone.
  KxString newLine = completed;
  if (!rest.IsBlank()) {
    newLine += u" ";
    newLine += rest;
  } else if (result >= 0) {
    newLine += u" ";
  }
  SetInputLine(newLine);
}

bool KxQCommandWindow::GetClipboardLines(KxStringArray& lines)
{
  const QClipboard* clipboard = QGuiApplication::clipboard();
  QString text = clipboard ? clipboard->text() : QString();
  // On this return the caller's array is left untouched.
  if (text.trimmed().isEmpty()) return false;
  text += QLatin1Char('\n');
  lines.Free();
  for (const QString& piece : text.split(QLatin1Char('\n'))) {
    // Trimming also removes the carriage return that a line ended by CR LF keeps after the split.
    const QString trimmed = piece.trimmed();
    if (!trimmed.isEmpty()) lines.Add(KxQToKxString(trimmed));
  }
  return lines.GetCount() > 0;
}

int KxQCommandWindow::GetCursorIndex() const
{
  // Counted from the start of the paragraph, prompt included: after "> " the first typed character
  // is at index 2.
  return textCursor().positionInBlock();
}

int KxQCommandWindow::GetCursorParagraph() const
{
  return textCursor().blockNumber();
}

bool KxQCommandWindow::IsCursorOnInputLine() const
{
  return GetCursorParagraph() >= document()->blockCount() - 1;
}

void KxQCommandWindow::MoveCursorToEnd()
{
  QTextCursor cursor = textCursor();
  cursor.movePosition(QTextCursor::End);
  setTextCursor(cursor);
}

void KxQCommandWindow::PrintText(const KxString& text, const QColor* color, bool bold)
{
  if (m_bDisabled) return;
  // With a limit of 1000, a window of 1001 paragraphs is emptied. Clear leaves a single prompt,
  // which RemoveInputLine then takes out, so the message becomes the first paragraph.
  if (document()->blockCount() > m_iParagraphLimit) Clear();
  RemoveInputLine();
  QTextCharFormat format = InputFormat();
  format.setForeground(color ? *color : currentCharFormat().foreground().color());
  if (bold) format.setFontWeight(QFont::Bold);
  AppendParagraph(KxQToQString(text), format);
  NewPrompt();
  MoveCursorToEnd();
}

// Appends after whatever is last, which is why ProcessLine removes the input line first. A
// PrintText that follows takes out the empty paragraph left here and puts its message there.
void KxQCommandWindow::PrintLine(const KxString& text, const QColor* color)
{
  if (m_bDisabled) return;
  if (document()->blockCount() > m_iParagraphLimit) Clear();
  QTextCharFormat format = InputFormat();
  format.setForeground(color ? *color : currentCharFormat().foreground().color());
  AppendParagraph(KxQToQString(text), format);
  // The empty paragraph after it is the next input line: typing there is in black.
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertBlock(QTextBlockFormat(), InputFormat());
}

KxString& KxQCommandWindow::GetInputLine(KxString& line, bool withPrompt, bool trim) const
{
  QString text = document()->lastBlock().text();
  if (!withPrompt) {
    const QString prompt = KxQToQString(m_sPrompt);
    // Only the first occurrence is cut: "> a > b" gives "a > b". A paragraph without the prompt
    // text, such as the empty one PrintLine leaves, is taken whole.
    const int at = prompt.isEmpty() ? -1 : text.indexOf(prompt);
    if (at >= 0) text.remove(at, prompt.size());
  }
  if (trim) text = text.trimmed();
  line = KxQToKxString(text);
  if (line.IsNull()) line = u"";
  return line;
}

void KxQCommandWindow::SetInputLine(const KxString& text)
{
  RemoveInputLine();
  AppendParagraph(KxQToQString(m_sPrompt + text), InputFormat());
  MoveCursorToEnd();
}

void KxQCommandWindow::AddToHistory(const KxString& line)
{
  // The loop below drops the oldest lines until one place is free. It may need several rounds,
  // since SetHistoryCapacity does not trim: with 50 lines and a capacity lowered to 10, 41 go
  // before the new one is added.
  if (m_iHistoryCapacity <= 0 || line.IsBlank()) return;
  while (m_history.GetCount() >= m_iHistoryCapacity) m_history.Remove(0, 1);
  m_history.Add(line);
  // One past the newest line, so the first Up shows the line just run.
  m_iHistoryPosition = m_history.GetCount();
}

void KxQCommandWindow::StepHistory(int direction)
{
  const int count = m_history.GetCount();
  if (count == 0 || direction == 0) return;
  m_iHistoryPosition += direction < 0 ? -1 : 1;
  if (m_iHistoryPosition < 0) m_iHistoryPosition = 0;
  if (m_iHistoryPosition < count) {
    SetInputLine(m_history[m_iHistoryPosition]);
  } else {
    m_iHistoryPosition = count;
    SetInputLine(KxString(u""));
  }
}

void KxQCommandWindow::PrepareInput()
{
  QTextCursor cursor = textCursor();
  if (cursor.hasSelection()) {
    cursor.clearSelection();
    // textCursor returns a copy, so the change reaches the window only through this call.
    setTextCursor(cursor);
  }
  if (!IsCursorOnInputLine()) MoveCursorToEnd();
  setCurrentCharFormat(InputFormat());
}

void KxQCommandWindow::SelectAll()
{
  selectAll();
}

void KxQCommandWindow::Copy()
{
  copy();
}

void KxQCommandWindow::Paste()
{
  // Without this the paste would replace a selection in the record or land in the middle of it.
  PrepareInput();
  paste();
}

void KxQCommandWindow::PasteAndExecute()
{
  PrepareInput();
  KxStringArray lines;
  if (!GetClipboardLines(lines)) return;
  // The lines were copied out beforehand, so a command that changes the clipboard does not alter
  // the rest. Blank ones had to be dropped, as ProcessLine takes a blank line as a request to run
  // the input line. Text already typed there is discarded, and a failing command does not stop
  // those after it.
  for (int i = 0; i < lines.GetCount(); i++) ProcessLine(lines[i]);
}

void KxQCommandWindow::Clear()
{
  // Text being typed goes as well; the history stays.
  clear();
  NewPrompt();
}

void KxQCommandWindow::SlotDisabled()
{
  // A click has already toggled the check mark when this runs, so SetDisabled finds it in step
  // with the new state.
  SetDisabled(!IsDisabled());
}

void KxQCommandWindow::keyPressEvent(QKeyEvent* event)
{
  const int promptLength = m_sPrompt.GetLength();
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  switch (event->key()) {
    case Qt::Key_Backspace:
      PrepareInput();
      // Protects the prompt: with a length of 2, index 2 is refused, while index 3 deletes the
      // first typed character.
      if (GetCursorIndex() - 1 < promptLength) return;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // The blank text makes ProcessLine read the input line.
      ProcessLine(KxString(u""));
      return;
    case Qt::Key_Home:
      // Home would put the cursor before the prompt. The event stays accepted, so no parent widget
      // acts on it either.
      return;
    case Qt::Key_Left:
      if (GetCursorIndex() - 1 < promptLength) return;
      break;
    case Qt::Key_Up:
      StepHistory(-1);
      return;
    case Qt::Key_Down:
      StepHistory(1);
      return;
    default:
      // AltGr arrives as Ctrl+Alt on Windows, so that pair must go on to the editor as typing.
      // Other Ctrl keys that reach this point never get to the editor's own shortcuts.
      if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier)) {
        if (event->key() == Qt::Key_A)
          SelectAll();
        else if (event->key() == Qt::Key_C)
          Copy();
        else if (event->key() == Qt::Key_V)
          Paste();
        else
          event->ignore();  // left to the parent widgets
        return;
      }
      break;
  }
  QPlainTextEdit::keyPressEvent(event);
}

QMenu* KxQCommandWindow::createPopupMenu()
{
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("popupmenu"));
  menu->addAction(m_pCopyAction);
  menu->addAction(m_pPasteAction);
  menu->addAction(m_pPasteAndExecuteAction);
  menu->addSeparator();
  menu->addAction(m_pSelectAllAction);
  menu->addAction(m_pClearAction);
  menu->addSeparator();
  menu->addAction(m_pDisabledAction);
  // The clipboard, selection and text may differ each time, so the enabled states are set anew for
  // each menu.
  const QClipboard* clipboard = QGuiApplication::clipboard();
  const bool clipboardText = clipboard && !clipboard->text().isEmpty();
  const bool anyText = !document()->isEmpty();
  m_pCopyAction->setEnabled(textCursor().hasSelection());
  m_pPasteAction->setEnabled(clipboardText);
  m_pPasteAndExecuteAction->setEnabled(clipboardText);
  m_pSelectAllAction->setEnabled(anyText);
  m_pClearAction->setEnabled(anyText);
  m_pDisabledAction->setEnabled(true);
  return menu;
}

QMenu* KxQCommandWindow::createPopupMenu(const QPoint& position)
{
  QMenu* menu = createPopupMenu();
  menu->move(position);
  return menu;
}

void KxQCommandWindow::contextMenuEvent(QContextMenuEvent* event)
{
  QMenu* menu = createPopupMenu(event->globalPos());
  menu->exec(event->globalPos());
  // exec returns once the menu has closed. The actions are children of the window, so they outlive
  // the menu and serve the next one.
  delete menu;
}
