           05  BATCH-NUMBER          PIC 9(6) COMP-3.
           05  BATCH-RECORDS         PIC 9(7) COMP.
