/*
 * Evaluates an expression handed over token by token, with integer, double and text operands.
 * Tokens collect in a fixed array; vsy_CalcTerm turns infix order into a list of token positions
 * in postfix order, or takes the order given when the notation is 2, and runs that list on a value
 * stack. The result stays in the object for the getters to convert. The notation comes first, then
 * the tokens, Term and the getters, with a reset before each further expression. A refused token
 * blocks Term until that reset.
 */
#include "vsy/vsy_Calc.h"

#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kMaxTokens = 100;
// Length without the terminator. Longer operands and joined texts are refused, not cut.
constexpr int kTextMax = 87;

// The codes double as ranks: evaluate works in the larger code of its operands, so integer must
// stay below double and double below text.
constexpr int kInteger = CALC_INT;
constexpr int kDouble = CALC_DOUBLE;
constexpr int kString = CALC_STRING;

// type tells which of i, d and s counts; raise fills the new member and leaves the old one as it
// was. An operator token uses the same record with its own code in type.
struct Value {
  int type;
  int i;
  double d;
  char s[kTextMax + 1];
};

struct TokenInfo {
  int arity;
  int cls;  // 1 operand, 2 operator or function, 3 parenthesis, 0 ignored
  int prec;
  // Lowest type the operation works in, 0 for no demand: the cosine of integer 1 is taken in
  // double, while abs of an integer stays integer.
  int mintype;
};

// Indexed by token type 1..27.
const TokenInfo kInfo[28] = {
    {0, 0, 0, 0},                       // unused
    {0, 3, 0, 0},        {0, 3, 0, 0},  // ( )
    {1, 2, 5, 0},        {1, 2, 5, 0},  // unary + -
    {2, 2, 2, 0},        {2, 2, 2, 0},       {2, 2, 3, 0},
    {2, 2, 3, 0},        {2, 2, 4, 0},                      // + - / * ^
    {0, 1, 0, 0},        {0, 1, 0, 0},       {0, 1, 0, 0},  // operands
    {1, 2, 0, 0},                                           // abs
    {1, 2, 0, kDouble},  {1, 2, 0, kDouble}, {1, 2, 0, kDouble},
    {1, 2, 0, kDouble},  // acos f15 atan cos
    {1, 2, 0, kDouble},  {1, 2, 0, kDouble}, {2, 2, 0, kDouble},
    {1, 2, 0, kDouble},                                           // log log10 powf sin
    {1, 2, 0, kDouble},  {1, 2, 0, kDouble},                      // sqrt tan
    {1, 2, 0, kInteger}, {1, 2, 0, kDouble}, {1, 2, 0, kString},  // asint asdouble asstring
    {0, 0, 0, 0}};                                                // ignored

bool isFunction(int type)
{
  return type >= CALC_ABS && type <= CALC_ASSTRING;
}

// Precedence a token has while it waits on the conversion stack: a function
// is applied as soon as its argument is complete, so it yields to nothing.
int stackPrec(int type)
{
  return isFunction(type) ? 6 : kInfo[type].prec;
}

}  // namespace

struct vsy_Calc {
  int ierr;
  int notation;
  int numtokens;
  int tokennum;
  // 0 none, 1 unbalanced parentheses, 2 too few operands or an empty expression, 3 an operation
  // refused by apply. A Term stopped by a refused token leaves 0.
  int failure;
  Value tokens[kMaxTokens];
  int postfix[kMaxTokens];
  int npostfix;
  int hasresult;
  Value result;
  // The first token refused since the last Reset (code and message): the
  // expression is incomplete, so Term must not evaluate what is left.
  int refused;
  char refusal[32];
};

