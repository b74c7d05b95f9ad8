      * Rate tables: aligned binary fields in nested tables
       01.
           05  rt-hdr          pic x(3).
           05  rt-hdr-n        redefines rt-hdr pic 9(3).
       01  rt-table.
           05  rt-flag         pic x.
               88  rt-on       value 'Y'.
               88  rt-off      value 'N'.
           05  rt-zone         occurs 2.
               10  rt-code     pic x.
               10  rt-band     occurs 3.
                   15  rt-lo   pic s9(4) comp sync.
                   15  rt-mark pic x.
                       88  rt-marked value '*'.
               10  rt-rate     pic 9(5) comp sync.
               10  rt-scale    pic 99ppp.
           05  rt-view         redefines rt-zone.
               10  rt-v-all    pic x(10).
           05  rt-cnt          pic 9(2).
           05  rt-ext          occurs 1 to 3 depending on rt-cnt.
               10  rt-e-ptr    pointer sync.
               10  rt-e-tag    pic x(2).
