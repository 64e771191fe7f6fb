$ written by a model library, version=msc
GRID*                  1                              0.              0.
*                     0.
GRID*                  2                              1.              0.
*                     0.
GRID*                  3                              1.              1.
*                     0.
CTRIA3*                1               1               1               2
*                      3
PSHELL*                1               1             0.1
MAT1*                  1         210000.                             0.3
