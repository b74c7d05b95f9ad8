      * SYNCHRONIZED binary items: alignment and slack bytes
       01  SREC.
           05  S-A             PIC X.
           05  S-HALF          PIC S9(4) COMP SYNC.
           05  S-B             PIC X.
           05  S-FULL          PIC S9(9) BINARY SYNCHRONIZED.
           05  S-C             PIC X.
           05  S-DBL           PIC S9(18) COMP-5 SYNC.
           05  S-D             PIC X.
           05  S-ODD           PIC 9(7) COMP SYNC.
           05  S-E             PIC X.
           05  S-FLT           COMP-1 SYNC.
           05  S-PTR           POINTER SYNC.
           05  S-PACK          PIC S9(3) COMP-3 SYNC.
           05  S-GRP.
               10  S-G1        PIC X(3).
               10  S-G2        PIC S9(9) COMP SYNC.
               10  S-G3        PIC X.
           05  S-TAB           OCCURS 3 TIMES.
               10  S-T1        PIC X(2).
               10  S-T2        PIC S9(9) COMP SYNC.
               10  S-T3        PIC S9(4) COMP SYNC.
               10  S-T4        PIC X.
           05  S-F             PIC X.
