      * An ASCII record of signed zoned numbers (the sign in the last
      * digit). 24 bytes.
       01  AZ-REC.
           05  AZ-KEY            PIC X(6).
           05  AZ-AMOUNT         PIC S9(4)V99.
           05  AZ-COUNT          PIC S9(4).
           05  AZ-NOTE           PIC X(8).
