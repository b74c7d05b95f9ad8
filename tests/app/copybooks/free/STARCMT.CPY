* CUSTOMER.CPY in free format with comment lines marked by * or /
* in column 1 (the compiler reads those as program text).
*> CUSTOMER.CPY - customer master record, free format
*> One record per customer account, key CUST-ID.
*>----------------------------------------------------------------
01 CUSTOMER-RECORD.
   05 CUST-KEY.
      10 CUST-ID PIC 9(8).
      10 CUST-BRANCH PIC X(3).  *> branch code
   05 CUST-STATUS PIC X.
      88 CUST-ACTIVE VALUE 'A'.
      88 CUST-CLOSED VALUE 'C'.
      88 CUST-ON-HOLD VALUE 'H'.
   05 CUST-NAME.
      10 CUST-LAST-NAME PIC X(25).
      10 CUST-FIRST-NAME PIC X(15).
      10 CUST-INITIAL PIC X.
>>D   05 CUST-DEBUG-TRACE PIC X(40).
/
*   address block
   05 CUST-ADDRESS.
      10 CUST-STREET PIC X(30) OCCURS 2 TIMES.
      10 CUST-CITY PIC X(20).
      10 CUST-STATE PIC XX.
      10 CUST-ZIP PIC 9(5).
      10 CUST-ZIP-PLUS4 PIC 9(4).
   05 CUST-PHONE PIC 9(10).
   05 CUST-PHONE-PARTS REDEFINES CUST-PHONE.
      10 CUST-AREA-CODE PIC 999.
      10 CUST-EXCHANGE PIC 999.
      10 CUST-LINE PIC 9(4).
*    05 CUST-OLD-DATE PIC 9(6).
   05 CUST-OPEN-DATE PIC 9(8).
      *> amounts are packed
   05 CUST-CREDIT-LIMIT PIC S9(7)V99 COMP-3.
   05 CUST-BALANCE PIC S9(7)V99 COMP-3.
   05 CUST-ORDER-COUNT
      PIC S9(4) COMP.
   05 CUST-LAST-ORDERS OCCURS 5 TIMES.
      10 ORD-NUMBER PIC 9(9) COMP.
      10 ORD-DATE PIC 9(8).
      10 ORD-AMOUNT PIC S9(5)V99 COMP-3.
      10 ORD-STATE PIC X.
         88 ORD-OPEN VALUE 'O'.
         88 ORD-SHIPPED VALUE 'S'.
         88 ORD-CANCELLED VALUE 'X'.
   05 CUST-DISCOUNT-PCT PIC V999.
   05 CUST-STATEMENT-TOTAL                                                                      PIC ZZZ,ZZ9.99-.
   05 FILLER PIC X(10).
