       identification division.
       program-id. lowprog.
       data division.
       working-storage section.
       01  ws-rec.
           05  ws-count        pic s9(4) comp.
           05  ws-amount       pic s9(5)v99 comp-3.
           05  ws-name         pic x(10).
       77  ws-flag             pic x.
           88  ws-done         value 'y'.
       procedure division.
           move 1 to ws-count
           display ws-name.
           goback.
