// The preview pictures stored in layout files: a template's first page as its thumbnail picture, a chroma-key
// template's as its preview picture. The file is open read and write on both forks.
#pragma once

class TFile;

void createThumbnail4TemplateFile(TFile* file);
void createThumbnail4CKTemplateFile(TFile* file);
