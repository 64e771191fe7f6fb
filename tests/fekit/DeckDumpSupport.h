#pragma once
// The kit model a NASTRAN or Abaqus deck gives, printed whole: the model's own listing of
// its mesh, properties, materials, sets, restraint and load cases, every node coordinate in
// exact hexadecimal form and every report the open made (the folders of the files it names
// left out), for tests that compare the models of two decks.
#include "vdm/vdm_ABAFil.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_NASFil.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Model.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_PrintFile.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace {

std::string* gDeckDumpReports = nullptr;

// A report's text without the folders of the files it names: the dump is the same in
// every checkout.
std::string DeckDumpWithoutFolders(std::string text)
{
  for (const std::string marker : {"filename:", "filename= ", "looked for= "})
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
      const size_t from = at + marker.size();
      const size_t end = text.find_first_of(", \n", from);
      const size_t slash = text.rfind('/', end == std::string::npos ? text.size() : end);
      if (slash != std::string::npos && slash >= from) text.erase(from, slash + 1 - from);
    }
  return text;
}

void DeckDumpCatch(const char* name, int code, const char* message)
{
  if (!gDeckDumpReports) return;
  *gDeckDumpReports += "report " + std::string(name ? name : "") + " " + std::to_string(code) +
                       " " + DeckDumpWithoutFolders(message ? message : "") + "\n";
}

// Everything vis_ModelPrint writes, through a scratch stream.
std::string DeckDumpModelText(vis_Model* model)
{
  FILE* f = std::tmpfile();
  if (!f) return "no scratch stream\n";
  vsy_SetPrintFile(f);
  vis_ModelPrint(model);
  vsy_SetPrintFile(nullptr);
  std::fflush(f);
  std::rewind(f);
  std::string text;
  char buf[4096];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  // The listing shows some objects' addresses, which differ from run to run.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t k = i + 2;
    if (text.compare(i, 2, "0x") == 0)
      while (k < text.size() && std::isxdigit(static_cast<unsigned char>(text[k]))) ++k;
    if (k - i >= 10) {
      out += "address";
      i = k - 1;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string DeckDumpCoords(vis_Model* model)
{
  void* object = nullptr;
  vis_ModelGetObject(model, 2080, &object);
  auto* c = static_cast<vis_Connect*>(object);
  if (!c) return "no mesh\n";
  int nn = 0;
  vis_ConnectNumber(c, 2, &nn);
  std::string out;
  char line[160];
  for (int i = 1; i <= nn; ++i) {
    double x[3] = {0, 0, 0};
    vis_ConnectCoordsdv(c, 1, &i, x);
    std::snprintf(line, sizeof line, "%d %a %a %a\n", i, x[0], x[1], x[2]);
    out += line;
  }
  return out;
}

// Opens path as library type 18 (NASTRAN) or 13 (Abaqus) and loads its model.
std::string DeckDump(const std::string& path, int type)
{
  std::string out;
  gDeckDumpReports = &out;
  vsy_ErrorSetFunc(DeckDumpCatch);
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_NASFil* nas = type == 18 ? vdm_NASFilBegin() : nullptr;
  vdm_ABAFil* aba = type == 13 ? vdm_ABAFilBegin() : nullptr;
  if (nas) vdm_NASFilDataFun(nas, df);
  if (aba) vdm_ABAFilDataFun(aba, df);
  vdm_DataFunOpen(df, 0, path.c_str(), type);
  const int code = vdm_DataFunError(df);
  out += "open " + std::to_string(code) + "\n";
  if (code == 0) {
    vdm_LMan* lman = vdm_LManBegin();
    vdm_LManSetObject(lman, 6003, df);
    vis_Model* model = vis_ModelBegin();
    vdm_LManLoadModel(lman, model);
    out += "load " + std::to_string(vdm_LManError(lman)) + "\n";
    out += DeckDumpModelText(model);
    out += DeckDumpCoords(model);
    vdm_LManEnd(lman);
    vis_ModelDelete(model);
    vis_ModelEnd(model);
    vdm_DataFunClose(df);
  }
  vdm_DataFunEnd(df);
  if (nas) vdm_NASFilEnd(nas);
  if (aba) vdm_ABAFilEnd(aba);
  vsy_ErrorSetFunc(nullptr);
  gDeckDumpReports = nullptr;
  return out;
}

}  // namespace
