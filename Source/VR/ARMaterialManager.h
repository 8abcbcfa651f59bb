// UARMaterialManager: the material and scene-configuration manager. A reflected class that is
// never instantiated; its operations are static and work on the process-wide state. Beside it,
// the web-service requests every panel uses: the JSON envelope, the picture upload and the
// completions that file an uploaded picture.
#pragma once

#include "VR.h"

#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "Templates/SharedPointer.h"

class AVRPlayerController;
class SEditorBox;
class SImage;

/** A web-service completion: the request, its response (null when none came), whether one came. */
using FHttpCompletionFunction = void (*)(FHttpRequestPtr, FHttpResponsePtr, bool);
/** A picture upload's completion; the last argument says whether the picture is a panorama. */
using FUploadCompletionFunction = void (*)(FHttpRequestPtr, FHttpResponsePtr, bool, bool);
/** Download progress: the request, bytes sent and bytes received so far. */
using FHttpProgressFunction = void (*)(FHttpRequestPtr, int32, int32);

UCLASS()
class UARMaterialManager : public UObject
{
  GENERATED_BODY(UARMaterialManager, UObject)

public:
  UARMaterialManager() = default;

  /** The start of a level: category list, paths, the material records of every editable slot,
   *  the server endpoints of the parameter file, then the saved scene configuration. */
  static void Initialize(AVRPlayerController* Controller);

  /** A GET of the member "url" of UrlObject (http or https only), without key or body. */
  static void DownloadFile(TSharedPtr<FJsonObject> UrlObject, FHttpCompletionFunction Completion,
                           FHttpProgressFunction Progress);
  /** As above, with a completion and a progress bound by the caller. */
  static void DownloadFile(TSharedPtr<FJsonObject> UrlObject, const FHttpRequestCompleteDelegate& Completion,
                           const FHttpRequestProgressDelegate& Progress);

  /** Asks for the entries below ParentId, or of the named category when CategoryName is set. */
  static void RequestMaterialList(int32 ParentId, TSharedPtr<FString> CategoryName);
  /** The list reply; ListRequest is the number of the request it answers. */
  static void OnMaterialListResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bSucceeded,
                                     int32 ListRequest);
  /** Shows the icon of material Id on Image: from the cache folder, else asked of the service. */
  static void RequestMaterialIcons(TSharedPtr<SImage> Image, int32 Id);
  static void OnMaterialIconResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bSucceeded);

  /** Sends every record, the day time and the weather as "SaveConfig" and writes webdata/config.json. */
  static void SaveConfig();
  /** The save reply; SaveNumber is the number of the save it answers. */
  static void OnSaveConfigResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bSucceeded,
                                   int32 SaveNumber);
  /** Applies webdata/config.json, or asks the service ("ReadConfig") when the file does not parse. */
  static void LoadSavedConfig();
  /** The "ReadConfig" reply; ReadNumber is the number of the read it answers. */
  static void OnReadConfigResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bSucceeded,
                                   int32 ReadNumber);
  /** Applies a saved scene configuration; false (nothing changed) when Text is not a JSON object. */
  static bool ApplySceneConfig(const FString& Text);

  /** A material tile clicked while record RecordIndex is selected in EditorBox: the record takes
   *  the material, downloading its archive first when it is not in the content folder. */
  static void SelectMaterialForRecord(int32 RecordIndex, const FString& MaterialName,
                                      const FString& MaterialShowName, int32 MaterialId, int32 TileIndex,
                                      SEditorBox* EditorBox);
  /** A saved entry matched to record RecordIndex: the record takes the entry's material and, once
   *  it shows, the entry's parameters. */
  static void ApplySavedMaterial(int32 RecordIndex, TSharedPtr<FJsonObject> Entry);
  /** Puts the material the record names on its slot: RequestId above 0 with the saved entry's
   *  parameters (a saved material), else with bTryInitial the saved entry's parameters on the
   *  material, or the slot's first material (a revert), else with the material's defaults (a
   *  user's choice). An absent material with a service id is downloaded and applied then. */
  static void ApplyMaterialToRecord(int32 RecordIndex, int32 RequestId, bool bTryInitial);
  /** The "DownloadMaterialUrl" reply, the archive's progress and its completion; Download is the
   *  number of the download they belong to. */
  static void OnMaterialUrlResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bSucceeded,
                                    int32 Download);
  static void OnMaterialDownloadProgress(FHttpRequestPtr Request, int32 BytesSent, int32 BytesReceived,
                                         int32 Download);
  static void OnMaterialDownloaded(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bSucceeded,
                                   int32 Download);
};

/** Puts the record's saved material back (the slot's own material when it was never saved). */
void RestoreMaterialRecord(int32 RecordIndex);
/** Restores every modified record, in index order. */
void RevertModifiedMaterials();
/** Whether any record differs from its saved state. */
bool AnyMaterialModified();

