// The web-service parameter file "webdata/param.json" under the game content folder: the request
// endpoint "url", the access key "key" and the upload endpoint "file_url". Never written.
#pragma once

#include "VR.h"

#include "Dom/JsonObject.h"
#include "Templates/SharedPointer.h"

/** The parameter file's path: the game content folder + "webdata/param.json". */
FString GetParamFilePath();

/** Reads the file into a new GParams (empty when the file is missing or does not parse). */
void LoadParamJson();

FString GetParamKey();
FString GetParamUrl();

/** Reads Filename and parses it as one JSON object into a new OutObject; false, with OutObject
 *  untouched, when the file is missing, empty or not a JSON object. */
bool LoadJsonObjectFile(const FString& Filename, TSharedPtr<FJsonObject>& OutObject);
