      * Order record: redefined groups, nested tables, scaled amounts
       01  ord-rec.
           05  ord-count       pic s9(4) comp.
           05  ord-key.
               10  ord-branch  pic x(3).
               10  ord-seq     pic 9(5)ppp comp-3.
           05  ord-alt-key     redefines ord-key.
               10  ord-alt-all pic x(2).
           05  ord-wide-key    redefines ord-key.
               10  ord-w1      pic x(6).
               10  ord-w2      pic 9(3)pp.
                   88  ord-w2-zero value zero.
           05  ord-status      pic x.
               88  ord-open    value 'O'.
               88  ord-closed  value 'C'.
           05  ord-lines       occurs 2 times.
               10  ord-item    pic x(4).
               10  ord-qty     pic 999ppp.
               10  ord-parts   occurs 3.
                   15  ord-part    pic x(2).
                   15  ord-alt-part redefines ord-part pic 9(3).
                   15  ord-wt      pic 9(6) comp.
           05  ord-total       pic s9(7)v99 comp-3.
           05  ord-tail        redefines ord-total.
               10  ord-t1      pic x(2).
               10  ord-t2      pic x(6).
           05  ord-end         pic x.
