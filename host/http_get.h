#pragma once
// One HTTP(S) GET through libcurl: only http and https (redirects too), the body handed over chunk
// by chunk, and an abort flag checked while it runs. A server that sends nothing for stallSeconds
// (connecting aside) ends the request as timed out.
#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/host_client.h"

namespace vantor {

struct HttpGet {
  std::string url;
  std::string what = "Download";  // names the request in error texts
  std::map<std::string, std::string> headers;
  long stallSeconds = 30;
  long connectSeconds = 20;
  const std::atomic<bool>* abort = nullptr;  // set: the request ends with "the download was cancelled"
  // The status and Content-Length, once the response's headers are in; throwing from it ends the
  // request with that error.
  std::function<void(long status, std::optional<std::size_t> length)> onHead;
  // Each chunk of the body as it arrives.
  std::function<void(const std::uint8_t* data, std::size_t size)> onChunk;
};

// Runs the request to its end. Throws vantor::Error: "{what} request failed: …" with libcurl's text
// for a transport failure, an error thrown by a callback as it is, or "The download was cancelled".
void httpGet(const HttpGet& request);

struct HttpResponse {
  long status = 0;
  Bytes body;
};

// The status and the whole body of a GET.
HttpResponse httpGetAll(const std::string& url, const std::string& what, long stallSeconds = 30);

// Whether the URL is http:// or https:// (case-insensitive scheme).
bool isHttpUrl(const std::string& url);

}  // namespace vantor
