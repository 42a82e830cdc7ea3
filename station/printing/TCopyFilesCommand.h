// The last step of a barcode sitting: the pictures the barcode helper matched to students, listed in its list
// file in the source folder, copied into the sitting folder under names made of the barcode fields.
#pragma once

#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TCommand.h"

// The barcode helper's list of matched pictures, in the folder it was given.
inline constexpr char kBarcodeMatchedListName[] = "BarcodeMatchedList.txt";

class TCopyFilesCommand : public TCommand {
public:
    // Both folders by volume and their own directory ID (an empty name).
    TCopyFilesCommand(const FSSpec& sourceFolder, const FSSpec& destinationFolder);

    // Each record of the list file names a picture of the source folder (field 1) and the student's barcode
    // fields (2 to 4); the picture is copied, with its dates, under "<fields>_NNN.JPG" and joins the input
    // handler's list. Nothing happens without the list file; a record naming no file there is passed over.
    void DoIt() override;

    // The base name of a record's copies: field 2, or fields 2, 3 and 4 joined by "_" when the barcode settings
    // say a student has three barcodes; each field left-padded with "0" to the minimum width.
    CStr255_AC BaseName(const CStr255_AC& field2, const CStr255_AC& field3, const CStr255_AC& field4) const;

private:
    FSSpec fSource;
    FSSpec fDestination;
    SInt32 fFirstNumber = 1;
    SInt16 fNumberWidth = 3;
    SInt16 fPadWithZeros = 1;
    SInt16 fMinimumFieldWidth = 4;
};
