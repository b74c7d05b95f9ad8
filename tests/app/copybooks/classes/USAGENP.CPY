      * USAGE clauses that take no PICTURE
       01  UREC.
           05  U-PTR           USAGE POINTER.
           05  U-PPTR          USAGE PROCEDURE-POINTER.
           05  U-IDX           USAGE INDEX.
           05  U-CHAR          USAGE BINARY-CHAR.
           05  U-UCHAR         BINARY-CHAR UNSIGNED.
           05  U-SHORT         USAGE BINARY-SHORT SIGNED.
           05  U-LONG          USAGE IS BINARY-LONG.
           05  U-DOUBLE        BINARY-DOUBLE UNSIGNED.
           05  U-FSHORT        USAGE FLOAT-SHORT.
           05  U-FLONG         USAGE FLOAT-LONG.
           05  U-C1            USAGE COMP-1.
           05  U-C2            COMP-2.
           05  U-GRP           USAGE BINARY-LONG.
               10  U-G1.
               10  U-G2.
           05  U-PTAB          POINTER OCCURS 3.
           05  U-END           PIC X.
           05  U-IGRP          USAGE INDEX.
               10  U-I1.
               10  U-I2        OCCURS 2.
           05  U-LAST          PIC X(2).
