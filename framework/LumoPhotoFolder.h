// LumoPhotoFolder: where the app puts the pictures it hands to the photo album (the colouring
// game's saved drawings, the camera game's photos).
//
// Pictures go into a folder named after the album under the engine's writable directory. The
// album title is a localised text, and the file name comes from the host's local-time text,
// so both are turned into a single safe path component before they touch the file system.
// The folder is created with mode 0755 (the process's file-creation mask is left alone), and
// a file name is never one that already exists: the second picture of one second gets "-2".
//
// Any thread may call these functions.
#pragma once

#include <string>

namespace LumoPhotoFolder {

// A single safe path component from an album title (UTF-8 kept; separators, dots-only,
// control characters and the like replaced); never empty.
std::string safeFolderName(const std::string& albumTitle);

// <writablePath>/<safeFolderName(albumTitle)>, created with mode 0755 when missing;
// "" (logged) when it cannot be made.
std::string makeFolder(const std::string& writablePath, const std::string& albumTitle);

// <folder>/<localTimeText><extension>, or the engine clock's time when the text is empty;
// never the path of an existing file (a -2, -3 ... suffix).
//
// The name is reserved by creating an empty file there (exclusively), so two saves that ask
// in the same second get two names even before either has written its picture; a writer
// replaces the empty file, and gives it back with releaseUnusedFile when its write fails
// (LumoImageWriter does). When
// the folder refuses the reservation (no such folder, no permission) the first candidate is
// returned unreserved and the write will report the failure. The time text is made a safe
// component as well. "" (logged) only when every suffix up to -999 is taken.
std::string uniqueFilePath(const std::string& folder, const std::string& localTimeText,
                           const char* extension);

// Gives back a name uniqueFilePath reserved and no picture took: removes the file at `path`
// only when it is an empty regular file, so a picture (or anything else) is never touched.
void releaseUnusedFile(const std::string& path);

} // namespace LumoPhotoFolder
