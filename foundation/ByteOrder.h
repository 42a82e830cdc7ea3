// In-place conversion of stored records between this processor's byte order and the big-endian order in which
// files, resources and background job files keep them. The write side (swapFromHost_...) turns a record just
// before it is stored and never asks the processor; the read side (swap..., swapMy..., swapAll...) turns a
// record just read, returns at once when its flag is false and leaves the bytes alone on a big-endian
// processor. Each function turns exactly the multi-byte fields of its record that the stored format keeps
// big-endian; every other byte stays as it is. Calling the same side twice restores the record.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"

// Single values

bool isRunningOnIntelCPU();

void swapFromHost_UInt16(UInt16& value, bool flag);
void swapFromHost_UInt32(UInt32& value, bool flag);
void swapFromHost_Float32(Float32& value, bool flag);
void swapFromHost_Double(Float64& value, bool flag);
void swapToHost_UInt32(UInt32& value, bool flag);

void swapUInt16(UInt16& value, bool flag);
void swapUInt32(UInt32& value, bool flag);
void swapFloat32(Float32& value, bool flag);

// Colours and text

void swapFromHost_ImageColorAdjustInfo(myImageColorAdjustInfo& record, bool flag);
void swapMyImageColorAdjustInfo(myImageColorAdjustInfo& record, bool flag);
void swapFromHost_tTextInfo(tTextInfo* record, bool flag);

// Printer colour adjustments

void swapFromHost_ValueRec(myValueRec& record, bool flag);
void swapMyValueRec(myValueRec& record, bool flag);
void swapFromHost_MyUpdColorAdjustInfo(myUpdColorAdjustInfo& record, bool flag);
void swapMyUpdColorAdjustInfo(myUpdColorAdjustInfo& record, bool flag);
void swapFromHost_MyUpdColorAdjustInfo2(myUpdColorAdjustInfo2& record, bool flag);
void swapMyUpdColorAdjustInfo2(myUpdColorAdjustInfo2& record, bool flag);

// Printer settings

void swapFromHost_KodakSettings(KodakSettings& record, bool flag);
void swapMyKodakSettings(KodakSettings& record, bool flag);
void swapFromHost_myFujiColorAdjustInfo(myFujiColorAdjustInfo& record, bool flag);
void swapMyFujiColorAdjustInfo(myFujiColorAdjustInfo& record, bool flag);
void swapFromHost_tMitsubishiSettings(tMitsubishiSettings& record, bool flag);
void swapMyMitsubishiSettings(tMitsubishiSettings& record, bool flag);
void swapFromHost_tShinkoPrinterSettings(tShinkoPrinterSettings& record, bool flag);
void swapMyShinkoPrinterSettings(tShinkoPrinterSettings& record, bool flag);
void swapFromHost_tNoritsuPrinterSettings(tNoritsuPrinterSettings& record, bool flag);
void swapMyNoritsuPrinterSettings(tNoritsuPrinterSettings& record, bool flag);
void swapFromHost_tOlmecOP800PrinterSettings(tOlmecOP800PrinterSettings& record, bool flag);
void swapMyOlmecOP800PrinterSettings(tOlmecOP800PrinterSettings& record, bool flag);
void swapFromHost_MyDNPPrinterSettings(tDNPPrinterSettings& record, bool flag);
void swapMyDNPPrinterSettings(tDNPPrinterSettings& record, bool flag);

// Media tables and print-to-file sets

void swapFromHost_MediaData(tMediaTypePref& record, bool flag);
void swapMyMediaData(tMediaTypePref& record, bool flag);
void swapFromHost_AllMediaData(tDefaultMediaTypePref& record, bool flag);
void swapAllMediaData(tDefaultMediaTypePref& record, bool flag);
void swapFromHost_MitsuMediaData(tMitsubishiMediaPref& record, bool flag);
void swapMyMitsuMediaData(tMitsubishiMediaPref& record, bool flag);
void swapFromHost_AllMitsubishiMediaData(tMitsubishiPref& record, bool flag);
void swapAllMitsubishiMediaData(tMitsubishiPref& record, bool flag);
void swapFromHost_Print2FileMediaData(tPrint2FileItem& record, bool flag);
void swapMyPrint2FileMediaData(tPrint2FileItem& record, bool flag);
void swapFromHost_AllPrint2FileMediaData(tPrint2FileSetPref& record, bool flag);
void swapAllPrint2FileMediaData(tPrint2FileSetPref& record, bool flag);

// Layout files, folders and jobs

void swapFromHost_ClassID(tClassID& record, bool flag);
void swapFromHost_FolderFSSpec(tFolderFSSpec& record, bool flag);
void swapMyFolderFSSpec(tFolderFSSpec& record, bool flag);
void swapFromHost_SpecialPrintToFilePref(tSpecialPrintToFilePref& record, bool flag);
void swapMySpecialPrintToFilePref(tSpecialPrintToFilePref& record, bool flag);
void swapFromHost_JobInfo(tJobInfo& record, bool flag);
void swapMyJobInfo(tJobInfo& record, bool flag);
