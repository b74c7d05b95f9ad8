      * USAGE and SIGN on a group reach every member below it
       01  GREC                COMP.
           05  G-INNER.
               10  G-A         PIC 9(4).
               10  G-B         PIC S9(7).
               10  G-DEEP.
                   15  G-C     PIC 9(2).
               10  G-TXT       PIC X(3) DISPLAY.
               10  G-OWN       PIC S9(5) COMP-3.
               10  G-DISP      PIC 9(3) DISPLAY.
           05  G-PACK          PACKED-DECIMAL.
               10  G-P1        PIC S9(5).
               10  G-SUB.
                   15  G-P2    PIC 9(4).
           05  G-SIGN          SIGN IS LEADING SEPARATE DISPLAY.
               10  G-S1        PIC S9(3).
               10  G-S2        PIC 9(3).
               10  G-SUB2.
                   15  G-S3    PIC S9(4).
               10  G-S4        PIC S9(3) SIGN TRAILING.
           05  G-END           PIC X USAGE DISPLAY.
