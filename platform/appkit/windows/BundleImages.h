// Images of the bundle by name, as NSImage's imageNamed: finds them for toolbar items and the status item: the
// file of that name in the bundle's Resources, else the same name with the extension ".png" in place of its own
// (Qt reads no TIFF or icon-family files without extra plug-ins, so the bundle carries PNG forms of those).
#pragma once

#include <QPixmap>

#include <string>

namespace cocoa {

// A null pixmap when the bundle has no such image or it cannot be read; names with '/' are refused.
QPixmap BundleImage(const std::string& name);

} // namespace cocoa
