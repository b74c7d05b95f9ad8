      * Account record: group usage and sign, unnamed entries, tables
       01  ACCT-REC.
           05  ACCT-ID         PIC X(6).
           05                  PIC X(2).
           05  ACCT-NAME       PIC N(5).
           05  ACCT-LINK       USAGE POINTER.
           05  ACCT-NUMS       COMP-5.
               10  ACCT-N1     PIC S9(4).
               10  ACCT-NSUB.
                   15  ACCT-N2 PIC 9(7).
           05  ACCT-FLAGS      PIC X(3) COMP-X.
           05  ACCT-BAL        SIGN LEADING SEPARATE.
               10  ACCT-B1     PIC S9(5)V99.
                   88  ACCT-ZERO VALUE ZERO.
               10  ACCT-B2     PIC 9(4).
           05  ACCT-CNT        BINARY-SHORT.
           05  ACCT-HIST       OCCURS 1 TO 4 DEPENDING ON ACCT-CNT.
               10  ACCT-H-CODE PIC XX.
               10  PIC X.
               10  ACCT-H-AMT  PIC S9(4)PP COMP SYNC.
               10  ACCT-H-IDX  USAGE INDEX.
               10  ACCT-H-ALT  REDEFINES ACCT-H-IDX PIC X(6).
               10  ACCT-H-END  PIC X.
