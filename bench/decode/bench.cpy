      * The benchmark's 100-byte record: zoned, packed, big-endian
      * binary, text and a table, as GnuCOBOL stores them by default
      * (binary sizes 1-2-4-8, ASCII).
       01  BENCH-REC.
           05  B-ID              PIC 9(8).
           05  B-NAME            PIC X(20).
           05  B-AMOUNT          PIC S9(7)V99.
           05  B-BALANCE         PIC S9(9)V99 COMP-3.
           05  B-COUNT           PIC S9(9) COMP.
           05  B-BIG             PIC S9(18) COMP.
           05  B-RATE            PIC S9(3)V9(4) COMP-3.
           05  B-ITEM OCCURS 5 TIMES.
               10  B-CODE        PIC X(3).
               10  B-QTY         PIC S9(5) COMP-3.
           05  B-FLAG            PIC X.
           05  B-DATE            PIC 9(8).
           05  FILLER            PIC X(2).
