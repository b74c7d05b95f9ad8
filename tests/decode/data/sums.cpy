      * An ASCII record with one amount twice: zoned and packed.
      * 20 bytes.
       01  S-REC.
           05  S-KEY             PIC X(6).
           05  S-AMOUNT          PIC S9(7)V99.
           05  S-PACKED          PIC S9(7)V99 COMP-3.
