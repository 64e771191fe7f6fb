#pragma once
// One command's run on the command handler's nesting level, for code outside the command
// modules that acts as a command (the object classes' selection, rename and property
// commands, so that a change made in a panel is logged like the typed line). Only the
// outermost command makes its ID current and writes its line.
#include "KxString.h"

class KxCommandHandlerBase;

class MqCommandLogScope {
 public:
  // Enters one level of the application's command handler (nothing without one).
  explicit MqCommandLogScope(int commandID);
  ~MqCommandLogScope();
  MqCommandLogScope(const MqCommandLogScope&) = delete;
  MqCommandLogScope& operator=(const MqCommandLogScope&) = delete;

  // Whether a command log is open.
  bool IsLogging() const;
  // "<command text> <parameters>" to the log, at the outermost level only.
  void LogCommand(const KxString& parameters) const;

 private:
  KxCommandHandlerBase* m_pHandler;
};
