// Expression calculator and wildcard matcher, driven by tables of cases.
#include "vsy/vsy_Calc.h"
#include "vsy/vsy_RegExp.h"

#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Feeds "( 1 + 2 ) * 3"-style text as tokens: integers, doubles (with a
// point), 'text', operators, neg/pos for the unary signs, function names
// and "," for the ignored separator.
void feed(vsy_Calc* c, const std::string& expr)
{
  // Tokens are separated by blanks, so every bracket and sign needs a space around it. A word
  // missing from this table and without a quote or point goes to stoi, which throws if it is no
  // number.
  static const std::map<std::string, int> ops = {
      {"(", CALC_LPAREN},        {")", CALC_RPAREN},        {"pos", CALC_PLUS},
      {"neg", CALC_NEGATE},      {"+", CALC_ADD},           {"-", CALC_SUB},
      {"/", CALC_DIV},           {"*", CALC_MUL},           {"^", CALC_POW},
      {"abs", CALC_ABS},         {"acos", CALC_ACOS},       {"f15", CALC_FUNC15},
      {"atan", CALC_ATAN},       {"cos", CALC_COS},         {"log", CALC_LOG},
      {"log10", CALC_LOG10},     {"powf", CALC_POWF},       {"sin", CALC_SIN},
      {"sqrt", CALC_SQRT},       {"tan", CALC_TAN},         {"int", CALC_ASINT},
      {"double", CALC_ASDOUBLE}, {"string", CALC_ASSTRING}, {",", 27}};
  std::istringstream in(expr);
  std::string tok;
  // Resetting first lets one calculator serve many expressions; without it the tokens of the last
  // one would still be there.
  vsy_CalcReset(c);
  while (in >> tok) {
    auto it = ops.find(tok);
    if (it != ops.end()) {
      vsy_CalcSetToken(c, it->second, 0, 0.0, nullptr);
    } else if (tok[0] == '\'') {
      // The quote is tested before the point, so '2.5e1' stays text. The substr drops both quotes:
      // 'ab' has length 4 and yields the 2 characters from position 1. Text containing a blank
      // would be split by the stream.
      vsy_CalcSetToken(c, CALC_STRING, 0, 0.0, tok.substr(1, tok.size() - 2).c_str());
    } else if (tok.find('.') != std::string::npos) {
      vsy_CalcSetToken(c, CALC_DOUBLE, 0, std::stod(tok), nullptr);
    } else {
      vsy_CalcSetToken(c, CALC_INT, std::stoi(tok), 0.0, nullptr);
    }
  }
}

// One expression with its expected outcome. Which field counts depends on type: number for 10 and
// 11, text for 12, and for 0 only failure, which is also 0 whenever the evaluation succeeds.
struct CalcCase {
  const char* expr;
  int type;  // 10, 11, 12, or 0 for a failure
  double number;
  const char* text;
  int failure;
};

