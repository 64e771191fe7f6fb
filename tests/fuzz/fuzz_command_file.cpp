// Command files: the input is the file, run by a handler with a small table whose tokens
// share words (so abbreviations are ambiguous or not) and whose commands read their
// parameters the ways real commands do. Every line is also completed and matched, as the
// command window does while typing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "KxColor.h"
#include "KxCommandHandlerBase.h"
#include "KxCommandItem.h"
#include "KxCommandModuleBase.h"
#include "KxCommandTableBase.h"
#include "KxIntPairArray.h"
#include "KxParamParser.h"
#include "KxVector.h"

namespace {

enum {
  kSetValue = 1,
  kSetValues,
  kSetColor,
  kViewReset,
  kViewRotate,
  kViewRestore,
  kEcho,
  kSource,
  kVector,
  kList,
  kFail,
  kWindowsOnly,
  kOtherPlatform,
  kInternal,
  kDisabled,
  kObsolete,
};

// Command files may run command files; the fuzz file only ever runs itself, and the total
// work per input is bounded so that a file of many "source" lines cannot take
// exponential time.
const int kCommandBudget = 400;

class FuzzHandler : public KxCommandHandlerBase {
 public:
  explicit FuzzHandler(const KxString& fileName)
      : KxCommandHandlerBase(nullptr), m_fileName(fileName)
  {
    struct Def {
      int id;
      const char16_t* token;
      int flags;
    };
    static const Def defs[] = {
        {kSetValue, u"set value", 1},
        {kSetValues, u"set values", 1},
        {kSetColor, u"set color", 2},
        {kViewReset, u"view reset", 1},
        {kViewRotate, u"view rotate", 1},
        {kViewRestore, u"view  restore", 1},
        {kEcho, u"echo", 1},
        {kSource, u"source", 1},
        {kVector, u"vector", 1},
        {kList, u"list", 1},
        {kFail, u"fail", 1},
        {kWindowsOnly, u"winonly", 2},
        {kOtherPlatform, u"otherplatform", 4},
        {kInternal, u"internal command", 8},
        {kDisabled, u"disabled", 16},
        {kObsolete, u"obsolete", 32},
        {kEcho, u"echo", 1},  // a repeated token and ID, as a faulty table may hold
    };
    KxCommandTableBase* table = new KxCommandTableBase;
    table->SetKeepDisabled(true);
    KxCommandItemArray items;
    for (const Def& d : defs)
      items.Add(new KxCommandItem(d.id, d.token, d.flags, nullptr, nullptr));
    table->AddCommandItems(items);
    table->Init();
    SetCommandTable(table);
    m_module.SetCommandHandler(this);
  }

  int ExecuteParsedCommand(const KxString&, KxCommandItem* item,
                           const KxString& parameters) override
  {
    if (++m_commands > kCommandBudget) return kError;
    KxCommandHandlerCount guard(this);
    SetCurrentCommandID(item->GetID());
    KxParamParser p(parameters);
    p.SetSeparator(GetSeparator());
    p.SetStripQuotes(true);
    switch (item->GetID()) {
      case kSetValue: {
        int a = 0;
        float b = 0;
        p.GetNextParam(a, KxParamParser::kRequired, -1000, 1000);
        p.GetNextParam(b, KxParamParser::kOptional);
        if (p.HasError()) return ReportError(&p, u"Bad parameters");
        m_module.LogCommand(a, b, b);
        return ReportInfo(u"value %d %g", a, static_cast<double>(b));
      }
      case kSetValues: {
        float four[4];
        double d = 0;
        p.GetNextParam(four, true);
        p.GetNextParam(d, KxParamParser::kProbe);
        if (p.HasError()) return ReportError(&p, u"Bad parameters");
        m_module.LogCommand(four[0], four[1], four[2]);
        return kSuccess;
      }
      case kSetColor: {
        KxColor3ub c;
        KxColor f;
        unsigned char on = 0;
        p.GetNextParam(c, true);
        p.GetNextParam(f, KxParamParser::kOptional);
        p.GetNextParam(on, false);
        if (p.HasError()) return ReportError(&p, u"Bad parameters");
        m_module.LogCommandSwitch(on == 1);
        return kSuccess;
      }
      case kVector: {
        KxVector v;
        p.GetNextParam(v, true, -1e6f, 1e6f);
        if (p.HasError()) return ReportError(&p, u"Bad parameters");
        m_module.LogCommand(v.x, v.y, v.z);
        return kSuccessAlt;
      }
      case kEcho:
      case kSource: {
        KxString text;
        bool quoted = false;
        if (!p.GetNextParam(text, true, KxParamParser::kNextQuoted, &quoted))
          return ReportError(&p, u"Bad parameters");
        m_module.LogCommandQuoted(text);
        if (item->GetID() == kEcho) return ReportInfo(text);
        if (text != u"self") return ReportError(u"Could not find file %s", ~text);
        return ExecuteCommandFile(m_fileName, 1) >= kSuccess ? kSuccess : kError;
      }
      case kList: {
        KxStringArray all;
        p.GetAllParams(all);
        KxString rest;
        p.GetFirstParam(rest, false, KxParamParser::kRestOfLine);
        m_module.LogCommandFormat(u"%d", all.GetCount());
        return kSuccess;
      }
      case kFail:
        return ReportErrorDetail(KxString(u"failing on purpose"), parameters);
      default:
        m_module.LogCommand();
        return kSuccess;
    }
  }

  // Messages would only slow the fuzzer down; they are built all the same.
  void OutputMessage(int, const KxString&) override {}

 private:
  KxString m_fileName;
  KxCommandModuleBase m_module;
  int m_commands = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const std::string path = fuzz::ScratchPath("commands.txt");
  static const std::string logPath = fuzz::ScratchPath("commands.log");
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!fuzz::WriteScratch(path, bytes)) return 0;

  FuzzHandler handler(fuzz::PathText(path));
  handler.SetStopOnError(false);
  handler.OpenLogFile(fuzz::PathText(logPath));
  handler.ExecuteCommandFile(fuzz::PathText(path), 1);

  // Typing: the first lines as completion and match requests.
  fuzz::Input in(data, size);
  for (int i = 0; i < 8 && !in.Empty(); ++i) {
    KxString line = fuzz::Text(in.Line());
    KxString completed, rest;
    KxIntStringArray matches, byToken;
    handler.CompleteCommand(line, completed, &rest);
    handler.GetMatchingCommands(line, matches);
    handler.FindCommandsByToken(line, byToken);
  }
  handler.CloseLogFile();
  return 0;
}
