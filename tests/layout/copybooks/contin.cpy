      * Message texts continued over two lines, and a continued name.
       01  MESSAGE-TABLE.
           05  MSG-OPEN            PIC X(70) VALUE "CUSTOMER FILE COU
      -        "LD NOT BE OPENED - CHECK THE FILE NAME. PROGRAM ENDS.".
           05  MSG-CODE            PIC 9(3).
           05  MSG-CLOSE           PIC X(40) VALUE "FILE CLOSED. PIC
      -        "TURE OCCURS 9 REDEFINES".
           05  MSG-CUSTOMER-BAL
      -        ANCE                PIC S9(7)V99 COMP-3.
           05  MSG-END             PIC X.