namespace {

using vsy_record::report;

void reportType(vsy_Calc* p, const char* fn, int type)
{
  vsy_record::reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
}

void refuseToken(vsy_Calc* p, int code, const char* msg)
{
  // Term repeats the first refusal, so later ones must not replace it; they are still reported
  // below.
  if (!p->refused) {
    p->refused = code;
    std::snprintf(p->refusal, sizeof p->refusal, "%s", msg);
  }
  report(p, "vsy_CalcSetToken", code, msg);
}

// Infix to postfix; false with the failure kind set.
bool convert(vsy_Calc* p)
{
  // Holds positions of waiting operators, functions and opening parentheses. For 2*(3+4) the
  // operands go straight out, * and ( wait, + waits above the parenthesis, ) releases +, and the
  // end releases *: the order is 2 3 4 + *, stored as positions 0 3 5 4 1. A token is pushed at
  // most once, so kMaxTokens entries suffice.
  int stack[kMaxTokens];
  int top = 0;
  p->npostfix = 0;
  for (int k = 0; k < p->numtokens; ++k) {
    int type = p->tokens[k].type;
    const TokenInfo& info = kInfo[type];
    if (type == CALC_LPAREN) {
      stack[top++] = k;
    } else if (type == CALC_RPAREN) {
      for (;;) {
        if (top == 0) {
          p->failure = 1;
          return false;
        }
        int t = stack[--top];
        if (p->tokens[t].type == CALC_LPAREN) break;
        p->postfix[p->npostfix++] = t;
      }
      // A function applies to the parenthesis just closed, so it leaves now: in cos(0)+1 the
      // cosine is out before + is read.
      if (top > 0 && isFunction(p->tokens[stack[top - 1]].type))
        p->postfix[p->npostfix++] = stack[--top];
    } else if (info.cls == 1) {
      p->postfix[p->npostfix++] = k;
    } else if (info.cls == 2) {
      // Prefix tokens (signs and functions) wait for their operand; only a
      // binary operator settles what is pending on the stack.
      if (info.arity == 2 && !isFunction(type)) {
        // Equal precedence also pops, so operators group from the left: 8-3-2 gives 3 and 2^3^2
        // gives 64. Signs rank above ^, so -2^2 gives 4.
        while (top > 0 && p->tokens[stack[top - 1]].type != CALC_LPAREN &&
               stackPrec(p->tokens[stack[top - 1]].type) >= info.prec)
          p->postfix[p->npostfix++] = stack[--top];
      }
      stack[top++] = k;
    }
  }
  while (top > 0) {
    int t = stack[--top];
    if (p->tokens[t].type == CALC_LPAREN) {
      p->failure = 1;
      return false;
    }
    p->postfix[p->npostfix++] = t;
  }
  return true;
}

void toText(Value& v)
{
  if (v.type == kInteger) {
    std::snprintf(v.s, sizeof v.s, "%d", v.i);
  } else if (v.type == kDouble) {
    vsy_CFormatString(v.s, sizeof v.s, "%e", v.d);
  }
  v.type = kString;
}

void raise(Value& v, int type)
{
  if (v.type == type) return;
  if (type == kDouble && v.type == kInteger) {
    v.d = v.i;
    v.type = kDouble;
  } else if (type == kString) {
    toText(v);
  }
}

bool fitsInt(double d)
{
  // Both limits are exact in a double, and NaN fails the comparisons. Callers truncate first, so
  // 2147483647.9 still fits.
  return d >= INT_MIN && d <= INT_MAX;
}
bool fitsInt(int64_t v)
{
  return v >= INT_MIN && v <= INT_MAX;
}

// Applies one operation in type t; false when it is not defined there.
bool apply(int op, int t, Value* a, Value& r)
{
  if (t == kString) {
    switch (op) {
      case CALC_PLUS:
      case CALC_ASSTRING:
        return true;
      case CALC_ADD: {
        size_t la = std::strlen(a->s), lr = std::strlen(r.s);
        if (la + lr > static_cast<size_t>(kTextMax)) return false;
        // The left text goes in front, so the join is built aside before r.s is overwritten.
        char joined[kTextMax + 1];
        std::memcpy(joined, a->s, la);
        std::memcpy(joined + la, r.s, lr + 1);
        std::memcpy(r.s, joined, la + lr + 1);
        return true;
      }
      default:
        return false;
    }
  }
  if (t == kInteger) {
    // In 64 bits no sum, product or quotient of two ints overflows, so fitsInt sees the true
    // value: -2147483648 / -1 gives 2147483648 and is refused. a is null for operations with one
    // operand.
    int64_t x = a ? a->i : 0, y = r.i, z;
    switch (op) {
      case CALC_PLUS:
        return true;
      case CALC_NEGATE:
        z = -y;
        break;
      case CALC_ADD:
        z = x + y;
        break;
      case CALC_SUB:
        z = x - y;
        break;
      case CALC_MUL:
        z = x * y;
        break;
      case CALC_DIV:
        if (y == 0) return false;
        z = x / y;
        break;
      case CALC_POW: {
        double d = std::pow(static_cast<double>(x), static_cast<double>(y));
        if (std::isnan(d) || !fitsInt(std::trunc(d))) return false;
        // Drops the fraction, so 2 ^ -1 gives 0; 0 ^ -1 is infinite and has already failed the
        // range test.
        z = static_cast<int64_t>(d);
        break;
      }
      case CALC_ABS:
        z = y < 0 ? -y : y;
        break;
      case CALC_ASINT:
        return true;
      default:
        return false;
    }
    if (!fitsInt(z)) return false;
    r.i = static_cast<int>(z);
    return true;
  }
  double x = a ? a->d : 0.0, y = r.d, z;
  switch (op) {
    case CALC_PLUS:
    case CALC_FUNC15:
    case CALC_ASDOUBLE:
      return true;
    case CALC_NEGATE:
      z = -y;
      break;
    case CALC_ADD:
      z = x + y;
      break;
    case CALC_SUB:
      z = x - y;
      break;
    case CALC_MUL:
      z = x * y;
      break;
    case CALC_DIV:
      z = x / y;
      break;
    case CALC_POW:
    case CALC_POWF:
      z = std::pow(x, y);
      break;
    case CALC_ABS:
      z = std::fabs(y);
      break;
    case CALC_ACOS:
      z = std::acos(y);
      break;
    case CALC_ATAN:
      z = std::atan(y);
      break;
    case CALC_COS:
      z = std::cos(y);
      break;
    case CALC_LOG:
      z = std::log(y);
      break;
    case CALC_LOG10:
      z = std::log10(y);
      break;
    case CALC_SIN:
      z = std::sin(y);
      break;
    case CALC_SQRT:
      z = std::sqrt(y);
      break;
    case CALC_TAN:
      z = std::tan(y);
      break;
    case CALC_ASINT:
      // This case changes the type itself, because the operand was worked on as a double: -2.7
      // becomes integer -2.
      if (std::isnan(y) || !fitsInt(std::trunc(y))) return false;
      r.i = static_cast<int>(y);
      r.type = kInteger;
      return true;
    default:
      return false;
  }
  r.d = z;
  return true;
}

bool evaluate(vsy_Calc* p)
{
  Value stack[kMaxTokens];
  int top = 0;
  for (int k = 0; k < p->npostfix; ++k) {
    const Value& tok = p->tokens[p->postfix[k]];
    const TokenInfo& info = kInfo[tok.type];
    if (info.cls == 1) {
      stack[top++] = tok;
      continue;
    }
    if (info.cls != 2) continue;
    if (top < info.arity) {
      p->failure = 2;
      return false;
    }
    Value& right = stack[top - 1];
    Value* left = info.arity == 2 ? &stack[top - 2] : nullptr;
    // Integer 7 / 2 gives 3, 7 / 2.0 gives 3.5, and a text + 3 appends "3". Text also outranks the
    // double that cos asks for, so cos of a text fails in apply.
    int t = info.mintype;
    if (right.type > t) t = right.type;
    if (left && left->type > t) t = left->type;
    raise(right, t);
    if (left) raise(*left, t);
    // The result takes the right operand's record.
    if (!apply(tok.type, t, left, right)) {
      p->failure = 3;
      return false;
    }
    if (left) {
      *left = right;
      --top;
    }
  }
  if (top == 0) {
    p->failure = 2;
    return false;
  }
  p->result = stack[top - 1];
  return true;
}

}  // namespace

