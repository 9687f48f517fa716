#pragma once
// Offering a file to the user: the studio opens its Save-as dialog and writes the file; tests
// record what was offered. The answer arrives later, on the engine's thread.
#include <functional>
#include <string>

namespace vantor {

struct FileOfferOutcome {
  enum class Status { saved, cancelled, failed };
  Status status = Status::cancelled;
  std::string text;  // saved: the chosen path; failed: the error text

  static FileOfferOutcome saved(std::string path) { return {Status::saved, std::move(path)}; }
  static FileOfferOutcome cancelled() { return {}; }
  static FileOfferOutcome failed(std::string error) { return {Status::failed, std::move(error)}; }
};

class FileOffer {
public:
  virtual ~FileOffer() = default;
  // Offers data (text or bytes) under the suggested name, with its media type ("text/plain" …).
  virtual void offer(std::string name, std::string data, std::string type,
                     std::function<void(FileOfferOutcome)> done) = 0;
};

}  // namespace vantor
