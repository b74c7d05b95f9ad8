      * Customer master record.
           05  CUST-ID               PIC 9(8).
           05  CUST-NAME             PIC X(30).
           05  CUST-ADDRESS.
               COPY ADDRREC.
           05  CUST-OPENED.
               copy datefld.
           05  CUST-BALANCE          PIC S9(7)V99 COMP-3.
           05  CUST-ORDERS           PIC S9(4) COMP.
