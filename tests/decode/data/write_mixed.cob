      * Writes three MIXED-REC records with known values to MIXED.DAT
      * (record sequential, fixed length).
       IDENTIFICATION DIVISION.
       PROGRAM-ID. WRITE-MIXED.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT MIXED-FILE ASSIGN TO "MIXED.DAT"
               ORGANIZATION IS SEQUENTIAL.
       DATA DIVISION.
       FILE SECTION.
       FD  MIXED-FILE.
       COPY "mixed.cpy".
       PROCEDURE DIVISION.
           OPEN OUTPUT MIXED-FILE.
           MOVE 1 TO M-ID.
           MOVE "ALPHA" TO M-NAME.
           MOVE -12.50 TO M-AMOUNT.
           MOVE 12.5 TO M-RATE.
           MOVE -7 TO M-LEAD.
           MOVE 12345.67 TO M-PACKED.
           MOVE 123 TO M-PACKED-U.
           MOVE -1 TO M-BIN-2.
           MOVE 1234 TO M-BIN-4.
           MOVE -123456 TO M-BIN-6.
           MOVE 987654321 TO M-BIN-9.
           MOVE -12345678901 TO M-BIN-11.
           MOVE 123456789012345678 TO M-BIN-18.
           MOVE 9999 TO M-BIN-U.
           MOVE -2 TO M-C5-4.
           MOVE 12345678 TO M-C5-8.
           MOVE 1.5 TO M-FLOAT.
           MOVE -118.625 TO M-DOUBLE.
           MOVE "AA" TO M-CODE (1).
           MOVE 1 TO M-QTY (1).
           MOVE "BB" TO M-CODE (2).
           MOVE -22 TO M-QTY (2).
           MOVE "CC" TO M-CODE (3).
           MOVE 333 TO M-QTY (3).
           MOVE 20240229 TO M-DATE.
           WRITE MIXED-REC.
           MOVE 2 TO M-ID.
           MOVE "BETA GAMMA" TO M-NAME.
           MOVE 99999.99 TO M-AMOUNT.
           MOVE 0 TO M-RATE.
           MOVE 999 TO M-LEAD.
           MOVE -0.01 TO M-PACKED.
           MOVE 0 TO M-PACKED-U.
           MOVE 99 TO M-BIN-2.
           MOVE -1 TO M-BIN-4.
           MOVE 999999 TO M-BIN-6.
           MOVE -999999999 TO M-BIN-9.
           MOVE 99999999999 TO M-BIN-11.
           MOVE -999999999999999999 TO M-BIN-18.
           MOVE 0 TO M-BIN-U.
           MOVE 32767 TO M-C5-4.
           MOVE 99999999 TO M-C5-8.
           MOVE -0.25 TO M-FLOAT.
           MOVE 0.1 TO M-DOUBLE.
           MOVE "x1" TO M-CODE (1).
           MOVE -999 TO M-QTY (1).
           MOVE "y2" TO M-CODE (2).
           MOVE 0 TO M-QTY (2).
           MOVE "z3" TO M-CODE (3).
           MOVE 999 TO M-QTY (3).
           MOVE 19991231 TO M-DATE.
           WRITE MIXED-REC.
           MOVE 3 TO M-ID.
           MOVE SPACES TO M-NAME.
           MOVE -99999.99 TO M-AMOUNT.
           MOVE 999.9 TO M-RATE.
           MOVE -999 TO M-LEAD.
           MOVE -99999.99 TO M-PACKED.
           MOVE 999 TO M-PACKED-U.
           MOVE 0 TO M-BIN-2.
           MOVE 0 TO M-BIN-4.
           MOVE 0 TO M-BIN-6.
           MOVE 1 TO M-BIN-9.
           MOVE -1 TO M-BIN-11.
           MOVE -1 TO M-BIN-18.
           MOVE 1 TO M-BIN-U.
           MOVE -32768 TO M-C5-4.
           MOVE 1 TO M-C5-8.
           MOVE 0 TO M-FLOAT.
           MOVE 10000000000 TO M-DOUBLE.
           MOVE "  " TO M-CODE (1).
           MOVE 0 TO M-QTY (1).
           MOVE "Q " TO M-CODE (2).
           MOVE 5 TO M-QTY (2).
           MOVE " R" TO M-CODE (3).
           MOVE -5 TO M-QTY (3).
           MOVE 20000101 TO M-DATE.
           WRITE MIXED-REC.
           CLOSE MIXED-FILE.
           STOP RUN.
