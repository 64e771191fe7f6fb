/*
 * Holds a constant table of NASTRAN element cards and finds rows by card name or by numeric code.
 * Both searches walk the table from row 0 and return the index of the first row that matches and
 * fits the caller's dialect, so the order of the rows decides between equal names or codes. The
 * index is the handle: vdm_NASElemTableRow turns it into the row, and vdm_NASElemTableCardWords
 * into the card name packed in two ints. A failed search gives -1, which both of those functions
 * accept as no row.
 */
#include "vdm/vdm_NASElemTable.h"

#include <cstdint>
#include <cstring>

// clang-format off
// card, XDB name, property cards, shape, maxi, maxj, maxk, kit type, special,
// 2D, order, system, code, words, dialect, XDB type, XDB columns
extern "C" const vdm_NASElemRow vdm_NASElemTable[VDM_NASELEMTABLE_ROWS] = {
    {"CHEXA   ", "CHEX    ", {"PSOLID  ", "PLSOLID ", nullptr, nullptr}, 7, 3, 0, 0, 1, 0, 0, 1, 0, 253, 22, 0, 2, {0, 1, -1, 2}},  // 0
    {"CPENTA  ", "CPEN    ", {"PSOLID  ", "PLSOLID ", nullptr, nullptr}, 6, 3, 0, 0, 1, 0, 0, 1, 0, 280, 17, 0, 6, {0, 1, -1, 2}},  // 1
    {"CTETRA  ", "CTET    ", {"PSOLID  ", "PLSOLID ", nullptr, nullptr}, 4, 3, 0, 0, 1, 0, 0, 1, 0, 217, 12, 0, 14, {0, 1, -1, 2}},  // 2
    {"CQUAD4  ", "CQD4    ", {"PCOMPG  ", "PCOMP   ", "PSHELL  ", "PLPLANE "}, 3, 0, 0, 0, 2, 0, 0, 0, -5, 177, 14, 0, 1, {0, 1, -1, 2}},  // 3
    {"CTRIA3  ", "CTR3    ", {"PCOMPG  ", "PCOMP   ", "PSHELL  ", "PLPLANE "}, 2, 0, 0, 0, 2, 0, 0, 0, -5, 282, 13, 0, 4, {0, 1, -1, 2}},  // 4
    {"CBAR    ", "CBAR    ", {"PBARL   ", "PBAR    ", nullptr, nullptr}, 1, 0, 0, 0, 4, 0, 0, 0, -4, 180, 16, 0, 12, {0, 1, -1, 2}},  // 5
    {"CBEAM   ", "CBEM    ", {"PBEAML  ", "PBCOMP  ", "PBEAM   ", nullptr}, 1, 0, 0, 0, 4, 0, 0, 0, -4, 261, 18, 0, 10, {0, 1, -1, 2}},  // 6
    {"CBEND   ", "CBEN    ", {"PBEND   ", nullptr, nullptr, nullptr}, 1, 0, 0, 0, 4, 0, 0, 0, -4, 298, 13, 0, 54, {0, 1, -1, 2}},  // 7
    {"CELAS1  ", "CELAS1  ", {"PELAS   ", nullptr, nullptr, nullptr}, 1, 0, 0, 0, 9, 0, 0, 0, 0, 73, 6, 0, 16, {0, 1, -1, 2}},  // 8
    {"CELAS2  ", "CELAS2  ", {nullptr, nullptr, nullptr, nullptr}, 1, 0, 0, 0, 9, 0, 0, 0, 0, 74, 8, 0, 17, {0, -1, -1, 2}},  // 9
    {"CELAS3  ", "CELAS3  ", {"PELAS   ", nullptr, nullptr, nullptr}, 1, 0, 0, 0, 9, 0, 0, 0, 0, 75, 4, 0, 18, {0, 1, -1, 2}},  // 10
    {"CELAS4  ", "CELAS4  ", {nullptr, nullptr, nullptr, nullptr}, 1, 0, 0, 0, 9, 0, 0, 0, 0, 76, 4, 0, 19, {0, -1, -1, 2}},  // 11
    {"CMASS1  ", "CMASS1  ", {"PMASS   ", nullptr, nullptr, nullptr}, 1, 0, 0, 0, 13, 0, 0, 0, 0, 65, 6, 0, 24, {0, 1, -1, 2}},  // 12
    {"CMASS2  ", "CMASS2  ", {nullptr, nullptr, nullptr, nullptr}, 1, 0, 0, 0, 13, 0, 0, 0, 0, 66, 6, 0, 25, {0, -1, -1, 2}},  // 13
    {"CMASS3  ", "CMASS3  ", {"PMASS   ", nullptr, nullptr, nullptr}, 1, 0, 0, 0, 13, 0, 0, 0, 0, 67, 4, 0, 26, {0, 1, -1, 2}},  // 14
    {"CMASS4  ", "CMASS4  ", {nullptr, nullptr, nullptr, nullptr}, 1, 0, 0, 0, 13, 0, 0, 0, 0, 68, 4, 0, 27, {0, -1, -1, 2}},  // 15
    {"CDAMP1  ", "CDAMP1  ", {"PDAMP   ", nullptr, nullptr, nullptr}, 1, 0, 0, 0, 9, 4, 0, 0, 0, 69, 6, 0, 20, {0, 1, -1, 2}},  // 16
    {"CDAMP2  ", "CDAMP2  ", {nullptr, nullptr, nullptr, nullptr}, 1, 0, 0, 0, 9, 4, 0, 0, 0, 70, 6, 0, 21, {0, -1, -1, 2}},  // 17
    {"CDAMP3  ", "CDAMP3  ", {"PDAMP   ", nullptr, nullptr, nullptr}, 1, 0, 0, 0, 9, 4, 0, 0, 0, 71, 4, 0, 22, {0, 1, -1, 2}},  // 18
    {"CDAMP4  ", "CDAMP4  ", {nullptr, nullptr, nullptr, nullptr}, 1, 0, 0, 0, 9, 4, 0, 0, 0, 72, 4, 0, 23, {0, -1, -1, 2}},  // 19
    {"CDAMP5  ", "CDAMP5  ", {nullptr, nullptr, nullptr, nullptr}, 1, 0, 0, 0, 13, 0, 0, 0, 0, 404, 4, 0, -1, {0, 1, -1, 2}},  // 20
    {"CQUAD8  ", "CQD8    ", {"PCOMPG  ", "PCOMP   ", "PSHELL  ", "PLPLANE "}, 3, 3, 0, 0, 2, 0, 0, 1, -5, 326, 16, 0, 3, {0, 1, -1, 2}},  // 21
    {"CROD    ", "CROD    ", {"PROD    ", nullptr, nullptr, nullptr}, 1, 0, 0, 0, 4, 1, 0, 0, -1, 48, 4, 0, 9, {0, 1, -1, 2}},  // 22
    {"CSHEAR  ", "CSHR    ", {"PSHEAR  ", nullptr, nullptr, nullptr}, 3, 0, 0, 0, 3, 1, 0, 0, -9, 61, 6, 0, 11, {0, 1, -1, 2}},  // 23
    {"CTRIA6  ", "CTR6    ", {"PCOMPG  ", "PCOMP   ", "PSHELL  ", "PLPLANE "}, 2, 3, 0, 0, 2, 0, 0, 1, -5, 327, 13, 0, 7, {0, 1, -1, 2}},  // 24
    {"CTRIAX6 ", "CTX6    ", {nullptr, nullptr, nullptr, nullptr}, 2, 3, 0, 0, 1, 0, 3, 2, 0, 107, 11, 0, 28, {0, -1, 1, 2}},  // 25
    {"CTRIAX  ", "CTRIAX  ", {"PLPLANE ", nullptr, nullptr, nullptr}, 2, 3, 0, 0, 1, 0, 3, 0, 0, 512, 9, 0, 96, {0, 1, -1, 2}},  // 26
    {"CQUAD   ", "CQUAD   ", {"PLPLANE ", nullptr, nullptr, nullptr}, 3, 3, 3, 0, 1, 0, 1, 2, 0, 507, 11, 0, 94, {0, 1, -1, 2}},  // 27
    {"CQUADX  ", "CQUADX  ", {"PLPLANE ", nullptr, nullptr, nullptr}, 3, 3, 3, 0, 1, 0, 3, 2, 0, 508, 11, 0, 95, {0, 1, -1, 2}},  // 28
    {"CTUBE   ", "CTUB    ", {"PTUBE   ", nullptr, nullptr, nullptr}, 1, 0, 0, 0, 4, 1, 0, 0, -1, 49, 4, 0, 5, {0, 1, -1, 2}},  // 29
    {"CVISC   ", "CVISC   ", {"PVISC   ", nullptr, nullptr, nullptr}, 1, 0, 0, 0, 9, 5, 0, 0, -1, 50, 4, 0, 93, {0, 1, -1, 2}},  // 30
    {"CONM1   ", "CONM1   ", {nullptr, nullptr, nullptr, nullptr}, 0, 1, 0, 0, 13, 2, 0, 0, 0, 63, 24, 0, 30, {0, -1, -1, 1}},  // 31
    {"CONM2   ", "CONM2   ", {nullptr, nullptr, nullptr, nullptr}, 0, 1, 0, 0, 13, 1, 0, 0, 0, 64, 13, 0, 31, {0, -1, -1, 1}},  // 32
    {"CONROD  ", "CCON    ", {nullptr, nullptr, nullptr, nullptr}, 1, 0, 0, 0, 4, 1, 0, 0, -1, 47, 8, 0, 8, {0, -1, 1, 2}},  // 33
    {"CQUADR  ", "CQDR    ", {"PCOMPG  ", "PCOMP   ", "PSHELL  ", "PLPLANE "}, 3, 0, 0, 0, 2, 0, 0, 0, -5, 367, 14, 0, 29, {0, 1, -1, 2}},  // 34
    {"CTRIAR  ", "CTRR    ", {"PCOMPG  ", "PCOMP   ", "PSHELL  ", "PLPLANE "}, 2, 0, 0, 0, 2, 0, 0, 0, -5, 385, 13, 0, 34, {0, 1, -1, 2}},  // 35
    {"PLOTEL  ", "CPLT    ", {nullptr, nullptr, nullptr, nullptr}, 1, 0, 0, 0, 12, 0, 0, 0, 0, 11, 3, 0, 49, {0, -1, -1, 1}},  // 36
    {"CHBDYE  ", "CHBDYE  ", {nullptr, nullptr, nullptr, nullptr}, 1, 0, 0, 0, 14, 37, 0, 0, 0, 405, 7, 0, 44, {0, -1, -1, -1}},  // 37
    {"CHBDYG  ", "CHBDYG  ", {nullptr, nullptr, nullptr, nullptr}, 1, 0, 0, 0, 14, 37, 0, 0, 0, 406, 16, 0, 45, {0, -1, -1, -1}},  // 38
    {"CHBDYP  ", "CHBDYP  ", {"PHBDY   ", nullptr, nullptr, nullptr}, 1, 0, 0, 0, 14, 37, 0, 0, 0, 407, 15, 0, 46, {0, -1, -1, -1}},  // 39
    {"RBE1    ", "RBE1    ", {nullptr, nullptr, nullptr, nullptr}, 0, 2, 0, 0, 10, 0, 0, 0, 0, 294, 3, 0, -1, {0, -1, -1, -1}},  // 40
    {"RBE2    ", "RBE2    ", {nullptr, nullptr, nullptr, nullptr}, 0, 2, 0, 0, 10, 0, 0, 0, 0, 295, 3, 0, -1, {0, -1, -1, -1}},  // 41
    {"RBE3    ", "RBE3    ", {nullptr, nullptr, nullptr, nullptr}, 0, 2, 0, 0, 10, 4, 0, 0, 0, 187, 3, 0, -1, {0, -1, -1, -1}},  // 42
    {"RSPLINE ", nullptr, {nullptr, nullptr, nullptr, nullptr}, 0, 2, 0, 0, 10, 0, 0, 0, 0, 186, 3, 0, -1, {-1, -1, -1, -1}},  // 43
    {"RROD    ", "RROD    ", {nullptr, nullptr, nullptr, nullptr}, 1, 2, 0, 0, 10, 2, 0, 0, 0, 291, 5, 0, -1, {0, -1, -1, 1}},  // 44
    {"RBAR    ", "RBAR    ", {nullptr, nullptr, nullptr, nullptr}, 1, 2, 0, 0, 10, 0, 0, 0, 0, 292, 7, 0, -1, {0, -1, -1, 1}},  // 45
    {"RTRPLT  ", "RTRPLT  ", {nullptr, nullptr, nullptr, nullptr}, 2, 2, 0, 0, 10, 2, 0, 0, 0, 293, 11, 0, -1, {0, -1, -1, 1}},  // 46
    {"RWELD   ", nullptr, {nullptr, nullptr, nullptr, nullptr}, 0, 2, 0, 0, 10, 1, 0, 0, 0, 561, 12, 0, -1, {-1, -1, -1, -1}},  // 47
    {"CGAP    ", "CGAP    ", {"PGAP    ", nullptr, nullptr, nullptr}, 1, 0, 0, 0, 7, 0, 0, 0, -4, 104, 9, 0, 15, {0, 1, -1, 2}},  // 48
    {"CHEXPR  ", nullptr, {"PSOLID  ", nullptr, nullptr, nullptr}, 7, 3, 0, 0, 1, 0, 0, 1, 0, 9991, 22, 0, -1, {-1, -1, -1, -1}},  // 49
    {"CPENPR  ", nullptr, {"PSOLID  ", nullptr, nullptr, nullptr}, 6, 3, 0, 0, 1, 0, 0, 1, 0, 9992, 17, 0, -1, {-1, -1, -1, -1}},  // 50
    {"CTETPR  ", nullptr, {"PSOLID  ", nullptr, nullptr, nullptr}, 4, 3, 0, 0, 1, 0, 0, 1, 0, 9993, 12, 0, -1, {-1, -1, -1, -1}},  // 51
    {"CWELD   ", "CWELD   ", {nullptr, nullptr, nullptr, nullptr}, 1, 0, 0, 0, 4, 2, 0, 0, -14, 559, 27, 0, 53, {0, 1, -1, 4}},  // 52
    {"CWELD   ", nullptr, {nullptr, nullptr, nullptr, nullptr}, 1, 0, 0, 0, 4, 2, 0, 0, -14, 564, 27, 0, -1, {-1, -1, -1, -1}},  // 53
    {"CWELD   ", nullptr, {nullptr, nullptr, nullptr, nullptr}, 1, 0, 0, 0, 4, 2, 0, 0, -14, 562, 27, 0, -1, {-1, -1, -1, -1}},  // 54
    {"CWELDP  ", "CWELDP  ", {nullptr, nullptr, nullptr, nullptr}, 1, 0, 0, 0, 4, 2, 0, 0, -14, 565, 191, 0, 55, {0, 1, -1, -1}},  // 55
    {"CWELD   ", nullptr, {nullptr, nullptr, nullptr, nullptr}, 1, 0, 0, 0, 4, 2, 0, 0, -14, 569, 82, 2, -1, {-1, -1, -1, -1}},  // 56
    {"CFAST   ", "CFASTP  ", {"PFAST   ", nullptr, nullptr, nullptr}, 1, 0, 0, 0, 9, 3, 0, 0, -14, 566, 191, 0, -1, {0, 1, -1, -1}},  // 57
    {"CFASTP  ", "CFASTP  ", {"PFAST   ", nullptr, nullptr, nullptr}, 1, 0, 0, 0, 9, 3, 0, 0, -14, 607, 82, 2, 68, {0, 1, -1, 4}},  // 58
    {"CBUSH   ", "CBUSH   ", {"PBUSH   ", nullptr, nullptr, nullptr}, 1, 0, 0, 0, 9, 3, 0, 0, -4, 60, 14, 0, 47, {0, 1, -1, 2}},  // 59
    {"CTRIX6FD", nullptr, {nullptr, nullptr, nullptr, nullptr}, 2, 3, 0, 0, 1, 0, 3, 1, 0, 9977, 8, 0, -1, {-1, -1, -1, -1}},  // 60
    {"CTRIX3FD", nullptr, {nullptr, nullptr, nullptr, nullptr}, 2, 2, 0, 0, 1, 0, 3, 0, 0, 9978, 8, 0, -1, {-1, -1, -1, -1}},  // 61
    {"CQDX9FD", nullptr, {"PLPLANE ", nullptr, nullptr, nullptr}, 3, 3, 3, 0, 1, 0, 3, 2, 0, 9979, 11, 0, -1, {-1, -1, -1, -1}},  // 62
    {"CQDX4FD", nullptr, {"PLPLANE ", nullptr, nullptr, nullptr}, 3, 2, 0, 0, 1, 0, 3, 0, 0, 9980, 11, 0, -1, {-1, -1, -1, -1}},  // 63
    {"CTRIA6FD", nullptr, {nullptr, nullptr, nullptr, nullptr}, 2, 3, 0, 0, 1, 0, 0, 1, 0, 9981, 8, 0, -1, {-1, -1, -1, -1}},  // 64
    {"CTRIA3FD", nullptr, {nullptr, nullptr, nullptr, nullptr}, 2, 2, 0, 0, 1, 0, 0, 0, 0, 9982, 8, 0, -1, {-1, -1, -1, -1}},  // 65
    {"CQUAD9FD", nullptr, {"PLPLANE ", nullptr, nullptr, nullptr}, 3, 3, 3, 0, 1, 0, 1, 2, 0, 9983, 11, 0, -1, {-1, -1, -1, -1}},  // 66
    {"CQUAD4FD", nullptr, {"PLPLANE ", nullptr, nullptr, nullptr}, 3, 0, 0, 0, 1, 0, 1, 0, 0, 9984, 11, 0, -1, {-1, -1, -1, -1}},  // 67
    {"CTETR10F", nullptr, {nullptr, nullptr, nullptr, nullptr}, 4, 3, 0, 0, 1, 0, 0, 1, 0, 9985, 12, 0, -1, {-1, -1, -1, -1}},  // 68
    {"CTETR4FD", nullptr, {nullptr, nullptr, nullptr, nullptr}, 4, 2, 0, 0, 1, 0, 0, 1, 0, 9986, 12, 0, -1, {-1, -1, -1, -1}},  // 69
    {"CPENT15F", nullptr, {nullptr, nullptr, nullptr, nullptr}, 6, 3, 0, 0, 1, 0, 0, 1, 0, 9987, 17, 0, -1, {-1, -1, -1, -1}},  // 70
    {"CPENT6FD", nullptr, {nullptr, nullptr, nullptr, nullptr}, 6, 2, 0, 0, 1, 0, 0, 1, 0, 9988, 17, 0, -1, {-1, -1, -1, -1}},  // 71
    {"CHEXA20F", nullptr, {nullptr, nullptr, nullptr, nullptr}, 7, 3, 0, 0, 1, 0, 0, 1, 0, 9989, 22, 0, -1, {-1, -1, -1, -1}},  // 72
    {"CHEXAFD", nullptr, {nullptr, nullptr, nullptr, nullptr}, 7, 2, 0, 0, 1, 0, 0, 1, 0, 9990, 22, 0, -1, {-1, -1, -1, -1}},  // 73
    {"CQUADX4 ", nullptr, {"PSOLID  ", nullptr, nullptr, nullptr}, 3, 2, 0, 0, 1, 0, 3, 0, 0, 997, 7, 7, -1, {-1, -1, -1, -1}},  // 74
    {"CQUADX8 ", nullptr, {"PSOLID  ", nullptr, nullptr, nullptr}, 3, 3, 0, 0, 1, 0, 3, 1, 0, 999, 11, 7, -1, {-1, -1, -1, -1}},  // 75
    {"CTRAX3  ", nullptr, {"PSOLID  ", nullptr, nullptr, nullptr}, 2, 2, 0, 0, 1, 0, 3, 0, 0, 996, 6, 7, -1, {-1, -1, -1, -1}},  // 76
    {"CTRAX6  ", nullptr, {"PSOLID  ", nullptr, nullptr, nullptr}, 2, 3, 0, 0, 1, 0, 3, 1, 0, 998, 9, 7, -1, {-1, -1, -1, -1}},  // 77
    {"CQDX4FDN", nullptr, {"PSOLID  ", nullptr, nullptr, nullptr}, 3, 2, 0, 0, 1, 0, 3, 0, 0, 9951, 7, 7, -1, {-1, -1, -1, -1}},  // 78
    {"CQDX8FDN", nullptr, {"PSOLID  ", nullptr, nullptr, nullptr}, 3, 3, 0, 0, 1, 0, 3, 1, 0, 9949, 11, 7, -1, {-1, -1, -1, -1}},  // 79
    {"CTRAX3FD", nullptr, {"PSOLID  ", nullptr, nullptr, nullptr}, 2, 2, 0, 0, 1, 0, 3, 0, 0, 9952, 6, 7, -1, {-1, -1, -1, -1}},  // 80
    {"CTRAX6FD", nullptr, {"PSOLID  ", nullptr, nullptr, nullptr}, 2, 3, 0, 0, 1, 0, 3, 1, 0, 9950, 9, 7, -1, {-1, -1, -1, -1}},  // 81
    {"RJOINT  ", "RJOINT  ", {nullptr, nullptr, nullptr, nullptr}, 0, 2, 0, 0, 10, 6, 0, 0, 0, 255, 4, 0, -1, {0, -1, -1, 3}},  // 82
    {"CPYRAM  ", nullptr, {"PSOLID  ", "PLSOLID ", nullptr, nullptr}, 5, 3, 0, 0, 1, 0, 0, 0, 0, 1000, 16, 7, -1, {-1, -1, -1, -1}},  // 83
    {"CRBE3   ", nullptr, {nullptr, nullptr, nullptr, nullptr}, 0, 2, 0, 0, 10, 4, 0, 0, 0, 6663, 4, 0, -1, {-1, -1, -1, -1}},  // 84
    {"CRBE1   ", nullptr, {nullptr, nullptr, nullptr, nullptr}, 0, 2, 0, 0, 10, 0, 0, 0, 0, 6664, 3, 0, -1, {-1, -1, -1, -1}},  // 85
    {"CBUSH1D ", "CBUSH1D ", {"PBUSH1D ", nullptr, nullptr, nullptr}, 1, 0, 0, 0, 9, 1, 0, 0, -4, 218, 8, 0, 92, {0, 1, -1, 2}},  // 86
    {"CHEXAL  ", nullptr, {"PCOMPS  ", nullptr, nullptr, nullptr}, 7, 3, 0, 0, 1, 0, 0, 1, 0, 9944, 23, 7, -1, {-1, -1, -1, -1}},  // 87
    {"CPENTAL ", nullptr, {"PCOMPS  ", nullptr, nullptr, nullptr}, 6, 3, 0, 0, 1, 0, 0, 1, 0, 9943, 18, 7, -1, {-1, -1, -1, -1}},  // 88
    {"CPLSTN3 ", nullptr, {"PPLANE  ", nullptr, nullptr, nullptr}, 2, 2, 0, 0, 1, 0, 1, 0, 0, 980, 16, 7, -1, {-1, -1, -1, -1}},  // 89
    {"CPLSTN4  ", nullptr, {"PPLANE  ", nullptr, nullptr, nullptr}, 3, 2, 0, 0, 1, 0, 1, 0, 0, 981, 16, 7, -1, {-1, -1, -1, -1}},  // 90
    {"CPLSTN6 ", nullptr, {"PPLANE  ", nullptr, nullptr, nullptr}, 2, 3, 0, 0, 1, 0, 1, 0, 0, 982, 16, 7, -1, {-1, -1, -1, -1}},  // 91
    {"CPLSTN8  ", nullptr, {"PPLANE  ", nullptr, nullptr, nullptr}, 3, 3, 0, 0, 1, 0, 1, 0, 0, 983, 16, 7, -1, {-1, -1, -1, -1}},  // 92
    {"CPLSTS3 ", nullptr, {"PPLANE  ", nullptr, nullptr, nullptr}, 2, 2, 0, 0, 1, 0, 2, 0, 0, 984, 16, 7, -1, {-1, -1, -1, -1}},  // 93
    {"CPLSTS4  ", nullptr, {"PPLANE  ", nullptr, nullptr, nullptr}, 3, 2, 0, 0, 1, 0, 2, 0, 0, 985, 16, 7, -1, {-1, -1, -1, -1}},  // 94
    {"CPLSTS6 ", nullptr, {"PPLANE  ", nullptr, nullptr, nullptr}, 2, 3, 0, 0, 1, 0, 2, 0, 0, 986, 16, 7, -1, {-1, -1, -1, -1}},  // 95
    {"CPLSTS8  ", nullptr, {"PPLANE  ", nullptr, nullptr, nullptr}, 3, 3, 0, 0, 1, 0, 2, 0, 0, 987, 24, 7, -1, {-1, -1, -1, -1}},  // 96
    {"SUPER ", nullptr, {nullptr, nullptr, nullptr, nullptr}, 0, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, -1, {-1, -1, -1, -1}},  // 97
    {"UGSPE   ", nullptr, {"PGAP    ", nullptr, nullptr, nullptr}, 0, 0, 0, 0, 14, 0, 0, 0, -5, 0, 0, 0, -1, {-1, -1, -1, -1}},  // 98
    {"CBEAM3  ", "CBM3    ", {"PBEAML  ", "PBCOMP  ", "PBEAM   ", nullptr}, 1, 3, 0, 0, 4, 0, 0, 0, -4, 261, 25, 0, 69, {0, 1, -1, 2}},  // 99
    {"CGPLSTN3", nullptr, {"PPLANE  ", nullptr, nullptr, nullptr}, 2, 2, 0, 0, 1, 0, 1, 0, 0, 9901, 17, 7, -1, {-1, -1, -1, -1}},  // 100
    {"CGPLSTN4", nullptr, {"PPLANE  ", nullptr, nullptr, nullptr}, 3, 2, 0, 0, 1, 0, 1, 0, 0, 9902, 17, 7, -1, {-1, -1, -1, -1}},  // 101
    {"CGPLSTN6", nullptr, {"PPLANE  ", nullptr, nullptr, nullptr}, 2, 3, 0, 0, 1, 0, 1, 0, 0, 9903, 17, 7, -1, {-1, -1, -1, -1}},  // 102
    {"CGPLSTN8", nullptr, {"PPLANE  ", nullptr, nullptr, nullptr}, 3, 3, 0, 0, 1, 0, 1, 0, 0, 9904, 17, 7, -1, {-1, -1, -1, -1}},  // 103
    {"CPYRAMPR", nullptr, {nullptr, nullptr, nullptr, nullptr}, 5, 3, 0, 0, 1, 0, 0, 0, 0, 9946, 16, 7, -1, {-1, -1, -1, -1}},  // 104
    {"CPYRA13F", nullptr, {nullptr, nullptr, nullptr, nullptr}, 5, 3, 0, 0, 1, 0, 0, 0, 0, 9947, 16, 7, -1, {-1, -1, -1, -1}},  // 105
    {"CPYRA5FD", nullptr, {nullptr, nullptr, nullptr, nullptr}, 5, 3, 0, 0, 1, 0, 0, 0, 0, 9948, 16, 7, -1, {-1, -1, -1, -1}},  // 106
    {"CBEAR   ", nullptr, {"PBEAR   ", nullptr, nullptr, nullptr}, 1, 0, 0, 0, 9, 1, 0, 0, -4, 569, 10, 7, -1, {-1, -1, -1, -1}},  // 107
    {"CCHOCK4 ", nullptr, {"PCHOCK ", nullptr, nullptr, nullptr}, 3, 2, 0, 0, 1, 0, 3, 0, 0, 957, 16, 7, -1, {-1, -1, -1, -1}},  // 108
    {"CCHOCK8 ", nullptr, {"PCHOCK ", nullptr, nullptr, nullptr}, 3, 3, 0, 0, 1, 0, 3, 1, 0, 959, 24, 7, -1, {-1, -1, -1, -1}},  // 109
    {"CCHOCK3 ", nullptr, {"PCHOCK ", nullptr, nullptr, nullptr}, 2, 2, 0, 0, 1, 0, 3, 0, 0, 956, 16, 7, -1, {-1, -1, -1, -1}},  // 110
    {"CCHOCK6 ", nullptr, {"PCHOCK ", nullptr, nullptr, nullptr}, 2, 3, 0, 0, 1, 0, 3, 1, 0, 958, 16, 7, -1, {-1, -1, -1, -1}},  // 111
    {"CHEXCZ  ", "        ", {"PSOLCZ  ", "        ", nullptr, nullptr}, 7, 3, 0, 0, 1, 0, 0, 1, 0, 907, 24, 7, 2, {-1, -1, -1, -1}},  // 112
    {"CPENTCZ ", "        ", {"PSOLCZ  ", "        ", nullptr, nullptr}, 6, 3, 0, 0, 1, 0, 0, 1, 0, 908, 24, 7, 6, {-1, -1, -1, -1}},  // 113
    {"MICPNT  ", "        ", {nullptr, nullptr, nullptr, nullptr}, 0, 1, 0, 0, 13, 1, 0, 0, 0, 630, 14, 7, 0, {-1, -1, -1, -1}},  // 114
    {"CRODF   ", "        ", {"PMIC    ", nullptr, nullptr, nullptr}, 1, 0, 0, 0, 5, 0, 0, 0, -1, 9909, 4, 7, 9, {-1, -1, -1, -1}},  // 115
    {"CQUAD4F ", "        ", {"PMIC    ", nullptr, nullptr, nullptr}, 3, 0, 0, 0, 2, 0, 0, 0, -5, 9910, 14, 7, 1, {-1, -1, -1, -1}},  // 116
    {"CTRIA3F ", "        ", {"PMIC    ", nullptr, nullptr, nullptr}, 2, 0, 0, 0, 2, 0, 0, 0, -5, 9911, 13, 7, 4, {-1, -1, -1, -1}},  // 117
    {"CHEXAF  ", "        ", {"PMIC    ", nullptr, nullptr, nullptr}, 7, 3, 0, 0, 1, 0, 0, 1, 0, 9905, 22, 7, 2, {-1, -1, -1, -1}},  // 118
    {"CPENTAF ", "        ", {"PMIC    ", nullptr, nullptr, nullptr}, 6, 3, 0, 0, 1, 0, 0, 1, 0, 9906, 17, 7, 6, {-1, -1, -1, -1}},  // 119
    {"CTETRAF ", "        ", {"PMIC    ", nullptr, nullptr, nullptr}, 4, 3, 0, 0, 1, 0, 0, 1, 0, 9907, 12, 7, 14, {-1, -1, -1, -1}},  // 120
    {"CPYRAMF ", nullptr, {"PMIC    ", nullptr, nullptr, nullptr}, 5, 3, 0, 0, 1, 0, 0, 0, 0, 9908, 16, 7, -1, {-1, -1, -1, -1}},  // 121
    {"CBUSH1DNL", nullptr, {"PBUSH1D ", nullptr, nullptr, nullptr}, 1, 0, 0, 0, 9, 1, 0, 0, -4, 9899, 8, 7, -1, {-1, -1, -1, -1}},  // 122
    {"CELAS1NL", "CELAS1NL", {"PELAS   ", nullptr, nullptr, nullptr}, 1, 0, 0, 0, 9, 0, 0, 0, 0, 9900, 6, 7, -1, {0, 1, -1, 2}},  // 123
    {"CELAS2NL", "CELAS2NL", {nullptr, nullptr, nullptr, nullptr}, 1, 0, 0, 0, 9, 0, 0, 0, 0, 9898, 8, 7, -1, {0, -1, -1, 2}},  // 124
    {"CTRIARL ", nullptr, {"PCOMPG  ", "PCOMP   ", "PSHELL  ", "PCOMPG1 "}, 2, 0, 0, 0, 2, 0, 0, 0, -5, 1691, 13, 7, -1, {-1, -1, -1, -1}},  // 125
    {"CQUADRL ", nullptr, {"PCOMPG  ", "PCOMP   ", "PSHELL  ", "PCOMPG1 "}, 3, 0, 0, 0, 2, 0, 0, 0, -5, 1692, 14, 7, -1, {-1, -1, -1, -1}},  // 126
    {"CTRIA6L ", nullptr, {"PCOMPG  ", "PCOMP   ", "PSHELL  ", "PCOMPG1 "}, 2, 3, 0, 0, 2, 0, 0, 1, -5, 1693, 14, 7, -1, {-1, -1, -1, -1}},  // 127
    {"CQUAD8L ", nullptr, {"PCOMPG  ", "PCOMP   ", "PSHELL  ", "PCOMPG1 "}, 3, 3, 0, 0, 2, 0, 0, 1, -5, 1694, 17, 7, -1, {-1, -1, -1, -1}},  // 128
    {"CTRIARN ", nullptr, {"PCOMPG  ", "PCOMP   ", "PSHELL  ", "PLPLANE "}, 2, 0, 0, 0, 2, 0, 0, 0, -9, 9953, 13, 7, -1, {-1, -1, -1, -1}},  // 129
    {"CQUADRN ", nullptr, {"PCOMPG  ", "PCOMP   ", "PSHELL  ", "PLPLANE "}, 3, 0, 0, 0, 2, 0, 0, 0, -9, 9954, 14, 7, -1, {-1, -1, -1, -1}},  // 130
    {"CTRIA6N ", nullptr, {"PCOMPG  ", "PCOMP   ", "PSHELL  ", "PLPLANE "}, 2, 3, 0, 0, 2, 0, 0, 1, -9, 9955, 14, 7, -1, {-1, -1, -1, -1}},  // 131
    {"CQUAD8N ", nullptr, {"PCOMPG  ", "PCOMP   ", "PSHELL  ", "PLPLANE "}, 3, 3, 0, 0, 2, 0, 0, 1, -9, 9956, 17, 7, -1, {-1, -1, -1, -1}},  // 132
    {"PLOTEL3 ", nullptr, {nullptr, nullptr, nullptr, nullptr}, 2, 0, 0, 0, 12, 0, 0, 0, 0, 669, 4, 0, -1, {-1, -1, -1, -1}},  // 133
    {"PLOTEL4 ", nullptr, {nullptr, nullptr, nullptr, nullptr}, 3, 0, 0, 0, 12, 0, 0, 0, 0, 670, 5, 0, -1, {-1, -1, -1, -1}},  // 134
    {"PLOTEL6 ", nullptr, {nullptr, nullptr, nullptr, nullptr}, 6, 0, 0, 0, 12, 0, 0, 0, 0, 671, 7, 0, -1, {-1, -1, -1, -1}},  // 135
    {"PLOTEL8 ", nullptr, {nullptr, nullptr, nullptr, nullptr}, 7, 0, 0, 0, 12, 0, 0, 0, 0, 672, 9, 0, -1, {-1, -1, -1, -1}},  // 136
};
// clang-format on

