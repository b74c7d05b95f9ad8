      * Customer master record.
       01  CUSTOMER-RECORD.
           05  CUST-ID                 PIC 9(8).
           05  CUST-STATUS             PIC X.
               88  CUST-ACTIVE         VALUE "A".
               88  CUST-CLOSED         VALUE "C".
           05  CUST-NAME.
               10  CUST-LAST           PIC X(20).
               10  CUST-FIRST          PIC X(15).
               10  CUST-INITIAL        PIC X.
           05  CUST-ADDRESS.
               10  CUST-STREET         PIC X(30).
               10  CUST-CITY           PIC X(20).
               10  CUST-ZIP            PIC 9(5).
           05  CUST-ADDRESS-LINES REDEFINES CUST-ADDRESS.
               10  CUST-ADDR-LINE      PIC X(55).
           05  CUST-BIRTH-DATE         PIC 9(8).
           05  CUST-BIRTH-PARTS REDEFINES CUST-BIRTH-DATE.
               10  CUST-BIRTH-YYYY     PIC 9(4).
               10  CUST-BIRTH-MM       PIC 99.
               10  CUST-BIRTH-DD       PIC 99.
           05  CUST-BALANCE            PIC S9(9)V99 COMP-3.
           05  CUST-CREDIT-LIMIT       PIC S9(7)V99
                                       SIGN IS LEADING SEPARATE.
           05  CUST-ADJUSTMENT         PIC S9(5) SIGN TRAILING SEPARATE.
           05  CUST-HISTORY            OCCURS 12 TIMES.
               10  HIST-MONTH          PIC 99.
               10  HIST-PAYMENTS       OCCURS 4 TIMES.
                   15  HIST-PAY-AMT    PIC S9(7)V99 COMP-3.
                   15  HIST-PAY-CODE   PIC XX.
               10  HIST-LATE-FLAG      PIC X.
                   88  HIST-WAS-LATE   VALUE "Y".
           05  CUST-PHONE              PIC X(10).
           05  CUST-PHONE-NUM REDEFINES CUST-PHONE PIC 9(10).
           05  FILLER                  PIC X(5).
           05  CUST-LAST-CHANGE        PIC 9(8).
