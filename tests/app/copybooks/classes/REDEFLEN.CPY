      * REDEFINES of a different length below level 01
       01  RREC.
           05  R-A             PIC X(10).
           05  R-B             REDEFINES R-A PIC X(4).
           05  R-C             REDEFINES R-A PIC X(12).
           05  R-D             REDEFINES R-A PIC X(6).
           05  R-E             PIC X(2).
           05  R-G.
               10  R-G1        PIC X(6).
               10  R-G2        PIC X(2).
           05  R-H             REDEFINES R-G.
               10  R-H1        PIC X(3).
               10  R-H2        PIC X(1).
           05  R-K             REDEFINES R-G.
               10  R-K1        PIC X(5).
               10  R-K2        PIC X(6).
           05  R-Z             PIC X.
