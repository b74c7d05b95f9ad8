      * One field for each byte example of the published data formats.
      * 27 bytes.
       01  X-REC.
           05  X-PACK-POS        PIC S9(3) COMP-3.
           05  X-PACK-NEG        PIC S9(3) COMP-3.
           05  X-HALF            PIC S9(4) COMP.
           05  X-FLOAT-1         COMP-1.
           05  X-FLOAT-2         COMP-1.
           05  X-ZONED-NEG       PIC S9(3).
           05  X-ZONED-POS       PIC S9(3).
           05  X-PACK-SCALED     PIC S9(5)V99 COMP-3.
           05  X-PACK-EVEN       PIC S9(4) COMP-3.
