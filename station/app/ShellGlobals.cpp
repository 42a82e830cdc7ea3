/*
 * Holds the shell's folder locations, all zero until start-up sets them.
 */
#include "station/app/ShellGlobals.h"

SInt16 appvRefNum = 0;
SInt32 appDirID = 0;
FSSpec gTemplateFSSpec{};
FSSpec gTemplateFSSpec2{};
FSSpec gNodeFSSpec{};
