      * A text record: names, a zoned amount with its sign in the last
      * digit, one with a trailing sign byte, and a free-text note.
       01  LINE-REC.
           05  L-ID              PIC 9(3).
           05  L-NAME            PIC X(8).
           05  L-BALANCE         PIC S9(4)V99.
           05  L-CHANGE          PIC S9(3) SIGN TRAILING SEPARATE.
           05  L-NOTE            PIC X(12).
