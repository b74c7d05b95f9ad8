      * Variable tables, allocated at their largest.
       01  ORDER-HEADER.
           05  OH-NUMBER           PIC 9(8).
           05  OH-LINE-COUNT       PIC 9(3).
           05  OH-LINE             OCCURS 1 TO 50 TIMES
                                   DEPENDING ON OH-LINE-COUNT.
               10  OL-ITEM         PIC X(8).
               10  OL-QTY          PIC S9(5) COMP-3.
       01  NOTE-RECORD.
           05  NR-COUNT            PIC 99.
           05  NR-TEXT             PIC X(20)
                                   OCCURS 0 to 12 depending on NR-COUNT.
