               10  NEST-QTY          PIC S9(9) COMP.
               10  NEST-PRICE        PIC S9(5)V99 COMP-3.