TEST(Calc, InfixExpressions)
{
  // Some rows fix rules that are easy to change by accident. Powers group from the left, so 2 ^ 3
  // ^ 2 is 8 ^ 2 = 64 and not 512; neg binds tighter than ^, so neg 2 ^ 2 is 4; two integers
  // divide to an integer. Failure 1 goes with unbalanced parentheses, 2 with a missing operand and
  // 3 with an operation that cannot be done, such as joining 40 and 50 characters into 90 when 87
  // is the limit.
  const CalcCase cases[] = {
      {"( 1 + 2 ) * 3", 10, 9, nullptr, 0},
      {"7 / 2", 10, 3, nullptr, 0},
      {"7.0 / 2", 11, 3.5, nullptr, 0},
      {"2 ^ 3 ^ 2", 10, 64, nullptr, 0},
      {"neg 2 ^ 2", 10, 4, nullptr, 0},
      {"'ab' + 1", 12, 0, "ab1", 0},
      {"1 + 'ab'", 12, 0, "1ab", 0},
      {"'ab' - 1", 0, 0, nullptr, 3},
      {"( 1 + 2", 0, 0, nullptr, 1},
      {"1 + 2 )", 0, 0, nullptr, 1},
      {"sqrt 4", 11, 2, nullptr, 0},
      {"cos 0", 11, 1, nullptr, 0},
      // A function takes its own argument only.
      {"sin ( 0 ) * 2 + 1", 11, 1, nullptr, 0},
      {"2 * sin ( 0.5 )", 11, 2 * std::sin(0.5), nullptr, 0},
      {"sqrt ( 16 ) + sqrt ( 9 )", 11, 7, nullptr, 0},
      {"powf ( 2 , 10 ) - 1", 11, 1023, nullptr, 0},
      {"abs ( neg 3 ) * 2", 10, 6, nullptr, 0},
      {"int ( 7.9 ) + 1", 10, 8, nullptr, 0},
      {"double ( 3 ) / 2", 11, 1.5, nullptr, 0},
      {"string ( 12 ) + 'x'", 12, 0, "12x", 0},
      {"f15 ( 2 )", 11, 2, nullptr, 0},
      {"sin neg 0.5", 11, std::sin(-0.5), nullptr, 0},
      {"neg neg 2", 10, 2, nullptr, 0},
      {"2 ^ neg 1.0", 11, 0.5, nullptr, 0},
      {"sqrt 4 + 1", 11, 3, nullptr, 0},
      {"1 / 0", 0, 0, nullptr, 3},
      {"2147483647 + 1", 0, 0, nullptr, 3},
      {"1 +", 0, 0, nullptr, 2},
      {"sqrt 'x'", 0, 0, nullptr, 3},
      {"'0123456789012345678901234567890123456789' + "
       "'01234567890123456789012345678901234567890123456789'",
       0, 0, nullptr, 3},
  };
  vsy_Calc* c = vsy_CalcBegin();
  vsy_CalcDef(c, 1);
  for (const auto& k : cases) {
    // A new recorder for each case keeps the reports of an earlier failure out of this count.
    kittest::ErrorRecorder spy;
    feed(c, k.expr);
    vsy_CalcTerm(c);
    int failure = -1;
    // Asked before the split, as both outcomes must set it: the -1 has to become 0 after a success
    // and the failure number otherwise.
    vsy_CalcGetInteger(c, 1, &failure);
    EXPECT_EQ(failure, k.failure) << k.expr;
    if (!k.type) {
      ASSERT_GT(spy.Count(), 0u) << k.expr;
      EXPECT_EQ(spy.Last().name, "vsy_CalcTerm");
      EXPECT_EQ(spy.Last().code, 7);
      EXPECT_EQ(spy.Last().message, "Illegal operation");
      EXPECT_EQ(vsy_CalcError(c), 7);
      // A failed expression has no value to fetch.
      continue;
    }
    EXPECT_EQ(spy.Count(), 0u) << k.expr;
    int type = 0;
    vsy_CalcGetEvalType(c, &type);
    EXPECT_EQ(type, k.type) << k.expr;
    int iv = 0;
    double dv = 0;
    // Room for 87 characters and the terminator.
    char text[88] = "";
    if (type == 12) {
      vsy_CalcGetValue(c, 12, &iv, &dv, text);
      EXPECT_STREQ(text, k.text) << k.expr;
    } else {
      // Integer results are fetched as double too, so one number column serves both types; the
      // type itself was checked above.
      vsy_CalcGetValue(c, 11, &iv, &dv, text);
      EXPECT_DOUBLE_EQ(dv, k.number) << k.expr;
    }
  }
  vsy_CalcEnd(c);
  vsy_CalcEnd(nullptr);
}

