      * Tables with REDEFINES of other lengths, SYNC items and group USAGE
       01  P1REC.
           05  P1-A            PIC X.
           05  P1-TAB          OCCURS 2.
               10  P1-T1       PIC X(3).
               10  P1-T2       REDEFINES P1-T1 PIC 9(5).
               10  P1-T3       PIC S9(4) COMP SYNC.
               10  P1-GRP      COMP-3.
                   15  P1-G1   PIC S9(5).
                   15  P1-G2   OCCURS 2.
                       20  P1-G3 PIC 9(3).
               10  P1-T4       PIC X.
           05  P1-B            PIC X(2).
           05  P1-C            REDEFINES P1-B.
               10  PIC X.
               10  P1-C2       PIC X(3).
                   88  P1-C2-ON VALUE 'YES'.
           05  P1-PTR          POINTER OCCURS 2 SYNC.
           05  P1-END          PIC X.
       01  P2REC.
           05  P2-A            PIC X.
           05  P2-TAB          OCCURS 3.
               10  P2-S        PIC S9(9) COMP-5 SYNC.
               10  P2-IN.
                   15  P2-I1   PIC X.
                   15  P2-I2   PIC S9(4) BINARY SYNC.
               10  P2-X        PIC X.
           05  P2-Z            PIC X.
