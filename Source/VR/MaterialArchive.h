// Unpacking a downloaded material archive into the content folder's material folder with the
// outside archiver ("7za" on PATH). The archive comes from the web service and is not trusted: it
// is listed first and refused when an entry could land outside its folder or is not a plain file
// or folder, extracted into a private folder, checked again on disk, and only its regular files
// are moved into the material folder. The archiver runs as a child process that the game thread
// polls once a frame, so a frame never waits for it.
#pragma once

#include "VR.h"

#include "Containers/Array.h"
#include "Containers/String.h"
#include "Templates/Function.h"

/** Seconds each run of the archiver may take; a run that takes longer is ended and the unpack
 *  fails. Measured on the application clock. */
extern double GArchiverTimeLimit;

/** Whether a listing in the archiver's technical form ("7za l -slt -ba": blocks of "Key = Value"
 *  lines, one block an entry) names only plain files and folders below the archive's root: every
 *  entry has one path, none is absolute, has a ".." part or a backslash, none is a symbolic or
 *  hard link, a device, a pipe or a socket, and none is encrypted. An empty listing, or a line
 *  that is not "Key = Value", is refused. */
bool IsArchiveListingSafe(const FString& Listing);

/** Unpacks Archive into MaterialFolder (made when missing), keeping the archive's relative paths
 *  and replacing files of the same name. The archive is saved in a fresh private folder (mode
 *  0700) in the game folder, which is removed whatever the outcome. Done runs once on the game
 *  thread, on a later frame, with whether every file of the archive is now in MaterialFolder. */
void UnpackMaterialArchive(const TArray<uint8>& Archive, const FString& MaterialFolder, TFunction<void(bool)> Done);