TEST(Calc, PostfixAndFetchingConversions)
{
  vsy_Calc* c = vsy_CalcBegin();
  vsy_CalcDef(c, 2);
  int notation;
  vsy_CalcInq(c, &notation);
  EXPECT_EQ(notation, 2);
  // In postfix this is ( 1 + 2 ) * 4 = 12.
  feed(c, "1 2 + 4 *");
  vsy_CalcTerm(c);
  int iv = 0;
  double dv = 0;
  char text[88];
  vsy_CalcGetValue(c, 10, &iv, &dv, text);
  EXPECT_EQ(iv, 12);

  feed(c, "0.5");
  vsy_CalcTerm(c);
  // The same result can be fetched in another type, and repeatedly: 0.5 becomes text in exponent
  // form with six decimals, and 0 as an integer because the fraction is cut off.
  vsy_CalcGetValue(c, 12, &iv, &dv, text);
  EXPECT_STREQ(text, "5.000000e-01");
  vsy_CalcGetValue(c, 10, &iv, &dv, text);
  EXPECT_EQ(iv, 0);
  feed(c, "'2.5e1'");
  vsy_CalcTerm(c);
  vsy_CalcGetValue(c, 11, &iv, &dv, text);
  EXPECT_EQ(dv, 25.0);
  // Text converts by the type asked for: as a double the whole 2.5e1 is read, giving 25, but as an
  // integer reading stops at the point and gives 2.
  vsy_CalcGetValue(c, 10, &iv, &dv, text);
  EXPECT_EQ(iv, 2);

  kittest::ErrorRecorder spy;
  vsy_CalcReset(c);
  int type = -1;
  // With no result after a reset, the call reports an error and leaves its output alone, so type
  // keeps the -1.
  vsy_CalcGetEvalType(c, &type);
  EXPECT_EQ(type, -1);
  EXPECT_EQ(spy.Last().name, "vsy_CalcGetEvalType");
  // Only notations 1 and 2 exist, and 27, the separator, is the token type just below the refused
  // 28.
  vsy_CalcDef(c, 3);
  EXPECT_EQ(spy.Last().message, "type= 3");
  vsy_CalcSetToken(c, 28, 0, 0, nullptr);
  EXPECT_EQ(spy.Last().message, "type= 28");
  vsy_CalcGetInteger(c, 2, &iv);
  EXPECT_EQ(spy.Last().name, "vsy_CalcGetInteger");
  vsy_CalcReset(c);
  // The limit is 100 tokens, so the last of these 101 is refused.
  for (int k = 0; k < 101; ++k) vsy_CalcSetToken(c, CALC_INT, 1, 0, nullptr);
  EXPECT_EQ(spy.Last().code, 9);
  vsy_CalcSetToken(c, CALC_STRING, 0, 0, std::string(88, 'a').c_str());
  EXPECT_EQ(spy.Last().code, 9);
  vsy_CalcEnd(c);
}

// A refused token leaves the expression short; what is left may still
// evaluate (here to 1, 1 and 6), but the result would be wrong.
TEST(Calc, ARefusedTokenFailsTheEvaluation)
{
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*feed)(vsy_Calc*);
    int code;
    const char* message;
  } cases[] = {
      {"101st token",
       [](vsy_Calc* c) {
         vsy_CalcSetToken(c, CALC_INT, 1, 0, nullptr);
         // The 1 and 99 separators fill all 100 places. The plus is then the 101st token and is
         // refused, as is the 1 after it, leaving an expression that evaluates to 1 instead of 2.
         for (int k = 0; k < 99; ++k) vsy_CalcSetToken(c, 27, 0, 0, nullptr);
         vsy_CalcSetToken(c, CALC_ADD, 0, 0, nullptr);
         vsy_CalcSetToken(c, CALC_INT, 1, 0, nullptr);
       },
       9, "Too many tokens"},
      {"text past 87 characters",
       [](vsy_Calc* c) {
         vsy_CalcSetToken(c, CALC_INT, 1, 0, nullptr);
         vsy_CalcSetToken(c, 27, 0, 0, nullptr);
         // 88 characters is one more than fits. The separator before it is ignored, so only the 1
         // is left.
         vsy_CalcSetToken(c, CALC_STRING, 0, 0, std::string(88, 'a').c_str());
       },
       9, "Text too long"},
      {"unknown type",
       [](vsy_Calc* c) {
         vsy_CalcSetToken(c, CALC_INT, 2, 0, nullptr);
         vsy_CalcSetToken(c, CALC_MUL, 0, 0, nullptr);
         vsy_CalcSetToken(c, CALC_INT, 3, 0, nullptr);
         // The refused token comes after a complete 2 * 3, so the evaluation would give 6 without
         // noticing.
         vsy_CalcSetToken(c, 40, 0, 0, nullptr);
       },
       2, "type= 40"},
  };
  vsy_Calc* c = vsy_CalcBegin();
  for (int notation : {1, 2}) {
    vsy_CalcDef(c, notation);
    for (const Case& k : cases) {
      if (notation == 2 && k.code == 2) continue;  // "2 * 3" is infix only
      SCOPED_TRACE(k.what);
      kittest::ErrorRecorder spy;
      vsy_CalcReset(c);
      k.feed(c);
      vsy_CalcTerm(c);
      // The refusal is reported again by Term, with its own code and message instead of "Illegal
      // operation".
      EXPECT_EQ(spy.Last(), (kittest::Report{"vsy_CalcTerm", k.code, k.message}));
      EXPECT_EQ(vsy_CalcError(c), k.code);
      int failure = -1, type = -1;
      vsy_CalcGetInteger(c, 1, &failure);
      // A refusal is kept apart from the failure number, which stays 0; a caller that looks only
      // at that number would miss it, so the error code must be checked as well.
      EXPECT_EQ(failure, 0);
      vsy_CalcGetEvalType(c, &type);
      EXPECT_EQ(type, -1);  // no result
      vsy_CalcTerm(c);      // still refused until Reset
      EXPECT_EQ(spy.Last().name, "vsy_CalcTerm");
      EXPECT_EQ(vsy_CalcError(c), k.code);
    }
  }
  kittest::ErrorRecorder spy;
  vsy_CalcDef(c, 1);
  feed(c, "1 + 1");  // Reset forgets the refusal
  vsy_CalcTerm(c);
  int type = 0;
  vsy_CalcGetEvalType(c, &type);
  EXPECT_EQ(type, 10);
  EXPECT_EQ(spy.Count(), 0u);
  vsy_CalcEnd(c);
}

