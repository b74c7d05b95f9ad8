           05  :N:-LENGTH            PIC S9(4) COMP.
           05  :N:-TEXT              PIC X(60).
