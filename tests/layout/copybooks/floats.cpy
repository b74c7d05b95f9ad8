      * Rates kept in floating point: no PICTURE on COMP-1 and COMP-2.
       01  RATE-TABLE.
           05  RATE-CODE           PIC X(4).
           05  RATE-VALUE          COMP-1.
           05  RATE-FACTOR         USAGE IS COMP-2.
           05  RATE-HISTORY        OCCURS 3 TIMES.
               10  HIST-RATE       COMPUTATIONAL-1.
               10  HIST-YEAR       PIC 9(4).
           05  RATE-FLAG           PIC X.