// The flag expected for one pattern against one name; a match must cover the whole name, not a
// part of it.
struct MatchCase {
  const char* pattern;
  const char* name;
  int match;
};

// Taking the array by reference lets N follow the table. One matcher is used for all rows, so each
// new pattern must fully replace the one before.
template <size_t N>
void expectMatches(const MatchCase (&cases)[N])
{
  vsy_RegExp* r = vsy_RegExpBegin();
  for (const auto& c : cases) {
    vsy_RegExpDef(r, c.pattern);
    int flag = -1;
    vsy_RegExpMatch(r, c.name, &flag);
    EXPECT_EQ(flag, c.match) << c.pattern << " ~ " << c.name;
  }
  vsy_RegExpEnd(r);
}

TEST(RegExp, WildcardPatterns)
{
  // A star stands for any run by itself and does not repeat what precedes it, so ab* matches abc,
  // whereas + repeats the item before it. A negated class still needs a character: E(^1-3) refuses
  // a bare E. Square brackets, braces, $ and ^ outside a class are ordinary characters, and case
  // matters.
  const MatchCase cases[] = {{"*", "anything", 1},
                             {"*", "", 1},
                             {"?", "a", 1},
                             {"?", "", 0},
                             {"?", "ab", 0},
                             {"D.*", "D.1", 1},
                             {"D.*", "D.X", 1},
                             {"D.*", "DX1", 0},
                             {"D*", "D", 1},
                             {"D*", "DISP.N", 1},
                             {"D*", "XD", 0},
                             {"E(1-3)", "E1", 1},
                             {"E(1-3)", "E3", 1},
                             {"E(1-3)", "E4", 0},
                             {"E(1-3)", "E12", 0},
                             {"E(^1-3)", "E4", 1},
                             {"E(^1-3)", "E1", 0},
                             {"E(^1-3)", "E", 0},
                             {"a+", "a", 1},
                             {"a+", "aaa", 1},
                             {"a+", "", 0},
                             {"ab*", "ab", 1},
                             {"ab*", "abc", 1},
                             {"[x]", "[x]", 1},
                             {"[x]", "x", 0},
                             {"A$B", "A$B", 1},
                             {"A^B", "A^B", 1},
                             {"S{1}", "S{1}", 1},
                             {"NODE", "node", 0},
                             {"N?DE*", "NODES", 1},
                             {"(-a)", "-", 1},
                             {"*.T:(0-9)+", "HIST.T:12", 1},
                             {"*.T:(0-9)+", "HIST.T:", 0}};
  expectMatches(cases);
  vsy_RegExpEnd(nullptr);
}

