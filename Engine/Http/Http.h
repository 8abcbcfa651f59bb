// Umbrella header of the Http module: the module, requests and responses.
#pragma once

#include "Interfaces/IHttpBase.h"
#include "Interfaces/IHttpResponse.h"
#include "Interfaces/IHttpRequest.h"
#include "HttpModule.h"