namespace {

// Length without trailing blanks.
size_t ElemTableTrimmed(const char* s)
{
  // The table pads its names unevenly: "SUPER " has one blank, "CQDX9FD" none and "CPLSTN4  " two,
  // nine characters in all. Comparing trimmed lengths makes the padding irrelevant on both sides.
  // s must be a terminated string, as strlen reads up to the zero.
  size_t n = std::strlen(s);
  while (n > 0 && s[n - 1] == ' ') --n;
  // Only blanks at the end are dropped. "CBAR    " gives 4, a name of blanks alone gives 0, and a
  // leading blank, a tab or a line end still counts and will keep a name from matching.
  return n;
}

// Tells whether a row may be used for a request made in the given dialect. Both searches apply it
// to a row that matches otherwise, so a hit in another dialect is passed over and the search goes
// on. The test is not symmetric: a 0 in the row fits each request, while a 0 in the request fits
// just the rows that hold 0. CPYRAM in row 83 carries 7, so it is found for dialect 7 and not for
// 0 or 2, whereas CHEXA in row 0 carries 0 and is found for all three.
bool ElemTableDialect(const vdm_NASElemRow& r, int dialect)
{
  return r.dialect == 0 || r.dialect == dialect;
}

}  // namespace

extern "C" {

// Turns a row index into a pointer to the table's own entry, or null when the index lies outside
// the table. Since -1 is among the refused values, the result of either search can be passed on
// without a test, as long as the returned pointer is tested. The entry is constant and lives as
// long as the program, so the caller neither frees nor changes it.
const vdm_NASElemRow* vdm_NASElemTableRow(int row)
{
  return row >= 0 && row < VDM_NASELEMTABLE_ROWS ? &vdm_NASElemTable[row] : nullptr;
}

// Finds the row of a card name and returns its index, or -1. Blanks after the name are ignored in
// the argument and in the table, and the comparison is case-sensitive, so "cbar" finds nothing. A
// name that stands in several rows yields the first one whose dialect fits: CWELD is in rows 52,
// 53, 54 and 56, and because row 52 has dialect 0 it is the answer for each dialect. The other
// CWELD rows are told apart by their codes, through vdm_NASElemTableFindCode.
int vdm_NASElemTableFind(const char* card, int dialect)
{
  if (!card) return -1;
  // Taken once, as the argument stays the same for the whole walk. An empty or blank name gives 0,
  // a length no card in the table has, so such a name runs through all rows and ends in -1.
  const size_t n = ElemTableTrimmed(card);
  // The scan stops at the first hit, which makes row order part of the result. A row put in ahead
  // of others shifts the index of each row behind it, and a row with dialect 0 hides later rows of
  // the same name from this search.
  for (int k = 0; k < VDM_NASELEMTABLE_ROWS; ++k) {
    const vdm_NASElemRow& r = vdm_NASElemTable[k];
    // The lengths have to agree before the characters are compared, since strncmp over n
    // characters alone would accept a prefix. For "CQUAD" n is 5, and row 3, CQUAD4, agrees in
    // those 5 characters; its length of 6 rules it out, and the walk goes on to CQUAD in row 27.
    // With equal lengths, strncmp stops before any trailing blanks, so "CBAR" and "CBAR    " are
    // the same name. The dialect comes last and can still reject a row whose name fits.
    if (ElemTableTrimmed(r.card) == n && std::strncmp(r.card, card, n) == 0 &&
        ElemTableDialect(r, dialect))
      return k;
  }
  // Reached both for a name the table lacks and for one whose rows all belong to other dialects,
  // such as "CPYRAM" with dialect 0. The caller cannot tell the two apart.
  return -1;
}

// Finds the row of a numeric element code and returns its index, or -1. The dialect can decide
// which element a number stands for: code 569 is CWELD in row 56 for dialect 2 and CBEAR in row
// 107 for dialect 7, and with dialect 0 it is not found at all. Codes repeated within one dialect
// go to the lower row, so 261 gives CBEAM in row 6, and CBEAM3 in row 99 is reached by name.
int vdm_NASElemTableFindCode(int code, int dialect)
{
  // No code value is set apart as missing: the rows SUPER and UGSPE hold code 0, so a caller's 0
  // gives row 97 and not -1.
  for (int k = 0; k < VDM_NASELEMTABLE_ROWS; ++k)
    if (vdm_NASElemTable[k].code == code && ElemTableDialect(vdm_NASElemTable[k], dialect))
      return k;
  return -1;
}

// Packs the card name of a row into two ints of four characters each, blank-padded to eight, with
// the first character in the lowest byte. Row 5, CBAR, gives 0x52414243 and 0x20202020. The words
// have the same values on each machine, but only where the low byte comes first in memory do their
// bytes read as the text in order. words must have room for two ints; both are written whatever
// the row is.
void vdm_NASElemTableCardWords(int row, int words[2])
{
  // Set before the row is looked up so that an index outside the table, -1 included, leaves zeros
  // and not the caller's old contents. No valid row gives a zero word, because the padding is the
  // blank, 0x20, so words[0] equal to 0 marks a missing row.
  words[0] = words[1] = 0;
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  if (!r) return;
  // Unsigned, so that a character above 0x7F would enter the word as its own eight bits; a
  // negative char would be widened with ones and spoil the bytes beside it.
  unsigned char c[8];
  // Blanks go in first and the name is laid over them, so cards the table stores without full
  // padding come out like the rest: "SUPER " gets two more blanks and "CQDX9FD" one.
  std::memset(c, ' ', 8);
  // Stops at the terminator, so a short name is not read past its end, and at eight characters,
  // the room in c. The ninth character of a longer entry is left out: for "CPLSTN4  " in row 90
  // that is a blank, while "CBUSH1DNL" in row 122 is packed as "CBUSH1DN".
  for (int k = 0; k < 8 && r->card[k]; ++k) c[k] = static_cast<unsigned char>(r->card[k]);
  for (int w = 0; w < 2; ++w) {
    uint32_t v = 0;
    // Runs from the last character to the first, so each step pushes the later ones up and the
    // first character ends lowest. For "CBAR" v goes 0x52, 0x5241, 0x524142, 0x52414243. Counting
    // upwards would give the reverse order, 0x43424152. Shifts are used and not a copy of the
    // bytes, so the value does not depend on the machine's byte order.
    for (int k = 3; k >= 0; --k) v = (v << 8) | c[4 * w + k];
    // The card names are ASCII, so the top bit is clear and the value fits an int unchanged, never
    // negative.
    words[w] = static_cast<int>(v);
  }
}

}  // extern "C"
