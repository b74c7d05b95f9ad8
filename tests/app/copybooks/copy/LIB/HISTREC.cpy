           05  HIST-COUNT            PIC S9(4) COMP.
           05  HIST-ENTRY            OCCURS 12 TIMES.
               10  HIST-MONTH        PIC 99.
               10  HIST-SALES        PIC S9(7)V99 COMP-3.
               10  HIST-UNITS        PIC 9(5) COMP.
