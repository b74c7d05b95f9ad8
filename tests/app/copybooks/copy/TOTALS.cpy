           05  :PFX:-PERIOD          PIC 9(6).
           05  :PFX:-GROSS.
               COPY AMOUNTS REPLACING ==:SUB:== BY ==GROSS==.
           05  :PFX:-DISC.
               COPY AMOUNTS REPLACING ==:SUB:== BY ==DISC==
                                      ==S9(4) COMP== BY ==S9(9) COMP==.
