/*
 * Records each offer, then calls done before returning, with the next scripted outcome or a
 * default one; name is copied first because that default needs it.
 */
#include "engine/core/recording_file_offer.h"

namespace vantor {

void RecordingFileOffer::offer(std::string name, std::string data, std::string type,
                               std::function<void(FileOfferOutcome)> done) {
  offered_.push_back({name, std::move(data), std::move(type)});
  FileOfferOutcome outcome = FileOfferOutcome::saved(std::move(name));
  if (!outcomes_.empty()) {
    outcome = std::move(outcomes_.front());
    outcomes_.pop_front();
  }
  if (done) done(std::move(outcome));
}

}  // namespace vantor
