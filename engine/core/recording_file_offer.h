#pragma once
// A FileOffer for tests and the headless tool: remembers every offer and answers at once from a
// queue of scripted outcomes (saved under the suggested name when the queue is empty).
#include <deque>
#include <string>
#include <vector>

#include "engine/core/file_offer.h"

namespace vantor {

struct OfferedFile {
  std::string name{}, data{}, type{};
};

class RecordingFileOffer : public FileOffer {
public:
  void offer(std::string name, std::string data, std::string type,
             std::function<void(FileOfferOutcome)> done) override;

  void answer(FileOfferOutcome outcome) { outcomes_.push_back(std::move(outcome)); }
  const std::vector<OfferedFile>& offered() const { return offered_; }

private:
  std::deque<FileOfferOutcome> outcomes_;
  std::vector<OfferedFile> offered_;
};

}  // namespace vantor
