/*
 * Turns byte counts, times and error strings into the short texts of the update window, and
 * smooths the download speed shown there. A SpeedMeter is reset by start() and fed by sample();
 * its rate then goes into progressLine(), which leaves out whatever isn't known yet.
 */
#include "engine/shell/updates_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace vantor {

namespace {

constexpr double kMiB = 1048576.0;

bool containsAny(const std::string& lower, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&lower](const char* w) { return lower.find(w) != std::string::npos; });
}

}  // namespace

void SpeedMeter::start(double t) {
  lastT_ = t;
  lastBytes_ = 0;
  rate_.reset();
}

void SpeedMeter::sample(double t, std::size_t got) {
  const double dt = t - lastT_;
  // Samples closer than 0.2 s are skipped without moving lastT_ or lastBytes_, so their bytes
  // count in the next one and the division never sees a tiny dt.
  if (dt < 0.2) return;
  const double v = static_cast<double>(got - std::min(got, lastBytes_)) / dt;
  // The first speed is taken as it is and later ones are blended in: 1000 followed by 2000 gives
  // 0.7 * 1000 + 0.3 * 2000 = 1300.
  rate_ = rate_ ? 0.7 * *rate_ + 0.3 * v : v;
  lastT_ = t;
  lastBytes_ = got;
}

std::string megabytes(std::size_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / kMiB);
  return text;
}

std::string speedText(std::optional<double> rate) {
  if (!rate) return "";
  char text[48];
  // The comparison is strict, so exactly 1048576 bytes per second still reads "1024 KB/s".
  if (*rate > kMiB)
    std::snprintf(text, sizeof text, " · %.1f MB/s", *rate / kMiB);
  else
    std::snprintf(text, sizeof text, " · %.0f KB/s", *rate / 1024.0);
  return text;
}

std::string timeLeftText(double seconds) {
  // Rounds up in both units: 59.2 gives "60 s" and 61 gives "2 min".
  if (seconds < 60) return std::to_string(static_cast<long>(std::ceil(seconds))) + " s";
  return std::to_string(static_cast<long>(std::ceil(seconds / 60))) + " min";
}

std::string progressLine(std::size_t got, std::optional<std::size_t> total, std::optional<double> rate) {
  if (!total) return megabytes(got) + " MB" + speedText(rate);
  std::string line = megabytes(got) + " of " + megabytes(*total) + " MB" + speedText(rate);
  // These checks prevent a division by zero and an unsigned wrap in *total - got.
  if (rate && *rate > 0 && got < *total)
    line += " · about " + timeLeftText(static_cast<double>(*total - got) / *rate) + " left";
  return line;
}

int progressPercent(std::size_t got, std::size_t total) {
  if (total == 0) return 100;
  // The cast cuts off the fraction, so 999 of 1000 gives 99; got above total is capped at 100.
  return static_cast<int>(std::min<double>(100.0, 100.0 * static_cast<double>(got) / static_cast<double>(total)));
}

std::string failureExplanation(const std::string& error, const std::string& server) {
  std::string lower = error;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // The groups are tried in order, so an error with both "request" and "404" gets the connection
  // text.
  if (containsAny(lower, {"request", "connect", "dns", "network", "offline", "resolve", "timeout", "timedout",
                          "time out", "timed out"}))
    return "Couldn’t reach " + server + ". Check the internet connection and try again.";
  if (containsAny(lower, {"signature"})) return "The downloaded update failed its signature check, so it was not installed.";
  if (containsAny(lower, {"release json", "valid release", "404"}))
    return "The update information on " + server + " couldn’t be read. Try again later.";
  return "Something went wrong while updating.";
}

}  // namespace vantor