// A trailing backslash stands for itself and the match stays anchored; an
// even run of backslashes is pairs of literal backslashes.
TEST(RegExp, TrailingBackslashIsLiteralAndAnchored)
{
  // Each backslash is doubled by the C++ literal. The pattern written with six is a followed by
  // three: one pair giving a literal backslash and a trailing one giving another, so it matches a
  // and two backslashes.
  const MatchCase cases[] = {
      {"abc\\", "abc\\", 1},   {"abc\\", "abc", 0},          {"abc\\", "abc$", 0},
      {"abc\\", "abc\\x", 0},  {"abc\\", "abc$anything", 0}, {"\\", "\\", 1},
      {"\\", "", 0},           {"a\\\\", "a\\", 1},          {"a\\\\", "a\\\\", 0},
      {"a\\\\\\", "a\\\\", 1}, {"a\\\\\\", "a\\$x", 0},      {"*\\", "dir\\", 1},
      {"*\\", "dir\\x", 0}};
  expectMatches(cases);
}

// Reference for the wildcard language the matcher accepts over the letters
// a and b: '?' one character, '*' any run, '(ab)' a class, 'x+' one or more.
bool referenceMatch(const std::string& p, const std::string& s)
{
  // Split into pieces {chars accepted, min, max repeats}.
  struct Piece {
    // The characters this piece accepts. With only a and b in the subjects, "ab" serves as any
    // character.
    std::string set;
    // After taking a character the piece may take another.
    bool many;
    // The piece may take nothing at all.
    bool optional;
  };
  std::vector<Piece> pieces;
  for (size_t i = 0; i < p.size(); ++i) {
    if (p[i] == '+') {
      // x+ becomes x followed by an optional, repeating copy of x, which together mean one or
      // more. There must be a piece before the plus, which the caller's pattern generator ensures.
      pieces.push_back(pieces.back());
      pieces.back().optional = true;
      pieces.back().many = true;
      continue;
    }
    if (p[i] == '*') {
      pieces.push_back({"ab", true, true});
    } else if (p[i] == '?') {
      pieces.push_back({"ab", false, false});
    } else if (p[i] == '(') {
      // The closing bracket is assumed to be there. Moving i onto it makes the loop go on behind
      // the class.
      size_t e = p.find(')', i);
      pieces.push_back({p.substr(i + 1, e - i - 1), false, false});
      i = e;
    } else {
      pieces.push_back({std::string(1, p[i]), false, false});
    }
  }
  // ok[k][j]: pieces k.. match s from j.
  std::vector<std::vector<char>> ok(pieces.size() + 1, std::vector<char>(s.size() + 1, 0));
  // No pieces left matches only when no text is left either.
  ok[pieces.size()][s.size()] = 1;
  // Both loops run downwards because an entry reads the next piece and the next position, which
  // must be filled already.
  for (size_t k = pieces.size(); k-- > 0;) {
    for (size_t j = s.size() + 1; j-- > 0;) {
      const Piece& pc = pieces[k];
      // At the end of the text nothing can be taken; this test also keeps j + 1 within the row
      // below.
      bool in = j < s.size() && pc.set.find(s[j]) != std::string::npos;
      bool r = false;
      if (pc.optional) r = ok[k + 1][j] != 0;
      // A repeating piece takes a character and stays at k, any other moves on to k + 1.
      if (in) r = r || (pc.many ? ok[k][j + 1] != 0 : ok[k + 1][j + 1] != 0);
      ok[k][j] = r;
    }
  }
  return ok[0][0] != 0;
}

