       IDENTIFICATION DIVISION.
       PROGRAM-ID. KARTONLY.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
      * Members found only when the extension .copy is tried, letter
      * case is ignored, and a nested member is looked for beside the
      * member that copies it (run without -I).
       01  PHONE-REC.
           COPY PHONE.
       01  NOTE-REC.
           COPY NOTEREC REPLACING ==:N:== BY ==NOTE==.
       01  SHIP-TO.
           copy shipto.
       01  NESTED-REC.
           COPY NESTOUT OF LIB.
       PROCEDURE DIVISION.
           STOP RUN.
