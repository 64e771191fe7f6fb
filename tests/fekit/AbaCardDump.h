#pragma once
// Prints what the card reader hands out, card by card, so that tests compare
// whole decks against golden texts.
//
// A keyword card:  "*KEYWORD NAME=value/type ... @line file"
// A data card:     "  status: item item ... @line |card image"
// where an item is "-" (empty), "i:N" (integer, and its real when that
// differs), "r:value" (real) or "t:text".
#include "vdm/vdm_ABACardReader.h"

#include <cstdio>
#include <climits>
#include <string>

namespace kittest {

inline std::string CardBaseName(const char* path)
{
  std::string s(path);
  const size_t k = s.find_last_of('/');
  return k == std::string::npos ? s : s.substr(k + 1);
}

inline std::string CardLocation(vdm_ABACardReader* r)
{
  int line = -1;
  char file[1024];
  vdm_ABACardReaderGetInteger(r, 1, &line);
  vdm_ABACardReaderGetFileName(r, file);
  return " @" + std::to_string(line) + " " + CardBaseName(file);
}

inline std::string CardNumber(double v)
{
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

inline std::string DumpKeywordCard(vdm_ABACardReader* r)
{
  char kw[256];
  vdm_ABACardReaderGetKeyword(r, kw);
  std::string out = "*" + std::string(kw);
  int n = 0;
  vdm_ABACardReaderNumParam(r, &n);
  for (int i = 0; i < n; ++i) {
    char name[256], value[256];
    int type = -1;
    vdm_ABACardReaderParam(r, i, name, &type);
    vdm_ABACardReaderParamString(r, i, value);
    out += " " + std::string(name) + "=" + value + "/" + std::to_string(type);
    if (type == 1) {
      int v = 0;
      vdm_ABACardReaderParamInt(r, i, &v);
      out += ":" + std::to_string(v);
    } else if (type == 4) {
      double v = 0;
      vdm_ABACardReaderParamDouble(r, i, &v);
      out += ":" + CardNumber(v);
    }
  }
  return out + CardLocation(r);
}

inline std::string DumpItems(vdm_ABACardReader* r)
{
  std::string out;
  int n = 0;
  vdm_ABACardReaderNumData(r, &n);
  for (int i = 0; i < n; ++i) {
    int type = -1, iv = 0;
    double dv = 0;
    char text[256];
    vdm_ABACardReaderDataType(r, i, &type);
    // numbers are asked of number items alone, and an integer beyond 32 bits as a real:
    // what is none refuses the deck
    if (type == 1 || type == 4) vdm_ABACardReaderDataDouble(r, i, &dv);
    if (type == 1 && dv >= INT_MIN && dv <= INT_MAX) vdm_ABACardReaderDataInt(r, i, &iv);
    vdm_ABACardReaderDataString(r, i, text);
    out += " ";
    if (type == 0) {
      out += "-";
    } else if (type == 1) {
      out += "i:" + std::to_string(iv);
      if (dv != double(iv)) out += "/" + CardNumber(dv);
    } else if (type == 4) {
      out += "r:" + CardNumber(dv);
    } else {
      out += "t:" + std::string(text);
    }
  }
  return out;
}

inline std::string DumpDataCard(vdm_ABACardReader* r, int status)
{
  char card[256];
  vdm_ABACardReaderGetCard(r, card);
  return "  " + std::to_string(status) + ":" + DumpItems(r) + CardLocation(r) + " |" + card;
}

// Walks the open deck to its end: every keyword card and its data cards read
// with the given kind. Keyword statuses other than 1 print as "K<status>".
// With summary set, a keyword card prints with the number of its data cards
// instead of the cards themselves.
inline std::string DumpDeck(vdm_ABACardReader* r, int kind, bool summary = false)
{
  std::string out;
  for (int guard = 0; guard < 1000000; ++guard) {
    int st = 0;
    vdm_ABACardReaderNextKeyword(r, &st);
    const int err = vdm_ABACardReaderError(r);
    if (err) out += "error " + std::to_string(err) + "\n";
    if (st == 4) return out + "end" + CardLocation(r) + "\n";
    if (st != 1) {
      char card[256];
      vdm_ABACardReaderGetCard(r, card);
      out += "K" + std::to_string(st) + CardLocation(r) + " |" + card + "\n";
      continue;
    }
    out += DumpKeywordCard(r);
    int cards = 0;
    std::string data;
    for (;;) {
      int ds = 0;
      vdm_ABACardReaderReadData(r, kind, &ds);
      if (ds == 1 || ds == 4) break;
      ++cards;
      if (!summary) data += DumpDataCard(r, ds) + "\n";
      const int derr = vdm_ABACardReaderError(r);
      if (derr) data += "error " + std::to_string(derr) + "\n";
    }
    if (summary) out += " [" + std::to_string(cards) + "]";
    out += "\n" + data;
  }
  return out + "runaway\n";
}

}  // namespace kittest
