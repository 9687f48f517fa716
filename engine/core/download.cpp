/*
 * Passes the file to the context's file offer and turns the outcome into a notification.
 */
#include "engine/core/download.h"

#include "engine/core/context.h"

namespace vantor {

void download(CoreContext& e, std::string name, std::string data, std::string type) {
  // The callback holds e by reference and may run after download returns, so the context must
  // outlive the answer.
  e.fileOffer.offer(std::move(name), std::move(data), std::move(type), [&e](FileOfferOutcome outcome) {
    switch (outcome.status) {
      case FileOfferOutcome::Status::saved: e.toast.show("Saved " + outcome.text, "ok"); break;
      case FileOfferOutcome::Status::failed: e.toast.show("Could not save: " + outcome.text, "error"); break;
      case FileOfferOutcome::Status::cancelled: break;
    }
  });
}

}  // namespace vantor
