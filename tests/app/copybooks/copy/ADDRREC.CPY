               10  ADDR-STREET       PIC X(30) OCCURS 2.
               10  ADDR-CITY         PIC X(20).
               10  ADDR-ZIP          PIC 9(5).
               10  ADDR-ZIP-NUM REDEFINES ADDR-ZIP
                                     PIC 9(5) COMP.
