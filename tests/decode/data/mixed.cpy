      * One record of every storage kind GnuCOBOL writes: text, zoned
      * (signed, unsigned, leading separate sign), packed, big-endian
      * COMP/BINARY and little-endian COMP-5 of several sizes, floats,
      * a table and a REDEFINES.
       01  MIXED-REC.
           05  M-ID              PIC 9(4).
           05  M-NAME            PIC X(10).
           05  M-AMOUNT          PIC S9(5)V99.
           05  M-RATE            PIC 9(3)V9.
           05  M-LEAD            PIC S9(3) SIGN LEADING SEPARATE.
           05  M-PACKED          PIC S9(5)V99 COMP-3.
           05  M-PACKED-U        PIC 9(3) COMP-3.
           05  M-BIN-2           PIC S9(2) COMP.
           05  M-BIN-4           PIC S9(4) COMP.
           05  M-BIN-6           PIC S9(6) COMP.
           05  M-BIN-9           PIC S9(9) BINARY.
           05  M-BIN-11          PIC S9(11) COMP.
           05  M-BIN-18          PIC S9(18) COMP.
           05  M-BIN-U           PIC 9(4) COMP.
           05  M-C5-4            PIC S9(4) COMP-5.
           05  M-C5-8            PIC 9(8) COMP-5.
           05  M-FLOAT           COMP-1.
           05  M-DOUBLE          COMP-2.
           05  M-ITEM OCCURS 3 TIMES.
               10  M-CODE        PIC X(2).
               10  M-QTY         PIC S9(3) COMP-3.
           05  M-DATE            PIC 9(8).
           05  M-DATE-R REDEFINES M-DATE.
               10  M-YEAR        PIC 9(4).
               10  M-MONTH       PIC 9(2).
               10  M-DAY         PIC 9(2).
