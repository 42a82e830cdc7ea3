// The input handlers' small modal windows posed from their view descriptions: the rename, group-photo, summary,
// rotation, sort, apply-to-all, erase, ID and base-name windows. The handlers ask them through the window call of
// InputHandlerCalls (tests script its answers); the station's start-up installs PoseInputHandlerWindow there.
// What a handler hands over in the preset goes into the window's fields before it is posed, and what the operator
// left there comes back in the answer:
//   rename 1007      'curn' and 'name' <- text; 'name' -> text; frame in and out (all zeros: the description's)
//   base name 1091   'stno' <- number1, 'bsnm' <- text; both back
//   group 1184       'stat' -> number1
//   summary 1214     'num1' 'num2' 'num3' <- number1 number2 number3
//   rotation 1247    cluster 'sele' <- selection; 'sele' -> selection, cluster 'rota' -> cluster
//   ID 1281          'num1' takes number1 characters, 'txt1' <- text, 'txt2' <- title; 'num1' -> number1
//   apply 1810       'sele' as above, 'defo' titled with title when one is given; 'sele', 'rota' back
//   apply 1813       'sele' as above; 'sele' and the check boxes 'sel1' 'sel2' 'sel3' -> box1 box2 box3
//   apply 1825       'sele' as above
//   sort 1820        pop-ups 'fld1' <- number1 and 'fld2' <- cluster (item numbers); both back
//   erase 1023       'fldr' <- text
//   erase 1036 1037  'volu' <- text, 'fold' <- title, 'ftot' <- number1
//   group photo 1094 'file' <- text, 'pict' <- the picture of file
//   customers 1189   'date' <- number1, 'rad1' <- box2; 'grou' -> box1, 'rad1' -> box2, 'date' at 'time' -> number1
// The answer's dismisser is the control the window was left with; 'canc' when the window cannot be made, so that
// an asking loop ends.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStr255_AC.h"
#include "station/input/InputHandlerReaders.h"

tChoiceAnswer PoseInputHandlerWindow(SInt16 view, const tChoiceAnswer& preset, const CStr255_AC& title);
