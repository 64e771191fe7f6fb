#pragma once
// KxCommandHandlerBase: runs command-language text, one line at a time or a whole command
// file, and keeps the command log. A derived handler installs the command table and
// executes the commands it finds (ExecuteParsedCommand).
//
// Result codes: 256 and above success (257 for some commands), 16 a reported error,
// 17 a failed precondition, 32 an unrecognised, ambiguous or disabled command, 64 a
// command not available.
//
// This build behaves as the Windows build: commands flagged 2 run, commands flagged 4
// are refused with "Command not available in WINDOWS version!", so command files and
// logs behave the same on every platform.
#include <type_traits>  // the detail form of ReportError

#include "KxObject.h"
#include "KxString.h"

class KxASCIIFile;
class KxCommandItem;
class KxCommandTableBase;
class KxError;
class KxErrorBase;
class KxIntStringArray;
class KxPyxantAPIInstance;

class KxCommandHandlerBase : public KxObject {
 public:
  enum : int {
    kSuccess = 256,
    kSuccessAlt = 257,
    kError = 16,
    kPrecondition = 17,
    kUnrecognized = 32,
    kNotAvailable = 64,
  };
  // Command files running command files deeper than this are refused, so a file that
  // sources itself (directly or in a cycle) ends with an error instead of a stack
  // overflow.
  static const int kMaxFileNesting = 32;
  // The depth cap does not bound the work: with stop on error off, a file that runs
  // itself twice would run 2^32 times. Past this many runs of command files inside one
  // top-level run (each pass counts), the whole run ends with an error.
  static const int kMaxNestedRuns = 100000;
  // A command line longer than this is refused before it is parsed: no path or value
  // comes near it (a logged selection of thousands of names stays far below), while a
  // line of a hundred megabytes took minutes and gigabytes to parse and show.
  static const int kMaxLineLength = 16 << 20;
  // Lines of messages are shown up to this many characters, a command line echoed within
  // one up to the second bound.
  static const int kMaxShownLineLength = 4096;
  static const int kMaxEchoLength = 1024;
  // The text with every line longer than kMaxShownLineLength cut there, followed by
  // LengthNote of the whole line's length.
  static KxString CutLongLines(const KxString& text);
  // "… (N characters)": what follows a line cut for showing.
  static KxString LengthNote(int length);

  explicit KxCommandHandlerBase(KxPyxantAPIInstance* instance);
  ~KxCommandHandlerBase() override;
  KxCommandHandlerBase(const KxCommandHandlerBase&) = delete;
  KxCommandHandlerBase& operator=(const KxCommandHandlerBase&) = delete;

  virtual int ExecuteCommand(KxString line);
  // Runs the file `passes` times. A line failing with stop on error ends the run with
  // that line's code; a read error ends it with 16.
  virtual int ExecuteCommandFile(const KxString& fileName, int passes);
  virtual int CompleteCommand(const KxString& text, KxString& completed, KxString* rest);
  virtual int GetMatchingCommands(const KxString& text, KxIntStringArray& list);
  virtual int FindCommandsByToken(const KxString& token, KxIntStringArray& list);
  virtual void IncreaseNestingLevel();
  // Leaving level 1 makes the current command ID -1.
  virtual void DecreaseNestingLevel();
  virtual int GetNestingLevel();
  // Takes effect only at nesting level 1, so nested commands leave the outer one current.
  virtual void SetCurrentCommandID(int id);
  virtual int GetCurrentCommandID();
  // "!ILLEGAL_TOKEN" when no item has the current ID.
  virtual KxString GetCurrentCommandToken();
  // Starts the log (UTF-16LE text with a byte-order mark; an existing file is replaced).
  // When the file cannot be opened no log is kept: IsLogging() stays false, the result
  // is false and `error`, when given, receives the file's error.
  virtual bool OpenLogFile(const KxString& fileName, KxError* error = nullptr);
  // False when the log's last bytes could not be written at the close, or when a line
  // was lost before (TakeLogLoss says which file and why).
  virtual bool CloseLogFile();
  // Why the log lost lines ("<file>: No space left on device"), forgotten once taken; empty
  // when every line logged reached the file. A new log starts whole.
  KxString TakeLogLoss();
  virtual bool IsLogging();
  // Writes "<token> <arguments>" as one line at nesting level 1 only, and flushes it (see
  // WriteLog).
  virtual void LogCommand(const KxString& arguments);
  virtual KxString GetLogFileName();
  virtual int ExecuteParsedCommand(const KxString& line, KxCommandItem* item,
                                   const KxString& parameterText) = 0;
  virtual void OutputMessage(int kind, const KxString& text);
  // The form of a command line shown in messages; a derived handler hides secret
  // parameters (passwords) here. The base shows the line as it is up to kMaxEchoLength
  // characters, followed by LengthNote when it is longer.
  virtual KxString GetEchoText(const KxString& line);
  virtual void OutputError(const KxString& text, const KxString& detail, KxError* error);

