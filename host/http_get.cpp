/*
 * Runs one blocking libcurl transfer and turns its C callbacks into the request's onHead and
 * onChunk. httpGet gives both callbacks a Transfer on its own stack, where they leave the reason
 * when they end the transfer over an exception or a stall. After curl_easy_perform, httpGet looks
 * at that reason before libcurl's own code. httpGetAll is built on it and collects the response in
 * memory.
 */
#include "host/http_get.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <exception>
#include <memory>
#include <mutex>

#include <curl/curl.h>

#include "engine/core/error.h"

namespace vantor {

namespace {

struct Transfer {
  CURL* curl = nullptr;
  const HttpGet* request = nullptr;
  bool headSeen = false;
  bool stalled = false;
  curl_off_t lastBytes = -1;
  std::chrono::steady_clock::time_point lastChange = std::chrono::steady_clock::now();
  std::exception_ptr failure;

  // Runs before each chunk and once after the transfer, so onHead is called once, ahead of the
  // body, and also when the body is empty. libcurl reports an unknown length as -1, which becomes
  // nullopt; 0 stays a real length.
  void head() {
    if (headSeen) return;
    headSeen = true;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (request->onHead)
      request->onHead(status, length >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(length)) : std::nullopt);
  }
};

// An exception must not pass through libcurl's C code, so it is kept in failure for httpGet to
// rethrow.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  try {
    t->head();
    if (t->request->onChunk) t->request->onChunk(reinterpret_cast<const std::uint8_t*>(data), size * count);
  } catch (...) {
    t->failure = std::current_exception();
    return 0;  // ends the transfer
  }
  return size * count;
}

// Called at least once a second while the transfer runs, data or not: the place to notice an
// abort and a server that went quiet (libcurl's own speed limit averages over several seconds).
int onProgress(void* user, curl_off_t, curl_off_t now, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  if (t->request->abort && t->request->abort->load()) return 1;
  const auto at = std::chrono::steady_clock::now();
  // lastBytes starts at -1, so the first call counts as a change and starts the clock. With
  // stallSeconds 30 and the last change at 12 s, the first call from 42 s on with the same count
  // gives up.
  if (now != t->lastBytes) {
    t->lastBytes = now;
    t->lastChange = at;
  } else if (at - t->lastChange >= std::chrono::seconds(t->request->stallSeconds)) {
    t->stalled = true;
    return 1;
  }
  return 0;
}

void initCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

bool isHttpUrl(const std::string& url) {
  std::string scheme = url.substr(0, url.find("://"));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  return url.find("://") != std::string::npos && (scheme == "http" || scheme == "https");
}

void httpGet(const HttpGet& request) {
  if (!isHttpUrl(request.url)) throw Error(request.what + " request failed: only http and https addresses are allowed");
  initCurl();
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) throw Error(request.what + " request failed: the HTTP client could not start");
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(nullptr, curl_slist_free_all);
  for (const auto& [name, value] : request.headers) {
    const std::string line = name + ": " + value;
    // Released first, because append returns the head of the same list and reset would otherwise
    // free it.
    headers.reset(curl_slist_append(headers.release(), line.c_str()));
  }
  Transfer t;
  t.curl = curl.get();
  t.request = &request;
  char errorText[CURL_ERROR_SIZE] = {0};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, request.connectSeconds);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "Vantor/" VANTOR_VERSION);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  const CURLcode code = curl_easy_perform(c);
  // The order matters: a callback's exception shows up in code only as a write error, and a stall
  // gives the same code as an abort, so both are checked before code.
  if (t.failure) std::rethrow_exception(t.failure);
  if (t.stalled)
    throw Error(request.what + " request failed: timed out, nothing arrived for " + std::to_string(request.stallSeconds) + " s");
  if (code == CURLE_ABORTED_BY_CALLBACK) throw Error("The download was cancelled");
  if (code != CURLE_OK) {
    std::string text = request.what + " request failed: " + curl_easy_strerror(code);
    if (errorText[0]) text += std::string(" (") + errorText + ")";
    throw Error(text);
  }
  t.head();
}

// An HTTP error such as 404 does not throw here; it comes back in status with its body, so the
// caller must check it.
HttpResponse httpGetAll(const std::string& url, const std::string& what, long stallSeconds) {
  HttpResponse out;
  HttpGet r;
  r.url = url;
  r.what = what;
  r.stallSeconds = stallSeconds;
  r.onHead = [&out](long status, std::optional<std::size_t>) { out.status = status; };
  r.onChunk = [&out](const std::uint8_t* data, std::size_t size) { out.body.insert(out.body.end(), data, data + size); };
  httpGet(r);
  return out;
}

}  // namespace vantor
