// FIXME: stand-in until the thumbnail rendering lands in station/editor/TemplateThumbnails.cpp: no picture is
// rendered or stored. Delete this file when that one is merged.
#include "station/editor/TemplateThumbnails.h"

void createThumbnail4TemplateFile(TFile*) {}
void createThumbnail4CKTemplateFile(TFile*) {}
