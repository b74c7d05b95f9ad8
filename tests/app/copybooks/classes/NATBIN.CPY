      * National pictures, binary items with an X picture
       01  NREC.
           05  N-NAT           PIC N(4).
           05  N-NAT2          PIC NN USAGE NATIONAL.
           05  N-X2C5          PIC X(2) COMP-5.
           05  N-X3C5          PIC X(3) COMP-5.
           05  N-X4C5          PIC X(4) COMP-5.
           05  N-X5C5          PIC X(5) COMP-5.
           05  N-X6C5          PIC X(6) COMP-5.
           05  N-X7C5          PIC X(7) COMP-5.
           05  N-X8C5          PIC X(8) COMP-5.
           05  N-X1CX          PIC X COMP-X.
           05  N-X3CX          PIC X(3) COMP-X.
           05  N-X5CX          PIC X(5) COMP-X.
           05  N-X7CX          PIC X(7) COMP-X.
           05  N-S4CX          PIC S9(4) COMP-X.
           05  N-U4CX          PIC 9(4) COMP-X.
           05  N-S7CX          PIC S9(7) COMP-X.
           05  N-U7CX          PIC 9(7) COMP-X.
           05  N-END           PIC X.
