      * Writes four VAR-REC records of 1, 5, 2 and 3 items to
      * VARYING.DAT (record sequential, variable length: each record
      * after a 4-byte header holding its length).
       IDENTIFICATION DIVISION.
       PROGRAM-ID. WRITE-VARYING.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT VAR-FILE ASSIGN TO "VARYING.DAT"
               ORGANIZATION IS SEQUENTIAL.
       DATA DIVISION.
       FILE SECTION.
       FD  VAR-FILE
           RECORD IS VARYING IN SIZE FROM 16 TO 48 CHARACTERS.
       COPY "varying.cpy".
       WORKING-STORAGE SECTION.
       01  WS-I                  PIC 9(2).
       PROCEDURE DIVISION.
           OPEN OUTPUT VAR-FILE.
           MOVE "K00001" TO V-KEY.
           MOVE 1 TO V-COUNT.
           MOVE "ONE" TO V-CODE (1).
           MOVE 1.01 TO V-AMT (1).
           WRITE VAR-REC.
           MOVE "K00002" TO V-KEY.
           MOVE 5 TO V-COUNT.
           PERFORM VARYING WS-I FROM 1 BY 1 UNTIL WS-I > 5
               MOVE "ITM" TO V-CODE (WS-I)
               COMPUTE V-AMT (WS-I) = WS-I * -1111111.11
           END-PERFORM.
           WRITE VAR-REC.
           MOVE "K00003" TO V-KEY.
           MOVE 2 TO V-COUNT.
           MOVE "AB" TO V-CODE (1).
           MOVE 0 TO V-AMT (1).
           MOVE "CD" TO V-CODE (2).
           MOVE 9999999.99 TO V-AMT (2).
           WRITE VAR-REC.
           MOVE "K00004" TO V-KEY.
           MOVE 3 TO V-COUNT.
           MOVE "X" TO V-CODE (1).
           MOVE -0.5 TO V-AMT (1).
           MOVE "Y" TO V-CODE (2).
           MOVE 12 TO V-AMT (2).
           MOVE "Z" TO V-CODE (3).
           MOVE -9999999.99 TO V-AMT (3).
           WRITE VAR-REC.
           CLOSE VAR-FILE.
           STOP RUN.
