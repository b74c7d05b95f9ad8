      * A mainframe extract record: text, zoned decimal with the sign in
      * the last and in the first byte, packed decimal of odd and even
      * digit counts, halfword, fullword and doubleword binary, and the
      * two hexadecimal floats. 62 bytes.
       01  EB-REC.
           05  E-TEXT            PIC X(12).
           05  E-ZONED           PIC S9(5)V99.
           05  E-ZONED-U         PIC 9(4).
           05  E-ZONED-L         PIC S9(3) SIGN LEADING.
           05  E-PACKED          PIC S9(7)V99 COMP-3.
           05  E-PACKED-E        PIC S9(4) COMP-3.
           05  E-BIN-H           PIC S9(4) COMP.
           05  E-BIN-F           PIC S9(9) COMP.
           05  E-BIN-D           PIC S9(18) COMP.
           05  E-BIN-U           PIC 9(4) COMP.
           05  E-HFLOAT          COMP-1.
           05  E-DFLOAT          COMP-2.
