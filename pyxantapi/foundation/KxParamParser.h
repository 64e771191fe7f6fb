#pragma once
// KxParamParser: reads the parameters of one command line, one after the other, as typed
// values. Each failing read records a precise error (1003 missing, 1004 malformed or out
// of range, naming the parameter's number) and returns false; the first error stays and
// every later read fails at once, so a command can read all parameters and test once.
#include <functional>  // the parameter expander

#include "KxError.h"
#include "KxString.h"

class KxColor;
class KxColor3ub;
class KxStringArray;
class KxVector;

class KxParamParser : public KxString, public KxErrorBase {
 public:
  // Kinds of the scalar and float-colour reads.
  enum : int {
    kOptional = 0,  // missing: false without error; present but not a number: error
    kProbe = 1,     // missing or not a number: false without error, a non-number stays unread
    kRequired = 2,  // missing: error
  };
  // Modes of the text read.
  enum : int {
    kNextParam = 0,   // quoting as set
    kNextQuoted = 1,  // a separator inside double quotes never ends the parameter
    kRestOfLine = 2,  // everything from the read position to the end
  };

  KxParamParser();
  KxParamParser(const char16_t* text);
  KxParamParser(const KxString& text);
  KxParamParser(const KxParamParser& other);  // the text only
  // These replace the text only (and start reading at its beginning).
  KxParamParser& operator=(const char16_t* text);
  KxParamParser& operator=(const KxString& text);
  KxParamParser& operator=(const KxParamParser& other);
  ~KxParamParser() override;

  void SetSeparator(char16_t separator) { m_cSeparator = separator; }
  void SetQuotedStrings(bool quoted) { m_bQuotedStrings = quoted; }
  void SetStripQuotes(bool strip) { m_bStripQuotes = strip; }
  void SetReportErrors(bool report) { m_bReportErrors = report; }
  // Applied to the text of every parameter after the line is split and quotes are
  // stripped, so that what it inserts never changes how the line splits; an empty
  // answer keeps the text.
  void SetParamExpander(std::function<KxString(const KxString&)> expander)
  {
    m_expander = std::move(expander);
  }
  void SetContext(void* context) { m_pContext = context; }
  void* GetContext() const { return m_pContext; }
  int GetParameterNumber() const { return m_iParamNumber; }
  // The settings and the parameter number back to their initial values; the read
  // position stays.
  void Reset();

  bool HasParameters() const;
  // Appends the next `count` words, each followed by one space.
  void AppendNextWords(KxString& text, int count);
  // The next parameter, trimmed; false for a blank one (1003 when `reportMissing`).
  bool FetchNextParamAsString(KxString& text, bool reportMissing, bool honourQuotes,
                              bool* isLast = nullptr);

  bool GetNextParam(KxString& value, bool required, int mode = kNextParam, bool* quoted = nullptr);
  // 2147483647 as minimum (and a float minimum above 2.99e38, a double one above 1e308)
  // leaves the range open.
  bool GetNextParam(int& value, int kind, int minimum = 2147483647, int maximum = 2147483647);
  bool GetNextParam(float& value, int kind, float minimum = 3.402823466e38f,
                    float maximum = 3.402823466e38f);
  bool GetNextParam(double& value, int kind, double minimum = 1.7976931348623157e308,
                    double maximum = 1.7976931348623157e308);
  bool GetNextParam(KxVector& value, bool required, float minimum = 3.402823466e38f,
                    float maximum = 3.402823466e38f);
  // Four numbers into value[0..3].
  bool GetNextParam(float* value, bool required, float minimum = 3.402823466e38f,
                    float maximum = 3.402823466e38f);
  bool GetNextParam(KxColor3ub& value, bool required);
  bool GetNextParam(KxColor& value, int kind);
  // "1", "on", "true" give 1; "0", "off", "false" 0; "*" 255 (unset).
  bool GetNextParam(unsigned char& value, bool required);

  // The same, starting over at the first parameter.
  bool GetFirstParam(KxString& value, bool required, int mode = kNextParam, bool* quoted = nullptr);
  bool GetFirstParam(int& value, int kind, int minimum = 2147483647, int maximum = 2147483647);
  bool GetFirstParam(float& value, int kind, float minimum = 3.402823466e38f,
                     float maximum = 3.402823466e38f);
  bool GetFirstParam(double& value, int kind, double minimum = 1.7976931348623157e308,
                     double maximum = 1.7976931348623157e308);
  bool GetFirstParam(KxVector& value, bool required, float minimum = 3.402823466e38f,
                     float maximum = 3.402823466e38f);
  bool GetFirstParam(float* value, bool required, float minimum = 3.402823466e38f,
                     float maximum = 3.402823466e38f);
  bool GetFirstParam(KxColor3ub& value, bool required);
  bool GetFirstParam(KxColor& value, int kind);
  bool GetFirstParam(unsigned char& value, bool required);

  // Every remaining parameter as text (empty ones between two separators included);
  // the error record is not consulted. Returns the number of texts.
  int GetAllParams(KxStringArray& values);
  int GetAllParamsFromStart(KxStringArray& values);

 private:
  void Restart();
  KxString NextToken(bool honourQuotes, bool* ended);
  KxString NextWord();
  bool Fail(int code, const KxString& specific, const char* function);
  // The next parameter as numeric text for the scalar reads: false when missing or not a
  // number (with the error the kind asks for); a probe leaves a non-number unread.
  bool FetchNumericText(KxString& text, int kind);
  // Counts the parameter and collects its `count` numeric components for the vector and
  // colour reads: 1 all there, 0 a blank component, -1 an earlier error or failed at the
  // fetch.
  int CollectComponents(KxString* parts, int count, bool required);
  // The same for the three colour components, which must all be numbers (-1 and error
  // 1004 otherwise).
  int CollectColorComponents(KxString* parts, bool required);

  int m_iParamNumber = 0;
  char16_t m_cSeparator = u' ';
  bool m_bQuotedStrings = false;
  bool m_bStripQuotes = false;
  bool m_bReportErrors = true;
  void* m_pContext = nullptr;
  std::function<KxString(const KxString&)> m_expander;
  // The expander's answer for the text, or the text.
  KxString Expanded(const KxString& text) const;
  int m_iReadPos = 0;
};
