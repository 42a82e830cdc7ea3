// One band of page image handed from a job path to a driver's transfer step: a plane transfer sends from
// dataOffset up to byteCount in pieces of at most chunkSize bytes.
#pragma once

struct onePlaneStruct {
    unsigned char* buffer; // the first byte of the band
    short pixelsPerLine;
    short lineCount;
    long byteCount;  // the bytes to send
    long dataOffset; // the first byte still to send, within buffer
    long chunkSize;  // the most bytes handed to the device in one transfer
};
