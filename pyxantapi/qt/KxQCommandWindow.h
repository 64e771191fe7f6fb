#pragma once
// The command line of the Qt layer: a plain-text window in which the user types
// command-language lines after a prompt, sees them echoed and executed, and reads the
// coloured messages that the rest of the system prints. The input line is always the last
// paragraph; everything above it is the record of earlier work. Typed and pasted lines go
// to the library's command handler, and executed lines are kept in a history.
#include <QPlainTextEdit>

#include "KxArray.h"   // the history is held by value
#include "KxString.h"  // the prompt is held by value

class KxCommandHandlerBase;
class QAction;
class QColor;
class QMenu;

// Receives hints for the user (an empty text clears the hint).
typedef void (*KxQCommandWindowCallback)(const char16_t* text);

class KxQCommandWindow : public QPlainTextEdit {
  Q_OBJECT
 public:
  // The handler is not owned and may be null (then nothing is executed).
  KxQCommandWindow(KxCommandHandlerBase* handler, QWidget* parent = nullptr,
                   const char* name = nullptr);
  ~KxQCommandWindow() override;

  virtual void SetMessageCallback(KxQCommandWindowCallback callback);
  // Information dark green, detail light grey, warning dark red, error bold red.
  virtual void PrintInfo(const char16_t* text);
  virtual void PrintDetail(const char16_t* text);
  virtual void PrintWarning(const char16_t* text);
  virtual void PrintError(const char16_t* text);
  // Disabled: read-only, and nothing is printed; lines issued still run.
  virtual void SetDisabled(bool disabled);
  virtual bool IsDisabled() const;
  virtual void CreateActions();
  virtual void NewPrompt();
  virtual void RemoveInputLine();
  virtual void ShowPrompt(bool lineBreak);
  virtual void SetPrompt(const KxString& prompt);
  // Echoes and executes the line (a blank one: the input line). False without a handler.
  virtual bool ProcessLine(KxString line);
  // True for the command language's success codes (256 and above).
  virtual bool ExecuteCommand(const KxString& line);
  virtual void CallMessageCallback(const char16_t* text);
  virtual void CompleteCommand();
  // The clipboard's non-blank lines, trimmed; false when there is none.
  virtual bool GetClipboardLines(KxStringArray& lines);
  virtual int GetCursorIndex() const;
  virtual int GetCursorParagraph() const;
  virtual bool IsCursorOnInputLine() const;
  virtual void MoveCursorToEnd();
  // A new paragraph in the colour (null: the typing colour) followed by a fresh prompt; the
  // input line, with what was typed on it, goes. Past the paragraph limit the window is
  // cleared first.
  virtual void PrintText(const KxString& text, const QColor* color, bool bold);
  // The text and an empty paragraph after it, without touching the input line or a prompt.
  virtual void PrintLine(const KxString& text, const QColor* color);
  virtual KxString& GetInputLine(KxString& line, bool withPrompt, bool trim) const;
  virtual void SetInputLine(const KxString& text);
  virtual void AddToHistory(const KxString& line);
  virtual void StepHistory(int direction);
  virtual void PrepareInput();

  const KxStringArray& GetHistory() const { return m_history; }
  int GetHistoryPosition() const { return m_iHistoryPosition; }
  int GetHistoryCapacity() const { return m_iHistoryCapacity; }
  void SetHistoryCapacity(int capacity) { m_iHistoryCapacity = capacity; }
  int GetParagraphLimit() const { return m_iParagraphLimit; }
  void SetParagraphLimit(int limit) { m_iParagraphLimit = limit; }
  const KxString& GetPrompt() const { return m_sPrompt; }
  KxCommandHandlerBase* GetCommandHandler() const { return m_pHandler; }
  QAction* GetAction(const char* objectName) const;
  // The context menu, owned by the caller; the variant with a position moves it there.
  virtual QMenu* createPopupMenu();
  virtual QMenu* createPopupMenu(const QPoint& position);

 protected slots:
  void SelectAll();
  void Copy();
  void Paste();
  void PasteAndExecute();
  void Clear();
  void SlotDisabled();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // A new last paragraph (several for a text with line feeds), each in `format`; an empty
  // window takes the text in its only paragraph.
  void AppendParagraph(const QString& text, const QTextCharFormat& format);
  QTextCharFormat InputFormat() const;
  void PrintColored(const char16_t* text, const QColor& color, bool bold);

  KxQCommandWindowCallback m_pCallback = nullptr;
  KxStringArray m_history;
  int m_iHistoryCapacity = 100;
  int m_iParagraphLimit = 1000;
  int m_iHistoryPosition = 0;
  KxString m_sPrompt;
  QAction* m_pCopyAction = nullptr;
  QAction* m_pPasteAction = nullptr;
  QAction* m_pPasteAndExecuteAction = nullptr;
  QAction* m_pSelectAllAction = nullptr;
  QAction* m_pClearAction = nullptr;
  QAction* m_pDisabledAction = nullptr;
  bool m_bDisabled = false;
  KxCommandHandlerBase* m_pHandler;
};
