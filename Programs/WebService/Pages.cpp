/*
 * Builds the HTML for three GET routes and registers them on a server. The two panorama routes
 * share one function and differ only in title: it parses the aid, reads that picture from the
 * store and embeds it in the page as base64, so the browser needs no second request. An aid that
 * does not parse and an aid with no stored picture end in the same 404 page. The route handlers
 * keep a reference to the store, which must therefore outlive the serving.
 */
#include "Pages.h"

#include <httplib.h>

#include <optional>
#include <string>

namespace
{
const char* const HtmlType = "text/html; charset=utf-8";

// Text from a request placed in a page: every character that HTML gives a meaning is escaped.
std::string EscapeHtml(const std::string& Text)
{
  std::string Out;
  // One pass over the input, so the "&" of an entity just added is not escaped again: "<" gives
  // "&lt;", not "&amp;lt;".
  for (const char C : Text)
  {
    switch (C)
    {
    case '&': Out += "&amp;"; break;
    case '<': Out += "&lt;"; break;
    case '>': Out += "&gt;"; break;
    case '"': Out += "&quot;"; break;
    case '\'': Out += "&#39;"; break;
    default: Out += C;
    }
  }
  return Out;
}

// Turns each three bytes into four characters of 6 bits and pads a short last group with "=". "Ma"
// has Left = 2, so Word is 0x4D6100, the indices are 19, 22 and 4, and the result is "TWE=".
std::string Base64(const std::string& Bytes)
{
  static const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string Out;
  // The exact final length; dividing before multiplying rounds up to whole groups, so 4 bytes give
  // 6 / 3 * 4 = 8.
  Out.reserve((Bytes.size() + 2) / 3 * 4);
  for (size_t At = 0; At < Bytes.size(); At += 3)
  {
    const size_t Left = Bytes.size() - At;
    // Without the unsigned casts a byte of 0x80 or more could be sign-extended and overwrite the
    // bits of its neighbours.
    const uint32_t Word = (static_cast<unsigned char>(Bytes[At]) << 16) |
                          (Left > 1 ? static_cast<unsigned char>(Bytes[At + 1]) << 8 : 0) |
                          (Left > 2 ? static_cast<unsigned char>(Bytes[At + 2]) : 0);
    Out += Alphabet[(Word >> 18) & 63];
    Out += Alphabet[(Word >> 12) & 63];
    Out += Left > 1 ? Alphabet[(Word >> 6) & 63] : '=';
    Out += Left > 2 ? Alphabet[Word & 63] : '=';
  }
  return Out;
}

// The picture's type by its first bytes: the client sends JPEG panoramas in a part named ".png".
const char* PictureType(const std::string& Bytes)
{
  // rfind from position 0 can match only at the start, so it is a prefix test that does not search
  // the whole picture.
  if (Bytes.rfind("\xFF\xD8\xFF", 0) == 0)
  {
    return "image/jpeg";
  }
  if (Bytes.rfind("\x89PNG\r\n\x1A\n", 0) == 0)
  {
    return "image/png";
  }
  return "application/octet-stream";
}

// A panorama number as the query gives it: 1 to 10 decimal digits, nothing else.
std::optional<int64_t> ParseAid(const std::string& Text)
{
  // The length limit comes before the conversion: ten digits reach at most 9999999999, which fits
  // int64_t, so stoll cannot throw. Leading zeros pass, and "007" gives 7.
  if (Text.empty() || Text.size() > 10 || Text.find_first_not_of("0123456789") != std::string::npos)
  {
    return std::nullopt;
  }
  return std::stoll(Text);
}

// Inserts Title and Body as they are; whoever calls it must already have escaped any request text
// in them.
std::string Page(const std::string& Title, const std::string& Body)
{
  return "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head><meta charset=\"utf-8\"><title>" + Title +
         "</title></head>\n<body>\n" + Body + "</body>\n</html>\n";
}

void NotFound(httplib::Response& Response)
{
  Response.status = 404;
  Response.set_content(Page("not found", "<p>not found</p>\n"), HtmlType);
}

// The panorama page and the detail page: pid and aid named, the picture filed under aid shown.
void PanoramaPage(const FDataStore& Store, const std::string& Title, const httplib::Request& Request,
                  httplib::Response& Response)
{
  // The pid is only displayed: a missing one is shown empty, and the aid alone decides whether
  // there is a page.
  const std::string Pid = Request.get_param_value("pid");
  const std::optional<int64_t> Aid = ParseAid(Request.get_param_value("aid"));
  const std::optional<std::string> Picture = Aid ? Store.ReadFullview(*Aid) : std::nullopt;
  if (!Picture)
  {
    NotFound(Response);
    return;
  }
  // The aid is written from the parsed number, so only the pid needs escaping here. Base64 makes
  // the picture's share of the page a third larger than the file.
  const std::string Body = "<h1>" + Title + "</h1>\n<p>pid: <span id=\"pid\">" + EscapeHtml(Pid) +
                           "</span></p>\n<p>aid: <span id=\"aid\">" + std::to_string(*Aid) + "</span></p>\n" +
                           "<img id=\"panorama\" alt=\"panorama " + std::to_string(*Aid) + "\" style=\"width:100%\" src=\"data:" +
                           PictureType(*Picture) + ";base64," + Base64(*Picture) + "\">\n";
  Response.set_content(Page(Title, Body), HtmlType);
}
}  // namespace

void MountPages(httplib::Server& Server, const FDataStore& Store)
{
  Server.Get("/plates/ue4", [&Store](const httplib::Request& Request, httplib::Response& Response) {
    PanoramaPage(Store, "VR照片", Request, Response);
  });
  Server.Get("/plates/Ue4Detail", [&Store](const httplib::Request& Request, httplib::Response& Response) {
    PanoramaPage(Store, "VR照片详情", Request, Response);
  });
  Server.Get("/helpercenter.html", [](const httplib::Request&, httplib::Response& Response) {
    Response.set_content(Page("帮助中心",
                              "<h1>帮助中心</h1>\n"
                              "<p>移动：W A S D 或方向键；转动视角：按住鼠标左键拖动。</p>\n"
                              "<p>点击地面、墙面或家具选中材质，在右侧面板中更换材质或调整颜色。</p>\n"
                              "<p>工具栏可拍照、生成VR照片、录制视频和保存场景。</p>\n"),
                         HtmlType);
  });
}
