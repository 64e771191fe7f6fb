#ifndef VSY_REGEXP_H
#define VSY_REGEXP_H

/* vsy_RegExp: matches whole names against wildcard patterns.

   In a pattern '?' is any one character, '*' any run of characters,
   '(' ... ')' a character class ("E(1-3)", "E(^1-3)"), '+' one or more of
   the previous element; '.', '{', '}' and (by default) '[' and ']' are
   literal. The pattern is compiled once by vsy_RegExpDef and then matched
   against any number of names.

   A pattern that cannot be compiled (an unclosed class, a closure after a
   marker, unbalanced or too many groups, a bad back reference) reports
   nothing and makes every match answer 0 until the next successful Def.
   A pattern too long for the matcher's buffers is refused the same way and
   reported as code 9 (SYS_ERROR_OVERFLOW) under "vsy_RegExpDef".
   vsy_RegExpEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_RegExp vsy_RegExp;

/* NULL after reporting "Creation Failure" (code 4) when memory runs out. */
vsy_RegExp* vsy_RegExpBegin(void);
void vsy_RegExpEnd(vsy_RegExp* p);
int vsy_RegExpError(vsy_RegExp* p);

/* type 1: nonzero makes '[' and ']' class brackets instead of literals;
   type 3: nonzero only stores patterns and no name ever matches. Other
   types: code 2 "type= %d". */
void vsy_RegExpSetParami(vsy_RegExp* p, int type, int value);
void vsy_RegExpDef(vsy_RegExp* p, const char* pattern);
/* flag 1 when the whole subject matches the last compiled pattern. */
void vsy_RegExpMatch(vsy_RegExp* p, const char* subject, int* flag);

#ifdef __cplusplus
}
#endif

#endif
