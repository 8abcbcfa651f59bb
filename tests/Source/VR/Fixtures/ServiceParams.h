// The game's parameter file ("webdata/param.json") for a web-service stand-in the suite started.
#pragma once

#include <string>

/** The file's text for the stand-in at Base (scheme, host and port): its "/api" address, Key, and
 *  the upload address with Key percent-encoded, or an empty one without bUploadAddress. */
std::string ServiceParamJson(const std::string& Base, const std::string& Key, bool bUploadAddress);
