      * A record whose length follows its item count (OCCURS DEPENDING
      * ON): 8 bytes of key and count, then 8 bytes per item.
       01  VAR-REC.
           05  V-KEY             PIC X(6).
           05  V-COUNT           PIC 9(2).
           05  V-ITEM OCCURS 1 TO 5 TIMES DEPENDING ON V-COUNT.
               10  V-CODE        PIC X(3).
               10  V-AMT         PIC S9(7)V99 COMP-3.
