      * A record of 100,000 bytes and more: a large table in a group.
       01  BIG-RECORD.
           05  BIG-HEADER              PIC X(10).
           05  BIG-TABLE.
               10  BIG-ENTRY           OCCURS 2000 TIMES.
                   15  BIG-KEY         PIC X(10).
                   15  BIG-DATA        PIC X(38).
                   15  BIG-COUNT       PIC S9(4) COMP.
           05  BIG-TRAILER             PIC X(5).