// Closures after closures used to backtrack into one another without end
// (minutes for 26 pattern characters against 60); the failure memo keeps
// every answer and the time polynomial.
TEST(RegExp, NestedClosuresMatchInPolynomialTime)
{
  vsy_RegExp* r = vsy_RegExpBegin();
  std::string pattern;
  for (int k = 0; k < 12; ++k) pattern += "*a";
  pattern += "*b";  // 26 characters, never matched by a run of a's
  const std::string subject(60, 'a');
  auto start = std::chrono::steady_clock::now();
  int flag = -1;
  vsy_RegExpDef(r, pattern.c_str());
  vsy_RegExpMatch(r, subject.c_str(), &flag);
  EXPECT_EQ(flag, 0);
  // With a b at the end the same pattern matches: its twelve a's are found among the 60 and the
  // stars take up the rest.
  vsy_RegExpMatch(r, (subject + "b").c_str(), &flag);
  EXPECT_EQ(flag, 1);
  // The same shape far larger: still quick.
  std::string big;
  // This gives 30 * 3 + 2 = 92 pattern characters against 300 letters, and again no b to end on.
  for (int k = 0; k < 30; ++k) big += "*a+";
  big += "?b";
  vsy_RegExpDef(r, big.c_str());
  vsy_RegExpMatch(r, std::string(300, 'a').c_str(), &flag);
  EXPECT_EQ(flag, 0);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The limit is wall-clock time for all three matches together.
  EXPECT_LT(seconds, 1.0);

  // Same answers as a plain dynamic-programming matcher.
  std::mt19937 rng(11);
  const char* atoms[] = {"a", "b", "?", "*", "(ab)", "(a)", "+"};
  for (int round = 0; round < 3000; ++round) {
    std::string p;
    int n = 1 + static_cast<int>(rng() % 8);
    for (int k = 0; k < n; ++k) {
      std::string atom = atoms[rng() % 7];
      // A plus needs an item to repeat, so at the start or after a star or another plus it is
      // replaced by a plain a. After a closing bracket it stays, which covers repeated classes.
      if (atom == "+" && (p.empty() || p.back() == '*' || p.back() == '+')) atom = "a";
      p += atom;
    }
    std::string s;
    int len = static_cast<int>(rng() % 9);
    // Subjects have 0 to 8 letters, so the empty text is tried too.
    for (int k = 0; k < len; ++k) s += "ab"[rng() % 2];
    vsy_RegExpDef(r, p.c_str());
    vsy_RegExpMatch(r, s.c_str(), &flag);
    ASSERT_EQ(flag, referenceMatch(p, s) ? 1 : 0) << p << " ~ " << s;
  }
  vsy_RegExpEnd(r);
}

TEST(RegExp, ParametersBadPatternsAndLimits)
{
  kittest::ErrorRecorder spy;
  vsy_RegExp* r = vsy_RegExpBegin();
  int flag = -1;
  // An unclosed class is not reported; the pattern just matches nothing, not even its own text.
  vsy_RegExpDef(r, "A(B");  // class never closed
  vsy_RegExpMatch(r, "AB", &flag);
  EXPECT_EQ(flag, 0);
  vsy_RegExpMatch(r, "A(B", &flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(spy.Count(), 0u);

  // With parameter 1 set, square brackets form a class, so [x] matches x; by default they are
  // literal. The pattern is defined after the parameter is changed, and the parameter is put back
  // for the steps below.
  vsy_RegExpSetParami(r, 1, 1);
  vsy_RegExpDef(r, "[x]");
  vsy_RegExpMatch(r, "x", &flag);
  EXPECT_EQ(flag, 1);
  vsy_RegExpSetParami(r, 1, 0);

  vsy_RegExpSetParami(r, 3, 1);
  // With parameter 3 set, a lone star no longer matches x.
  vsy_RegExpDef(r, "*");
  vsy_RegExpMatch(r, "x", &flag);
  EXPECT_EQ(flag, 0);
  vsy_RegExpSetParami(r, 3, 0);

  vsy_RegExpSetParami(r, 2, 1);
  EXPECT_EQ(spy.Last().message, "type= 2");
  EXPECT_EQ(vsy_RegExpError(r), 2);

  // Too long for the matcher's buffers: refused, never overrun.
  std::string longpat(700, '.');
  spy.Clear();
  vsy_RegExpDef(r, longpat.c_str());
  EXPECT_EQ(spy.Last().code, 9);
  // After a refused pattern nothing matches, not even 700 dots, which the pattern would fit
  // character by character.
  vsy_RegExpMatch(r, std::string(700, '.').c_str(), &flag);
  EXPECT_EQ(flag, 0);
  std::string classes;
  // 80 classes of 5 characters make 400, fewer than the 700 above, yet this pattern is refused
  // with the same code.
  for (int k = 0; k < 80; ++k) classes += "(a-z)";
  vsy_RegExpDef(r, classes.c_str());
  EXPECT_EQ(spy.Last().code, 9);
  // A refusal does not spoil the matcher: the next good pattern works as usual.
  vsy_RegExpDef(r, "ok*");
  vsy_RegExpMatch(r, "okay", &flag);
  EXPECT_EQ(flag, 1);
  vsy_RegExpEnd(r);
}

}  // namespace
