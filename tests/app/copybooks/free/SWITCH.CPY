000100* Starts in fixed format; directives switch it from the next line.
000200 01  SWITCH-REC.
000300     05  FIXED-PART-1          PIC X(4).                          SWITCHED
000400     >>SOURCE FORMAT IS FREE
   05 FREE-PART-1 PIC S9(4) COMP.   *> free format from here
*> A literal may hold *> and clause words; it goes on after '...'-
   05 FREE-LITERAL PIC X(40) VALUE 'USE *> FOR NOTES. '-
      'PIC 9 OCCURS 5 IS TEXT'.
>>D 05 FREE-DEBUG PIC X(9).
$SET SOURCEFORMAT"FIXED"
000500     05  FIXED-PART-2          PIC 9(5) COMP-3.                   SWITCHED
000600*    05  FIXED-COMMENTED       PIC X(7).
000700      $set sourceformat"free"
      05 FREE-PART-2 PIC X(3).
>>source fixed
000800     05  FIXED-PART-3          PIC S9(9) COMP.                    SWITCHED
000900     $SET SOURCEFORMAT"FREE"
05 FREE-PART-3 PIC 9(5) COMP.