/** The multipart boundary of the picture upload. */
extern const FString GUploadBoundary;

/** Upload marks shared with the panorama step: it sets the first two after starting a panorama's
 *  upload; a confirmed "SaveFullview" clears them and raises GPanoramaPageReady. */
extern bool GUploadIsPanorama;
extern FHttpCompletionFunction GPanoramaSaveCompletion;
extern int32 GPanoramaAid;
extern bool GPanoramaPageReady;

/** One running request number, 1 at start, shared by the icon requests and the saved-material
 *  applications. */
extern int32 GRequestCounter;

/** The archive downloads of this level under way: from a usable "DownloadMaterialUrl" reply until
 *  the archive is unpacked and applied or has failed. While one runs, a tile click does nothing. */
extern int32 GMaterialDownloadBusy;
/** Where the last clicked material tile is: the editor box (null before the first click of the
 *  level), the tile's grid index and its material's name. Downloads started by a click show their
 *  progress there. */
extern TWeakPtr<SEditorBox> GProgressEditorBox;
extern int32 GProgressTileIndex;
extern FString GProgressMaterialName;
/** The on-screen text of a material that could not be downloaded, unpacked or applied. */
extern const FString GMaterialDownloadErrorText;

/** The reply rule every web-service completion follows: a response with a code from 200 to 399,
 *  one JSON object, members found without regard to case; a missing member reads as the default
 *  with "Field %s was not found.", one of the wrong type as the default with "Field %s is of the
 *  wrong type."; integers go through one saturating conversion. */
struct FServiceReply
{
  /** A response that counts: present, with a code from 200 to 399. */
  static bool IsAccepted(const FHttpResponsePtr& Response);
  /** The accepted response's body as one JSON object; null otherwise. */
  static TSharedPtr<FJsonObject> ReadObject(const FHttpResponsePtr& Response);
  /** Text as one JSON object; null when it is not one. */
  static TSharedPtr<FJsonObject> ParseObject(const FString& Text);

  static FString GetString(const FJsonObject& Object, const TCHAR* Name);
  static double GetNumber(const FJsonObject& Object, const TCHAR* Name);
  static int32 GetInteger(const FJsonObject& Object, const TCHAR* Name);
  static TArray<TSharedPtr<FJsonValue>> GetArray(const FJsonObject& Object, const TCHAR* Name);
  /** Null when missing or not an object. */
  static TSharedPtr<FJsonObject> GetObject(const FJsonObject& Object, const TCHAR* Name);
};

/** Posts the envelope: Payload (a new object when null) gets "key" and then "action", in place,
 *  and goes as pretty-printed JSON to GServerUrl. With no address the completion runs as failed
 *  on a later frame. */
void PostJsonRequest(const FString& Action, TSharedPtr<FJsonObject> Payload, FHttpCompletionFunction Completion);
void PostJsonRequest(const FString& Action, TSharedPtr<FJsonObject> Payload,
                     const FHttpRequestCompleteDelegate& Completion);

/** Uploads the picture at FilePath as a multipart form to GUploadUrl, the part named after the
 *  file's base name + ".png". A missing or empty picture, or no address, sends nothing: the
 *  completion runs as failed on a later frame. */
void UploadImageFile(const FString& FilePath, FUploadCompletionFunction Completion, bool bIsPanorama = false);
/** As above, with a completion bound by the caller. */
void UploadImageFile(const FString& FilePath, const FHttpRequestCompleteDelegate& Completion);
/** UploadImageFile with OnImageUploadResponse. */
void UploadScreenshot(FString FilePath, bool bIsPanorama = false);
/** Files an uploaded picture: "SaveFullview" for a panorama, else "SaveScreenshot". */
void OnImageUploadResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bSucceeded, bool bIsPanorama);
/** The reply to "SaveFullview": status 1 keeps "aid", clears the marks, raises GPanoramaPageReady. */
void OnPanoramaUploadResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bSucceeded);
/** The reply to "SaveScreenshot": read, nothing else. */
void OnScreenshotSavedResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bSucceeded);

/** Shows the PNG picture of snapshot SnapshotId on Image; the image is unchanged when it does not
 *  decode. */
void LoadSnapshotImage(TSharedPtr<SImage> Image, int32 SnapshotId);

/** Whether record RecordIndex (a valid index) is marked modified. */
bool IsMaterialModified(int32 RecordIndex);

/** The saved entry matched to record RecordIndex by the configuration in force (or the last
 *  confirmed save); null when there is none. */
TSharedPtr<FJsonObject> GetRecordSavedEntry(int32 RecordIndex);

/** Tells the manager that the day time or the weather was changed by the user, so that a late
 *  "ReadConfig" reply does not undo it. */
void NoteSceneOptionsChanged();
