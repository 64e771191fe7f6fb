#pragma once
/* vdm_DeckTail: the end of a text deck as the file holds it, for the deck
 * readers to tell a deck cut inside a card or a data line from one that ends
 * on a whole line. Read takes the last lines of the file (those of its last
 * 64 KiB at most, the first of them dropped when it may be a part of a line);
 * a file that cannot be read, or is empty, gives 0. `ended` is 1 when the last
 * byte is a line end. */

#ifdef __cplusplus
#include <string>
#include <vector>

struct vdm_DeckTail {
  int ended = 1;
  std::string path;                // the file the tail was read from
  std::vector<std::string> lines;  // the last lines, the last one last, without line ends
};

int vdm_DeckTailRead(const char* path, vdm_DeckTail* tail);
/* The number of the file's last line (1 first), counted over the whole file:
 * for the message of a refusal, not for every open; 0 when it cannot be read. */
long long vdm_DeckTailLastLine(const vdm_DeckTail& tail);
/* Where a text file ends, for the message of a refusal that would name no place
 * otherwise: "the file ends at line N (byte M)" (the last line counted as
 * vdm_DeckTailLastLine counts it, M the file's size), or with the word given in
 * place of "file" ("the included file geom.inc ends at ..."); empty when the
 * file cannot be read. */
std::string vdm_DeckTailEnds(const char* path, const char* what = "file");
/* The line's text without its leading and trailing blanks (tabs, CR). */
std::string vdm_DeckTailTrim(const std::string& line);
/* 1 when the text ends as a number cut short would ("1.5E", "2.0e-", "-",
 * "3.D+"): an exponent letter or a sign with no digit after it. */
int vdm_DeckTailCutNumber(const std::string& text);
#endif

#ifdef __cplusplus
/* NASTRAN decks: the cause when the last line has no line end and cannot be
 * a whole card ("The file ends at line N inside a GRID card"): a free-field
 * line ending in a comma, a number cut short, a continuation announced (a
 * tenth field, a large-field first line of a card that needs more fields) or
 * a card of the known kinds shorter than its required fields; empty when the
 * deck may end there. */
std::string vdm_DeckTailNastranCut(const vdm_DeckTail& tail);
/* 1 when a line of the tail is the deck's ENDDATA. */
int vdm_DeckTailNastranEnded(const vdm_DeckTail& tail);
/* Abaqus decks: the cause when the last line has no line end and cannot be
 * whole ("The file ends at line N inside the data of *NODE"): a data line
 * ending in a comma or a number cut short, a node or element line with fewer
 * values than the line before it, a keyword line ending in a comma or '=';
 * empty when the deck may end there. */
std::string vdm_DeckTailAbaqusCut(const vdm_DeckTail& tail);
/* The keyword whose data the deck's last line is ("*NODE"), upper-cased;
 * empty when the last line that is not a comment is a keyword line. */
std::string vdm_DeckTailAbaqusBlock(const vdm_DeckTail& tail);
/* Abaqus decks: the keyword ("*NS") of a last line without a line end that is a
 * keyword line cut short: a '*' alone, or the beginning of a keyword the deck
 * reader reads that is no keyword itself; empty for any other end. A whole deck
 * ends on a whole keyword, so this is a warning's, not a refusal's. */
std::string vdm_DeckTailAbaqusKeywordCut(const vdm_DeckTail& tail);
/* Abaqus decks: what the last line is when it has no line end and is only
 * blanks ("a line of blanks only") or a data line ("inside the data of
 * *ELEMENT", "a data line"): every deck a tool writes ends its lines, and ends
 * on a keyword or a comment line, so such an end is a cut, though the line
 * may hold what its keyword needs. Empty for a line end, a keyword line or a
 * comment line. A warning's, not a refusal's. */
std::string vdm_DeckTailAbaqusUnended(const vdm_DeckTail& tail);
#endif

#ifdef __cplusplus
/* ANSYS decks: the cause when the last line has no line end and cannot be a
 * whole command or record ("The file ends at line N (byte M) inside ..."): a
 * command whose name is cut short of one the deck reader reads or of one of
 * the passedCount commands it passes over with a word (passedOver), a block
 * command whose block cannot follow, a command short of the fields it
 * cannot go without (CM, ET, MP, E, EN, D, F), a block's format
 * line without its closing parenthesis, or a data line that ends inside one
 * of its format's columns; empty when the deck may end there. */
std::string vdm_DeckTailAnsysCut(const vdm_DeckTail& tail, const char* const* passedOver = nullptr,
                                 size_t passedCount = 0);
/* ANSYS decks: where a last line without its line end is, when it is a command
 * ("inside the command MP") or a data line ("inside a data line"); empty for a
 * line end, a comment line or a line of blanks. Every deck a tool writes ends
 * its lines, so such an end is a cut, though the line may read as a whole
 * command ("MP,EX,1,30" of "MP,EX,1,30E6"): a warning's, not a refusal's. */
std::string vdm_DeckTailAnsysUnended(const vdm_DeckTail& tail);
#endif
