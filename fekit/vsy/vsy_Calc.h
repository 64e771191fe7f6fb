#ifndef VSY_CALC_H
#define VSY_CALC_H

/* vsy_Calc: evaluates an arithmetic expression that the caller has split
   into tokens (integer, double and text operands, operators, functions and
   parentheses), in infix or postfix notation. Values are integers (10),
   doubles (11) or texts (12); an operation works in the highest type among
   its operands and its own minimum type.

   In infix notation a function applies to its parenthesised argument (or,
   without parentheses, to the operand that follows it): sin(x) * 2 is the
   sine of x, times 2, and signs and functions may follow one another
   (sin - x, - - 2). Operators of equal precedence group from the left
   (2 ^ 3 ^ 2 is 64) and unary signs bind tighter than powers (- 2 ^ 2 is
   4).

   A failed evaluation reports code 7 "Illegal operation" under
   "vsy_CalcTerm"; vsy_CalcGetInteger(type 1) tells the failure kind: 1 an
   unbalanced parenthesis, 2 a missing operand, 3 an operation not defined
   for its type (also an integer division by zero, an integer result out of
   range, or a text longer than 87 characters). At most 100 tokens and 87
   characters per text are accepted (code 9, SYS_ERROR_OVERFLOW).
   A token refused by vsy_CalcSetToken (too many, text too long, unknown
   type) leaves the expression incomplete: until vsy_CalcReset, every
   vsy_CalcTerm fails with the first refusal's code and message, reported
   under "vsy_CalcTerm", with failure kind 0 and no result.
   vsy_CalcEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

enum {
  CALC_LPAREN = 1,
  CALC_RPAREN = 2,
  CALC_PLUS = 3,
  CALC_NEGATE = 4,
  CALC_ADD = 5,
  CALC_SUB = 6,
  CALC_DIV = 7,
  CALC_MUL = 8,
  CALC_POW = 9,
  CALC_INT = 10,
  CALC_DOUBLE = 11,
  CALC_STRING = 12,
  CALC_ABS = 13,
  CALC_ACOS = 14,
  CALC_FUNC15 = 15,
  CALC_ATAN = 16,
  CALC_COS = 17,
  CALC_LOG = 18,
  CALC_LOG10 = 19,
  CALC_POWF = 20,
  CALC_SIN = 21,
  CALC_SQRT = 22,
  CALC_TAN = 23,
  CALC_ASINT = 24,
  CALC_ASDOUBLE = 25,
  CALC_ASSTRING = 26
};

typedef struct vsy_Calc vsy_Calc;

/* NULL after reporting "Creation Failure" (code 4) under "Calc". */
vsy_Calc* vsy_CalcBegin(void);
void vsy_CalcEnd(vsy_Calc* p);
int vsy_CalcError(vsy_Calc* p);

/* 1 infix, 2 postfix; other values: code 2 "type= %d". */
void vsy_CalcDef(vsy_Calc* p, int notation);
void vsy_CalcInq(vsy_Calc* p, int* notation);
/* Forgets the tokens and the result. */
void vsy_CalcReset(vsy_Calc* p);
/* Appends a token of type 1..27 (27 is accepted and ignored); the value
   argument matching the type is stored, the others are ignored. */
void vsy_CalcSetToken(vsy_Calc* p, int type, int ivalue, double dvalue, const char* svalue);
/* Converts (infix) and evaluates every token since the last Reset. */
void vsy_CalcTerm(vsy_Calc* p);
/* 10, 11 or 12; without a result: code 7 "Illegal operation". */
void vsy_CalcGetEvalType(vsy_Calc* p, int* type);
/* The result converted to the requested type (10, 11 or 12; others leave
   the outputs untouched). text needs room for 88 bytes. Without a result:
   code 7 "Illegal operation" and the outputs are untouched. */
void vsy_CalcGetValue(vsy_Calc* p, int type, int* ivalue, double* dvalue, char* text);
/* type 1: the failure kind of the last Term; others: code 2 "type= %d". */
void vsy_CalcGetInteger(vsy_Calc* p, int type, int* value);

#ifdef __cplusplus
}
#endif

#endif
