/*
 * Handles the special keys of the command line and prints what the command handler knows about the
 * typed text. Each key press is dealt with first and the hint worked out afterwards, so the hint
 * describes the line as the key left it. The typed text is read from the input line each time; no
 * copy is kept between keys.
 */
#include "MqCommandWindow.h"

#include <QColor>
#include <QKeyEvent>

#include "KxCommandHandlerBase.h"
#include "KxCommandItem.h"
#include "KxIntPairArray.h"
#include "MqGlobals.h"
#include "MqUILink.h"

MqCommandWindow::MqCommandWindow(KxCommandHandlerBase* handler, QWidget* parent, const char* name)
    : KxQCommandWindow(handler, parent, name)
{
  // Files dropped on the window go to the main window, which opens them.
  viewport()->setAcceptDrops(false);
}

MqCommandWindow::~MqCommandWindow() = default;

bool MqCommandWindow::ExecuteCommand(const KxString& line)
{
  MqUILink* link = MqGetUILink();
  if (link) link->SetShowDialogs(false);
  // The result is held in a local so that the dialogs are switched on again before returning,
  // whether or not the command succeeded.
  const bool ok = KxQCommandWindow::ExecuteCommand(line);
  if (link) link->SetShowDialogs(true);
  return ok;
}

void MqCommandWindow::keyPressEvent(QKeyEvent* event)
{
  if (event->key() == Qt::Key_Question)
    ShowMatchingCommands();
  else if (event->key() == Qt::Key_Tab)
    CompleteCommand();
  else
    KxQCommandWindow::keyPressEvent(event);
  // Runs for the two special keys as well, since a completion changes the line. An empty hint is
  // sent too and so replaces the previous one.
  KxString hint;
  CallMessageCallback(~GetCommandHint(hint));
}

void MqCommandWindow::ShowMatchingCommands()
{
  KxCommandHandlerBase* handler = GetCommandHandler();
  if (!handler) return;
  KxString typed;
  GetInputLine(typed, false, false);
  KxIntStringArray matches;
  handler->GetMatchingCommands(typed, matches);
  // Nothing has been printed or removed yet, so without a match the input line stays untouched.
  if (matches.GetCount() == 0) return;
  // The input line makes room for the list and is put back from the saved text once the list is
  // printed.
  RemoveInputLine();
  const QColor blue(Qt::blue);
  const QColor darkBlue(0, 0, 128);
  PrintLine(KxString(u"\nMatching commands:"), &blue);
  for (int i = 0; i < matches.GetCount(); i++) {
    // An id of 0 or more is a command's index in the handler, while -1 marks a command group. Two
    // passes over the same array put the commands before the groups.
    const int index = matches.GetID(i);
    if (index < 0) continue;
    const KxCommandItem* item = handler->GetCommandItem(index);
    if (item) PrintLine(MqFormatCommandItem(item), &blue);
  }
  for (int i = 0; i < matches.GetCount(); i++)
    if (matches.GetID(i) == -1)
      PrintLine(matches.GetName(i) + KxString(u" [Command Group]"), &darkBlue);
  PrintLine(KxString(u""), nullptr);
  SetInputLine(typed);
}

KxString& MqCommandWindow::GetCommandHint(KxString& hint)
{
  hint = KxString(u"");
  KxCommandHandlerBase* handler = GetCommandHandler();
  if (!handler) return hint;
  KxString typed, completed;
  GetInputLine(typed, false, true);
  // A negative index means that no command was settled on, and the hint stays empty. The completed
  // text is not used here.
  const int index = handler->CompleteCommand(typed, completed, nullptr);
  if (index >= 0) hint = MqFormatCommandItem(handler->GetCommandItem(index));
  return hint;
}

KxString MqFormatCommandItem(const KxCommandItem* item)
{
  if (!item) return KxString(u"");
  return item->GetToken() + KxString(u" ") + item->GetParameterText() + KxString(u" --- ") +
         item->GetDescription();
}

const char* MqGetCommandWindowHelpPage()
{
  return "commands_window.html";
}
