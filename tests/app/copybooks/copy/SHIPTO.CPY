           05  SHIP-NAME             PIC X(30).
           05  SHIP-ZIP              PIC 9(5).
           05  SHIP-WEIGHT           PIC 9(5)V9 COMP-3.
