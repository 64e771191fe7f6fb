#pragma once
// Command modules: the base of the classes whose methods implement the commands
// (KxCommandModuleBase), and the guard that marks one command method's execution on the
// handler's nesting level (KxCommandHandlerCount).
//
// A command method constructs a KxCommandHandlerCount, sets its command ID on the
// handler, checks its preconditions (17), does its work, logs itself with the arguments
// as they would be typed, and returns the code of a report operation. Only at nesting
// level 1 is a command made current and logged.
#include <type_traits>  // the detail form of ReportError

#include "KxObject.h"
#include "KxString.h"

class KxCommandHandlerBase;
class KxErrorBase;
class KxPyxantAPIInstance;

class KxCommandHandlerCount : public KxObject {
 public:
  explicit KxCommandHandlerCount(KxCommandHandlerBase* handler);
  ~KxCommandHandlerCount() override;
  KxCommandHandlerCount(const KxCommandHandlerCount&) = delete;
  KxCommandHandlerCount& operator=(const KxCommandHandlerCount&) = delete;

 private:
  KxCommandHandlerBase* m_pHandler;
};

class KxCommandModuleBase : public KxObject {
 public:
  KxCommandModuleBase();
  ~KxCommandModuleBase() override;

  // Neither is owned. Must be set before the first command runs.
  void SetInstance(KxPyxantAPIInstance* instance) { m_pInstance = instance; }
  void SetCommandHandler(KxCommandHandlerBase* handler) { m_pHandler = handler; }
  KxPyxantAPIInstance* GetInstance() const { return m_pInstance; }
  KxCommandHandlerBase* GetCommandHandler() const { return m_pHandler; }

  // 256, 256, 16: the codes a command method returns. Formats come from code.
  int ReportInfo(const char16_t* format, ...);
  int ReportInfo(const char* format, ...);
  int ReportWarning(const char16_t* format, ...);
  int ReportWarning(const char* format, ...);
  int ReportError(const char16_t* format, ...);
  int ReportError(const char* format, ...);
  // The holder's error is copied into the report and cleared.
  int ReportError(KxErrorBase* holder, const char16_t* format, ...);
  int ReportError(KxErrorBase* holder, const char* format, ...);
  // Text and detail, both finished texts. A template so that a format with a text
  // argument (u"...%s", ~name) never binds here.
  template <class T, class = typename std::enable_if<std::is_same<T, KxString>::value>::type>
  int ReportError(const T& text, const T& detail)
  {
    return ReportErrorDetail(text, detail);
  }
  int ReportErrorDetail(const KxString& text, const KxString& detail);

  // The command's log line: its token, one space and the arguments, numbers separated by
  // the handler's separator ("%d" for integers, "%g" for floats).
  void LogCommand();
  void LogCommand(int a);
  void LogCommand(float a);
  void LogCommand(int a, int b);
  void LogCommand(int a, int b, int c);
  void LogCommand(int a, int b, int c, int d);
  void LogCommand(int a, int b, float c);
  void LogCommand(int a, float b, float c);
  void LogCommand(float a, float b);
  void LogCommand(float a, float b, int c);
  void LogCommand(float a, float b, float c);
  void LogCommand(int a, float b, int c, int d, int e);
  void LogCommandFormat(const char16_t* format, ...);
  void LogCommandFormat(const char* format, ...);
  // The text in double quotes, adding only the quotes it lacks.
  void LogCommandQuoted(const KxString& text);
  void LogCommandSwitch(bool on);  // "on" or "off"

  // Each reports an error and returns false when the check fails. A parameter number
  // above 0 is named in the message. 2147483647 as an integer bound, and a float bound
  // above 2.99e38, leave that side open.
  bool CheckIntRange(int parameter, int value, int minimum, int maximum);
  // A value of 2147483647 (not given) is first replaced by the default.
  bool CheckIntRange(int parameter, int& value, int minimum, int maximum, int defaultValue);
  bool CheckFloatRange(int parameter, float value, float minimum, float maximum,
                       bool minimumInclusive, bool maximumInclusive);
  // An undefined value (above 2.99e38) is first replaced by the default.
  bool CheckFloatRange(int parameter, float& value, float minimum, float maximum,
                       bool minimumInclusive, bool maximumInclusive, float defaultValue);
  // With mustExist the file must be readable; otherwise it (or, when missing, its
  // folder) must be writable.
  bool CheckFileName(int parameter, KxString fileName, bool mustExist);
  // A blank name is first replaced by the default.
  bool CheckFileName(int parameter, KxString& fileName, bool mustExist, KxString defaultName);

 protected:
  KxPyxantAPIInstance* m_pInstance = nullptr;
  KxCommandHandlerBase* m_pHandler = nullptr;

 private:
  void LogArguments(const KxString& arguments);
  bool ReportCheck(int parameter, const KxString& message);
};
