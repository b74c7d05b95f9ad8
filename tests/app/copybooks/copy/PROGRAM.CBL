000100 IDENTIFICATION DIVISION.
000200 PROGRAM-ID. ORDENTRY.
000300 DATA DIVISION.
000400 WORKING-STORAGE SECTION.
000500* Customer: the member copies the address and date members.
000600 01  CUSTOMER-REC.
000700     COPY CUSTREC.
000800* Order header: several pairs, one pseudo-text over two lines.
000900 01  ORDER-HDR.
001000     COPY ORDHDR REPLACING ==:TAG:== BY ==OH==
001100                           ORD-QTY BY OH-ITEM-COUNT
001200                           LEADING ==XX== BY ==OH==
001300                           TRAILING ==-YY== BY ==-AMT==
001400                           ==PIC X(10)
001500                             VALUE SPACES== BY ==PIC X(24)==.
001600* Year to date: the outer REPLACING also reaches the member
001700* that TOTALS copies (after that COPY's own REPLACING).
001800 01  YTD-TOTALS.
001900     COPY TOTALS REPLACING ==:PFX:== BY ==YTD==.
002000* History table from the library LIB.
002100 01  SALES-HISTORY.
002200     COPY HISTREC OF LIB.
002300* A member of the -I directory under a REPLACE statement.
002400     REPLACE ==:PFX:== BY ==MTD==
002500             ==:SUB:== BY ==NET==.
002600 01  MTD-TOTALS.
002700     COPY AMOUNTS.
002800     REPLACE OFF.
002900 01  AUDIT-STAMP.
003000     COPY "stamp.txt".
003100 01  BATCH-CONTROL.
003200     ++INCLUDE BATCHCTL.
003300 01  WS-END-FLAG                   PIC X.
003400 PROCEDURE DIVISION.
003500     STOP RUN.
