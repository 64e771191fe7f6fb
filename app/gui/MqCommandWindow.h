#pragma once
// The application's command window: the command line of the Qt layer bound to the
// application's command handler. "?" lists the commands that match what was typed, Tab
// completes the keyword, and after every key the hint for the command being typed goes to
// the message callback. Lines run here never open a message box.
#include "KxQCommandWindow.h"  // base class

class KxCommandItem;

class MqCommandWindow : public KxQCommandWindow {
  Q_OBJECT
 public:
  MqCommandWindow(KxCommandHandlerBase* handler, QWidget* parent, const char* name);
  ~MqCommandWindow() override;

  // With the message boxes off; they are on again afterwards.
  bool ExecuteCommand(const KxString& line) override;
  // The matching commands, then the command groups, in blue; the typed text stays.
  virtual void ShowMatchingCommands();
  // The one command that the typed text names, formatted; empty otherwise.
  virtual KxString& GetCommandHint(KxString& hint);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// The keyword, a blank, the parameters, " --- " and the description; empty for no item.
KxString MqFormatCommandItem(const KxCommandItem* item);
// The help page of the command window.
const char* MqGetCommandWindowHelpPage();
