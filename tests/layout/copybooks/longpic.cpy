      * Edited totals and pictures written out in full.
       01  PRINT-TOTALS.
           05  PT-LABEL            PIC X(12).
           05  PT-GRAND            PIC ZZZ,ZZZ,ZZZ,ZZ9.99-.
           05  PT-COUNT            PIC 99999999999999999 COMP.
           05  PT-PACKED           PIC S999999999999999999 COMP-3.
           05  PT-TEXT             PIC XXXXXXXXXXXXXXXXXXXX.
           05  PT-SIGNED           PIC S9999999999999999V99.
           05  PT-END              PIC X.
