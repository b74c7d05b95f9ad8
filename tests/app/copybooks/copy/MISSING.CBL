       IDENTIFICATION DIVISION.
       PROGRAM-ID. MISSING.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
      * ORDLINES exists nowhere on the search path.
       01  ORDER-REC.
           05  ORD-ID                PIC 9(8).
           COPY ORDLINES.
           05  ORD-TOTAL             PIC S9(7)V99 COMP-3.
       01  BATCH-CONTROL.
           COPY BATCHCTL.
       01  WS-END-FLAG               PIC X.
       PROCEDURE DIVISION.
           STOP RUN.
