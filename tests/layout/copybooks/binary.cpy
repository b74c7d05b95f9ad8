      * Binary counters under the byte and the word storage rule.
       01  CONTROL-COUNTERS.
           05  CC-TINY                 PIC 9(2) COMP.
           05  CC-SHORT                PIC S9(4) COMP.
           05  CC-FLAG                 PIC X.
           05  CC-SEVEN                PIC 9(7) COMP.
           05  CC-SIGNED-SEVEN         PIC S9(7) COMPUTATIONAL.
           05  CC-LONG                 PIC S9(9) BINARY.
           05  CC-TEN                  PIC 9(10) COMP-5.
           05  CC-TWELVE               PIC S9(12) COMP-4.
           05  CC-BIG                  PIC S9(18) COMP.
           05  CC-TOTALS               COMP.
               10  CC-TOTAL-IN         PIC 9(5).
               10  CC-TOTAL-OUT        PIC S9(9).
           05  CC-TABLE                OCCURS 5 TIMES.
               10  CC-ENTRY-KEY        PIC X(3).
               10  CC-ENTRY-COUNT      PIC 9(3) COMP.
           05  CC-PACKED-GROUP         COMP-3.
               10  CC-PACKED-A         PIC S9(5).
               10  CC-PACKED-B         PIC 9(2).
           05  CC-END                  PIC X.
