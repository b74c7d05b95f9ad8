      * Binary items of 1 to 18 digits under the three storage rules.
       01  BINARY-SIZES.
           05  UC01  PIC 9(1) COMP.
           05  SC01  PIC S9(1) COMP.
           05  SB01  PIC S9(1) BINARY.
           05  UG01  PIC 9(1) COMP-4.
           05  UX01  PIC 9(1) COMP-X.
           05  XX01  PIC X.
           05  UC02  PIC 9(2) COMP.
           05  SC02  PIC S9(2) COMP.
           05  SB02  PIC S9(2) BINARY.
           05  UG02  PIC 9(2) COMP-4.
           05  UX02  PIC 9(2) COMP-X.
           05  XX02  PIC X.
           05  UC03  PIC 9(3) COMP.
           05  SC03  PIC S9(3) COMP.
           05  SB03  PIC S9(3) BINARY.
           05  UG03  PIC 9(3) COMP-4.
           05  SF03  PIC S9(3) COMP-5.
           05  UX03  PIC 9(3) COMP-X.
           05  XX03  PIC X.
           05  UC04  PIC 9(4) COMP.
           05  SC04  PIC S9(4) COMP.
           05  SB04  PIC S9(4) BINARY.
           05  UG04  PIC 9(4) COMP-4.
           05  SF04  PIC S9(4) COMP-5.
           05  UX04  PIC 9(4) COMP-X.
           05  XX04  PIC X.
           05  UC05  PIC 9(5) COMP.
           05  SC05  PIC S9(5) COMP.
           05  SB05  PIC S9(5) BINARY.
           05  UG05  PIC 9(5) COMP-4.
           05  SF05  PIC S9(5) COMP-5.
           05  UX05  PIC 9(5) COMP-X.
           05  XX05  PIC X.
           05  UC06  PIC 9(6) COMP.
           05  SC06  PIC S9(6) COMP.
           05  SB06  PIC S9(6) BINARY.
           05  UG06  PIC 9(6) COMP-4.
           05  SF06  PIC S9(6) COMP-5.
           05  UX06  PIC 9(6) COMP-X.
           05  XX06  PIC X.
           05  UC07  PIC 9(7) COMP.
           05  SC07  PIC S9(7) COMP.
           05  SB07  PIC S9(7) BINARY.
           05  UG07  PIC 9(7) COMP-4.
           05  SF07  PIC S9(7) COMP-5.
           05  UX07  PIC 9(7) COMP-X.
           05  XX07  PIC X.
           05  UC08  PIC 9(8) COMP.
           05  SC08  PIC S9(8) COMP.
           05  SB08  PIC S9(8) BINARY.
           05  UG08  PIC 9(8) COMP-4.
           05  SF08  PIC S9(8) COMP-5.
           05  UX08  PIC 9(8) COMP-X.
           05  XX08  PIC X.
           05  UC09  PIC 9(9) COMP.
           05  SC09  PIC S9(9) COMP.
           05  SB09  PIC S9(9) BINARY.
           05  UG09  PIC 9(9) COMP-4.
           05  SF09  PIC S9(9) COMP-5.
           05  UX09  PIC 9(9) COMP-X.
           05  XX09  PIC X.
           05  UC10  PIC 9(10) COMP.
           05  SC10  PIC S9(10) COMP.
           05  SB10  PIC S9(10) BINARY.
           05  UG10  PIC 9(10) COMP-4.
           05  SF10  PIC S9(10) COMP-5.
           05  UX10  PIC 9(10) COMP-X.
           05  XX10  PIC X.
           05  UC11  PIC 9(11) COMP.
           05  SC11  PIC S9(11) COMP.
           05  SB11  PIC S9(11) BINARY.
           05  UG11  PIC 9(11) COMP-4.
           05  SF11  PIC S9(11) COMP-5.
           05  UX11  PIC 9(11) COMP-X.
           05  XX11  PIC X.
           05  UC12  PIC 9(12) COMP.
           05  SC12  PIC S9(12) COMP.
           05  SB12  PIC S9(12) BINARY.
           05  UG12  PIC 9(12) COMP-4.
           05  SF12  PIC S9(12) COMP-5.
           05  UX12  PIC 9(12) COMP-X.
           05  XX12  PIC X.
           05  UC13  PIC 9(13) COMP.
           05  SC13  PIC S9(13) COMP.
           05  SB13  PIC S9(13) BINARY.
           05  UG13  PIC 9(13) COMP-4.
           05  SF13  PIC S9(13) COMP-5.
           05  UX13  PIC 9(13) COMP-X.
           05  XX13  PIC X.
           05  UC14  PIC 9(14) COMP.
           05  SC14  PIC S9(14) COMP.
           05  SB14  PIC S9(14) BINARY.
           05  UG14  PIC 9(14) COMP-4.
           05  SF14  PIC S9(14) COMP-5.
           05  UX14  PIC 9(14) COMP-X.
           05  XX14  PIC X.
           05  UC15  PIC 9(15) COMP.
           05  SC15  PIC S9(15) COMP.
           05  SB15  PIC S9(15) BINARY.
           05  UG15  PIC 9(15) COMP-4.
           05  SF15  PIC S9(15) COMP-5.
           05  UX15  PIC 9(15) COMP-X.
           05  XX15  PIC X.
           05  UC16  PIC 9(16) COMP.
           05  SC16  PIC S9(16) COMP.
           05  SB16  PIC S9(16) BINARY.
           05  UG16  PIC 9(16) COMP-4.
           05  SF16  PIC S9(16) COMP-5.
           05  UX16  PIC 9(16) COMP-X.
           05  XX16  PIC X.
           05  UC17  PIC 9(17) COMP.
           05  SC17  PIC S9(17) COMP.
           05  SB17  PIC S9(17) BINARY.
           05  UG17  PIC 9(17) COMP-4.
           05  SF17  PIC S9(17) COMP-5.
           05  UX17  PIC 9(17) COMP-X.
           05  XX17  PIC X.
           05  UC18  PIC 9(18) COMP.
           05  SC18  PIC S9(18) COMP.
           05  SB18  PIC S9(18) BINARY.
           05  UG18  PIC 9(18) COMP-4.
           05  SF18  PIC S9(18) COMP-5.
           05  UX18  PIC 9(18) COMP-X.
           05  XX18  PIC X.
