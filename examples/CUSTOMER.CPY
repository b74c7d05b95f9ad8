000010*---------------------------------------------------------------- CUSTMAST
000020* CUSTOMER.CPY - customer master record                           CUSTMAST
000030* One record per customer account, key CUST-ID.                   CUSTMAST
000040*---------------------------------------------------------------- CUSTMAST
000050 01  CUSTOMER-RECORD.                                             CUSTMAST
000060     05  CUST-KEY.                                                CUSTMAST
000070         10  CUST-ID               PIC 9(8).                      CUSTMAST
000080         10  CUST-BRANCH           PIC X(3).                      CUSTMAST
000090     05  CUST-STATUS               PIC X.                         CUSTMAST
000100         88  CUST-ACTIVE           VALUE 'A'.                     CUSTMAST
000110         88  CUST-CLOSED           VALUE 'C'.                     CUSTMAST
000120         88  CUST-ON-HOLD          VALUE 'H'.                     CUSTMAST
000130     05  CUST-NAME.                                               CUSTMAST
000140         10  CUST-LAST-NAME        PIC X(25).                     CUSTMAST
000150         10  CUST-FIRST-NAME       PIC X(15).                     CUSTMAST
000160         10  CUST-INITIAL          PIC X.                         CUSTMAST
000170     05  CUST-ADDRESS.                                            CUSTMAST
000180         10  CUST-STREET           PIC X(30) OCCURS 2 TIMES.      CUSTMAST
000190         10  CUST-CITY             PIC X(20).                     CUSTMAST
000200         10  CUST-STATE            PIC XX.                        CUSTMAST
000210         10  CUST-ZIP              PIC 9(5).                      CUSTMAST
000220         10  CUST-ZIP-PLUS4        PIC 9(4).                      CUSTMAST
000230     05  CUST-PHONE                PIC 9(10).                     CUSTMAST
000240     05  CUST-PHONE-PARTS REDEFINES CUST-PHONE.                   CUSTMAST
000250         10  CUST-AREA-CODE        PIC 999.                       CUSTMAST
000260         10  CUST-EXCHANGE         PIC 999.                       CUSTMAST
000270         10  CUST-LINE             PIC 9(4).                      CUSTMAST
000280     05  CUST-OPEN-DATE            PIC 9(8).                      CUSTMAST
000290     05  CUST-CREDIT-LIMIT         PIC S9(7)V99 COMP-3.           CUSTMAST
000300     05  CUST-BALANCE              PIC S9(7)V99 COMP-3.           CUSTMAST
000310     05  CUST-ORDER-COUNT          PIC S9(4) COMP.                CUSTMAST
000320     05  CUST-LAST-ORDERS OCCURS 5 TIMES.                         CUSTMAST
000330         10  ORD-NUMBER            PIC 9(9) COMP.                 CUSTMAST
000340         10  ORD-DATE              PIC 9(8).                      CUSTMAST
000350         10  ORD-AMOUNT            PIC S9(5)V99 COMP-3.           CUSTMAST
000360         10  ORD-STATE             PIC X.                         CUSTMAST
000370             88  ORD-OPEN          VALUE 'O'.                     CUSTMAST
000380             88  ORD-SHIPPED       VALUE 'S'.                     CUSTMAST
000390             88  ORD-CANCELLED     VALUE 'X'.                     CUSTMAST
000400     05  CUST-DISCOUNT-PCT         PIC V999.                      CUSTMAST
000410     05  CUST-STATEMENT-TOTAL      PIC ZZZ,ZZ9.99-.               CUSTMAST
000420     05  FILLER                    PIC X(10).                     CUSTMAST
