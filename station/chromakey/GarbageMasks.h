// The garbage (junk) and exclusion masks a picture carries in its resource fork, 'Pref' 5011 and 5012, each a keyed
// archive of shapes drawn by the operator (MaskArchive.h): testing for them, copying and removing them, rendering
// them into offscreens at a scale, and the factory-default exclusion mask in the user defaults. The junk mask shows
// the unkeyed picture inside its shapes; outside the exclusion mask's shapes the key is cut away.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "station/keyer/MaskArchive.h"

#include <optional>
#include <vector>

constexpr ResType kMaskResourceType = FOUR_CHAR_CODE("Pref");
constexpr SInt16 kJunkMaskResourceID = 5011;
constexpr SInt16 kExclusionMaskResourceID = 5012;
// The user-defaults key of the factory-default exclusion mask: the bytes of a 5012 resource as stored.
constexpr const char* kExclusionMaskDefaultsKey = "exclusionMaskSettings";

// Tests. A mask whose archive does not decode counts as none.
bool hasExternalMask(const FSSpec* file);
bool hasExclusionMask(const FSSpec* file);

// Copying and removing
// Copies 'Pref' id into the destination's resource fork (made when it has none), named "mask".
void copyMaskFromSrcToDstFile(const FSSpec* source, const FSSpec* destination, SInt16 id);
void removeObjectResource(const FSSpec* file, SInt16 id);

// The stored bytes of 'Pref' id, and its shapes; nothing when the fork or the resource is missing or, for the
// shapes, the archive does not decode.
std::optional<std::vector<UInt8>> readMaskResourceBytes(const FSSpec* file, SInt16 id);
std::optional<std::vector<MaskShapeStrings>> readMaskShapes(const FSSpec* file, SInt16 id);
// Stores the shapes as 'Pref' id under the name (the fork made when the file has none); false when the fork cannot
// be opened or the shapes cannot be archived.
bool writeMaskShapes(const FSSpec* file, SInt16 id, const std::vector<MaskShapeStrings>& shapes, ConstStr255Param name);

// Rendering; `scale` takes mask coordinates (pixels of the picture as edited) to pixels of the target. A picture
// without the mask, or whose mask does not decode, leaves the target as it was.
// The junk mask into the target's alpha (255 inside the shapes, 0 outside); its colours stay.
void copyJunkMaskToAlphaChannelOffscreen(GWorldPtr target, const FSSpec* file, float scale);
// A new offscreen of the size offscreen's size with the junk mask as white shapes on black, or null; the caller
// disposes it.
GWorldPtr getNewJunkMaskOffscreen(GWorldPtr sizeOffscreen, const FSSpec* file, float scale);
// Erases the target to white and paints the exclusion mask's shapes black.
void copyExclusionMaskToOffscreen(GWorldPtr target, const FSSpec* file, float scale);

// One shape into the offscreen: the rectangle or oval forms and the free-form (polygon) forms; junk-mask shapes
// white, exclusion-mask shapes black. A shape of another form, a rectangle without its rectangle or a free-form
// without a vertex draws nothing.
void drawArrayAsShapeToOffscreen(GWorldPtr offscreen, const MaskShapeStrings& shape, float scale);
void drawArrayAsPathToOffscreen(GWorldPtr offscreen, const MaskShapeStrings& shape, float scale);
void drawArrayAsShapeToOffscreenForExclusionMask(GWorldPtr offscreen, const MaskShapeStrings& shape, float scale);
void drawArrayAsPathToOffscreenForExclusionMask(GWorldPtr offscreen, const MaskShapeStrings& shape, float scale);
// The rectangle a rectangle or oval shape covers at the scale (each stored edge truncated to 16 bits first); false
// for a shape that has no rectangle.
bool maskShapeRect(const MaskShapeStrings& shape, float scale, Rect* rect);

// The factory-default exclusion mask
// The file's exclusion mask becomes the default; a file without one leaves no default, so the pictures it is applied
// to lose theirs. Always true.
bool saveCurrentImageSettingsToFactoryDefault(const FSSpec* file);
// The default becomes the file's exclusion mask, named "Exclusion mask"; without a default the file's exclusion
// mask is removed.
void readFromDefaultAndSaveToImage(const FSSpec* file);
