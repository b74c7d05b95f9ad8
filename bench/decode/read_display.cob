      * What a shop runs today: READs each BENCH-REC of BENCH.DAT and
      * DISPLAYs its fields, separated by semicolons, a line a record.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. READ-DISPLAY.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT BENCH-FILE ASSIGN TO "BENCH.DAT"
               ORGANIZATION IS SEQUENTIAL.
       DATA DIVISION.
       FILE SECTION.
       FD  BENCH-FILE.
       COPY "bench.cpy".
       WORKING-STORAGE SECTION.
       01  WS-EOF                PIC X VALUE "N".
       01  WS-AMOUNT             PIC -9(7).99.
       01  WS-BALANCE            PIC -9(9).99.
       01  WS-COUNT              PIC -9(9).
       01  WS-BIG                PIC -9(18).
       01  WS-RATE               PIC -9(3).9(4).
       01  WS-QTY OCCURS 5 TIMES PIC -9(5).
       PROCEDURE DIVISION.
           OPEN INPUT BENCH-FILE.
           PERFORM UNTIL WS-EOF = "Y"
               READ BENCH-FILE
                   AT END MOVE "Y" TO WS-EOF
                   NOT AT END PERFORM SHOW-RECORD
               END-READ
           END-PERFORM.
           CLOSE BENCH-FILE.
           STOP RUN.
       SHOW-RECORD.
           MOVE B-AMOUNT TO WS-AMOUNT.
           MOVE B-BALANCE TO WS-BALANCE.
           MOVE B-COUNT TO WS-COUNT.
           MOVE B-BIG TO WS-BIG.
           MOVE B-RATE TO WS-RATE.
           MOVE B-QTY (1) TO WS-QTY (1).
           MOVE B-QTY (2) TO WS-QTY (2).
           MOVE B-QTY (3) TO WS-QTY (3).
           MOVE B-QTY (4) TO WS-QTY (4).
           MOVE B-QTY (5) TO WS-QTY (5).
           DISPLAY B-ID ";" B-NAME ";" WS-AMOUNT ";" WS-BALANCE
               ";" WS-COUNT ";" WS-BIG ";" WS-RATE
               ";" B-CODE (1) ";" WS-QTY (1)
               ";" B-CODE (2) ";" WS-QTY (2)
               ";" B-CODE (3) ";" WS-QTY (3)
               ";" B-CODE (4) ";" WS-QTY (4)
               ";" B-CODE (5) ";" WS-QTY (5)
               ";" B-FLAG ";" B-DATE.
