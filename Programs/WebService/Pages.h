// The web site's pages the walk-through program opens in a browser: the panorama page
// (/plates/ue4), its detail page (/plates/Ue4Detail), both for the query pid and aid, and the help
// page (/helpercenter.html). Browsers carry no access key, so these pages show only what they are
// asked for: the panorama filed under that aid.
#pragma once

#include "DataStore.h"

namespace httplib
{
class Server;
}  // namespace httplib

void MountPages(httplib::Server& Server, const FDataStore& Store);
