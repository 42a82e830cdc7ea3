// Three planes of red, green and blue bytes turned into cyan, magenta and yellow in place, through lookup tables.
#pragma once

class MessageOwner;

class myColorUtils {
public:
    myColorUtils();

    // Converts the first three planes of `planeLength` bytes; -1, data untouched, when `size` is smaller than
    // planeLength × planeCount. planeCount enters only that test: exactly three planes are converted.
    short convertRGBPlanarToCMYPlanar(unsigned char* planes, unsigned long size, unsigned long planeLength,
                                      unsigned long planeCount);

    unsigned char fTables[4][256]; // entry i holds 255 - i; table 3 is not used
    MessageOwner* fOwner;          // whose log gets the messages; set by the user of the object

private:
    void initializeRGBToCMYTable();
};
