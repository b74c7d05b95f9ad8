      * Floating-point USAGE on groups, pointers, and USAGE passed down.
       01  FREC.
           05  FGRP USAGE COMP-2.
               10  FA.
               10  FB.
           05  FGRP1 COMP-1.
               10  FC.
           05  PP USAGE PROGRAM-POINTER.
           05  PT USAGE POINTER.
           05  TAIL PIC X.
       01  FREC2.
           05  G COMPUTATIONAL-1.
               10  A.
               10  S COMPUTATIONAL-2.
                   15  S1.
               10  T OCCURS 2.
                   15  T1.
                   15  T2.
           05  H FLOAT-LONG.
               10  H1.
           05  K FLOAT-SHORT.
               10  K1.
                   15  K11.
           05  Z PIC X.
       01  UREC USAGE COMP.
           05  U1 PIC 9(4).
           05  UG.
               10  U2 PIC 9(4).
           05  U3 PIC 9(4) DISPLAY.
