      * Counters that stand alone, before and after a record.
       77  WS-RECORD-COUNT         PIC S9(7) COMP-3.
       77  WS-EOF-FLAG             PIC X.
           88  WS-AT-END           VALUE 'Y'.
       01  WS-WORK-RECORD.
           05  WS-KEY              PIC X(10).
           05  WS-AMOUNT           PIC S9(5)V99.
       77  WS-PAGE-COUNT           PIC 9(4) COMP.
       01  WS-SECOND-RECORD.
           05  WS-TEXT             PIC X(20).
       77  WS-LINE-COUNT           PIC 99.
