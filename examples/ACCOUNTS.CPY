      * Accounts of a branch extract: EBCDIC (code page 037), fixed
      * records of 50 bytes, as a mainframe job writes them.
       01  ACCOUNT-RECORD.
           05  ACCT-ID             PIC 9(8).
           05  ACCT-NAME           PIC X(20).
           05  ACCT-TYPE           PIC X.
               88  ACCT-CHECKING   VALUE 'C'.
               88  ACCT-SAVINGS    VALUE 'S'.
           05  ACCT-BALANCE        PIC S9(7)V99 COMP-3.
           05  ACCT-OPENED.
               10  ACCT-OPENED-YEAR  PIC 9(4).
               10  ACCT-OPENED-MONTH PIC 99.
               10  ACCT-OPENED-DAY   PIC 99.
           05  ACCT-TXN-COUNT      PIC S9(4) COMP.
           05  ACCT-RATE           PIC SV9(4).
           05  ACCT-BRANCH         PIC X(2).
