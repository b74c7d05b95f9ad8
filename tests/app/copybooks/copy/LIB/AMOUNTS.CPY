               10  :PFX:-:SUB:-SALES     PIC S9(9)V99 COMP-3.
               10  :PFX:-:SUB:-RETURNS   PIC S9(7)V99 COMP-3.
               10  :PFX:-:SUB:-COUNT     PIC S9(4) COMP.
