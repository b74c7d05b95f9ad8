      * Clauses separated by commas.
       01  CUSTOMER-ENTRY.
           05  CE-NAME             PIC X(20), VALUE SPACES.
           05  CE-ORDERS           OCCURS 3, INDEXED BY CE-IDX.
               10  CE-ORDER-NO     PIC 9(6), VALUE ZERO.
               10  CE-ORDER-AMT    PIC ZZ,ZZ9.99.
               10  CE-ORDER-QTY    PIC S9(4), COMP-3, VALUE ZERO.
           05  CE-LIMIT            PIC S9(5)V99, USAGE COMP-3.
           05  CE-END              PIC X, VALUE "Z".