  int GetNumCommands() const;
  KxCommandItem* GetCommandItem(int position) const;
  KxCommandItem* GetCommandItemByID(int id) const;
  void SetStopOnError(bool stop) { m_bStopOnError = stop; }
  bool GetStopOnError() const { return m_bStopOnError; }
  void SetSeparator(char16_t separator) { m_cSeparator = separator; }
  char16_t GetSeparator() const { return m_cSeparator; }
  KxCommandTableBase* GetCommandTable() const { return m_pCommandTable; }
  KxPyxantAPIInstance* GetInstance() const { return m_pInstance; }

  // Each returns the code a command method returns: 256 for info and warning, 16 for an
  // error. Formats come from code (library printf rules); texts are passed as they stand.
  int ReportInfo(const char16_t* format, ...);
  int ReportInfo(const char* format, ...);
  int ReportInfo(const KxString& text);
  int ReportWarning(const char16_t* format, ...);
  int ReportWarning(const char* format, ...);
  int ReportWarning(const KxString& text);
  int ReportError(const char16_t* format, ...);
  int ReportError(const char* format, ...);
  int ReportError(const KxString& text);
  // The holder's error is copied into the report and cleared there. Where it records why a
  // file could not be written (permission, a read-only file system, a full disk, the file
  // size limit) and the text does not say so, the text is followed by that cause.
  int ReportError(KxErrorBase* holder, const char16_t* format, ...);
  int ReportError(KxErrorBase* holder, const char* format, ...);
  int ReportError(KxErrorBase* holder, const KxString& text);
  // Text and detail, both finished texts. A template so that a format with a text
  // argument (u"...%s", ~name) never binds here.
  template <class T, class = typename std::enable_if<std::is_same<T, KxString>::value>::type>
  int ReportError(const T& text, const T& detail)
  {
    return ReportErrorDetail(text, detail);
  }
  int ReportErrorDetail(const KxString& text, const KxString& detail);

 protected:
  // Takes ownership; a table installed before is deleted.
  void SetCommandTable(KxCommandTableBase* table);
  // Called before each line of a command file runs, at every nesting of files; a file
  // holds the caller until it ends, so a handler clears there what would otherwise wait
  // for the end of the file.
  virtual void BeforeCommandFileLine() {}
  // Writes text into the log and flushes it. The first text that does not reach the file
  // stops the log: the loss is reported as an error with its cause, and kept for the end
  // of the log (TakeLogLoss), so that no later line is written after a gap.
  void WriteLog(const KxString& text);

  KxPyxantAPIInstance* m_pInstance;
  int m_iCurrentCommandID = -1;
  int m_iNestingLevel = 0;
  bool m_bStopOnError = true;
  char16_t m_cSeparator = u' ';
  KxCommandTableBase* m_pCommandTable = nullptr;
  KxASCIIFile* m_pLogFile = nullptr;
  // The bound on nested runs; a derived handler may set another.
  int m_iMaxNestedRuns = kMaxNestedRuns;

 private:
  KxString m_sLogLoss;
  int m_iFileNesting = 0;
  int m_iNestedRuns = 0;
  bool m_bRunLimitReached = false;
};
