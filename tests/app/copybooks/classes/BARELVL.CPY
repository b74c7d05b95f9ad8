      * Bare level numbers closing their entry in Area A
       01.
           05  B-A             PIC X(3).
           05  B-B             PIC 9(4).
       01  BREC2.
           05  B-C             PIC X(2).
           05.
               10  B-D         PIC X(5).
           05  B-E             PIC X.
       01.
           05  B-F             PIC S9(4) COMP.
       01  BREC4.
           05  B-G             PIC X(4).
