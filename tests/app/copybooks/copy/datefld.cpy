               10  OPENED-YYYY       PIC 9(4).
               10  OPENED-MM         PIC 99.
               10  OPENED-DD         PIC 99.
