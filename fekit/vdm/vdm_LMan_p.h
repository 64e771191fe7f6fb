#pragma once
// Kit-internal: the library manager's record, shared by the files of its
// operations (state loading and saving, the exchange file).
#include "vdm/vdm_LMan.h"

typedef struct vsy_Dictionary vsy_Dictionary;

struct vdm_LMan {
  int ierr;
  vdm_DataFun* datafun;
  int tocattrib;
  int nodatareport;
  int listnonzero;
  int connectpre;
  int savemodelpre;
  int listidlow;
  int listidhigh;
  int quadreorder;
  int undefdata;
  int libconnect;
  int loadpre;
  int savepre;
  int loadlcase;
  int loadrcase;
  int loadelemdat;
  int loadsets;
  int casegroups;
  int resultgroups;
  int nindex;
  vsy_Dictionary* indexdict;
  int nabscissa;
  vsy_Dictionary* abscissadict;
  int nstep;
  vsy_Dictionary* stepdict;
};
