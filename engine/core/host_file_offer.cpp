/*
 * Sends an offered file to the host by one of two commands and turns the host's answer into a
 * FileOfferOutcome. HostFileOffer::offer picks the command with offeredAsText and rewrites the
 * name with headerFileName only on the raw route. Both routes share one callback, which passes the
 * answer through outcomeOf.
 */
#include "engine/core/host_file_offer.h"

#include "engine/core/utf8_text.h"

namespace vantor {

namespace {

// A null answer means cancelled and a string is the saved path; other JSON or raw bytes count as a
// failure.
FileOfferOutcome outcomeOf(const HostAnswer& answer) {
  if (const auto* error = std::get_if<HostError>(&answer)) return FileOfferOutcome::failed(error->text);
  const auto* value = std::get_if<nlohmann::json>(&answer);
  if (value && value->is_null()) return FileOfferOutcome::cancelled();
  if (value && value->is_string()) return FileOfferOutcome::saved(value->get<std::string>());
  return FileOfferOutcome::failed("the host answered no path");
}

}  // namespace

bool offeredAsText(const std::string& data, const std::string& type) {
  // The type is matched as written, so "application/json; charset=utf-8" goes as raw bytes.
  const bool textual = type.starts_with("text/") || type == "application/json" || type == "application/xml" ||
                       type.ends_with("+json") || type.ends_with("+xml");
  return textual && isValidUtf8(data);
}

std::string headerFileName(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size();) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 0x20 && c <= 0x7e) {
      out += name[i++];
      continue;
    }
    // One "_" for each character, however many bytes it takes.
    out += '_';
    const size_t n = utf8SequenceLength(name, i);
    // A length of 0 still skips one byte, so the loop always moves on.
    i += n > 0 ? n : 1;
  }
  return out;
}

void HostFileOffer::offer(std::string name, std::string data, std::string type,
                          std::function<void(FileOfferOutcome)> done) {
  auto answered = [done = std::move(done)](HostAnswer answer) {
    if (done) done(outcomeOf(answer));
  };
  if (offeredAsText(data, type)) {
    host_.call("save_file", {{"name", std::move(name)}, {"contents", std::move(data)}}, std::move(answered));
    return;
  }
  host_.callRaw("save_bytes", Bytes(data.begin(), data.end()), {{"x-name", headerFileName(name)}}, std::move(answered));
}

}  // namespace vantor
