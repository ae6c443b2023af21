// The web edition's files at / (GET and HEAD only): "/" is index.html, as is a folder's
// "/ucitel/" (the teacher's pages); "/ucitel" goes on to it. A path with ".."
// or a backslash names nothing, so nothing outside the folder is ever served.
#include <fstream>
#include <iterator>

#include "server/routes/api_routes.h"
#include "server/routes/router.h"

namespace {

const char* ContentType(const std::string& path) {
  const auto dot = path.rfind('.');
  const std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
  if (ext == "html") return "text/html; charset=utf-8";
  if (ext == "js" || ext == "mjs") return "text/javascript; charset=utf-8";
  if (ext == "css") return "text/css; charset=utf-8";
  if (ext == "json" || ext == "map") return "application/json";
  if (ext == "wasm") return "application/wasm";
  if (ext == "png") return "image/png";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "ico") return "image/x-icon";
  if (ext == "txt" || ext == "md") return "text/plain; charset=utf-8";
  return "application/octet-stream";
}

}  // namespace

void ZubalAddStaticRoutes(TRouter& router, TServices& s) {
  router.SetFallback([&s](TCall& call) {
    const THttpRequest& request = call.Request;
    if (request.Method != "GET" && request.Method != "HEAD") {
      return ZubalErrorResponse(405, "method_not_allowed", "Táto adresa túto metódu nepozná.");
    }
    std::string path = request.Path.ends_with('/') ? request.Path + "index.html" : request.Path;
    if (path.find("..") != std::string::npos || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos) {
      return ZubalErrorResponse(404, "not_found", "Taká adresa neexistuje.");
    }
    const std::filesystem::path file = s.WebRoot / path.substr(1);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
      if (std::filesystem::is_regular_file(file / "index.html", ec)) {
        // A folder named without its slash: the page's relative addresses need the slash.
        THttpResponse r;
        r.Status = 301;
        r.Headers.emplace_back("Location", request.Path + "/");
        return r;
      }
      if (path == "/index.html") {
        return ZubalErrorResponse(404, "no_web",
                                  "Webová stránka nie je zostavená (chýba priečinok web/dist).");
      }
      return ZubalErrorResponse(404, "not_found", "Taká adresa neexistuje.");
    }
    std::ifstream in(file, std::ios::binary);
    THttpResponse r;
    r.ContentType = ContentType(path);
    r.Body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
  });
}
