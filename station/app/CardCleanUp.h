// The memory card after a sitting: once its pictures are in the sitting folder the station can delete them from
// the card (or from the folder standing in for one), remove the emptied folders and eject the card.
#pragma once

#include "platform/carbon/MacTypes.h"

enum : SInt16 {
    kDeleteCardImagesAlert = 1016,
    kDeleteBarcodeCardAlert = 1087,
};

// The clean-up after a sitting; the barcode sitting's own variant runs in its place.
void DeletePCCardAndUnmount();
// The barcode sitting's clean-up, which also tells the barcode helper what became of the pictures.
void SpecialDeletePCCardAndUnmount();
// Whether the volume is a memory card (a removable device): only there are the card's files deleted without the
// question asked for every other volume.
bool IsMemoryCardVolume(SInt16 vRefNum);
