#pragma once
// The file offer under the host: text goes to the host's save_file, anything else to save_bytes as
// raw bytes, and the host's Save dialog asks where. Its answer, the chosen path or null when the
// user cancelled, comes back on the engine's thread.
#include "engine/core/file_offer.h"
#include "engine/core/host_client.h"

namespace vantor {

// Whether data of this media type travels as text: text/*, JSON and XML, when it is valid UTF-8
// (JSON text can carry nothing else).
bool offeredAsText(const std::string& data, const std::string& type);

// name as the x-name header carries it: every character outside printable ASCII becomes "_".
std::string headerFileName(const std::string& name);

class HostFileOffer : public FileOffer {
public:
  // host must outlive the offer.
  explicit HostFileOffer(HostClient& host) : host_(host) {}
  void offer(std::string name, std::string data, std::string type, std::function<void(FileOfferOutcome)> done) override;

private:
  HostClient& host_;
};

}  // namespace vantor
