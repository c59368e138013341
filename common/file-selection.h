// The choice of the image file and its format.
//
//   FindFileAttributes(name, attributes)   the directory search for the first entry of a name;
//                                          attributes: search attributes in, the entry's
//                                          attribute byte (high byte 0) out; true when found
//   SelectImageFile()                      argument 1 becomes ViewState.FileName, checked and
//                                          given its ViewState.Format, or the program ends
//   SelectImageFileByLastExtension()       the same, the format from the own name's last
//                                          extension, whole: the desktop's rule, by which its
//                                          MIME type sent the file to the thumbnailer
//                                          ("holiday.v2.raw" is a QRT file)
//
// The name is taken whole, however long, so that the file checked and opened is the one named;
// the messages show its first 255 characters.
// The extension belongs to the file's own name, what follows the path's last separator: the
// folders of a path, "." and ".." included, are not the file's name, so "./x.tga", "../x.tga"
// and "my.pics/x.tga" are Targa files and "my.pics/x" has no extension.
// The checks, in their order, and their messages: no "." in the file's own name; no entry found;
// an entry with any of read-only, hidden, system, volume label or directory (attribute bits 01h
// to 10h); an extension (the three characters after the own name's first dot, lower-cased) other
// than tga, raw, pic and pxl. Every message shows the whole name.
#pragma once

#include <cstdint>

#include <string_view>

bool FindFileAttributes(std::string_view name, uint16_t& attributes);
void SelectImageFile();
void SelectImageFileByLastExtension();
