      * Scaling positions (P) in numeric pictures
       01  PREC.
           05  P-TRAIL         PIC 999PPP.
           05  P-BIN           PIC 9(3)PPP COMP.
           05  P-LEAD          PIC PPP999.
           05  P-SLEAD         PIC SVPPP99.
           05  P-PACK          PIC S9(5)P(4) COMP-3.
           05  P-REP           PIC P(3)99.
           05  P-BIN2          PIC S9(4)PP BINARY.
           05  P-BIN9          PIC 9(9)P(6) COMP-5.
           05  P-SEP           PIC S99PP SIGN TRAILING SEPARATE.
           05  P-END           PIC X.
