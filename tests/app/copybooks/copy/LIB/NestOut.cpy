           05  NEST-KEY              PIC 9(6).
           05  NEST-BODY.
               COPY NESTIN.
           05  NEST-TRAILER          PIC X(2).
