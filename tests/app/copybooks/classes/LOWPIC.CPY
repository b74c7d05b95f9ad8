      * Lower-case and mixed-case pictures and clause words
       01  lowrec.
           05  a-bin           pic s9(4) comp.
           05  b-zoned         pic s9(5)v99.
           05  c-text          pic x(3).
           05  d-packed        picture is 9(5) usage is comp-3.
           05  e-binary        pic s9(9) usage binary.
           05  f-edited        pic zz,zz9.99.
           05  g-sep           pic s9(3) sign is leading separate.
           05  h-comp5         Pic 9(7) Comp-5.
           05  i-tab           pic x(2) occurs 3 times.
           05  j-redef         redefines i-tab pic 9(6).
           05  k-packed        pic sv9(3) packed-decimal.
           05  l-last          pic a(2).
