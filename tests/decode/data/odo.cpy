      * A variable record: a type, a binary count, and that many entries
      * (OCCURS DEPENDING ON). 12 to 36 bytes.
       01  OD-REC.
           05  OD-TYPE           PIC X(2).
           05  OD-COUNT          PIC S9(4) COMP.
           05  OD-ENTRY OCCURS 1 TO 4 TIMES DEPENDING ON OD-COUNT.
               10  OD-NAME       PIC X(5).
               10  OD-VAL        PIC S9(5) COMP-3.
