      * Lower-case group USAGE and SIGN over tables, picture-less usages, SYNC
       01  q-rec usage comp.
           05  q-a             pic 9(3).
           05  q-tab           occurs 2.
               10  q-b         pic s9(5).
               10  q-in        occurs 2 times.
                   15  q-c     pic 9(2).
                   15  q-d     pic x(2) display.
           05  q-e             redefines q-tab.
               10  q-e1        pic x(3) display.
               10  q-e2        pic s9(9) sync.
           05  q-sign          sign trailing separate display.
               10  q-s1        pic s9(3).
               10              pic s9(2).
               10  q-s2        occurs 2 pic s9.
           05  q-cnt           binary-short.
           05  q-f             pic x display.
       77  q-ptr               usage pointer.
       77  q-idx               index.
       01  q2-rec.
           05  q2-a            pic x.
           05  q2-b            usage index sync.
           05  q2-c            pic x.
           05  q2-d            binary-double sync.
           05  q2-g            usage binary-short.
               10  q2-g1.
               10  q2-g2       occurs 3.
           05  q2-h            pic x.
