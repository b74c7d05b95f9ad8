      * Writes three LINE-REC records to LINES.TXT (line sequential: one
      * line each, trailing spaces dropped).
       IDENTIFICATION DIVISION.
       PROGRAM-ID. WRITE-LINES.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT LINE-FILE ASSIGN TO "LINES.TXT"
               ORGANIZATION IS LINE SEQUENTIAL.
       DATA DIVISION.
       FILE SECTION.
       FD  LINE-FILE.
       COPY "lines.cpy".
       PROCEDURE DIVISION.
           OPEN OUTPUT LINE-FILE.
           MOVE 7 TO L-ID.
           MOVE "SMITH" TO L-NAME.
           MOVE -1234.56 TO L-BALANCE.
           MOVE 15 TO L-CHANGE.
           MOVE "FIRST LINE" TO L-NOTE.
           WRITE LINE-REC.
           MOVE 8 TO L-ID.
           MOVE "JONES" TO L-NAME.
           MOVE 42.00 TO L-BALANCE.
           MOVE -300 TO L-CHANGE.
           MOVE SPACES TO L-NOTE.
           WRITE LINE-REC.
           MOVE 999 TO L-ID.
           MOVE "O'BRIEN" TO L-NAME.
           MOVE -0.07 TO L-BALANCE.
           MOVE 0 TO L-CHANGE.
           MOVE "A, ""QUOTED""" TO L-NOTE.
           WRITE LINE-REC.
           CLOSE LINE-FILE.
           STOP RUN.