extern "C" {

vsy_Calc* vsy_CalcBegin(void)
{
  auto* p = static_cast<vsy_Calc*>(vsy_Malloc(sizeof(vsy_Calc)));
  if (!p) {
    vsy_ErrorReport("Calc", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  // The notation starts at 0, which Term treats as infix, since only 2 selects postfix.
  std::memset(p, 0, sizeof *p);
  return p;
}

void vsy_CalcEnd(vsy_Calc* p)
{
  if (!p) return;
  vsy_Free(p);
}

int vsy_CalcError(vsy_Calc* p)
{
  return vsy_record::takeError(p);
}

void vsy_CalcDef(vsy_Calc* p, int notation)
{
  if (notation != 1 && notation != 2) {
    reportType(p, "vsy_CalcDef", notation);
    return;
  }
  // Must be set before the tokens: vsy_CalcSetToken fills postfix only while the notation is
  // already 2.
  p->notation = notation;
}

void vsy_CalcInq(vsy_Calc* p, int* notation)
{
  *notation = p->notation;
}

void vsy_CalcReset(vsy_Calc* p)
{
  // Term consumes no tokens, so without this the next expression would be appended to the old one.
  // The notation is kept.
  p->numtokens = 0;
  p->tokennum = 0;
  p->failure = 0;
  p->npostfix = 0;
  p->hasresult = 0;
  p->refused = 0;
  p->refusal[0] = '\0';
}

void vsy_CalcSetToken(vsy_Calc* p, int type, int ivalue, double dvalue, const char* svalue)
{
  // Later lookups use type as an index into kInfo without a check of their own.
  if (type < 1 || type > 27) {
    char msg[32];
    vsy_CFormatString(msg, sizeof msg, "type= %d", type);
    refuseToken(p, SYS_ERROR_ENUM, msg);
    return;
  }
  if (p->numtokens >= kMaxTokens) {
    refuseToken(p, SYS_ERROR_OVERFLOW, "Too many tokens");
    return;
  }
  Value& t = p->tokens[p->numtokens];
  t.type = type;
  t.i = 0;
  t.d = 0.0;
  t.s[0] = '\0';
  if (type == kInteger) t.i = ivalue;
  if (type == kDouble) t.d = dvalue;
  if (type == kString) {
    if (!svalue) svalue = "";
    if (std::strlen(svalue) > static_cast<size_t>(kTextMax)) {
      refuseToken(p, SYS_ERROR_OVERFLOW, "Text too long");
      return;
    }
    std::strcpy(t.s, svalue);
  }
  if (p->notation == 2) p->postfix[p->numtokens] = p->numtokens;
  // Counted last, so a token refused above leaves its slot to the next one.
  ++p->numtokens;
  p->tokennum = p->numtokens;
}

void vsy_CalcTerm(vsy_Calc* p)
{
  // The earlier result is dropped first, so after a failing Term the getters have nothing to
  // return.
  p->failure = 0;
  p->hasresult = 0;
  if (p->refused) {
    report(p, "vsy_CalcTerm", p->refused, p->refusal);
    return;
  }
  bool ok;
  if (p->notation == 2) {
    p->npostfix = p->numtokens;
    ok = true;
  } else {
    ok = convert(p);
  }
  ok = ok && evaluate(p);
  if (!ok) {
    report(p, "vsy_CalcTerm", SYS_ERROR_COMPUTE, "Illegal operation");
    return;
  }
  p->hasresult = 1;
}

void vsy_CalcGetEvalType(vsy_Calc* p, int* type)
{
  // Without a result *type is not written, so the caller's variable keeps its old content.
  if (!p->hasresult) {
    report(p, "vsy_CalcGetEvalType", SYS_ERROR_COMPUTE, "Illegal operation");
    return;
  }
  *type = p->result.type;
}

void vsy_CalcGetValue(vsy_Calc* p, int type, int* ivalue, double* dvalue, char* text)
{
  if (!p->hasresult) {
    report(p, "vsy_CalcGetValue", SYS_ERROR_COMPUTE, "Illegal operation");
    return;
  }
  const Value& r = p->result;
  if (type == kInteger) {
    if (r.type == kInteger) {
      *ivalue = r.i;
    } else if (r.type == kDouble) {
      // Truncated; out-of-range values saturate instead of wrapping.
      *ivalue = std::isnan(r.d)  ? 0
                : r.d >= INT_MAX ? INT_MAX
                : r.d <= INT_MIN ? INT_MIN
                                 : static_cast<int>(r.d);
    } else {
      int v = 0;
      vsy_CFormatScan(r.s, "%d", &v);
      *ivalue = v;
    }
  } else if (type == kDouble) {
    if (r.type == kInteger) {
      *dvalue = r.i;
    } else if (r.type == kDouble) {
      *dvalue = r.d;
    } else {
      double v = 0.0;
      vsy_CFormatScan(r.s, "%le", &v);
      *dvalue = v;
    }
  } else if (type == kString) {
    // Converts a copy, so the stored result keeps its type for later calls. text needs room for
    // kTextMax characters and the terminator.
    Value v = r;
    toText(v);
    std::strcpy(text, v.s);
  }
}

void vsy_CalcGetInteger(vsy_Calc* p, int type, int* value)
{
  // 1 is the only query accepted; it gives the failure kind of the last Term.
  if (type != 1) {
    reportType(p, "vsy_CalcGetInteger", type);
    return;
  }
  *value = p->failure;
}

}  // extern "C"
