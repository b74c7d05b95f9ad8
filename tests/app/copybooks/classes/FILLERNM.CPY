      * Entries without a data name are FILLER
       01  FREC.
           05  F-A             PIC X(4).
           05  REDEFINES F-A   PIC 9(4).
           05                  PIC X(3).
           05  PICTURE 9(2).
           05  OCCURS 2        PIC X(2).
           05  VALUE 'AB'      PIC X(2).
           05  USAGE COMP      PIC S9(4).
           05  COMP-3          PIC S9(5).
           05  BINARY-LONG.
           05  POINTER.
           05  SIGN LEADING SEPARATE PIC S9(3).
           05  SYNC            PIC S9(9) COMP.
           05  JUST RIGHT      PIC X(3).
           05  BLANK WHEN ZERO PIC 9(2).
           05  F-B             PIC X.
           05.
               10  F-C         PIC X(2).
               10              PIC X.
               10  F-D         PIC X.
           05  FILLER          PIC X(2).
           05  F-E             PIC X.
