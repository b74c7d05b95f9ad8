      * Order header; :TAG: is the record prefix.
           05  :TAG:-NUMBER          PIC 9(8).
           05  :TAG:-DATE            PIC 9(8).
           05  ORD-QTY               PIC S9(4) COMP.
           05  ORD-QTY-OPEN          PIC S9(4) COMP.
           05  XX-STATUS             PIC X.
           05  OH-TOTAL-YY           PIC S9(9)V99 COMP-3.
           05  :TAG:-NOTE            PIC X(10)
                                     VALUE SPACES.
           05  :TAG:-FLAGS           PIC X OCCURS 4.
